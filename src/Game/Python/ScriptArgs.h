#pragma once
// Argument tuples of script events, built by the code that raises them:
//
//   PyRef args = python::buildArgs(player, victim, 1);
//   if (args) python::pythonHost()->handleEvent(python::SEPlayerKilled, args.get());
//
// A null reference comes back when the host is not initialised (nothing is built then) or
// a value cannot be converted. Integers and truth values become integers, texts strings,
// players the script's player objects (None for no player), world objects their handles,
// lists of integers tuples.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Game/Python/PyRef.h"

namespace kelo::ruv::world {
class IObject;
class IPlayer;
} // namespace kelo::ruv::world

namespace kelo::ruv::python {

// One value as a new reference, or null with the error set.
PyObject* toScriptValue(int v);
PyObject* toScriptValue(std::int64_t v);
PyObject* toScriptValue(bool v);
PyObject* toScriptValue(const std::string& v);
PyObject* toScriptValue(const char* v);
PyObject* toScriptValue(world::IPlayer* player);
// A world object as its handle (None for no object).
PyObject* toScriptValue(world::IObject* object);
PyObject* toScriptValue(const std::vector<int>& list);
PyObject* toScriptValue(const std::vector<std::vector<int>>& lists);
// (player, integer) pairs in the map's order.
PyObject* toScriptValue(const std::map<world::IPlayer*, int>& pairs);

bool hostAcceptsEvents();
// Takes over the new references of the items (null items make the whole result null).
PyRef packArgs(PyObject* const* items, int count);

template <class... A>
PyRef buildArgs(const A&... values) {
    static_assert(sizeof...(A) >= 1 && sizeof...(A) <= 5, "one to five values");
    if (!hostAcceptsEvents()) return PyRef();
    PyObject* const items[] = {toScriptValue(values)...};
    return packArgs(items, static_cast<int>(sizeof...(A)));
}

} // namespace kelo::ruv::python

#pragma once
// Script handles of world objects: an instance of the host's class "Object" holding a
// token (a weak pointer to the object), the template's name, three kind flags and the
// methods that fit the object's kind. Host functions read objects back from handles and
// raise the stale-handle error once the object is gone.
#include <deque>
#include <list>

#include "Core/WeakPtr.h"
#include "Game/Python/PyRef.h"

namespace kelo::ruv::world {
class IObject;
class IPlayer;
} // namespace kelo::ruv::world

namespace kelo::ruv::python {

constexpr unsigned int CID_SoldierTemplate = 38035;
constexpr unsigned int CID_RemoteControlledObjectTemplate = 40002;

struct ObjectToken {
    WeakPtr<world::IObject> object;
};

// A new reference to the object's handle; None for no object or when none can be made.
PyObject* to_py(world::IObject* object);
PyObject* wrapObject(world::IObject* object);
int parse_arg(PyObject* handle, ObjectToken*& token);
int parse_arg(PyObject* handle, world::IObject*& object);
// A tuple of handles in the list's order.
PyObject* buildObjectList(const std::deque<world::IObject*>& objects);
// The living occupants of an object tree.
void getAllPlayers(world::IObject* object, std::list<world::IPlayer*>& players);

// Host functions of the object queries.
PyObject* omgr_getObjectsOfType(PyObject* self, PyObject* args);
PyObject* omgr_getObjectsOfTemplate(PyObject* self, PyObject* args);

} // namespace kelo::ruv::python

#include "Game/Python/PyArgs.h"

namespace kelo::ruv::python {
template <>
int py_arg<world::IObject*>(PyObject* args, int index, world::IObject*& out);
template <>
int py_arg<ObjectToken*>(PyObject* args, int index, ObjectToken*& out);
// Installs the methods that fit the object's kind on a new handle (ObjectMethods.cpp).
void addObjectMethods(PyObject* handle, world::IObject* object, bool hasArmor, bool isPlayerControlObject,
                      bool isControlPoint);
} // namespace kelo::ruv::python

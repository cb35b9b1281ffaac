// The player-manager functions of the module `host` that need only the player manager:
// how many players there are, their ids, whether an id is in use, and the switch of the
// PlayerScore event that score writes raise.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <vector>

#include "Game/Python/HostFunctions.h"
#include "Game/Python/PyArgs.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerManager.h"

namespace kelo::ruv::python {

// Process-wide; nothing resets it, not even a restart of the host.
bool g_enableScoreEvents = true;

PyObject* pmgr_getNumberOfPlayers(PyObject*, PyObject*) {
    return PyLong_FromLong(playerManager ? playerManager->getNumberOfPlayers() : 0);
}

PyObject* pmgr_getPlayers(PyObject*, PyObject*) {
    if (!playerManager) return PyTuple_New(0);
    // Copy the ids first: the list belongs to the manager.
    std::vector<int> ids;
    for (world::IPlayer* p : playerManager->getPlayers())
        if (p) ids.push_back(p->getId());
    PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(ids.size()));
    if (!tuple) return nullptr;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        PyObject* v = PyLong_FromLong(ids[i]);
        if (!v) {
            Py_DECREF(tuple);
            return nullptr;
        }
        PyTuple_SET_ITEM(tuple, static_cast<Py_ssize_t>(i), v);
    }
    return tuple;
}

PyObject* pmgr_isIndexValid(PyObject*, PyObject* args) {
    int id = 0;
    if (py_arg(args, 0, id)) return nullptr;
    const bool valid = playerManager && playerManager->getPlayerFromId(id);
    return PyLong_FromLong(valid ? 1 : 0);
}

PyObject* pmgr_enableScoreEvents(PyObject*, PyObject* args) {
    int enabled = 0;
    if (py_arg(args, 0, enabled)) return nullptr;
    g_enableScoreEvents = enabled > 0;
    return newNone();
}

} // namespace kelo::ruv::python

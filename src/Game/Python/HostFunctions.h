#pragma once
// The native functions of the module `host`, in the files of their families. Each takes
// the module and the tuple of positional arguments and returns a new reference, or null
// with the interpreter's error set.
#include "Game/Python/PyRef.h"

namespace kelo::ruv::world {
class IPlayer;
}

namespace kelo::ruv::python {

// Console and log bridge.
PyObject* log_write(PyObject* self, PyObject* args);
PyObject* rcon_invoke(PyObject* self, PyObject* args);
PyObject* rcon_feedback(PyObject* self, PyObject* args);
// Timers.
PyObject* timer_getWallTime(PyObject* self, PyObject* args);
PyObject* timer_getTimers(PyObject* self, PyObject* args);
PyObject* timer_created(PyObject* self, PyObject* args);
PyObject* timer_destroy(PyObject* self, PyObject* args);
// Script events.
PyObject* registerHandler(PyObject* self, PyObject* args);
PyObject* registerGameStatusHandler(PyObject* self, PyObject* args);
PyObject* unregisterGameStatusHandler(PyObject* self, PyObject* args);
// Player manager.
PyObject* pmgr_getNumberOfPlayers(PyObject* self, PyObject* args);
PyObject* pmgr_getPlayers(PyObject* self, PyObject* args);
PyObject* pmgr_getCommander(PyObject* self, PyObject* args);
PyObject* pmgr_isIndexValid(PyObject* self, PyObject* args);
PyObject* pmgr_p_get(PyObject* self, PyObject* args);
PyObject* pmgr_p_set(PyObject* self, PyObject* args);
PyObject* pmgr_getScore(PyObject* self, PyObject* args);
PyObject* pmgr_setScore(PyObject* self, PyObject* args);
PyObject* pmgr_enableScoreEvents(PyObject* self, PyObject* args);
// The player with the id, or null (also without a player manager).
world::IPlayer* findPlayer(int id);
// The switch of the PlayerScore event of score writes; starts on.
extern bool g_enableScoreEvents;
// Game logic and server settings.
PyObject* sgl_getModDirectory(PyObject* self, PyObject* args);
PyObject* sgl_getMapName(PyObject* self, PyObject* args);
PyObject* sgl_getWorldSize(PyObject* self, PyObject* args);
PyObject* sgl_setParam(PyObject* self, PyObject* args);
PyObject* sgl_getParam(PyObject* self, PyObject* args);
PyObject* sgl_endGame(PyObject* self, PyObject* args);
PyObject* sgl_getControlPointsInGroup(PyObject* self, PyObject* args);
PyObject* sgl_getIsAIGame(PyObject* self, PyObject* args);
PyObject* sgl_sendGameLogicEvent(PyObject* self, PyObject* args);
PyObject* sgl_sendPythonEvent(PyObject* self, PyObject* args);
PyObject* sgl_sendMedalEvent(PyObject* self, PyObject* args);
PyObject* sgl_sendRankEvent(PyObject* self, PyObject* args);
PyObject* sgl_sendTextMessage(PyObject* self, PyObject* args);
PyObject* gl_sendEndOfRoundData(PyObject* self, PyObject* args);
PyObject* ss_getParam(PyObject* self, PyObject* args);
PyObject* sgl_getSettingsBool(PyObject* self, PyObject* args);
PyObject* sh_setEnableCommander(PyObject* self, PyObject* args);
// Radius triggers.
PyObject* trig_create(PyObject* self, PyObject* args);
PyObject* trig_getObjects(PyObject* self, PyObject* args);
PyObject* trig_destroy(PyObject* self, PyObject* args);
PyObject* trig_destroyAll(PyObject* self, PyObject* args);

// Nested rcon_invoke calls stop at this depth.
constexpr int MaxRconInvokeNesting = 8;

} // namespace kelo::ruv::python

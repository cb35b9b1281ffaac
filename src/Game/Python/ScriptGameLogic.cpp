// The game-logic and server-settings functions of the module `host`: tickets, ticket limits
// and score limits, the end of the round and its data, the control points of a group, game
// events sent to clients, chat, the mod, map and world size, server settings and start-up
// switches, and the commander switch. Teams are 1 and 2; other teams write nothing and read
// the neutral values.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cmath>
#include <vector>

#include "Core/IEventManager.h"
#include "Core/ISettingsRepostitory.h"
#include "Game/GameLogic/IAIInstance.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameLogic/ScoreSystem/IScoreManager.h"
#include "Game/GameLogic/ScoreSystem/TeamScore.h"
#include "Game/Python/GameRulesAccess.h"
#include "Game/Python/HostFunctions.h"
#include "Game/Python/ObjectHandles.h"
#include "Game/Python/PyArgs.h"
#include "Math/MathBase.h"

namespace kelo::ruv::python {

namespace {

GameRulesAccess g_rules;

// The HUD category's event of the commander switch; the game server sets its map record's
// commander flag from it.
constexpr unsigned int HudEnableCommanderEvent = 63;

bool isTeam(int team) { return team == 1 || team == 2; }

// The script's value as the 32-bit float the rules keep, truncated toward zero (NaN reads 0,
// values beyond int stop at its ends).
int truncated(double v) { return truncateToInt(static_cast<float>(v)); }

// Replaces a pending argument error with the function's own text.
PyObject* replaceError(const char* text) {
    PyErr_Clear();
    return raiseRuntimeError(text);
}

world::TeamScore* teamScore(int team) {
    return world::scoreManager && isTeam(team) ? &world::scoreManager->getTeamScore(static_cast<unsigned int>(team))
                                                : nullptr;
}

int currentTickets(int team) {
    world::TeamScore* score = teamScore(team);
    return score ? score->tickets : 0;
}

std::string settingString(const char* key) {
    return settings && settings->stringExists(key) ? settings->stringGet(key, "") : std::string();
}

} // namespace

void setGameRulesAccess(const GameRulesAccess& access) { g_rules = access; }
const GameRulesAccess& gameRulesAccess() { return g_rules; }

PyObject* sgl_getModDirectory(PyObject*, PyObject*) { return newString(settingString("GSModDirectory")); }

PyObject* sgl_getMapName(PyObject*, PyObject*) {
    std::string name = g_rules.mapName ? g_rules.mapName() : std::string();
    if (name.empty()) name = settingString("GSLoadLevel");
    return newString(name);
}

PyObject* sgl_getWorldSize(PyObject*, PyObject*) {
    const int x = settings ? settings->intGet("GLSWorldSizeX", 1024) : 1024;
    const int z = settings ? settings->intGet("GLSWorldSizeZ", 1024) : 1024;
    return Py_BuildValue("(ii)", x, z);
}

PyObject* sgl_setParam(PyObject*, PyObject* args) {
    std::string attribute;
    if (py_arg(args, 0, attribute)) return nullptr;
    int team = 0, id = 0;
    double value = 0.0;
    if (py_arg(args, 1, team) || py_arg(args, 2, value) || py_arg(args, 3, id))
        return replaceError("function needs team, value and id parameter");
    const auto limit = [&](void (world::IScoreManager::*set)(float)) {
        if (world::scoreManager) (world::scoreManager->*set)(static_cast<float>(value));
    };
    if (attribute == "tickets") {
        if (world::TeamScore* s = teamScore(team)) s->setTickets(truncated(value));
    } else if (attribute == "ticketLimit") {
        if (isTeam(team) && g_rules.addTicketLimit) g_rules.addTicketLimit(team, truncated(value), id);
    } else if (attribute == "ticketState") {
        if (world::TeamScore* s = teamScore(team)) s->setTicketState(truncated(value));
    } else if (attribute == "ticketChangePerSecond") {
        if (isTeam(team)) {
            if (g_rules.setTicketChangePerSecond) g_rules.setTicketChangePerSecond(team, static_cast<float>(value));
            if (world::TeamScore* s = teamScore(team)) s->setTicketBleed(value != 0.0);
        }
    } else if (attribute == "healScoreLimit") {
        limit(&world::IScoreManager::setHealScoreLimit);
    } else if (attribute == "repairScoreLimit") {
        limit(&world::IScoreManager::setRepairScoreLimit);
    } else if (attribute == "giveAmmoScoreLimit") {
        limit(&world::IScoreManager::setAmmoScoreLimit);
    } else if (attribute == "teamDamageScoreLimit") {
        limit(&world::IScoreManager::setTeamDamageLimit);
    } else if (attribute == "teamVehicleDamageScoreLimit") {
        limit(&world::IScoreManager::setTeamVehicleDamageLimit);
    } else {
        return raiseRuntimeError("bad attribute");
    }
    return newNone();
}

PyObject* sgl_getParam(PyObject*, PyObject* args) {
    std::string attribute;
    if (py_arg(args, 0, attribute)) return nullptr;
    int team = 0, id = 0;
    if (py_arg(args, 1, team) || py_arg(args, 2, id)) return replaceError("function needs team an id parameter");
    const unsigned int t = static_cast<unsigned int>(team);
    if (attribute == "tickets") return PyLong_FromLong(currentTickets(team));
    if (attribute == "startTickets")
        return PyLong_FromLong(isTeam(team) && g_rules.startTickets ? g_rules.startTickets(team) : 0);
    if (attribute == "ticketLimit")
        return PyLong_FromLong(!isTeam(team) ? -1 : (g_rules.getTicketLimit ? g_rules.getTicketLimit(team, id) : 0));
    if (attribute == "ticketState") {
        world::TeamScore* s = teamScore(team);
        return PyLong_FromLong(!isTeam(team) ? -1 : (s ? s->ticketState : 0));
    }
    if (attribute == "ticketChangePerSecond")
        return PyFloat_FromDouble(!isTeam(team) ? -1.0
                                                : (g_rules.getTicketChangePerSecond ? g_rules.getTicketChangePerSecond(team)
                                                                                    : 0.0));
    if (attribute == "defaultTicketLossPerMin")
        return PyFloat_FromDouble(!isTeam(team) ? -1.0 : (gameLogic ? gameLogic->getTicketLossPerMin(t) : 0.0));
    if (attribute == "defaultTicketLossAtEndPerMin")
        return PyFloat_FromDouble(gameLogic ? gameLogic->getTicketLossAtEndPerMin() : 0.0);
    if (attribute == "teamName") return newString(gameLogic ? gameLogic->getTeamName(team) : std::string());
    if (attribute == "winner") return PyLong_FromLong(world::scoreManager ? world::scoreManager->getWinner() : 0);
    if (attribute == "victoryType")
        return PyLong_FromLong(world::scoreManager ? world::scoreManager->getVictoryType() : 0);
    return raiseRuntimeError("bad attribute");
}

PyObject* sgl_endGame(PyObject*, PyObject* args) {
    int winner = 0, victoryType = 0;
    if (py_arg(args, 0, winner) || py_arg(args, 1, victoryType)) return nullptr;
    if (g_rules.endGame) g_rules.endGame(winner, victoryType);
    return newNone();
}

PyObject* sgl_getControlPointsInGroup(PyObject*, PyObject* args) {
    int group = 0;
    if (py_arg(args, 0, group)) return nullptr;
    std::vector<world::IObject*> points;
    if (gameLogic) gameLogic->getControlPointsInGroup(points, group);
    PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(points.size()));
    if (!tuple) return nullptr;
    for (std::size_t i = 0; i < points.size(); ++i) {
        PyObject* handle = to_py(points[i]);
        if (!handle) {
            Py_DECREF(tuple);
            return nullptr;
        }
        PyTuple_SET_ITEM(tuple, static_cast<Py_ssize_t>(i), handle);
    }
    return tuple;
}

PyObject* sgl_getIsAIGame(PyObject*, PyObject*) { return PyLong_FromLong(ai::aiInstance ? 1 : 0); }

PyObject* sgl_sendGameLogicEvent(PyObject*, PyObject* args) {
    int playerId = 0, eventId = 0, data = 0;
    if (py_arg(args, 0, playerId) || py_arg(args, 1, eventId) || py_arg(args, 2, data)) return nullptr;
    if (static_cast<unsigned int>(eventId) > 19) return raiseRuntimeError("only one event ID byte allowed");
    if (g_rules.sendGameLogicEvent) g_rules.sendGameLogicEvent(playerId, static_cast<unsigned int>(eventId), data);
    return newNone();
}

PyObject* sgl_sendPythonEvent(PyObject*, PyObject* args) {
    int playerId = 0, commandId = 0;
    PyObject* values = nullptr;
    if (py_arg(args, 0, playerId) || py_arg(args, 1, commandId) || py_arg(args, 2, values)) return nullptr;
    if (!PyTuple_Check(values)) {
        PyErr_SetString(PyExc_TypeError, "expected a tuple");
        return nullptr;
    }
    // The event has room for four values: a longer tuple is refused, not cut.
    const Py_ssize_t count = PyTuple_GET_SIZE(values);
    if (count > 4) return raiseRuntimeError("at most four values");
    std::int32_t slots[4] = {0, 0, 0, 0};
    for (Py_ssize_t i = 0; i < count; ++i) {
        int v = 0;
        if (py_arg(values, static_cast<int>(i), v)) return nullptr;
        slots[i] = v;
    }
    if (g_rules.sendPythonCommand) g_rules.sendPythonCommand(playerId, commandId, slots);
    return newNone();
}

PyObject* sgl_sendMedalEvent(PyObject*, PyObject* args) {
    int playerId = 0, medal = 0, value = 0;
    if (py_arg(args, 0, playerId) || py_arg(args, 1, medal) || py_arg(args, 2, value)) return nullptr;
    if (g_rules.sendMedal) g_rules.sendMedal(playerId, medal, value);
    return newNone();
}

PyObject* sgl_sendRankEvent(PyObject*, PyObject* args) {
    int playerId = 0, rank = 0, value = 0;
    if (py_arg(args, 0, playerId) || py_arg(args, 1, rank) || py_arg(args, 2, value)) return nullptr;
    // The rank event carries ranks -1 to 30.
    if (rank < -1 || rank > 30) return raiseRuntimeError("rank out of range");
    if (g_rules.sendRank) g_rules.sendRank(playerId, rank, value);
    return newNone();
}

PyObject* sgl_sendTextMessage(PyObject*, PyObject* args) {
    int target = 0, channel = 0, messageType = 0, flags = 0;
    std::string text;
    if (py_arg(args, 0, target) || py_arg(args, 1, channel) || py_arg(args, 2, messageType) ||
        py_arg(args, 3, text) || py_arg(args, 4, flags))
        return nullptr;
    if (g_rules.say) g_rules.say(text, channel, messageType, target, flags);
    return newNone();
}

PyObject* gl_sendEndOfRoundData(PyObject*, PyObject* args) {
    std::string text;
    if (py_arg(args, 0, text)) return nullptr;
    if (g_rules.sendEndOfRoundData) g_rules.sendEndOfRoundData(text);
    return newNone();
}

PyObject* ss_getParam(PyObject*, PyObject* args) {
    std::string name;
    if (py_arg(args, 0, name)) return nullptr;
    const ServerSettingValue v = g_rules.serverSetting ? g_rules.serverSetting(name) : ServerSettingValue();
    switch (v.kind) {
    case ServerSettingValue::Int:
        return PyLong_FromLongLong(v.integer);
    case ServerSettingValue::Float:
        return PyFloat_FromDouble(v.real);
    case ServerSettingValue::Text:
        return newString(v.text);
    case ServerSettingValue::None:
        break;
    }
    return raiseRuntimeError("unknown serversetting");
}

PyObject* sgl_getSettingsBool(PyObject*, PyObject* args) {
    std::string key;
    if (py_arg(args, 0, key)) return nullptr;
    return PyLong_FromLong(settings && settings->boolGet(key, false) ? 1 : 0);
}

PyObject* sh_setEnableCommander(PyObject*, PyObject* args) {
    int enabled = 0;
    if (py_arg(args, 0, enabled)) return nullptr;
    if (eventManager) eventManager->postEvent(EC_Engine, HudEnableCommanderEvent, &enabled, 0.0f);
    return newNone();
}

} // namespace kelo::ruv::python

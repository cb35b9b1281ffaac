// The player-manager functions of the module `host`: how many players there are and their
// ids, the commander of a team, whether an id is in use, named attributes of a player to
// read and write, its score values, and the switch of the PlayerScore event that score
// writes raise.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "Core/WorldPref.h"
#include "Game/GameLogic/PlayerScoreData.h"
#include "Game/Python/GameRulesAccess.h"
#include "Game/Python/HostFunctions.h"
#include "Game/Python/ObjectHandles.h"
#include "Game/Python/PyArgs.h"
#include "Game/Python/PythonHost.h"
#include "Game/Python/ScriptArgs.h"
#include "Game/Python/ScriptEvent.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IPlayerManager.h"
#include "Scene/Object/ISoldier.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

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

world::IPlayer* findPlayer(int id) { return playerManager ? playerManager->getPlayerFromId(id) : nullptr; }

PyObject* pmgr_isIndexValid(PyObject*, PyObject* args) {
    int id = 0;
    if (py_arg(args, 0, id)) return nullptr;
    return PyLong_FromLong(findPlayer(id) ? 1 : 0);
}

PyObject* pmgr_getCommander(PyObject*, PyObject* args) {
    int team = 0;
    if (py_arg(args, 0, team)) return nullptr;
    const GameRulesAccess& rules = gameRulesAccess();
    return PyLong_FromLong(rules.commander ? rules.commander(team) : -1);
}

namespace {

PyObject* flag(bool on) { return PyLong_FromLong(on ? 1 : 0); }

// The kit of the player's soldier (its default vehicle), or None.
PyObject* kitOf(world::IPlayer* player) {
    world::IObject* soldierObject = player->getDefaultVehicle();
    if (!soldierObject || !soldierObject->getTemplate() ||
        const_cast<world::IObjectTemplate*>(soldierObject->getTemplate())->getClassID() != CID_SoldierTemplate)
        return newNone();
    auto* soldier = static_cast<world::ISoldier*>(soldierObject->queryInterface(world::IID_ISoldier));
    return to_py(soldier ? soldier->getKit() : nullptr);
}

// The object the player is in, or its soldier while the soldier is the active child.
PyObject* vehicleOf(world::IPlayer* player) {
    world::IObject* vehicle = player->getVehicle();
    if (!vehicle) return newNone();
    auto* pco = static_cast<world::IPlayerControlObject*>(vehicle->queryInterface(world::IID_IPlayerControlObject));
    if (pco && pco->isChildSoldierActive()) return to_py(player->getDefaultVehicle());
    return to_py(vehicle);
}

PyObject* weaponOf(world::IPlayer* player, PyObject* args) {
    int index = 0;
    if (py_arg(args, 2, index)) return nullptr;
    world::IObject* vehicle = player->getVehicle();
    if (!vehicle) return newNone();
    auto* pco = static_cast<world::IPlayerControlObject*>(vehicle->queryInterface(world::IID_IPlayerControlObject));
    return to_py(pco ? pco->getActiveWeapon(index) : nullptr);
}

// One pair per entry in ascending template id: (template name or "", count).
PyObject* buildBulletStatsTuple(const std::map<std::uint32_t, std::uint16_t>& table) {
    PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(table.size()));
    if (!tuple) {
        PyErr_Clear();
        return newNone();
    }
    Py_ssize_t i = 0;
    for (const auto& [templateId, count] : table) {
        world::IObjectTemplate* t =
            world::objectTemplateManager ? world::objectTemplateManager->getTemplate(templateId) : nullptr;
        PyObject* pair = Py_BuildValue("(Ni)", newString(t ? t->getName() : std::string()), int(count));
        if (!pair) {
            Py_DECREF(tuple);
            return nullptr;
        }
        PyTuple_SET_ITEM(tuple, i++, pair);
    }
    return tuple;
}

} // namespace

PyObject* pmgr_p_get(PyObject*, PyObject* args) {
    std::string attribute;
    int id = 0;
    if (py_arg(args, 0, attribute) || py_arg(args, 1, id)) return nullptr;
    world::IPlayer* p = findPlayer(id);
    if (!p) return raiseRuntimeError("no such player");
    const std::string& a = attribute;
    if (a == "remote") return flag(p->getIsRemote());
    if (a == "ai") return flag(p->getIsAIPlayer());
    if (a == "alive") return flag(p->getIsAlive());
    if (a == "mandown") return flag(p->getIsManDown());
    if (a == "connected") return flag(p->getIsConnected());
    if (a == "fholder") return flag(p->getFlagHolder());
    if (a == "team") return PyLong_FromLong(p->getTeam());
    if (a == "suicide") return flag(p->getSuicide());
    if (a == "ping") return PyLong_FromLong(static_cast<long>(p->getPing()));
    if (a == "tts") return PyFloat_FromDouble(p->getTimeToSpawn());
    if (a == "sqid") return PyLong_FromLong(static_cast<long>(p->getSquadId()));
    if (a == "isql") return flag(p->getIsSquadLeader());
    if (a == "commander") return flag(p->getIsCommander());
    if (a == "name") return newString(p->getName());
    if (a == "sgr") return PyLong_FromLong(p->getSpawnGroup());
    if (a == "profileid") return PyLong_FromLong(p->getProfileId());
    if (a == "kit") return kitOf(p);
    if (a == "vehicle") return vehicleOf(p);
    if (a == "defaultvehicle") return to_py(p->getDefaultVehicle());
    if (a == "weapon") return weaponOf(p, args);
    if (a == "addr") return newString(p->getPeerAddress());
    if (a == "isInsideCP") return flag(p->getIsInsideCP());
    return raiseRuntimeError(("bad attribute: " + a).c_str());
}

PyObject* pmgr_p_set(PyObject*, PyObject* args) {
    std::string attribute;
    int id = 0;
    if (py_arg(args, 0, attribute) || py_arg(args, 1, id)) return nullptr;
    world::IPlayer* p = findPlayer(id);
    if (!p) return raiseRuntimeError("no such player");
    const std::string& a = attribute;
    int i = 0;
    if (a == "fholder" || a == "team" || a == "suicide" || a == "sgr" || a == "isInsideCP") {
        if (py_arg(args, 2, i)) return nullptr;
        if (a == "fholder") p->setFlagHolder(i != 0);
        else if (a == "team") p->setTeam(i == 1 ? 1 : 2);
        else if (a == "suicide") p->setSuicide(i != 0);
        else if (a == "sgr") p->setSpawnGroup(i);
        else p->setIsInsideCP(i != 0);
    } else if (a == "tts") {
        double seconds = 0.0;
        if (py_arg(args, 2, seconds)) return nullptr;
        // Ticks from now, bounded so that neither the product nor the sum leaves 32 bits; a
        // time at or before now means the spawn is due.
        const double ticks = std::isfinite(seconds) ? std::clamp(seconds * 30.0, -2147483648.0, 2147483647.0) : 0.0;
        const long long at = static_cast<long long>(WorldPref::getTickCount()) + static_cast<long long>(ticks);
        p->setSpawnAtTick(static_cast<unsigned int>(std::clamp(at, 0LL, 4294967295LL)));
    } else if (a == "name") {
        std::string name;
        if (py_arg(args, 2, name)) return nullptr;
        p->setName(name);
    } else {
        return raiseRuntimeError(("attribute not implemented: " + a).c_str());
    }
    return newNone();
}

PyObject* pmgr_getScore(PyObject*, PyObject* args) {
    int id = 0;
    std::string name;
    if (py_arg(args, 0, id) || py_arg(args, 1, name)) return nullptr;
    world::IPlayer* p = findPlayer(id);
    if (!p) return raiseRuntimeError("no such player");
    world::PlayerScoreData* s = p->getScoreData();
    if (!s) return raiseRuntimeError("no such player");
    if (name == "deaths") return PyLong_FromLong(s->deaths);
    if (name == "kills") return PyLong_FromLong(s->kills);
    if (name == "TKs") return PyLong_FromLong(s->teamKills);
    if (name == "score") return PyLong_FromLong(s->score);
    if (name == "skillScore") return PyLong_FromLong(s->skillScore);
    if (name == "rplScore") return PyLong_FromLong(s->rplScore);
    if (name == "cmdScore") return PyLong_FromLong(s->cmdScore);
    if (name == "fracScore") return PyFloat_FromDouble(s->fractionalScore);
    if (name == "rank") return PyLong_FromLong(static_cast<std::int32_t>(s->rank));
    if (name == "firstPlace") return PyLong_FromLong(s->firstPlace);
    if (name == "secondPlace") return PyLong_FromLong(s->secondPlace);
    if (name == "thirdPlace") return PyLong_FromLong(s->thirdPlace);
    if (name == "bulletsFired") return buildBulletStatsTuple(s->bulletsFired);
    if (name == "bulletsGivingDamage") return buildBulletStatsTuple(s->bulletsGivingDamage);
    if (name == "bulletsFiredAndClear" || name == "bulletsGivingDamageAndClear") {
        auto& table = name == "bulletsFiredAndClear" ? s->bulletsFired : s->bulletsGivingDamage;
        PyObject* result = buildBulletStatsTuple(table);
        if (result) table.clear();
        return result;
    }
    return raiseRuntimeError(("no such score value: " + name).c_str());
}

PyObject* pmgr_setScore(PyObject*, PyObject* args) {
    int id = 0;
    std::string name;
    if (py_arg(args, 0, id) || py_arg(args, 1, name)) return nullptr;
    PyObject* item = nullptr;
    if (py_arg(args, 2, item)) return nullptr;
    // An integer is taken as it is; any other number as a float whose integer form is 0.
    int integer = 0;
    double real = 0.0;
    const bool isInteger = PyLong_Check(item) && !PyBool_Check(item);
    if (isInteger) {
        if (py_arg(args, 2, integer)) return nullptr;
    } else if (parse_arg(item, real)) {
        return nullptr;
    }
    world::IPlayer* p = findPlayer(id);
    if (!p) return raiseRuntimeError("no such player");
    world::PlayerScoreData* s = p->getScoreData();
    if (!s) return raiseRuntimeError("no such player");
    if (name == "deaths") s->deaths = integer;
    else if (name == "kills") s->kills = integer;
    else if (name == "TKs") s->teamKills = integer;
    else if (name == "skillScore") s->skillScore = integer;
    else if (name == "rplScore") s->rplScore = integer;
    else if (name == "cmdScore") s->cmdScore = integer;
    else if (name == "rank") s->setRank(static_cast<unsigned int>(integer), p);
    else if (name == "score") {
        const std::int32_t old = s->score;
        if (isInteger) {
            s->score = integer;
        } else {
            // Whole points go to the score, the rest to the fractional score, which pays out
            // whole points of its own.
            const double bounded = std::isfinite(real) ? std::clamp(real, -2147483648.0, 2147483647.0) : 0.0;
            const std::int32_t whole = static_cast<std::int32_t>(bounded);
            s->addFractionalScore(static_cast<float>(bounded) - static_cast<float>(whole));
            s->receiveFractionalScore();
            s->score = static_cast<std::int32_t>(static_cast<std::int64_t>(s->score) + whole - old);
        }
        if (g_enableScoreEvents) {
            PyRef event = buildArgs(p, static_cast<int>(s->score - old));
            if (event) pythonHost()->handleEvent(SEPlayerScore, event.get());
        }
    } else {
        return raiseRuntimeError(("no such score value: " + name).c_str());
    }
    return newNone();
}

PyObject* pmgr_enableScoreEvents(PyObject*, PyObject* args) {
    int enabled = 0;
    if (py_arg(args, 0, enabled)) return nullptr;
    g_enableScoreEvents = enabled > 0;
    return newNone();
}

} // namespace kelo::ruv::python

// The persistence functions of the module `host`: unlocks handed to the game logic,
// back-end requests for a player's unlocks, statistics and awards, one value of the last
// statistics reply, and the statistics-snapshot reporter.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <vector>

#include "Game/Persistence/BackendQueries.h"
#include "Game/Persistence/StatsManager.h"
#include "Game/Python/HostFunctions.h"
#include "Game/Python/PersistenceFunctions.h"
#include "Game/Python/PyArgs.h"
#include "Game/Python/PythonHost.h"
#include "Game/Python/ScriptArgs.h"
#include "Scene/Object/IPlayerManager.h"

namespace kelo::ruv::python {

namespace {

PersistenceAccess persistence;

// Ids up to this are player ids, above it profile ids.
constexpr int MaxPlayerIdForRequests = 255;

// Hands a new request to the game server, which keeps and drives it. Without a game server
// the request stays with the caller; refused by a full game server, it is not started.
template <class Request>
bool handOver(Request* request, bool& kept) {
    kept = false;
    if (!persistence.addPersistenceConnection) return true;
    kept = persistence.addPersistenceConnection(request);
    return kept;
}

// The profile id of a player id (up to 255) or the id itself; false with the error set.
bool profileIdOf(int id, int& profileId) {
    if (id > MaxPlayerIdForRequests) {
        profileId = id;
        return true;
    }
    world::IPlayer* p = findPlayer(id);
    if (!p) {
        raiseRuntimeError("no such player");
        return false;
    }
    profileId = p->getProfileId();
    return true;
}

template <class Start>
PyObject* startRequest(HTTPRequest* request, Start start) {
    bool kept = false;
    bool started = false;
    if (handOver(request, kept)) started = start();
    if (!kept) delete request; // no keeper: nothing would drive or free it
    return PyLong_FromLong(started ? 1 : 0);
}

IStatsManager* stats() { return persistence.statsManager ? persistence.statsManager() : nullptr; }

world::IPlayer* playerOfProfile(int profileId) {
    return profileId != 0 && playerManager ? playerManager->getPlayerFromProfileId(profileId) : nullptr;
}

template <class Answer>
void raiseAnswer(ScriptEvent event, bool ok, int profileId, const Answer& answer) {
    PythonHost* host = pythonHost();
    if (!host) return;
    PyRef args = buildArgs(ok ? 1 : 0, playerOfProfile(profileId), answer);
    if (args) host->handleEvent(event, args.get());
}

ScriptEvent answerEvent(BackendReply kind) {
    switch (kind) {
    case BackendReply::Unlocks: return SEPlayerUnlocksResponse;
    case BackendReply::Stats: return SEPlayerStatsResponse;
    case BackendReply::Awards: break;
    }
    return SEPlayerAwardsResponse;
}

} // namespace

void setPersistenceAccess(const PersistenceAccess& access) {
    persistence = access;
    BackendReplyReporter r;
    r.setCurrent = [](IBase* query) {
        if (persistence.setCurrentPersistenceObject) persistence.setCurrentPersistenceObject(query);
    };
    r.text = [](BackendReply kind, bool ok, int profileId, const std::string& text) {
        raiseAnswer(answerEvent(kind), ok, profileId, text);
    };
    r.unlocks = [](int profileId, const std::vector<int>& ids) {
        raiseAnswer(SEPlayerUnlocksResponse, true, profileId, ids);
    };
    r.awards = [](int profileId, const std::vector<std::vector<int>>& awards) {
        raiseAnswer(SEPlayerAwardsResponse, true, profileId, awards);
    };
    setBackendReplyReporter(r);
}

PyObject* pers_plrAwardMedal(PyObject*, PyObject* args) {
    int id = 0, a = 0, b = 0, c = 0;
    if (py_arg(args, 0, id) || py_arg(args, 1, a) || py_arg(args, 2, b) || py_arg(args, 3, c)) return nullptr;
    if (!findPlayer(id)) return raiseRuntimeError("no such player");
    return newNone();
}

PyObject* pers_plrSetUnlocks(PyObject*, PyObject* args) {
    int id = 0;
    PyObject* list = nullptr;
    if (py_arg(args, 0, id) || py_arg(args, 1, list)) return nullptr;
    world::IPlayer* player = findPlayer(id);
    if (!player) return raiseRuntimeError("no such player");
    if (!PyList_Check(list)) {
        PyErr_SetString(PyExc_TypeError, "expected a list");
        return nullptr;
    }
    world::IPlayer::UnlockMaps maps[2];
    const Py_ssize_t n = PyList_GET_SIZE(list);
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* item = PyList_GET_ITEM(list, i);
        int overflow = 0;
        const long long v = PyLong_Check(item) ? PyLong_AsLongLongAndOverflow(item, &overflow) : 0;
        if (!PyLong_Check(item) || overflow || v < INT32_MIN || v > INT32_MAX || PyErr_Occurred()) {
            PyErr_Clear();
            return raiseRuntimeError("expected an integer");
        }
        maps[0][static_cast<int>(i)] = static_cast<int>(v);
        maps[1][static_cast<int>(i)] = static_cast<int>(v);
    }
    if (persistence.setUnlocks) persistence.setUnlocks(player, maps);
    return newNone();
}

PyObject* pers_plrRequestUnlocks(PyObject*, PyObject* args) {
    int id = 0, background = 0;
    if (py_arg(args, 0, id) || py_arg(args, 1, background)) return nullptr;
    world::IPlayer* player = findPlayer(id);
    if (!player) return raiseRuntimeError("no such player");
    auto* request = new PlayerUnlocks;
    const int profileId = player->getProfileId();
    return startRequest(request, [&] {
        std::vector<int> unlocks;
        return request->getUnlocks(profileId, background != 0, unlocks);
    });
}

PyObject* pers_plrRequestStats(PyObject*, PyObject* args) {
    int id = 0, background = 0;
    std::string query;
    if (py_arg(args, 0, id) || py_arg(args, 1, background) || py_arg(args, 2, query)) return nullptr;
    // The query text is appended to the request address as it is.
    if (query.find_first_of("\r\n ") != std::string::npos)
        return raiseRuntimeError("query text must not hold line breaks or blanks");
    int profileId = 0;
    if (!profileIdOf(id, profileId)) return nullptr;
    auto* request = new PlayerStats;
    return startRequest(request, [&] { return request->getStats(profileId, query, background != 0, true); });
}

PyObject* pers_plrRequestAwards(PyObject*, PyObject* args) {
    int id = 0, background = 0;
    std::string unused;
    if (py_arg(args, 0, id) || py_arg(args, 1, background) || py_arg(args, 2, unused)) return nullptr;
    int profileId = 0;
    if (!profileIdOf(id, profileId)) return nullptr;
    auto* request = new PlayerAwards;
    return startRequest(request, [&] { return request->getAwards(profileId, background != 0, true); });
}

PyObject* pers_getStatsKeyVal(PyObject*, PyObject* args) {
    std::string key;
    if (py_arg(args, 0, key)) return nullptr;
    IBase* current = persistence.currentPersistenceObject ? persistence.currentPersistenceObject() : nullptr;
    IBase* itf = current ? current->queryInterface(IID_IPlayerStats) : nullptr;
    if (!itf) return raiseRuntimeError("there is no current persistence object downloaded");
    auto* stats = static_cast<PlayerStats*>(static_cast<IPlayerStats*>(itf));
    return newString(stats->getKeyValue(0, key));
}

PyObject* pers_gamespyStatsSendSnapshotUpdate(PyObject*, PyObject* args) {
    std::string text;
    if (py_arg(args, 0, text)) return nullptr;
    if (IStatsManager* s = stats()) s->sendSnapshot(text);
    return newNone();
}

PyObject* pers_gamespyStatsSendSnapshotFinal(PyObject*, PyObject* args) {
    std::string text;
    if (py_arg(args, 0, text)) return nullptr;
    if (IStatsManager* s = stats()) s->sendFinal(text);
    return newNone();
}

PyObject* pers_gamespyStatsEndGame(PyObject*, PyObject*) {
    if (IStatsManager* s = stats()) s->endGame();
    return newNone();
}

PyObject* pers_gamespyStatsNewGame(PyObject*, PyObject*) {
    if (IStatsManager* s = stats()) s->newGame();
    return newNone();
}

} // namespace kelo::ruv::python

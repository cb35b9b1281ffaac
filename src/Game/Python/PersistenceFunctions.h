#pragma once
// What the persistence functions of the module `host` reach of the game server and the
// game logic, which sit above the host: the request whose reply was reported last, the
// statistics-snapshot reporter, the keeper of running back-end requests and the hand-over
// of a player's unlocks. The game server installs them; a missing entry means "none".
#include "Game/Python/PyRef.h"
#include "Scene/Object/IPlayer.h"

namespace kelo::ruv {
class IBase;
class IStatsManager;
class HTTPRequest;
} // namespace kelo::ruv

namespace kelo::ruv::python {

struct PersistenceAccess {
    IBase* (*currentPersistenceObject)() = nullptr;
    // Makes a back-end query whose answer the scripts handle the current one.
    void (*setCurrentPersistenceObject)(IBase* query) = nullptr;
    IStatsManager* (*statsManager)() = nullptr;
    // Takes the request over (true) or refuses it (false: the caller still owns it).
    bool (*addPersistenceConnection)(HTTPRequest* request) = nullptr;
    // Gives the player the unlock maps of both teams (and tells the player's client).
    void (*setUnlocks)(world::IPlayer* player, world::IPlayer::UnlockMaps* maps) = nullptr;
};

// Also routes the back-end queries' answers to the scripts' events PlayerUnlocksResponse,
// PlayerStatsResponse and PlayerAwardsResponse, each with (1, player, answer) or
// (0, player, error text); the player is found by profile id (None when not connected).
void setPersistenceAccess(const PersistenceAccess& access);

PyObject* pers_plrAwardMedal(PyObject* self, PyObject* args);
PyObject* pers_plrSetUnlocks(PyObject* self, PyObject* args);
PyObject* pers_plrRequestUnlocks(PyObject* self, PyObject* args);
PyObject* pers_plrRequestStats(PyObject* self, PyObject* args);
PyObject* pers_plrRequestAwards(PyObject* self, PyObject* args);
PyObject* pers_getStatsKeyVal(PyObject* self, PyObject* args);
PyObject* pers_gamespyStatsSendSnapshotUpdate(PyObject* self, PyObject* args);
PyObject* pers_gamespyStatsSendSnapshotFinal(PyObject* self, PyObject* args);
PyObject* pers_gamespyStatsEndGame(PyObject* self, PyObject* args);
PyObject* pers_gamespyStatsNewGame(PyObject* self, PyObject* args);

} // namespace kelo::ruv::python

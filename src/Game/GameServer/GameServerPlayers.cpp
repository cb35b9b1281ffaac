// Players, vehicles and objects on the game server: bots and the local player get their
// players here, players are seated in and taken out of player-controlled objects, and
// objects that every client must have are created and announced.
#include <cmath>

#include "Core/Debug.h"
#include "Core/IEventManager.h"
#include "Core/ISettingsRepostitory.h"
#include "Game/Common/NetworkManager.h"
#include "Game/GameEvents/ConnectionEvents.h"
#include "Game/GameEvents/ObjectEvents.h"
#include "Game/GameEvents/RoundPlayerEvents.h"
#include "Game/GameEvents/VoiceVoteEvents.h"
#include "Game/GameLogic/IAIInstance.h"
#include "Game/GameLogic/ISpawnManager.h"
#include "Game/GameServer/GameServer.h"
#include "Game/Python/PythonHost.h"
#include "Game/Python/ScriptArgs.h"
#include "IO/Network/INetworkable.h"
#include "Math/Matrix.h"
#include "Physics/Response/PhysicsUpdate.h"
#include "Scene/Object/IKit.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IPlayerControlObjectTemplate.h"
#include "Scene/Object/IPlayerManager.h"

namespace kelo::ruv {

namespace {

constexpr unsigned int PlayersFreeCameraTemplate = 38027;
constexpr unsigned int PlayersSoldierTemplate = 38035;
constexpr unsigned int PlayersKitTemplate = 38038;
constexpr unsigned int PlayersLadderContainerTemplate = 40006;

// Game events about players and objects.
constexpr unsigned int GNCreateObjectId = 3;
constexpr unsigned int GNCreatePlayerId = 4;
constexpr unsigned int GNImmediateCreatePlayerId = 5;
constexpr unsigned int GNEnterVehicleId = 9;
constexpr unsigned int GNExitVehicleId = 11;

constexpr int LocalPlayerId = 255;
// Objects created for every client carry this flag.
constexpr std::uint32_t CreatedOnAllClientsFlag = 0x20000;

template <class... A>
void raisePlayerScriptEvent(python::ScriptEvent event, const A&... values) {
    python::PyRef args = python::buildArgs(values...);
    if (args) python::pythonHost()->handleEvent(event, args.get());
}

unsigned int templateClassOf(world::IObject* object) {
    world::IObjectTemplate* t = object ? object->getTemplate() : nullptr;
    return t ? t->getClassID() : 0;
}

// The first player-controlled object from the object up its parents.
world::IPlayerControlObject* controlObjectOf(world::IObject* object) {
    for (world::IObject* o = object; o; o = o->getParent())
        if (auto* pco = static_cast<world::IPlayerControlObject*>(o->queryInterface(world::IID_IPlayerControlObject)))
            return pco;
    return nullptr;
}

world::IPlayerControlObjectTemplate* controlTemplateOf(world::IObject* object) {
    world::IObjectTemplate* t = object ? object->getTemplate() : nullptr;
    return t ? static_cast<world::IPlayerControlObjectTemplate*>(
                   t->queryInterface(world::IID_IPlayerControlObjectTemplate))
             : nullptr;
}

// A vehicle that is still in the world (a destroyed one is no vehicle any more).
world::IObject* liveVehicle(world::IPlayer* player) {
    world::IObject* v = player ? player->getVehicle() : nullptr;
    return v && !v->isObjectDestroyed() ? v : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Creating players

int GameServer::createPlayer(const std::string& name, bool isAI) {
    if (!playerManager) return -1;
    int id = LocalPlayerId;
    if (isAI) {
        if (!ai::aiInstance) {
            KZR_INFO << "Failed to create ai player, AI not enabled.";
            return -1;
        }
        // Bots count down from 255 less the players, below every id in use.
        id = LocalPlayerId - playerManager->getNumberOfPlayers();
        while (id > 0 && playerManager->getPlayerFromId(id)) --id;
        if (id <= 0) return -1;
    }
    world::IPlayer* p = createPlayerWithValidName(name, id);
    if (!p) return -1;
    p->setIsAIPlayer(isAI);
    p->setIsRemote(isAI);
    if (eventManager) eventManager->postEvent(EC_Game, GNCreatePlayerId, p, 0.0f);
    sendGameEventToAllConnected(new CreatePlayerEvent(p, true));
    if (!isAI) {
        playerManager->setLocalHumanPlayer(p);
        p->setIsConnected(true);
    }
    raisePlayerScriptEvent(python::SEPlayerConnect, p);
    // The voice session id the player keeps (the voice link hands out new ones).
    if (p->getVoipSessionId() != 0)
        sendGameEvent(static_cast<unsigned int>(id), new VoipSessionEvent(p->getVoipSessionId()));
    return id;
}

int GameServer::createAndSpawnAIPlayer(const std::string& name, int team, int kit) {
    int group = -1;
    if (spawnManager) {
        for (int g : spawnManager->getGroupsForTeam(team)) {
            ISpawnGroup* sg = spawnManager->getSpawnGroup(g);
            if (sg && sg->getActive(true)) {
                group = g;
                break;
            }
        }
    }
    if (group < 0) return -1;
    const int id = createPlayer(name, true);
    world::IPlayer* p = id >= 0 ? getPlayer(id) : nullptr;
    if (!p) return -1;
    p->setTeam(team);
    p->setKit(kit);
    p->setSpawnGroup(group);
    if (eventManager) eventManager->postEvent(EC_Game, GNImmediateCreatePlayerId, p, 0.0f);
    return id;
}

// ---------------------------------------------------------------------------------------
// Vehicles

bool GameServer::enterVehicle(world::IPlayer* player, world::IObject* object, bool setAsDefault) {
    if (!player || !object) return true;
    world::IPlayerControlObject* pco = controlObjectOf(object);
    // An object without a seat takes nobody: nothing changes.
    if (!pco) return true;
    world::IPlayerControlObjectTemplate* pcoTemplate = controlTemplateOf(object);

    // The angle and view of the camera the player looks through now.
    float previousAngle = 0.0f;
    world::IObject* body = player->getDefaultVehicle();
    world::IPlayerControlObject* bodyPco = body ? controlObjectOf(body) : nullptr;
    if (world::IObject* camera = bodyPco ? bodyPco->getActiveCamera() : nullptr) {
        float z = 0.0f, x = 0.0f, y = 0.0f;
        getRotationZXY(camera->getRelativeTransformation(), z, x, y);
        previousAngle = x;
    }
    // A seat held by an object without a player is cleared for the player.
    if (!pco->getOccupingPlayer())
        if (world::IObject* occupant = pco->getOccupingObject(); occupant && occupant != object)
            Game::destroyObject(occupant);
    if (world::IPlayerControlObject* current = controlObjectOf(liveVehicle(player)); current && current != pco)
        current->onEnter(object);
    pco->enter(player);
    world::IObject* camera = pco->getActiveCamera();
    if (camera && pcoTemplate && pcoTemplate->getMaintainCameraOnEnter()) {
        Mat4 m = camera->getParent() ? camera->getRelativeTransformation() : camera->getAbsoluteTransformation();
        const Vec3 at = m.getTranslation();
        setRotationZXY(m, 0.0f, previousAngle, 0.0f);
        m.setTranslation(at);
        if (camera->getParent()) camera->setRelativeTransformation(m);
        else camera->setAbsoluteTransformation(m);
    }
    world::IObject* vehicle = liveVehicle(player);
    if (!vehicle) vehicle = object;
    disablePhysics(vehicle, false);
    if (setAsDefault) player->setDefaultVehicle(vehicle);
    if (eventManager) eventManager->postEvent(EC_Game, GNEnterVehicleId, player, 0.0f);
    io::INetworkable* n = vehicle->getNetworkable();
    if (!n) return true;
    if (templateClassOf(vehicle) != PlayersFreeCameraTemplate) {
        sendGameEventToAllPlaying(new EnterVehicleEvent(player->getId(), n->netId, setAsDefault));
        if (templateClassOf(vehicle) == PlayersSoldierTemplate) {
            raisePlayerScriptEvent(python::SEPlayerSpawn, player, vehicle);
        } else {
            const bool soldierActive = pco->isChildSoldierActive();
            raisePlayerScriptEvent(python::SEEnterVehicle, player, vehicle, soldierActive);
        }
    }
    return true;
}

bool GameServer::exitVehicle(world::IPlayer* player, bool sendEvent, bool notifyScripts) {
    world::IObject* vehicle = liveVehicle(player);
    // A player in no vehicle (or in one that is gone) has nothing to leave.
    if (!vehicle) return true;
    reenablePhysics(vehicle, false);
    const unsigned int kind = templateClassOf(vehicle);
    if (player->getIsAlive()) {
        internal_exitPco(vehicle);
        if (world::IObject* now = liveVehicle(player)) {
            disablePhysics(now, false);
            resetPhysics(now, false);
        }
    } else {
        internal_exitPlayerPco(vehicle);
    }
    if (kind == PlayersFreeCameraTemplate || kind == PlayersLadderContainerTemplate) return true;
    if (eventManager) eventManager->postEvent(EC_Game, GNExitVehicleId, player, 0.0f);
    if (sendEvent) sendGameEventToAllPlaying(new ExitVehicleEvent(player->getId(), !player->getIsAlive()));
    if (notifyScripts && kind != PlayersSoldierTemplate) {
        python::pythonHost()->updateTriggersFromObject(liveVehicle(player));
        raisePlayerScriptEvent(python::SEExitVehicle, player, vehicle);
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Objects on every client

world::IObject* GameServer::createObjectOnAllClients(const world::IObjectTemplate* objectTemplate, Vec3 position,
                                                     Vec3 rotation, bool toPlayingOnly, int, int team) {
    if (!objectTemplate || !world::objectManager) return nullptr;
    Mat4 transformation;
    setRotationZXY(transformation, -rotation.z, -rotation.y, -rotation.x);
    transformation.setTranslation(position);
    world::IObject* object = world::objectManager->createObject(objectTemplate, 0, &transformation);
    if (!object) return nullptr;
    object->updateFlags(CreatedOnAllClientsFlag, 0);
    if (world::IPlayerControlObject* pco = controlObjectOf(object)) pco->setDefaultTeam(team);
    if (eventManager) eventManager->postEvent(EC_Game, GNCreateObjectId, object, 0.0f);
    io::INetworkable* n = object->getNetworkable();
    if (!n) return object;
    if (n->netId != 0) {
        if (io::networkManager) resetGhost(io::networkManager->getDescriptor(n->netId));
    } else {
        n->implementationFlag = true;
        if (io::networkManager) io::networkManager->addNetworkable(n);
    }
    auto* t = const_cast<world::IObjectTemplate*>(objectTemplate);
    if (t->getClassID() == PlayersKitTemplate) {
        // Kits are announced to playing clients only.
        auto* kit = dynamic_cast<world::IKit*>(object);
        sendGameEventToAllPlaying(new CreateKitEvent(t->getId(), n->netId, kit ? kit->getCreationIndex() : 0,
                                                     kit ? kit->getKitValue() : -1, position));
    } else {
        auto* event = new CreateObjectEvent(t->getId(), n->netId, team, position, rotation);
        if (toPlayingOnly) sendGameEventToAllPlaying(event);
        else sendGameEventToAllConnected(event);
    }
    return object;
}

bool GameServer::destroyObject(int networkableId) {
    if (networkableId < 0 || networkableId > 0xFFFF) return false;
    world::IObject* object = getObjectFromNetworkableId(static_cast<unsigned short>(networkableId));
    return object && Game::destroyObject(object);
}

} // namespace kelo::ruv

// The small operations of the server game logic that serve scripts, the console and the
// camera code rather than the round: granting unlocks, pausing, creating an object in front
// of the local player and moving the local player or its camera. A dedicated server has no
// local human player, so the local-player helpers find nothing to act on there.
#include "Game/GameEvents/AwardEvents.h"
#include "Game/GameLogic/ServerGameLogic.h"
#include "Game/IGame.h"
#include "Math/Matrix.h"
#include "Physics/IPhysicsNode.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerManager.h"
#include "Scene/Object/ObjectPredicators.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv {

namespace {

world::IPlayer* localHuman() { return playerManager ? playerManager->getLocalHumanPlayer() : nullptr; }

void resetNode(world::IObject* object) {
    if (object && object->physicsNode) object->physicsNode->reset(true);
}

} // namespace

void ServerGameLogic::setUnlocks(world::IPlayer* player, std::map<int, int>* unlockMaps) {
    if (!player || !unlockMaps) return;
    player->setUnlocks(unlockMaps);
    // The event fills keys 0 to 6 it lacks, so it works on copies and leaves the player's own.
    std::map<int, int> copies[2] = {unlockMaps[0], unlockMaps[1]};
    if (game)
        game->sendGameEventIfConnected(static_cast<unsigned int>(player->getId()),
                                       new UnlockEvent(UnlockEvent::UETSet, player->getId(), copies));
}

void ServerGameLogic::togglePause() {
    if (m_gameStatus == GSPaused) {
        setGameStatus(m_statusBeforePause, true, 0.0f);
    } else {
        m_statusBeforePause = m_gameStatus;
        setGameStatus(GSPaused, true, 0.0f);
    }
    // A build with a particle system would pause it here; the server registers none.
}

void ServerGameLogic::setPause(bool paused) {
    if (paused != getPause()) togglePause();
}

bool ServerGameLogic::getPause() const { return m_gameStatus == GSPaused; }

void ServerGameLogic::createObject(const std::string& templateName) {
    world::IObjectTemplate* objectTemplate =
        world::objectTemplateManager ? world::objectTemplateManager->getTemplate(templateName) : nullptr;
    if (!objectTemplate) return;
    world::IPlayer* player = localHuman();
    if (!player && playerManager) {
        const auto& players = playerManager->getPlayers();
        if (players.size() != 1) return;
        player = players.front();
    }
    if (player && !player->getVehicle()) return;
    Mat4 frame;
    if (player) {
        world::IObject* view = player->getFreeCameraEnabled() ? player->getFreeCamera() : player->getVehicle();
        if (view) frame = view->getAbsoluteTransformation();
    }
    float a = 0.0f, b = 0.0f, c = 0.0f;
    getRotationZXY(frame, a, b, c);
    const Vec3 rotation(-c, -b, -a);
    const float distance = objectTemplate->getClassID() == world::CID_SoldierTemplate ? 1.0f : 10.0f;
    const Vec3 position = frame.getTranslation() + frame.getRow(2) * distance;
    world::IObject* object =
        game ? game->createObjectOnAllClients(objectTemplate, position, rotation, true, 0, 0) : nullptr;
    if (object && world::objectManager) world::objectManager->setActiveObject(object);
    // The console's spawned-object speed sends it off along the view, without spin.
    if (object && m_spawnedObjectSpeed > 0.0f && object->physicsNode) {
        object->physicsNode->setPositionalSpeed(frame.getRow(2) * m_spawnedObjectSpeed);
        object->physicsNode->setPositionalAcceleration(Vec3());
        object->physicsNode->setRotationalSpeed(Vec3());
    }
}

void ServerGameLogic::toggleLocalFreeCamera() { do_toggleFreeCamera(localHuman()); }

void ServerGameLogic::do_toggleFreeCamera(world::IPlayer* player) {
    if (!player) return;
    world::IObject* camera = player->getFreeCamera();
    world::IObject* vehicle = player->getVehicle();
    if (camera && vehicle) camera->setAbsoluteTransformation(vehicle->getAbsoluteTransformation());
    player->toggleFreeCameraEnabled();
}

void ServerGameLogic::moveLocalHumanPlayerToCamera() {
    world::IPlayer* player = localHuman();
    if (!player) return;
    world::IObject* camera = player->getCamera();
    world::IObject* vehicle = camera ? player->getVehicle() : nullptr;
    if (!vehicle) return;
    vehicle->setAbsoluteTransformation(camera->getAbsoluteTransformation());
    resetNode(vehicle);
}

void ServerGameLogic::moveLocalHumanPlayerToPoint(const Vec3& point) {
    world::IPlayer* player = localHuman();
    world::IObject* vehicle = player ? player->getVehicle() : nullptr;
    if (!vehicle) return;
    vehicle->setAbsolutePosition(point);
    resetNode(vehicle);
}

void ServerGameLogic::moveLocalHumanCameraToPoint(const Vec3& point) {
    world::IPlayer* player = localHuman();
    if (world::IObject* camera = player ? player->getCamera() : nullptr) camera->setAbsolutePosition(point);
}

} // namespace kelo::ruv

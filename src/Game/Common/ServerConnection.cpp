#include "Game/Common/ServerConnection.h"

#include <algorithm>
#include <cmath>

#include "Core/Debug.h"
#include "Game/Common/GameEventManager.h"
#include "Game/Common/GhostManager.h"
#include "Game/GameEvents/AwardEvents.h"
#include "Game/GameEvents/CommanderEvents.h"
#include "Game/GameEvents/ObjectEvents.h"
#include "Game/GameEvents/ProjectileEvents.h"
#include "Game/GameEvents/VoiceVoteEvents.h"
#include "Game/GameLogic/IGameRuleTools.h"
#include "Game/GameLogic/ISpawnManager.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "Game/GameEvents/RoundPlayerEvents.h"
#include "Game/GameLogic/ICommanderTools.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameLogic/ISquadManager.h"
#include "Game/IGame.h"
#include "Scene/Object/IPlayerManager.h"
#include "IO/Network/INetworkableObject.h"
#include "Game/Common/NetworkManager.h"
#include "IO/Network/NetworkableInfo.h"
#include "Math/Matrix.h"
#include "Math/Vector.h"
#include "Physics/IPhysicsNode.h"
#include "Scene/Object/IKit.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/ISoldier.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IProjectileObject.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv {

namespace {

constexpr float FovScale = 0.5f * 1.3333334f;
constexpr float ProjectileBonus = 0.3f;
constexpr float TeamMatePriority = 0.03f;
constexpr float EnemyPriority = 0.5f;

world::IObject* worldObjectOf(const io::NetworkableDescriptor* d) {
    io::INetworkable* n = d ? d->getMainNetworkable() : nullptr;
    return n && n->networkableObject ? n->networkableObject->getObject() : nullptr;
}

bool isFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vec3 speedOf(world::IObject* o) {
    world::IObject* root = o ? world::getRootParent(o) : nullptr;
    return root && root->physicsNode ? root->physicsNode->getPositionalSpeed() : Vec3();
}

float projectileBonus(world::IObject* o) {
    return o && o->queryInterface(world::IID_IProjectileObject) ? ProjectileBonus : 0.0f;
}

// The descriptor of the vehicle's networkable, when it may be scoped.
io::NetworkableDescriptor* scopableVehicle(world::IPlayer* p) {
    world::IObject* v = p ? p->getVehicle() : nullptr;
    io::INetworkable* n = v ? v->getNetworkable() : nullptr;
    if (!n || !n->ghostActive || n->basePriority <= 0.0f || !io::networkManager) return nullptr;
    return io::networkManager->getDescriptor(n->netId);
}

// The team's commander camera while the player looks through it from above.
world::IObject* commanderCamera(world::IPlayer* player) {
    if (!player || !player->getOverheadCameraTopDownView() || !game) return nullptr;
    ISquadManager* squads = game->getSquadManager();
    return squads ? squads->getCommanderCam(player->getTeam()) : nullptr;
}

constexpr unsigned int KitTemplateClassId = 38038;
constexpr unsigned int SoldierTemplateClassId = 38035;
constexpr unsigned int FreeCameraTemplateClassId = 38027;
constexpr unsigned int LadderContainerTemplateClassId = 40006;

unsigned int templateClassOf(world::IObject* o) {
    return o && o->getTemplate() ? o->getTemplate()->getClassID() : 0;
}

std::uint16_t netIdOf(world::IObject* o) {
    io::INetworkable* n = o ? o->getNetworkable() : nullptr;
    return n ? n->netId : 0;
}

bool isCameraOrLadder(world::IObject* o) {
    const unsigned int c = templateClassOf(o);
    return c == FreeCameraTemplateClassId || c == LadderContainerTemplateClassId;
}

// The kit a soldier holds, or null.
world::IObject* kitOf(world::IObject* soldier) {
    if (templateClassOf(soldier) != SoldierTemplateClassId) return nullptr;
    auto* s = static_cast<world::ISoldier*>(soldier->queryInterface(world::IID_ISoldier));
    world::IObject* kit = s ? s->getKit() : nullptr;
    return kit && !kit->hasFlags(world::OFCached) ? kit : nullptr;
}

// The event that creates an existing object on a joining client: a kit, or any other
// object with the team of its nearest controlled ancestor and its rotation.
GameEvent* createEventFor(world::IObject* o, std::uint16_t id) {
    const unsigned int templateId = o->getTemplate()->getId();
    if (templateClassOf(o) == KitTemplateClassId) {
        auto* kit = dynamic_cast<world::IKit*>(o);
        return new CreateKitEvent(templateId, id, kit ? kit->getCreationIndex() : 0, kit ? kit->getKitValue() : -1,
                                  o->getAbsolutePosition());
    }
    int team = 0;
    for (world::IObject* a = o; a; a = a->getParent()) {
        if (auto* pco = static_cast<world::IPlayerControlObject*>(a->queryInterface(world::IID_IPlayerControlObject))) {
            team = pco->getDefaultTeam();
            break;
        }
    }
    float a = 0.0f, b = 0.0f, c = 0.0f;
    getRotationZXY(o->getParent() ? o->getRelativeTransformation() : o->getAbsoluteTransformation(), a, b, c);
    return new CreateObjectEvent(templateId, id, team, o->getAbsolutePosition(), Vec3(-c, -b, -a));
}

} // namespace

ServerConnection::ServerConnection(ConnectionDemoMode mode, int demoQuality) : ClientConnection(mode, demoQuality) {
    m_serverSide = true;
}

void ServerConnection::addStaticGhosts() {
    if (!io::networkManager || !getGhostManager()) return;
    for (auto& [id, d] : io::networkManager->getStaticDescriptors()) getGhostManager()->ghostObject(d, -1.0f, false);
}

bool ServerConnection::updatePlayerControlObject(int actionNumber) {
    world::IPlayer* player = getPlayer();
    world::IObject* vehicle = player ? player->getVehicle() : nullptr;
    if (!vehicle || actionNumber <= 0 || !io::networkManager || !getGhostManager()) return false;
    io::INetworkable* n = vehicle->getNetworkable();
    io::NetworkableDescriptor* d = n ? io::networkManager->getDescriptor(n->netId) : nullptr;
    if (!d) {
        KZR_LOG << "Control object not found";
        return false;
    }
    if (world::IObject* o = worldObjectOf(d)) {
        if (world::IObject* root = world::getRootParent(o)) {
            const Vec3 centre = root->getAbsolutePosition();
            if (isFinite(centre)) getGhostManager()->setCompressionVector(centre);
        }
    }
    if (world::IObject* cam = commanderCamera(player)) {
        const Vec3 centre = cam->getAbsoluteTransformation().getTranslation();
        if (isFinite(centre)) getGhostManager()->setCompressionVector(centre);
    }
    return getGhostManager()->updatePlayerControlObject(player, actionNumber);
}

float ServerConnection::calculateObjectPriority(io::NetworkableDescriptor* d, float facingLimit,
                                                world::IPlayer* player, const Mat4& view, const Vec3&, float range,
                                                float rangeSq, bool raw) {
    ++m_objectsWeighed;
    io::INetworkable* n = d ? d->getMainNetworkable() : nullptr;
    if (!n || !n->networkableObject || !player) return 0.0f;
    if (n->networkableObject->getOwnerID() == player->getId()) return 0.0f;
    world::IObject* o = n->networkableObject->getObject();
    world::IObject* root = o ? world::getRootParent(o) : nullptr;
    if (!root || range <= 0.0f) return 0.0f;
    const Vec3 p = root->getAbsolutePosition();
    const Vec3 v = view.getTranslation();
    if (!isFinite(p) || !isFinite(v)) return 0.0f;
    const Vec3 diff(p.x - v.x, p.y - v.y, p.z - v.z);
    const float distSq = diff.dot(diff);
    if (!(distSq <= rangeSq)) return 0.0f;
    float dist = std::sqrt(distSq);
    if (dist < 1.1920929e-7f) dist = 0.001f;
    const float distanceTerm = 1.0f - dist / range;
    const Vec3 dir(diff.x / dist, diff.y / dist, diff.z / dist);
    const float facingTerm = dir.dot(view.getRow(2)) >= facingLimit ? 1.0f : 0.0f;
    const Vec3 s = root->physicsNode ? root->physicsNode->getPositionalSpeed() : Vec3();
    const float speedSq = s.dot(s);
    const float speedTerm = std::isfinite(speedSq) ? std::min(1.0f, speedSq / 1600.0f) : 0.0f;
    const float sum = speedTerm + facingTerm + distanceTerm;
    if (raw) return sum;
    return (sum + projectileBonus(o)) * n->basePriority;
}

bool ServerConnection::getRelevantObjects(const Mat4& view, float range) {
    world::IPlayer* player = getPlayer();
    if (!player || !io::networkManager || !getGhostManager()) return false;
    m_objectsWeighed = 0;
    const Vec3 velocity = speedOf(player->getVehicle());
    const float facing = player->getFov() * FovScale;
    const float rangeSq = range * range;
    GhostManager* g = getGhostManager();
    for (const auto& group : io::networkManager->getScopableRootDescriptors()) {
        bool weighed = false;
        float q = 0.0f;
        for (const auto& [view0, d] : group) {
            if (view0 && view0->getOwnerID() == player->getId()) continue;
            // A tree is weighed once, from its first member the player does not own.
            if (!weighed) {
                q = calculateObjectPriority(d, facing, player, view, velocity, range, rangeSq, true);
                weighed = true;
            }
            if (q <= 0.0f) break;
            io::INetworkable* n = d->getMainNetworkable();
            g->ghostObject(d, (q + projectileBonus(worldObjectOf(d))) * n->basePriority, false);
        }
    }
    // Team-mates stay in scope.
    if (playerManager) {
        for (world::IPlayer* mate : playerManager->getPlayers(player->getTeam())) {
            if (!mate || mate == player || !mate->getIsAlive()) continue;
            if (io::NetworkableDescriptor* d = scopableVehicle(mate)) g->ghostObject(d, TeamMatePriority, true);
        }
    }
    return true;
}

bool ServerConnection::getRelevantEnemyObjects(const Vec3& centre, float radius) {
    world::IPlayer* player = getPlayer();
    if (!player || !getGhostManager() || !playerManager) return false;
    const int team = player->getTeam();
    if (team != 1 && team != 2) return false;
    const int enemy = team == 1 ? 2 : 1;
    for (world::IPlayer* p : playerManager->getPlayers(enemy)) {
        if (!p || p == player || !p->getIsAlive()) continue;
        io::NetworkableDescriptor* d = scopableVehicle(p);
        if (!d) continue;
        if (radius > 0.0f) {
            const Vec3 at = p->getVehicle()->getAbsolutePosition();
            const Vec3 diff(at.x - centre.x, at.y - centre.y, at.z - centre.z);
            if (!(diff.dot(diff) <= radius * radius)) continue;
        }
        getGhostManager()->ghostObject(d, EnemyPriority, true);
    }
    return true;
}

void ServerConnection::getAllObjects() {
    if (!io::networkManager || !getGhostManager()) return;
    for (const auto& group : io::networkManager->getScopableRootDescriptors())
        for (const auto& [view, d] : group) getGhostManager()->ghostObject(d, 1.0f, false);
}

void ServerConnection::updateGhostManager(float range) {
    if (!getGhostManager()) return;
    getGhostManager()->resetGhostStates(false);
    if (getIsRecordingConnection()) {
        getAllObjects();
        return;
    }
    world::IPlayer* player = getPlayer();
    world::IObject* camera = player ? player->getCamera() : nullptr;
    if (!camera) return;
    world::IObject* commanderCam = commanderCamera(player);
    const Mat4 view = (commanderCam ? commanderCam : camera)->getAbsoluteTransformation();
    getRelevantObjects(view, range);
    if (world::ICommanderToolsManager* tools = world::commanderToolsManager) {
        const int team = player->getTeam();
        Vec3 uav;
        if (player->getIsCommander() && tools->getSatelliteScanActive(team))
            getRelevantEnemyObjects(Vec3(), -1.0f);
        else if (tools->getUAVActive(team, &uav))
            getRelevantEnemyObjects(uav, gameLogic ? gameLogic->getUAVRadius() : 0.0f);
        if (player->getIsCommander()) getSpecialCommanderObjects(team);
    }
}

void ServerConnection::getSpecialCommanderObjects(int team) {
    if (!gameLogic || !getGhostManager() || !io::networkManager) return;
    for (const auto& [id, rc] : gameLogic->getRemoteControlledObjectMap()) {
        if (!rc || rc->getTeam() != team) continue;
        const world::RemoteControlledObjectType type = rc->getRemoteControlledType();
        if (type != world::RCArtillery && type != world::RCSatellite && type != world::RCUav) continue;
        world::IObject* o = rc->getObject();
        io::INetworkable* n = o ? o->getNetworkable() : nullptr;
        if (io::NetworkableDescriptor* d = n ? io::networkManager->getDescriptor(n->netId) : nullptr)
            getGhostManager()->ghostObject(d, TeamMatePriority, true);
    }
}

void ServerConnection::addScopableGhost(io::NetworkableDescriptor* d, float range) {
    if (!d || !getGhostManager()) return;
    world::IPlayer* player = getPlayer();
    world::IObject* camera = player ? player->getCamera() : nullptr;
    world::IObject* vehicle = player ? player->getVehicle() : nullptr;
    if (camera && vehicle) {
        const float priority = calculateObjectPriority(d, player->getFov() * FovScale, player,
                                                       camera->getAbsoluteTransformation(), speedOf(vehicle), range,
                                                       range * range, false);
        if (priority > 0.0f) getGhostManager()->ghostObject(d, priority, false);
    } else if (getIsRecordingConnection()) {
        getGhostManager()->ghostObject(d, 1.0f, false);
    }
}

void ServerConnection::updateGhostable(world::IObject* object, bool ghostable) {
    if (!object || !getGhostManager()) return;
    if (io::INetworkable* n = object->getNetworkable(); n && n->netId != 0) {
        if (ghostable)
            getGhostManager()->addGhostable(n->netId);
        else
            getGhostManager()->removeGhostable(n->netId);
    }
    for (world::IObject* c = object->getChild(); c; c = c->getNextSibling()) updateGhostable(c, ghostable);
}

void ServerConnection::clientSendPlayerDatabase() {
    if (!playerManager) return;
    GameEventManager* events = getGameEventManager();
    for (world::IPlayer* p : playerManager->getPlayers())
        if (p && p->getId() != getConnectionId()) events->addEvent(new CreatePlayerEvent(p, true));
    if (world::IPlayer* own = getPlayer()) {
        world::IPlayer::UnlockMaps* unlocks = own->getUnlocks();
        events->addEvent(new UnlockEvent(UnlockEvent::UETSet, own->getId(), unlocks));
    }
}

void ServerConnection::clientSendDatabase() {
    GameEventManager* events = getGameEventManager();
    // 1. The dynamically numbered objects that exist now.
    if (io::networkManager) {
        for (const auto& [id, d] : io::networkManager->getDescriptorMap()) {
            if (!d || !d->root || id < io::NetworkManager::FirstAutomaticId) continue;
            io::INetworkable* n = d->getMainNetworkable();
            world::IObject* o = worldObjectOf(d);
            if (!n || !o || o->hasFlags(world::OFCached) || !o->getTemplate()) continue;
            const io::INetworkableInfo* info = n->getNetworkableInfo();
            if (info && info->getForceNetworkableId()) continue;
            if (GameEvent* e = createEventFor(o, id)) events->addEvent(e);
        }
    }
    // 2. Every player's soldier and kit, the vehicle he sits in, his voice and command.
    if (playerManager) {
        for (world::IPlayer* p : playerManager->getPlayers()) {
            if (!p) continue;
            world::IObject* soldier = p->getDefaultVehicle();
            if (soldier && soldier->hasFlags(world::OFCached)) soldier = nullptr;
            if (soldier) {
                events->addEvent(new EnterVehicleEvent(p->getId(), netIdOf(soldier), true));
                if (world::IObject* kit = kitOf(soldier))
                    events->addEvent(new HandlePickupEvent(p->getId(), netIdOf(kit), netIdOf(soldier)));
            }
            world::IObject* vehicle = p->getVehicle();
            if (vehicle && vehicle != soldier && !vehicle->hasFlags(world::OFCached) && !isCameraOrLadder(vehicle))
                events->addEvent(new EnterVehicleEvent(p->getId(), netIdOf(vehicle), false));
            events->addEvent(new VoipOnOffEvent(p->getId(), p->getVoipEnabled()));
            if (p->getIsCommander())
                events->addEvent(new CommanderEvent(CommanderEvent::CESetCommander, p->getTeam(), p->getId()));
        }
    }
    // 3. Projectiles stuck to objects or to the world.
    if (world::stickyProjectileManager) {
        std::vector<world::StickyProjectile> stuck;
        world::stickyProjectileManager->getAllStickyProjectiles(stuck);
        for (const auto& sp : stuck)
            if (sp.projectile)
                events->addEvent(new StickyProjectileEvent(sp.projectile, sp.playerId, sp.stickOnParent,
                                                           sp.stickTransformation));
    }
    // 4. The spawn groups.
    if (spawnManager) spawnManager->createAllSpawnGroupsOnClient(getConnectionId());
    // 5. The round's state, after the world.
    events->addEvent(new BeginRoundEvent(gameLogic ? gameLogic->getBeginRoundState() : 0,
                                         gameLogic ? gameLogic->getNextStateChangeAtTick() : 0, true));
    addStaticGhosts();
    events->addEvent(new PostRemoteEvent(EC_Network, NEWorldStateReceived, false, nullptr, 0, 0.0f));
}

} // namespace kelo::ruv

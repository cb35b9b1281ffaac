#include "Game/Objects/Game/Artillery.h"

#include <cmath>
#include <cstring>

#include "Core/Debug.h"
#include "Core/WorldPref.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/IGame.h"
#include "Game/Objects/Game/GameRuleSupport.h"
#include "Game/Objects/Game/TargetObject.h"
#include "Game/Objects/Game/TargetObjectTemplate.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerManager.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv::world {

ArtilleryManager* ArtilleryManager::m_instance = nullptr;

namespace {
// Without a world size, points beyond this many units from the origin are outside any map.
constexpr float ArtilleryWorldBound = 32768.0f;
} // namespace

bool insideWorld(float x, float z) {
    if (!std::isfinite(x) || !std::isfinite(z)) return false;
    float half = ArtilleryWorldBound;
    if (WorldPref::getWorldMapSizeX() > 0.0f && WorldPref::getWorldMapSizeZ() > 0.0f) {
        const float hx = WorldPref::getWorldMapSizeX() * 0.5f, hz = WorldPref::getWorldMapSizeZ() * 0.5f;
        return std::fabs(x) <= hx && std::fabs(z) <= hz;
    }
    return std::fabs(x) <= half && std::fabs(z) <= half;
}

float calcParabellicXDistance(float g, float v, float a, float h) {
    const float m = 2.0f * v * std::sin(a) / g;
    const float t = -m / 2.0f + std::sqrt((m / 2.0f) * (m / 2.0f) + 2.0f * h / g);
    return v * std::cos(a) * t;
}

bool calcArtilleryElevation(const Vec3& from, const Vec3& to, float v, float g, float& elevation, Vec3& fireDirection) {
    Vec3 D = to - from;
    D.normalize();
    const float dh = std::fabs(to.y - from.y);
    const float dx = to.x - from.x, dz = to.z - from.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    // Straight above or below: no heading and no ballistic answer.
    if (!(d > 0.0f)) return false;
    const float range = calcParabellicXDistance(g, v, 3.14159265f / 4.0f, dh);
    if (!std::isfinite(range) || d > range) return false;
    const float B = 2.0f * v * v / (g * d);
    const float Q = -2.0f * v * v * dh / (g * d * d);
    const float disc = (B / 2.0f) * (B / 2.0f) - (Q + 1.0f);
    if (!(disc >= 0.0f)) return false;
    const float T = -B / 2.0f + std::sqrt(disc);
    const float theta = std::atan(T);
    if (!std::isfinite(theta)) return false;
    const float horizontal = std::sqrt(D.x * D.x + D.z * D.z);
    float c = horizontal > 0.0f ? D.z / horizontal : 1.0f;
    c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
    float phi = std::acos(c);
    if (D.x < 0.0f) phi = 2.0f * 3.14159265f - phi;
    elevation = theta;
    fireDirection = Vec3(std::sin(phi) * std::cos(theta), std::sin(theta), std::cos(phi) * std::cos(theta));
    return true;
}

// The handler ------------------------------------------------------------------------------------

ArtilleryHandler::ArtilleryHandler(int team) : m_team(team) {
    findArtilleryPieces();
    IObjectTemplate* t = objectTemplateManager ? objectTemplateManager->getTemplate("UniqueTarget") : nullptr;
    if (!t) {
        KZR_LOG << "Artillery of team " << team << ": no UniqueTarget template, strikes are refused";
        return;
    }
    IObject* marker = nullptr;
    auto* targetTemplate = dynamic_cast<TargetObjectTemplate*>(t);
    if (targetTemplate && targetTemplate->targetType == TargetTypeUnique) {
        marker = t->createObject();
        if (marker) marker->init();
    } else {
        if (t->getNetworkableInfo().empty()) KZR_LOG << "Target object must be networkable.";
        marker = game ? game->createObjectOnAllClients(t, Vec3(), Vec3(), true, 0, 0) : nullptr;
    }
    if (!marker) return;
    m_marker = marker->getWeakPtr();
    if (auto* target = static_cast<ITargetObjectNetState*>(marker->queryInterface(IID_ITargetObjectNetState)))
        target->setTargetActive(false, true);
}

ArtilleryHandler::~ArtilleryHandler() {
    if (IObject* marker = m_marker.get()) {
        if (!rules::destroyOnAll(marker)) marker->destroy(true);
    }
}

void ArtilleryHandler::findArtilleryPieces() {
    // Pieces are remote-controlled objects of the artillery kind with their two turners and a
    // fire arm; remote-controlled objects do not tell their kind on this server yet, so a team
    // has no pieces and every request is refused.
    m_pieces.clear();
    m_reloadTicks = 0;
}

bool ArtilleryHandler::setTarget(const Vec3& mapPoint) {
    if (!insideWorld(mapPoint.x, mapPoint.z)) {
        KZR_LOG << "Artillery of team " << m_team << ": target outside the world refused";
        return false;
    }
    IObject* marker = m_marker.get();
    if (!marker) return false;
    float height = 0.0f;
    if (heightmapCluster) {
        const float ground = heightmapCluster->getHeightInWorldCoords(mapPoint.x, mapPoint.z);
        const float water = heightmapCluster->getWaterLevelInWorldCoords(mapPoint.x, mapPoint.z);
        height = ground > water ? ground : water;
    }
    marker->setAbsolutePosition(Vec3(mapPoint.x, height, mapPoint.z));
    if (auto* target = static_cast<ITargetObjectNetState*>(marker->queryInterface(IID_ITargetObjectNetState)))
        target->setTargetActive(true, true);
    return setTarget(marker);
}

bool ArtilleryHandler::setTarget(IObject*) {
    // Aiming a piece takes its fire arm's velocity and its two turners
    // (calcArtilleryElevation per piece and per shot); no piece is found on this server yet,
    // so none is tried and the target stands.
    for (Piece& p : m_pieces) p.blocked = false;
    return true;
}

void ArtilleryHandler::requestFire() {
    const std::uint32_t now = WorldPref::getTickCount();
    if (now - m_fireTick < static_cast<std::uint32_t>(m_reloadTicks - FireDelayTicks)) {
        failedFire();
        return;
    }
    m_firePending = true;
    m_fireTick = now + FireDelayTicks;
    if (IObject* marker = m_marker.get()) reportFire(marker->getAbsolutePosition(), true);
}

void ArtilleryHandler::failedFire() { reportFire(Vec3(), false); }

void ArtilleryHandler::reportFire(const Vec3& position, bool accepted) {
    if (!playerManager) return;
    unsigned char payload[16] = {};
    std::memcpy(payload, &position.x, 4); // little-endian host
    std::memcpy(payload + 4, &position.y, 4);
    std::memcpy(payload + 8, &position.z, 4);
    payload[12] = accepted ? 1 : 0;
    for (IPlayer* p : playerManager->getPlayers(m_team)) rules::sendNotice(p, ReportEventId, payload, 16, false);
}

void ArtilleryHandler::update(float) {
    if (m_firePending && m_fireTick < WorldPref::getTickCount()) {
        m_firePending = false;
        doFire();
    }
    // Turning parts move through their missions; without turners nothing is aiming.
    m_aiming = false;
}

void ArtilleryHandler::doFire() {
    if (m_aiming) {
        m_firePending = true;
        return;
    }
    // A piece fires by forcing its fire arm, which needs pieces and fire arms this server does
    // not have yet: no piece fired, so the strike is reported as refused.
    failedFire();
}

bool ArtilleryHandler::haveAnyArtillery() const { return false; }

// The manager ------------------------------------------------------------------------------------

ArtilleryManager::ArtilleryManager() {
    if (m_instance) return;
    m_instance = this;
    artilleryManager = this;
}

ArtilleryManager::~ArtilleryManager() {
    removeAll();
    if (m_instance != this) return;
    m_instance = nullptr;
    if (artilleryManager == this) artilleryManager = nullptr;
}

void ArtilleryManager::init() {
    removeAll();
    m_handlers[0] = new ArtilleryHandler(1);
    m_handlers[1] = new ArtilleryHandler(2);
}

void ArtilleryManager::removeAll() {
    for (ArtilleryHandler*& h : m_handlers) {
        delete h;
        h = nullptr;
    }
}

void ArtilleryManager::reset() {
    if (!gameLogic) return;
    removeAll();
    init();
}

void ArtilleryManager::refresh() {
    for (ArtilleryHandler* h : m_handlers)
        if (h) h->findArtilleryPieces();
}

void ArtilleryManager::update(float dt) {
    for (ArtilleryHandler* h : m_handlers)
        if (h) h->update(dt);
}

} // namespace kelo::ruv::world

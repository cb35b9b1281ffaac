#include "Game/GameEvents/ProjectileEvents.h"

#include "Core/Debug.h"
#include "Game/GameEvents/EventSupport.h"
#include "IO/Network/INetworkable.h"
#include "Game/Common/NetworkManager.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IWeaponObject.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv {

using namespace eventsupport;

namespace {

std::uint16_t netIdOf(world::IObject* o) {
    io::INetworkable* n = o ? o->getNetworkable() : nullptr;
    return n ? n->netId : 0;
}

world::IPlayerControlObject* pcoOf(world::IObject* o) {
    return o ? static_cast<world::IPlayerControlObject*>(o->queryInterface(world::IID_IPlayerControlObject)) : nullptr;
}

void writeRow(io::BitStream* s, const Mat4& m, int row) {
    for (int c = 0; c < 3; ++c) s->writeFloat(m.m[row][c]);
}

void readRow(io::BitStream* s, Mat4& m, int row) {
    for (int c = 0; c < 3; ++c) s->readFloat(m.m[row][c]);
}

} // namespace

// ---------------------------------------------------------------------------------------
// The path of a stuck projectile

world::IObject* findFirstRealNetworkable(world::IObject* object) {
    for (world::IObject* o = object; o; o = o->getParent())
        if (netIdOf(o) != 0) return o;
    return nullptr;
}

bool internalGetNetIdCount(world::IObject* node, world::IObject* target, int& count) {
    // Depth-first, children before siblings; from the root it runs on into its siblings.
    for (; node; node = node->getNextSibling()) {
        if (node == target) return true;
        if (node->getNetworkable()) ++count;
        if (internalGetNetIdCount(node->getChild(), target, count)) return true;
    }
    return false;
}

void getNetIdCount(world::IObject* object, std::uint16_t& rootId, int& index) {
    rootId = 0;
    index = 0;
    world::IObject* root = findFirstRealNetworkable(object);
    if (!root) return;
    rootId = netIdOf(root);
    internalGetNetIdCount(root, object, index);
}

world::IObject* internalGetObjectFromNetIdCount(world::IObject* node, int index, int& counter) {
    for (; node; node = node->getNextSibling()) {
        if (node->getNetworkable()) {
            if (counter == index) return node;
            ++counter;
        }
        if (world::IObject* found = internalGetObjectFromNetIdCount(node->getChild(), index, counter)) return found;
    }
    return nullptr;
}

world::IObject* getObjectFromNetIdCount(std::uint16_t rootId, int index) {
    world::IObject* root = io::networkManager ? io::networkManager->getObject(rootId) : nullptr;
    if (!root) return nullptr;
    int counter = 0;
    return internalGetObjectFromNetIdCount(root, index, counter);
}

// ---------------------------------------------------------------------------------------
// StickyProjectileEvent

StickyProjectileEvent::StickyProjectileEvent(world::IObject* projectile, int playerId, world::IObject* hit,
                                             const Mat4& transformation) {
    m_projectile = netIdOf(projectile);
    m_player = playerId >= 0 && playerId < 255 ? static_cast<std::uint8_t>(playerId) : 255;
    world::IObject* stuckTo = hit ? world::findClosestParentHavingNetworkable(hit) : nullptr;
    if (stuckTo) {
        m_transformation = transformation;
        int index = 0;
        getNetIdCount(stuckTo, m_root, index);
        m_networkableIndex = static_cast<std::uint8_t>(index);
        int part = 0;
        world::getChildIndexOfType(stuckTo, hit, RotationalBundleTemplateClassId, part);
        m_partIndex = static_cast<std::uint8_t>(part);
    } else if (projectile) {
        m_transformation = projectile->getAbsoluteTransformation();
    }
}

bool StickyProjectileEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_projectile, 16);
    s->writeUInt(m_root, 16);
    if (m_root != 0) {
        s->writeUInt(m_networkableIndex, 8);
        s->writeUInt(m_partIndex, 8);
    }
    s->writeUInt(m_player, 8);
    writeRow(s, m_transformation, 2);
    writeRow(s, m_transformation, 0);
    writeRow(s, m_transformation, 1);
    writeRow(s, m_transformation, 3);
    return finish(s);
}

bool StickyProjectileEvent::deSerialize(io::BitStream* s) {
    std::uint32_t projectile = 0, root = 0, index = 0, part = 0, player = 0;
    s->readUInt(projectile, 16);
    s->readUInt(root, 16);
    if (root != 0) {
        s->readUInt(index, 8);
        s->readUInt(part, 8);
    }
    s->readUInt(player, 8);
    m_transformation = Mat4();
    readRow(s, m_transformation, 2);
    readRow(s, m_transformation, 0);
    readRow(s, m_transformation, 1);
    readRow(s, m_transformation, 3);
    m_projectile = static_cast<std::uint16_t>(projectile);
    m_root = static_cast<std::uint16_t>(root);
    m_networkableIndex = static_cast<std::uint8_t>(index);
    m_partIndex = static_cast<std::uint8_t>(part);
    m_player = static_cast<std::uint8_t>(player);
    return finish(s);
}

bool StickyProjectileEvent::executeServer(int) { return isGameServer(); }

// A client's game sticks its copy of the projectile; this program has none.
bool StickyProjectileEvent::executeClient() { return m_projectile != 0; }

// ---------------------------------------------------------------------------------------
// MissileInitEvent

bool MissileInitEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_projectile, 16);
    s->writeUInt(m_player, 8);
    writeInRange(s, m_itemIndex, 15, 4);
    s->writeBool(m_fromSoldier);
    return finish(s);
}

bool MissileInitEvent::deSerialize(io::BitStream* s) {
    std::uint32_t projectile = 0, player = 0, item = 0;
    s->readUInt(projectile, 16);
    s->readUInt(player, 8);
    s->readUInt(item, 4);
    s->readBool(m_fromSoldier);
    m_projectile = static_cast<std::uint16_t>(projectile);
    m_player = static_cast<std::uint8_t>(player);
    m_itemIndex = static_cast<std::uint8_t>(item);
    return finish(s);
}

bool MissileInitEvent::executeServer(int) {
    KZR_LOG << "This should only be sent FROM the server.";
    return true;
}

bool MissileInitEvent::executeClient() { return true; }

// ---------------------------------------------------------------------------------------
// TargetDirectionEvent

TargetDirectionEvent::TargetDirectionEvent(world::IObject* weapon, const Vec3& position, const Vec3& direction)
    : m_position(position), m_direction(direction) {
    for (world::IObject* o = weapon; o; o = o->getParent()) {
        world::IPlayerControlObject* pco = pcoOf(o);
        if (!pco) continue;
        m_vehicle = netIdOf(o);
        int index = -1, i = 0;
        for (world::IObject* w : pco->getWeapons(0)) {
            if (w == weapon) {
                index = i;
                break;
            }
            ++i;
        }
        m_weaponIndex = static_cast<std::uint8_t>(index);
        break;
    }
}

bool TargetDirectionEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(m_vehicle, 16);
    s->writeUInt(m_weaponIndex, 8);
    for (const Vec3* v : {&m_position, &m_direction}) {
        s->writeFloat(v->x);
        s->writeFloat(v->y);
        s->writeFloat(v->z);
    }
    return finish(s);
}

bool TargetDirectionEvent::deSerialize(io::BitStream* s) {
    std::uint32_t vehicle = 0, index = 0;
    s->readUInt(vehicle, 16);
    s->readUInt(index, 8);
    for (Vec3* v : {&m_position, &m_direction}) {
        s->readFloat(v->x);
        s->readFloat(v->y);
        s->readFloat(v->z);
    }
    m_vehicle = static_cast<std::uint16_t>(vehicle);
    m_weaponIndex = static_cast<std::uint8_t>(index);
    return finish(s);
}

bool TargetDirectionEvent::executeServer(int sender) {
    world::IObject* vehicle = io::networkManager ? io::networkManager->getObject(m_vehicle) : nullptr;
    world::IPlayerControlObject* pco = pcoOf(vehicle);
    if (!pco) return true;
    // Only the sender's own vehicle (or the controlled object it sits in) may aim.
    if (sender != LocalSender) {
        world::IPlayer* player = playerFromId(sender);
        world::IObject* own = player ? player->getVehicle() : nullptr;
        world::IObject* ownRoot = own ? world::getRootParent(own) : nullptr;
        if (!own || (own != vehicle && ownRoot != vehicle && ownRoot != world::getRootParent(vehicle))) {
            KZR_LOG << "TargetDirectionEvent from " << sender << " for vehicle " << m_vehicle << " dropped";
            return true;
        }
    }
    if (!allFinite(m_position) || !allFinite(m_direction)) {
        KZR_LOG << "TargetDirectionEvent from " << sender << " with an aim that is not a number dropped";
        return true;
    }
    const auto& weapons = pco->getWeapons(0);
    if (m_weaponIndex >= weapons.size()) return true;
    world::IObject* weapon = weapons[m_weaponIndex];
    bool active = false;
    for (int slot = 0; slot < 3; ++slot) active = active || pco->getActiveWeapon(slot) == weapon;
    if (!active || !weapon) return true;
    if (auto* w = static_cast<world::IWeaponObject*>(weapon->queryInterface(world::IID_IWeaponObject)))
        w->setTargetDirection(m_position, m_direction);
    return true;
}

bool TargetDirectionEvent::executeClient() {
    KZR_LOG << "This should not be called on clients.";
    return true;
}

} // namespace kelo::ruv

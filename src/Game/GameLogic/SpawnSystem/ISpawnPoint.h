#pragma once
// A spawn point (a world object at which players enter the game) and its template, as the
// spawn manager, the spawning rules, squads, soldiers and the AI reach them. The
// operations keep the order of the interfaces' slots.
#include "Core/Base.h"
#include "Math/Vector.h"

namespace kelo::ruv {
namespace world {
class IObject;
}

constexpr unsigned int IID_ISpawnPoint = 50300;
constexpr unsigned int IID_ISpawnPointTemplate = 50301;
constexpr unsigned int CID_SpawnPointTemplate = 38026;

class ISpawnPoint : public IBase {
public:
    // Moves the object to the point; false for a null object.
    virtual bool spawn(world::IObject* object, float time) = 0;
    virtual bool isOccupied(float time) = 0;
    virtual void setActive(bool active) = 0;
    // Whether a player of that kind and team may spawn here now.
    virtual bool getActive(bool isAI, int team) = 0;
    virtual bool getEnterOnSpawn() = 0;
    virtual bool getAIEnterOnSpawn() = 0;
    // The vehicle a player spawning here enters, or null.
    virtual world::IObject* getObjectToEnter(bool isAI, int team) = 0;
    virtual void setSpawnGroupId(int groupId) = 0;
    virtual int getSpawnGroupId() = 0;
    // Where the player is placed; false when no free place was found.
    virtual bool getSpawnPosition(Vec3& position, bool isAI) = 0;
    // The facing of the spawned player as (yaw, pitch, roll) in degrees.
    virtual Vec3 getSpawnRotation() = 0;
    virtual void setOverrideEnterOnSpawn(bool on) = 0;
    virtual bool getOverrideEnterOnSpawn() = 0;
    virtual void setProneOnSpawn(bool on) = 0;
    virtual bool getProneOnSpawn() = 0;
    virtual bool getOnlyForAI() = 0;
    virtual bool getOnlyForHuman() = 0;
};

class ISpawnPointTemplate : public IBase {
public:
    virtual void setSpawnPositionOffset(const Vec3& offset) = 0;
    virtual const Vec3& getSpawnPositionOffset() const = 0;
    // The template keeps no rotation: the setter does nothing, the getter answers (0, 0, 0).
    virtual void setSpawnRotation(const Vec3&) {}
    virtual Vec3 getSpawnRotation() const { return Vec3(); }
    virtual void setSpawnPreventionDelay(float seconds) = 0;
    virtual float getSpawnPreventionDelay() const = 0;
    virtual void setGroup(unsigned int group) = 0;
    virtual unsigned int getGroup() const = 0;
    // 0xFFFFFFFF: no control point.
    virtual void setControlPointId(unsigned int id) = 0;
    virtual unsigned int getControlPointId() const = 0;
    virtual void setActive(bool active) = 0;
    virtual bool getActive() const = 0;
    virtual void setEnterOnSpawn(bool on) = 0;
    virtual bool getEnterOnSpawn() const = 0;
    virtual void setAIEnterOnSpawn(bool on) = 0;
    virtual bool getAIEnterOnSpawn() const = 0;
    virtual void setSpawnAsParaTroper(bool on) = 0;
    virtual bool getSpawnAsParaTroper() const = 0;
    // Metres above ground and water; -1 for no limit.
    virtual void setMinSpawnHeight(float height) = 0;
    virtual float getMinSpawnHeight() const = 0;
    virtual void setScatterSpawnPositions(bool on) = 0;
    virtual bool getScatterSpawnPositions() const = 0;
    virtual void setOnlyForAI(bool on) = 0;
    virtual bool getOnlyForAI() const = 0;
    virtual void setOnlyForHuman(bool on) = 0;
    virtual bool getOnlyForHuman() const = 0;
    virtual void setAllowSpawnCloseToVehicle(bool on) = 0;
    virtual bool getAllowSpawnCloseToVehicle() const = 0;
};

} // namespace kelo::ruv

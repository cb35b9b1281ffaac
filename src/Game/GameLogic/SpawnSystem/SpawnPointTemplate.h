#pragma once
// The template of spawn points ("SpawnPoint", class 38026): where a player is placed
// relative to the point, scattering, entering a nearby vehicle, who may use it, its group
// and control point. It writes its own properties back as "ObjectTemplate." lines.
#include "Game/GameLogic/SpawnSystem/ISpawnPoint.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplate.h"

namespace kelo::ruv {

class SpawnPointTemplate : public world::ObjectTemplate, public ISpawnPointTemplate {
public:
    SpawnPointTemplate();

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return m_refCount; }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override;
    unsigned int getClassID() override { return CID_SpawnPointTemplate; }
    void* queryImplementation(unsigned int cid) override;
    // A new spawn point of this template.
    world::IObject* createObject() override;
    bool makeScript(io::IStream* stream) override;

    void setSpawnPositionOffset(const Vec3& offset) override { m_offset = offset; }
    const Vec3& getSpawnPositionOffset() const override { return m_offset; }
    void setSpawnPreventionDelay(float seconds) override { m_preventionDelay = seconds; }
    float getSpawnPreventionDelay() const override { return m_preventionDelay; }
    void setGroup(unsigned int group) override { m_group = group; }
    unsigned int getGroup() const override { return m_group; }
    void setControlPointId(unsigned int id) override { m_controlPointId = id; }
    unsigned int getControlPointId() const override { return m_controlPointId; }
    void setActive(bool on) override { m_active = on; }
    bool getActive() const override { return m_active; }
    void setEnterOnSpawn(bool on) override { m_enterOnSpawn = on; }
    bool getEnterOnSpawn() const override { return m_enterOnSpawn; }
    void setAIEnterOnSpawn(bool on) override { m_aiEnterOnSpawn = on; }
    bool getAIEnterOnSpawn() const override { return m_aiEnterOnSpawn; }
    void setSpawnAsParaTroper(bool on) override { m_paratrooper = on; }
    bool getSpawnAsParaTroper() const override { return m_paratrooper; }
    void setMinSpawnHeight(float height) override { m_minSpawnHeight = height; }
    float getMinSpawnHeight() const override { return m_minSpawnHeight; }
    void setScatterSpawnPositions(bool on) override { m_scatter = on; }
    bool getScatterSpawnPositions() const override { return m_scatter; }
    void setOnlyForAI(bool on) override { m_onlyForAI = on; }
    bool getOnlyForAI() const override { return m_onlyForAI; }
    void setOnlyForHuman(bool on) override { m_onlyForHuman = on; }
    bool getOnlyForHuman() const override { return m_onlyForHuman; }
    void setAllowSpawnCloseToVehicle(bool on) override { m_closeToVehicle = on; }
    bool getAllowSpawnCloseToVehicle() const override { return m_closeToVehicle; }

private:
    unsigned int m_refCount = 1;
    Vec3 m_offset{0.0f, 1.02f, 0.0f};
    float m_preventionDelay = 0.0f;
    unsigned int m_group = 0;
    unsigned int m_controlPointId = 0xFFFFFFFFu;
    bool m_active = true;
    bool m_enterOnSpawn = false;
    bool m_aiEnterOnSpawn = false;
    bool m_paratrooper = false;
    float m_minSpawnHeight = -1.0f;
    bool m_scatter = false;
    bool m_onlyForHuman = false;
    bool m_onlyForAI = false;
    bool m_closeToVehicle = false;
};

} // namespace kelo::ruv

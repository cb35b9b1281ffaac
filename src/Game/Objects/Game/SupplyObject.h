#pragma once
// A supply object (supply crates among them): heals, rearms or damages the soldiers and
// vehicles of its team around it from limited storages, five times a second through a
// self-posted message. A crate lands on its first collision while it has mobile physics.
#include <string>

#include "Game/Objects/Base/Bundle.h"
#include "Game/Objects/Networkables/NetworkedObjectViews.h"

namespace kelo::ruv::world {

class SupplyObjectTemplate;

class SupplyObject : public Bundle, public ISimpleObjectNetState {
public:
    static constexpr float WorkInterval = 0.2f;
    static constexpr float FirstWorkDelay = 1.0f;

    explicit SupplyObject(const SupplyObjectTemplate* tmpl);
    ~SupplyObject() override;

    void addRef() override { Bundle::addRef(); }
    unsigned int getRef() override { return Bundle::getRef(); }
    void release() override { Bundle::release(); }
    IBase* queryInterface(unsigned int iid) override;

    void init() override;
    void enableCachedObject() override;
    void destroy(bool removeFromParent) override;
    bool handleCollision(IObject* other, Vec3 a, Vec3 b, Vec3 c, int materialA, int materialB,
                         CollisionFaceInfo* infoA, CollisionFaceInfo* infoB) override;
    void handleMessage(TemplateMessage message, IPlayer* player, bool flag) override;
    std::string getArmorInfo() const override;
    void initNetworkableComp() override;

    void reset();
    // One round of work over dt seconds.
    void update(float dt);
    int updateTeamFromClosestCP();

    bool hasHealAbility() const;
    bool hasAmmoAbility() const;
    bool hasEmptyHealStorage() const;
    bool hasEmptyAmmoStorage() const;
    void SubtractHeal(float x);
    void SubtractAmmo(float x);

    int getTeam() const { return m_team; }
    float getHealStorage() const { return m_healStorage; }
    float getAmmoStorage() const { return m_ammoStorage; }
    float getSharedStorage() const { return m_sharedStorage; }

    // ISimpleObjectNetState: the landing flag travels in the simple-object state.
    std::uint8_t getTeamByte() override { return static_cast<std::uint8_t>(m_team); }
    void setTeamByte(std::uint8_t team) override { m_team = team; }
    bool getSuppliesLanded() override { return m_landed; }
    void setSuppliesLanded(bool) override {}

private:
    void workOnSoldiers();
    void workOnVehicles();
    void healAndReload(IObject* target);
    void reloadAmmo(IObject* target);
    void heal(IObject* target);
    bool teamServed(int team) const { return m_team == 0 || team == m_team; }

    const SupplyObjectTemplate* m_template;
    int m_team;
    float m_healStorage = 0.0f;
    float m_ammoStorage = 0.0f;
    float m_sharedStorage = 0.0f;
    bool m_landed = false;
};

} // namespace kelo::ruv::world

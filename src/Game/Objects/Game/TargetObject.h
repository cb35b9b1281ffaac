#pragma once
// A target object: a heat source, a laser spot or the artillery's marker that guided weapons
// lock on to while it is active. Active targets are listed in the game logic's table under
// their target id; a target switches itself off when its time to live runs out, when its
// vehicle becomes a wreck, or when its vehicle has been left empty for its delay.
#include <cstdint>

#include "Game/Objects/Base/Bundle.h"
#include "Game/Objects/Networkables/NetworkedObjectViews.h"

namespace kelo::ruv::world {

class TargetObjectTemplate;
enum TargetType : int;

class TargetObject : public Bundle, public ITargetObjectNetState {
public:
    // Local target ids (objects without network id) start here.
    static constexpr int FirstLocalTargetId = -10000;
    static constexpr float EmptyRecheckDelay = 2.0f;

    explicit TargetObject(const TargetObjectTemplate* tmpl);
    ~TargetObject() override;

    void addRef() override { Bundle::addRef(); }
    unsigned int getRef() override { return Bundle::getRef(); }
    void release() override { Bundle::release(); }
    IBase* queryInterface(unsigned int iid) override;

    void init() override;
    void destroy(bool removeFromParent) override;
    void handleUpdate(float dt, unsigned int frame) override;
    void handleMessage(TemplateMessage message, IPlayer* player, bool flag) override;
    void initNetworkableComp() override;

    bool initTargetId();
    void setTargetActive(bool active, bool hold) override;
    // Active and the root object is not disabled.
    bool getTargetActive();
    void updateActiveStatus(TemplateMessage message, IPlayer* player);
    TargetType getTargetType() const;
    int getTargetObjectId() const { return m_targetId; }
    bool isRegistered() const { return m_registered; }
    bool isHeld() const { return m_held; }

    // ITargetObjectNetState.
    bool getActiveFlag() override { return m_active; }
    int getOwnerPlayerId() override { return m_ownerPlayerId; }
    void setOwnerPlayerId(int id) override { m_ownerPlayerId = id; }

private:
    const TargetObjectTemplate* m_template;
    int m_targetId = -1;
    bool m_registered = false;
    bool m_active = false;
    bool m_held = false;
    std::uint32_t m_activationTick = 0;
    int m_ownerPlayerId = -1;
    std::uint32_t m_emptySince = 0;
};

} // namespace kelo::ruv::world

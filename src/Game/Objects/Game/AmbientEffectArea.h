#pragma once
// Ambient effect areas: invisible level objects that play an effect at or around themselves
// when a trigger with the same trigger id fires. On the server a networked area picks the
// effect and its placement and sends an ambient-effect-area event to every connected client.
// The manager keeps the live areas by identity and by an id that server and clients hand out
// in the same creation order.
#include <map>
#include <set>
#include <vector>

#include "Core/WeakPtr.h"
#include "Game/GameLogic/IGameRuleTools.h"
#include "Game/Objects/Base/Bundle.h"
#include "Math/Random.h"

namespace kelo::ruv::world {

class AmbientEffectAreaTemplate;
class IPlayer;

class AmbientEffectArea : public Bundle, public IAmbientEffectArea {
public:
    // At most this many effects of one area are alive at a time (checked before a new one).
    static constexpr std::size_t MaxLiveEffects = 10;
    static constexpr std::int32_t InitialRandomState = 0x759dc150;

    explicit AmbientEffectArea(const AmbientEffectAreaTemplate* tmpl);
    ~AmbientEffectArea() override;

    void init() override;
    void destroy(bool removeFromParent) override;

    // Message 0 triggers the area at the player and position; others do nothing.
    void handleAmbientMessage(TemplateMessage message, IPlayer* player, const Vec3& position);
    void trigger(IPlayer* player, const Vec3& position);
    // IAmbientEffectArea (the client side of the event).
    int getId() const override { return m_id; }
    bool getAllowsObjectTie() const override;
    void playEffect(const Vec3& offset, int index, IObject* attachTo) override;

    int getTriggerId() const;
    bool isNetworked() const;
    float getRadius() const;
    const AmbientEffectAreaTemplate* getAreaTemplate() const { return m_template; }

private:
    const AmbientEffectAreaTemplate* m_template;
    std::vector<WeakPtr<IObject>> m_liveEffects; // newest first
    Random m_random{InitialRandomState};
    int m_id;
    IObject* m_linkedContainer = nullptr;
    IObjectTemplate* m_linkedTemplate = nullptr;
};

class AmbientEffectAreaManager : public IAmbientEffectAreaManager {
public:
    AmbientEffectAreaManager();
    virtual ~AmbientEffectAreaManager();
    AmbientEffectAreaManager(const AmbientEffectAreaManager&) = delete;
    AmbientEffectAreaManager& operator=(const AmbientEffectAreaManager&) = delete;

    void addAmbientEffectArea(AmbientEffectArea* area);
    void removeAmbientEffectArea(AmbientEffectArea* area);
    // Empties both tables and restarts the area ids at 0 (level unload).
    void removeAll();
    // Appends every area with the trigger id; true when `out` is not empty afterwards.
    bool getAreasWithTriggerId(int triggerId, std::vector<IObject*>& out) const;
    IAmbientEffectArea* getAreaFromId(int id) override;

    static AmbientEffectAreaManager* m_instance;

private:
    std::set<AmbientEffectArea*> m_areas;
    std::map<int, AmbientEffectArea*> m_areasById;
};

// The id the next area takes (creation order; 0 after removeAll).
extern int ambientAreaId;

} // namespace kelo::ruv::world

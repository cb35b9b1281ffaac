#pragma once
// A control point: the place of a level that teams fight over. It keeps the owning team, a
// take-over counter between 0 and 1 that moves at the rate the game-mode script sets, the
// capturing player, per-team capture permissions and three flags on a pole. On reaching
// either end of the counter it raises ControlPointChangedOwner; a new owner is told to the
// players and handed to the spawn groups and object spawners bound to the point's id.
#include <vector>

#include "Game/Objects/Base/Bundle.h"
#include "Game/Objects/Game/IControlPoint.h"
#include "Game/Objects/Networkables/NetworkedObjectViews.h"

namespace kelo::ruv::world {

class ControlPointTemplate;

class ControlPoint : public Bundle, public IControlPoint, public IControlPointNetState {
public:
    // Owner notices: category 2, 8 bytes (control point id, player id).
    static constexpr unsigned int NoticeTaken = 64;
    static constexpr unsigned int NoticeLost = 65;
    // Rates of this magnitude or less leave the counter alone.
    static constexpr float RateDeadZone = 0.00001f;

    explicit ControlPoint(const ControlPointTemplate* tmpl);
    ~ControlPoint() override;

    void addRef() override { Bundle::addRef(); }
    unsigned int getRef() override { return Bundle::getRef(); }
    void release() override { Bundle::release(); }
    IBase* queryInterface(unsigned int iid) override;

    void init() override;
    void destroy(bool removeFromParent) override;
    void handleUpdate(float dt, unsigned int frame) override;
    void initNetworkableComp() override;

    // IControlPoint.
    unsigned int getAreaValueTeam1() override;
    unsigned int getAreaValueTeam2() override;
    // Teams 0, 1 and 2; another is logged and changes nothing.
    void setTeam(unsigned int team) override;
    int getTeam() override { return m_team; }
    void setPlayer(int playerId) override { m_player = playerId; }
    int getPlayer() override { return m_player; }
    void reset() override;
    bool getAllowCaptureByTeam(int team) override;
    void setAllowCaptureByTeam(int team, bool allow) override;
    float getTimeUntilTakeOver() override;
    bool getShowOnMinimap() override;
    // A rate that is not a number is logged and refused.
    void setTakeOverChangePerSecond(float rate) override;
    float getTakeOverChangePerSecond() override { return m_rate; }
    bool getSupplyGroupsNeeded(int team, std::vector<SupplyGroup>& groups) override;
    void refreshFlags() override;
    // Index 0, 1 or 2 shows that flag; another hides all three and keeps the index.
    void setFlag(int index, bool force) override;
    int getFlag() override { return m_flagIndex; }

    void addFlags();
    void removeFlags();
    void updateFlagPosition() override;
    int getControlerId() const;
    const ControlPointTemplate* getControlPointTemplate() const { return m_template; }

    // Direct access for the point's network state.
    float getTakeOverCounter() override { return takeOverCounter; }
    void setTakeOverCounter(float counter) override { takeOverCounter = counter; }
    bool getNeutralAtReset() override { return neutralAtReset; }
    void setNeutralAtReset(bool neutral) override { neutralAtReset = neutral; }
    float takeOverCounter = 0.0f;
    bool neutralAtReset = false;
    IObject* getFlagObject(int index) const { return index >= 0 && index < 3 ? m_flags[index] : nullptr; }
    float getPoleHeight() const { return m_poleHeight; }

private:
    void sendOwnerNotices(int newTeam);

    const ControlPointTemplate* m_template;
    int m_team;
    float m_rate = 0.0f;
    double m_rateChangeTime = 0.0;
    IObject* m_flags[3] = {nullptr, nullptr, nullptr};
    int m_flagIndex = 0;
    bool m_allowCapture[2] = {true, true};
    float m_poleHeight = 3.0f;
    int m_player = -1;
};

// Raises the script event ControlPointChangedOwner (21) with (point, team side reached: 1 or
// 0). Tests replace it to watch the event.
extern void (*raiseControlPointChangedOwner)(IObject* point, int reached);

} // namespace kelo::ruv::world

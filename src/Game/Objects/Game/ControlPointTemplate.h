#pragma once
// The template of control points ("ControlPoint", class 38053): the point's id, radius and
// start team, the capture rules that game-mode scripts read, area values, supply groups and
// the flags shown on its pole. Writes itself back as script lines.
#include <string>

#include "Game/Objects/Base/BundleTemplate.h"
#include "Game/Objects/Game/IControlPoint.h"
#include "Game/Objects/Game/SupplyGroups.h"

namespace kelo::ruv::world {

class ControlPointTemplate : public BundleTemplate, public IControlPointTemplate, public SupplyGroupsNeeded {
public:
    ControlPointTemplate();

    void addRef() override { BundleTemplate::addRef(); }
    unsigned int getRef() override { return BundleTemplate::getRef(); }
    void release() override { BundleTemplate::release(); }
    IBase* queryInterface(unsigned int iid) override;
    unsigned int getClassID() override { return CID_ControlPointTemplate; }
    void* queryImplementation(unsigned int cid) override;
    IObject* createObject() override;
    void preCache() override;
    bool makeScript(io::IStream* stream) override;
    // The material list is fixed by the constructor: content scripts cannot change it.
    bool mapMaterial(unsigned int, const std::string&, unsigned int) override { return true; }

    // Teams 0, 1 and 2; another team is logged and changes nothing.
    void setStartTeam(int team) override;
    int getStartTeam() const override { return m_startTeam; }
    void setRadius(float radius) override { m_radius = radius; }
    float getRadius() const override { return m_radius; }
    void setControlPointName(std::string name) override { m_controlPointName = std::move(name); }
    std::string getControlPointName() const override { return m_controlPointName; }
    void setControlPointId(int id) override { m_controlPointId = id; }
    int getControlPointId() const override { return m_controlPointId; }
    void setDisableIfEnemyInsideRadius(bool on) override { m_disableIfEnemyInsideRadius = on; }
    bool getDisableIfEnemyInsideRadius() const override { return m_disableIfEnemyInsideRadius; }
    void setDisableWhenLosingControl(bool on) override { m_disableWhenLosingControl = on; }
    bool getDisableWhenLosingControl() const override { return m_disableWhenLosingControl; }
    void setLoseControlWhenEnemyClose(bool on) override { m_loseControlWhenEnemyClose = on; }
    bool getLoseControlWhenEnemyClose() const override { return m_loseControlWhenEnemyClose; }
    void setLoseControlWhenNotClose(bool on) override { m_loseControlWhenNotClose = on; }
    bool getLoseControlWhenNotClose() const override { return m_loseControlWhenNotClose; }
    void setTimeToGetControl(float s) override { m_timeToGetControl = s; }
    float getTimeToGetControl() const override { return m_timeToGetControl; }
    void setTimeToLoseControl(float s) override { m_timeToLoseControl = s; }
    float getTimeToLoseControl() const override { return m_timeToLoseControl; }
    void setUnableToChangeTeam(bool on) override { m_unableToChangeTeam = on; }
    bool getUnableToChangeTeam() const override { return m_unableToChangeTeam; }
    void setOnlyTakeableByTeam(unsigned int team) override { m_onlyTakeableByTeam = team; }
    unsigned int getOnlyTakeableByTeam() const override { return m_onlyTakeableByTeam; }
    void setMinNrToTakeControl(unsigned int n) override { m_minNrToTakeControl = n; }
    unsigned int getMinNrToTakeControl() const override { return m_minNrToTakeControl; }
    void setIsUnstrategicControlPoint(bool on) override { m_isUnstrategicControlPoint = on; }
    bool getIsUnstrategicControlPoint() const override { return m_isUnstrategicControlPoint; }
    void setAreaValueTeam1(unsigned int v) override { m_areaValueTeam1 = v; }
    unsigned int getAreaValueTeam1() const override { return m_areaValueTeam1; }
    void setAreaValueTeam2(unsigned int v) override { m_areaValueTeam2 = v; }
    unsigned int getAreaValueTeam2() const override { return m_areaValueTeam2; }
    void setEnemyTicketLossWhenCaptured(int v) override { m_enemyTicketLossWhenCaptured = v; }
    int getEnemyTicketLossWhenCaptured() const override { return m_enemyTicketLossWhenCaptured; }
    void setShowOnMinimap(bool on) override { m_showOnMinimap = on; }
    bool getShowOnMinimap() const override { return m_showOnMinimap; }
    int getSupplyValueNeeded(int team) const override;
    int getSupplyValue(int team) const override;
    void setGroupId(int id) override { m_groupId = id; }
    int getGroupId() const override { return m_groupId; }
    void addSupplyGroupNeeded(int team, int id, bool value) override {
        SupplyGroupsNeeded::addSupplyGroupNeeded(team, id, value);
    }
    std::list<int> getSupplyGroupNeeded(int team) const override;
    void removeSupplyGroupNeeded(int team, int id) override { SupplyGroupsNeeded::removeSupplyGroupNeeded(team, id); }
    void setHoistFlag(bool on) override { m_hoistFlag = on; }
    bool getHoistFlag() const override { return m_hoistFlag; }
    void setFlagTemplateTeam0(std::string name) override { m_flagTemplate[0] = std::move(name); }
    std::string getFlagTemplateTeam0() const override { return m_flagTemplate[0]; }
    void setFlagTemplateTeam1(std::string name) override { m_flagTemplate[1] = std::move(name); }
    std::string getFlagTemplateTeam1() const override { return m_flagTemplate[1]; }
    void setFlagTemplateTeam2(std::string name) override { m_flagTemplate[2] = std::move(name); }
    std::string getFlagTemplateTeam2() const override { return m_flagTemplate[2]; }
    void setHoistMinMax(Vec2 minMax) override { m_hoistMinMax = minMax; }
    Vec2 getHoistMinMax() const override { return m_hoistMinMax; }
    void setIsHemisphere(bool on) override { m_isHemisphere = on; }
    bool getIsHemisphere() const override { return m_isHemisphere; }

    // The flag template name of team 0, 1 or 2 ("" for another index; empty: the game
    // logic's team flag).
    const std::string& flagTemplateOf(int team) const;

    // Read and written directly by their console commands.
    int supplyValueNeededTeam1 = 0;
    int supplyValueNeededTeam2 = 0;
    int supplyValueTeam1 = 0;
    int supplyValueTeam2 = 0;

private:
    float m_radius = 1.0f;
    int m_startTeam = 0;
    std::string m_controlPointName;
    int m_controlPointId = -1;
    float m_timeToGetControl = 10.0f;
    float m_timeToLoseControl = 10.0f;
    bool m_disableIfEnemyInsideRadius = false;
    bool m_disableWhenLosingControl = false;
    bool m_loseControlWhenEnemyClose = true;
    bool m_loseControlWhenNotClose = false;
    bool m_unableToChangeTeam = false;
    unsigned int m_minNrToTakeControl = 1;
    bool m_isUnstrategicControlPoint = false;
    bool m_isHemisphere = false;
    unsigned int m_onlyTakeableByTeam = 0;
    unsigned int m_areaValueTeam1 = 0;
    unsigned int m_areaValueTeam2 = 0;
    int m_enemyTicketLossWhenCaptured = 0;
    bool m_showOnMinimap = true;
    int m_groupId = -1;
    bool m_hoistFlag = true;
    std::string m_flagTemplate[3];
    Vec2 m_hoistMinMax{0.2f, 0.9f};
};

} // namespace kelo::ruv::world

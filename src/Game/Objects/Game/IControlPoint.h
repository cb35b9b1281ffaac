#pragma once
// A control point and its template as scripts, spawners and the AI read and change them.
#include <list>
#include <string>
#include <vector>

#include "Core/Base.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

constexpr unsigned int IID_IControlPoint = 50385;
constexpr unsigned int IID_IControlPointTemplate = 50387;

struct SupplyGroup {
    int id;
    bool flag;
};

class IControlPoint : public IBase {
public:
    // The template's area value of team 1 or 2 while the point was neutral at its last reset.
    virtual unsigned int getAreaValueTeam1() = 0;
    virtual unsigned int getAreaValueTeam2() = 0;
    virtual void setTeam(unsigned int team) = 0;
    virtual int getTeam() = 0;
    virtual void setPlayer(int playerId) = 0;
    virtual int getPlayer() = 0;
    virtual void reset() = 0;
    virtual bool getAllowCaptureByTeam(int team) = 0;
    virtual void setAllowCaptureByTeam(int team, bool allow) = 0;
    // Seconds until the counter reaches 1 at the present rate; -1 with a rate of 0.
    virtual float getTimeUntilTakeOver() = 0;
    virtual bool getShowOnMinimap() = 0;
    virtual void setTakeOverChangePerSecond(float rate) = 0;
    virtual float getTakeOverChangePerSecond() = 0;
    // The template's supply groups needed by team 1 or 2 (true); false for other teams.
    virtual bool getSupplyGroupsNeeded(int team, std::vector<SupplyGroup>& groups) = 0;
    virtual void refreshFlags() = 0;
    virtual void setFlag(int index, bool force) = 0;
    virtual int getFlag() = 0;
};

class IControlPointTemplate : public IBase {
public:
    virtual void setStartTeam(int team) = 0;
    virtual int getStartTeam() const = 0;
    virtual void setRadius(float radius) = 0;
    virtual float getRadius() const = 0;
    virtual void setControlPointName(std::string name) = 0;
    virtual std::string getControlPointName() const = 0;
    virtual void setControlPointId(int id) = 0;
    virtual int getControlPointId() const = 0;
    virtual void setDisableIfEnemyInsideRadius(bool on) = 0;
    virtual bool getDisableIfEnemyInsideRadius() const = 0;
    virtual void setDisableWhenLosingControl(bool on) = 0;
    virtual bool getDisableWhenLosingControl() const = 0;
    virtual void setLoseControlWhenEnemyClose(bool on) = 0;
    virtual bool getLoseControlWhenEnemyClose() const = 0;
    virtual void setLoseControlWhenNotClose(bool on) = 0;
    virtual bool getLoseControlWhenNotClose() const = 0;
    virtual void setTimeToGetControl(float seconds) = 0;
    virtual float getTimeToGetControl() const = 0;
    virtual void setTimeToLoseControl(float seconds) = 0;
    virtual float getTimeToLoseControl() const = 0;
    virtual void setUnableToChangeTeam(bool on) = 0;
    virtual bool getUnableToChangeTeam() const = 0;
    virtual void setOnlyTakeableByTeam(unsigned int team) = 0;
    virtual unsigned int getOnlyTakeableByTeam() const = 0;
    virtual void setMinNrToTakeControl(unsigned int n) = 0;
    virtual unsigned int getMinNrToTakeControl() const = 0;
    virtual void setIsUnstrategicControlPoint(bool on) = 0;
    virtual bool getIsUnstrategicControlPoint() const = 0;
    virtual void setAreaValueTeam1(unsigned int v) = 0;
    virtual unsigned int getAreaValueTeam1() const = 0;
    virtual void setAreaValueTeam2(unsigned int v) = 0;
    virtual unsigned int getAreaValueTeam2() const = 0;
    virtual void setEnemyTicketLossWhenCaptured(int v) = 0;
    virtual int getEnemyTicketLossWhenCaptured() const = 0;
    virtual void setShowOnMinimap(bool on) = 0;
    virtual bool getShowOnMinimap() const = 0;
    // The value of team 1 or 2, -1 for any other team.
    virtual int getSupplyValueNeeded(int team) const = 0;
    virtual int getSupplyValue(int team) const = 0;
    virtual void setGroupId(int id) = 0;
    virtual int getGroupId() const = 0;
    virtual void addSupplyGroupNeeded(int team, int id, bool value) = 0;
    virtual std::list<int> getSupplyGroupNeeded(int team) const = 0;
    virtual void removeSupplyGroupNeeded(int team, int id) = 0;
    virtual void setHoistFlag(bool on) = 0;
    virtual bool getHoistFlag() const = 0;
    virtual void setFlagTemplateTeam0(std::string name) = 0;
    virtual std::string getFlagTemplateTeam0() const = 0;
    virtual void setFlagTemplateTeam1(std::string name) = 0;
    virtual std::string getFlagTemplateTeam1() const = 0;
    virtual void setFlagTemplateTeam2(std::string name) = 0;
    virtual std::string getFlagTemplateTeam2() const = 0;
    // Lowest and highest flag height as fractions of the pole height.
    virtual void setHoistMinMax(Vec2 minMax) = 0;
    virtual Vec2 getHoistMinMax() const = 0;
    virtual void setIsHemisphere(bool on) = 0;
    virtual bool getIsHemisphere() const = 0;
};

} // namespace kelo::ruv::world

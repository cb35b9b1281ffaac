#pragma once
// A control point and its template as scripts read and change them.
#include <vector>

#include "Core/Base.h"

namespace kelo::ruv::world {

constexpr unsigned int IID_IControlPoint = 50385;
constexpr unsigned int IID_IControlPointTemplate = 50387;

struct SupplyGroup {
    int id;
    bool flag;
};

class IControlPoint : public IBase {
public:
    virtual int getTeam() = 0;
    virtual void setTeam(unsigned int team) = 0;
    virtual float getTakeOverChangePerSecond() = 0;
    virtual void setTakeOverChangePerSecond(float rate) = 0;
    virtual bool getAllowCaptureByTeam(int team) = 0;
    virtual void setAllowCaptureByTeam(int team, bool allow) = 0;
    virtual int getFlag() = 0;
    virtual void setFlag(int index, bool force) = 0;
    // The template's supply groups needed by team 1 or 2 (true); false for other teams.
    virtual bool getSupplyGroupsNeeded(int team, std::vector<SupplyGroup>& groups) = 0;
    virtual void setPlayer(int playerId) = 0;
};

class IControlPointTemplate : public IBase {
public:
    virtual int getOnlyTakeableByTeam() = 0;
    virtual bool getUnableToChangeTeam() = 0;
    virtual bool getIsHemisphere() = 0;
    virtual int getGroupId() = 0;
    virtual int getAreaValueTeam1() = 0;
    virtual int getAreaValueTeam2() = 0;
    virtual float getTimeToLoseControl() = 0;
    virtual float getTimeToGetControl() = 0;
    virtual int getEnemyTicketLossWhenCaptured() = 0;
    // The value for team 1 or 2, -1 for any other team.
    virtual int getSupplyValueNeeded(int team) = 0;
    virtual int getSupplyValue(int team) = 0;
};

} // namespace kelo::ruv::world

#pragma once
// The supply groups that a control point's template needs for each of the two teams: a
// group id with a flag, in the order the template script named them.
#include <vector>

#include "Game/Objects/Game/IControlPoint.h"

namespace kelo::ruv::world {

class SupplyGroupsNeeded {
public:
    // Adds (groupId, flag) for team 1 or 2. Another team is ignored; a group the team needs
    // already is logged ("Supply group 7 already added.") and keeps its entry.
    void addSupplyGroupNeeded(int team, int groupId, bool flag);
    // Erases the first group of team 1 or 2 with this id.
    void removeSupplyGroupNeeded(int team, int groupId);
    // The groups of team 1 or 2; null for another team.
    const std::vector<SupplyGroup>* supplyGroupsOf(int team) const;

private:
    std::vector<SupplyGroup> m_team1;
    std::vector<SupplyGroup> m_team2;
};

} // namespace kelo::ruv::world

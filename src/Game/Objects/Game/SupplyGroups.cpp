#include "Game/Objects/Game/SupplyGroups.h"

#include "Core/Debug.h"

namespace kelo::ruv::world {

void SupplyGroupsNeeded::addSupplyGroupNeeded(int team, int groupId, bool flag) {
    if (team != 1 && team != 2) return;
    std::vector<SupplyGroup>& groups = team == 1 ? m_team1 : m_team2;
    for (const SupplyGroup& g : groups) {
        if (g.id != groupId) continue;
        // A content mistake: the line is dropped, the load goes on.
        KZR_LOG << "Supply group " << groupId << " already added.";
        return;
    }
    groups.push_back({groupId, flag});
}

void SupplyGroupsNeeded::removeSupplyGroupNeeded(int team, int groupId) {
    if (team != 1 && team != 2) return;
    std::vector<SupplyGroup>& groups = team == 1 ? m_team1 : m_team2;
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        if (it->id != groupId) continue;
        groups.erase(it);
        return;
    }
}

const std::vector<SupplyGroup>* SupplyGroupsNeeded::supplyGroupsOf(int team) const {
    return team == 1 ? &m_team1 : (team == 2 ? &m_team2 : nullptr);
}

} // namespace kelo::ruv::world

#pragma once
// The registry of every player in the game (remote clients, bots and a local player),
// reached through the global `playerManager` (the class manager's singleton
// "PlayerManager"). It holds plain references: it never frees a player and forgets one
// only when told (removePlayer). List results are the manager's own lists: the next
// query of the same kind clears and refills them, so a caller copies what it keeps.
#include <string>
#include <utility>
#include <vector>

#include "Core/Base.h"

namespace kelo::ruv {
namespace world {

class IPlayer;

constexpr unsigned int IID_IPlayerManager = 50035;
constexpr unsigned int CID_PlayerManager = 50036;
constexpr unsigned int CID_Player = 50154;
inline constexpr const char* PlayerManagerClassName = "kelo.ruv.world.PlayerManager.Standard";

using PlayerList = std::vector<IPlayer*>;
using PlayerClassList = std::vector<std::pair<unsigned int, std::string>>;

// The 27 default squad names by squad id; index 0 names a player without a squad.
extern const char* const defaultSquadNames[27];

class IPlayerManager : public IBase {
public:
    virtual void addPlayer(IPlayer* player) = 0;
    virtual void removePlayer(IPlayer* player) = 0;
    virtual IPlayer* getPlayerFromName(const std::string& name) = 0;
    virtual IPlayer* getPlayerFromId(int id) = 0;
    virtual IPlayer* getNextPlayerFromId(int id) = 0;
    virtual IPlayer* getPlayerFromProfileId(int profileId) = 0;
    virtual IPlayer* getPlayerFromIdString(const std::string& text) = 0;
    virtual IPlayer* getLocalHumanPlayer() = 0;
    virtual void setLocalHumanPlayer(IPlayer* player) = 0;
    virtual void setLocalHumanPlayer(int id) = 0;
    virtual PlayerList& getPlayers() = 0;
    virtual PlayerList& getPlayersSortedByScore() = 0;
    virtual PlayerList& getPlayersSortedByRank() = 0;
    virtual PlayerList& getPlayers(int team) = 0;
    virtual PlayerList& getPlayersSortedByScore(int team) = 0;
    virtual PlayerList& getPlayersSortedByRank(int team) = 0;
    virtual PlayerList& getPlayersInSquad(int team, int squad) = 0;
    virtual PlayerList& getPlayersInSquadSortedByScore(int team, int squad) = 0;
    virtual PlayerList& getPlayersInSquadSortedByRank(int team, int squad) = 0;
    virtual PlayerList& getTeamSquadLeaders(int team) = 0;
    virtual void registerPlayerClass(unsigned int cid, const std::string& name) = 0;
    virtual void getPlayerClasses(PlayerClassList& classes) = 0;
    virtual const std::string& getClassNameFromPlayerClassID(unsigned int cid) const = 0;
    virtual IPlayer* createPlayer(unsigned int cid, const std::string& name, int id) = 0;
    virtual IPlayer* createPlayer(const std::string& className, const std::string& name, int id) = 0;
    virtual bool saveAllPlayers(const std::string& path) = 0;
    virtual IPlayer* getActivePlayer() const = 0;
    virtual void setActivePlayer(IPlayer* player) = 0;
    virtual int getNumberOfPlayers() const = 0;
    virtual int getNumberOfHumanPlayers() const = 0;
    virtual int getNumberOfAliveHumanPlayers() const = 0;
    virtual int getNrOfPlayerInTeam(int team) = 0;
    virtual int getNrOfPlayerInSquads(int team) = 0;
    virtual int getNrOfPlayersInSquad(int team, int squad) = 0;
    virtual PlayerList& getInvitedPlayers(int team, int squad) = 0;
    virtual int getNrOfActiveSquads(int team) = 0;
    virtual int getTeamToAddPlayer(float share1, float share2) = 0;
    virtual bool deactivatePlayer(int id) = 0;
    virtual bool reactivatePlayer(int id) = 0;
    virtual bool renamePlayer(IPlayer* player, const std::string& newName) = 0;
};

} // namespace world

// The process's player manager (null until the class manager creates the singleton
// "PlayerManager").
extern world::IPlayerManager* playerManager;

} // namespace kelo::ruv

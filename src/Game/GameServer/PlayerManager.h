#pragma once
// The standard player manager: the registry behind the global `playerManager`.
#include <map>
#include <string>

#include "Core/Hash.h"
#include "Scene/Object/IPlayerManager.h"

namespace kelo::ruv {
namespace world {

class PlayerManager : public IPlayerManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    // Makes the game's player object with the given id (one reference, owned by whoever
    // destroys players). The game rules install it; without one createPlayer gives null.
    using PlayerMaker = IPlayer* (*)(int id);
    static void setPlayerMaker(PlayerMaker maker);
    static PlayerMaker getPlayerMaker();

    // The class manager's factory of CID_PlayerManager.
    static IBase* create(unsigned int iid, IBase* outer);

    PlayerManager();
    ~PlayerManager() override;
    PlayerManager(const PlayerManager&) = delete;
    PlayerManager& operator=(const PlayerManager&) = delete;

    IBase* queryInterface(unsigned int iid) override;

    void addPlayer(IPlayer* player) override;
    void removePlayer(IPlayer* player) override;
    IPlayer* getPlayerFromName(const std::string& name) override;
    IPlayer* getPlayerFromId(int id) override;
    IPlayer* getNextPlayerFromId(int id) override;
    IPlayer* getPlayerFromProfileId(int profileId) override;
    IPlayer* getPlayerFromIdString(const std::string& text) override;
    IPlayer* getLocalHumanPlayer() override { return m_localHumanPlayer; }
    void setLocalHumanPlayer(IPlayer* player) override;
    void setLocalHumanPlayer(int id) override;
    PlayerList& getPlayers() override { return m_players; }
    PlayerList& getPlayersSortedByScore() override;
    PlayerList& getPlayersSortedByRank() override;
    PlayerList& getPlayers(int team) override;
    PlayerList& getPlayersSortedByScore(int team) override;
    PlayerList& getPlayersSortedByRank(int team) override;
    PlayerList& getPlayersInSquad(int team, int squad) override;
    PlayerList& getPlayersInSquadSortedByScore(int team, int squad) override;
    PlayerList& getPlayersInSquadSortedByRank(int team, int squad) override;
    PlayerList& getTeamSquadLeaders(int team) override;
    void registerPlayerClass(unsigned int cid, const std::string& name) override;
    void getPlayerClasses(PlayerClassList& classes) override;
    const std::string& getClassNameFromPlayerClassID(unsigned int cid) const override;
    IPlayer* createPlayer(unsigned int cid, const std::string& name, int id) override;
    IPlayer* createPlayer(const std::string& className, const std::string& name, int id) override;
    bool saveAllPlayers(const std::string& path) override;
    IPlayer* getActivePlayer() const override { return m_activePlayer; }
    void setActivePlayer(IPlayer* player) override { m_activePlayer = player; }
    int getNumberOfPlayers() const override { return static_cast<int>(m_players.size()); }
    int getNumberOfHumanPlayers() const override;
    int getNumberOfAliveHumanPlayers() const override;
    int getNrOfPlayerInTeam(int team) override;
    int getNrOfPlayerInSquads(int team) override;
    int getNrOfPlayersInSquad(int team, int squad) override;
    PlayerList& getInvitedPlayers(int team, int squad) override;
    int getNrOfActiveSquads(int team) override;
    int getTeamToAddPlayer(float share1, float share2) override;
    bool deactivatePlayer(int id) override;
    bool reactivatePlayer(int id) override;
    bool renamePlayer(IPlayer* player, const std::string& newName) override;

    // The two orders of the sorted queries; both fill and return the sort list.
    PlayerList& sortByScore(PlayerList players);
    PlayerList& sortByRank(PlayerList players);

    // True when every character is a digit 0-9 (the empty text too).
    static bool isUint(const std::string& text);

private:
    using NameTable = Hash<std::string, IPlayer*, StringHashNoCaseHashFunc>;

    IPlayer* m_activePlayer = nullptr;
    PlayerList m_players;
    PlayerList m_queryList;
    PlayerList m_sortList;
    NameTable m_names{3011};
    std::map<unsigned int, std::string> m_playerClasses;
    std::map<int, IPlayer*> m_playersById;
    std::map<int, IPlayer*> m_deactivated;
    IPlayer* m_localHumanPlayer = nullptr;
};

} // namespace world
} // namespace kelo::ruv

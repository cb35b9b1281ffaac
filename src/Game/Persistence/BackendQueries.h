#pragma once
// The player back end's queries, each a reference-counted object behind its own interface
// and an HTTP request (its second base): a player's statistics, rank, awards and unlocks,
// the unlock descriptions, a leaderboard and a search for players by name. The game module
// registers them as "kelo.ruv." and the class name. A new query is idle, its reply parser
// empty and its results empty; it answers IBase and its own interface only.
#include <cstddef>
#include <string>
#include <vector>

#include "Core/Base.h"
#include "Game/Persistence/HTTPRequest.h"
#include "Game/Persistence/KeyParser.h"

namespace kelo::ruv {

constexpr unsigned int IID_IPlayerStats = 121053;
constexpr unsigned int CID_PlayerStats = 121054;
constexpr unsigned int IID_IPlayerAwards = 121055;
constexpr unsigned int CID_PlayerAwards = 121056;
constexpr unsigned int IID_ILeaderBoard = 121057;
constexpr unsigned int CID_LeaderBoard = 121058;
constexpr unsigned int IID_IPlayerUnlocks = 121059;
constexpr unsigned int CID_PlayerUnlocks = 121060;
constexpr unsigned int IID_ISearchForPlayer = 121051;
constexpr unsigned int CID_SearchForPlayer = 121052;
constexpr unsigned int IID_IPlayerUnlockInfo = 121069;
constexpr unsigned int CID_PlayerUnlockInfo = 121070;
constexpr unsigned int IID_IPlayerRankInfo = 121071;
constexpr unsigned int CID_PlayerRankInfo = 121072;

// Where the queries made for the game scripts report their outcome: the game server's
// current persistence object (the query whose rows the scripts may read while they handle
// its answer) and the scripts' answer events. The script host installs it; a missing entry
// does nothing. Players are named by profile id (0: none).
enum class BackendReply : int { Unlocks = 15, Stats = 16, Awards = 17 };
struct BackendReplyReporter {
    void (*setCurrent)(IBase* query) = nullptr;
    // The statistics answer (ok) and every failure: a text.
    void (*text)(BackendReply kind, bool ok, int profileId, const std::string& text) = nullptr;
    void (*unlocks)(int profileId, const std::vector<int>& ids) = nullptr;
    // One (award, level) pair per award.
    void (*awards)(int profileId, const std::vector<std::vector<int>>& awards) = nullptr;
};
void setBackendReplyReporter(const BackendReplyReporter& reporter);

// A reply longer than this is refused as a failure with ReplyTooLargeError.
constexpr std::size_t MaxBackendReplyBytes = 1u << 20;
constexpr const char* ReplyTooLargeError = "<The reply is too large>";

class IPlayerStats : public IBase {};
class IPlayerAwards : public IBase {};
// A leaderboard from "getleaderboard.aspx", optionally around one player; the rows and the
// reply's two counters are read once the reply has come.
class ILeaderBoard : public IBase {
public:
    virtual bool getLeaderBoard(const std::string& query, bool nonBlocking) = 0;
    virtual bool getLeaderBoardPlayer(int profileId, const std::string& query, bool nonBlocking) = 0;
    virtual int getUpdated() = 0;
    virtual int getNumPlayers() = 0;
};
class IPlayerUnlocks : public IBase {};
// Players found by nick name through "searchforplayers.aspx".
class ISearchForPlayer : public IBase {
public:
    struct Player {
        int pid = 0;
        std::string nick;
        int score = 0;
    };
    virtual bool search(const std::string& nick, bool whereX, bool nonBlocking) = 0;
    virtual void tick() = 0;
    // Appends one player per row of the last reply; true.
    virtual bool getPlayers(std::vector<Player>& out) = 0;
};
class IPlayerUnlockInfo : public IBase {};
class IPlayerRankInfo : public IBase {};

// What every query shares: its reference count, its interface answers and its reply parser
// (one key map per data row; empty until a reply arrives).
template <class Itf, unsigned int OwnIid>
class BackendQuery : public Itf, public HTTPRequest {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == OwnIid ? static_cast<Itf*>(this) : nullptr;
    }
    int getNumKeyMaps() const { return static_cast<int>(m_parser.getNumKeyMaps()); }
    KeyMap* getKeyMap(unsigned int row) { return m_parser.getKeyMap(row); }

protected:
    KeyParser m_parser;
};

// A player's statistics from "getplayerinfo.aspx?pid=" and the query text. A profile id of
// 0 starts nothing; a query text holding a line break or a blank is refused (it would
// change the request line). `report` marks a request whose reply the scripts are told of.
class PlayerStats final : public BackendQuery<IPlayerStats, IID_IPlayerStats> {
public:
    static IBase* create(unsigned int iid, IBase* outer);
    bool getStats(int profileId, const std::string& query, bool nonBlocking, bool report);
    // The value of a key in one key map of the reply; "" when the map or the key is missing.
    std::string getKeyValue(unsigned int map, const std::string& key);
    bool getReport() const { return m_report; }
    // The reply becomes rows; with `report`, the query becomes the current persistence
    // object and the scripts get the reply text (also when it holds no rows).
    void onGetComplete(const std::string& reply) override;
    void onGetFailure(const std::string& error) override;

private:
    bool m_report = false;
    int m_profileId = 0;
};
class PlayerAwards final : public BackendQuery<IPlayerAwards, IID_IPlayerAwards> {
public:
    static IBase* create(unsigned int iid, IBase* outer);
    // A player's awards from "getawardsinfo.aspx?pid="; a profile id of 0 starts nothing.
    bool getAwards(int profileId, bool nonBlocking, bool report);
    bool getReport() const { return m_report; }
    // The awards of the last reply as (award, level) pairs, in reply order.
    const std::vector<std::vector<int>>& getAwardList() const { return m_awards; }
    void onGetComplete(const std::string& reply) override;
    void onGetFailure(const std::string& error) override;

private:
    bool m_report = false;
    int m_profileId = 0;
    std::vector<std::vector<int>> m_awards;
};
class LeaderBoard final : public BackendQuery<ILeaderBoard, IID_ILeaderBoard> {
public:
    static IBase* create(unsigned int iid, IBase* outer);

    bool getLeaderBoard(const std::string& query, bool nonBlocking) override;
    bool getLeaderBoardPlayer(int profileId, const std::string& query, bool nonBlocking) override;
    int getUpdated() override { return m_updated; }
    int getNumPlayers() override { return m_numPlayers; }
    void onGetComplete(const std::string& reply) override;

private:
    bool start(const std::string& url, bool nonBlocking);
    int m_updated = 0;
    int m_numPlayers = 0;
};
class PlayerUnlocks final : public BackendQuery<IPlayerUnlocks, IID_IPlayerUnlocks> {
public:
    static IBase* create(unsigned int iid, IBase* outer);
    // A player's unlocks from "getunlocksinfo.aspx?pid="; a profile id of 0 starts nothing.
    // In script mode the query runs in the background and reports the selected unlock ids
    // to the scripts (`out` untouched); otherwise it runs blocking and fills `out`.
    bool getUnlocks(int profileId, bool scriptMode, std::vector<int>& out);
    // Rows whose status is "s" (selected) give their first column's id, in reply order.
    void onGetComplete(const std::string& reply) override;
    // Reported to the scripts in every mode.
    void onGetFailure(const std::string& error) override;

private:
    bool m_notify = false;
    int m_profileId = 0;
    std::vector<int> m_ownIds;
    std::vector<int>* m_ids = nullptr; // the list being filled
};
class SearchForPlayer final : public BackendQuery<ISearchForPlayer, IID_ISearchForPlayer> {
public:
    static IBase* create(unsigned int iid, IBase* outer);

    bool search(const std::string& nick, bool whereX, bool nonBlocking) override;
    void tick() override {
        if (isUpdating()) update();
    }
    bool getPlayers(std::vector<Player>& out) override;
    void onGetComplete(const std::string& reply) override;
};

// A text as a URL query value: digits, the characters : ; < = > ? @ and letters stay, every
// other byte becomes "%" and two lower-case hexadecimal digits.
std::string encodeString(const std::string& text);
class PlayerUnlockInfo final : public BackendQuery<IPlayerUnlockInfo, IID_IPlayerUnlockInfo> {
public:
    static IBase* create(unsigned int iid, IBase* outer);
};
class PlayerRankInfo final : public BackendQuery<IPlayerRankInfo, IID_IPlayerRankInfo> {
public:
    static IBase* create(unsigned int iid, IBase* outer);
};

} // namespace kelo::ruv

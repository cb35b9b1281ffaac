#pragma once
// The player back end's queries, each a reference-counted object behind its own interface
// and an HTTP request (its second base): a player's statistics, rank, awards and unlocks,
// the unlock descriptions, a leaderboard and a search for players by name. The game module
// registers them as "kelo.ruv." and the class name. A new query is idle, its reply parser
// empty and its results empty; it answers IBase and its own interface only.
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

class IPlayerStats : public IBase {};
class IPlayerAwards : public IBase {};
class ILeaderBoard : public IBase {};
class IPlayerUnlocks : public IBase {};
class ISearchForPlayer : public IBase {};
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

protected:
    KeyParser m_parser;
};

class PlayerStats final : public BackendQuery<IPlayerStats, IID_IPlayerStats> {
public:
    static IBase* create(unsigned int iid, IBase* outer);
};
class PlayerAwards final : public BackendQuery<IPlayerAwards, IID_IPlayerAwards> {
public:
    static IBase* create(unsigned int iid, IBase* outer);
};
class LeaderBoard final : public BackendQuery<ILeaderBoard, IID_ILeaderBoard> {
public:
    static IBase* create(unsigned int iid, IBase* outer);
};
class PlayerUnlocks final : public BackendQuery<IPlayerUnlocks, IID_IPlayerUnlocks> {
public:
    static IBase* create(unsigned int iid, IBase* outer);
};
class SearchForPlayer final : public BackendQuery<ISearchForPlayer, IID_ISearchForPlayer> {
public:
    static IBase* create(unsigned int iid, IBase* outer);
};
class PlayerUnlockInfo final : public BackendQuery<IPlayerUnlockInfo, IID_IPlayerUnlockInfo> {
public:
    static IBase* create(unsigned int iid, IBase* outer);
};
class PlayerRankInfo final : public BackendQuery<IPlayerRankInfo, IID_IPlayerRankInfo> {
public:
    static IBase* create(unsigned int iid, IBase* outer);
};

} // namespace kelo::ruv

#include "Game/Persistence/BackendQueries.h"

namespace kelo::ruv {

IBase* PlayerStats::create(unsigned int iid, IBase* outer) { return createInstanceOf<PlayerStats>(iid, outer); }
IBase* PlayerAwards::create(unsigned int iid, IBase* outer) { return createInstanceOf<PlayerAwards>(iid, outer); }
IBase* LeaderBoard::create(unsigned int iid, IBase* outer) { return createInstanceOf<LeaderBoard>(iid, outer); }
IBase* PlayerUnlocks::create(unsigned int iid, IBase* outer) { return createInstanceOf<PlayerUnlocks>(iid, outer); }
IBase* SearchForPlayer::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<SearchForPlayer>(iid, outer);
}
IBase* PlayerUnlockInfo::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<PlayerUnlockInfo>(iid, outer);
}
IBase* PlayerRankInfo::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<PlayerRankInfo>(iid, outer);
}

} // namespace kelo::ruv

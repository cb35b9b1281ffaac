#include "Game/GameLogic/AdminCommands.h"

#include "Game/GameLogic/GameRuleCommands.h"
#include "Game/GameLogic/ServerGameLogic.h"
#include "Game/GameServer/BanList.h"
#include "Game/GameServer/GameServer.h"
#include "Game/IGame.h"
#include "IO/Console/ConsoleBinding.h"

namespace kelo::ruv {

namespace {

// The ban commands make the ban list (and read its file) when they come first.
BanList* adminBanList() { return BanList::getInstance(); }
GameServer* adminGameServer() {
    return game && game->queryInterface(IID_IGameServer) ? dynamic_cast<GameServer*>(game) : nullptr;
}
IGame* adminGame() { return game && game->queryInterface(IID_IGame) ? game : nullptr; }

using AdminLogic = cmd::Target<&gameRuleServerLogic>;
using AdminBans = cmd::Target<&adminBanList>;
using AdminServer = cmd::Target<&adminGameServer>;
using AdminGame = cmd::Target<&adminGame>;

void adminRunNextLevel(ConsoleCall&, ServerGameLogic& l) { l.runNextLevel(); }
void adminCurrentLevel(ConsoleCall& c, ServerGameLogic& l) { c.ret(l.getCurrentLevel()); }
void adminNextLevel(ConsoleCall& c, ServerGameLogic& l) {
    if (c.count() == 0) c.ret(l.getNextLevel());
    else l.setNextLevel(c.arg<int>(0));
}
void adminRestartMap(ConsoleCall&, ServerGameLogic& l) { l.restartMap(); }

const std::string& adminTimeArg(const ConsoleCall& c) { return c.argOr<std::string>(1); }

void adminBanPlayer(ConsoleCall& c, BanList& b) { c.ret(b.consoleBanPlayer(c.arg<std::string>(0), adminTimeArg(c))); }
void adminBanPlayerKey(ConsoleCall& c, BanList& b) { c.ret(b.consoleBanPlayerKey(c.arg<std::string>(0), adminTimeArg(c))); }
void adminAddAddress(ConsoleCall& c, BanList& b) { b.consoleAddAddressToBanList(c.arg<std::string>(0), adminTimeArg(c)); }
void adminAddKey(ConsoleCall& c, BanList& b) { b.consoleAddKeyToBanList(c.arg<std::string>(0), adminTimeArg(c)); }
void adminRemoveAddress(ConsoleCall& c, BanList& b) { b.consoleRemoveAddressFromBanList(c.arg<std::string>(0)); }
void adminRemoveKey(ConsoleCall& c, BanList& b) { b.consoleRemoveKeyFromBanList(c.arg<std::string>(0)); }
void adminClearBans(ConsoleCall&, BanList& b) { b.consoleClearBanList(); }
void adminListAddresses(ConsoleCall& c, BanList& b) { c.ret(b.consoleListBannedAddresses()); }
void adminListKeys(ConsoleCall& c, BanList& b) { c.ret(b.consoleListBannedKeys()); }
void adminKickPlayer(ConsoleCall& c, GameServer& s) { c.ret(s.consoleKickPlayer(c.arg<std::string>(0))); }
void adminListPlayers(ConsoleCall& c, IGame& g) { c.ret(g.listPlayers()); }

using AdminText = std::string;

constexpr ConsoleDecl adminCommands[] = {
    cmd::group("admin", endUserAccess, COCDefault).dynamicNames(),
    AdminLogic::custom<&adminRunNextLevel, void>("runNextLevel"),
    AdminLogic::custom<&adminCurrentLevel, int>("currentLevel"),
    AdminLogic::custom<&adminNextLevel, int, int>("nextLevel", 0, COTSetGet),
    AdminLogic::custom<&adminRestartMap, void>("restartMap"),
    AdminBans::custom<&adminBanPlayer, AdminText, AdminText, AdminText>("banPlayer", 1),
    AdminBans::custom<&adminBanPlayerKey, AdminText, AdminText, AdminText>("banPlayerKey", 1),
    AdminBans::custom<&adminAddAddress, void, AdminText, AdminText>("addAddressToBanList", 1),
    AdminBans::custom<&adminAddKey, void, AdminText, AdminText>("addKeyToBanList", 1),
    AdminBans::custom<&adminRemoveAddress, void, AdminText>("removeAddressFromBanList"),
    AdminBans::custom<&adminRemoveKey, void, AdminText>("removeKeyFromBanList"),
    AdminBans::custom<&adminClearBans, void>("clearBanList"),
    AdminBans::custom<&adminListAddresses, AdminText>("listBannedAddresses"),
    AdminBans::custom<&adminListKeys, AdminText>("listBannedKeys"),
    AdminServer::custom<&adminKickPlayer, AdminText, AdminText>("kickPlayer"),
    AdminGame::custom<&adminListPlayers, AdminText>("listPlayers"),
};

} // namespace

ConsoleTable& adminCommandTable() {
    static ConsoleTable table(adminCommands);
    return table;
}

} // namespace kelo::ruv

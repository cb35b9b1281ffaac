#include "Game/GameLogic/AdminCommands.h"

#include "Core/ISettingsRepostitory.h"
#include "Game/GameLogic/ServerGameLogic.h"
#include "Game/GameServer/BanList.h"
#include "Game/GameServer/GameServer.h"
#include "Game/IGame.h"
#include "IO/Console/ConsoleBinding.h"

namespace kelo::ruv {

namespace {

// The map commands act on the server's own game logic, and only on a server.
ServerGameLogic* adminServerLogic() {
    if (!settings || !settings->boolGet("GSIsServer", false)) return nullptr;
    return dynamic_cast<ServerGameLogic*>(gameLogic);
}
// The ban commands make the ban list (and read its file) when they come first.
BanList* adminBanList() { return BanList::getInstance(); }
GameServer* adminGameServer() {
    return game && game->queryInterface(IID_IGameServer) ? dynamic_cast<GameServer*>(game) : nullptr;
}
IGame* adminGame() { return game && game->queryInterface(IID_IGame) ? game : nullptr; }

using Logic = cmd::Target<&adminServerLogic>;
using Bans = cmd::Target<&adminBanList>;
using Server = cmd::Target<&adminGameServer>;
using GameTarget = cmd::Target<&adminGame>;

void adminRunNextLevel(ConsoleCall&, ServerGameLogic& l) { l.runNextLevel(); }
void adminCurrentLevel(ConsoleCall& c, ServerGameLogic& l) { c.ret(l.getCurrentLevel()); }
void adminNextLevel(ConsoleCall& c, ServerGameLogic& l) {
    if (c.count() == 0) c.ret(l.getNextLevel());
    else l.setNextLevel(c.arg<int>(0));
}
void adminRestartMap(ConsoleCall&, ServerGameLogic& l) { l.restartMap(); }

const std::string& timeArg(const ConsoleCall& c) { return c.argOr<std::string>(1); }

void adminBanPlayer(ConsoleCall& c, BanList& b) { c.ret(b.consoleBanPlayer(c.arg<std::string>(0), timeArg(c))); }
void adminBanPlayerKey(ConsoleCall& c, BanList& b) { c.ret(b.consoleBanPlayerKey(c.arg<std::string>(0), timeArg(c))); }
void adminAddAddress(ConsoleCall& c, BanList& b) { b.consoleAddAddressToBanList(c.arg<std::string>(0), timeArg(c)); }
void adminAddKey(ConsoleCall& c, BanList& b) { b.consoleAddKeyToBanList(c.arg<std::string>(0), timeArg(c)); }
void adminRemoveAddress(ConsoleCall& c, BanList& b) { b.consoleRemoveAddressFromBanList(c.arg<std::string>(0)); }
void adminRemoveKey(ConsoleCall& c, BanList& b) { b.consoleRemoveKeyFromBanList(c.arg<std::string>(0)); }
void adminClearBans(ConsoleCall&, BanList& b) { b.consoleClearBanList(); }
void adminListAddresses(ConsoleCall& c, BanList& b) { c.ret(b.consoleListBannedAddresses()); }
void adminListKeys(ConsoleCall& c, BanList& b) { c.ret(b.consoleListBannedKeys()); }
void adminKickPlayer(ConsoleCall& c, GameServer& s) { c.ret(s.consoleKickPlayer(c.arg<std::string>(0))); }
void adminListPlayers(ConsoleCall& c, IGame& g) { c.ret(g.listPlayers()); }

using Text = std::string;

constexpr ConsoleDecl adminCommands[] = {
    cmd::group("admin", endUserAccess, COCDefault).dynamicNames(),
    Logic::custom<&adminRunNextLevel, void>("runNextLevel"),
    Logic::custom<&adminCurrentLevel, int>("currentLevel"),
    Logic::custom<&adminNextLevel, int, int>("nextLevel", 0, COTSetGet),
    Logic::custom<&adminRestartMap, void>("restartMap"),
    Bans::custom<&adminBanPlayer, Text, Text, Text>("banPlayer", 1),
    Bans::custom<&adminBanPlayerKey, Text, Text, Text>("banPlayerKey", 1),
    Bans::custom<&adminAddAddress, void, Text, Text>("addAddressToBanList", 1),
    Bans::custom<&adminAddKey, void, Text, Text>("addKeyToBanList", 1),
    Bans::custom<&adminRemoveAddress, void, Text>("removeAddressFromBanList"),
    Bans::custom<&adminRemoveKey, void, Text>("removeKeyFromBanList"),
    Bans::custom<&adminClearBans, void>("clearBanList"),
    Bans::custom<&adminListAddresses, Text>("listBannedAddresses"),
    Bans::custom<&adminListKeys, Text>("listBannedKeys"),
    Server::custom<&adminKickPlayer, Text, Text>("kickPlayer"),
    GameTarget::custom<&adminListPlayers, Text>("listPlayers"),
};

} // namespace

ConsoleTable& adminCommandTable() {
    static ConsoleTable table(adminCommands);
    return table;
}

} // namespace kelo::ruv

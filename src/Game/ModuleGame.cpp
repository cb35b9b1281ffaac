#include "Game/ModuleGame.h"

#include <algorithm>
#include <cstddef>

#include "Core/Debug.h"
#include "Core/IEventManager.h"
#include "Game/ConnectionTypeConsole.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameServer/MapList.h"
#include "Game/GameServer/ServerSettings.h"
#include "Game/IGame.h"
#include "Game/Persistence/BackendQueries.h"
#include "Game/Persistence/ModInfo.h"
#include "Game/Persistence/PlayerStatsManager.h"
#include "Game/Persistence/StatsManager.h"
#include "Game/Python/PythonHostCommands.h"
#include "Game/RendererCommands.h"
#include "Game/SquadCommands.h"
#include "IO/Console/ConsoleBinding.h"

namespace kelo::ruv {

namespace {

MapList* readAccess() { return MapList::consoleReadAccess(); }
MapList* writeAccess() { return MapList::consoleWriteAccess(); }
MapList* direct() { return mapList; }

using Read = cmd::Target<&readAccess>;
using Write = cmd::Target<&writeAccess>;
using Direct = cmd::Target<&direct>;

// The map list's operations with their override flag off, as the console calls them.
void load(ConsoleCall& c, MapList& m) { c.ret(m.load(false)); }
void save(ConsoleCall& c, MapList& m) { c.ret(m.save()); }
void mapCount(ConsoleCall& c, MapList& m) { c.ret(m.getMapCount()); }
void currentMap(ConsoleCall& c, MapList& m) { c.ret(m.getCurrentMap()); }
void clear(ConsoleCall& c, MapList& m) { c.ret(m.clear(false)); }
void remove(ConsoleCall& c, MapList& m) { c.ret(m.removeEntry(c.arg<int>(0), false) ? 1 : 0); }
void list(ConsoleCall& c, MapList& m) { c.ret(m.formatListForConsole(false)); }
void append(ConsoleCall& c, MapList& m) {
    c.ret(m.appendEntry(c.arg<std::string>(0), c.arg<std::string>(1), c.count() > 2 ? c.arg<int>(2) : 0, false));
}
void insert(ConsoleCall& c, MapList& m) {
    c.ret(m.insertEntry(c.arg<int>(0), c.arg<std::string>(1), c.arg<std::string>(2), c.count() > 3 ? c.arg<int>(3) : 0,
                        false));
}

// ---- sv: the server settings ----

// The settings object, except on a client game (which has its own settings).
ServerSettings* settingsTarget() {
    if (game && game->queryInterface(IID_IGameClient)) return nullptr;
    return serverSettings;
}
using Sv = cmd::Target<&settingsTarget>;

// A command name as a template argument.
template <std::size_t N>
struct Key {
    char text[N];
    constexpr Key(const char (&s)[N]) { std::copy_n(s, N, text); }
};

// A text the settings file could not give back as one value is refused, named in the log
// (never its value: it may be a password).
bool refusedText(const char* key, const std::string& text) {
    if (!isUnsafeConsoleValue(text)) return false;
    KZR_INFO << "sv." << key << " refused: the text holds a double quote, a control character or '>'";
    return true;
}

// A text setting read and written in place; a secret one never reads back.
template <std::string ServerSettings::*Field, Key K, bool Secret>
void textField(ConsoleCall& c, ServerSettings& s) {
    if (c.count() == 0) {
        c.ret(Secret ? std::string() : s.*Field);
        return;
    }
    if (!refusedText(K.text, c.arg<std::string>(0))) s.*Field = c.arg<std::string>(0);
}
template <std::string ServerSettings::*Field, Key K, bool Secret = false>
constexpr ConsoleDecl text() {
    return Sv::custom<&textField<Field, K, Secret>, std::string, std::string>(K.text, 0, COTSetGet);
}

void saveSettings(ConsoleCall& c, ServerSettings& s) { c.ret(s.save()); }
void welcomeMessage(ConsoleCall& c, ServerSettings& s) {
    if (c.count() == 0) c.ret(s.welcomeMessage);
    else if (!refusedText("welcomeMessage", c.arg<std::string>(0))) s.setWelcomeMessage(c.arg<std::string>(0));
}
// The four guarded settings answer with a text: the value when read, the setter's answer
// ("" or the refusal) when written. The password never reads back.
void password(ConsoleCall& c, ServerSettings& s) {
    if (c.count() == 0) c.ret(std::string());
    else if (refusedText("password", c.arg<std::string>(0))) c.ret(std::string());
    else c.ret(s.setPassword(c.arg<std::string>(0)));
}
void internet(ConsoleCall& c, ServerSettings& s) {
    c.ret(c.count() == 0 ? std::string(s.internet ? "1" : "0") : s.setInternet(c.arg<bool>(0)));
}
void serverPort(ConsoleCall& c, ServerSettings& s) {
    c.ret(c.count() == 0 ? std::to_string(s.serverPort) : s.setServerPort(c.arg<int>(0)));
}
void maxPlayers(ConsoleCall& c, ServerSettings& s) {
    c.ret(c.count() == 0 ? std::to_string(s.maxPlayers) : s.setMaxPlayers(c.arg<int>(0)));
}
// Reads the limit in effect; writes the stored one, negative as 0.
void timeLimit(ConsoleCall& c, ServerSettings& s) {
    if (c.count() == 0) c.ret(s.getTimeLimit());
    else s.timeLimit = std::max(c.arg<int>(0), 0);
}

using S = ServerSettings;

constexpr ConsoleDecl gameCommands[] = {
    // sv, in registration order; every command has end-user access but sv.ranked.
    cmd::group("sv", endUserAccess, COCDefault),
    Sv::method<&S::load>("load"),
    Sv::custom<&saveSettings, bool>("save"),
    Sv::prop<&S::getConfigFile, &S::setConfigFile>("configFile"),
    text<&S::serverName, "serverName">(),
    Sv::custom<&password, std::string, std::string>("password", 0),
    Sv::custom<&internet, std::string, bool>("internet", 0),
    Sv::prop<&S::bandwidthChoke>("bandwidthChoke"),
    Sv::prop<&S::maxConnectionType>("maxConnectionType"),
    Sv::custom<&welcomeMessage, std::string, std::string>("welcomeMessage", 0, COTSetGet),
    text<&S::serverIP, "serverIP">(),
    Sv::custom<&serverPort, std::string, int>("serverPort", 0),
    Sv::prop<&S::getAllowFreeCam, &S::setAllowFreeCam>("allowFreeCam"),
    Sv::prop<&S::allowExternalViews>("allowExternalViews"),
    Sv::prop<&S::getAllowNoseCam, &S::setAllowNoseCam>("allowNoseCam"),
    Sv::prop<&S::getHitIndicator, &S::setHitIndicator>("hitIndicator"),
    Sv::custom<&maxPlayers, std::string, int>("maxPlayers", 0),
    Sv::prop<&S::numPlayersNeededToStart>("numPlayersNeededToStart"),
    Sv::prop<&S::notEnoughPlayersRestartDelay>("notEnoughPlayersRestartDelay"),
    Sv::prop<&S::startDelay>("startDelay"),
    Sv::prop<&S::getEndDelay, &S::setEndDelay>("endDelay"),
    Sv::prop<&S::spawnTime>("spawnTime"),
    Sv::prop<&S::manDownTime>("manDownTime"),
    Sv::prop<&S::getEndOfRoundDelay, &S::setEndOfRoundDelay>("endOfRoundDelay"),
    Sv::prop<&S::ticketRatio>("ticketRatio"),
    Sv::prop<&S::roundsPerMap>("roundsPerMap"),
    Sv::custom<&timeLimit, int, int>("timeLimit", 0, COTSetGet),
    Sv::prop<&S::scoreLimit>("scoreLimit"),
    Sv::prop<&S::soldierFriendlyFire>("soldierFriendlyFire"),
    Sv::prop<&S::vehicleFriendlyFire>("vehicleFriendlyFire"),
    Sv::prop<&S::soldierSplashFriendlyFire>("soldierSplashFriendlyFire"),
    Sv::prop<&S::vehicleSplashFriendlyFire>("vehicleSplashFriendlyFire"),
    Sv::prop<&S::tkPunishEnabled>("tkPunishEnabled"),
    Sv::prop<&S::tkNumPunishToKick>("tkNumPunishToKick"),
    Sv::prop<&S::tkPunishByDefault>("tkPunishByDefault"),
    Sv::prop<&S::getVotingEnabled, &S::setVotingEnabled>("votingEnabled"),
    Sv::prop<&S::voteTime>("voteTime"),
    Sv::prop<&S::minPlayersForVoting>("minPlayersForVoting"),
    Sv::prop<&S::voipEnabled>("voipEnabled"),
    Sv::prop<&S::voipServerRemote>("voipServerRemote"),
    text<&S::voipServerRemoteIP, "voipServerRemoteIP">(),
    Sv::prop<&S::voipServerPort>("voipServerPort"),
    Sv::prop<&S::voipZQClientPort>("voipZQClientPort"),
    Sv::prop<&S::voipZQServerPort>("voipZQServerPort"),
    text<&S::voipSharedPassword, "voipSharedPassword", true>(),
    Sv::prop<&S::voipQuality>("voipQuality"),
    Sv::prop<&S::gameSpyPort>("gameSpyPort"),
    Sv::prop<&S::allowNATNegotiation>("allowNATNegotiation"),
    text<&S::interfaceIP, "interfaceIP">(),
    Sv::prop<&S::timeBeforeRestartMap>("timeBeforeRestartMap"),
    Sv::prop<&S::autoBalanceTeam>("autoBalanceTeam"),
    Sv::prop<&S::teamRatioPercent>("teamRatioPercent"),
    Sv::prop<&S::autoRecord>("autoRecord"),
    text<&S::demoIndexURL, "demoIndexURL">(),
    text<&S::demoDownloadURL, "demoDownloadURL">(),
    text<&S::autoDemoHook, "autoDemoHook">(),
    Sv::prop<&S::getDemoQuality, &S::setDemoQuality>("demoQuality"),
    text<&S::adminScript, "adminScript">(),
    text<&S::sponsorText, "sponsorText">(),
    text<&S::sponsorLogoURL, "sponsorLogoURL">(),
    text<&S::communityLogoURL, "communityLogoURL">(),
    Sv::prop<&S::getRadioSpamInterval, &S::setRadioSpamInterval>("radioSpamInterval"),
    Sv::prop<&S::getRadioMaxSpamFlagCount, &S::setRadioMaxSpamFlagCount>("radioMaxSpamFlagCount"),
    Sv::prop<&S::getRadioBlockedDurationTime, &S::setRadioBlockedDurationTime>("radioBlockedDurationTime"),
    Sv::prop<&S::getUseGlobalRank, &S::setUseGlobalRank>("useGlobalRank"),
    Sv::prop<&S::getUseGlobalUnlocks, &S::setUseGlobalUnlocks>("useGlobalUnlocks"),
    cmd::group("sv", fullAccess, COCDefault),
    Sv::prop<&S::getRanked, &S::setRanked>("ranked"),
    cmd::group("maplist", endUserAccess, COCDefault),
    Write::custom<&load, bool>("load"),
    Read::custom<&save, bool>("save"),
    Direct::prop<&MapList::getConfigFile, &MapList::setConfigFile>("configFile"),
    Read::custom<&mapCount, int>("mapCount"),
    Read::custom<&currentMap, int>("currentMap"),
    Write::custom<&clear, bool>("clear"),
    Write::custom<&remove, int, int>("remove"),
    Read::custom<&list, std::string>("list"),
    Write::custom<&append, bool, std::string, std::string, int>("append", 2),
    Write::custom<&insert, bool, int, std::string, std::string, int>("insert", 3),
};

ConsoleTable& gameTable() {
    static ConsoleTable table(gameCommands);
    return table;
}

} // namespace

IModInfo* g_modInfo = nullptr;

void ModuleGame::getClassList(std::vector<ClassRegInfo>& classes) {
    static const std::vector<ClassRegInfo> rows = {
        {CID_StatsManager, "kelo.ruv.StatsManager", &StatsManager::create},
        {CID_PlayerStatsManager, "kelo.ruv.PlayerStatsManager", &PlayerStatsManager::create},
        {CID_PlayerAwards, "kelo.ruv.PlayerAwards", &PlayerAwards::create},
        {CID_PlayerStats, "kelo.ruv.PlayerStats", &PlayerStats::create},
        {CID_PlayerUnlocks, "kelo.ruv.PlayerUnlocks", &PlayerUnlocks::create},
        {CID_SearchForPlayer, "kelo.ruv.SearchForPlayer", &SearchForPlayer::create},
        {CID_LeaderBoard, "kelo.ruv.LeaderBoard", &LeaderBoard::create},
        {CID_PlayerUnlockInfo, "kelo.ruv.PlayerUnlockInfo", &PlayerUnlockInfo::create},
        {CID_PlayerRankInfo, "kelo.ruv.PlayerRankInfo", &PlayerRankInfo::create},
        {CID_ModInfo, ModInfoClassName, &ModInfo::create},
    };
    classes.insert(classes.end(), rows.begin(), rows.end());
}

void ModuleGame::getSingletonList(std::vector<SingletonRegInfo>& singletons) {
    singletons.push_back({"ModInfo", reinterpret_cast<void**>(&g_modInfo), IID_IModInfo, CID_ModInfo, SF_CreateNow});
}

IBase* ModuleGame::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer ? this : nullptr;
}

// The Python host restarts only within a game that has a current map entry.
static bool pythonHostMayReinitialize() {
    return gameLogic && mapList && mapList->validateIndex(mapList->getCurrentMap());
}

// The listener hears the level-loading, game-logic and core events while the module is
// initialised, and ignores them.
bool ModuleGame::init() {
    python::setReinitializeCondition(&pythonHostMayReinitialize);
    squadCommandTable().registerObjects();
    rendererCommandTable().registerObjects();
    python::pythonHostCommandTable().registerObjects();
    gameTable().registerObjects();
    if (eventManager) {
        IEventListener* listener = this;
        eventManager->registerEventHandler(EC_LoadProgress, listener, 0);
        eventManager->registerEventHandler(EC_GameLogic, listener, 0);
        eventManager->registerEventHandler(EC_Core, listener, 0);
    }
    return true;
}

void ModuleGame::close() {
    if (eventManager) {
        IEventListener* listener = this;
        eventManager->unregisterEventHandler(EC_Core, listener);
        eventManager->unregisterEventHandler(EC_GameLogic, listener);
        eventManager->unregisterEventHandler(EC_LoadProgress, listener);
    }
    gameTable().unregisterObjects();
    python::pythonHostCommandTable().unregisterObjects();
    rendererCommandTable().unregisterObjects();
    squadCommandTable().unregisterObjects();
}

void ModuleGame::handleEvent(EventCategory, unsigned int, EventNode*, void*) {}

} // namespace kelo::ruv

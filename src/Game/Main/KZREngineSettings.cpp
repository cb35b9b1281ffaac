// The engine's built-in default settings and the command line.
#include "Core/ISettingsRepostitory.h"
#include "Game/Main/KZREngine.h"
#include "Game/GameServer/MapList.h"
#include "Game/GameServer/ServerSettings.h"
#include "Game/Utility/SimpleParser.h"
#include "Scene/Object/Vars.h"
#include "IO/SettingsManager.h"

namespace kelo::ruv {

namespace {

// A user variable: registered with the settings manager (set 0), given its default only
// when the repository has no value of its type yet.
template <class T, class Exists, class Set>
void userVar(const char* name, bool saved, const T& def, Exists exists, Set set) {
    if (!io::settingsManager || !io::settingsManager->registerUserVar(name, saved, io::VariableSet(0))) return;
    if (!(settings->*exists)(name)) (settings->*set)(name, def);
}

enum OptionId {
    OptDedicated = 0,
    OptMulti = 1,
    OptJoinServer = 2,
    OptHostServer = 3,
    OptPlayerName = 4,
    OptPassword = 5,
    OptCheckForAvailablePatch = 6,
    OptCheckForPatch = 7,
    OptConfig = 8,
    OptMapList = 9,
    OptLowPriority = 10,
    OptLoadLevel = 11,
    OptAI = 13,
    OptWx = 14,
    OptWy = 15,
    OptSzx = 16,
    OptSzy = 17,
    OptFullscreen = 20,
    OptNoSound = 21,
    OptDemo = 39,
    OptMaxPlayers = 44,
    OptGameMode = 45,
    OptModPath = 46,
    OptNoStatusMonitor = 48,
    OptHelp = 53,
    OptQuestion = 54,
    OptRanked = 55,
    OptPlayerPassword = 57,
    OptPlayNow = 61,
    OptPort = 62,
};

void addOptions(SimpleParser& p) {
    p.add(OptDedicated, "dedicated", "Start in dedicated server mode");
    p.add(OptMulti, "multi", "Allow starting multiple KZR instances");
    p.add(OptJoinServer, "joinServer", "Join a server by ip address or hostname");
    p.add(OptHostServer, "hostServer", "");
    p.add(OptPlayerName, "playerName", "Set the player name");
    p.add(OptPassword, "password", "Set the server password when joining a server");
    p.add(OptCheckForAvailablePatch, "checkForAvailablePatch", "");
    p.add(OptCheckForPatch, "checkForPatch", "");
    p.add(OptConfig, "config", "Sets path to the ServerSettings.con file to use");
    p.add(OptMapList, "mapList", "Sets the path to the MapList.con file to use");
    p.add(OptLowPriority, "lowPriority", "Run the game with slightly lower priority");
    p.add(OptLoadLevel, "loadLevel", "Set the level to load");
    p.add(OptAI, "ai", "");
    p.add(OptWx, "wx", "Position game window on the screen at certain x-position");
    p.add(OptWy, "wy", "Position game window on the screen at certain y-position");
    p.add(OptSzx, "szx", "Set resolution witdth");
    p.add(OptSzy, "szy", "Set resolution height");
    p.add(OptFullscreen, "fullscreen", "Start game in full screen mode");
    p.add(OptNoSound, "noSound", "Start game without sound");
    p.add(OptDemo, "demo", "Sets the con-file with demo options");
    p.add(OptMaxPlayers, "maxPlayers", "Sets max players.");
    p.add(OptGameMode, "gameMode", "Sets the game mode.");
    p.add(OptModPath, "modPath", "Set the mod path (default mods/kzr)");
    p.add(OptNoStatusMonitor, "noStatusMonitor", "Start game without status monitor screen");
    p.add(OptHelp, "help", "Displays this help");
    p.add(OptQuestion, "?", "Same as +help");
    p.add(OptRanked, "ranked", "Allows gamespy snapshot sending");
    p.add(OptPlayerPassword, "playerPassword", "Set the player password");
    p.add(OptPlayNow, "playNow", "use playnow functionality");
    p.add(OptPort, "port", "specifies the network port to be used");
}

} // namespace

void KZREngine::initDefaultSettings() {
    using R = ISettingsRepostitory;
    settings->boolSet("GSMenu", false);
    settings->stringSet("GSModDirectory", "mods/kzr");
    settings->stringSet("GSLevelDirectory", "Levels/");
    userVar<unsigned int>("GSPerfLogAtPlayerCount", true, 30u, &R::U32Exists, &R::U32Set);
    userVar<bool>("GSUseObjectCache", true, true, &R::boolExists, &R::boolSet);
    userVar<unsigned int>("GSInterpolationTime", true, 100u, &R::U32Exists, &R::U32Set);
    userVar<unsigned int>("GSExtrapolationTime", true, 1200u, &R::U32Exists, &R::U32Set);
    userVar<float>("GSDefaultLatencyCompensation", true, 0.1f, &R::floatExists, &R::floatSet);
    userVar<bool>("GSUseLatencyCompensation", false, false, &R::boolExists, &R::boolSet);
    userVar<bool>("GSUseClientSidePrediction", false, true, &R::boolExists, &R::boolSet);
    userVar<bool>("GSDebugBitStream", false, false, &R::boolExists, &R::boolSet);
    userVar<std::string>("GSPlayerName", true, std::string("DefaultPlayerName"), &R::stringExists, &R::stringSet);
    settings->intSet("GSViewDistance", 850);
    settings->boolSet("GSLoadObfuscated", true);
    userVar<bool>("GSFullScreen", false, true, &R::boolExists, &R::boolSet);
    userVar<bool>("GSExtrapolateFrame", true, false, &R::boolExists, &R::boolSet);
    userVar<bool>("GSShowNetGraph", true, false, &R::boolExists, &R::boolSet);
}

bool KZREngine::parseParameters(const std::string& commandLine) {
    m_commandLine = commandLine;
    bool server = true;
    bool dedicated = true;
    bool useAI = false;
    const std::string aiLibrary = "tacto.dll";
    std::string levelName;
    std::string joinAddress;

    if (!commandLine.empty()) {
        SimpleParser parser;
        addOptions(parser);
        SimpleParser::Result options;
        if (parser.parseString(commandLine, options)) {
            for (const auto& [id, value] : options) {
                switch (id) {
                case OptDedicated: dedicated = true; break;
                case OptMulti: settings->boolSet("GSAllowMultipleInstances", parseIntPrefix(value) != 0); break;
                case OptJoinServer:
                    server = false;
                    joinAddress = value;
                    break;
                case OptHostServer:
                    if (value == "1") server = true;
                    break;
                case OptPlayerName: m_playerName = value; break;
                case OptPassword: settings->stringSet("GSPassword", value); break;
                case OptConfig: m_serverSettingsFile = value; break;
                case OptMapList: m_mapListFile = value; break;
                case OptLoadLevel:
                    if (!value.empty()) levelName = value;
                    break;
                case OptAI:
                    if (value == "1") useAI = true;
                    break;
                case OptWx: Vars::set("opt-window-x", value); break;
                case OptWy: Vars::set("opt-window-y", value); break;
                case OptSzx: settings->intSet("GSWindowSizeX", parseIntPrefix(value)); break;
                case OptSzy: settings->intSet("GSWindowSizeY", parseIntPrefix(value)); break;
                case OptFullscreen: settings->boolSet("GSFullScreen", parseIntPrefix(value) != 0); break;
                case OptNoSound: Vars::set("opt-nosound", value); break;
                case OptDemo:
                    settings->stringSet("GSDemo", value);
                    setMenuActive(false);
                    server = false;
                    break;
                case OptMaxPlayers:
                    settings->intSet("GSMaxNrOfPlayers", parseIntPrefix(value));
                    settings->intSet("GSCommandLineMaxNrOfPlayers", parseIntPrefix(value));
                    break;
                case OptGameMode:
                    settings->stringSet("GSGameMode", value);
                    settings->stringSet("GSCommandLineGameMode", value);
                    break;
                case OptModPath: settings->stringSet("GSModDirectory", value); break;
                case OptNoStatusMonitor: settings->boolSet("GSStatusMonitor", parseIntPrefix(value) == 0); break;
                case OptHelp:
                case OptQuestion: parser.showHelp("KZR.exe"); return false;
                case OptRanked: settings->boolSet("GSRanked", true); break;
                case OptPlayerPassword: settings->stringSet("GSPlayerPassword", value); break;
                case OptPlayNow: settings->intSet("playNow", parseIntPrefix(value)); break;
                case OptPort: settings->intSet("GSPort", parseIntPrefix(value)); break;
                default: break; // lowPriority and the patch checks have no effect
                }
            }
        }
    }

    const std::string modDirectory = settings->stringGet("GSModDirectory", "mods/kzr");
    // Files the operator names are read and written where they are; the defaults in the
    // mod directory stay within the file manager's write containment.
    if (m_serverSettingsFile.empty()) {
        m_serverSettingsFile = modDirectory + "/settings/serversettings.con";
        ServerSettings::instance()->setConfigFile(m_serverSettingsFile);
    } else {
        ServerSettings::instance()->setConfigFileFromCommandLine(m_serverSettingsFile);
    }
    if (m_mapListFile.empty()) {
        m_mapListFile = modDirectory + "/settings/maplist.con";
        MapList::instance()->setConfigFile(m_mapListFile);
    } else {
        MapList::instance()->setConfigFileFromCommandLine(m_mapListFile);
    }
    settings->boolSet("GSIsServer", server);
    settings->boolSet("GSDedicated", dedicated);
    Vars::set("opt-nosound", "1");
    settings->intSet("GSRenderPath", 3);
    settings->intSet("GSDeviceType", 1);
    settings->intSet("GSDeviceBehavior", 80);
    settings->boolSet("GSUseEffectTextureAtlas", true);
    if (server) {
        settings->stringSet("GSJoinAddress", "");
        settings->stringSet("GSLoadLevel", levelName);
        settings->stringSet("TACTO", aiLibrary);
        settings->boolSet("UseAI", useAI);
    } else {
        settings->stringSet("GSJoinAddress", joinAddress);
    }
    return true;
}

} // namespace kelo::ruv

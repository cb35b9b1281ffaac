#include "Game/GameServer/ServerSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>

#include "Core/Debug.h"
#include "Core/ISettingsRepostitory.h"
#include "Core/SystemInfo.h"
#include "Game/GameServer/ServerInfo.h"
#include "Game/IGame.h"
#include "Game/Utility/BuildNrUtil.h"
#include "IO/Console/Console.h"
#include "IO/File/IFileSystem.h"
#include "IO/File/UnixFileSystem.h"
#include "IO/Stream.h"

namespace kelo::ruv {

ServerSettings* serverSettings = ServerSettings::instance();

namespace {

bool (*g_aiPresent)() = nullptr;

// Creates the directories of a disk path that the operator named.
void makeParentDirectories(const std::string& path) {
    for (std::size_t i = path.find('/', 1); i != std::string::npos; i = path.find('/', i + 1))
        mkdir(path.substr(0, i).c_str(), 0755);
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool isUnsafeConsoleValue(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F || c == '"' || c == '>') return true;
    return false;
}

bool writeSettingsFile(const std::string& path, bool operatorPath, const std::string& text, bool ownerOnly) {
    // An existing file is written over in place and then cut to the new length: truncating
    // it to nothing first makes the file system flush it when it is closed, which takes
    // milliseconds per save.
    const mode_t mode = ownerOnly ? 0600 : 0644;
    if (operatorPath) {
        if (path.find('\0') != std::string::npos) return false;
        makeParentDirectories(path);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, mode);
        if (fd < 0) return false;
        if (ownerOnly) fchmod(fd, mode);
        const bool ok = writeAll(fd, text) && ::ftruncate(fd, static_cast<off_t>(text.size())) == 0;
        return ::close(fd) == 0 && ok;
    }
    if (!io::fileManager) return false;
    std::string disk;
    const bool onDisk = io::fileManager->getWritePath(path, disk);
    auto* unix = dynamic_cast<io::UnixFileSystem*>(io::fileManager->getBaseSystem());
    if (onDisk && unix) disk = unix->toDiskPath(disk);
    // In place only where the disk file is known; otherwise (or when its directory is
    // missing) the file manager creates it afresh.
    io::IStream* stream = onDisk && unix ? io::fileManager->open(path, io::FM_OpenOrCreate, io::FA_Write, 0) : nullptr;
    const bool inPlace = stream != nullptr;
    if (!stream) stream = io::fileManager->open(path, io::FM_Create, io::FA_Write, 0);
    if (!stream) return false;
    // The file manager creates files readable by all; this one holds passwords.
    if (ownerOnly && onDisk) chmod(disk.c_str(), mode);
    const unsigned int written = text.empty() ? 0 : stream->write(text.data(), static_cast<unsigned int>(text.size()));
    stream->flushWrite();
    stream->release();
    if (written != text.size()) return false;
    return !inPlace || ::truncate(disk.c_str(), static_cast<off_t>(text.size())) == 0;
}

ServerSettings* ServerSettings::instance() {
    static ServerSettings settingsObject;
    return &settingsObject;
}

ServerSettings::ServerSettings() { setMaxPlayers(16); }

void ServerSettings::setAIPresentCheck(bool (*check)()) { g_aiPresent = check; }
bool ServerSettings::isAIPresent() { return g_aiPresent && g_aiPresent(); }

bool ServerSettings::isRunning() {
    if (!game) return false;
    auto* server = static_cast<IGameServer*>(game->queryInterface(IID_IGameServer));
    return server && server->getInitComplete();
}

void ServerSettings::setConfigFile(const std::string& path) {
    configFile = path;
    configFileFromOperator = false;
}

void ServerSettings::setConfigFileFromCommandLine(const std::string& path) {
    configFile = path;
    configFileFromOperator = true;
}

std::string ServerSettings::setMaxPlayers(int n) {
    if (isRunning() && n != maxPlayers) return "Cannot change sv.maxPlayers while running.";
    n = std::clamp(n, 0, 64);
    if (settings) {
        const int commandLine = settings->intGet("GSCommandLineMaxNrOfPlayers", 0);
        if (commandLine != 0) {
            // The command line's count holds, within the same bounds.
            maxPlayers = std::clamp(commandLine, 0, 64);
            return std::string();
        }
        settings->intSet("GSMaxNrOfPlayers", n);
    }
    maxPlayers = n;
    return std::string();
}

std::string ServerSettings::setPassword(const std::string& text) {
    if (isRunning()) return "Cannot change sv.setPassword while running.";
    password = text;
    return std::string();
}

std::string ServerSettings::setInternet(bool on) {
    if (isRunning() && on != internet) return "Cannot change sv.internet while running.";
    internet = on;
    return std::string();
}

std::string ServerSettings::setServerPort(int port) {
    if (port < 0 || port > 65535) return "illegal port value";
    if (isRunning()) return "Cannot change sv.serverPort while running.";
    serverPort = port;
    return std::string();
}

void ServerSettings::setWelcomeMessage(const std::string& text) {
    ServerInfo::instance()->setWelcomeMsg(0, text);
    welcomeMessage = text;
}

void ServerSettings::setEndOfRoundDelay(int seconds) { endOfRoundDelay = std::clamp(seconds, 15, 30); }
void ServerSettings::setEndDelay(int seconds) { endDelay = std::max(seconds, 10); }

void ServerSettings::setAllowFreeCam(bool on) {
    allowFreeCam = on;
    ServerInfo::instance()->block().allowFreeCam = on;
    ServerInfo::instance()->internalSetDirty();
}
void ServerSettings::setAllowNoseCam(bool on) {
    allowNoseCam = on;
    ServerInfo::instance()->block().allowNoseCam = on;
    ServerInfo::instance()->internalSetDirty();
}
void ServerSettings::setHitIndicator(bool on) {
    hitIndicator = on;
    ServerInfo::instance()->block().hitIndicator = on;
    ServerInfo::instance()->internalSetDirty();
}
void ServerSettings::setVotingEnabled(bool on) {
    votingEnabled = on;
    ServerInfo::instance()->block().votingEnabled = on;
    ServerInfo::instance()->internalSetDirty();
}
void ServerSettings::setRadioSpamInterval(int value) {
    radioSpamInterval = value;
    ServerInfo::instance()->block().radioSpamInterval = value;
    ServerInfo::instance()->internalSetDirty();
}
void ServerSettings::setRadioMaxSpamFlagCount(int value) {
    radioMaxSpamFlagCount = value;
    ServerInfo::instance()->block().radioMaxSpamFlagCount = value;
    ServerInfo::instance()->internalSetDirty();
}
void ServerSettings::setRadioBlockedDurationTime(int value) {
    radioBlockedDurationTime = value;
    ServerInfo::instance()->block().radioBlockedDurationTime = value;
    ServerInfo::instance()->internalSetDirty();
}

void ServerSettings::setRanked(bool on) {
    if (on) {
        bool possible = !isAIPresent();
        if (possible)
            possible = io::fileManager && io::fileManager->fileExists("python/kzr/stats/medals.py") &&
                       io::fileManager->fileExists("python/kzr/stats/medal_data.py");
        if (!possible) {
            ranked = false;
            return;
        }
    }
    const bool commandLine = settings && settings->boolGet("GSRanked", false);
    ranked = commandLine ? true : on;
}

bool ServerSettings::getRanked() const {
    if (isAIPresent()) return false;
    return internet && ranked;
}

int ServerSettings::getTimeLimit() const {
    const int cap = isAIPresent() ? 600 : 720;
    if (timeLimit == 0) return cap;
    return std::min(timeLimit, cap);
}

bool ServerSettings::load() {
    if (configFile.empty()) return false;
    // The operator's file is read where and as it is spelled, capitals and all.
    if (configFileFromOperator && io::fileManager) io::fileManager->addOperatorFile(configFile);
    if (!configFileFromOperator && (!io::fileManager || !io::fileManager->fileExists(configFile))) return false;
    if (configFileFromOperator && access(configFile.c_str(), R_OK) != 0 &&
        (!io::fileManager || !io::fileManager->fileExists(configFile)))
        return false;
    if (!io::mainConsole) return false;
    const bool relative = io::mainConsole->getUseRelativePaths();
    io::mainConsole->setUseRelativePaths(false);
    io::mainConsole->run(configFile);
    io::mainConsole->setUseRelativePaths(relative);
    return true;
}

bool ServerSettings::save() {
    if (configFile.empty()) return false;
    std::ostringstream text;
    save(text);
    return writeSettingsFile(configFile, configFileFromOperator, text.str(), true);
}

void ServerSettings::save(std::ostream& out) {
    enum Form { Quoted, Bare, Secret, BareSecret };
    auto str = [&](const char* key, const std::string& value, Form form) {
        if (isUnsafeConsoleValue(value)) {
            // The line would not read back as this one value: left out, the value not shown.
            KZR_LOG << "sv." << key << " not saved: its text holds a double quote, a control character or '>'";
            return;
        }
        const bool quote = form == Quoted || form == Secret || value.find(' ') != std::string::npos;
        out << "sv." << key << ' ' << (quote ? "\"" : "") << value << (quote ? "\"" : "") << '\n';
        out.flush();
    };
    auto line = [&](const char* key, auto value) {
        out << "sv." << key << ' ' << value << '\n';
        out.flush();
    };
    auto flag = [&](const char* key, bool value) { line(key, value ? 1 : 0); };
    str("serverName", serverName, Quoted);
    str("password", password, Secret);
    flag("internet", internet);
    line("bandwidthChoke", bandwidthChoke);
    str("serverIP", serverIP, Quoted);
    line("serverPort", serverPort);
    str("welcomeMessage", welcomeMessage, Quoted);
    flag("allowFreeCam", allowFreeCam);
    flag("allowExternalViews", allowExternalViews);
    flag("allowNoseCam", allowNoseCam);
    flag("hitIndicator", hitIndicator);
    line("maxPlayers", maxPlayers);
    line("numPlayersNeededToStart", numPlayersNeededToStart);
    line("notEnoughPlayersRestartDelay", notEnoughPlayersRestartDelay);
    line("startDelay", startDelay);
    line("endDelay", endDelay);
    line("spawnTime", spawnTime);
    line("manDownTime", manDownTime);
    line("endOfRoundDelay", endOfRoundDelay);
    line("ticketRatio", ticketRatio);
    line("roundsPerMap", roundsPerMap);
    line("timeLimit", timeLimit);
    line("scoreLimit", scoreLimit);
    line("soldierFriendlyFire", soldierFriendlyFire);
    line("vehicleFriendlyFire", vehicleFriendlyFire);
    line("soldierSplashFriendlyFire", soldierSplashFriendlyFire);
    line("vehicleSplashFriendlyFire", vehicleSplashFriendlyFire);
    flag("tkPunishEnabled", tkPunishEnabled);
    line("tkNumPunishToKick", tkNumPunishToKick);
    flag("tkPunishByDefault", tkPunishByDefault);
    flag("votingEnabled", votingEnabled);
    line("voteTime", voteTime);
    line("minPlayersForVoting", minPlayersForVoting);
    line("gameSpyPort", gameSpyPort);
    flag("allowNATNegotiation", allowNATNegotiation);
    str("interfaceIP", interfaceIP, Bare);
    flag("autoRecord", autoRecord);
    str("demoIndexURL", demoIndexURL, Quoted);
    str("demoDownloadURL", demoDownloadURL, Quoted);
    str("autoDemoHook", autoDemoHook, Quoted);
    line("demoQuality", demoQuality);
    str("adminScript", adminScript, Quoted);
    line("timeBeforeRestartMap", timeBeforeRestartMap);
    flag("autoBalanceTeam", autoBalanceTeam);
    line("teamRatioPercent", teamRatioPercent);
    flag("voipEnabled", voipEnabled);
    line("voipQuality", voipQuality);
    flag("voipServerRemote", voipServerRemote);
    str("voipServerRemoteIP", voipServerRemoteIP, Bare);
    line("voipServerPort", voipServerPort);
    line("voipZQClientPort", voipZQClientPort);
    line("voipZQServerPort", voipZQServerPort);
    str("voipSharedPassword", voipSharedPassword, BareSecret);
    flag("useGlobalRank", useGlobalRank);
    flag("useGlobalUnlocks", useGlobalUnlocks);
    if (ranked) flag("ranked", true);
    str("sponsorText", sponsorText, Quoted);
    str("sponsorLogoURL", sponsorLogoURL, Quoted);
    str("communityLogoURL", communityLogoURL, Quoted);
    line("radioSpamInterval", radioSpamInterval);
    line("radioMaxSpamFlagCount", radioMaxSpamFlagCount);
    line("radioBlockedDurationTime", radioBlockedDurationTime);
}

std::string getServerName() {
    const std::string& name = ServerSettings::instance()->serverName;
    if (!name.empty()) return name;
    return "KZR server on " + (systemInfo() ? systemInfo()->getComputerName() : std::string());
}

} // namespace kelo::ruv

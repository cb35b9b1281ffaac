#include "Game/Main/StatusMonitor.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "Core/ISettingsRepostitory.h"
#include "Core/StringUtil.h"
#include "Core/WorldPref.h"
#include "Game/Main/KZREngine.h"
#include "Game/Main/ServerStatusSource.h"
#include "Game/Main/StatusMonitorImpl.h"
#include "Game/Utility/BuildNrUtil.h"
#include "IO/Console/Console.h"

namespace kelo::ruv {

std::string g_zqversion;

namespace {

IStatusSource* currentSource = nullptr;
const std::string separator(79, '-');

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return std::string();
    return std::string(buf, static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n) : sizeof buf - 1);
}

const char* statusWord(bool game, int status) {
    if (!game) return "[no game]";
    switch (status) {
    case 1: return "[playing]";
    case 2: return "[endgame]";
    case 3: return "[pregame]";
    case 4: return "[paused]";
    case 5: return "[restart]";
    case 6: return "[disconnected]";
    default: return "[unknown]";
    }
}

std::string averageFps() {
    const float fps = kzrEngine ? kzrEngine->getAverageFPS() : 0.0f;
    return format("%4d", static_cast<int>(fps));
}

} // namespace

IStatusSource* getStatusSource() {
    static ServerStatusSource running;
    return currentSource ? currentSource : &running;
}

void setStatusSource(IStatusSource* source) { currentSource = source; }

StatusMonitor::StatusMonitor() : StatusMonitor(StatusMonitorImpl::createInstance()) {}

StatusMonitor::StatusMonitor(StatusMonitorImpl* impl) : m_impl(impl) {
    g_zqversion = std::string("v") + BuildNrUtil::getBuildNrString() + "(IA-32)";
}

StatusMonitor::~StatusMonitor() { delete m_impl; }

std::string StatusMonitor::getTimeString(unsigned int seconds) {
    return format("%2.0d:%2.0d:%2.0d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

void StatusMonitor::update(bool loading) {
    if (!m_impl || !m_impl->shouldUpdate(loading)) return;
    draw();
}

void StatusMonitor::draw() {
    if (!m_impl) return;
    StatusValues v;
    getStatusSource()->read(v);
    const bool game = v.game;
    const bool entry = game && v.hasMapEntry;

    std::string mod = settings ? settings->stringGet("GSModDirectory", "mods/kzr") : std::string("mods/kzr");
    setLowerCase(mod);
    const std::size_t slash = mod.find('/');
    if (slash != std::string::npos) mod.erase(0, slash + 1);

    int columns = 0, rows = 0;
    m_impl->getDimensions(columns, rows);

    std::string title = "Varnholt Dedicated Server " + g_zqversion;
    if (v.ranked) title += " - Official rankings enabled";
    m_impl->clearScreen();
    m_impl->outputString(0, 0, title);

    int separatorRow;
    const bool netGraph = settings && settings->boolGet("GSShowNetGraph", false);
    if (netGraph) {
        m_impl->outputString(0, 1, "Network Statistics");
        m_impl->outputString(53, 1, "Avg FPS:" + averageFps());
        if (game && v.hasNetStats) {
            m_impl->outputString(0, 2,
                                 format("SM w[%%]: (%2.1f, %2.1f, %2.1f) r[%%]: (%2.1f, %2.1f, %2.1f)",
                                        double(v.streamWrite[0]), double(v.streamWrite[1]), double(v.streamWrite[2]),
                                        double(v.streamRead[0]), double(v.streamRead[1]), double(v.streamRead[2])));
            m_impl->outputString(53, 2,
                                 format("R:%3.1f S:%3.1f kB/s", double(v.bytesReceived) / 1000.0,
                                        double(v.bytesSent) / 1000.0));
            m_impl->outputString(53, 3,
                                 format("RP:%4.0f SP:%4.0f Pkt/s", double(v.packetsReceived), double(v.packetsSent)));
            separatorRow = 4;
        } else {
            separatorRow = 3;
        }
    } else {
        m_impl->outputString(0, 1, "\"" + v.serverName + "\"");
        if (game) {
            m_impl->outputString(41, 1,
                                 "Average FPS:" + averageFps() + " [d:" + std::to_string(v.droppedFrames) +
                                     ", o:" + std::to_string(v.overshotFrames) + "]");
            m_impl->outputString(0, 2,
                                 "IP: " + (v.hasNetServer ? v.address : std::string("(unknown)")) +
                                     " Port: " + std::to_string(v.hasNetServer ? v.port : 0) + " " +
                                     (v.internet ? "" : "(LAN)"));
        }
        m_impl->outputString(41, 2, "Map: " + (entry ? v.mapName : std::string()));
        m_impl->outputString(0, 3,
                             "Game mode: " + (entry ? v.mapGameMode + "/" + std::to_string(v.mapSize) : std::string()));
        m_impl->outputString(41, 3, "Mod: " + mod);
        if (game && v.nextStateChangeTick != 0) {
            // A change already due shows no time left.
            const unsigned int now = WorldPref::getTickCount();
            const unsigned int left = v.nextStateChangeTick > now ? (v.nextStateChangeTick - now) / 30 : 0;
            m_impl->outputString(61, 3, "TimeLeft: " + getTimeString(left));
        }
        if (game) {
            m_impl->outputString(0, 4,
                                 "Players: " + std::to_string(v.connectedClients) + "/" + std::to_string(v.maxPlayers) +
                                     " (" + std::to_string(v.connectingClients) + " connecting)");
            m_impl->outputString(41, 4,
                                 v.roundsPlayed == v.roundsPerMap
                                     ? std::string("Round: N/A")
                                     : "Round: " + std::to_string(v.roundsPlayed + 1) + "/" +
                                           std::to_string(v.roundsPerMap));
        }
        m_impl->outputString(61, 4, std::string("Status: ") + statusWord(game, v.gameStatus));
        separatorRow = 5;
    }
    m_impl->outputString(0, separatorRow, separator);

    const int room = rows - (separatorRow + 1);
    if (room > 0 && io::mainConsole) {
        std::vector<std::string> lines;
        io::mainConsole->getLines(room, lines);
        const int k = static_cast<int>(lines.size());
        const int first = k > room ? k - room : 0;
        for (int i = first; i < k; ++i) m_impl->outputString(0, rows - k + i, lines[static_cast<std::size_t>(i)]);
    }
    m_impl->flushToScreen();
}

} // namespace kelo::ruv

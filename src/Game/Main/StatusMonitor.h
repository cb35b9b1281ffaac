#pragma once
// The status screen of the dedicated server: a title, the state of the server and the
// round (or the network statistics), a separator and the newest console lines, on the
// whole terminal. When standard output is no usable terminal the screen is replaced by
// plain mode: console lines go to standard output and lines read from standard input are
// typed into the console.
#include <string>

namespace kelo::ruv {

// What the screen shows of the server, read on every redraw.
struct StatusValues {
    // Server settings.
    std::string serverName;
    bool internet = false;
    int maxPlayers = 16;
    int roundsPerMap = 3;
    bool ranked = false;
    // The game: present when the game logic exists and the game is a game server.
    bool game = false;
    int connectedClients = 0;
    int connectingClients = 0;
    int droppedFrames = 0;
    int overshotFrames = 0;
    bool hasNetServer = false;
    std::string address;
    int port = 0;
    int mapSize = 0;
    bool hasNetStats = false;
    float streamWrite[3] = {0, 0, 0}; // percent of the bits written by stream managers 0..2
    float streamRead[3] = {0, 0, 0};
    float bytesReceived = 0; // per second, over all remote players
    float bytesSent = 0;
    float packetsReceived = 0;
    float packetsSent = 0;
    // The game logic.
    int currentLevel = 0;
    int gameStatus = 0;
    unsigned int nextStateChangeTick = 0;
    int roundsPlayed = 0;
    // The map-list entry at the current level.
    bool hasMapEntry = false;
    std::string mapName;
    std::string mapGameMode;
};

class IStatusSource {
public:
    virtual ~IStatusSource() = default;
    virtual void read(StatusValues& values) = 0;
};
// The source the screen reads (never null; the running server by default).
IStatusSource* getStatusSource();
void setStatusSource(IStatusSource* source); // null restores the default

class StatusMonitorImpl;

class StatusMonitor {
public:
    StatusMonitor();
    // With a back end of the caller's (owned from then on).
    explicit StatusMonitor(StatusMonitorImpl* impl);
    ~StatusMonitor();
    StatusMonitor(const StatusMonitor&) = delete;
    StatusMonitor& operator=(const StatusMonitor&) = delete;

    // Redraws when the back end says it is due.
    void update(bool loading);
    // Draws the whole screen now.
    void draw();
    StatusMonitorImpl* getImpl() const { return m_impl; }

    // "%2.0d:%2.0d:%2.0d" of hours, minutes and seconds (a zero part shows as blanks).
    static std::string getTimeString(unsigned int seconds);

private:
    StatusMonitorImpl* m_impl;
};

// "v", the build number and "(IA-32)".
extern std::string g_zqversion;

} // namespace kelo::ruv

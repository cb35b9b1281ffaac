#pragma once
// The descriptive records that server and clients exchange as data blocks, each building
// its own wire form (bit stream, encodings in InfoWire.h) once per change and readable
// from a received block:
//   type 1 ClientInfo        client to server: name, profile id, voice
//   type 2 MapInfo           server to client: the level to load
//   type 8 EndOfRoundInfo    server to all: script text (zlib), scores, round history
//   type 9 DemoAvailableInfo server to all: where a recorded demo can be fetched
#include <string>
#include <vector>

namespace kelo::ruv {

class TicketHistory;

class ClientInfo {
public:
    static constexpr unsigned int MaxSize = 71;

    const void* getNetBuffer();
    unsigned int getNetBufferSize();
    void updateNetBuffer();
    // False when the block is shorter than its counts (the values read so far, the rest 0).
    bool setFromDataBlock(const void* data, unsigned int size);

    std::string name = "Player";
    int profileId = -1;
    bool voipEnabled = false;
    bool dirty = true;

private:
    std::vector<unsigned char> m_netBuffer;
};

class MapInfo {
public:
    static constexpr unsigned int MaxSize = 367;

    const std::string& getGameMode() const { return m_gameMode; }
    void setGameMode(const std::string& v) { m_gameMode = v; m_dirty = true; }
    const std::string& getLevelPath() const { return m_levelPath; }
    void setLevelPath(const std::string& v) { m_levelPath = v; m_dirty = true; }
    const std::string& getMapName() const { return m_mapName; }
    void setMapName(const std::string& v) { m_mapName = v; m_dirty = true; }
    int getMaxNumberOfPlayers() const { return m_maxNumberOfPlayers; }
    void setMaxNumberOfPlayers(int v) { m_maxNumberOfPlayers = v; m_dirty = true; }
    bool getCommanderEnabled() const { return m_commanderEnabled; }
    void setCommanderEnabled(bool v) { m_commanderEnabled = v; m_dirty = true; }
    int getChallengeOrdinal() const { return m_challengeOrdinal; }
    // Changes the value only: the wire form is not rebuilt for it alone.
    void setChallengeOrdinal(int v) { m_challengeOrdinal = v; }
    // Strings empty, 16 players, commander on, dirty; the challenge ordinal is kept.
    void clear();
    bool isDirty() const { return m_dirty; }

    const void* getNetBuffer();
    unsigned int getNetBufferSize();
    void updateNetBuffer();
    bool setFromDataBlock(const void* data, unsigned int size);

private:
    std::string m_gameMode, m_levelPath, m_mapName;
    int m_maxNumberOfPlayers = 16;
    bool m_commanderEnabled = true;
    int m_challengeOrdinal = 0;
    bool m_dirty = true;
    std::vector<unsigned char> m_netBuffer;
};

class DemoAvailableInfo {
public:
    static constexpr unsigned int MaxSize = 367;

    const std::string& getUrl() const { return m_url; }
    void setUrl(const std::string& v) { m_url = v; m_dirty = true; }
    const std::string& getMapName() const { return m_mapName; }
    void setMapName(const std::string& v) { m_mapName = v; m_dirty = true; }
    void clear() { m_url.clear(); m_mapName.clear(); }

    const void* getNetBuffer();
    unsigned int getNetBufferSize();
    void updateNetBuffer();
    bool setFromDataBlock(const void* data, unsigned int size);

private:
    std::string m_url, m_mapName;
    bool m_dirty = true;
    std::vector<unsigned char> m_netBuffer;
};

class EndOfRoundInfo {
public:
    static constexpr unsigned int MaxSize = 7166;
    static constexpr unsigned int MaxCompressedSize = 4096;
    static constexpr unsigned int MaxHistoryEntries = 20;

    // The game logic's round history (null until the game rules install theirs).
    static void setTicketHistory(TicketHistory* history);
    static TicketHistory* getTicketHistory();

    const std::string& getData() const { return m_data; }
    void setData(const std::string& v) { m_data = v; m_dirty = true; }
    int getDelay() const { return m_delay; }
    void setDelay(int v) { m_delay = v; m_dirty = true; }
    void clear() { m_data.clear(); m_delay = 0; }

    const void* getNetBuffer();
    unsigned int getNetBufferSize();
    // Data that compresses past 4,096 bytes, or that zlib refuses, is sent empty (logged).
    void updateNetBuffer();
    // The client's side: the text, the players' scores and the round history.
    bool setFromDataBlock(const void* data, unsigned int size);

private:
    std::string m_data;
    int m_delay = 0;
    bool m_dirty = true;
    std::vector<unsigned char> m_netBuffer;
};

} // namespace kelo::ruv

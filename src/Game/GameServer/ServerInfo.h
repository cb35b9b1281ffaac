#pragma once
// The server's description of itself for its clients (data block type 0): name, welcome
// messages, camera and hit-indicator permissions, the voice relay, the radio spam limits,
// content checking, voting and the players a round needs. Each build refreshes most
// fields from the server settings and the game logic.
#include <cstdint>
#include <string>
#include <vector>

namespace kelo::ruv {

struct ServerInfoBlock {
    std::string gameName = "kzr";
    std::vector<std::string> welcomeMessages{"Welcome to yet another KZR server"};
    bool requestResponse = false;
    bool voipEnabled = false;
    bool allowNoseCam = false;
    bool hitIndicator = false;
    bool allowFreeCam = false;
    std::uint32_t voipServerAddress = 0;
    std::uint16_t voipServerPort = 0;
    std::uint16_t voipClientPort = 0;
    int voipQuality = 0;
    int radioSpamInterval = 6;
    int radioMaxSpamFlagCount = 6;
    int radioBlockedDurationTime = 30;
    std::uint16_t gameSpyPort = 0;
    bool contentCheck = false;
    bool votingEnabled = false;
    std::uint16_t numPlayersNeededToStart = 0;
};

class ServerInfo {
public:
    // The largest wire form; a longer server name is cut so that the whole block fits.
    static constexpr unsigned int MaxBlockSize = 855;

    // The voice values that the game logic stored when the server started.
    using VoipSource = void (*)(bool& enabled, std::uint32_t& address, std::uint16_t& serverPort,
                                std::uint16_t& clientPort, int& quality);
    // The client side's receiver of the voice values read from a block.
    using VoipSink = void (*)(bool enabled, std::uint32_t address, std::uint16_t serverPort, std::uint16_t clientPort,
                              int quality);

    static ServerInfo* instance();
    static void setVoipSource(VoipSource source);
    static void setVoipSink(VoipSink sink);

    const std::string& getGameName() const { return m_block.gameName; }
    void setGameName(const std::string& name);
    // The message at the index; empty outside the list.
    const std::string& getWelcomeMsg(int index) const;
    // Indexes 0 to 2: the list becomes index + 1 entries long, the entry the first 256
    // characters of text; other indexes change nothing.
    void setWelcomeMsg(int index, const std::string& text);
    int getWelcomeMsgCount() const { return static_cast<int>(m_block.welcomeMessages.size()); }

    bool isDirty() const { return m_dirty; }
    void setDirty(bool dirty) { m_dirty = dirty; }
    void internalSetDirty() { m_dirty = true; }
    bool getRequestResponse() const { return m_block.requestResponse; }

    // Builds the wire form and gives its start and length (valid until the next build).
    void getDataBlock(const void** data, unsigned int* size, bool requestResponse);
    void generateDataBlock(bool requestResponse);
    // The receiving side: reads a block; missing values stay 0. False when it was short.
    bool updateFromDataBlock(const unsigned char* data, unsigned int size);

    ServerInfoBlock& block() { return m_block; }
    const ServerInfoBlock& block() const { return m_block; }

    ServerInfo() = default;

private:
    ServerInfo(const ServerInfo&) = delete;
    ServerInfo& operator=(const ServerInfo&) = delete;

    bool m_dirty = false;
    ServerInfoBlock m_block;
    std::vector<unsigned char> m_netBuffer;
};

extern ServerInfo* serverInfo;

} // namespace kelo::ruv

#include "Game/GameServer/ServerInfo.h"

#include "Game/GameServer/InfoWire.h"
#include "Game/GameServer/ServerSettings.h"
#include "IO/BitStream.h"

namespace kelo::ruv {

ServerInfo* serverInfo = ServerInfo::instance();

namespace {
ServerInfo::VoipSource g_voipSource = nullptr;
ServerInfo::VoipSink g_voipSink = nullptr;

// Bits of the block without the game name's bytes, for one welcome message of n bytes:
// name count 16, message count 16, message 16 + 8n, five flags, voice 32+16+16+32,
// query port 16, radio 3x32, two flags, players 16.
constexpr unsigned int fixedBits(std::size_t messageBytes) {
    return 16 + 16 + 16 + static_cast<unsigned int>(messageBytes) * 8 + 5 + 32 + 16 + 16 + 32 + 16 + 96 + 2 + 16;
}
} // namespace

ServerInfo* ServerInfo::instance() {
    static ServerInfo info;
    return &info;
}

void ServerInfo::setVoipSource(VoipSource source) { g_voipSource = source; }
void ServerInfo::setVoipSink(VoipSink sink) { g_voipSink = sink; }

void ServerInfo::setGameName(const std::string& name) {
    m_block.gameName = name.substr(0, 32);
    m_dirty = true;
}

const std::string& ServerInfo::getWelcomeMsg(int index) const {
    static const std::string empty;
    if (index < 0 || index >= static_cast<int>(m_block.welcomeMessages.size())) return empty;
    return m_block.welcomeMessages[static_cast<std::size_t>(index)];
}

void ServerInfo::setWelcomeMsg(int index, const std::string& text) {
    if (index < 0 || index > 2) return;
    m_block.welcomeMessages.resize(static_cast<std::size_t>(index) + 1);
    m_block.welcomeMessages[static_cast<std::size_t>(index)] = text.substr(0, 256);
    m_dirty = true;
}

void ServerInfo::getDataBlock(const void** data, unsigned int* size, bool requestResponse) {
    generateDataBlock(requestResponse);
    if (data) *data = m_netBuffer.data();
    if (size) *size = static_cast<unsigned int>(m_netBuffer.size());
}

void ServerInfo::generateDataBlock(bool requestResponse) {
    m_netBuffer.assign(MaxBlockSize, 0);
    ServerInfoBlock& b = m_block;
    b.requestResponse = requestResponse;
    if (g_voipSource) g_voipSource(b.voipEnabled, b.voipServerAddress, b.voipServerPort, b.voipClientPort, b.voipQuality);
    const ServerSettings& s = *ServerSettings::instance();
    b.allowFreeCam = s.allowFreeCam;
    b.allowNoseCam = s.allowNoseCam;
    b.hitIndicator = s.hitIndicator;
    b.gameSpyPort = static_cast<std::uint16_t>(s.gameSpyPort);
    b.gameName = s.serverName;
    b.radioSpamInterval = s.radioSpamInterval;
    b.radioMaxSpamFlagCount = s.radioMaxSpamFlagCount;
    b.radioBlockedDurationTime = s.radioBlockedDurationTime;
    b.votingEnabled = s.votingEnabled;
    b.numPlayersNeededToStart = static_cast<std::uint16_t>(s.numPlayersNeededToStart);
    setWelcomeMsg(0, s.welcomeMessage);

    // A name too long for the block would cut off the fields after it (clients would
    // read them as 0): the name is cut so that the whole block fits.
    const unsigned int room = MaxBlockSize * 8 - fixedBits(b.welcomeMessages[0].size());
    const std::string name = b.gameName.substr(0, room / 8);

    io::BitStream out(m_netBuffer.data(), MaxBlockSize);
    infowire::writeText16(out, name);
    out.writeUInt(static_cast<std::uint32_t>(b.welcomeMessages.size()), 16);
    for (const std::string& m : b.welcomeMessages) infowire::writeText16(out, m);
    out.writeBool(b.requestResponse);
    out.writeBool(b.voipEnabled);
    out.writeBool(b.allowNoseCam);
    out.writeBool(b.hitIndicator);
    out.writeBool(b.allowFreeCam);
    out.writeUInt(b.voipServerAddress, 32);
    out.writeUInt(b.voipServerPort, 16);
    out.writeUInt(b.voipClientPort, 16);
    infowire::writeSigned(out, b.voipQuality, 31);
    out.writeUInt(b.gameSpyPort, 16);
    infowire::writeSigned(out, b.radioSpamInterval, 31);
    infowire::writeSigned(out, b.radioMaxSpamFlagCount, 31);
    infowire::writeSigned(out, b.radioBlockedDurationTime, 31);
    out.writeBool(b.contentCheck);
    out.writeBool(b.votingEnabled);
    out.writeUInt(b.numPlayersNeededToStart, 16);
    m_netBuffer.resize((out.getWritePosition() + 7) / 8);
}

bool ServerInfo::updateFromDataBlock(const unsigned char* data, unsigned int size) {
    io::BitStream in(size);
    if (size && !in.setData(data, size)) return false;
    in.setBitSize(size * 8);
    in.startReading();
    ServerInfoBlock& b = m_block;
    bool ok = infowire::readText16(in, b.gameName);
    std::uint32_t count = 0;
    ok = infowire::readUInt(in, count, 16) && ok;
    // Each message takes at least its 16-bit count: a count the block cannot hold is unreadable.
    if (static_cast<std::uint64_t>(count) * 16 > in.getBitsLeft()) {
        count = 0;
        ok = false;
    }
    b.welcomeMessages.assign(count, std::string());
    for (std::string& m : b.welcomeMessages) ok = infowire::readText16(in, m) && ok;
    ok = infowire::readFlag(in, b.requestResponse) && ok;
    ok = infowire::readFlag(in, b.voipEnabled) && ok;
    ok = infowire::readFlag(in, b.allowNoseCam) && ok;
    ok = infowire::readFlag(in, b.hitIndicator) && ok;
    ok = infowire::readFlag(in, b.allowFreeCam) && ok;
    std::uint32_t v = 0;
    ok = infowire::readUInt(in, b.voipServerAddress, 32) && ok;
    ok = infowire::readUInt(in, v, 16) && ok;
    b.voipServerPort = static_cast<std::uint16_t>(v);
    ok = infowire::readUInt(in, v, 16) && ok;
    b.voipClientPort = static_cast<std::uint16_t>(v);
    ok = infowire::readSigned(in, b.voipQuality, 31) && ok;
    ok = infowire::readUInt(in, v, 16) && ok;
    b.gameSpyPort = static_cast<std::uint16_t>(v);
    ok = infowire::readSigned(in, b.radioSpamInterval, 31) && ok;
    ok = infowire::readSigned(in, b.radioMaxSpamFlagCount, 31) && ok;
    ok = infowire::readSigned(in, b.radioBlockedDurationTime, 31) && ok;
    ok = infowire::readFlag(in, b.contentCheck) && ok;
    ok = infowire::readFlag(in, b.votingEnabled) && ok;
    ok = infowire::readUInt(in, v, 16) && ok;
    b.numPlayersNeededToStart = static_cast<std::uint16_t>(v);
    if (g_voipSink) g_voipSink(b.voipEnabled, b.voipServerAddress, b.voipServerPort, b.voipClientPort, b.voipQuality);
    return ok;
}

} // namespace kelo::ruv

#include "Game/GameServer/InfoBlocks.h"

#include <zlib.h>

#include <algorithm>

#include "Core/Debug.h"
#include "Game/GameLogic/PlayerScoreData.h"
#include "Game/GameLogic/TicketHistory.h"
#include "Scene/Object/IPlayerManager.h"
#include "Game/GameServer/InfoWire.h"
#include "IO/BitStream.h"
#include "Scene/Object/IPlayer.h"

namespace kelo::ruv {

namespace {

TicketHistory* g_ticketHistory = nullptr;

// A bit stream that reads `size` received bytes.
class BlockReader {
public:
    BlockReader(const void* data, unsigned int size) : m_bytes(static_cast<const unsigned char*>(data),
                                                               static_cast<const unsigned char*>(data) + (data ? size : 0)),
                                                       m_stream(m_bytes.data(), static_cast<unsigned int>(m_bytes.size())) {
        m_stream.setBitSize(static_cast<unsigned int>(m_bytes.size()) * 8);
        m_stream.startReading();
    }
    io::BitStream& stream() { return m_stream; }

private:
    std::vector<unsigned char> m_bytes;
    io::BitStream m_stream;
};

// Sizes the buffer to the largest form, writes, and cuts it to the bytes used.
template <class Write>
void buildNetBuffer(std::vector<unsigned char>& buffer, unsigned int maxSize, Write write) {
    buffer.assign(maxSize, 0);
    io::BitStream out(buffer.data(), maxSize);
    write(out);
    buffer.resize((out.getWritePosition() + 7) / 8);
}

// The most a client accepts as the script text of a round's end.
constexpr std::uint32_t MaxRawEndOfRoundData = 1u << 20;

// zlib's compress at the default level, with the window and the hash sized to the text:
// a round's text is a few kilobytes, and the full-size state costs more to set up than
// the compression itself. The output is an ordinary zlib stream.
int compressSized(Bytef* dest, uLongf* destLen, const std::string& source) {
    int windowBits = 9;
    while (windowBits < 15 && (std::size_t{1} << windowBits) < source.size() + 262) ++windowBits;
    const int memLevel = std::max(1, std::min(8, windowBits - 6));
    z_stream z{};
    int rc = deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, memLevel, Z_DEFAULT_STRATEGY);
    if (rc != Z_OK) return rc;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source.data()));
    z.avail_in = static_cast<uInt>(source.size());
    z.next_out = dest;
    z.avail_out = static_cast<uInt>(*destLen);
    rc = deflate(&z, Z_FINISH);
    *destLen = z.total_out;
    deflateEnd(&z);
    return rc == Z_STREAM_END ? Z_OK : (rc == Z_OK ? Z_BUF_ERROR : rc);
}

} // namespace

// ---------------------------------------------------------------------------------------
// ClientInfo

const void* ClientInfo::getNetBuffer() {
    if (dirty) updateNetBuffer();
    return m_netBuffer.data();
}

unsigned int ClientInfo::getNetBufferSize() {
    if (dirty) updateNetBuffer();
    return static_cast<unsigned int>(m_netBuffer.size());
}

void ClientInfo::updateNetBuffer() {
    buildNetBuffer(m_netBuffer, MaxSize, [&](io::BitStream& out) {
        infowire::writeText16(out, name, 64);
        infowire::writeSigned(out, profileId, 31);
        out.writeBool(voipEnabled);
    });
    dirty = false;
}

bool ClientInfo::setFromDataBlock(const void* data, unsigned int size) {
    BlockReader r(data, size);
    bool ok = infowire::readText16(r.stream(), name);
    ok = infowire::readSigned(r.stream(), profileId, 31) && ok;
    ok = infowire::readFlag(r.stream(), voipEnabled) && ok;
    return ok;
}

// ---------------------------------------------------------------------------------------
// MapInfo

void MapInfo::clear() {
    m_gameMode.clear();
    m_levelPath.clear();
    m_mapName.clear();
    m_maxNumberOfPlayers = 16;
    m_commanderEnabled = true;
    m_dirty = true;
}

const void* MapInfo::getNetBuffer() {
    if (m_dirty) updateNetBuffer();
    return m_netBuffer.data();
}

unsigned int MapInfo::getNetBufferSize() {
    if (m_dirty) updateNetBuffer();
    return static_cast<unsigned int>(m_netBuffer.size());
}

void MapInfo::updateNetBuffer() {
    buildNetBuffer(m_netBuffer, MaxSize, [&](io::BitStream& out) {
        infowire::writeText16(out, m_gameMode, 32);
        infowire::writeText16(out, m_levelPath, 256);
        infowire::writeText16(out, m_mapName, 64);
        infowire::writeSigned(out, m_maxNumberOfPlayers, 31);
        out.writeBool(m_commanderEnabled);
        infowire::writeSigned(out, m_challengeOrdinal, 31);
    });
    m_dirty = false;
}

bool MapInfo::setFromDataBlock(const void* data, unsigned int size) {
    BlockReader r(data, size);
    io::BitStream& in = r.stream();
    bool ok = infowire::readText16(in, m_gameMode);
    ok = infowire::readText16(in, m_levelPath) && ok;
    ok = infowire::readText16(in, m_mapName) && ok;
    ok = infowire::readSigned(in, m_maxNumberOfPlayers, 31) && ok;
    ok = infowire::readFlag(in, m_commanderEnabled) && ok;
    ok = infowire::readSigned(in, m_challengeOrdinal, 31) && ok;
    return ok;
}

// ---------------------------------------------------------------------------------------
// DemoAvailableInfo

const void* DemoAvailableInfo::getNetBuffer() {
    if (m_dirty) updateNetBuffer();
    return m_netBuffer.data();
}

unsigned int DemoAvailableInfo::getNetBufferSize() {
    if (m_dirty) updateNetBuffer();
    return static_cast<unsigned int>(m_netBuffer.size());
}

void DemoAvailableInfo::updateNetBuffer() {
    buildNetBuffer(m_netBuffer, MaxSize, [&](io::BitStream& out) {
        infowire::writeText8(out, m_url, 255);
        infowire::writeText8(out, m_mapName, 255);
    });
    m_dirty = false;
}

bool DemoAvailableInfo::setFromDataBlock(const void* data, unsigned int size) {
    BlockReader r(data, size);
    bool ok = infowire::readText8(r.stream(), m_url);
    ok = infowire::readText8(r.stream(), m_mapName) && ok;
    return ok;
}

// ---------------------------------------------------------------------------------------
// EndOfRoundInfo

void EndOfRoundInfo::setTicketHistory(TicketHistory* history) { g_ticketHistory = history; }
TicketHistory* EndOfRoundInfo::getTicketHistory() { return g_ticketHistory; }

const void* EndOfRoundInfo::getNetBuffer() {
    if (m_dirty) updateNetBuffer();
    return m_netBuffer.data();
}

unsigned int EndOfRoundInfo::getNetBufferSize() {
    if (m_dirty) updateNetBuffer();
    return static_cast<unsigned int>(m_netBuffer.size());
}

void EndOfRoundInfo::updateNetBuffer() {
    // Compress the script's text; what does not fit the block, or what zlib refuses, is
    // sent as empty text.
    std::string raw = m_data;
    std::vector<unsigned char> packed;
    for (int attempt = 0; attempt < 2; ++attempt) {
        uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
        packed.assign(packedSize, 0);
        const int rc = compressSized(packed.data(), &packedSize, raw);
        if (rc == Z_OK && packedSize <= MaxCompressedSize) {
            packed.resize(packedSize);
            break;
        }
        KZR_LOG << "EndOfRoundInfo: the round's data (" << raw.size() << " bytes) "
                << (rc == Z_OK ? "compresses to more than 4096 bytes" : "cannot be compressed")
                << "; sent without it";
        raw.clear();
    }

    bool overflow = false;
    buildNetBuffer(m_netBuffer, MaxSize, [&](io::BitStream& out) {
        out.writeUInt(static_cast<std::uint32_t>(raw.size()), 32);
        out.writeUInt(static_cast<std::uint32_t>(packed.size()), 32);
        if (!packed.empty()) out.writeBits(packed.data(), static_cast<unsigned int>(packed.size() * 8));
        infowire::writeSigned(out, m_delay, 31);

        const world::PlayerList empty;
        const world::PlayerList& players = playerManager ? playerManager->getPlayers() : empty;
        // The count field holds 255 players; a server holds at most 64.
        const std::size_t n = std::min<std::size_t>(players.size(), 255);
        out.writeUInt(static_cast<std::uint32_t>(n), 8);
        for (std::size_t i = 0; i < n; ++i) {
            world::IPlayer* p = players[i];
            out.writeUInt(static_cast<std::uint32_t>(p->getId()) & 0xFFu, 8);
            world::PlayerScoreData zero;
            const world::PlayerScoreData* s = p->getScoreData() ? p->getScoreData() : &zero;
            for (int v : {s->kills, s->skillScore, s->deaths, s->score, s->rplScore, s->cmdScore})
                infowire::writeSigned(out, v, 15);
        }

        const std::size_t total = g_ticketHistory ? g_ticketHistory->entries.size() : 0;
        const std::size_t k = std::min<std::size_t>(total, MaxHistoryEntries);
        out.writeUInt(static_cast<std::uint32_t>(k), 8);
        for (std::size_t i = total - k; i < total; ++i) {
            const TicketHistory::Ticket& t = g_ticketHistory->entries[i];
            out.writeUInt(static_cast<std::uint32_t>(t.maxPlayers) & 0xFFu, 8);
            infowire::writeSigned(out, t.victoryType, 7);
            out.writeUInt(static_cast<std::uint32_t>(t.winner) & 0xFFu, 8);
            infowire::writeText8(out, t.mapName, 32);
            infowire::writeText8(out, t.gameMode, 32);
            for (const TicketHistory::Team& team : t.teams) {
                infowire::writeText8(out, team.teamName, 16);
                infowire::writeSigned(out, team.tickets, 31);
            }
        }
        overflow = out.getError();
        out.clearError();
    });
    if (overflow) KZR_LOG << "vyr: stream write size mismatch, check data size for members of EndOfRoundInfo";
    m_dirty = false;
}

bool EndOfRoundInfo::setFromDataBlock(const void* data, unsigned int size) {
    BlockReader r(data, size);
    io::BitStream& in = r.stream();
    bool ok = true;
    std::uint32_t rawLength = 0, packedLength = 0;
    ok = infowire::readUInt(in, rawLength, 32) && ok;
    ok = infowire::readUInt(in, packedLength, 32) && ok;
    std::vector<unsigned char> packed;
    if (ok && static_cast<std::uint64_t>(packedLength) * 8 <= in.getBitsLeft() && rawLength <= MaxRawEndOfRoundData) {
        packed.resize(packedLength);
        if (packedLength) ok = in.readBits(packed.data(), packedLength * 8) && ok;
    } else {
        ok = false;
    }
    ok = infowire::readSigned(in, m_delay, 31) && ok;
    m_data.clear();
    if (ok && rawLength > 0) {
        std::string text(rawLength, '\0');
        uLongf got = rawLength;
        if (uncompress(reinterpret_cast<Bytef*>(text.data()), &got, packed.data(), static_cast<uLong>(packed.size())) ==
                Z_OK &&
            got == rawLength)
            m_data = std::move(text);
        else
            ok = false;
    }

    std::uint32_t count = 0;
    ok = infowire::readUInt(in, count, 8) && ok;
    for (std::uint32_t i = 0; i < count && ok; ++i) {
        std::uint32_t id = 0;
        std::int32_t v[6] = {};
        ok = infowire::readUInt(in, id, 8) && ok;
        for (std::int32_t& x : v) ok = infowire::readSigned(in, x, 15) && ok;
        world::IPlayer* p = playerManager ? playerManager->getPlayerFromId(static_cast<int>(id)) : nullptr;
        if (ok && p && p->getScoreData()) {
            world::PlayerScoreData* s = p->getScoreData();
            s->kills = v[0];
            s->skillScore = v[1];
            s->deaths = v[2];
            s->score = v[3];
            s->rplScore = v[4];
            s->cmdScore = v[5];
        }
    }

    if (g_ticketHistory) g_ticketHistory->entries.clear();
    std::uint32_t entries = 0;
    ok = infowire::readUInt(in, entries, 8) && ok;
    for (std::uint32_t i = 0; i < entries && ok; ++i) {
        TicketHistory::Ticket t;
        std::uint32_t u = 0;
        ok = infowire::readUInt(in, u, 8) && ok;
        t.maxPlayers = static_cast<int>(u);
        ok = infowire::readSigned(in, t.victoryType, 7) && ok;
        ok = infowire::readUInt(in, u, 8) && ok;
        t.winner = static_cast<int>(u);
        ok = infowire::readText8(in, t.mapName) && ok;
        ok = infowire::readText8(in, t.gameMode) && ok;
        for (TicketHistory::Team& team : t.teams) {
            ok = infowire::readText8(in, team.teamName) && ok;
            ok = infowire::readSigned(in, team.tickets, 31) && ok;
        }
        if (ok && g_ticketHistory) g_ticketHistory->entries.push_back(std::move(t));
    }
    if (!ok) {
        in.clearError();
        KZR_LOG << "deserialize of EndOfRoundInfo failed";
    }
    return ok;
}

} // namespace kelo::ruv

// Data blocks and strings: chunking on the sending side, reassembly and announcement on
// the receiving side, and the bounds of what a receiver accepts.
#include "StreamsTestSupport.h"

#include <numeric>

#include "Game/Common/DataBlockManager.h"
#include "Game/Common/GameEventManager.h"
#include "Game/Common/StringManager.h"
#include "Game/GameEvents/DataBlockEvent.h"
#include "Game/GameEvents/StringBlockEvent.h"

using namespace streamstest;

namespace {

// What a manager handed to its event manager: header sizes and chunk lengths.
struct Sent {
    std::vector<std::uint32_t> headers;
    std::vector<unsigned int> chunks;
    std::vector<unsigned char> bytes;
};

Sent take(GameEventManager& m) {
    // Run the queued events through a wire and back to see what they are.
    Sent s;
    GameEventManager rx;
    for (;;) {
        io::BitStream out(1458);
        out.setWriteLimit(1458 * 8);
        PacketStatus st;
        m.transmit(&out, st, 0);
        if (st.eventCount == 0) break;
        bool delivered = true;
        m.handlePacketStatus(st, delivered);
        out.startReading();
        EXPECT_TRUE(rx.processReceivedPacket(&out));
    }
    for (auto e = rx.getNextRcvdEvent(); e; e = rx.getNextRcvdEvent()) {
        if (auto* d = dynamic_cast<DataBlockEvent*>(e.get())) {
            if (d->m_header) {
                s.headers.push_back(d->m_blockSize);
            } else {
                s.chunks.push_back(d->m_length);
                s.bytes.insert(s.bytes.end(), d->m_data, d->m_data + d->m_length);
            }
        } else if (auto* t = dynamic_cast<StringBlockEvent*>(e.get())) {
            if (t->m_header) {
                s.headers.push_back(t->m_blockSize);
            } else {
                s.chunks.push_back(t->m_length);
                s.bytes.insert(s.bytes.end(), t->m_data, t->m_data + t->m_length);
            }
        }
    }
    return s;
}

std::vector<unsigned char> pattern(std::size_t n) {
    std::vector<unsigned char> v(n);
    std::iota(v.begin(), v.end(), static_cast<unsigned char>(1));
    return v;
}

class BlocksTest : public StreamsTest {
protected:
    void SetUp() override {
        StreamsTest::SetUp();
        server.connections[3] = &connection;
        connection.setConnectionId(3);
    }
    TestServerConnection connection;
};

} // namespace

TEST_F(BlocksTest, BlocksAreCutIntoHeaderAndChunksOfSixtyThree) {
    struct {
        unsigned int size;
        std::vector<unsigned int> chunks;
    } cases[] = {{63, {63}}, {64, {63, 1}}, {190, {63, 63, 63, 1}}};
    for (const auto& c : cases) {
        GameEventManager events;
        DataBlockManager blocks(&events, false);
        auto data = pattern(c.size);
        ASSERT_TRUE(blocks.enqueueDataBlock(5, data.data(), c.size));
        for (int turn = 0; turn < 3; ++turn) blocks.update();
        Sent s = take(events);
        EXPECT_EQ(s.headers, std::vector<std::uint32_t>{c.size}) << c.size;
        EXPECT_EQ(s.chunks, c.chunks) << c.size;
        EXPECT_EQ(s.bytes, data) << c.size;
    }
}

TEST_F(BlocksTest, LiveManagerMovesThreeChunksPerTurnAndOneBlockAtATime) {
    GameEventManager events;
    DataBlockManager blocks(&events, false);
    auto a = pattern(190), b = pattern(10);
    blocks.enqueueDataBlock(5, a.data(), 190);
    blocks.enqueueDataBlock(7, b.data(), 10);
    EXPECT_EQ(events.getSendQueueSize(), 0u) << "nothing moves before the turn";
    blocks.update();
    EXPECT_EQ(events.getSendQueueSize(), 4u) << "header and three chunks";
    blocks.update();
    EXPECT_EQ(events.getSendQueueSize(), 5u) << "the last byte, no second header";
    blocks.update();
    EXPECT_EQ(events.getSendQueueSize(), 7u) << "the next block starts in the third turn";
    EXPECT_EQ(blocks.getQueueSize(), 0u);

    GameEventManager recorded;
    DataBlockManager immediate(&recorded, true);
    auto big = pattern(1000);
    ASSERT_TRUE(immediate.enqueueDataBlock(2, big.data(), 1000));
    EXPECT_EQ(recorded.getSendQueueSize(), 17u) << "a recording connection takes the block at once";
    EXPECT_FALSE(immediate.enqueueDataBlock(2, big.data(), 0));
    EXPECT_FALSE(immediate.enqueueDataBlock(2, nullptr, 5));
}

TEST_F(BlocksTest, ReceivedBlockIsAnnouncedWithTheConnectionAndItsBytes) {
    auto* m = connection.getDataBlockManager();
    const unsigned char bytes[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // Header for 10 bytes; chunks of 6 and 5: the second would overflow and is refused.
    DataBlockEvent(1, 10).executeServer(3);
    DataBlockEvent(bytes, 6).executeServer(3);
    EXPECT_FALSE(m->addDataChunk(bytes + 6, 5));
    EXPECT_FALSE(m->newDataBlock(6, 4)) << "a second header while a block is open is ignored";
    EXPECT_TRUE(recorder.posted.empty());
    DataBlockEvent(bytes + 6, 4).executeServer(3);
    ASSERT_EQ(recorder.posted.size(), 1u);
    const auto& p = recorder.posted[0];
    EXPECT_EQ(p.category, EC_Network);
    EXPECT_EQ(p.id, 1u);
    EXPECT_EQ(p.connection, 3);
    EXPECT_EQ(p.blockType, 1u) << "the old type and size";
    EXPECT_EQ(p.blockSize, 10u);
    EXPECT_EQ(p.data, std::vector<unsigned char>(bytes, bytes + 10));

    // Chunks without an open block; events for a connection the server no longer has.
    EXPECT_FALSE(m->addDataChunk(bytes, 3));
    EXPECT_TRUE(DataBlockEvent(1, 10).executeServer(9));
    game = nullptr;
    EXPECT_FALSE(DataBlockEvent(1, 10).executeServer(3)) << "no game server";
}

TEST_F(BlocksTest, ReceiverRefusesSizesBeyondItsBuffersAsUnreadable) {
    struct Case {
        const char* name;
        unsigned int type;
        bool header;
        std::uint32_t value; // size of a header, length of a chunk
        bool readable;
    } cases[] = {
        {"data header at the bound", GEDataBlock, true, 64 * 1024, true},
        {"data header over the bound", GEDataBlock, true, 64 * 1024 + 1, false},
        {"data chunk of 63", GEDataBlock, false, 63, true},
        {"data chunk of 64", GEDataBlock, false, 64, false},
        {"string header of 12", GEStringBlock, true, 12, true},
        {"string header shorter than its trailer", GEStringBlock, true, 11, false},
        {"string chunk of 64", GEStringBlock, false, 64, false},
    };
    for (const Case& c : cases) {
        io::BitStream s(200);
        s.writeUInt(c.type, 6);
        s.writeBool(c.header);
        if (c.type == GEDataBlock && c.header) {
            s.writeUInt(c.value, 32);
            s.writeUInt(0, 32);
        } else {
            s.writeUInt(c.value, 8);
            for (unsigned int i = 0; i < c.value && !c.header; ++i) s.writeUInt(i, 8);
        }
        s.startReading();
        GameEventManager m;
        EXPECT_EQ(static_cast<bool>(m.readGameEvent(&s)), c.readable) << c.name;
    }
}

TEST_F(BlocksTest, StringsCarryTheirTrailerAndTheConnectionAsSender) {
    GameEventManager events;
    StringManager strings(&events);
    ASSERT_TRUE(strings.enqueueString(TCSquad, 9, 7, "abcd", 2, 300));
    EXPECT_FALSE(strings.enqueueString(TCSquad, 9, 7, "", 2, 3));
    strings.update();
    Sent s = take(events);
    EXPECT_EQ(s.headers, std::vector<std::uint32_t>{16});
    EXPECT_EQ(s.chunks, std::vector<unsigned int>{16});
    const std::vector<unsigned char> block = {'a', 'b', 'c', 'd', 3, 0, 0, 0, 9, 0, 0, 0, 7, 2, 300 & 0xFF, 0};
    EXPECT_EQ(s.bytes, block);

    // The line arrives on the server from connection 3, which claims to be player 7.
    auto* m = connection.getStringManager();
    ASSERT_TRUE(m->newStringDataBlock(16));
    ASSERT_TRUE(m->addStringDataChunk(block.data(), 16, false));
    ASSERT_EQ(recorder.posted.size(), 1u);
    const auto& p = recorder.posted[0];
    EXPECT_EQ(p.id, 11u);
    EXPECT_EQ(p.sender, 3);
    EXPECT_EQ(p.text, "abcd");
    EXPECT_EQ(p.channel, static_cast<int>(TCSquad));
    EXPECT_EQ(p.first, 2u);
    EXPECT_EQ(p.second, 300u & 0xFF);

    // A client reads the trailer's sender; a server message (-1) travels as 0.
    StringManager client(&events);
    std::vector<unsigned char> relayed = block;
    relayed[12] = 0;
    client.newStringDataBlock(16);
    client.addStringDataChunk(relayed.data(), 16, true);
    EXPECT_EQ(recorder.posted.back().sender, 0);
}

TEST_F(BlocksTest, LongStringsAreSpreadOverTurnsAndCutAtTheByteSize) {
    LogCapture log;
    GameEventManager events;
    StringManager strings(&events);
    strings.enqueueString(TCGlobal, 0, 1, std::string(243, 'x'), 0, 0);
    strings.update();
    EXPECT_EQ(events.getSendQueueSize(), 4u);
    strings.update();
    EXPECT_EQ(events.getSendQueueSize(), 6u);
    Sent s = take(events);
    EXPECT_EQ(s.headers, std::vector<std::uint32_t>{255});
    EXPECT_EQ(s.chunks, (std::vector<unsigned int>{63, 63, 63, 63, 3}));

    // Over 243 bytes the one-byte size would wrap: the text is cut.
    GameEventManager events2;
    StringManager strings2(&events2);
    strings2.enqueueString(TCGlobal, 0, 1, std::string(300, 'y'), 0, 0);
    strings2.update();
    strings2.update();
    s = take(events2);
    EXPECT_EQ(s.headers, std::vector<std::uint32_t>{255});
    EXPECT_EQ(s.bytes.size(), 255u);
    EXPECT_TRUE(log.contains("cut to 243"));
}

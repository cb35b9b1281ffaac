// The event registry and the reliable, ordered event stream.
#include "StreamsTestSupport.h"

#include <vector>

#include "Game/Common/GameEventManager.h"

using namespace streamstest;

namespace {

// One payload's event section, as it left the sender.
struct Packet {
    std::vector<unsigned char> bytes;
    unsigned int bits = 0;
    PacketStatus status;
};

Packet send(GameEventManager& m, unsigned int payloadBytes = 1400) {
    io::BitStream s(payloadBytes);
    s.setWriteLimit(payloadBytes * 8);
    Packet p;
    m.transmit(&s, p.status, 0);
    p.bits = s.getBitSize();
    p.bytes.assign(s.getBuffer(), s.getBuffer() + s.getByteSize());
    return p;
}

bool receive(GameEventManager& m, const Packet& p) {
    std::vector<unsigned char> copy = p.bytes;
    io::BitStream s(copy.data(), static_cast<unsigned int>(copy.size()));
    s.setBitSize(p.bits);
    s.startReading();
    return m.processReceivedPacket(&s);
}

void report(GameEventManager& m, const Packet& p, bool delivered) {
    PacketStatus st = p.status;
    m.handlePacketStatus(st, delivered);
}

std::vector<std::uint32_t> drain(GameEventManager& m) {
    std::vector<std::uint32_t> tags;
    for (auto e = m.getNextRcvdEvent(); e; e = m.getNextRcvdEvent()) tags.push_back(static_cast<BlobEvent*>(e.get())->m_tag);
    return tags;
}

void queue(GameEventManager& m, std::uint32_t from, std::uint32_t count, unsigned int bits = 8) {
    for (std::uint32_t i = 0; i < count; ++i) m.addEvent(new BlobEvent(bits, from + i));
}

std::vector<std::uint32_t> range(std::uint32_t from, std::uint32_t count) {
    std::vector<std::uint32_t> v;
    for (std::uint32_t i = 0; i < count; ++i) v.push_back(from + i);
    return v;
}

class EventManagerTest : public StreamsTest {
protected:
    void SetUp() override {
        StreamsTest::SetUp();
        tx.setStreamManagerId(1);
        rx.setStreamManagerId(1);
        tx.setConnectionId(5);
    }
    GameEventManager tx, rx;
};

} // namespace

TEST_F(EventManagerTest, RegistryWidthNamesAndDuplicates) {
    EXPECT_EQ(gameEventRegistry.getTypeIdBits(), 6u) << "highest id 55 takes 6 bits";
    EXPECT_EQ(typeIdBitsFor(31), 5u);
    EXPECT_EQ(typeIdBitsFor(1), 1u);
    EXPECT_EQ(gameEventRegistry.getEventName(GEKickBan), "KickBanEvent");
    EXPECT_EQ(gameEventRegistry.getEventName(33), "Unknown event");
    EXPECT_EQ(gameEventRegistry.getEventMaker(33), nullptr);
    EXPECT_EQ(gameEventRegistry.queryInterface(2), nullptr);

    GameEvent* e = gameEventRegistry.getEventMaker(GEDataBlock)->createEvent();
    EXPECT_EQ(e->getRef(), 1u);
    EXPECT_EQ(e->getSequenceNumber(), -1);
    EXPECT_EQ(e->queryInterface(IID_IBase), e);
    EXPECT_EQ(e->queryInterface(7), nullptr);
    e->release();

    // A second registration is a fault of the program: reported, and the first stays.
    IGameEventMaker* first = gameEventRegistry.getEventMaker(GEDataBlock);
    EXPECT_DEATH(gameEventRegistry.registerEventMaker(GEDataBlock, "Other", &GameEventMakerMaker<BlobEvent>::m_registerThis),
                 "attempting to register an already registred type4");
    turnOffAllDebug(DT_Error);
    gameEventRegistry.registerEventMaker(GEDataBlock, "Other", &GameEventMakerMaker<BlobEvent>::m_registerThis);
    turnOnAllDebug(DT_Error);
    EXPECT_EQ(gameEventRegistry.getEventMaker(GEDataBlock), first);
    EXPECT_EQ(gameEventRegistry.getEventName(GEDataBlock), "DataBlockEvent");
}

TEST_F(EventManagerTest, IdleSectionIsOneZeroBitAndLeavesTheStatus) {
    Packet p = send(tx);
    EXPECT_EQ(p.bits, 1u);
    EXPECT_EQ(p.bytes[0] & 1, 0);
    EXPECT_EQ(p.status.managerMask, 0u);
    EXPECT_EQ(p.status.eventCount, 0u);
    EXPECT_TRUE(receive(rx, p));
    EXPECT_EQ(tx.getNumUnconfirmed(), 1);
}

TEST_F(EventManagerTest, BlockLayoutAndFullBlocks) {
    queue(tx, 0, 300, 0);
    Packet a = send(tx), b = send(tx);
    // Header: present, count 255, index 0, resend 0.
    io::BitStream s(a.bytes.data(), static_cast<unsigned int>(a.bytes.size()));
    s.setBitSize(a.bits);
    s.startReading();
    std::uint32_t present, count, index, resend;
    s.readUInt(present, 1), s.readUInt(count, 8), s.readUInt(index, 5), s.readUInt(resend, 1);
    EXPECT_EQ(present, 1u);
    EXPECT_EQ(count, 255u);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(resend, 0u);
    EXPECT_EQ(a.bits, 15u + 255u * BlobEvent::wireBits(0));
    EXPECT_EQ(a.status.eventCount, 255u);
    EXPECT_EQ(a.status.managerMask, 2u) << "bit 1: the manager with id 1";
    EXPECT_EQ(b.status.eventCount, 45u);
    EXPECT_EQ(b.status.blockIndex, 1u);
    ASSERT_TRUE(receive(rx, a));
    ASSERT_TRUE(receive(rx, b));
    EXPECT_EQ(drain(rx), range(0, 300));
    EXPECT_EQ(tx.getEventsSent(), 300u);
}

TEST_F(EventManagerTest, WindowStopsAtFourteenUnconfirmedAndReopensOnConfirmation) {
    std::vector<Packet> sent;
    for (int i = 0; i < 14; ++i) {
        queue(tx, static_cast<std::uint32_t>(i), 1);
        sent.push_back(send(tx));
        EXPECT_EQ(sent.back().status.eventCount, 1u);
    }
    queue(tx, 14, 1);
    Packet held = send(tx);
    EXPECT_EQ(held.bits, 1u) << "a full window writes one 0 bit";
    EXPECT_EQ(tx.getNumUnconfirmed(), 15);
    report(tx, sent[0], true);
    EXPECT_EQ(send(tx).status.eventCount, 1u);
}

TEST_F(EventManagerTest, IndexWrapsAndReceiverReleasesZeroAfterThirtyOne) {
    for (std::uint32_t i = 0; i < 33; ++i) {
        queue(tx, i, 1);
        Packet p = send(tx);
        EXPECT_EQ(p.status.blockIndex, i & 31u);
        ASSERT_TRUE(receive(rx, p));
        report(tx, p, true);
    }
    EXPECT_EQ(drain(rx), range(0, 33));
    ASSERT_EQ(BlobEvent::confirmed().size(), 33u);
    EXPECT_EQ(BlobEvent::confirmed()[32].first, 32u);
    EXPECT_EQ(BlobEvent::confirmed()[32].second, 5) << "the context is the connection id";
}

TEST_F(EventManagerTest, LostBlockIsResentFirstAloneUnderItsIndexAndReleasedInOrder) {
    // Blocks 5, 6 and 7 where 6 is lost.
    for (std::uint32_t i = 0; i < 5; ++i) {
        queue(tx, 100 + i, 1);
        Packet p = send(tx);
        ASSERT_TRUE(receive(rx, p));
        report(tx, p, true);
    }
    drain(rx);
    BlobEvent::confirmed().clear();
    queue(tx, 5, 2);
    Packet b5 = send(tx); // both queued events go in block 5
    queue(tx, 7, 1);
    Packet b6 = send(tx);
    queue(tx, 8, 1);
    Packet b7 = send(tx);
    ASSERT_EQ(b6.status.blockIndex, 6u);
    ASSERT_TRUE(receive(rx, b5));
    ASSERT_TRUE(receive(rx, b7));
    EXPECT_EQ(drain(rx), (std::vector<std::uint32_t>{5, 6})) << "block 7 is parked";

    report(tx, b5, true);
    EXPECT_EQ(BlobEvent::confirmed().size(), 2u) << "block 5 confirmed at once";
    report(tx, b6, false);
    report(tx, b7, true);
    EXPECT_EQ(BlobEvent::confirmed().size(), 2u) << "block 7 waits for 6";

    queue(tx, 9, 1);
    Packet again = send(tx);
    EXPECT_EQ(again.status.blockIndex, 6u);
    EXPECT_EQ(again.status.eventCount, 1u) << "alone, before the new event";
    io::BitStream s(again.bytes.data(), static_cast<unsigned int>(again.bytes.size()));
    s.setBitSize(again.bits);
    s.startReading();
    std::uint32_t v = 0;
    s.readUInt(v, 15);
    EXPECT_EQ(v >> 14, 1u) << "the resend bit";
    ASSERT_TRUE(receive(rx, again));
    EXPECT_EQ(drain(rx), (std::vector<std::uint32_t>{7, 8}));
    report(tx, again, true);
    ASSERT_EQ(BlobEvent::confirmed().size(), 4u);
    EXPECT_EQ(BlobEvent::confirmed()[2].first, 7u);
    EXPECT_EQ(BlobEvent::confirmed()[3].first, 8u);
    Packet next = send(tx);
    EXPECT_EQ(next.status.blockIndex, 8u);
    ASSERT_TRUE(receive(rx, next));
    EXPECT_EQ(drain(rx), (std::vector<std::uint32_t>{9}));
}

TEST_F(EventManagerTest, EventSizeLimitAndWritesThatFail) {
    LogCapture log;
    const unsigned int exact = 1024 - BlobEvent::wireBits(0);
    queue(tx, 1, 1, exact);
    queue(tx, 2, 1, exact + 1);
    BlobEvent* bad = new BlobEvent(8, 3);
    bad->m_ranged = 9; // out of its range [0, 7]
    tx.addEvent(bad);
    queue(tx, 4, 1);
    Packet p = send(tx);
    EXPECT_EQ(p.status.eventCount, 2u) << "the oversized and the failing event are dropped";
    ASSERT_TRUE(receive(rx, p));
    EXPECT_EQ(drain(rx), (std::vector<std::uint32_t>{1, 4}));
    EXPECT_TRUE(log.contains("bitSize > (uint)MaximumGameEventSizeEvent of type 18 size is too big1025"));
    EXPECT_TRUE(log.contains("(fatal error) Value out of bounds val: 9 lower 0 upper: 7"));
    EXPECT_EQ(tx.getError(), 0);
}

TEST_F(EventManagerTest, EventWithoutRoomWaitsForTheNextPayload) {
    queue(tx, 1, 1, 8);
    queue(tx, 2, 1, 900);
    Packet p = send(tx, 100); // 800 bits: the second event does not fit
    EXPECT_EQ(p.status.eventCount, 1u);
    EXPECT_EQ(tx.getSendQueueSize(), 1u);
    EXPECT_EQ(send(tx).status.eventCount, 1u);
}

TEST_F(EventManagerTest, DiscardFlagDropsEventsAtOnce) {
    GameEventManager discard(true);
    auto* e = new BlobEvent(8, 1);
    e->addRef();
    EXPECT_TRUE(discard.addEvent(e));
    EXPECT_EQ(e->getRef(), 1u) << "the manager released its reference";
    e->release();
    EXPECT_FALSE(tx.addEvent(nullptr));
}

TEST_F(EventManagerTest, MalformedSectionsAreRefusedWithCodeTwo) {
    queue(tx, 1, 3);
    Packet good = send(tx);
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        unsigned int bits;
    };
    // Header cut short; unknown type id 33; events that end early.
    std::vector<Case> cases = {
        {"header ends early", {0x01}, 6},
        {"unknown type id", {}, 0},
        {"event ends early", good.bytes, good.bits - 3},
    };
    {
        io::BitStream s(4);
        s.writeUInt(1, 1), s.writeUInt(1, 8), s.writeUInt(0, 5), s.writeUInt(0, 1), s.writeUInt(33, 6);
        cases[1].bytes.assign(s.getBuffer(), s.getBuffer() + s.getByteSize());
        cases[1].bits = s.getBitSize();
    }
    for (const Case& c : cases) {
        GameEventManager m;
        Packet p;
        p.bytes = c.bytes;
        p.bits = c.bits;
        EXPECT_FALSE(receive(m, p)) << c.name;
        EXPECT_EQ(m.getError(), 2) << c.name;
        EXPECT_EQ(m.getReceiveQueueSize(), 0u) << c.name;
    }

    // A block index that is already parked.
    queue(tx, 10, 1);
    Packet b1 = send(tx);
    ASSERT_TRUE(receive(rx, b1)); // index 1 comes early and is parked
    EXPECT_FALSE(receive(rx, b1));
    EXPECT_EQ(rx.getError(), 2);
    ASSERT_TRUE(receive(rx, good));
    EXPECT_EQ(drain(rx), (std::vector<std::uint32_t>{1, 2, 3, 10})) << "earlier parked blocks stay";
}

// The ghost section of one connection: records and priorities, the section's layout,
// budgets and limits, and what a lost packet brings back.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Common/GhostManager.h"
#include "IO/BitStream.h"
#include "Game/Common/NetworkManager.h"
#include "support/LogCapture.h"

namespace {

using namespace kelo::ruv;
using io::NetworkableDescriptor;

// Writes `bits` bits of `pattern` and records the mask it was asked for.
class PatternNetworkable : public io::NetworkableBase {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == io::IID_INetworkable ? this : nullptr;
    }
    void init(void*) override {}
    void updateStateMask(unsigned int* mask) override { *mask |= report; }
    bool getNetUpdate(io::BitStream& s, io::BaseLineData*, unsigned int mask, int) override {
        masks.push_back(mask);
        for (unsigned int left = bits; left > 0;) {
            const unsigned int n = left > 32 ? 32 : left;
            if (!s.writeUInt(n == 32 ? pattern : pattern & ((1u << n) - 1), n)) return false;
            left -= n;
        }
        return true;
    }
    bool setNetUpdate(io::BitStream&, float, bool, io::BaseLineData*, int) override { return true; }
    void predict(float) override {}
    unsigned int report = 0;
    std::uint32_t pattern = 0x5A;
    unsigned int bits = 8;
    std::vector<unsigned int> masks;
};

struct Entry {
    unsigned int action;
    unsigned int netId;
    unsigned int length;
    std::uint32_t firstBits;
};
struct Section {
    bool present = false;
    unsigned int tick = 0, count = 0, control = 0;
    std::vector<Entry> entries;
    bool ok = true;
};

// Reads a ghost section as a client would.
Section decode(io::BitStream& s, unsigned int lengthBits = 11) {
    Section sec;
    s.startReading();
    std::uint32_t v = 0;
    sec.ok = s.readUInt(v, 1);
    sec.present = v == 1;
    if (!sec.present) return sec;
    std::uint32_t tick = 0, count = 0, control = 0;
    sec.ok = s.readUInt(tick, 32) && s.readUInt(count, 8) && s.readUInt(control, 1);
    sec.tick = tick, sec.count = count, sec.control = control;
    for (unsigned int i = 0; i < count && sec.ok; ++i) {
        Entry e{};
        std::uint32_t action = 0, net = 0, full = 0, len = 0, first = 0;
        sec.ok = s.readUInt(action, 2) && s.readUInt(net, 16);
        e.action = action, e.netId = net;
        if (action == 1) {
            sec.ok = sec.ok && s.readUInt(full, 1) && s.readUInt(len, lengthBits);
            e.length = len;
            if (len) {
                const unsigned int n = len > 8 ? 8 : len;
                sec.ok = sec.ok && s.readUInt(first, n) && (len == n || s.skipBits(len - n));
            }
            e.firstBits = first;
        }
        sec.entries.push_back(e);
    }
    return sec;
}

class GhostManagerTest : public ::testing::Test {
protected:
    GhostManagerTest() {
        m_saved = io::networkManager;
        io::networkManager = &nm;
    }
    ~GhostManagerTest() override { io::networkManager = m_saved; }

    // A descriptor of a networkable without a world object (always ghostable).
    NetworkableDescriptor* descriptor(PatternNetworkable** out = nullptr) {
        m_nets.push_back(std::make_unique<PatternNetworkable>());
        const std::uint16_t id = nm.addNetworkable(m_nets.back().get());
        if (out) *out = m_nets.back().get();
        return nm.getDescriptor(id);
    }
    // One frame: update, then one packet into a fresh stream.
    Section frame(GhostManager& g, unsigned int tick, io::BitStream& s, PacketStatus& st) {
        g.update(tick);
        s.clear();
        g.transmit(&s, st, 0);
        return decode(s, g.getLengthBits());
    }

    io::NetworkManager nm;
    io::NetworkManager* m_saved = nullptr;
    std::vector<std::unique_ptr<PatternNetworkable>> m_nets;
};

TEST_F(GhostManagerTest, NewRecordsStartAtTopPriorityWithEverythingPending) {
    GhostManager g(GMMLive, 40);
    g.setStreamManagerId(2);
    NetworkableDescriptor* d = descriptor();
    g.ghostObject(d, 3.0f, true);
    const GhostObject* r = g.findGhost(d->netId);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->priority, 10000.0f);
    EXPECT_EQ(r->pending.words[11], 0xFFFFFFFFu);
    EXPECT_FALSE(r->isStatic);

    struct Case {
        float current, given;
        bool keepHigher;
        float expected;
    } cases[] = {
        {10000.0f, 50.0f, true, 50.0f}, // at the top it takes the given one
        {80.0f, 50.0f, true, 80.0f},
        {80.0f, 50.0f, false, 50.0f},
        {20.0f, 50.0f, true, 50.0f},
    };
    for (const Case& c : cases) {
        g.ghostObject(d, c.current, false);
        g.ghostObject(d, c.given, c.keepHigher);
        EXPECT_EQ(r->priority, c.expected) << c.current << " " << c.given;
    }
}

TEST_F(GhostManagerTest, AnEmptySectionIsOneZeroBit) {
    GhostManager g(GMMLive, 40);
    io::BitStream s(64);
    PacketStatus st;
    EXPECT_EQ(g.transmit(&s, st, 0), 1u);
    EXPECT_EQ(s.getBitSize(), 1u);
    EXPECT_EQ(st.managerMask, 0u);
    EXPECT_EQ(g.getSaveListSize(), 0u);
}

TEST_F(GhostManagerTest, ASectionWithNothingInItStillDropsSpentRemovals) {
    // Records sent once (their priority spent) and then taken out of scope are dropped by the
    // next section even when nothing was weighed since: the section stays one 0 bit.
    GhostManager g(GMMLive, 40);
    NetworkableDescriptor* gone = descriptor();
    NetworkableDescriptor* back = descriptor();
    NetworkableDescriptor* reset = descriptor();
    for (NetworkableDescriptor* d : {gone, back, reset}) g.ghostObject(d, 1.0f, false);
    io::BitStream s(256);
    PacketStatus st;
    ASSERT_EQ(frame(g, 1, s, st).count, 3u);
    g.removeGhostObject(gone);
    g.removeGhostObject(back);
    g.ghostObject(back, 1.0f, false); // in scope again before anything was sent
    s.clear();
    EXPECT_EQ(g.transmit(&s, st, 0), 1u);
    EXPECT_EQ(s.getBitSize(), 1u);
    EXPECT_EQ(g.findGhost(gone->netId), nullptr);
    EXPECT_NE(g.findGhost(back->netId), nullptr);
    g.resetGhostStates(false);
    s.clear();
    EXPECT_EQ(g.transmit(&s, st, 0), 1u);
    EXPECT_EQ(g.getNumActiveGhosts(), 0);

    // Nothing to say, with and without room for the header the section reserves: without
    // it the section gives up before it would reset the compression vector.
    struct Room {
        unsigned int limit, budget;
        bool fits;
    } rooms[] = {{0, 0, true}, {44, 0, false}, {45, 0, true}, {2048, 38, false}, {2048, 42, true}};
    for (const Room& r : rooms) {
        s.clear();
        s.writeUInt(0, 3);
        s.setWriteLimit(r.limit);
        s.setCompressionVector(Vec3(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(g.transmit(&s, st, r.budget), 1u) << r.limit << " " << r.budget;
        EXPECT_EQ(s.getBitSize(), 4u);
        EXPECT_EQ(s.getWriteLimit(), r.limit);
        EXPECT_FALSE(s.getError());
        EXPECT_EQ(s.hasCompressionVector(), !r.fits) << r.limit << " " << r.budget;
    }
}

TEST_F(GhostManagerTest, SectionLayoutPerMode) {
    for (GhostManagerMode mode : {GMMLive, GMMRecording}) {
        GhostManager g(mode, 40);
        g.setStreamManagerId(2);
        PatternNetworkable* n = nullptr;
        NetworkableDescriptor* d = descriptor(&n);
        n->bits = 12;
        g.ghostObject(d, 1.0f, false);
        io::BitStream s(64);
        PacketStatus st;
        const Section sec = frame(g, 77, s, st);
        ASSERT_TRUE(sec.ok);
        EXPECT_TRUE(sec.present);
        EXPECT_EQ(sec.tick, 77u);
        EXPECT_EQ(sec.count, 1u);
        EXPECT_EQ(sec.control, 0u);
        ASSERT_EQ(sec.entries.size(), 1u);
        EXPECT_EQ(sec.entries[0].action, 1u);
        EXPECT_EQ(sec.entries[0].netId, d->netId);
        EXPECT_EQ(sec.entries[0].length, 12u);
        EXPECT_EQ(sec.entries[0].firstBits, 0x5Au);
        const unsigned int width = mode == GMMLive ? 11 : 13;
        EXPECT_EQ(s.getBitSize(), 42u + 2 + 16 + 1 + width + 12);
        EXPECT_EQ(st.managerMask, 1u << 2);
        EXPECT_EQ(st.ghostCount, 1u);
        EXPECT_EQ(n->masks.back(), 0xFFFFFFFFu);
        // Nothing pending any more: the next section is empty.
        EXPECT_FALSE(frame(g, 78, s, st).present);
    }
}

TEST_F(GhostManagerTest, PrioritiesAccumulateWhileARecordWaits) {
    GhostManager g(GMMLive, 1);
    PatternNetworkable *na = nullptr, *nb = nullptr;
    NetworkableDescriptor* a = descriptor(&na);
    NetworkableDescriptor* b = descriptor(&nb);
    for (NetworkableDescriptor* d : {a, b}) g.ghostObject(d, 0.0f, false); // creates at 10000
    g.ghostObject(a, 5.0f, false);
    g.ghostObject(b, 21.0f, false);
    io::BitStream s(256);
    PacketStatus st;
    std::vector<unsigned int> written;
    for (unsigned int tick = 1; tick <= 5; ++tick) {
        nb->report = 1; // b changes every frame
        g.updateStateMasks(nm.updateStateMasks());
        const Section sec = frame(g, tick, s, st);
        ASSERT_EQ(sec.entries.size(), 1u);
        written.push_back(sec.entries[0].netId);
    }
    // a waits at 5, 10, 15, 20 below b's 21 and wins with 25.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(written[i], b->netId) << i;
    EXPECT_EQ(written[4], a->netId);
    EXPECT_EQ(g.findGhost(a->netId)->accumulatedPriority, 0.0f);
}

TEST_F(GhostManagerTest, ALostPacketRestoresOnlyPartsNoLaterPacketCarries) {
    GhostManager g(GMMLive, 40);
    PatternNetworkable* n = nullptr;
    NetworkableDescriptor* d = descriptor(&n);
    g.ghostObject(d, 2.0f, false);
    g.ghostObject(d, 2.0f, false);
    io::BitStream s(256);
    PacketStatus st;
    frame(g, 1, s, st); // everything, delivered below
    n->report = 0x0F;
    g.updateStateMasks(nm.updateStateMasks());
    frame(g, 2, s, st); // carries 0x0F: lost
    n->report = 0x03;
    g.updateStateMasks(nm.updateStateMasks());
    frame(g, 3, s, st); // carries 0x03: in flight
    EXPECT_EQ(g.getSaveListSize(), 3u);

    bool delivered = true;
    g.handlePacketStatus(st, delivered);
    delivered = false;
    g.handlePacketStatus(st, delivered);
    const GhostObject* r = g.findGhost(d->netId);
    EXPECT_EQ(r->pending.words[0], 0x0Cu);
    EXPECT_EQ(r->priority, 10000.0f);

    // The parts come back as the current state, not the old bytes.
    n->report = 0;
    n->pattern = 0x77;
    const Section sec = frame(g, 4, s, st);
    ASSERT_EQ(sec.entries.size(), 1u);
    EXPECT_EQ(n->masks.back(), 0x0Cu);
    EXPECT_EQ(sec.entries[0].firstBits, 0x77u);
}

TEST_F(GhostManagerTest, LostRemovalsGoOutFirst) {
    GhostManager g(GMMLive, 40);
    NetworkableDescriptor* gone = descriptor();
    NetworkableDescriptor* other = descriptor();
    g.ghostObject(gone, 1.0f, false);
    io::BitStream s(256);
    PacketStatus st;
    frame(g, 1, s, st);
    bool delivered = true;
    g.handlePacketStatus(st, delivered);

    g.removeGhostObject(gone);
    Section sec = frame(g, 2, s, st);
    ASSERT_EQ(sec.entries.size(), 1u);
    EXPECT_EQ(sec.entries[0].action, 3u);
    EXPECT_EQ(g.findGhost(gone->netId), nullptr); // the record left with its removal
    delivered = false;
    g.handlePacketStatus(st, delivered);
    EXPECT_EQ(g.getResendQueueSize(), 1u);

    g.ghostObject(other, 1.0f, false); // a new record at top priority
    sec = frame(g, 3, s, st);
    ASSERT_EQ(sec.entries.size(), 2u);
    EXPECT_EQ(sec.entries[0].action, 3u);
    EXPECT_EQ(sec.entries[0].netId, gone->netId);
    EXPECT_EQ(sec.entries[1].netId, other->netId);
    EXPECT_EQ(g.getResendQueueSize(), 0u);
}

TEST_F(GhostManagerTest, OutOfGhostIdsIsLoggedOnceAndMakesNoRecord) {
    kzrtest::LogCapture log;
    GhostManager g(GMMLive, 40);
    std::vector<NetworkableDescriptor*> ds;
    for (int i = 0; i < 1025; ++i) ds.push_back(descriptor());
    for (NetworkableDescriptor* d : ds) g.ghostObject(d, 1.0f, false);
    EXPECT_EQ(g.getNumActiveGhosts(), 1023);
    EXPECT_EQ(g.findGhost(ds[1023]->netId), nullptr);
    EXPECT_EQ(log.count("Out of ghost ids, max:1023"), 1);
}

TEST_F(GhostManagerTest, AtMost255EntriesAndOversizedStatesAreHeldBack) {
    kzrtest::LogCapture log;
    GhostManager g(GMMRecording, 400);
    PatternNetworkable* huge = nullptr;
    NetworkableDescriptor* big = descriptor(&huge);
    huge->bits = 9000; // past the 13-bit length field
    g.ghostObject(big, 1.0f, false);
    for (int i = 0; i < 300; ++i) g.ghostObject(descriptor(), 1.0f, false);
    io::BitStream s(16384);
    PacketStatus st;
    const Section sec = frame(g, 1, s, st);
    ASSERT_TRUE(sec.ok);
    EXPECT_EQ(sec.count, 255u);
    EXPECT_EQ(sec.entries.size(), 255u);
    for (const Entry& e : sec.entries) EXPECT_NE(e.netId, big->netId);
    EXPECT_TRUE(log.contains(DT_Log, "more than its 13-bit length field holds"));
    // The rest is still pending for the next packet.
    EXPECT_EQ(frame(g, 2, s, st).count, 45u);
}

TEST_F(GhostManagerTest, AnEntryThatDoesNotFitGivesWayToASmallerOne) {
    GhostManager g(GMMLive, 40);
    PatternNetworkable *nb = nullptr, *ns = nullptr;
    NetworkableDescriptor* large = descriptor(&nb);
    NetworkableDescriptor* small = descriptor(&ns);
    nb->bits = 200;
    ns->bits = 4;
    g.ghostObject(large, 1.0f, false);
    g.ghostObject(small, 1.0f, false);
    g.ghostObject(large, 50.0f, false);
    g.ghostObject(small, 1.0f, false);
    io::BitStream s(64);
    s.setWriteLimit(150);
    PacketStatus st;
    g.update(1);
    g.transmit(&s, st, 0);
    const Section sec = decode(s);
    ASSERT_EQ(sec.entries.size(), 1u);
    EXPECT_EQ(sec.entries[0].netId, small->netId);
    EXPECT_LE(s.getBitSize(), 150u);
}

TEST_F(GhostManagerTest, TheServerRefusesAClientsGhostSection) {
    kzrtest::LogCapture log;
    GhostManager g(GMMLive, 40);
    io::BitStream s(8);
    s.writeUInt(1, 1);
    s.writeUInt(0, 32);
    s.startReading();
    EXPECT_FALSE(g.processReceivedPacket(&s));
    EXPECT_EQ(g.getError(), 2);
    EXPECT_TRUE(log.contains(DT_Log, "Failed to receive ghostmanager"));

    GhostManager quiet(GMMLive, 40);
    io::BitStream empty(8);
    empty.writeUInt(0, 1);
    empty.startReading();
    EXPECT_TRUE(quiet.processReceivedPacket(&empty));
}

} // namespace

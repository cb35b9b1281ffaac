// Client connections over UDP on loopback: a harness owns the network server and one
// connection per accepted peer and runs the server's frame order (ping, reports, received
// payloads and their events, then the next payload); the test client writes and reads the
// sections with its own code.
#include "StreamsTestSupport.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <thread>

#include "Game/Common/GameEventManager.h"
#include "Game/Common/GhostManager.h"
#include "Game/Common/PlayerActionManager.h"
#include "Game/GameEvents/ConnectionEvents.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "IO/Network/NetworkLayer/Socket/ISocketManager.h"
#include "IO/Network/ProtocolLayer/INetBanList.h"
#include "IO/Network/ProtocolLayer/NetServer.h"
#include "IO/Network/ProtocolLayer/PResult.h"
#include "Game/Common/NetworkManager.h"
#include "support/GameSections.h"
#include "support/NetTestClient.h"

using namespace streamstest;
using kzrtest::FakePlayer;
using kzrtest::NetTestClient;

namespace {

constexpr std::uint32_t kVersion = 269061644;

struct NoBans : io::INetBanList {
    bool isAddressBanned(const io::ISocket::Address*) override { return false; }
};

// The game server's side of the frame, reduced to the connections.
class Harness {
public:
    explicit Harness(FakeGameServer& game) : m_game(game) {
        io::setSocketManager();
        server = new io::NetServer();
        server->setVersion(kVersion);
        server->setBanList(&m_bans);
        server->setReceiveWaitTime(0.02f);
        ok = server->init("127.0.0.1", 0, true) == io::PROk;
        port = ntohs(server->getListenAddress().port);
    }
    ~Harness() {
        server->shutDown();
        server->release();
        for (auto& c : connections) m_game.connections.erase(c.first);
    }

    // One frame of the server.
    void frame() {
        for (auto& [id, c] : connections) {
            int ms = 0;
            if (server->getPing(id, &ms)) c->setPing(ms);
            bool delivered = false;
            while (server->getPacketDeliveryStatus(id, delivered))
                if (!c->handlePacketStatusNotification(delivered)) drop(id);
        }
        int id = -1;
        unsigned char buf[1472];
        unsigned int len = 0;
        for (std::int32_t r; (r = server->receive(&id, buf, &len)) != io::PRNoPacket;) {
            if (r == io::PRNewConnection) {
                accept(id);
            } else if (r == io::PROk && connections.count(id)) {
                io::BitStream in(buf, len);
                in.setBitSize(len * 8);
                in.startReading();
                if (!connections[id]->processReceivedPacket(&in)) drop(id);
            } else if (r != io::PROk) {
                forget(id);
            }
        }
        for (int d : m_dropped) {
            server->closeConnection(d, io::PRDisconnect, "");
            forget(d);
        }
        m_dropped.clear();
        if (beforeSend) beforeSend();
        for (auto& [cid, c] : connections) {
            if (!c->transmitMsgs()) {
                m_dropped.push_back(cid);
                continue;
            }
            io::BitStream* out = c->getOutgoingStream();
            if (out->getBitSize() == 0) continue;
            if (server->bufferPacket(cid, out, 0) == io::PROk) server->send(cid);
        }
    }
    // Runs frames until the condition holds or 5 s have passed.
    template <class F>
    bool runUntil(F done) {
        const auto end = NetTestClient::nowMs() + 5000;
        while (!done()) {
            if (NetTestClient::nowMs() > end) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    TestServerConnection* connection(int id) { return connections.count(id) ? connections[id].get() : nullptr; }

    io::NetServer* server = nullptr;
    bool ok = false;
    unsigned short port = 0;
    std::map<int, std::unique_ptr<TestServerConnection>> connections;
    std::map<int, std::unique_ptr<FakePlayer>> players;
    std::map<int, std::unique_ptr<ActionBuffer>> buffers;
    std::vector<int> dropped;
    // Runs after the received payloads and before the payloads are built.
    std::function<void()> beforeSend;

private:
    void accept(int id) {
        auto c = std::make_unique<TestServerConnection>();
        c->setConnectionId(id);
        auto p = std::make_unique<FakePlayer>(id);
        p->remote = true;
        auto b = std::make_unique<ActionBuffer>();
        p->actionBuffer = b.get();
        c->setPlayer(p.get());
        c->getGameEventManager()->addEvent(new ChallengeEvent(c->initChallengeString(nullptr), ""));
        m_game.connections[id] = c.get();
        connections[id] = std::move(c);
        players[id] = std::move(p);
        buffers[id] = std::move(b);
    }
    void drop(int id) {
        m_dropped.push_back(id);
        dropped.push_back(id);
    }
    void forget(int id) {
        m_game.connections.erase(id);
        connections.erase(id);
    }

    FakeGameServer& m_game;
    NoBans m_bans;
    std::vector<int> m_dropped;
};

class LoopbackTest : public StreamsTest {
protected:
    void SetUp() override {
        StreamsTest::SetUp();
        ASSERT_EQ(gameEventRegistry.getTypeIdBits(), kzrtest::kEventTypeIdBits);
        harness = std::make_unique<Harness>(server);
        ASSERT_TRUE(harness->ok);
    }
    void TearDown() override {
        harness.reset();
        StreamsTest::TearDown();
    }
    // Connects a client and has the server accept it.
    int join(NetTestClient& c) {
        const int id = c.connect("", kVersion);
        EXPECT_GE(id, 0);
        EXPECT_TRUE(harness->runUntil([&] { return harness->connection(id) != nullptr; }));
        return id;
    }
    // The next data packet of the server, parsed by the client's own reader.
    bool nextPayload(NetTestClient& c, kzrtest::ServerPayload& p) {
        NetTestClient::Reply r;
        const auto end = NetTestClient::nowMs() + 5000;
        while (NetTestClient::nowMs() < end) {
            harness->frame();
            if (c.waitFor(NetTestClient::Data, r, 5)) {
                EXPECT_TRUE(kzrtest::parseServerPayload(r.payload, p)) << "payload of " << r.payload.size() << " bytes";
                return true;
            }
        }
        return false;
    }
    std::unique_ptr<Harness> harness;
};

} // namespace

TEST_F(LoopbackTest, ServerChallengesAndTakesTheClientsSections) {
    NetTestClient client(harness->port);
    const int id = join(client);

    kzrtest::ServerPayload first;
    ASSERT_TRUE(nextPayload(client, first));
    ASSERT_TRUE(first.hasBlock);
    EXPECT_EQ(first.count, 1u);
    EXPECT_EQ(first.blockIndex, 0u);
    ASSERT_EQ(first.events.size(), 1u);
    EXPECT_EQ(first.events[0].type, 1u);
    EXPECT_EQ(first.events[0].challenge, std::string(harness->connection(id)->getChallenge(), 10));
    EXPECT_EQ(first.events[0].modName, "");
    EXPECT_FALSE(first.ghostPresent);
    EXPECT_EQ(first.bits, 1u + 15 + 6 + 88 + 1);

    // The client answers: three actions and a block of admission, chat, data and a request.
    kzrtest::ClientPayload p;
    p.actions.resize(3);
    p.actions[1].axes[0] = -123;
    p.actions[2].lowButtons = 1;
    p.firstIndex = 11;
    p.interpolation = 90;
    p.hasBlock = true;
    const auto line = kzrtest::stringBlock("hi", 1, 4, 9, 2, 3);
    const std::vector<std::uint8_t> team = {2, 0, 0, 0};
    p.events = {kzrtest::challengeResponseEvent(kVersion),
                kzrtest::connectionTypeEvent(5),
                kzrtest::stringBlockHeader(static_cast<unsigned int>(line.size())),
                kzrtest::stringBlockChunk(line),
                kzrtest::dataBlockHeader(3, 6),
                kzrtest::dataBlockChunk({'a', 'b', 'c'}),
                kzrtest::postRemoteEvent(6, 7, 0.0f, team)};
    client.sendData(p.build());
    ASSERT_TRUE(harness->runUntil([&] { return harness->buffers[id]->size() == 3; }));

    EXPECT_EQ(server.challengeVersions, (std::vector<std::pair<int, std::uint32_t>>{{id, kVersion}}));
    EXPECT_EQ(harness->connection(id)->getConnectionType(), CTLanT1);
    EXPECT_EQ(harness->players[id]->interpolationTime, 90u);
    std::vector<int> indexes;
    for (const auto& a : harness->buffers[id]->m_actions) indexes.push_back(a.index);
    EXPECT_EQ(indexes, (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(harness->buffers[id]->m_actions.begin()->axes[0], 0);
    EXPECT_EQ(std::next(harness->buffers[id]->m_actions.begin())->axes[0], -123);

    ASSERT_EQ(recorder.posted.size(), 3u);
    EXPECT_EQ(recorder.posted[0].id, 11u);
    EXPECT_EQ(recorder.posted[0].sender, id) << "the connection, not the claimed sender 9";
    EXPECT_EQ(recorder.posted[0].text, "hi");
    EXPECT_EQ(recorder.posted[0].first, 2u);
    EXPECT_EQ(recorder.posted[1].id, 1u);
    EXPECT_EQ(recorder.posted[1].blockType, 6u);
    EXPECT_EQ(recorder.posted[1].connection, id);
    EXPECT_EQ(recorder.posted[1].data, (std::vector<unsigned char>{'a', 'b', 'c'}));
    EXPECT_EQ(recorder.posted[2].id, 7u);
    EXPECT_EQ(recorder.posted[2].source, id);
    EXPECT_EQ(recorder.posted[2].data[0], 2);
}

TEST_F(LoopbackTest, EndOfRoundGuardIsPostedWhenTheClientAcknowledgesIt) {
    NetTestClient client(harness->port);
    const int id = join(client);
    kzrtest::ServerPayload challenge;
    ASSERT_TRUE(nextPayload(client, challenge));

    harness->connection(id)->getGameEventManager()->addEvent(
        new PostRemoteEvent(EC_Network, NEEndOfRoundGuard, false, nullptr, 0, 0.0f));
    kzrtest::ServerPayload guard;
    ASSERT_TRUE(nextPayload(client, guard));
    ASSERT_EQ(guard.events.size(), 1u);
    EXPECT_EQ(guard.events[0].type, 11u);
    EXPECT_EQ(guard.events[0].id, 20u);
    EXPECT_EQ(guard.blockIndex, 1u);
    EXPECT_TRUE(recorder.posted.empty());

    // Any data packet of the client carries its acknowledgements.
    client.sendData(kzrtest::ClientPayload().build());
    ASSERT_TRUE(harness->runUntil([&] { return !recorder.posted.empty(); }));
    EXPECT_EQ(recorder.posted[0].id, 20u);
    EXPECT_EQ(recorder.posted[0].source, id);
    EXPECT_EQ(harness->connection(id)->getGameEventManager()->getNumUnconfirmed(), 1);
}

TEST_F(LoopbackTest, MalformedSectionsDropTheClient) {
    LogCapture log;
    struct Case {
        const char* name;
        kzrtest::ClientPayload payload;
    };
    std::vector<Case> cases(6);
    cases[0].name = "a ghost section from a client";
    cases[0].payload.ghostPresent = 1;
    cases[1].name = "a payload that ends inside the event header";
    cases[1].payload.hasBlock = true;
    cases[1].payload.events = {kzrtest::kickBanEvent(1, true, 0)};
    cases[1].payload.withGhostSection = false;
    cases[2].name = "a chunk longer than 63 bytes";
    cases[2].payload.hasBlock = true;
    cases[2].payload.events = {kzrtest::dataBlockChunk(std::vector<std::uint8_t>(64, 1))};
    cases[3].name = "an unknown event type";
    cases[3].payload.hasBlock = true;
    cases[3].payload.events = {kzrtest::WireEvent()};
    cases[3].payload.events[0].type = 33;
    cases[4].name = "seven actions";
    cases[4].payload.actions.resize(7);
    cases[5].name = "a data block header over 64 KiB";
    cases[5].payload.hasBlock = true;
    cases[5].payload.events = {kzrtest::dataBlockHeader(70000, 1)};
    for (Case& c : cases) {
        NetTestClient client(harness->port);
        const int id = join(client);
        std::vector<std::uint8_t> bytes = c.payload.build();
        if (!c.payload.withGhostSection) bytes.resize(1); // the section stops in its header
        client.sendData(bytes);
        ASSERT_TRUE(harness->runUntil([&] { return harness->connection(id) == nullptr; })) << c.name;
        NetTestClient::Reply r;
        EXPECT_TRUE(client.waitFor(NetTestClient::Disconnect, r, 2000)) << c.name;
    }
    EXPECT_EQ(harness->dropped.size(), cases.size());

    // A kick notice that a client sends is dropped, the client stays.
    NetTestClient client(harness->port);
    const int id = join(client);
    kzrtest::ClientPayload kick;
    kick.hasBlock = true;
    kick.events = {kzrtest::kickBanEvent(id, true, 0)};
    client.sendData(kick.build());
    ASSERT_TRUE(harness->runUntil([&] { return log.contains("Server shouldnt get KickBanEvents from outside."); }));
    EXPECT_NE(harness->connection(id), nullptr);
}

namespace {

// Two 16-bit parts (mask bits 0 and 1); an update writes its 2-bit mask and then the
// current value of each part it names.
class LoopbackPartsNetworkable : public io::NetworkableBase {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == io::IID_INetworkable ? this : nullptr;
    }
    void init(void*) override {}
    void updateStateMask(unsigned int* mask) override {
        *mask |= changed;
        changed = 0;
    }
    bool getNetUpdate(io::BitStream& s, io::BaseLineData*, unsigned int mask, int) override {
        s.writeUInt(mask & 3u, 2);
        for (int part = 0; part < 2; ++part)
            if (mask >> part & 1u) s.writeUInt(value[part], 16);
        return !s.getError();
    }
    bool setNetUpdate(io::BitStream&, float, bool, io::BaseLineData*, int) override { return false; }
    void predict(float) override {}
    std::uint32_t value[2] = {};
    unsigned int changed = 0;
};

// A ghost entry as the test client reads it.
struct LoopbackGhostEntry {
    unsigned int action = 0, netId = 0, mask = 0;
    int part[2] = {-1, -1};
};

// The ghost section of a server payload, read with the client's own reader from where the
// event section ended (the section's present bit is the last bit the payload reader took).
std::vector<LoopbackGhostEntry> readGhostEntries(const std::vector<std::uint8_t>& payload,
                                                 const kzrtest::ServerPayload& p) {
    std::vector<LoopbackGhostEntry> out;
    if (!p.ghostPresent) return out;
    kzrtest::BitReader r(payload.data(), payload.size());
    r.get(p.bits);
    r.get(32); // tick
    const unsigned int count = static_cast<unsigned int>(r.get(8));
    EXPECT_EQ(r.get(1), 0u) << "no control object";
    for (unsigned int i = 0; i < count && r.ok(); ++i) {
        LoopbackGhostEntry e;
        e.action = static_cast<unsigned int>(r.get(2));
        e.netId = static_cast<unsigned int>(r.get(16));
        if (e.action == 1) {
            r.get(1);
            const unsigned int length = static_cast<unsigned int>(r.get(11));
            e.mask = static_cast<unsigned int>(r.get(2));
            unsigned int used = 2;
            for (int part = 0; part < 2; ++part)
                if (e.mask >> part & 1u) e.part[part] = static_cast<int>(r.get(16)), used += 16;
            EXPECT_EQ(length, used);
        }
        out.push_back(e);
    }
    EXPECT_TRUE(r.ok());
    return out;
}

} // namespace

TEST_F(LoopbackTest, UnacknowledgedPacketsComeBackAsCurrentStateAndRemovalsFirst) {
    io::NetworkManager nm;
    io::NetworkManager* savedManager = io::networkManager;
    io::networkManager = &nm;
    LoopbackPartsNetworkable a, b;
    a.value[0] = 10, a.value[1] = 11, b.value[0] = 20, b.value[1] = 21;
    const std::uint16_t aId = nm.addNetworkable(&a), bId = nm.addNetworkable(&b);

    NetTestClient client(harness->port);
    const int id = join(client);
    kzrtest::ServerPayload challenge;
    ASSERT_TRUE(nextPayload(client, challenge));
    client.autoAnswer = false;
    GhostManager* ghosts = harness->connection(id)->getGhostManager();
    ghosts->ghostObject(nm.getDescriptor(aId), -1.0f, false);
    ghosts->ghostObject(nm.getDescriptor(bId), -1.0f, false);
    unsigned int tick = 0;
    // Changes are collected only once `collect` allows, so that a change and a report can
    // be made to meet in one packet whatever the timing of the loopback.
    std::function<bool()> collect = [] { return true; };
    harness->beforeSend = [&] {
        if (collect()) ghosts->updateStateMasks(nm.updateStateMasks());
        ghosts->update(++tick);
    };
    // The next packet of the server with its ghost entries; booked (acknowledged with the
    // client's next packet) only when asked.
    auto next = [&](bool book) {
        NetTestClient::Reply r;
        const auto end = NetTestClient::nowMs() + NetTestClient::kWaitMs;
        while (NetTestClient::nowMs() < end) {
            harness->frame();
            if (client.waitFor(NetTestClient::Data, r, 5)) break;
        }
        EXPECT_FALSE(r.payload.empty()) << "no packet came";
        if (book) client.bookData(r);
        kzrtest::ServerPayload p;
        // The payload reader takes the sections up to the ghost section's present bit.
        EXPECT_TRUE(kzrtest::parseServerPayload(r.payload, p) || p.ghostPresent);
        return readGhostEntries(r.payload, p);
    };
    auto acknowledge = [&] { client.sendData(kzrtest::ClientPayload().build()); };
    auto find = [](const std::vector<LoopbackGhostEntry>& entries, unsigned int netId) {
        for (const auto& e : entries)
            if (e.netId == netId) return e;
        return LoopbackGhostEntry{};
    };

    // P1: both whole, never acknowledged.
    auto p1 = next(false);
    ASSERT_EQ(p1.size(), 2u);
    EXPECT_EQ(find(p1, aId).mask, 3u);
    // P2 carries A's changed first part; B's second part changes without being reported.
    a.value[0] = 12, a.changed = 1;
    b.value[1] = 22;
    auto p2 = next(true);
    ASSERT_EQ(p2.size(), 1u);
    EXPECT_EQ(p2[0].mask, 1u);
    EXPECT_EQ(p2[0].part[0], 12);
    // The acknowledgement reports P1 lost: A's second part (P2 carried the first) and all
    // of B come back, with the values they have now.
    acknowledge();
    auto p3 = next(true);
    ASSERT_EQ(p3.size(), 2u);
    const LoopbackGhostEntry a3 = find(p3, aId), b3 = find(p3, bId);
    EXPECT_EQ(a3.mask, 2u);
    EXPECT_EQ(a3.part[1], 11);
    EXPECT_EQ(b3.mask, 3u);
    EXPECT_EQ(b3.part[0], 20);
    EXPECT_EQ(b3.part[1], 22) << "the current value, not the lost packet's 21";
    acknowledge();

    // P4 removes A and is lost; P5 carries a change of B; the removal goes out again
    // first in P6, ahead of B's next change.
    ghosts->removeGhostObject(nm.getDescriptor(aId));
    auto p4 = next(false);
    ASSERT_EQ(p4.size(), 1u);
    EXPECT_EQ(p4[0].action, 3u);
    b.value[0] = 30, b.changed = 1;
    auto p5 = next(true);
    ASSERT_EQ(p5.size(), 1u);
    EXPECT_EQ(p5[0].netId, bId);
    b.value[0] = 31, b.changed = 1;
    collect = [&] { return ghosts->getResendQueueSize() > 0; };
    acknowledge();
    auto p6 = next(true);
    ASSERT_EQ(p6.size(), 2u);
    EXPECT_EQ(p6[0].action, 3u);
    EXPECT_EQ(p6[0].netId, aId);
    EXPECT_EQ(p6[1].netId, bId);
    EXPECT_EQ(p6[1].part[0], 31);

    harness->beforeSend = nullptr;
    nm.removeNetworkable(aId);
    nm.removeNetworkable(bId);
    io::networkManager = savedManager;
}

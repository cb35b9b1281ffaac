// The receiving side of the ghost section: what a server's ghost manager writes, a
// client's reads back (first update activates, removal deactivates, unknown ids are
// skipped by their length), and sections that cannot be read fail with error 2.
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Common/GhostManager.h"
#include "IO/BitStream.h"
#include "Game/Common/NetworkManager.h"
#include "Scene/Object/WorldServices.h"
#include "support/LogCapture.h"

namespace {

using namespace kelo::ruv;
using io::NetworkableDescriptor;

// Writes `bits` bits of its value; reads `readBits` bits (by default as many) and keeps them.
class ReadBackNetworkable : public io::NetworkableBase {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == io::IID_INetworkable ? this : nullptr;
    }
    void init(void*) override {}
    void updateStateMask(unsigned int* mask) override { *mask |= changed; }
    bool getNetUpdate(io::BitStream& s, io::BaseLineData*, unsigned int, int) override {
        return s.writeUInt(value & ((1u << bits) - 1), bits);
    }
    bool setNetUpdate(io::BitStream& s, float time, bool full, io::BaseLineData*, int) override {
        std::uint32_t v = 0;
        if (!s.readUInt(v, readBits ? readBits : bits)) return false;
        received.push_back(v);
        fullFlags.push_back(full);
        lastTime = time;
        return true;
    }
    void predict(float) override {}
    unsigned int changed = 0;
    std::uint32_t value = 0;
    unsigned int bits = 8;
    unsigned int readBits = 0;
    std::vector<std::uint32_t> received;
    std::vector<bool> fullFlags;
    float lastTime = 0.0f;
};

class ClientSideLogic : public world::IGameLogicState {
public:
    bool isServer() const override { return server; }
    bool isLevelLoaded() const override { return true; }
    bool server = false;
};

// Two sides in one process: the server's registry writes, the client's reads; each side
// registers its own networkables under the same ids.
class GhostReadTest : public ::testing::Test {
protected:
    GhostReadTest() : server(GMMLive, 40), client(GMMLive, 40) {
        m_savedManager = io::networkManager;
        m_savedLogic = world::gameLogicState;
        world::gameLogicState = &logic;
        server.setStreamManagerId(2);
        client.setStreamManagerId(2);
    }
    ~GhostReadTest() override {
        io::networkManager = m_savedManager;
        world::gameLogicState = m_savedLogic;
    }
    // A networkable on each side under the same id; the client's only when `onClient`.
    std::uint16_t pair(std::uint32_t value, unsigned int bits, bool onClient = true) {
        m_nets.push_back(std::make_unique<ReadBackNetworkable>());
        ReadBackNetworkable* s = m_nets.back().get();
        s->value = value, s->bits = bits;
        const std::uint16_t id = serverNm.addNetworkable(s);
        if (onClient) {
            m_nets.push_back(std::make_unique<ReadBackNetworkable>());
            ReadBackNetworkable* c = m_nets.back().get();
            c->bits = bits;
            c->ghostActive = false;
            clientNm.addNetworkable(c, id);
            clientSide[id] = c;
        }
        server.ghostObject(serverNm.getDescriptor(id), 1.0f, false);
        return id;
    }
    // One server frame into a fresh stream, read by the client.
    bool exchange(unsigned int tick) {
        io::networkManager = &serverNm;
        server.update(tick);
        stream.clear();
        server.transmit(&stream, status, 0);
        io::networkManager = &clientNm;
        stream.startReading();
        return client.processReceivedPacket(&stream);
    }

    io::NetworkManager serverNm, clientNm;
    GhostManager server, client;
    ClientSideLogic logic;
    io::BitStream stream{2048};
    PacketStatus status;
    std::map<std::uint16_t, ReadBackNetworkable*> clientSide;
    std::vector<std::unique_ptr<ReadBackNetworkable>> m_nets;
    io::NetworkManager* m_savedManager = nullptr;
    world::IGameLogicState* m_savedLogic = nullptr;
};

TEST_F(GhostReadTest, UpdatesActivateAndRemovalsDeactivateUnknownIdsAreSkipped) {
    const std::uint16_t a = pair(0xA5, 8);
    const std::uint16_t unknown = pair(0x1234, 13, false);
    const std::uint16_t b = pair(0x3C, 6);
    ASSERT_TRUE(exchange(90));
    EXPECT_EQ(client.getTick(), 90u);
    EXPECT_DOUBLE_EQ(client.getTime(), 3.0);
    for (auto [id, value] : {std::pair<std::uint16_t, std::uint32_t>{a, 0xA5}, {b, 0x3C}}) {
        ReadBackNetworkable* n = clientSide[id];
        ASSERT_EQ(n->received.size(), 1u) << id;
        EXPECT_EQ(n->received[0], value);
        // The first update is taken whole and brings the networkable into being.
        EXPECT_TRUE(n->fullFlags[0]);
        EXPECT_FLOAT_EQ(n->lastTime, 3000.0f);
        EXPECT_TRUE(n->ghostActive);
        EXPECT_TRUE(clientNm.getActiveDescriptors().count(id));
    }
    EXPECT_FALSE(clientNm.getActiveDescriptors().count(unknown));
    EXPECT_EQ(stream.getBitsLeft(), 0u);

    // Out of scope: the removal deactivates it on the client.
    server.removeGhostObject(serverNm.getDescriptor(a));
    ASSERT_TRUE(exchange(91));
    EXPECT_FALSE(clientSide[a]->ghostActive);
    EXPECT_FALSE(clientNm.getActiveDescriptors().count(a));
    EXPECT_TRUE(clientNm.getActiveDescriptors().count(b));
}

TEST_F(GhostReadTest, UnreadableSectionsFailWithErrorTwo) {
    struct Case {
        const char* what;
        // Writes the section after its present bit.
        void (*write)(io::BitStream&);
        unsigned int clientReadBits;
    } cases[] = {
        {"header cut short", [](io::BitStream& s) { s.writeUInt(5, 20); }, 0},
        {"reserved action",
         [](io::BitStream& s) {
             s.writeUInt(0, 32), s.writeUInt(1, 8), s.writeUInt(0, 1);
             s.writeUInt(2, 2), s.writeUInt(700, 16);
         },
         0},
        {"length beyond the stream",
         [](io::BitStream& s) {
             s.writeUInt(0, 32), s.writeUInt(1, 8), s.writeUInt(0, 1);
             s.writeUInt(1, 2), s.writeUInt(999, 16), s.writeUInt(0, 1), s.writeUInt(2000, 11);
         },
         0},
        {"fewer entries than counted",
         [](io::BitStream& s) {
             s.writeUInt(0, 32), s.writeUInt(3, 8), s.writeUInt(0, 1);
             s.writeUInt(3, 2), s.writeUInt(999, 16);
         },
         0},
        {"state read short of its length",
         [](io::BitStream& s) {
             s.writeUInt(0, 32), s.writeUInt(1, 8), s.writeUInt(0, 1);
             s.writeUInt(1, 2), s.writeUInt(642, 16), s.writeUInt(0, 1), s.writeUInt(8, 11), s.writeUInt(0xFF, 8);
         },
         4},
    };
    for (const Case& c : cases) {
        GhostManager g(GMMLive, 40);
        io::NetworkManager nm;
        io::networkManager = &nm;
        ReadBackNetworkable n;
        n.readBits = c.clientReadBits;
        nm.addNetworkable(&n); // 642
        io::BitStream s(512);
        s.writeUInt(1, 1);
        c.write(s);
        s.startReading();
        EXPECT_FALSE(g.processReceivedPacket(&s)) << c.what;
        EXPECT_EQ(g.getError(), 2) << c.what;
        EXPECT_FALSE(s.getError()) << c.what;
        nm.removeNetworkable(642);
    }
}

TEST_F(GhostReadTest, OnlyAServerRefusesAPeersSection) {
    pair(0x11, 8);
    logic.server = true;
    kzrtest::LogCapture log;
    EXPECT_FALSE(exchange(1));
    EXPECT_TRUE(log.contains(DT_Log, "Failed to receive ghostmanager"));

    // A playback reads what was recorded whatever the rules say (13-bit lengths).
    GhostManager recorder(GMMRecording, 40), playback(GMMPlayback, 40);
    recorder.setStreamManagerId(2);
    io::networkManager = &serverNm;
    recorder.ghostObject(serverNm.getDescriptor(642), 1.0f, false);
    recorder.update(2);
    stream.clear();
    recorder.transmit(&stream, status, 0);
    io::networkManager = &clientNm;
    stream.startReading();
    EXPECT_TRUE(playback.processReceivedPacket(&stream));
    EXPECT_EQ(clientSide[642]->received.back(), 0x11u);
}

} // namespace

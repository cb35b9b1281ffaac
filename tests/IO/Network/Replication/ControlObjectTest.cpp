// The control-object block: full states into rotating baselines, deltas against the
// acknowledged one, the action id's sign, the parachute's soldier and refused blocks.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Common/GhostManager.h"
#include "Game/Common/PlayerAction.h"
#include "IO/BitStream.h"
#include "IO/Network/INetworkableObject.h"
#include "Game/Common/NetworkManager.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/SceneFixture.h"
#include "support/FakePlayer.h"
#include "support/LogCapture.h"

namespace {

using namespace kelo::ruv;
using namespace scenetest;

class StateNetworkable : public io::NetworkableBase {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == io::IID_INetworkable ? this : nullptr;
    }
    void init(void*) override {}
    void updateStateMask(unsigned int*) override {}
    bool getNetUpdate(io::BitStream& s, io::BaseLineData* b, unsigned int, int) override {
        baselineUsed.push_back(b != nullptr);
        for (unsigned int left = bits; left > 0;) {
            const unsigned int n = left > 16 ? 16 : left;
            if (!s.writeUInt(0xABCD & ((1u << n) - 1), n)) return false;
            left -= n;
        }
        return true;
    }
    bool setNetUpdate(io::BitStream& s, float, bool, io::BaseLineData* b, int) override {
        readWithBaseline.push_back(b != nullptr);
        return s.skipBits(readBits ? readBits : bits);
    }
    bool getBaseLine(io::BaseLineData& b) override {
        b.data[b.cursor++] = 0x42;
        return true;
    }
    void predict(float) override {}
    unsigned int bits = 8;
    unsigned int readBits = 0;
    std::vector<bool> readWithBaseline;
    std::vector<bool> baselineUsed;
    io::NetworkableObjectBase view;
};

class ControlSeat : public scenetest::TestObjectAs<world::IPlayerControlObject, IID_IPlayerControlObject> {
public:
    using TestObjectAs::TestObjectAs;
    void removeChildVehicle(IObject* child) override { removeChild(child); }
};

struct Block {
    bool present = false;
    unsigned int size = 0, sign = 0, magnitude = 0, control = 0, second = 0, delta = 0, index = 0;
};

// The control block of a ghost section, when its control flag is set.
Block decodeControlBlock(io::BitStream& s) {
    Block b;
    s.startReading();
    std::uint32_t present = 0, v = 0, count = 0, flag = 0;
    s.readUInt(present, 1);
    if (!present) return b;
    s.readUInt(v, 32);
    s.readUInt(count, 8);
    s.readUInt(flag, 1);
    if (!flag) return b;
    b.present = true;
    std::uint32_t x = 0;
    s.readUInt(x, 12), b.size = x;
    s.readUInt(x, 1), b.sign = x;
    s.readUInt(x, 31), b.magnitude = x;
    s.skipBits(96);
    s.readUInt(x, 16), b.control = x;
    s.readUInt(flag, 1);
    if (flag) s.readUInt(x, 16), b.second = x;
    s.readUInt(flag, 1); // soldier
    s.readUInt(x, 1), b.delta = x;
    s.readUInt(x, 3), b.index = x;
    return b;
}

class ControlObjectTest : public SceneFixture {
protected:
    ControlObjectTest() : g(GMMLive, 40) {
        m_saved = io::networkManager;
        io::networkManager = &nm;
        g.setStreamManagerId(2);
        player.actionBuffer = &actions;
        g.setPlayer(&player);
    }
    ~ControlObjectTest() override {
        for (IObject* r : m_roots) manager->destroyObject(r);
        manager->destroyObjects();
        io::networkManager = m_saved;
    }
    template <class T = TestObject>
    T* object(const std::string& templ, unsigned int cid = CID_TestTemplate) {
        TestTemplate* t = makeTemplate(templ);
        t->classId = cid;
        auto* o = new T(t);
        m_nets.push_back(std::make_unique<StateNetworkable>());
        StateNetworkable* n = m_nets.back().get();
        n->view.setObject(o);
        n->networkableObject = &n->view;
        o->networkable = n;
        m_roots.push_back(o);
        nm.addObject(o);
        g.addGhostable(n->netId);
        return o;
    }
    // One frame after the player's action `index` was applied.
    Block frame(int index) {
        actions.m_lastConsumedIndex = index;
        g.updatePlayerControlObject(&player, 0);
        g.update(static_cast<unsigned int>(index));
        stream.clear();
        g.transmit(&stream, status, 0);
        return decodeControlBlock(stream);
    }
    void deliverAll(bool delivered = true) {
        while (g.getSaveListSize()) g.handlePacketStatus(status, delivered);
    }

    io::NetworkManager nm;
    io::NetworkManager* m_saved = nullptr;
    GhostManager g;
    kzrtest::FakePlayer player{1, "p"};
    ActionBuffer actions;
    io::BitStream stream{2048};
    PacketStatus status;
    std::vector<std::unique_ptr<StateNetworkable>> m_nets;
    std::vector<IObject*> m_roots;
};

TEST_F(ControlObjectTest, FullStatesRotateAndFiveDeltasFollowAnAcknowledgedOne) {
    IObject* jeep = object("jeep");
    player.vehicle = jeep;
    Block b = frame(1);
    ASSERT_TRUE(b.present);
    EXPECT_EQ(b.control, jeep->getNetworkable()->netId);
    EXPECT_EQ(b.delta, 0u);
    EXPECT_EQ(b.index, 1u); // (0 + 1) mod 8
    b = frame(2); // not acknowledged yet: another full state
    EXPECT_EQ(b.delta, 0u);
    EXPECT_EQ(b.index, 2u);
    deliverAll();
    EXPECT_EQ(g.getAcknowledgedBaseLine(), 2);
    for (int i = 0; i < 5; ++i) {
        b = frame(3 + i);
        EXPECT_EQ(b.delta, 1u) << i;
        EXPECT_EQ(b.index, 2u) << i;
    }
    b = frame(8);
    EXPECT_EQ(b.delta, 0u);
    EXPECT_EQ(b.index, 3u);

    // A new control object starts over with a full state.
    deliverAll();
    IObject* tank = object("tank");
    player.vehicle = tank;
    b = frame(9);
    EXPECT_EQ(b.control, tank->getNetworkable()->netId);
    EXPECT_EQ(b.delta, 0u);
    EXPECT_EQ(b.index, 4u);
}

TEST_F(ControlObjectTest, OnlyANewActionSendsABlockAndNegativeIdsKeepTheirSign) {
    player.vehicle = object("jeep");
    EXPECT_TRUE(frame(-5).present);
    Block b = decodeControlBlock(stream);
    EXPECT_EQ(b.sign, 1u);
    EXPECT_EQ(b.magnitude, 5u);
    // The same action again: no block, the section carries nothing.
    EXPECT_FALSE(frame(-5).present);
    EXPECT_EQ(stream.getBitSize(), 1u);
}

TEST_F(ControlObjectTest, TheParachutesSoldierTravelsAsTheSecondNetId) {
    auto* chute = object<ControlSeat>("chute", 50600);
    IObject* soldier = object("soldier");
    player.vehicle = chute;
    player.defaultVehicle = soldier;
    const Block b = frame(1);
    EXPECT_EQ(b.control, chute->getNetworkable()->netId);
    EXPECT_EQ(b.second, soldier->getNetworkable()->netId);
    EXPECT_EQ(g.getSecondNetId(), soldier->getNetworkable()->netId);
}

TEST_F(ControlObjectTest, BlocksThatCannotBeSentAreLeftOut) {
    kzrtest::LogCapture log;
    IObject* jeep = object("jeep");
    player.vehicle = jeep;
    const std::uint16_t id = jeep->getNetworkable()->netId;
    static_cast<StateNetworkable*>(jeep->getNetworkable())->bits = 5000;
    EXPECT_FALSE(frame(1).present);
    EXPECT_TRUE(log.contains(DT_Log, "control object size is to big!!! "));
    EXPECT_EQ(stream.getBitSize(), 1u);

    nm.removeNetworkable(id);
    jeep->getNetworkable()->netId = id; // the player still names it
    EXPECT_FALSE(frame(2).present);
    EXPECT_TRUE(log.contains(DT_Log, "Control object not found"));
}

TEST_F(ControlObjectTest, AReaderAppliesFullStatesAndDeltasAndSkipsAnUnknownControlObject) {
    IObject* jeep = object("jeep");
    auto* n = static_cast<StateNetworkable*>(jeep->getNetworkable());
    player.vehicle = jeep;
    g.setCompressionVector(Vec3(1.0f, 2.0f, 3.0f));
    GhostManager reader(GMMPlayback, 40);
    reader.setPlayer(&player);
    auto read = [&](GhostManager& r) {
        stream.startReading();
        const bool ok = r.processReceivedPacket(&stream);
        EXPECT_EQ(stream.getBitsLeft(), 0u);
        return ok;
    };
    ASSERT_TRUE(frame(-7).present);
    ASSERT_TRUE(read(reader));
    EXPECT_EQ(reader.getReceivedActionId(), -7);
    EXPECT_EQ(reader.getCompressionVector().z, 3.0f);
    ASSERT_EQ(n->readWithBaseline.size(), 1u);
    EXPECT_FALSE(n->readWithBaseline[0]);
    deliverAll();
    ASSERT_EQ(frame(-6).delta, 1u);
    ASSERT_TRUE(read(reader));
    EXPECT_TRUE(n->readWithBaseline.back());

    // A reader that does not know the control object skips the block by its size.
    io::NetworkManager empty;
    io::networkManager = &empty;
    GhostManager stranger(GMMPlayback, 40);
    EXPECT_TRUE(read(stranger));
    io::networkManager = &nm;

    // Blocks that read other than their fields say fail the section: a state read one bit
    // short makes the sync size 1, which the player's data disagrees with; a size field one
    // short of the block.
    const unsigned int size = decodeControlBlock(stream).size;
    auto shortenSize = [&] {
        // The size field starts at bit 42, least significant bit first.
        unsigned char* bytes = stream.getBuffer();
        for (unsigned int i = 0; i < 12; ++i) {
            const unsigned int bit = 42 + i;
            bytes[bit / 8] = static_cast<unsigned char>((bytes[bit / 8] & ~(1u << (bit % 8))) |
                                                        (((size - 1) >> i & 1u) << (bit % 8)));
        }
    };
    struct Case {
        unsigned int readBits;
        bool flip;
        const char* text;
    } cases[] = {
        {n->bits - 1, false, "state bits differs read:0 expected:1"},
        {0, true, "Size differs bits read "},
    };
    for (const Case& c : cases) {
        kzrtest::LogCapture log;
        n->readBits = c.readBits;
        if (c.flip) shortenSize();
        GhostManager r(GMMPlayback, 40);
        r.setPlayer(&player);
        stream.startReading();
        EXPECT_FALSE(r.processReceivedPacket(&stream)) << c.text;
        EXPECT_EQ(r.getError(), 2);
        EXPECT_TRUE(log.contains(DT_Log, c.text)) << c.text;
    }
}

} // namespace

// Registration, id assignment, change collection and descriptor serialisation of the
// network manager, over small object trees and fake networkables.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Debug.h"
#include "Game/IGame.h"
#include "IO/BitStream.h"
#include "IO/Network/INetworkableObject.h"
#include "IO/Network/NetworkableInfo.h"
#include "Game/Common/NetworkManager.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/SceneFixture.h"
#include "support/LogCapture.h"
#include "support/NullGameServer.h"

namespace {

using namespace kelo::ruv;
using namespace scenetest;
using io::NetworkableDescriptor;
using io::NetworkManager;

// Reports a chosen mask, writes `bits` bits of `pattern`, reads 8 bits back.
class FakeNetworkable : public io::NetworkableBase {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == io::IID_INetworkable ? this : nullptr;
    }
    void init(void*) override {}
    void updateStateMask(unsigned int* mask) override { *mask |= report; }
    bool getNetUpdate(io::BitStream& s, io::BaseLineData* b, unsigned int mask, int precision) override {
        writes.push_back({mask, precision, b != nullptr});
        return s.writeUInt(pattern, bits);
    }
    bool setNetUpdate(io::BitStream& s, float, bool, io::BaseLineData*, int) override {
        std::uint32_t v = 0;
        s.readUInt(v, 8);
        received = v;
        return true;
    }
    int getMinimumBitSize() const override { return minBits; }
    void predict(float) override {}
    void addedToManager() override { ++added; }

    struct Write {
        unsigned int mask;
        int precision;
        bool withBaseline;
    };
    unsigned int report = 0;
    std::uint32_t pattern = 0xA5;
    unsigned int bits = 8;
    int minBits = 8;
    std::uint32_t received = 0;
    int added = 0;
    std::vector<Write> writes;
    io::NetworkableObjectBase view;
};

class Seat : public scenetest::TestObjectAs<world::IPlayerControlObject, IID_IPlayerControlObject> {
public:
    Seat(const IObjectTemplate* t, int pco) : TestObjectAs(t), pcoId(pco) {}
    void removeChildVehicle(IObject* child) override { removeChild(child); }
    int getPcoId() const override { return pcoId; }
    bool isOccupied() override { return occupied; }
    int pcoId;
    bool occupied = false;
};

class RecordingGame : public test::NullGameServer {
public:
    void addStaticGhost(NetworkableDescriptor* d) override { statics.push_back(d->netId); }
    void addScopableGhost(NetworkableDescriptor* d) override { scopables.push_back(d->netId); }
    void removeGhost(NetworkableDescriptor* d) override { removed.push_back(d->netId); }
    std::vector<std::uint16_t> statics, scopables, removed;
};

class NetworkManagerTest : public SceneFixture {
protected:
    NetworkManagerTest() {
        m_savedGame = game;
        game = &m_game;
    }
    ~NetworkManagerTest() override {
        for (IObject* r : m_roots) manager->destroyObject(r);
        manager->destroyObjects();
        game = m_savedGame;
    }

    FakeNetworkable* net(float basePriority = 1.0f) {
        m_nets.push_back(std::make_unique<FakeNetworkable>());
        m_nets.back()->basePriority = basePriority;
        return m_nets.back().get();
    }
    // Gives o a fake networkable whose object view points back at o.
    FakeNetworkable* attach(IObject* o, float basePriority = 1.0f) {
        FakeNetworkable* n = net(basePriority);
        n->view.setObject(o);
        n->networkableObject = &n->view;
        o->networkable = n;
        return n;
    }
    TestObject* root(const std::string& templ, float basePriority = 1.0f) {
        auto* o = new TestObject(templateOf(templ));
        attach(o, basePriority);
        m_roots.push_back(o);
        return o;
    }
    // An object may hold no object of its own template: each seat has a template of its own.
    Seat* seat(IObject* parent, int pcoId) {
        auto* s = new Seat(templateOf("seat" + std::to_string(pcoId)), pcoId);
        attach(s);
        parent->addChild(s);
        return s;
    }
    TestObject* part(IObject* parent, const std::string& templ) {
        auto* o = new TestObject(templateOf(templ));
        attach(o);
        parent->addChild(o);
        return o;
    }
    TestTemplate* templateOf(const std::string& name) {
        if (auto* t = static_cast<TestTemplate*>(templates->getTemplate(name))) return t;
        return makeTemplate(name);
    }

    RecordingGame m_game;
    IGame* m_savedGame = nullptr;
    std::vector<std::unique_ptr<FakeNetworkable>> m_nets;
    std::vector<IObject*> m_roots;
    NetworkManager nm;
};

TEST_F(NetworkManagerTest, AutomaticAndRequestedIds) {
    EXPECT_EQ(nm.addNetworkable(net(-1.0f)), 642);
    EXPECT_EQ(nm.addNetworkable(net(-1.0f)), 643);
    EXPECT_EQ(nm.assignId(5), 5);
    EXPECT_EQ(nm.assignId(0), 644);
    EXPECT_EQ(nm.assignId(700), 700);
    EXPECT_EQ(nm.assignId(0), 701);
    EXPECT_EQ(nm.getObject(0), nullptr);
    // A networkable without a world object is a static root.
    NetworkableDescriptor* d = nm.getDescriptor(642);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->root);
    EXPECT_EQ(m_game.statics, (std::vector<std::uint16_t>{642, 643}));
    EXPECT_EQ(static_cast<FakeNetworkable*>(d->getMainNetworkable())->added, 1);
}

TEST_F(NetworkManagerTest, AutomaticIdsWrapToTheStartAndSkipIdsInUse) {
    nm.addNetworkable(net(), 642);
    nm.addNetworkable(net(), 643);
    nm.addNetworkable(net(), 65535);
    // The next automatic id would be 65536: it wraps to 642 and skips 642, 643.
    EXPECT_EQ(nm.addNetworkable(net()), 644);
}

TEST_F(NetworkManagerTest, RefusedRegistrationsAreLoggedAndLeaveNothingBehind) {
    kzrtest::LogCapture log;
    FakeNetworkable* a = net();
    ASSERT_EQ(nm.addNetworkable(a, 650), 650);
    // Registering again names the id it has.
    EXPECT_EQ(nm.addNetworkable(a), 650);
    EXPECT_TRUE(log.contains(DT_Log, "Networkable already added to network manager, netId=650"));
    // A requested id in use.
    FakeNetworkable* b = net();
    EXPECT_EQ(nm.addNetworkable(b, 650), 0);
    EXPECT_EQ(b->netId, 0);
    EXPECT_TRUE(log.contains(DT_Log, "Duplicate descriptor detected error:650"));
    EXPECT_EQ(nm.getDescriptorMap().size(), 1u);
    // Removing an unknown id changes nothing.
    EXPECT_FALSE(nm.removeNetworkable(999));
    EXPECT_TRUE(nm.removeNetworkable(650));
    EXPECT_EQ(a->netId, 0);
    EXPECT_TRUE(nm.getDescriptorMap().empty());
}

TEST_F(NetworkManagerTest, SeatsOfATreeGetConsecutiveIdsDepthFirst) {
    TestObject* tank = root("tank");
    Seat* driver = seat(tank, 7);
    Seat* gunner = seat(driver, 8);
    Seat* commander = seat(tank, 9);
    // The tank itself is no player-control object: its seats are the units.
    EXPECT_EQ(nm.addObject(tank, 100), 0);
    EXPECT_EQ(driver->getNetworkable()->netId, 100);
    EXPECT_EQ(gunner->getNetworkable()->netId, 101);
    EXPECT_EQ(commander->getNetworkable()->netId, 102);
    EXPECT_EQ(nm.getDescriptor(101)->pcoId, 8);
    for (auto& [id, d] : nm.getDescriptorMap()) EXPECT_FALSE(d->root);
}

TEST_F(NetworkManagerTest, VehicleSeatsFormUnitsAndOnlyTheRootUnitIsRoot) {
    auto* vehicle = new Seat(templateOf("jeep"), 1);
    attach(vehicle);
    m_roots.push_back(vehicle);
    Seat* driver = seat(vehicle, 2);
    Seat* passenger = seat(vehicle, 3);
    EXPECT_EQ(nm.addObject(vehicle, 100), 100);
    EXPECT_EQ(driver->getNetworkable()->netId, 101);
    EXPECT_EQ(passenger->getNetworkable()->netId, 102);
    int roots = 0;
    for (auto& [id, d] : nm.getDescriptorMap()) roots += d->root;
    EXPECT_EQ(roots, 1);
    EXPECT_TRUE(nm.getDescriptor(100)->root);
    EXPECT_EQ(nm.getObject(101), driver);
    // Removing a seat takes its own subtree; removing the root takes the whole tree.
    EXPECT_TRUE(nm.removeNetworkable(101));
    EXPECT_EQ(driver->getNetworkable()->netId, 0);
    EXPECT_EQ(nm.getDescriptorMap().size(), 2u);
    EXPECT_TRUE(nm.removeNetworkable(100));
    EXPECT_TRUE(nm.getDescriptorMap().empty());
    EXPECT_EQ(m_game.removed.size(), 3u);
}

TEST_F(NetworkManagerTest, EqualPartsShareAGroupUnlessTheirInfoIsUnique) {
    TestObject* car = root("car");
    for (int i = 0; i < 4; ++i) part(car, "wheel");
    nm.addObject(car);
    NetworkableDescriptor* d = nm.getDescriptor(car->getNetworkable()->netId);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->uniqueNetProperties.size(), 2u);
    EXPECT_EQ(d->uniqueNetProperties[1].size(), 4u);

    auto* unique = new io::NetworkableInfo;
    unique->setIsUnique(true);
    TestObject* truck = root("truck");
    for (int i = 0; i < 4; ++i) part(truck, "tyre")->getNetworkable()->setNetworkableInfo(unique);
    unique->release();
    nm.addObject(truck);
    EXPECT_EQ(nm.getDescriptor(truck->getNetworkable()->netId)->uniqueNetProperties.size(), 5u);
}

TEST_F(NetworkManagerTest, BasePriorityChoosesStaticScopableOrNeverOffered) {
    TestObject* flag = root("flag", -1.0f);
    TestObject* jeep = root("jeep", 2.0f);
    TestObject* rock = root("rock", 0.0f);
    nm.addObject(flag);
    nm.addObject(jeep);
    nm.addObject(rock);
    EXPECT_EQ(nm.getStaticDescriptors().count(flag->getNetworkable()->netId), 1u);
    EXPECT_EQ(nm.getDynamicDescriptors().size(), 2u);
    EXPECT_EQ(m_game.statics, std::vector<std::uint16_t>{flag->getNetworkable()->netId});
    EXPECT_EQ(m_game.scopables, std::vector<std::uint16_t>{jeep->getNetworkable()->netId});
}

TEST_F(NetworkManagerTest, UnitsThatCannotBeReplicatedAreLoggedAndLeftOut) {
    kzrtest::LogCapture log;
    // Thirteen distinct parts need thirteen mask words.
    TestObject* big = root("big");
    for (int i = 0; i < 12; ++i) part(big, "part" + std::to_string(i));
    EXPECT_EQ(nm.addObject(big), 0);
    EXPECT_TRUE(log.contains(DT_Log, "Object big has to many statemasks (13)"));
    EXPECT_TRUE(nm.getDescriptorMap().empty());

    // A networkable part registered on its own is neither a root nor a player-control object.
    TestObject* car = root("car");
    TestObject* door = part(car, "door");
    EXPECT_EQ(nm.addNetworkable(door->getNetworkable()), 0);
    EXPECT_TRUE(log.contains(DT_Log, "Descriptors can only be assigned to PCO:s or RootObjects. RootObject = car"));
    EXPECT_TRUE(nm.getDescriptorMap().empty());
}

TEST_F(NetworkManagerTest, CachedLayoutIsRebuiltWhenATreeOfTheSameTemplateDiffers) {
    TestObject* a = root("car");
    for (int i = 0; i < 3; ++i) part(a, "wheel" + std::to_string(i));
    nm.addObject(a);
    // Same template, fewer parts: the old layout's indexes would run past the list.
    TestObject* b = root("car");
    part(b, "wheel0");
    nm.addObject(b);
    EXPECT_EQ(nm.getDescriptor(b->getNetworkable()->netId)->uniqueNetProperties.size(), 2u);
}

TEST_F(NetworkManagerTest, RegressAndHighestUsedIds) {
    nm.addNetworkable(net(), 3);
    EXPECT_EQ(nm.regressNetworkableIds(), 642);
    nm.addNetworkable(net(), 650);
    EXPECT_EQ(nm.regressNetworkableIds(), 651);
    EXPECT_EQ(nm.getHighestUsedNetID(), 650);
}

TEST_F(NetworkManagerTest, StateMasksLeaveOutUnchangedAndDisabledDescriptors) {
    TestObject* idle = root("idle");
    TestObject* moving = root("moving");
    TestObject* off = root("off");
    nm.addObject(idle);
    nm.addObject(moving);
    nm.addObject(off);
    static_cast<FakeNetworkable*>(moving->getNetworkable())->report = 0x10;
    static_cast<FakeNetworkable*>(off->getNetworkable())->report = 0x1;
    off->flags |= OFDisabled;
    FakeNetworkable* score = net(-1.0f);
    nm.addNetworkable(score);

    const auto& masks = nm.updateStateMasks();
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_EQ(masks[0].first->netId, moving->getNetworkable()->netId);
    EXPECT_EQ(masks[0].second.words[0], 0x10u);
    EXPECT_EQ(nm.getScopableRootDescriptors().size(), 2u); // idle and moving, not the disabled one

    score->report = 0x4;
    EXPECT_EQ(nm.updateStateMasks().size(), 2u);
}

TEST_F(NetworkManagerTest, ASeatIsScopedOnlyWhileOccupiedAndEachGroupHasItsMaskWord) {
    auto* jeep = new Seat(templateOf("jeep"), 1);
    attach(jeep);
    m_roots.push_back(jeep);
    Seat* driver = seat(jeep, 2);
    Seat* passenger = seat(jeep, 3);
    part(driver, "gun");
    nm.addObject(jeep);
    driver->occupied = true;
    FakeNetworkable* gun = static_cast<FakeNetworkable*>(driver->getChild()->getNetworkable());
    gun->report = 0x10;

    const auto& masks = nm.updateStateMasks();
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_EQ(masks[0].second.words[0], 0u);
    EXPECT_EQ(masks[0].second.words[1], 0x10u);

    const auto& roots = nm.getScopableRootDescriptors();
    ASSERT_EQ(roots.size(), 1u);
    std::vector<std::uint16_t> ids;
    for (auto& [view, d] : roots.front()) ids.push_back(d->netId);
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), passenger->getNetworkable()->netId), 0);
}

TEST_F(NetworkManagerTest, SerialisationWritesFirstMembersAndEveryMemberReadsTheSameBits) {
    TestObject* car = root("car");
    for (int i = 0; i < 4; ++i) part(car, "wheel");
    nm.addObject(car);
    NetworkableDescriptor* d = nm.getDescriptor(car->getNetworkable()->netId);
    ASSERT_EQ(d->uniqueNetProperties.size(), 2u);
    EXPECT_EQ(d->minimumBitSize, 16);
    auto* chassis = static_cast<FakeNetworkable*>(d->uniqueNetProperties[0][0]);
    auto* wheel = static_cast<FakeNetworkable*>(d->uniqueNetProperties[1][0]);
    chassis->pattern = 0x11;
    wheel->pattern = 0x22;

    io::BitStream s(64);
    io::NetworkableStateMask mask;
    mask.words[0] = 0x3;
    mask.words[1] = 0x8;
    ASSERT_TRUE(nm.getNetUpdate(s, d, &mask, io::StatePrecisionGhost, true));
    EXPECT_EQ(chassis->writes.back().mask, 0x3u);
    EXPECT_EQ(chassis->writes.back().precision, io::StatePrecisionGhost);
    ASSERT_TRUE(nm.getNetUpdate(s, d, nullptr, io::StatePrecisionGhost, false));
    EXPECT_EQ(wheel->writes.back().mask, 0xFFFFFFFFu);
    EXPECT_EQ(wheel->writes.back().precision, io::StatePrecisionFull);
    for (const auto& member : d->uniqueNetProperties[1])
        if (member != wheel) {
            EXPECT_TRUE(static_cast<FakeNetworkable*>(member)->writes.empty());
        }

    s.startReading();
    ASSERT_TRUE(nm.setNetUpdate(s, d, 0.0f, true, io::StatePrecisionGhost));
    EXPECT_EQ(chassis->received, 0x11u);
    for (const auto& member : d->uniqueNetProperties[1]) EXPECT_EQ(static_cast<FakeNetworkable*>(member)->received, 0x22u);
    EXPECT_EQ(s.getReadPosition(), 16u);

    // Too little room for the minimum size: nothing is written.
    io::BitStream tiny(1);
    EXPECT_FALSE(nm.getNetUpdate(tiny, d, nullptr, io::StatePrecisionGhost, true));
    EXPECT_EQ(tiny.getWritePosition(), 0u);
    EXPECT_EQ(nm.getRoomFailures(), 1u);
    EXPECT_FALSE(nm.getNetUpdate(s, nullptr, nullptr, 0, true));
}

} // namespace

namespace {

TEST_F(NetworkManagerTest, SettingChangesReloadInterpolationAndExtrapolation) {
    EXPECT_EQ(nm.getInterpolationTime(), 100u);
    EXPECT_EQ(nm.getExtrapolationTime(), 1200u);
    settings->U32Set("GSInterpolationTime", 250);
    settings->U32Set("GSExtrapolationTime", 900);
    std::uint32_t changed = 1005;
    eventManager->postEvent(EC_Core, 1, &changed, 0.0f);
    EXPECT_EQ(nm.getInterpolationTime(), 250u);
    EXPECT_EQ(nm.getExtrapolationTime(), 1200u);
    changed = 1006;
    eventManager->postEvent(EC_Core, 1, &changed, 0.0f);
    EXPECT_EQ(nm.getExtrapolationTime(), 900u);
    nm.setGlobalPredictionMode(io::PMCubic);
    nm.clear();
    EXPECT_EQ(nm.getGlobalPredictionMode(), io::PMLinear);
}

} // namespace

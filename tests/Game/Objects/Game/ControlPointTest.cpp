// Control points: the take-over counter and its script event, owner changes with their
// notices and the spawn groups and spawners they reach, flags, resets and area values.
#include <cstring>

#include "Game/Objects/Game/ControlPoint.h"
#include "Game/Objects/Game/ObjectSpawner.h"
#include "GameRuleFixture.h"

namespace gamerules {
namespace {

std::vector<std::pair<IObject*, int>> g_raised;
void recordRaise(IObject* point, int reached) { g_raised.push_back({point, reached}); }

class ControlPoints : public GameRuleFixture {
protected:
    ControlPoints() {
        g_raised.clear();
        raiseControlPointChangedOwner = &recordRaise;
        for (const char* name : {"flag_neutral", "flag_ch", "flag_us"}) simple(name);
        cpTemplate = make<ControlPointTemplate>(CID_ControlPointTemplate, "cp_bridge");
        cpTemplate->setControlPointId(7);
    }
    ~ControlPoints() override { raiseControlPointChangedOwner = saved; }
    ControlPoint* placePoint(int startTeam = 0) {
        cpTemplate->setStartTeam(startTeam);
        return dynamic_cast<ControlPoint*>(place(cpTemplate));
    }
    ControlPointTemplate* cpTemplate = nullptr;
    void (*saved)(IObject*, int) = raiseControlPointChangedOwner;
};

TEST_F(ControlPoints, CounterRaisesTheEventOnceOnTheTickItPassesAnEnd) {
    ControlPoint* cp = placePoint();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(tables.controlPoints.at(7), cp);
    EXPECT_TRUE(cp->exemptFromReset);
    cp->setTakeOverChangePerSecond(0.5f);
    for (int tick = 1; tick <= 4; ++tick) cp->handleUpdate(0.5f, 0); // 0.25 ... exactly 1.0
    EXPECT_TRUE(g_raised.empty());
    EXPECT_EQ(cp->takeOverCounter, 1.0f);
    cp->handleUpdate(0.5f, 0);
    ASSERT_EQ(g_raised.size(), 1u);
    EXPECT_EQ(g_raised[0], (std::pair<IObject*, int>(cp, 1)));
    EXPECT_EQ(cp->takeOverCounter, 1.0f);
    EXPECT_EQ(cp->getTakeOverChangePerSecond(), 0.0f);
    cp->handleUpdate(0.5f, 0);
    EXPECT_EQ(g_raised.size(), 1u);

    // At an end a rate towards it is ignored; the way back down raises 0.
    cp->setTakeOverChangePerSecond(2.0f);
    EXPECT_EQ(cp->getTakeOverChangePerSecond(), 0.0f);
    cp->setTakeOverChangePerSecond(-4.0f);
    EXPECT_FLOAT_EQ(cp->getTimeUntilTakeOver(), 0.0f); // measured to 1 whatever the sign
    cp->handleUpdate(0.5f, 0);
    ASSERT_EQ(g_raised.size(), 2u);
    EXPECT_EQ(g_raised[1].second, 0);
    EXPECT_EQ(cp->getTimeUntilTakeOver(), -1.0f);

    // A tiny rate, a paused round and a rate that is not a number change nothing.
    cp->setTakeOverChangePerSecond(0.00001f);
    cp->handleUpdate(1.0f, 0);
    EXPECT_EQ(cp->takeOverCounter, 0.0f);
    cp->setTakeOverChangePerSecond(1.0f);
    status.status = GSPreGame;
    cp->handleUpdate(0.5f, 0);
    EXPECT_EQ(cp->takeOverCounter, 0.0f);
    cp->setTakeOverChangePerSecond(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(cp->getTakeOverChangePerSecond(), 1.0f);
}

TEST_F(ControlPoints, OwnerNoticesFollowTheTeamsOnBothSides) {
    addPlayer(1, 1);
    addPlayer(2, 2);
    addPlayer(3, 1);
    struct Case {
        int from, to;
        std::vector<std::pair<unsigned int, unsigned int>> notices; // player, event id
    };
    const Case cases[] = {
        {1, 2, {}},
        {1, 0, {{1, 65}, {3, 65}}},
        {0, 2, {{1, 65}, {2, 64}, {3, 65}}},
    };
    ControlPoint* cp = placePoint();
    cp->setPlayer(42);
    for (const Case& c : cases) {
        status.status = GSPreGame;
        cp->setTeam(static_cast<unsigned int>(c.from));
        status.status = GSPlaying;
        recordingGame.notices.clear();
        cp->setTeam(static_cast<unsigned int>(c.to));
        std::vector<std::pair<unsigned int, unsigned int>> got;
        for (const SentNotice& n : recordingGame.notices) {
            got.push_back({n.player, n.eventId});
            ASSERT_EQ(n.data.size(), 8u);
            std::int32_t id, player;
            std::memcpy(&id, n.data.data(), 4);
            std::memcpy(&player, n.data.data() + 4, 4);
            EXPECT_EQ(id, 7);
            EXPECT_EQ(player, 42);
            EXPECT_TRUE(n.ifPlaying);
        }
        EXPECT_EQ(got, c.notices) << c.from << "->" << c.to;
        EXPECT_EQ(cp->getTeam(), c.to);
    }
    // Teams outside 0-2 are refused.
    for (unsigned int bad : {3u, 255u, 0xFFFFFFFFu}) cp->setTeam(bad);
    EXPECT_EQ(cp->getTeam(), 2);
    EXPECT_TRUE(log.contains("refused"));
}

TEST_F(ControlPoints, NewOwnerReachesSpawnGroupsAndBoundSpawnersOnly) {
    auto* st = make<ObjectSpawnerTemplate>(CID_ObjectSpawnerTemplate, "spawner_a");
    auto* bound = dynamic_cast<ObjectSpawner*>(place(st));
    auto* other = dynamic_cast<ObjectSpawner*>(place(st));
    ASSERT_TRUE(bound && other);
    bound->setControlPointId(7);
    other->setControlPointId(8);
    ControlPoint* cp = placePoint(1);
    cp->setTakeOverChangePerSecond(-1.0f);
    cp->setTeam(2);
    EXPECT_EQ(tables.spawnGroupTeams.back(), (std::pair<int, int>(7, 2)));
    EXPECT_EQ(bound->getTeam(), 2);
    EXPECT_EQ(other->getTeam(), 0);
    EXPECT_EQ(cp->getTakeOverChangePerSecond(), 0.0f);
}

TEST_F(ControlPoints, FlagsResetAndAreaValues) {
    cpTemplate->setAreaValueTeam1(4);
    cpTemplate->setAreaValueTeam2(6);
    ControlPoint* neutral = placePoint(0);
    neutral->reset();
    EXPECT_EQ(neutral->getAreaValueTeam1(), 4u);
    EXPECT_EQ(neutral->getAreaValueTeam2(), 6u);
    EXPECT_EQ(neutral->takeOverCounter, 0.0f);
    for (int i = 0; i < 3; ++i) ASSERT_NE(neutral->getFlagObject(i), nullptr) << i;
    EXPECT_FALSE(neutral->getFlagObject(0)->flags & OFDisabled);
    EXPECT_TRUE(neutral->getFlagObject(1)->flags & OFDisabled);

    neutral->setFlag(5, true);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(neutral->getFlagObject(i)->flags & OFDisabled) << i;
    EXPECT_EQ(neutral->getFlag(), 0);
    neutral->setFlag(2, false);
    EXPECT_FALSE(neutral->getFlagObject(2)->flags & OFDisabled);
    EXPECT_EQ(neutral->getFlag(), 2);

    ControlPoint* owned = placePoint(2);
    owned->reset();
    EXPECT_EQ(owned->getAreaValueTeam1(), 0u);
    EXPECT_EQ(owned->getAreaValueTeam2(), 0u);
    EXPECT_EQ(owned->takeOverCounter, 1.0f);
    EXPECT_EQ(owned->getFlag(), 2);
    // The shown flag sits at hoist max of the pole when the counter is full.
    const float pole = owned->getPoleHeight();
    EXPECT_FLOAT_EQ(owned->getFlagObject(2)->getRelativePosition().y, pole * 0.9f);

    std::vector<SupplyGroup> groups;
    EXPECT_FALSE(owned->getSupplyGroupsNeeded(3, groups));
    cpTemplate->addSupplyGroupNeeded(1, 5, true);
    EXPECT_TRUE(owned->getSupplyGroupsNeeded(1, groups));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].id, 5);
    EXPECT_FALSE(owned->getAllowCaptureByTeam(0));
    owned->setAllowCaptureByTeam(2, false);
    EXPECT_FALSE(owned->getAllowCaptureByTeam(2));
    EXPECT_TRUE(owned->getAllowCaptureByTeam(1));
}

} // namespace
} // namespace gamerules

namespace gamerules {
namespace {

TEST_F(ControlPoints, PreCacheMakesAndDropsOneFlagOfEachTeam) {
    // Team 1 has a flag of its own; 0 and 2 take the game logic's team flags.
    simple("flag_bridge");
    cpTemplate->setFlagTemplateTeam1("flag_bridge");
    cpTemplate->preCache();
    for (const char* name : {"flag_neutral", "flag_bridge", "flag_us"})
        EXPECT_TRUE(templates->getTemplate(name)->getFlags() & TFObjectCreated) << name;
    EXPECT_FALSE(templates->getTemplate("flag_ch")->getFlags() & TFObjectCreated);
    manager->destroyObjects();
}

} // namespace
} // namespace gamerules

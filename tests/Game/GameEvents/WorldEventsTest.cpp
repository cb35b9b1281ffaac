// Object, vehicle, projectile and spawn-group events: their wire images, the ranges that
// fail a write, and what the server does when a client sends one.
#include <cmath>
#include <limits>

#include "Game/Common/GameEventManager.h"
#include "Game/Common/StreamsTestSupport.h"
#include "Game/GameEvents/ObjectEvents.h"
#include "Game/GameEvents/ProjectileEvents.h"
#include "Game/GameEvents/SpawnGroupEvents.h"
#include "Game/GameLogic/IGameRuleTools.h"

using namespace streamstest;

namespace {

struct Area : world::IAmbientEffectArea {
    int getId() const override { return 6; }
    bool getAllowsObjectTie() const override { return allowTie; }
    void playEffect(const Vec3&, int, world::IObject*) override {}
    bool allowTie = true;
};

class WorldEventsTest : public StreamsTest {
protected:
    io::BitStream s{1024};
};

} // namespace

TEST_F(WorldEventsTest, CreateObjectSendsOnlyWhatIsNotZero) {
    CreateObjectEvent rotated(77, 700, 2, Vec3(), Vec3(0.0f, 1.5f, 0.0f));
    EXPECT_EQ(eventBitsAfterId(rotated, s), 149);
    CreateObjectEvent still(77, 700, 2, Vec3(), Vec3());
    EXPECT_EQ(eventBitsAfterId(still, s), 53);
    auto back = eventRoundTrip<CreateObjectEvent>(rotated);
    EXPECT_EQ(back->m_rotation.y, 1.5f);
    EXPECT_EQ(back->m_networkId, 700);
    EXPECT_EQ(back->m_team, 2);
    EXPECT_EQ(back->m_count, 1u);

    const float limit = std::ldexp(1.0f, -23), beyond = std::ldexp(1.0f, -22);
    EXPECT_TRUE(CreateObjectEvent::isZero(Vec3(limit, -limit, 0.0f))) << "2^-23 counts as zero";
    EXPECT_FALSE(CreateObjectEvent::isZero(Vec3(0.0f, beyond, 0.0f)));

    CreateObjectEvent four(77, 700, 4u, 1);
    EXPECT_EQ(eventBitsAfterId(four, s), 16 + 2 + 32 + 1 + 8);
    EXPECT_EQ(eventRoundTrip<CreateObjectEvent>(four)->m_count, 4u);
    LogCapture log;
    CreateObjectEvent tooMany(77, 700, 300u, 1);
    EXPECT_EQ(eventBitsAfterId(tooMany, s), -1) << "a count beyond 255 fails to write";
    CreateObjectEvent badTeam(77, 700, 4, Vec3(), Vec3());
    EXPECT_EQ(eventBitsAfterId(badTeam, s), -1) << "teams 0 to 3";
}

TEST_F(WorldEventsTest, KitsVehiclesItemsAndEffects) {
    CreateKitEvent none(5, 800, 3, -1, Vec3(1, 2, 3));
    EXPECT_EQ(eventBitsAfterId(none, s), 32 + 16 + 96 + 8);
    EXPECT_EQ(bitString(s, 6 + 144 + 4, 4), "0000");
    EXPECT_EQ(eventRoundTrip<CreateKitEvent>(none)->m_unlockLevel, -1);
    CreateKitEvent top(5, 800, 15, 14, Vec3());
    EXPECT_EQ(eventRoundTrip<CreateKitEvent>(top)->m_unlockLevel, 14);
    EXPECT_EQ(eventBitsAfterId(top, s), 152);
    EXPECT_EQ(bitString(s, 6 + 144, 8), "11111111") << "index 15, level 14 + 1";
    LogCapture log;
    CreateKitEvent bad(5, 800, 16, 0, Vec3());
    EXPECT_EQ(eventBitsAfterId(bad, s), -1);

    ExitVehicleEvent dead(4, true);
    EXPECT_EQ(eventBitsAfterId(dead, s), 9);
    EXPECT_TRUE(eventRoundTrip<ExitVehicleEvent>(dead)->m_dead);
    EnterVehicleEvent enter(4, 900, true);
    EXPECT_EQ(eventBitsAfterId(enter, s), 25);
    HandleDropEvent drop(4, 901, 902, Vec3(1, 2, 3));
    EXPECT_EQ(eventBitsAfterId(drop, s), 8 + 32 + 96);
    HandlePickupEvent pickup(4, 901, 902);
    EXPECT_EQ(eventRoundTrip<HandlePickupEvent>(pickup)->m_picker, 902);
    DestroyObjectEvent destroy(903);
    EXPECT_EQ(eventBitsAfterId(destroy, s), 16);

    // Sent by a client, none of them does anything on the server.
    for (GameEvent* e : std::initializer_list<GameEvent*>{&none, &dead, &enter, &drop, &pickup, &destroy})
        EXPECT_TRUE(e->executeServer(4));

    Area area;
    area.allowTie = false;
    AmbientEffectAreaEvent untied(&area, 2, Vec3(1, 1, 1), 650);
    EXPECT_EQ(untied.m_object, 0) << "the area's template does not tie effects to objects";
    area.allowTie = true;
    AmbientEffectAreaEvent tied(&area, 2, Vec3(1, 1, 1), 650);
    EXPECT_EQ(eventBitsAfterId(tied, s), 16 + 8 + 16 + 96);
    auto back = eventRoundTrip<AmbientEffectAreaEvent>(tied);
    EXPECT_EQ(back->m_areaId, 6);
    EXPECT_EQ(back->m_object, 650);
    EXPECT_TRUE(log.contains("Ambienteffectareamanager not found."));
}

TEST_F(WorldEventsTest, ProjectilesOnTheWire) {
    StickyProjectileEvent world;
    world.m_projectile = 700;
    world.m_transformation.m[3][0] = 5.0f;
    EXPECT_EQ(eventBitsAfterId(world, s), 424) << "stuck to the world: no index fields";
    auto back = eventRoundTrip<StickyProjectileEvent>(world);
    EXPECT_EQ(back->m_transformation.m[3][0], 5.0f);
    EXPECT_EQ(back->m_transformation.m[3][3], 1.0f);
    EXPECT_EQ(back->m_player, 255);
    StickyProjectileEvent onObject;
    onObject.m_projectile = 700;
    onObject.m_root = 640;
    onObject.m_networkableIndex = 2;
    onObject.m_partIndex = 1;
    EXPECT_EQ(eventBitsAfterId(onObject, s), 440);
    back = eventRoundTrip<StickyProjectileEvent>(onObject);
    EXPECT_EQ(back->m_networkableIndex, 2);
    EXPECT_EQ(back->m_partIndex, 1);

    LogCapture log;
    MissileInitEvent missile(700, 3, 9, true);
    EXPECT_EQ(eventBitsAfterId(missile, s), 29);
    EXPECT_TRUE(eventRoundTrip<MissileInitEvent>(missile)->executeServer(3));
    EXPECT_TRUE(log.contains("This should only be sent FROM the server."));

    TargetDirectionEvent aim;
    aim.m_vehicle = 650;
    aim.m_weaponIndex = 1;
    aim.m_direction = Vec3(0, 0, 1);
    EXPECT_EQ(eventBitsAfterId(aim, s), 24 + 192);
    EXPECT_TRUE(eventRoundTrip<TargetDirectionEvent>(aim)->executeServer(3)) << "an unknown vehicle: nothing";
}

TEST_F(WorldEventsTest, SpawnGroupsInTheirFields) {
    struct {
        float c;
        int byte;
    } cases[] = {{0.0f, 127}, {512.0f, 255}, {-512.0f, 0}, {600.0f, 255}, {-600.0f, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 255}};
    for (const auto& k : cases) EXPECT_EQ(CreateSpawnGroupEvent::quantise(k.c, 1024), k.byte) << k.c;
    EXPECT_NEAR(CreateSpawnGroupEvent::unquantise(127, 1024), -2.0078f, 1e-3f);

    CreateSpawnGroupEvent group(200, 514, -1, true, false, true, 127, 3);
    EXPECT_EQ(eventBitsAfterId(group, s), 47);
    auto back = eventRoundTrip<CreateSpawnGroupEvent>(group);
    EXPECT_EQ(back->m_team, 15) << "no team (-1) arrives as 15";
    EXPECT_EQ(back->m_groupId, 200);
    EXPECT_EQ(back->m_networkId, 514);
    EXPECT_TRUE(back->m_hasSpawnPoints);
    EXPECT_FALSE(back->m_aiOnly);
    EXPECT_EQ(back->m_x, 127);
    RemoveSpawnGroupEvent remove(200, 514);
    EXPECT_EQ(eventBitsAfterId(remove, s), 24);
    EXPECT_TRUE(back->executeServer(2)) << "ignored on the server";
}

// The game-rule templates' data: defaults, clamped and bounded setters, and the script lines
// each writes after its base template's lines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Game/Objects/Base/ObjectTypeIds.h"
#include "Game/Objects/Game/AmbientEffectAreaTemplate.h"
#include "Game/Objects/Game/ControlPointTemplate.h"
#include "Game/Objects/Game/ObjectSpawnerTemplate.h"
#include "Game/Objects/Game/SupplyDepotTemplate.h"
#include "Game/Objects/Game/SupplyObjectTemplate.h"
#include "Game/Objects/Game/TargetObjectTemplate.h"
#include "Game/Objects/Game/TriggerTemplate.h"
#include "IO/MemStream.h"
#include "support/LogCapture.h"

namespace gamerules {
namespace {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

std::string scriptOf(IObjectTemplate* t) {
    io::IMemStream* stream = new io::MemStream();
    EXPECT_TRUE(t->makeScript(stream));
    std::string text(reinterpret_cast<const char*>(stream->getPtr()), stream->getSize());
    stream->release();
    return text;
}

// The lines a template writes after those of its base class.
template <class Base, class T>
std::string ownLines(T& t) {
    std::string all = scriptOf(&t);
    io::IMemStream* stream = new io::MemStream();
    EXPECT_TRUE(t.Base::makeScript(stream));
    const std::size_t baseSize = stream->getSize();
    stream->release();
    return all.substr(baseSize);
}

template <class T>
struct Owned {
    T* t = new T();
    ~Owned() { t->release(); }
    T& operator*() { return *t; }
    T* operator->() { return t; }
};

TEST(GameRuleTemplates, ClassIdsAndImplementations) {
    Owned<ControlPointTemplate> cp;
    Owned<ObjectSpawnerTemplate> spawner;
    Owned<SupplyDepotTemplate> depot;
    Owned<SupplyObjectTemplate> supply;
    Owned<TriggerTemplate> trigger;
    Owned<AmbientEffectAreaTemplate> area;
    Owned<TargetObjectTemplate> target;
    const std::pair<IObjectTemplate*, unsigned int> rows[] = {
        {cp.t, 38053}, {spawner.t, 38049}, {depot.t, 38052}, {supply.t, 40007},
        {trigger.t, 40005}, {area.t, 40004}, {target.t, 38078},
    };
    for (const auto& [t, cid] : rows) {
        EXPECT_EQ(t->getClassID(), cid);
        EXPECT_EQ(t->queryImplementation(cid), static_cast<void*>(t)) << cid;
        EXPECT_NE(t->queryImplementation(CID_SimpleObjectTemplate), nullptr) << cid;
    }
    EXPECT_EQ(spawner->queryImplementation(CID_BundleTemplate), nullptr);
    EXPECT_NE(cp->queryImplementation(CID_BundleTemplate), nullptr);
    EXPECT_NE(cp->queryInterface(IID_IControlPointTemplate), nullptr);
    EXPECT_NE(spawner->queryInterface(IID_IObjectSpawnerTemplate), nullptr);
    EXPECT_EQ(cp->getNetworkableInfo(), "ControlPointInfo");
    EXPECT_EQ(cp->getFlags() & (TFIsNotSaveable | TFPreCache), TFIsNotSaveable | TFPreCache);
    ASSERT_GE(cp->getMaterialVector()->size(), 2u);
    EXPECT_EQ((*cp->getMaterialVector())[0], (std::pair<std::string, std::uint32_t>("Rock_or_concrete", 78)));
    cp->mapMaterial(0, "Grass", 3); // closed to scripts
    EXPECT_EQ((*cp->getMaterialVector())[0].first, "Rock_or_concrete");
}

TEST(GameRuleTemplates, DefaultsWriteOnlyTheAlwaysLines) {
    Owned<ControlPointTemplate> cp;
    Owned<ObjectSpawnerTemplate> spawner;
    Owned<SupplyObjectTemplate> supply;
    Owned<TriggerTemplate> trigger;
    Owned<AmbientEffectAreaTemplate> area;
    Owned<TargetObjectTemplate> target;
    Owned<SupplyDepotTemplate> depot;
    EXPECT_EQ(ownLines<BundleTemplate>(*cp), "");
    EXPECT_EQ(ownLines<SimpleObjectTemplate>(*spawner), "");
    EXPECT_EQ(ownLines<BundleTemplate>(*supply), "");
    EXPECT_EQ(ownLines<BundleTemplate>(*trigger), "ObjectTemplate.triggerId -1\nObjectTemplate.events 0\n"
                                                  "ObjectTemplate.minimumTimeBetweenTriggering 1\n");
    EXPECT_EQ(ownLines<BundleTemplate>(*area), "ObjectTemplate.triggerId -1\n");
    EXPECT_EQ(ownLines<BundleTemplate>(*target), "ObjectTemplate.timeToLive 5\nObjectTemplate.targetType TTHeat\n");
    EXPECT_EQ(ownLines<SimpleObjectTemplate>(*depot), "ObjectTemplate.setHealth -1 0.5 0.25\n");
}

TEST(GameRuleTemplates, ControlPointWritesEveryChangedValueAndTheAppendedOnes) {
    Owned<ControlPointTemplate> cp;
    cp->setRadius(12.5f);
    cp->setStartTeam(2);
    cp->setControlPointId(7);
    cp->setAreaValueTeam2(3);
    cp->setLoseControlWhenEnemyClose(false);
    cp->setShowOnMinimap(false);
    cp->setGroupId(4);
    cp->addSupplyGroupNeeded(1, 9, true);
    cp->addSupplyGroupNeeded(1, 9, false); // twice: logged, first stays
    cp->addSupplyGroupNeeded(3, 1, true);  // no such team
    cp->supplyValueNeededTeam2 = 5;
    cp->setHoistFlag(false);
    cp->setFlagTemplateTeam1("flag_a");
    cp->setControlPointName("North Bridge");
    cp->setOnlyTakeableByTeam(1);
    cp->setHoistMinMax({0.1f, 0.8f});
    EXPECT_EQ(ownLines<BundleTemplate>(*cp),
              "ObjectTemplate.radius 12.5\nObjectTemplate.team 2\nObjectTemplate.controlPointId 7\n"
              "ObjectTemplate.areaValueTeam2 3\nObjectTemplate.loseControlWhenEnemyClose 0\n"
              "ObjectTemplate.showOnMinimap 0\nObjectTemplate.supplyGroupId 4\n"
              "ObjectTemplate.supplyGroupNeeded 1 9 1\nObjectTemplate.supplyValueNeededTeam2 5\n"
              "ObjectTemplate.hoistFlag 0\nObjectTemplate.flagTemplateTeam1 flag_a\n"
              "ObjectTemplate.controlPointName \"North Bridge\"\nObjectTemplate.onlyTakeableByTeam 1\n"
              "ObjectTemplate.hoistMinMax 0.1/0.8\n");
}

TEST(GameRuleTemplates, ControlPointTeamsAndSupplyQueries) {
    kzrtest::LogCapture log;
    Owned<ControlPointTemplate> cp;
    cp->supplyValueTeam2 = 6;
    cp->supplyValueNeededTeam2 = 8;
    EXPECT_EQ(cp->getSupplyValue(2), 6);
    EXPECT_EQ(cp->getSupplyValueNeeded(2), 8);
    for (int team : {0, 3, -1}) {
        EXPECT_EQ(cp->getSupplyValue(team), -1);
        EXPECT_EQ(cp->getSupplyValueNeeded(team), -1);
        EXPECT_TRUE(cp->getSupplyGroupNeeded(team).empty());
    }
    cp->addSupplyGroupNeeded(2, 1, true);
    cp->addSupplyGroupNeeded(2, 2, false);
    cp->addSupplyGroupNeeded(2, 1, false);
    EXPECT_TRUE(log.contains("Supply group 1 already added."));
    cp->removeSupplyGroupNeeded(2, 1);
    EXPECT_EQ(cp->getSupplyGroupNeeded(2), std::list<int>({2}));
    for (int team : {3, 255, -1}) {
        cp->setStartTeam(team);
        EXPECT_EQ(cp->getStartTeam(), 0) << team;
    }
    EXPECT_TRUE(log.contains("team 3 refused"));
}

TEST(GameRuleTemplates, SpawnerTemplatesPerTeamAndDelays) {
    Owned<ObjectSpawnerTemplate> s;
    s->setObjectTemplate(1u, "jeep");
    EXPECT_EQ(s->getObjectTemplate(), "jeep\n");
    s->setObjectTemplate("tank");
    EXPECT_EQ(s->getObjectTemplate(), "tank\njeep\n");
    s->setObjectTemplate(7u, "ignored");
    EXPECT_EQ(s->getObjectTemplate(7), "");
    EXPECT_EQ(s->getResolvedTemplate(1), nullptr); // no template manager: name only
    s->setSpawnDelay(12);
    EXPECT_EQ(s->getMinSpawnDelay(), 12);
    EXPECT_EQ(s->getMaxSpawnDelay(), 12);
    s->setMaxNrOfObjectSpawned(1000000);
    EXPECT_EQ(s->getMaxNrOfObjectSpawned(), ObjectSpawnerTemplate::MaxSpawnSlots);
    s->setMaxNrOfObjectSpawned(2);
    s->setSpawnOffset({0, 1.5f, 0});
    s->setTeam(2);
    s->setHoldObject(true);
    s->setEffectOnSpawn("e_smoke");
    s->setDamageWhenLost(20);
    s->controlPointId = 3;
    EXPECT_EQ(ownLines<SimpleObjectTemplate>(*s),
              "ObjectTemplate.setObjectTemplate 0 tank\nObjectTemplate.setObjectTemplate 1 jeep\n"
              "ObjectTemplate.minSpawnDelay 12\nObjectTemplate.maxSpawnDelay 12\n"
              "ObjectTemplate.maxNrOfObjectSpawned 2\nObjectTemplate.spawnOffset 0/1.5/0\n"
              "ObjectTemplate.team 2\nObjectTemplate.holdObject 1\nObjectTemplate.effectOnSpawn e_smoke\n"
              "ObjectTemplate.damageWhenLost 20\nObjectTemplate.controlPointId 3\n");
}

TEST(GameRuleTemplates, DepotRowsAndTheirLines) {
    Owned<SupplyDepotTemplate> d;
    d->addAmmoType(3, 100, 1, 0.5f);
    d->addAmmoType(3, -1, 0, 0); // twice, and a rate of 0: an infinite reciprocal
    d->addVehicleType("jeep", 1000000, 25, 2);
    d->setHealth(-1, 0.5f, 0.25f);
    d->workOnVehicles = true;
    ASSERT_EQ(d->getAmmoRows().size(), 2u);
    EXPECT_TRUE(std::isinf(d->getAmmoRows()[1].secondsPerUnit));
    EXPECT_TRUE(d->hasAmmoType(3));
    EXPECT_FALSE(d->hasAmmoType(4));
    EXPECT_EQ(d->getHealth().maximum, -1.0f);
    EXPECT_EQ(ownLines<SimpleObjectTemplate>(*d),
              "ObjectTemplate.workOnVehicles 1\nObjectTemplate.addAmmoType 3 100 1 0.5\n"
              "ObjectTemplate.addAmmoType 3 -1 0 0\nObjectTemplate.addVehicleType jeep 1000000 25 2\n"
              "ObjectTemplate.setHealth -1 0.5 0.25\n");
}

TEST(GameRuleTemplates, SupplyObjectCategoriesAndLines) {
    Owned<SupplyObjectTemplate> s;
    s->healSpeed = 10;
    s->healStorageSize = 100;
    s->teamFromClosestCP = true;
    s->addVehicleType(VCAir);
    EXPECT_FALSE(s->testVehicleType(nullptr));
    EXPECT_EQ(ownLines<BundleTemplate>(*s), "ObjectTemplate.healSpeed 10\nObjectTemplate.healStorageSize 100\n"
                                            "ObjectTemplate.teamFromClosestCP 1\nObjectTemplate.addVehicleType 2\n");
}

TEST(GameRuleTemplates, TriggerChanceIsClamped) {
    Owned<TriggerTemplate> t;
    const std::pair<float, float> cases[] = {
        {-0.5f, 0}, {2, 1}, {0.25f, 0.25f}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& [in, out] : cases) {
        t->setChance(in);
        EXPECT_EQ(t->chance, out) << in;
    }
    t->radius = 20;
    t->events = 9;
    t->averageTimeBetweenTests = 4;
    t->triggerForEachActivatingPlayer = true;
    t->setChance(0.5f);
    EXPECT_EQ(ownLines<BundleTemplate>(*t),
              "ObjectTemplate.triggerId -1\nObjectTemplate.radius 20\nObjectTemplate.events 9\n"
              "ObjectTemplate.averageTimeBetweenTests 4\nObjectTemplate.triggerForEachActivatingPlayer 1\n"
              "ObjectTemplate.chance 0.5\nObjectTemplate.minimumTimeBetweenTriggering 1\n");
}

TEST(GameRuleTemplates, TargetTimeToLiveTicks) {
    kzrtest::LogCapture log;
    Owned<TargetObjectTemplate> t;
    EXPECT_EQ(t->getTimeToLiveTicks(), 151);
    const std::pair<float, int> cases[] = {{-1, -29}, {0.05f, 2}, {10, 301}, {0, 1}};
    for (const auto& [seconds, ticks] : cases) {
        t->setTimeToLive(seconds);
        EXPECT_EQ(t->getTimeToLiveTicks(), ticks) << seconds;
    }
    t->setTimeToLive(std::numeric_limits<float>::quiet_NaN());
    t->setTimeToLive(1e30f);
    EXPECT_EQ(t->getTimeToLive(), 0);
    EXPECT_TRUE(log.contains("refused"));
    t->targetType = TargetTypeUnique;
    t->disableWhenEmptyVehicle = true;
    t->disableWhenEmptyVehicleDelay = 10;
    t->disableWhenWreck = true;
    EXPECT_EQ(ownLines<BundleTemplate>(*t),
              "ObjectTemplate.timeToLive 0\nObjectTemplate.targetType TTUnique\n"
              "ObjectTemplate.disableWhenEmptyVehicle 1\nObjectTemplate.disableWhenEmptyVehicleDelay 10\n"
              "ObjectTemplate.disableWhenWreck 1\n");
}

TEST(GameRuleTemplates, AreaWritesAttachSwitchWhenCleared) {
    Owned<AmbientEffectAreaTemplate> a;
    a->numNetworkedEffects = 3;
    a->playAtEventPosition = true;
    a->projectOnHeightmap = false;
    a->linkedEffectContainer = "birds";
    a->attachToEventObject = false;
    EXPECT_EQ(ownLines<BundleTemplate>(*a),
              "ObjectTemplate.triggerId -1\nObjectTemplate.playAtEventPosition 1\n"
              "ObjectTemplate.numNetworkedEffects 3\nObjectTemplate.projectOnHeightmap 0\n"
              "ObjectTemplate.linkedEffectContainer birds\nObjectTemplate.attachToEventObject 0\n");
}

} // namespace
} // namespace gamerules

#include "GameRuleFixture.h"

#include "Game/IGame.h"

namespace gamerules {

std::vector<ClassRegInfo> gameRuleClasses() {
    std::vector<ClassRegInfo> c = kindtest::kindClasses();
    c.push_back({CID_ControlPointTemplate, "kelo.ruv.world.ObjectTemplate.ControlPoint",
                 &createInstanceOf<ControlPointTemplate>});
    c.push_back({CID_ObjectSpawnerTemplate, "kelo.ruv.world.ObjectTemplate.ObjectSpawner",
                 &createInstanceOf<ObjectSpawnerTemplate>});
    c.push_back({CID_SupplyDepotTemplate, "kelo.ruv.world.ObjectTemplate.SupplyDepot",
                 &createInstanceOf<SupplyDepotTemplate>});
    c.push_back({CID_SupplyObjectTemplate, "kelo.ruv.world.ObjectTemplate.SupplyObject",
                 &createInstanceOf<SupplyObjectTemplate>});
    c.push_back({CID_TriggerTemplate, "kelo.ruv.world.ObjectTemplate.Trigger", &createInstanceOf<TriggerTemplate>});
    c.push_back({CID_AmbientEffectAreaTemplate, "kelo.ruv.world.ObjectTemplate.AmbientEffectArea",
                 &createInstanceOf<AmbientEffectAreaTemplate>});
    c.push_back({CID_TargetObjectTemplate, "kelo.ruv.world.ObjectTemplate.TargetObject",
                 &createInstanceOf<TargetObjectTemplate>});
    c.push_back({CID_PcoLikeTemplate, "kelo.ruv.world.ObjectTemplate.PcoLike", &createInstanceOf<PcoLikeTemplate>});
    c.push_back({CID_WeaponLikeTemplate, "kelo.ruv.world.ObjectTemplate.WeaponLike", &createInstanceOf<WeaponLikeTemplate>});
    return c;
}

GameRuleFixture::GameRuleFixture() : m_rules(gameRuleClasses()) {
    previousGame = game;
    game = &recordingGame;
    gameLogic = &status;
    gameRuleLogic = &tables;
    playerManager = players;
    manager->initGrid(Vec2(-1024, -1024), Vec2(1024, 1024), 0, Vec3());
}

GameRuleFixture::~GameRuleFixture() {
    manager->deleteAllRegisteredObjects();
    game = previousGame;
    gameLogic = nullptr;
    gameRuleLogic = nullptr;
    playerManager = nullptr;
    players->release();
}

kzrtest::FakePlayer* GameRuleFixture::addPlayer(int id, int team) {
    fakePlayers.push_back(std::make_unique<kzrtest::FakePlayer>(id));
    kzrtest::FakePlayer* p = fakePlayers.back().get();
    p->team = team;
    p->alive = true;
    p->connected = true;
    players->addPlayer(p);
    return p;
}

} // namespace gamerules

// The game template module's Object commands on a placed object spawner and area object.
#include "Game/Objects/Game/AreaTemplates.h"
#include "Game/Objects/Game/ModuleWorldObjTemplZQ.h"
#include "Game/Objects/Game/ObjectSpawner.h"
#include "GameRuleFixture.h"
#include "IO/Console/OldConsole.h"

namespace gamerules {
namespace {

class ObjectCommands : public GameRuleFixture {
protected:
    ObjectCommands() {
        savedConsole = io::mainConsole;
        io::mainConsole = &console;
        module->init();
    }
    ~ObjectCommands() override {
        module->close();
        module->release();
        io::mainConsole = savedConsole;
    }
    std::string line(const std::string& text) {
        std::string result;
        console.handleCommand(text, result, 7);
        return result;
    }

    io::OldConsole console;
    io::Console* savedConsole = nullptr;
    GameLogicObjTemplZQModule* module = new GameLogicObjTemplZQModule;
};

TEST_F(ObjectCommands, SpawnerTeamsOffsetAndControlPoint) {
    EXPECT_EQ(line("Object.setTeam 1"), "Unknown object or method!"); // no active object
    auto* st = make<ObjectSpawnerTemplate>(CID_ObjectSpawnerTemplate, "spawner");
    auto* s = dynamic_cast<ObjectSpawner*>(place(st));
    ASSERT_NE(s, nullptr);
    manager->setActiveObject(s);

    status.status = GSPreGame;
    line("Object.setTeam 2");
    EXPECT_EQ(line("Object.team"), "2");
    status.status = GSPlaying;
    line("Object.setTeam 1");
    EXPECT_EQ(s->getTeam(), 1);
    EXPECT_EQ(line("Object.team"), "2"); // still the start team
    line("Object.team 1");
    EXPECT_EQ(s->getTeam(), 1);

    line("Object.spawnOffset 1/2");
    EXPECT_EQ(line("Object.spawnOffset"), "1/2/2");
    line("Object.setControlPointId 4");
    EXPECT_EQ(line("Object.getControlPointId"), "4");
    line("Object.setVisibleTeam 2");
    EXPECT_EQ(line("Object.getVisibleTeam"), "2");
    EXPECT_EQ(line("Object.addAbsolutePoint"), "Unknown object or method!");
}

TEST_F(ObjectCommands, AreaObjectTakesTheOriginAsAnOutlinePoint) {
    auto* area = new AreaObjectTemplate;
    area->setName("area");
    IObject* o = place(area, Vec3(10, 3, -4));
    ASSERT_NE(o, nullptr);
    manager->setActiveObject(o);
    EXPECT_EQ(line("Object.getControlPointId"), "Unknown object or method!");
    EXPECT_EQ(line("Object.addAbsolutePoint"), "");
    ASSERT_EQ(area->getLinePoints().size(), 1u);
    EXPECT_EQ(area->getLinePoints()[0].x, -10.0f);
    EXPECT_EQ(area->getLinePoints()[0].y, 4.0f);
    manager->setActiveObject(nullptr);
    manager->deleteAllRegisteredObjects();
    area->release();
}

} // namespace
} // namespace gamerules

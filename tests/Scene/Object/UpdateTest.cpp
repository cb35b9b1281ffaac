#include <functional>

#include "Core/WorldPref.h"
#include "Scene/Object/Vars.h"
#include "Scene/Object/FrequencyManager.h"
#include "Scene/Object/IDebugTextWriter.h"
#include "Scene/Object/WorldServices.h"
#include "SceneFixture.h"

namespace scenetest {
namespace {

// An object whose update and message handlers run a test's action.
class ScriptedObject : public TestObject {
public:
    using TestObject::TestObject;
    void handleUpdate(float dt, unsigned int ticks) override {
        TestObject::handleUpdate(dt, ticks);
        log->push_back("u" + std::to_string(tag));
        if (onUpdate) onUpdate();
    }
    void handleFrameUpdate(float) override {
        log->push_back("f" + std::to_string(tag));
        if (onFrame) onFrame();
    }
    void handleMessage(TemplateMessage m, IPlayer*, bool) override {
        log->push_back("m" + std::to_string(tag) + ":" + std::to_string(int(m)));
        if (onMessage) onMessage();
    }
    int tag = 0;
    std::vector<std::string>* log = nullptr;
    std::function<void()> onUpdate, onMessage, onFrame;
};

class ScriptedTemplate : public TestTemplate {
public:
    IObject* createObject() override { return new ScriptedObject(this); }
};

class ServerLogic : public IGameLogicState {
public:
    bool isServer() const override { return true; }
    bool isLevelLoaded() const override { return false; }
};

class UpdateTest : public SceneFixture {
protected:
    UpdateTest() {
        useObjectCache(false);
        gameLogicState = &logic;
        tmpl = new ScriptedTemplate;
        tmpl->setName("scripted");
    }
    ~UpdateTest() override {
        manager->deleteAllRegisteredObjects();
        gameLogicState = nullptr;
        tmpl->release();
    }
    ScriptedObject* make(int tag, std::uint32_t flags = OFHasUpdate) {
        auto* o = static_cast<ScriptedObject*>(manager->createObject(tmpl, 0, nullptr));
        o->tag = tag;
        o->log = &log;
        o->updateFlags(flags, 0);
        return o;
    }
    ServerLogic logic;
    ScriptedTemplate* tmpl;
    std::vector<std::string> log;
};

TEST_F(UpdateTest, ChangesDuringTheWalkFollowTheirRules) {
    ScriptedObject* self = make(1);
    ScriptedObject* remover = make(2);
    ScriptedObject* removed = make(3);
    ScriptedObject* disabled = make(4);
    disabled->updateFlags(OFDisabled, 0);
    ScriptedObject* toggled = make(5);
    ScriptedObject* added = nullptr;
    self->onUpdate = [&] { self->updateFlags(0, OFHasUpdate); };
    remover->onUpdate = [&] {
        removed->updateFlags(0, OFHasUpdate);
        toggled->updateFlags(0, OFHasUpdate);
        toggled->updateFlags(OFHasUpdate, 0);
        added = make(6); // a higher id: reached in this pass
        remover->onUpdate = nullptr;
    };
    manager->updateObjects(1.0f / 30, UFT_Normal, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"u1", "u2", "u3", "u5", "u6"}));
    log.clear();
    manager->updateObjects(1.0f / 30, UFT_Normal, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"u2", "u6"}));
    EXPECT_EQ(manager->getUpdateMap().count(toggled->getId()), 0u); // removed and added: ends outside
    ASSERT_NE(added, nullptr);
}

TEST_F(UpdateTest, AHandlerMayDeleteOrRenumberOtherObjects) {
    ScriptedObject* killer = make(1);
    ScriptedObject* victim = make(2);
    ScriptedObject* survivor = make(3);
    killer->onUpdate = [&] {
        manager->destroyObject(victim);
        manager->destroyObjects(); // the game empties the destroy list from handlers
        killer->onUpdate = nullptr;
    };
    manager->updateObjects(0.1f, UFT_Normal, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"u1", "u3"}));
    EXPECT_EQ(survivor->updates, 1);
}

TEST_F(UpdateTest, MessagesArriveInDueOrderAfterTheUpdatesAndDestruction) {
    ScriptedObject* a = make(1);
    ScriptedObject* b = make(2);
    ScriptedObject* gone = make(3);
    manager->postMessage(b, TemplateMessage(7), 0.5f);
    manager->postMessage(a, TemplateMessage(1), 0.0f);
    manager->postMessage(b, TemplateMessage(2), 0.0f); // same due time: posting order
    manager->postMessage(gone, TemplateMessage(9), 0.0f);
    manager->postMessage(nullptr, TemplateMessage(9), 0.0f); // logged, nothing posted
    a->onUpdate = [&] {
        manager->postMessage(a, TemplateMessage(3), 0.0f); // arrives at the end of this pass
        manager->destroyObject(gone);
        a->onUpdate = nullptr;
    };
    manager->updateObjects(0.1f, UFT_Normal, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"u1", "u2", "u3", "m1:1", "m2:2", "m1:3"}));
    log.clear();
    for (int i = 0; i < 4; ++i) manager->updateObjects(0.1f, UFT_Normal, 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "m2:7"), 1);
}

TEST_F(UpdateTest, SelfPostedMessagesCannotHoldTheTick) {
    ScriptedObject* o = make(1, 0);
    int received = 0;
    o->onMessage = [&] {
        ++received;
        manager->postMessage(o, TemplateMessage(1), 0.0f);
    };
    manager->postMessage(o, TemplateMessage(1), 0.0f);
    manager->updateObjects(0.1f, UFT_Normal, 1);
    EXPECT_EQ(received, 1 + ObjectManager::MaxMessagesPostedPerWalk);
    manager->updateObjects(0.1f, UFT_Normal, 1);
    EXPECT_EQ(received, 2 * (1 + ObjectManager::MaxMessagesPostedPerWalk));
    manager->removeAllMessagesTo(o);
    EXPECT_EQ(manager->getMessageCount(), 0u);
}

TEST_F(UpdateTest, FrameListChangesWaitForTheEndOfTheWalk) {
    ScriptedObject* a = make(1, OFHasFrameUpdate);
    ScriptedObject* b = make(2, OFHasFrameUpdate);
    ScriptedObject* late = make(3, 0);
    ScriptedObject* toggled = make(4, OFHasFrameUpdate);
    // a adds late and removes b and toggled (toggled is added again) during the walk.
    a->onFrame = [&] {
        late->updateFlags(OFHasFrameUpdate, 0);
        b->updateFlags(0, OFHasFrameUpdate);
        toggled->updateFlags(0, OFHasFrameUpdate);
        toggled->updateFlags(OFHasFrameUpdate, 0);
        a->onFrame = nullptr;
    };
    manager->handleFrameUpdates(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"f1", "f2", "f4"}));
    log.clear();
    manager->handleFrameUpdates(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"f1", "f3"}));
}

class TextWriter : public IDebugTextWriter {
public:
    void drawText(int x, int y, const std::string& text) override {
        lines.push_back(std::to_string(x) + "," + std::to_string(y) + ":" + text);
    }
    std::vector<std::string> lines;
};

TEST_F(UpdateTest, StatisticsAreDrawnOnlyThroughAWriter) {
    make(1);
    manager->setDrawStats(1);
    manager->handleFrameUpdates(0.1f); // no writer: nothing happens
    TextWriter writer;
    m_registry.manager()->registerSimpleSingleton("DebugTextWriterFixed", static_cast<IDebugTextWriter*>(&writer));
    manager->handleFrameUpdates(0.1f);
    ASSERT_GE(writer.lines.size(), 3u);
    EXPECT_EQ(writer.lines[0], "10,20:ObjManStats. 1 Upd:1 FUpd:0 Ref:1 DynC:0 NoColC:0 NoColDynC:0 LatC:0");
    // The name column is the longest class name + 2 wide ("TestObject": 12).
    EXPECT_EQ(writer.lines[1], "10,35:Template nameTot  On   Root Grid Upd  FUpd Net  Phy  Sleep");
    EXPECT_EQ(writer.lines[2], "10,45:TestObject  1    1    1    0    1    0    0    0    0    ");
    writer.lines.clear();
    manager->setDrawStats(2);
    manager->handleFrameUpdates(0.1f);
    EXPECT_EQ(writer.lines, std::vector<std::string>{"10,10:Incache: 0          Used:0         "});
    m_registry.manager()->unregisterSimpleSingleton("DebugTextWriterFixed");
}

TEST(FrequencyManager, BaseSixtyAtThirtyHertzMakesACycleOf512Ticks) {
    FrequencyManager f;
    std::vector<std::vector<float>> out(3, std::vector<float>{9.0f});
    f.getUpdateList(1.0f / 30.0f, out);
    ASSERT_EQ(out.size(), 512u);
    EXPECT_EQ(out[0].size(), 11u);   // existing entries keep their contents; every rate runs on tick 0
    EXPECT_EQ(out[0].front(), 9.0f);
    EXPECT_EQ(out[3].size(), 1u);    // only the fastest rate runs on every tick
    EXPECT_EQ(out[4].size(), 3u);    // rates of every tick, every 2nd and every 4th
}

TEST_F(UpdateTest, CameraInfoIsTheIdentity) {
    Mat4 m = translation(1, 2, 3);
    float a = 0, b = 0;
    manager->getCameraInfo(&m, &a, &b);
    EXPECT_EQ(m.getTranslation(), Vec3(0, 0, 0));
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    manager->getCameraInfo(nullptr, nullptr, nullptr);
}

// The object model's tunables exist with their defaults once it is linked.
TEST(SceneTunables, AreRegisteredWithTheirDefaults) {
    EXPECT_EQ(Vars::queryFloat("objectManager-cullHandleUpdateOnClientFactor"), 0.5f);
    for (const char* name : {"debug-outputNewObject", "debug-draw-test-ray", "phy-list-physics-nodes",
                             "phy-list-response-physics"}) {
        ConfigValue* v = FindConfigValue(name);
        ASSERT_NE(v, nullptr) << name;
        EXPECT_EQ(v->type, CT_Int) << name;
        EXPECT_EQ(v->scalar.i, 0) << name;
    }
}

class ClientLogic : public IGameLogicState {
public:
    bool isServer() const override { return false; }
    bool isLevelLoaded() const override { return false; }
};

// Between the far ticks (every 15 ticks) a client updates only objects within the share
// "objectManager-cullHandleUpdateOnClientFactor" of the camera's far distance, at least 200 m.
TEST_F(UpdateTest, ClientsUpdateFarObjectsOnlyOnFarTicks) {
    ClientLogic client;
    gameLogicState = &client;
    WorldPref::resetTickCount(1000);
    ScriptedObject* near = make(1);
    ScriptedObject* mid = make(2);
    ScriptedObject* far = make(3);
    near->setAbsolutePosition(Vec3(100, 0, 0));
    mid->setAbsolutePosition(Vec3(300, 0, 0));
    far->setAbsolutePosition(Vec3(0, 0, 600));
    manager->updateObjects(1.0f / 30.0f, UFT_Normal, 1); // a far tick: everyone
    EXPECT_EQ(log, (std::vector<std::string>{"u1", "u2", "u3"}));
    log.clear();
    manager->updateObjects(1.0f / 30.0f, UFT_Normal, 1);
    EXPECT_EQ(log, std::vector<std::string>{"u1"});
    // The camera's far distance is 1 here, so the factor itself sets the range.
    float* factor = Vars::getFloat("objectManager-cullHandleUpdateOnClientFactor", 0.5f);
    *factor = 500.0f;
    log.clear();
    manager->updateObjects(1.0f / 30.0f, UFT_Normal, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"u1", "u2"}));
    *factor = 0.5f;
    gameLogicState = &logic;
    WorldPref::resetTickCount(0);
}

} // namespace
} // namespace scenetest

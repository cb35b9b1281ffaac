#include <cstring>

#include "IO/MemStream.h"
#include "SceneFixture.h"

namespace scenetest {
namespace {

std::string textOf(io::IMemStream* s) { return std::string(reinterpret_cast<const char*>(s->getPtr()), s->getSize()); }

std::string scriptOf(ObjectTemplate* t) {
    io::IMemStream* s = new io::MemStream();
    t->makeScript(s);
    std::string text = textOf(s);
    s->release();
    return text;
}

// A template component with a console script; its class is registered or not.
class ScriptedComponent : public IObjectTemplateComponent, public io::IConsoleSaveable {
    KZR_IMPLEMENT_REFCOUNT
public:
    ScriptedComponent(unsigned int cid, unsigned int iid, std::string line) : m_cid(cid), m_iid(iid), m_line(line) {}
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IBase || iid == IID_IObjectTemplateComponent) return static_cast<IObjectTemplateComponent*>(this);
        if (iid == io::IID_IConsoleSaveable) return static_cast<io::IConsoleSaveable*>(this);
        return nullptr;
    }
    unsigned int getClassID() override { return m_cid; }
    unsigned int getInterfaceID() override { return m_iid; }
    IBase* createComponent() override { return nullptr; }
    void setTemplate(IObjectTemplate*) override {}
    bool makeScript(io::IStream* s) override {
        return s->write(m_line.data(), static_cast<unsigned int>(m_line.size())) == m_line.size();
    }

private:
    unsigned int m_cid, m_iid;
    std::string m_line;
};

class TemplateTest : public SceneFixture {};

TEST_F(TemplateTest, ScriptHeadersAndFlagLines) {
    const struct {
        std::uint32_t flags;
        const char* info;
        const char* expected;
    } cases[] = {
        {0, "", "ObjectTemplate.activeSafe TestObject rock\n"},
        {0x82, "", "ObjectTemplate.create TestObject rock\nObjectTemplate.createNotInGrid 1\n"
                   "ObjectTemplate.createdInEditor 1\n"},
        {0x480, "", "ObjectTemplate.activeSafe TestObject rock\nObjectTemplate.createdInEditor 1\n"},
        {0x81, "", "ObjectTemplate.activeSafe TestObject rock\nObjectTemplate.saveInSeparateFile 1\n"
                   "ObjectTemplate.createdInEditor 1\n"},
        {0x1FFF, "TankInfo",
         "ObjectTemplate.activeSafe TestObject rock\nObjectTemplate.setNetworkableInfo TankInfo\n"
         "ObjectTemplate.saveInSeparateFile 1\nObjectTemplate.createNotInGrid 1\nObjectTemplate.createInvisible 1\n"
         "ObjectTemplate.createVisibleInEditor 1\nObjectTemplate.isNotSaveable 1\nObjectTemplate.createdInEditor 1\n"
         "ObjectTemplate.isDestructable 1\nObjectTemplate.castsDynamicShadow 1\nObjectTemplate.hasRelativeOffset 1\n"},
    };
    for (const auto& c : cases) {
        TestTemplate* t = makeTemplate("rock");
        t->updateFlags(0, 0xFFFFFFFFu);
        t->updateFlags(c.flags, 0);
        t->setNetworkableInfo(c.info);
        EXPECT_EQ(scriptOf(t), c.expected) << std::hex << c.flags;
        templates->deleteTemplate(t);
    }
}

TEST_F(TemplateTest, ComponentsWithANameAreWrittenBetweenMarkers) {
    std::vector<ClassRegInfo> extra = sceneTestClasses();
    extra.push_back({990300, "kelo.ruv.world.TemplateComponent.Armor", nullptr});
    kzrtest::ScopedClassRegistry registry(extra);
    TestTemplate* t = makeTemplate("jeep");
    auto* named = new ScriptedComponent(990300, 7, "ObjectTemplate.armor.hitPoints 100\n");
    auto* unnamed = new ScriptedComponent(990301, 8, "never written\n");
    t->setComponent(7, static_cast<IObjectTemplateComponent*>(named));
    t->setComponent(8, static_cast<IObjectTemplateComponent*>(unnamed));
    named->release();
    unnamed->release();
    EXPECT_EQ(scriptOf(t), "ObjectTemplate.activeSafe TestObject jeep\n"
                           "rem ---BeginComp:Armor ---\nObjectTemplate.createComponent Armor\n"
                           "ObjectTemplate.armor.hitPoints 100\nrem ---EndComp ---\n");

    // An unregistered template class is written as UnknownTemplateClass.
    objectTemplateManager = nullptr;
    t->setComponent(7, nullptr);
    EXPECT_EQ(scriptOf(t), "ObjectTemplate.activeSafe UnknownTemplateClass jeep\n");
    objectTemplateManager = templates;
}

TEST_F(TemplateTest, BinaryFormOfTheBaseFields) {
    TestTemplate* t = makeTemplate("crate");
    t->updateFlags(0x12345678, 0);
    io::IMemStream* s = new io::MemStream();
    ASSERT_TRUE(t->writeBinary(s));
    EXPECT_EQ(s->getSize(), 8u);
    EXPECT_EQ(textOf(s), std::string("\0\0\0\0\x78\x56\x34\x12", 8));
    s->release();

    const struct {
        const char* what;
        std::string bytes;
        const char* info;
        std::uint32_t flags;
        bool whole;
    } reads[] = {
        {"whole", std::string("\3\0\0\0abc\x01\0\0\0", 11), "abc", 1, true},
        {"negative length", std::string("\xff\xff\xff\xff\x02\0\0\0", 8), "", 2, true},
        {"flags cut short", std::string("\0\0\0\0\x02\0", 6), "", 7, false},
        {"text cut short", std::string("\x05\0\0\0ab", 6), "", 7, false},
        {"length past the stream", std::string("\xff\xff\xff\x7f", 4), "", 7, false},
        {"nothing", std::string(), "", 7, false},
    };
    for (const auto& r : reads) {
        TestTemplate* u = makeTemplate("reader");
        u->setNetworkableInfo("old");
        u->updateFlags(0, 0xFFFFFFFFu);
        u->updateFlags(7, 0);
        io::IMemStream* in = new io::MemStream();
        in->write(r.bytes.data(), static_cast<unsigned int>(r.bytes.size()));
        in->seek(io::SOBegin, 0);
        EXPECT_EQ(u->readBinary(in), r.whole) << r.what;
        EXPECT_EQ(u->getNetworkableInfo(), r.info) << r.what;
        EXPECT_EQ(u->getFlags(), r.flags) << r.what;
        in->release();
        templates->deleteTemplate(u);
    }
}

TEST_F(TemplateTest, PreCacheMakesOneObjectOnlyForUnusedTemplates) {
    TestTemplate* t = makeTemplate("shell");
    t->preCache();
    EXPECT_EQ(t->created, 1);
    EXPECT_TRUE(t->getFlags() & TFObjectCreated);
    t->preCache();
    EXPECT_EQ(t->created, 1);
    manager->destroyObjects();
    EXPECT_TRUE(manager->getAllRegisteredObjects().empty());
}

TEST_F(TemplateTest, ManagerFindsNamesWithoutCaseAndNumbersTemplates) {
    TestTemplate* a = makeTemplate("Tank");
    EXPECT_EQ(a->getId(), 0u);
    EXPECT_EQ(templates->getTemplate("tANK"), a);
    // An existing name is returned, whatever the class asked for, and made active.
    makeTemplate("rock");
    EXPECT_EQ(templates->createTemplate(CID_OtherTestTemplate, "TANK"), a);
    EXPECT_EQ(templates->getActiveObjectTemplate(), a);
    // An unknown class gives null and no active template.
    EXPECT_EQ(templates->createTemplate(424242u, "ghost"), nullptr);
    EXPECT_EQ(templates->getActiveObjectTemplate(), nullptr);
    EXPECT_EQ(templates->getClassIDFromTemplateClassName("testobject"), CID_TestTemplate);
    EXPECT_EQ(templates->getClassIDFromTemplateClassName("testobj"), 0u);
    EXPECT_EQ(templates->getClassNameFromTemplateClassID(5), "UnknownTemplateClass");
    EXPECT_EQ(templates->createTemplate("OTHERTESTOBJECT", "other")->getClassID(), CID_OtherTestTemplate);
}

// A template whose class constructor asks for the high id range.
class HighTemplate : public TestTemplate {
public:
    HighTemplate() { updateFlags(TFHighId, 0); }
};

TEST_F(TemplateTest, HighIdsAndLevelTemplates) {
    std::vector<ClassRegInfo> classes = sceneTestClasses();
    classes.push_back({990400, "kelo.ruv.world.HighTemplate", &createInstanceOf<HighTemplate>});
    kzrtest::ScopedClassRegistry registry(classes);
    EXPECT_EQ(templates->createTemplate(990400u, "first")->getId(), 16777216u);
    TestTemplate* startUp = makeTemplate("startUp");
    EXPECT_EQ(startUp->getId(), 0u);
    templates->setEngineIsInitialized();
    TestTemplate* level = makeTemplate("level");
    EXPECT_TRUE(level->getFlags() & TFCreatedByLevel);
    EXPECT_FALSE(startUp->getFlags() & TFCreatedByLevel);

    templates->deleteAll(true);
    EXPECT_EQ(templates->getTemplate("level"), nullptr);
    EXPECT_EQ(templates->getTemplate("startUp"), startUp);
    // Ids count from 0 again; the older template keeps its id entry.
    TestTemplate* again = makeTemplate("again");
    EXPECT_EQ(again->getId(), 0u);
    EXPECT_EQ(templates->getTemplate(0u), startUp);
    EXPECT_EQ(templates->getTemplate("again"), again);
}

TEST_F(TemplateTest, RenamedAndDeletedTemplatesLeaveNoDanglingNamesOrObjects) {
    TestTemplate* t = makeTemplate("jeep");
    ASSERT_TRUE(templates->renameTemplate("jeep", "car"));
    EXPECT_EQ(templates->getTemplate("CAR"), t);
    EXPECT_EQ(t->getName(), "jeep");
    EXPECT_FALSE(templates->renameTemplate("jeep", "car"));
    EXPECT_FALSE(templates->renameTemplate("", "x"));
    EXPECT_FALSE(templates->renameTemplate("nothing", "x"));

    IObject* live = create(t);
    WeakPtr<IObjectTemplate> weak = t->getWeakPtr();
    templates->deleteTemplate("car");
    EXPECT_EQ(templates->getTemplate("jeep"), nullptr);
    EXPECT_EQ(templates->getTemplate("car"), nullptr);
    EXPECT_EQ(templates->getActiveObjectTemplate(), nullptr);
    // The object still holds its template: it reads it and tells it when it goes.
    EXPECT_TRUE(weak.isValid());
    EXPECT_EQ(live->getTemplate()->getName(), "jeep");
    manager->destroyObject(live);
    manager->destroyObjects();
    manager->deleteAllRegisteredObjects(); // parked objects go too, and with them the template
    EXPECT_FALSE(weak.isValid());
}

TEST_F(TemplateTest, PostLoadDeletesTemplatesNoObjectWasMadeFrom) {
    TestTemplate* used = makeTemplate("used");
    makeTemplate("unused");
    IObject* o = create(used);
    eventManager->postEvent(EC_Core, 3u, nullptr, 0.0f);
    EXPECT_EQ(templates->getTemplate("unused"), nullptr);
    EXPECT_EQ(templates->getTemplate("used"), used);
    manager->destroyObject(o);
}

TEST_F(TemplateTest, ObjectsOfTypeAndInputIdInTreeOrder) {
    TestTemplate* seat = makeTemplate("seat", CID_OtherTestTemplate);
    IObject* root = create(makeTemplate("jeep"));
    IObject* s1 = create(seat);
    IObject* s2 = create(makeTemplate("seat2", CID_OtherTestTemplate));
    s1->setInputId(2);
    s2->setInputId(2);
    root->addChild(s1);
    root->addChild(s2);
    EXPECT_EQ(templates->getObjectOfCIDAndInputId(root, CID_OtherTestTemplate, 2), s1);
    EXPECT_EQ(templates->getObjectOfCIDAndInputId(root, CID_OtherTestTemplate, 3), nullptr);
    EXPECT_EQ(templates->getObjectOfIIDAndInputId(root, IID_IObject, -1), root);
    EXPECT_EQ(templates->getObjectOfCIDAndInputId(nullptr, CID_TestTemplate, -1), nullptr);
    manager->destroyObject(root);
}

} // namespace
} // namespace scenetest

#include <gtest/gtest.h>

#include "Core/ClassManager.h"

using namespace kelo::ruv;

namespace {
constexpr unsigned int IID_IThing = 7001;
int g_alive = 0;

class IThing : public IBase {
public:
    virtual int value() = 0;
};

class Thing : public IThing {
    KZR_IMPLEMENT_REFCOUNT
public:
    Thing() { ++g_alive; }
    ~Thing() override { --g_alive; }
    IBase* queryInterface(unsigned int iid) override {
        return (iid == IID_IBase || iid == IID_IThing) ? static_cast<IThing*>(this) : nullptr;
    }
    int value() override { return 42; }
    static IBase* create(unsigned int iid, IBase* outer) { return createInstanceOf<Thing>(iid, outer); }
};

IThing* g_slotA = nullptr;
IThing* g_slotB = nullptr;
int g_published = 5;
void* g_publishedSlot = &g_published;

class TestServer : public IClassServer {
    KZR_IMPLEMENT_REFCOUNT
public:
    std::vector<ClassRegInfo> classes;
    std::vector<SingletonRegInfo> singletons;
    IBase* queryInterface(unsigned int iid) override {
        return (iid == IID_IBase || iid == IID_IClassServer) ? this : nullptr;
    }
    void getClassList(std::vector<ClassRegInfo>& c) override { c.insert(c.end(), classes.begin(), classes.end()); }
    void getSingletonList(std::vector<SingletonRegInfo>& s) override {
        s.insert(s.end(), singletons.begin(), singletons.end());
    }
};
} // namespace

TEST(ClassManager, CreatesByIdNameAndDefaultClass) {
    auto* cm = new ClassManager;
    TestServer* server = new TestServer;
    server->classes.push_back({9001, "kelo.ruv.Thing.Standard", &Thing::create});
    cm->registerServer(server);

    IBase* a = cm->createInstance(9001u, IID_IThing, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(static_cast<IThing*>(a)->value(), 42);
    EXPECT_EQ(a->getRef(), 1u);
    a->release();
    EXPECT_EQ(g_alive, 0);

    IBase* b = cm->createInstance(std::string("KELO.RUV.thing.standard"), IID_IThing, nullptr);
    ASSERT_NE(b, nullptr);
    b->release();
    EXPECT_EQ(cm->createInstance(9001u, 12345u, nullptr), nullptr); // interface not offered
    EXPECT_EQ(g_alive, 0);
    EXPECT_EQ(cm->createInstance(9001u, IID_IThing, b), nullptr);  // no aggregation
    EXPECT_EQ(cm->createInstance(9999u, IID_IThing, nullptr), nullptr);
    EXPECT_EQ(cm->createInstance(std::string("nothing"), IID_IThing, nullptr), nullptr);

    EXPECT_EQ(cm->createInstance(IID_IThing, nullptr), nullptr); // no default class yet
    cm->setDefaultClass(IID_IThing, 9001);
    IBase* c = cm->createInstance(IID_IThing, nullptr);
    ASSERT_NE(c, nullptr);
    c->release();

    std::string name;
    unsigned int cid = 0;
    EXPECT_TRUE(cm->getClassName(9001, name));
    EXPECT_EQ(name, "kelo.ruv.Thing.Standard");
    EXPECT_TRUE(cm->getClassID("kelo.ruv.THING.standard", cid));
    EXPECT_EQ(cid, 9001u);
    std::vector<std::string> names;
    cm->getAllClassIncludingSubstring("Thing", names);
    EXPECT_EQ(names, std::vector<std::string>{"kelo.ruv.Thing.Standard"});
    names.clear();
    cm->getAllClassIncludingSubstring("thing", names); // case-sensitive
    EXPECT_TRUE(names.empty());

    // An owning pointer creates through the process's registry and releases on reset.
    IClassManager* previous = classManager;
    classManager = cm;
    {
        SmartItf<IThing, IID_IThing> owned;
        EXPECT_TRUE(owned.create(9001));
        EXPECT_EQ(owned->value(), 42);
        EXPECT_EQ(g_alive, 1);
        EXPECT_FALSE(owned.create(9999)); // the old instance is released either way
        EXPECT_EQ(g_alive, 0);
    }
    classManager = previous;

    cm->unregisterServer(server);
    EXPECT_FALSE(cm->getClassID("kelo.ruv.Thing.Standard", cid));
    server->release();
    delete cm;
}

TEST(ClassManager, SingletonsByExactName) {
    auto* cm = new ClassManager;
    EXPECT_EQ(cm->getPrintableSingletonList(),
              "\nSimple Singletons:\n------------------\n\nNormal Singletons:\n------------------\n");
    TestServer* server = new TestServer;
    server->classes.push_back({9001, "kelo.ruv.Thing.Standard", &Thing::create});
    server->singletons.push_back({"Now", reinterpret_cast<void**>(&g_slotA), IID_IThing, 9001, SF_CreateNow});
    server->singletons.push_back({"OnInit", reinterpret_cast<void**>(&g_slotB), IID_IThing, 9001, SF_CreateOnInit});
    server->singletons.push_back({"Published", &g_publishedSlot, 0, 0, SF_ExistingObject});
    cm->registerServer(server);

    EXPECT_NE(g_slotA, nullptr);
    EXPECT_EQ(g_slotB, nullptr);
    cm->initSingletons();
    ASSERT_NE(g_slotB, nullptr);
    EXPECT_EQ(cm->getSingleton("OnInit"), g_slotB);
    EXPECT_EQ(cm->getSingleton("oninit"), nullptr);
    EXPECT_EQ(cm->getSingleton("Published"), &g_published);
    EXPECT_EQ(cm->getSingletonAs("Now", IID_IThing), g_slotA);
    EXPECT_EQ(cm->getSingletonAs("Now", 4242), nullptr);
    unsigned int cid;
    EXPECT_FALSE(cm->getSingletonClass("Now", cid));

    // Registered after initialisation with flag 1: created only by setSingletonClass.
    IThing* late = nullptr;
    cm->registerSingleton({"Late", reinterpret_cast<void**>(&late), IID_IThing, 9001, SF_CreateOnInit});
    EXPECT_EQ(late, nullptr);
    EXPECT_TRUE(cm->setSingletonClass("Late", 9001));
    EXPECT_NE(late, nullptr);
    EXPECT_FALSE(cm->setSingletonClass("Missing", 9001));
    cm->unregisterSingleton("Late");
    EXPECT_EQ(late, nullptr);

    // A second registration of a name replaces the entry without releasing anything.
    IThing* other = nullptr;
    cm->registerSingleton({"Published", reinterpret_cast<void**>(&other), 0, 0, SF_ExistingObject});
    EXPECT_EQ(cm->getSingleton("Published"), nullptr);
    cm->registerSingleton({"Published", &g_publishedSlot, 0, 0, SF_ExistingObject});
    EXPECT_EQ(g_alive, 2);

    cm->registerSimpleSingleton("S", &g_published);
    cm->registerSimpleSingleton("S", nullptr); // the first pointer stays
    EXPECT_EQ(cm->getSimpleSingleton("S"), &g_published);
    EXPECT_EQ(cm->getPrintableSingletonList(),
              "\nSimple Singletons:\n------------------\nS\n\nNormal Singletons:\n------------------\nNow\nOnInit\n"
              "Published\n");
    cm->unregisterSimpleSingleton("S");
    EXPECT_EQ(cm->getSimpleSingleton("S"), nullptr);

    cm->unregisterServer(server);
    EXPECT_EQ(g_slotA, nullptr);
    EXPECT_EQ(g_slotB, nullptr);
    EXPECT_EQ(g_publishedSlot, &g_published); // a published object is left alone
    EXPECT_EQ(g_alive, 0);
    server->release();
    delete cm;
}

TEST(ClassManagerDeathTest, DuplicatesAndLeakedServers) {
    EXPECT_DEATH(
        {
            ClassManager cm;
            TestServer* a = new TestServer;
            a->classes.push_back({1, "kelo.ruv.A", &Thing::create});
            TestServer* b = new TestServer;
            b->classes.push_back({1, "kelo.ruv.B", &Thing::create});
            cm.registerServer(a);
            cm.registerServer(b);
        },
        "Duplicate registration of class id 1. Already used by:kelo.ruv.A tried to set new name:kelo.ruv.B");
    EXPECT_DEATH(
        {
            ClassManager cm;
            TestServer* a = new TestServer;
            a->classes.push_back({1, "kelo.ruv.A", &Thing::create});
            a->classes.push_back({2, "KELO.RUV.A", &Thing::create});
            cm.registerServer(a);
        },
        "Duplicate registration of class name \"KELO.RUV.A\" exists already as:kelo.ruv.A");
    EXPECT_DEATH(
        {
            auto* cm = new ClassManager;
            cm->registerServer(new TestServer);
            delete cm;
        },
        "1 Server\\(s\\) not released, please run DEBUG build and check result again to find out location!");
}

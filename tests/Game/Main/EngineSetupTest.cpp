#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/IClassManager.h"
#include "Game/Main/KZREngine.h"
#include "Game/Main/KZREngineSetup.h"

using namespace kelo::ruv;

namespace {

std::vector<std::string> events;

template <int N>
class FakeModule : public IModule {
public:
    static const char* name;
    static bool initResult;
    void addRef() override { ++m_ref; }
    unsigned int getRef() override { return m_ref; }
    void release() override {
        if (--m_ref == 0) {
            events.push_back(std::string("free ") + name);
            delete this;
        }
    }
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer ? this : nullptr;
    }
    void getClassList(std::vector<ClassRegInfo>&) override {}
    void getSingletonList(std::vector<SingletonRegInfo>&) override {}
    bool init() override {
        events.push_back(std::string("init ") + name);
        return initResult;
    }
    void close() override { events.push_back(std::string("close ") + name); }
    static IModule* make() { return new FakeModule<N>(); }

private:
    unsigned int m_ref = 1;
};
template <int N>
const char* FakeModule<N>::name = "";
template <int N>
bool FakeModule<N>::initResult = true;

class EngineSetup : public testing::Test {
protected:
    void SetUp() override {
        for (const std::string& n : KZREngineSetup::coreModuleNames()) KZREngineSetup::setModuleFactory(n, nullptr);
        events.clear();
    }
    void TearDown() override {
        for (const std::string& n : KZREngineSetup::coreModuleNames()) KZREngineSetup::setModuleFactory(n, nullptr);
    }
};

} // namespace

TEST_F(EngineSetup, CreatesPresentModulesInTableOrderAndDropsFailingOnes) {
    FakeModule<1>::name = "Module";
    FakeModule<2>::name = "ModuleGame";
    FakeModule<2>::initResult = false;
    FakeModule<3>::name = "io::FileModule";
    FakeModule<4>::name = "MathModule";
    // Registered in another order than the table's.
    ASSERT_TRUE(KZREngineSetup::setModuleFactory("io::FileModule", &FakeModule<3>::make));
    ASSERT_TRUE(KZREngineSetup::setModuleFactory("MathModule", &FakeModule<4>::make));
    ASSERT_TRUE(KZREngineSetup::setModuleFactory("ModuleGame", &FakeModule<2>::make));
    ASSERT_TRUE(KZREngineSetup::setModuleFactory("Module", &FakeModule<1>::make));
    EXPECT_FALSE(KZREngineSetup::setModuleFactory("NoSuchModule", &FakeModule<1>::make));
    EXPECT_EQ(KZREngineSetup::coreModuleNames().size(), 25u);

    KZREngine engine(nullptr);
    KZREngineSetup setup(&engine);
    ASSERT_TRUE(setup.initModules());
    EXPECT_EQ(events, (std::vector<std::string>{"init Module", "init ModuleGame", "close ModuleGame",
                                                "free ModuleGame", "init MathModule", "init io::FileModule"}));
    EXPECT_EQ(KZREngineSetup::getModules().size(), 3u);
    unsigned int cid = 0;
    ASSERT_TRUE(classManager->getDefaultClass(IID_IMemoryPool, cid));
    EXPECT_EQ(cid, CID_MemoryPool);
    EXPECT_TRUE(setup.initLateModules());

    events.clear();
    EXPECT_TRUE(setup.shutdownModules());
    EXPECT_EQ(events, (std::vector<std::string>{"close io::FileModule", "free io::FileModule", "close MathModule",
                                                "free MathModule", "close Module", "free Module"}));
    EXPECT_TRUE(KZREngineSetup::getModules().empty());
    FakeModule<2>::initResult = true;
}

TEST_F(EngineSetup, AIModuleIsLoadedOnDemandAndRetriedAfterAFailure) {
    FakeModule<5>::name = "ai";
    KZREngine engine(nullptr);
    KZREngineSetup setup(&engine);
    KZREngineSetup::setAIModuleFactory(nullptr);
    EXPECT_FALSE(setup.initAI());

    KZREngineSetup::setAIModuleFactory(&FakeModule<5>::make);
    FakeModule<5>::initResult = false;
    EXPECT_FALSE(setup.initAI());
    EXPECT_EQ(KZREngineSetup::getAIModule(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"init ai", "close ai", "free ai"}));

    FakeModule<5>::initResult = true;
    events.clear();
    EXPECT_TRUE(setup.initAI());
    IModule* first = KZREngineSetup::getAIModule();
    EXPECT_TRUE(setup.initAI());
    EXPECT_EQ(KZREngineSetup::getAIModule(), first);
    setup.shutdownAI();
    EXPECT_FALSE(setup.isAIInitialised());
    EXPECT_EQ(KZREngineSetup::getAIModule(), first);
    setup.shutdownModules();
    EXPECT_EQ(KZREngineSetup::getAIModule(), nullptr);
    EXPECT_EQ(events.back(), "free ai");
    KZREngineSetup::setAIModuleFactory(nullptr);
}

#include <gtest/gtest.h>

#include <cmath>

#include "Core/DebugCounterManager.h"
#include "Core/EventManager.h"
#include "Math/Vector.h"

using namespace kelo::ruv;

namespace {
class Counter : public IDebugCounter {
public:
    Counter(const char* name, float a, float b) : m_name(name), m_v{a, b} {}
    const char* getName() const override { return m_name; }
    int getComponentCount() const override { return 2; }
    float getComponent(int i) const override { return m_v[i]; }
    void reset() override { m_v[0] = m_v[1] = 0.0f; }

private:
    const char* m_name;
    float m_v[2];
};
} // namespace

class DebugCounterManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = eventManager;
        eventManager = &m_em;
    }
    void TearDown() override { eventManager = m_saved; }
    EventManager m_em;
    IEventManager* m_saved = nullptr;
};

TEST_F(DebugCounterManagerTest, LiveBehaviour) {
    IBase* b = DebugCounterManager::create(IID_IDebugCounterManager, nullptr);
    ASSERT_NE(b, nullptr);
    auto* m = static_cast<DebugCounterManager*>(static_cast<IDebugCounterManager*>(b));
    EXPECT_EQ(m->queryInterface(IID_IBase), b);
    EXPECT_EQ(m->queryInterface(880301), nullptr);
    EXPECT_EQ(m->getGraphFunction(), "0");
    EXPECT_FALSE(m->isEnabled());

    m->reset();
    for (int i = 0; i < 3; ++i) m->update();
    EXPECT_EQ(DebugCounterManager::m_physicsUpdates, 3);
    m->setColor(Vec3(1.9f, 2.2f, 3.7f));
    EXPECT_EQ(m->getColor(), 66051);
    m->setColor(Vec3(std::nanf(""), 1e30f, 0.0f)); // out-of-range components stay defined
    m->enable(true);
    EXPECT_TRUE(m->isEnabled());

    // The draw event (core category, id 5) builds the table; other ids do nothing.
    m->add(new Counter("Packets", 3.0f, 4.0f));
    DebugCounterManager::m_text.clear();
    m_em.postEvent(EC_Core, 6u, nullptr, 0.0f);
    EXPECT_TRUE(DebugCounterManager::m_text.empty());
    m_em.postEvent(EC_Core, 5u, nullptr, 0.0f);
    ASSERT_EQ(DebugCounterManager::m_text.size(), 3u);
    EXPECT_EQ(DebugCounterManager::m_text[0].substr(0, 3), "Tag");

    Counter* dup = new Counter("PACKETS", 0, 0);
    EXPECT_EQ(m->add(dup), m->getCounterByName("packets")); // the present one; dup deleted
    m->setGraphFunction("magnitude");
    EXPECT_FLOAT_EQ(m->graphValue(*m->get(0)), 5.0f);
    m->setGraphFunction("1");
    EXPECT_FLOAT_EQ(m->graphValue(*m->get(0)), 4.0f);
    m->setGraphFunction("7");
    EXPECT_EQ(m->graphValue(*m->get(0)), 0.0f);
    m->remove("packets");
    EXPECT_EQ(m->get(0), nullptr);
    EXPECT_EQ(m->get(5), nullptr);
    m->release(); // unregisters its event and listener: the event manager does not leak
    EXPECT_TRUE(m_em.registerEvent(EC_Core, 5, "ECCoreCEDrawDebugCounters"));
}

TEST(DebugCounterManagerDeathTest, NoEventManagerIsFatal) {
    EXPECT_DEATH(
        {
            eventManager = nullptr;
            DebugCounterManager m;
        },
        "Core/DebugCounterManager\\(45\\): Error: Core: Failed to register DebugCounterManager as event handler for "
        "ECCore\\.");
}

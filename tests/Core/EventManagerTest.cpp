#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Core/EventManager.h"

using namespace kelo::ruv;

namespace {
struct Call {
    std::string who;
    int category;
    unsigned int id;
    void* data;
    double time;
};

class Recorder : public IEventListener {
public:
    Recorder(std::string name, std::vector<Call>& log) : m_name(std::move(name)), m_log(log) {}
    std::function<void(unsigned int)> onEvent;
    void handleEvent(EventCategory c, unsigned int id, EventNode* node, void* data) override {
        m_log.push_back(Call{m_name, c, id, data, node->getTime()});
        if (onEvent) onEvent(id);
    }

private:
    std::string m_name;
    std::vector<Call>& m_log;
};

int g_liveNodes = 0;
class PayloadNode : public SimpleEventNode {
public:
    explicit PayloadNode(unsigned int id, int v) : SimpleEventNode(id), value(v) { ++g_liveNodes; }
    ~PayloadNode() override { --g_liveNodes; }
    int value;
};

std::vector<std::string> names(const std::vector<Call>& log) {
    std::vector<std::string> r;
    for (const Call& c : log) r.push_back(c.who);
    return r;
}
} // namespace

class EventManagerTest : public ::testing::Test {
protected:
    void TearDown() override {
        em->unregisterAllHandlers();
        em->release();
        EXPECT_EQ(g_liveNodes, 0);
    }
    EventManager* em = static_cast<EventManager*>(EventManager::create(IID_IEventManager, nullptr));
    std::vector<Call> log;
};

TEST_F(EventManagerTest, FactoryAndInterfaces) {
    EXPECT_EQ(em->queryInterface(IID_IBase), em);
    EXPECT_EQ(em->queryInterface(40010), em);
    EXPECT_EQ(em->queryInterface(40011), nullptr);
    EXPECT_EQ(EventManager::create(999, nullptr), nullptr);
    EXPECT_EQ(EventManager::create(IID_IBase, em), nullptr);
}

TEST_F(EventManagerTest, PriorityOrderAndImmediateDelivery) {
    Recorder a("first5", log), b("prio1", log), c("second5", log);
    EXPECT_TRUE(em->registerEventHandler(EC_Game, &a, 5));
    EXPECT_TRUE(em->registerEventHandler(EC_Game, &b, 1));
    EXPECT_TRUE(em->registerEventHandler(EC_Game, &c, 5));
    int payload = 3;
    EXPECT_EQ(em->postEvent(EC_Game, 7u, &payload, 0.0f), 0u);
    // Delivered before postEvent returned.
    EXPECT_EQ(names(log), (std::vector<std::string>{"prio1", "second5", "first5"}));
    EXPECT_EQ(log[0].id, 7u);
    EXPECT_EQ(log[0].data, &payload);
    EXPECT_EQ(log[0].category, EC_Game);

    log.clear();
    EXPECT_EQ(em->postEvent(EC_Game, new PayloadNode(9, 42), -1.0f), 0u);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].id, 9u);
    EXPECT_EQ(g_liveNodes, 0);

    // Unregistering removes one record; unknown listeners and bad input are refused.
    EXPECT_TRUE(em->unregisterEventHandler(EC_Game, &c));
    EXPECT_FALSE(em->unregisterEventHandler(EC_Game, &c));
    EXPECT_FALSE(em->unregisterEventHandler(EC_Game, nullptr));
    EXPECT_FALSE(em->registerEventHandler(EC_Game, nullptr, 0));
    EXPECT_FALSE(em->registerEventHandler(EventCategory(12), &a, 0));
    EXPECT_FALSE(em->registerEventHandler(EventCategory(-1), &a, 0));
    EXPECT_FALSE(em->unregisterEventHandler(EventCategory(12), &a));
}

TEST_F(EventManagerTest, NodeDataIsTheNode) {
    Recorder a("a", log);
    em->registerEventHandler(EC_Core, &a, 0);
    int seen = 0;
    a.onEvent = [&](unsigned int) { seen = static_cast<PayloadNode*>(log.back().data)->value; };
    em->postEvent(EC_Core, new PayloadNode(4, 77), 0.0f);
    EXPECT_EQ(seen, 77);
}

TEST_F(EventManagerTest, EmptyCategoriesAndBadCategories) {
    EXPECT_EQ(em->postEvent(EC_AI, new PayloadNode(1, 0), 0.0f), 0u);
    EXPECT_EQ(em->postEvent(EC_AI, new PayloadNode(1, 0), 2.0f), 0u);
    EXPECT_EQ(em->postEventNextUpdate(EC_AI, new PayloadNode(1, 0)), 0u);
    EXPECT_EQ(em->postEventNextUpdate(EC_AI, 1u, nullptr), 0u);
    EXPECT_EQ(em->postEvent(EC_AI, 1u, nullptr, 0.0f), 0u);
    EXPECT_EQ(em->postEvent(EventCategory(12), new PayloadNode(1, 0), 1.0f), 0u);
    EXPECT_EQ(em->postEvent(EventCategory(99), 1u, nullptr, 0.0f), 0u);
    EXPECT_EQ(em->postEvent(EventCategory(-3), 1u, nullptr, 5.0f), 0u);
    EXPECT_EQ(em->postEvent(EC_AI, nullptr, 0.0f), 0u);
    EXPECT_EQ(em->postEventNextUpdate(EC_AI, nullptr), 0u);
    EXPECT_FALSE(em->removeEvent(0));
    EXPECT_FALSE(em->removeEvent(12345));
    EXPECT_EQ(g_liveNodes, 0);
}

TEST_F(EventManagerTest, DelaysHandlesAndOrder) {
    Recorder a("a", log);
    em->registerEventHandler(EC_Network, &a, 0);
    EXPECT_EQ(em->postEvent(EC_Network, 1u, nullptr, 0.5f), 1u);
    em->processEvents(0.3f);
    EXPECT_TRUE(log.empty());
    em->processEvents(0.3f);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].id, 1u);
    EXPECT_DOUBLE_EQ(log[0].time, em->getTime());
    EXPECT_NEAR(log[0].time, 0.6, 1e-6);

    // Equal delays keep posting order; a smaller delay posted later comes first.
    log.clear();
    EXPECT_EQ(em->postEvent(EC_Network, 10u, nullptr, 1.0f), 2u);
    EXPECT_EQ(em->postEvent(EC_Network, 11u, nullptr, 1.0f), 3u);
    EXPECT_EQ(em->postEvent(EC_Network, 12u, nullptr, 0.5f), 4u);
    EXPECT_EQ(em->postEventNextUpdate(EC_Network, 13u, nullptr), 5u);
    em->processEvents(2.0f);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].id, 13u);
    EXPECT_EQ(log[1].id, 12u);
    EXPECT_EQ(log[2].id, 10u);
    EXPECT_EQ(log[3].id, 11u);

    // removeEvent of the first queued event leaves the others.
    log.clear();
    unsigned int h1 = em->postEvent(EC_Network, 20u, nullptr, 1.0f);
    em->postEvent(EC_Network, new PayloadNode(21, 0), 2.0f);
    unsigned int h3 = em->postEvent(EC_Network, 22u, nullptr, 3.0f);
    EXPECT_TRUE(em->removeEvent(h1));
    EXPECT_FALSE(em->removeEvent(h1));
    EXPECT_TRUE(em->removeEvent(h3));
    em->processEvents(5.0f);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].id, 21u);

    // Pending events are dropped without delivery.
    log.clear();
    em->postEvent(EC_Network, new PayloadNode(30, 0), 1.0f);
    em->postEventNextUpdate(EC_Network, new PayloadNode(31, 0));
    em->removePendingEvents();
    em->processEvents(5.0f);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventManagerTest, NextUpdateFromHandlerWaitsForFollowingCall) {
    Recorder a("a", log);
    em->registerEventHandler(EC_Game, &a, 0);
    a.onEvent = [&](unsigned int id) {
        if (id == 1) {
            em->postEventNextUpdate(EC_Game, 2u, nullptr);
            em->postEvent(EC_Game, 3u, nullptr, 0.0f); // nested immediate: delivered at once
        }
    };
    em->postEventNextUpdate(EC_Game, 1u, nullptr);
    em->processEvents(0.0f);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].id, 1u);
    EXPECT_EQ(log[1].id, 3u);
    em->processEvents(0.0f);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].id, 2u);
}

TEST_F(EventManagerTest, NestedImmediateNotificationsKeepTheirData) {
    Recorder a("a", log);
    em->registerEventHandler(EC_Game, &a, 0);
    int outer = 1, inner = 2;
    std::vector<void*> afterNested;
    a.onEvent = [&](unsigned int id) {
        if (id == 1) {
            em->postEvent(EC_Game, 2u, &inner, 0.0f);
            afterNested.push_back(log.front().data);
        }
    };
    em->postEvent(EC_Game, 1u, &outer, 0.0f);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].data, &inner);
    EXPECT_EQ(afterNested[0], &outer);
}

TEST_F(EventManagerTest, HandlersMayUnregisterAndDropQueuedEventsDuringDelivery) {
    Recorder a("a", log), b("b", log), c("c", log);
    em->registerEventHandler(EC_Game, &a, 0);
    em->registerEventHandler(EC_Game, &b, 1);
    em->registerEventHandler(EC_Game, &c, 2);
    unsigned int self = 0;
    a.onEvent = [&](unsigned int id) {
        if (id != 5) return;
        em->unregisterEventHandler(EC_Game, &a);
        em->unregisterEventHandler(EC_Game, &b);
        em->removeEvent(self);       // the event being delivered is no longer queued
        em->removePendingEvents();
    };
    self = em->postEvent(EC_Game, 5u, nullptr, 0.1f);
    em->postEvent(EC_Game, 6u, nullptr, 0.2f);
    em->processEvents(1.0f);
    EXPECT_EQ(names(log), (std::vector<std::string>{"a", "c"}));
    log.clear();
    em->postEvent(EC_Game, 7u, nullptr, 0.0f);
    EXPECT_EQ(names(log), (std::vector<std::string>{"c"}));
}

TEST_F(EventManagerTest, EventNames) {
    EXPECT_TRUE(em->registerEvent(EC_Core, 2, "ECCoreCEPreLoad"));
    EXPECT_TRUE(em->registerEvent(EC_Game, 2, "ECGameGNOther")); // ids are per category
    EXPECT_TRUE(em->unregisterEvent(EC_Core, 2));
    EXPECT_TRUE(em->registerEvent(EC_Core, 2, "ECCoreCEPreLoad"));
    EXPECT_FALSE(em->registerEvent(EventCategory(12), 1, "x"));
}

TEST(EventManagerDeathTest, BrokenInvariantsAreFatal) {
    EXPECT_DEATH(
        {
            EventManager em;
            em.registerEvent(EC_Core, 2, "ECCoreCEPreLoad");
            em.registerEvent(EC_Core, 2, "ECCoreCEOther");
        },
        "Event 2 in cat 5 already registed as ECCoreCEPreLoad");
    EXPECT_DEATH(
        {
            EventManager em;
            em.unregisterEvent(EC_Core, 3);
        },
        "Trying to unregister unregistred event");
    EXPECT_DEATH(
        {
            std::vector<Call> log;
            Recorder r("r", log);
            auto* em = new EventManager;
            em->registerEventHandler(EC_Physics, &r, 0);
            em->release();
        },
        "EventManager leaked, event listeners not unregistered by their systems. Must fix this or game/level "
        "restarts fails");
}

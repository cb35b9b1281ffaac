#pragma once
// The engine's in-process event bus. Listeners register per category with a priority and
// receive every event of that category in ascending priority order. Events are delivered
// at once (before postEvent returns), after a delay on the manager's own clock, or at the
// next processEvents call.
#include <cstdint>
#include <string>

#include "Core/IClassManager.h"

namespace kelo::ruv {

enum EventCategory : std::int32_t {
    EC_GameLogic = 0,
    EC_Game = 1,
    EC_Engine = 2,
    EC_AI = 3,
    EC_Category4 = 4,
    EC_Core = 5,
    EC_Network = 6,
    EC_Category7 = 7,
    EC_Category8 = 8,
    EC_Physics = 9,
    EC_LoadProgress = 10,
    EC_Category11 = 11,
};
constexpr int EventCategoryCount = 12;
inline bool isValidEventCategory(int c) { return c >= 0 && c < EventCategoryCount; }

// Base of every queued event; the manager owns a node once it is posted.
class EventNode {
public:
    EventNode() = default;
    virtual ~EventNode() = default;
    EventNode(const EventNode&) = delete;
    EventNode& operator=(const EventNode&) = delete;

    virtual void release() { delete this; }
    // The event id, or -1 for a notification node.
    virtual int getType() const = 0;

    EventCategory getCategory() const { return m_category; }
    double getTime() const { return m_time; }
    int getStamp() const { return m_stamp; }
    unsigned int getHandle() const { return m_handle; }

private:
    friend class EventManager;
    EventCategory m_category = EC_GameLogic;
    double m_time = 0.0;
    int m_stamp = 0;
    unsigned int m_handle = 0;
    EventNode* m_next = nullptr;
};

// An event id with an untyped data pointer, delivered as (id, data).
class NotificationEventNode : public EventNode {
public:
    NotificationEventNode(unsigned int eventId = 0, void* data = nullptr) : m_eventId(eventId), m_data(data) {}
    int getType() const override { return -1; }
    unsigned int getEventId() const { return m_eventId; }
    void* getData() const { return m_data; }
    // For a node that is posted again and again with new contents.
    void setEvent(unsigned int eventId, void* data) {
        m_eventId = eventId;
        m_data = data;
    }

private:
    friend class EventManager;
    unsigned int m_eventId;
    void* m_data;
};

// An event id; derived nodes carry payloads and are delivered as their own data pointer.
class SimpleEventNode : public EventNode {
public:
    explicit SimpleEventNode(unsigned int eventId) : m_eventId(eventId) {}
    int getType() const override { return static_cast<int>(m_eventId); }

private:
    unsigned int m_eventId;
};

class IEventListener {
public:
    virtual void handleEvent(EventCategory category, unsigned int eventId, EventNode* node, void* data) = 0;
    virtual ~IEventListener() = default;
};

class IEventManager : public IBase {
public:
    // Delivers at once for delay <= 0 (returns 0) or queues (returns the handle). A
    // category without listeners drops the node and returns 0.
    virtual unsigned int postEvent(EventCategory category, EventNode* node, float delay) = 0;
    virtual unsigned int postEvent(EventCategory category, unsigned int eventId, void* data, float delay) = 0;
    virtual unsigned int postEventNextUpdate(EventCategory category, EventNode* node) = 0;
    virtual unsigned int postEventNextUpdate(EventCategory category, unsigned int eventId, void* data) = 0;
    virtual bool processEvents(float dt) = 0;
    virtual void removePendingEvents() = 0;
    virtual bool removeEvent(unsigned int handle) = 0;
    virtual bool registerEventHandler(EventCategory category, IEventListener* listener, int priority) = 0;
    virtual bool unregisterEventHandler(EventCategory category, IEventListener* listener) = 0;
    virtual bool registerEvent(EventCategory category, unsigned int eventId, const std::string& name) = 0;
    virtual bool unregisterEvent(EventCategory category, unsigned int eventId) = 0;
};

// The core module's singletons "EventManager" and "FrameEventManager".
extern IEventManager* eventManager;
extern IEventManager* frameEventManager;

} // namespace kelo::ruv

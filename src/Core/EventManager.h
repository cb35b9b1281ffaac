#pragma once
#include <map>
#include <string>

#include "Core/IEventManager.h"

namespace kelo::ruv {

class EventManager : public IEventManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    EventManager();
    ~EventManager() override;

    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) override;
    unsigned int postEvent(EventCategory category, EventNode* node, float delay) override;
    unsigned int postEvent(EventCategory category, unsigned int eventId, void* data, float delay) override;
    unsigned int postEventNextUpdate(EventCategory category, EventNode* node) override;
    unsigned int postEventNextUpdate(EventCategory category, unsigned int eventId, void* data) override;
    bool processEvents(float dt) override;
    void removePendingEvents() override;
    bool removeEvent(unsigned int handle) override;
    bool registerEventHandler(EventCategory category, IEventListener* listener, int priority) override;
    bool unregisterEventHandler(EventCategory category, IEventListener* listener) override;
    bool registerEvent(EventCategory category, unsigned int eventId, const std::string& name) override;
    bool unregisterEvent(EventCategory category, unsigned int eventId) override;

    void unregisterAllHandlers();
    double getTime() const { return m_clock; }

private:
    struct Listener {
        IEventListener* listener; // null once unregistered during a dispatch
        Listener* next;
        int priority;
    };

    void dispatch(EventNode* node);
    void enqueue(EventNode* node, float delay);
    bool hasListeners(EventCategory category) const;
    void sweepListeners();

    int m_processCount = 0;
    int m_dispatchDepth = 0;
    EventNode* m_queue = nullptr;
    double m_clock = 0.0;
    Listener* m_listeners[EventCategoryCount] = {};
    int m_listenerCount[EventCategoryCount] = {}; // live records per category
    NotificationEventNode m_notification;
    unsigned int m_nextHandle = 1;
    bool m_needsSweep = false;
    std::map<unsigned int, std::string> m_eventNames[EventCategoryCount];
};

} // namespace kelo::ruv

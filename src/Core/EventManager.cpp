#include "Core/EventManager.h"

#include "Core/Debug.h"

namespace kelo::ruv {

IEventManager* eventManager = nullptr;
IEventManager* frameEventManager = nullptr;

EventManager::EventManager() = default;

EventManager::~EventManager() {
    removePendingEvents();
    sweepListeners();
    for (int c = 0; c < EventCategoryCount; ++c) {
        if (m_listeners[c]) {
            KZR_ERROR << "EventManager leaked, event listeners not unregistered by their systems. Must fix this or "
                         "game/level restarts fails";
            break;
        }
    }
    unregisterAllHandlers();
}

IBase* EventManager::create(unsigned int iid, IBase* outer) { return createInstanceOf<EventManager>(iid, outer); }

IBase* EventManager::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IEventManager) return this;
    return nullptr;
}

bool EventManager::hasListeners(EventCategory category) const {
    return isValidEventCategory(category) && m_listenerCount[category] > 0;
}

void EventManager::dispatch(EventNode* node) {
    ++m_dispatchDepth;
    unsigned int id;
    void* data;
    if (node->getType() == -1) {
        auto* n = static_cast<NotificationEventNode*>(node);
        id = n->m_eventId;
        data = n->m_data;
    } else {
        id = static_cast<unsigned int>(node->getType());
        data = node;
    }
    node->m_time = m_clock;
    const EventCategory category = node->m_category;
    // The next record is taken after the handler returns; records unregistered meanwhile
    // stay linked (with a null listener) until the outermost dispatch ends.
    for (Listener* l = m_listeners[category]; l; l = l->next)
        if (l->listener) l->listener->handleEvent(category, id, node, data);
    if (--m_dispatchDepth == 0 && m_needsSweep) sweepListeners();
}

void EventManager::sweepListeners() {
    m_needsSweep = false;
    for (int c = 0; c < EventCategoryCount; ++c) {
        Listener** link = &m_listeners[c];
        while (*link) {
            if (!(*link)->listener) {
                Listener* dead = *link;
                *link = dead->next;
                delete dead;
            } else {
                link = &(*link)->next;
            }
        }
    }
}

void EventManager::enqueue(EventNode* node, float delay) {
    node->m_stamp = m_processCount;
    node->m_handle = m_nextHandle++;
    if (m_nextHandle == 0) m_nextHandle = 1; // 0 is never a handle
    node->m_time = m_clock + static_cast<double>(delay);
    EventNode** link = &m_queue;
    while (*link && (*link)->m_time <= node->m_time) link = &(*link)->m_next;
    node->m_next = *link;
    *link = node;
}

unsigned int EventManager::postEvent(EventCategory category, EventNode* node, float delay) {
    if (!node) return 0;
    if (!hasListeners(category)) {
        node->release();
        return 0;
    }
    node->m_category = category;
    if (delay > 0.0f) {
        enqueue(node, delay);
        return node->m_handle;
    }
    dispatch(node);
    node->release();
    return 0;
}

unsigned int EventManager::postEvent(EventCategory category, unsigned int eventId, void* data, float delay) {
    if (delay > 0.0f) return postEvent(category, new NotificationEventNode(eventId, data), delay);
    if (!isValidEventCategory(category)) return 0;
    if (m_dispatchDepth > 0) {
        // Nested: never reuse the embedded node that an outer dispatch is delivering.
        postEvent(category, new NotificationEventNode(eventId, data), 0.0f);
        return 0;
    }
    m_notification.m_eventId = eventId;
    m_notification.m_data = data;
    m_notification.m_category = category;
    dispatch(&m_notification);
    return 0;
}

unsigned int EventManager::postEventNextUpdate(EventCategory category, EventNode* node) {
    if (!node) return 0;
    if (!hasListeners(category)) {
        node->release();
        return 0;
    }
    node->m_category = category;
    enqueue(node, 0.0f);
    return node->m_handle;
}

unsigned int EventManager::postEventNextUpdate(EventCategory category, unsigned int eventId, void* data) {
    return postEventNextUpdate(category, new NotificationEventNode(eventId, data));
}

bool EventManager::processEvents(float dt) {
    ++m_processCount;
    m_clock += static_cast<double>(dt);
    while (m_queue && m_clock >= m_queue->m_time && m_queue->m_stamp != m_processCount) {
        // Unlinked before delivery, so a handler that drops queued events cannot free it.
        EventNode* node = m_queue;
        m_queue = node->m_next;
        node->m_next = nullptr;
        dispatch(node);
        node->release();
    }
    return true;
}

void EventManager::removePendingEvents() {
    while (m_queue) {
        EventNode* node = m_queue;
        m_queue = node->m_next;
        node->release();
    }
}

bool EventManager::removeEvent(unsigned int handle) {
    if (handle == 0) return false;
    for (EventNode** link = &m_queue; *link; link = &(*link)->m_next) {
        if ((*link)->m_handle == handle) {
            EventNode* node = *link;
            *link = node->m_next;
            node->release();
            return true;
        }
    }
    return false;
}

bool EventManager::registerEventHandler(EventCategory category, IEventListener* listener, int priority) {
    if (!listener || !isValidEventCategory(category)) return false;
    Listener** link = &m_listeners[category];
    while (*link && (*link)->priority < priority) link = &(*link)->next;
    *link = new Listener{listener, *link, priority};
    ++m_listenerCount[category];
    return true;
}

bool EventManager::unregisterEventHandler(EventCategory category, IEventListener* listener) {
    if (!listener || !isValidEventCategory(category)) return false;
    for (Listener** link = &m_listeners[category]; *link; link = &(*link)->next) {
        if ((*link)->listener != listener) continue;
        --m_listenerCount[category];
        if (m_dispatchDepth > 0) {
            (*link)->listener = nullptr; // a dispatch may be standing on this record
            m_needsSweep = true;
        } else {
            Listener* dead = *link;
            *link = dead->next;
            delete dead;
        }
        return true;
    }
    return false;
}

void EventManager::unregisterAllHandlers() {
    for (int c = 0; c < EventCategoryCount; ++c) {
        if (m_dispatchDepth > 0) {
            for (Listener* l = m_listeners[c]; l; l = l->next) l->listener = nullptr;
            m_needsSweep = true;
        } else {
            while (m_listeners[c]) {
                Listener* dead = m_listeners[c];
                m_listeners[c] = dead->next;
                delete dead;
            }
        }
        m_listenerCount[c] = 0;
    }
}

bool EventManager::registerEvent(EventCategory category, unsigned int eventId, const std::string& name) {
    if (!isValidEventCategory(category)) return false;
    auto inserted = m_eventNames[category].emplace(eventId, name);
    if (!inserted.second) {
        KZR_ERROR << "Event " << eventId << " in cat " << static_cast<int>(category) << " already registed as "
                  << inserted.first->second;
        return false;
    }
    return true;
}

bool EventManager::unregisterEvent(EventCategory category, unsigned int eventId) {
    if (!isValidEventCategory(category) || m_eventNames[category].erase(eventId) == 0) {
        KZR_ERROR << "Trying to unregister unregistred event";
        return false;
    }
    return true;
}

} // namespace kelo::ruv

#include "Core/DebugCounterManager.h"

#include <cctype>
#include <cmath>

#include "Core/Debug.h"
#include "Core/StringUtil.h"
#include "Math/MathBase.h"
#include "Math/Vector.h"

namespace kelo::ruv {

IDebugCounterManager* debugCounterManager = nullptr;

std::vector<IDebugCounter*> DebugCounterManager::m_counterVec;
std::vector<std::string> DebugCounterManager::m_text;
int DebugCounterManager::m_physicsUpdates = 0;
int DebugCounterManager::m_lastPhysicsUpdate = 0;

namespace {
constexpr unsigned int kDrawEvent = 5;
} // namespace

DebugCounterManager::DebugCounterManager() {
    if (eventManager) eventManager->registerEvent(EC_Core, kDrawEvent, "ECCoreCEDrawDebugCounters");
    if (!eventManager || !eventManager->registerEventHandler(EC_Core, this, 0))
        Debug(DT_Error, "Core/DebugCounterManager", 45, "")
            << "Failed to register DebugCounterManager as event handler for ECCore.";
    m_textBuffer = new char[1024]();
}

DebugCounterManager::~DebugCounterManager() {
    if (eventManager) {
        eventManager->unregisterEvent(EC_Core, kDrawEvent);
        eventManager->unregisterEventHandler(EC_Core, this);
    }
    delete[] m_textBuffer;
    for (IDebugCounter* c : m_counterVec) delete c;
    m_counterVec.clear();
}

IBase* DebugCounterManager::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<DebugCounterManager>(iid, outer);
}

IBase* DebugCounterManager::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IDebugCounterManager) return static_cast<IDebugCounterManager*>(this);
    return nullptr;
}

void DebugCounterManager::reset() {
    m_physicsUpdates = 0;
    for (IDebugCounter* c : m_counterVec)
        if (c) c->reset();
}

void DebugCounterManager::setColor(const Vec3& color) {
    const long long packed = static_cast<long long>(truncateToInt(color.x)) * 65536 +
                             static_cast<long long>(truncateToInt(color.y)) * 256 + truncateToInt(color.z);
    m_color = static_cast<int>(static_cast<unsigned int>(packed)); // out-of-range colours wrap
}

void DebugCounterManager::handleEvent(EventCategory category, unsigned int id, EventNode*, void*) {
    if (category == EC_Core && id == kDrawEvent) draw();
}

float DebugCounterManager::graphValue(const IDebugCounter& counter) const {
    if (m_graphFunction == "magnitude") {
        float sum = 0.0f;
        for (int i = 0; i < counter.getComponentCount(); ++i) sum += counter.getComponent(i) * counter.getComponent(i);
        return std::sqrt(sum);
    }
    if (!m_graphFunction.empty() && std::isdigit(static_cast<unsigned char>(m_graphFunction[0]))) {
        const int d = m_graphFunction[0] - '0';
        return d < counter.getComponentCount() ? counter.getComponent(d) : 0.0f;
    }
    return 0.0f;
}

void DebugCounterManager::draw() {
    // The server has no renderer: the table is built and kept in m_text.
    m_text.clear();
    m_text.push_back(formatString("%-30s %10s %10s", "Tag", "This frame", "Average"));
    const int frames = m_physicsUpdates > 0 ? m_physicsUpdates : 1;
    for (IDebugCounter* c : m_counterVec) {
        if (!c) continue;
        for (int i = 0; i < c->getComponentCount(); ++i) {
            const float v = c->getComponent(i);
            m_text.push_back(formatString("%-30s %10.2f %10.2f", c->getName(), static_cast<double>(v),
                                          static_cast<double>(v) / frames));
        }
    }
    m_lastPhysicsUpdate = m_physicsUpdates;
}

IDebugCounter* DebugCounterManager::add(IDebugCounter* counter) {
    if (!counter) return nullptr;
    if (IDebugCounter* present = getCounterByName(counter->getName())) {
        if (present != counter) delete counter;
        return present;
    }
    for (IDebugCounter*& slot : m_counterVec) {
        if (!slot) {
            slot = counter;
            return counter;
        }
    }
    m_counterVec.push_back(counter);
    return counter;
}

void DebugCounterManager::remove(const char* name) {
    if (!name) return;
    for (IDebugCounter*& slot : m_counterVec) {
        if (slot && equalsIgnoreCase(slot->getName(), name)) {
            delete slot;
            slot = nullptr;
        }
    }
}

IDebugCounter* DebugCounterManager::get(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_counterVec.size()) return nullptr;
    return m_counterVec[static_cast<std::size_t>(index)];
}

IDebugCounter* DebugCounterManager::getCounterByName(const char* name) {
    if (!name) return nullptr;
    for (IDebugCounter* c : m_counterVec)
        if (c && equalsIgnoreCase(c->getName(), name)) return c;
    return nullptr;
}

} // namespace kelo::ruv

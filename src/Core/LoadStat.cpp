#include "Core/LoadStat.h"

#include <cmath>

#include "Core/System.h"

namespace kelo::ruv {

double LoadStat::secondsBetweenUpdate = 0.5;
double LoadStat::nextCallTime = 0.0;
std::int32_t LoadStat::internalDummyCount = 0;

namespace {
LoadStat g_loadStat;
} // namespace
LoadStat* loadStat = &g_loadStat;

LoadStat::LoadStat() { resetLoadStats(); }

void LoadStat::resetLoadStats() {
    m_currentFile.clear();
    m_currentPart.clear();
    m_loadFinished = false;
    internalDummyCount = 0;
    m_loadCounter = 0;
    m_expectedCount = 0;
    m_fileLookupCount = 0;
    m_partStart = 0.0f;
    m_partEnd = 0.0f;
}

void LoadStat::setNextLoadPart(NextLoadPart* part) {
    if (!part || part->count == 0) return;
    const float previousEnd = m_partEnd;
    m_partStart = previousEnd;
    m_loadCounter = 0;
    m_expectedCount = part->count;
    const float weight = std::isfinite(part->weight) ? part->weight : 0.0f;
    m_partEnd = previousEnd + weight * 0.15f;
    if (part->name) {
        m_currentPart = part->name;
        m_currentFile = part->name;
    } else {
        m_currentPart.clear();
        m_currentFile.clear();
    }
    if (m_partEnd > 1.0f) m_partEnd = 1.0f;
}

void LoadStat::incLoadCounter(int n) {
    m_loadCounter += static_cast<std::uint32_t>(n);
    if (m_loadCallback) executeLoadCallback();
}

void LoadStat::executeLoadCallback() {
    if (m_inCallback || !g_system || !m_loadCallback) return;
    if (m_atIncLoadCallback) m_atIncLoadCallback();
    if (g_system->getWallClockTime() < nextCallTime) return;
    m_inCallback = true;
    nextCallTime = g_system->getWallClockTime() + secondsBetweenUpdate;
    m_loadCallback();
    m_inCallback = false;
}

void LoadStat::registerLoadCallback(Callback callback) {
    if (!m_loadCallback && g_system) m_loadStartTime = static_cast<float>(g_system->getWallClockTime());
    m_loadCallback = callback;
}

void LoadStat::unregisterLoadCallback() {
    m_loadFinished = true;
    executeLoadCallback();
    if (g_system) g_system->sleep(100);
    m_loadCallback = nullptr;
    if (m_loadStartTime > 0.0f) m_loadStartTime = -1.0f;
    resetLoadStats();
}

std::string LoadStat::report() const {
    return "LoadStat report\nNumberOfNonLinearJumps:" + std::to_string(m_nonLinearJumps) + "\n";
}

} // namespace kelo::ruv

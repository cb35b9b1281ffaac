#pragma once
// Shared pieces of the terrain tests: captured log lines, captured heightmap-changed
// events, a fake material table, raw files on disk and heightmaps filled from a list.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Core/Debug.h"
#include "Core/EventManager.h"
#include "Scene/Object/IMaterialManager.h"
#include "Physics/Heightmap/EditorEvents.h"
#include "Physics/Heightmap/HeightmapEditable.h"
#include "Physics/Heightmap/TerrainClasses.h"
#include <limits>

namespace terraintest {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

inline constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Releases a heightmap (or any counted object) at the end of the scope.
template <class T>
struct Owned {
    explicit Owned(T* h) : p(h) {}
    ~Owned() { p->release(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* operator->() const { return p; }
    T* p;
};

// The terrain classes, for a test's class registry.
inline std::vector<ClassRegInfo> terrainClasses() {
    std::vector<ClassRegInfo> c;
    appendTerrainClasses(c);
    return c;
}

// Every Log line while the object lives.
class LogCapture {
public:
    LogCapture() {
        lines().clear();
        setDebugCallback(DT_Log, &LogCapture::record, nullptr);
    }
    ~LogCapture() { setDebugCallback(DT_Log, nullptr, nullptr); }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    bool contains(const std::string& part) const {
        for (const std::string& l : lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    int count(const std::string& part) const {
        int n = 0;
        for (const std::string& l : lines())
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }

private:
    static void record(DebugType, const std::string&, const std::string&, int, const std::string&,
                       const std::string& message, const std::string&, void*) {
        lines().push_back(message);
    }
};

// An event manager installed as the process's, recording the heightmap-changed areas.
class EventCapture : public IEventListener {
public:
    EventCapture() : m_previous(eventManager) {
        eventManager = &m_manager;
        m_manager.registerEventHandler(geom::HeightmapChangedCategory, this, 0);
    }
    ~EventCapture() override {
        m_manager.unregisterEventHandler(geom::HeightmapChangedCategory, this);
        eventManager = m_previous;
    }
    void handleEvent(EventCategory, unsigned int id, EventNode* node, void*) override {
        if (id != geom::HeightmapChangedEventId) return;
        areas.push_back(static_cast<geom::HeightmapEventNode*>(node)->getAffectedArea());
    }
    std::vector<Vec4> areas;
    EventManager& manager() { return m_manager; }

private:
    IEventManager* m_previous;
    EventManager m_manager;
};

// Material ids: defined ones, some with water physics; installed while the object lives.
class FakeMaterials : public IMaterialManager {
public:
    FakeMaterials(std::vector<unsigned int> defined, std::vector<unsigned int> water) : m_previous(materialManager) {
        for (unsigned int id : defined) m_materials[id].water = false;
        for (unsigned int id : water) m_materials[id].water = true;
        materialManager = this;
    }
    ~FakeMaterials() override { materialManager = m_previous; }
    void addRef() override {}
    unsigned int getRef() override { return 1; }
    void release() override {}
    IBase* queryInterface(unsigned int) override { return nullptr; }
    IMaterial* getMaterialPtr(unsigned int id) override {
        ++lookups;
        auto it = m_materials.find(id);
        return it == m_materials.end() ? nullptr : &it->second;
    }
    int lookups = 0;

private:
    struct Mat : IMaterial {
        bool water = false;
        bool getHasWaterPhysics() const override { return water; }
    };
    std::map<unsigned int, Mat> m_materials;
    IMaterialManager* m_previous;
};

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Little-endian bytes of 16-bit samples.
inline std::vector<std::uint8_t> le16(const std::vector<unsigned int>& samples) {
    std::vector<std::uint8_t> b;
    for (unsigned int s : samples) {
        b.push_back(static_cast<std::uint8_t>(s & 0xFF));
        b.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
    }
    return b;
}

// An editable heightmap of side n with the samples given in sample-index order (rows of
// constant z from the lowest, x fastest), or all 0 when none are given.
inline HeightmapEditable* makeHeightmap(int n, int bits, const Vec3& scale, const std::vector<unsigned int>& samples = {}) {
    auto* h = new HeightmapEditable();
    h->setSize(n, n);
    h->setBitResolution(bits);
    h->setScale(scale);
    h->createHeightData(0);
    for (std::size_t i = 0; i < samples.size(); ++i)
        h->setHeightRaw(static_cast<int>(i % n) - n / 2, static_cast<int>(i / n) - n / 2,
                        static_cast<std::uint16_t>(samples[i]));
    h->setModified(false);
    return h;
}

} // namespace terraintest

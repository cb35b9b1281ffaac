#pragma once
// A heightmap that can be edited and written back (registered as
// "kelo.ruv.world.HeightmapEditable"). Stored 16-bit samples never exceed 65280, the
// ceiling that loading applies too, so the quad tree's rounded-up node values stay right.
#include "IO/IConsoleSaveable.h"
#include "Physics/Heightmap/Heightmap.h"
#include "Physics/Heightmap/IHeightmapEditable.h"

namespace kelo::ruv::world {

class HeightmapEditable : public Heightmap, public IHeightmapEditable, public io::IConsoleSaveable {
public:
    HeightmapEditable() = default;

    void addRef() override { Heightmap::addRef(); }
    unsigned int getRef() override { return Heightmap::getRef(); }
    void release() override { Heightmap::release(); }
    IBase* queryInterface(unsigned int iid) override;

    bool loadHeightData(const std::string& name) override { return Heightmap::loadHeightData(name); }
    bool saveHeightData(const std::string& name) const override;
    bool saveMaterialData(const std::string& name) const override;
    bool getModified() const override { return m_modified; }
    void setModified(bool modified) override { m_modified = modified; }

    bool createHeightData(int height) override;
    bool createMaterialData(int material) override;
    void setHeightRaw(int gx, int gz, std::uint16_t value) override { setHeight(gx, gz, value, HWF_Any); }
    const void* getHeightData() const override { return m_heights.empty() ? nullptr : m_heights.data(); }
    bool setHeightData(const void* data, std::size_t bytes) override;
    void setHeightInWorldCoords(float x, float z, float height) override;
    void setWorldScaledHeightInWorldCoords(float x, float z, float height, int flags) override;
    void setHeightInLocalCoords(float x, float z, float height, int flags) override;
    bool makeScript(io::IStream*) override { return false; }

    // Writes one sample under the flags (8-bit: the low byte; 16-bit: at most 65280).
    void setHeight(int gx, int gz, unsigned int value, int flags);
    // Adds to a sample, clamped to 0 and the ceiling (255 or 65280).
    void addHeight(int gx, int gz, int delta, int flags);
    // Raises the quad tree nodes over a grid point to cover the sample.
    void updateQuadtreeAt(int gx, int gz, unsigned int value);

    // Raw sample access for the cluster's direct writes: stores (8-bit: the low byte;
    // 16-bit: the low 16 bits, at most 65280) without flags, modified flag or event; the
    // quad tree nodes over the sample are raised so that ray tests still see it.
    bool writeSampleDirect(int column, int row, unsigned int value);
    void rebuildQuadTree() { createQuadTree(m_sizeX); }

private:
    bool m_modified = false;
};

} // namespace kelo::ruv::world

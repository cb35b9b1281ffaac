#pragma once
// The writable side of a heightmap: heights and materials made in memory, single sample
// writes under the raise/lower flags, and the modified flag.
//
// Sample-write flags: bit 0 (1) allows a sample to be raised, bit 1 (2) allows it to be
// lowered; a write of the value a sample already holds is always made; 3 writes anyway.
#include <cstddef>
#include <cstdint>

#include "Core/Base.h"

namespace kelo::ruv::world {

constexpr unsigned int IID_IHeightmapEditable = 820002;
constexpr unsigned int CID_HeightmapEditable = 821002;

enum HeightWriteFlags : int {
    HWF_Raise = 1,
    HWF_Lower = 2,
    HWF_Any = 3,
};

class IHeightmapEditable : public IBase {
public:
    // Heights of the current size filled with one height (world units).
    virtual bool createHeightData(int height) = 0;
    // A material map of the current size filled with one id.
    virtual bool createMaterialData(int material) = 0;
    virtual void setHeightRaw(int gx, int gz, std::uint16_t value) = 0;
    // The samples in sample-index order, native byte order (null without heights).
    virtual const void* getHeightData() const = 0;
    // Replaces every sample; bytes must be the size of the heights.
    virtual bool setHeightData(const void* data, std::size_t bytes) = 0;
    // Height in raw sample units at a world point that lies within 0.01 steps of a grid
    // point; any other point writes nothing.
    virtual void setHeightInWorldCoords(float x, float z, float height) = 0;
    virtual void setWorldScaledHeightInWorldCoords(float x, float z, float height, int flags) = 0;
    virtual void setHeightInLocalCoords(float x, float z, float height, int flags) = 0;
    virtual bool getModified() const = 0;
    virtual void setModified(bool modified) = 0;
};

} // namespace kelo::ruv::world

#include "Physics/Heightmap/HeightmapEditable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Core/Debug.h"
#include "IO/File/File.h"
#include "Physics/Heightmap/EditorEvents.h"
#include "Physics/Heightmap/TerrainMath.h"

namespace kelo::ruv::world {

IBase* HeightmapEditable::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IHeightmap) return static_cast<IHeightmap*>(this);
    if (iid == IID_IHeightmapEditable) return static_cast<IHeightmapEditable*>(this);
    if (iid == io::IID_IConsoleSaveable) return static_cast<io::IConsoleSaveable*>(this);
    return nullptr;
}

void HeightmapEditable::setHeight(int gx, int gz, unsigned int value, int flags) {
    if (m_heights.empty()) return;
    const long long i = static_cast<long long>(gx) + m_halfSizeX;
    const long long j = static_cast<long long>(gz) + m_halfSizeZ;
    if (i < 0 || j < 0 || i >= m_sizeX || j >= m_sizeZ) return;
    const std::size_t index = static_cast<std::size_t>(j) * m_sizeX + static_cast<std::size_t>(i);
    const unsigned int stored = m_bitResolution == 8 ? (value & 0xFFu) : std::min(value & 0xFFFFu, MaxClampedSample);
    const unsigned int old = rawSample(index);
    if (stored > old && !(flags & HWF_Raise)) return;
    if (stored < old && !(flags & HWF_Lower)) return;
    storeRawSample(index, stored);
    raiseQuadTreeAt(static_cast<int>(i), static_cast<int>(j), stored);
    m_modified = true;
}

void HeightmapEditable::updateQuadtreeAt(int gx, int gz, unsigned int value) {
    const long long i = static_cast<long long>(gx) + m_halfSizeX;
    const long long j = static_cast<long long>(gz) + m_halfSizeZ;
    if (i < 0 || j < 0 || i >= m_sizeX || j >= m_sizeZ) return;
    raiseQuadTreeAt(static_cast<int>(i), static_cast<int>(j), value);
}

void HeightmapEditable::addHeight(int gx, int gz, int delta, int flags) {
    if (m_heights.empty()) return;
    const long long ceiling = m_bitResolution == 8 ? 255 : MaxClampedSample;
    const long long v = std::clamp(static_cast<long long>(getHeightFromGrid(gx, gz)) + delta, 0LL, ceiling);
    setHeight(gx, gz, static_cast<unsigned int>(v), flags);
    m_modified = true;
}

void HeightmapEditable::setHeightInLocalCoords(float x, float z, float height, int flags) {
    if (m_heights.empty() || !std::isfinite(height)) return;
    const float fx = x * m_invScale.x, fz = z * m_invScale.z;
    if (!terrain::finite2(fx, fz)) return;
    const int ix = terrain::floorToInt(fx), iz = terrain::floorToInt(fz);
    const float dx = std::fabs(fx - std::floor(fx)), dz = std::fabs(fz - std::floor(fz));
    const float largest = m_bitResolution == 8 ? 255.0f : 65535.0f;
    const unsigned int value = static_cast<unsigned int>(std::clamp(height + 0.5f, 0.0f, largest));
    int gx, gz;
    if (dx < 0.01f && dz < 0.01f) {
        gx = ix;
        gz = iz;
    } else if (dx > 0.99f && dz < 0.01f) {
        gx = ix + 1;
        gz = iz;
    } else if (dx < 0.01f && dz > 0.99f) {
        gx = ix;
        gz = iz + 1;
    } else if (dx > 0.99f && dz > 0.99f) {
        gx = ix + 1;
        gz = iz + 1;
    } else {
        return;
    }
    setHeight(gx, gz, value, flags);
}

void HeightmapEditable::setHeightInWorldCoords(float x, float z, float height) {
    setHeightInLocalCoords(x - static_cast<float>(m_posX), z - static_cast<float>(m_posZ), height, HWF_Any);
}

void HeightmapEditable::setWorldScaledHeightInWorldCoords(float x, float z, float height, int flags) {
    setHeightInLocalCoords(x - static_cast<float>(m_posX), z - static_cast<float>(m_posZ), height * m_invScale.y,
                           flags);
}

bool HeightmapEditable::createHeightData(int height) {
    dropHeights();
    if (!sizesUsable("createHeightData")) return false;
    const int f = terrain::truncToInt(static_cast<double>(static_cast<float>(height) / m_scale.y));
    m_heights.assign(heightBytes(), 0);
    const std::size_t n = sampleCount();
    for (std::size_t i = 0; i < n; ++i) storeRawSample(i, m_bitResolution == 8 ? (f & 0xFF) : (f & 0xFFFF));
    createQuadTree(m_sizeX);
    return true;
}

bool HeightmapEditable::createMaterialData(int material) {
    m_materials.clear();
    if (m_sizeX < 2) {
        KZR_LOG << "Heightmap createMaterialData: set the size first";
        return false;
    }
    m_materials.assign(materialBytes(), static_cast<std::uint8_t>(material & 0xFF));
    return true;
}

bool HeightmapEditable::setHeightData(const void* data, std::size_t bytes) {
    if (!data || !sizesUsable("setHeightData")) return false;
    if (bytes != heightBytes()) {
        KZR_LOG << "Heightmap setHeightData: " << static_cast<unsigned long long>(bytes) << " bytes given, "
                << static_cast<unsigned long long>(heightBytes()) << " expected";
        return false;
    }
    m_heights.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + bytes);
    if (m_bitResolution == 16)
        for (std::size_t i = 0, n = sampleCount(); i < n; ++i)
            storeRawSample(i, std::min(rawSample(i), MaxClampedSample));
    createQuadTree(m_sizeX);
    geom::postHeightmapChanged(Vec4(static_cast<float>(1 - m_halfSizeX), static_cast<float>(1 - m_halfSizeZ),
                                    static_cast<float>(m_halfSizeX - 1), static_cast<float>(m_halfSizeZ - 1)));
    return true;
}

bool HeightmapEditable::writeSampleDirect(int column, int row, unsigned int value) {
    if (m_heights.empty() || column < 0 || row < 0 || column >= m_sizeX || row >= m_sizeZ) return false;
    const std::size_t index = static_cast<std::size_t>(row) * m_sizeX + static_cast<std::size_t>(column);
    const unsigned int stored = m_bitResolution == 8 ? (value & 0xFFu) : std::min(value & 0xFFFFu, MaxClampedSample);
    storeRawSample(index, stored);
    raiseQuadTreeAt(column, row, stored);
    return true;
}

bool HeightmapEditable::saveHeightData(const std::string& name) const {
    if (m_heights.empty()) return false;
    const std::string& target = name.empty() ? m_name : name;
    io::File file;
    if (!file.open(target, io::FM_Create, io::FA_Write)) {
        KZR_LOG << "Heightmap: cannot write the height file " << target;
        return false;
    }
    std::vector<std::uint8_t> bytes(m_heights.size());
    if (m_bitResolution == 8) {
        std::memcpy(bytes.data(), m_heights.data(), bytes.size());
    } else {
        for (std::size_t i = 0, n = sampleCount(); i < n; ++i) {
            const unsigned int v = rawSample(i);
            bytes[2 * i] = static_cast<std::uint8_t>(v & 0xFF);
            bytes[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
        }
    }
    const unsigned int written = file.write(bytes.data(), static_cast<unsigned int>(bytes.size()));
    file.close();
    return written == bytes.size();
}

bool HeightmapEditable::saveMaterialData(const std::string& name) const {
    if (m_materials.empty()) return false;
    io::File file;
    if (!file.open(name, io::FM_Create, io::FA_Write)) {
        KZR_LOG << "Heightmap: cannot write the material file " << name;
        return false;
    }
    const unsigned int written = file.write(m_materials.data(), static_cast<unsigned int>(m_materials.size()));
    file.close();
    return written == m_materials.size();
}

} // namespace kelo::ruv::world

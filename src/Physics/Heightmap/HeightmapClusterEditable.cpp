#include "Physics/Heightmap/HeightmapClusterEditable.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "Core/Debug.h"
#include "Core/ISettingsRepostitory.h"
#include "IO/File/File.h"
#include "Physics/Heightmap/EditorEvents.h"
#include "Physics/Heightmap/HeightmapEditable.h"
#include "Physics/Heightmap/HeightmapPointQuery.h"
#include "Physics/Heightmap/TerrainMath.h"

namespace kelo::ruv::world {

namespace {

HeightmapEditable* editable(IHeightmap* h) { return dynamic_cast<HeightmapEditable*>(h); }

// True when a relative directory stays inside its base once "." and ".." are folded.
bool staysInside(const std::string& directory) {
    if (directory.empty()) return true;
    if (directory[0] == '/' || directory[0] == '\\' || directory.find(':') != std::string::npos) return false;
    if (directory.find('\0') != std::string::npos) return false;
    int depth = 0;
    std::string part;
    auto take = [&]() {
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        part.clear();
        return true;
    };
    for (char c : directory) {
        if (c == '/' || c == '\\') {
            if (!take()) return false;
        } else {
            part += c;
        }
    }
    return take();
}

std::string sectorSuffix(int x, int z) {
    std::string s;
    if (x < 0) s += 'L', s += static_cast<char>('0' - x);
    if (x > 0) s += 'R', s += static_cast<char>('0' + x);
    if (z < 0) s += 'U', s += static_cast<char>('0' - z);
    if (z > 0) s += 'D', s += static_cast<char>('0' + z);
    return s;
}

} // namespace

IBase* HeightmapClusterEditable::queryInterface(unsigned int iid) {
    if (iid == IID_IHeightmapClusterEditable) return static_cast<IHeightmapClusterEditable*>(this);
    return HeightmapCluster::queryInterface(iid);
}

// ---------------------------------------------------------------------------------------
// Switching off

void HeightmapClusterEditable::disable(bool off) {
    m_disabled = off;
    if (!off && m_primary)
        geom::postHeightmapChanged(Vec4(m_primary->getLowBoundaryX(), m_primary->getLowBoundaryZ(),
                                        m_primary->getHighBoundaryX(), m_primary->getHighBoundaryZ()));
}

float HeightmapClusterEditable::getHeightInWorldCoords(float x, float z) const {
    return m_disabled ? 0.0f : HeightmapCluster::getHeightInWorldCoords(x, z);
}

float HeightmapClusterEditable::getWorldScaledHeightInWorldCoords(float x, float z) const {
    return m_disabled ? 0.0f : HeightmapCluster::getWorldScaledHeightInWorldCoords(x, z);
}

IHeightmap* HeightmapClusterEditable::getHeightmapInWorldCoords(float x, float z) const {
    return m_disabled ? nullptr : HeightmapCluster::getHeightmapInWorldCoords(x, z);
}

float HeightmapClusterEditable::getHeightAndNormalInWorldCoords(float x, float z, Vec3& normal,
                                                                unsigned char& material) const {
    if (m_disabled) {
        normal = Vec3(0.0f, 1.0f, 0.0f);
        material = 0;
        return 0.0f;
    }
    return heightAndNormalInWorld(x, z, normal, material);
}

bool HeightmapClusterEditable::intersectRayInWorldCoords(const Vec3& from, const Vec3& to, Vec3& hit,
                                                         float& distance, Vec3& normal,
                                                         unsigned char& material) const {
    if (m_disabled) return false;
    return HeightmapCluster::intersectRayInWorldCoords(from, to, hit, distance, normal, material, true);
}

float HeightmapClusterEditable::getWaterLevelInWorldCoords(float x, float z) const {
    if (m_disabled) return m_simulateWater ? m_simulatedWaterDepth : -10000.0f;
    return HeightmapCluster::getWaterLevelInWorldCoords(x, z);
}

bool HeightmapClusterEditable::isInsideHeightmapCluster(float x, float z) const {
    return m_disabled || HeightmapCluster::isInsideHeightmapCluster(x, z);
}

// ---------------------------------------------------------------------------------------
// Height writes

void HeightmapClusterEditable::writeHeight(float x, float z, float height) {
    if (m_sectors.empty() || !terrain::finite3(x, z, height)) return;
    const int h = m_clusterSize / 2;
    for (int sz = -h; sz <= h; ++sz) {
        for (int sx = -h; sx <= h; ++sx) {
            IHeightmap* hm = m_sectors[static_cast<std::size_t>(getGridIndex(sx, sz))];
            if (!hm) continue;
            int w = 0, d = 0, px = 0, pz = 0;
            hm->getSize(w, d);
            hm->getPos(px, pz);
            const Vec3& scale = hm->getScale();
            const int ex = terrain::truncToInt(static_cast<double>((w - 1) * scale.x));
            const int ez = terrain::truncToInt(static_cast<double>((d - 1) * scale.z));
            if (ex == 0 || ez == 0) continue;
            const float u = (static_cast<float>(ex / 2) + x - static_cast<float>(px)) / static_cast<float>(ex);
            const float v = (static_cast<float>(ez / 2) + z - static_cast<float>(pz)) / static_cast<float>(ez);
            if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f)) continue;
            const int row = terrain::floorToInt(v * static_cast<float>(d - 1) + 0.5f);
            const int column = terrain::floorToInt(u * static_cast<float>(w - 1) + 0.5f);
            if (HeightmapEditable* e = editable(hm)) {
                const int raw = terrain::truncToInt(static_cast<double>(height / scale.y));
                e->writeSampleDirect(column, row, static_cast<unsigned int>(raw));
            }
        }
    }
}

void HeightmapClusterEditable::setHeightInWorldCoords(float x, float z, float height) { writeHeight(x, z, height); }

void HeightmapClusterEditable::addHeightInWorldCoords(float x, float z, float delta) {
    writeHeight(x, z, getHeightInWorldCoords(x, z) + delta);
}

void HeightmapClusterEditable::setWorldScaledHeightInWorldCoords(float x, float z, float height, int flags) {
    if (!isInsideHeightmapCluster(x, z)) return;
    if (HeightmapEditable* e = editable(getHeightmapInWorldCoords(x, z)))
        e->setWorldScaledHeightInWorldCoords(x, z, height, flags);
}

void HeightmapClusterEditable::addWorldScaledHeightInWorldCoords(float x, float z, float delta, int flags) {
    setWorldScaledHeightInWorldCoords(x, z, getWorldScaledHeightInWorldCoords(x, z) + delta, flags);
}

int HeightmapClusterEditable::getUsedGridSize() const {
    int m = 0;
    const int h = m_clusterSize / 2;
    if (!m_sectors.empty())
        for (int z = -h; z <= h; ++z)
            for (int x = -h; x <= h; ++x)
                if (m_sectors[static_cast<std::size_t>(getGridIndex(x, z))])
                    m = std::max(m, std::max(std::abs(x), std::abs(z)));
    return 2 * m + 1;
}

// ---------------------------------------------------------------------------------------
// Import of the eight surrounding heightmaps

bool HeightmapClusterEditable::importSurroundingRawHeightMap(std::string path) {
    io::File file;
    if (!file.open(path, io::FM_Open, io::FA_Read)) {
        KZR_LOG << "RQX: File not found!";
        return false;
    }
    const int h = m_clusterSize / 2;
    int n = 0;
    for (int z = -h; z <= h && n == 0; ++z)
        for (int x = -h; x <= h && n == 0; ++x)
            if ((x != 0 || z != 0) && getHeightmapInSector(x, z)) {
                int sizeX = 0;
                getHeightmapInSector(x, z)->getSize(sizeX, n);
            }
    if (n < 2) {
        KZR_LOG << "RQX: no surrounding heightmap to import into";
        return false;
    }
    const long long c = 3LL * n - 2;
    const unsigned long long fileSize = file.getSize();
    if (fileSize != static_cast<unsigned long long>(c * c)) {
        KZR_LOG << "RQX: file dont have the right size!, file size: " << fileSize << " : expected size: " << c * c
                << " (" << c << "*" << c << ")";
        return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(c * c));
    if (file.read(bytes.data(), static_cast<unsigned int>(bytes.size())) != bytes.size()) {
        KZR_LOG << "RQX: could not read " << path;
        return false;
    }
    file.close();
    // The file covers the 3 x 3 block of sectors around the primary.
    for (int z = -h; z <= h; ++z) {
        for (int x = -h; x <= h; ++x) {
            if (x == 0 && z == 0) continue;
            IHeightmap* hm = getHeightmapInSector(x, z);
            if (!hm) continue;
            int sizeX = 0, sizeZ = 0;
            hm->getSize(sizeX, sizeZ);
            HeightmapEditable* e = editable(hm);
            if (std::abs(x) > 1 || std::abs(z) > 1 || sizeX != n || sizeZ != n || hm->getBitResolution() != 8 || !e ||
                !e->hasHeights()) {
                KZR_LOG << "RQX: sector " << x << " " << z
                        << " not imported (outside the 3 x 3 block, another size, not 8 bits or no heights)";
                continue;
            }
            for (int l = 0; l < n; ++l)
                for (int m = 0; m < n; ++m) {
                    const long long at = (l + (n - 1LL) * (z + 1)) * c + (x + 1LL) * (n - 1) + m;
                    e->writeSampleDirect(m, l, bytes[static_cast<std::size_t>(at)]);
                }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Saving

bool HeightmapClusterEditable::save(const std::string& directory) {
    if (!m_primary) {
        KZR_LOG << "Heightmap cluster save: no primary heightmap, nothing written";
        return false;
    }
    if (!staysInside(directory)) {
        KZR_LOG << "Heightmap cluster save: directory " << directory << " leaves the save path, refused";
        return false;
    }
    std::string d = directory;
    if (!d.empty() && d.back() != '/' && d.back() != '\\') d += '/';
    std::string prefix = " ERROR ";
    if (settings && settings->stringExists("Editor_LevelSavePath"))
        prefix = settings->stringGet("Editor_LevelSavePath", prefix);
    const std::string p = prefix + "/";

    const int used = getUsedGridSize();
    const Vec3& ps = getPrimaryScale();
    int psx = 0, psz = 0;
    m_primary->getSize(psx, psz);
    std::ostringstream out;
    out << "heightmapcluster.create HeighmapCluster\n";
    out << "heightmapcluster.setClusterSize " << used << "\n";
    out << "heightmapcluster.setHeightmapSize " << getHeightmapSize() << "\n";
    out << "\n";
    out << "rem --- primary ---\n";
    out << "heightmapcluster.addHeightmap Heightmap 0 0\n";
    out << "heightmap.setSize " << psx << " " << psz << "\n";
    out << "heightmap.setScale " << ps.x << "/" << ps.y << "/" << ps.z << "\n";
    out << "heightmap.setBitResolution " << m_primary->getBitResolution() << "\n";
    out << "heightmap.setModified 1\n";
    out << "heightmap.loadHeightData " << d << "HeightmapPrimary.raw\n";
    m_primary->saveHeightData(p + d + "HeightmapPrimary.raw");
    out << "heightmap.setMaterialScale " << m_primary->getMaterialScale() << "\n";
    out << "heightmap.loadMaterialData " << d << "HeightmapPrimary.mat\n";
    m_primary->saveMaterialData(p + d + "HeightmapPrimary.mat");

    const int h = used / 2;
    const Vec3& ss = getSecondaryScale();
    if (h > 0) out << "\nrem --- secondary ---";
    for (int z = -h; z <= h; ++z) {
        out << "\n";
        for (int x = -h; x <= h; ++x) {
            if (x == 0 && z == 0) continue;
            IHeightmap* hm = getHeightmapInSector(x, z);
            if (!hm) continue;
            int sx = 0, sz = 0;
            hm->getSize(sx, sz);
            const std::string file = d + "HeightmapSecondary_" + sectorSuffix(x, z) + ".raw";
            out << "heightmapcluster.addHeightmap Heightmap " << x << " " << z << "\n";
            out << "heightmap.setSize " << sx << " " << sz << "\n";
            out << "heightmap.setScale " << ss.x << "/" << ss.y << "/" << ss.z << "\n";
            out << "heightmap.setBitResolution " << hm->getBitResolution() << "\n";
            out << "heightmap.setModified " << (hm->getModified() ? 1 : 0) << "\n";
            out << "heightmap.loadHeightData " << file << "\n";
            hm->saveHeightData(p + file);
        }
    }
    out << "\n";
    out << "heightmapcluster.setSeaWaterLevel " << getSeaWaterLevel() << "\n";

    const std::string text = out.str();
    io::File script;
    if (!script.open(p + d + "Heightdata.con", io::FM_Create, io::FA_Write)) {
        KZR_LOG << "Heightmap cluster save: cannot write " << p + d + "Heightdata.con";
        return false;
    }
    const unsigned int written = script.write(text.data(), static_cast<unsigned int>(text.size()));
    script.close();
    return written == text.size();
}

} // namespace kelo::ruv::world

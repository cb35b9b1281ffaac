// The terrain brushes and edge tools of the editable cluster.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "Core/Debug.h"
#include "Math/Random.h"
#include "Physics/Heightmap/EditorEvents.h"
#include "Physics/Heightmap/HeightmapClusterEditable.h"
#include "Physics/Heightmap/IHeightmap.h"
#include "Physics/Heightmap/TerrainMath.h"

namespace kelo::ruv::world {

namespace {

constexpr float HalfPi = 1.5707964f;
constexpr float MaxSmoothEdgeSteps = 10000.0f;
constexpr std::uint64_t LehmerModulus = 0x7FFFFFFFu;

// Two steps of the editor's generator: state * 24112, then * 26143, modulo 2^31 - 1.
std::uint32_t advance(std::uint32_t state) {
    std::uint64_t s = state % LehmerModulus;
    s = (s * 24112u) % LehmerModulus;
    s = (s * 26143u) % LehmerModulus;
    return static_cast<std::uint32_t>(s);
}

float unitOf(std::uint32_t state) {
    return static_cast<float>(((state / 128u) | 1u) + 1u) * 5.9604645e-8f; // 2^-24
}

float falloff(float d, float radius) { return std::max(0.0f, std::cos(d / radius * HalfPi)); }

} // namespace

bool HeightmapClusterEditable::brushFrame(int x, int z, float radius, BrushFrame& f) const {
    if (!m_primary) return false;
    const float step = m_primary->getScale().x;
    if (!(step > 0.0f)) return false;
    const long long w = (static_cast<long long>(m_clusterSize) * static_cast<long long>(m_heightmapSize)) / 2;
    const long long r = std::clamp<long long>(terrain::truncToInt(static_cast<double>(radius)), 0, 2 * w + 1);
    f.x0 = static_cast<float>(std::max(-w, x - r));
    f.x1 = static_cast<float>(std::min(w, x + r));
    f.z0 = static_cast<float>(std::max(-w, z - r));
    f.z1 = static_cast<float>(std::min(w, z + r));
    f.step = step;
    const float nz = (f.z1 - f.z0) / step, nx = (f.x1 - f.x0) / step;
    f.nz = std::max(0, terrain::truncToInt(static_cast<double>(nz)));
    f.nx = std::max(0, terrain::truncToInt(static_cast<double>(nx)));
    if (static_cast<long long>(f.nx) * f.nz > MaxBrushPoints) {
        KZR_LOG << "Terrain brush of radius " << radius << " visits too many points, refused";
        return false;
    }
    return true;
}

template <class Visit>
void HeightmapClusterEditable::forEachBrushPoint(const BrushFrame& f, int x, int z, float radius, Visit visit) const {
    if (!std::isfinite(radius)) return;
    float pz = f.z0;
    for (int row = 0; row < f.nz; ++row, pz += f.step) {
        float px = f.x0;
        for (int col = 0; col < f.nx; ++col, px += f.step) {
            const float ddx = px - static_cast<float>(x), ddz = pz - static_cast<float>(z);
            const float d = std::sqrt(ddx * ddx + ddz * ddz);
            visit(px, pz, d <= radius, d);
        }
    }
}

void HeightmapClusterEditable::postArea(const BrushFrame& f) {
    geom::postHeightmapChanged(Vec4(f.x0, f.z0, f.x1, f.z1));
}

void HeightmapClusterEditable::modifyHeight(int x, int z, float radius, float strength, int flags) {
    BrushFrame f;
    if (!brushFrame(x, z, radius, f)) return;
    forEachBrushPoint(f, x, z, radius, [&](float px, float pz, bool inside, float d) {
        if (inside) addWorldScaledHeightInWorldCoords(px, pz, falloff(d, radius) * strength, flags);
    });
    postArea(f);
}

void HeightmapClusterEditable::setHeight(int x, int z, float radius, float strength, float height, int flags) {
    const float cx = static_cast<float>(x), cz = static_cast<float>(z);
    if (!getHeightmapInWorldCoords(cx, cz)) return;
    BrushFrame f;
    if (!brushFrame(x, z, radius, f)) return;
    const float target =
        std::fabs(height + 1.0f) <= terrain::Epsilon ? getWorldScaledHeightInWorldCoords(cx, cz) : height;
    forEachBrushPoint(f, x, z, radius, [&](float px, float pz, bool inside, float d) {
        if (!inside || !getHeightmapInWorldCoords(px, pz)) return;
        const float w = falloff(d, radius) * strength;
        const float c = getWorldScaledHeightInWorldCoords(px, pz);
        const float next = c > target ? std::max(c - w, target) : std::min(c + w, target);
        setWorldScaledHeightInWorldCoords(px, pz, next, flags);
    });
    postArea(f);
}

void HeightmapClusterEditable::smooth(int x, int z, float radius, float strength, int flags) {
    BrushFrame f;
    if (!brushFrame(x, z, radius, f)) return;
    std::vector<float> entries(static_cast<std::size_t>(f.nx) * static_cast<std::size_t>(f.nz), 0.0f);
    std::size_t k = 0;
    const float s = f.step;
    forEachBrushPoint(f, x, z, radius, [&](float px, float pz, bool inside, float d) {
        float entry = 0.0f;
        if (inside) {
            const float c = getWorldScaledHeightInWorldCoords(px, pz);
            float m = 0.0f;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) m += getWorldScaledHeightInWorldCoords(px + i * s, pz + j * s);
            m /= 9.0f;
            entry = falloff(d, radius) * (m - c) * strength;
        }
        entries[k++] = entry;
    });
    k = 0;
    forEachBrushPoint(f, x, z, radius, [&](float px, float pz, bool, float) {
        addWorldScaledHeightInWorldCoords(px, pz, entries[k++], flags);
    });
    postArea(f);
}

void HeightmapClusterEditable::random(int x, int z, float radius, float strength, int flags) {
    BrushFrame f;
    if (!brushFrame(x, z, radius, f)) return;
    std::uint32_t state = static_cast<std::uint32_t>(std::time(nullptr)) & 0x7FFFFFFFu;
    forEachBrushPoint(f, x, z, radius, [&](float px, float pz, bool inside, float) {
        if (!inside) return;
        state = advance(state);
        const float delta = strength * (2.0f * unitOf(state) - 1.0f);
        addWorldScaledHeightInWorldCoords(px, pz, delta, flags);
    });
    postArea(f);
}

void HeightmapClusterEditable::smoothEdges(int width, float noise, float threshold) {
    IHeightmap* primary = getHeightmapInSector(0, 0);
    if (!primary) return;
    int sizeX = 0, sizeZ = 0;
    primary->getSize(sizeX, sizeZ);
    const int n = sizeZ - 1;
    const long long extent = static_cast<long long>(terrain::truncToInt(primary->getScale().x)) * n;
    if (width < 0 || width > extent || !std::isfinite(noise) || !std::isfinite(threshold)) {
        KZR_LOG << "smoothEdges: width " << width << " (0 to " << extent << "), noise and threshold must be finite";
        return;
    }
    const float h = static_cast<float>(extent / 2);
    const float w = static_cast<float>(width);
    struct Pair {
        Vec3 a, b;
    };
    std::vector<Pair> pairs;
    auto point = [this](float px, float pz) { return Vec3(px, getHeightInWorldCoords(px, pz), pz); };
    for (int edge = 0; edge < 4; ++edge) {
        for (float t = -h - w; t <= h + w; t += 1.0f) {
            const float tc = std::clamp(t, w - h, h - w);
            switch (edge) {
            case 0: pairs.push_back({point(-h - w, t), point(w - h, tc)}); break;
            case 1: pairs.push_back({point(h + w, t), point(h - w, tc)}); break;
            case 2: pairs.push_back({point(t, h + w), point(tc, h - w)}); break;
            default: pairs.push_back({point(t, -h - w), point(tc, w - h)}); break;
            }
        }
    }
    for (const Pair& pr : pairs) {
        const Vec3 ab = pr.b - pr.a;
        const float length = ab.length();
        if (!std::isfinite(length)) continue;
        // Every 0.01 units along the line; a very long line (a cliff of hundreds of metres)
        // takes at most MaxSmoothEdgeSteps points.
        const float step = std::max(0.01f, length / MaxSmoothEdgeSteps);
        const float fixedOffset =
            threshold == 0.0f ? 0.0f : std::min(1.0f, (std::fabs(pr.a.y - pr.b.y) - threshold) / threshold);
        for (float s = step; s < length - step; s += step) {
            const Vec3 q = pr.a + ab * (s / length);
            float r = fixedOffset;
            if (threshold == 0.0f) {
                const std::uint32_t next = advance(static_cast<std::uint32_t>(Rand.getState()));
                Rand.setState(static_cast<std::int32_t>(next));
                r = noise * (2.0f * unitOf(next) - 1.0f);
            }
            writeHeight(q.x, q.z, q.y + r);
        }
    }
}

void HeightmapClusterEditable::stitchEdges() {
    IHeightmap* primary = getHeightmapInSector(0, 0);
    if (!primary) return;
    int sizeX = 0, n = 0;
    primary->getSize(sizeX, n);
    const float p = primary->getScale().x;
    if (!(p > 0.0f) || n < 2) return;
    const float h = static_cast<float>((static_cast<long long>(n - 1) * terrain::truncToInt(p)) / 2);
    auto edgePoint = [h](int edge, float t, float& px, float& pz) {
        switch (edge) {
        case 0: px = -h, pz = t; break;
        case 1: px = h, pz = t; break;
        case 2: px = t, pz = -h; break;
        default: px = t, pz = h; break;
        }
    };
    for (int edge = 0; edge < 4; ++edge)
        for (float t = -h; t <= h; t += p) {
            float px, pz;
            edgePoint(edge, t, px, pz);
            writeHeight(px, pz, primary->getHeightInWorldCoords(px, pz));
        }
    IHeightmap* coarse = getHeightmapInSector(-1, -1);
    if (!coarse) return;
    const float q = coarse->getScale().x;
    if (!(q > p)) return;
    for (int edge = 0; edge < 4; ++edge) {
        for (float a0 = -h, a1 = a0 + q; a1 <= h; a0 = a1, a1 += q) {
            float x0, z0, x1, z1;
            edgePoint(edge, a0, x0, z0);
            edgePoint(edge, a1, x1, z1);
            const float h0 = primary->getHeightInWorldCoords(x0, z0);
            const float h1 = primary->getHeightInWorldCoords(x1, z1);
            for (float f = p; f < q; f += p) {
                float px, pz;
                edgePoint(edge, a0 + f, px, pz);
                writeHeight(px, pz, h0 + (h1 - h0) * f / q);
            }
        }
    }
}

} // namespace kelo::ruv::world

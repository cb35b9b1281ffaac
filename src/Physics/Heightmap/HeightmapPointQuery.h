#pragma once
// The height and normal of a point through the cluster and on a heightmap: the hot path of
// every ground query, inline for its callers (the heightmap and the clusters). The answers
// are those of the plain rules bit for bit: the cell by flooring the clamped grid
// coordinates, the triangle of the split, the plane's height, its normal normalised by the
// terrain's rule. The two coordinates go through the same steps side by side in vector
// lanes (x in lane 0, z in lane 1); every lane rounds as the scalar operation would.
#include <cstdint>
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "Scene/Object/IMaterialManager.h"
#include "Physics/CollisionStats.h"
#include "Physics/Heightmap/Heightmap.h"
#include "Physics/Heightmap/HeightmapCluster.h"
#include "Physics/Heightmap/TerrainLanes.h"

namespace kelo::ruv::world {

namespace terrain {
inline constexpr int StatHeightAndNormalQueries = 12; // collision statistics counter

// The square roots of sums of squares and 1, lane by lane (never negative, so no error
// case to check).
inline Lanes4f squareRoots(Lanes4f v) {
#if defined(__SSE__)
    return reinterpret_cast<Lanes4f>(_mm_sqrt_ps(reinterpret_cast<__m128>(v)));
#else
    return Lanes4f{__builtin_sqrtf(v[0]), __builtin_sqrtf(v[1]), __builtin_sqrtf(v[2]), __builtin_sqrtf(v[3])};
#endif
}
} // namespace terrain

__attribute__((always_inline)) inline float Heightmap::heightAndNormalInLanes(terrain::Lanes4f local, Vec3& normal,
                                                                            unsigned char& material) const {
    using terrain::Lanes4f;
    using terrain::Lanes4i;
    const Lanes4f grid = local * m_laneInvScale;
    // Without heights, or for a point that is not finite on the grid: the neutral answer.
    // (A lane is not finite when its magnitude bits reach those of infinity; adding the
    // lowest exponent step carries such a lane into the sign bit.)
    const terrain::Lanes4u notFinite = (reinterpret_cast<terrain::Lanes4u>(grid) & 0x7FFFFFFFu) + 0x00800000u;
    if (m_heights.empty() || m_sizeX < 2 || terrain::laneBits(reinterpret_cast<Lanes4i>(notFinite)) != 0) {
        normal = Vec3(0.0f, 1.0f, 0.0f);
        material = 0;
        return 0.0f;
    }
    // Clamped into the grid (as std::clamp). The cell is the floor of the point held just
    // below the high edge (at the float before it), so that a point on the high edge is
    // answered by the last cell (at 1 inside it); the clamped values are small, so floor is
    // truncation stepped down for negative fractions. Adding 0 turns the -0 that -0 minus 0
    // gives into the +0 of floor.
    const Lanes4f low = grid < m_laneLowGrid ? m_laneLowGrid : grid;
    const Lanes4f f = m_laneHighGrid < low ? m_laneHighGrid : low;
    const Lanes4f held = m_laneBelowHighGrid < low ? m_laneBelowHighGrid : low;
    const Lanes4f one = {1.0f, 1.0f, 1.0f, 1.0f};
    const Lanes4i truncatedInt = __builtin_convertvector(held, Lanes4i);
    const Lanes4f truncated = __builtin_convertvector(truncatedInt, Lanes4f);
    const Lanes4i below = truncated > held; // all ones where the truncation stepped up
    const Lanes4f cell = truncated - reinterpret_cast<Lanes4f>(below & reinterpret_cast<Lanes4i>(one));
    const Lanes4f d = (f - cell) + 0.0f; // dx, dz
    // The same cell counted in samples from the grid's low corner, worked out in integers
    // beside the float steps above.
    const Lanes4i corner = (truncatedInt + below) + m_laneHalfSize;

    // The cell's corners, lanes (h00, h10, h01, h11): the two neighbouring samples of each
    // row are read at once and spread into the lanes with zeros above them.
    const std::size_t i00 = terrain::sampleIndex(corner, m_laneSampleStep, m_sizeX);
    const std::size_t i01 = i00 + static_cast<std::size_t>(m_sizeX);
    const std::uint8_t* const samples = m_heights.data();
    Lanes4i s;
    if (m_bitResolution == 8) {
        std::uint16_t pair0, pair1;
        std::memcpy(&pair0, samples + i00, 2);
        std::memcpy(&pair1, samples + i01, 2);
        s = terrain::widenBytes(pair0, pair1);
    } else {
        std::uint32_t pair0, pair1; // the first sample in the low half
        std::memcpy(&pair0, samples + 2 * i00, 4);
        std::memcpy(&pair1, samples + 2 * i01, 4);
        s = terrain::widenWords(pair0, pair1);
    }
    const Lanes4f h = __builtin_convertvector(s, Lanes4f);

    // Lower triangle (h00, h10, h01):  h = h00 + (h10 - h00) dx + (h01 - h00) dz,
    //                                  normal (-(h10 - h00) k, 1, -(h01 - h00) k);
    // upper triangle (h11, h10, h01):  h = h11 + (h10 - h11) (1 - dz) + (h01 - h11) (1 - dx),
    //                                  normal ((h01 - h11) k, 1, (h10 - h11) k).
    // Only the triangle the point lies in is worked out, with the same operations in the
    // same order (negating before or after the product with k gives the same float).
    // Which one it is changes from one query to the next, so its corner, weights and
    // normal terms are picked by lane masks, not branches.
    // Upper: the lesser of dx and dz above 0 and dx + dz >= 1 (the sum is the same in
    // either order), worked out in every lane from (dx, dz, dx, dz) and (dz, dx, dz, dx);
    // the mask has all ones in every lane then.
    const Lanes4f dd = __builtin_shufflevector(d, d, 0, 1, 0, 1);
    const Lanes4f swapped = __builtin_shufflevector(d, d, 1, 0, 1, 0);
    const Lanes4f lesser = swapped < dd ? swapped : dd;
    const Lanes4i pick = (lesser > 0.0f) & (dd + swapped >= one);
    // The corners in the triangle's order, lower (h00, h10, h01, h11), upper (h11, h01, h10,
    // h00): lane 0 is the base corner, and lanes 1 and 2 less the base are the normal's x
    // and z terms up to the factor k (-k below, k above). The height adds the term of h10
    // first, then that of h01: lanes 1, 2 below, lanes 2, 1 above.
    using terrain::select;
    const Lanes4f corners = select(pick, __builtin_shufflevector(h, h, 3, 2, 1, 0), h);
    const Lanes4f diff = corners - __builtin_shufflevector(corners, corners, 0, 0, 0, 0);
    const Lanes4f along = __builtin_shufflevector(d, d, 0, 0, 1, 1); // (dx, dx, dz, dz)
    const Lanes4f terms = diff * select(pick, one - along, along);
    const Lanes4f ordered = select(pick, __builtin_shufflevector(terms, terms, 0, 2, 1, 3), terms);
    const float height = (corners[0] + ordered[1] + ordered[2]) * m_scale.y;
    if (m_usePhong) return answerWithPhongNormal(local[0], local[1], height, normal, material, corner);

    // The factor k, negated (its sign bit set) for the lower triangle.
    const Lanes4i signBits = ~pick & Lanes4i{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
    const Lanes4f signedK = reinterpret_cast<Lanes4f>(reinterpret_cast<Lanes4i>(m_laneNormalFactor) ^ signBits);
    const Lanes4f n = diff * signedK; // lanes 1, 2
    const Lanes4f squares = n * n;
    // The terrain's normalisation of (nx, 1, nz): a vector of squared length within 2^-23
    // of 1 stays, one within 2^-23 of 0 becomes zero, any other is divided by its length.
    // Here the squared length is (nx^2 + 1) + nz^2, so it is at least 1 (or NaN): the
    // second case cannot occur, and the first means exactly 1, where dividing by the
    // length (1) leaves the vector as it is. So it is always divided, without a branch.
    // (Worked out in every lane, so that the length needs no move into lane 0 and back.)
    const Lanes4f l2 =
        (__builtin_shufflevector(squares, squares, 1, 1, 1, 1) + one) + __builtin_shufflevector(squares, squares, 2, 2, 2, 2);
    const Lanes4f out = __builtin_shufflevector(n, one, 1, 4, 2, 4) / terrain::squareRoots(l2);
    normal = Vec3(out[0], out[1], out[2]);
    if (m_materials.empty()) {
        material = 0;
        return height;
    }
    return answerWithMaterial(height, material, corner);
}

__attribute__((always_inline)) inline float Heightmap::heightAndNormalInLocal(float x, float z, Vec3& normal,
                                                                            unsigned char& material) const {
    return heightAndNormalInLanes(terrain::Lanes4f{x, z, 0.0f, 0.0f}, normal, material);
}

__attribute__((always_inline)) inline float Heightmap::heightAndNormalInWorld(float x, float z, Vec3& normal,
                                                                            unsigned char& material) const {
    return heightAndNormalInWorldLanes(terrain::Lanes4f{x, z, 0.0f, 0.0f}, normal, material);
}

__attribute__((always_inline)) inline float Heightmap::heightAndNormalInWorldLanes(terrain::Lanes4f world, Vec3& normal,
                                                                                 unsigned char& material) const {
    return heightAndNormalInLanes(world - m_lanePos, normal, material);
}

// ---------------------------------------------------------------------------------------
// The cluster's part: the sector, then the heightmap's answer in line.

inline float HeightmapCluster::heightAndNormalInWorld(float x, float z, Vec3& normal, unsigned char& material) const {
    using terrain::Lanes4f;
    using terrain::laneBits4;
    ++collisionStatsData[terrain::StatHeightAndNormalQueries];
    // Near the middle (the common case) the sector index along an axis is -1, 0 or 1: a
    // coordinate of exactly +S/2 belongs to sector 1, of exactly -S/2 to sector 0. Points
    // further out, and coordinates that are not finite, take the general rule.
    // Both coordinates twice, (x, z, x, z), so that one comparison with (h, h, -h, -h)
    // tells x >= h, z >= h and, negated, x < -h, z < -h (h half a sector).
    const Lanes4f p = {x, z, x, z};
    const Lanes4f magnitude = reinterpret_cast<Lanes4f>(reinterpret_cast<terrain::Lanes4u>(p) & 0x7FFFFFFFu);
    if (laneBits4(magnitude < m_laneNearLimit) != 15u) return heightAndNormalFarOut(x, z, normal, material);
    const unsigned int code = (laneBits4(p >= m_laneSectorSteps) ^ 12u) & 15u;
    // The sector's heightmap by a jump on the code rather than by a load indexed with it:
    // the sector seldom changes from one query to the next, so the jump is predicted and
    // the heightmap's fields are read without waiting for the comparisons. (Codes of no
    // sector have null entries.)
    const Heightmap* plain = nullptr;
    switch (code) {
    case 0: plain = m_nearPlain[0]; break;
    case 1: plain = m_nearPlain[1]; break;
    case 2: plain = m_nearPlain[2]; break;
    case 3: plain = m_nearPlain[3]; break;
    case 4: plain = m_nearPlain[4]; break;
    case 5: plain = m_nearPlain[5]; break;
    case 6: plain = m_nearPlain[6]; break;
    case 7: plain = m_nearPlain[7]; break;
    case 8: plain = m_nearPlain[8]; break;
    case 9: plain = m_nearPlain[9]; break;
    case 10: plain = m_nearPlain[10]; break;
    case 11: plain = m_nearPlain[11]; break;
    case 12: plain = m_nearPlain[12]; break;
    case 13: plain = m_nearPlain[13]; break;
    case 14: plain = m_nearPlain[14]; break;
    case 15: plain = m_nearPlain[15]; break;
    }
    if (plain) return plain->heightAndNormalInWorldLanes(p, normal, material);
    const int sx = static_cast<int>(code & 1u) - static_cast<int>(code >> 2 & 1u);
    const int sz = static_cast<int>(code >> 1 & 1u) - static_cast<int>(code >> 3);
    IHeightmap* const sector = m_sectors[static_cast<std::size_t>(m_middleIndex + sx + m_clusterSize * sz)];
    if (!sector) {
        normal = Vec3(0.0f, 1.0f, 0.0f);
        return 0.0f;
    }
    return sector->getHeightAndNormalInWorldCoords(x, z, normal, material);
}

} // namespace kelo::ruv::world

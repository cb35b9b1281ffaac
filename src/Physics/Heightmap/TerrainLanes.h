#pragma once
// Vector lanes of four 32-bit values for the terrain's point queries (compiler vector types:
// one instruction works on all lanes; each lane rounds as the scalar operation would). The
// queries keep x in lane 0 and z in lane 1.
#include <cstdint>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace kelo::ruv::world::terrain {

typedef float Lanes4f __attribute__((vector_size(16)));
typedef std::int32_t Lanes4i __attribute__((vector_size(16)));
typedef std::uint32_t Lanes4u __attribute__((vector_size(16)));

// The sign bits of lanes 0 and 1 (set in a comparison's true lanes), as bits 0 and 1.
inline unsigned int laneBits(Lanes4i v) {
#if defined(__SSE__)
    return static_cast<unsigned int>(_mm_movemask_ps(reinterpret_cast<__m128>(v))) & 3u;
#else
    return (v[0] < 0 ? 1u : 0u) | (v[1] < 0 ? 2u : 0u);
#endif
}

} // namespace kelo::ruv::world::terrain

#pragma once
// Vector lanes of four 32-bit values for the terrain's point queries (compiler vector types:
// one instruction works on all lanes; each lane rounds as the scalar operation would). The
// queries keep x in lane 0 and z in lane 1.
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__SSE__)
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

// Two pairs of 16-bit values (each pair's first value in its low half) as the lanes
// (a0, a1, b0, b1), zero-extended.
inline Lanes4i widenWords(std::uint32_t a, std::uint32_t b) {
#if defined(__SSE2__)
    const __m128i pairs = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b)));
    return reinterpret_cast<Lanes4i>(_mm_unpacklo_epi16(pairs, _mm_setzero_si128()));
#else
    return Lanes4i{static_cast<std::int32_t>(a & 0xFFFFu), static_cast<std::int32_t>(a >> 16),
                   static_cast<std::int32_t>(b & 0xFFFFu), static_cast<std::int32_t>(b >> 16)};
#endif
}

// The same for two pairs of bytes (each pair's first byte in its low half).
inline Lanes4i widenBytes(std::uint16_t a, std::uint16_t b) {
#if defined(__SSE2__)
    const __m128i pairs = _mm_cvtsi32_si128(static_cast<int>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b) << 16));
    const __m128i zero = _mm_setzero_si128();
    return reinterpret_cast<Lanes4i>(_mm_unpacklo_epi16(_mm_unpacklo_epi8(pairs, zero), zero));
#else
    return Lanes4i{a & 0xFF, a >> 8, b & 0xFF, b >> 8};
#endif
}

} // namespace kelo::ruv::world::terrain

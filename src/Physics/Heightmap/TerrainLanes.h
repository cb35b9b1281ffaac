#pragma once
// Vector lanes of four 32-bit values for the terrain's point queries (compiler vector types:
// one instruction works on all lanes; each lane rounds as the scalar operation would). The
// queries keep x in lane 0 and z in lane 1.
#include <cstddef>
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

// The sign bits of all four lanes, as bits 0 to 3.
inline unsigned int laneBits4(Lanes4i v) {
#if defined(__SSE__)
    return static_cast<unsigned int>(_mm_movemask_ps(reinterpret_cast<__m128>(v)));
#else
    return (v[0] < 0 ? 1u : 0u) | (v[1] < 0 ? 2u : 0u) | (v[2] < 0 ? 4u : 0u) | (v[3] < 0 ? 8u : 0u);
#endif
}

// a where the mask has all ones, b where it has none.
inline Lanes4f select(Lanes4i mask, Lanes4f a, Lanes4f b) {
    return reinterpret_cast<Lanes4f>((mask & reinterpret_cast<Lanes4i>(a)) | (~mask & reinterpret_cast<Lanes4i>(b)));
}

// The index column + row * width of a sample, from the lanes (column, row, ...) of values
// below 2^15 and the pair of 16-bit factors (1, width) in lane 0 of the step (width below
// 2^15): one multiply-add of 16-bit lanes.
inline std::size_t sampleIndex(Lanes4i corner, Lanes4i step, int width) {
#if defined(__SSE2__)
    const __m128i packed = _mm_packs_epi32(reinterpret_cast<__m128i>(corner), reinterpret_cast<__m128i>(corner));
    (void)width;
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_madd_epi16(packed, reinterpret_cast<__m128i>(step))));
#else
    (void)step;
    return static_cast<std::size_t>(corner[0]) + static_cast<std::size_t>(corner[1]) * static_cast<std::size_t>(width);
#endif
}

// Two pairs of 16-bit values (each pair's first value in its low half) as the lanes
// (a0, a1, b0, b1), zero-extended.
inline Lanes4i widenWords(std::uint32_t a, std::uint32_t b) {
#if defined(__SSE2__)
    const __m128i pairs =
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b)));
    return reinterpret_cast<Lanes4i>(_mm_unpacklo_epi16(pairs, _mm_setzero_si128()));
#else
    return Lanes4i{static_cast<std::int32_t>(a & 0xFFFFu), static_cast<std::int32_t>(a >> 16),
                   static_cast<std::int32_t>(b & 0xFFFFu), static_cast<std::int32_t>(b >> 16)};
#endif
}

// The same for two pairs of bytes (each pair's first byte in its low half).
inline Lanes4i widenBytes(std::uint16_t a, std::uint16_t b) {
#if defined(__SSE2__)
    const std::uint32_t both = static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b) << 16;
    const __m128i pairs = _mm_cvtsi32_si128(static_cast<int>(both));
    const __m128i zero = _mm_setzero_si128();
    return reinterpret_cast<Lanes4i>(_mm_unpacklo_epi16(_mm_unpacklo_epi8(pairs, zero), zero));
#else
    return Lanes4i{a & 0xFF, a >> 8, b & 0xFF, b >> 8};
#endif
}

} // namespace kelo::ruv::world::terrain

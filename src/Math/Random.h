#pragma once
// The deterministic pseudo-random generator (a Lehmer generator modulo 2^31 - 1 with the
// multiplier 630360016), its normal sampler, and the four-field random distribution that
// templates expose as console properties and sample when they create instances.
#include <cstdint>
#include <iosfwd>

namespace kelo::ruv {

class Random {
public:
    static constexpr std::int32_t DefaultSeed = 1973272912;

    constexpr Random() = default;
    constexpr explicit Random(std::int32_t seed) : m_state(seed) {}

    // Valid states are 1 to 2^31 - 2; 0 is a fixed point. Callers may reseed at any time.
    std::int32_t getState() const { return m_state; }
    void setState(std::int32_t state) { m_state = state; }

    // Advances the state (state * 630360016 mod 2^31 - 1) and returns the new state.
    // A state outside the valid range (negative, or 2^31 - 1) is first taken modulo
    // 2^31 - 1 as an unsigned number, so the result is always in [0, 2^31 - 2].
    std::int32_t getRaw() {
        constexpr std::uint64_t P = 0x7FFFFFFFu;
        std::uint64_t s = static_cast<std::uint32_t>(m_state);
        if (s >= P) s -= P; // only states outside the valid range
        const std::uint64_t x = s * 630360016u;
        std::uint64_t r = (x & P) + (x >> 31);
        if (r >= P) r -= P;
        m_state = static_cast<std::int32_t>(r);
        return m_state;
    }

    // The uniform variate of a raw value: (((s >> 7) | 1) + 1) * 2^-24, in (0, 1].
    static float rawToUnit(std::int32_t s) {
        return static_cast<float>(((s >> 7) | 1) + 1) * 5.9604645e-8f;
    }
    float getUnit() { return rawToUnit(getRaw()); }

    // A standard normal deviate (polar method). The partner value of each pair is cached
    // process-wide (not per generator) and returned by the next call of any generator.
    float getNormal();

private:
    std::int32_t m_state = DefaultSeed;
};

// The process-wide generator, state 1973272912 at program start. Not synchronised.
extern Random Rand;

// Forgets a cached normal deviate (tests and deterministic restarts).
void resetNormalCache();

enum ContRandDist : std::int32_t {
    CRD_NONE = 0,
    CRD_UNIFORM = 1,
    CRD_EXPONENTIAL = 2,
    CRD_NORMAL = 3,
};

// Writes the kind's name ("CRD_NONE" for values outside 0 to 3).
std::ostream& operator<<(std::ostream& os, ContRandDist kind);
// Reads one whitespace-delimited word; an unknown word gives CRD_NONE.
std::istream& operator>>(std::istream& is, ContRandDist& kind);

struct RandomDistribution {
    ContRandDist kind = CRD_NONE;
    float a = 1.0f;
    float b = 0.0f;
    bool mirrored = false; // every sample gets a random sign

    constexpr RandomDistribution() = default;
    constexpr RandomDistribution(ContRandDist k, float a_, float b_, bool m) : kind(k), a(a_), b(b_), mirrored(m) {}

    // One sample drawn from Rand: CRD_NONE a; CRD_UNIFORM a + (b - a) u; CRD_EXPONENTIAL
    // -a ln(u); CRD_NORMAL a + b * normal; any other kind 0. When mirrored, one more u
    // negates the value unless u > 0.5.
    float sample() const;
};

// Text form: kind name "/" a "/" b "/" 0 or 1, as in CRD_UNIFORM/0.5/2/1.
std::ostream& operator<<(std::ostream& os, const RandomDistribution& dist);
std::ostream& operator<<(std::ostream& os, RandomDistribution& dist);
// Parses the text form. The kind is read from at most 63 characters before the first
// "/"; a field whose extraction fails keeps its value and the stream keeps its failure.
std::istream& operator>>(std::istream& is, RandomDistribution& dist);

// Clock-seeded wrapper of the C library generator.
namespace TrueRandom {
void init();
float random();                     // in [0, 1]
int between(int a, int b);          // a + trunc((b - a) * random())
float between(float a, float b);    // a + random() * (b - a)
bool doIt(float p);                 // false for p <= 0.00001, else random() <= p
bool random(void* buffer, unsigned int count); // count bytes of between(0, 255)
} // namespace TrueRandom

} // namespace kelo::ruv

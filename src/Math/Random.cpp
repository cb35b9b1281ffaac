#include "Math/Random.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>

namespace kelo::ruv {

constinit Random Rand{Random::DefaultSeed};

namespace {

// The partner value of the last normal pair, shared by every generator.
float s_normalCache = 0.0f;
bool s_normalCacheValid = false;

// A valid state yields an accepted pair within a handful of attempts; the cap only stops
// a generator stuck at the fixed point 0 (or seeded into it).
constexpr int MaxNormalAttempts = 100;

const char* const s_kindNames[4] = {"CRD_NONE", "CRD_UNIFORM", "CRD_EXPONENTIAL", "CRD_NORMAL"};

ContRandDist kindFromWord(const std::string& word) {
    for (int i = 0; i < 4; ++i)
        if (word == s_kindNames[i]) return static_cast<ContRandDist>(i);
    return CRD_NONE;
}

} // namespace

void resetNormalCache() { s_normalCacheValid = false; }

float Random::getNormal() {
    if (s_normalCacheValid) {
        s_normalCacheValid = false;
        return s_normalCache;
    }
    for (int attempt = 0; attempt < MaxNormalAttempts; ++attempt) {
        const float v1 = 2.0f * getUnit() - 1.0f;
        const float v2 = 2.0f * getUnit() - 1.0f;
        const float w = v1 * v1 + v2 * v2;
        if (w > 1.0f || w == 0.0f) continue; // w = 0 would divide by zero
        const float f = static_cast<float>(std::sqrt(-2.0 * std::log(static_cast<double>(w)) / w));
        s_normalCache = v2 * f;
        s_normalCacheValid = true;
        return v1 * f;
    }
    return 0.0f;
}

// ---- Distributions --------------------------------------------------------------------

std::ostream& operator<<(std::ostream& os, ContRandDist kind) {
    const int k = static_cast<int>(kind);
    return os << s_kindNames[(k >= 0 && k < 4) ? k : 0];
}

std::istream& operator>>(std::istream& is, ContRandDist& kind) {
    std::string word;
    if (is >> word) kind = kindFromWord(word);
    else kind = CRD_NONE;
    return is;
}

float RandomDistribution::sample() const {
    float value;
    switch (kind) {
    case CRD_NONE: value = a; break;
    case CRD_UNIFORM: value = a + (b - a) * Rand.getUnit(); break;
    case CRD_EXPONENTIAL: value = -a * std::log(Rand.getUnit()); break;
    case CRD_NORMAL: value = a + b * Rand.getNormal(); break;
    default: value = 0.0f; break;
    }
    if (mirrored && !(Rand.getUnit() > 0.5f)) value = -value;
    return value;
}

std::ostream& operator<<(std::ostream& os, const RandomDistribution& dist) {
    return os << dist.kind << '/' << dist.a << '/' << dist.b << '/' << (dist.mirrored ? 1 : 0);
}

std::ostream& operator<<(std::ostream& os, RandomDistribution& dist) {
    return os << static_cast<const RandomDistribution&>(dist);
}

std::istream& operator>>(std::istream& is, RandomDistribution& dist) {
    // The kind: at most 63 characters up to the first '/', which is consumed.
    char buffer[64];
    std::memset(buffer, 0, sizeof(buffer));
    is.getline(buffer, sizeof(buffer), '/');
    buffer[sizeof(buffer) - 1] = '\0';
    {
        std::istringstream text(buffer);
        std::string word;
        dist.kind = (text >> word) ? kindFromWord(word) : CRD_NONE;
    }
    // The numbers go through temporaries: a failed extraction leaves the field as it was.
    float a = 0.0f, b = 0.0f;
    bool mirrored = false;
    char separator = 0;
    if (!(is >> a)) return is;
    dist.a = a;
    if (!(is >> separator >> b)) return is;
    dist.b = b;
    if (!(is >> separator >> mirrored)) return is;
    dist.mirrored = mirrored;
    return is;
}

// ---- TrueRandom -----------------------------------------------------------------------

namespace TrueRandom {

namespace {
bool s_initialised = false;
}

void init() {
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    s_initialised = true;
}

float random() {
    if (!s_initialised) init();
    return static_cast<float>(std::rand()) * 4.656613e-10f;
}

int between(int a, int b) {
    const double span = static_cast<double>(b) - static_cast<double>(a);
    return static_cast<int>(static_cast<double>(a) + std::trunc(span * random()));
}

float between(float a, float b) { return a + random() * (b - a); }

bool doIt(float p) {
    if (p <= 0.00001f) return false;
    return random() <= p;
}

bool random(void* buffer, unsigned int count) {
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    for (unsigned int i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(between(0, 255));
    return true;
}

} // namespace TrueRandom

} // namespace kelo::ruv

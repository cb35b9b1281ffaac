// The built-in console value types: how argument texts are read and results written.
// Numbers read like standard formatted input (leading white space skipped, the longest
// valid prefix taken: "12abc" is 12, "2.5" is 2 for an integer), without a stream; a text
// that does not start with a number does not parse. Floats that are not finite are refused.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "IO/Console/ConsoleBinding.h"
#include "IO/Console/ConsoleNumbers.h"
#include "IO/Console/ConsoleText.h"
#include "Math/Matrix.h"
#include "Math/Vector.h"

namespace kelo::ruv {

namespace {

const char* skipBlanks(const char* p, const char* end) {
    while (p < end && io::isConsoleSpace(*p)) ++p;
    return p;
}

// Reads a float at p (after white space); returns the position after it or null.
const char* readFloat(const char* p, const char* end, float& out) {
    p = skipBlanks(p, end);
    if (p < end && *p == '+') {
        ++p;
        if (p < end && (*p == '-' || *p == '+')) return nullptr;
    }
    float v = 0.0f;
    auto r = std::from_chars(p, end, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Too small for a float reads as 0 (or the nearest tiny value), as formatted input
        // reads it; too large is refused.
        const double d = std::strtod(std::string(p, r.ptr).c_str(), nullptr);
        if (!(std::fabs(d) < 1.0)) return nullptr;
        v = static_cast<float>(d);
    } else if (r.ec != std::errc() || !std::isfinite(v)) {
        return nullptr;
    }
    out = v;
    return r.ptr;
}

template <class T>
T load(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
void store(void* p, const T& v) {
    std::memcpy(p, &v, sizeof v);
}

void appendFloat(std::string& out, float v) {
    char b[32];
    int n = std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    out.append(b, n > 0 ? static_cast<std::size_t>(n) : 0);
}

bool parseInt(const std::string& t, void* out) {
    std::int32_t v;
    if (!consoleParseInt(t, v)) return false;
    store(out, v);
    return true;
}
void formatInt(const void* v, std::string& out) { out += std::to_string(load<std::int32_t>(v)); }
bool intToNumber(const void* v, double& out) {
    out = load<std::int32_t>(v);
    return true;
}
void intFromNumber(double d, void* out) { store(out, static_cast<std::int32_t>(d)); }

bool parseU32(const std::string& t, void* out) {
    std::uint32_t v;
    if (!consoleParseU32(t, v)) return false;
    store(out, v);
    return true;
}
void formatU32(const void* v, std::string& out) { out += std::to_string(load<std::uint32_t>(v)); }
bool u32ToNumber(const void* v, double& out) {
    out = load<std::uint32_t>(v);
    return true;
}
void u32FromNumber(double d, void* out) { store(out, static_cast<std::uint32_t>(d)); }

bool parseFloat(const std::string& t, void* out) {
    float v;
    if (!consoleParseFloat(t, v)) return false;
    store(out, v);
    return true;
}
void formatFloat(const void* v, std::string& out) { appendFloat(out, load<float>(v)); }
bool floatToNumber(const void* v, double& out) {
    out = load<float>(v);
    return true;
}
void floatFromNumber(double d, void* out) { store(out, static_cast<float>(d)); }

bool parseBool(const std::string& t, void* out) {
    bool v;
    if (!consoleParseBool(t, v)) return false;
    store(out, v);
    return true;
}
void formatBool(const void* v, std::string& out) { out += load<bool>(v) ? '1' : '0'; }
bool boolToNumber(const void* v, double& out) {
    out = load<bool>(v) ? 1.0 : 0.0;
    return true;
}
void boolFromNumber(double d, void* out) { store(out, d != 0.0); }

void formatString(const void* v, std::string& out) { out += *static_cast<const std::string*>(v); }

// Vectors: a number, one separator character (any character after white space), the next
// number, and so on. Every component must be there: "5" or "1/2" is no Vec3 and does not
// parse (the target keeps its value).
bool parseFloats(const std::string& t, float* out, int n) {
    const char* p = t.data();
    const char* end = p + t.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            p = skipBlanks(p, end);
            if (p >= end) return false;
            ++p; // the separator
        }
        p = readFloat(p, end, out[i]);
        if (!p) return false;
    }
    return true;
}
void formatFloats(const float* v, int n, std::string& out) {
    for (int i = 0; i < n; ++i) {
        if (i) out += '/';
        appendFloat(out, v[i]);
    }
}

template <class V, int N>
bool parseVec(const std::string& t, void* out) {
    float f[N];
    if (!parseFloats(t, f, N)) return false;
    V v;
    for (int i = 0; i < N; ++i) v[i] = f[i];
    store(out, v);
    return true;
}
template <class V, int N>
void formatVec(const void* value, std::string& out) {
    const V v = load<V>(value);
    float f[N];
    for (int i = 0; i < N; ++i) f[i] = v[i];
    formatFloats(f, N, out);
}

// Vectors are not ordered, but a reported range of a vector command (its bounds and step
// shown, nothing clamped) has every component at the bound.
template <class V, int N>
void vecFromNumber(double value, void* out) {
    V v;
    for (int i = 0; i < N; ++i) v[i] = static_cast<float>(value);
    store(out, v);
}

// Four rows "[a/b/c/d]": any one character opens and closes a row (blanks before it
// skipped); every number must be there.
bool parseMat4(const std::string& t, void* out) {
    const char* p = t.data();
    const char* end = p + t.size();
    Mat4 m;
    for (int r = 0; r < 4; ++r) {
        p = skipBlanks(p, end);
        if (p >= end) return false;
        ++p; // the opening character
        for (int c = 0; c < 4; ++c) {
            if (c > 0) {
                p = skipBlanks(p, end);
                if (p >= end) return false;
                ++p;
            }
            p = readFloat(p, end, m.m[r][c]);
            if (!p) return false;
        }
        p = skipBlanks(p, end);
        if (p >= end) return false;
        ++p; // the closing character
    }
    store(out, m);
    return true;
}
void formatMat4(const void* value, std::string& out) {
    const Mat4 m = load<Mat4>(value);
    for (int r = 0; r < 4; ++r) {
        out += '[';
        formatFloats(m.m[r], 4, out);
        out += ']';
    }
}

} // namespace

bool consoleParseInt(const std::string& text, std::int32_t& out) {
    const char* p = skipBlanks(text.data(), text.data() + text.size());
    const char* end = text.data() + text.size();
    if (p < end && *p == '+') {
        ++p;
        if (p < end && *p == '-') return false;
    }
    std::int32_t v = 0;
    auto r = std::from_chars(p, end, v, 10);
    if (r.ec != std::errc()) return false;
    out = v;
    return true;
}

bool consoleParseU32(const std::string& text, std::uint32_t& out) {
    // As formatted input reads an unsigned number: a minus sign negates modulo 2^32, so the
    // text -1 is 4294967295 (how values of 2^31 and above are written back as signed).
    const char* p = skipBlanks(text.data(), text.data() + text.size());
    const char* end = text.data() + text.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    std::uint32_t v = 0;
    auto r = std::from_chars(p, end, v, 10);
    if (r.ec != std::errc()) return false;
    out = negative ? static_cast<std::uint32_t>(0u - v) : v;
    return true;
}

bool consoleParseFloat(const std::string& text, float& out) {
    float v = 0.0f;
    if (!readFloat(text.data(), text.data() + text.size(), v)) return false;
    out = v;
    return true;
}

bool consoleParseFillingFloats(const std::string& text, float* out, int n) {
    const char* p = text.data();
    const char* end = p + text.size();
    float scratch = 0.0f;
    bool reading = true;
    for (int i = 0; i < n; ++i) {
        if (reading && i > 0) {
            p = skipBlanks(p, end);
            if (p >= end) reading = false;
            else ++p; // the separator
        }
        if (reading) {
            const char* next = readFloat(p, end, scratch);
            if (next) p = next;
            else if (i == 0) return false;
            else reading = false; // as a stream that failed: nothing after it reads
        }
        out[i] = scratch;
    }
    return true;
}

bool consoleParseBool(const std::string& text, bool& out) {
    std::int32_t v = 0;
    if (!consoleParseInt(text, v) || (v != 0 && v != 1)) return false;
    out = v == 1;
    return true;
}

extern constexpr ConsoleType consoleTypeInt{"int", consoleStorageOf<std::int32_t>(), &parseInt, &formatInt,
                                            &intToNumber, &intFromNumber, true};
extern constexpr ConsoleType consoleTypeU32{"U32", consoleStorageOf<std::uint32_t>(), &parseU32, &formatU32,
                                            &u32ToNumber, &u32FromNumber, true};
extern constexpr ConsoleType consoleTypeUnsignedInt{"unsigned int", consoleStorageOf<std::uint32_t>(), &parseU32,
                                                    &formatU32, &u32ToNumber, &u32FromNumber, true};
extern constexpr ConsoleType consoleTypeUint{"uint", consoleStorageOf<std::uint32_t>(), &parseU32, &formatU32,
                                             &u32ToNumber, &u32FromNumber, true};
extern constexpr ConsoleType consoleTypeFloat{"float", consoleStorageOf<float>(), &parseFloat, &formatFloat,
                                              &floatToNumber, &floatFromNumber, false};
extern constexpr ConsoleType consoleTypeBool{"bool", consoleStorageOf<bool>(), &parseBool, &formatBool,
                                             &boolToNumber, &boolFromNumber, true};
extern constexpr ConsoleType consoleTypeString{"std::string", consoleStorageOf<std::string>(), nullptr,
                                               &formatString, nullptr, nullptr, false};
extern constexpr ConsoleType consoleTypeVec2{"Vec2", consoleStorageOf<Vec2>(), &parseVec<Vec2, 2>,
                                             &formatVec<Vec2, 2>, nullptr, &vecFromNumber<Vec2, 2>, false};
extern constexpr ConsoleType consoleTypeVec3{"Vec3", consoleStorageOf<Vec3>(), &parseVec<Vec3, 3>,
                                             &formatVec<Vec3, 3>, nullptr, &vecFromNumber<Vec3, 3>, false};
extern constexpr ConsoleType consoleTypeVec4{"Vec4", consoleStorageOf<Vec4>(), &parseVec<Vec4, 4>,
                                             &formatVec<Vec4, 4>, nullptr, nullptr, false};
extern constexpr ConsoleType consoleTypeMat4{"Mat4", consoleStorageOf<Mat4>(), &parseMat4, &formatMat4, nullptr,
                                             nullptr, false};

} // namespace kelo::ruv

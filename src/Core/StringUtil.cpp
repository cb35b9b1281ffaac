#include "Core/StringUtil.h"
#include "Core/Hash.h"

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <strings.h>
#include <vector>

namespace kelo::ruv {

namespace {
constexpr int kMaxFormatted = 4094;
const char kTooLong[] = "WARNING: The original message was too long for formatString(). \n";
const wchar_t kTooLongW[] = L"WARNING: The original message was too long for formatString(). \n";
} // namespace

std::string formatString(const char* format, ...) {
    char buf[kMaxFormatted + 2];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0 || n > kMaxFormatted) return kTooLong;
    return std::string(buf, static_cast<std::size_t>(n));
}

std::wstring formatWstring(const wchar_t* format, ...) {
    wchar_t buf[kMaxFormatted + 2];
    va_list ap;
    va_start(ap, format);
    // vswprintf fails (negative) when the text does not fit.
    int n = std::vswprintf(buf, kMaxFormatted + 1, format, ap);
    va_end(ap);
    if (n < 0 || n > kMaxFormatted) return kTooLongW;
    return std::wstring(buf, static_cast<std::size_t>(n));
}

const std::string& getEmptyString() {
    static const std::string* empty = new std::string; // lives until the process ends
    return *empty;
}

namespace {
unsigned char upperOf(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0xE5: return 0xC5;
    case 0xE4: return 0xC4;
    case 0xF6: return 0xD6;
    case 0xFC: return 0xDC;
    case 0xE9: return 0xC9;
    default: return c;
    }
}
unsigned char lowerOf(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0xC5: return 0xE5;
    case 0xC4: return 0xE4;
    case 0xD6: return 0xF6;
    case 0xDC: return 0xFC;
    case 0xC9: return 0xE9;
    default: return c;
    }
}
} // namespace

void setUpperCase(std::string& text) {
    for (char& c : text) c = static_cast<char>(upperOf(static_cast<unsigned char>(c)));
}
void setLowerCase(std::string& text) {
    for (char& c : text) c = static_cast<char>(lowerOf(static_cast<unsigned char>(c)));
}
std::string getUpperCase(const std::string& text) {
    std::string r(text);
    setUpperCase(r);
    return r;
}
std::string getLowerCase(const std::string& text) {
    std::string r(text);
    setLowerCase(r);
    return r;
}

int compareIgnoreCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()); }
int compareIgnoreCase(const std::string& a, const std::string& b, std::size_t n) {
    return n == 0 ? 0 : strncasecmp(a.c_str(), b.c_str(), n);
}
int compareIgnoreCase(const char* a, const char* b) { return strcasecmp(a, b); }
int compareIgnoreCase(const char* a, const char* b, std::size_t n) { return n == 0 ? 0 : strncasecmp(a, b, n); }
bool equalsIgnoreCase(const std::string& a, const std::string& b) { return compareIgnoreCase(a, b) == 0; }
bool equalsIgnoreCase(const std::string& a, const std::string& b, std::size_t n) {
    return compareIgnoreCase(a, b, n) == 0;
}
bool equalsIgnoreCase(const char* a, const char* b) { return compareIgnoreCase(a, b) == 0; }
bool equalsIgnoreCase(const char* a, const char* b, std::size_t n) { return compareIgnoreCase(a, b, n) == 0; }

std::string::size_type lowerCaseFind(const std::string& text, const std::string& part) {
    return getLowerCase(text).find(getLowerCase(part));
}

void eraseSubString(std::string& text, const std::string& part) {
    std::string::size_type p = text.find(part);
    if (p != std::string::npos) text.erase(p, part.size());
}

std::string* replaceAll(std::string* text, const std::string& from, const std::string& to) {
    if (!text || from.empty()) return text;
    std::string::size_type p = 0;
    while ((p = text->find(from, p)) != std::string::npos) {
        text->replace(p, from.size(), to);
        p += to.size();
    }
    return text;
}

// ---- paths, one implementation for narrow and wide text ----
namespace {
template <class S>
typename S::size_type lastSeparator(const S& path) {
    auto a = path.rfind(typename S::value_type('/'));
    auto b = path.rfind(typename S::value_type('\\'));
    if (a == S::npos) return b;
    if (b == S::npos) return a;
    return a > b ? a : b;
}

template <class S>
S fileExt(const S& path) {
    using C = typename S::value_type;
    auto p = path.rfind(C('.'));
    if (p == S::npos) return S();
    if (p >= 2 && path[p - 1] == C('.')) return S();
    return path.substr(p + 1);
}

template <class S>
S fileName(const S& path) {
    auto p = lastSeparator(path);
    return p == S::npos ? path : path.substr(p + 1);
}

template <class S>
S filePath(const S& path, typename S::value_type delimiter) {
    auto p = lastSeparator(path);
    if (p == S::npos) return S();
    S r = path.substr(0, p);
    r += delimiter;
    return r;
}

template <class S>
S fileNameWithoutExt(const S& path) {
    S name = fileName(path);
    auto p = name.rfind(typename S::value_type('.'));
    return p == S::npos ? name : name.substr(0, p);
}

template <class S>
void fixDelims(S& path, typename S::value_type delimiter) {
    using C = typename S::value_type;
    for (auto& c : path)
        if (c == C('/') || c == C('\\')) c = delimiter;
}

template <class S>
S everythingExceptExt(const S& path) {
    S r = path;
    fixDelims(r, typename S::value_type('/'));
    auto p = r.rfind(typename S::value_type('.'));
    return p == S::npos ? r : r.substr(0, p);
}

template <class S>
void fixPathT(S& path, typename S::value_type delimiter) {
    if (path.empty()) return;
    fixDelims(path, delimiter);
    if (path.back() != delimiter) path += delimiter;
}

template <class S>
void removeDoubles(S& path) {
    // Every run of '/' becomes one '/', in one pass (the result of replacing "//" by "/"
    // until none is left).
    using C = typename S::value_type;
    typename S::size_type w = 0;
    for (typename S::size_type r = 0; r < path.size(); ++r) {
        if (path[r] == C('/') && w > 0 && path[w - 1] == C('/')) continue;
        path[w++] = path[r];
    }
    path.resize(w);
}

// Folds ".." elements: the first "/../" of the path, with the element before it, is erased
// again and again (a '/' left at the front goes too). That is one pass over the elements
// with a stack: a ".." that has a '/' after it removes the element kept before it, any other
// element is kept. One pass keeps long paths from outside linear.
template <class S>
void goUp(S& path) {
    using C = typename S::value_type;
    using Size = typename S::size_type;
    const bool absolute = !path.empty() && path[0] == C('/');
    removeDoubles(path);
    const Size begin = absolute ? 1 : 0;
    S out;
    out.reserve(path.size());
    std::vector<Size> kept; // start in out of each kept element
    for (Size start = begin;;) {
        Size end = path.find(C('/'), start);
        const bool last = end == S::npos;
        if (last) end = path.size();
        const bool up = end - start == 2 && path[start] == C('.') && path[start + 1] == C('.');
        if (up && !last && !kept.empty()) {
            out.resize(kept.back() == 0 ? 0 : kept.back() - 1); // the element and its '/'
            kept.pop_back();
        } else {
            if (!kept.empty()) out += C('/');
            kept.push_back(out.size());
            out.append(path, start, end - start);
        }
        if (last) break;
        start = end + 1;
    }
    path = absolute ? S(1, C('/')) + out : out;
}
} // namespace

std::string extractFileExt(const std::string& p) { return fileExt(p); }
std::string extractFileName(const std::string& p) { return fileName(p); }
std::string extractFilePath(const std::string& p, char d) { return filePath(p, d); }
std::string extractFileNameWithoutExt(const std::string& p) { return fileNameWithoutExt(p); }
std::string extractEverythingExceptExt(const std::string& p) { return everythingExceptExt(p); }
void fixPathDelimiters(std::string& p, char d) { fixDelims(p, d); }
void fixPath(std::string& p, char d) { fixPathT(p, d); }
std::string getFixPath(const std::string& p, char d) {
    std::string r(p);
    fixPathT(r, d);
    return r;
}
std::string getFixPathDelimiters(const std::string& p, char d) {
    std::string r(p);
    fixDelims(r, d);
    return r;
}
void removeDoubleSlashes(std::string& p) { removeDoubles(p); }
bool isPathAbsolute(const std::string& p) { return !p.empty() && p[0] == '/'; }
void goUpInPath(std::string& p) { goUp(p); }

std::wstring extractFileExt(const std::wstring& p) { return fileExt(p); }
std::wstring extractFileName(const std::wstring& p) { return fileName(p); }
std::wstring extractFilePath(const std::wstring& p, wchar_t d) { return filePath(p, d); }
std::wstring extractFileNameWithoutExt(const std::wstring& p) { return fileNameWithoutExt(p); }
std::wstring extractEverythingExceptExt(const std::wstring& p) { return everythingExceptExt(p); }
void fixPathDelimiters(std::wstring& p, wchar_t d) { fixDelims(p, d); }
void fixPath(std::wstring& p, wchar_t d) { fixPathT(p, d); }
std::wstring getFixPath(const std::wstring& p, wchar_t d) {
    std::wstring r(p);
    fixPathT(r, d);
    return r;
}
std::wstring getFixPathDelimiters(const std::wstring& p, wchar_t d) {
    std::wstring r(p);
    fixDelims(r, d);
    return r;
}
void removeDoubleSlashes(std::wstring& p) { removeDoubles(p); }
bool isPathAbsolute(const std::wstring& p) { return !p.empty() && p[0] == L'/'; }
void goUpInPath(std::wstring& p) { goUp(p); }

std::string makeNarrow(const std::wstring& text) {
    if (text.empty()) return std::string();
    std::mbstate_t st{};
    const wchar_t* src = text.c_str();
    std::size_t n = std::wcsrtombs(nullptr, &src, 0, &st);
    if (n == static_cast<std::size_t>(-1)) return "no_conversion_exists";
    std::string r(n, '\0');
    st = std::mbstate_t{};
    src = text.c_str();
    std::wcsrtombs(r.data(), &src, n, &st);
    return r;
}

std::wstring makeWide(const std::string& text) {
    if (text.empty()) return std::wstring();
    std::mbstate_t st{};
    const char* src = text.c_str();
    std::size_t n = std::mbsrtowcs(nullptr, &src, 0, &st);
    if (n == static_cast<std::size_t>(-1)) return std::wstring();
    std::wstring r(n, L'\0');
    st = std::mbstate_t{};
    src = text.c_str();
    std::mbsrtowcs(r.data(), &src, n, &st);
    return r;
}

namespace {
// One step of the hash at byte index i (the definition; used for the tail of a text).
inline std::uint32_t hashStep(std::uint32_t h, const char* text, std::size_t i) {
    std::uint32_t c = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(text[i])));
    if (c >= 'a' && c <= 'z') c -= 0x20;
    const unsigned a = (i & 1) ? 6u : 2u;
    const unsigned s1 = 16u + a - static_cast<unsigned>((i + 2) & 7u);
    const unsigned s2 = 13u + static_cast<unsigned>((i + 2) & 3u);
    std::uint32_t e = ((c << s1) + (h << s2)) >> 14;
    e |= static_cast<std::uint32_t>(i);
    return h + e;
}

// The shift amounts repeat every eight bytes. Per position p, the byte's contribution
// T = ((c << s1) mod 2^32) >> 14, case-folded, from a table. Positions 2 and 6 (s2 = 13)
// hold 2T (see below).
constexpr unsigned kHashS1[8] = {16, 19, 14, 17, 12, 15, 18, 21};
struct HashTable {
    std::uint32_t t[8][256];
};
constexpr HashTable makeHashTable() {
    HashTable r{};
    for (int p = 0; p < 8; ++p) {
        for (int b = 0; b < 256; ++b) {
            std::uint32_t c = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(b)));
            if (c >= 'a' && c <= 'z') c -= 0x20;
            const std::uint32_t t = (c << kHashS1[p]) >> 14;
            r.t[p][b] = (p == 2 || p == 6) ? 2u * t : t;
        }
    }
    return r;
}
constexpr HashTable kHashTable = makeHashTable();
} // namespace

// The same values as hashStep, eight bytes at a time with a shorter dependency chain:
//  - e = (((c << s1) + (h << s2)) >> 14) | i. With s2 >= 14, h << s2 adds nothing below
//    bit 14, so the shifted sum is (T + (h << (s2 - 14))) mod 2^18. With s2 = 13, s1 is 14
//    or 18, so c << s1 has no bits below 14 and the shifted sum is (T + (h >> 1)) mod 2^18,
//    computed as (2T + h) >> 1.
//  - Z | i = (Z & ~i) + i, and Z & ~i = A & (0x3FFFF & ~i) with A the unmasked sum.
//  - Each step's sum is formed from the previous step's masked value B and a part that
//    was ready one step earlier: (h + i + B) << k = ((h + i) << k) + (B << k).
unsigned int calcStringHashValueNoCase(const char* text, std::size_t length) {
    std::uint32_t h = 0;
    std::size_t i = 0;
    const auto& tab = kHashTable.t;
    for (; i + 8 <= length; i += 8) {
        const unsigned char* u = reinterpret_cast<const unsigned char*>(text) + i;
        const std::uint32_t ii = static_cast<std::uint32_t>(i);
        const std::uint32_t ni = ~ii & 0x3FFFFu; // low three bits set: ni - p never borrows
        std::uint32_t q = h + ii;                 // h + i of the current position
        std::uint32_t a = tab[0][u[0]] + (h << 1);
        std::uint32_t b = a & ni;
        a = (tab[1][u[1]] + (q << 2)) + (b << 2);
        q = q + b + (ii + 1);
        b = a & (ni - 1);
        a = ((tab[2][u[2]] + q) + b) >> 1;
        q = q + b + (ii + 2);
        b = a & (ni - 2);
        a = (tab[3][u[3]] + q) + b;
        q = q + b + (ii + 3);
        b = a & (ni - 3);
        a = (tab[4][u[4]] + (q << 1)) + (b << 1);
        q = q + b + (ii + 4);
        b = a & (ni - 4);
        a = (tab[5][u[5]] + (q << 2)) + (b << 2);
        q = q + b + (ii + 5);
        b = a & (ni - 5);
        a = ((tab[6][u[6]] + q) + b) >> 1;
        q = q + b + (ii + 6);
        b = a & (ni - 6);
        a = (tab[7][u[7]] + q) + b;
        q = q + b + (ii + 7);
        b = a & (ni - 7);
        h = q + b;
    }
    for (; i < length; ++i) h = hashStep(h, text, i);
    return h + (h >> 16);
}

unsigned int calcStringHashValueNoCase(const std::string& text) {
    return calcStringHashValueNoCase(text.data(), text.size());
}

bool StringHashNoCaseHashFunc::equal(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

int parseIntPrefix(const std::string& text) {
    const char* p = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    long long v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        v = v * 10 + (*p - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1; // saturate
        ++p;
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return static_cast<int>(v);
}

} // namespace kelo::ruv

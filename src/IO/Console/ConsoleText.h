#pragma once
// Small text helpers of the interpreter: white space, words and ASCII case-insensitive
// comparison of names and keywords.
#include <cstddef>
#include <string_view>

namespace kelo::ruv::io {

// The event posted for every "rcon " line (network category).
constexpr unsigned int RemoteConsoleCommandEvent = 18;

inline bool isConsoleSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

inline bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

inline bool hasPrefixNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// The first run of non-white-space characters (a view into `text`; empty when there is none).
inline std::string_view firstWord(std::string_view text) {
    std::size_t p = 0;
    while (p < text.size() && isConsoleSpace(text[p])) ++p;
    std::size_t q = p;
    while (q < text.size() && !isConsoleSpace(text[q])) ++q;
    return text.substr(p, q - p);
}

} // namespace kelo::ruv::io

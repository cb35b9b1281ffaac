#pragma once
// Text helpers used throughout the engine: formatting, case mapping and comparison,
// path splitting and normalising (narrow and wide alike), narrow/wide conversion.
#include <cstddef>
#include <string>

namespace kelo::ruv {

// printf-style formatting. Results longer than 4094 characters are replaced by a warning text.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::wstring formatWstring(const wchar_t* format, ...);
const std::string& getEmptyString();

// Case mapping of ASCII letters and five Latin-1 letters (a/o/u umlauts, a ring, e acute).
void setUpperCase(std::string& text);
void setLowerCase(std::string& text);
std::string getUpperCase(const std::string& text);
std::string getLowerCase(const std::string& text);

// The C library's case-insensitive comparison (ASCII letters only).
int compareIgnoreCase(const std::string& a, const std::string& b);
int compareIgnoreCase(const std::string& a, const std::string& b, std::size_t n);
int compareIgnoreCase(const char* a, const char* b);
int compareIgnoreCase(const char* a, const char* b, std::size_t n);
bool equalsIgnoreCase(const std::string& a, const std::string& b);
bool equalsIgnoreCase(const std::string& a, const std::string& b, std::size_t n);
bool equalsIgnoreCase(const char* a, const char* b);
bool equalsIgnoreCase(const char* a, const char* b, std::size_t n);
std::string::size_type lowerCaseFind(const std::string& text, const std::string& part);

// Ordering for maps keyed by names that compare without case.
struct NoCaseStringCompare {
    bool operator()(const std::string& a, const std::string& b) const { return compareIgnoreCase(a, b) < 0; }
};

void eraseSubString(std::string& text, const std::string& part);
std::string* replaceAll(std::string* text, const std::string& from, const std::string& to);

// Paths: '/' and '\\' both separate elements; absolute means a leading '/'.
std::string extractFileExt(const std::string& path);
std::string extractFileName(const std::string& path);
std::string extractFilePath(const std::string& path, char delimiter = '/');
std::string extractFileNameWithoutExt(const std::string& path);
std::string extractEverythingExceptExt(const std::string& path);
void fixPathDelimiters(std::string& path, char delimiter = '/');
void fixPath(std::string& path, char delimiter = '/');
std::string getFixPath(const std::string& path, char delimiter = '/');
std::string getFixPathDelimiters(const std::string& path, char delimiter = '/');
void removeDoubleSlashes(std::string& path);
bool isPathAbsolute(const std::string& path);
void goUpInPath(std::string& path);

std::wstring extractFileExt(const std::wstring& path);
std::wstring extractFileName(const std::wstring& path);
std::wstring extractFilePath(const std::wstring& path, wchar_t delimiter = L'/');
std::wstring extractFileNameWithoutExt(const std::wstring& path);
std::wstring extractEverythingExceptExt(const std::wstring& path);
void fixPathDelimiters(std::wstring& path, wchar_t delimiter = L'/');
void fixPath(std::wstring& path, wchar_t delimiter = L'/');
std::wstring getFixPath(const std::wstring& path, wchar_t delimiter = L'/');
std::wstring getFixPathDelimiters(const std::wstring& path, wchar_t delimiter = L'/');
void removeDoubleSlashes(std::wstring& path);
bool isPathAbsolute(const std::wstring& path);
void goUpInPath(std::wstring& path);

// Narrow/wide conversion in the C locale. makeNarrow answers "no_conversion_exists" and
// makeWide an empty string for text that does not convert.
std::string makeNarrow(const std::wstring& text);
std::wstring makeWide(const std::string& text);

unsigned int calcStringHashValueNoCase(const std::string& text);
unsigned int calcStringHashValueNoCase(const char* text, std::size_t length);

// Base-10 text to integer: leading white space, an optional sign, the leading digits;
// 0 when there is no digit. Values beyond the int range are clamped.
int parseIntPrefix(const std::string& text);

} // namespace kelo::ruv

#pragma once
// Number readers of the console's argument texts, with the rules of standard formatted
// input: leading white space is skipped and the longest valid prefix is read; false when the
// text does not start with a number (or overflows, or, for floats, is not finite).
#include <cstdint>
#include <string>

namespace kelo::ruv {

bool consoleParseInt(const std::string& text, std::int32_t& out);
bool consoleParseU32(const std::string& text, std::uint32_t& out); // "-1" reads as 4294967295
bool consoleParseFloat(const std::string& text, float& out);
bool consoleParseBool(const std::string& text, bool& out);         // the numbers 0 and 1 only
// n floats with one separator character between them, as template scripts write vectors: a
// component that cannot be read (missing, not a number, not finite) repeats the one before,
// and so do all after it. False when not even the first number reads.
bool consoleParseFillingFloats(const std::string& text, float* out, int n);

} // namespace kelo::ruv

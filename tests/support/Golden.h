#pragma once
// The checked-in golden byte files of tests/golden/, made by hand from the layouts in docs/
// (tests/golden/make-golden.py), and a comparison that names the record and the first byte
// that differs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kzrtest {

using GoldenBytes = std::vector<std::uint8_t>;

// The bytes of tests/golden/<name>; a missing file fails the current test and gives none.
GoldenBytes goldenFile(const std::string& name);
std::string goldenText(const std::string& name);

// Whether `written` equals the golden file `name`, byte for byte.
::testing::AssertionResult sameAsGolden(const std::string& name, const GoldenBytes& written);
::testing::AssertionResult sameAsGolden(const std::string& name, const void* data, std::size_t size);

} // namespace kzrtest

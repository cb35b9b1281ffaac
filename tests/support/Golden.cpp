#include "support/Golden.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kzrtest {

GoldenBytes goldenFile(const std::string& name) {
    std::ifstream in(std::string(KZR_GOLDEN_DIR) + "/" + name, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "golden file " << name << " is missing";
        return {};
    }
    return GoldenBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string goldenText(const std::string& name) {
    const GoldenBytes b = goldenFile(name);
    return std::string(b.begin(), b.end());
}

namespace {

std::string hexOf(const GoldenBytes& b) {
    std::string out;
    char x[4];
    for (std::uint8_t c : b) {
        std::snprintf(x, sizeof x, "%02x ", c);
        out += x;
    }
    return out;
}

} // namespace

::testing::AssertionResult sameAsGolden(const std::string& name, const GoldenBytes& written) {
    const GoldenBytes want = goldenFile(name);
    if (written == want) return ::testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < written.size() && i < want.size() && written[i] == want[i]) ++i;
    return ::testing::AssertionFailure() << "record " << name << " differs from its golden bytes at byte " << i
                                         << " (written " << written.size() << " bytes, golden " << want.size()
                                         << ")\n  written: " << hexOf(written) << "\n  golden:  " << hexOf(want);
}

::testing::AssertionResult sameAsGolden(const std::string& name, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    return sameAsGolden(name, GoldenBytes(p, p + size));
}

} // namespace kzrtest

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "Core/Hash.h"
#include "Core/StringUtil.h"

using namespace kelo::ruv;

TEST(StringHash, KnownValues) {
    EXPECT_EQ(calcStringHashValueNoCase(""), 0u);
    EXPECT_EQ(calcStringHashValueNoCase("a"), 260u);
    EXPECT_EQ(calcStringHashValueNoCase("A"), 260u);
    EXPECT_EQ(calcStringHashValueNoCase("abc"), 5188u);
    EXPECT_EQ(calcStringHashValueNoCase("ABC"), 5188u);
    EXPECT_EQ(calcStringHashValueNoCase("Core"), 12326u);
    EXPECT_EQ(calcStringHashValueNoCase("core"), 12326u);
    EXPECT_EQ(calcStringHashValueNoCase("ObjectTemplate"), 676293u);
    EXPECT_EQ(calcStringHashValueNoCase("objecttemplate"), 676293u);
    EXPECT_EQ(calcStringHashValueNoCase("SettingsManager"), 1283149u);
    EXPECT_EQ(calcStringHashValueNoCase("std::string"), 898732u);
    EXPECT_EQ(calcStringHashValueNoCase(std::string(1, '\xE5')), 262039u);
}

namespace {
// The hash byte by byte, as defined; the library computes it eight bytes at a time.
unsigned int hashByDefinition(const std::string& text) {
    std::uint32_t h = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(text[i])));
        if (c >= 'a' && c <= 'z') c -= 0x20;
        const unsigned s1 = 16u + ((i & 1) ? 6u : 2u) - static_cast<unsigned>((i + 2) & 7u);
        const unsigned s2 = 13u + static_cast<unsigned>((i + 2) & 3u);
        h += (((c << s1) + (h << s2)) >> 14) | static_cast<std::uint32_t>(i);
    }
    return h + (h >> 16);
}
} // namespace

TEST(StringHash, BlockwiseMatchesDefinition) {
    std::mt19937 rng(7);
    for (int t = 0; t < 3000; ++t) {
        std::string s(rng() % 80, ' ');
        for (char& c : s) c = static_cast<char>(rng()); // every byte value, letters of both cases
        ASSERT_EQ(calcStringHashValueNoCase(s), hashByDefinition(s)) << s.size();
    }
    // Indices above 18 bits reach the high bits of the step values.
    std::string big(300007, ' ');
    for (char& c : big) c = static_cast<char>(rng());
    EXPECT_EQ(calcStringHashValueNoCase(big), hashByDefinition(big));
    EXPECT_EQ(calcStringHashValueNoCase("ObjectTemplate.ActiveSafe"), calcStringHashValueNoCase("objecttemplate.activesafe"));
}

TEST(Hash, ExactAndNoCaseKeys) {
    Hash<std::string, int, StringHashFunc> exact(3011);
    exact.insert("Core", 1);
    EXPECT_TRUE(exact.exists("Core"));
    EXPECT_FALSE(exact.exists("core"));
    EXPECT_EQ(exact.bucketOf("Core"), exact.bucketOf("core"));
    EXPECT_TRUE(exact.exists("Core", exact.bucketOf("Core")));
    EXPECT_FALSE(exact.remove("core"));
    EXPECT_TRUE(exact.remove("Core"));
    EXPECT_FALSE(exact.remove("Core"));

    Hash<std::string, int, StringHashNoCaseHashFunc> nocase(7);
    nocase.insert("Core", 1);
    nocase.insert("CORE", 2); // new entries go to the head of the bucket
    EXPECT_EQ(*nocase.find("core"), 2);
    nocase.clear();
    EXPECT_EQ(nocase.find("core"), nullptr);

    Hash<unsigned int, int, UIntHashFunc> ints(13);
    ints.insert(40, 4);
    EXPECT_EQ(*ints.find(40), 4);
    EXPECT_EQ(ints.find(27), nullptr);
}

TEST(FormatString, LimitAndWarning) {
    std::string fits(4094, 'x');
    EXPECT_EQ(formatString("%s", fits.c_str()), fits);
    std::string over(4095, 'x');
    EXPECT_EQ(formatString("%s", over.c_str()), "WARNING: The original message was too long for formatString(). \n");
    EXPECT_EQ(formatString("%d-%s", 7, "a"), "7-a");
    EXPECT_EQ(formatWstring(L"%d", 42), L"42");
    std::wstring wover(4095, L'x');
    EXPECT_EQ(formatWstring(L"%ls", wover.c_str()),
              L"WARNING: The original message was too long for formatString(). \n");
}

TEST(Case, MappingAndComparison) {
    std::string s = "abcXYZ\xE5\xE4\xF6\xFC\xE9\xFF";
    setUpperCase(s);
    EXPECT_EQ(s, "ABCXYZ\xC5\xC4\xD6\xDC\xC9\xFF");
    setLowerCase(s);
    EXPECT_EQ(s, "abcxyz\xE5\xE4\xF6\xFC\xE9\xFF");
    EXPECT_NE(compareIgnoreCase(std::string("\xE5"), std::string("\xC5")), 0);
    EXPECT_EQ(compareIgnoreCase("Hello", "hELLO"), 0);
    EXPECT_EQ(compareIgnoreCase("abc", "xyz", 0), 0);
    EXPECT_TRUE(equalsIgnoreCase(std::string("abcd"), std::string("ABCE"), 3));
    EXPECT_EQ(lowerCaseFind("Hello World", "WORLD"), 6u);
    EXPECT_EQ(lowerCaseFind("Hello", "x"), std::string::npos);
}

TEST(Substrings, EraseAndReplace) {
    std::string t = "abcabc";
    eraseSubString(t, "bc");
    EXPECT_EQ(t, "aabc");
    std::string r = "aaa";
    EXPECT_EQ(*replaceAll(&r, "a", "aa"), "aaaaaa");
    std::string e = "abc";
    replaceAll(&e, "", "x"); // an empty search text changes nothing
    EXPECT_EQ(e, "abc");
}

TEST(Paths, SplittingCases) {
    struct {
        const char* in;
        const char* ext;
        const char* name;
    } cases[] = {
        {"file.tar.gz", "gz", "file.tar.gz"}, {"name", "", "name"},     {"a..b", "", "a..b"},
        {"../x", "/x", "x"},                  {"dir.d/file", "d/file", "file"}, {"a\\b/c", "", "c"},
        {"c:\\dir\\f.txt", "txt", "f.txt"},   {"dir/", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(extractFileExt(std::string(c.in)), c.ext) << c.in;
        EXPECT_EQ(extractFileName(std::string(c.in)), c.name) << c.in;
    }
    EXPECT_EQ(extractFilePath(std::string("a\\b\\c.txt"), '/'), "a\\b/");
    EXPECT_EQ(extractFilePath(std::string("c.txt"), '/'), "");
    EXPECT_EQ(extractFileNameWithoutExt(std::string("d/e.x/f.tar.gz")), "f.tar");
    EXPECT_EQ(extractEverythingExceptExt(std::string("a\\b/c.txt")), "a/b/c");
    EXPECT_EQ(getFixPath("", '/'), "");
    EXPECT_EQ(getFixPath("a\\b", '/'), "a/b/");
    EXPECT_EQ(getFixPath("a/", '/'), "a/");
    std::string d = "a////b//c";
    removeDoubleSlashes(d);
    EXPECT_EQ(d, "a/b/c");
    EXPECT_TRUE(isPathAbsolute(std::string("/x")));
    EXPECT_FALSE(isPathAbsolute(std::string("")));
    EXPECT_EQ(extractFileExt(std::wstring(L"../x")), L"/x");
    EXPECT_EQ(getFixPath(std::wstring(L"a\\b"), L'/'), L"a/b/");
}

TEST(Paths, GoUp) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"a/b/../c", "a/c"}, {"/a/../b", "/b"}, {"b/../c", "c"},   {"a/../../b", "../b"},
                 {"../a", "../a"},    {"a/b/..", "a/b/.."}, {"a/./b", "a/./b"}};
    for (const auto& c : cases) {
        std::string p = c.in;
        goUpInPath(p);
        EXPECT_EQ(p, c.out) << c.in;
        std::wstring w = makeWide(c.in);
        goUpInPath(w);
        EXPECT_EQ(makeNarrow(w), c.out) << c.in;
    }
}

namespace {
// goUpInPath as defined: erase the first "/../" and the element before it until none is
// left, collapsing double slashes and dropping a leading '/' each time.
std::string goUpByDefinition(std::string path) {
    const bool absolute = !path.empty() && path[0] == '/';
    for (;;) {
        std::string::size_type p;
        while ((p = path.find("//")) != std::string::npos) path.erase(p, 1);
        if (!path.empty() && path[0] == '/') path.erase(0, 1);
        const std::string::size_type m = path.find("/../");
        if (m == std::string::npos) break;
        std::string::size_type q = m == 0 ? std::string::npos : path.rfind('/', m - 1);
        if (q == std::string::npos) q = 0;
        path.erase(q, m + 3 - q);
    }
    if (absolute) path.insert(path.begin(), '/');
    return path;
}
} // namespace

TEST(Paths, GoUpMatchesDefinitionAndStaysLinear) {
    std::mt19937 rng(11);
    const char alphabet[] = "/..a\\";
    for (int t = 0; t < 20000; ++t) {
        std::string s(rng() % 24, ' ');
        for (char& c : s) c = alphabet[rng() % (sizeof alphabet - 1)];
        std::string p = s;
        goUpInPath(p);
        ASSERT_EQ(p, goUpByDefinition(s)) << s;
        std::string d = s;
        removeDoubleSlashes(d);
        ASSERT_EQ(d.find("//"), std::string::npos) << s;
    }
    // A long hostile path is folded in one pass.
    std::string big;
    while (big.size() < (1u << 20)) big += "a//../x/";
    goUpInPath(big);
    EXPECT_EQ(big.size(), (1u << 20) / 4); // "x/" of each "a//../x/"
    EXPECT_EQ(big.substr(0, 4), "x/x/");
}

TEST(Conversion, NarrowAndWide) {
    EXPECT_EQ(makeNarrow(L""), "");
    EXPECT_EQ(makeNarrow(L"abc"), "abc");
    EXPECT_EQ(makeNarrow(std::wstring(1, wchar_t(0x20AC))), "no_conversion_exists");
    EXPECT_EQ(makeWide("abc"), L"abc");
    EXPECT_EQ(makeWide(""), L"");
    EXPECT_EQ(makeWide("\xE5"), L""); // not convertible in the C locale
    EXPECT_TRUE(getEmptyString().empty());
}

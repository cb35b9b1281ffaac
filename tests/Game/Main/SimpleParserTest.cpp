#include <gtest/gtest.h>

#include "Game/Utility/SimpleParser.h"

using namespace kelo::ruv;

namespace {
SimpleParser makeParser() {
    SimpleParser p;
    p.add(11, "loadLevel", "Set the level to load");
    p.add(46, "modPath", "Set the mod path");
    p.add(62, "port", "specifies the network port to be used");
    p.add(3, "hostServer", "");
    return p;
}
std::string dump(const SimpleParser::Result& r) {
    std::string s;
    for (const auto& [id, v] : r) s += std::to_string(id) + "=" + v + ";";
    return s;
}
} // namespace

TEST(SimpleParser, RecognisesOptionsInReverseOrder) {
    const SimpleParser p = makeParser();
    SimpleParser::Result r;
    const struct {
        const char* line;
        bool found;
        const char* pairs;
    } cases[] = {
        {"", false, ""},
        {"dedicated", false, ""},
        {"+port 1 +port 2", true, "62=2;62=1;"},
        {"+loadLevel +port 80", true, "62=80;11=+port;"},
        {"+Port 80", true, ""},
        {"+port  80", true, "62=;"},
        {"+port", true, "62=;"},
        {"+modPath \"my mods/x\" +port 5", true, "62=5;46=my mods/x;"},
        {"+modPath \"unclosed +port 5", true, "62=5;"},
        {"+unknown 3 +port 4", true, "62=4;"},
        {"+port\t7", true, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(p.parseString(c.line, r), c.found) << c.line;
        EXPECT_EQ(dump(r), c.pairs) << c.line;
    }
}

TEST(SimpleParser, CutsOverlongValues) {
    const SimpleParser p = makeParser();
    SimpleParser::Result r;
    p.parseString("+modPath " + std::string(5000, 'a'), r);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.front().second, std::string(255, 'a'));
}

TEST(SimpleParser, HelpListsPlainThenAdvancedOptions) {
    SimpleParser p = makeParser();
    p.add(62, "other", "ignored: the first entry stays");
    EXPECT_EQ(p.helpText("KZR.exe"),
              "Usage: KZR.exe <options>\n\nAvailable options are:\n"
              " +loadLevel  -  Set the level to load\n"
              " +modPath  -  Set the mod path\n"
              " +port  -  specifies the network port to be used\n"
              "\nAdvanced options:\n +hostServer\n");
    p.remove(3);
    EXPECT_EQ(p.helpText("x").find("hostServer"), std::string::npos);
}

TEST(SimpleParser, IntegerPrefix) {
    EXPECT_EQ(parseIntPrefix("  42x"), 42);
    EXPECT_EQ(parseIntPrefix("-7"), -7);
    EXPECT_EQ(parseIntPrefix("+9"), 9);
    EXPECT_EQ(parseIntPrefix("abc"), 0);
    EXPECT_EQ(parseIntPrefix(""), 0);
    EXPECT_EQ(parseIntPrefix("999999999999999999999"), 2147483647);
    EXPECT_EQ(parseIntPrefix("-999999999999999999999"), -2147483647 - 1);
}

TEST(SimpleParser, HostileLinesStayLinear) {
    const SimpleParser p = makeParser();
    SimpleParser::Result r;
    // Linear work: these finish at once, where copying the rest of the line per plus sign
    // would take minutes.
    EXPECT_TRUE(p.parseString(std::string(100000, '+'), r));
    EXPECT_TRUE(r.empty());
    std::string line;
    for (int i = 0; i < 20000; ++i) line += "+port " + std::to_string(i) + " ";
    EXPECT_TRUE(p.parseString(line, r));
    ASSERT_EQ(r.size(), 20000u);
    EXPECT_EQ(r.back().second, "0");
}

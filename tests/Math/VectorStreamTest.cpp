#include <gtest/gtest.h>

#include <sstream>

#include "Math/VectorStream.h"

using namespace kelo::ruv;

TEST(VectorText, Write) {
    std::ostringstream os;
    os << Vec3(1, 2.5f, -3) << ' ' << Vec2(0.1f, 1e6f) << ' ' << Vec4(0, 0, 0, 1);
    EXPECT_EQ(os.str(), "1/2.5/-3 0.1/1e+06 0/0/0/1");
}

TEST(VectorText, Read) {
    const struct {
        const char* text;
        Vec3 expected;
        bool ok;
    } cases[] = {
        {"1/2/3", {1, 2, 3}, true},
        {"  1 , 2 x-3.5", {1, 2, -3.5f}, true}, // blanks skipped, any non-blank separator
        {"1/2", {1, 2, 9}, false},              // the third keeps its value
        {"1/abc/3", {1, 9, 9}, false},          // stored as read, no zero written on failure
        {"", {9, 9, 9}, false},
        {"1e99/1/1", {9, 9, 9}, false},
    };
    for (const auto& c : cases) {
        Vec3 v(9, 9, 9);
        std::istringstream is(c.text);
        is >> v;
        EXPECT_EQ(v, c.expected) << c.text;
        EXPECT_EQ(!is.fail(), c.ok) << c.text;
    }
    Vec2 p;
    std::istringstream two("4/5");
    two >> p;
    EXPECT_EQ(p, Vec2(4, 5));
    Vec4 q;
    std::istringstream four("1/2/3/4");
    four >> q;
    EXPECT_EQ(q, Vec4(1, 2, 3, 4));
}

#include <gtest/gtest.h>

#include "Scene/Object/Vars.h"

using namespace kelo::ruv;

TEST(Vars, DeclarationKeepsItsFirstDefaultAndAddress) {
    float* a = Vars::getFloat("t-sleep-overhead", 0.005f);
    float* b = Vars::getFloat("t-sleep-overhead", 0.01f);
    EXPECT_EQ(a, b);
    EXPECT_FLOAT_EQ(*a, 0.005f);
    // Set through another case: the declared pointer sees it.
    Vars::set("T-Sleep-Overhead", "0.01");
    EXPECT_FLOAT_EQ(*a, 0.01f);
    EXPECT_EQ(Vars::get("t-sleep-overhead"), "0.010000");
}

TEST(Vars, TextSetBeforeDeclarationTakesTheDeclaredType) {
    EXPECT_FALSE(Vars::setValue("t-my-var", "42"));
    int* v = Vars::getInt("t-my-var", 7);
    EXPECT_EQ(*v, 42);
    EXPECT_EQ(Vars::queryInt("t-my-var"), 42);
    EXPECT_DEATH(Vars::getFloat("t-my-var", 1.0f), "Failed to cast config value t-my-var to Float");
}

TEST(Vars, UnknownNamesAndStrings) {
    EXPECT_STREQ(Vars::getString("t-nothing-here", nullptr), "");
    EXPECT_EQ(FindConfigValue("t-nothing-here"), nullptr);
    EXPECT_EQ(Vars::queryInt("t-nothing-here"), 0);
    EXPECT_EQ(FindConfigValue("t-nothing-here"), nullptr);
    EXPECT_EQ(Vars::get("t-nothing-here"), "");
    ASSERT_NE(FindConfigValue("t-nothing-here"), nullptr);
    EXPECT_EQ(FindConfigValue("t-nothing-here")->type, CT_String);
}

TEST(Vars, NumbersFromTextParseAsTheirTypeSays) {
    int* i = Vars::getInt("t-int", 3);
    float* f = Vars::getFloat("t-float", 1.0f);
    const struct {
        const char* text;
        int i;
        float f;
    } cases[] = {{"  -12abc", -12, -12.0f}, {"xyz", 0, 0.0f}, {"7.9", 7, 7.9f}, {"nan", 0, 0.0f},
                 {"1e999", 1, 0.0f},        {"99999999999", 2147483647, 1e11f}};
    for (const auto& c : cases) {
        Vars::set("t-int", c.text);
        Vars::set("t-float", c.text);
        EXPECT_EQ(*i, c.i) << c.text;
        EXPECT_FLOAT_EQ(*f, c.f) << c.text;
    }
}

TEST(Vars, Vec3KeepsUnreadComponents) {
    Vec3* v = Vars::getVec3("t-vec", Vec3{1.0f, 2.0f, 3.0f});
    ConfigValue* cv = FindConfigValue("t-vec");
    ASSERT_NE(cv, nullptr);
    EXPECT_FALSE(cv->SetValue("4/5"));
    EXPECT_FLOAT_EQ(v->x, 4.0f);
    EXPECT_FLOAT_EQ(v->y, 5.0f);
    EXPECT_FLOAT_EQ(v->z, 3.0f);
    EXPECT_TRUE(cv->SetValue("7/8/9"));
    EXPECT_EQ(cv->GetValue(), "7.000000/8.000000/9.000000");
}

TEST(Vars, ListingSortsByNameAndFiltersByPrefixWithoutCase) {
    Vars::getFloat("tl-b", 0.5f);
    Vars::getInt("TL-A", 2);
    Vars::getInt("tlx", 1);
    EXPECT_EQ(Vars::list("tl-"), "TL-A 2\ntl-b 0.500000\n");
    EXPECT_EQ(Vars::list("TL-b"), "tl-b 0.500000\n");
    EXPECT_EQ(Vars::list("no-such-prefix"), "");
    // Sorting keeps addresses.
    int* a = Vars::getInt("TL-A", 9);
    Vars::list("");
    EXPECT_EQ(a, Vars::getInt("tl-a", 0));
}

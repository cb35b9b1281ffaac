// The binding registry: look-up without letter case, the get/set fallback, equal keys,
// unregistration and the type-name conversions.
#include <gtest/gtest.h>

#include "IO/Console/ConsoleBinding.h"
#include "IO/Console/ConsoleObjects.h"

using namespace kelo::ruv;

namespace {

struct Tpl {
    float mass = 1.0f;
    int strength = 3;
    float getMass() const { return mass; }
    void setMass(float v) { mass = v; }
    const std::string& getName() const { static std::string n = "tpl"; return n; }
    void setShow(bool) {}
    int getStrength() { return strength; }
    void jump() {}
};

Tpl first, second;
bool firstActive = true, secondActive = true;
Tpl* firstTarget() { return firstActive ? &first : nullptr; }
Tpl* secondTarget() { return secondActive ? &second : nullptr; }
using A = cmd::Target<&firstTarget>;
using B = cmd::Target<&secondTarget>;

constexpr ConsoleDecl moduleA[] = {
    cmd::group("ObjectTemplate", fullAccess, COCDefault).dynamicNames(),
    A::prop<&Tpl::getMass, &Tpl::setMass>("mass"),
    A::getter<&Tpl::getName>("name"),
    A::setter<&Tpl::setShow>("vehicleHud.showOnCamMode"),
    A::method<&Tpl::getStrength>("getStrength"),
    A::method<&Tpl::jump>("jump"),
    A::getter<&Tpl::getName>("Strength"),
};
constexpr ConsoleDecl moduleB[] = {
    cmd::group("ObjectTemplate", fullAccess, COCPhysics),
    B::prop<&Tpl::getMass, &Tpl::setMass>("mass"),
};

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        firstActive = secondActive = true;
        a.registerObjects();
        b.registerObjects();
    }
    void TearDown() override {
        a.unregisterObjects();
        b.unregisterObjects();
    }
    const ConsoleObject* get(const char* o, const char* f) { return mainConsoleObjects->getConsoleObject(o, f); }
    ConsoleObject* nth(ConsoleTable& t, int i) { return *std::next(t.getList().begin(), i); }

    ConsoleTable a{moduleA};
    ConsoleTable b{moduleB};
};

TEST_F(RegistryTest, KeysIgnoreCaseAndHaveNoSeparator) {
    const ConsoleObject* mass = get("objectTemplate", "mass");
    ASSERT_NE(mass, nullptr);
    EXPECT_EQ(get("OBJECTTEMPLATE", "MASS"), mass);
    EXPECT_EQ(get("ObjectTemplat", "emass"), mass);
    EXPECT_EQ(get("objectTemplate", "mas"), nullptr);
    EXPECT_EQ(mainConsoleObjects->findInMultiMap("objecttemplateMass"), mass);
}

TEST_F(RegistryTest, GetAndSetPrefixesFindProperties) {
    const ConsoleObject* mass = get("objectTemplate", "mass");
    for (const char* f : {"getMass", "GetMass", "getmass", "setMass", "SETmass"}) EXPECT_EQ(get("objectTemplate", f), mass) << f;
    // Read-only: get finds it, set does not; write-only: the other way round.
    EXPECT_NE(get("objectTemplate", "getname"), nullptr);
    EXPECT_EQ(get("objectTemplate", "setname"), nullptr);
    EXPECT_NE(get("objectTemplate", "setvehicleHud.showOnCamMode"), nullptr);
    EXPECT_EQ(get("objectTemplate", "getvehicleHud.showOnCamMode"), nullptr);
    // A prefix before a method finds nothing; a method named with the prefix is found as itself.
    EXPECT_EQ(get("objectTemplate", "getJump"), nullptr);
    EXPECT_EQ(get("objectTemplate", "getStrength")->getType(), COTMethod);
    EXPECT_EQ(get("objectTemplate", "get"), nullptr);
}

TEST_F(RegistryTest, EqualKeysGiveTheFirstActiveBinding) {
    const ConsoleObject* fromA = nth(a, 0);
    const ConsoleObject* fromB = nth(b, 0);
    EXPECT_EQ(get("objectTemplate", "mass"), fromA);
    firstActive = false;
    EXPECT_EQ(get("objectTemplate", "mass"), fromB);
    EXPECT_EQ(get("objectTemplate", "getMass"), fromB);
    secondActive = false;
    EXPECT_EQ(get("objectTemplate", "mass"), nullptr);
    firstActive = secondActive = true;
    a.unregisterObjects();
    EXPECT_EQ(get("objectTemplate", "mass"), fromB);
    EXPECT_EQ(get("objectTemplate", "jump"), nullptr);
}

TEST_F(RegistryTest, ListKeepsRegistrationOrderAndDuplicates) {
    const auto& all = mainConsoleObjects->getConsoleObjects();
    const std::size_t before = all.size();
    mainConsoleObjects->registerConsoleObjects(a.getList());
    EXPECT_EQ(all.size(), before + a.getList().size());
    EXPECT_EQ(all.back(), a.getList().back());
    EXPECT_EQ(get("objectTemplate", "mass"), nth(a, 0));
    mainConsoleObjects->unregisterConsoleObjects(a.getList());
    EXPECT_EQ(all.size(), before);
    EXPECT_EQ(get("objectTemplate", "mass"), nth(a, 0)); // the first registration is still there
}

TEST_F(RegistryTest, TablesTakeThemselvesOutWhenDestroyed) {
    const std::size_t before = mainConsoleObjects->getConsoleObjects().size();
    {
        ConsoleTable temporary(moduleB);
        temporary.registerObjects();
        EXPECT_EQ(mainConsoleObjects->getConsoleObjects().size(), before + 1);
    }
    EXPECT_EQ(mainConsoleObjects->getConsoleObjects().size(), before);
}

TEST(TypeConversion, ExactNamesFirstOneStays) {
    ConsoleObjects registry;
    EXPECT_EQ(registry.typeAsString("std::string"), "std::string");
    EXPECT_TRUE(registry.registerTypeConversion("std::string", "string"));
    EXPECT_FALSE(registry.registerTypeConversion("std::string", "text"));
    EXPECT_EQ(registry.typeAsString("std::string"), "string");
    EXPECT_EQ(registry.typeAsString("std::String"), "std::String");
    EXPECT_TRUE(registry.registerTypeConversion("world::IObject*", "object"));
    EXPECT_EQ(registry.typeAsString("world::IObject*"), "object");
}

} // namespace

// Bindings made from command tables: parsing, ranges, kinds, names, the registry.
#include <gtest/gtest.h>

#include "IO/Console/ConsoleBinding.h"
#include "IO/Console/ConsoleObjects.h"
#include "IO/Console/ConsoleStreamType.h"
#include "Math/Vector.h"

using namespace kelo::ruv;

namespace {

enum class Shape { Box = 0, Sphere = 1, Capsule = 2, Mesh = 3 };
std::ostream& operator<<(std::ostream& o, Shape s) {
    static const char* n[] = {"Box", "Sphere", "Capsule", "Mesh"};
    const int i = static_cast<int>(s);
    return o << (i >= 0 && i < 4 ? n[i] : "Box");
}
std::istream& operator>>(std::istream& in, Shape& s) {
    std::string w;
    if (!(in >> w)) return in;
    static const char* n[] = {"Box", "Sphere", "Capsule", "Mesh"};
    s = Shape::Box;
    for (int i = 0; i < 4; ++i)
        if (w == n[i]) s = static_cast<Shape>(i);
    if (w.size() <= 2 && std::isdigit(static_cast<unsigned char>(w[0]))) s = static_cast<Shape>(std::stoi(w));
    return in;
}

} // namespace

extern const kelo::ruv::ConsoleType shapeConsoleType;
KZR_CONSOLE_TYPE(Shape, shapeConsoleType)
KZR_DEFINE_CONSOLE_STREAM_TYPE(shapeConsoleType, Shape, "PhysicsShape")

namespace {

struct Thing {
    float mass = 0.5f;
    int loops = 0;
    bool flag = false;
    unsigned int id = 7;
    std::string title;
    Vec3 offset{0, 1.5f, -2};
    Shape shape = Shape::Box;
    std::string lastText;
    int calls = 0;

    float getMass() const { return mass; }
    void setMass(float v) { mass = v; }
    int getLoops() const { return loops; }
    void setLoops(int v) { loops = v; }
    const std::string& getTitle() const { return title; }
    void setTitle(const std::string& v) { title = v; }
    Shape getShape() const { return shape; }
    void setShape(Shape s) { shape = s; }
    const std::string& getName() const { static const std::string n = "thing"; return n; }
    void setHud(bool b) { flag = b; }
    void addText(const std::string& a, int n, float f) {
        lastText = a + "|" + std::to_string(n) + "|" + std::to_string(f);
        ++calls;
    }
    int sum(int a, int b) { return a + b; }
    void reset() { ++calls; }
};

Thing* activeThing = nullptr;
Thing* thing() { return activeThing; }
using T = cmd::Target<&thing>;

std::string globalLog;
void logIt(const std::string& s) { globalLog += s; }
bool settingsSet(const std::string& name, bool value) { return !name.empty() && value; }
void listAll(ConsoleCall& c) { c.ret(std::string("n=") + std::to_string(c.count()) + (c.count() ? c.arg<std::string>(0) : "")); }
void doubleIt(ConsoleCall& c, Thing& t) { c.ret(t.getLoops() * 2 + (c.count() ? c.arg<int>(0) : 0)); }

constexpr ConsoleDecl thingCommands[] = {
    cmd::group("ThingTemplate", fullAccess, COCSound).dynamicNames(),
    T::prop<&Thing::getMass, &Thing::setMass>("mass"),
    T::prop<&Thing::getLoops, &Thing::setLoops>("loopCount").range(0, 100000).delta("1"),
    T::prop<&Thing::flag>("flag"),
    T::prop<&Thing::id>("id"),
    T::prop<&Thing::getTitle, &Thing::setTitle>("title"),
    T::prop<&Thing::offset>("offset"),
    T::prop<&Thing::getShape, &Thing::setShape>("shape").range(0, 3),
    T::getter<&Thing::getName>("name"),
    T::setter<&Thing::setHud>("hud.showOnCamMode"),
    T::method<&Thing::addText>("addText", 1),
    T::method<&Thing::sum>("sum"),
    T::method<&Thing::reset>("reset"),
    T::custom<&doubleIt, int, int>("double", 0),
    T::method<&Thing::sum>("hiddenSum").hideResult(),
    T::method<&Thing::sum>("renamed").types(cmd::typeList<&consoleTypeInt, &consoleTypeInt>).staticName(),
    cmd::group("Things", endUserAccess, COCDefault),
    cmd::Global::method<&logIt>("log"),
    cmd::Global::method<&settingsSet>("set"),
    cmd::Global::custom<&listAll, std::string, std::string>("list", 0),
};

class BindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        activeThing = &t;
        table = std::make_unique<ConsoleTable>(thingCommands);
        table->registerObjects();
    }
    void TearDown() override {
        table.reset();
        activeThing = nullptr;
    }
    ConsoleObject* find(const std::string& o, const std::string& f) { return mainConsoleObjects->getConsoleObject(o, f); }
    std::string run(const std::string& o, const std::string& f, std::vector<std::string> args) {
        ConsoleObject* b = find(o, f);
        EXPECT_NE(b, nullptr) << o << "." << f;
        if (!b) return "<none>";
        return b->execute(args.data(), static_cast<int>(args.size()));
    }

    Thing t;
    std::unique_ptr<ConsoleTable> table;
};

TEST_F(BindingTest, PropertiesReadAndWriteThroughTheirTypes) {
    EXPECT_EQ(run("thingTemplate", "mass", {}), "0.5");
    EXPECT_TRUE(find("thingTemplate", "mass")->hasReturnValue());
    EXPECT_EQ(run("thingTemplate", "mass", {"2.5"}), "");
    EXPECT_FALSE(find("thingTemplate", "mass")->hasReturnValue());
    EXPECT_FLOAT_EQ(t.mass, 2.5f);
    EXPECT_EQ(run("thingTemplate", "id", {"-1"}), "");
    EXPECT_EQ(t.id, 4294967295u);
    EXPECT_EQ(run("thingTemplate", "id", {}), "4294967295");
    EXPECT_EQ(run("thingTemplate", "offset", {}), "0/1.5/-2");
    run("thingTemplate", "offset", {"0.2, 1.5 x 0.7"});
    EXPECT_EQ(run("thingTemplate", "offset", {}), "0.2/1.5/0.7");
    run("thingTemplate", "title", {"with blanks \"and quotes\""});
    EXPECT_EQ(t.title, "with blanks \"and quotes\"");
    EXPECT_EQ(run("thingTemplate", "title", {}), t.title);
    EXPECT_EQ(run("thingTemplate", "shape", {"Capsule"}), "");
    EXPECT_EQ(run("thingTemplate", "shape", {}), "Capsule");
    EXPECT_EQ(run("thingTemplate", "name", {}), "thing");
    run("thingTemplate", "hud.showOnCamMode", {"1"});
    EXPECT_TRUE(t.flag);
    EXPECT_EQ(run("thingTemplate", "flag", {}), "1");
}

TEST_F(BindingTest, TextsThatDoNotParseLeaveTheTargetAlone) {
    struct Case {
        const char* function;
        const char* text;
    };
    const Case refused[] = {{"mass", "abc"}, {"mass", ""},   {"mass", "nan"}, {"mass", "inf"},
                            {"mass", "1e99"}, {"flag", "true"}, {"flag", "2"},   {"loopCount", "x1"},
                            {"loopCount", "99999999999"}, {"offset", "/1/2"}, {"offset", "5"},
                            {"offset", "1/2"},  {"offset", "1/2/"}, {"offset", "1/2/x"}};
    for (const Case& c : refused) {
        const Thing before = t;
        EXPECT_EQ(run("thingTemplate", c.function, {c.text}), "") << c.function << " " << c.text;
        EXPECT_EQ(t.mass, before.mass);
        EXPECT_EQ(t.flag, before.flag);
        EXPECT_EQ(t.loops, before.loops);
        EXPECT_EQ(t.offset, before.offset);
    }
    // The longest number at the front is taken.
    run("thingTemplate", "loopCount", {"12abc"});
    EXPECT_EQ(t.loops, 12);
    run("thingTemplate", "loopCount", {"  2.5"});
    EXPECT_EQ(t.loops, 2);
    run("thingTemplate", "mass", {"+3.25e1x"});
    EXPECT_FLOAT_EQ(t.mass, 32.5f);
    // A number too small for a float reads as 0, as formatted input reads it.
    run("thingTemplate", "mass", {"-1e-50"});
    EXPECT_EQ(t.mass, 0.0f);
    run("thingTemplate", "flag", {"1"});
    EXPECT_TRUE(t.flag);
}

TEST_F(BindingTest, RangesClampTheFirstArgumentSilently) {
    ConsoleObject* b = find("thingTemplate", "loopCount");
    ASSERT_TRUE(b->hasRange());
    EXPECT_EQ(b->getRangeAsString(), std::make_pair(std::string("0"), std::string("100000")));
    EXPECT_EQ(b->getDeltaAsString(), "1");
    auto r = b->getRange();
    EXPECT_EQ(*static_cast<int*>(r.first), 0);
    EXPECT_EQ(*static_cast<int*>(r.second), 100000);
    for (auto [text, stored] : {std::pair{"-5", 0}, {"200000", 100000}, {"100000", 100000}, {"0", 0}, {"17", 17}}) {
        EXPECT_EQ(run("thingTemplate", "loopCount", {text}), "");
        EXPECT_EQ(t.loops, stored) << text;
    }
    // Enumeration ranges are numbers; values are read by the enumeration's own reader.
    EXPECT_EQ(find("thingTemplate", "shape")->getRangeAsString(), std::make_pair(std::string("0"), std::string("3")));
    run("thingTemplate", "shape", {"9"});
    EXPECT_EQ(t.shape, Shape::Mesh);
    EXPECT_FALSE(find("thingTemplate", "mass")->hasRange());
    EXPECT_EQ(find("thingTemplate", "mass")->getDeltaAsString(), "No Delta");
    EXPECT_EQ(find("thingTemplate", "mass")->getRange().first, nullptr);
}

TEST_F(BindingTest, MethodsTakeTheirArgumentsAndShowResults) {
    EXPECT_EQ(run("thingTemplate", "addText", {"a b", "3", "0.5"}), "");
    EXPECT_EQ(t.lastText, "a b|3|0.500000");
    EXPECT_FALSE(find("thingTemplate", "addText")->hasReturnValue());
    EXPECT_EQ(run("thingTemplate", "addText", {"only"}), "");
    EXPECT_EQ(t.lastText, "only|0|0.000000");
    EXPECT_EQ(run("thingTemplate", "sum", {"2", "40"}), "42");
    EXPECT_EQ(run("thingTemplate", "hiddenSum", {"2", "40"}), "");
    EXPECT_EQ(run("ThingTemplate", "renamed", {"1", "1"}), "2");
    t.loops = 5;
    EXPECT_EQ(run("thingTemplate", "double", {}), "10");
    EXPECT_EQ(run("thingTemplate", "double", {"1"}), "11");
    EXPECT_EQ(run("Things", "list", {"x"}), "n=1x");
    EXPECT_EQ(run("Things", "set", {"a", "1"}), "1");
    EXPECT_EQ(run("Things", "set", {"a", "0"}), "0");
    globalLog.clear();
    run("Things", "log", {"hello"});
    EXPECT_EQ(globalLog, "hello");
    // Counts outside the declared ones run nothing (callers that skip the interpreter's checks).
    t.calls = 0;
    std::string none;
    EXPECT_EQ(find("thingTemplate", "addText")->execute(&none, 0), "");
    EXPECT_EQ(find("thingTemplate", "reset")->execute(&none, 1), "");
    EXPECT_EQ(t.calls, 0);
}

TEST_F(BindingTest, DeclarationsGiveNamesKindsAndTypes) {
    ConsoleObject* mass = find("thingTemplate", "mass");
    EXPECT_STREQ(mass->getObjectName(), "thingTemplate");
    EXPECT_STREQ(mass->getFunctionName(), "mass");
    EXPECT_EQ(mass->getType(), COTSetGet);
    EXPECT_TRUE(mass->isSetGet());
    EXPECT_TRUE(mass->isDynamic());
    EXPECT_EQ(mass->getAccess(), fullAccess);
    EXPECT_EQ(mass->getCategory(), COCSound);
    EXPECT_STREQ(mass->getReturnType(), "float");
    EXPECT_STREQ(mass->getArgType(0), "float");
    EXPECT_EQ(mass->getArgType(1), nullptr);
    EXPECT_EQ(mass->getMinNoArgs(), 0);
    EXPECT_EQ(mass->getMaxNoArgs(), 1);
    EXPECT_EQ(mass->getObject(), nullptr);
    EXPECT_FALSE(mass->hasBundledType());
    EXPECT_EQ(mass->getTypeDescription(), "");

    ConsoleObject* name = find("thingTemplate", "name");
    EXPECT_EQ(name->getType(), COTGet);
    EXPECT_FALSE(name->isSetGet());
    ConsoleObject* hud = find("thingTemplate", "hud.showOnCamMode");
    EXPECT_EQ(hud->getType(), COTSet);
    EXPECT_STREQ(hud->getReturnType(), "void");
    EXPECT_STREQ(find("thingTemplate", "shape")->getArgType(0), "PhysicsShape");

    ConsoleObject* add = find("thingTemplate", "addText");
    EXPECT_EQ(add->getMinNoArgs(), 1);
    EXPECT_EQ(add->getMaxNoArgs(), 3);
    EXPECT_STREQ(add->getArgType(0), "std::string");
    EXPECT_STREQ(add->getArgType(1), "int");
    EXPECT_STREQ(add->getArgType(2), "float");
    EXPECT_FALSE(add->isDynamic()); // a method without a shown result
    EXPECT_TRUE(find("thingTemplate", "sum")->isDynamic());
    EXPECT_FALSE(find("ThingTemplate", "renamed")->isDynamic());
    EXPECT_STREQ(find("ThingTemplate", "renamed")->getObjectName(), "ThingTemplate");
    EXPECT_EQ(find("Things", "log")->getAccess(), endUserAccess);
    EXPECT_EQ(find("Things", "log")->getCategory(), COCDefault);
    EXPECT_EQ(std::string(consoleCategoryName(17)), "Sound");
    EXPECT_EQ(std::string(consoleCategoryName(32)), "LodSettings");
    EXPECT_EQ(std::string(consoleCategoryName(33)), "Undefined");
}

TEST_F(BindingTest, InactiveTargetsAreNotFound) {
    activeThing = nullptr;
    EXPECT_EQ(find("thingTemplate", "mass"), nullptr);
    EXPECT_NE(find("Things", "log"), nullptr); // always active
}

TEST(SetConsoleClassDefaults, MakesTheTwoNameForms) {
    SetConsoleClassDefaults defaults("Sound", fullAccess, COCSound);
    EXPECT_STREQ(ConsoleObject::mDefaultStaticObjectName, "Sound");
    EXPECT_STREQ(ConsoleObject::mDefaultDynamicObjectName, "sound");
    EXPECT_EQ(ConsoleObject::mDefaultAccess, 2u);
    EXPECT_EQ(ConsoleObject::mDefaultCategory, 17);
    SetConsoleClassDefaults sv("sv", endUserAccess, COCDefault);
    EXPECT_STREQ(ConsoleObject::mDefaultDynamicObjectName, "sv");
}

} // namespace

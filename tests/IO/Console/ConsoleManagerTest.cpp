// The console manager's name tables, the modules that fill them, and the two adapters
// between command objects and bindings.
#include <gtest/gtest.h>

#include "ConsoleTestSupport.h"
#include "IO/Console/ConsoleManager.h"
#include "IO/Console/ConsoleObjects.h"
#include "IO/Console/MathTypeNames.h"

using namespace kelo::ruv;

namespace {

TEST(ConsoleManager, TypeNameAliases) {
    console::Manager m;
    EXPECT_EQ(m.getNameForType("const Vec3&"), nullptr);
    m.registerNameForType("std::string", "string");
    m.registerNameForType("STD::STRING", "text");
    EXPECT_STREQ(m.getNameForType("std::string"), "text");
    EXPECT_EQ(m.getObjectProperty("anything"), nullptr);
    EXPECT_EQ(m.getObjects("Console"), nullptr);

    MathModule math;
    EXPECT_TRUE(math.init());
    console::ModuleConsole module;
    EXPECT_TRUE(module.init());
    EXPECT_STREQ(console::manager->getNameForType("const VEC3&"), "vec3");
    EXPECT_STREQ(console::manager->getNameForType("Vec4"), "vec4");
    EXPECT_STREQ(console::manager->getNameForType("std::string&"), "string");
    EXPECT_EQ(console::manager->getNameForType("Vec5"), nullptr);
    EXPECT_EQ(math.queryInterface(IID_IModule), &math);
    EXPECT_EQ(math.queryInterface(2), nullptr);
}

// A binding made by hand, owned by the adapter that wraps it.
class Doubler : public ConsoleObjectBaseImpl {
public:
    Doubler() {
        mObjectName = "calc";
        mFunctionName = "double";
        mMinNoArgs = 1;
        mMaxNoArgs = 2;
        mReturnType = "std::string";
        mArgTypes[0] = mArgTypes[1] = "std::string";
    }

protected:
    bool isObjectActive() const override { return true; }
    void* executeObjectMethod() override {
        mValue.clear();
        for (int i = 0; i < mNoArgs; ++i) mValue += *static_cast<std::string*>(mArgs[i]) + *static_cast<std::string*>(mArgs[i]);
        mHasReturnValue = 1;
        return &mValue;
    }
    std::string getReturnValueAsString() const override { return mHasReturnValue ? mValue : std::string(); }

private:
    std::string mValue;
};

// A command object whose target comes from an object property.
class Counter : public console::Object {
public:
    Counter() : Object("count", "counter") {}
    int getMaxNumArgs() const override { return 1; }
    int getMinNumArgs() const override { return 0; }
    int getFlags() const override { return console::OF_UsesObjectProperty | console::OF_Adapted; }
    const char* getArgTypeName(int index) const override { return index == 0 ? "int" : "std::string"; }
    int executeBinary(unsigned char* data, int count, std::string* result, void* context) const override {
        *result = std::to_string(++*static_cast<int*>(context)) + (count ? reinterpret_cast<const char*>(data) : "");
        return 0;
    }
};

// The object property "counter", whose current object is an int.
class CounterProperty : public console::Object {
public:
    explicit CounterProperty(int* target) : Object("", ""), m_target(target) {}
    int getMaxNumArgs() const override { return 0; }
    int getMinNumArgs() const override { return 0; }
    int getFlags() const override { return console::OF_IsObjectProperty; }
    const char* getArgTypeName(int) const override { return nullptr; }
    void* getReturnObjectPtr(void*) const override { return m_target; }
    const char* getReturnObjectName() const override { return "counter"; }

private:
    int* m_target;
};

TEST(ConsoleManager, ObjectWrapperAdaptsABinding) {
    console::ObjectWrapper wrapper(new Doubler());
    EXPECT_STREQ(wrapper.getObjectName(), "calc");
    EXPECT_EQ(wrapper.getFlags(), 0x60); // a method that has not produced a value yet
    std::string args[2] = {"ab", "c d"};
    EXPECT_EQ(wrapper.execute(args, 2, nullptr), "ababc dc d");
    EXPECT_EQ(wrapper.getFlags(), 0x40);
    EXPECT_EQ(wrapper.execute(args, 3, nullptr), "ERROR, To many args");
    EXPECT_EQ(wrapper.execute(args, 0, nullptr), "ERROR, To few args");
    EXPECT_STREQ(wrapper.getArgTypeName(0), "std::string");
}

class ManagerPath : public consoletest::ConsoleFixture {};

TEST_F(ManagerPath, CommandObjectsAreRegisteredAsBindings) {
    int target = 41;
    console::Manager m;
    console::Manager* saved = console::manager;
    console::manager = &m;
    std::vector<console::Object*> objects = {new Counter(), new CounterProperty(&target)};
    m.registerObjects(&objects, "counters", "");
    EXPECT_EQ(m.getObject("COUNT", "counter"), objects[0]);
    EXPECT_EQ(m.getObjectOfId(1), objects[1]);
    EXPECT_EQ(m.getObjectProperty("counter"), objects[1]);
    // Wrapped command objects have no access bits: no line may run them.
    EXPECT_EQ(handled("counter.count"), "Unauthorised method!");
    ConsoleObject* binding = mainConsoleObjects->getConsoleObject("counter", "count");
    ASSERT_NE(binding, nullptr);
    EXPECT_STREQ(binding->getArgType(0), "std::string");
    EXPECT_EQ(binding->getAccess(), 0);
    EXPECT_EQ(binding->getType(), COTMethod);
    EXPECT_TRUE(binding->isActive()); // its property gives a current object
    EXPECT_EQ(binding->getMaxNoArgs(), 1);
    EXPECT_STREQ(binding->getReturnType(), "int");
    console::manager = saved;
    delete objects[1];
}

} // namespace

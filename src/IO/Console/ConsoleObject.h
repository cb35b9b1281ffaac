#pragma once
// The console binding interface: one ConsoleObject per script command ("Object.function"),
// found by the registry (ConsoleObjects) and run by the interpreter with the argument texts.
// ConsoleObjectBaseImpl is the common implementation; the bindings that subsystems declare in
// their command tables are made from it by ConsoleBinding.h.
#include <cstdint>
#include <string>
#include <utility>

namespace kelo::ruv {

namespace console {
class Object;
}

// Access bits of bindings and of the lines that run them.
enum AccessType : unsigned int {
    noAccess = 0,
    endUserAccess = 1,
    fullAccess = 2,
    archiveAccess = 4, // only lines of scripts read from a mounted archive reach it
    totalAccess = 7,
};

// Kinds of binding (getType).
enum ConsoleObjectType : int {
    COTMethod = 0,
    COTSetGet = 1, // property: 0 arguments read, 1 writes
    COTGet = 2,    // read-only property
    COTSet = 3,    // write-only property
};

// Display categories of bindings (getCategory).
enum ConsoleObjectCategory : unsigned char {
    COCDefault = 0,
    COCPhysics,
    COCDamage,
    COCResourceTree,
    COCSourceControl,
    COCMovement,
    COCOutput,
    COCRotation,
    COCCamera,
    COCHud,
    COCAmmo,
    COCFlags,
    COCEnvironment,
    COCEditorEngineSettings,
    COCAI,
    COCPlayerControlObject,
    COCFireArm,
    COCSound,
    COCLight,
    COCParticle,
    COCProjectile,
    COCEmitter,
    COCRendering,
    COCAnimation,
    COCWindAffector,
    COCEffectBundleSettings,
    COCAlphaIntensity,
    COCEmitFrequency,
    COCEmitSpeed,
    COCStartAge,
    COCSoundIntensity,
    COCAgeScale,
    COCLodSettings,
};

// "Default", "Physics", ... for the codes above; "Undefined" for any other code.
const char* consoleCategoryName(unsigned int category);

constexpr int ConsoleMaxArgs = 10;

class ConsoleObject {
public:
    virtual ~ConsoleObject();
    virtual console::Object* getObject() const = 0;
    virtual const char* getObjectName() const = 0;
    virtual const char* getFunctionName() const = 0;
    virtual int getType() const = 0;
    virtual int getAccess() const = 0;
    virtual int getCategory() const = 0;
    virtual const char* getReturnType() const = 0;
    virtual const char* getArgType(int index) const = 0; // from 0; null past the declared arguments
    virtual int getMinNoArgs() const = 0;
    virtual int getMaxNoArgs() const = 0;
    virtual bool isActive() const = 0; // the target exists now
    virtual bool hasRange() const = 0;
    virtual std::pair<void*, void*> getRange() const = 0; // min and max in the first argument's type
    virtual std::pair<std::string, std::string> getRangeAsString() const = 0;
    virtual std::string getDeltaAsString() const = 0;
    virtual bool hasReturnValue() const = 0; // whether the last call produced a value
    virtual bool isDynamic() const = 0;
    virtual bool isSetGet() const = 0;
    virtual bool hasBundledType() const = 0;
    virtual std::string getTypeDescription() const = 0;
    // Runs the command with `count` argument texts and returns its result as text.
    virtual std::string execute(std::string* args, int count) = 0;
    // Runs nothing: `text` read as the first argument (its converter and range) and written
    // as the result would be. False when the command cannot show a value this way.
    virtual bool showArgumentAsValue(const std::string& /*text*/, std::string& /*shown*/) const { return false; }

    // Group defaults written by SetConsoleClassDefaults, read by the bindings built after it.
    static const char* mDefaultStaticObjectName;
    static const char* mDefaultDynamicObjectName;
    static unsigned int mDefaultAccess;
    static unsigned char mDefaultCategory;
};

// Opens a group of bindings: the object name as written, a copy with its first letter
// lower-cased, the access mask and the category for the bindings constructed after it.
class SetConsoleClassDefaults {
public:
    SetConsoleClassDefaults(const char* objectName, unsigned int access, unsigned char category);
};

// Storage for one parsed argument value during a call (any trivially copyable type of up to
// 64 bytes: numbers, vectors, matrices, enumerations, pointer proxies).
struct alignas(16) ConsoleArgBuffer {
    unsigned char bytes[64];
};

class ConsoleObjectBaseImpl : public ConsoleObject {
public:
    ConsoleObjectBaseImpl();
    ~ConsoleObjectBaseImpl() override;

    console::Object* getObject() const override { return nullptr; }
    const char* getObjectName() const override { return mObjectName; }
    const char* getFunctionName() const override { return mFunctionName; }
    int getType() const override { return mType; }
    int getAccess() const override { return static_cast<int>(mAccess); }
    int getCategory() const override { return mCategory; }
    const char* getReturnType() const override { return mReturnType; }
    const char* getArgType(int index) const override;
    int getMinNoArgs() const override { return mMinNoArgs; }
    int getMaxNoArgs() const override { return mMaxNoArgs; }
    bool isActive() const override { return isObjectActive(); }
    bool hasRange() const override { return objectHasRange(); }
    std::pair<void*, void*> getRange() const override { return getObjectRange(); }
    std::pair<std::string, std::string> getRangeAsString() const override { return getObjectRangeAsString(); }
    std::string getDeltaAsString() const override { return getObjectDeltaAsString(); }
    bool hasReturnValue() const override { return mHasReturnValue != 0; }
    bool isDynamic() const override { return mIsDynamic != 0; }
    bool isSetGet() const override { return mType == COTSetGet; }
    bool hasBundledType() const override { return objectHasBundledType(); }
    std::string getTypeDescription() const override { return getObjectTypeDescription(); }
    // Parses the arguments that need it, clamps a ranged first argument, runs the target and
    // formats the result. A count outside the declared minimum and maximum runs nothing; an
    // argument that does not parse runs nothing and is reported as an Info line.
    std::string execute(std::string* args, int count) override;

protected:
    // Hooks of the binding classes.
    virtual bool isObjectActive() const { return false; }
    virtual void* executeObjectMethod() { return nullptr; }
    virtual std::string getReturnValueAsString() const { return std::string(); }
    // `index` counts from 1. Parses `text` into the call's buffer for that argument and points
    // its slot of mArgs at it; false when the text does not parse.
    virtual bool setArgFromString(int index, const std::string& text);
    virtual bool objectHasRange() const { return false; }
    virtual std::pair<void*, void*> getObjectRange() const { return {nullptr, nullptr}; }
    virtual std::string getObjectDeltaAsString() const { return "No Delta"; }
    virtual std::pair<std::string, std::string> getObjectRangeAsString() const { return {}; }
    virtual bool checkObjectRange(bool /*clamp*/) { return false; }
    virtual bool objectHasBundledType() const { return false; }
    virtual std::string getObjectTypeDescription() const { return std::string(); }

    // The parse buffer of argument `index` (from 0) of the call in progress.
    ConsoleArgBuffer* argBuffer(int index) { return mScratch ? &mScratch[index] : nullptr; }

    std::int32_t mType = COTMethod;
    const char* mObjectName = "";
    const char* mFunctionName = "";
    std::uint32_t mAccess = fullAccess;
    std::uint8_t mCategory = COCDefault;
    std::int32_t mMinNoArgs = 0;
    std::int32_t mMaxNoArgs = 0;
    std::int32_t mNoArgs = 0;
    void* mArgs[ConsoleMaxArgs] = {};
    const char* mReturnType = "void";
    const char* mArgTypes[ConsoleMaxArgs] = {};
    std::int32_t mParseArg[ConsoleMaxArgs] = {};
    std::uint8_t mHasReturnValue = 0;
    std::uint8_t mIsDynamic = 0;

private:
    ConsoleArgBuffer* mScratch = nullptr;
};

} // namespace kelo::ruv

#include "IO/Console/ConsoleObject.h"

#include <cctype>
#include <cstring>

#include "Core/Debug.h"

namespace kelo::ruv {

const char* ConsoleObject::mDefaultStaticObjectName = "";
const char* ConsoleObject::mDefaultDynamicObjectName = "";
unsigned int ConsoleObject::mDefaultAccess = fullAccess;
unsigned char ConsoleObject::mDefaultCategory = COCDefault;

ConsoleObject::~ConsoleObject() = default;

const char* consoleCategoryName(unsigned int category) {
    static const char* const names[] = {
        "Default",        "Physics",     "Damage",       "ResourceTree",          "SourceControl",
        "Movement",       "Output",      "Rotation",     "Camera",                "Hud",
        "Ammo",           "Flags",       "Environment",  "EditorEngineSettings",  "AI",
        "PlayerControlObject", "FireArm", "Sound",       "Light",                 "Particle",
        "Projectile",     "Emitter",     "Rendering",    "Animation",             "WindAffector",
        "EffectBundleSettings", "AlphaIntensity", "EmitFrequency", "EmitSpeed",   "StartAge",
        "SoundIntensity", "AgeScale",    "LodSettings"};
    return category < sizeof names / sizeof names[0] ? names[category] : "Undefined";
}

namespace {
// Lower-cased group names. The bindings of a group keep pointing at theirs for the life of
// the process, so they are never freed; they stay chained from here.
struct NameBuffer {
    NameBuffer* next;
    char text[1];
};
constinit NameBuffer* nameBuffers = nullptr;
} // namespace

SetConsoleClassDefaults::SetConsoleClassDefaults(const char* objectName, unsigned int access,
                                                 unsigned char category) {
    if (!objectName) objectName = "";
    const std::size_t length = std::strlen(objectName);
    const std::size_t room = length < 32 ? 32 : length + 1;
    auto* node = static_cast<NameBuffer*>(::operator new(sizeof(NameBuffer) + room));
    node->next = nameBuffers;
    nameBuffers = node;
    char* dynamicName = node->text;
    std::memcpy(dynamicName, objectName, length + 1);
    if (length) dynamicName[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(dynamicName[0])));
    ConsoleObject::mDefaultStaticObjectName = objectName;
    ConsoleObject::mDefaultAccess = access;
    ConsoleObject::mDefaultDynamicObjectName = dynamicName;
    ConsoleObject::mDefaultCategory = category;
}

ConsoleObjectBaseImpl::ConsoleObjectBaseImpl() = default;
ConsoleObjectBaseImpl::~ConsoleObjectBaseImpl() = default;

const char* ConsoleObjectBaseImpl::getArgType(int index) const {
    return index >= 0 && index < ConsoleMaxArgs ? mArgTypes[index] : nullptr;
}

bool ConsoleObjectBaseImpl::setArgFromString(int, const std::string&) { return true; }

std::string ConsoleObjectBaseImpl::execute(std::string* args, int count) {
    // The interpreter checks counts before it calls; direct callers (the console's own
    // queries) may not, and a binding never runs on values of an earlier call.
    if (count < mMinNoArgs || count > mMaxNoArgs || count > ConsoleMaxArgs || (count > 0 && !args)) {
        mHasReturnValue = 0;
        return std::string();
    }
    mNoArgs = count;

    // Parse buffers live for this call only, so a target that runs the same binding again
    // (a script that runs a script) does not disturb the outer call's values.
    ConsoleArgBuffer scratch[ConsoleMaxArgs];
    ConsoleArgBuffer* const outer = mScratch;
    mScratch = scratch;
    for (int i = 0; i < count; ++i) {
        if (mParseArg[i]) {
            if (!setArgFromString(i + 1, args[i])) {
                mScratch = outer;
                mHasReturnValue = 0;
                KZR_INFO << mObjectName << "." << mFunctionName << ": could not read argument " << (i + 1)
                         << " as " << (mArgTypes[i] ? mArgTypes[i] : "?") << ": \"" << args[i] << "\"";
                return std::string();
            }
        } else {
            mArgs[i] = &args[i];
        }
    }
    checkObjectRange(true);
    executeObjectMethod();
    mScratch = outer;
    return getReturnValueAsString();
}

} // namespace kelo::ruv

#pragma once
// Tunables: named numbers, vectors and texts that code declares with a built-in default
// and reads through the returned pointer; the console (Vars.set) and the command line
// change them at run time. Names compare without regard to case. Values are never
// removed, so a returned pointer stays valid for the life of the process.
//
//   static float* sleepOverhead = Vars::getFloat("server-sleep-overhead-time", 0.005f);
#include <string>

#include "Math/Vector.h"

namespace kelo::ruv {

enum ConfigType : int {
    CT_Int = 0,
    CT_Float = 1,
    CT_Vec3 = 2,
    CT_String = 3, // set from text before any code declared its type
};

struct ConfigValue {
    ConfigType type = CT_String;
    std::string name;
    Vec3 vec;
    union {
        int i;
        float f;
    } scalar{0};
    std::string text;

    // Formats the value into its text and returns the text.
    const std::string& GetValue();
    // Stores (when not null) and parses a text; false only for a vector text with fewer
    // than three numbers.
    bool SetValue(const char* newText);
    // A String value takes the type and parses its text; any other value casts only to
    // its own type.
    bool CastTo(ConfigType t);
};

ConfigValue* FindConfigValue(const char* name);
std::string DumpConfigValues(const std::string& prefix);

class Vars {
public:
    static int* getInt(const char* name, int def);
    static float* getFloat(const char* name, float def);
    static Vec3* getVec3(const char* name, const Vec3& def);
    // The value's text, valid until the value next changes; a null default with an
    // unknown name answers "" and adds nothing.
    static const char* getString(const char* name, const char* def);

    static int queryInt(const char* name);
    static float queryFloat(const char* name);
    static const Vec3& queryVec3(const char* name);
    static const char* queryString(const char* name);

    // Sets a tunable from text; an unknown name is added as a text value (result false).
    static bool setValue(const char* name, const char* text);
    static void set(const std::string& name, const std::string& value);
    static std::string get(const std::string& name);
    // "name value\n" for every tunable whose name starts with the prefix (any case),
    // sorted by name.
    static std::string list(const std::string& prefix);
    static void enableProfiling(bool on);
    static bool getProfilingEnabled();
};

} // namespace kelo::ruv

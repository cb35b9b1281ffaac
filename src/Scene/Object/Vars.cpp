#include "Scene/Object/Vars.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <list>

#include "Core/Debug.h"
#include "Core/StringUtil.h"

namespace kelo::ruv {

namespace {

// Built on first use so that declarations made during static initialisation work in any
// order; never destroyed, so pointers handed out stay valid through process exit.
std::list<ConfigValue>& configValues() {
    static std::list<ConfigValue>* values = new std::list<ConfigValue>();
    return *values;
}

bool g_enableProfiling = false;

float finiteOrZero(double v) {
    const float f = static_cast<float>(v);
    return std::isfinite(f) ? f : 0.0f;
}

ConfigValue& addValue(const char* name, ConfigType type) {
    auto& values = configValues();
    values.emplace_front();
    ConfigValue& v = values.front();
    v.type = type;
    v.name = name ? name : "";
    return v;
}

const char* typeText(ConfigType t) {
    switch (t) {
    case CT_Int: return " to Int";
    case CT_Float: return " to Float";
    case CT_Vec3: return " to Vec3";
    default: return " to String";
    }
}

ConfigValue* castOrReport(const char* name, ConfigType t) {
    ConfigValue* v = FindConfigValue(name);
    if (v && !v->CastTo(t)) KZR_ERROR << "Failed to cast config value " << name << typeText(t);
    return v;
}

} // namespace

const std::string& ConfigValue::GetValue() {
    switch (type) {
    case CT_Int: text = formatString("%d", scalar.i); break;
    case CT_Float: text = formatString("%f", static_cast<double>(scalar.f)); break;
    case CT_Vec3:
        text = formatString("%f/%f/%f", static_cast<double>(vec.x), static_cast<double>(vec.y),
                            static_cast<double>(vec.z));
        break;
    case CT_String: break;
    }
    return text;
}

bool ConfigValue::SetValue(const char* newText) {
    if (newText) text = newText;
    switch (type) {
    case CT_Int: scalar.i = parseIntPrefix(text); return true;
    case CT_Float: scalar.f = finiteOrZero(std::strtod(text.c_str(), nullptr)); return true;
    case CT_Vec3: {
        float c[3] = {vec.x, vec.y, vec.z};
        const int n = std::sscanf(text.c_str(), "%f/%f/%f", &c[0], &c[1], &c[2]);
        for (float& x : c) x = std::isfinite(x) ? x : 0.0f;
        vec.x = c[0];
        vec.y = c[1];
        vec.z = c[2];
        return n == 3;
    }
    case CT_String: return true;
    }
    return true;
}

bool ConfigValue::CastTo(ConfigType t) {
    if (type != CT_String) return t == type;
    type = t;
    SetValue(nullptr);
    return true;
}

ConfigValue* FindConfigValue(const char* name) {
    if (!name) return nullptr;
    for (ConfigValue& v : configValues())
        if (compareIgnoreCase(v.name.c_str(), name) == 0) return &v;
    return nullptr;
}

std::string DumpConfigValues(const std::string& prefix) {
    auto& values = configValues();
    // list::sort relinks nodes: the values keep their addresses.
    values.sort([](const ConfigValue& a, const ConfigValue& b) { return a.name < b.name; });
    std::string out;
    for (ConfigValue& v : values) {
        if (!prefix.empty() && compareIgnoreCase(v.name, prefix, prefix.size()) != 0) continue;
        out += v.name;
        out += ' ';
        out += v.GetValue();
        out += '\n';
    }
    return out;
}

int* Vars::getInt(const char* name, int def) {
    if (ConfigValue* v = castOrReport(name, CT_Int)) return &v->scalar.i;
    ConfigValue& v = addValue(name, CT_Int);
    v.scalar.i = def;
    return &v.scalar.i;
}

float* Vars::getFloat(const char* name, float def) {
    if (ConfigValue* v = castOrReport(name, CT_Float)) return &v->scalar.f;
    ConfigValue& v = addValue(name, CT_Float);
    v.scalar.f = def;
    return &v.scalar.f;
}

Vec3* Vars::getVec3(const char* name, const Vec3& def) {
    if (ConfigValue* v = castOrReport(name, CT_Vec3)) return &v->vec;
    ConfigValue& v = addValue(name, CT_Vec3);
    v.vec = def;
    return &v.vec;
}

const char* Vars::getString(const char* name, const char* def) {
    if (ConfigValue* v = FindConfigValue(name)) return v->GetValue().c_str();
    if (!def) return "";
    ConfigValue& v = addValue(name, CT_String);
    v.text = def;
    return v.text.c_str();
}

int Vars::queryInt(const char* name) {
    ConfigValue* v = castOrReport(name, CT_Int);
    return v ? v->scalar.i : 0;
}

float Vars::queryFloat(const char* name) {
    ConfigValue* v = castOrReport(name, CT_Float);
    return v ? v->scalar.f : 0.0f;
}

const Vec3& Vars::queryVec3(const char* name) {
    static const Vec3 zero;
    ConfigValue* v = castOrReport(name, CT_Vec3);
    return v ? v->vec : zero;
}

const char* Vars::queryString(const char* name) {
    ConfigValue* v = FindConfigValue(name);
    return v ? v->GetValue().c_str() : "";
}

bool Vars::setValue(const char* name, const char* text) {
    if (!name) return false;
    ConfigValue* v = FindConfigValue(name);
    if (!v) {
        getString(name, text ? text : "");
        return false;
    }
    v->SetValue(text);
    return true;
}

void Vars::set(const std::string& name, const std::string& value) { setValue(name.c_str(), value.c_str()); }

std::string Vars::get(const std::string& name) { return getString(name.c_str(), ""); }

std::string Vars::list(const std::string& prefix) { return DumpConfigValues(prefix); }

void Vars::enableProfiling(bool on) { g_enableProfiling = on; }
bool Vars::getProfilingEnabled() { return g_enableProfiling; }

} // namespace kelo::ruv

#include "IO/SettingsManager.h"

#include <cstdarg>
#include <cstdio>

#include "Core/Debug.h"
#include "Core/IEventManager.h"
#include "Core/ISettingsRepostitory.h"
#include "IO/Console/Console.h"
#include "IO/File/File.h"

namespace kelo::ruv::io {

SettingsManagerBase* settingsManager = new SettingsManagerBase();

void initSettingsManager() {}

void shutdownSettingsManager() {
    delete settingsManager;
    settingsManager = nullptr;
}

bool SettingsManagerBase::registerUserVar(const std::string& name, bool save, VariableSet group) {
    if (mNames.count(name)) {
        KZR_ERROR << "Var " << name << " is already registred";
        return false;
    }
    mNames.insert(name);
    if (save) mGroups[group].insert(name);
    return true;
}

bool SettingsManagerBase::load(const std::string& fileName) {
    if (!mainConsole) return false;
    const int saved = mainConsole->getAccess();
    mainConsole->setAccess(1);
    std::string result;
    const bool ok = mainConsole->run(fileName, "", "", "", "", "", "", "", "", result);
    mainConsole->setAccess(saved);
    return ok;
}

bool isStorableSettingText(const std::string& value) {
    // The file is run again: the value must reach stringSet as the one argument it was.
    if (value.size() >= 2 && (value[0] == 'v' || value[0] == 'V' || value[0] == 'c' || value[0] == 'C') &&
        value[1] == '_')
        return false; // would be replaced by a variable or constant
    if (value == "->") return false; // would ask for a result variable
    for (std::size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c == '"' || c < 0x20 || c == 0x7F) return false;
        if (c == '>' && i > 0 && value[i - 1] == ' ') return false; // would start a redirection
    }
    return true;
}

namespace {
// The longest line that the console runs from a script file.
constexpr std::size_t MaxSettingsLineLength = 1022;

std::string line(const char* command, const std::string& name, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
std::string line(const char* command, const std::string& name, const char* format, ...) {
    char value[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(value, sizeof value, format, args);
    va_end(args);
    return std::string("SettingsManager.") + command + " " + name + " " + value + "\n";
}
} // namespace

bool SettingsManagerBase::save(const std::string& fileName, VariableSet group) {
    auto g = mGroups.find(group);
    if (g == mGroups.end()) return false;
    File file;
    if (!file.open(fileName, FM_Create, FA_Write, 0)) return false;
    std::string text = "rem\nrem Settingsfile automatically saved by kzr\nrem\n";
    for (const std::string& name : mNames) {
        if (!g->second.count(name) || !settings) continue;
        if (settings->floatExists(name)) {
            text += line("floatSet", name, "%f", static_cast<double>(settings->floatGet(name, 0.0f)));
        } else if (settings->intExists(name)) {
            text += line("intSet", name, "%d", static_cast<int>(settings->intGet(name, 0)));
        } else if (settings->U32Exists(name)) {
            // Written as a signed number; reading it back as U32 gives the same value.
            text += line("U32Set", name, "%d", static_cast<int>(settings->U32Get(name, 0)));
        } else if (settings->stringExists(name)) {
            const std::string& value = settings->stringGet(name, std::string());
            const std::string setLine = "SettingsManager.stringSet " + name + " \"" + value + "\"";
            // A line longer than a script line may be would not be run when the file is read.
            if (!isStorableSettingText(value) || setLine.size() > MaxSettingsLineLength) {
                KZR_LOG << "User setting " << name << " not saved: its text cannot be written to " << fileName;
                continue;
            }
            text += setLine + "\n";
        } else if (settings->boolExists(name)) {
            text += line("boolSet", name, "%d", settings->boolGet(name, false) ? 1 : 0);
        }
    }
    const bool ok = file.write(text.data(), static_cast<unsigned int>(text.size())) == text.size();
    file.close();
    return ok;
}

std::string getType(const std::string& name) {
    if (!settingsManager || !settingsManager->isUserVar(name) || !settings) return std::string();
    if (settings->floatExists(name)) return "float";
    if (settings->intExists(name)) return "int";
    if (settings->U32Exists(name)) return "U32";
    if (settings->stringExists(name)) return "string";
    if (settings->Vec3Exists(name)) return "Vec3";
    if (settings->boolExists(name)) return "bool";
    return std::string();
}

std::string SettingsManagerBase::listKeys() {
    std::string out = "Registered SettingsManagerVariables\n";
    for (const std::string& name : mNames) {
        const std::string type = getType(name);
        if (!type.empty()) out += name + " " + type + "\n";
    }
    return out;
}

namespace {

constexpr unsigned int ChangedSettingEvent = 1;

bool userVar(const std::string& name) { return settingsManager && settings && settingsManager->isUserVar(name); }

void changed(const std::string& name) {
    if (eventManager)
        eventManager->postEvent(EC_Core, ChangedSettingEvent, const_cast<char*>(name.c_str()), 0.0f);
}

const std::string standByText = "UnSet";

} // namespace

bool settingsManagerStringSet(const std::string& name, const std::string& value) {
    if (!userVar(name)) return false;
    const std::string old = settings->stringGet(name, standByText);
    settings->stringSet(name, value);
    if (old != value) changed(name);
    return true;
}

bool settingsManagerBoolSet(const std::string& name, bool value) {
    if (!userVar(name)) return false;
    const bool old = settings->boolGet(name, false);
    settings->boolSet(name, value);
    if (old != value) changed(name);
    return true;
}

bool settingsManagerIntSet(const std::string& name, int value) {
    if (!userVar(name)) return false;
    const int old = settings->intGet(name, -1);
    settings->intSet(name, value);
    if (old != value) changed(name);
    return true;
}

bool settingsManagerFloatSet(const std::string& name, float value) {
    if (!userVar(name)) return false;
    const float old = settings->floatGet(name, -1.0f);
    settings->floatSet(name, value);
    if (!(old == value)) changed(name); // NaN on either side counts as a change
    return true;
}

bool settingsManagerU32Set(const std::string& name, unsigned int value) {
    if (!userVar(name)) return false;
    const unsigned int old = settings->U32Get(name, 0);
    settings->U32Set(name, value);
    if (old != value) changed(name);
    return true;
}

std::string settingsManagerStringGet(const std::string& name) {
    return userVar(name) ? settings->stringGet(name, standByText) : standByText;
}
bool settingsManagerBoolGet(const std::string& name) { return userVar(name) ? settings->boolGet(name, false) : false; }
int settingsManagerIntGet(const std::string& name) { return userVar(name) ? settings->intGet(name, -1) : -1; }
float settingsManagerFloatGet(const std::string& name) {
    return userVar(name) ? settings->floatGet(name, -1.0f) : -1.0f;
}
unsigned int settingsManagerU32Get(const std::string& name) { return userVar(name) ? settings->U32Get(name, 0) : 0; }

} // namespace kelo::ruv::io

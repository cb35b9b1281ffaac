#pragma once
// The settings manager decides which keys of the settings repository are user settings:
// keys that scripts may change through the console object "SettingsManager" and that are
// written back to the user settings file ("Settings/Usersettings.con") at engine shutdown.
// It keeps names only; the values stay in the settings repository. The user settings file
// is a console script of SettingsManager set commands, so loading it is running it.
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace kelo::ruv::io {

// A group of user variables that is saved together; the engine uses group 0.
enum VariableSet : std::uint32_t {
    VS_UserSettings = 0,
};

class SettingsManagerBase {
public:
    // Adds a user variable (and, with save, to the group's saved set). A name registered
    // twice is a fault of the program: an Error, and false.
    bool registerUserVar(const std::string& name, bool save, VariableSet group);
    bool registerDevVar(const std::string&, bool, VariableSet) { return true; }
    // Runs the file through the main console with the console's access level set to
    // end-user access for the run; false when the file cannot be run.
    bool load(const std::string& fileName);
    // Writes the group's variables as SettingsManager lines; false for a group without saved
    // variables or a file that cannot be written. A string value that would not read back as
    // the same single value (quotes, line breaks, control characters, a redirection, a
    // variable or constant name, "->", a line too long to run) is left out and logged.
    bool save(const std::string& fileName, VariableSet group);
    // "Registered SettingsManagerVariables" and one "name type" line per registered name.
    std::string listKeys();

    bool isUserVar(const std::string& name) const { return mNames.count(name) != 0; }

private:
    std::set<std::string> mNames;
    std::map<VariableSet, std::set<std::string>> mGroups;
};

// The one settings manager; created before the program starts, never registered with the
// class registry.
extern SettingsManagerBase* settingsManager;

// The first type under which the settings repository holds a registered name ("float",
// "int", "U32", "string", "Vec3", "bool"); empty otherwise.
std::string getType(const std::string& name);
// Whether a string value can be written into the user settings file and read back as itself.
bool isStorableSettingText(const std::string& value);

void initSettingsManager();
void shutdownSettingsManager();

// The work of the SettingsManager commands: set commands store only for user variables and
// post "ECCoreCEChangedSetting" when the value changes (true for a user variable); get
// commands answer the stand-by value ("UnSet", false, -1, -1.0, 0) for other names and for
// values the repository does not hold.
bool settingsManagerStringSet(const std::string& name, const std::string& value);
bool settingsManagerBoolSet(const std::string& name, bool value);
bool settingsManagerIntSet(const std::string& name, int value);
bool settingsManagerFloatSet(const std::string& name, float value);
bool settingsManagerU32Set(const std::string& name, unsigned int value);
std::string settingsManagerStringGet(const std::string& name);
bool settingsManagerBoolGet(const std::string& name);
int settingsManagerIntGet(const std::string& name);
float settingsManagerFloatGet(const std::string& name);
unsigned int settingsManagerU32Get(const std::string& name);

} // namespace kelo::ruv::io

// The settings manager: user variables, the user settings file written and read back, and
// the SettingsManager commands.
#include <gtest/gtest.h>

#include "ConsoleTestSupport.h"
#include "Core/EventManager.h"
#include "Core/SettingsRepostitory.h"
#include "IO/Console/ConsoleBinding.h"
#include "IO/SettingsManager.h"
#include "IO/SettingsManagerCommands.h"
#include "Math/Vector.h"

using namespace kelo::ruv;

namespace {

class ChangeListener : public IEventListener {
public:
    void handleEvent(EventCategory category, unsigned int id, EventNode*, void* data) override {
        if (category == EC_Core && id == 1) names.push_back(static_cast<const char*>(data));
    }
    std::vector<std::string> names;
};

class UserSettings : public consoletest::ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        savedManager = io::settingsManager;
        io::settingsManager = &manager;
        savedSettings = settings;
        settings = &repository;
        savedEvents = eventManager;
        eventManager = &events;
        events.registerEventHandler(EC_Core, &listener, 0);
        io::settingsManagerCommandTable().registerObjects();
    }
    void TearDown() override {
        io::settingsManagerCommandTable().unregisterObjects();
        events.unregisterEventHandler(EC_Core, &listener);
        eventManager = savedEvents;
        settings = savedSettings;
        io::settingsManager = savedManager;
        ConsoleFixture::TearDown();
    }

    io::SettingsManagerBase manager;
    SettingsRepostitory repository;
    EventManager events;
    ChangeListener listener;

private:
    io::SettingsManagerBase* savedManager = nullptr;
    ISettingsRepostitory* savedSettings = nullptr;
    IEventManager* savedEvents = nullptr;
};

TEST_F(UserSettings, SavedInTheFileFormat) {
    EXPECT_TRUE(manager.registerUserVar("b", true, io::VS_UserSettings));
    EXPECT_TRUE(manager.registerUserVar("a", true, io::VS_UserSettings));
    EXPECT_TRUE(manager.registerUserVar("title", true, io::VS_UserSettings));
    EXPECT_TRUE(manager.registerUserVar("enabled", true, io::VS_UserSettings));
    EXPECT_TRUE(manager.registerUserVar("big", true, io::VS_UserSettings));
    EXPECT_TRUE(manager.registerUserVar("pos", true, io::VS_UserSettings));
    EXPECT_TRUE(manager.registerUserVar("temp", false, io::VS_UserSettings));
    repository.intSet("b", 3);
    repository.floatSet("a", 1.5f);
    repository.stringSet("title", "my server");
    repository.boolSet("enabled", true);
    repository.U32Set("big", 4294967295u);
    repository.Vec3Set("pos", Vec3(1, 2, 3));
    repository.intSet("temp", 9);
    ASSERT_TRUE(manager.save("Settings/Usersettings.con", io::VS_UserSettings));
    EXPECT_EQ(dir->read("settings/usersettings.con"),
              "rem\nrem Settingsfile automatically saved by kzr\nrem\n"
              "SettingsManager.floatSet a 1.500000\n"
              "SettingsManager.intSet b 3\n"
              "SettingsManager.U32Set big -1\n"
              "SettingsManager.boolSet enabled 1\n"
              "SettingsManager.stringSet title \"my server\"\n");
    EXPECT_EQ(io::getType("pos"), "Vec3");
    EXPECT_EQ(io::getType("nothing"), "");
    EXPECT_EQ(manager.listKeys(), "Registered SettingsManagerVariables\na float\nb int\nbig U32\nenabled bool\n"
                                  "pos Vec3\ntemp int\ntitle string\n");
    EXPECT_FALSE(manager.save("other.con", static_cast<io::VariableSet>(7)));
    EXPECT_FALSE(dir->exists("other.con"));
}

TEST_F(UserSettings, ReadBackByRunningTheFile) {
    for (const char* n : {"a", "b", "title", "enabled", "big"}) manager.registerUserVar(n, true, io::VS_UserSettings);
    repository.floatSet("a", 0.1f);
    repository.intSet("b", -7);
    repository.stringSet("title", "a>b 'x' v_y");
    repository.boolSet("enabled", true);
    repository.U32Set("big", 3000000000u);
    ASSERT_TRUE(manager.save("Settings/Usersettings.con", io::VS_UserSettings));
    SettingsRepostitory fresh;
    settings = &fresh;
    dir->write("settings/usersettings.con",
               dir->read("settings/usersettings.con") + "SettingsManager.intSet unregistered 5\n");
    EXPECT_TRUE(manager.load("Settings/Usersettings.con"));
    EXPECT_FLOAT_EQ(fresh.floatGet("a", 0), 0.1f);
    EXPECT_EQ(fresh.intGet("b", 0), -7);
    EXPECT_EQ(fresh.stringGet("title", ""), "a>b 'x' v_y");
    EXPECT_TRUE(fresh.boolGet("enabled", false));
    EXPECT_EQ(fresh.U32Get("big", 0), 3000000000u);
    EXPECT_FALSE(fresh.intExists("unregistered"));
    EXPECT_FALSE(dir->exists("b\""));
    EXPECT_EQ(console->getAccess(), fullAccess);
    settings = &repository;
    EXPECT_FALSE(manager.load("missing.con"));
}

TEST_F(UserSettings, TextsThatWouldNotReadBackAreNotWritten) {
    for (const char* n : {"quote", "cr", "lf", "redirect", "variable", "arrow", "fine", "long", "longest"})
        manager.registerUserVar(n, true, io::VS_UserSettings);
    repository.stringSet("quote", "say \"hi\"");
    repository.stringSet("cr", "a\rb");
    repository.stringSet("lf", "a\nSettingsManager.intSet x 1");
    repository.stringSet("redirect", "x > file");
    repository.stringSet("variable", "v_x");
    repository.stringSet("arrow", "->");
    repository.stringSet("fine", "x>y");
    // A line over the 1022 characters of a script line would not be run when read back.
    const std::string prefix = "SettingsManager.stringSet longest \"";
    const std::string longest(1022 - prefix.size() - 1, 'l');
    repository.stringSet("longest", longest);
    repository.stringSet("long", longest + "llll"); // one character too many for its shorter name
    ASSERT_TRUE(manager.save("s.con", io::VS_UserSettings));
    EXPECT_EQ(dir->read("s.con"), "rem\nrem Settingsfile automatically saved by kzr\nrem\nSettingsManager.stringSet fine \"x>y\"\n" +
                                      prefix + longest + "\"\n");
    repository.stringSet("longest", "");
    ASSERT_TRUE(manager.load("s.con"));
    EXPECT_EQ(repository.stringGet("longest", ""), longest);
}

TEST_F(UserSettings, Commands) {
    manager.registerUserVar("level", true, io::VS_UserSettings);
    manager.registerUserVar("name", true, io::VS_UserSettings);
    EXPECT_EQ(handled("SettingsManager.intSet level 5", endUserAccess), "1");
    EXPECT_EQ(handled("SettingsManager.intSet level 5", endUserAccess), "1");
    EXPECT_EQ(listener.names, std::vector<std::string>{"level"}); // posted once: the value changed once
    EXPECT_EQ(handled("SettingsManager.intGet level"), "5");
    EXPECT_EQ(handled("SettingsManager.floatGet level"), "-1");
    EXPECT_EQ(handled("SettingsManager.intSet Level 6"), "0");
    EXPECT_EQ(handled("SettingsManager.intGet Level"), "-1");
    EXPECT_EQ(handled("SettingsManager.stringGet nothing"), "UnSet");
    EXPECT_EQ(handled("SettingsManager.boolGet nothing"), "0");
    EXPECT_EQ(handled("SettingsManager.U32Get nothing"), "0");
    EXPECT_EQ(handled("SettingsManager.stringSet name \"two words\""), "1");
    EXPECT_EQ(handled("SettingsManager.stringGet name"), "two words");
    EXPECT_EQ(handled("SettingsManager.intSet level abc"), ""); // does not parse: nothing runs
    EXPECT_EQ(repository.intGet("level", 0), 5);
    listener.names.clear();
    manager.registerUserVar("fresh", true, io::VS_UserSettings);
    EXPECT_EQ(handled("SettingsManager.intSet fresh -1"), "1");
    EXPECT_TRUE(listener.names.empty()); // equal to the stand-by value: no event
    EXPECT_EQ(handled("SettingsManager.intSet level"), "Too few arguments, the min no of arguments is 2!");
}

TEST(UserSettingsDeath, RegisteringANameTwiceIsAnError) {
    io::SettingsManagerBase manager;
    EXPECT_TRUE(manager.registerUserVar("x", true, io::VS_UserSettings));
    EXPECT_DEATH(manager.registerUserVar("x", true, io::VS_UserSettings), "Var x is already registred");
}

} // namespace

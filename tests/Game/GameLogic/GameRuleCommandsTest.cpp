// The argument and result rules that every game-rule command shares, shown on a small table
// of properties: texts that do not read run nothing (the value stays, an Info line names the
// command and the text), unsigned arguments take no sign, floats must be finite, and
// results print as "%g", "x/y" and "1"/"0".
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Game/GameLogic/GameRuleCommands.h"
#include "Game/Objects/Game/TemplateEnums.h"
#include "IO/Console/ConsoleBinding.h"
#include "IO/Console/ConsoleObjects.h"
#include "Math/Vector.h"
#include "support/LogCapture.h"

using namespace kelo::ruv;

namespace {

struct RuleValues {
    int team = 0;
    unsigned int tickets = 0;
    float distance = 0.0f;
    bool alive = false;
    Vec2 corner{};
    KitType kit = KTSpecops;
};
RuleValues ruleValues;
RuleValues* ruleValuesTarget() { return &ruleValues; }
using OnValues = cmd::Target<&ruleValuesTarget>;

constexpr ConsoleDecl ruleTestCommands[] = {
    cmd::group("RuleTest", fullAccess, COCDefault).dynamicNames(),
    OnValues::prop<&RuleValues::team>("team"),
    OnValues::prop<&RuleValues::tickets>("tickets").types(cmd::typeList<&gameRuleU32>).result(&gameRuleU32),
    OnValues::prop<&RuleValues::distance>("distance"),
    OnValues::prop<&RuleValues::alive>("alive"),
    OnValues::prop<&RuleValues::corner>("corner"),
    OnValues::prop<&RuleValues::kit>("kit").types(cmd::typeList<&gameRuleKitType>).result(&gameRuleKitType),
};

class GameRuleBindings : public ::testing::Test {
protected:
    void SetUp() override {
        ruleValues = RuleValues{};
        table.registerObjects();
    }
    void TearDown() override { table.unregisterObjects(); }
    // Runs "RuleTest.<function> [argument]"; "<none>" when the command is not found.
    std::string run(const std::string& object, const std::string& function, std::vector<std::string> args = {}) {
        ConsoleObject* o = mainConsoleObjects->getConsoleObject(object, function);
        if (!o) return "<none>";
        return o->execute(args.data(), static_cast<int>(args.size()));
    }
    ConsoleTable table{ruleTestCommands};
};

TEST_F(GameRuleBindings, NamesAreCaseBlindAndPropertiesAnswerToGetAndSet) {
    EXPECT_STREQ(mainConsoleObjects->getConsoleObject("RuleTest", "team")->getObjectName(), "ruleTest");
    EXPECT_EQ(run("ruletest", "TEAM", {"2"}), "");
    EXPECT_EQ(run("RULETEST", "getTeam"), "2");
    EXPECT_EQ(run("RuleTest", "SetTeam", {"1"}), "");
    EXPECT_EQ(ruleValues.team, 1);
}

TEST_F(GameRuleBindings, ResultsPrintAsTheirTypes) {
    const struct {
        const char* function;
        const char* written;
        const char* read;
    } cases[] = {
        {"distance", "20", "20"},       {"distance", "0.25", "0.25"},   {"distance", "1234567", "1.23457e+06"},
        {"distance", "850.9", "850.9"}, {"alive", "1", "1"},            {"alive", "0", "0"},
        {"corner", "1/2", "1/2"},       {"corner", "1.5,-2", "1.5/-2"}, {"corner", " 3 / 4", "3/4"},
        {"tickets", "4294967295", "4294967295"},                        {"team", "-7", "-7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + c.written);
        EXPECT_EQ(run("RuleTest", c.function, {c.written}), "");
        EXPECT_EQ(run("RuleTest", c.function), c.read);
    }
}

// A text that does not read leaves the value of the call before and is named in an Info line.
TEST_F(GameRuleBindings, UnreadableTextsRunNothingAndAreLogged) {
    const struct {
        const char* function;
        const char* good;
        const char* bad;
    } cases[] = {
        {"team", "2", "x"},
        {"team", "2", "2147483648"},
        {"team", "2", "99999999999999999999"},
        {"team", "2", ""},
        {"tickets", "7", "-1"},
        {"tickets", "7", "4294967296"},
        {"tickets", "7", "-0"},
        {"distance", "20", "inf"},
        {"distance", "20", "nan"},
        {"distance", "20", "1e39"},
        {"distance", "20", "-1e39"},
        {"alive", "1", "true"},
        {"alive", "1", "2"},
        {"corner", "1/2", "5"},
        {"corner", "1/2", "1/nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " \"" + c.bad + "\"");
        run("RuleTest", c.function, {c.good});
        const std::string before = run("RuleTest", c.function);
        kzrtest::LogCapture log;
        EXPECT_EQ(run("RuleTest", c.function, {c.bad}), "");
        EXPECT_EQ(run("RuleTest", c.function), before);
        EXPECT_TRUE(log.contains(DT_Info, std::string("ruleTest.") + c.function));
        EXPECT_TRUE(log.contains(std::string("\"") + c.bad + "\""));
    }
}

TEST_F(GameRuleBindings, KitWordsAndMedalWords) {
    const struct {
        const char* word;
        int kit;
    } kits[] = {{"Medic", 5}, {"KTMedic", 5}, {"medic", 13}, {"7", 13}, {"NoKit", 13}, {"6", 6}, {"AT", 6}};
    for (const auto& k : kits) {
        SCOPED_TRACE(k.word);
        run("RuleTest", "kit", {k.word});
        EXPECT_EQ(static_cast<int>(ruleValues.kit), k.kit);
    }
    const struct {
        const char* word;
        int medal;
    } medals[] = {{"KillingSpree", 0}, {"MKillingSpree", 0}, {"killingspree", 25}, {"AirService", 24}, {"x", 25}};
    for (const auto& m : medals) {
        std::istringstream in(m.word);
        world::Medal medal = world::MMedic;
        in >> medal;
        EXPECT_EQ(static_cast<int>(medal), m.medal) << m.word;
    }
    std::ostringstream out;
    out << world::MAirService << world::Medal(25) << world::MKillingSpree;
    EXPECT_EQ(out.str(), "MAirServiceMKillingSpree");
}

} // namespace

#include "Game/GameLogic/GameRuleCommands.h"

#include <charconv>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>

#include "Core/ISettingsRepostitory.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameLogic/ServerGameLogic.h"
#include "Game/IGame.h"
#include "Game/Objects/Game/TemplateEnums.h"
#include "IO/Console/ConsoleStreamType.h"
#include "IO/Console/ConsoleText.h"

namespace kelo::ruv {

bool gameRuleParseU32(const std::string& text, std::uint32_t& out) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && io::isConsoleSpace(*p)) ++p;
    if (p < end && *p == '+') ++p;
    if (p >= end || *p < '0' || *p > '9') return false;
    std::uint32_t v = 0;
    const auto r = std::from_chars(p, end, v, 10);
    if (r.ec != std::errc()) return false;
    out = v;
    return true;
}

namespace {

bool parseRuleU32(const std::string& text, void* out) {
    std::uint32_t v = 0;
    if (!gameRuleParseU32(text, v)) return false;
    std::memcpy(out, &v, sizeof v);
    return true;
}
void formatRuleU32(const void* v, std::string& out) {
    std::uint32_t u;
    std::memcpy(&u, v, sizeof u);
    out += std::to_string(u);
}
bool ruleU32ToNumber(const void* v, double& out) {
    std::uint32_t u;
    std::memcpy(&u, v, sizeof u);
    out = u;
    return true;
}
void ruleU32FromNumber(double d, void* out) {
    const auto u = static_cast<std::uint32_t>(d);
    std::memcpy(out, &u, sizeof u);
}

} // namespace

extern constexpr ConsoleType gameRuleU32{"U32", consoleStorageOf<std::uint32_t>(), &parseRuleU32, &formatRuleU32,
                                         &ruleU32ToNumber, &ruleU32FromNumber, true};
extern constexpr ConsoleType gameRuleUnsignedInt{"unsigned int", consoleStorageOf<std::uint32_t>(), &parseRuleU32,
                                                 &formatRuleU32, &ruleU32ToNumber, &ruleU32FromNumber, true};
KZR_DEFINE_CONSOLE_STREAM_TYPE(gameRuleKitType, KitType, "KitType")
KZR_DEFINE_CONSOLE_STREAM_TYPE(gameRuleVehicleCategory, world::VehicleCategory, "world::VehicleCategory")

bool gameRuleIsServer() { return settings && settings->boolGet("GSIsServer", false); }

IGameLogic* gameRuleLogic() { return gameLogic; }

ServerGameLogic* gameRuleServerLogic() {
    if (!gameLogic || !gameRuleIsServer()) return nullptr;
    return dynamic_cast<ServerGameLogic*>(gameLogic);
}

IGameLogic* gameRuleLogicIfServer() { return gameLogic && gameLogic->isServer() ? gameLogic : nullptr; }

ISquadManager* getServerSquadManager() {
    if (!gameRuleIsServer() || !game) return nullptr;
    return game->getSquadManager();
}

namespace world {

namespace {
const char* const medalNames[MedalCount] = {
    "MKillingSpree",     "MTankBuster",         "MTankGunner",     "MFighterPilot",     "MFighterStrafing",
    "MFighterBomber",    "MMedic",              "MEngineer",       "MEagleEye",         "MMachineGunner",
    "MGrenadier",        "MBuggyStuntman",      "MHelicopterPilot", "MHelicopterGunner", "MPurpleHeart",
    "MBazooka",          "MButcher",            "MCommanderWinning", "MCommanderSurviving", "MCommanderKills",
    "MCommanderAssasin", "MMiddleEastWins",     "MAsiaWins",       "MEuropeWins",       "MAirService",
};
} // namespace

std::ostream& operator<<(std::ostream& out, Medal m) {
    if (m >= 0 && m < MedalCount) out << medalNames[m];
    return out;
}

std::istream& operator>>(std::istream& in, Medal& m) {
    std::string word;
    in >> word;
    m = MedalCount;
    for (int i = 0; i < MedalCount; ++i) {
        if (word == medalNames[i] || word == medalNames[i] + 1) {
            m = Medal(i);
            break;
        }
    }
    return in;
}

} // namespace world

} // namespace kelo::ruv

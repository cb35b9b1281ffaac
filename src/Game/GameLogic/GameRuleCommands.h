#pragma once
// What the command tables of the game rules share (the game logic's, the score, material and
// spawn systems' and the admin commands):
//  - names are registered with the object name's first letter lowered and found without
//    regard to case; a property answers to its name with "get" or "set" in front too (the
//    console's registry does both);
//  - arguments read as their type: "int" an optional sign and decimal digits within 32 bits,
//    "U32" and "unsigned int" decimal digits only (no sign: "-1" does not read), "float" a
//    finite number ("inf", "nan" and "1e39" do not read), "bool" the numbers 0 and 1, vectors
//    their components with one separator character between them ("1/2" or "1,2");
//  - results print as "%g" floats ("20", "0.25"), "x/y" vectors and "1"/"0" bools;
//  - an argument that does not read runs nothing: the target keeps its value and the log gets
//    an Info line that names the command and the text (the binding base does this).
// Declare an unsigned argument with `.types(cmd::typeList<&gameRuleU32, ...>)` (or a result
// with `.result(&gameRuleU32)`) so that it reads strictly; the other types need nothing.
#include <cstdint>
#include <iosfwd>

#include "IO/Console/ConsoleBinding.h"

namespace kelo::ruv {

class IGameLogic;
class ServerGameLogic;
class ISquadManager;

// Unsigned 32-bit arguments of the game-rule commands, named as the commands declare them.
extern const ConsoleType gameRuleU32;         // "U32"
extern const ConsoleType gameRuleUnsignedInt; // "unsigned int"
// Decimal digits after optional blanks (and an optional '+'); false for a sign, no digits or
// a value beyond 4294967295.
bool gameRuleParseU32(const std::string& text, std::uint32_t& out);

// The kit type as GameLogic.setKit names it ("KitType"; the template scripts' reader: the
// names "KTSpecops" .. "KTAT", the same without "KT", or "0" .. "6"; any other word is 13).
extern const ConsoleType gameRuleKitType;
// The vehicle category as the combat-area commands name it ("world::VehicleCategory").
extern const ConsoleType gameRuleVehicleCategory;

// The commands of the game rules' module ("GameLogic", "Player", "LocalPlayer", "CombatArea",
// "CombatAreaManager", "Renderer"); the module registers them at init and removes them at close.
ConsoleTable& gameLogicCommandTable();

// Whether this process hosts the game (the setting "GSIsServer", false when absent).
bool gameRuleIsServer();

// Targets of the commands (null: the commands are not found, "Unknown object or method!").
// The game logic while one exists.
IGameLogic* gameRuleLogic();
// The server's game logic while one exists and this process hosts the game.
ServerGameLogic* gameRuleServerLogic();
// The game logic while one exists and runs as the server.
IGameLogic* gameRuleLogicIfServer();
// The game's squad manager while this process hosts the game.
ISquadManager* getServerSquadManager();

namespace world {

// Medals of the player records; names as listed, read with regard to case, with or without
// their leading "M"; an unknown word reads as MedalCount.
enum Medal : int {
    MKillingSpree = 0, MTankBuster, MTankGunner, MFighterPilot, MFighterStrafing, MFighterBomber, MMedic,
    MEngineer, MEagleEye, MMachineGunner, MGrenadier, MBuggyStuntman, MHelicopterPilot, MHelicopterGunner,
    MPurpleHeart, MBazooka, MButcher, MCommanderWinning, MCommanderSurviving, MCommanderKills,
    MCommanderAssasin, MMiddleEastWins, MAsiaWins, MEuropeWins, MAirService, MedalCount
};
std::ostream& operator<<(std::ostream& out, Medal m);
std::istream& operator>>(std::istream& in, Medal& m);

} // namespace world

} // namespace kelo::ruv

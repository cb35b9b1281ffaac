#pragma once
// Value types of the base template commands with their text forms: the physics kind
// (`PhysicsType`, "None" ... "Mesh") and the grip flag of a simple-object template
// (`PhysicsGripFlags`, "PGFNoGrip" ... "PGFEngineDummyGrip"), and their console converters.
#include <cstdint>
#include <iosfwd>

#include "IO/Console/ConsoleBinding.h"
#include "Physics/PhysicsGripFlags.h"
#include "Physics/PhysicsType.h"

namespace kelo::ruv::world {


// Reads one word: a flag's name, or its name with "c_" before it (case counts), or a word of
// at most three characters that starts with a number (read as the name the writer gives
// it). Anything else reads as PGFNoGrip. Sets the fail bit only when no word can be read.
std::istream& operator>>(std::istream& in, PhysicsGripFlags& flag);
// The name of a single flag; "PGFNoGrip" for any other value (0, sums, negatives).
std::ostream& operator<<(std::ostream& out, PhysicsGripFlags flag);

extern const ConsoleType physicsTypeConsole;      // "PhysicsType"
extern const ConsoleType physicsGripFlagsConsole; // "PhysicsGripFlags"

} // namespace kelo::ruv::world

KZR_CONSOLE_TYPE(kelo::ruv::world::PhysicsType, kelo::ruv::world::physicsTypeConsole)
KZR_CONSOLE_TYPE(kelo::ruv::world::PhysicsGripFlags, kelo::ruv::world::physicsGripFlagsConsole)

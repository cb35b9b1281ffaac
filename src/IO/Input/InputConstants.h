#pragma once
// The script constants that the io module defines in the main console when it starts:
// build flags, debug message types, control-map repeat modes, access levels and the
// numbers of the game and player inputs ("c_PIFire" is 8). They are never removed.
#include <string>

namespace kelo::ruv::io {

// Defines the constant with the value written in decimal.
bool addConstantHelper(const std::string& name, unsigned int value);
// Defines the constant with the value in the default stream form ("0.001", "10000", "-1").
bool addConstantFloatHelper(const std::string& name, float value);

// All of the io module's constants, in their order; names already defined keep their value.
void registerIoConstants();

} // namespace kelo::ruv::io

#pragma once
// Registers the game event classes with the global registry, once per process (later calls
// return at once). The game root calls it when it is made.
namespace kelo::ruv {

void registerGameEvents();

} // namespace kelo::ruv

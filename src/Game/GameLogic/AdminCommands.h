#pragma once
// The administrators' commands on the console object "admin" (end-user access): the map
// rotation of the running server game logic, kicks and bans, the ban list and the player
// list. The game-logic module registers the table at its init and removes it at its close.
namespace kelo::ruv {

class ConsoleTable;

ConsoleTable& adminCommandTable();

} // namespace kelo::ruv

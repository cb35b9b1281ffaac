#pragma once
// Small helpers the game-rule objects share: whether this game is a server, the round
// status, the current tick, and remote notices to one player.
#include <cstdint>

namespace kelo::ruv {
class IGame;
namespace world {
class IObject;
class IPlayer;
} // namespace world
} // namespace kelo::ruv

namespace kelo::ruv::world::rules {

// The running game answers the game-server interface.
bool isServer();
// The game logic's status (1 playing, 3 pre-round); 0 without a game logic.
int gameStatus();
// True when the game logic is the server's.
bool logicIsServer();
// An engine notice of category 2 (event id, payload of at most 52 bytes) to one player,
// through the game's send family: only while playing, or whenever connected.
void sendNotice(IPlayer* player, unsigned int eventId, const void* data, unsigned int length, bool ifPlaying);
// Destroys the object on the server and its clients (false without a running game).
bool destroyOnAll(IObject* object);
// The team of a player-controlled object; 0 for an object that is none.
int pcoTeam(IObject* object);
// The player-controlled object of the object or of its nearest ancestor, as IBase (null: none).
void* playerControlOf(IObject* object);

} // namespace kelo::ruv::world::rules

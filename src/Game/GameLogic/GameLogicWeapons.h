#pragma once
// Weapon choice helpers of the game rules: the fire messages of the pressed fire buttons
// and the sort order of weapon lists.
namespace kelo::ruv {

namespace world {
class IObject;
class IPlayer;
} // namespace world

// Bits 0, 1 and 2 (fire, alternative fire, flare fire), in that order: the player's current
// firing button, then the fire message (6) to the object.
void sendFireMessages(unsigned int fireBits, world::IPlayer* player, world::IObject* object, bool flag);
// Whether a's item index is below b's.
bool itemIndexSort(world::IObject* a, world::IObject* b);

} // namespace kelo::ruv

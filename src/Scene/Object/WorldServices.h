#pragma once
// What the object model asks of the game rules and the AI, which later parts of the game
// provide. Each is null while its provider does not exist; the object model then takes
// the path of an absent game logic or AI.
#include <string>

#include "Math/Vector.h"

namespace kelo::ruv::world {

class IObject;
class IPlayer;

class IGameLogicState {
public:
    virtual ~IGameLogicState() = default;
    // The game rules run on the server.
    virtual bool isServer() const = 0;
    // The current level has finished loading.
    virtual bool isLevelLoaded() const = 0;
    // Damage through the target's armour (the game logic's giveDamage); without game rules
    // nothing happens. The collision response's crush passes 1000 and damage type 78.
    virtual void giveDamage(IObject* target, float damage, IPlayer* attacker, IObject* damagingObject,
                            const Vec3& position, const Vec3& direction, int damageType) {
        (void)target, (void)damage, (void)attacker, (void)damagingObject, (void)position, (void)direction,
            (void)damageType;
    }
};

extern IGameLogicState* gameLogicState;

// True while an AI library is loaded and initialised.
extern bool (*isAIInstanceLoaded)();

// Latency compensation: whether enlarged entries of networked moving objects are kept
// (every initGrid sets it anew), and the largest latency to cover in seconds (0 while the
// physics does not say).
extern bool latencyCompensationEnabled;
extern float (*getMaxLatency)();
// The local player's own latency estimate in seconds (null while the physics does not say).
extern float (*getLocalLatency)(IPlayer* player);

// The player manager's look-up by name (null while there is no player manager).
extern IPlayer* (*findPlayerByName)(const std::string& name);

// The running game's destruction of an object, which also tells the clients (null while
// no game runs).
extern bool (*gameDestroyObject)(IObject* object);
// Destroys the object through the game when one runs, else through the object manager.
void destroyObjectInGame(IObject* object);

} // namespace kelo::ruv::world

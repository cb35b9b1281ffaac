#pragma once
// What the game events hand to the script host: the script event ClientCommand (30) with
// the command, the player and four integers. The script host registers itself here; null
// while there is none (the command then goes nowhere).
namespace kelo::ruv {

namespace world {
class IPlayer;
}

class IGameEventScriptHost {
public:
    virtual void handleClientCommand(int command, world::IPlayer* player, const int arguments[4]) = 0;

protected:
    ~IGameEventScriptHost() = default;
};

extern IGameEventScriptHost* gameEventScriptHost;

} // namespace kelo::ruv

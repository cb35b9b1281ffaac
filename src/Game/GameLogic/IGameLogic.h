#pragma once
// What other subsystems read of the game logic: the game status and the round-start
// state, and the reset that starts a new round. Reached through the global `gameLogic`,
// null while no game logic exists (then no round runs).
namespace kelo::ruv {

enum GameStatus : int {
    GSUnknown = 0,
    GSPlaying = 1,
    GSEndGame = 2,
    GSPreGame = 3,
    GSPaused = 4,
    GSRestart = 5,
    GSDisconnected = 6,
};

class IGameLogic {
public:
    virtual int getGameStatus() const = 0;
    // 0 after a reset; the playing update advances it through 1, 2 and 3.
    virtual int getBeginRoundState() const = 0;
    virtual void reset() = 0;

protected:
    ~IGameLogic() = default;
};

extern IGameLogic* gameLogic;

} // namespace kelo::ruv

#pragma once
// The input manager of a local player samples the control maps into input records. The
// server registers its singleton name but no class for it, so the singleton stays null:
// server-side input records come only from the network and from bots.
#include <string>

#include "Core/Base.h"

namespace kelo::ruv::io {

class PlayerInput;
class GameInput;

constexpr unsigned int IID_IInputManager = 0xBBB870AF;
constexpr unsigned int CID_InputManager = 0xBB1FC34B;

class IInputManager : public IBase {
public:
    virtual void update(int ticks, float frameTime) = 0;
    virtual int getNumEntries() = 0;
    virtual const GameInput* getNewGameInputSample() = 0;
    virtual const PlayerInput* getNewPlayerInputSample() = 0;
    virtual void advanceNextUnread() = 0;
    virtual void catchUp() = 0;
    virtual void setPlayerControlMap(const std::string& name) = 0;
    virtual void setGameControlMap(const std::string& name) = 0;
};

// The "InputManager" singleton: null on the server.
extern IInputManager* inputManager;

} // namespace kelo::ruv::io

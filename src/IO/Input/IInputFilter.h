#pragma once
// A filter that sees the local inputs before the game does: each answers whether the
// game may still use the record.
namespace kelo::ruv::io {

class GameInput;
class PlayerInput;

class IInputFilter {
public:
    virtual ~IInputFilter() = default;
    virtual bool filterGameInput(GameInput& input) = 0;
    virtual bool filterPlayerInput(PlayerInput& input) = 0;
};

} // namespace kelo::ruv::io

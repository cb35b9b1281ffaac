#pragma once
// The trigger manager of the game-rule objects as the game reaches it: one update of its
// triggers per simulation tick. Null while no trigger manager exists; callers skip it then.
namespace kelo::ruv::world {

class ITriggerManager {
public:
    virtual ~ITriggerManager() = default;
    virtual void handleUpdate(float dt, unsigned int flags) = 0;
};

extern ITriggerManager* triggerManager;

} // namespace kelo::ruv::world

#pragma once
// An effect bundle object as the console reaches it: its paused state toggles, and the new
// state goes to every effect it holds.
namespace kelo::ruv::world {

constexpr unsigned int CID_EffectBundleTemplate = 38004;

class IEffectBundle {
public:
    virtual ~IEffectBundle() = default;
    virtual void togglePause() = 0;
};

} // namespace kelo::ruv::world

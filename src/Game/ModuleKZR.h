#pragma once
// The engine's game module: the classes the engine creates for a running game (the game
// server and the player manager, which the world module publishes as the singleton
// "PlayerManager"), and the console objects Game, Vars, demo and kzrEngine.
#include <cstddef>
#include <vector>

#include "Core/IClassManager.h"

namespace kelo::ruv {

class KZREngine;

class ModuleKZR : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>& classes) override;
    void getSingletonList(std::vector<SingletonRegInfo>& singletons) override;
    bool init() override;
    void close() override;

    static IModule* create() { return new ModuleKZR(); }
};

// Starting, shutting down or hosting a game (kzrEngine.startGame, shutdownGame,
// hostServer) frees or replaces the game server. Asked for while a scope of this kind is
// open (a main-loop pass, or one of these operations with the game's own start-up
// scripts), the request would free the game under its own call: it is kept instead and
// carried out between frames, in the order asked.
class GameLifecycleScope {
public:
    GameLifecycleScope();
    ~GameLifecycleScope();
    GameLifecycleScope(const GameLifecycleScope&) = delete;
    GameLifecycleScope& operator=(const GameLifecycleScope&) = delete;
};

// Starts a game, shutting a running one down first: registering "Game" again would release
// the running game server without its shutdown. Used by kzrEngine.startGame and by the root
// object's start (after "Init.con", which may have started a game already).
bool startGameReplacing(KZREngine& engine, bool noConnect, bool unused);

// One main-loop pass within a scope, then the requests kept during it; false once the
// engine quits (the kept requests are then dropped).
bool runEngineFrame(KZREngine& engine);
// Carries out the kept requests in order, each in a scope of its own: what they ask in
// turn is kept for the next frame boundary.
void carryOutKeptGameRequests(KZREngine& engine);
void dropKeptGameRequests();
std::size_t keptGameRequestCount();

} // namespace kelo::ruv

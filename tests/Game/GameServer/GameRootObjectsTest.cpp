// The game root's helpers against the real object manager and network manager: the
// create-and-destroy of pre-stored objects, look-ups by networkable id and the static
// score networkable.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Game.h"
#include "IO/Network/INetworkableObject.h"
#include "Game/Common/NetworkManager.h"
#include "Scene/Object/SceneFixture.h"
#include "Scene/Object/WorldServices.h"
#include "support/NullGameServer.h"

namespace gamerootobjectstest {

using namespace kelo::ruv;
using namespace scenetest;

class ObjNetworkable : public io::NetworkableBase {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == io::IID_INetworkable ? this : nullptr;
    }
    void init(void*) override { ++inits; }
    void updateStateMask(unsigned int*) override {}
    bool getNetUpdate(io::BitStream&, io::BaseLineData*, unsigned int, int) override { return true; }
    bool setNetUpdate(io::BitStream&, float, bool, io::BaseLineData*, int) override { return true; }
    void predict(float) override {}
    int inits = 0;
    io::NetworkableObjectBase view;
};

// Objects of this template carry a networkable that outlives them.
class NetworkedTemplate : public TestTemplate {
public:
    world::IObject* createObject() override {
        static std::vector<std::unique_ptr<ObjNetworkable>> kept;
        world::IObject* o = TestTemplate::createObject();
        kept.push_back(std::make_unique<ObjNetworkable>());
        kept.back()->view.setObject(o);
        kept.back()->networkableObject = &kept.back()->view;
        o->networkable = kept.back().get();
        nets.push_back(kept.back().get());
        return o;
    }
    std::vector<ObjNetworkable*> nets;
};

class ObjGame : public test::NullGameSlots<Game> {
public:
    bool destroyObject(world::IObject* o) override {
        destroyed.push_back(o);
        return Game::destroyObject(o);
    }
    std::vector<world::IObject*> destroyed;
};

class ClientSideLogic : public world::IGameLogicState {
public:
    bool isServer() const override { return false; }
    bool isLevelLoaded() const override { return true; }
};

ObjNetworkable g_scoreState;

class GameRootObjects : public SceneFixture {
protected:
    GameRootObjects() : m_savedGame(game), m_savedNetwork(io::networkManager) {
        game = &m_server; // the network manager offers its descriptors to a game server
        io::networkManager = &nm;
    }
    ~GameRootObjects() override {
        manager->destroyObjects();
        io::networkManager = m_savedNetwork;
        game = m_savedGame;
        world::gameLogicState = nullptr;
        Game::setStaticNetworkables({});
    }
    test::NullGameServer m_server;
    IGame* m_savedGame;
    io::NetworkManager* m_savedNetwork;
    io::NetworkManager nm;
    ObjGame g;
};

} // namespace gamerootobjectstest

using namespace gamerootobjectstest;

TEST_F(GameRootObjects, CreateAndDestroyRegistersTheNetworkableAndDestroysThroughTheGame) {
    auto* made = new NetworkedTemplate; // the objects hold references to it
    NetworkedTemplate& networked = *made;
    g.createAndDestroyObject(&networked);
    ASSERT_EQ(networked.nets.size(), 1u);
    ASSERT_EQ(g.destroyed.size(), 1u);
    ObjNetworkable* n = networked.nets[0];
    EXPECT_GE(n->netId, io::NetworkManager::FirstAutomaticId);
    EXPECT_TRUE(n->implementationFlag); // no game logic: left as it was
    EXPECT_EQ(g.getObjectFromNetworkableId(n->netId), g.destroyed[0]);
    EXPECT_EQ(g.getObjectFromNetworkableId(1), nullptr);

    // Made by a game logic that is no server's: the networkable says so.
    ClientSideLogic client;
    world::gameLogicState = &client;
    g.createAndDestroyObject(&networked);
    ASSERT_EQ(networked.nets.size(), 2u);
    EXPECT_FALSE(networked.nets[1]->implementationFlag);
    EXPECT_NE(networked.nets[1]->netId, n->netId);

    g.createAndDestroyObject(nullptr);
    EXPECT_EQ(g.destroyed.size(), 2u);
    made->release();
}

TEST_F(GameRootObjects, ScoreStateIsTheStaticNetworkable513) {
    g.registerStaticNetworkables(); // no score manager: nothing
    EXPECT_EQ(nm.getDescriptor(StaticScoreNetworkableId), nullptr);
    Game::StaticNetworkables hooks;
    hooks.scoreManagerNetworkable = []() -> io::INetworkable* { return &g_scoreState; };
    Game::setStaticNetworkables(hooks);
    g.registerStaticNetworkables();
    EXPECT_EQ(g_scoreState.inits, 1);
    EXPECT_EQ(g_scoreState.netId, StaticScoreNetworkableId);
    EXPECT_NE(nm.getStaticDescriptors().count(StaticScoreNetworkableId), 0u);
    g.unregisterStaticNetworkables();
    EXPECT_EQ(g_scoreState.netId, 0);
    EXPECT_EQ(nm.getDescriptor(StaticScoreNetworkableId), nullptr);
}

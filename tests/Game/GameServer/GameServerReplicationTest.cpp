// The game server's side of replication: registered descriptors reach each connection's
// ghost manager by loading stage, the world database hands a joining client the static
// ghosts, and a reset of the connections keeps only static ghosts.
#include <gtest/gtest.h>

#include <memory>

#include "Game/Common/GameEventManager.h"
#include "Game/Common/GhostManager.h"
#include "Game/GameEvents/GameEventRegistration.h"
#include "Game/GameServer/GameServer.h"
#include "IO/BitStream.h"
#include "Game/Common/NetworkManager.h"

namespace gameserverreplicationtest {

using namespace kelo::ruv;

namespace {

class QuietNetworkable : public io::NetworkableBase {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == io::IID_INetworkable ? this : nullptr;
    }
    void init(void*) override {}
    void updateStateMask(unsigned int* mask) override { *mask |= changed; }
    bool getNetUpdate(io::BitStream&, io::BaseLineData*, unsigned int, int) override { return true; }
    bool setNetUpdate(io::BitStream&, float, bool, io::BaseLineData*, int) override { return true; }
    void predict(float) override {}
    unsigned int changed = 0;
};

class GameServerReplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameEvents();
        m_savedGame = game;
        m_savedManager = io::networkManager;
        game = server.get();
        io::networkManager = &nm;
    }
    void TearDown() override {
        for (auto& n : nets)
            if (n->netId && nm.getDescriptor(n->netId)) nm.removeNetworkable(n->netId);
        game = m_savedGame;
        io::networkManager = m_savedManager;
    }
    GameServerConnection* add(int id, int stage) {
        auto* c = new GameServerConnection(id == DemoConnectionId ? CDMRecording : CDMLive);
        server->insertConnection(id, c);
        c->setConnectionState(stage);
        return c;
    }
    // Registers a networkable without a world object: static for a negative priority.
    io::NetworkableDescriptor* registered(float basePriority) {
        nets.push_back(std::make_unique<QuietNetworkable>());
        nets.back()->basePriority = basePriority;
        return nm.getDescriptor(nm.addNetworkable(nets.back().get()));
    }
    // A descriptor of an object in the world, as the network manager offers it for scoping.
    io::NetworkableDescriptor* scopable(std::uint16_t netId) {
        nets.push_back(std::make_unique<QuietNetworkable>());
        nets.back()->netId = netId;
        auto d = std::make_unique<io::NetworkableDescriptor>();
        d->netId = netId;
        d->uniqueNetProperties.push_back({nets.back().get()});
        descriptors.push_back(std::move(d));
        return descriptors.back().get();
    }
    const GhostObject* ghost(int id, const io::NetworkableDescriptor* d) {
        return server->getClient(id)->getGhostManager()->findGhost(d->netId);
    }

    std::unique_ptr<GameServer, void (*)(GameServer*)> server{new GameServer(), [](GameServer* s) { s->release(); }};
    io::NetworkManager nm;
    std::vector<std::unique_ptr<QuietNetworkable>> nets;
    std::vector<std::unique_ptr<io::NetworkableDescriptor>> descriptors;
    IGame* m_savedGame = nullptr;
    io::NetworkManager* m_savedManager = nullptr;
};

} // namespace

TEST_F(GameServerReplicationTest, DescriptorsReachTheConnectionsByLoadingStage) {
    for (int stage = 0; stage <= 4; ++stage) add(10 + stage, stage);
    add(DemoConnectionId, 4);
    // Registration offers a static descriptor to every connection receiving the world.
    io::NetworkableDescriptor* fixed = registered(-1.0f);
    for (int stage = 0; stage <= 4; ++stage) {
        const GhostObject* g = ghost(10 + stage, fixed);
        EXPECT_EQ(g != nullptr, stage > 2) << stage;
        if (g) {
            EXPECT_TRUE(g->isStatic);
        }
    }
    // A scopable one only to connections in the game that have it in scope: here only the
    // recording, which takes every object.
    io::NetworkableDescriptor* scoped = scopable(900);
    server->addScopableGhost(scoped);
    for (int stage = 0; stage <= 4; ++stage) EXPECT_EQ(ghost(10 + stage, scoped), nullptr) << stage;
    ASSERT_NE(ghost(DemoConnectionId, scoped), nullptr);

    // A deleted descriptor is removed everywhere.
    server->removeGhost(scoped);
    EXPECT_EQ(ghost(DemoConnectionId, scoped)->state, GARemove);

    // Sending a descriptor whole again: everything pending, offered anew.
    GhostManager* g13 = server->getClient(13)->getGhostManager();
    io::BitStream s(1458);
    PacketStatus st;
    g13->update(1);
    g13->transmit(&s, st, 0);
    EXPECT_EQ(ghost(13, fixed)->pending.words[0], 0u);
    server->resetGhost(fixed);
    EXPECT_EQ(ghost(13, fixed)->pending.words[0], 0xFFFFFFFFu);
}

TEST_F(GameServerReplicationTest, TheFrameMasksReachEveryConnection) {
    add(1, 4);
    io::NetworkableDescriptor* fixed = registered(-1.0f);
    GhostManager* g = server->getClient(1)->getGhostManager();
    io::BitStream s(1458);
    PacketStatus st;
    g->update(1);
    g->transmit(&s, st, 0);
    ASSERT_EQ(ghost(1, fixed)->pending.words[0], 0u);
    nets.back()->changed = 0x6;
    server->updateStateMasks();
    EXPECT_EQ(ghost(1, fixed)->pending.words[0], 0x6u);
}

TEST_F(GameServerReplicationTest, TheWorldDatabaseEndsWithTheCompletionRequestAndResetsKeepStaticGhosts) {
    io::NetworkableDescriptor* fixed = registered(-1.0f);
    GameServerConnection* c = add(1, 2);
    c->setGhosting(false);
    const std::size_t before = c->getGameEventManager()->getSendQueueSize();
    server->clientSendDatabase(1);
    EXPECT_EQ(c->getConnectionState(), 3);
    EXPECT_TRUE(c->getGhosting());
    ASSERT_NE(ghost(1, fixed), nullptr);
    // Without players, objects or spawn groups: the round's state, then the completion request.
    ASSERT_EQ(c->getGameEventManager()->getSendQueueSize(), before + 2);
    EXPECT_EQ(c->getGameEventManager()->peekSendQueue(before)->getType(), GEBeginRound);
    EXPECT_EQ(c->getGameEventManager()->peekSendQueue(before + 1)->getType(), GEPostRemote);

    // A scoped ghost goes with a reset of the connections, the static one stays pending.
    c->setConnectionState(4);
    io::NetworkableDescriptor* scoped = scopable(900);
    c->getGhostManager()->ghostObject(scoped, 1.0f, false);
    server->resetConnections();
    EXPECT_FALSE(c->getGhosting());
    EXPECT_EQ(ghost(1, scoped), nullptr);
    ASSERT_NE(ghost(1, fixed), nullptr);
    EXPECT_EQ(ghost(1, fixed)->pending.words[0], 0xFFFFFFFFu);
    server->confirmReset(1);
    EXPECT_TRUE(c->getGhosting());
}

} // namespace gameserverreplicationtest

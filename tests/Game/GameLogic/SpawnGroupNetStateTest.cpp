// Spawn-group replication: the quantised position, the server group's mask and writer
// against a client copy's reader, unreadable updates, and a joining client's groups.
#include "Game/GameLogic/GameLogicFixture.h"
#include "Game/GameLogic/SpawnSystem/SpawnGroup.h"
#include "Game/GameLogic/SpawnSystem/SpawnGroupNetState.h"
#include "IO/BitStream.h"

namespace spawngroupnettest {

using namespace gamelogictest;

class SpawnGroupReplication : public GameLogicFixture {
protected:
    SpawnGroupReplication() {
        pointTemplate = makeTemplate("spawnpoint_t");
        copy.init(nullptr);
    }
    ~SpawnGroupReplication() override {
        for (FakeSpawnPoint* p : points) p->release();
    }
    // A static group with one point at (x, 0, z).
    SpawnGroup* groupAt(int id, float x, float z) {
        auto* point = new FakeSpawnPoint(pointTemplate);
        point->setAbsolutePosition(Vec3(x, 0.0f, z));
        point->group = id;
        points.push_back(point);
        EXPECT_TRUE(spawns->addSpawnPoint(point, -1));
        return static_cast<SpawnGroup*>(spawns->getSpawnGroup(id));
    }
    // One update of the group read by the client copy; returns the mask.
    unsigned int send(SpawnGroup* g) {
        unsigned int mask = 0;
        g->updateStateMask(&mask);
        s.clear();
        EXPECT_TRUE(g->getNetUpdate(s, nullptr, mask, io::StatePrecisionGhost));
        bits = s.getWritePosition();
        s.startReading();
        // The copy answers as a client's: its position is what it was given.
        game = nullptr;
        EXPECT_TRUE(copy.setNetUpdate(s, 0.0f, false, nullptr, 0));
        game = &server;
        EXPECT_EQ(s.getReadPosition(), bits);
        return mask;
    }
    Vec3 copyPosition() {
        game = nullptr;
        const Vec3 p = *copy.getPos();
        game = &server;
        return p;
    }

    scenetest::TestTemplate* pointTemplate = nullptr;
    std::vector<FakeSpawnPoint*> points;
    SpawnGroup copy;
    io::BitStream s{64};
    unsigned int bits = 0;
};

TEST_F(SpawnGroupReplication, PositionsAreQuantisedOverTheWorldSize) {
    // x and z = -x.
    const struct {
        float x;
        std::uint8_t xByte, zByte;
    } cases[] = {{0.0f, 127, 127}, {512.0f, 255, 0}, {-600.0f, 0, 255}, {-512.0f, 0, 255}, {256.0f, 191, 63}};
    int id = 1;
    for (const auto& c : cases) {
        std::uint8_t x = 1, z = 1;
        groupAt(id++, c.x, -c.x)->getUnsignedWorldPosition(&x, &z);
        EXPECT_EQ(x, c.xByte) << c.x;
        EXPECT_EQ(z, c.zByte) << c.x;
    }

    // The client spreads the bytes over its own world size.
    settings->intSet("GLSWorldSizeX", 2048);
    settings->intSet("GLSWorldSizeZ", 2048);
    SpawnGroup* g = groupAt(10, 5000.0f, -5000.0f);
    EXPECT_EQ(send(g) & SGMPosition, static_cast<unsigned int>(SGMPosition));
    EXPECT_FLOAT_EQ(copyPosition().x, 1024.0f);
    EXPECT_FLOAT_EQ(copyPosition().z, -1024.0f);
}

TEST_F(SpawnGroupReplication, FieldsTravelInTheirWidths) {
    SpawnGroup* g = groupAt(3, 0.0f, 0.0f);
    g->setTeam(2);
    g->setSquad(4);
    send(g);
    EXPECT_EQ(copy.getTeam(), 2);
    EXPECT_EQ(copy.getSquad(), 4);
    EXPECT_TRUE(copy.getHasSpawnPoints());

    // A team of -1 goes out as its low 4 bits and comes back as 15; squad -1 travels as 0.
    g->setTeam(-1);
    g->setSquad(-1);
    EXPECT_EQ(send(g), static_cast<unsigned int>(SGMTeam | SGMSquad));
    EXPECT_EQ(bits, 6u + 4u + 8u);
    s.setReadPosition(6);
    std::uint32_t team = 0, squad = 9;
    s.readUInt(team, 4);
    s.readUInt(squad, 8);
    EXPECT_EQ(team, 15u);
    EXPECT_EQ(squad, 0u);
    EXPECT_EQ(copy.getTeam(), 15);
    EXPECT_EQ(copy.getSquad(), -1);

    // Nothing changed: the mask alone, and the copy stays as it is.
    EXPECT_EQ(send(g), 0u);
    EXPECT_EQ(bits, 6u);
    EXPECT_EQ(copy.getTeam(), 15);

    // Only-for-AI and active.
    points.back()->onlyForAI = true;
    g->setOnlyForAI(true);
    g->setActive(false);
    EXPECT_EQ(send(g), static_cast<unsigned int>(SGMOnlyForAI | SGMActive));
    EXPECT_TRUE(copy.getOnlyForAI());
    game = nullptr;
    EXPECT_FALSE(copy.getActive(false));
    game = &server;
}

TEST_F(SpawnGroupReplication, AnUpdateThatDoesNotReadWholeChangesNothing) {
    SpawnGroup* g = groupAt(4, 100.0f, 100.0f);
    g->setTeam(1);
    g->setSquad(3);
    unsigned int mask = 0;
    g->updateStateMask(&mask);
    s.clear();
    ASSERT_TRUE(g->getNetUpdate(s, nullptr, 0x3F, 0));
    const unsigned int size = s.getWritePosition();
    const std::vector<std::uint8_t> bytes(s.getBuffer(), s.getBuffer() + s.getByteSize());
    const int teamBefore = copy.getTeam();
    for (unsigned int cut = 0; cut < size; ++cut) {
        io::BitStream r(16);
        r.setData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        r.setBitSize(cut);
        r.startReading();
        EXPECT_FALSE(copy.setNetUpdate(r, 0.0f, false, nullptr, 0)) << cut;
        EXPECT_FALSE(r.getError());
        EXPECT_EQ(copy.getTeam(), teamBefore);
        EXPECT_EQ(copy.getSquad(), -1);
    }
}

TEST_F(SpawnGroupReplication, AJoiningClientReceivesEveryGroupInIdOrder) {
    for (int id : {7, 2, 9, 1, 5, 3, 10, 4, 8, 6}) groupAt(id, 10.0f * id, 0.0f);
    server.sent.clear();
    EXPECT_TRUE(spawns->createAllSpawnGroupsOnClient(4));
    const std::vector<Sent> sent = server.of(GECreateSpawnGroupEvent);
    ASSERT_EQ(sent.size(), 10u);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].to, 4u);
        EXPECT_EQ(sent[i].a, static_cast<int>(i + 1));
        EXPECT_EQ(sent[i].b, static_cast<int>((10.0f * (i + 1) + 512.0f) / 1024.0f * 255.0f));
    }
    EXPECT_EQ(server.sent.size(), 10u);
}

} // namespace spawngroupnettest

// The spawn-point template's saved lines.
#include "Game/GameLogic/SpawnSystem/SpawnPointTemplate.h"
#include "IO/MemStream.h"
#include "gtest/gtest.h"

namespace gamelogictest {
namespace {

using namespace kelo::ruv;

std::string savedLines(SpawnPointTemplate& t) {
    auto* stream = new io::MemStream();
    io::IMemStream* s = stream;
    EXPECT_TRUE(t.makeScript(s));
    std::string text(reinterpret_cast<const char*>(s->getPtr()), s->getSize());
    s->release();
    const std::size_t own = text.find("ObjectTemplate.set");
    return own == std::string::npos ? std::string() : text.substr(own);
}

TEST(SpawnPointTemplate, SavesOnlyWhatDiffersFromTheDefaults) {
    SpawnPointTemplate plain;
    EXPECT_EQ(savedLines(plain), "");
    EXPECT_EQ(plain.getControlPointId(), 0xFFFFFFFFu);
    Vec3 rotation(1.0f, 2.0f, 3.0f);
    plain.setSpawnRotation(rotation);
    EXPECT_FLOAT_EQ(plain.getSpawnRotation().y, 0.0f);

    SpawnPointTemplate t;
    t.setSpawnPositionOffset(Vec3(0.0f, 1.5f, 0.0f));
    t.setControlPointId(3);
    t.setGroup(2);
    t.setScatterSpawnPositions(true);
    t.setMinSpawnHeight(50.0f);
    t.setActive(false);
    EXPECT_EQ(savedLines(t),
              "ObjectTemplate.setSpawnPositionOffset 0/1.5/0\n"
              "ObjectTemplate.setGroup 2\n"
              "ObjectTemplate.setControlPointId 3\n"
              "ObjectTemplate.setScatterSpawnPositions 1\n");
}

} // namespace
} // namespace gamelogictest

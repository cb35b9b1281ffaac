#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "Core/SettingsRepostitory.h"
#include "Game/GameServer/MapList.h"
#include "Game/Persistence/ModInfo.h"
#include "FakeGameServer.h"
#include "support/ClassRegistry.h"
#include "support/LogCapture.h"
#include "support/ScratchFiles.h"

using namespace kelo::ruv;

namespace {

// A fresh list on a server, with a catalogue whose current mod has the level "harbour"
// (game modes gpm_cq and gpm_tdm) and the level "Dunes" (gpm_cq).
class MapListTest : public ::testing::Test {
protected:
    MapListTest() : registry({{CID_ModInfo, ModInfoClassName, &ModInfo::create}}), m_previous(settings) {
        settings = &repo;
        repo.stringSet("GSModDirectory", "mods/kzr");
        desc("harbour", "<map><modes><mode type=\"gpm_cq\"/><mode type=\"GPM_TDM\"/></modes></map>");
        desc("dunes", "<map><modes><mode type=\"gpm_cq\"/></modes></map>");
    }
    ~MapListTest() override { settings = m_previous; }

    static void desc(const std::string& level, const std::string& text) {
        std::string dir = "mods";
        for (const std::string& part : {std::string("kzr"), std::string("levels"), level, std::string("info")}) {
            mkdir(dir.c_str(), 0755);
            dir += "/" + part;
        }
        mkdir(dir.c_str(), 0755);
        std::ofstream(dir + "/" + level + ".desc") << text;
    }
    std::vector<std::uint8_t> block() {
        const unsigned char* b = list.getDataBlock();
        return std::vector<std::uint8_t>(b, b + list.getDataBlockSize());
    }

    kzrtest::ScratchFileManager files;
    kzrtest::ScopedClassRegistry registry;
    SettingsRepostitory repo;
    ISettingsRepostitory* m_previous;
    kzrtest::FakeGameServer server;
    MapList list;
};

} // namespace

TEST_F(MapListTest, ValidationThroughTheCatalogue) {
    kzrtest::LogCapture log;
    EXPECT_FALSE(list.appendEntry("nowhere", "gpm_cq", 0, false));
    EXPECT_TRUE(log.contains(DT_Info, "could not add to maplist. map not found:nowhere gameMode:gpm_cq"));
    EXPECT_FALSE(list.appendEntry("dunes", "gpm_tdm", 0, false));
    EXPECT_TRUE(log.contains(DT_Info, "could not add to maplist. gameMode not found:dunes gameMode:gpm_tdm"));
    EXPECT_EQ(list.getMapCount(), 0);
    EXPECT_TRUE(list.appendEntry("HARBOUR", "gpm_tdm", 100, false));
    EXPECT_TRUE(list.appendEntry("dunes", "SP1", -3, false));
    ASSERT_EQ(list.getMapCount(), 2);
    EXPECT_EQ(list.getEntry(0)->mapName, "HARBOUR"); // kept as given
    EXPECT_EQ(list.getEntry(0)->size, 64);
    EXPECT_EQ(list.getEntry(1)->size, 0);
    EXPECT_EQ(list.getIndexFromName("dunes"), 1);
    EXPECT_EQ(list.getIndexFromName("Dunes"), -1);

    // Names that could not be written back, or that the block could not carry.
    log.clear();
    EXPECT_FALSE(list.appendEntry("dunes\" x", "gpm_cq", 0, false));
    EXPECT_FALSE(list.appendEntry("dunes", "gpm_cq\n", 0, false));
    EXPECT_FALSE(list.appendEntry(std::string(70000, 'a'), "gpm_cq", 0, false));
    EXPECT_EQ(list.getMapCount(), 2);
}

TEST_F(MapListTest, InsertRemoveAndTheCurrentIndex) {
    EXPECT_FALSE(list.insertEntry(0, "dunes", "gpm_cq", 0, false)); // empty list
    ASSERT_TRUE(list.appendEntry("dunes", "gpm_cq", 0, false));
    ASSERT_TRUE(list.appendEntry("harbour", "gpm_cq", 0, false));
    EXPECT_FALSE(list.insertEntry(2, "dunes", "gpm_cq", 0, false)); // behind the last
    list.setCurrentMap(1, false);
    ASSERT_TRUE(list.insertEntry(1, "dunes", "gpm_cq", 16, false));
    EXPECT_EQ(list.getCurrentMap(), 2); // the same entry stays current
    EXPECT_EQ(list.getEntry(2)->mapName, "harbour");
    EXPECT_TRUE(list.removeEntry(2, false));
    EXPECT_EQ(list.getCurrentMap(), 1);
    list.setCurrentMap(0, false);
    EXPECT_FALSE(list.removeEntry(5, false));
    EXPECT_FALSE(list.removeEntry(-1, false));
    EXPECT_TRUE(list.removeEntry(1, false)); // after the current one
    EXPECT_EQ(list.getCurrentMap(), 0);
    EXPECT_TRUE(list.removeEntry(0, false));
    EXPECT_EQ(list.getCurrentMap(), -1);
    EXPECT_EQ(list.getEntry(-1), nullptr);
}

TEST_F(MapListTest, ListingsAndTheBlock) {
    desc("a", "<map><modes><mode type=\"b\"/></modes></map>");
    ASSERT_TRUE(list.appendEntry("a", "b", 0, false));
    list.setCurrentMap(0, false);
    EXPECT_EQ(block(), (std::vector<std::uint8_t>{1, 0, 0, 0, 1, 0, 'a', 1, 0, 'b', 0, 0}));
    list.setCurrentMap(-1, false);
    EXPECT_EQ(block()[2], 0xFF);
    EXPECT_EQ(block()[3], 0xFF);
    ASSERT_TRUE(list.appendEntry("harbour", "gpm_cq", 32, false));
    EXPECT_EQ(list.formatListForConsole(false), "0: \"a\" b\n1: \"harbour\" gpm_cq 32\n");
    EXPECT_EQ(list.formatListForConsole(true), "a b 0\nharbour gpm_cq 32\n");

    // The receiving side reads it back, and stops at a short block's end.
    MapList other;
    const std::vector<std::uint8_t> b = block();
    ASSERT_TRUE(other.updateFromDataBlock(b.data(), static_cast<unsigned int>(b.size())));
    EXPECT_EQ(other.formatListForConsole(true), list.formatListForConsole(true));
    EXPECT_EQ(other.getCurrentMap(), 65535);
    for (std::size_t cut = 0; cut < b.size(); ++cut)
        EXPECT_FALSE(other.updateFromDataBlock(b.data(), static_cast<unsigned int>(cut))) << cut;
    const std::uint8_t lying[] = {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 'x'};
    EXPECT_FALSE(other.updateFromDataBlock(lying, sizeof lying));
}

TEST_F(MapListTest, ModifiableOnlyOnAServerOrForced) {
    kzrtest::FakeGameServer* none = nullptr;
    (void)none;
    IGame* kept = game;
    game = nullptr;
    EXPECT_EQ(MapList::consoleWriteAccess(), nullptr);
    EXPECT_FALSE(list.appendEntry("dunes", "gpm_cq", 0, false));
    EXPECT_FALSE(list.clear(false));
    EXPECT_TRUE(list.appendEntry("dunes", "gpm_cq", 0, true));
    EXPECT_FALSE(list.isModifiable()); // the force lasts one call
    game = kept;
    EXPECT_EQ(MapList::consoleWriteAccess(), MapList::instance());
}

TEST_F(MapListTest, SaveWritesAppendLines) {
    EXPECT_FALSE(list.save());
    ASSERT_TRUE(list.appendEntry("harbour", "gpm_cq", 32, false));
    ASSERT_TRUE(list.appendEntry("dunes", "gpm_cq", 0, false));
    list.setConfigFile("mods/kzr/settings/maplist.con");
    ASSERT_TRUE(list.save());
    EXPECT_EQ(kzrtest::readDiskFile("mods/kzr/settings/maplist.con"),
              "maplist.append \"harbour\" \"gpm_cq\" 32\nmaplist.append \"dunes\" \"gpm_cq\" 0\n");
    // A shorter list replaces the whole file, an empty one leaves it empty.
    ASSERT_TRUE(list.removeEntry(0, false));
    ASSERT_TRUE(list.save());
    EXPECT_EQ(kzrtest::readDiskFile("mods/kzr/settings/maplist.con"), "maplist.append \"dunes\" \"gpm_cq\" 0\n");
    ASSERT_TRUE(list.clear(false));
    ASSERT_TRUE(list.save());
    EXPECT_EQ(kzrtest::readDiskFile("mods/kzr/settings/maplist.con"), "");
    kzrtest::LogCapture log;
    list.setConfigFile("/tmp/../etc/kzr_maplist.con");
    EXPECT_FALSE(list.save());
}

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "Core/ISettingsRepostitory.h"
#include "Core/SettingsRepostitory.h"
#include "Game/Persistence/ModInfo.h"
#include "support/LogCapture.h"
#include "support/ScratchFiles.h"

using namespace kelo::ruv;

namespace {

void makeDirs(const std::string& path) {
    for (std::size_t i = path.find('/'); ; i = path.find('/', i + 1)) {
        mkdir(path.substr(0, i).c_str(), 0755);
        if (i == std::string::npos) break;
    }
}
void writeFile(const std::string& path, const std::string& text) {
    makeDirs(path.substr(0, path.rfind('/')));
    std::ofstream(path, std::ios::binary) << text;
}
std::string levelDesc(const std::string& dirName) { return "levels/" + dirName + "/info/" + dirName + ".desc"; }

const char* harbourDesc =
    "<map gsid=\"601\"><name>Harbour Day</name><briefing locid=\"B1\">Go</briefing>"
    "<modes><mode type=\"gpm_cq\"><maptype players=\"16\" ai=\"1\">small</maptype>"
    "<maptype players=\"32\" type=\"big\" locid=\"L\">large</maptype></mode>"
    "<other/></modes></map>";

// A settings repository with GSModDirectory set while the object lives.
class ModDirectory {
public:
    explicit ModDirectory(const std::string& dir) : m_previous(settings) {
        settings = &m_repo;
        m_repo.stringSet("GSModDirectory", dir);
    }
    ~ModDirectory() { settings = m_previous; }

private:
    ISettingsRepostitory* m_previous;
    SettingsRepostitory m_repo;
};

class ModInfoTest : public ::testing::Test {
protected:
    kzrtest::ScratchFileManager files;
    ModInfo info;
};

} // namespace

TEST_F(ModInfoTest, ReadsModsLevelsModesAndMapTypes) {
    writeFile("mods/alpha/mod.desc", "<anything><Title>A</Title><version>1</version><title>B</title></anything>");
    writeFile("mods/alpha/" + levelDesc("harbour"), harbourDesc);
    writeFile("mods/alpha/" + levelDesc("dunes"),
              "<map><name>Dunes</name><modes><mode type=\"GPM_CQ\"/><mode type=\"sp2\"/></modes></map>");
    makeDirs("mods/alpha/levels/nodesc");
    makeDirs("mods/extra");
    ModDirectory current("mods/Alpha");

    std::vector<IModInfo::Mod>& mods = info.getModList();
    ASSERT_EQ(mods.size(), 2u);
    IModInfo::Mod* alpha = info.getModFromName("ALPHA");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->dir, "mods/alpha");
    EXPECT_EQ(alpha->title, "B"); // a later element replaces an earlier one
    EXPECT_EQ(alpha->version, "1");
    ASSERT_EQ(alpha->maps.size(), 2u); // the level without a description is left out
    EXPECT_EQ(alpha->gameModes.size(), 2u); // gpm_cq once, then sp2
    EXPECT_EQ(info.getCurrentMod(), alpha);
    IModInfo::Mod* extra = info.getModFromName("extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra->maps.empty());
    EXPECT_TRUE(extra->title.empty());

    IModInfo::Map* harbour = info.findMapFromCurrentMod("HARBOUR");
    ASSERT_NE(harbour, nullptr);
    EXPECT_EQ(harbour->gsid, 601);
    EXPECT_EQ(harbour->name, "Harbour Day");
    EXPECT_EQ(harbour->briefingLocid, "B1");
    ASSERT_EQ(harbour->gameModes.size(), 1u);
    const IModInfo::GameMode& cq = harbour->gameModes[0];
    EXPECT_EQ(cq.type, "gpm_cq");
    ASSERT_EQ(cq.mapTypes.size(), 2u);
    EXPECT_EQ(cq.mapTypes[0].players, 16);
    EXPECT_TRUE(cq.mapTypes[0].ai);
    EXPECT_EQ(cq.mapTypes[0].text, "small");
    EXPECT_EQ(cq.mapTypes[1].players, 32);
    EXPECT_FALSE(cq.mapTypes[1].ai);
    EXPECT_EQ(cq.mapTypes[1].type, "big");

    EXPECT_EQ(info.getMapFromGameSpyId(601), harbour);
    EXPECT_EQ(info.getMapFromGameSpyId(-1)->name, "Dunes");
    EXPECT_EQ(info.getMapNameFromMap("harbour"), "Harbour Day");
    EXPECT_EQ(info.getMapNameFromMap("nowhere"), "nowhere");
    EXPECT_EQ(info.getMapPathFromMap("HARBOUR"), "harbour");

    // Built once: a level added later is not seen by this catalogue.
    writeFile("mods/alpha/" + levelDesc("late"), "<map/>");
    EXPECT_EQ(&info.getModList(), &mods);
    EXPECT_EQ(alpha->maps.size(), 2u);
}

TEST_F(ModInfoTest, HostileDescriptionsAreSkippedOrReadAsDefaults) {
    writeFile("mods/m/mod.desc", "<mod><title>unterminated");
    writeFile("mods/m/" + levelDesc("empty"), "");
    writeFile("mods/m/" + levelDesc("junk"), "not xml at all");
    writeFile("mods/m/" + levelDesc("badnums"),
              "<map gsid=\"abc\"><modes><mode type=\"x\"><maptype players=\"lots\" ai=\"yes\"/>"
              "<maptype players=\"99999999999\"/></mode></modes></map>");
    writeFile("mods/m/" + levelDesc("big"), "<map>" + std::string(5u << 20, ' ') + "</map>");
    ModDirectory current("mods/m");
    kzrtest::LogCapture log;
    info.getModList();
    IModInfo::Mod* m = info.getCurrentMod();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->maps.size(), 1u);
    const IModInfo::Map& bad = m->maps[0];
    EXPECT_EQ(bad.dirName, "badnums");
    EXPECT_EQ(bad.gsid, -1);
    ASSERT_EQ(bad.gameModes[0].mapTypes.size(), 2u);
    EXPECT_EQ(bad.gameModes[0].mapTypes[0].players, 0);
    EXPECT_FALSE(bad.gameModes[0].mapTypes[0].ai);
    EXPECT_EQ(bad.gameModes[0].mapTypes[1].players, 0);
    EXPECT_TRUE(log.contains(DT_Log, "gsid \"abc\""));
    EXPECT_TRUE(log.contains(DT_Log, "players \"lots\""));
}

TEST_F(ModInfoTest, NoModsDirectoryAndLookUpsWithoutCurrentMod) {
    ModDirectory current("mods/none");
    EXPECT_TRUE(info.getModList().empty());
    EXPECT_EQ(info.getCurrentMod(), nullptr);
    EXPECT_EQ(info.findMapFromCurrentMod("x"), nullptr);
    EXPECT_EQ(info.getMapPathFromMap("x"), "x");
}

TEST(ModInfoNames, GameModeNamesAndDirNames) {
    ModInfo info;
    info.addNameForGameMode("gpm_cq", "Conquest");
    info.addNameForGameMode("GPM_TDM", "Team");
    EXPECT_EQ(info.getNameFromGameMode("GPM_CQ"), "Conquest");
    EXPECT_EQ(info.getNameFromGameMode("gpm_cq"), "Conquest");
    EXPECT_EQ(info.getNameFromGameMode("GPM_TDM"), "Unknown Gamemode");
    EXPECT_EQ(makeDirName("abc_client.zip"), "abc");
    EXPECT_EQ(makeDirName("abc_server.zip"), "abc");
    EXPECT_EQ(makeDirName("abc.zip"), "abc.zip");
    EXPECT_TRUE(info.getModInfo());
    EXPECT_EQ(info.queryInterface(IID_IModInfo), &info);
    EXPECT_EQ(info.queryInterface(IID_IBase), &info);
    EXPECT_EQ(info.queryInterface(42), nullptr);
    int dummy = 0;
    EXPECT_EQ(ModInfo::create(IID_IModInfo, reinterpret_cast<IBase*>(&dummy)), nullptr);
}

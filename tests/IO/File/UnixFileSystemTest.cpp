#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "FileTestSupport.h"
#include "IO/File/UnixFileSystem.h"

using namespace kelo::ruv;
using namespace kelo::ruv::io;
using namespace kzrtest;

namespace {
class UnixFileSystemTest : public ::testing::Test {
protected:
    ScratchDir dir;
    UnixFileSystem fs;
};
} // namespace

TEST_F(UnixFileSystemTest, NamesAreLowerCasedBeforeTheDisk) {
    writeDiskFile("objects/vehicles/tank.con", "tank");
    writeDiskFile("objects/vehicles/Upper.con", "upper");
    IStream* s = fs.open("Objects\\Vehicles\\Tank.CON", FM_Open, FA_Read, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(readAll(s), "tank");
    s->release();
    EXPECT_EQ(fs.open("objects/vehicles/Upper.con", FM_Open, FA_Read, 0), nullptr);
    EXPECT_TRUE(fs.fileExists("OBJECTS/vehicles"));
    EXPECT_FALSE(fs.fileExists("objects/nothing"));
    // A directory is no file to open.
    EXPECT_EQ(fs.open("objects", FM_Open, FA_Read, 0), nullptr);
}

TEST_F(UnixFileSystemTest, OperatorPrefixKeepsItsSpelling) {
    makeDirs("Mods/KZR");
    writeDiskFile("Mods/KZR/settings/a.con", "a");
    std::list<std::string> paths = {"", "Mods/KZR"};
    fs.setVerbatimPrefixes(paths);
    EXPECT_EQ(fs.toDiskPath("mods/kzr/Settings\\A.con"), "Mods/KZR/settings/a.con");
    EXPECT_TRUE(fs.fileExists("Mods/KZR/Settings/A.con"));
    EXPECT_EQ(fs.toDiskPath("Other/B.con"), "other/b.con");
}

TEST_F(UnixFileSystemTest, OperatorFilesKeepTheirWholeSpellingAndNothingElse) {
    fs.setVerbatimFiles({"/Srv/Conf/Server Settings.con", "Local/MapList.con", "Dir/"});
    const struct {
        const char* name;
        const char* disk;
    } cases[] = {
        {"/Srv/Conf/Server Settings.con", "/Srv/Conf/Server Settings.con"},
        {"/srv/conf/server settings.CON", "/Srv/Conf/Server Settings.con"},
        {"\\Srv\\Conf\\Server Settings.con", "/Srv/Conf/Server Settings.con"},
        {"/Srv/Other/../Conf/Server Settings.con", "/Srv/Conf/Server Settings.con"},
        {"/Srv/Conf/Server Settings.con.bak", "/srv/conf/server settings.con.bak"},
        {"/Srv/Conf/Other.con", "/srv/conf/other.con"},
        {"local/maplist.con", "Local/MapList.con"},
        {"Mods/KZR/Local/MapList.con", "mods/kzr/local/maplist.con"},
        {"Dir/A.con", "dir/a.con"}, // a directory is no operator file
    };
    for (const auto& c : cases) EXPECT_EQ(fs.toDiskPath(c.name), c.disk) << c.name;

    // Through the disk: a file beside the operator's with capitals stays unreachable.
    makeDirs("Op");
    writeDiskFile("Op/Maps.con", "maps");
    writeDiskFile("Op/Other.con", "other");
    fs.setVerbatimFiles({dir.path() + "/Op/Maps.con"});
    EXPECT_TRUE(fs.fileExists(dir.path() + "/op/maps.con"));
    EXPECT_FALSE(fs.fileExists(dir.path() + "/Op/Other.con"));
}

TEST_F(UnixFileSystemTest, OpenModes) {
    writeDiskFile("f.txt", "content");
    EXPECT_EQ(fs.open("f.txt", FM_CreateNew, FA_Write, 0), nullptr);
    IStream* s = fs.open("f.txt", FM_OpenOrCreate, FA_ReadWrite, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->canRead());
    EXPECT_TRUE(s->canWrite());
    EXPECT_EQ(readAll(s), "content");
    s->release();
    s = fs.open("f.txt", FM_Create, FA_Write, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->canRead());
    EXPECT_TRUE(s->canWrite());
    s->release();
    EXPECT_EQ(readDiskFile("f.txt"), "");
    EXPECT_EQ(fs.open("missing.txt", FM_Open, FA_Read, 0), nullptr);
}

TEST_F(UnixFileSystemTest, CreatedDirectoriesAndFilesGetTheirModes) {
    const mode_t old = umask(022);
    ASSERT_TRUE(fs.writeFile("a/b/c/file.txt", "xyz", 3, false));
    umask(old);
    struct stat st;
    ASSERT_EQ(stat("a/b", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    ASSERT_EQ(stat("a/b/c/file.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs.writeFile("a/b/c/file.txt", "q", 1, false));
    EXPECT_TRUE(fs.writeFile("a/b/c/file.txt", "q", 1, true));
    EXPECT_EQ(readDiskFile("a/b/c/file.txt"), "q");
}

TEST_F(UnixFileSystemTest, CopyIsARealCopyAndNeverReplaces) {
    writeDiskFile("src.txt", "original bytes");
    ASSERT_TRUE(fs.copyFile("src.txt", "copy.txt", true));
    // Truncating the copy must leave the source alone.
    IStream* s = fs.open("copy.txt", FM_Create, FA_Write, 0);
    ASSERT_NE(s, nullptr);
    s->release();
    EXPECT_EQ(readDiskFile("src.txt"), "original bytes");
    EXPECT_EQ(readDiskFile("copy.txt"), "");

    writeDiskFile("other.txt", "old");
    EXPECT_FALSE(fs.copyFile("src.txt", "other.txt", false));
    EXPECT_FALSE(fs.copyFile("src.txt", "other.txt", true));
    EXPECT_EQ(readDiskFile("other.txt"), "old");
    EXPECT_FALSE(fs.copyFile("missing.txt", "new.txt", false));
    EXPECT_FALSE(diskFileExists("new.txt"));

    EXPECT_TRUE(fs.moveFile("other.txt", "moved.txt"));
    EXPECT_FALSE(fs.moveFile("other.txt", "moved2.txt"));
    EXPECT_TRUE(fs.deleteFile("moved.txt"));
    EXPECT_FALSE(fs.deleteFile("moved.txt"));
}

TEST_F(UnixFileSystemTest, ReadFileTakesWhatFits) {
    writeDiskFile("r.bin", "0123456789");
    char buf[4];
    unsigned int n = 99;
    EXPECT_TRUE(fs.readFile("r.bin", buf, 4, n));
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(std::string(buf, 4), "0123");
    EXPECT_FALSE(fs.readFile("none.bin", buf, 4, n));
    EXPECT_EQ(n, 0u);
}

TEST_F(UnixFileSystemTest, StreamSeeksAndClonesShareTheOffset) {
    writeDiskFile("s.bin", "abcdefghij");
    INonlinearStream* s = static_cast<INonlinearStream*>(fs.open("s.bin", FM_Open, FA_Read, 0));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->seek(SOEnd, 0));
    EXPECT_TRUE(s->seek(SOCurrent, -4));
    EXPECT_EQ(s->getPosition(), 6u);
    EXPECT_EQ(s->getSize(), 10u);
    EXPECT_EQ(s->getPosition(), 6u);
    EXPECT_EQ(s->getAvailableBytes(), 4u);
    EXPECT_FALSE(s->seek(SOBegin, -1));
    IStream* c = s->clone();
    ASSERT_NE(c, nullptr);
    char b[2];
    EXPECT_EQ(c->read(b, 2), 2u);
    EXPECT_EQ(std::string(b, 2), "gh");
    EXPECT_EQ(s->getPosition(), 8u);
    c->release();
    s->release();
}

TEST_F(UnixFileSystemTest, ListingIsRelativeAndSurvivesLinkLoops) {
    writeDiskFile("d/x.con", "x");
    writeDiskFile("d/sub/y.con", "yy");
    ASSERT_EQ(symlink("..", "d/sub/up"), 0); // a loop back to d
    std::list<FileInfo> out;
    const unsigned int n = fs.findFiles("D", true, out);
    EXPECT_EQ(n, out.size());
    std::vector<std::string> names;
    for (const FileInfo& f : out) {
        names.push_back(f.name);
        EXPECT_EQ(f.time0 + f.time1 + f.time2, 0u);
        EXPECT_EQ(f.isDirectory, f.name == "sub" || f.name == "sub/up") << f.name;
    }
    auto at = [&](const std::string& s) { return std::find(names.begin(), names.end(), s) - names.begin(); };
    ASSERT_LT(at("sub"), static_cast<long>(names.size()));
    EXPECT_LT(at("x.con"), static_cast<long>(names.size()));
    EXPECT_LT(at("sub/y.con"), static_cast<long>(names.size()));
    // The link is listed once but never entered.
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& s) { return s.find("up/") != std::string::npos; }), 0);

    out.clear();
    EXPECT_EQ(fs.findFiles("d", false, out), 2u);
    EXPECT_EQ(fs.findFiles("nowhere", true, out), 0u);
}

TEST_F(UnixFileSystemTest, InfoAndFullName) {
    writeDiskFile("info/f.bin", "12345");
    FileInfo info;
    ASSERT_TRUE(fs.getFileInfo("INFO/F.bin", info));
    EXPECT_EQ(info.name, "INFO/F.bin");
    EXPECT_EQ(info.size, 5u);
    EXPECT_FALSE(info.isDirectory);
    EXPECT_FALSE(fs.getFileInfo("info/none", info));
    std::string name = "info/f.bin";
    ASSERT_TRUE(fs.getFullFileName(name));
    EXPECT_EQ(name, dir.path() + "/info/f.bin");
    EXPECT_EQ(fs.getRootSubstitution(), ".");
    EXPECT_TRUE(fs.compareFileTime("a", "b"));
}

TEST_F(UnixFileSystemTest, HomeIsRefusedWithALogLine) {
    MessageRecorder rec;
    EXPECT_EQ(fs.getHomeSubstitution(), "/tmp");
    EXPECT_TRUE(rec.saw(DT_Log, "vyr: dedicated servers aren't allowed to write to @HOME@"));
}

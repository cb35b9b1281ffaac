#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>

#include "Core/LoadStat.h"
#include "FileTestSupport.h"
#include "IO/File/FileManager.h"

using namespace kelo::ruv;
using namespace kelo::ruv::io;
using namespace kzrtest;

namespace {

// A file manager set up as the engine does: POSIX base, zip handler, mod directory.
class FileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fm = newModFileManager();
        loadStat = &stats;
    }
    void TearDown() override {
        loadStat = nullptr;
        fm->release();
    }
    IArchive* mount(const std::string& archive, const std::string& at) {
        fm->permitMountArchives(true);
        IArchive* a = fm->mountArchive(archive, at);
        fm->permitMountArchives(false);
        return a;
    }
    std::string read(const std::string& name) {
        IStream* s = fm->open(name, FM_Open, FA_Read, 0);
        if (!s) return "<none>";
        std::string r = readAll(s);
        s->release();
        return r;
    }
    std::vector<std::string> list(const std::string& dir, bool recursive) {
        std::list<FileInfo> out;
        fm->findFiles(dir, recursive, out);
        std::vector<std::string> names;
        for (const FileInfo& f : out) names.push_back(f.name);
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchDir dir;
    LoadStat stats;
    FileManager* fm = nullptr;
};

} // namespace

TEST_F(FileManagerTest, ArchivesThenWorkingDirectoryThenModDirectory) {
    ASSERT_TRUE(makeZip("mods/kzr/objects_server.zip", {{"vehicles/tank.con", "from archive"}}));
    ASSERT_TRUE(makeZip("mods/kzr/objects_two.zip", {{"vehicles/tank.con", "second archive"}, {"only2.con", "two"}}));
    writeDiskFile("mods/kzr/objects/vehicles/tank.con", "from mod dir");
    writeDiskFile("objects/disk.con", "working dir");
    writeDiskFile("mods/kzr/objects/disk.con", "mod dir");
    writeDiskFile("mods/kzr/settings/a.con", "settings");
    ASSERT_NE(mount("Objects_Server.ZIP", "Objects"), nullptr);
    ASSERT_NE(mount("objects_two.zip", "objects"), nullptr);

    EXPECT_EQ(read("Objects\\Vehicles\\Tank.CON"), "from archive");
    EXPECT_TRUE(fm->isLastFileOpenedFromArchive());
    EXPECT_EQ(read("objects/only2.con"), "two");
    EXPECT_EQ(read("objects/disk.con"), "working dir");
    EXPECT_FALSE(fm->isLastFileOpenedFromArchive());
    EXPECT_EQ(read("settings/A.con"), "settings");
    EXPECT_EQ(read("settings/none.con"), "<none>");
    EXPECT_EQ(fm->fileExistsEx("settings/a.con"), "mods/kzr/settings/a.con");
    EXPECT_EQ(fm->fileExistsEx("objects/vehicles/tank.con"), "objects/vehicles/tank.con");
    EXPECT_TRUE(fm->fileExists("objects/only2.con"));
    EXPECT_FALSE(fm->fileExists("objects/none.con"));

    char buf[64];
    unsigned int n = 0;
    EXPECT_TRUE(fm->readFile("objects/vehicles/tank.con", buf, sizeof buf, n));
    EXPECT_EQ(std::string(buf, n), "from archive");
    EXPECT_TRUE(fm->readFile("settings/a.con", buf, sizeof buf, n));
    EXPECT_EQ(std::string(buf, n), "settings");

    FileInfo info;
    ASSERT_TRUE(fm->getFileInfo("objects/only2.con", info));
    EXPECT_EQ(info.size, 3u);
    EXPECT_TRUE(fm->compareFileTime("objects/only2.con", "settings/a.con"));
    EXPECT_TRUE(fm->compareFileTime("settings/a.con", "objects/only2.con"));
    EXPECT_FALSE(fm->compareFileTime("settings/a.con", "settings/none.con"));

    EXPECT_GT(stats.m_loadCounter, 0u);
    EXPECT_GT(stats.m_fileLookupCount, 0);
}

TEST_F(FileManagerTest, MountingWindowAndArchiveNames) {
    MessageRecorder rec;
    ASSERT_TRUE(makeZip("mods/kzr/common_server.zip", {{"a.con", "a"}}));
    EXPECT_EQ(fm->mountArchive("common_server.zip", "common"), nullptr);
    EXPECT_TRUE(rec.saw(DT_Info, "not supported in runtime"));
    EXPECT_FALSE(fm->hasMountedArchives());
    EXPECT_EQ(mount("nothere.zip", "x"), nullptr);
    EXPECT_EQ(mount("readme.txt", "x"), nullptr);
    IArchive* a = mount("COMMON_SERVER.zip", "Common\\Sub");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getFilename(), "mods/kzr/common_server.zip");
    EXPECT_EQ(read("common/sub/a.con"), "a");
    std::vector<IArchive*> all;
    fm->getAllArchives(&all);
    EXPECT_EQ(all, std::vector<IArchive*>{a});

    EXPECT_FALSE(fm->unmountArchive("other.zip"));
    EXPECT_TRUE(fm->unmountArchive("Common_Server.zip"));
    all.clear();
    fm->getAllArchives(&all);
    EXPECT_TRUE(all.empty());
}

TEST_F(FileManagerTest, UnmountedLevelFailsOnlyTheRead) {
    MessageRecorder rec;
    makeDirs("mods/kzr/levels/gulf");
    ASSERT_TRUE(makeZip("mods/kzr/levels/gulf/server.zip", {{"init.con", "level"}}));
    ASSERT_TRUE(makeZip("mods/kzr/common.zip", {{"c.con", "c"}}));
    ASSERT_NE(mount("levels/gulf/server.zip", "levels/gulf"), nullptr);
    ASSERT_NE(mount("common.zip", "common"), nullptr);
    EXPECT_EQ(read("levels/gulf/init.con"), "level");

    EXPECT_TRUE(fm->unmountArchive("*levels"));
    EXPECT_TRUE(fm->hasMountedArchives());
    EXPECT_EQ(read("common/c.con"), "c");
    writeDiskFile("levels/gulf/init.con", "disk");
    EXPECT_EQ(read("levels/gulf/init.con"), "<none>");
    EXPECT_TRUE(rec.saw(DT_Log, "archive not mounted for path:levels/gulf/"));
    EXPECT_FALSE(fm->fileExists("levels/gulf/init.con"));

    EXPECT_TRUE(fm->unmountArchive("*"));
    std::vector<IArchive*> all;
    fm->getAllArchives(&all);
    EXPECT_TRUE(all.empty());
    EXPECT_TRUE(fm->hasMountedArchives());
    fm->unmountAllArchives();
    EXPECT_FALSE(fm->hasMountedArchives());
}

TEST_F(FileManagerTest, NestedMountPointsAndListings) {
    ASSERT_TRUE(makeZip("mods/kzr/outer.zip", {{"a.con", "a"}, {"Vehicles/B.con", "b"}}));
    ASSERT_TRUE(makeZip("mods/kzr/inner.zip", {{"x.con", "x"}, {"b.con", "inner b"}}));
    ASSERT_NE(mount("outer.zip", "objects"), nullptr);
    ASSERT_NE(mount("inner.zip", "objects/vehicles"), nullptr);
    writeDiskFile("objects/vehicles/x.con", "disk x");
    writeDiskFile("objects/disk_only.con", "hidden by the listing");

    // The outer mount point answers reads inside both; the inner one only lists.
    EXPECT_EQ(read("Objects/Vehicles/x.con"), "disk x");
    EXPECT_EQ(read("objects/vehicles/b.con"), "b");
    EXPECT_EQ(list("objects/vehicles", false), (std::vector<std::string>{"b.con", "x.con"}));
    EXPECT_EQ(list("Objects", true), (std::vector<std::string>{"a.con", "vehicles/b.con", "vehicles/x.con"}));
    EXPECT_EQ(list("objects", false), (std::vector<std::string>{"a.con"}));

    std::list<FileInfo> out{FileInfo{}};
    EXPECT_EQ(fm->findFiles("", true, out), 0u);
    EXPECT_EQ(out.size(), 1u);

    writeDiskFile("maps/one.con", "1");
    writeDiskFile("mods/kzr/maps/ONE.con", "1");
    writeDiskFile("mods/kzr/maps/two.con", "2");
    EXPECT_EQ(list("maps", false), (std::vector<std::string>{"one.con", "two.con"}));
}

TEST_F(FileManagerTest, ResolveModeAndWriteRoutes) {
    ASSERT_TRUE(makeZip("mods/kzr/s.zip", {{"a.con", "archive"}}));
    ASSERT_NE(mount("s.zip", "settings"), nullptr);
    writeDiskFile("disk.con", "disk");
    fm->setFileResolveMode(FRM_ArchivesOnly);
    EXPECT_EQ(read("disk.con"), "<none>");
    EXPECT_EQ(read("@ROOT@/disk.con"), "disk");
    EXPECT_EQ(read("settings/a.con"), "archive");
    fm->setFileResolveMode(FRM_Any);
    std::ostringstream text;
    text << FRM_ArchivesOnly << FRM_Any << FileResolveMode(5);
    EXPECT_EQ(text.str(), "FRM_ArchivesOnlyFRM_Any");

    // Read-write opens go to the disk, never to an archive.
    IStream* s = fm->open("settings/a.con", FM_Open, FA_ReadWrite, 0);
    EXPECT_EQ(s, nullptr);
    s = fm->open("Settings/New.con", FM_Create, FA_Write, 0);
    ASSERT_NE(s, nullptr);
    s->write("w", 1);
    s->release();
    EXPECT_EQ(readDiskFile("settings/new.con"), "w");
    EXPECT_TRUE(fm->writeFile("@ROOT@/Logs/x.txt", "log", 3, true));
    EXPECT_EQ(readDiskFile("logs/x.txt"), "log");
}

TEST_F(FileManagerTest, PathForms) {
    std::string out;
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"@ROOT@/a/../b.txt", "./b.txt"}, {"/tmp/x", "/tmp/x"}, {"a\\b.con", "a/b.con"},
                 {"a/b/../c.con", "a/c.con"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(fm->getWritePath(c.in, out)) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
    ASSERT_TRUE(fm->expandPath("@ROOT@x", "", out));
    EXPECT_EQ(out, "./");
    ASSERT_TRUE(fm->expandPath("a.con", "mods/kzr/", out));
    EXPECT_EQ(out, "mods/kzr/a.con");
    EXPECT_EQ(fm->getPathList(), (std::list<std::string>{"", "mods/kzr/"}));
    fm->addPath("extra");
    EXPECT_TRUE(fm->removePath("extra/"));
    EXPECT_FALSE(fm->removePath("extra"));
    EXPECT_TRUE(fm->addPathOverload("/", "x"));
    EXPECT_TRUE(fm->removePathOverload("", "X/"));
    EXPECT_FALSE(fm->removePathOverload("", "X/"));
    EXPECT_FALSE(fm->removeMergeDirectory("any"));
}

TEST_F(FileManagerTest, RefusedNamesFailOnlyTheirOperation) {
    MessageRecorder rec;
    writeDiskFile("kzr/content/x.con", "old");
    writeDiskFile("x.con", "new");
    EXPECT_EQ(read("KZR/Content/x.con"), "<none>");
    EXPECT_TRUE(rec.saw(DT_Log, "should not use paths including kzr/content anymore, please fix file:KZR/Content/x.con"));
    EXPECT_EQ(fm->fileExistsEx("kzr/content/x.con"), "");

    EXPECT_EQ(read("@HOME@/a.con"), "<none>");
    EXPECT_FALSE(fm->writeFile("@HOME@/a.con", "a", 1, true));
    EXPECT_TRUE(rec.saw(DT_Log, "vyr: dedicated servers aren't allowed to write to @HOME@"));

    // Writes stay inside the working and mod directories.
    writeDiskFile("keep.txt", "keep");
    const std::string outside = dir.path() + "_outside.txt";
    EXPECT_FALSE(fm->writeFile(outside, "x", 1, true));
    EXPECT_FALSE(diskFileExists(outside));
    EXPECT_FALSE(fm->writeFile("../escape.txt", "x", 1, true));
    EXPECT_FALSE(fm->writeFile("a/../../escape.txt", "x", 1, true));
    EXPECT_EQ(fm->open("/tmp/kzr_refused.txt", FM_Create, FA_Write, 0), nullptr);
    EXPECT_FALSE(fm->deleteFile("/etc/hostname"));
    EXPECT_FALSE(fm->moveFile("keep.txt", "../moved.txt"));
    EXPECT_FALSE(fm->copyFile("keep.txt", "../copied.txt", true));
    EXPECT_TRUE(fm->writeFile(dir.path() + "/mods/kzr/inside.txt", "in", 2, true));
    EXPECT_EQ(readDiskFile("mods/kzr/inside.txt"), "in");
    EXPECT_TRUE(fm->copyFile("keep.txt", "copied.txt", true));
    EXPECT_FALSE(fm->copyFile("keep.txt", "copied.txt", false));
    EXPECT_TRUE(fm->moveFile("copied.txt", "moved.txt"));
    EXPECT_TRUE(fm->deleteFile("moved.txt"));
}

TEST_F(FileManagerTest, NameWithAZeroByteIsNotWritten) {
    // Checked whole, the name stays inside the working directory; the disk would see it
    // only up to the zero byte, which lies outside.
    makeDirs("work");
    ASSERT_EQ(chdir("work"), 0);
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string name = std::string(cwd) + "/../escape.txt" + std::string(1, '\0') + "/../work/in.txt";
    EXPECT_FALSE(fm->writeFile(name, "x", 1, true));
    EXPECT_EQ(fm->open(name, FM_Create, FA_Write, 0), nullptr);
    ASSERT_EQ(chdir(".."), 0);
    EXPECT_FALSE(diskFileExists("escape.txt"));
}

TEST_F(FileManagerTest, WorkingDirectoryThatIsGoneRefusesEveryWrite) {
    MessageRecorder rec;
    makeDirs("work");
    ASSERT_EQ(chdir("work"), 0);
    ASSERT_EQ(rmdir("../work"), 0);
    char cwd[PATH_MAX];
    ASSERT_EQ(getcwd(cwd, sizeof cwd), nullptr) << "the working directory cannot be read";
    const std::string outside = dir.path() + "_gone.txt";
    EXPECT_FALSE(fm->writeFile(outside, "x", 1, true));
    EXPECT_EQ(fm->open("/tmp/kzr_refused_gone.txt", FM_Create, FA_Write, 0), nullptr);
    EXPECT_FALSE(fm->writeFile("inside.txt", "x", 1, true));
    EXPECT_TRUE(rec.saw(DT_Log, "refused to write outside the working and mod directories: " + outside));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    EXPECT_FALSE(diskFileExists(outside));
    EXPECT_FALSE(diskFileExists("/tmp/kzr_refused_gone.txt"));
}

TEST(FileManagerOperatorPaths, ModDirectoryKeepsItsCapitals) {
    ScratchDir dir;
    writeDiskFile("Mods/KZR/Settings/a.con", "wrong case below the mod directory");
    writeDiskFile("Mods/KZR/settings/a.con", "ok");
    FileManager* fm = newDiskFileManager();
    fm->addPath("Mods/KZR");
    IStream* s = fm->open("Settings/A.con", FM_Open, FA_Read, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(readAll(s), "ok");
    s->release();
    EXPECT_TRUE(fm->writeFile("Mods/KZR/Settings/B.con", "b", 1, true));
    EXPECT_EQ(readDiskFile("Mods/KZR/settings/b.con"), "b");
    fm->release();
}

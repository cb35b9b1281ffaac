// The "FileManager" commands: mounting only while permitted, in lower case; finding files in
// archives and on the search paths; delete, move and copy on the disk within the working and
// mod directories, a copy never replacing its target.
#include <gtest/gtest.h>

#include <vector>

#include "FileTestSupport.h"
#include "IO/Console/ConsoleBinding.h"
#include "IO/Console/ConsoleObject.h"
#include "IO/Console/ConsoleObjects.h"
#include "IO/FileManagerCommands.h"

using namespace kelo::ruv;
using namespace kzrtest;

namespace {

class FileManagerCommands : public ::testing::Test {
protected:
    void SetUp() override {
        previous = io::fileManager;
        files = newModFileManager();
        io::fileManager = files;
        io::fileManagerCommandTable().registerObjects();
    }
    void TearDown() override {
        io::fileManagerCommandTable().unregisterObjects();
        io::fileManager = previous;
        files->release();
    }
    // Runs FileManager.<function> with the words; "<none>" when no active command.
    std::string run(const char* function, std::vector<std::string> words) {
        ConsoleObject* o = mainConsoleObjects->getConsoleObject("FileManager", function);
        if (!o) return "<none>";
        return o->execute(words.data(), static_cast<int>(words.size()));
    }

    ScratchDir dir;
    io::IFileManager* previous = nullptr;
    io::FileManager* files = nullptr;
};

TEST_F(FileManagerCommands, MountsOnlyWhilePermittedAndInLowerCase) {
    ASSERT_TRUE(makeZip("mods/kzr/content.zip", {{"Scripts/Inner.con", "v_result = 1\n"}}));
    writeDiskFile("mods/kzr/corrupt.zip", "PK\x03\x04 not really a zip");
    {
        MessageRecorder messages;
        EXPECT_EQ(run("mountArchive", {"content.zip", "objects"}), "");
        EXPECT_TRUE(messages.saw(DT_Info, "not supported in runtime"));
    }
    EXPECT_EQ(run("fileExists", {"objects/scripts/inner.con"}), "0");
    files->permitMountArchives(true);
    EXPECT_EQ(run("mountArchive", {"CONTENT.ZIP", "Objects\\Data"}), "");
    EXPECT_EQ(run("mountArchive", {"missing.zip", "objects"}), "");
    EXPECT_EQ(run("mountArchive", {"corrupt.zip", "objects"}), "");
    files->permitMountArchives(false);
    EXPECT_EQ(run("fileExists", {"objects/data/scripts/inner.con"}), "1");
    EXPECT_EQ(run("fileExists", {"Objects/Data/Scripts/Inner.con"}), "1");
    EXPECT_EQ(run("fileExists", {"content.zip"}), "1"); // on the search path
    EXPECT_EQ(run("fileExists", {"objects/data/none.con"}), "0");
}

TEST_F(FileManagerCommands, DeleteMoveAndCopyAnswerWhetherTheyWorked) {
    writeDiskFile("a.txt", "alpha");
    writeDiskFile("b.txt", "beta");
    mkdir("folder", 0755);
    const struct {
        const char* function;
        std::vector<std::string> words;
        const char* answer;
    } cases[] = {
        {"copyFile", {"a.txt", "b.txt"}, "0"},        // never replaces a target
        {"copyFile", {"a.txt", "c.txt"}, "1"},
        {"copyFile", {"none.txt", "d.txt"}, "0"},
        {"copyFile", {"folder", "e.txt"}, "0"},
        {"moveFile", {"none.txt", "f.txt"}, "0"},
        {"moveFile", {"c.txt", "g.txt"}, "1"},
        {"deleteFile", {"none.txt"}, "0"},
        {"deleteFile", {"g.txt"}, "1"},
        {"copyFile", {"a.txt", "../outside.txt"}, "0"},
        {"copyFile", {"a.txt", "/tmp/kzr_fm_outside.txt"}, "0"},
        {"moveFile", {"../a.txt", "h.txt"}, "0"},
        {"moveFile", {"a.txt", "@HOME@/h.txt"}, "0"},
        {"deleteFile", {std::string("b.txt\0x", 7)}, "0"},
        {"deleteFile", {"a.txt", "b.txt"}, ""},       // wrong count: nothing runs
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.function, c.words), c.answer) << c.function << " " << c.words[0];
    EXPECT_EQ(readDiskFile("a.txt"), "alpha");
    EXPECT_EQ(readDiskFile("b.txt"), "beta");
    EXPECT_FALSE(diskFileExists("g.txt"));
    EXPECT_FALSE(diskFileExists("/tmp/kzr_fm_outside.txt"));
    EXPECT_FALSE(diskFileExists(dir.path() + "/../outside.txt"));
    // A copy is a file of its own, not a second name of the source.
    EXPECT_EQ(run("copyFile", {"a.txt", "i.txt"}), "1");
    writeDiskFile("a.txt", "changed");
    EXPECT_EQ(readDiskFile("i.txt"), "alpha");
}

TEST_F(FileManagerCommands, InactiveWithoutAFileManager) {
    io::fileManager = nullptr;
    for (const char* f : {"mountArchive", "fileExists", "deleteFile", "moveFile", "copyFile"})
        EXPECT_EQ(run(f, {"x", "y"}), "<none>") << f;
    io::fileManager = files;
    const ConsoleObject* mount = mainConsoleObjects->getConsoleObject("FileManager", "mountArchive");
    ASSERT_NE(mount, nullptr);
    EXPECT_STREQ(mount->getReturnType(), "void");
    EXPECT_EQ(mount->getAccess(), static_cast<int>(fullAccess));
}

} // namespace

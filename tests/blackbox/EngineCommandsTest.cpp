// The engine's console commands through the real program: a mod whose start-up archive
// script mounts a zip the test builds, and whose Init.con runs a script from that archive
// and writes file-manager and introspection answers into files.
#include <gtest/gtest.h>

#include <minizip/zip.h>

#include <string>
#include <utility>
#include <vector>

#include "support/KzrProcess.h"

using namespace kzrtest;

namespace {

constexpr double EngineCommandsTimeout = 30.0;

bool writeEngineZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    zipFile z = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!z) return false;
    for (const auto& [name, data] : entries) {
        zip_fileinfo info{};
        if (zipOpenNewFileInZip(z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6) != ZIP_OK)
            return false;
        zipWriteInFileInZip(z, data.data(), static_cast<unsigned>(data.size()));
        zipCloseFileInZip(z);
    }
    return zipClose(z, nullptr) == ZIP_OK;
}

} // namespace

TEST(EngineCommands, ArchiveScriptMountsTheModsZipAndScriptsAskTheConsole) {
    TempDir dir;
    dir.write("mymod/serverarchives.con", "FileManager.mountArchive Content.ZIP Packed\\Scripts\n");
    ASSERT_TRUE(writeEngineZip(dir.path() + "/mymod/content.zip", {{"Hello.con", "game.lockFps 7\n"}}));
    dir.write("mymod/init.con",
              "sv.gameSpyPort 0\n"
              "Console.run packed/scripts/hello\n"
              "game.lockFps > hello.txt\n"
              "FileManager.fileExists packed/scripts/hello.con > exists.txt\n"
              "FileManager.fileExists packed/scripts/none.con > missing.txt\n"
              "FileManager.copyFile mymod/init.con mymod/copy.con > copied.txt\n"
              "FileManager.copyFile mymod/init.con mymod/copy.con > copied-again.txt\n"
              "FileManager.deleteFile ../outside.txt > outside.txt\n"
              "Console.getArgumentTypes FileManager moveFile > types.txt\n"
              "Console.getReturnType console RUN > return.txt\n"
              "Console.isSetGet Console getEcho > setget.txt\n"
              "Console.hasRange No thing > invalid.txt\n"
              "Console.getActiveMethods FileManager > methods.txt\n"
              "Console.getActiveMethods renderer > renderer.txt\n"
              "Console.getReturnType renderer screenMode > screenmode.txt\n"
              "pythonHost.sendCommand status \"\" 7 > send.txt\n"
              "pythonHost.reinitialize > reinit.txt\n"
              "FileManager.mountArchive content.zip late\n"
              "quit\n");
    const ProcessResult r = runKzr({"+modPath", "mymod", "+port", "16741"}, dir.path(), EngineCommandsTimeout);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.read("hello.txt"), "7");
    EXPECT_EQ(dir.read("exists.txt"), "1");
    EXPECT_EQ(dir.read("missing.txt"), "0");
    EXPECT_EQ(dir.read("copied.txt"), "1");
    EXPECT_EQ(dir.read("copied-again.txt"), "0");
    EXPECT_EQ(dir.read("outside.txt"), "0");
    EXPECT_EQ(dir.read("mymod/copy.con"), dir.read("mymod/init.con"));
    EXPECT_EQ(dir.read("types.txt"), "std::string std::string");
    EXPECT_EQ(dir.read("return.txt"), "std::string");
    EXPECT_EQ(dir.read("setget.txt"), "1");
    EXPECT_EQ(dir.read("invalid.txt"), "ERROR: Objectname or/and functionname are invalid");
    EXPECT_EQ(dir.read("methods.txt"), "mountArchive\nfileExists\ndeleteFile\nmoveFile\ncopyFile\n");
    // The server's renderer has only the soldiers' debug switches; no game yet for the Python
    // host to restart into.
    EXPECT_EQ(dir.read("renderer.txt"),
              "soldier.debugDrawSkeletons\nsoldier.debugDrawCollision\nsoldier.debugCharacterMode\n");
    EXPECT_EQ(dir.read("screenmode.txt"), "ERROR: Objectname or/and functionname are invalide");
    EXPECT_EQ(dir.read("send.txt"), "1");
    EXPECT_EQ(dir.read("reinit.txt"), "0");
    // After start-up a mount is refused with an Info line.
    EXPECT_NE(r.out.find("not supported in runtime"), std::string::npos) << r.out.substr(0, 3000);
}

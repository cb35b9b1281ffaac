#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "Core/Debug.h"
#include "Game/Main/KZRLog.h"
#include "Scene/Object/Vars.h"
#include "IO/Console/Console.h"
#include "support/ScratchFiles.h"

using namespace kelo::ruv;

namespace {

using kzrtest::readDiskFile;

// A file manager over the disk in a scratch working directory.
class LogFiles : public testing::Test {
protected:
    kzrtest::ScratchFileManager m_files;
};

} // namespace

TEST(KZRLogReport, ReportsCarryVersionModuleLineAndOptionalParts) {
    EXPECT_EQ(KZRLog::buildReport("Main", 755, "", "t", "a/Main/b"),
              "Debug assertion failed!\n\nVersion: 1.0.2446.12 Build date:implement unix date here\n"
              "Module: Main\nFile: a/Main/b\nLine: 755\n\nText: t\n\nCurrent confile:\n");
    EXPECT_EQ(KZRLog::buildReport("M", 1, "x > 0", "", "p"),
              "Debug assertion failed!\n\nVersion: 1.0.2446.12 Build date:implement unix date here\n"
              "Module: M\nFile: p\nLine: 1\n\nExpression: x > 0\n\nCurrent confile:\n");
    EXPECT_EQ(KZRLog::buildDxReport("M", 2, "0x8876\nlost device", "t", "p"),
              "Debug assertion failed!\n\nModule: M\nFile: p\nLine: 2\n\nText: t\nHres: 0x8876\n"
              "ErrorString: lost device\n\n");
}

TEST(KZRLogDeath, ErrorPrintsTheReportAndEndsWithCode1) {
    EXPECT_EXIT(
        {
            KZRLog log;
            log.initDebugCallback();
            KZR_ERROR << "boom";
        },
        testing::ExitedWithCode(1), "FATAL ERROR: Debug assertion failed!.*Module: Main.*Text: boom");
}

TEST(KZRLogDeath, IgnoringAssertsLeavesTheEndToTheDebugObject) {
    EXPECT_DEATH(
        {
            Vars::set("hack-ignore-asserts", "1");
            KZRLog log;
            log.initDebugCallback();
            KZR_ERROR << "quiet";
        },
        "^$");
}

TEST(KZRLogDeath, DisabledCallbackDropsInfoButNotErrors) {
    EXPECT_EXIT(
        {
            KZRLog log;
            log.initDebugCallback();
            log.setDebugCallbackDisabled(true);
            KZR_INFO << "dropped";
            KZR_LOG << "dropped too";
            KZR_ERROR << "still fatal";
        },
        testing::ExitedWithCode(1), "Text: still fatal");
}

TEST_F(LogFiles, LinesGoToTheDebugLogAndLogTextToThePureLog) {
    {
        KZRLog log;
        ASSERT_TRUE(log.initLogFiles(""));
        ASSERT_TRUE(log.isDebugLogOpen());
        ASSERT_TRUE(log.isPureLogOpen());
        log.initDebugCallback();
        KZR_LOG << "abc";
        KZR_INFO << "hello";
        // From another thread the line still reaches the file.
        std::thread([] { KZR_INFO << "from a thread"; }).join();
        log.flushWrite();
    }
    EXPECT_EQ(readDiskFile("logs/kzr.log"), "abc\n");
    const std::string debug = readDiskFile("logs/kzr_debug.log");
    EXPECT_NE(debug.find("Game/Main/LogTest.cpp("), std::string::npos) << debug;
    EXPECT_NE(debug.find("): Info: Main: hello"), std::string::npos) << debug;
    EXPECT_NE(debug.find("Info: Main: from a thread"), std::string::npos) << debug;
    EXPECT_EQ(debug.find("abc"), std::string::npos);
}

TEST_F(LogFiles, RenameMovesBothLogsAndAppendsThere) {
    // An older log of the target name is replaced.
    std::filesystem::create_directories("logs");
    std::ofstream("logs/kzr_server.log") << "old\n";
    {
        KZRLog log;
        log.initLogFiles("");
        log.initDebugCallback();
        KZR_LOG << "before";
        log.renameAndReOpenPureLog("", "server");
        EXPECT_EQ(log.getPureLogName(), "kzr_server");
        EXPECT_EQ(log.getDebugLogName(), "kzr_debug_server");
        KZR_LOG << "after";
        log.flushWrite();
    }
    EXPECT_FALSE(std::filesystem::exists("logs/kzr.log"));
    EXPECT_FALSE(std::filesystem::exists("logs/kzr_debug.log"));
    EXPECT_EQ(readDiskFile("logs/kzr_server.log"), "before\nafter\n");
    EXPECT_TRUE(std::filesystem::exists("logs/kzr_debug_server.log"));
}

TEST(KZRLogConsole, InfoAndWarningAppearOnTheConsoleOtherThreadsAtTheNextPass) {
    KZRLog log;
    log.initDebugCallback();
    auto lastLines = [] {
        std::vector<std::string> lines;
        io::mainConsole->getLines(6, lines);
        std::string all;
        for (const std::string& l : lines) all += l + "|";
        return all;
    };
    KZR_INFO << "shown on the console";
    // Warnings end the process after delivery; the callback's own output is shown here.
    KZRLog::debugCallback(DT_Warning, "Physics", "f.cpp", 3, "", "careful", "a/Physics/f.cpp", &log);
    KZR_LOG << "log text stays off the console";
    std::string all = lastLines();
    EXPECT_NE(all.find("shown on the console|"), std::string::npos) << all;
    EXPECT_NE(all.find("Warning[Physics] : careful|"), std::string::npos) << all;
    EXPECT_EQ(all.find("log text"), std::string::npos) << all;

    std::thread([] { KZR_INFO << "from the network thread"; }).join();
    EXPECT_EQ(lastLines().find("from the network thread"), std::string::npos);
    log.flushPendingConsoleOutput();
    EXPECT_NE(lastLines().find("from the network thread|"), std::string::npos);
}

#include <gtest/gtest.h>

#include <vector>

#include "Core/Debug.h"

using namespace kelo::ruv;

namespace {
struct Seen {
    DebugType type;
    std::string module, file, expression, message, path;
    int line;
};
std::vector<Seen> g_seen;

void record(DebugType type, const std::string& module, const std::string& file, int line,
            const std::string& expression, const std::string& message, const std::string& path, void*) {
    g_seen.push_back(Seen{type, module, file, expression, message, path, line});
}

// Installs the recording callback for every type and restores the defaults afterwards.
class DebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen.clear();
        for (int t = 0; t < DebugTypeCount; ++t) {
            setDebugCallback(DebugType(t), record, nullptr);
            turnOnAllDebug(t);
        }
    }
    void TearDown() override {
        for (int t = 0; t < DebugTypeCount; ++t) {
            setDebugCallback(DebugType(t), nullptr, nullptr);
            turnOnAllDebug(t);
        }
    }
};
} // namespace

TEST(DebugPath, ModuleAndFile) {
    struct {
        const char* path;
        const char* module;
        const char* file;
    } cases[] = {{"Core/ClassManager.cpp", "Core", "ClassManager.cpp"},
                 {"a/b/c/File.cpp", "c", "File.cpp"},
                 {"File.cpp", "File.cpp", "File.cpp"},
                 {"Dir/", "Dir", ""},
                 {"IO/Network/ProtocolLayer/SWConnection.cpp", "ProtocolLayer", "SWConnection.cpp"}};
    for (const auto& c : cases) {
        std::string m, f;
        splitDebugPath(c.path, m, f);
        EXPECT_EQ(m, c.module) << c.path;
        EXPECT_EQ(f, c.file) << c.path;
    }
}

TEST(DebugPath, MacroUsesPathRelativeToTree) {
    // Sources are compiled with their path relative to the tree, so the module is the
    // directory that directly holds the file.
    std::string m, f;
    splitDebugPath(__FILE__, m, f);
    EXPECT_EQ(m, "Core");
    EXPECT_EQ(f, "DebugTest.cpp");
}

TEST_F(DebugTest, InfoAndLogReturnWithTheirFields) {
    Debug(DT_Info, "Core/A.cpp", 12, "") << "n=" << 5 << ' ' << 1.5f << ' ' << true;
    Debug(DT_Log, std::string("Game/GameServer/X.cpp"), 7, std::string()) << "log";
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].type, DT_Info);
    EXPECT_EQ(g_seen[0].module, "Core");
    EXPECT_EQ(g_seen[0].file, "A.cpp");
    EXPECT_EQ(g_seen[0].path, "Core/A.cpp");
    EXPECT_EQ(g_seen[0].line, 12);
    EXPECT_EQ(g_seen[0].message, "n=5 1.5 1");
    EXPECT_EQ(g_seen[1].module, "GameServer");
}

TEST_F(DebugTest, ModuleExceptionLists) {
    turnOffDebug(DT_Info, "Core"); // switch on: listed modules are silenced
    Debug(DT_Info, "Core/x.cpp", 1, "") << "a";
    Debug(DT_Info, "IO/Core2/x.cpp", 1, "") << "b";
    Debug(DT_Info, "core/x.cpp", 1, "") << "c";
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].message, "b");
    EXPECT_EQ(g_seen[1].message, "c");

    g_seen.clear();
    turnOffAllDebug(DT_Log); // switch off: only listed modules pass
    turnOnDebug(DT_Log, "Net");
    Debug(DT_Log, "IO/Net/x.cpp", 1, "") << "net";
    Debug(DT_Log, "IO/Other/x.cpp", 1, "") << "other";
    turnOffDebug(DT_Log, "Net");
    Debug(DT_Log, "IO/Net/x.cpp", 1, "") << "net again";
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, "net");

    g_seen.clear();
    turnOnAllDebug(DT_Info); // drops the exception of Core
    Debug(DT_Info, "Core/x.cpp", 1, "") << "back";
    EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(DebugTest, FilteredFatalMessageHasNoEffect) {
    turnOffDebug(DT_Error, "Core");
    Debug(DT_ErrorFatal, "Core/x.cpp", 1, "") << "silenced";
    Debug(DT_Error, "Core/x.cpp", 1, "") << "silenced";
    EXPECT_TRUE(g_seen.empty());
}

TEST(DebugLine, FormatAndReport) {
    EXPECT_EQ(formatDebugLine(DT_Assert, "Core", 12, "x > 0", "bad", "Core/A.cpp"),
              "Core/A.cpp(12): Assert: Core: (x > 0) bad\n");
    EXPECT_EQ(formatDebugLine(DT_Error, "Core", 3, "", "boom", "Core/A.cpp"), "Core/A.cpp(3): Error: Core: boom\n");
    EXPECT_EQ(formatAssertionReport("Core", 12, "x > 0", "bad", "Core/A.cpp"),
              "Debug assertion failed!\n\nModule: Core\nFile: Core/A.cpp\nLine: 12\n\nExpression: x > 0\nText: bad\n\n");
    EXPECT_EQ(formatAssertionReport("Core", 12, "", "", "Core/A.cpp"),
              "Debug assertion failed!\n\nModule: Core\nFile: Core/A.cpp\nLine: 12\n\n\n");
    EXPECT_STREQ(debugTypeName(4), "(unknown)");
    EXPECT_STREQ(debugTypeName(8), "Log");
}

namespace {
void deliverThenReturn(DebugType type, const std::string&, const std::string&, int, const std::string&,
                       const std::string& message, const std::string&, void*) {
    fprintf(stderr, "delivered as %d: %s\n", int(type), message.c_str());
}
} // namespace

TEST(DebugDeathTest, FatalTypesEndTheProcessAfterTheCallback) {
    for (int t : {0, 2, 3, 4, 5, 6, 7}) {
        EXPECT_DEATH(
            {
                for (int i = 0; i < DebugTypeCount; ++i) setDebugCallback(DebugType(i), deliverThenReturn, nullptr);
                Debug(DebugType(t), "Core/A.cpp", 1, "") << "fatal";
            },
            "delivered as")
            << t;
    }
    EXPECT_DEATH(
        {
            for (int i = 0; i < DebugTypeCount; ++i) setDebugCallback(DebugType(i), deliverThenReturn, nullptr);
            Debug(DT_ErrorFatal, "Core/A.cpp", 1, "") << "seven";
        },
        "delivered as 6: seven");
    EXPECT_DEATH(
        {
            for (int i = 0; i < DebugTypeCount; ++i) setDebugCallback(DebugType(i), deliverThenReturn, nullptr);
            Debug(DT_AssertFatal, "Core/A.cpp", 1, "") << "four";
        },
        "delivered as 3: four");
}

TEST(DebugDeathTest, FatalBeforeAnyCallbackStillWritesLineAndReport) {
    EXPECT_DEATH(KZR_ERROR << "no log yet", "Core/DebugTest.cpp\\([0-9]+\\): Error: Core: no log yet");
    EXPECT_DEATH(KZR_ERROR << "no log yet", "Debug assertion failed!\n\nModule: Core\nFile: Core/DebugTest.cpp");
    EXPECT_DEATH(Debug(DT_Warning, "Core/W.cpp", 4, "") << "warn", "Core/W.cpp\\(4\\): Warning: Core: warn");
}

#pragma once
// Shared fixture of the interpreter tests: a fresh interpreter, a small set of command
// tables on it, a file manager over a temporary working directory, and helpers to run lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "IO/Console/OldConsole.h"
#include "support/KzrProcess.h"

namespace consoletest {

// What the test commands did.
struct Recorder {
    std::string serverName = "srv";
    int maxPlayers = 16;
    float speed = 1.0f;
    std::string lastArgs;
    int calls = 0;
    std::string nested; // a line that the command "test.nested" runs through the main console
};
extern Recorder recorder;

class ConsoleFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one line as the interactive line does (prompt, results and errors printed) at the
    // console's access level; returns the line's result text.
    std::string type(const std::string& line);
    // Runs lines as a script does (script mode) and returns the collected results.
    std::string script(const std::string& text);
    // The result and code of one line at an access.
    int handle(const std::string& line, std::string& result, unsigned int access = 7);
    std::string handled(const std::string& line, unsigned int access = 7);
    // All output lines joined with newlines.
    std::string outputText() const;
    void clearOutput();

    std::unique_ptr<kelo::ruv::io::OldConsole> console;
    std::unique_ptr<kzrtest::TempDir> dir;

private:
    std::string m_savedDir;
    kelo::ruv::io::Console* m_savedMain = nullptr;
    kelo::ruv::io::Console* m_savedActive = nullptr;
};

} // namespace consoletest

#pragma once
// A Python host over a scratch working directory that holds the tests' scripts ("python",
// "admin") and the bundled mod's scripts ("mods/kzr/python"), with an event manager, a
// console with probe commands, a clock the test sets, and the host's Log lines collected.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/FakeGameLogic.h"
#include "Core/System.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/Python/PythonHost.h"
#include "support/ScratchFiles.h"

namespace kelo::ruv {
class EventManager;
class SettingsRepostitory;
namespace io {
class OldConsole;
}
} // namespace kelo::ruv

namespace pytest {

// The engine clock, set by the test.
class TestClock : public kelo::ruv::System {
public:
    double getExactTime() override { return now; }
    double now = 0.0;
};

// A game logic whose status and round-start state the test sets.
class FakeGameLogic : public kzrtest::FakeGameLogicBase {
public:
    int getGameStatus() const override { return status; }
    int getBeginRoundState() const override { return beginRound; }
    bool reset() override {
        ++resets;
        return true;
    }
    void setRunning(bool on) {
        status = on ? kelo::ruv::GSPlaying : kelo::ruv::GSPreGame;
        beginRound = on ? 3 : 0;
    }
    int status = kelo::ruv::GSPreGame;
    int beginRound = 0;
    int resets = 0;
};

// What the probe console commands saw.
struct Probe {
    std::vector<std::string> feedback; // texts of the remote-console feedback events
    std::vector<int> feedbackIds;
    int reinitResults = 0;
    std::string nextMode = "gpm_test"; // what probe.changeLevel loads
    std::vector<std::string> remoteCommands; // "rcon " lines the console handed on
    std::string templateValue = "42";        // what ObjectTemplate.probeValue answers
};
extern Probe probe;

class HostTest : public ::testing::Test {
protected:
    HostTest();
    ~HostTest() override;
    void SetUp() override;
    void TearDown() override;

    kelo::ruv::python::PythonHost& host() { return *kelo::ruv::python::pythonHost(); }
    // str() of a Python expression evaluated in __main__, or "<exception type>: <text>".
    std::string eval(const std::string& expression);
    // Runs statements in __main__; "" or "<exception type>: <text>".
    std::string exec(const std::string& code);
    // Starts the host (not admin-only) and fails the test when it does not start.
    void start();
    void write(const std::string& relative, const std::string& text);
    // True when a collected Log line contains the text.
    bool logged(const std::string& text) const;
    std::string logText() const;
    void setSetting(const std::string& key, const std::string& value);

    // Python's exception text of a statement: "" when it ran, else "<type>: <text>".
    std::string error(const std::string& statement) { return exec(statement); }

    std::vector<std::string> logs;
    TestClock clock;
    FakeGameLogic logic;

private:
    std::unique_ptr<kzrtest::ScratchDir> m_dir;
    kelo::ruv::EventManager* m_events = nullptr;
    kelo::ruv::SettingsRepostitory* m_settings = nullptr;
    std::unique_ptr<kelo::ruv::io::OldConsole> m_console;
    class Listener;
    std::unique_ptr<Listener> m_listener;
};

} // namespace pytest

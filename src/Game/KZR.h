#pragma once
// The root object of the server program: owns the engine object, starts it with the
// command line, hosts a game at once when the settings ask for one, and runs one main-loop
// pass per call of run.
#include <string>

namespace kelo::ruv {

class KZREngine;

class KZR {
public:
    KZR() = default;
    ~KZR() { shutdown(); }
    KZR(const KZR&) = delete;
    KZR& operator=(const KZR&) = delete;

    bool init(const std::string& commandLine);
    bool run();
    void shutdown();
    bool startDemo(const std::string& configFile);
    bool handleInGameWinMessages() { return false; }
    KZREngine* getEngine() const { return m_engine; }

private:
    KZREngine* m_engine = nullptr;
};

// The program arguments after the program name, joined with single blanks.
std::string joinCommandLine(int argc, const char* const* argv);

} // namespace kelo::ruv

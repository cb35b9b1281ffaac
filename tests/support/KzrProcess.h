#pragma once
// Starting the real kzr program from tests: spawn it in a working directory with
// arguments, capture what it writes to its standard output and error streams, and wait for
// it with a time-out (a process still running then is killed).
#include <string>
#include <vector>

namespace kzrtest {

// The directory holding kzr and libtacto.so (the environment variable KZR_BIN_DIR).
std::string binDir();
// binDir() + "/kzr".
std::string kzrPath();

// A UDP port of the loopback address that was free a moment ago (for a server to open).
unsigned short freeUdpPort();

// A fresh directory under the system's temporary directory, lower-case path, removed with
// everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // Writes a file (creating its directories) relative to the directory.
    void write(const std::string& relative, const std::string& content) const;
    // The content of a file relative to the directory; empty when it cannot be read.
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;

private:
    std::string m_path;
};

// The smallest mod a game start hosts, written under root: mod.desc and one level, "testmap"
// (conquest, 16 players), with the given server settings. By default the server browser's
// query port is any free one, so that servers of tests running side by side never share it.
void writeOneLevelMod(const std::string& root, const std::string& serverSettings = "sv.gameSpyPort 0\n");

struct ProcessResult {
    bool exited = false;   // ended by itself (exit code valid)
    int exitCode = -1;
    bool signaled = false; // ended by a signal
    int signal = 0;
    bool timedOut = false; // still running at the time-out, then killed
    std::string out;
    std::string err;
};

class Process {
public:
    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts the program; the standard input is /dev/null.
    bool start(const std::string& program, const std::vector<std::string>& args, const std::string& workDir);
    bool running();
    // Waits for the end; past the time-out the process is killed (timedOut set).
    ProcessResult wait(double timeoutSeconds);
    // Sends a signal (SIGTERM by default) and waits for the end.
    ProcessResult stop(int signal = 15, double timeoutSeconds = 5.0);
    int pid() const { return m_pid; }

private:
    void drain(bool block);
    ProcessResult finish(int status);

    int m_pid = -1;
    int m_outFd = -1;
    int m_errFd = -1;
    std::string m_out;
    std::string m_err;
    bool m_done = false;
    int m_status = 0;
};

// Runs kzr in workDir with the arguments and waits at most timeoutSeconds.
ProcessResult runKzr(const std::vector<std::string>& args, const std::string& workDir, double timeoutSeconds);

} // namespace kzrtest

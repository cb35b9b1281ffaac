#pragma once
// The log object: receives every Debug message through the per-type callbacks, writes it
// to the log files under "Logs/", shows Info and Warning messages on the console, and
// turns Assert and Error messages into a fatal report on the error stream (exit code 1).
//
// Files: "Logs/kzr_debug.log" gets every formatted message line, "Logs/kzr.log" (the pure
// log) the bare text of Log messages and the fatal reports. Messages raised on another
// thread reach the console at the main loop's next pass.
#include <string>
#include <thread>
#include <vector>

#include "Core/Debug.h"
#include "Core/Mutex.h"

namespace kelo::ruv {

namespace io {
class IStream;
}

class KZRLog {
public:
    KZRLog();
    virtual ~KZRLog();
    KZRLog(const KZRLog&) = delete;
    KZRLog& operator=(const KZRLog&) = delete;

    virtual bool initDebugCallback();
    // Opens the debug log and the pure log under directory + "Logs/".
    bool initLogFiles(const std::string& directory);

    bool getDebugCallbackDisabled() const { return m_debugCallbackDisabled; }
    void setDebugCallbackDisabled(bool v) { m_debugCallbackDisabled = v; }
    bool getDoNotDisplayErrorWindow() const { return m_doNotDisplay; }
    void setDoNotDisplayErrorWindow(bool v) { m_doNotDisplay = v; }
    bool getExitInsteadOfErrorWindow() const { return m_exitInstead; }
    bool getDebugOutputOnlyToFile() const { return m_debugOutputOnlyToFile; }
    void setDebugOutputOnlyToFile(bool v) { m_debugOutputOnlyToFile = v; }
    void setLogInsteadOfAssert(bool on, const std::string& text) { m_logInsteadOfAssert = on ? text : std::string(); }

    void addLogEntry(DebugType type, const std::string& text);
    void addPureLogEntry(const std::string& text);
    void flushWrite();
    // Closes both files, moves "Logs/<name>.log" to "Logs/<name>_<suffix>.log" (replacing
    // an older one) and reopens it for appending under its new name.
    void renameAndReOpenPureLog(const std::string& directory, const std::string& suffix);
    // Flushes the files and, unless "hack-ignore-asserts" is 1, prints "FATAL ERROR: " and
    // the report on the error stream and ends the process with exit code 1.
    void displayErrorWindow(const std::string& report);
    // Hands console lines of other threads to the console (main thread, once per pass).
    void flushPendingConsoleOutput();

    const std::string& getDebugLogName() const { return m_debugLogName; }
    const std::string& getPureLogName() const { return m_pureLogName; }
    bool isDebugLogOpen() const { return m_debugLog != nullptr; }
    bool isPureLogOpen() const { return m_pureLog != nullptr; }

    static void debugCallback(DebugType type, const std::string& module, const std::string& file, int line,
                              const std::string& expression, const std::string& message, const std::string& path,
                              void* data);
    static void memoryDebugCallback(bool ok, const char* message);

    // The report of Assert and Error messages, and of DxAssert messages.
    static std::string buildReport(const std::string& module, int line, const std::string& expression,
                                   const std::string& message, const std::string& path);
    static std::string buildDxReport(const std::string& module, int line, const std::string& expression,
                                     const std::string& message, const std::string& path);

private:
    void consoleOutput(const std::string& text);
    void closeFiles();
    io::IStream* openLog(const std::string& path, bool append);

    bool m_debugCallbackDisabled = false;
    bool m_doNotDisplay = false;
    bool m_exitInstead = false;
    bool m_debugOutputOnlyToFile = false;
    std::string m_logInsteadOfAssert;
    std::string m_debugLogName;
    std::string m_pureLogName;
    io::IStream* m_debugLog = nullptr;
    io::IStream* m_pureLog = nullptr;

    Mutex m_lock; // guards the files and the pending console lines
    std::vector<std::string> m_pendingConsole;
    std::thread::id m_mainThread;
};

} // namespace kelo::ruv

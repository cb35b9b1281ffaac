#pragma once
// The engine's thin front to the main console and the console object registry: console
// output, single commands and script files run at end-user access, command listings, and
// typed keys handed to the console while it is active.
#include <list>
#include <string>
#include <vector>

namespace kelo::ruv {

class ConsoleObject;

// Keys typed at the server's terminal, waiting for the console: a ring of 256 characters
// with a read and a write position and a count of waiting keys. The terminal front fills
// it; the console front empties it while the console is active.
struct ConsoleKeyBuffer {
    char mConsoleBuffer[256] = {};
    int mHead = 0;
    int mTail = 0;
    int mNumConsoleKeys = 0;

    // Adds a key (dropped when the ring is full).
    void push(char key);
    void clear() {
        mNumConsoleKeys = 0;
        mHead = mTail;
    }
};
extern ConsoleKeyBuffer consoleKeyBuffer;

class KZRConsole {
public:
    KZRConsole() = default;
    ~KZRConsole() { m_results.clear(); }

    void outputToConsole(const std::string& text);
    std::string getWorkingFile();
    void runConsoleCommand(const std::string& command);
    void runConsoleFile(const std::string& name);
    bool registerConsoleObjects(std::list<ConsoleObject*>& objects);
    std::list<std::string>& getConsoleCommands(const std::string& objectName);
    std::list<std::string>& getVoidConsoleCommands(const std::string& objectName);
    void updateConsole();
    void setConsoleActive(bool active);
    bool isConsoleActive() const { return m_active; }

private:
    bool m_active = false;
    std::list<std::string> m_results;
};

// The window object of a client build; the server has no window.
class KZRWindow {
public:
    virtual ~KZRWindow() = default;
    virtual bool open(const std::string&, int, int, bool, bool, int) { return true; }
    virtual void resize(int, int) {}
    virtual void toggleFullscreenStyle() {}
};

} // namespace kelo::ruv

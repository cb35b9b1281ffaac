#pragma once
// The console interface: runs lines and script files of the console language and keeps the
// console's output, input line and settings. The one interpreter of the program is reached
// through io::mainConsole (published as "MainConsole"); io::activeMethodConsole names the
// console that runs the current command (published as "ActiveMethodConsole").
#include <list>
#include <string>
#include <vector>

namespace kelo::ruv::io {

class ConsoleCompiler;
class GameInput;

class Console {
public:
    virtual ~Console();

    virtual void setConsoleCompiler(ConsoleCompiler* compiler) = 0;
    // Runs every newline-terminated line of `text`; each line's result text is appended to
    // `result`. A last piece without a newline is not run.
    virtual void executeLine(const std::string& text, std::string& result = ignoredString_, bool echoInput = false,
                             bool printResults = false, bool addToHistory = false, bool quietEcho = false,
                             bool scriptMode = false) = 0;
    virtual void executeLines(const std::list<std::string>& lines, std::list<std::string>& results = ignoredStringList_,
                              bool echoInput = false, bool printResults = false, bool addToHistory = false) = 0;
    virtual void output(const std::string& text) = 0;
    virtual int updateAsciiKey(char key) = 0;
    virtual void updateGameInput(const GameInput& input) = 0;
    virtual void updateKeyMacros(const GameInput& input) = 0;
    virtual void getLines(int rows, std::vector<std::string>& lines) const = 0;
    virtual bool run(const std::string& file, const std::string& a1 = getEmpty(), const std::string& a2 = getEmpty(),
                     const std::string& a3 = getEmpty(), const std::string& a4 = getEmpty(),
                     const std::string& a5 = getEmpty(), const std::string& a6 = getEmpty(),
                     const std::string& a7 = getEmpty(), const std::string& a8 = getEmpty(),
                     std::string& result = ignoredString_) = 0;
    virtual bool runFullAccess(const std::string& file, const std::string& a1 = getEmpty(),
                               const std::string& a2 = getEmpty(), const std::string& a3 = getEmpty(),
                               const std::string& a4 = getEmpty(), const std::string& a5 = getEmpty(),
                               const std::string& a6 = getEmpty(), const std::string& a7 = getEmpty(),
                               const std::string& a8 = getEmpty(), std::string& result = ignoredString_) = 0;
    virtual bool include(const std::string& file, const std::string& a1 = getEmpty(), const std::string& a2 = getEmpty(),
                         const std::string& a3 = getEmpty(), const std::string& a4 = getEmpty(),
                         const std::string& a5 = getEmpty(), const std::string& a6 = getEmpty(),
                         const std::string& a7 = getEmpty(), const std::string& a8 = getEmpty(),
                         std::string& result = ignoredString_) = 0;
    virtual bool bindKeyToConsoleScript(int key, const std::string& script) = 0;
    virtual void setExitCallBack(void (*callback)(void*), void* data) = 0;
    virtual void update(char key, std::string& line, std::vector<std::string>& newLines) = 0;
    virtual bool addVariable(const std::string& name, const std::string& value) = 0;
    virtual bool addConstant(const std::string& name, const std::string& value) = 0;
    virtual std::string listVariables(const std::string& prefix) = 0;
    virtual std::string listConstants(const std::string& prefix) = 0;
    virtual void setEchoErrors(bool on) = 0;
    virtual bool getEchoErrors() const = 0;
    virtual void setEcho(bool on) = 0;
    virtual bool getEcho() const = 0;
    virtual void setMaxLineSize(int size) = 0;
    virtual int getMaxLineSize() const = 0;
    virtual void setMaxHistorySize(int size) = 0;
    virtual int getMaxHistorySize() const = 0;
    virtual void setMaxCommandHistorySize(int size) = 0;
    virtual int getMaxCommandHistorySize() const = 0;
    virtual void setUseRelativePaths(bool on) = 0;
    virtual bool getUseRelativePaths() const = 0;
    virtual void setAllowMultipleFileLoad(bool on) = 0;
    virtual bool getAllowMultipleFileLoad() const = 0;
    virtual const std::string& getWorkingPath() const = 0;
    virtual void setWorkingPath(const std::string& path) = 0;
    virtual const std::string& getWorkingFile() const = 0;
    virtual std::string getWorkingFileAndLine() const = 0;
    virtual void setAccess(int access) = 0;
    virtual int getAccess() const = 0;
    virtual void setCurrentLine(std::string& text) = 0;
    virtual void setConsoleActive(bool active) { mConsoleActive = active; }
    virtual bool getConsoleActive() const { return mConsoleActive; }
    virtual void loadCommandHistory(const std::string& file);
    virtual void saveCommandHistory(const std::string& file);
    virtual void addAutoComplArgument(const std::string& argument) = 0;
    virtual void removeAutoComplArgument(const std::string& argument) = 0;
    virtual void setHandleCommandHook(bool (*hook)(const char* text, int length)) = 0;

    // Default destinations of results that a caller does not want.
    static std::string ignoredString_;
    static std::list<std::string> ignoredStringList_;

protected:
    static const std::string& getEmpty();

    bool mConsoleActive = false;
};

extern Console* mainConsole;
extern Console* activeMethodConsole;

// Defines a constant ("c_" name, any letter case) on the main console's current level;
// false for another name or one that is already defined there.
bool addConstantToAllConsoles(const std::string& name, const std::string& value);

} // namespace kelo::ruv::io

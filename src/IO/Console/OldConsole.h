#pragma once
// The interpreter of the console language: cuts texts into lines, takes each line apart
// into a first word and arguments, runs comments, statements, block statements and script
// files, and dispatches commands to their bindings through the registry. It also keeps the
// console's output lines, the interactive input line, the command history and completion.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "Core/StringUtil.h"
#include "IO/Console/Console.h"

namespace kelo::ruv::io {

class OldConsole : public Console {
public:
    static constexpr int MaxLevels = 10;
    static constexpr int MaxLineLength = 1022;  // characters of one script line
    static constexpr int MaxArgs = 13;          // arguments read from one line
    static constexpr int MaxValueLength = 4096; // characters a result variable ("->") takes
    static constexpr int MaxScriptNesting = 16; // run/include calls inside each other
    static constexpr unsigned int MaxScriptSize = 64u << 20;
    // Work that one top-level line or script run may do, all the scripts it calls included:
    // every line read costs one unit, every script file ScriptFileWork units plus one per
    // KiB read. Nesting limits bound the depth of script calls, not their fan-out: a file
    // that includes itself several times would otherwise grow exponentially.
    static constexpr std::uint64_t DefaultRunWorkBudget = 4000000;
    static constexpr std::uint64_t ScriptFileWork = 100;

    // One scope and nesting level: variables and constants, block counters and flags.
    struct Level {
        std::map<std::string, std::string, NoCaseStringCompare> mVariables;
        std::map<std::string, std::string, NoCaseStringCompare> mConstants;
        int mRemDepth = 0;
        int mNoExecutionDepth = 0;
        int mSkipDepth = 0;
        int mRefusedIfDepth = 0; // "if" blocks refused at the deepest level, skipped whole
        bool mCondition = false;
        bool mBranchTaken = false;
        bool mInIf = false;
        bool mElseSeen = false;
        bool mReturned = false;
        void reset();
    };

    OldConsole();
    ~OldConsole() override;

    void setConsoleCompiler(ConsoleCompiler* compiler) override { mConsoleCompiler = compiler; }
    void executeLine(const std::string& text, std::string& result = ignoredString_, bool echoInput = false,
                     bool printResults = false, bool addToHistory = false, bool quietEcho = false,
                     bool scriptMode = false) override;
    void executeLines(const std::list<std::string>& lines, std::list<std::string>& results = ignoredStringList_,
                      bool echoInput = false, bool printResults = false, bool addToHistory = false) override;
    void output(const std::string& text) override;
    int updateAsciiKey(char key) override;
    void updateGameInput(const GameInput& input) override;
    void updateKeyMacros(const GameInput&) override {}
    void getLines(int rows, std::vector<std::string>& lines) const override;
    bool run(const std::string& file, const std::string& a1 = getEmpty(), const std::string& a2 = getEmpty(),
             const std::string& a3 = getEmpty(), const std::string& a4 = getEmpty(),
             const std::string& a5 = getEmpty(), const std::string& a6 = getEmpty(),
             const std::string& a7 = getEmpty(), const std::string& a8 = getEmpty(),
             std::string& result = ignoredString_) override;
    bool runFullAccess(const std::string& file, const std::string& a1 = getEmpty(),
                       const std::string& a2 = getEmpty(), const std::string& a3 = getEmpty(),
                       const std::string& a4 = getEmpty(), const std::string& a5 = getEmpty(),
                       const std::string& a6 = getEmpty(), const std::string& a7 = getEmpty(),
                       const std::string& a8 = getEmpty(), std::string& result = ignoredString_) override;
    bool include(const std::string& file, const std::string& a1 = getEmpty(), const std::string& a2 = getEmpty(),
                 const std::string& a3 = getEmpty(), const std::string& a4 = getEmpty(),
                 const std::string& a5 = getEmpty(), const std::string& a6 = getEmpty(),
                 const std::string& a7 = getEmpty(), const std::string& a8 = getEmpty(),
                 std::string& result = ignoredString_) override;
    bool bindKeyToConsoleScript(int key, const std::string& script) override;
    void setExitCallBack(void (*callback)(void*), void* data) override {
        mExitCallBack = callback;
        mExitCallBackData = data;
    }
    void update(char key, std::string& line, std::vector<std::string>& newLines) override;
    bool addVariable(const std::string& name, const std::string& value) override;
    bool addConstant(const std::string& name, const std::string& value) override;
    std::string listVariables(const std::string& prefix) override;
    std::string listConstants(const std::string& prefix) override;
    void setEchoErrors(bool on) override { mEchoErrors = on; }
    bool getEchoErrors() const override { return mEchoErrors; }
    void setEcho(bool on) override { mEcho = on; }
    bool getEcho() const override { return mEcho; }
    // Clamped to 16..1022 characters.
    void setMaxLineSize(int size) override;
    int getMaxLineSize() const override { return mMaxLineSize; }
    // History limits are clamped to at least 1; the oldest entries above the limit go.
    void setMaxHistorySize(int size) override;
    int getMaxHistorySize() const override { return mMaxHistorySize; }
    void setMaxCommandHistorySize(int size) override;
    int getMaxCommandHistorySize() const override { return mMaxCommandHistorySize; }
    void setUseRelativePaths(bool on) override { mUseRelativePaths = on; }
    bool getUseRelativePaths() const override { return mUseRelativePaths; }
    void setAllowMultipleFileLoad(bool on) override { mAllowMultipleFileLoad = on; }
    bool getAllowMultipleFileLoad() const override { return mAllowMultipleFileLoad; }
    const std::string& getWorkingPath() const override { return mWorkingPath; }
    void setWorkingPath(const std::string& path) override { mWorkingPath = path; }
    const std::string& getWorkingFile() const override { return mWorkingFile; }
    std::string getWorkingFileAndLine() const override;
    void setAccess(int access) override { mAccessLevel = access; }
    int getAccess() const override { return mAccessLevel; }
    void setCurrentLine(std::string& text) override;
    void addAutoComplArgument(const std::string&) override {}
    void removeAutoComplArgument(const std::string&) override {}
    void setHandleCommandHook(bool (*hook)(const char* text, int length)) override { mHandleCommandHook = hook; }

    // Variables and constants (levels searched from the current one down to 0).
    bool setVariable(const std::string& name, const std::string& value);
    bool exchangeVariable(const std::string& name, std::string& value) const;
    bool exchangeConstant(const std::string& name, std::string& value) const;
    bool exchangeVarsAndConsts(const std::string& text, std::string& value, std::string& error) const;
    bool incDepth();
    bool decDepth();
    int getDepth() const { return mDepth; }
    bool calcBooleanExpr(const std::string& a, const std::string& op, const std::string& b, bool& value,
                         std::string& error) const;

    // One line without its newline, run at `access`; the code says what the line produced:
    // 0 a result, 1 nothing to show, 2 an error (the result is its message), 3 an echo.
    int handleCommand(const std::string& line, std::string& result, unsigned int access);

    // Interactive side.
    void addToCommandHistory(const std::string& line);
    void autoCompletion();
    void setPrompt(const std::string& text) { mPrompt = text + " "; }
    const std::deque<std::string>& getOutputLines() const { return mOutputLines; }
    const std::deque<std::string>& getCommandHistory() const { return mCommandHistory; }
    const std::string& getInputLine() const { return mInputLine; }
    int getScrollOffset() const { return mScrollOffset; }
    const std::string& getKeyScript(int key) const { return mKeyScripts[(key >= 1 && key <= 12) ? key - 1 : 0]; }

    // The work budget of one top-level run (tests lower it).
    void setRunWorkBudget(std::uint64_t units) { mRunWorkBudget = units; }
    std::uint64_t getRunWorkBudget() const { return mRunWorkBudget; }

private:
    enum : int { CodeResult = 0, CodeNothing = 1, CodeError = 2, CodeEcho = 3 };

    int handleLine(std::string_view line, std::string& result, unsigned int access);
    int getArgs(std::string_view text, std::string* args, std::string* rawArgs, int maxArgs, std::string& error,
                int firstSubstituted) const;
    int blockStatement(std::string_view word, std::string& result);
    int statement(std::string_view word, std::string* args, int count, std::string& result);
    int dispatch(std::string_view objectName, std::string_view functionName, std::string* args, int count,
                 unsigned int access, std::string& result);
    bool scriptFile(bool isInclude, const std::string& file, const std::string* args, int count,
                    std::string& result, unsigned int lineAccess);
    bool runFile(bool isInclude, const std::string& file, const std::string* const args[8], std::string& result);
    bool readScript(const std::string& name, std::string& text, std::string& error);
    void writeRedirection(const std::string& text, unsigned int access);
    void storeOutputLine(std::string&& line);
    // Counts work against the run's budget; false once it is spent (the run then stops and
    // the stop is logged once, naming the file and line).
    bool chargeWork(std::uint64_t units);
    // Errors of script lines go to the debug log with the file and line, so that an
    // operator can find a typo in a configuration script.
    void logScriptError(const std::string& message) const;

    // Marks a top-level entry (a line, a text or a script run from outside): the work
    // budget starts afresh there.
    class RunScope {
    public:
        explicit RunScope(OldConsole& c) : mConsole(c) {
            if (mConsole.mRunDepth++ == 0) {
                mConsole.mRunWork = 0;
                mConsole.mRunStopped = false;
            }
        }
        ~RunScope() { --mConsole.mRunDepth; }
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;

    private:
        OldConsole& mConsole;
    };

    ConsoleCompiler* mConsoleCompiler = nullptr;
    std::deque<std::string> mOutputLines;
    int mMaxHistorySize = 1024;
    int mLinesSinceUpdate = 0;
    std::deque<std::string> mCommandHistory;
    int mMaxCommandHistorySize = 30;
    std::string mInputLine;
    int mMaxLineSize = 128;
    bool mRunFullAccess = false;
    std::string mPrompt = "> ";
    int mPageSize = 8;
    int mScrollOffset = 0;
    int mHistoryIndex = 0;
    bool mUseRelativePaths = false;
    std::string mWorkingPath;
    std::string mWorkingFile;
    bool mAllowMultipleFileLoad = true;
    int mAccessLevel = fullAccessLevel;
    std::array<std::string, 12> mKeyScripts;
    void (*mExitCallBack)(void*) = nullptr;
    void* mExitCallBackData = nullptr;
    int mLastCompletionLength = 10000;
    bool mCompletingObjects = false;
    int mCompletionPresses = 0;
    bool mExtendedKey = false;
    bool mEchoErrors = true;
    bool mEcho = true;
    int mLineNumber = 0;
    std::array<Level, MaxLevels> mLevels;
    Level* mCurrentLevel;
    int mDepth = 0;
    bool mLoadedFromArchive = false;
    std::set<std::string> mAutoComplArguments;
    std::string mRedirectFile;
    bool mRedirectAppend = false;
    bool (*mHandleCommandHook)(const char* text, int length) = nullptr;

    int mScriptNesting = 0;           // run/include calls in progress
    int mFileLine = 0;                // line of the working file being run, from 1
    int mRunDepth = 0;                // executeLine and run/include calls in progress
    std::uint64_t mRunWork = 0;
    std::uint64_t mRunWorkBudget = DefaultRunWorkBudget;
    bool mRunStopped = false;         // the budget ran out: every pending line is passed over
    std::string mRunStopMessage;
    unsigned int mIncludeAccess = 7;  // access of the lines of scripts run in script mode

    static constexpr int fullAccessLevel = 2;
};

} // namespace kelo::ruv::io

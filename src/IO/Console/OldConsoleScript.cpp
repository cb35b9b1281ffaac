// Statements and script files: comments and comment blocks, no-execution blocks, "if"
// blocks, "return", "quit", "var" and "const", the variable and constant statements, "run"
// and "include", and output redirection to files.
#include "IO/Console/ConsoleText.h"
#include "IO/Console/OldConsole.h"
#include "IO/Console/ConsoleCompiler.h"
#include "IO/Console/ConsoleObject.h"
#include "IO/File/File.h"

namespace kelo::ruv::io {

namespace {

constexpr const char* GameWillExit = "*** Game will exit! ***";

// A redirection target is written only when it is a relative name that stays inside the
// working directory once ".." is folded.
bool isSafeRedirectTarget(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name[0] == '@' || name[0] == '~') return false;
    int depth = 0;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        const std::string_view part(name.data() + start, end - start);
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return depth > 0;
}

} // namespace

// Steps 4 and 5 of a line: what is decided by the first word alone. -1 when the line goes on.
int OldConsole::blockStatement(std::string_view word, std::string& result) {
    Level& level = *mCurrentLevel;
    if (equalsNoCase(word, "rem")) return CodeNothing;
    if (level.mReturned) return CodeNothing;

    if (equalsNoCase(word, "beginRem")) {
        if (mDepth == 0) {
            result = "\"beginRem\" not allowed on the highest level!";
            return CodeError;
        }
        if (level.mRemDepth <= 9) {
            ++level.mRemDepth;
            return CodeNothing;
        }
        result = "\"beginRem\" max depth has been reached!";
        return CodeError;
    }
    if (equalsNoCase(word, "endRem")) {
        if (level.mRemDepth > 0) {
            --level.mRemDepth;
            return CodeNothing;
        }
        result = "Can not have a \"endRem\" without a \"beginRem\"!";
        return CodeError;
    }
    if (level.mRemDepth > 0) return CodeNothing;

    if (equalsNoCase(word, "beginNoExecution")) {
        if (mDepth == 0) {
            result = "\"beginNoExecution\" not allowed on the highest level!";
            return CodeError;
        }
        if (level.mNoExecutionDepth <= 9) {
            ++level.mNoExecutionDepth;
            return CodeNothing;
        }
        result = "\"beginNoExecution\" max depth has been reached!";
        return CodeError;
    }
    if (equalsNoCase(word, "endNoExecution")) {
        if (level.mNoExecutionDepth > 0) {
            --level.mNoExecutionDepth;
            return CodeNothing;
        }
        result = "Can not have a \"endNoExecution\" without a \"beginNoExecution\"!";
        return CodeError;
    }

    const bool isIf = equalsNoCase(word, "if");
    const bool isEndIf = equalsNoCase(word, "endIf");
    // An "if" refused because every level was in use: its whole block is passed over.
    if (level.mRefusedIfDepth > 0) {
        if (isIf) ++level.mRefusedIfDepth;
        else if (isEndIf) --level.mRefusedIfDepth;
        return CodeNothing;
    }
    // A branch that is not taken: only this "if"'s own elseIf, else and endIf act.
    if (level.mInIf && !level.mCondition) {
        const bool isBranch = equalsNoCase(word, "elseIf") || equalsNoCase(word, "else");
        if (isIf) {
            ++level.mSkipDepth;
            return CodeNothing;
        }
        if (isEndIf && level.mSkipDepth > 0) {
            --level.mSkipDepth;
            return CodeNothing;
        }
        if (isBranch && level.mSkipDepth > 0) return CodeNothing;
        if (!isBranch && !isEndIf) return CodeNothing;
    }

    if (equalsNoCase(word, "return")) {
        if (mDepth == 0) {
            result = "\"return\" not allowed on the highest level!";
            return CodeError;
        }
        level.mReturned = true;
        return CodeNothing;
    }
    if (equalsNoCase(word, "quit") || equalsNoCase(word, "exit")) {
        if (mExitCallBack) mExitCallBack(mExitCallBackData);
        result = GameWillExit;
        return CodeResult;
    }
    return -1;
}

// Step 7: the statements that take arguments. -1 when the line is no statement.
int OldConsole::statement(std::string_view word, std::string* args, int count, std::string& result) {
    Level& level = *mCurrentLevel;
    auto fail = [&result](std::string message) {
        result = std::move(message);
        return CodeError;
    };

    if (equalsNoCase(word, "var")) {
        if (!(count == 1 || (count == 3 && args[1] == "="))) return fail("\"var\" syntax: (variableName [= initValue])!");
        if (!hasPrefixNoCase(args[0], "v_")) return fail("The variable name must begin with \"v_\"!");
        if (addVariable(args[0], count == 3 ? args[2] : std::string())) return CodeNothing;
        return fail("Variable redefinition \"" + args[0] + "\"!");
    }
    if (equalsNoCase(word, "const")) {
        if (!(count == 3 && args[1] == "=")) return fail("\"const\" syntax: (constName = value)!");
        if (!hasPrefixNoCase(args[0], "c_")) return fail("The constant name must begin with \"c_\"!");
        if (addConstant(args[0], args[2])) return CodeNothing;
        return fail("Constant redefinition \"" + args[0] + "\"!");
    }
    if (equalsNoCase(word, "if")) {
        if (mDepth == 0) return fail("\"if\" not allowed on the highest level!");
        if (count == 0) return fail("\"if\" requires a expression!");
        if (count > 3) return fail("Syntax error in boolean expression!");
        bool value = false;
        std::string error;
        if (!calcBooleanExpr(args[0], count > 1 ? args[1] : std::string(), count > 2 ? args[2] : std::string(),
                             value, error))
            return fail(error);
        if (!incDepth()) {
            // Every level is in use: the block is not run at all.
            level.mRefusedIfDepth = 1;
            return fail("\"if\" max depth has been reached!");
        }
        mCurrentLevel->mCondition = mCurrentLevel->mBranchTaken = value;
        mCurrentLevel->mInIf = true;
        return CodeNothing;
    }
    if (equalsNoCase(word, "elseIf")) {
        if (!level.mInIf) return fail("Can not have an \"elseIf\" without an \"if\"!");
        if (level.mElseSeen) return fail("Can not have an \"elseIf\" after an \"else\"!");
        if (count == 0) return fail("\"elseIf\" requires a expression!");
        if (count > 3) return fail("Syntax error in boolean expression!");
        if (level.mBranchTaken) {
            level.mCondition = false;
            return CodeNothing;
        }
        bool value = false;
        std::string error;
        if (!calcBooleanExpr(args[0], count > 1 ? args[1] : std::string(), count > 2 ? args[2] : std::string(),
                             value, error))
            return fail(error);
        level.mCondition = level.mBranchTaken = value;
        return CodeNothing;
    }
    if (equalsNoCase(word, "else")) {
        if (count > 0) return fail("\"else\" takes no arguments!");
        if (!level.mInIf) return fail("Can not have an \"else\" without an \"if\"!");
        if (level.mElseSeen) return fail("Can not have an \"else\" after an \"else\"!");
        level.mElseSeen = true;
        level.mCondition = !level.mBranchTaken;
        return CodeNothing;
    }
    if (equalsNoCase(word, "endIf")) {
        if (count > 0) return fail("\"endIf\" takes no arguments!");
        if (!level.mInIf) return fail("Can not have an \"endIf\" without an \"if\"!");
        decDepth();
        return CodeNothing;
    }
    if (hasPrefixNoCase(word, "v_")) {
        const std::string name(word);
        std::string value;
        if (!exchangeVariable(name, value)) return fail("Unknown variable " + name + "!");
        if (count == 0 || args[0].empty()) {
            result = std::move(value);
            return CodeResult;
        }
        if (count == 2 && args[0] == "=") {
            setVariable(name, args[1]);
            return CodeNothing;
        }
        return fail("Wrong syntax!");
    }
    if (hasPrefixNoCase(word, "c_")) {
        if (count > 0) return fail("Wrong syntax!");
        const std::string name(word);
        if (!exchangeConstant(name, result)) return fail("Unknown constant " + name + "!");
        return CodeResult;
    }
    return -1;
}

// A "run" or "include" line: the file and up to eight script arguments.
bool OldConsole::scriptFile(bool isInclude, const std::string& file, const std::string* args, int count,
                            std::string& result, unsigned int lineAccess) {
    const std::string none;
    const std::string* a[8];
    for (int i = 0; i < 8; ++i) a[i] = i < count ? &args[i] : &none;
    // The lines of a file included from a line without full access run at that line's
    // access, never with more than the line had.
    const unsigned int savedAccess = mIncludeAccess;
    if (isInclude && !(lineAccess & fullAccess)) mIncludeAccess = lineAccess & mIncludeAccess;
    const bool ok = runFile(isInclude, file, a, result);
    mIncludeAccess = savedAccess;
    return ok;
}

bool OldConsole::run(const std::string& file, const std::string& a1, const std::string& a2, const std::string& a3,
                     const std::string& a4, const std::string& a5, const std::string& a6, const std::string& a7,
                     const std::string& a8, std::string& result) {
    const std::string* const a[8] = {&a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8};
    return runFile(false, file, a, result);
}

bool OldConsole::runFullAccess(const std::string& file, const std::string& a1, const std::string& a2,
                               const std::string& a3, const std::string& a4, const std::string& a5,
                               const std::string& a6, const std::string& a7, const std::string& a8,
                               std::string& result) {
    const bool saved = mRunFullAccess;
    mRunFullAccess = true;
    const bool ok = run(file, a1, a2, a3, a4, a5, a6, a7, a8, result);
    mRunFullAccess = saved;
    return ok;
}

bool OldConsole::include(const std::string& file, const std::string& a1, const std::string& a2,
                         const std::string& a3, const std::string& a4, const std::string& a5, const std::string& a6,
                         const std::string& a7, const std::string& a8, std::string& result) {
    const std::string* const a[8] = {&a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8};
    return runFile(true, file, a, result);
}

bool OldConsole::runFile(bool isInclude, const std::string& file, const std::string* const args[8],
                         std::string& result) {
    // 1. The name: an extension when it has none, relative to the running script.
    std::string name = file;
    if (name.find('.') == std::string::npos) name += isInclude ? ".inc" : ".con";
    if (mUseRelativePaths) {
        if (!name.empty() && (name[0] == '/' || name[0] == '\\')) name.erase(0, 1);
        else name = mWorkingPath + name;
    }
    fixPathDelimiters(name);
    const RunScope run(*this);

    // A script call costs more than a line: opening and reading a file.
    if (!chargeWork(ScriptFileWork)) {
        result = mRunStopMessage;
        return false;
    }
    // Scripts that run or include themselves stop here instead of exhausting the stack.
    if (mScriptNesting >= MaxScriptNesting || (!isInclude && mDepth >= MaxLevels - 1)) {
        result = "Scripts nested too deep, could not run file: " + name + "!";
        return false;
    }

    // 2. Open it.
    File script;
    if (!script.open(name, FM_Open, FA_Read, 2)) {
        if (isInclude && equalsIgnoreCase(extractFileExt(file), "tweak")) return true;
        result = "Could not open file: " + name + "!";
        return false;
    }
    // 3. and 4. Where it came from decides the access level that nested calls see.
    const int savedAccess = mAccessLevel;
    if (!isInclude) {
        mLoadedFromArchive = fileManager && fileManager->isLastFileOpenedFromArchive();
        if (!mRunFullAccess && !mLoadedFromArchive && fileManager && fileManager->hasMountedArchives())
            mAccessLevel = endUserAccess;
    }
    // 5. and 6. Read it whole; a newline after the data lets a last line without one run.
    const unsigned int size = script.getSize();
    if (size == 0) {
        mAccessLevel = savedAccess;
        return true;
    }
    std::string text;
    if (size > MaxScriptSize) {
        mAccessLevel = savedAccess;
        result = "Could not read file: " + name + "!";
        return false;
    }
    text.resize(size);
    if (script.read(text.data(), size) != size) {
        mAccessLevel = savedAccess;
        result = "Could not read file: " + name + "!";
        return false;
    }
    script.close();
    text += '\n';
    if (!chargeWork(size / 1024)) {
        mAccessLevel = savedAccess;
        result = mRunStopMessage;
        return false;
    }

    // 7. to 9. A new level (run only) with the script's arguments.
    const int savedDepth = mDepth;
    if (!isInclude) incDepth();
    const int savedLine = mLineNumber;
    const int savedFileLine = mFileLine;
    const std::string savedPath = mWorkingPath;
    const std::string savedFile = mWorkingFile;
    const unsigned int savedIncludeAccess = mIncludeAccess;
    mLineNumber = 0;
    mFileLine = 0;
    if (mUseRelativePaths) {
        std::size_t slash = name.rfind('/');
        if (slash == std::string::npos) slash = name.rfind('\\');
        mWorkingPath = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
        if (mConsoleCompiler) mConsoleCompiler->setWorkingDir(mWorkingPath);
    }
    mWorkingFile = name;
    int last = 0;
    for (int i = 0; i < 8; ++i)
        if (!args[i]->empty()) last = i + 1;
    addVariable("v_noArg", std::to_string(last));
    static const char* const argNames[8] = {"v_arg1", "v_arg2", "v_arg3", "v_arg4",
                                            "v_arg5", "v_arg6", "v_arg7", "v_arg8"};
    for (int i = 0; i < 8; ++i) addVariable(argNames[i], *args[i]);
    addVariable("v_result", std::string());

    // 10. Run it: the lines of a run script have every access bit.
    if (!isInclude) mIncludeAccess = totalAccess;
    ++mScriptNesting;
    // The lines' results are not wanted: they are dropped line by line instead of being
    // collected for the whole script.
    executeLine(text, ignoredString_, false, false, false, false, true);
    --mScriptNesting;
    mIncludeAccess = savedIncludeAccess;

    // 11. to 14. Its result, then everything back as it was.
    std::string value;
    exchangeVariable("v_result", value);
    result = value;
    mWorkingPath = savedPath;
    if (mUseRelativePaths && mConsoleCompiler) mConsoleCompiler->setWorkingDir(mWorkingPath);
    mWorkingFile = savedFile;
    mLineNumber = savedLine;
    mFileLine = savedFileLine;
    if (!isInclude)
        while (mDepth > savedDepth && decDepth()) {
        }
    mAccessLevel = savedAccess;
    // A run stopped by its budget fails the line that called the script, up to the top.
    if (mRunStopped) {
        result = mRunStopMessage;
        return false;
    }
    return true;
}

void OldConsole::writeRedirection(const std::string& text, unsigned int access) {
    File target;
    const bool allowed = (access & fullAccess) && isSafeRedirectTarget(mRedirectFile);
    if (!allowed || !target.open(mRedirectFile, mRedirectAppend ? FM_OpenOrCreate : FM_Create, FA_ReadWrite, 0)) {
        output("Failed to open file for writing: " + mRedirectFile);
        return;
    }
    if (mRedirectAppend) target.seek(SOEnd, 0);
    target.write(text.data(), static_cast<unsigned int>(text.size()));
}

} // namespace kelo::ruv::io

// Running lines: cutting texts into lines, taking a line apart, the order in which a line
// is tested (hook, redirection, comments and blocks, statements, commands) and the checks in
// front of a binding call. Variables are in OldConsoleVars.cpp, script files and block
// statements in OldConsoleScript.cpp, the interactive side in OldConsoleInput.cpp.
#include "IO/Console/OldConsole.h"

#include <algorithm>
#include <new>

#include "Core/Debug.h"
#include "Core/IEventManager.h"
#include "IO/Console/ConsoleCompiler.h"
#include "IO/Console/ConsoleManager.h"
#include "IO/Console/ConsoleObject.h"
#include "IO/Console/ConsoleObjects.h"
#include "IO/Console/ConsoleText.h"

namespace kelo::ruv::io {

std::string Console::ignoredString_;
std::list<std::string> Console::ignoredStringList_;

Console::~Console() = default;
void Console::loadCommandHistory(const std::string&) {}
void Console::saveCommandHistory(const std::string&) {}
const std::string& Console::getEmpty() {
    static const std::string empty;
    return empty;
}

namespace {
// The one interpreter. It stays until the process has ended: code that runs during exit
// (static destructors, the log) may still reach it.
alignas(OldConsole) unsigned char mainConsoleStorage[sizeof(OldConsole)];
OldConsole* createMainConsole() { return new (mainConsoleStorage) OldConsole(); }
OldConsole* const mainConsole_fileScope = createMainConsole();
} // namespace

Console* mainConsole = mainConsole_fileScope;
Console* activeMethodConsole = mainConsole_fileScope;

bool addConstantToAllConsoles(const std::string& name, const std::string& value) {
    if (!hasPrefixNoCase(name, "c_") || !mainConsole) return false;
    return mainConsole->addConstant(name, value);
}

void OldConsole::Level::reset() {
    mVariables.clear();
    mConstants.clear();
    mRemDepth = mNoExecutionDepth = mSkipDepth = mRefusedIfDepth = 0;
    mCondition = mBranchTaken = mInIf = mElseSeen = mReturned = false;
}

OldConsole::OldConsole() : mCurrentLevel(&mLevels[0]) {}

OldConsole::~OldConsole() {
    if (activeMethodConsole == this) activeMethodConsole = nullptr;
}

std::string OldConsole::getWorkingFileAndLine() const {
    return mWorkingFile + "(" + std::to_string(mLineNumber) + ")";
}

void OldConsole::executeLines(const std::list<std::string>& lines, std::list<std::string>& results, bool echoInput,
                              bool printResults, bool addToHistory) {
    ignoredStringList_.clear();
    for (const std::string& line : lines) {
        std::string result;
        executeLine(line + "\n", result, echoInput, printResults, addToHistory, false, false);
        results.push_back(result);
    }
}

void OldConsole::executeLine(const std::string& input, std::string& result, bool echoInput, bool printResults,
                             bool addToHistory, bool quietEcho, bool scriptMode) {
    // The caller's text may be changed by what its lines run (a result string shared with
    // the text, a nested call); work on a copy when it is one of the shared strings.
    const bool shared = &input == &result || &input == &ignoredString_;
    const std::string copy = shared ? input : std::string();
    const std::string& text = shared ? copy : input;
    const RunScope run(*this);
    // Lines run here start without a redirection (below); a line that runs these from a
    // command of its own gets its own target back afterwards, so its result still lands there.
    struct RedirectionKeeper {
        OldConsole& console;
        std::string file;
        bool append;
        explicit RedirectionKeeper(OldConsole& c)
            : console(c), file(std::move(c.mRedirectFile)), append(c.mRedirectAppend) {
            c.mRedirectFile.clear();
        }
        ~RedirectionKeeper() {
            console.mRedirectFile = std::move(file);
            console.mRedirectAppend = append;
        }
    } keeper(*this);

    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) break; // a last piece without a newline is not run
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        if (scriptMode) ++mFileLine;
        // Once the run's budget is spent, nothing more of it runs.
        if (mRunStopped) break;

        const std::size_t nul = line.find('\0');
        if (nul != std::string_view::npos) line = line.substr(0, nul);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank lines cost nothing here: the bytes of a script file are charged when it is read.
        const bool withinBudget = line.empty() || chargeWork(1);

        if (addToHistory) addToCommandHistory(std::string(line));
        if (echoInput) output(mPrompt + std::string(line));

        if (line.size() > 4 && line.substr(0, 5) == "rcon ") {
            // Remote console lines are handed to the game, never run here.
            const std::string command(line.substr(5));
            if (eventManager)
                eventManager->postEvent(EC_Network, RemoteConsoleCommandEvent, const_cast<char*>(command.c_str()), 0.0f);
            if (&result != &ignoredString_) result += '\n';
            continue;
        }
        if (line.empty()) continue;
        if (mConsoleCompiler) mConsoleCompiler->addLine(std::string(line));

        const std::string_view first = firstWord(line);
        const unsigned int access = scriptMode ? mIncludeAccess : ((mAccessLevel & fullAccess) ? totalAccess : endUserAccess);

        // Each line starts without a redirection: a line run from inside another line (a
        // script line, a command's own lines) never writes to the outer line's target, nor
        // with its own access.
        mRedirectFile.clear();
        mRedirectAppend = false;

        std::string lineResult;
        int code;
        if (!withinBudget) {
            lineResult = mRunStopMessage;
            code = CodeError;
        } else if (line.size() > static_cast<std::size_t>(MaxLineLength)) {
            lineResult = "Line is too long, the max length is " + std::to_string(MaxLineLength) + " characters!";
            code = CodeError;
        } else {
            code = handleLine(line, lineResult, access);
        }

        switch (code) {
        case CodeResult:
            if (!mRedirectFile.empty()) writeRedirection(lineResult, access);
            else if (printResults) output(lineResult);
            break;
        case CodeError:
            if (printResults && first != "run") output("Error: " + lineResult);
            break;
        case CodeEcho:
            if (printResults || (mEcho && !quietEcho)) output("Echo: " + lineResult);
            break;
        default:
            break;
        }
        mRedirectFile.clear();
        // A run stopped by its budget was logged where it stopped; the lines that called
        // the stopped scripts fail with the same message and are not logged again.
        if (code == CodeError && scriptMode && !mRunStopped) logScriptError(lineResult);
        if (scriptMode) ++mLineNumber;
        // Results nobody wants are dropped, so the shared default does not grow forever.
        if (&result != &ignoredString_) result += lineResult;
    }
    if (&result == &ignoredString_) ignoredString_.clear();
}

bool OldConsole::chargeWork(std::uint64_t units) {
    if (mRunStopped) return false;
    mRunWork += units;
    if (mRunWork <= mRunWorkBudget) return true;
    mRunStopped = true;
    const std::string where = mWorkingFile.empty() ? std::string("the console line")
                                                   : mWorkingFile + "(" + std::to_string(mFileLine) + ")";
    mRunStopMessage = "Scripts did too much work in one run, stopped at " + where + "!";
    KZR_INFO << mRunStopMessage;
    return false;
}

void OldConsole::logScriptError(const std::string& message) const {
    KZR_INFO << mWorkingFile << "(" << mFileLine << "): " << message;
}

int OldConsole::handleCommand(const std::string& line, std::string& result, unsigned int access) {
    return handleLine(line, result, access);
}

int OldConsole::handleLine(std::string_view line, std::string& result, unsigned int access) {
    // 1. The command hook may take the line.
    if (mHandleCommandHook) {
        const std::string text(line);
        if (mHandleCommandHook(text.c_str(), static_cast<int>(text.size()))) return CodeNothing;
    }

    // 2. Output redirection: the first '>' at the start of the line or after white space.
    const std::size_t gt = line.find('>');
    if (gt != std::string_view::npos && (gt == 0 || isConsoleSpace(line[gt - 1]))) {
        mRedirectAppend = gt + 1 < line.size() && line[gt + 1] == '>';
        std::size_t p = gt + (mRedirectAppend ? 2 : 1);
        while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
        std::size_t q = p;
        while (q < line.size() && line[q] != ' ' && line[q] != '\t') ++q;
        mRedirectFile.assign(line.substr(p, q - p));
        line = line.substr(0, gt);
    }

    // 3. The first word.
    const std::string_view word = firstWord(line);
    if (word.empty()) return CodeNothing;
    const std::string_view rest = line.substr(static_cast<std::size_t>(word.data() - line.data()) + word.size());

    // 4. and 5. Comments, blocks, skipped branches, return and quit.
    const int block = blockStatement(word, result);
    if (block >= 0) return block;

    // 6. Arguments; the first one of "var" and "const" is a name and stays as written.
    const bool declaration = equalsNoCase(word, "var") || equalsNoCase(word, "const");
    std::string args[MaxArgs];
    std::string rawArgs[MaxArgs];
    std::string error;
    int count = getArgs(rest, args, rawArgs, MaxArgs, error, declaration ? 1 : 0);
    if (count < 0) {
        result = error;
        return CodeError;
    }

    // 7. Statements.
    const bool isEcho = equalsNoCase(word, "echo");
    const bool isRun = equalsNoCase(word, "run");
    const bool isScript = isRun || equalsNoCase(word, "include");
    if (!isEcho && !isScript) {
        const int code = statement(word, args, count, result);
        if (code >= 0) return code;
    }
    if (isRun && !(access & fullAccess)) return CodeNothing;

    // 8. A command word is an object name and a function name joined by a dot.
    std::string_view objectName, functionName;
    if (!isEcho && !isScript) {
        const std::size_t dot = word.find('.');
        if (dot == std::string_view::npos) {
            result = "Wrong syntax!";
            return CodeError;
        }
        objectName = word.substr(0, dot);
        functionName = word.substr(dot + 1);
    }

    // 9. A result variable after "->".
    const std::string* resultVariable = nullptr;
    for (int i = 0; i < count; ++i) {
        if (rawArgs[i] != "->") continue;
        if (i + 1 == count) {
            result = "A variable is required after \"->\"!";
            return CodeError;
        }
        if (i + 2 < count) {
            result = "There can only be one variable after \"->\"!";
            return CodeError;
        }
        if (!hasPrefixNoCase(rawArgs[i + 1], "v_")) {
            result = "The variable after \"->\" must have a name that begins with \"v_\"!";
            return CodeError;
        }
        resultVariable = &rawArgs[i + 1];
        count = i;
        break;
    }

    std::string lineResult;
    if (!isEcho && !isScript) {
        // 10. A command.
        const int code = dispatch(objectName, functionName, args, count, access, lineResult);
        if (code != CodeResult) {
            result = lineResult;
            return code;
        }
    } else {
        // 11. A script call or an echo.
        if (mCurrentLevel->mNoExecutionDepth > 0) return CodeNothing;
        if (isScript) {
            if (count == 0) {
                result = "\"run/include\" requires atleast 1 argument (filename [arg1 arg2 arg3 arg4])!";
                return CodeError;
            }
            if (count > 9) {
                result.clear();
                return CodeError;
            }
            if (!scriptFile(!isRun, args[0], args + 1, count - 1, lineResult, access)) {
                result = lineResult;
                return CodeError;
            }
        } else {
            for (int i = 0; i < count; ++i) lineResult += args[i];
        }
    }

    // 12. The result goes to the result variable, or is the line's result. A variable holds
    // a bounded text, so lines such as "echo v_a v_a -> v_a" cannot grow it without end.
    if (resultVariable && lineResult.size() > static_cast<std::size_t>(MaxValueLength)) {
        result = "The value for " + *resultVariable + " is too long, the max length is " +
                 std::to_string(MaxValueLength) + " characters!";
        return CodeError;
    }
    if (resultVariable) {
        setVariable(*resultVariable, lineResult);
        result = std::move(lineResult);
        return CodeResult;
    }
    result = std::move(lineResult);
    return isEcho ? CodeEcho : CodeResult;
}

int OldConsole::dispatch(std::string_view objectName, std::string_view functionName, std::string* args, int count,
                         unsigned int access, std::string& result) {
    ConsoleObject* binding = mainConsoleObjects ? mainConsoleObjects->findConsoleObject(objectName, functionName) : nullptr;
    if (!binding) {
        result = "Unknown object or method!";
        return CodeError;
    }
    if (!binding->isActive()) {
        result = "Method is not active!";
        return CodeError;
    }
    const unsigned int mask = static_cast<unsigned int>(binding->getAccess());
    const bool allowed = (mask & archiveAccess) ? ((access & fullAccess) && mLoadedFromArchive) : (access & mask) != 0;
    if (!allowed) {
        result = "Unauthorised method!";
        return CodeError;
    }
    const int kind = binding->getType();
    if (kind == COTGet && count > 0) {
        result = "Property is only readable!";
        return CodeError;
    }
    if (kind == COTSet && count == 0) {
        result = "Property is only setable!";
        return CodeError;
    }
    if ((kind == COTSetGet || kind == COTSet) && count > 1) {
        result = "Properties only takes one argument!";
        return CodeError;
    }
    if (count < binding->getMinNoArgs()) {
        result = "Too few arguments, the min no of arguments is " + std::to_string(binding->getMinNoArgs()) + "!";
        return CodeError;
    }
    if (count > binding->getMaxNoArgs()) {
        result = "Too many arguments, the max no of arguments is " + std::to_string(binding->getMaxNoArgs()) + "!";
        return CodeError;
    }
    if (mCurrentLevel->mNoExecutionDepth > 0) return CodeNothing;

    activeMethodConsole = this;
    console::Object* object = binding->getObject();
    if (!object) {
        result = binding->execute(args, count);
        return CodeResult;
    }
    // The object path of the console manager's command objects.
    if (!(object->getFlags() & console::OF_UsesObjectProperty)) {
        result = binding->execute(args, count);
        return CodeResult;
    }
    const console::Object* property =
        console::manager ? console::manager->getObjectProperty(object->getObjectName() ? object->getObjectName() : "") : nullptr;
    if (!property) {
        result = "Method is not active (2)!";
        return CodeError;
    }
    if (property->getFlags() & console::OF_UsesObjectProperty) {
        result = "Do not support MethodObjectProperty yet!";
        return CodeError;
    }
    void* context = property->getReturnObjectPtr(nullptr);
    if (!context) context = object->applyConverter(context);
    if (!context) {
        result = "Method is not active (3)!";
        return CodeError;
    }
    result = object->execute(args, count, context);
    return CodeResult;
}

int OldConsole::getArgs(std::string_view text, std::string* args, std::string* rawArgs, int maxArgs,
                        std::string& error, int firstSubstituted) const {
    int count = 0;
    std::size_t i = 0;
    while (count < maxArgs) {
        while (i < text.size() && isConsoleSpace(text[i])) ++i;
        if (i >= text.size()) break;
        std::string& raw = rawArgs[count];
        raw.clear();
        bool quoting = false, quoted = false;
        while (i < text.size()) {
            const char c = text[i];
            if (quoting) {
                ++i;
                if (c == '"') {
                    quoting = false;
                    break; // the closing quote ends the argument at once
                }
                raw += c;
            } else if (c == ' ' || c == '\t') {
                break;
            } else if (c == '"') {
                quoting = quoted = true;
                ++i;
            } else {
                raw += c;
                ++i;
            }
        }
        if (quoting) {
            error = "no closing '\"'!";
            return -1;
        }
        if (!quoted && raw.empty()) break;
        if (count >= firstSubstituted) {
            if (!exchangeVarsAndConsts(raw, args[count], error)) return -1;
        } else {
            if (quoted) {
                error = "'\"' not allowed in arg " + std::to_string(count) + "!";
                return -1;
            }
            args[count] = raw;
        }
        ++count;
    }
    return count;
}

void OldConsole::output(const std::string& text) {
    const std::size_t limit = static_cast<std::size_t>(mMaxLineSize) + 1;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string piece;
        for (std::size_t i = pos; i < end; ++i) {
            piece += text[i];
            if (piece.size() >= limit) {
                storeOutputLine(std::move(piece));
                piece.assign(1, ' ');
            }
        }
        if (!piece.empty()) storeOutputLine(std::move(piece));
        pos = end + 1;
    }
}

void OldConsole::storeOutputLine(std::string&& line) {
    while (!mOutputLines.empty() && mOutputLines.size() >= static_cast<std::size_t>(mMaxHistorySize))
        mOutputLines.pop_front();
    mOutputLines.push_back(std::move(line));
    ++mLinesSinceUpdate;
}

void OldConsole::setMaxLineSize(int size) { mMaxLineSize = std::clamp(size, 16, MaxLineLength); }

void OldConsole::setMaxHistorySize(int size) {
    mMaxHistorySize = std::clamp(size, 1, 1 << 20);
    while (mOutputLines.size() > static_cast<std::size_t>(mMaxHistorySize)) mOutputLines.pop_front();
}

void OldConsole::setMaxCommandHistorySize(int size) {
    mMaxCommandHistorySize = std::clamp(size, 1, 1 << 20);
    while (mCommandHistory.size() > static_cast<std::size_t>(mMaxCommandHistorySize)) mCommandHistory.pop_front();
}

bool OldConsole::bindKeyToConsoleScript(int key, const std::string& script) {
    if (key < 1 || key > 12) return false;
    mKeyScripts[static_cast<std::size_t>(key - 1)] = script;
    return true;
}

} // namespace kelo::ruv::io

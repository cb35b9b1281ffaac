#include "IO/ConsoleCommands.h"

#include <string_view>

#include "IO/Console/Console.h"
#include "IO/Console/ConsoleBinding.h"
#include "IO/Console/ConsoleObjects.h"

namespace kelo::ruv::io {

namespace {

// Two spellings of one error: the second belongs to hasRange and getCategory.
const char* const invalidNames = "ERROR: Objectname or/and functionname are invalide";
const char* const invalidNamesRange = "ERROR: Objectname or/and functionname are invalid";

ConsoleObject* find(const std::string& objectName, const std::string& functionName) {
    return mainConsoleObjects ? mainConsoleObjects->getConsoleObject(objectName, functionName) : nullptr;
}

const char* flag(bool on) { return on ? "1" : "0"; }

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The console whose line runs the command (the main console on this server).
Console* targetConsole() { return activeMethodConsole ? activeMethodConsole : mainConsole; }
using Target = cmd::Target<&targetConsole>;
using G = cmd::Global;

// One to five words: the script file and up to four script arguments; the script's own
// result is not kept.
void run(ConsoleCall& c, Console& console) {
    static const std::string none;
    std::string args[4];
    for (int i = 1; i < c.count() && i <= 4; ++i) args[i - 1] = c.arg<std::string>(i);
    std::string discarded;
    const bool ran = console.run(c.arg<std::string>(0), args[0], args[1], args[2], args[3], none, none, none, none,
                                 discarded);
    c.ret(std::string(flag(ran)));
}

void listVariables(ConsoleCall& c, Console& console) {
    c.ret(console.listVariables(c.count() > 0 ? c.arg<std::string>(0) : std::string("v_")));
}

void listConstants(ConsoleCall& c, Console& console) {
    c.ret(console.listConstants(c.count() > 0 ? c.arg<std::string>(0) : std::string("c_")));
}

using S = std::string;

constexpr ConsoleDecl consoleCommands[] = {
    cmd::group("Console", fullAccess, COCDefault),
    Target::prop<&Console::getWorkingPath, &Console::setWorkingPath>("workingPath"),
    Target::custom<&run, S, S, S, S, S, S>("run", 1),
    Target::prop<&Console::getEcho, &Console::setEcho>("echo"),
    Target::prop<&Console::getEchoErrors, &Console::setEchoErrors>("echoErrors"),
    Target::custom<&listVariables, S, S>("listVariables", 0),
    Target::custom<&listConstants, S, S>("listConstants", 0),
    Target::method<&Console::bindKeyToConsoleScript>("bindKeyToConsoleScript"),
    G::method<&Console_getArgumentTypes>("getArgumentTypes"),
    G::method<&Console_getEnumName>("getEnumName"),
    G::method<&Console_getRange>("getRange"),
    G::method<&Console_getReturnType>("getReturnType"),
    G::method<&Console_getDelta>("getDelta"),
    G::method<&Console_hasBundledType>("hasBundledType"),
    G::method<&Console_getTypeDescription>("getTypeDescription"),
    G::method<&Console_isDynamic>("isDynamic"),
    G::method<&Console_isSetGet>("isSetGet"),
    G::method<&Console_hasRange>("hasRange"),
    G::method<&Console_getCategory>("getCategory"),
    G::method<&Console_getActiveMethods>("getActiveMethods"),
    Target::prop<&Console::getMaxLineSize, &Console::setMaxLineSize>("maxLineSize"),
    Target::prop<&Console::getMaxHistorySize, &Console::setMaxHistorySize>("maxHistorySize"),
    Target::prop<&Console::getMaxCommandHistorySize, &Console::setMaxCommandHistorySize>("maxCommandHistorySize"),
    Target::prop<&Console::getUseRelativePaths, &Console::setUseRelativePaths>("useRelativePaths"),
    Target::prop<&Console::getAllowMultipleFileLoad, &Console::setAllowMultipleFileLoad>("allowMultipleFileLoad"),
};

} // namespace

ConsoleTable& consoleCommandTable() {
    static ConsoleTable table(consoleCommands);
    return table;
}

std::string Console_getArgumentTypes(const std::string& objectName, const std::string& functionName) {
    ConsoleObject* o = find(objectName, functionName);
    if (!o) return invalidNames;
    std::string out;
    for (int i = 0; i < o->getMaxNoArgs(); ++i) {
        if (i > 0) out += ' ';
        const char* type = o->getArgType(i);
        out += type ? type : "";
    }
    return out;
}

// Runs nothing: a set/get property shows the value as its own argument converter and range
// would store it and its result converter would write it. Anything else is no property that
// can hold a value.
std::string Console_getEnumName(const std::string& objectName, const std::string& functionName, int value) {
    ConsoleObject* o = find(objectName, functionName);
    std::string shown;
    if (!o || !o->isSetGet() || !o->showArgumentAsValue(std::to_string(value), shown)) return invalidNames;
    return shown;
}

std::string Console_getRange(const std::string& objectName, const std::string& functionName) {
    ConsoleObject* o = find(objectName, functionName);
    if (!o) return invalidNames;
    const auto range = o->getRangeAsString();
    return range.first + " " + range.second;
}

std::string Console_getReturnType(const std::string& objectName, const std::string& functionName) {
    ConsoleObject* o = find(objectName, functionName);
    return o ? std::string(o->getReturnType()) : std::string(invalidNames);
}

std::string Console_getDelta(const std::string& objectName, const std::string& functionName) {
    ConsoleObject* o = find(objectName, functionName);
    return o ? o->getDeltaAsString() : std::string(invalidNames);
}

std::string Console_hasBundledType(const std::string& objectName, const std::string& functionName) {
    ConsoleObject* o = find(objectName, functionName);
    return o ? flag(o->hasBundledType()) : invalidNames;
}

std::string Console_getTypeDescription(const std::string& objectName, const std::string& functionName) {
    ConsoleObject* o = find(objectName, functionName);
    return o ? o->getTypeDescription() : std::string(invalidNames);
}

std::string Console_isDynamic(const std::string& objectName, const std::string& functionName) {
    ConsoleObject* o = find(objectName, functionName);
    return o ? flag(o->isDynamic()) : invalidNames;
}

std::string Console_isSetGet(const std::string& objectName, const std::string& functionName) {
    ConsoleObject* o = find(objectName, functionName);
    return o ? flag(o->isSetGet()) : invalidNames;
}

std::string Console_hasRange(const std::string& objectName, const std::string& functionName) {
    ConsoleObject* o = find(objectName, functionName);
    return o ? flag(o->hasRange()) : invalidNamesRange;
}

std::string Console_getCategory(const std::string& objectName, const std::string& functionName) {
    ConsoleObject* o = find(objectName, functionName);
    return o ? consoleCategoryName(static_cast<unsigned int>(o->getCategory())) : invalidNamesRange;
}

std::string Console_getActiveMethods(const std::string& name) {
    std::string out;
    if (!mainConsoleObjects) return out;
    const std::string_view whole(name);
    const std::size_t dot = whole.find('.');
    const std::string_view objectPart = whole.substr(0, dot);
    const std::string_view functionPart = dot == std::string_view::npos ? std::string_view() : whole.substr(dot + 1);
    // The commands of one group share their object name's text: its comparison is reused
    // while the text stays the same, so the pass costs little more than the walk.
    const char* lastName = nullptr;
    bool lastMatched = false;
    for (ConsoleObject* o : mainConsoleObjects->getConsoleObjects()) {
        const char* objectName = o->getObjectName();
        if (objectName != lastName) {
            lastName = objectName;
            lastMatched = equalNoCase(objectName, objectPart);
        }
        if (!lastMatched || !o->isActive()) continue;
        const std::string_view function(o->getFunctionName());
        if (!functionPart.empty() && !equalNoCase(function.substr(0, function.find('.')), functionPart)) continue;
        out += function;
        out += '\n';
    }
    return out;
}

} // namespace kelo::ruv::io

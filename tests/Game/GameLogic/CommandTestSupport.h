#pragma once
// Console lines run as a script runs them (look-up, argument checks, answer texts), and a
// command table's registration values written as one line per command.
#include <string>

#include "IO/Console/ConsoleBinding.h"
#include "IO/Console/ConsoleObject.h"
#include "IO/Console/ConsoleObjects.h"
#include "IO/Console/OldConsole.h"

namespace gamelogictest {

// "object.function kind/access/category min-max result(arg,...)" per command, in order.
inline std::string describeCommands(kelo::ruv::ConsoleTable& table) {
    std::string out;
    for (const kelo::ruv::ConsoleObject* o : table.getList()) {
        out += std::string(o->getObjectName()) + "." + o->getFunctionName() + " " + std::to_string(o->getType()) + "/" +
               std::to_string(o->getAccess()) + "/" + std::to_string(o->getCategory()) + " " +
               std::to_string(o->getMinNoArgs()) + "-" + std::to_string(o->getMaxNoArgs()) + " " + o->getReturnType() +
               "(";
        for (int i = 0; o->getArgType(i); ++i) out += std::string(i ? "," : "") + o->getArgType(i);
        out += ")\n";
    }
    return out;
}

// A console installed as the main one while it lives.
class ScriptConsole {
public:
    ScriptConsole() : m_main(kelo::ruv::io::mainConsole), m_active(kelo::ruv::io::activeMethodConsole) {
        kelo::ruv::io::mainConsole = &console;
        kelo::ruv::io::activeMethodConsole = &console;
    }
    ~ScriptConsole() {
        kelo::ruv::io::mainConsole = m_main;
        kelo::ruv::io::activeMethodConsole = m_active;
    }
    ScriptConsole(const ScriptConsole&) = delete;
    ScriptConsole& operator=(const ScriptConsole&) = delete;

    // The answer to one line, without its trailing line breaks.
    std::string operator()(const std::string& line) {
        std::string result;
        console.executeLine(line + "\n", result);
        while (!result.empty() && result.back() == '\n') result.pop_back();
        return result;
    }

    kelo::ruv::io::OldConsole console;

private:
    kelo::ruv::io::Console* m_main;
    kelo::ruv::io::Console* m_active;
};

} // namespace gamelogictest

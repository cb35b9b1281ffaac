#pragma once
// The commands of the console object "Console" (full access): running scripts, echo, the
// listings of variables and constants, key scripts, the console's paths and limits, and the
// introspection commands that describe any registered command.
#include <string>

namespace kelo::ruv {
class ConsoleTable;
}

namespace kelo::ruv::io {

// The command table; the io module registers it first at initialisation and unregisters it
// at close.
ConsoleTable& consoleCommandTable();

// Introspection over the registry `mainConsoleObjects`. Each takes the object and function
// name of the command asked about (letter case ignored, the "get"/"set" prefixes of a
// property accepted) and answers an error text when no active command has those names.
std::string Console_getArgumentTypes(const std::string& objectName, const std::string& functionName);
std::string Console_getEnumName(const std::string& objectName, const std::string& functionName, int value);
std::string Console_getRange(const std::string& objectName, const std::string& functionName);
std::string Console_getReturnType(const std::string& objectName, const std::string& functionName);
std::string Console_getDelta(const std::string& objectName, const std::string& functionName);
std::string Console_hasBundledType(const std::string& objectName, const std::string& functionName);
std::string Console_getTypeDescription(const std::string& objectName, const std::string& functionName);
std::string Console_isDynamic(const std::string& objectName, const std::string& functionName);
std::string Console_isSetGet(const std::string& objectName, const std::string& functionName);
std::string Console_hasRange(const std::string& objectName, const std::string& functionName);
std::string Console_getCategory(const std::string& objectName, const std::string& functionName);
// "Object" lists the object's active commands, "Object.part" those whose function name up to
// its first "." is `part`; one name and a newline each, in registration order.
std::string Console_getActiveMethods(const std::string& name);

} // namespace kelo::ruv::io

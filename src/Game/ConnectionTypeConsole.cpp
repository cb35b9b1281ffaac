#include "Game/ConnectionTypeConsole.h"

#include <cstring>
#include <string>

namespace kelo::ruv {

namespace {

// Never fails: a text that is no type name is the fallback CTNumTypes.
bool parseConnectionType(const std::string& text, void* out) {
    const std::size_t begin = text.find_first_not_of(" \t\r\n");
    ConnectionType type = CTNumTypes;
    if (begin != std::string::npos) {
        const std::size_t end = text.find_first_of(" \t\r\n", begin);
        type = getConnectionTypeFromName(text.substr(begin, end - begin).c_str());
    }
    std::memcpy(out, &type, sizeof type);
    return true;
}

void formatConnectionType(const void* value, std::string& out) {
    ConnectionType type;
    std::memcpy(&type, value, sizeof type);
    out += getConnectionTypeName(type);
}

bool connectionTypeToNumber(const void* value, double& out) {
    ConnectionType type;
    std::memcpy(&type, value, sizeof type);
    out = static_cast<double>(type);
    return true;
}

void connectionTypeFromNumber(double value, void* out) {
    const ConnectionType type = static_cast<ConnectionType>(static_cast<int>(value));
    std::memcpy(out, &type, sizeof type);
}

} // namespace

const ConsoleType connectionTypeConsole{"ConnectionType",        consoleStorageOf<ConnectionType>(),
                                        &parseConnectionType,    &formatConnectionType,
                                        &connectionTypeToNumber, &connectionTypeFromNumber,
                                        true};

} // namespace kelo::ruv

#include "Game/Common/ConnectionType.h"

#include <cstring>
#include <istream>
#include <ostream>
#include <string>

namespace kelo::ruv {

const std::int32_t g_connectionTypes[CTNumTypes][6] = {
    {10, 4, 160, 260, 200, 200},  {10, 4, 160, 260, 200, 200},  {30, 10, 160, 350, 200, 200},
    {30, 20, 320, 400, 200, 200}, {30, 20, 320, 512, 200, 200}, {30, 20, 320, 640, 200, 200},
};

namespace {
const char* const kNames[] = {"CTConnecting",   "CTModem28Kbps", "CTModem56Kbps", "CTCable128Kbps",
                              "CTCable256Kbps", "CTLanT1",       "CTNumTypes"};
}

const char* getConnectionTypeName(int type) { return type >= 0 && type < CTNumTypes ? kNames[type] : kNames[6]; }

ConnectionType getConnectionTypeFromName(const char* name) {
    for (int i = 0; i < CTNumTypes; ++i)
        if (name && std::strcmp(name, kNames[i]) == 0) return static_cast<ConnectionType>(i);
    return CTNumTypes;
}

std::ostream& operator<<(std::ostream& out, ConnectionType type) { return out << getConnectionTypeName(type); }

std::istream& operator>>(std::istream& in, ConnectionType& type) {
    std::string word;
    if (in >> word) type = getConnectionTypeFromName(word.c_str());
    return in;
}

} // namespace kelo::ruv

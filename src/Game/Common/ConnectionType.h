#pragma once
// A client's bandwidth class and the transfer settings of each class.
#include <cstdint>
#include <iosfwd>

namespace kelo::ruv {

enum ConnectionType : int {
    CTConnecting = 0,
    CTModem28Kbps = 1,
    CTModem56Kbps = 2,
    CTCable128Kbps = 3,
    CTCable256Kbps = 4,
    CTLanT1 = 5,
    CTNumTypes = 6, // the count, not a type
};

// One row per type; column 1 is the update rate (payloads a second), column 3 the payload
// size in bytes. The other columns are carried with the row.
extern const std::int32_t g_connectionTypes[CTNumTypes][6];

// The type's name; "CTNumTypes" for any value that is not a type.
const char* getConnectionTypeName(int type);
// The type of a name; CTNumTypes for an unknown name.
ConnectionType getConnectionTypeFromName(const char* name);
std::ostream& operator<<(std::ostream& out, ConnectionType type);
std::istream& operator>>(std::istream& in, ConnectionType& type);

} // namespace kelo::ruv

#pragma once
// The console's text form of ConnectionType: a type's name, exactly and with case; any other
// word, a number or an empty text reads as CTNumTypes, and every value that is not a type
// writes as "CTNumTypes".
#include "Game/Common/ConnectionType.h"
#include "IO/Console/ConsoleBinding.h"

namespace kelo::ruv {
extern const ConsoleType connectionTypeConsole; // "ConnectionType"
}

KZR_CONSOLE_TYPE(kelo::ruv::ConnectionType, kelo::ruv::connectionTypeConsole)

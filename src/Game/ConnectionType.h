#pragma once
// The connection speed class of a client.
namespace kelo::ruv {

enum ConnectionType : int {
    CTConnecting = 0,
    CTModem28Kbps = 1,
    CTModem56Kbps = 2,
    CTCable128Kbps = 3,
    CTCable256Kbps = 4,
    CTLanT1 = 5,
    CTNumTypes = 6, // the number of real types; also the value of any unknown text
};

} // namespace kelo::ruv

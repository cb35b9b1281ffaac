#pragma once
// Result and reason codes of the transport. Operations return them; as records of a
// connection's receive queue they tell the main thread what happened to the peer.
#include <cstdint>

namespace kelo::ruv::io {

enum PResult : std::int32_t {
    PROk = 0,                    // success; as a record: a payload
    PRNewConnection = 1,         // record: a peer completed the handshake
    PRServerIsFull = 2,          // refusal: no slot
    PRConnectFailed = 4,         // close reason: the peer sent a new connect request
    PRInvalidParam = 5,          // no connection with that id, or no socket
    PRSocketFailed = 6,          // opening the socket or sending failed
    PRAllocFailed = 7,           // out of memory, connection objects or ids
    PRNoPacket = 8,              // nothing more to read
    PRFailed = 9,                // general failure
    PRTimeOut = 10,              // record and close reason: the peer was silent too long
    PRIgnored = 11,              // a stale, duplicate or unexpected packet
    PRSystem = 12,               // not produced by the transport
    PRDisconnect = 13,           // record and close reason: disconnect, misbehaviour, shutdown
    PRRecvBufferOverflow = 14,   // a data packet was dropped: receive queue full
    PRSendBufferOverflow = 15,   // the send buffer or the send window is full
    PRPacketTooBig = 16,         // payload larger than the largest payload
    PRInvalidPassword = 17,      // refusal: wrong password
    PRConnecting = 18,           // not produced by the transport
    PRBanned = 22,               // refusal: the address is banned
    PRVersionTooOld = 23,        // refusal: the client's protocol or network version is older
    PRVersionTooNew = 24,        // refusal: the client's protocol or network version is newer
    PRInvalidReservedPassword = 30, // refusal: slot kept for reserved or reconnecting players
};

// The printed name of a code: "PROk", ...; "Unknown" for codes without a name (22, 23
// and 24 included).
const char* getPResultName(std::int32_t result);

} // namespace kelo::ruv::io

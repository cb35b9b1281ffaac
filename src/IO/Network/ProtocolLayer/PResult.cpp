#include "IO/Network/ProtocolLayer/PResult.h"

namespace kelo::ruv::io {

const char* getPResultName(std::int32_t result) {
    switch (result) {
    case PROk: return "PROk";
    case PRNewConnection: return "PRNewConnection";
    case PRServerIsFull: return "PRServerIsFull";
    case PRConnectFailed: return "PRConnectFailed";
    case PRInvalidParam: return "PRInvalidParam";
    case PRSocketFailed: return "PRSocketFailed";
    case PRAllocFailed: return "PRAllocFailed";
    case PRNoPacket: return "PRNoPacket";
    case PRFailed: return "PRFailed";
    case PRTimeOut: return "PRTimeOut";
    case PRIgnored: return "PRIgnored";
    case PRSystem: return "PRSystem";
    case PRDisconnect: return "PRDisconnect";
    case PRRecvBufferOverflow: return "PRRecvBufferOverflow";
    case PRSendBufferOverflow: return "PRSendBufferOverflow";
    case PRPacketTooBig: return "PRPacketTooBig";
    case PRInvalidPassword: return "PRInvalidPassword";
    case PRConnecting: return "PRConnecting";
    case PRInvalidReservedPassword: return "PRInvalidReservedPassword";
    default: return "Unknown";
    }
}

} // namespace kelo::ruv::io

#pragma once
// The transport's two headers, written and read through a BitStream, least significant
// bit first.
//
//   basic header (every datagram)      extended header (data and pings)
//   bits 0-7   connection id           bits 12-17  acknowledgement (6 bits)
//   bits 8-11  packet type             bits 18-23  sequence (6 bits)
//                                      bits 24-55  acknowledgement mask (32 bits)
//   data packets then carry a 16-bit payload length (bits 56-71) and the payload from byte 9.
//
// Each function returns false, with the stream's error cleared, when the operation set it.
namespace kelo::ruv::io {

class BitStream;

bool writeBasicHeader(BitStream* stream, unsigned char id, unsigned int type);
bool readBasicHeader(BitStream* stream, unsigned char& id, unsigned int& type);
// Note the argument order differs from the wire order (acknowledgement first on the wire).
bool writeExtendedHeader(BitStream* stream, unsigned int sequence, unsigned int ack, unsigned int mask);
bool readExtendedHeader(BitStream* stream, unsigned int& sequence, unsigned int& ack, unsigned int& mask);

} // namespace kelo::ruv::io

#include "IO/Network/ProtocolLayer/PacketHeaders.h"

#include "IO/BitStream.h"

namespace kelo::ruv::io {

namespace {
// Reports whether the operation succeeded. An error the operation caused is cleared; an
// error the stream already had stays (nothing was written or read in full).
bool finish(BitStream* stream, bool hadError) {
    if (!stream->getError()) return true;
    if (!hadError) stream->clearError();
    return false;
}
} // namespace

bool writeBasicHeader(BitStream* stream, unsigned char id, unsigned int type) {
    const bool hadError = stream->getError();
    stream->writeUInt(id, 8);
    stream->writeUInt(type & 0xF, 4);
    return finish(stream, hadError);
}

bool readBasicHeader(BitStream* stream, unsigned char& id, unsigned int& type) {
    const bool hadError = stream->getError();
    std::uint32_t i = 0, t = 0;
    stream->readUInt(i, 8);
    stream->readUInt(t, 4);
    if (!finish(stream, hadError)) return false;
    id = static_cast<unsigned char>(i);
    type = t;
    return true;
}

bool writeExtendedHeader(BitStream* stream, unsigned int sequence, unsigned int ack, unsigned int mask) {
    const bool hadError = stream->getError();
    stream->writeUInt(ack & 63, 6);
    stream->writeUInt(sequence & 63, 6);
    stream->writeUInt(mask, 32);
    return finish(stream, hadError);
}

bool readExtendedHeader(BitStream* stream, unsigned int& sequence, unsigned int& ack, unsigned int& mask) {
    const bool hadError = stream->getError();
    std::uint32_t a = 0, s = 0, m = 0;
    stream->readUInt(a, 6);
    stream->readUInt(s, 6);
    stream->readUInt(m, 32);
    if (!finish(stream, hadError)) return false;
    ack = a;
    sequence = s;
    mask = m;
    return true;
}

} // namespace kelo::ruv::io

#include "Game/GameServer/InfoWire.h"

#include <cstdlib>

#include "IO/BitStream.h"

namespace kelo::ruv::infowire {

bool writeSigned(io::BitStream& s, std::int32_t value, unsigned int magnitudeBits) {
    const bool negative = value < 0;
    // The magnitude's low bits: a value beyond the field loses its high bits, as sent.
    const std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    const std::uint32_t mask = magnitudeBits >= 32 ? 0xFFFFFFFFu : ((1u << magnitudeBits) - 1u);
    bool ok = s.writeBool(negative);
    ok = s.writeUInt(magnitude & mask, magnitudeBits) && ok;
    return ok;
}

bool readSigned(io::BitStream& s, std::int32_t& value, unsigned int magnitudeBits) {
    value = 0;
    bool negative = false;
    std::uint32_t magnitude = 0;
    if (!s.readBool(negative) || !s.readUInt(magnitude, magnitudeBits)) {
        value = 0;
        return false;
    }
    value = negative ? -static_cast<std::int32_t>(magnitude) : static_cast<std::int32_t>(magnitude);
    return true;
}

bool writeUInt(io::BitStream& s, std::uint32_t value, unsigned int bits) { return s.writeUInt(value, bits); }

bool readUInt(io::BitStream& s, std::uint32_t& value, unsigned int bits) {
    value = 0;
    if (s.readUInt(value, bits)) return true;
    value = 0;
    return false;
}

bool readFlag(io::BitStream& s, bool& value) {
    value = false;
    if (s.readBool(value)) return true;
    value = false;
    return false;
}

bool writeText16(io::BitStream& s, const std::string& text, std::size_t max) {
    const std::size_t n = std::min<std::size_t>(std::min<std::size_t>(text.size(), max), 65535);
    bool ok = s.writeUInt(static_cast<std::uint32_t>(n), 16);
    if (n) ok = s.writeBits(text.data(), static_cast<unsigned int>(n * 8)) && ok;
    return ok;
}

bool readText16(io::BitStream& s, std::string& text) {
    text.clear();
    std::uint32_t n = 0;
    if (!readUInt(s, n, 16)) return false;
    if (static_cast<std::uint64_t>(n) * 8 > s.getBitsLeft()) {
        // Shorter than its count: unreadable. Consume the rest so later reads fail too.
        s.setReadPosition(s.getBitSize());
        std::uint32_t dummy = 0;
        s.readUInt(dummy, 1); // sets the stream's read error
        return false;
    }
    text.resize(n);
    return n == 0 || s.readBits(text.data(), n * 8);
}

bool writeText8(io::BitStream& s, const std::string& text, std::size_t max) {
    const std::size_t n = std::min<std::size_t>(std::min<std::size_t>(text.size(), max), 255);
    bool ok = s.writeUInt(static_cast<std::uint32_t>(n), 8);
    if (n) ok = s.writeBits(text.data(), static_cast<unsigned int>(n * 8)) && ok;
    return ok;
}

bool readText8(io::BitStream& s, std::string& text) {
    text.clear();
    std::uint32_t n = 0;
    if (!readUInt(s, n, 8)) return false;
    char buffer[256] = {};
    bool ok = true;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t c = 0;
        if (!s.readUInt(c, 8)) {
            ok = false;
            break;
        }
        buffer[i] = static_cast<char>(c);
    }
    text = buffer; // up to the first zero byte
    return ok;
}

} // namespace kelo::ruv::infowire

#pragma once
// Field encodings of the info data blocks over the bit stream:
//   signedN    one sign bit (1 = negative), then the magnitude in N bits
//   text16(m)  a 16-bit count n (at most m), then n bytes
//   text8(m)   an 8-bit count n (at most m), then n bytes; read up to the first zero byte
// Readers start every value at 0 and fail (stream error set) when the block ends first.
#include <cstdint>
#include <string>

namespace kelo::ruv::io {
class BitStream;
}

namespace kelo::ruv::infowire {

bool writeSigned(io::BitStream& s, std::int32_t value, unsigned int magnitudeBits);
bool readSigned(io::BitStream& s, std::int32_t& value, unsigned int magnitudeBits);
bool writeText16(io::BitStream& s, const std::string& text, std::size_t max = 65535);
// The count's bytes must be in the block: a shorter block fails without reading them.
bool readText16(io::BitStream& s, std::string& text);
bool writeText8(io::BitStream& s, const std::string& text, std::size_t max = 255);
bool readText8(io::BitStream& s, std::string& text);
bool writeUInt(io::BitStream& s, std::uint32_t value, unsigned int bits);
bool readUInt(io::BitStream& s, std::uint32_t& value, unsigned int bits);
bool readFlag(io::BitStream& s, bool& value);

} // namespace kelo::ruv::infowire

#include "IO/BitStream.h"

#include <cstdlib>
#include <cstring>

#include "Core/Debug.h"

namespace kelo::ruv::io {

namespace {

// Explicit little-endian loads and stores, so the bit order does not depend on the host.
inline std::uint64_t load64le(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

inline void store64le(unsigned char* p, std::uint64_t v) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    std::memcpy(p, &v, 8);
}

inline std::uint64_t lowMask(unsigned int bits) { return bits >= 64 ? ~0ull : ((1ull << bits) - 1); }

// Replaces bits [pos, pos+k) of buf (k 1..32) by the low k bits of value; no other bit
// changes. Uses one 64-bit load/store where eight bytes are available.
inline void putBits(unsigned char* buf, std::uint32_t bufSize, std::uint32_t pos, std::uint32_t value,
                    unsigned int k) {
    const std::uint32_t byte = pos >> 3;
    const unsigned int shift = pos & 7;
    const std::uint64_t mask = lowMask(k) << shift;
    const std::uint64_t bits = (static_cast<std::uint64_t>(value) << shift) & mask;
    if (byte + 8 <= bufSize) {
        std::uint64_t w = load64le(buf + byte);
        store64le(buf + byte, (w & ~mask) | bits);
        return;
    }
    const unsigned int nbytes = (shift + k + 7) >> 3;
    for (unsigned int i = 0; i < nbytes; ++i) {
        const unsigned char m = static_cast<unsigned char>(mask >> (8 * i));
        buf[byte + i] = static_cast<unsigned char>((buf[byte + i] & ~m) | (static_cast<unsigned char>(bits >> (8 * i)) & m));
    }
}

// The k bits (1..32) of buf at pos as an unsigned value.
inline std::uint32_t getBits(const unsigned char* buf, std::uint32_t bufSize, std::uint32_t pos, unsigned int k) {
    const std::uint32_t byte = pos >> 3;
    const unsigned int shift = pos & 7;
    std::uint64_t w;
    if (byte + 8 <= bufSize) {
        w = load64le(buf + byte);
    } else {
        const unsigned int nbytes = (shift + k + 7) >> 3;
        w = 0;
        for (unsigned int i = 0; i < nbytes; ++i) w |= static_cast<std::uint64_t>(buf[byte + i]) << (8 * i);
    }
    return static_cast<std::uint32_t>((w >> shift) & lowMask(k));
}

// Up to four source bytes (as many as k bits cover) as a little-endian value.
inline std::uint32_t loadChunk(const unsigned char* src, unsigned int k) {
    switch ((k + 7) >> 3) {
    case 1: return src[0];
    case 2: return src[0] | (static_cast<std::uint32_t>(src[1]) << 8);
    case 3: return src[0] | (static_cast<std::uint32_t>(src[1]) << 8) | (static_cast<std::uint32_t>(src[2]) << 16);
    default:
        return src[0] | (static_cast<std::uint32_t>(src[1]) << 8) | (static_cast<std::uint32_t>(src[2]) << 16) |
               (static_cast<std::uint32_t>(src[3]) << 24);
    }
}

// Stores the bytes that k bits cover (the last one with its upper bits zero).
inline void storeChunk(unsigned char* dst, std::uint32_t v, unsigned int k) {
    switch ((k + 7) >> 3) {
    case 4: dst[3] = static_cast<unsigned char>(v >> 24); [[fallthrough]];
    case 3: dst[2] = static_cast<unsigned char>(v >> 16); [[fallthrough]];
    case 2: dst[1] = static_cast<unsigned char>(v >> 8); [[fallthrough]];
    default: dst[0] = static_cast<unsigned char>(v);
    }
}

} // namespace

const std::uint32_t BitStream::m_compressionVectorBitTable[4] = {32, 20, 16, 12};
const std::uint32_t BitStream::m_highCompressionVectorBitTable[4] = {32, 12, 10, 8};
const std::uint32_t BitStream::m_compressionVectorBitTable2[8] = {28, 24, 20, 16, 12, 10, 8, 0};

BitStream::BitStream(unsigned int size) {
    unsigned char* data = static_cast<unsigned char*>(std::calloc(size ? size : 1, 1));
    init(data, data ? size : 0);
    m_ownsBuffer = data != nullptr;
}



bool BitStream::setData(const unsigned char* src, unsigned int size) {
    if (!m_buffer || size > m_bufferSize) return false;
    clear(); // drops the word cache before the bytes change
    m_writeLimit = 0;
    updateWriteEnd();
    if (size) std::memcpy(m_buffer, src, size);
    setBitSize(size * 8);
    return true;
}

bool BitStream::writeBits(const void* src, unsigned int n) {
    if (n == 0 || m_error) return false;
    if (n <= 32) return writeUInt(loadChunk(static_cast<const unsigned char*>(src), n), n);
    dropWindow(); // the bytes below change without the caches
    const std::uint64_t end = static_cast<std::uint64_t>(m_writePos) + n;
    if (end > static_cast<std::uint64_t>(m_bufferSize) * 8 || (m_writeLimit != 0 && end > m_writeLimit)) {
        setError(BSE_WriteOverflow);
        return false;
    }
    const unsigned char* s = static_cast<const unsigned char*>(src);
    std::uint32_t pos = m_writePos;
    if ((pos & 7) == 0 && (n & 7) == 0) {
        std::memcpy(m_buffer + (pos >> 3), s, n >> 3);
    } else {
        unsigned int left = n;
        while (left > 0) {
            const unsigned int k = left < 32 ? left : 32;
            putBits(m_buffer, m_bufferSize, pos, loadChunk(s, k), k);
            s += 4;
            pos += k;
            left -= k;
        }
    }
    m_writePos = static_cast<std::uint32_t>(end);
    if (m_bitSize < m_writePos) m_bitSize = m_writePos;
    return true;
}

bool BitStream::readBits(void* dst, unsigned int n) {
    if (n == 0) return false;
    if (n <= 32) {
        std::uint32_t v;
        if (!readUInt(v, n)) return false;
        storeChunk(static_cast<unsigned char*>(dst), v, n);
        return true;
    }
    const std::uint64_t end = static_cast<std::uint64_t>(m_readPos) + n;
    if (end > currentBitSize()) {
        setError(BSE_ReadOverflow);
        return false;
    }
    unsigned char* d = static_cast<unsigned char*>(dst);
    std::uint32_t pos = m_readPos;
    if ((pos & 7) == 0 && (n & 7) == 0) {
        std::memcpy(d, m_buffer + (pos >> 3), n >> 3);
    } else {
        unsigned int left = n;
        while (left > 0) {
            const unsigned int k = left < 32 ? left : 32;
            storeChunk(d, getBits(m_buffer, m_bufferSize, pos, k), k);
            d += 4;
            pos += k;
            left -= k;
        }
    }
    moveReadCursor(static_cast<std::uint32_t>(end));
    return true;
}

bool BitStream::skipBits(unsigned int n) {
    if (n == 0) return false;
    if (m_mode == BSM_Read) {
        const std::uint64_t end = static_cast<std::uint64_t>(m_readPos) + n;
        if (end > currentBitSize()) {
            setError(BSE_ReadOverflow);
            return false;
        }
        moveReadCursor(static_cast<std::uint32_t>(end));
        return true;
    }
    dropWindow();
    const std::uint64_t end = static_cast<std::uint64_t>(m_writePos) + n;
    if (end > static_cast<std::uint64_t>(m_bufferSize) * 8 || (m_writeLimit != 0 && end > m_writeLimit)) {
        setError(BSE_WriteOverflow);
        return false;
    }
    m_writePos = static_cast<std::uint32_t>(end);
    if (m_bitSize < m_writePos) m_bitSize = m_writePos;
    return true;
}

bool BitStream::writeFloat(float value) {
    std::uint32_t v;
    std::memcpy(&v, &value, 4);
    return writeUInt(v, 32);
}

bool BitStream::readFloat(float& value) {
    std::uint32_t v = 0;
    if (!readUInt(v, 32)) return false;
    std::memcpy(&value, &v, 4);
    return true;
}

void BitStream::getPosition(BSPosition& p) const {
    p.position = m_mode == BSM_Read ? readPos() : writePos();
    p.mode = m_mode;
}

bool BitStream::setPosition(const BSPosition& p) {
    if (p.position > currentBitSize()) return false;
    if (m_mode == BSM_Read)
        moveReadCursor(p.position);
    else
        moveWriteCursor(p.position);
    m_mode = p.mode;
    return true;
}

bool BitStream::setWritePosition(const BSPosition& p) {
    getPosition(m_savedWritePosition);
    m_savedWrite = true;
    return setPosition(p);
}

void BitStream::resetWritePosition() {
    if (!m_savedWrite) {
        KZR_ERROR << "Call to resetWritePosition without prior call to setPosition";
        return;
    }
    m_savedWrite = false;
    setPosition(m_savedWritePosition);
}

void BitStream::setRollbackPoint() {
    m_rollback = true;
    getPosition(m_rollbackPosition);
    m_rollbackBitSize = currentBitSize();
}

void BitStream::rollback() {
    setPosition(m_rollbackPosition);
    m_rollback = false;
    clearError();
    m_bitSize = m_rollbackBitSize;
    m_sizeMark = writePos();
    updateReadEnd();
}

void BitStream::reportInvalidSize() { KZR_ERROR << "Invalid size set"; }

void BitStream::reportOutOfRange(long long value, long long lower, long long upper) {
    KZR_LOG << "(fatal error) Value out of bounds val: " << value << " lower " << lower << " upper: " << upper;
}

} // namespace kelo::ruv::io

#pragma once
// Bit-level writer and reader of every network format of the system.
//
// Bit k of a stream lives in byte k/8 at bit k%8 (bit 0 = least significant). A value of
// width n goes out bit 0 first from its little-endian image: bit i of the value lands on
// stream bit p+i. Errors are sticky instead of loud: a write that does not fit, a read
// past the valid bits or an out-of-range ranged value sets the error flag and a code and
// the call returns false; later writes do nothing, later reads that fit still succeed.
// A stream has no lock and no virtual functions; one thread uses it at a time.
#include <cstdint>
#include <cstring>

namespace kelo::ruv {

struct Vec3;
struct Quat;

namespace io {

// A saved cursor: the bit position and the mode it belongs to (1 read, else write).
struct BSPosition {
    std::uint32_t position = 0;
    std::int32_t mode = 0;
};

class BitStream {
public:
    enum ErrorCode : std::int32_t {
        BSE_None = 0,
        BSE_WriteOverflow = 1, // write past the buffer or the write limit
        BSE_ReadOverflow = 2,  // read past the bit size
        BSE_OutOfRange = 4,    // ranged value outside its range
    };
    enum Mode : std::int32_t { BSM_Write = 0, BSM_Read = 1 };

    // Owned buffer of `size` bytes.
    explicit BitStream(unsigned int size);
    // Caller's buffer (not owned); the stream starts empty, ready to be written.
    BitStream(unsigned char* data, unsigned int size);
    ~BitStream();
    BitStream(const BitStream&) = delete;
    BitStream& operator=(const BitStream&) = delete;

    // Re-points the stream at a caller's buffer (write limit 0, cleared).
    void init(unsigned char* data, unsigned int size);
    // init() and a bit size covering the whole buffer: used to read a received payload.
    bool setBuffer(unsigned char* data, unsigned int size);
    // Copies `size` bytes into the buffer as the stream's content; false without a buffer
    // or when they do not fit.
    bool setData(const unsigned char* src, unsigned int size);
    void setBitSize(unsigned int bits);
    // Cursors, size, error, mode, rollback, saved position and compression vector to zero.
    void clear();

    // Bits: n of any width (byte arrays included), least significant first.
    bool writeBits(const void* src, unsigned int n);
    bool readBits(void* dst, unsigned int n);
    bool skipBits(unsigned int n);

    // Convenience forms over writeBits/readBits for values of up to 32 bits, with an
    // inline fast path (every field of every packet passes here).
    inline bool writeUInt(std::uint32_t value, unsigned int bits);
    // Reads `bits` bits into value (upper bits zero, no sign extension); value is left
    // unchanged on failure.
    inline bool readUInt(std::uint32_t& value, unsigned int bits);
    bool writeBool(bool value);
    // Only a 1 bit reads as true; false on a failed read.
    bool readBool(bool& value);
    bool writeFloat(float value);
    bool readFloat(float& value);

    // Positions.
    void getPosition(BSPosition& p) const;
    bool setPosition(const BSPosition& p);
    bool setWritePosition(const BSPosition& p);
    void resetWritePosition();
    void setRollbackPoint();
    void clearRollbackPoint() { m_rollback = false; }
    void rollback();

    // Ranged integers: value - lower in bitsForRange(lower, upper) bits.
    static unsigned int bitsForRange(std::int64_t lower, std::int64_t upper);
    bool writeRangedInt(int value, int lower, int upper);
    bool writeRangedInt(unsigned int value, unsigned int lower, unsigned int upper);
    int readRangedInt(int lower, int upper);
    unsigned int readRangedInt(unsigned int lower, unsigned int upper);

    // Compression vector: the reference point of compressed positions.
    void setCompressionVector(const Vec3& v);
    void resetCompressionVector();
    bool hasCompressionVector() const { return m_hasCompressionVector; }
    bool writeCompressedPosition(const Vec3& v, float precision);
    Vec3 readCompressedPosition(float precision);

    // Quantised values; bits is 1 to 32.
    bool writeNormalVector(const Vec3& v, int bits);
    Vec3 readNormalVector(int bits);
    static Vec3 shrinkNormalVector(const Vec3& v, int bits);
    bool writeUnitQuaternion(const Quat& q, int bits);
    Quat readUnitQuaternion(int bits);
    bool writeUnitQuaternion3Comp(const Quat& q, int bits);
    Quat readUnitQuaternion3Comp(int bits);
    bool writeCompressedVector(const Vec3& v, const Vec3& ref, float precision);
    Vec3 readCompressedVector(const Vec3& ref, float precision);
    bool writeHighCompressedVector(const Vec3& v, const Vec3& ref, float precision);
    Vec3 readHighCompressedVector(const Vec3& ref, float precision);
    bool writeCompressedVector2(const Vec3& v, const Vec3& ref, float precision);
    Vec3 readCompressedVector2(const Vec3& ref, float precision);

    // Accessors.
    unsigned char* getBuffer() const { return m_buffer; }
    unsigned int getBufferSize() const { return m_bufferSize; }
    unsigned int getBitSize() const { return m_bitSize; }
    // Valid bits rounded up to whole bytes.
    unsigned int getByteSize() const { return (m_bitSize + 7) / 8; }
    unsigned int getReadPosition() const { return m_readPos; }
    unsigned int getWritePosition() const { return m_writePos; }
    void setReadPosition(unsigned int bits) { m_readPos = bits; }
    void setWritePositionRaw(unsigned int bits) { m_writePos = bits; }
    // Bits still readable from the read cursor.
    unsigned int getBitsLeft() const { return m_bitSize > m_readPos ? m_bitSize - m_readPos : 0; }
    unsigned int getWriteLimit() const { return m_writeLimit; }
    void setWriteLimit(unsigned int bits) {
        m_writeLimit = bits;
        updateWriteEnd();
    }
    std::int32_t getMode() const { return m_mode; }
    void setMode(std::int32_t mode) { m_mode = mode; }
    bool getError() const { return m_error; }
    std::int32_t getErrorCode() const { return m_errorCode; }
    void clearError() { m_error = false; m_errorCode = BSE_None; }
    // Both cursors to 0 and read mode: how a receiver starts on a payload.
    void startReading() { m_readPos = 0; m_writePos = 0; m_mode = BSM_Read; }

    static const std::uint32_t m_compressionVectorBitTable[4];
    static const std::uint32_t m_highCompressionVectorBitTable[4];
    static const std::uint32_t m_compressionVectorBitTable2[8];

private:
    void setError(std::int32_t code) { m_error = true; m_errorCode = code; }
    void updateWriteEnd() {
        const std::uint64_t cap = static_cast<std::uint64_t>(m_bufferSize) * 8;
        m_writeEnd = (m_writeLimit != 0 && m_writeLimit < cap) ? m_writeLimit : cap;
    }
    // Word access of the fast paths: a typed 64-bit load and store (byte-aligned), so the
    // compiler may keep the cursors in registers across consecutive fields instead of
    // reloading them after every store to the buffer.
    typedef std::uint64_t UnalignedWord __attribute__((aligned(1)));
    static std::uint64_t load64(const unsigned char* p) {
        std::uint64_t v = *reinterpret_cast<const UnalignedWord*>(p);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        v = __builtin_bswap64(v);
#endif
        return v;
    }
    static void store64(unsigned char* p, std::uint64_t v) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        v = __builtin_bswap64(v);
#endif
        *reinterpret_cast<UnalignedWord*>(p) = v;
    }
    bool writeUIntSlow(std::uint32_t value, unsigned int bits);
    bool readUIntSlow(std::uint32_t& value, unsigned int bits);
    bool writeQuantised(float a, int bits);
    float readQuantised(int bits);
    bool writeCompressedVectorWith(const Vec3& v, const Vec3& ref, float precision, const std::uint32_t* table);
    Vec3 readCompressedVectorWith(const Vec3& ref, float precision, const std::uint32_t* table);

    unsigned char* m_buffer = nullptr;
    std::uint32_t m_bufferSize = 0;
    std::uint32_t m_writeLimit = 0;
    bool m_ownsBuffer = false;
    std::uint32_t m_readPos = 0;
    std::uint32_t m_writePos = 0;
    std::uint32_t m_bitSize = 0;
    bool m_error = false;
    std::int32_t m_errorCode = BSE_None;
    BSPosition m_savedWritePosition;
    std::int32_t m_mode = BSM_Write;
    bool m_rollback = false;
    BSPosition m_rollbackPosition;
    std::uint32_t m_rollbackBitSize = 0;
    bool m_savedWrite = false;
    float m_compressionVector[3] = {0.0f, 0.0f, 0.0f};
    bool m_hasCompressionVector = false;
    std::uint64_t m_writeEnd = 0; // the smaller of the buffer's bits and the write limit
};

inline bool BitStream::writeUInt(std::uint32_t value, unsigned int bits) {
    // Read-modify-write of the aligned 64-bit word(s) that hold the field: every other bit
    // stays, and consecutive writes to one word forward from store to load.
    const std::uint64_t end = static_cast<std::uint64_t>(m_writePos) + bits;
    const std::uint32_t byte = (m_writePos >> 6) << 3;
    if (bits - 1u >= 32u || m_error || end > m_writeEnd || static_cast<std::uint64_t>(byte) + 16 > m_bufferSize)
        return writeUIntSlow(value, bits);
    const unsigned int off = m_writePos & 63;
    const std::uint64_t v = static_cast<std::uint64_t>(value) & ((std::uint64_t(1) << bits) - 1);
    unsigned char* p = m_buffer + byte;
    const std::uint64_t mask0 = ((std::uint64_t(1) << bits) - 1) << off;
    store64(p, (load64(p) & ~mask0) | (v << off));
    if (off + bits > 64) {
        const unsigned int rest = off + bits - 64;
        const std::uint64_t mask1 = (std::uint64_t(1) << rest) - 1;
        store64(p + 8, (load64(p + 8) & ~mask1) | (v >> (64 - off)));
    }
    m_writePos = static_cast<std::uint32_t>(end);
    if (m_bitSize < m_writePos) m_bitSize = m_writePos;
    return true;
}

inline bool BitStream::readUInt(std::uint32_t& value, unsigned int bits) {
    const std::uint64_t end = static_cast<std::uint64_t>(m_readPos) + bits;
    const std::uint32_t byte = m_readPos >> 3;
    if (bits - 1u >= 32u || end > m_bitSize || static_cast<std::uint64_t>(byte) + 8 > m_bufferSize)
        return readUIntSlow(value, bits);
    value = static_cast<std::uint32_t>((load64(m_buffer + byte) >> (m_readPos & 7)) &
                                       ((std::uint64_t(1) << bits) - 1));
    m_readPos = static_cast<std::uint32_t>(end);
    return true;
}

} // namespace io
} // namespace kelo::ruv

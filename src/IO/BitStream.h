#pragma once
// Bit-level writer and reader of every network format of the system.
//
// Bit k of a stream lives in byte k/8 at bit k%8 (bit 0 = least significant). A value of
// width n goes out bit 0 first from its little-endian image: bit i of the value lands on
// stream bit p+i. Errors are sticky instead of loud: a write that does not fit, a read
// past the valid bits or an out-of-range ranged value sets the error flag and a code and
// the call returns false; later writes do nothing, later reads that fit still succeed.
// A stream has no lock and no virtual functions; one thread uses it at a time.
//
// The buffer always holds every bit written (writes go through to it at once), but the
// write fast path also keeps the bytes around the write cursor in the stream (see "Word
// cache" below). Whoever changes the buffer's bytes other than through the stream while
// the stream writes it takes the pointer from getBuffer() after the change, or re-points
// the stream (init, setBuffer, setData, clear) before its next write.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace kelo::ruv {

struct Vec3;
struct Quat;

namespace io {

namespace detail {
// Masks of the low 0..32 bits.
struct BitStreamFieldMasks {
    std::uint32_t m[33];
    constexpr BitStreamFieldMasks() : m() {
        for (unsigned int i = 0; i < 32; ++i) m[i] = (1u << i) - 1;
        m[32] = 0xFFFFFFFFu;
    }
};
inline constexpr BitStreamFieldMasks kBitStreamFieldMasks{};
} // namespace detail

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
    BitStream(unsigned char* data, unsigned int size) { init(data, size); }
    ~BitStream() {
        if (m_ownsBuffer) std::free(m_buffer);
    }
    BitStream(const BitStream&) = delete;
    BitStream& operator=(const BitStream&) = delete;

    // Re-points the stream at a caller's buffer (write limit 0, cleared).
    void init(unsigned char* data, unsigned int size) {
        if (m_ownsBuffer && m_buffer != data) {
            std::free(m_buffer);
            m_ownsBuffer = false;
        }
        m_buffer = data;
        m_bufferSize = data ? size : 0;
        m_cacheBit = kNoCache;
        m_writeLimit = 0;
        updateWriteEnd();
        clear();
    }
    // init() and a bit size covering the whole buffer: used to read a received payload.
    bool setBuffer(unsigned char* data, unsigned int size);
    // Copies `size` bytes into the buffer as the stream's content; false without a buffer
    // or when they do not fit.
    bool setData(const unsigned char* src, unsigned int size);
    void setBitSize(unsigned int bits);
    // Cursors, size, error, mode, rollback, saved position and compression vector to zero.
    void clear() {
        m_cacheBit = kNoCache;
        m_readPos = 0;
        m_writePos = 0;
        m_bitSize = 0;
        m_sizeMark = 0;
        m_error = false;
        m_errorCode = BSE_None;
        updateFastEnd();
        updateReadEnd();
        m_mode = 0;
        m_rollback = false;
        m_rollbackPosition = BSPosition();
        m_rollbackBitSize = 0;
        m_savedWrite = false;
        m_savedWritePosition = BSPosition();
        resetCompressionVector();
    }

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
    bool writeBool(bool value) { return writeUInt(value ? 1u : 0u, 1); }
    // Only a 1 bit reads as true; false on a failed read.
    bool readBool(bool& value) {
        std::uint32_t v = 0;
        if (!readUInt(v, 1)) return false;
        value = v == 1;
        return true;
    }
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

    // Ranged integers: value - lower in bitsForRange(lower, upper) bits, the width of
    // upper - lower + 1 (one more value than the range holds), at most 32; 0 for an empty
    // range. A value outside the range is logged (values from settings, scripts and
    // clients reach here), sets the error code 4 and writes nothing.
    static constexpr unsigned int bitsForRange(std::int64_t lower, std::int64_t upper) {
        const std::int64_t count = upper - lower + 1;
        if (count <= 0) return 0;
        const unsigned int n = 64u - static_cast<unsigned int>(__builtin_clzll(static_cast<unsigned long long>(count)));
        return n < 32u ? n : 32u;
    }
    bool writeRangedInt(int value, int lower, int upper) {
        if (__builtin_expect(value < lower || value > upper, 0)) {
            setError(BSE_OutOfRange);
            reportOutOfRange(value, lower, upper);
            return false;
        }
        const unsigned int bits = bitsForRange(lower, upper);
        if (bits == 0) return true;
        return writeUInt(static_cast<std::uint32_t>(static_cast<std::int64_t>(value) - lower), bits);
    }
    bool writeRangedInt(unsigned int value, unsigned int lower, unsigned int upper) {
        if (__builtin_expect(value < lower || value > upper, 0)) {
            setError(BSE_OutOfRange);
            reportOutOfRange(value, lower, upper);
            return false;
        }
        const unsigned int bits = bitsForRange(lower, upper);
        if (bits == 0) return true;
        return writeUInt(value - lower, bits);
    }
    int readRangedInt(int lower, int upper) {
        std::uint32_t v = 0;
        const unsigned int bits = bitsForRange(lower, upper);
        if (bits) readUInt(v, bits);
        return static_cast<int>(static_cast<std::uint32_t>(lower) + v);
    }
    unsigned int readRangedInt(unsigned int lower, unsigned int upper) {
        std::uint32_t v = 0;
        const unsigned int bits = bitsForRange(lower, upper);
        if (bits) readUInt(v, bits);
        return lower + v;
    }

    // Compression vector: the reference point of compressed positions.
    void setCompressionVector(const Vec3& v);
    void resetCompressionVector() {
        m_compressionVector[0] = m_compressionVector[1] = m_compressionVector[2] = 0.0f;
        m_hasCompressionVector = false;
    }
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

    // Accessors. getBuffer() also drops the word cache: the caller may change the bytes.
    unsigned char* getBuffer() const {
        m_cacheBit = kNoCache;
        return m_buffer;
    }
    unsigned int getBufferSize() const { return m_bufferSize; }
    unsigned int getBitSize() const { return currentBitSize(); }
    // Valid bits rounded up to whole bytes.
    unsigned int getByteSize() const { return (currentBitSize() + 7) / 8; }
    unsigned int getReadPosition() const { return m_readPos; }
    unsigned int getWritePosition() const { return m_writePos; }
    void setReadPosition(unsigned int bits) { m_readPos = bits; }
    void setWritePositionRaw(unsigned int bits) { moveWriteCursor(bits); }
    // Bits still readable from the read cursor.
    unsigned int getBitsLeft() const {
        const std::uint32_t size = currentBitSize();
        return size > m_readPos ? size - m_readPos : 0;
    }
    unsigned int getWriteLimit() const { return m_writeLimit; }
    void setWriteLimit(unsigned int bits) {
        m_writeLimit = bits;
        updateWriteEnd();
    }
    std::int32_t getMode() const { return m_mode; }
    void setMode(std::int32_t mode) { m_mode = mode; }
    bool getError() const { return m_error; }
    std::int32_t getErrorCode() const { return m_errorCode; }
    void clearError() {
        m_error = false;
        m_errorCode = BSE_None;
        updateFastEnd();
    }
    // Both cursors to 0 and read mode: how a receiver starts on a payload.
    void startReading() {
        m_readPos = 0;
        moveWriteCursor(0);
        updateReadEnd();
        m_mode = BSM_Read;
    }

    static const std::uint32_t m_compressionVectorBitTable[4];
    static const std::uint32_t m_highCompressionVectorBitTable[4];
    static const std::uint32_t m_compressionVectorBitTable2[8];

private:
    // Word cache.
    //
    // A run of writes changes the same few bytes over and over. Reading them back from the
    // buffer after each store would chain every field to the previous one through a
    // store-to-load forwarding of several cycles. So writeUInt keeps the 8 bytes of the
    // buffer at the 4-byte boundary below the write cursor (m_cachePtr; the cursor lies
    // m_cacheOff bits into their first 32 bits) in m_cacheWord, merges each field there,
    // and stores the merged 8 bytes to the buffer at once. When a field reaches past the
    // first 32 bits, the window moves on by 4 bytes, taking its new upper half from the
    // buffer, from bytes that no recent store wrote. The cache belongs to one cursor,
    // m_cacheBit: the end of the last write that went through it.
    //
    // Invariant: when m_cacheBit != kNoCache, m_cachePtr = m_buffer + (m_cacheBit / 32) * 4,
    // m_cacheOff = m_cacheBit % 32, m_cachePtr + 16 <= m_buffer + m_bufferSize and the 8
    // bytes at m_cachePtr equal m_cacheWord (little-endian). It holds
    // because writeUInt is the only code that reads the cache, it stores every change to
    // the cached bytes through to the buffer, and everything else that may change those
    // bytes or the buffer drops the cache first:
    //  - init (and so setBuffer), clear (and so setData) and the writeBits path for more
    //    than 32 bits, the stream's own writes that bypass the fast path;
    //  - writeUInt itself near the end of the buffer (putNearEnd);
    //  - getBuffer(), for the caller who changes the bytes itself (see the file comment).
    //    The transport re-points its streams with init() before every packet it builds or
    //    rewrites, so the payload it copies in after a header never meets a stale cache.
    // Moving a cursor needs nothing: a write elsewhere misses the cache by its position
    // and reloads the window from the buffer; one back at m_cacheBit finds it unchanged.
    //
    // Types: the buffer is accessed through 64-bit words of type std::uint64_t (buffers of
    // 8 bytes or more) or through Octet (smaller buffers), never through a type that a
    // member has (m_cacheWord is unsigned long long, m_writeEnd 32-bit). The compiler then
    // knows that a store to the buffer leaves every member alone, and after inlining keeps
    // the cursor and the cache in registers across a run of writes. The helpers that the
    // fast paths may call are defined in this header, touch only the buffer, through those
    // types, and never the stream; so the compiler sees that they leave the members alone
    // too.
    //
    // m_fastEnd folds every condition of the fast path into one comparison: a write that
    // ends at or before it comes from a stream without error, stays within the buffer and
    // the write limit, has the 16 bytes from its 4-byte boundary inside the buffer, and
    // starts below kFastLimit (so at a cursor other than kNoCache).
    static constexpr std::uint32_t kNoCache = 0xC0000000u;
    static constexpr std::uint32_t kFastLimit = 0x40000000u;

    typedef std::uint64_t UnalignedWord __attribute__((aligned(1)));
    typedef unsigned long long CacheWord;
    static_assert(sizeof(CacheWord) == 8 && !std::is_same_v<CacheWord, std::uint64_t>,
                  "the word cache needs a 64-bit type other than the buffer's word type");
    enum class Octet : unsigned char {};

    // Bit size.
    //
    // writeUInt's fast path leaves m_bitSize alone. The size is m_bitSize, raised to the
    // write cursor once that has moved on from m_sizeMark (the cursor when m_bitSize was
    // last brought up to date): writes only move the cursor forward, and everything else
    // that moves it or sets the size brings m_bitSize up to date and the mark to the
    // cursor first. The mark keeps a size set below the write cursor (setBitSize) until
    // the next write passes it, as when every write raised the size at once.
    std::uint32_t currentBitSize() const {
        return (m_writePos != m_sizeMark && m_bitSize < m_writePos) ? m_writePos : m_bitSize;
    }
    void foldBitSize() {
        m_bitSize = currentBitSize();
        m_sizeMark = m_writePos;
    }
    void moveWriteCursor(std::uint32_t pos) {
        m_bitSize = currentBitSize();
        m_writePos = pos;
        m_sizeMark = pos;
    }
    // m_readEnd: a read that ends at or before it lies within the size and has the 8 bytes
    // from its first byte inside the buffer. It never passes the size: the size only
    // shrinks through clear, setBitSize and rollback, which all recompute it; a read past it
    // takes the slow path, which recomputes it from the current size.
    void updateReadEnd() {
        const std::uint64_t room = m_bufferSize >= 8 ? (static_cast<std::uint64_t>(m_bufferSize) - 7) * 8 : 0;
        m_readEnd = m_bitSize < room ? m_bitSize : static_cast<std::uint32_t>(room);
    }

    void setError(std::int32_t code) {
        m_error = true;
        m_errorCode = code;
        updateFastEnd();
    }
    void updateWriteEnd() {
        const std::uint64_t cap = static_cast<std::uint64_t>(m_bufferSize) * 8;
        const std::uint64_t end = (m_writeLimit != 0 && m_writeLimit < cap) ? m_writeLimit : cap;
        // Cursors are 32-bit: no bit past 2^32 - 1 is reachable in any case.
        m_writeEnd = end > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(end);
        updateFastEnd();
    }
    void updateFastEnd() {
        const std::uint32_t room = m_bufferSize >= 16 ? m_bufferSize - 16 : 0;
        std::uint64_t fast = static_cast<std::uint64_t>(room) * 8;
        if (fast > m_writeEnd) fast = m_writeEnd;
        if (fast > kFastLimit) fast = kFastLimit;
        m_fastEnd = m_error ? 0 : static_cast<std::uint32_t>(fast);
    }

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
    // The low `bits` bits set, for 0 to 32 bits.
    static std::uint64_t fieldMask(unsigned int bits) { return detail::kBitStreamFieldMasks.m[bits]; }
    // Bits [pos, pos + bits) of a buffer of `size` bytes (the field within it) replaced by
    // v (already masked); nothing else changes. Out of line: the rare path of writeUInt.
    __attribute__((noinline)) static void putNearEnd(unsigned char* buf, std::uint32_t size, std::uint32_t pos,
                                                     std::uint64_t v, unsigned int bits) {
        if (size >= 8) {
            // The 8 bytes from the field's first byte, or the last 8 when those would not
            // fit; either holds the whole field (at most 7 + 32 bits).
            const std::uint32_t first = pos >> 3;
            const std::uint32_t at = first < size - 8 ? first : size - 8;
            const unsigned int off = pos - at * 8;
            unsigned char* p = buf + at;
            store64(p, (load64(p) & ~(fieldMask(bits) << off)) | (v << off));
            return;
        }
        Octet* o = reinterpret_cast<Octet*>(buf);
        const std::uint32_t first = pos >> 3, last = (pos + bits - 1) >> 3;
        std::uint64_t w = 0;
        for (std::uint32_t i = first; i <= last; ++i)
            w |= static_cast<std::uint64_t>(static_cast<unsigned char>(o[i])) << (8 * (i - first));
        w = (w & ~(fieldMask(bits) << (pos & 7))) | (v << (pos & 7));
        for (std::uint32_t i = first; i <= last; ++i) o[i] = static_cast<Octet>(w >> (8 * (i - first)));
    }
    // The `bits` bits at pos of a buffer of `size` bytes, for a field within the buffer that
    // the 8 bytes from its first byte do not hold (they would pass the end).
    __attribute__((noinline)) static std::uint32_t getNearEnd(const unsigned char* buf, std::uint32_t size,
                                                              std::uint32_t pos, unsigned int bits) {
        if (size >= 8) {
            const std::uint32_t at = size - 8;
            return static_cast<std::uint32_t>((load64(buf + at) >> (pos - at * 8)) & fieldMask(bits));
        }
        const Octet* o = reinterpret_cast<const Octet*>(buf);
        const std::uint32_t first = pos >> 3, last = (pos + bits - 1) >> 3;
        std::uint64_t w = 0;
        for (std::uint32_t i = first; i <= last; ++i)
            w |= static_cast<std::uint64_t>(static_cast<unsigned char>(o[i])) << (8 * (i - first));
        return static_cast<std::uint32_t>((w >> (pos & 7)) & fieldMask(bits));
    }

    // The out-of-range report of writeRangedInt (a Log message). Static: the stream's
    // address never escapes the inlined typed paths, so the compiler keeps its cursors in
    // registers across a run of fields.
    __attribute__((noinline, cold)) static void reportOutOfRange(long long value, long long lower, long long upper);
    bool writeQuantised(float a, int bits);
    float readQuantised(int bits);
    bool writeCompressedVectorWith(const Vec3& v, const Vec3& ref, float precision, const std::uint32_t* table,
                                   unsigned int classBits, unsigned int topClass);
    Vec3 readCompressedVectorBody(std::uint32_t cls, const Vec3& ref, float precision, const std::uint32_t* table);

    unsigned char* m_buffer = nullptr;
    std::uint32_t m_bufferSize = 0;
    std::uint32_t m_writeLimit = 0;
    bool m_ownsBuffer = false;
    std::uint32_t m_readPos = 0;
    std::uint32_t m_writePos = 0;
    std::uint32_t m_bitSize = 0;   // see "Bit size"
    std::uint32_t m_sizeMark = 0;
    std::uint32_t m_readEnd = 0;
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
    std::uint32_t m_writeEnd = 0; // the smaller of the buffer's bits and the write limit
    std::uint32_t m_fastEnd = 0;  // see "Word cache"
    mutable std::uint32_t m_cacheBit = kNoCache;
    CacheWord m_cacheWord = 0;
    unsigned char* m_cachePtr = nullptr; // the window's first byte
    std::uint32_t m_cacheOff = 0;        // the cursor's offset in the window, 0 to 31
};

inline bool BitStream::writeUInt(std::uint32_t value, unsigned int bits) {
    // The cursor and the cache are read before the first branch, so that after an inlined
    // call their values are known on every path and the next call takes them from
    // registers instead of reloading what was just stored.
    const std::uint32_t pos = m_writePos;
    const std::uint32_t cacheBit = m_cacheBit;
    const std::uint64_t cached = m_cacheWord;
    unsigned char* const cachePtr = m_cachePtr;
    const unsigned int cacheOff = m_cacheOff;
    const std::uint64_t end = static_cast<std::uint64_t>(pos) + bits;
    if (__builtin_expect(bits - 1u >= 32u || end > m_fastEnd, 0)) {
        // A bad width, a stream in error, a write past the end or the limit, or a field
        // near the end of the buffer.
        if (bits - 1u >= 32u || m_error) return false;
        if (end > m_writeEnd) {
            setError(BSE_WriteOverflow);
            return false;
        }
        m_cacheBit = kNoCache;
        putNearEnd(m_buffer, m_bufferSize, pos, value & fieldMask(bits), bits);
    } else {
        // The field starts in the first 32 bits of the 8 bytes at the 4-byte boundary
        // below the cursor and, at most 32 bits long, ends within them. The cache holds
        // them, their address and the cursor's offset in them when the cursor is where the
        // last cached write left it.
        unsigned char* p = cachePtr;
        unsigned int off = cacheOff;
        std::uint64_t w = cached;
        if (__builtin_expect(cacheBit != pos, 0)) {
            off = pos & 31u;
            p = m_buffer + ((pos >> 3) & ~3u);
            w = load64(p);
        }
        const std::uint64_t keep = ~fieldMask(bits); // rotated into place: one instruction
        w = (w & ((keep << off) | (keep >> ((64 - off) & 63u)))) | ((value & fieldMask(bits)) << off);
        store64(p, w);
        // A field that reaches the window's second half moves it on by 4 bytes. A branch:
        // a packet's fields repeat, and so does where they cross, which a predictor learns.
        off += bits;
        if (off >= 32u) {
            w = (w >> 32) | (load64(p + 8) << 32);
            p += 4;
            off -= 32;
        }
        m_cacheWord = w;
        m_cachePtr = p;
        m_cacheOff = off;
        m_cacheBit = static_cast<std::uint32_t>(end);
    }
    m_writePos = static_cast<std::uint32_t>(end);
    return true;
}

inline bool BitStream::readUInt(std::uint32_t& value, unsigned int bits) {
    const std::uint32_t pos = m_readPos;
    const std::uint64_t end = static_cast<std::uint64_t>(pos) + bits;
    const std::uint32_t first = pos >> 3;
    std::uint32_t v;
    if (__builtin_expect(bits - 1u < 32u && end <= m_readEnd, 1)) {
        // The 8 bytes from the field's first byte hold it (at most 7 + 32 bits).
        v = static_cast<std::uint32_t>((load64(m_buffer + first) >> (pos & 7)) & fieldMask(bits));
    } else {
        if (bits - 1u >= 32u) return false;
        foldBitSize();
        updateReadEnd();
        if (end > m_bitSize) {
            setError(BSE_ReadOverflow);
            return false;
        }
        // Within the bit size, which never exceeds the buffer: the field is in the buffer.
        if (first + 8ull <= m_bufferSize)
            v = static_cast<std::uint32_t>((load64(m_buffer + first) >> (pos & 7)) & fieldMask(bits));
        else
            v = getNearEnd(m_buffer, m_bufferSize, pos, bits);
    }
    m_readPos = static_cast<std::uint32_t>(end);
    value = v;
    return true;
}

} // namespace io
} // namespace kelo::ruv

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
// caches" below); reads always load from the buffer. Whoever changes the buffer's bytes
// other than through the stream while the stream uses it takes the pointer from
// getBuffer() after the change, or re-points the stream (init, setBuffer, setData, clear)
// before its next write.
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
// Masks of the low 0..63 bits of a 64-bit word.
struct BitStreamLowMasks {
    std::uint64_t m[64];
    constexpr BitStreamLowMasks() : m() {
        for (unsigned int i = 0; i < 64; ++i) m[i] = (1ull << i) - 1;
    }
};
inline constexpr BitStreamLowMasks kBitStreamLowMasks{};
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
        m_cacheOff = kNoWindow; // belongs to the old buffer
        m_buffer = data;
        m_bufferSize = data ? size : 0;
        m_writeLimit = 0;
        updateWriteEnd();
        clear();
    }
    // init() and a bit size covering the whole buffer: used to read a received payload.
    // Inline, as the set-up of every datagram: a call would take the stream's address, and
    // the compiler could no longer keep its cursors in registers across the fields after.
    bool setBuffer(unsigned char* data, unsigned int size) {
        init(data, size);
        setBitSize(m_bufferSize * 8);
        return true;
    }
    // Copies `size` bytes into the buffer as the stream's content; false without a buffer
    // or when they do not fit.
    bool setData(const unsigned char* src, unsigned int size);
    void setBitSize(unsigned int bits) {
        if (__builtin_expect(static_cast<std::uint64_t>(bits) > static_cast<std::uint64_t>(m_bufferSize) * 8, 0)) {
            reportInvalidSize();
            return;
        }
        m_bitSize = bits;
        m_sizeMark = writePos();
        updateReadEnd();
    }
    // Cursors, size, error, mode, rollback, saved position and compression vector to zero.
    void clear() {
        m_cacheOff = kNoWindow;
        m_readPos = 0;
        m_writePos = 0;
        m_bitSize = 0;
        m_sizeMark = 0;
        m_error = false;
        m_errorCode = BSE_None;
        updateFastRoom();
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
    // inline fast path (every field of every packet passes here). Forced inline with their
    // rare branches: a call would take the stream's address (see "Word caches").
    [[gnu::always_inline]] inline bool writeUInt(std::uint32_t value, unsigned int bits);
    // Reads `bits` bits into value (upper bits zero, no sign extension); value is left
    // unchanged on failure.
    [[gnu::always_inline]] inline bool readUInt(std::uint32_t& value, unsigned int bits);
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
    // clients reach here), sets the error code 4 and writes nothing. Forced inline, so that
    // the compiler does not split the rare branch off into a call that takes the stream's
    // address (see "Word caches").
    static constexpr unsigned int bitsForRange(std::int64_t lower, std::int64_t upper) {
        const std::int64_t count = upper - lower + 1;
        if (count <= 0) return 0;
        const unsigned int n = 64u - static_cast<unsigned int>(__builtin_clzll(static_cast<unsigned long long>(count)));
        return n < 32u ? n : 32u;
    }
    [[gnu::always_inline]] bool writeRangedInt(int value, int lower, int upper) {
        if (__builtin_expect(value < lower || value > upper, 0)) {
            setError(BSE_OutOfRange);
            reportOutOfRange(value, lower, upper);
            return false;
        }
        const unsigned int bits = bitsForRange(lower, upper);
        if (bits == 0) return true;
        return writeUInt(static_cast<std::uint32_t>(static_cast<std::int64_t>(value) - lower), bits);
    }
    [[gnu::always_inline]] bool writeRangedInt(unsigned int value, unsigned int lower, unsigned int upper) {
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
    // The reference point as x, y, z (zero while none is set).
    void getCompressionVector(float out[3]) const {
        out[0] = m_compressionVector[0];
        out[1] = m_compressionVector[1];
        out[2] = m_compressionVector[2];
    }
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

    // Accessors. getBuffer() also drops the write window: the caller may change the bytes.
    unsigned char* getBuffer() const {
        dropWindow();
        return m_buffer;
    }
    unsigned int getBufferSize() const { return m_bufferSize; }
    unsigned int getBitSize() const { return currentBitSize(); }
    // Valid bits rounded up to whole bytes.
    unsigned int getByteSize() const { return (currentBitSize() + 7) / 8; }
    unsigned int getReadPosition() const { return readPos(); }
    unsigned int getWritePosition() const { return writePos(); }
    void setReadPosition(unsigned int bits) { moveReadCursor(bits); }
    void setWritePositionRaw(unsigned int bits) { moveWriteCursor(bits); }
    // Bits still readable from the read cursor.
    unsigned int getBitsLeft() const {
        const std::uint32_t size = currentBitSize();
        const std::uint32_t pos = readPos();
        return size > pos ? size - pos : 0;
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
        updateFastRoom();
    }
    // Both cursors to 0 and read mode: how a receiver starts on a payload.
    void startReading() {
        moveReadCursor(0);
        moveWriteCursor(0);
        updateReadEnd();
        m_mode = BSM_Read;
    }

    static const std::uint32_t m_compressionVectorBitTable[4];
    static const std::uint32_t m_highCompressionVectorBitTable[4];
    static const std::uint32_t m_compressionVectorBitTable2[8];

private:
    // Word caches.
    //
    // Write side. A run of writes changes the same few bytes over and over. Reading them
    // back from the buffer after each store would chain every field to the previous one
    // through a store-to-load forwarding of several cycles. So writeUInt keeps the 8 bytes
    // of the buffer at an 8-byte boundary (counted from the buffer's start) at or below the
    // write cursor (the window, from m_cachePtr; the cursor lies m_cacheOff bits into it)
    // in m_cacheWord, merges each field there, and stores the merged 8 bytes to the buffer
    // at once. A field that reaches the window's end also takes its rest into the next 8
    // bytes, from the buffer (bytes that no recent store wrote), stores those too, and the
    // window moves on to them: once per 64 bits written.
    //
    // A window may start only below m_windowStop: every field that starts in it then ends
    // within the write limit and the buffer, and so do the 8 bytes after it, so a field
    // inside the window needs no other test, and the bound is checked once per window, when
    // it moves on. m_windowStop folds in the sticky error too (no window at all while in
    // error).
    //
    // Invariant: when m_cacheOff < 64 (a window; kNoWindow otherwise), m_cachePtr <
    // m_windowStop, the write cursor is (m_cachePtr - m_buffer) * 8 + m_cacheOff (see
    // "Cursors") and the 8 bytes at m_cachePtr equal m_cacheWord (little-endian). It holds
    // because writeUInt is the only code that reads the window, it stores every change to
    // the cached bytes through to the buffer and keeps the window at its cursor, and
    // everything else that moves the write cursor, changes those bytes or the buffer, or
    // the bounds drops the window first: init, clear, moveWriteCursor (every cursor move),
    // skipBits, the writeBits path for more than 32 bits, setError, clearError and
    // setWriteLimit (through updateFastRoom), and getBuffer(), for the caller who changes
    // the bytes itself (see the file comment). The transport re-points its streams with
    // init() before every packet it builds or rewrites, so the payload it copies in after a
    // header never meets a stale cache.
    //
    // Read side. readUInt takes a field with one 8-byte load from the byte of the read
    // cursor, a shift and a mask, after one compare against m_readEnd, the point up to which
    // a field still has those 8 bytes in the buffer and lies within the size. The reads
    // near the end take the exact slow path. Reads go to the buffer, which the write side
    // keeps up to date (it stores through), so no read needs the write window dropped.
    //
    // The helpers that the fast paths' rare branches call are forced inline: an out-of-line
    // call would take the stream's address, and then the compiler could no longer keep its
    // members in registers across a run of fields.
    //
    // Types: the buffer is accessed through 64-bit words of type std::uint64_t (buffers of
    // 8 bytes or more) or through Octet (smaller buffers), never through a type that a
    // member has (the cache words are unsigned long long). The compiler then knows that a
    // store to the buffer leaves every member alone, and after inlining keeps the cursors
    // and the caches in registers across a run of fields. The helpers that the fast paths
    // may call are defined in this header, touch only the buffer, through those types, and
    // never the stream; so the compiler sees that they leave the members alone too.
    static constexpr std::uint32_t kNoWindow = 64;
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
    [[gnu::always_inline]] std::uint32_t currentBitSize() const {
        const std::uint32_t pos = writePos();
        return (pos != m_sizeMark && m_bitSize < pos) ? pos : m_bitSize;
    }
    [[gnu::always_inline]] void foldBitSize() {
        m_bitSize = currentBitSize();
        m_sizeMark = writePos();
    }
    void moveWriteCursor(std::uint32_t pos) {
        m_bitSize = currentBitSize();
        m_writePos = pos;
        m_sizeMark = pos;
        m_cacheOff = kNoWindow;
    }
    void moveReadCursor(std::uint32_t pos) { m_readPos = pos; }

    // Cursors. While there is a window, the write cursor is where the window and the offset
    // in it say and m_writePos is stale: the fast path does not keep a second copy up to
    // date.
    [[gnu::always_inline]] std::uint32_t writePos() const {
        return m_cacheOff < kNoWindow ? static_cast<std::uint32_t>(m_cachePtr - m_buffer) * 8u + m_cacheOff : m_writePos;
    }
    [[gnu::always_inline]] std::uint32_t readPos() const { return m_readPos; }
    // Drops the window, keeping the cursor.
    [[gnu::always_inline]] void dropWindow() const {
        if (m_cacheOff < kNoWindow) {
            m_writePos = writePos();
            m_cacheOff = kNoWindow;
        }
    }
    // m_readEnd: a read that ends at or before it lies within the size and has the 8 bytes
    // from its first byte inside the buffer. It never passes the size: the size only
    // shrinks through clear, setBitSize and rollback, which all recompute it; a read past it
    // takes the slow path, which recomputes it from the current size.
    [[gnu::always_inline]] void updateReadEnd() {
        const std::uint64_t room = m_bufferSize >= 8 ? (static_cast<std::uint64_t>(m_bufferSize) - 7) * 8 : 0;
        m_readEnd = m_bitSize < room ? m_bitSize : static_cast<std::uint32_t>(room);
    }

    // No window while in error (clearError recomputes where windows may start).
    [[gnu::always_inline]] void setError(std::int32_t code) {
        m_error = true;
        m_errorCode = code;
        dropWindow();
        m_windowStop = m_buffer;
    }
    void updateWriteEnd() {
        const std::uint64_t cap = static_cast<std::uint64_t>(m_bufferSize) * 8;
        const std::uint64_t end = (m_writeLimit != 0 && m_writeLimit < cap) ? m_writeLimit : cap;
        // Cursors are 32-bit: no bit past 2^32 - 1 is reachable in any case.
        m_writeEnd = end > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(end);
        updateFastRoom();
    }
    // Drops the window and recomputes where windows may start. A window at byte q needs
    // q * 8 + 95 <= the write end (so every field that starts in it fits: at most 63 + 32
    // bits on) and q + 16 <= the buffer's size (a field that reaches its end also stores the
    // 8 bytes from q + 8).
    [[gnu::always_inline]] void updateFastRoom() {
        std::uint64_t stop = 0;
        const std::uint64_t room = m_writeEnd < kFastLimit ? m_writeEnd : kFastLimit;
        if (!m_error && room >= 95 && m_bufferSize >= 16) {
            const std::uint64_t byLimit = (room - 95) / 8, bySize = m_bufferSize - 16;
            stop = (byLimit < bySize ? byLimit : bySize) + 1;
        }
        dropWindow();
        m_windowStop = m_buffer + stop;
    }
    // Bits [off, off + bits) of w replaced by the low bits of value (off + bits <= 64).
    static std::uint64_t mergeField(std::uint64_t w, unsigned int off, std::uint32_t value, unsigned int bits) {
        const std::uint64_t keep = ~fieldMask(bits); // rotated into place: one instruction
        return (w & ((keep << off) | (keep >> ((64 - off) & 63u)))) | ((value & fieldMask(bits)) << off);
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
    // The report of setBitSize past the buffer (an error message); static for the same reason.
    __attribute__((noinline, cold)) static void reportInvalidSize();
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
    mutable std::uint32_t m_writePos = 0;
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
    std::uint32_t m_writeEnd = 0;             // the smaller of the buffer's bits and the write limit
    unsigned char* m_windowStop = nullptr;    // see "Word caches"
    CacheWord m_cacheWord = 0;
    unsigned char* m_cachePtr = nullptr;      // the window's first byte
    mutable std::uint32_t m_cacheOff = kNoWindow; // the cursor's offset in the window, 0 to 63
};

inline bool BitStream::writeUInt(std::uint32_t value, unsigned int bits) {
    // The window is read before the first branch, so that after an inlined call its values
    // are known on every path and the next call takes them from registers instead of
    // reloading what was just stored.
    unsigned char* p = m_cachePtr;
    unsigned int off = m_cacheOff;
    std::uint64_t w = m_cacheWord;
    if (__builtin_expect(bits - 1u >= 32u || off + bits >= 64u, 0)) {
        // A bad width, a field that reaches the window's end, or no window.
        if (bits - 1u >= 32u) return false;
        if (off >= kNoWindow) {
            if (m_error) return false;
            const std::uint32_t pos = m_writePos;
            const std::uint64_t end = static_cast<std::uint64_t>(pos) + bits;
            if (end > m_writeEnd) {
                setError(BSE_WriteOverflow);
                return false;
            }
            // The field lies in the buffer, and so does the 8-byte boundary below it.
            p = m_buffer + ((pos >> 3) & ~7u);
            if (p >= m_windowStop) {
                // Near the end of the buffer or the limit: no window.
                putNearEnd(m_buffer, m_bufferSize, pos, value & fieldMask(bits), bits);
                m_writePos = static_cast<std::uint32_t>(end);
                return true;
            }
            off = pos & 63u;
            w = load64(p);
        }
        if (off + bits >= 64u) {
            // A branch: a packet's fields repeat, and so does where they cross, which a
            // predictor learns. The field's first 64 - off bits end this window (off is 32
            // or more here), the rest begins the next 8 bytes, where the window moves on
            // while it may.
            const std::uint64_t v = value & fieldMask(bits);
            store64(p, (w & detail::kBitStreamLowMasks.m[off]) | (v << off));
            const unsigned int rest = off + bits - 64u; // 0 to 31
            w = (load64(p + 8) & ~detail::kBitStreamLowMasks.m[rest]) | (v >> ((0u - off) & 63u));
            store64(p + 8, w);
            p += 8;
            if (__builtin_expect(p >= m_windowStop, 0)) {
                m_writePos = static_cast<std::uint32_t>(p - m_buffer) * 8u + rest;
                m_cacheOff = kNoWindow;
                return true;
            }
            m_cacheWord = w;
            m_cachePtr = p;
            m_cacheOff = rest;
            return true;
        }
    }
    // The field starts and ends inside the window.
    w = mergeField(w, off, value, bits);
    store64(p, w);
    m_cacheWord = w;
    m_cachePtr = p;
    m_cacheOff = off + bits;
    return true;
}

inline bool BitStream::readUInt(std::uint32_t& value, unsigned int bits) {
    const std::uint32_t pos = m_readPos;
    const std::uint64_t end = static_cast<std::uint64_t>(pos) + bits;
    // One compare that a run of reads always passes until the last 8 bytes of the buffer
    // or the end of the size (a width of 0 or over 32 is a caller's fault, and constant
    // at nearly every call, where the compiler folds its test away).
    if (__builtin_expect(end > m_readEnd || bits - 1u >= 32u, 0)) {
        if (bits - 1u >= 32u) return false;
        foldBitSize();
        updateReadEnd();
        if (end > m_bitSize) {
            setError(BSE_ReadOverflow);
            return false;
        }
        if ((pos >> 3) + 8ull > m_bufferSize) {
            // Within the size, but the 8 bytes from the field's first byte pass the
            // buffer's end: the exact slow path.
            value = getNearEnd(m_buffer, m_bufferSize, pos, bits);
            m_readPos = static_cast<std::uint32_t>(end);
            return true;
        }
    }
    value = static_cast<std::uint32_t>((load64(m_buffer + (pos >> 3)) >> (pos & 7u)) & fieldMask(bits));
    m_readPos = static_cast<std::uint32_t>(end);
    return true;
}

} // namespace io
} // namespace kelo::ruv

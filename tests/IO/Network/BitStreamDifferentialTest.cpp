// Random sequences of stream operations against a plain bit-at-a-time model of the stream:
// after every operation the buffer must match the model bit for bit, and so must the
// results, cursors, bit size and error state. The sequences mix what the system does to
// its streams: fields of every width at every offset, patching through saved positions,
// rollbacks, headers rewritten over packets that already hold a payload, clears, runs of
// reads, reads interleaved with writes just ahead of the read cursor, byte arrays, write
// limits, cursor moves, and bytes changed from outside through getBuffer().
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <memory>
#include <random>
#include <vector>

#include "IO/BitStream.h"

using kelo::ruv::io::BitStream;
using kelo::ruv::io::BSPosition;

namespace {

// The stream's documented behaviour, one bit at a time.
struct Model {
    std::vector<unsigned char> buf;
    std::uint32_t writePos = 0, readPos = 0, bitSize = 0, writeLimit = 0;
    bool error = false;
    std::int32_t code = 0, mode = 0;
    bool rollbackSet = false, savedWrite = false;
    BSPosition rollbackPos, savedPos;
    std::uint32_t rollbackBitSize = 0;

    bool bit(std::uint64_t k) const { return (buf[k / 8] >> (k % 8)) & 1; }
    void setBit(std::uint64_t k, bool v) {
        const unsigned char m = static_cast<unsigned char>(1u << (k % 8));
        buf[k / 8] = static_cast<unsigned char>(v ? (buf[k / 8] | m) : (buf[k / 8] & ~m));
    }
    bool fits(std::uint64_t end) const {
        return end <= buf.size() * 8ull && (writeLimit == 0 || end <= writeLimit);
    }
    void clear() {
        writePos = readPos = bitSize = 0;
        error = false;
        code = 0;
        mode = 0;
        rollbackSet = savedWrite = false;
        rollbackPos = savedPos = BSPosition();
        rollbackBitSize = 0;
    }
    void init() {
        writeLimit = 0;
        clear();
    }
    bool writeUInt(std::uint32_t v, unsigned int n) {
        if (n == 0 || n > 32 || error) return false;
        if (!fits(static_cast<std::uint64_t>(writePos) + n)) {
            error = true;
            code = 1;
            return false;
        }
        for (unsigned int i = 0; i < n; ++i) setBit(writePos + i, (v >> i) & 1);
        writePos += n;
        if (bitSize < writePos) bitSize = writePos;
        return true;
    }
    bool writeBytes(const unsigned char* src, unsigned int n) {
        if (n == 0 || error) return false;
        if (!fits(static_cast<std::uint64_t>(writePos) + n)) {
            error = true;
            code = 1;
            return false;
        }
        for (unsigned int i = 0; i < n; ++i) setBit(writePos + i, (src[i / 8] >> (i % 8)) & 1);
        writePos += n;
        if (bitSize < writePos) bitSize = writePos;
        return true;
    }
    bool readUInt(std::uint32_t& v, unsigned int n) {
        if (n == 0 || n > 32) return false;
        if (static_cast<std::uint64_t>(readPos) + n > bitSize) {
            error = true;
            code = 2;
            return false;
        }
        v = 0;
        for (unsigned int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(bit(readPos + i)) << i;
        readPos += n;
        return true;
    }
    // Bytes as readBits leaves them: the bits read, the last byte's upper bits zero.
    bool readBytes(unsigned char* dst, unsigned int n) {
        if (n == 0) return false;
        if (static_cast<std::uint64_t>(readPos) + n > bitSize) {
            error = true;
            code = 2;
            return false;
        }
        std::memset(dst, 0, (n + 7) / 8);
        for (unsigned int i = 0; i < n; ++i)
            if (bit(readPos + i)) dst[i / 8] = static_cast<unsigned char>(dst[i / 8] | (1u << (i % 8)));
        readPos += n;
        return true;
    }
    bool skip(unsigned int n) {
        if (n == 0) return false;
        if (mode == 1) {
            if (static_cast<std::uint64_t>(readPos) + n > bitSize) {
                error = true;
                code = 2;
                return false;
            }
            readPos += n;
            return true;
        }
        if (!fits(static_cast<std::uint64_t>(writePos) + n)) {
            error = true;
            code = 1;
            return false;
        }
        writePos += n;
        if (bitSize < writePos) bitSize = writePos;
        return true;
    }
    BSPosition position() const { return BSPosition{mode == 1 ? readPos : writePos, mode}; }
    bool setPosition(const BSPosition& p) {
        if (p.position > bitSize) return false;
        (mode == 1 ? readPos : writePos) = p.position;
        mode = p.mode;
        return true;
    }
};

class Harness {
public:
    Harness(std::mt19937& rng, unsigned int size) : m_rng(rng), m_size(size) {
        // Exactly the buffer's bytes, so that AddressSanitizer sees any byte past it.
        m_raw.reset(new unsigned char[size]);
        m_model.buf.resize(size);
        for (unsigned int i = 0; i < size; ++i) m_raw[i] = m_model.buf[i] = static_cast<unsigned char>(m_rng());
        m_stream = std::make_unique<BitStream>(m_raw.get(), size);
    }

    unsigned int pick(unsigned int n) { return static_cast<unsigned int>(m_rng() % n); }
    std::uint32_t word() { return static_cast<std::uint32_t>(m_rng()); }

    void step() {
        BitStream& s = *m_stream;
        Model& m = m_model;
        const unsigned int op = pick(112);
        m_lastOp = op;
        if (op < 45) { // the common case: a field of 1 to 32 bits
            const unsigned int n = 1 + pick(32);
            const std::uint32_t v = word();
            EXPECT_EQ(s.writeUInt(v, n), m.writeUInt(v, n)) << what("writeUInt", n);
        } else if (op < 47) { // widths that are refused
            const unsigned int n = pick(2) ? 0 : 33 + pick(40);
            EXPECT_EQ(s.writeUInt(word(), n), m.writeUInt(0, n)) << what("bad width", n);
        } else if (op < 52) { // a run of reads, as a receiver takes a packet apart
            for (unsigned int k = 1 + pick(6); k > 0; --k) read();
        } else if (op < 57) { // patching: save, move back, write, return
            if (m.bitSize == 0) return;
            const BSPosition to{pick(m.bitSize + 1), 0};
            EXPECT_EQ(s.setWritePosition(to), [&] {
                m.savedPos = m.position();
                m.savedWrite = true;
                return m.setPosition(to);
            }()) << what("setWritePosition", to.position);
            for (unsigned int k = pick(4); k > 0; --k) {
                const unsigned int n = 1 + pick(32);
                const std::uint32_t v = word();
                EXPECT_EQ(s.writeUInt(v, n), m.writeUInt(v, n)) << what("patch", n);
            }
            s.resetWritePosition();
            m.savedWrite = false;
            m.setPosition(m.savedPos);
        } else if (op < 61) {
            s.setRollbackPoint();
            m.rollbackSet = true;
            m.rollbackPos = m.position();
            m.rollbackBitSize = m.bitSize;
        } else if (op < 64) {
            if (!m.rollbackSet) return;
            s.rollback();
            m.setPosition(m.rollbackPos);
            m.rollbackSet = false;
            m.error = false;
            m.code = 0;
            m.bitSize = m.rollbackBitSize;
        } else if (op < 68) { // the transport's header rewrite over a packet that holds data
            s.init(m_raw.get(), m_size);
            m.init();
            const std::uint32_t hdr[4][2] = {{word() & 0xFF, 8}, {15, 4}, {word() & 63, 6}, {word() & 63, 6}};
            for (const auto& f : hdr) EXPECT_EQ(s.writeUInt(f[0], f[1]), m.writeUInt(f[0], f[1])) << what("header", f[1]);
            const std::uint32_t mask = word();
            EXPECT_EQ(s.writeUInt(mask, 32), m.writeUInt(mask, 32)) << what("header mask", 32);
        } else if (op < 70) {
            s.clear();
            m.clear();
        } else if (op < 76) { // bytes changed from outside, after taking the pointer again
            unsigned char* b = s.getBuffer();
            ASSERT_EQ(b, m_raw.get());
            for (unsigned int k = 1 + pick(4); k > 0; --k) {
                // Mostly next to the write cursor, where the stream's cached bytes are.
                const std::uint32_t at = pick(3) ? std::min<std::uint32_t>(m.writePos / 8 + pick(12), m_size - 1)
                                                 : pick(m_size);
                b[at] = m.buf[at] = static_cast<unsigned char>(m_rng());
            }
        } else if (op < 78) { // a payload copied in through the caller's own pointer, then re-pointing
            const std::uint32_t at = pick(m_size);
            const std::uint32_t n = std::min<std::uint32_t>(1 + pick(20), m_size - at);
            for (std::uint32_t i = 0; i < n; ++i) m_raw[at + i] = m.buf[at + i] = static_cast<unsigned char>(m_rng());
            if (pick(2)) {
                s.init(m_raw.get(), m_size);
                m.init();
            } else {
                s.clear();
                m.clear();
            }
        } else if (op < 82) { // byte arrays, aligned or not
            unsigned char src[40];
            for (unsigned char& c : src) c = static_cast<unsigned char>(m_rng());
            const unsigned int n = 33 + pick(8 * sizeof src - 33);
            EXPECT_EQ(s.writeBits(src, n), m.writeBytes(src, n)) << what("writeBits", n);
        } else if (op < 85) {
            const unsigned int n = pick(40);
            EXPECT_EQ(s.skipBits(n), m.skip(n)) << what("skipBits", n);
        } else if (op < 87) {
            const unsigned int limit = pick(3) ? 0 : pick(m_size * 8 + 16);
            s.setWriteLimit(limit);
            m.writeLimit = limit;
        } else if (op < 89) {
            s.clearError();
            m.error = false;
            m.code = 0;
        } else if (op < 91) {
            s.startReading();
            m.readPos = m.writePos = 0;
            m.mode = 1;
        } else if (op < 94) {
            const BSPosition to{pick(m.bitSize + 8), static_cast<std::int32_t>(pick(2))};
            EXPECT_EQ(s.setPosition(to), m.setPosition(to)) << what("setPosition", to.position);
        } else if (op < 97) {
            const std::uint32_t to = pick(m_size * 8 + 1);
            s.setWritePositionRaw(to);
            m.writePos = to;
        } else if (op < 100) {
            s.setMode(0);
            m.mode = 0;
        } else if (op < 104) { // a size set by hand, mostly around or below the write cursor
            const std::uint32_t bits = std::min<std::uint32_t>(pick(4) ? pick(m.writePos + 40) : pick(m_size * 8 + 1), m_size * 8);
            s.setBitSize(bits);
            m.bitSize = bits;
        } else if (op < 106) {
            const std::uint32_t to = pick(m.bitSize + 8);
            s.setReadPosition(to);
            m.readPos = to;
        } else if (op < 108) { // byte arrays read back
            const unsigned int n = 1 + pick(200);
            unsigned char a[32], b[32];
            std::memset(a, 0xA5, sizeof a);
            std::memcpy(b, a, sizeof b);
            EXPECT_EQ(s.readBits(a, n), m.readBytes(b, n)) << what("readBits", n);
            EXPECT_EQ(0, std::memcmp(a, b, sizeof a)) << what("readBits bytes", n);
        } else { // reads and writes interleaved, the write cursor mostly just ahead of the read cursor
            if (pick(2)) {
                const std::uint32_t to = std::min<std::uint32_t>(m.readPos + pick(40), m.bitSize);
                s.setWritePositionRaw(to);
                m.writePos = to;
            }
            for (unsigned int k = 2 + pick(10); k > 0; --k) {
                if (pick(2)) {
                    read();
                } else {
                    const unsigned int n = 1 + pick(32);
                    const std::uint32_t v = word();
                    EXPECT_EQ(s.writeUInt(v, n), m.writeUInt(v, n)) << what("interleaved writeUInt", n);
                }
            }
        }
    }

    void read() {
        const unsigned int n = 1 + pick(32);
        std::uint32_t a = 0xA5A5A5A5u, b = 0;
        const bool ra = m_stream->readUInt(a, n), rb = m_model.readUInt(b, n);
        EXPECT_EQ(ra, rb) << what("readUInt", n);
        if (ra && rb) {
            EXPECT_EQ(a, b) << what("readUInt value", n);
        }
        if (!ra) {
            EXPECT_EQ(a, 0xA5A5A5A5u) << what("failed read changed the value", n);
        }
    }

    void compare() {
        const BitStream& s = *m_stream;
        const Model& m = m_model;
        // The buffer is read through the caller's pointer, not getBuffer(): comparing must
        // not change what the stream does next.
        ASSERT_EQ(0, std::memcmp(m_raw.get(), m.buf.data(), m_size)) << what("buffer", firstDiff());
        ASSERT_EQ(s.getWritePosition(), m.writePos) << what("write cursor", 0);
        ASSERT_EQ(s.getReadPosition(), m.readPos) << what("read cursor", 0);
        ASSERT_EQ(s.getBitSize(), m.bitSize) << what("bit size", 0);
        ASSERT_EQ(s.getError(), m.error) << what("error", 0);
        ASSERT_EQ(s.getErrorCode(), m.code) << what("error code", 0);
        ASSERT_EQ(s.getMode(), m.mode) << what("mode", 0);
    }

    std::string what(const char* op, unsigned int n) const {
        return std::string(op) + " " + std::to_string(n) + " (buffer " + std::to_string(m_size) + " bytes, step " +
               std::to_string(m_step) + ", operation " + std::to_string(m_lastOp) + ")";
    }
    unsigned int firstDiff() const {
        for (unsigned int i = 0; i < m_size; ++i)
            if (m_raw[i] != m_model.buf[i]) return i;
        return m_size;
    }

    void run(unsigned int steps) {
        for (m_step = 0; m_step < steps; ++m_step) {
            step();
            compare();
            if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure()) return;
        }
    }

private:
    std::mt19937& m_rng;
    unsigned int m_size;
    std::unique_ptr<unsigned char[]> m_raw;
    std::unique_ptr<BitStream> m_stream;
    Model m_model;
    unsigned int m_step = 0;
    unsigned int m_lastOp = 0;
};

} // namespace

TEST(BitStreamDifferential, RandomOperationSequencesMatchTheModel) {
    // Tiny buffers (octet paths), buffers around the fast path's margins, and packet sizes.
    const unsigned int sizes[] = {1, 3, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 40, 64, 200, 1472};
    std::mt19937 rng(20240611);
    for (int round = 0; round < 6; ++round)
        for (unsigned int size : sizes) {
            Harness h(rng, size);
            h.run(size < 32 ? 600 : 2500);
            if (HasFailure()) return;
        }
}

TEST(BitStreamDifferential, LongRunsOfFieldsAcrossTheWholeBuffer) {
    // Streams of fields only, the fast path's steady state, from a few start offsets, each
    // written over bytes that already hold data and read back afterwards.
    std::mt19937 rng(77);
    for (unsigned int lead = 0; lead < 40; lead += 13) {
        std::vector<unsigned char> buf(1472), want(1472);
        for (std::size_t i = 0; i < buf.size(); ++i) buf[i] = want[i] = static_cast<unsigned char>(rng());
        BitStream bs(buf.data(), static_cast<unsigned int>(buf.size()));
        bs.skipBits(lead);
        std::vector<std::pair<std::uint32_t, unsigned int>> fields;
        std::uint64_t pos = lead;
        for (;;) {
            const unsigned int n = 1 + rng() % 32;
            const std::uint32_t v = static_cast<std::uint32_t>(rng());
            if (pos + n > buf.size() * 8) {
                EXPECT_FALSE(bs.writeUInt(v, n));
                break;
            }
            ASSERT_TRUE(bs.writeUInt(v, n));
            for (unsigned int i = 0; i < n; ++i, ++pos) {
                const unsigned char m = static_cast<unsigned char>(1u << (pos % 8));
                want[pos / 8] = static_cast<unsigned char>(((v >> i) & 1) ? (want[pos / 8] | m) : (want[pos / 8] & ~m));
            }
            fields.emplace_back(n == 32 ? v : (v & ((1u << n) - 1)), n);
        }
        ASSERT_EQ(buf, want) << "lead " << lead;
        bs.startReading();
        bs.skipBits(lead);
        for (auto [v, n] : fields) {
            std::uint32_t got = 0;
            ASSERT_TRUE(bs.readUInt(got, n));
            ASSERT_EQ(got, v);
        }
    }
}

TEST(BitStreamDifferential, WriteLimitHoldsAtEveryBit) {
    // A field that ends just before, at or just past the write limit, after a lead written
    // in fields, for limits and starts all around the windows the fast path keeps: exactly
    // the fields that fit are written, and no bit past them changes. The larger buffer puts
    // the limit past several windows, so that the last window a field may open lies in
    // the buffer's middle.
    struct Case {
        unsigned int size, firstLimit, lastLimit;
    };
    for (const Case c : {Case{24, 40, 136}, Case{48, 136, 300}})
        for (unsigned int limit = c.firstLimit; limit <= c.lastLimit; ++limit)
            for (unsigned int lead = 0; lead <= limit; ++lead) {
                if (lead >= 100 && lead + 100 < limit) continue; // near the start or near the limit
                for (unsigned int n : {1u, 7u, 24u, 25u, 31u, 32u}) {
                    unsigned char buf[48] = {};
                    BitStream bs(buf, c.size);
                    bs.setWriteLimit(limit);
                    for (unsigned int done = 0; done < lead;) {
                        const unsigned int k = std::min(32u, lead - done);
                        ASSERT_TRUE(bs.writeUInt(0xFFFFFFFFu, k)) << limit << " " << lead;
                        done += k;
                    }
                    const bool fits = lead + n <= limit;
                    ASSERT_EQ(bs.writeUInt(0xFFFFFFFFu, n), fits)
                        << "size " << c.size << " limit " << limit << " lead " << lead << " n " << n;
                    const unsigned int written = fits ? lead + n : lead;
                    unsigned char want[sizeof buf] = {};
                    for (unsigned int b = 0; b < written; ++b)
                        want[b / 8] = static_cast<unsigned char>(want[b / 8] | (1u << (b % 8)));
                    ASSERT_EQ(0, std::memcmp(buf, want, sizeof buf))
                        << "size " << c.size << " limit " << limit << " lead " << lead << " n " << n;
                    ASSERT_EQ(bs.getWritePosition(), written);
                    ASSERT_EQ(bs.getErrorCode(), fits ? 0 : 1);
                }
            }
}

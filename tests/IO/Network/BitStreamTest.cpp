#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Core/Debug.h"
#include "IO/BitStream.h"

using namespace kelo::ruv;
using io::BitStream;
using io::BSPosition;

TEST(BitStream, LeastSignificantBitFirstGolden) {
    unsigned char buf[8] = {};
    BitStream bs(buf, sizeof buf);
    std::uint32_t a = 0b101, b = 0xFF;
    ASSERT_TRUE(bs.writeBits(&a, 3));
    ASSERT_TRUE(bs.writeBits(&b, 8));
    EXPECT_EQ(buf[0], 0xFD);
    EXPECT_EQ(buf[1], 0x07);
    EXPECT_EQ(bs.getBitSize(), 11u);

    // A 32-bit value at an odd offset, then a float: exact bytes pinned.
    unsigned char buf2[16] = {};
    BitStream w(buf2, sizeof buf2);
    ASSERT_TRUE(w.writeUInt(1, 1));
    ASSERT_TRUE(w.writeUInt(0x12345678u, 32));
    ASSERT_TRUE(w.writeFloat(1.0f)); // 0x3F800000
    const unsigned char want[] = {0xF1, 0xAC, 0x68, 0x24, 0x00, 0x00, 0x00, 0x7F};
    EXPECT_EQ(0, std::memcmp(buf2, want, 8));
    EXPECT_EQ(buf2[8], 0x00);
    EXPECT_EQ(w.getBitSize(), 65u);
}

TEST(BitStream, ReadBackEveryWidthAtEveryOffset) {
    std::mt19937 rng(7);
    for (unsigned int offset = 0; offset < 8; ++offset) {
        BitStream bs(80);
        std::vector<std::pair<std::uint32_t, unsigned>> fields;
        if (offset) bs.skipBits(offset);
        for (unsigned n = 1; n <= 32; ++n) {
            std::uint32_t v = rng() & (n == 32 ? 0xFFFFFFFFu : ((1u << n) - 1));
            ASSERT_TRUE(bs.writeBits(&v, n));
            fields.emplace_back(v, n);
        }
        bs.startReading();
        if (offset) bs.skipBits(offset);
        for (auto [v, n] : fields) {
            std::uint32_t got = 0; // readBits writes only the bytes it covers
            ASSERT_TRUE(bs.readBits(&got, n));
            EXPECT_EQ(got, v) << "width " << n << " offset " << offset;
        }
        EXPECT_FALSE(bs.getError());
    }
}

TEST(BitStream, ReadWritesOnlyCoveredBytes) {
    unsigned char src[2] = {0xAB, 0x01};
    BitStream bs(8);
    bs.writeBits(src, 9);
    bs.startReading();
    unsigned char dst[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    ASSERT_TRUE(bs.readBits(dst, 9));
    EXPECT_EQ(dst[0], 0xAB);
    EXPECT_EQ(dst[1], 0x01); // upper bits of the last byte are zero
    EXPECT_EQ(dst[2], 0xEE);
}

TEST(BitStream, ByteArraysAlignedAndUnaligned) {
    unsigned char src[37];
    for (int i = 0; i < 37; ++i) src[i] = static_cast<unsigned char>(i * 7 + 1);
    for (unsigned lead : {0u, 3u}) {
        BitStream bs(64);
        if (lead) bs.writeUInt(5, lead);
        ASSERT_TRUE(bs.writeBits(src, 37 * 8));
        bs.startReading();
        std::uint32_t l = 0;
        if (lead) bs.readUInt(l, lead);
        unsigned char dst[37] = {};
        ASSERT_TRUE(bs.readBits(dst, 37 * 8));
        EXPECT_EQ(0, std::memcmp(src, dst, 37)) << lead;
    }
}

TEST(BitStream, PatchingChangesOnlyTheTargetBits) {
    BitStream bs(8);
    bs.writeUInt(0xFFFF, 16);
    BSPosition p{4, 0};
    ASSERT_TRUE(bs.setWritePosition(p));
    bs.writeUInt(0, 4);
    bs.resetWritePosition();
    EXPECT_EQ(bs.getWritePosition(), 16u);
    EXPECT_EQ(bs.getBuffer()[0], 0x0F);
    EXPECT_EQ(bs.getBuffer()[1], 0xFF);
    EXPECT_EQ(bs.getBitSize(), 16u);
}

TEST(BitStream, WriteLimitAndStickyError) {
    BitStream bs(8);
    bs.setWriteLimit(5);
    ASSERT_TRUE(bs.writeUInt(0, 5));
    std::uint32_t one = 1;
    EXPECT_FALSE(bs.writeBits(&one, 1));
    EXPECT_EQ(bs.getErrorCode(), BitStream::BSE_WriteOverflow);
    EXPECT_FALSE(bs.writeBits(&one, 0));
    EXPECT_EQ(bs.getErrorCode(), BitStream::BSE_WriteOverflow);
    bs.setWriteLimit(0);
    EXPECT_FALSE(bs.writeUInt(1, 1)) << "writes do nothing after an error";
    EXPECT_EQ(bs.getWritePosition(), 5u);

    // The buffer's end is a limit too.
    BitStream small(2);
    EXPECT_TRUE(small.writeUInt(0, 15));
    EXPECT_FALSE(small.writeUInt(0, 2));
    EXPECT_EQ(small.getWritePosition(), 15u);
}

TEST(BitStream, ReadPastEndFailsAndLaterReadsThatFitSucceed) {
    BitStream bs(4);
    bs.writeUInt(0x55, 7);
    bs.startReading();
    std::uint32_t v = 0;
    EXPECT_FALSE(bs.readBits(&v, 8));
    EXPECT_EQ(bs.getErrorCode(), BitStream::BSE_ReadOverflow);
    EXPECT_EQ(bs.getReadPosition(), 0u);
    EXPECT_TRUE(bs.readBits(&v, 7));
    EXPECT_EQ(v, 0x55u);
    EXPECT_TRUE(bs.getError());
    EXPECT_FALSE(bs.readBits(&v, 0));
}

// Reads at every bit offset of small buffers (exactly sized, so that a load past the end
// shows under the address sanitizer) and of sizes cut below the buffer: a read that fits
// gives the bits, one that does not fails with the sticky error and moves nothing.
TEST(BitStream, ReadAtEveryOffsetNearTheEndIsExactOrFails) {
    std::mt19937 rng(11);
    for (unsigned int size : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 24u}) {
        std::vector<unsigned char> bytes(size);
        for (auto& b : bytes) b = static_cast<unsigned char>(rng());
        const auto bit = [&](unsigned int k) { return (bytes[k / 8] >> (k % 8)) & 1u; };
        for (unsigned int bitSize : {size * 8, size * 8 - 5, size * 8 / 2}) {
            BitStream bs(static_cast<unsigned char*>(nullptr), 0);
            bs.setBuffer(bytes.data(), size);
            bs.setBitSize(bitSize);
            bs.startReading();
            for (unsigned int pos = 0; pos <= size * 8; ++pos)
                for (unsigned int n = 1; n <= 32; ++n) {
                    bs.clearError();
                    bs.setReadPosition(pos);
                    std::uint32_t v = 0xDEADBEEFu;
                    const bool ok = bs.readUInt(v, n);
                    if (pos + n <= bitSize) {
                        std::uint32_t want = 0;
                        for (unsigned int i = 0; i < n; ++i) want |= bit(pos + i) << i;
                        ASSERT_TRUE(ok) << size << " " << bitSize << " " << pos << " " << n;
                        ASSERT_EQ(v, want) << size << " " << bitSize << " " << pos << " " << n;
                        ASSERT_EQ(bs.getReadPosition(), pos + n);
                        ASSERT_FALSE(bs.getError());
                    } else {
                        ASSERT_FALSE(ok) << size << " " << bitSize << " " << pos << " " << n;
                        ASSERT_EQ(v, 0xDEADBEEFu);
                        ASSERT_EQ(bs.getReadPosition(), pos);
                        ASSERT_EQ(bs.getErrorCode(), BitStream::BSE_ReadOverflow);
                    }
                }
        }
    }
}

TEST(BitStream, SkipReservesRoomInBothModes) {
    BitStream bs(4);
    EXPECT_TRUE(bs.skipBits(10));
    EXPECT_EQ(bs.getBitSize(), 10u);
    EXPECT_FALSE(bs.skipBits(23));
    EXPECT_EQ(bs.getErrorCode(), BitStream::BSE_WriteOverflow);
    bs.clear();
    bs.writeUInt(3, 12);
    bs.startReading();
    EXPECT_TRUE(bs.skipBits(12));
    EXPECT_FALSE(bs.skipBits(1));
    EXPECT_EQ(bs.getErrorCode(), BitStream::BSE_ReadOverflow);
}

TEST(BitStream, PositionsAndRollback) {
    BitStream bs(16);
    bs.writeUInt(7, 8);
    EXPECT_FALSE(bs.setPosition(BSPosition{9, 0})) << "past the bit size";
    EXPECT_EQ(bs.getWritePosition(), 8u);

    bs.setRollbackPoint();
    bs.writeUInt(0xFFFFFFFF, 32);
    bs.writeUInt(0xFFFFFFFF, 32);
    bs.writeUInt(0xFFFFFFFF, 32);
    bs.writeUInt(0xFFFFFFFF, 32); // does not fit: sets the error
    EXPECT_TRUE(bs.getError());
    bs.rollback();
    EXPECT_FALSE(bs.getError());
    EXPECT_EQ(bs.getWritePosition(), 8u);
    EXPECT_EQ(bs.getBitSize(), 8u);
    EXPECT_TRUE(bs.writeUInt(1, 1));

    // setPosition moves the current mode's cursor, then takes the position's mode.
    BSPosition p;
    bs.getPosition(p);
    EXPECT_EQ(p.position, 9u);
    EXPECT_EQ(p.mode, 0);
    EXPECT_TRUE(bs.setPosition(BSPosition{3, 1}));
    EXPECT_EQ(bs.getWritePosition(), 3u);
    EXPECT_EQ(bs.getMode(), 1);
}

TEST(BitStream, ErrorsOfTheStreamsOwnCallersAreFatal) {
    EXPECT_DEATH(
        {
            BitStream bs(2);
            bs.setBitSize(17);
        },
        "Invalid size set");
    EXPECT_DEATH(
        {
            BitStream bs(2);
            bs.resetWritePosition();
        },
        "Call to resetWritePosition without prior call to setPosition");
}

TEST(BitStream, RangedIntegers) {
    struct {
        int lo, hi;
        unsigned bits;
    } cases[] = {{0, 1, 2}, {0, 6, 3}, {0, 7, 4}, {0, 8, 4}, {0, 31, 6}, {-5, 5, 4}, {3, 3, 1}, {0, 0, 1}};
    for (auto& c : cases) EXPECT_EQ(BitStream::bitsForRange(c.lo, c.hi), c.bits) << c.lo << ".." << c.hi;
    EXPECT_EQ(BitStream::bitsForRange(0, 0xFFFFFFFFll), 32u); // capped to the widest field

    BitStream bs(16);
    ASSERT_TRUE(bs.writeRangedInt(-5, -5, 5));
    ASSERT_TRUE(bs.writeRangedInt(5, -5, 5));
    ASSERT_TRUE(bs.writeRangedInt(31u, 0u, 31u));
    EXPECT_EQ(bs.getBitSize(), 14u);
    bs.startReading();
    EXPECT_EQ(bs.readRangedInt(-5, 5), -5);
    EXPECT_EQ(bs.readRangedInt(-5, 5), 5);
    EXPECT_EQ(bs.readRangedInt(0u, 31u), 31u);
}

namespace {
std::vector<std::string> g_rangeLog;
void captureRangeLog(DebugType, const std::string&, const std::string&, int, const std::string&,
                     const std::string& message, const std::string&, void*) {
    g_rangeLog.push_back(message);
}
} // namespace

TEST(BitStream, OutOfRangeIsLoggedSetsCodeFourAndWritesNothing) {
    // Values from settings, scripts and clients reach the ranged writer: the process goes on.
    g_rangeLog.clear();
    setDebugCallback(DT_Log, &captureRangeLog, nullptr);
    turnOnAllDebug(DT_Log);
    BitStream bs(8);
    EXPECT_FALSE(bs.writeRangedInt(32, 0, 31));
    EXPECT_EQ(bs.getErrorCode(), BitStream::BSE_OutOfRange);
    EXPECT_EQ(bs.getBitSize(), 0u);
    bs.clearError();
    EXPECT_FALSE(bs.writeRangedInt(0u - 1u, 0u, 10u)) << "a negative unsigned value counts as large";
    EXPECT_EQ(bs.getBitSize(), 0u);
    setDebugCallback(DT_Log, nullptr, nullptr);
    ASSERT_EQ(g_rangeLog.size(), 2u);
    EXPECT_EQ(g_rangeLog[0], "(fatal error) Value out of bounds val: 32 lower 0 upper: 31");
    EXPECT_EQ(g_rangeLog[1], "(fatal error) Value out of bounds val: 4294967295 lower 0 upper: 10");
}

TEST(BitStream, BuffersAndClear) {
    unsigned char payload[3] = {1, 2, 3};
    BitStream bs(2);
    EXPECT_FALSE(bs.setData(payload, 3));
    BitStream big(8);
    big.setWriteLimit(4);
    ASSERT_TRUE(big.setData(payload, 3));
    EXPECT_EQ(big.getBitSize(), 24u);
    EXPECT_EQ(big.getWriteLimit(), 0u);
    big.setBuffer(payload, 3);
    big.startReading();
    std::uint32_t v = 0;
    big.readUInt(v, 24);
    EXPECT_EQ(v, 0x030201u);
    big.clear();
    EXPECT_EQ(big.getBitSize(), 0u);
    EXPECT_EQ(big.getBuffer(), payload);
}

// ---------------------------------------------------------------------------------------
// Quantised values

#include <cmath>

#include "Math/Quat.h"
#include "Math/Vector.h"

TEST(BitStreamQuantised, NormalVectorSnapsNearZeroAndRoundTrips) {
    BitStream bs(16);
    bs.writeUInt(127, 8); // phi/pi = 127/255*2-1 = -0.0039: snapped to 0
    bs.writeUInt(191, 8); // theta/pi ~ 0.498
    bs.startReading();
    Vec3 v = bs.readNormalVector(8);
    const float theta = (static_cast<float>(191.0 / 255.0) * 2.0f - 1.0f) * 3.1415927f;
    EXPECT_FLOAT_EQ(v.x, std::sin(theta)); // cos(0) * sin(theta)
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    EXPECT_FLOAT_EQ(v.z, std::cos(theta));

    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int bits : {8, 12, 16, 32}) {
        for (int i = 0; i < 200; ++i) {
            Vec3 n(u(rng), u(rng), u(rng));
            const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            if (len < 0.1f) continue;
            n /= len;
            BitStream s(16);
            ASSERT_TRUE(s.writeNormalVector(n, bits));
            EXPECT_EQ(s.getBitSize(), static_cast<unsigned>(2 * bits));
            s.startReading();
            const Vec3 got = s.readNormalVector(bits);
            const Vec3 shrunk = BitStream::shrinkNormalVector(n, bits);
            const float tol = bits == 8 ? 0.04f : 0.002f;
            EXPECT_NEAR(got.x, n.x, tol);
            EXPECT_NEAR(got.y, n.y, tol);
            EXPECT_NEAR(got.z, n.z, tol);
            // What the sender predicts is what the receiver sees, but for the snap.
            EXPECT_NEAR(shrunk.x, got.x, 4.0f / 255.0f * 3.2f);
            EXPECT_NEAR(shrunk.z, got.z, 4.0f / 255.0f * 3.2f);
        }
    }
}

TEST(BitStreamQuantised, QuantiserTruncatesAndClamps) {
    BitStream bs(16);
    bs.writeNormalVector(Vec3(0, 0, 1), 8); // phi = 0 -> 0.5*255 = 127.5 -> 127; theta 0 -> 127
    bs.startReading();
    std::uint32_t a = 0, b = 0;
    bs.readUInt(a, 8);
    bs.readUInt(b, 8);
    EXPECT_EQ(a, 127u);
    EXPECT_EQ(b, 127u);
    BitStream q(16);
    q.writeUnitQuaternion(Quat(0, 0, 0, 5.0f), 4); // w alone is not tested: clamped to 1 -> 15
    q.startReading();
    std::uint32_t w = 0;
    q.readUInt(w, 4);
    EXPECT_EQ(w, 15u);
}

TEST(BitStreamQuantised, UnitQuaternions) {
    // (x 2, y 0, z 0, w 0) is normalised first and goes out as w 0, x 1, y 0, z 0.
    BitStream bs(32);
    bs.writeUnitQuaternion(Quat(2, 0, 0, 0), 32);
    bs.startReading();
    float w, x, y, z;
    bs.readFloat(w);
    bs.readFloat(x);
    bs.readFloat(y);
    bs.readFloat(z);
    EXPECT_EQ(w, 0.0f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 0.0f);

    BitStream zeros(32);
    for (int i = 0; i < 4; ++i) zeros.writeFloat(0.0f);
    zeros.startReading();
    EXPECT_EQ(zeros.readUnitQuaternion(32), Quat(0, 0, 0, 1));

    BitStream nan(32);
    for (int i = 0; i < 4; ++i) nan.writeFloat(std::nanf(""));
    nan.startReading();
    EXPECT_EQ(nan.readUnitQuaternion(32), Quat(0, 0, 0, 1)) << "non-finite floats from outside read as 0";

    Quat q(0.5f, -0.5f, 0.5f, -0.5f);
    BitStream r(32);
    r.writeUnitQuaternion(q, 16);
    r.startReading();
    Quat got = r.readUnitQuaternion(16);
    EXPECT_NEAR(got.x, q.x, 1e-4f);
    EXPECT_NEAR(got.w, q.w, 1e-4f);
}

TEST(BitStreamQuantised, ThreeComponentQuaternions) {
    Quat q(0.1f, 0.2f, -0.3f, -std::sqrt(1.0f - 0.14f));
    BitStream bs(32);
    bs.writeUnitQuaternion3Comp(q, 16);
    EXPECT_EQ(bs.getBitSize(), 49u);
    bs.startReading();
    Quat got = bs.readUnitQuaternion3Comp(16);
    EXPECT_NEAR(got.x, q.x, 1e-4f);
    EXPECT_NEAR(got.y, q.y, 1e-4f);
    EXPECT_NEAR(got.z, q.z, 1e-4f);
    EXPECT_NEAR(got.w, q.w, 1e-3f);

    // Sign bit 1 with x^2 + y^2 + z^2 >= 1 gives w = 0 (not negated).
    BitStream full(32);
    full.writeBool(true);
    full.writeUInt(255, 8); // x = 1
    full.writeUInt(127, 8); // snapped to 0
    full.writeUInt(127, 8);
    full.startReading();
    got = full.readUnitQuaternion3Comp(8);
    EXPECT_EQ(got.x, 1.0f);
    EXPECT_EQ(got.y, 0.0f);
    EXPECT_FALSE(std::signbit(got.w));
    EXPECT_EQ(got.w, 0.0f);
}

TEST(BitStreamQuantised, CompressedVectorClasses) {
    const Vec3 ref(100, 50, -20);
    struct Case {
        float dx;
        unsigned cls, bits;
    } cases[] = {{0.0f, 3, 2 + 3 * 12},      {2047.0f, 3, 2 + 3 * 12}, {2048.0f, 2, 2 + 3 * 16},
                 {32767.0f, 2, 2 + 3 * 16}, {32768.0f, 1, 2 + 3 * 20}, {600000.0f, 0, 2 + 96}};
    for (const Case& c : cases) {
        BitStream bs(32);
        const Vec3 v(ref.x + c.dx, ref.y, ref.z); // precision 1
        ASSERT_TRUE(bs.writeCompressedVector(v, ref, 1.0f));
        EXPECT_EQ(bs.getBitSize(), c.bits) << c.dx;
        bs.startReading();
        std::uint32_t cls = 0;
        bs.readUInt(cls, 2);
        EXPECT_EQ(cls, c.cls) << c.dx;
        bs.startReading();
        const Vec3 got = bs.readCompressedVector(ref, 1.0f);
        EXPECT_EQ(got, v) << c.dx;
    }
    // High table: s < 128, 512, 2048.
    BitStream hi(32);
    hi.writeHighCompressedVector(Vec3(127.5f, 0, 0), Vec3(), 1.0f);
    EXPECT_EQ(hi.getBitSize(), 2u + 3 * 8);
    hi.startReading();
    EXPECT_EQ(hi.readHighCompressedVector(Vec3(), 1.0f), Vec3(127, 0, 0)) << "truncated toward zero";

    // Golden bytes: class 3, x = -3 (sign 1, 3), y = 0, z = 1 at precision 0.5.
    BitStream g(8);
    g.writeCompressedVector(Vec3(-1.5f, 0, 0.5f), Vec3(), 0.5f);
    // bits: 11 | 1 00000000011 | 0 00000000000 | 0 00000000001
    const unsigned char want[] = {0x1F, 0x00, 0x00, 0x08, 0x00};
    EXPECT_EQ(0, std::memcmp(g.getBuffer(), want, 5));
    EXPECT_EQ(g.getBitSize(), 38u);
}

TEST(BitStreamQuantised, CompressedVectorForm2AndPositions) {
    const Vec3 ref(1, 2, 3);
    BitStream same(16);
    same.writeCompressedVector2(ref, ref, 0.01f);
    EXPECT_EQ(same.getBitSize(), 3u);
    same.startReading();
    EXPECT_EQ(same.readCompressedVector2(ref, 0.01f), ref);

    struct Case {
        float dx;
        unsigned cls;
    } cases[] = {{100, 6}, {128, 5}, {511, 5}, {512, 4}, {2048, 3}, {32768, 2}, {524288, 1}, {9e6f, 0}};
    for (const Case& c : cases) {
        BitStream bs(32);
        bs.writeCompressedVector2(Vec3(c.dx, 0, 0), Vec3(), 1.0f);
        bs.startReading();
        std::uint32_t cls = 0;
        bs.readUInt(cls, 3);
        EXPECT_EQ(cls, c.cls) << c.dx;
        bs.startReading();
        EXPECT_EQ(bs.readCompressedVector2(Vec3(), 1.0f), Vec3(c.dx, 0, 0)) << c.dx;
    }

    // Without a compression vector a position travels as class 0 with raw floats.
    BitStream p(32);
    p.writeCompressedPosition(Vec3(7, 8, 9), 0.1f);
    EXPECT_EQ(p.getBitSize(), 98u);
    p.setCompressionVector(Vec3(7, 8, 9));
    p.writeCompressedPosition(Vec3(7.5f, 8, 9), 0.5f);
    EXPECT_EQ(p.getBitSize(), 98u + 38u);
    p.startReading();
    p.resetCompressionVector();
    EXPECT_EQ(p.readCompressedPosition(0.1f), Vec3(7, 8, 9));
    p.setCompressionVector(Vec3(7, 8, 9));
    EXPECT_EQ(p.readCompressedPosition(0.5f), Vec3(7.5f, 8, 9));
}

TEST(BitStreamQuantised, CompressedVectorWithANegativePrecisionStaysInItsFields) {
    // Precisions come from content; a negative one puts every distance into the smallest
    // class. Each component is then capped to the class's magnitude field.
    for (float dx : {1e30f, -1e30f, 3e9f}) {
        BitStream bs(32);
        ASSERT_TRUE(bs.writeCompressedVector(Vec3(dx, 0, 0), Vec3(), -1.0f)) << dx;
        EXPECT_EQ(bs.getBitSize(), 2u + 3 * 12) << dx;
        bs.startReading();
        std::uint32_t cls = 0, sign = 0, magnitude = 0;
        bs.readUInt(cls, 2);
        bs.readUInt(sign, 1);
        bs.readUInt(magnitude, 11);
        EXPECT_EQ(cls, 3u);
        EXPECT_EQ(sign, dx > 0 ? 1u : 0u) << "the step count has the opposite sign";
        EXPECT_EQ(magnitude, 2047u);
    }
}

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
    EXPECT_DEATH(
        {
            BitStream bs(8);
            bs.writeRangedInt(32, 0, 31);
        },
        "Value out of bounds val: 32 lower 0 upper: 31");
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

TEST(BitStream, OutOfRangeSetsCodeFourWhenNotDelivered) {
    // With the fatal type switched off for this module the write just fails.
    turnOffAllDebug(DT_Error);
    BitStream bs(8);
    EXPECT_FALSE(bs.writeRangedInt(32, 0, 31));
    EXPECT_EQ(bs.getErrorCode(), BitStream::BSE_OutOfRange);
    EXPECT_EQ(bs.getBitSize(), 0u);
    EXPECT_FALSE(bs.writeRangedInt(0u - 1u, 0u, 10u)) << "a negative unsigned value counts as large";
    turnOnAllDebug(DT_Error);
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

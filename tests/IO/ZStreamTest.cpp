#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "File/FileTestSupport.h"
#include "IO/MemStream.h"
#include "IO/ZStream.h"

using namespace kelo::ruv;
using namespace kelo::ruv::io;
using namespace kzrtest;

namespace {
std::string someBytes(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    unsigned x = seed;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        s[i] = static_cast<char>(i % 3 ? (x >> 24) : 'k');
    }
    return s;
}

// Compresses data through a write-mode stream in pieces of the given size.
std::string compress(const std::string& data, std::size_t piece, int mode = ZStream::ZSMWrite) {
    MemStream* out = new MemStream();
    ZStream* z = new ZStream(static_cast<IMemStream*>(out), ZStream::ZStreamMode(mode));
    for (std::size_t at = 0; at < data.size(); at += piece) {
        const std::size_t n = std::min(piece, data.size() - at);
        EXPECT_EQ(z->write(data.data() + at, static_cast<unsigned>(n)), n);
    }
    z->release(); // completes the stream
    std::string bytes(reinterpret_cast<char*>(out->getPtr()), out->getSize());
    out->release();
    return bytes;
}

ZStream* reader(const std::string& bytes) {
    MemStream* in = new MemStream();
    if (!bytes.empty()) in->write(bytes.data(), static_cast<unsigned>(bytes.size()));
    in->seek(SOBegin, 0);
    ZStream* z = new ZStream(static_cast<IMemStream*>(in), ZStream::ZSMRead);
    in->release();
    return z;
}

} // namespace

TEST(ZStream, RoundTripAtLevelThree) {
    const std::string data = someBytes(300000, 7);
    const std::string bytes = compress(data, 37);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]) >> 6, 1); // the level field of level 3
    // What zlib itself reads back.
    std::vector<unsigned char> plain(data.size());
    uLongf plainSize = plain.size();
    ASSERT_EQ(uncompress(plain.data(), &plainSize, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()), Z_OK);
    EXPECT_EQ(plainSize, data.size());

    ZStream* z = reader(bytes);
    EXPECT_TRUE(z->canRead());
    EXPECT_FALSE(z->canWrite());
    EXPECT_EQ(z->getAvailableBytes(), 1u);
    std::vector<char> all(data.size() + 100);
    unsigned got = 0;
    while (unsigned n = z->read(all.data() + got, static_cast<unsigned>(all.size() - got))) got += n;
    EXPECT_EQ(got, data.size());
    EXPECT_EQ(std::string(all.data(), got), data);
    EXPECT_EQ(z->read(all.data(), 10), 0u);
    EXPECT_EQ(z->getAvailableBytes(), 0u);
    z->release();
}

TEST(ZStream, ManyWriteSizesOverIncompressibleData) {
    for (std::size_t piece : {1u, 511u, 4096u, 4097u, 65536u}) {
        std::string data(200000, '\0');
        unsigned x = static_cast<unsigned>(piece);
        for (char& c : data) c = static_cast<char>((x = x * 22695477u + 1u) >> 23);
        ZStream* z = reader(compress(data, piece));
        EXPECT_EQ(readAll(z, 1000), data) << piece;
        z->release();
    }
}

TEST(ZStream, EmptyStreamAndSkip) {
    const std::string empty = compress("", 1);
    EXPECT_GE(empty.size(), 8u); // header, final empty block, trailer
    ZStream* z = reader(empty);
    char b[4];
    EXPECT_EQ(z->read(b, 4), 0u);
    EXPECT_EQ(z->getAvailableBytes(), 0u);
    z->release();

    z = reader(compress(someBytes(600, 2), 600));
    EXPECT_FALSE(z->skip(1000));
    EXPECT_EQ(z->getAvailableBytes(), 0u);
    z->release();
    const std::string data = someBytes(2000, 3);
    z = reader(compress(data, 100));
    EXPECT_TRUE(z->skip(1500));
    EXPECT_EQ(readAll(z, 64), data.substr(1500));
    EXPECT_EQ(z->clone(), nullptr);
    z->release();
}

TEST(ZStream, TruncatedAndDamagedDataYieldThePrefix) {
    const std::string data = someBytes(100000, 4);
    const std::string bytes = compress(data, 1000);
    ZStream* z = reader(bytes.substr(0, bytes.size() / 2));
    const std::string prefix = readAll(z, 777);
    EXPECT_GT(prefix.size(), 0u);
    EXPECT_LT(prefix.size(), data.size());
    EXPECT_EQ(prefix, data.substr(0, prefix.size()));
    EXPECT_EQ(z->read(const_cast<char*>(prefix.data()), 1), 0u);
    EXPECT_EQ(z->getAvailableBytes(), 0u); // a reader waiting for the end sees it
    z->release();

    std::string damaged = bytes;
    for (std::size_t i = 100; i < 200; ++i) damaged[i] = static_cast<char>(~damaged[i]);
    z = reader(damaged);
    readAll(z, 4096);
    EXPECT_EQ(z->getAvailableBytes(), 0u);
    z->release();

    z = reader("not zlib at all");
    EXPECT_EQ(readAll(z, 16), "");
    z->release();
}

TEST(ZStream, ModesAndMissingInner) {
    // Any mode but read compresses.
    const std::string data = someBytes(5000, 5);
    ZStream* z = reader(compress(data, 5000, 2));
    EXPECT_EQ(readAll(z, 5000), data);
    z->release();

    ZStream none(nullptr, ZStream::ZSMRead);
    char b[4];
    EXPECT_FALSE(none.canRead());
    EXPECT_EQ(none.read(b, 4), 0u);
    EXPECT_EQ(none.getAvailableBytes(), 0u);
    ZStream noneW(nullptr, ZStream::ZSMWrite);
    EXPECT_FALSE(noneW.canWrite());
    EXPECT_EQ(noneW.write("x", 1), 0u);
    EXPECT_EQ(none.queryInterface(IID_INonlinearStream), nullptr);
}

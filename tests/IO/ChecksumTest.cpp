#include <gtest/gtest.h>

#include <md5.h>

#include <cstring>

#include "File/FileTestSupport.h"
#include "IO/Checksum.h"
#include "IO/File/FileManager.h"

using namespace kelo::ruv;
using namespace kelo::ruv::io;
using namespace kzrtest;

namespace {
std::string md5Hex(const std::string& data) {
    MD5_CTX c;
    MD5Init(&c);
    MD5Update(&c, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    unsigned char d[16];
    MD5Final(d, &c);
    return hash_to_string(d);
}

class ChecksumTest : public ::testing::Test {
protected:
    void SetUp() override { fileManager = newModFileManager(); }
    void TearDown() override {
        fileManager->release();
        fileManager = nullptr;
    }
    void mount(const std::string& archive, const std::string& at) {
        fileManager->permitMountArchives(true);
        ASSERT_NE(fileManager->mountArchive(archive, at), nullptr) << archive;
        fileManager->permitMountArchives(false);
    }
    // The sampled blocks of a file for an ordinal, then its size as text.
    static std::string sampled(const std::string& file, int ordinal) {
        const unsigned bs = ChecksumContext::BlockSize;
        std::string out;
        for (std::size_t b = ordinal; b < file.size() / bs + 1; b += ChecksumContext::SamplingStep)
            if (b * bs < file.size()) out += file.substr(b * bs, bs);
        return out + std::to_string(file.size());
    }

    ScratchDir dir;
};
} // namespace

TEST(Checksum, HexTextAndCrc) {
    unsigned char d[16];
    for (int i = 0; i < 16; ++i) d[i] = static_cast<unsigned char>(i);
    EXPECT_EQ(hash_to_string(d), "000102030405060708090a0b0c0d0e0f");
    d[0] = 0xAB;
    d[15] = 0xF0;
    EXPECT_EQ(hash_to_string(d), "ab0102030405060708090a0b0c0d0ef0");

    unsigned int crc = 0;
    EXPECT_EQ(Crc32::crc32(&crc, reinterpret_cast<const unsigned char*>("123456789"), 9), 0xFC891918u);
    EXPECT_EQ(crc, 0xFC891918u);
}

TEST_F(ChecksumTest, MiscDigestOverTheFourScripts) {
    writeDiskFile("mods/kzr/serverarchives.con", "mount lines\n");
    writeDiskFile("mods/kzr/init.con", std::string(10000, 'i'));
    ChecksumContext c;
    c.runChecksum(true);
    EXPECT_EQ(hash_to_string(c.getMiscHash()), md5Hex("mount lines\n" + std::string(10000, 'i')));
    const unsigned char zero[16] = {};
    EXPECT_EQ(std::memcmp(c.getArchiveHash(), zero, 16), 0); // untouched by a misc-only run
    EXPECT_EQ(std::memcmp(c.getLevelHash(), zero, 16), 0);
}

TEST_F(ChecksumTest, ArchiveAndLevelSamplesPerOrdinal) {
    const unsigned bs = ChecksumContext::BlockSize;
    const int n = ChecksumContext::SamplingStep;
    ASSERT_TRUE(makeZip("mods/kzr/b_common.zip", {{"x.con", patternBytes(3 * bs, 1), true}}));
    ASSERT_TRUE(makeZip("mods/kzr/a_objects.zip", {{"y.con", patternBytes((n + 3) * bs + 100, 2), true}}));
    makeDirs("mods/kzr/levels/gulf");
    ASSERT_TRUE(makeZip("mods/kzr/levels/gulf/server.zip", {{"z.con", "level"}}));
    mount("b_common.zip", "common");
    mount("A_objects.zip", "objects");
    mount("levels/gulf/server.zip", "levels/gulf");
    const std::string a = readDiskFile("mods/kzr/a_objects.zip"), b = readDiskFile("mods/kzr/b_common.zip"),
                      l = readDiskFile("mods/kzr/levels/gulf/server.zip");
    for (int ordinal : {0, 1, 3, n - 1}) {
        ChecksumContext c;
        c.setChallengeOrdinal(ordinal);
        c.runChecksum(false);
        // Sorted by the lower-cased names: a_objects before b_common.
        EXPECT_EQ(hash_to_string(c.getArchiveHash()), md5Hex(sampled(a, ordinal) + sampled(b, ordinal))) << ordinal;
        EXPECT_EQ(hash_to_string(c.getLevelHash()), md5Hex(sampled(l, ordinal))) << ordinal;
    }
}

TEST_F(ChecksumTest, NothingMountedGivesTheDigestOfNoInput) {
    ChecksumContext c;
    c.runChecksum(false);
    EXPECT_EQ(hash_to_string(c.getArchiveHash()), md5Hex(""));
    EXPECT_EQ(hash_to_string(c.getLevelHash()), md5Hex(""));
    EXPECT_EQ(hash_to_string(c.getMiscHash()), md5Hex(""));
}

TEST_F(ChecksumTest, FileCrc) {
    writeDiskFile("crc.bin", "xx123456789yy");
    unsigned int crc = 0;
    ASSERT_TRUE(Crc32::calcFileCheckSum("crc.bin", &crc, 2, 9));
    EXPECT_EQ(crc, 0xFC891918u);
    ASSERT_TRUE(Crc32::calcFileCheckSum("crc.bin", &crc, 11, 100)); // cut at the end
    unsigned int expect = 0;
    Crc32::crc32(&expect, reinterpret_cast<const unsigned char*>("yy"), 2);
    EXPECT_EQ(crc, expect);
    EXPECT_FALSE(Crc32::calcFileCheckSum("none.bin", &crc, 0, 0));
}

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "FileTestSupport.h"
#include "IO/File/ZipArchive.h"
#include "IO/MemStream.h"

using namespace kelo::ruv;
using namespace kelo::ruv::io;
using namespace kzrtest;

namespace {
class ZipArchiveTest : public ::testing::Test {
protected:
    IArchive* openZip(const std::string& path, const std::string& mount = "") {
        IArchive* a = handler->open(path, nullptr, false);
        if (a) a->setPath(mount);
        return a;
    }
    void TearDown() override { handler->release(); }

    ScratchDir dir;
    ZipArchiveHandler* handler = new ZipArchiveHandler();
};

// Corrupts a byte of the first entry's compressed data (after its local header).
void corruptFirstEntryData(const std::string& path) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char header[30];
    f.read(reinterpret_cast<char*>(header), 30);
    const unsigned nameLength = header[26] | header[27] << 8, extraLength = header[28] | header[29] << 8;
    f.seekp(30 + nameLength + extraLength + 10);
    f.put('\x55');
}
} // namespace

TEST_F(ZipArchiveTest, HandlerBasics) {
    EXPECT_EQ(handler->getExtensions(), "ZIP PK3");
    EXPECT_FALSE(handler->canWrite());
    EXPECT_EQ(handler->queryInterface(IID_IArchiveHandler), handler);
    EXPECT_EQ(openZip("missing.zip"), nullptr);
}

TEST_F(ZipArchiveTest, FittedNamesSmallAndLargeEntries) {
    const std::string small = patternBytes(65535, 1), large = patternBytes(65536, 2);
    ASSERT_TRUE(makeZip("c.zip", {{"vehicles/tank.con", "tank"},
                                  {"small.bin", small},
                                  {"large.bin", large},
                                  {"Dir/", ""},
                                  {"Vehicles/TANK.con", "second"}}));
    IArchive* a = openZip("c.zip", "objects/");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getFilename(), "c.zip");
    EXPECT_TRUE(a->fileExists("Objects\\Vehicles\\TANK.con"));
    EXPECT_FALSE(a->fileExists("levels/x.con"));
    EXPECT_FALSE(a->fileExists("vehicles/tank.con")); // outside the mount path
    IStream* s = a->open("objects/vehicles/tank.con", FM_Open, FA_Read, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(readAll(s, 100), "tank"); // the first of two names that differ in case
    s->release();

    s = a->open("objects/small.bin", FM_Open, FA_Read, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s->queryInterface(IID_IMemStream), nullptr);
    EXPECT_EQ(readAll(s, 4096), small);
    s->release();
    s = a->open("objects/large.bin", FM_Open, FA_Read, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->queryInterface(IID_IMemStream), nullptr);
    EXPECT_EQ(readAll(s, 4096), large);
    s->release();

    EXPECT_EQ(a->open("objects/small.bin", FM_Create, FA_Read, 0), nullptr);
    EXPECT_EQ(a->open("objects/small.bin", FM_Open, FA_Write, 0), nullptr);
    EXPECT_EQ(a->open("objects/small.bin", FM_Open, FA_ReadWrite, 0), nullptr);
    EXPECT_FALSE(a->deleteFile("objects/small.bin"));

    FileInfo info;
    ASSERT_TRUE(a->getFileInfo("Objects/Large.bin", info));
    EXPECT_EQ(info.name, "Objects/Large.bin");
    EXPECT_EQ(info.size, 65536u);
    a->release();
}

TEST_F(ZipArchiveTest, StreamedEntryReadsSeeksAndClones) {
    const std::string data = patternBytes(100000, 3);
    ASSERT_TRUE(makeZip("big.zip", {{"big.bin", data}}));
    IArchive* a = openZip("big.zip");
    ASSERT_NE(a, nullptr);
    INonlinearStream* s = static_cast<INonlinearStream*>(a->open("big.bin", FM_Open, FA_Read, 0));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(readAll(s, 1000), data);
    EXPECT_EQ(s->getAvailableBytes(), 0u);

    // Every seek a reader may ask works: back from the start, from here, from the end.
    struct {
        SeekOrigin origin;
        int offset;
        unsigned int expect;
    } seeks[] = {{SOBegin, 10, 10},     {SOCurrent, 5000, 5026}, {SOCurrent, -4000, 1042},
                 {SOEnd, -100, 99900}, {SOBegin, 70000, 70000}, {SOBegin, 65536, 65536},
                 {SOEnd, 0, 100000},   {SOBegin, 3, 3}};
    for (const auto& sk : seeks) {
        ASSERT_TRUE(s->seek(sk.origin, sk.offset)) << sk.origin << " " << sk.offset;
        EXPECT_EQ(s->getPosition(), sk.expect);
        char b[16];
        const unsigned int n = s->read(b, 16);
        const unsigned int want = sk.expect + 16 <= data.size() ? 16 : data.size() - sk.expect;
        ASSERT_EQ(n, want);
        EXPECT_EQ(std::memcmp(b, data.data() + sk.expect, n), 0) << sk.expect;
    }
    EXPECT_FALSE(s->seek(SOBegin, 100001));
    EXPECT_FALSE(s->seek(SOEnd, 1));
    EXPECT_FALSE(s->seek(SeekOrigin(7), 0));

    s->seek(SOBegin, 500);
    IStream* c = s->clone();
    char b[8];
    ASSERT_EQ(c->read(b, 8), 8u);
    EXPECT_EQ(std::memcmp(b, data.data(), 8), 0);
    c->release();
    EXPECT_TRUE(s->skip(0));
    EXPECT_FALSE(s->skip(200000));
    EXPECT_FALSE(s->canWrite());
    s->release();
    a->release(); // the stream held it until now
}

TEST_F(ZipArchiveTest, SmallStepsBackOnAStreamedEntry) {
    // A reader that peeks and gives back (as the lexicon does, unit by unit) through the
    // whole entry, across the refills of the handle's buffer.
    const std::string data = patternBytes(70000, 9);
    ASSERT_TRUE(makeZip("peek.zip", {{"p.bin", data}}));
    IArchive* a = openZip("peek.zip");
    ASSERT_NE(a, nullptr);
    INonlinearStream* s = static_cast<INonlinearStream*>(a->open("p.bin", FM_Open, FA_Read, 0));
    ASSERT_NE(s, nullptr);
    std::string got;
    char b[8];
    for (unsigned int at = 0; at + 8 <= data.size(); at += 4) {
        ASSERT_EQ(s->read(b, 8), 8u) << at;
        ASSERT_TRUE(s->seek(SOCurrent, -4)) << at;
        ASSERT_EQ(s->getPosition(), at + 4);
        got.append(b, 4);
    }
    EXPECT_EQ(got, data.substr(0, got.size()));
    s->release();
    a->release();
}

TEST_F(ZipArchiveTest, ReadFileNeedsRoomForTheWholeEntry) {
    const std::string data = patternBytes(5000, 4);
    ASSERT_TRUE(makeZip("r.zip", {{"r.bin", data}}));
    IArchive* a = openZip("r.zip");
    ASSERT_NE(a, nullptr);
    std::vector<char> buf(5000);
    unsigned int n = 7;
    EXPECT_FALSE(a->readFile("r.bin", buf.data(), 4999, n));
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(a->readFile("R.BIN", buf.data(), 5000, n));
    EXPECT_EQ(n, 5000u);
    EXPECT_EQ(std::string(buf.data(), 5000), data);
    a->release();
}

TEST_F(ZipArchiveTest, Listing) {
    ASSERT_TRUE(makeZip("l.zip", {{"a.con", "a"}, {"sub/b.con", "bb"}, {"sub/", ""}}));
    IArchive* a = openZip("l.zip", "objects/");
    ASSERT_NE(a, nullptr);
    std::list<FileInfo> out;
    ASSERT_EQ(a->findFiles("Objects", false, out), 1u);
    EXPECT_EQ(out.front().name, "a.con");
    ASSERT_EQ(a->findFiles("objects/", true, out), 2u);
    EXPECT_EQ(out.front().name, "a.con");
    EXPECT_EQ(out.back().name, "sub/b.con");
    EXPECT_EQ(out.back().size, 2u);
    EXPECT_FALSE(out.back().isDirectory);
    a->release();
}

TEST_F(ZipArchiveTest, HostileArchivesFailCleanly) {
    MessageRecorder rec;
    // Empty, garbage and truncated archive files.
    writeDiskFile("empty.zip", "");
    writeDiskFile("garbage.zip", std::string(3000, 'G'));
    ASSERT_TRUE(makeZip("good.zip", {{"a.bin", patternBytes(70000, 5)}, {"b.bin", patternBytes(100, 6)}}));
    const std::string whole = readDiskFile("good.zip");
    writeDiskFile("cut.zip", whole.substr(0, whole.size() / 2));
    writeDiskFile("cutdir.zip", whole.substr(0, whole.size() - 30));
    for (const char* name : {"empty.zip", "garbage.zip", "cut.zip", "cutdir.zip"}) EXPECT_EQ(openZip(name), nullptr) << name;
    makeDirs("dir.zip");
    EXPECT_EQ(openZip("dir.zip"), nullptr);

    // Names that could leave the tree are not indexed; backslash names are never found.
    ASSERT_TRUE(makeZip("names.zip", {{"../evil.con", "e"},
                                      {"/abs.con", "a"},
                                      {"x/../../up.con", "u"},
                                      {"ok\\back.con", "b"},
                                      {"fine.con", "f"}}));
    IArchive* a = openZip("names.zip");
    ASSERT_NE(a, nullptr);
    std::list<FileInfo> out;
    a->findFiles("", true, out);
    std::vector<std::string> names;
    for (const FileInfo& f : out) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"fine.con", "ok\\back.con"}));
    EXPECT_EQ(a->open("ok/back.con", FM_Open, FA_Read, 0), nullptr);
    a->release();

    // Damaged compressed data: the small entry is refused, the large one ends early.
    ASSERT_TRUE(makeZip("bad.zip", {{"a.bin", patternBytes(70000, 7)}}));
    corruptFirstEntryData("bad.zip");
    a = openZip("bad.zip");
    ASSERT_NE(a, nullptr);
    IStream* s = a->open("a.bin", FM_Open, FA_Read, 0);
    ASSERT_NE(s, nullptr);
    std::string got = readAll(s, 4096);
    EXPECT_LT(got.size(), 70000u);
    EXPECT_EQ(s->getAvailableBytes(), 0u); // a reader waiting for the end sees it
    s->release();
    a->release();
    ASSERT_TRUE(makeZip("bad2.zip", {{"a.bin", patternBytes(3000, 8)}}));
    corruptFirstEntryData("bad2.zip");
    a = openZip("bad2.zip");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->open("a.bin", FM_Open, FA_Read, 0), nullptr);
    a->release();
}

TEST_F(ZipArchiveTest, LyingSizeHeaderIsRefused) {
    // A stored entry whose sizes in the central directory claim more than it holds.
    ASSERT_TRUE(makeZip("lie.zip", {{"s.bin", "hello", true}, {"t.bin", "world!", true}}));
    std::string bytes = readDiskFile("lie.zip");
    const std::size_t cd = bytes.find("PK\x01\x02");
    ASSERT_NE(cd, std::string::npos);
    for (int field : {20, 24}) { // compressed and uncompressed size of the first entry
        bytes[cd + field] = '\x00';
        bytes[cd + field + 1] = '\x00';
        bytes[cd + field + 2] = '\x02'; // 128 KiB
        bytes[cd + field + 3] = '\x00';
    }
    writeDiskFile("lie.zip", bytes);
    IArchive* a = openZip("lie.zip");
    ASSERT_NE(a, nullptr);
    IStream* s = a->open("s.bin", FM_Open, FA_Read, 0);
    if (s) {
        std::string got = readAll(s, 1000);
        EXPECT_LT(got.size(), 131072u);
        EXPECT_EQ(s->getAvailableBytes(), 0u);
        s->release();
    }
    a->release();
}

#include <gtest/gtest.h>

#include "FileTestSupport.h"
#include "IO/File/File.h"
#include "IO/File/FileManager.h"
#include "IO/MemStream.h"
#include "Math/Vector.h"

using namespace kelo::ruv;
using namespace kelo::ruv::io;
using namespace kzrtest;

namespace {
// Typed files opened by name through a file manager over a scratch directory.
class FileTest : public ::testing::Test {
protected:
    std::string bytes(const std::string& name) { return readDiskFile(name); }

    ScratchFileManager files;
};

// A stream that accepts only a few bytes in all.
class TightStream : public MemStream {
public:
    explicit TightStream(unsigned int room) : m_room(room) {}
    unsigned int write(const void* b, unsigned int n) override {
        const unsigned int take = n < m_room ? n : m_room;
        m_room -= take;
        return take ? MemStream::write(b, take) : 0;
    }

private:
    unsigned int m_room;
};
} // namespace

TEST_F(FileTest, FixedWidthLittleEndianFields) {
    {
        File f("out/fields.bin", FM_Create, FA_Write);
        ASSERT_TRUE(f.isOpen());
        EXPECT_TRUE(f.write(-2));
        EXPECT_TRUE(f.write(static_cast<unsigned short>(0x1234)));
        EXPECT_TRUE(f.write(1.0f));
        EXPECT_TRUE(f.write(true));
        EXPECT_TRUE(f.write(static_cast<short>(-3)));
        EXPECT_TRUE(f.write(0.5));
        EXPECT_TRUE(f.write(0xA1B2C3D4u));
        EXPECT_TRUE(f.write('Z'));
        EXPECT_TRUE(f.write(Vec3(1.0f, 2.0f, -1.0f)));
        EXPECT_TRUE(f.write(Vec2(3.0f, 4.0f)));
        EXPECT_TRUE(f.write(Vec4(5.0f, 6.0f, 7.0f, 8.0f)));
    }
    const std::string b = bytes("out/fields.bin");
    ASSERT_EQ(b.size(), 4u + 2 + 4 + 1 + 2 + 8 + 4 + 1 + 12 + 8 + 16);
    EXPECT_EQ(b.substr(0, 11), std::string("\xFE\xFF\xFF\xFF\x34\x12\x00\x00\x80\x3F\x01", 11));
    EXPECT_EQ(b.substr(11, 2), std::string("\xFD\xFF", 2));
    EXPECT_EQ(b.substr(13, 8), std::string("\x00\x00\x00\x00\x00\x00\xE0\x3F", 8));
    EXPECT_EQ(b.substr(21, 4), std::string("\xD4\xC3\xB2\xA1", 4));

    File f("OUT/Fields.bin", FM_Open, FA_Read);
    ASSERT_TRUE(f.isOpen());
    int i;
    unsigned short us;
    float fl;
    bool bo;
    short sh;
    double d;
    unsigned int u;
    char c;
    Vec3 v3;
    Vec2 v2;
    Vec4 v4;
    ASSERT_TRUE(f.read(i) && f.read(us) && f.read(fl) && f.read(bo) && f.read(sh) && f.read(d) && f.read(u) &&
                f.read(c) && f.read(v3) && f.read(v2) && f.read(v4));
    EXPECT_EQ(i, -2);
    EXPECT_EQ(us, 0x1234);
    EXPECT_EQ(fl, 1.0f);
    EXPECT_TRUE(bo);
    EXPECT_EQ(sh, -3);
    EXPECT_EQ(d, 0.5);
    EXPECT_EQ(u, 0xA1B2C3D4u);
    EXPECT_EQ(c, 'Z');
    EXPECT_EQ(v3.z, -1.0f);
    EXPECT_EQ(v2.y, 4.0f);
    EXPECT_EQ(v4.w, 8.0f);
    EXPECT_FALSE(f.read(i)); // nothing left
    EXPECT_EQ(f.getPosition(), f.getSize());
    EXPECT_TRUE(f.seek(SOBegin, 4));
    EXPECT_TRUE(f.read(us));
    EXPECT_EQ(us, 0x1234);
}

TEST_F(FileTest, LinesAndTerminators) {
    writeDiskFile("lines.txt", std::string("abc\r\n\nxyz", 9));
    File f;
    ASSERT_TRUE(f.open("lines.txt", FM_Open, FA_Read));
    std::string line = "unchanged";
    ASSERT_TRUE(f.read(line, '\n'));
    EXPECT_EQ(line, "abc\r");
    EXPECT_FALSE(f.read(line, '\n')); // the empty line consumes its terminator
    EXPECT_EQ(line, "abc\r");
    ASSERT_TRUE(f.read(line, '\n'));
    EXPECT_EQ(line, "xyz");
    EXPECT_FALSE(f.read(line, '\n'));
    EXPECT_EQ(line, "xyz");

    // A line longer than the working buffer is read whole, and the next one after it.
    std::string longLine(3 * File::LineBufferSize + 17, 'L');
    longLine[5] = 'M';
    writeDiskFile("long.txt", longLine + "\nnext\n" + std::string("cut\0rest\n", 9));
    ASSERT_TRUE(f.open("long.txt", FM_Open, FA_Read));
    ASSERT_TRUE(f.read(line, '\n'));
    EXPECT_EQ(line, longLine);
    ASSERT_TRUE(f.read(line, '\n'));
    EXPECT_EQ(line, "next");
    ASSERT_TRUE(f.read(line, '\n'));
    EXPECT_EQ(line, "cut");
    f.close();
    EXPECT_FALSE(f.isOpen());
    EXPECT_FALSE(f.open("missing.txt", FM_Open, FA_Read));
}

TEST_F(FileTest, WideStringsAndTextWrites) {
    {
        File f("wide.bin", FM_Create, FA_Write);
        EXPECT_TRUE(f.write(std::wstring(L"hi\n")));
        std::ostringstream os;
        os << "n=" << 5;
        EXPECT_EQ(f.write(os), 3u);
        EXPECT_TRUE(f.write(std::string("!")));
    }
    EXPECT_EQ(bytes("wide.bin"), std::string("h\0\0\0i\0\0\0\n\0\0\0n=5!", 16));
    File f("wide.bin", FM_Open, FA_Read);
    std::wstring w = L"old";
    ASSERT_TRUE(f.read(w, L'\n'));
    EXPECT_EQ(w, L"hi");
    f.seek(SOEnd, 0);
    EXPECT_TRUE(f.read(w, L'\n'));
    EXPECT_EQ(w, L"");
}

TEST(FileStreams, PartialWritesAndSafeTransfers) {
    TightStream* tight = new TightStream(4);
    // A File over a bare stream is reached through the file manager only; the free
    // transfers work on the stream itself.
    EXPECT_TRUE(safeWrite(static_cast<IMemStream*>(tight), static_cast<short>(7)));
    EXPECT_FALSE(safeWrite(static_cast<IMemStream*>(tight), 99)); // 2 of 4 bytes fit
    tight->release();

    MemStream* m = new MemStream();
    IStream* s = static_cast<IMemStream*>(m);
    EXPECT_TRUE(safeWrite(s, std::string("text")));
    EXPECT_TRUE(safeWrite(s, std::wstring(L"wi")));
    EXPECT_TRUE(safeWrite(s, std::string()));
    EXPECT_TRUE(safeWrite(s, 1234567890123ll));
    EXPECT_TRUE(safeWrite(s, -999999));   // a length that is too large when read as one
    EXPECT_TRUE(safeWrite(s, 1000000));
    m->seek(SOBegin, 0);
    std::string a = "x", c = "y";
    std::wstring b;
    long long ll;
    EXPECT_TRUE(safeRead(s, a));
    EXPECT_EQ(a, "text");
    EXPECT_TRUE(safeRead(s, b));
    EXPECT_EQ(b, L"wi");
    EXPECT_TRUE(safeRead(s, c));
    EXPECT_EQ(c, "");
    EXPECT_TRUE(safeRead(s, ll));
    EXPECT_EQ(ll, 1234567890123ll);
    EXPECT_FALSE(safeRead(s, a)); // negative length
    EXPECT_FALSE(safeRead(s, a)); // over the limit
    EXPECT_EQ(a, "text");
    m->release();
}

namespace {
// A base file system whose every file is a stream with room for four bytes.
class TightFileSystem : public IFileSystem {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int) override { return this; }
    IStream* open(const std::string&, FileMode, FileAccess, unsigned int) override {
        return static_cast<IMemStream*>(new TightStream(4));
    }
    bool fileExists(const std::string&) override { return false; }
    bool deleteFile(const std::string&) override { return false; }
    bool moveFile(const std::string&, const std::string&) override { return false; }
    bool copyFile(const std::string&, const std::string&, bool) override { return false; }
    bool readFile(const std::string&, void*, unsigned int, unsigned int&) override { return false; }
    bool writeFile(const std::string&, const void*, unsigned int, bool) override { return false; }
    unsigned int findFiles(const std::string&, bool, std::list<FileInfo>&) override { return 0; }
    bool getFileInfo(const std::string&, FileInfo&) override { return false; }
    bool compareFileTime(const std::string&, const std::string&) override { return false; }
    bool getFullFileName(std::string&) override { return false; }
    bool update() override { return true; }
    std::string getHomeSubstitution() override { return "/tmp"; }
    std::string getRootSubstitution() override { return "."; }
};
} // namespace

TEST(FileStreams, VectorWriteCountsAnyAcceptedByte) {
    ScratchDir dir;
    FileManager* fm = new FileManager();
    TightFileSystem* fs = new TightFileSystem();
    fm->setBaseSystem(fs);
    fs->release();
    fileManager = fm;
    {
        File f("v.bin", FM_Create, FA_Write);
        ASSERT_TRUE(f.isOpen());
        EXPECT_TRUE(f.write(Vec3(1, 2, 3))); // 4 of 12 bytes taken
        File g("i.bin", FM_Create, FA_Write);
        EXPECT_TRUE(g.write(static_cast<short>(1)));
        EXPECT_FALSE(g.write(5)); // 2 of 4 bytes taken
        File closed;
        EXPECT_FALSE(closed.write(Vec3(1, 2, 3)));
        EXPECT_FALSE(closed.write(5));
    }
    fileManager = nullptr;
    fm->release();
}

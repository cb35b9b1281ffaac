#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "IO/BufferedStream.h"
#include "IO/MemStream.h"

using namespace kelo::ruv;
using namespace kelo::ruv::io;

TEST(CalcSeek, Table) {
    struct {
        SeekOrigin origin;
        int offset;
        unsigned int from;
        bool ok;
        unsigned int to;
    } cases[] = {
        {SOEnd, 0, 7, true, 100},         {SOEnd, -100, 7, true, 0},      {SOEnd, 1, 7, false, 7},
        {SOEnd, -101, 7, false, 7},       {SOCurrent, -5, 3, false, 3},   {SOCurrent, 5, 3, true, 8},
        {SOCurrent, 97, 3, true, 100},    {SOCurrent, 98, 3, false, 3},   {SOBegin, 100, 0, true, 100},
        {SOBegin, 101, 0, false, 0},      {SOBegin, -1, 4, false, 4},     {SeekOrigin(3), 0, 4, false, 4},
        {SOCurrent, 0x7FFFFFFF, 50, false, 50},
    };
    for (const auto& c : cases) {
        unsigned int pos = c.from;
        EXPECT_EQ(calcSeek(c.origin, c.offset, 100, pos), c.ok) << c.origin << " " << c.offset;
        EXPECT_EQ(pos, c.to) << c.origin << " " << c.offset;
    }
}

TEST(MemStream, GrowsReadsAndKeepsCapacity) {
    MemStream m;
    std::string a(10, 'a'), b(15, 'b');
    EXPECT_EQ(m.write(a.data(), 10), 10u);
    EXPECT_EQ(m.getMaxSize(), 20u);
    EXPECT_EQ(m.write(b.data(), 15), 15u);
    EXPECT_EQ(m.getMaxSize(), 40u);
    EXPECT_EQ(m.getSize(), 25u);
    ASSERT_TRUE(m.seek(SOBegin, 0));
    char out[30] = {};
    EXPECT_EQ(m.read(out, 30), 25u);
    EXPECT_EQ(std::string(out, 25), a + b);

    const unsigned char* storage = m.getPtr();
    m.clear();
    EXPECT_EQ(m.getSize(), 0u);
    EXPECT_EQ(m.getPosition(), 0u);
    std::string c(40, 'c');
    EXPECT_EQ(m.write(c.data(), 40), 40u);
    EXPECT_EQ(m.getPtr(), storage); // no reallocation within the old capacity
    EXPECT_EQ(m.clone(), nullptr);
}

TEST(MemStream, SizeLimitReadSkipAndSetSize) {
    MemStream m;
    m.setSizeLimit(16);
    char buf[100] = {};
    EXPECT_EQ(m.write(buf, 10), 10u);
    EXPECT_EQ(m.write(buf, 7), 0u);
    EXPECT_EQ(m.getSize(), 10u);

    MemStream n;
    std::vector<char> data(100, 'x');
    n.write(data.data(), 100);
    n.seek(SOBegin, 95);
    EXPECT_EQ(n.read(buf, 8), 5u);
    EXPECT_EQ(n.read(buf, 8), 0u);
    EXPECT_FALSE(n.skip(1));
    n.seek(SOBegin, 90);
    EXPECT_TRUE(n.skip(50));
    EXPECT_EQ(n.getPosition(), 100u);
    n.seek(SOBegin, 10);
    n.setSize(5);
    EXPECT_EQ(n.getPosition(), 5u);
    EXPECT_EQ(n.getAvailableBytes(), 0u);
}

TEST(MemStream, InterfacesAndAsync) {
    IMemStream* m = static_cast<IMemStream*>(MemStream::create(IID_IMemStream, nullptr));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(MemStream::create(IID_IMemStream, m), nullptr); // no aggregation
    EXPECT_EQ(m->queryInterface(IID_IBufferedStream), nullptr);
    IAsyncStream* async = static_cast<IAsyncStream*>(m->queryInterface(IID_IAsyncStream));
    ASSERT_NE(async, nullptr);
    EXPECT_EQ(m->getRef(), 1u);
    m->write("hello world", 11);
    char out[8] = {};
    IAsyncResult* r = async->beginRead(out, 6, 5);
    EXPECT_TRUE(r->isCompleted());
    EXPECT_EQ(async->endRead(r), 5u);
    r->release();
    EXPECT_EQ(std::string(out, 5), "world");
    // Out of range positions copy nothing instead of running past the storage.
    r = async->beginRead(out, 1000, 5);
    EXPECT_EQ(async->endRead(r), 0u);
    r->release();
    r = async->beginWrite("HE", 0, 2);
    EXPECT_EQ(async->endWrite(r), 2u);
    r->release();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(m->getPtr()), 11), "HEllo world");
    EXPECT_EQ(m->getSize(), 11u);
    m->release();
}

namespace {
// A memory stream that counts the calls that reach it.
class CountingStream : public MemStream {
public:
    unsigned int read(void* b, unsigned int n) override {
        ++reads;
        lastRead = n;
        return MemStream::read(b, n);
    }
    unsigned int write(const void* b, unsigned int n) override {
        ++writes;
        written.push_back(n);
        return MemStream::write(b, n);
    }
    int reads = 0, writes = 0;
    unsigned int lastRead = 0;
    std::vector<unsigned int> written;
};
} // namespace

TEST(BufferedStream, ReadsThroughTheBufferAndSeeksInIt) {
    CountingStream* inner = new CountingStream();
    std::string data;
    for (int i = 0; i < 100; ++i) data.push_back(static_cast<char>(i));
    inner->write(data.data(), 100);
    inner->seek(SOBegin, 0);
    inner->writes = 0;

    BufferedStream b;
    b.setStream(static_cast<IMemStream*>(inner));
    inner->release();
    char out[16];
    EXPECT_EQ(b.read(out, 10), 10u);
    EXPECT_EQ(inner->reads, 1);
    EXPECT_EQ(inner->lastRead, 65536u);
    EXPECT_EQ(b.getPosition(), 10u);
    EXPECT_EQ(b.getAvailableBytes(), 90u);
    EXPECT_TRUE(b.seek(SOCurrent, -5));
    EXPECT_EQ(inner->reads, 1);
    EXPECT_EQ(b.getPosition(), 5u);
    EXPECT_EQ(b.read(out, 1), 1u);
    EXPECT_EQ(out[0], 5);
    EXPECT_FALSE(b.seek(SOCurrent, -50)); // before the start: nothing moves
    EXPECT_EQ(b.getPosition(), 6u);
    EXPECT_TRUE(b.seek(SOBegin, 2));
    EXPECT_EQ(b.read(out, 1), 1u);
    EXPECT_EQ(out[0], 2);
    EXPECT_TRUE(b.seek(SOEnd, -1));
    EXPECT_EQ(b.read(out, 4), 1u);
    EXPECT_EQ(out[0], 99);
    EXPECT_EQ(b.getSize(), 100u);
}

TEST(BufferedStream, WritesAreBufferedUntilFlushedAndLargeOnesBypass) {
    CountingStream* inner = new CountingStream();
    BufferedStream b;
    b.setStream(static_cast<IMemStream*>(inner));
    std::vector<char> a(40000, 'a'), c(30000, 'c'), big(65536, 'z');
    EXPECT_EQ(b.write(a.data(), 40000), 40000u);
    EXPECT_EQ(inner->writes, 0);
    EXPECT_EQ(b.write(c.data(), 30000), 30000u);
    ASSERT_EQ(inner->writes, 1); // the first one was flushed to make room
    EXPECT_EQ(inner->written[0], 40000u);
    EXPECT_EQ(b.getPosition(), 70000u); // flushes the second
    EXPECT_EQ(inner->writes, 2);
    EXPECT_EQ(b.write(big.data(), 65536), 65536u);
    EXPECT_EQ(inner->writes, 3);
    EXPECT_EQ(inner->written[2], 65536u);
    EXPECT_EQ(inner->getSize(), 135536u);
    inner->release();
}

TEST(BufferedStream, WriteAfterReadLandsAtTheLogicalPosition) {
    MemStream* inner = new MemStream();
    inner->write("0123456789", 10);
    inner->seek(SOBegin, 0);
    {
        BufferedStream b;
        b.setStream(static_cast<IMemStream*>(inner));
        char out[4];
        ASSERT_EQ(b.read(out, 3), 3u);
        b.write("ab", 2);
    }
    EXPECT_EQ(std::string(reinterpret_cast<char*>(inner->getPtr()), 10), "012ab56789");
    inner->release();
}

TEST(BufferedStream, WithoutViewsAndDestructionFlushes) {
    MemStream* inner = new MemStream();
    IBufferedStream* b = static_cast<IBufferedStream*>(BufferedStream::create(IID_IBufferedStream, nullptr));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getBufferSize(), 65536u);
    b->setBufferSize(8);
    b->setStream(static_cast<IMemStream*>(inner));
    b->write("abc", 3);
    EXPECT_EQ(inner->getSize(), 0u);
    b->release();
    EXPECT_EQ(inner->getSize(), 3u);
    inner->release();

    BufferedStream empty;
    EXPECT_FALSE(empty.seek(SOBegin, 0));
    EXPECT_EQ(empty.getPosition(), 0u);
    EXPECT_EQ(empty.beginRead(nullptr, 0, 0), nullptr);
    EXPECT_EQ(empty.read(nullptr, 5), 0u);
}

// Headers, rings and sockets.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

#include "Core/StringUtil.h"
#include "IO/BitStream.h"
#include "IO/Network/NetworkLayer/Socket/SocketManager.h"
#include "IO/Network/NetworkLayer/Socket/UDPSocket.h"
#include "IO/Network/ProtocolLayer/PResult.h"
#include "IO/Network/ProtocolLayer/Packet.h"
#include "IO/Network/ProtocolLayer/PacketHeaders.h"

using namespace kelo::ruv;
using namespace kelo::ruv::io;

TEST(PacketHeaders, GoldenBytes) {
    unsigned char buf[16] = {};
    BitStream bs(buf, sizeof buf);
    ASSERT_TRUE(writeBasicHeader(&bs, 0xA5, 15));
    // acknowledgement 0x2A, sequence 0x15, mask 0x80000001
    ASSERT_TRUE(writeExtendedHeader(&bs, 0x15, 0x2A, 0x80000001u));
    const unsigned char want[] = {0xA5, 0xAF, 0x56, 0x01, 0x00, 0x00, 0x80};
    EXPECT_EQ(0, std::memcmp(buf, want, 7));
    EXPECT_EQ(bs.getBitSize(), 56u);

    bs.startReading();
    unsigned char id = 0;
    unsigned int type = 0, seq = 0, ack = 0, mask = 0;
    ASSERT_TRUE(readBasicHeader(&bs, id, type));
    ASSERT_TRUE(readExtendedHeader(&bs, seq, ack, mask));
    EXPECT_EQ(id, 0xA5);
    EXPECT_EQ(type, 15u);
    EXPECT_EQ(seq, 0x15u);
    EXPECT_EQ(ack, 0x2Au);
    EXPECT_EQ(mask, 0x80000001u);

    // Fields are cut to their widths.
    BitStream w(buf, sizeof buf);
    writeExtendedHeader(&w, 64 + 3, 128 + 5, 0);
    w.startReading();
    readExtendedHeader(&w, seq, ack, mask);
    EXPECT_EQ(seq, 3u);
    EXPECT_EQ(ack, 5u);
}

TEST(PacketHeaders, ShortDatagramsFailAndClearTheError) {
    unsigned char one[1] = {7};
    BitStream bs(one, 1);
    bs.setBuffer(one, 1);
    bs.startReading();
    unsigned char id = 0;
    unsigned int type = 0, s, a, m;
    EXPECT_FALSE(readBasicHeader(&bs, id, type));
    EXPECT_FALSE(bs.getError());
    unsigned char six[6] = {};
    bs.setBuffer(six, 6);
    bs.startReading();
    EXPECT_TRUE(readBasicHeader(&bs, id, type));
    EXPECT_FALSE(readExtendedHeader(&bs, s, a, m));
    unsigned char small[1];
    BitStream w(small, 1);
    EXPECT_FALSE(writeBasicHeader(&w, 1, 1));
    EXPECT_FALSE(w.getError());
}

TEST(PacketRings, IndicesCapacityAndCopies) {
    PacketQueue q(256);
    ASSERT_EQ(q.getCapacity(), 256u);
    unsigned char bytes[1472];
    for (int i = 0; i < 1472; ++i) bytes[i] = static_cast<unsigned char>(i);
    Packet p;
    p.data = bytes;
    p.length = 100;
    p.sequence = 9;
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(q.insert(p)) << i;
    EXPECT_FALSE(q.insert(p)) << "the 257th is refused";
    ASSERT_TRUE(q.popFront());
    EXPECT_TRUE(q.insert(p));

    // Event records copy the result only.
    PacketQueue e(4);
    Packet ev;
    ev.result = PRDisconnect;
    ev.length = 50;
    ev.data = bytes;
    ASSERT_TRUE(e.insert(ev));
    EXPECT_EQ(e.getFront()->result, PRDisconnect);
    EXPECT_EQ(e.getFront()->length, 0u);
    p.length = 1473;
    EXPECT_FALSE(e.insert(p)) << "larger than a slot";

    // One in, one out, one in: the new record goes to the next index.
    PacketBuffer b(32);
    Packet* first = b.getNewPacketPtr();
    ASSERT_TRUE(first);
    b.popFront();
    Packet* second = b.getNewPacketPtr();
    EXPECT_EQ(second, first + 1);
    b.clear();
    p.length = 1472;
    EXPECT_TRUE(b.pushBack(p));
    EXPECT_EQ(0, std::memcmp(b.getFront()->data, bytes, 1472));
    p.length = 1473;
    EXPECT_FALSE(b.pushBack(p));
    for (int i = 1; i < 32; ++i) EXPECT_NE(b.getNewPacketPtr(), nullptr);
    EXPECT_EQ(b.getNewPacketPtr(), nullptr);
    EXPECT_EQ(b.getCount(), 32u);
}

TEST(PResultNames, NamesAndUnknown) {
    EXPECT_STREQ(getPResultName(0), "PROk");
    EXPECT_STREQ(getPResultName(16), "PRPacketTooBig");
    EXPECT_STREQ(getPResultName(30), "PRInvalidReservedPassword");
    EXPECT_STREQ(getPResultName(22), "Unknown");
    EXPECT_STREQ(getPResultName(99), "Unknown");
}

TEST(UDPSocketAddresses, ParsingAndFormatting) {
    std::string name;
    unsigned short port = 1;
    UDPSocket::stringToNameAndPort("10.0.0.1:16567", name, port);
    EXPECT_EQ(name, "10.0.0.1");
    EXPECT_EQ(port, 16567);
    UDPSocket::stringToNameAndPort(":16567", name, port);
    EXPECT_EQ(name, "");
    EXPECT_EQ(port, 16567);
    UDPSocket::stringToNameAndPort("host", name, port);
    EXPECT_EQ(name, "host");
    EXPECT_EQ(port, 0);
    UDPSocket::stringToNameAndPort("h:70000", name, port);
    EXPECT_EQ(port, static_cast<unsigned short>(70000)) << "kept in 16 bits";

    sockaddr_in sa;
    UDPSocket::stringToAddress(":16567", &sa);
    EXPECT_EQ(sa.sin_addr.s_addr, htonl(INADDR_ANY));
    EXPECT_EQ(ntohs(sa.sin_port), 16567);
    UDPSocket::stringToAddress("somehost:1", &sa);
    EXPECT_EQ(sa.sin_addr.s_addr, 0xFFFFFFFFu) << "no look-up is made";

    ISocket::Address a;
    EXPECT_EQ(UDPSocket::nameToAddress("192.168.0.2:16567", &a), 0);
    std::string text;
    UDPSocket::UDPaddressToString(a, &text);
    EXPECT_EQ(text, "192.168.0.2:16567");
    EXPECT_EQ(UDPSocket::nameToAddress("1234.1234.1234.1:5", &a), 2);
    EXPECT_EQ(UDPSocket::nameToAddress("localhost:5", &a), 0);
    EXPECT_EQ(a.ip, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(UDPSocket::nameToAddress("no-such-host.invalid", &a), 1);
    EXPECT_EQ(a.ip, 0u);
    EXPECT_EQ(a.family, 0);

    ISocket::Address b = UDPSocket::makeAddress(0x7F000001, 5);
    EXPECT_TRUE(UDPSocket::equalAddressAndPort(a = b, b));
    b.port = htons(6);
    EXPECT_FALSE(UDPSocket::equalAddressAndPort(a, b));
    EXPECT_TRUE(UDPSocket::equalAddress(a, b));
}

TEST(UDPSocketIo, LoopbackSendReceiveBatchAndWait) {
    SocketManager sm;
    ISocket* server = sm.listen("127.0.0.1:0", false);
    ASSERT_NE(server, nullptr);
    const ISocket::Address at = server->getLocalAddress();
    std::string text;
    ISocket* client = sm.connect(formatString("127.0.0.1:%d", ntohs(at.port)), false);
    ASSERT_NE(client, nullptr);
    unsigned char buf[2048];

    // Nothing pending: 0, and the peer address stays.
    const ISocket::Address before = server->getPeerAddress();
    EXPECT_EQ(server->receiveFrom(buf, sizeof buf), 0);
    EXPECT_TRUE(UDPSocket::equalAddressAndPort(before, server->getPeerAddress()));

    // sleep waits at most its time-out.
    std::vector<ISocket*> list{server};
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(sm.sleep(list, 0.05f), 0);
    auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(waited, std::chrono::milliseconds(45));
    EXPECT_LT(waited, std::chrono::milliseconds(500));

    const unsigned char hello[] = {1, 2, 3};
    EXPECT_TRUE(client->send(hello, 3));
    EXPECT_EQ(sm.sleep(list, 1.0f), 1);
    EXPECT_EQ(server->receiveFrom(buf, sizeof buf), 3);
    EXPECT_TRUE(UDPSocket::equalAddressAndPort(server->getPeerAddress(), client->getLocalAddress()) ||
                server->getPeerAddress().port == client->getLocalAddress().port);

    // Batched receive, with an oversized datagram marked as such.
    std::vector<unsigned char> big(2000, 0xAB);
    client->send(hello, 3);
    client->send(big.data(), static_cast<int>(big.size()));
    client->send(hello, 2);
    sm.sleep(list, 1.0f);
    unsigned char slots[4][1472];
    ISocket::Datagram d[4];
    for (int i = 0; i < 4; ++i) {
        d[i].data = slots[i];
        d[i].capacity = 1472;
    }
    int got = 0;
    for (int tries = 0; tries < 100 && got < 3; ++tries) {
        got += server->receiveBatch(d + got, 4 - got);
        if (got < 3) sm.sleep(list, 0.01f);
    }
    ASSERT_EQ(got, 3);
    EXPECT_EQ(d[0].length, 3u);
    EXPECT_TRUE(d[1].truncated);
    EXPECT_FALSE(d[2].truncated);
    EXPECT_EQ(d[2].length, 2u);
    EXPECT_EQ(server->receiveBatch(d, 4), 0);

    PacketInfo info;
    server->getPacketInfo(&info);
    EXPECT_EQ(info.b, 1448u);
    UDPSocket* u = static_cast<UDPSocket*>(server);
    u->setPacketDropRatio(0.25f);
    EXPECT_FLOAT_EQ(u->getPassPercentage(), 75.0f);
    u->setPacketDropRatio(3.0f);
    EXPECT_FLOAT_EQ(u->getPassPercentage(), 0.0f);
    delete client;
    delete server;
    EXPECT_EQ(sm.listen("192.0.2.1:0", false), nullptr);
}

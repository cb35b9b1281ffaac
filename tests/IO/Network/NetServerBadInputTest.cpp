// Hostile and malformed datagrams: each is dropped or answered as the protocol says, the
// server keeps serving, and a connect flood from many ports leaves existing connections
// served.
#include "NetServerFixture.h"

#include <chrono>
#include <random>

#include "support/TransportFuzz.h"

using namespace nettest;
using kzrtest::NetTestClient;

namespace {

// True when the server still answers a ping from the client at once.
std::vector<std::uint8_t> prefix(const std::vector<std::uint8_t>& d, std::size_t n) {
    return std::vector<std::uint8_t>(d.begin(), d.begin() + static_cast<long>(n));
}

bool stillServed(NetTestClient& c) {
    const bool autoAnswer = c.autoAnswer;
    c.autoAnswer = false;
    c.sendRaw(NetTestClient::pingRequest(static_cast<unsigned>(c.connectionId()), c.lastReceived(),
                                         static_cast<unsigned>(c.lastSent()) & 63, c.receiveMask(), c.lastSent() >= 0,
                                         4242));
    NetTestClient::Reply r;
    bool ok = false;
    while (c.waitFor(NetTestClient::PingResponse, r, NetTestClient::kWaitMs))
        if (r.echoed == 4242) {
            ok = true;
            break;
        }
    c.autoAnswer = autoAnswer;
    return ok;
}

} // namespace

TEST_F(NetServerTest, MalformedDatagramsAreDroppedOrAnsweredAsTheProtocolSays) {
    NetTestClient a(port);
    ASSERT_EQ(connectClient(a), 0);
    a.sendData({1});
    ASSERT_EQ(nextRecord().result, io::PROk);

    std::vector<std::uint8_t> big = NetTestClient::data(0, 0, 2, 0, std::vector<std::uint8_t>(1991, 7));
    struct Case {
        const char* name;
        std::vector<std::uint8_t> datagram;
        std::vector<int> records; // what the main thread gets
        std::size_t payloadSize;
    } cases[] = {
        {"shorter than a header", {0x00}, {}, 0},
        {"empty basic header type bits missing", {0x00, 0x00}, {}, 0},
        {"unknown type 6", NetTestClient::basic(0, 6), {}, 0},
        {"unknown type 14", NetTestClient::basic(0, 14), {}, 0},
        {"server info request", NetTestClient::basic(0, 9), {}, 0},
        {"oversized datagram", big, {}, 0},
        {"data without its length field", prefix(NetTestClient::data(0, 0, 2, 0, {}), 8), {}, 0},
        {"length field 0", NetTestClient::data(0, 0, 2, 0, {5, 5}, 0), {io::PRFailed}, 0},
        {"length field past the datagram", NetTestClient::data(0, 0, 3, 0, std::vector<std::uint8_t>(10, 1), 100),
         {io::PROk}, 10},
        {"duplicate sequence", NetTestClient::data(0, 0, 3, 0, {1}), {}, 0},
        {"stale sequence", NetTestClient::data(0, 0, 1, 0, {1}), {}, 0},
        {"sequence far ahead", NetTestClient::data(0, 0, 3 + 40, 0, {1}), {}, 0},
        {"acknowledges packets never sent", NetTestClient::data(0, 9, 4, 0xFFFFFFFFu, {1}), {io::PRDisconnect, io::PROk}, 1},
        {"short ping request", prefix(NetTestClient::pingRequest(0, 0, 0, 0, false, 1), 9), {}, 0},
        {"short disconnect", NetTestClient::basic(0, NetTestClient::Disconnect), {}, 0},
        {"accept acknowledgement when connected", NetTestClient::basic(0, NetTestClient::AcceptAck), {}, 0},
        {"id of no connection", NetTestClient::data(17, 0, 5, 0, {1}), {}, 0},
    };
    for (const Case& c : cases) {
        a.sendRaw(c.datagram);
        std::vector<Record> got = recordsUntil(c.records.size());
        std::vector<int> results;
        for (const Record& r : got) {
            results.push_back(r.result);
            if (r.result == io::PROk) {
                EXPECT_EQ(r.payload.size(), c.payloadSize) << c.name;
            }
        }
        EXPECT_EQ(results, c.records) << c.name;
        EXPECT_TRUE(stillServed(a)) << c.name;
    }

    // Another sender using the client's id is nobody.
    NetTestClient spoof(port);
    spoof.sendRaw(NetTestClient::data(0, 0, 5, 0, {1}));
    spoof.sendRaw(NetTestClient::disconnect(0, 13));
    EXPECT_TRUE(records(60).empty());

    // Short connect bodies get no answer.
    std::vector<std::uint8_t> req = NetTestClient::connectRequest(NetTestClient::kProtocol, kVersion, "");
    for (std::size_t cut : {std::size_t(2), std::size_t(5), std::size_t(10), std::size_t(30), req.size() - 1}) {
        NetTestClient s(port);
        s.sendRaw(prefix(req, cut));
        EXPECT_TRUE(s.collect(30).empty()) << cut;
    }
    EXPECT_EQ(server->getNumberOfConnections(), 1u);
}

TEST_F(NetServerTest, BurstPastTheReceiveQueueIsCountedLost) {
    NetTestClient a(port);
    ASSERT_EQ(connectClient(a), 0);
    a.autoAnswer = false;
    const std::uint64_t read = server->getDatagramsRead();
    // 300 packets while the main thread is not reading: the queue takes 256. The sequence
    // space allows 31 ahead at a time, so the burst is sent in order.
    for (int i = 0; i < 300; ++i) {
        a.sendData({static_cast<std::uint8_t>(i)});
        if (i % 16 == 15) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(waitForDatagrams(read, 300));
    std::vector<Record> got = recordsUntil(256);
    EXPECT_EQ(got.size(), 256u);
    EXPECT_TRUE(stillServed(a));
    // The server's next packet tells the client which ones were lost.
    unsigned char p[1] = {0};
    server->bufferPacket(0, p, 1, 0);
    server->send(0);
    NetTestClient::Reply d;
    ASSERT_TRUE(a.waitFor(NetTestClient::Data, d, kWait));
    EXPECT_EQ(d.ack, 300u & 63);
    EXPECT_EQ(d.mask & 1u, 0u) << "the last packets found the queue full";
}

TEST_F(NetServerTest, ConnectFloodFromManyPortsLeavesConnectionsServed) {
    NetTestClient a(port);
    ASSERT_EQ(connectClient(a), 0);
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread flood([&] {
        std::vector<std::unique_ptr<NetTestClient>> senders;
        for (int i = 0; i < 200; ++i) senders.push_back(std::make_unique<NetTestClient>(port));
        const auto req = NetTestClient::connectRequest(NetTestClient::kProtocol, kVersion, "");
        const auto bad = NetTestClient::connectRequest(NetTestClient::kProtocol, kVersion + 1, "");
        // About 20,000 requests a second (the benchmark floods at 100,000 in a release build).
        std::size_t i = 0;
        while (!stop) {
            senders[i % senders.size()]->sendRaw((i & 1) ? req : bad);
            ++i;
            ++sent;
            if (i % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    while (sent.load() < 2000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<std::uint64_t> rtts;
    for (int i = 0; i < 20; ++i) {
        const auto t0 = NetTestClient::nowMs();
        ASSERT_TRUE(stillServed(a)) << "ping " << i;
        rtts.push_back(NetTestClient::nowMs() - t0);
        a.sendData({static_cast<std::uint8_t>(i)});
        // The main thread still gets its records.
        bool payload = false;
        for (int k = 0; k < 200 && !payload; ++k) {
            Record r = nextRecord(5);
            payload = r.result == io::PROk && r.id == 0;
        }
        EXPECT_TRUE(payload) << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The flood went on for the whole test (a slow machine sends more slowly: wait for it).
    EXPECT_TRUE(waitUntil([&] { return sent.load() > 4000; }));
    stop = true;
    flood.join();
    std::sort(rtts.begin(), rtts.end());
    // Served, not starved: the speed itself is measured by the connect-flood benchmark.
    EXPECT_LT(rtts[rtts.size() / 2], 2000u) << "median ping under the flood";
    EXPECT_GE(server->getNumberOfConnections(), 1u);
}

TEST(TransportFuzz, RandomAndMutatedInputsLeaveTheServerServing) {
    std::mt19937 rng(1234);
    // Valid packets as seeds, framed as the entry expects, then mutated.
    auto frame = [](std::vector<std::uint8_t>& out, unsigned from, const std::vector<std::uint8_t>& d) {
        out.push_back(static_cast<std::uint8_t>(from));
        out.push_back(static_cast<std::uint8_t>(d.size()));
        out.push_back(static_cast<std::uint8_t>(d.size() >> 8));
        out.insert(out.end(), d.begin(), d.end());
    };
    std::vector<std::uint8_t> seed;
    frame(seed, 1, NetTestClient::connectRequest(NetTestClient::kProtocol, kVersion, "pw"));
    frame(seed, 1, NetTestClient::basic(1, NetTestClient::AcceptAck));
    frame(seed, 0, NetTestClient::data(0, 0, 1, 0, {1, 2, 3}));
    frame(seed, 0, NetTestClient::pingRequest(0, 1, 1, 1, true, 99));
    frame(seed, 0, NetTestClient::pingResponse(0, 0, 2, 3, true, 5, 6));
    frame(seed, 0, NetTestClient::data(0, 1, 2, 1, {4}));
    frame(seed, 1, NetTestClient::disconnect(1, 1));
    kzrtest::fuzzTransportDatagrams(seed.data(), seed.size());
    for (int i = 0; i < 1500; ++i) {
        std::vector<std::uint8_t> in;
        if (i % 2) {
            in = seed;
            const int flips = 1 + static_cast<int>(rng() % 8);
            for (int f = 0; f < flips; ++f) in[rng() % in.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
        } else {
            in.resize(rng() % 600);
            for (auto& b : in) b = static_cast<std::uint8_t>(rng());
        }
        kzrtest::fuzzTransportDatagrams(in.data(), in.size());
    }
    // The fuzzed server still completes a handshake over the wire (from another address: the
    // fuzzer's own holds its share of connections that never acknowledged their accept).
    NetTestClient c(kzrtest::fuzzTransportServerPort(), "127.0.0.1", "127.0.0.9");
    EXPECT_GE(c.connect("", kVersion), 0);
}

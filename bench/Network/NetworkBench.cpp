// Transport benchmarks: bit stream throughput, the receive thread's drain rate on loopback,
// and the ping of connected clients under a connect-request flood.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "IO/BitStream.h"
#include "IO/Network/NetworkLayer/Socket/ISocketManager.h"
#include "IO/Network/ProtocolLayer/NetServer.h"
#include "IO/Network/ProtocolLayer/PResult.h"

using namespace kelo::ruv;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::uint32_t kVersion = 269061644;

// ---------------------------------------------------------------------------------------
// Bit stream

struct Fields {
    std::vector<std::uint32_t> values;
    std::vector<unsigned> widths;
    std::size_t bits = 0;
    explicit Fields(std::size_t n) {
        std::mt19937 rng(5);
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned w = 1 + rng() % 32;
            widths.push_back(w);
            values.push_back(rng() & (w == 32 ? 0xFFFFFFFFu : ((1u << w) - 1)));
            bits += w;
        }
    }
};

void BM_BitStreamWriteMixedFields(benchmark::State& state) {
    Fields f(4096);
    io::BitStream bs(static_cast<unsigned>(f.bits / 8 + 16));
    for (auto _ : state) {
        bs.clear();
        for (std::size_t i = 0; i < f.values.size(); ++i) bs.writeUInt(f.values[i], f.widths[i]);
        benchmark::DoNotOptimize(bs.getBuffer());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * f.values.size()));
}
BENCHMARK(BM_BitStreamWriteMixedFields);

void BM_BitStreamReadMixedFields(benchmark::State& state) {
    Fields f(4096);
    io::BitStream bs(static_cast<unsigned>(f.bits / 8 + 16));
    for (std::size_t i = 0; i < f.values.size(); ++i) bs.writeUInt(f.values[i], f.widths[i]);
    std::uint32_t sum = 0;
    for (auto _ : state) {
        bs.startReading();
        for (std::size_t i = 0; i < f.values.size(); ++i) {
            std::uint32_t v = 0;
            bs.readUInt(v, f.widths[i]);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * f.values.size()));
}
BENCHMARK(BM_BitStreamReadMixedFields);

// The general form through writeBits/readBits (the form that takes a pointer).
void BM_BitStreamWriteBitsMixedFields(benchmark::State& state) {
    Fields f(4096);
    io::BitStream bs(static_cast<unsigned>(f.bits / 8 + 16));
    for (auto _ : state) {
        bs.clear();
        for (std::size_t i = 0; i < f.values.size(); ++i) bs.writeBits(&f.values[i], f.widths[i]);
        benchmark::DoNotOptimize(bs.getBuffer());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * f.values.size()));
}
BENCHMARK(BM_BitStreamWriteBitsMixedFields);

void BM_BitStreamReadBitsMixedFields(benchmark::State& state) {
    Fields f(4096);
    io::BitStream bs(static_cast<unsigned>(f.bits / 8 + 16));
    for (std::size_t i = 0; i < f.values.size(); ++i) bs.writeUInt(f.values[i], f.widths[i]);
    std::uint32_t sum = 0;
    for (auto _ : state) {
        bs.startReading();
        for (std::size_t i = 0; i < f.values.size(); ++i) {
            std::uint32_t v = 0;
            bs.readBits(&v, f.widths[i]);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * f.values.size()));
}
BENCHMARK(BM_BitStreamReadBitsMixedFields);

// ---------------------------------------------------------------------------------------
// Loopback helpers

struct Peer {
    int fd = -1;
    sockaddr_in server{};
    int id = -1;
    unsigned seq = 1;
    explicit Peer(unsigned short port) {
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        int buf = 1 << 20;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buf, sizeof buf);
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    ~Peer() { ::close(fd); }
    void send(const unsigned char* d, std::size_t n) {
        ::sendto(fd, d, n, 0, reinterpret_cast<sockaddr*>(&server), sizeof server);
    }
    bool recv(std::vector<unsigned char>& out, int ms) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        unsigned char b[2048];
        const ssize_t n = ::recv(fd, b, sizeof b, 0);
        if (n < 0) return false;
        out.assign(b, b + n);
        return true;
    }
};

std::vector<unsigned char> connectRequest() {
    unsigned char buf[64] = {};
    io::BitStream bs(buf, sizeof buf);
    bs.writeUInt(0, 8);
    bs.writeUInt(1, 4);
    bs.writeUInt(io::NetServer::kProtocolNumber, 32);
    bs.writeUInt(kVersion, 32);
    bs.writeUInt(0, 1);
    unsigned char pw[32] = {};
    bs.writeBits(pw, 256);
    bs.writeUInt(0, 32);
    return std::vector<unsigned char>(buf, buf + bs.getByteSize());
}

std::vector<unsigned char> packet(unsigned id, unsigned type) {
    unsigned char buf[8] = {};
    io::BitStream bs(buf, sizeof buf);
    bs.writeUInt(id, 8);
    bs.writeUInt(type, 4);
    return std::vector<unsigned char>(buf, buf + bs.getByteSize());
}

std::vector<unsigned char> dataPacket(unsigned id, unsigned seq, unsigned payloadBytes) {
    std::vector<unsigned char> buf(9 + payloadBytes, 0x33);
    io::BitStream bs(buf.data(), static_cast<unsigned>(buf.size()));
    bs.writeUInt(id, 8);
    bs.writeUInt(15, 4);
    bs.writeUInt(0, 6);
    bs.writeUInt(seq & 63, 6);
    bs.writeUInt(0, 32);
    bs.writeUInt(payloadBytes, 16);
    return buf;
}

std::vector<unsigned char> pingRequest(unsigned id, std::uint32_t clock) {
    unsigned char buf[16] = {};
    io::BitStream bs(buf, sizeof buf);
    bs.writeUInt(id, 8);
    bs.writeUInt(7, 4);
    bs.writeUInt(0, 6);
    bs.writeUInt(63, 6);
    bs.writeUInt(0, 32);
    bs.writeUInt(0, 1);
    bs.writeUInt(clock, 32);
    return std::vector<unsigned char>(buf, buf + bs.getByteSize());
}

io::NetServer* startServer(unsigned short& port) {
    io::setSocketManager();
    io::NetServer* s = new io::NetServer();
    s->setVersion(kVersion);
    s->setPingInterval(1000000); // no server pings in the measurements
    if (s->init("127.0.0.1", 0, true) != io::PROk) return nullptr;
    port = ntohs(s->getListenAddress().port);
    return s;
}

bool handshake(io::NetServer* s, Peer& p) {
    const auto req = connectRequest();
    p.send(req.data(), req.size());
    std::vector<unsigned char> reply;
    if (!p.recv(reply, 1000) || reply.size() < 3 || (reply[1] & 0x0F) != 2) return false;
    p.id = (reply[1] >> 4) | ((reply[2] & 0x0F) << 4);
    const auto ack = packet(static_cast<unsigned>(p.id), 4);
    p.send(ack.data(), ack.size());
    int id;
    unsigned char buf[1472];
    unsigned len;
    for (int i = 0; i < 1000; ++i) {
        if (s->receive(&id, buf, &len) == io::PRNewConnection) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

double nowSeconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

// ---------------------------------------------------------------------------------------
// Receive-thread drain: peers blast small data packets (16-byte payloads) with sendmmsg;
// the main thread takes every payload. Beside it, in the same run, the same senders blast a
// plain socket that one thread drains with 64-message recvmmsg calls: the rate the socket
// allows. The two alternate in rounds of 250 ms (the machine's load comes and goes).
// Reported: payloads handed over per second, datagrams the reference drained per second,
// and their ratio (1 = as fast as the plain drain).

// A plain loopback socket with the server's receive buffer, drained 64 at a time.
struct ReferenceDrain {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    ReferenceDrain() {
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int buf = 4 * 1024 * 1024;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buf, sizeof buf);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t len = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &len);
    }
    ~ReferenceDrain() { ::close(fd); }
    // Datagrams drained in `seconds`.
    std::uint64_t drain(double seconds) {
        constexpr int kBatch = 64;
        static unsigned char bufs[kBatch][1472];
        mmsghdr msgs[kBatch];
        iovec iov[kBatch];
        std::uint64_t got = 0;
        const double t0 = nowSeconds();
        while (nowSeconds() - t0 < seconds) {
            for (int i = 0; i < kBatch; ++i) {
                iov[i] = {bufs[i], sizeof bufs[i]};
                std::memset(&msgs[i], 0, sizeof msgs[i]);
                msgs[i].msg_hdr.msg_iov = &iov[i];
                msgs[i].msg_hdr.msg_iovlen = 1;
            }
            const int n = ::recvmmsg(fd, msgs, kBatch, MSG_DONTWAIT, nullptr);
            if (n > 0)
                got += static_cast<std::uint64_t>(n);
            else
                std::this_thread::yield();
        }
        return got;
    }
};

void BM_ReceiveThreadDrain(benchmark::State& state) {
    unsigned short port = 0;
    io::NetServer* s = startServer(port);
    if (!s) {
        state.SkipWithError("server did not start");
        return;
    }
    constexpr int kPeers = 8;
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < kPeers; ++i) {
        peers.push_back(std::make_unique<Peer>(port));
        if (!handshake(s, *peers.back())) {
            state.SkipWithError("handshake failed");
            return;
        }
    }
    ReferenceDrain reference;
    const int senders = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::atomic<bool> toReference{false};
        std::atomic<std::uint64_t> sent{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < senders; ++t) {
            threads.emplace_back([&, t] {
                constexpr int kBatch = 64;
                std::vector<std::vector<unsigned char>> pkts(kBatch);
                mmsghdr msgs[kBatch];
                iovec iov[kBatch];
                while (!stop) {
                    const bool ref = toReference.load();
                    for (int p = t; p < kPeers; p += senders) {
                        Peer& peer = *peers[p];
                        for (int i = 0; i < kBatch; ++i) {
                            if (pkts[i].empty()) pkts[i] = dataPacket(static_cast<unsigned>(peer.id), 0, 16);
                            pkts[i][0] = static_cast<unsigned char>(peer.id);
                            // sequence in bits 18-23
                            pkts[i][2] = static_cast<unsigned char>((pkts[i][2] & 0x03) | ((peer.seq++ & 63) << 2));
                            iov[i] = {pkts[i].data(), pkts[i].size()};
                            std::memset(&msgs[i], 0, sizeof msgs[i]);
                            msgs[i].msg_hdr.msg_iov = &iov[i];
                            msgs[i].msg_hdr.msg_iovlen = 1;
                            msgs[i].msg_hdr.msg_name = ref ? &reference.address : &peer.server;
                            msgs[i].msg_hdr.msg_namelen = sizeof peer.server;
                        }
                        const int n = ::sendmmsg(peer.fd, msgs, kBatch, 0);
                        if (n > 0) sent += static_cast<std::uint64_t>(n);
                    }
                }
            });
        }
        std::uint64_t got = 0, referenceGot = 0;
        double serverSeconds = 0, referenceSeconds = 0;
        int id;
        unsigned char buf[1472];
        unsigned len;
        const std::uint64_t read0 = s->getDatagramsRead();
        for (int round = 0; round < 4; ++round) {
            toReference = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // senders switch over
            const double t0 = nowSeconds();
            while (nowSeconds() - t0 < 0.25) {
                const std::int32_t r = s->receive(&id, buf, &len);
                if (r == io::PROk) ++got;
                else if (r == io::PRNoPacket) std::this_thread::yield();
            }
            serverSeconds += nowSeconds() - t0;
            toReference = true;
            // What the server still holds is drained before the reference's round starts.
            reference.drain(0.02);
            while (s->receive(&id, buf, &len) != io::PRNoPacket) {
            }
            const double r0 = nowSeconds();
            referenceGot += reference.drain(0.25);
            referenceSeconds += nowSeconds() - r0;
        }
        stop = true;
        for (auto& th : threads) th.join();
        const double handed = static_cast<double>(got) / serverSeconds;
        const double plain = static_cast<double>(referenceGot) / referenceSeconds;
        state.counters["read_per_s"] = static_cast<double>(s->getDatagramsRead() - read0) / serverSeconds;
        state.counters["handed_over_per_s"] = handed;
        state.counters["recvmmsg_drain_per_s"] = plain;
        state.counters["ratio"] = plain > 0 ? handed / plain : 0;
        state.counters["sent_per_s"] = static_cast<double>(sent.load()) / (serverSeconds + referenceSeconds);
    }
    s->shutDown();
    s->release();
}
BENCHMARK(BM_ReceiveThreadDrain)->Arg(1)->Arg(2)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------
// Connect flood: 100,000 connect requests a second from 1,000 source ports (half with a
// wrong version) while four connected clients ping the server every 10 ms and the main
// thread drains its records. Reported: the clients' ping times.

void BM_ConnectFloodPing(benchmark::State& state) {
    unsigned short port = 0;
    io::NetServer* s = startServer(port);
    if (!s) {
        state.SkipWithError("server did not start");
        return;
    }
    std::vector<std::unique_ptr<Peer>> clients;
    for (int i = 0; i < 4; ++i) {
        clients.push_back(std::make_unique<Peer>(port));
        if (!handshake(s, *clients.back())) {
            state.SkipWithError("handshake failed");
            return;
        }
    }
    const double rate = static_cast<double>(state.range(0));
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::atomic<std::uint64_t> flooded{0};
        std::thread flood([&] {
            std::vector<std::unique_ptr<Peer>> ports;
            for (int i = 0; i < 1000; ++i) ports.push_back(std::make_unique<Peer>(port));
            auto good = connectRequest();
            auto bad = good;
            bad[6] ^= 0x10; // another network version
            const double start = nowSeconds();
            std::size_t i = 0;
            while (!stop) {
                const double due = (nowSeconds() - start) * rate;
                while (static_cast<double>(i) < due) {
                    const auto& r = (i & 1) ? good : bad;
                    ports[i % ports.size()]->send(r.data(), r.size());
                    ++i;
                }
                flooded = i;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        std::atomic<bool> drainStop{false};
        std::thread mainThread([&] {
            int id;
            unsigned char buf[1472];
            unsigned len;
            while (!drainStop) {
                while (s->receive(&id, buf, &len) != io::PRNoPacket) {
                }
                s->send();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // flood running
        std::vector<double> rtts;
        std::uint64_t lost = 0;
        const double t0 = nowSeconds();
        while (nowSeconds() - t0 < 2.0) {
            for (auto& c : clients) {
                const auto sentAt = Clock::now();
                const auto ping = pingRequest(static_cast<unsigned>(c->id), 12345);
                c->send(ping.data(), ping.size());
                std::vector<unsigned char> reply;
                bool got = false;
                while (c->recv(reply, 200)) {
                    if (reply.size() >= 2 && (reply[1] & 0x0F) == 8) {
                        got = true;
                        break;
                    }
                }
                if (got)
                    rtts.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sentAt).count());
                else
                    ++lost;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const double floodSeconds = nowSeconds() - t0 + 0.2;
        stop = true;
        flood.join();
        drainStop = true;
        mainThread.join();
        std::sort(rtts.begin(), rtts.end());
        state.counters["flood_per_s"] = static_cast<double>(flooded.load()) / floodSeconds;
        state.counters["ping_median_ms"] = rtts.empty() ? -1 : rtts[rtts.size() / 2];
        state.counters["ping_p99_ms"] = rtts.empty() ? -1 : rtts[rtts.size() * 99 / 100];
        state.counters["ping_max_ms"] = rtts.empty() ? -1 : rtts.back();
        state.counters["pings_lost"] = static_cast<double>(lost);
        state.counters["pings"] = static_cast<double>(rtts.size());
    }
    s->shutDown();
    s->release();
}
BENCHMARK(BM_ConnectFloodPing)->Arg(100000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

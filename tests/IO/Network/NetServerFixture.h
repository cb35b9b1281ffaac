#pragma once
// A network server on a loopback port of the system's choice, with a fake ban list, short
// timing parameters, a capture of Log messages and main-thread helpers.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Core/Debug.h"
#include "IO/BitStream.h"
#include "IO/Network/NetworkLayer/Socket/ISocketManager.h"
#include "IO/Network/ProtocolLayer/INetBanList.h"
#include "IO/Network/ProtocolLayer/NetServer.h"
#include "IO/Network/ProtocolLayer/PResult.h"
#include "IO/Network/ProtocolLayer/SWConnection.h"
#include "support/NetTestClient.h"

namespace nettest {

using namespace kelo::ruv;

constexpr std::uint32_t kVersion = 269061644;

struct FakeBanList : io::INetBanList {
    std::atomic<std::uint32_t> bannedIp{0}; // network order; 0 bans nobody
    std::atomic<int> queries{0};
    bool isAddressBanned(const io::ISocket::Address* a) override {
        ++queries;
        return bannedIp != 0 && a->ip == bannedIp;
    }
};

// Log messages delivered while a capture is installed.
struct LogCapture {
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    static void callback(DebugType, const std::string&, const std::string&, int, const std::string&,
                         const std::string& message, const std::string&, void*) {
        std::lock_guard<std::mutex> g(mutex());
        lines().push_back(message);
    }
    LogCapture() {
        std::lock_guard<std::mutex> g(mutex());
        lines().clear();
        setDebugCallback(DT_Log, &LogCapture::callback, nullptr);
        turnOnAllDebug(DT_Log);
    }
    ~LogCapture() { setDebugCallback(DT_Log, nullptr, nullptr); }
    bool contains(const std::string& text) {
        std::lock_guard<std::mutex> g(mutex());
        for (const auto& l : lines())
            if (l == text) return true;
        return false;
    }
};

struct Record {
    int id;
    int result;
    std::vector<std::uint8_t> payload;
};

class NetServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        io::setSocketManager();
        server = new io::NetServer();
        server->setVersion(kVersion);
        server->setBanList(&bans);
        server->setReceiveWaitTime(0.02f);
        configure();
        ASSERT_EQ(server->init("127.0.0.1", 0, true), io::PROk);
        port = ntohs(server->getListenAddress().port);
        ASSERT_NE(port, 0);
    }
    void TearDown() override {
        if (server) {
            server->shutDown();
            server->release();
            server = nullptr;
        }
    }
    // Settings applied before init.
    virtual void configure() {}

    static constexpr int kWait = kzrtest::NetTestClient::kWaitMs;

    // The next record within timeoutMs (result 8 when none came).
    Record nextRecord(int timeoutMs = kWait) {
        const auto end = kzrtest::NetTestClient::nowMs() + static_cast<std::uint64_t>(timeoutMs);
        unsigned char buf[1472];
        for (;;) {
            Record r{-1, io::PRNoPacket, {}};
            unsigned int len = 0;
            r.result = server->receive(&r.id, buf, &len);
            if (r.result != io::PRNoPacket) {
                r.payload.assign(buf, buf + len);
                return r;
            }
            if (kzrtest::NetTestClient::nowMs() >= end) return r;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // All records that arrive within ms.
    std::vector<Record> records(int ms) {
        std::vector<Record> out;
        const auto end = kzrtest::NetTestClient::nowMs() + static_cast<std::uint64_t>(ms);
        while (kzrtest::NetTestClient::nowMs() < end) {
            Record r = nextRecord(5);
            if (r.result != io::PRNoPacket) out.push_back(r);
        }
        return out;
    }
    // Records until `count` have come (or the deadline), then for settleMs more, so that a
    // record too many shows.
    std::vector<Record> recordsUntil(std::size_t count, int timeoutMs = kWait, int settleMs = 50) {
        std::vector<Record> out;
        const auto end = kzrtest::NetTestClient::nowMs() + static_cast<std::uint64_t>(timeoutMs);
        while (out.size() < count && kzrtest::NetTestClient::nowMs() < end) {
            Record r = nextRecord(5);
            if (r.result != io::PRNoPacket) out.push_back(r);
        }
        for (Record& r : records(settleMs)) out.push_back(std::move(r));
        return out;
    }
    // Waits until the condition holds, at most timeoutMs; true when it holds.
    template <class Condition>
    static bool waitUntil(Condition condition, int timeoutMs = kWait) {
        const auto end = kzrtest::NetTestClient::nowMs() + static_cast<std::uint64_t>(timeoutMs);
        while (!condition()) {
            if (kzrtest::NetTestClient::nowMs() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Waits until the receive thread has read `count` more datagrams than `before`.
    bool waitForDatagrams(std::uint64_t before, std::uint64_t count) {
        return waitUntil([&] { return server->getDatagramsRead() >= before + count; });
    }

    // Connects a client through the whole handshake and takes its PRNewConnection record.
    int connectClient(kzrtest::NetTestClient& c, const std::string& password = "") {
        const int id = c.connect(password, kVersion);
        if (id < 0) return id;
        Record r = nextRecord();
        EXPECT_EQ(r.result, io::PRNewConnection);
        EXPECT_EQ(r.id, id);
        return id;
    }

    io::NetServer* server = nullptr;
    FakeBanList bans;
    unsigned short port = 0;
};

} // namespace nettest

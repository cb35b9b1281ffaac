#pragma once
// A loopback UDP proxy between clients and one server that drops, duplicates, reorders and
// delays datagrams both ways. Clients send to its port; each client gets its own upstream
// socket, bound to a loopback address of its own (127.0.0.2 and up), so that the server
// sees one address per client. Runs on its own thread.
#include <atomic>
#include <cstdint>
#include <random>
#include <thread>

namespace kzrsoak {

struct ProxySettings {
    double loss = 0.10;         // chance that a datagram is dropped
    double duplicate = 0.02;    // chance that it is delivered twice or three times
    int minDelayMs = 20, maxDelayMs = 80; // each copy's delay, drawn apart (reorders)
    double burst = 0.0005;      // chance that a burst of 20 drops starts at a datagram
    int burstLength = 20;
    std::uint32_t seed = 1;
};

struct ProxyCounters {
    std::atomic<std::uint64_t> in{0}, delivered{0}, dropped{0}, duplicated{0}, bursts{0};
};

class LossyProxy {
public:
    LossyProxy(unsigned short serverPort, const ProxySettings& settings);
    ~LossyProxy();
    LossyProxy(const LossyProxy&) = delete;
    LossyProxy& operator=(const LossyProxy&) = delete;

    // False when the listening socket could not be made.
    bool start();
    void stop();
    unsigned short port() const { return m_port; }

    ProxyCounters up, down; // client to server, server to client

private:
    void run();

    unsigned short m_serverPort;
    ProxySettings m_settings;
    int m_listen = -1;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace kzrsoak

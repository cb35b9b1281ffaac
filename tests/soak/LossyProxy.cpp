#include "LossyProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <queue>
#include <vector>

namespace kzrsoak {

namespace {

std::uint64_t proxyNowMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

struct Pending {
    std::uint64_t due;
    std::uint64_t order; // ties keep their arrival order
    int fd;
    sockaddr_in to;
    std::vector<std::uint8_t> bytes;
    bool operator>(const Pending& o) const { return due != o.due ? due > o.due : order > o.order; }
};

struct Upstream {
    int fd = -1;
    sockaddr_in client{};
    std::uint64_t lastUsed = 0;
};

// Drop, duplicate and delay decisions of one direction.
struct Direction {
    int burstLeft = 0;
};

} // namespace

LossyProxy::LossyProxy(unsigned short serverPort, const ProxySettings& settings)
    : m_serverPort(serverPort), m_settings(settings) {}

LossyProxy::~LossyProxy() { stop(); }

bool LossyProxy::start() {
    m_listen = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int buf = 4 << 20;
    ::setsockopt(m_listen, SOL_SOCKET, SO_RCVBUF, &buf, sizeof buf);
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return false;
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { run(); });
    return true;
}

void LossyProxy::stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listen >= 0) ::close(m_listen);
    m_listen = -1;
}

void LossyProxy::run() {
    std::mt19937 rng(m_settings.seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::uniform_int_distribution<int> delay(m_settings.minDelayMs, m_settings.maxDelayMs);
    std::priority_queue<Pending, std::vector<Pending>, std::greater<Pending>> queue;
    std::uint64_t order = 0;
    std::map<std::uint64_t, Upstream> upstreams; // client address and port -> upstream socket
    std::map<int, std::uint64_t> byFd;
    unsigned int nextAddress = 0;
    Direction dirs[2];

    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    server.sin_port = htons(m_serverPort);

    auto enqueue = [&](int direction, int fd, const sockaddr_in& to, const std::uint8_t* data, std::size_t n) {
        ProxyCounters& c = direction == 0 ? up : down;
        Direction& d = dirs[direction];
        ++c.in;
        if (d.burstLeft > 0) {
            --d.burstLeft;
            ++c.dropped;
            return;
        }
        if (chance(rng) < m_settings.burst) {
            d.burstLeft = m_settings.burstLength - 1;
            ++c.bursts;
            ++c.dropped;
            return;
        }
        if (chance(rng) < m_settings.loss) {
            ++c.dropped;
            return;
        }
        int copies = 1;
        if (chance(rng) < m_settings.duplicate) {
            copies = chance(rng) < 0.5 ? 2 : 3;
            c.duplicated += static_cast<std::uint64_t>(copies - 1);
        }
        const std::uint64_t now = proxyNowMs();
        for (int i = 0; i < copies; ++i)
            queue.push({now + static_cast<std::uint64_t>(delay(rng)), order++, fd, to,
                        std::vector<std::uint8_t>(data, data + n)});
    };

    std::vector<pollfd> fds;
    std::uint8_t buf[2048];
    std::uint64_t lastSweep = proxyNowMs();
    while (!m_stop) {
        // Deliver what is due.
        std::uint64_t now = proxyNowMs();
        while (!queue.empty() && queue.top().due <= now) {
            const Pending& p = queue.top();
            ::sendto(p.fd, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&p.to), sizeof p.to);
            ++(p.fd == m_listen ? down : up).delivered;
            queue.pop();
        }
        // Upstream sockets of clients silent for a minute are closed.
        if (now - lastSweep > 10000) {
            lastSweep = now;
            for (auto it = upstreams.begin(); it != upstreams.end();) {
                if (now - it->second.lastUsed > 60000) {
                    byFd.erase(it->second.fd);
                    ::close(it->second.fd);
                    it = upstreams.erase(it);
                } else {
                    ++it;
                }
            }
        }
        fds.clear();
        fds.push_back({m_listen, POLLIN, 0});
        for (const auto& [key, u] : upstreams) fds.push_back({u.fd, POLLIN, 0});
        int wait = 5;
        if (!queue.empty()) wait = static_cast<int>(std::min<std::uint64_t>(5, queue.top().due - std::min(queue.top().due, now)));
        if (::poll(fds.data(), fds.size(), wait) <= 0) continue;
        now = proxyNowMs();
        for (const pollfd& p : fds) {
            if (!(p.revents & POLLIN)) continue;
            for (int i = 0; i < 64; ++i) {
                sockaddr_in from{};
                socklen_t len = sizeof from;
                const ssize_t n = ::recvfrom(p.fd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
                if (n < 0) break;
                if (p.fd == m_listen) {
                    const std::uint64_t key = (static_cast<std::uint64_t>(from.sin_addr.s_addr) << 16) | from.sin_port;
                    auto it = upstreams.find(key);
                    if (it == upstreams.end()) {
                        Upstream u;
                        u.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
                        sockaddr_in a{};
                        a.sin_family = AF_INET;
                        // 127.0.0.2 ... 127.0.0.251: one address per client. A client that
                        // sends from 127.0.1.<k> keeps 127.0.0.<k + 1> over its reconnects, as
                        // a player keeps its address; others take the next one.
                        const std::uint32_t source = ntohl(from.sin_addr.s_addr);
                        const std::uint32_t k = source & 0xFFu;
                        if ((source & 0xFFFFFF00u) == 0x7F000100u && k >= 1 && k <= 250)
                            a.sin_addr.s_addr = htonl(0x7F000001u + k);
                        else
                            a.sin_addr.s_addr = htonl(0x7F000002u + (nextAddress++ % 250));
                        if (u.fd < 0 || ::bind(u.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                            if (u.fd >= 0) ::close(u.fd);
                            continue;
                        }
                        int big = 1 << 20;
                        ::setsockopt(u.fd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
                        u.client = from;
                        it = upstreams.emplace(key, u).first;
                        byFd[u.fd] = key;
                    }
                    it->second.lastUsed = now;
                    enqueue(0, it->second.fd, server, buf, static_cast<std::size_t>(n));
                } else {
                    auto k = byFd.find(p.fd);
                    if (k == byFd.end()) break;
                    Upstream& u = upstreams[k->second];
                    u.lastUsed = now;
                    enqueue(1, m_listen, u.client, buf, static_cast<std::size_t>(n));
                }
            }
        }
    }
    for (const auto& [key, u] : upstreams) ::close(u.fd);
}

} // namespace kzrsoak

#include "IO/Network/NetworkLayer/Socket/UDPSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Core/Debug.h"
#include "Core/StringUtil.h"

namespace kelo::ruv::io {

static_assert(sizeof(sockaddr_in) == 16, "the address record mirrors sockaddr_in");

namespace {

void toSockaddr(const ISocket::Address& a, sockaddr_in& out) {
    std::memset(&out, 0, sizeof out);
    out.sin_family = AF_INET;
    out.sin_port = a.port;
    out.sin_addr.s_addr = a.ip;
}

ISocket::Address fromSockaddr(const sockaddr_in& in) {
    ISocket::Address a;
    a.family = static_cast<std::uint16_t>(in.sin_family);
    a.port = in.sin_port;
    a.ip = in.sin_addr.s_addr;
    a.length = 16;
    return a;
}

// Clears errno after a failed system call: failures are reported by results only.
void showError() { errno = 0; }

constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;

} // namespace

UDPSocket::UDPSocket() = default;

UDPSocket::~UDPSocket() { close(); }

void UDPSocket::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool UDPSocket::send(const unsigned char* data, int len) {
    return UDPSocket::sendTo(data, len, m_broadcast ? m_broadcastAddress : m_peer);
}

bool UDPSocket::sendTo(const unsigned char* data, int len, const Address& to) {
    sockaddr_in sa;
    toSockaddr(to, sa);
    ++m_sent;
    if (m_fd < 0 || len < 0 ||
        ::sendto(m_fd, data, static_cast<size_t>(len), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa), sizeof sa) < 0) {
        ++m_sendFailures;
        showError();
    }
    return true;
}

int UDPSocket::sendBatchCall(void* messages, unsigned int count) {
    return ::sendmmsg(m_fd, static_cast<mmsghdr*>(messages), count, MSG_NOSIGNAL);
}

int UDPSocket::sendBatch(const OutDatagram* datagrams, int count) {
    constexpr int kMax = 64;
    mmsghdr msgs[kMax];
    iovec iov[kMax];
    sockaddr_in to[kMax];
    int done = 0;
    int interrupted = 0;
    while (done < count) {
        if (m_noBatchSend || m_fd < 0) {
            sendTo(datagrams[done].data, static_cast<int>(datagrams[done].length), datagrams[done].to);
            ++done;
            continue;
        }
        const int n = count - done < kMax ? count - done : kMax;
        for (int i = 0; i < n; ++i) {
            const OutDatagram& d = datagrams[done + i];
            toSockaddr(d.to, to[i]);
            iov[i].iov_base = const_cast<unsigned char*>(d.data);
            iov[i].iov_len = d.length;
            std::memset(&msgs[i], 0, sizeof msgs[i]);
            msgs[i].msg_hdr.msg_iov = &iov[i];
            msgs[i].msg_hdr.msg_iovlen = 1;
            msgs[i].msg_hdr.msg_name = &to[i];
            msgs[i].msg_hdr.msg_namelen = sizeof to[i];
        }
        const int sent = sendBatchCall(msgs, static_cast<unsigned int>(n));
        if (sent > 0) {
            // A partial batch goes on from the first datagram not sent.
            const int taken = sent < n ? sent : n;
            done += taken;
            m_sent += static_cast<unsigned int>(taken);
            continue;
        }
        const int error = sent < 0 ? errno : 0;
        showError();
        if (error == ENOSYS) {
            m_noBatchSend = true; // one datagram at a time from now on
            continue;
        }
        if (error == EINTR && ++interrupted < 8) continue; // nothing was sent: try again
        // The system refused the first datagram (a full send buffer, an unreachable
        // address, ...): it is dropped and counted, as a single send drops it.
        ++m_sent;
        ++m_sendFailures;
        ++done;
    }
    return count;
}

int UDPSocket::receiveFrom(unsigned char* buf, int size) {
    if (m_fd < 0 || size <= 0) return 0;
    sockaddr_in sa;
    socklen_t len = sizeof sa;
    const ssize_t n = ::recvfrom(m_fd, buf, static_cast<size_t>(size), 0, reinterpret_cast<sockaddr*>(&sa), &len);
    if (n < 0) {
        showError();
        return 0;
    }
    m_peer = fromSockaddr(sa);
    return static_cast<int>(n);
}

int UDPSocket::receive(unsigned char* buf, int size) {
    if (m_fd < 0 || size <= 0) return 0;
    const ssize_t n = ::recv(m_fd, buf, static_cast<size_t>(size), 0);
    if (n < 0) {
        showError();
        return 0;
    }
    return static_cast<int>(n);
}

int UDPSocket::receiveBatch(Datagram* datagrams, int count) {
    if (m_fd < 0 || count <= 0) return 0;
    constexpr int kMax = 64;
    if (count > kMax) count = kMax;
    mmsghdr msgs[kMax];
    iovec iov[kMax];
    sockaddr_in from[kMax];
    for (int i = 0; i < count; ++i) {
        iov[i].iov_base = datagrams[i].data;
        iov[i].iov_len = datagrams[i].capacity;
        std::memset(&msgs[i], 0, sizeof msgs[i]);
        msgs[i].msg_hdr.msg_iov = &iov[i];
        msgs[i].msg_hdr.msg_iovlen = 1;
        msgs[i].msg_hdr.msg_name = &from[i];
        msgs[i].msg_hdr.msg_namelen = sizeof from[i];
    }
    const int n = ::recvmmsg(m_fd, msgs, static_cast<unsigned int>(count), MSG_DONTWAIT, nullptr);
    if (n <= 0) {
        showError();
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        datagrams[i].length = msgs[i].msg_len;
        datagrams[i].truncated = (msgs[i].msg_hdr.msg_flags & MSG_TRUNC) != 0;
        datagrams[i].from = fromSockaddr(from[i]);
    }
    return n;
}

bool UDPSocket::setBroadcast(unsigned short port) {
    m_broadcast = port != 0;
    int on = m_broadcast ? 1 : 0;
    if (m_fd < 0 || ::setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        showError();
        m_broadcast = false;
        return false;
    }
    if (m_broadcast) m_broadcastAddress = makeAddress(0xFFFFFFFFu, port);
    return true;
}

void UDPSocket::setPeerAddress(const Address& address) {
    const unsigned int n = address.length < 16 ? address.length : 16;
    Address a;
    std::memset(static_cast<void*>(&a), 0, 16);
    std::memcpy(static_cast<void*>(&a), &address, n);
    a.length = static_cast<std::uint8_t>(n);
    m_peer = a;
    m_broadcast = false;
}

bool UDPSocket::addressToString(const Address& address, std::string* out) const {
    return UDPaddressToString(address, out);
}

bool UDPSocket::getPacketInfo(PacketInfo* info) const {
    info->a = 1;
    info->b = 1448;
    info->c = 1064;
    return true;
}

bool UDPSocket::setBlockingMode(bool blocking) {
    if (m_fd < 0) return false;
    int flags = ::fcntl(m_fd, F_GETFL, 0);
    if (flags < 0) {
        showError();
        return false;
    }
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    if (::fcntl(m_fd, F_SETFL, flags) != 0) {
        showError();
        return false;
    }
    m_blocking = blocking;
    return true;
}

ISocket::Address UDPSocket::getLocalAddress() const {
    sockaddr_in sa;
    std::memset(&sa, 0, sizeof sa);
    socklen_t len = sizeof sa;
    if (m_fd < 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        showError();
        Address zero;
        zero.family = 0;
        return zero;
    }
    return fromSockaddr(sa);
}

bool UDPSocket::openDescriptor() {
    close();
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (m_fd < 0) {
        showError();
        return false;
    }
    return true;
}

bool UDPSocket::create(bool blocking) {
    m_peer = Address();
    if (!openDescriptor()) return false;
    sockaddr_in sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || !setBlockingMode(blocking)) {
        showError();
        close();
        return false;
    }
    return true;
}

bool UDPSocket::connect(const Address& peer, bool) {
    const bool ok = create(false);
    setPeerAddress(peer);
    return ok;
}

bool UDPSocket::listen(const std::string& address, bool blocking) {
    sockaddr_in sa;
    stringToAddress(address, &sa);
    if (!openDescriptor()) return false;
    if (sa.sin_port != 0) {
        int on = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    // A deep receive buffer rides out bursts while the receive thread is busy.
    int rcv = kReceiveBufferBytes;
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &rcv, sizeof rcv);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || !setBlockingMode(blocking)) {
        showError();
        close();
        return false;
    }
    return true;
}

void UDPSocket::setPacketDropRatio(float ratio) {
    if (!(ratio >= 0.0f)) ratio = 0.0f; // NaN reads as 0
    if (ratio > 1.0f) ratio = 1.0f;
    m_passPercentage = (1.0f - ratio) * 100.0f;
}

bool UDPSocket::getNonLocalInterfaceList(std::vector<Address>& list) {
    KZR_ERROR << "getNonLocalInterfaceList";
    return !list.empty();
}

bool UDPSocket::stringToNameAndPort(const std::string& text, std::string& name, unsigned short& port) {
    port = 0;
    const std::string::size_type colon = text.rfind(':');
    if (colon == std::string::npos) {
        name = text;
        return true;
    }
    name = text.substr(0, colon);
    port = static_cast<unsigned short>(std::strtol(text.c_str() + colon + 1, nullptr, 10));
    return true;
}

bool UDPSocket::stringToAddress(const std::string& text, sockaddr_in* out) {
    std::memset(static_cast<void*>(out), 0, sizeof *out);
    std::string name;
    unsigned short port = 0;
    stringToNameAndPort(text, name, port);
    out->sin_family = AF_INET;
    out->sin_port = htons(port);
    out->sin_addr.s_addr = name.empty() ? htonl(INADDR_ANY) : ::inet_addr(name.c_str());
    return true;
}

int UDPSocket::nameToAddress(const std::string& text, Address* out) {
    std::string name;
    unsigned short port = 0;
    stringToNameAndPort(text, name, port);
    const bool dotted = !name.empty() && name.find_first_not_of("0123456789.") == std::string::npos;
    if (dotted) {
        if (name.size() >= 16) return 2;
        in_addr a;
        if (::inet_aton(name.c_str(), &a) != 0) {
            *out = Address();
            out->port = htons(port);
            out->ip = a.s_addr;
            return 0;
        }
    }
    if (name.empty()) {
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) != 0) {
            showError();
            std::memset(static_cast<void*>(out), 0, sizeof *out);
            return 1;
        }
        name = host;
    }
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* res = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &res) != 0 || !res) {
        showError();
        std::memset(static_cast<void*>(out), 0, sizeof *out);
        return 1;
    }
    const sockaddr_in* sa = reinterpret_cast<const sockaddr_in*>(res->ai_addr);
    *out = Address();
    out->port = htons(port);
    out->ip = sa->sin_addr.s_addr;
    ::freeaddrinfo(res);
    return 0;
}

bool UDPSocket::equalAddressAndPort(const Address& a, const Address& b) { return a.ip == b.ip && a.port == b.port; }

bool UDPSocket::equalAddress(const Address& a, const Address& b) { return a.ip == b.ip; }

bool UDPSocket::UDPaddressToString(const Address& address, std::string* out) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&address.ip);
    *out = formatString("%d.%d.%d.%d:%d", b[0], b[1], b[2], b[3], ntohs(address.port));
    return true;
}

ISocket::Address UDPSocket::makeAddress(std::uint32_t hostOrderIp, unsigned short hostOrderPort) {
    Address a;
    a.ip = htonl(hostOrderIp);
    a.port = htons(hostOrderPort);
    return a;
}

} // namespace kelo::ruv::io

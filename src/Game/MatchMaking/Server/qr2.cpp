#include "Game/MatchMaking/Server/qr2.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "Core/Debug.h"
#include "Game/MatchMaking/Server/QueryReporter.h"

namespace kelo::ruv {

namespace {

GSIACResult availability = GSIACWaiting;

bool fillRandom(std::uint8_t* out, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = getrandom(out + got, n - got, 0);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        got += static_cast<std::size_t>(r);
    }
    return true;
}

} // namespace

double queryReporterClock() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// This program knows no internet service of the game: the check finds none at once.
void GSIStartAvailableCheckA(const char*) { availability = GSIACUnavailable; }

GSIACResult GSIAvailableCheckThink() { return availability; }

void qr2_register_keyA(int keyid, const char* key) {
    if (keyid < 50 || keyid > 253) return;
    registerQueryKeyName(keyid, key);
}

qr2_error_t qr2_initA(qr2_t* qrec, const char* ip, int baseport, const char*, const char*, int, int,
                      qr2_serverkeycallback_t server_key_callback, qr2_playerteamkeycallback_t player_key_callback,
                      qr2_playerteamkeycallback_t team_key_callback, qr2_keylistcallback_t key_list_callback,
                      qr2_countcallback_t playerteam_count_callback, qr2_adderrorcallback_t adderror_callback,
                      void* userdata) {
    if (!qrec) return e_qrwsockerror;
    *qrec = nullptr;
    const std::string address = ip && *ip ? ip : "";
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_ANY);
    if (baseport < 0 || baseport > 65535) {
        KZR_LOG << "Query port " << address << ":" << baseport << " is not a port number";
        return e_qrbinderror;
    }
    sa.sin_port = htons(static_cast<std::uint16_t>(baseport));
    if (!address.empty() && inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1) {
        KZR_LOG << "Query port could not be opened on " << address << ":" << baseport
                << ": not an IPv4 address";
        return e_qrdnserror;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return e_qrwsockerror;
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        const int err = errno;
        KZR_LOG << "Query port could not be bound on " << (address.empty() ? "0.0.0.0" : address) << ":" << baseport
                << ": " << std::strerror(err);
        close(fd);
        return e_qrbinderror;
    }
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);

    std::uint8_t secret[QueryResponder::SecretSize];
    if (!fillRandom(secret, sizeof secret)) {
        close(fd);
        return e_qrwsockerror;
    }
    auto* rec = new qr2_implementation_s();
    rec->socket = fd;
    rec->port = ntohs(sa.sin_port);
    rec->clock = &queryReporterClock;
    rec->callbacks = QueryCallbacks{server_key_callback, player_key_callback, team_key_callback,
                                    key_list_callback, playerteam_count_callback, adderror_callback, userdata};
    rec->responder = std::make_unique<QueryResponder>(rec->callbacks, QueryLimits::fromTunables(), secret);
    std::memset(secret, 0, sizeof secret);
    *qrec = rec;
    return e_qrnoerror;
}

void qr2_think(qr2_t qrec) {
    if (!qrec || qrec->socket < 0 || !qrec->responder) return;
    // One byte more than the largest query read whole, so that a longer one shows as cut.
    std::uint8_t buf[1501];
    const int budget = qrec->responder->limits().datagramsPerThink;
    for (int i = 0; i < budget; ++i) {
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = recvfrom(qrec->socket, buf, sizeof buf, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from),
                                   &fromLen);
        if (n < 0) {
            if (errno == EINTR) continue;
            break; // nothing waiting (or an error the next frame sees again)
        }
        if (static_cast<std::size_t>(n) >= sizeof buf || from.sin_family != AF_INET) continue; // oversized: dropped
        const std::uint32_t address = ntohl(from.sin_addr.s_addr);
        const std::uint16_t port = ntohs(from.sin_port);
        qrec->replies.clear();
        qrec->responder->handle(buf, static_cast<std::size_t>(n), address, port, qrec->clock(), qrec->replies);
        for (const std::string& d : qrec->replies) {
            if (sendto(qrec->socket, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLen) < 0 &&
                errno != EAGAIN && errno != EWOULDBLOCK && qrec->callbacks.addError) {
                char message[] = "could not send a query reply";
                qrec->callbacks.addError(e_qrconnerror, message, qrec->callbacks.userData);
                break;
            }
        }
    }
}

void qr2_shutdown(qr2_t qrec) {
    if (!qrec) return;
    if (qrec->socket >= 0) close(qrec->socket);
    delete qrec;
}

} // namespace kelo::ruv

#pragma once
// The reporting record behind qr2_t: the query port's socket and its responder. Tests
// reach it to read the port that was opened and to give the record a clock of their own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/MatchMaking/Server/QueryResponder.h"

namespace kelo::ruv {

struct qr2_implementation_s {
    int socket = -1;
    std::uint16_t port = 0; // the port actually bound (host order)
    std::unique_ptr<QueryResponder> responder;
    // Seconds; the system's wall clock unless a test sets another.
    double (*clock)() = nullptr;
    std::vector<std::string> replies; // scratch, reused by every think
    QueryCallbacks callbacks;
};

// The clock every new record starts with (a monotonic clock in seconds).
double queryReporterClock();

} // namespace kelo::ruv

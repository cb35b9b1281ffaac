#pragma once
// Fuzzing entry of the transport's packet parser: the bytes are cut into datagrams that a
// live network server handles as if four different peers had sent them, with main-thread
// calls (receive, buffer, send, delivery reports, close) in between. Each input starts
// from a server with one connected peer. Returns 0 (the libFuzzer convention).
#include <cstddef>
#include <cstdint>

namespace kzrtest {

int fuzzTransportDatagrams(const std::uint8_t* data, std::size_t size);
// The server port of the fuzzing server (0 before the first input).
unsigned short fuzzTransportServerPort();

} // namespace kzrtest

// libFuzzer target of the transport's packet parser. Not part of the test programs; build
// it with clang, for example:
//   clang++ -std=c++20 -g -fsanitize=fuzzer,address,undefined -Isrc -Itests \
//     tests/IO/Network/fuzz/TransportFuzzer.cpp tests/support/TransportFuzz.cpp \
//     tests/support/NetTestClient.cpp src/IO/BitStream*.cpp src/IO/Network/*/*.cpp \
//     src/IO/Network/NetworkLayer/Socket/*.cpp src/Core/*.cpp src/Math/*.cpp -o transport_fuzzer
// Seeds: valid request, acknowledgement, ping and data packets (see tests/support/NetTestClient.h),
// each prefixed by the 3-byte frame that TransportFuzz.h describes.
#include <cstddef>
#include <cstdint>

#include "support/TransportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return kzrtest::fuzzTransportDatagrams(data, size);
}

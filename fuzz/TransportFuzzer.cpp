// libFuzzer target of the transport's packet parser. Not part of the test programs: the
// KZR_FUZZ build (clang) makes it build/fuzz/fuzz/transport_fuzz, and
// ./scripts/run-fuzz 60 transport_fuzz runs it for a minute.
// Seeds: valid request, acknowledgement, ping and data packets (see tests/support/NetTestClient.h),
// each prefixed by the 3-byte frame that TransportFuzz.h describes.
#include <cstddef>
#include <cstdint>

#include "support/TransportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return kzrtest::fuzzTransportDatagrams(data, size);
}

#include "IO/Stream.h"

#include <cstdint>

namespace kelo::ruv::io {

IAsyncMultiStreamer* asyncMultiStreamer = nullptr;

bool calcSeek(SeekOrigin origin, int offset, unsigned int size, unsigned int& position) {
    switch (origin) {
    case SOBegin:
        if (offset < 0 || static_cast<unsigned int>(offset) > size) return false;
        position = static_cast<unsigned int>(offset);
        return true;
    case SOCurrent: {
        // Computed wide so that a huge offset cannot wrap around into range.
        const std::int64_t target = static_cast<std::int64_t>(position) + offset;
        if (target < 0 || target > static_cast<std::int64_t>(size)) return false;
        position = static_cast<unsigned int>(target);
        return true;
    }
    case SOEnd: {
        if (offset > 0) return false;
        const std::int64_t back = -static_cast<std::int64_t>(offset);
        if (back > static_cast<std::int64_t>(size)) return false;
        position = static_cast<unsigned int>(size - back);
        return true;
    }
    default:
        return false;
    }
}

} // namespace kelo::ruv::io

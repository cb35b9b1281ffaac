#pragma once
// One piece of a string block in the event stream (type id 15): the header (the block size,
// text plus 12-byte trailer) or a chunk of 1 to 63 bytes.
//   header 1 | header: size 8 | chunk: length 8, data length bytes
// A receiver refuses (as unreadable) a header shorter than the trailer and a chunk longer
// than 63 bytes.
#include <cstdint>

#include "Game/Common/GameEvent.h"

namespace kelo::ruv {

class StringBlockEvent : public GameEvent {
public:
    StringBlockEvent() = default;
    explicit StringBlockEvent(std::uint8_t size) : m_header(true), m_blockSize(size) {}
    StringBlockEvent(const void* data, unsigned char length);

    unsigned int getType() const override { return GEStringBlock; }
    bool executeServer(int connection) override;
    bool executeClient() override { return false; } // no client game on this server
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    bool m_header = false;
    std::uint8_t m_blockSize = 0;
    std::uint8_t m_length = 0;
    unsigned char m_data[63] = {};
};

} // namespace kelo::ruv

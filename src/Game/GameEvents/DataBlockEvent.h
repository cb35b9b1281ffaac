#pragma once
// One piece of a data block in the event stream (type id 4): the header (size, then type)
// or a chunk of 1 to 63 bytes.
//   header 1 | header: size 32, type 32 | chunk: length 8, data length bytes
// A receiver refuses (as unreadable) a header announcing more than 64 KiB and a chunk
// longer than 63 bytes.
#include <cstdint>

#include "Game/Common/GameEvent.h"

namespace kelo::ruv {

class DataBlockEvent : public GameEvent {
public:
    DataBlockEvent() = default;
    // A header.
    DataBlockEvent(std::uint32_t type, std::uint32_t size) : m_header(true), m_blockType(type), m_blockSize(size) {}
    // A chunk of at most 63 bytes.
    DataBlockEvent(const void* data, unsigned int length);

    unsigned int getType() const override { return GEDataBlock; }
    bool executeServer(int connection) override;
    bool executeClient() override { return false; } // no client game on this server
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    bool m_header = false;
    std::uint32_t m_blockType = 0;
    std::uint32_t m_blockSize = 0;
    std::uint8_t m_length = 0;
    unsigned char m_data[63] = {};
};

} // namespace kelo::ruv

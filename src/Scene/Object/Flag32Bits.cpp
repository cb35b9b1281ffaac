#include "Scene/Object/Flag32Bits.h"

#include "Core/Debug.h"

namespace kelo::ruv::world {

void claimFlagBit(std::uint32_t& usedBits, std::uint32_t mask, unsigned int bit) {
    if (usedBits & mask) KZR_ERROR << "Flag32Bits: bit " << bit << " is already in use";
    usedBits |= mask;
}

} // namespace kelo::ruv::world

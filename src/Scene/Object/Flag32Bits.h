#pragma once
// A 32-bit flag constant of a family (the Owner type): made from a bit number, it holds
// the mask of that bit and claims the bit in the family's register, so that two constants
// of one family can never share a bit.
#include <cstdint>

namespace kelo::ruv::world {

// Records a claimed bit of a family; a bit claimed twice is a programming error (fatal).
void claimFlagBit(std::uint32_t& usedBits, std::uint32_t mask, unsigned int bit);

template <class Owner>
class Flag32Bits {
public:
    explicit Flag32Bits(unsigned int bit) : m_mask(std::uint32_t(1) << (bit % 32)) {
        claimFlagBit(usedBits(), m_mask, bit % 32);
    }
    std::uint32_t mask() const { return m_mask; }
    operator std::uint32_t() const { return m_mask; }

    // The bits that constants of this family have claimed so far.
    static std::uint32_t& usedBits() {
        static std::uint32_t bits = 0;
        return bits;
    }

private:
    std::uint32_t m_mask;
};

} // namespace kelo::ruv::world

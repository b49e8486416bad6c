// CHandle: a 32-bit handle into a fixed array, the slot index in bits 0-15 and a generation in
// bits 16-31; 0 is no handle. Each array keeps its own CHandleGeneration, which starts at 0 with
// the program, is never saved and never hands out generation 0. A handle names its record only
// while the record stores the same 32 bits, so a handle kept from before a slot was reused does
// not resolve (the generations differ), and a handle from another slot never does (the slots do).
#pragma once

#include <cstdint>

namespace varo {

struct CHandle {
    static constexpr bool kPropertyPlainValue = true;  // saved as one 4-byte field

    uint32_t value = 0;

    static constexpr CHandle Make(uint32_t slot, uint16_t generation) {
        return CHandle{uint32_t{generation} << 16 | (slot & 0xFFFFu)};
    }
    constexpr uint32_t Slot() const { return value & 0xFFFFu; }
    constexpr uint16_t Generation() const { return static_cast<uint16_t>(value >> 16); }
    explicit constexpr operator bool() const { return value != 0; }
    friend constexpr bool operator==(const CHandle&, const CHandle&) = default;
};
static_assert(sizeof(CHandle) == 4);

// The generation counter of one array.
struct CHandleGeneration {
    uint16_t next = 0;

    // A handle for `slot`: the counter's value as generation (1 when the counter is 0); the
    // counter becomes that generation + 1 (wrapping to 0, which the next issue skips).
    constexpr CHandle Issue(uint32_t slot) {
        const uint16_t generation = next == 0 ? uint16_t{1} : next;
        next = static_cast<uint16_t>(generation + 1);
        return CHandle::Make(slot, generation);
    }
};

}  // namespace varo

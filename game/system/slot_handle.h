// The slot handle of the game's fixed tables (field objects, battle characters, message,
// tutorial and popup queues, ...): slot number in the low 16 bits, a generation above it that
// skips 0, 0 = none. A slot stores its whole handle; a lookup holds only when the two are equal.
#pragma once

#include <cstdint>

namespace vesk {

struct SlotHandle {
    uint32_t value = 0;

    static constexpr SlotHandle Make(uint16_t slot, uint16_t generation) {
        return SlotHandle{uint32_t{generation} << 16 | slot};
    }
    constexpr uint16_t Slot() const { return static_cast<uint16_t>(value & 0xFFFFu); }
    constexpr uint16_t Generation() const { return static_cast<uint16_t>(value >> 16); }
    explicit constexpr operator bool() const { return value != 0; }
    friend constexpr bool operator==(const SlotHandle&, const SlotHandle&) = default;
};
static_assert(sizeof(SlotHandle) == 4);

// The generation after `generation`, skipping 0 so that no live handle is ever 0.
constexpr uint16_t NextSlotGeneration(uint16_t generation) {
    return generation == 0xFFFF ? 1 : static_cast<uint16_t>(generation + 1);
}

}  // namespace vesk

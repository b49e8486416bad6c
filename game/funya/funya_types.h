// The funya creatures' small shared types: capacities, the target reference that requests,
// commands and tasks carry, and the member handle that names a unit's place in a squad
// ({member index 0-20 in the low half, squad reference in the high half}; 0 = in no squad; a
// squad reference names a squad only while its low byte is a party squad slot 1 to 5).
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr uint32_t kFunyaUnitCount = 105;
inline constexpr uint32_t kFunyaSquadCount = 5;  // party squad slots 1 to 5
inline constexpr uint32_t kFunyaSquadMemberCount = 21;  // the leader and 20 followers
inline constexpr uint16_t kFunyaSummonSlot = 5;  // the summoned ("wild") squad's slot

enum FunyaTargetKind : uint32_t {
    kFunyaTargetNone = 0,
    kFunyaTargetFieldObject = 1,
    kFunyaTargetUnit = 2,
    kFunyaTargetBattleChara = 3,
};

// A target: a handle in the low 32 bits of the value, read by its kind; all zero is none.
struct FUNYA_TARGET {
    uint64_t value = 0;
    uint32_t kind = kFunyaTargetNone;
    friend constexpr bool operator==(const FUNYA_TARGET&, const FUNYA_TARGET&) = default;
};

struct FunyaMemberHandle {
    uint32_t value = 0;

    static constexpr FunyaMemberHandle Make(uint16_t index, uint16_t slot) {
        return FunyaMemberHandle{static_cast<uint32_t>(slot) << 16 | index};
    }
    constexpr uint16_t Index() const { return static_cast<uint16_t>(value & 0xFFFFu); }
    constexpr uint16_t SquadRef() const { return static_cast<uint16_t>(value >> 16); }
    // The party squad slot 1-5 the reference names, 0 when it names none.
    constexpr uint16_t Slot() const {
        const uint16_t slot = SquadRef() & 0xFFu;
        return slot >= 1 && slot <= kFunyaSquadCount ? slot : 0;
    }
    constexpr bool IsLeader() const { return value != 0 && Index() == 0; }
};
static_assert(FunyaMemberHandle::Make(3, 2).value == 0x00020003u);
static_assert(FunyaMemberHandle::Make(0, 6).Slot() == 0);
static_assert(FunyaMemberHandle::Make(0, 0x105).Slot() == 5);

// Unit and character handles: {slot index in the low 16 bits, a generation that skips 0 above}.
constexpr uint32_t MakeFunyaHandle(uint16_t generation, uint32_t index) {
    return static_cast<uint32_t>(generation) << 16 | (index & 0xFFFFu);
}
// The next generation of a counter that is raised before use and never hands out 0.
constexpr uint16_t NextFunyaGeneration(uint16_t counter) {
    return counter == 0xFFFFu ? uint16_t{1} : static_cast<uint16_t>(counter + 1);
}
static_assert(NextFunyaGeneration(0xFFFFu) == 1 && NextFunyaGeneration(0) == 1);

}  // namespace vesk

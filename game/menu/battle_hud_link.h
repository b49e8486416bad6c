// What the heads-up menus ask of the running battle: its party characters (by their in-use
// words, in slot order), the two heads-up bytes, and an immediate step of its heads-up bridge.
// The battle is above the menus, so it answers through a seam (game/system/seam.h); without an
// answer no battle runs.
#pragma once

#include <cstdint>

namespace vesk {

class IBattleHudLink {
public:
    // False without a battle manager.
    virtual bool HasBattle() const = 0;
    // The in-use words of the battle characters on the party's AI side, in slot order, at most
    // `capacity`; their count.
    virtual uint32_t CollectPartyCharas(uint32_t* out, uint32_t capacity) const = 0;
    // Both heads-up bytes on or off.
    virtual void SetHudBytes(bool on) const = 0;
    // The heads-up bridge takes its requests now.
    virtual void StepHudBridge() const = 0;

protected:
    ~IBattleHudLink() = default;
};

}  // namespace vesk

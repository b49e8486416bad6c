// What the heads-up menus ask of the running battle: its party characters (by their in-use
// words, in slot order), the two heads-up bytes, and an immediate step of its heads-up bridge.
// The battle is above the menus, so it answers through a seam (game/system/seam.h); without an
// answer no battle runs.
#pragma once

#include <cstdint>

namespace vesk {

// What the battle screen's pinch pulse reads of the running battle each frame.
struct BTL_HUD_PINCH_SOURCE {
    uint8_t hudState = 1;  // the heads-up bridge's state (1 closed .. 5 closing)
    uint8_t hasMap = 0;  // a current map is there
    uint8_t pinchMap = 0;  // the current map is of a kind the pulse plays on (2, 4 or 8)
    uint8_t hasControlled = 0;  // the controlled character and its battle data were found
    uint32_t curHp = 0;
    uint32_t maxHp = 0;
};

class IBattleHudLink {
public:
    // The battle character of the handle is there (false for 0, a stale handle or no battle).
    virtual bool IsCharaLive(uint32_t chara) const = 0;
    // The pinch pulse's source values; false without a battle manager.
    virtual bool ReadPinchSource(BTL_HUD_PINCH_SOURCE& out) const = 0;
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

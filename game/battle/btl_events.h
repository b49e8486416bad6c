// The battle events: outcomes queued on the battle manager's event list and carried out by the
// battle frame's event pass, and the defeat pulse (white flashes after a boss or mid-rank enemy
// falls) that the same pass advances. An event is either handled and removed or kept in place
// for a later frame; the walk never stops at a kept one. Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/battle_manager.h"

namespace vesk {

// Event types of the record's type word.
enum BtlEventType : uint32_t {
    kBtlEventNiceBall = 1,
    kBtlEventExp = 2,
    kBtlEventDefeat = 3,
    kBtlEventItemCmd = 4,
    kBtlEventItemDrop = 5,
    kBtlEventGoldenBall = 6,
    kBtlEventPlayerItemCmd = 7,
    kBtlEventFlag = 8,
    kBtlEventCmdEffect = 9,
};

// Posts {type, character, second handle, value} with the next serial (skipping 0; taken only
// when the list accepted it). The other three values are empty (type 6). False when the list is
// full or not built.
bool PostBtlEvent(CBattleManager& manager, uint32_t type, uint32_t chara, uint32_t second, const BTL_EVENT_VALUE& value);
// Type 8 with a boolean (carried out as nothing).
bool PostBtlEventFlag(CBattleManager& manager, uint32_t chara, bool flag);
// Type 3: the rewards of a defeated enemy.
bool PostBtlEventDefeat(CBattleManager& manager, uint32_t chara);
// Type 2: experience for a character.
bool PostBtlEventExp(CBattleManager& manager, uint32_t chara, uint32_t amount);
// An event value read as an integer: an integer as it stands, a float truncated, an array
// through its first element.
int32_t ReadBtlEventInt(const BTL_EVENT_VALUE& value);

// The event pass of the battle frame, then the defeat pulse.
void UpdateBtlEventPass(CBattleManager& manager, float dt);

// The four flashes of the defeat pulse from its first step; a running pulse starts over.
void StartBtlDefeatPulse(CBattleManager& manager);
// The pulse stopped: its state cleared, the pick-up shot ended and the world time scale back to 1.
void StopBtlDefeatPulse(CBattleManager& manager);
// One pulse step: real time (the frame time over the global time scale, or the frame time
// itself while that scale is 0 or less) against the step's start time.
void UpdateBtlDefeatPulse(CBattleManager& manager, float dt);

}  // namespace vesk

// The battle characters' life cycle, pass 7 of the battle frame: death is detected and its
// sequence played (a fade, or the character's own death burst, then the end that reports the
// defeat, gives away a carried funya squad and hands the enemy back to its generator or deletes
// a temporary summon), the living characters' counters and bonds are kept, an enemy that spots
// the party takes its find action, and the controlled character's trance and surfing support
// run, its full trance charge paying out the golden ball. A character without a field object is
// not walked. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CBattleManager;
struct BtlCharaWork;

// The death sequence gives up after this long in any step that waits.
inline constexpr float kBtlDeathWaitLimit = 15.0f;

// The trance charge over "tranceChargeTime"; 0 when that is not above 0.
float GetTranceChargeRate(const CBattleManager& manager);
// One step of a character's death sequence; true when it has finished.
bool StepBtlDeathSequence(CBattleManager& manager, BtlCharaWork& work, float dt);
// Pass 7.
void UpdateBtlCharaLifePass(CBattleManager& manager, float dt);
// An enemy is parked for `seconds`: it counts no battle time, and once they are over the life
// pass resets it (full HP, shown; its statuses ending; no hate; back at its generate slot's
// place with its running command ended and its action stopped; its generate character
// inactive). False for a handle naming no enemy.
bool ParkBtlChara(CBattleManager& manager, uint32_t handle, float seconds);
// The upkeep's tracking distance (pass 2): an enemy that tracks a live character keeps the
// ground (x-z) distance between their field objects; it is left as it was while either object
// is missing.
void UpdateBtlTrackedDistance(CBattleManager& manager, BtlCharaWork& work);

}  // namespace vesk

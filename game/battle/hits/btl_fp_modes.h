// A battle character's FP modes: the named modes ("SPARK", "FLY_MODE", ...) it may switch between,
// a run of "CharaFpMode" rows whose first is the default. The current mode rebuilds the slot's
// state bits each frame (the upkeep clears them and applies the mode again), writes the mode into
// the character's action parameters and keeps "SPARK"'s hit object alive. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CBattleManager;
struct BtlCharaWork;
struct FpModeData;

// State bits a mode row may give.
inline constexpr uint32_t kBtlStateBitA = 0x1;
inline constexpr uint32_t kBtlStateBitB = 0x2;
inline constexpr uint32_t kBtlStateBitC = 0x4;

// The slot's mode set from the "CharaFpMode" record `modeSetId`: its first row and row count,
// current mode 0. Nothing for id 0 or an id the table does not hold.
void SetupFpModes(BtlCharaWork& chara, uint32_t modeSetId);
// Applies a mode (0: back to the default row) over the loaded table's rows of the slot's set.
void ChangeFpMode(CBattleManager& manager, BtlCharaWork& chara, uint32_t modeHash);
// The same over given rows (the slot's set, `rowCount` of them from its first row).
void ChangeFpModeOverRows(CBattleManager& manager, BtlCharaWork& chara, const FpModeData* rows, uint32_t rowCount,
                          uint32_t modeHash);
// The upkeep's step: the state bits cleared, then the mode of the character's action parameters
// (the slot's current mode without them) applied, so a mode a motion switched to takes effect.
void RefreshBtlFpMode(CBattleManager& manager, BtlCharaWork& chara);

// State bits of a slot.
bool TestBtlCharaStateBits(const BtlCharaWork& chara, uint32_t mask);
void SetBtlCharaStateBits(BtlCharaWork& chara, uint32_t mask);

}  // namespace vesk

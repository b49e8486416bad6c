// What the battle manager answers and takes for the player's battle orders: the command a battle
// character runs, the support gauge being filled, and the battle control handed to another party
// member. The gauge's value is the player control's to change; the manager keeps it and who filled
// it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

class CBattleManager;
struct BTL_CMD_INFO;

// The running command of a battle character (a live handle), or null.
BTL_CMD_INFO* FindRunningBtlCmd(CBattleManager& manager, uint32_t chara);
// The gauge is being filled by `chara` in this frame.
void NoteSupportGaugeFilling(CBattleManager& manager, uint32_t chara);
// Hands the battle control to the battle character of `newObject` standing on `ground`: the
// controlled side flag moves from the battle character of `oldObject` (when it has one) and the
// change is recorded with its direction (1 up, 2 down). False, with nothing changed, when
// `newObject` has no battle character.
bool HandOverBattleControl(CBattleManager& manager, uint8_t direction, const varo::TVector3& ground,
                           uint32_t oldObject, uint32_t newObject);

}  // namespace vesk

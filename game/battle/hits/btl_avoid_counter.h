// The maid style's avoid counter: a dodge in time slows the world for a while (the
// "AvoidCounterTimer" of the battle timer list ends it), and an enemy attack that touches the
// controlled leader in her counter stance starts it instead of hitting. Also the battle's popup
// and drop services at a character. A second counter while one runs is refused and changes
// nothing. Main thread, inside the battle frame's collision pass or the command code.
#pragma once

#include <cstdint>

namespace vesk {

class CBattleManager;
struct BTL_CMD_OBJ;
struct BtlCharaWork;

// The slow time of a counter before the world rate is applied: "dodiv01_SlowTime" minus the
// second value of the skill "hkh_024" plus the first values of "hkh_090" and "hkh_091" (each
// only when the character has it).
float GetAvoidCounterSlowTime(const BtlCharaWork& chara);

// The first running command the character owns (handle), 0 when none.
uint32_t GetBtlCharaRunningCmd(const CBattleManager& manager, uint32_t chara);

// A contact of an attacking object on a target in its counter stance: only the controlled
// leader in the "dodiv_01_maid" style reacts, to an enemy attack with a positive counter value;
// a counter starts when her running command is her counter command, she has not countered this
// command yet, no counter runs, the attacker is within her counter reach and the counter starts.
// Otherwise a counter-ready leader with a running command sparks "eb02500" on the attacker.
// The contact never becomes a hit; false when the target holds no stance (the contact goes on).
bool ApplyBtlCounterStance(CBattleManager& manager, BtlCharaWork& target, const BTL_CMD_OBJ& attacking);

}  // namespace vesk

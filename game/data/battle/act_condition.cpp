// Action condition matching (see act_condition.h): "equal" fields match when the condition's
// is 0 or both are equal; bit sets match with one bit in common; limits match on their side.
#include "game/data/battle/act_condition.h"

#include <cstring>

namespace vesk {

namespace action_condition_detail {

// Decides whether an action condition fits a character state, both held in the same struct type.
// The matcher goes down the fields once and stops at the first that fails, so the order of tests
// does not change the result. The helpers take the condition first, and swapping the arguments
// would change the outcome, because only the condition's zero is a wildcard.
template <class T>
bool CondEqual(T condition, T state) {
    return condition == 0 || condition == state;
}

bool CondMask(const uint64_t (&condition)[2], const uint64_t (&state)[2]) {
    if (condition[0] == 0 && condition[1] == 0) return true;
    // One shared bit in either word is enough: condition {4, 0} accepts state {6, 0} but refuses
    // {2, 8}.
    return (condition[0] & state[0]) != 0 || (condition[1] & state[1]) != 0;
}

bool CondUnnamedFlag(uint32_t i) {
    return i == kActFlagUnused7 || i == kActFlagUnused8 || i == kActFlagUnused26;
}

}  // namespace action_condition_detail

using namespace action_condition_detail;

bool MatchActCondition(const ActCondition& c, const ActCondition& s) {
    if (!CondEqual(c.resId, s.resId) || !CondEqual(c.cmdId, s.cmdId)) return false;
    if (c.moveDir != 0 && (c.moveDir & s.moveDir) == 0) return false;
    if (!CondEqual(c.turnType, s.turnType)) return false;
    if (c.chrType != 0 && (c.chrType & s.chrType) == 0) return false;
    for (uint32_t i = 0; i < kActFlagCount; ++i) {
        if (!CondUnnamedFlag(i) && !CondEqual(c.flags[i], s.flags[i])) return false;
    }
    if (!CondEqual(c.moveLv, s.moveLv) || !CondEqual(c.airMoveDir, s.airMoveDir) || !CondEqual(c.ground, s.ground) ||
        !CondEqual(c.targetDir, s.targetDir) || !CondEqual(c.changeAct, s.changeAct) ||
        !CondEqual(c.footType, s.footType) || !CondEqual(c.mode, s.mode) || !CondEqual(c.target, s.target))
        return false;
    // An inclusive upper limit: a condition of 50 accepts 50 or 30 and refuses 51.
    if (c.hpRate != 0 && s.hpRate > c.hpRate) return false;
    if (!CondMask(c.state, s.state) || !CondMask(c.changeState, s.changeState) || !CondMask(c.deleteState, s.deleteState))
        return false;
    // With the minimum below this forms an inclusive window: minimum 2 and maximum 5 accept 2, 3.5
    // and 5.
    if (c.targetLength != 0.0f && s.targetLength > c.targetLength) return false;
    if (c.targetLengthMin != 0.0f && s.targetLength < c.targetLengthMin) return false;
    if (c.targetDirRot != 0.0f && s.targetDirRot > c.targetDirRot) return false;
    if (c.circleRad != 0.0f && s.circleRad < c.circleRad) return false;
    if (c.forMoveRot != 0.0f && s.forMoveRot < c.forMoveRot) return false;
    if (!CondEqual(c.damageLv, s.damageLv) || !CondEqual(c.colState, s.colState) || !CondEqual(c.downType, s.downType) ||
        !CondEqual(c.longRangeAtkCount, s.longRangeAtkCount) || !CondEqual(c.jump, s.jump))
        return false;
    // Zero is a real request here and matches only a combo number of 0, so CondEqual with its zero
    // wildcard cannot be used.
    if (c.comboNum != -1 && c.comboNum != s.comboNum) return false;
    if (!CondEqual(c.nowMotName, s.nowMotName) || !CondEqual(c.fpMode, s.fpMode) || !CondEqual(c.partName, s.partName) ||
        !CondEqual(c.paramId, s.paramId))
        return false;
    if (c.funyaAbsorb != 0 && s.funyaAbsorb < c.funyaAbsorb) return false;
    return true;
}

void SetDefaultActState(ActCondition& state) {
    // Clearing has to come first, or it would wipe the flags set below.
    ClearActCondition(state);
    static constexpr ActConditionFlag kFalseByDefault[] = {
        kActFlagBattle,     kActFlagLock,        kActFlagDeath,       kActFlagGuard,         kActFlagDown,
        kActFlagHighFall,   kActFlagLongRangeAtk, kActFlagUnused7,    kActFlagUnused8,       kActFlagRegistHit,
        kActFlagBreakPart,  kActFlagLastAttackHit, kActFlagWorldMap,  kActFlagAbsorpFunya,   kActFlagGimmickReact,
        kActFlagBackWalk,   kActFlagChargeBreak, kActFlagSlippeSlope, kActFlagRevival,       kActFlagPrevHit,
        kActFlagUnused26,   kActFlagNpcChara,    kActFlagReqEndBattleAct, kActFlagHitSkill};
    // A state flag of 1 satisfies a condition of 1 and refuses 2, while a flag left at 0 refuses
    // both.
    for (ActConditionFlag flag : kFalseByDefault) state.flags[flag] = 1;
}

}  // namespace vesk

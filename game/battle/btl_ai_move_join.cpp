// The least the think cycle needs of the AI movement unit, the guard hold, the attack tokens and
// the reaction checks: a move request becomes the current move and ends in its first step, an
// approach is noted, no guard hold or token limit applies, no reaction is decided and no point
// destination is computed. The movement code's own file replaces this one when it lands.
#include "game/battle/btl_ai_records.h"

namespace vesk {

void BtlAiMove::Setup(BtlAiChara&, uint32_t) { slotCount = 0; }

int32_t BtlAiMove::Step(BtlAiChara&, float) {
    // No routine runs here: the move is done at once.
    if (currentMove.id == 0 && pendingMove.id != 0) {
        currentMove = pendingMove;
        currentForced = pendingForced;
        pendingMove = BtlAiAction{};
        pendingForced = 0;
    }
    if (currentMove.id == 0) {
        running = 0;
        return 0;
    }
    previousMove = currentMove;
    EndCurrent();
    running = 0;
    return 2;
}

void BtlAiMove::RequestMove(uint32_t moveId, const BtlAiTarget& target, int16_t slotIndex, bool forced) {
    if (moveId == 0) return;
    pendingMove = BtlAiAction{};
    pendingMove.id = moveId;
    pendingMove.targetHandle = target.handle;
    pendingMove.targetPart = target.part;
    pendingMove.targetKind = target.kind;
    pendingMove.targetFlag = target.flag;
    pendingMove.slotIndex = slotIndex;
    pendingForced = forced ? 1 : 0;
    running = 1;
}

void BtlAiMove::RequestApproach(uint32_t moveId, float distance) {
    approachRequest = 1;
    approachMoveId = moveId;
    attackDistance = distance;
    running = 1;
}

void BtlAiMove::EndCurrent() {
    currentMove = BtlAiAction{};
    currentForced = 0;
    started = 0;
}

void BtlAiThink::UpdateGuardHold(float) {}
bool BtlAiThink::CheckGuardEnd() {
    EndGuardHold();
    return false;
}
void BtlAiThink::EndGuardHold() {
    guardHold = holdEndedA = holdEndedB = 0;
    holdTime = 0.0f;
}
void BtlAiThink::EnterGuardHold() {}

bool BtlAiChara::RequestAttackToken(uint32_t) { return true; }
bool BtlAiChara::DecideReaction(BtlAiAction*) { return false; }
bool BtlAiChara::ComputePointMoveGoal(const BattleAiPointMoveSet&, BtlAiCmdRequestBlock&) { return false; }

}  // namespace vesk

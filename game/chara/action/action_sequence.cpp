// The action sequence player of CCharaAction: a sequence's PLAY_ACT steps started one after the
// other, each ended by its end check, its time limit, its hold or its loop count; the attack
// phases of battle-command sequences; the end test of the playing action and the state of a
// request's serial. A step index at or beyond the sequence's steps never reads a step.
#include <algorithm>
#include <array>

#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_collision.h"
#include "game/chara/chara_param.h"

namespace vesk {
using varo::operator""_h;

namespace action_sequence_detail {

// One name a battle-command sequence step may carry as its action, with its attack phase. The
// phase numbers 0 to 7 index the part's attackPhaseActions.
struct SeqPhaseRow {
    uint32_t hash;
    uint8_t phase;
};

// Sorted by hash once, then bisected.
const std::array<SeqPhaseRow, 8>& SeqPhaseTable() {
    static const std::array<SeqPhaseRow, 8> table = [] {
        std::array<SeqPhaseRow, 8> rows = {{{"ATTACK_IN"_h, 0},
                                            {"ATTACK_CHARGE"_h, 1},
                                            {"ATTACK_CHARGE_LOOP"_h, 2},
                                            {"ATTACK_MOVE"_h, 3},
                                            {"ATTACK_MOVE_LOOP"_h, 4},
                                            {"ATTACK"_h, 5},
                                            {"ATTACK_LOOP"_h, 6},
                                            {"ATTACK_END"_h, 7}}};
        std::sort(rows.begin(), rows.end(), [](const SeqPhaseRow& a, const SeqPhaseRow& b) { return a.hash < b.hash; });
        return rows;
    }();
    return table;
}

// Whether the character is within reach of its part's target: own radius + the target's radius
// + the part's near distance from the target's point; false when the target is not found.
bool SeqNearTarget(CCharaAction& action, const ActionPart& part) {
    varo::CObject* owner = action.GetObject();
    // A target of 0 means the part has none, so the near-target checks answer false and the step
    // goes on until something else ends it.
    if (owner == nullptr || part.target == 0) return false;
    const varo::TVector3& at = owner->GetLocalPos();
    ActTargetPoint target;
    if (!GetActTargetPoint(part.target, part.targetPart, part.targetMode != 0, at, owner->GetLocalRot().y, &target))
        return false;
    const CCharaParam* own = FindCharaParam(owner);
    // An owner without a character parameter adds no radius of its own. With widths 0.5 and 1.0
    // and a near distance of 2.0 the reach is 3.5, and a squared distance up to 12.25 counts as
    // near.
    const float reach = (own != nullptr ? own->m_width : 0.0f) + target.radius + part.nearDistance;
    // The height difference counts as well: a target straight above the character can be out of
    // reach.
    const float dx = target.position.x - at.x, dy = target.position.y - at.y, dz = target.position.z - at.z;
    return dx * dx + dy * dy + dz * dz <= reach * reach;
}

// A character without a collision component counts as not grounded, so the ground checks cannot
// end its step.
bool SeqGrounded(CCharaAction& action) {
    const CCharaCollision* body = FindCharaCollision(action.GetObject());
    return body != nullptr && body->GetCharaColState() == kCharaColStateGrounded;
}

bool CheckEndSeqNearTrg(CCharaAction& action, ActionPart& part, const ActionFrameState&, float) {
    return SeqNearTarget(action, part);
}
bool CheckEndSeqHit(CCharaAction&, ActionPart&, const ActionFrameState& frame, float) {
    return frame.condition.flags[kActFlagRegistHit] == 2;
}
bool CheckEndSeqFlyTopY(CCharaAction&, ActionPart&, const ActionFrameState& frame, float) {
    return frame.passedTop != 0;
}
bool CheckEndSeqColGround(CCharaAction& action, ActionPart&, const ActionFrameState&, float) {
    return SeqGrounded(action);
}
// Both conditions must hold in the same frame: standing on the ground before the top has been
// passed does not end the step.
bool CheckEndSeqFlyTopYAndColGround(CCharaAction& action, ActionPart&, const ActionFrameState& frame, float) {
    return frame.passedTopDuringAction != 0 && SeqGrounded(action);
}
// Arriving alone is not enough: the step goes on until the looped motion wraps, so the loop is
// played to its end. TestActionEnd gives this check a special case when it answers false.
bool CheckEndSeqArrivedLoopEnd(CCharaAction& action, ActionPart& part, const ActionFrameState&, float) {
    return part.forcedMove != 0 && part.arrivedLastFrame != 0 && action.DidMainMotionWrap();
}
bool CheckEndSeqHitOrNearTrg(CCharaAction& action, ActionPart& part, const ActionFrameState& frame, float) {
    return frame.condition.flags[kActFlagRegistHit] == 2 || SeqNearTarget(action, part);
}

// Ties the hash of an end check's name to its function, so that data can name the check.
struct SeqEndCheckRow {
    uint32_t hash;
    SeqEndCheckFn check;
};

// Built on the first call and kept for the program's life. A new end check needs a row here, or
// FindSeqEndCheck answers null for its name.
const std::array<SeqEndCheckRow, 7>& SeqEndCheckTable() {
    static const std::array<SeqEndCheckRow, 7> table = [] {
        std::array<SeqEndCheckRow, 7> rows = {{{"CheckEndSeqNearTrg"_h, &CheckEndSeqNearTrg},
                                               {"CheckEndSeqHit"_h, &CheckEndSeqHit},
                                               {"CheckEndSeqFlyTopY"_h, &CheckEndSeqFlyTopY},
                                               {"CheckEndSeqColGround"_h, &CheckEndSeqColGround},
                                               {"CheckEndSeqFlyTopYAndColGround"_h, &CheckEndSeqFlyTopYAndColGround},
                                               {"CheckEndSeqArrivedLoopEnd"_h, &CheckEndSeqArrivedLoopEnd},
                                               {"CheckEndSeqHitOrNearTrg"_h, &CheckEndSeqHitOrNearTrg}}};
        std::sort(rows.begin(), rows.end(), [](const SeqEndCheckRow& a, const SeqEndCheckRow& b) { return a.hash < b.hash; });
        return rows;
    }();
    return table;
}

// The first PLAY_ACT step after the current one, or null.
const SEQ_ACT_PART* SeqNextPlayStep(const ActionPart& part) {
    for (uint32_t i = part.stepIndex + 1u; i < part.stepTotal; ++i) {
        const SEQ_ACT_PART* step = GetSequenceStep(part.sequence, i);
        // A null step means the list is shorter than stepTotal says, so nothing further can be
        // found.
        if (step == nullptr) return nullptr;
        if (step->kind == SEQ_ACT_PART::kPlayAct) return step;
    }
    return nullptr;
}

// Whether the sequence goes on after the current step (for battle commands only into an attack
// phase).
bool SeqContinues(const ActionPart& part) {
    // Written as stepIndex + 1 rather than stepTotal - 1, which would wrap for a sequence of no
    // steps.
    if (part.mode != kActModeSequence || part.stepIndex + 1u >= part.stepTotal) return false;
    if (part.category != kActCategoryBattle) return true;
    const SEQ_ACT_PART* next = SeqNextPlayStep(part);
    // Just the next PLAY_ACT step is looked at: if its name is no attack phase, the sequence stops
    // here even when a later step has one.
    return next != nullptr && GetAttackPhase(static_cast<uint32_t>(next->action)) < 8;
}

}  // namespace action_sequence_detail

using namespace action_sequence_detail;

// Answers 8 for a name that is no attack phase. Callers must test for below 8 before they index
// attackPhaseActions with the result.
uint8_t GetAttackPhase(uint32_t nameHash) {
    const auto& table = SeqPhaseTable();
    const auto it = std::lower_bound(table.begin(), table.end(), nameHash,
                                     [](const SeqPhaseRow& row, uint32_t key) { return row.hash < key; });
    return it != table.end() && it->hash == nameHash ? it->phase : 8;
}

// The lookup relies on the table's hash order. Null means no such check, and a part whose endCheck
// is null is simply not tested for one.
SeqEndCheckFn FindSeqEndCheck(uint32_t nameHash) {
    const auto& table = SeqEndCheckTable();
    const auto it = std::lower_bound(table.begin(), table.end(), nameHash,
                                     [](const SeqEndCheckRow& row, uint32_t key) { return row.hash < key; });
    return it != table.end() && it->hash == nameHash ? it->check : nullptr;
}

// Walks the list from its head, so the cost grows with n. Null for a missing sequence or an index
// past its end; callers take that as the end of the sequence.
const SEQ_ACT_PART* GetSequenceStep(const CSeqAction* sequence, uint32_t n) {
    if (sequence == nullptr || n >= sequence->parts.GetCount()) return nullptr;
    const varo::ListNode* node = sequence->parts.GetHeadNode();
    for (uint32_t i = 0; i < n && node != nullptr; ++i) node = sequence->parts.GetNextNode(node);
    return node != nullptr ? sequence->parts.GetElement(node) : nullptr;
}

// Starts the step at stepIndex or, when that one cannot be played, the first later one that can;
// stepIndex is left on the step started. False means the steps ran out. A negative blendFrames
// leaves the blend to the step.
bool CCharaAction::StartSequenceStep(ActionPart& part, float blendFrames) {
    if (part.mode != kActModeSequence || part.stepIndex >= part.stepTotal) return false;
    const CActCfg* config = GetReadyActCfg();
    const float defaultBlend = config != nullptr ? config->m_settings.defaultInterpFrames : 0.0f;
    while (part.stepIndex < part.stepTotal) {
        const SEQ_ACT_PART* step = GetSequenceStep(part.sequence, part.stepIndex);
        if (step == nullptr) {
            // Moving the index to the total makes the return value false and lets TestActionEnd
            // see the sequence as finished.
            part.stepIndex = part.stepTotal;
            break;
        }
        if (step->kind != SEQ_ACT_PART::kPlayAct) {
            ++part.stepIndex;
            continue;
        }
        part.moveFront = (step->attributes & kSeqAttrMoveFront) != 0 ? 1 : 0;
        // Zero is a real blend length and only a negative value passes the choice on: -1 here with
        // 0 in the step blends over 0 frames, while -1 in both takes the configured default.
        const float blend = blendFrames >= 0.0f ? blendFrames : step->blendFrames >= 0.0f ? step->blendFrames : defaultBlend;
        // The sign of stepTime picks the mode: positive is a time limit, negative holds the step
        // until it is released, and zero leaves the end to the motion or the loop count.
        if (step->stepTime > 0.0f) part.stepLimit = step->stepTime;
        if (step->stepTime < 0.0f) part.stepFlags |= kActStepHeld;
        uint32_t name = static_cast<uint32_t>(step->action);
        uint8_t phase = 8;
        bool loopPhase = false;
        if (part.category == kActCategoryBattle) {
            phase = GetAttackPhase(name);
            if (phase == 4) part.attackMoveLoop = 1;
            // For a battle command the step names only a phase; the action played is the one the
            // part holds for that phase. A phase without an action gives 0 and is skipped below.
            if (phase < 8) name = part.attackPhaseActions[phase];
            if (name != 0 && (phase == 2 || phase == 4 || phase == 6)) {
                // The loop phases 2, 4 and 6 take times 0, 1 and 2: phase 4 gives (4 - 2) / 2 = 1.
                // The sign works as for stepTime and overrules the limit the step itself set.
                const float time = part.attackPhaseTimes[(phase - 2) / 2];
                if (time > 0.0f) part.stepLimit = time;
                if (time < 0.0f) part.stepFlags |= kActStepHeld;
                loopPhase = true;
            }
            // Drops the check of the step before, which would otherwise go on testing this one. It
            // must come before the assignments further down, which set the check this step needs.
            part.endCheck = nullptr;
        }
        if (name == 0 || !PlayActionInPart(part, name, blend, loopPhase)) {
            ++part.stepIndex;
            continue;
        }
        // Set only after the action has started, so a skipped step leaves no quick turn or update
        // mark behind.
        if ((step->attributes & kSeqAttrQuickTurn) != 0) part.quickTurn = 1;
        if ((step->attributes & kSeqAttrUpdateAction) != 0) {
            part.updateAction = 1;
            part.restart = 0;
        }
        // The move loop takes its speed from time slot 6, which the loop phases do not use, and
        // its end check from the command when it has one.
        if (phase == 4) {
            if (part.attackPhaseTimes[6] > 0.0f) part.forcedMoveSpeed = part.attackPhaseTimes[6];
            if (part.attackMoveEndCheck != nullptr) part.endCheck = part.attackMoveEndCheck;
        }
        // Comes last on purpose: a step with this attribute ends at the top of the flight even if
        // the move loop has just set its own check.
        if ((step->attributes & kSeqAttrFlyTopY) != 0) part.endCheck = FindSeqEndCheck("CheckEndSeqFlyTopY"_h);
        break;
    }
    // The started mark keeps TestActionEnd from ending the step on its time limit in the frame it
    // began.
    part.stepFlags = static_cast<uint8_t>((part.stepFlags & ~kActStepPending) | kActStepStartedThisFrame);
    part.loopCount = 0;
    part.stepTime = 0.0f;
    return part.stepIndex < part.stepTotal;
}

// Only moves the index and marks the new step pending; SequenceFrameStep starts it on its next
// run. Limit, hold, hook and loop count are cleared here so that they do not carry over into the
// next step.
void CCharaAction::AdvanceStep(ActionPart& part) {
    if (part.mode != kActModeSequence) return;
    ++part.stepIndex;
    part.stepTime = 0.0f;
    part.stepLimit = 0.0f;
    part.loopCount = 0;
    part.stepHook = nullptr;
    part.stepFlags = static_cast<uint8_t>((part.stepFlags & ~kActStepHeld) | kActStepPending);
}

void CCharaAction::SequenceFrameStep(ActionPart& part, float dt) {
    const SEQ_ACT_PART* step = GetSequenceStep(part.sequence, part.stepIndex);
    if (step == nullptr) return;
    // A neutral step gives way once its blend is done and the move level is not 1. AdvanceStep
    // sets the pending flag, so the following step starts further down in this same call. A step
    // already pending is not advanced again, which would skip one.
    if ((part.stepFlags & kActStepPending) == 0 && m_frame.blendDone != 0 && (step->attributes & kSeqAttrNeutral) != 0 &&
        m_frame.condition.moveLv != 1) {
        AdvanceStep(part);
    } else if ((step->attributes & kSeqAttrUpdateAction) != 0) {
        // Pending without an advance: the same step is started again on each call.
        part.stepFlags |= kActStepPending;
    }
    if ((part.stepFlags & kActStepPending) != 0) StartSequenceStep(part, -1.0f);
    // Runs after the start, so the first frame counts too: with a limit of 0.05 and a dt of 0.02,
    // stepTime is 0.06 on the third call and the limit is reached.
    if (part.stepLimit > 0.0f) part.stepTime += dt;
    if (part.stepHook != nullptr) part.stepHook(GetObject(), part, dt);
}

// Decides whether the whole action is over. The tests run in order and later ones overrule earlier
// ones: motion end, script, sequence step, then jump. A finished step with another to follow moves
// the sequence on and answers false.
bool CCharaAction::TestActionEnd() {
    ActionPart& part = m_current;
    bool ended = IsMainMotionOver();
    if (m_moveLevelChangeEnds != 0 && m_frame.condition.moveLv != part.condition.moveLv) ended = true;
    // A script action does not end with its motion, only when its call has failed.
    if (part.mode == kActModeScript) ended = part.scriptFailed != 0;
    // A looped motion's wrap counts once a frame, whatever decides the step.
    const bool wrapped = DidMainMotionWrap();
    const CCharaActParam* p = m_pActParam;
    const bool endAsked = p != nullptr && p->m_endBattleRequest != 0;
    if (part.mode == kActModeSequence) {
        const SEQ_ACT_PART* step = GetSequenceStep(part.sequence, part.stepIndex);
        bool decided = false;
        bool timeEnd = false;
        // The motion's end does not finish a sequence step by itself, so the result starts afresh;
        // decided records that one of the tests below has settled it.
        ended = false;
        if (part.endCheck != nullptr) {
            if (part.endCheck(*this, part, m_frame, GetDeltaTime())) {
                ended = decided = true;
            } else if (part.endCheck == FindSeqEndCheck("CheckEndSeqArrivedLoopEnd"_h)) {
                // While this check waits for the arrival, its false is final: limit, hold and loop
                // count are passed over, and the looping motion cannot end the step early.
                decided = true;
            }
        }
        if (!decided && part.stepLimit > 0.0f) {
            if (part.scriptFailed != 0 && m_scriptStop != 0) {
                part.stepLimit = 0.0f;
                ended = decided = true;
            } else if (part.stepTime >= part.stepLimit || endAsked) {
                // A request to end the battle counts as the time running out, so a limited step
                // does not play out its remaining time.
                ended = timeEnd = decided = true;
            }
        }
        // A held step of a battle command also ends when its command has gone (no battle runs
        // on the field); other holds wait for their release.
        if (!decided && (part.stepFlags & kActStepHeld) != 0) {
            if (endAsked || (part.category == kActCategoryBattle && part.battleCommandName == 0)) ended = decided = true;
        }
        if (!decided && part.forcedMove != 0 && part.cancelable != 0) {
            // Both marks are used up here, so the next step does not end at once for the same
            // reason.
            part.forcedMove = part.cancelable = 0;
            ended = decided = true;
        }
        if (!decided && part.targetHandedOver != 0) {
            part.targetHandedOver = 0;
            ended = decided = true;
        }
        const bool startedNow = (part.stepFlags & kActStepStartedThisFrame) != 0;
        // Takes back an end by time in the starting frame. The block below then keeps the step
        // going, unless no step is left to play.
        if (startedNow && timeEnd) ended = false;
        if (!decided || (startedNow && timeEnd)) {
            if (step == nullptr || part.stepIndex >= part.stepTotal) {
                ended = true;
            } else if (startedNow) {
                ended = false;
            } else if (wrapped && (part.stepFlags & kActStepHeld) == 0 && part.stepLimit <= 0.0f) {
                // With a loopCount of 2 the first wrap gives 1 and goes on, the second gives 2 and
                // ends the step. The count stops at 255 rather than running over.
                if (part.loopCount < 255) ++part.loopCount;
                ended = step->loopCount != 0 && part.loopCount >= step->loopCount;
            } else if ((part.stepFlags & kActStepHeld) == 0 && part.stepLimit <= 0.0f && step->loopCount == 0) {
                // A step with neither limit, hold nor loop count ends with its motion.
                ended = IsMainMotionOver();
            }
        }
    }
    if (part.mode == kActModeScript && part.scriptFailed != 0) {
        part.scriptAction = nullptr;
        m_scriptStop = 0;
    }
    // A jump overrules everything decided so far: it lasts until the landing, even if its motion
    // or step is over sooner. Without a collision component the ordinary test counts as landed, so
    // the action cannot hang.
    if (part.jump != 0) {
        const CCharaCollision* body = m_pCollision != nullptr ? m_pCollision : FindCharaCollision(GetObject());
        const bool landed = part.endsAtFlyTopAndGround != 0
                                ? (m_frame.passedTopDuringAction != 0 && m_frame.colState <= 1)
                                : (body == nullptr || body->GetCharaColState() != kCharaColStateAirborne);
        ended = landed;
        if (landed) {
            m_jumpRate = 1.0f;
            // Cleared on landing, so the next jump has to pass its own top before it can end.
            m_frame.passedTopDuringAction = 0;
        }
    }
    // Idle goes on until something replaces it; it ends by itself only when the character has no
    // idle data or no motion in it.
    if (!ended && part.actionId == kActIdIdle) {
        const CBasicActData* idle = FindActionData(kActIdIdle);
        if (idle == nullptr || idle->motionCount == 0) {
            part.neutral = 0;
            ended = true;
        } else {
            return false;
        }
    }
    if (ended && part.mode == kActModeSequence && part.stepIndex < part.stepTotal && SeqContinues(part)) {
        // A cancel is used up here and leaves ended true, so the whole action ends instead of
        // going to the next step.
        if (m_cancelSequence != 0) {
            m_cancelSequence = 0;
        } else {
            AdvanceStep(part);
            return false;
        }
    } else if (ended && part.betweenMotion != 0 && part.betweenMotionDone == 0) {
        if (m_cancelSequence != 0) {
            m_cancelSequence = 0;
        } else {
            // The done mark lets the action start again for its second motion only once; the next
            // time it ends, it ends for good.
            part.betweenMotion = 0;
            part.betweenMotionDone = 1;
            StartPartAction(part, GetReadyActCfg() != nullptr ? GetReadyActCfg()->m_settings.defaultInterpFrames : 0.0f, 1,
                            -1.0f);
            return false;
        }
    }
    if (ended && part.actionId == kActIdWin && m_pActParam != nullptr) m_pActParam->m_winFlag = 0;
    // A forced move with a set duration that is still on keeps the action from becoming
    // cancelable. QueryActionState needs both this mark and endOnFinish before it reports the
    // action finished without looking at the motion.
    if (ended && !(part.forcedMove != 0 && part.forcedMoveDuration >= 0.0f && part.forceMove != 0)) part.cancelable = 1;
    if (ended) part.endOnFinish = 1;
    return ended;
}

// Same rule as SeqContinues, but also tells the phase. Outside battle commands the phase given is
// 8, meaning none.
bool CCharaAction::HasNextAttackPhase(const ActionPart& part, uint8_t* outPhase) const {
    if (part.mode != kActModeSequence || part.stepIndex + 1u >= part.stepTotal) return false;
    if (part.category != kActCategoryBattle) {
        if (outPhase != nullptr) *outPhase = 8;
        return true;
    }
    const SEQ_ACT_PART* next = SeqNextPlayStep(part);
    if (next == nullptr) return false;
    const uint8_t phase = GetAttackPhase(static_cast<uint32_t>(next->action));
    if (phase >= 8) return false;
    // A phase without an action leaves outPhase untouched although the answer is true, so the
    // caller must set it beforehand.
    if (outPhase != nullptr && part.attackPhaseActions[phase] != 0) *outPhase = phase;
    return true;
}

bool CCharaAction::IsStepTimed() const {
    return m_current.stepLimit > 0.0f || (m_current.stepFlags & kActStepHeld) != 0;
}

// Affects only the attack action. Holding drops a running time limit, and releasing does not bring
// it back: the step then ends by its loop count or its motion.
void CCharaAction::SetAttackHold(bool hold) {
    if (m_current.actionId != kActIdAttack) return;
    if (hold) {
        // A negative limit fails the greater-than-zero tests, so the time neither counts nor ends
        // the step; the held flag alone keeps it going.
        m_current.stepLimit = -1.0f;
        m_current.stepFlags |= kActStepHeld;
    } else {
        m_current.stepLimit = 0.0f;
        m_current.stepFlags &= ~kActStepHeld;
    }
}

// Answers 1 for a serial later than the highest one made current, 2 for the current action while
// it runs and 3 for one that is over or was replaced.
uint8_t CCharaAction::QueryActionState(uint32_t serial, bool checkMotion) const {
    if (serial != m_current.serial) return ActionSerialAfter(serial, m_highestCurrentSerial) ? 1 : 3;
    if (m_current.cancelable != 0 && m_current.endOnFinish != 0) return 3;
    if (!checkMotion) return 2;
    // The cast is needed because IsMainMotionOver is not a const method.
    if (!const_cast<CCharaAction*>(this)->IsMainMotionOver()) return 2;
    if (m_current.mode != kActModeSequence) return 3;
    // Between two steps the motion may be over while the sequence is not, so the request still
    // counts as running.
    return SeqContinues(m_current) ? 2 : 3;
}

}  // namespace vesk

// The action decision of CCharaAction: this frame's hit records become one pending reaction (with
// its knock-back), and the incoming request, by category, becomes one action id with its request
// part filled for SetupRequestAction. The decision never plays anything itself: it only writes the
// request part and the component's turn and down state.
#include <algorithm>
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/shake_component.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/chara/action/action_weapon.h"
#include "game/chara/action/chara_act_param.h"
#include "game/data/chara/action_kind.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/chara/chara_battle_action.h"
#include "game/data/game_data_slots.h"
#include "game/data/loaded_table.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_collision.h"
#include "game/chara/chara_param.h"
#include "game/chara/chara_queries.h"
#include "game/system/seam.h"

namespace vesk {
using varo::operator""_h;

namespace action_decide_detail {

// Works in two steps that share m_frame, m_incoming and m_request. TakeHitReactions goes first: it
// folds the queued hit records into m_frame.pending, prepares the knock-back and switches the
// incoming category to the hit one. DecideAction then checks the serials, branches on that
// category and fills m_request, handing standing, moving and being down to DecideMovementAction
// and commands to DecideBattleCommand. The condition in m_frame is edited along the way and copied
// into the request near the end, just before SetupRequestAction, so a change made after that copy
// would not reach the request.
constexpr float kDecidePi = 3.14159265f;
constexpr float kDecideThirtyDegrees = 0.5235988f;
constexpr float kDecideThreeDegrees = 0.0523599f;
// Fallback speeds: DecideAction puts them back after SetupRequestAction only where the action's
// data has no moveSpeed above 0.
constexpr float kDecideWalkSpeed = 1.26f;
constexpr float kDecideRunSpeed = 5.7f;
constexpr float kDecideJumpSpeed = 7.8f;
// Serves as a lower bound for a run turn and for starting an out action, and as an upper bound for
// an in action that stops without one.
constexpr float kDecideOutActionTime = 0.5f;
constexpr float kDecideShakeTime = 0.15f;
constexpr float kDecideRunDropTime = 0.1f;
constexpr uint32_t kDecideCfgTurnActions = 0x4, kDecideCfgNoKnockBack = 0x200, kDecideCfgCircle = 0x400,
                   kDecideCfgStayDown = 0x40000, kDecideCfgKeepFacing = 0x1;

// A condition flag has more than two values and 2 alone means yes. The code below also writes 1,
// for example to lower the down flag, and that must read as no, so a plain nonzero test would be
// wrong here.
bool DecideYes(uint8_t flag) {
    return flag == 2;
}

// Yaw is measured from +z towards +x: (0,0,1) gives 0 and (1,0,0) gives half pi. It is the inverse
// of the (sin yaw, 0, cos yaw) facing vector built in the rest of the code, so the argument order
// x, z matters.
float DecideYawOf(const varo::TVector3& v) {
    return std::atan2(v.x, v.z);
}


// The fixed point and the route the running command gives its action; a command that is gone
// gives neither.
void DecideTakeCommandFixedTarget(ActionPart& r) {
    // Cleared before the lookup so that the early return leaves no target or route. fixedTarget
    // and fixedTargetYaw are not cleared, so they mean something only while fixedTargetSet is 1.
    r.fixedTargetSet = 0;
    r.fixedTargetMode = 0;
    r.routeId = 0;
    r.routeIndex = 0;
    const IActionBattle* battle = Seam<IActionBattle>::Get();
    ActionBattleCommand command;
    if (battle == nullptr || r.commandHandle == 0 || !battle->FindRunningCommand(r.commandHandle, &command)) return;
    r.fixedTargetSet = command.fixedTargetSet != 0 ? 1 : 0;
    r.fixedTarget = varo::TVector3(command.fixedTarget[0], command.fixedTarget[1], command.fixedTarget[2]);
    r.fixedTargetYaw = command.fixedTargetYaw;
    r.fixedTargetMode = command.fixedTargetMode;
    r.routeId = command.routeId;
}

}  // namespace action_decide_detail

// Mode 0 shrinks the shake with height: 0.1 up to 1.5, then falling to 0.075 at 2.0 and above; a
// height of 1.8 gives 0.1 - 0.3 * 0.05 = 0.085. Mode 1 picks one of three tuned widths, stored in
// hundredths, and other modes give a flat 0.1. A null character counts as height 1.0.
float CharaHitShakeStrength(CCharaParam* chara, bool heavy) {
    const CBattleGlobalParam& tuning = GetBattleGlobalParam();
    if (tuning.charaShakeMode == 0) {
        const float size = chara != nullptr ? chara->m_height : 1.0f;
        return 0.1f - std::fmin(std::fmax(size - 1.5f, 0.0f), 0.5f) * 0.05f;
    }
    if (tuning.charaShakeMode != 1) return 0.1f;
    // A heavy hit takes the medium width whatever the height, so the character is not even
    // measured.
    if (heavy) return tuning.shakeM_width * 0.01f;
    float height = 1.0f;
    if (chara != nullptr) {
        chara->ApplyLocalScale();  // the scale may have changed since it was read
        height = chara->GetScaledHeight();
    }
    // The limits are inclusive and tested from small to large, so a height equal to the small
    // limit still takes the small width.
    if (height <= tuning.shakeS_Limit_Height) return tuning.shakeS_width * 0.01f;
    if (height <= tuning.shakeM_Limit_Height) return tuning.shakeM_width * 0.01f;
    return tuning.shakeL_width * 0.01f;
}

using namespace action_decide_detail;

// ---- hit records ----

// Whether two records are of one class: equal in the kind flags, and then either critical
// differs, or they agree in level and state handling.
bool HitSameClass(const HitReactionRequest& p, const HitReactionRequest& n) {
    if (p.notReactable != n.notReactable || p.gimmickHit != n.gimmickHit || p.fatal != n.fatal ||
        p.specialHit != n.specialHit || p.partBreak != n.partBreak || p.guardBreak != n.guardBreak ||
        p.chargeBreak != n.chargeBreak || p.forced != n.forced || p.reactionKind != n.reactionKind ||
        p.flyModeBreak != n.flyModeBreak)
        return false;
    // With the kind flags equal, a difference in critical alone settles it; level and state
    // handling are not compared.
    if (p.critical != n.critical) return true;
    // From level 4 up, guard and afterForced no longer matter, and two such records can match even
    // when these differ.
    const bool guardsAgree = p.damageLevel > 3 || (p.guard == n.guard && p.afterForced == n.afterForced);
    return guardsAgree && p.damageLevel == n.damageLevel && p.changeState == n.changeState &&
           p.deleteState == n.deleteState;
}

// True when n is greater than p in at least one respect, even if p is greater in another. It is
// therefore not a strict order: with p fatal and n critical, each outranks the other and the later
// record wins. Two equal records do not outrank each other, which leaves them to HitSameClass.
bool HitOutranks(const HitReactionRequest& p, const HitReactionRequest& n) {
    // A record that is not reactable gets to be pending only by being forced; the first reactable
    // one replaces it.
    if (p.notReactable != 0 && n.notReactable == 0) return true;
    const uint8_t pk[] = {p.gimmickHit, p.fatal, p.specialHit, p.partBreak, p.guardBreak,
                          p.chargeBreak, p.forced, p.flyModeBreak, p.critical};
    const uint8_t nk[] = {n.gimmickHit, n.fatal, n.specialHit, n.partBreak, n.guardBreak,
                          n.chargeBreak, n.forced, n.flyModeBreak, n.critical};
    for (uint32_t i = 0; i < sizeof pk; ++i) {
        if (nk[i] > pk[i]) return true;
    }
    if (n.reactionKind > p.reactionKind) return true;
    const bool guards = p.damageLevel > 3 || (p.guard >= n.guard && p.afterForced >= n.afterForced);
    // A pending record that removes a state gives way to one that sets a state, even if both set
    // one and the levels agree.
    const bool weaker = guards && p.damageLevel >= n.damageLevel && p.changeState >= n.changeState &&
                        !(p.deleteState != 0 && n.changeState != 0);
    return !weaker;
}

// Goes through the queue in order and keeps one winner in m_frame.pending, while the longest down
// time and the shake are gathered along the way. It then adjusts the winner's damage level,
// prepares the knock-back and resolves the hit direction, so that the hit case of DecideAction can
// read a finished record.
void CCharaAction::TakeHitReactions() {
    bool anyReaction = false, anyShake = false, heavy = false;
    HitReactionRequest& pending = m_frame.pending;
    ActCondition& c = m_frame.condition;
    for (uint32_t i = 0; i < m_hitReactionCount && i < kHitReactionCapacity; ++i) {
        const HitReactionRequest& r = m_hitReactions[i];
        bool take = false;
        // A forced record is taken without any ranking and asks for the change at once. One that
        // is neither forced nor reactable is not taken, yet it still counts for the shake below.
        if (r.forced != 0) {
            take = true;
            m_changeRequest = 1;
        } else if (r.notReactable == 0) {
            const bool stateRecord =
                r.changeState != 0 && ((c.changeState[0] & 0x400) != 0 || (c.changeState[0] & (1ull << 56)) != 0);
            // Without a pending record, or when neither the current nor the incoming action is a
            // hit, there is nothing to compete with. Taking the first record usually sets the
            // incoming category to hit, so the later ones of the same frame have to outrank it or
            // match its class.
            if (m_frame.hasPending == 0 || (m_current.category != kActCategoryHit && m_incoming.category != kActCategoryHit))
                take = true;
            else if (HitOutranks(pending, r))
                take = true;
            else if (HitSameClass(pending, r))
                take = (pending.gimmickHit == 0 && (r.reactionKind != 0 || stateRecord) && r.fatal == 0) ||
                       (r.overrideFlag != 0 && pending.gimmickHit == 0);
        }
        // Gathered over every record, taken or not, whereas heavy follows the last one taken.
        if (r.reactionKind != 0) anyReaction = true;
        if (r.noShake == 0) anyShake = true;
        if (!take) continue;
        pending = r;
        m_frame.hasPending = 1;
        heavy = r.heavyShake != 0;
        m_incoming.category = kActCategoryHit;
        // A reaction of level 0 that is not fatal keeps its record but gives the category back.
        // DecideAction reads category 0 as movement, so no damage action is chosen for it.
        if (r.reactionKind != 0 && r.damageLevel == 0 && pending.fatal == 0) m_incoming.category = 0;
        if (r.asksChange != 0 && (m_current.category == kActCategoryMove || m_current.category == kActCategoryBattle))
            m_changeRequest = 1;
        // The order of these tests is the precedence. A soft record withdraws a change asked for
        // just above or by an earlier record, unless its level is 4; overrideFlag and flyModeBreak
        // come later and ask for it again.
        if (r.soft != 0 && pending.damageLevel != 4) m_changeRequest = 0;
        if (r.overrideFlag != 0) m_changeRequest = 1;
        if (r.flyModeBreak != 0 && m_pActParam != nullptr &&
            (m_pActParam->m_fpMode == "FLY_MODE"_h || m_current.actionId == kActIdJumpIn))
            m_changeRequest = 1;
        // The longest down time wins, whichever of the taken records brought it.
        if (r.downTime > 0.0f && r.downTime > m_downTime) m_downTime = r.downTime;
    }
    m_hitReactionCount = 0;
    // A reaction shakes the character (its shake component, when it has one), larger ones less.
    if (anyReaction && anyShake && GetObject() != nullptr) {
        auto* shake = dynamic_cast<varo::CShakeComponent*>(GetObject()->FindProperty("CShakeComponent"_h, false));
        if (shake != nullptr) {
            float strength = CharaHitShakeStrength(m_pCharaParam, heavy);
            // Level 3 gives a factor of 1 + 3/6 = 1.5, so a strength of 0.1 becomes 0.15. The
            // level is read before the steps below can lower it.
            if (m_incoming.category == kActCategoryHit) strength *= 1.0f + static_cast<float>(pending.damageLevel) / 6.0f;
            const float args[2] = {kDecideShakeTime, strength};
            shake->OnMessage("Shake"_h, const_cast<float*>(args), 2, nullptr);
        }
    }
    if (m_incoming.category != kActCategoryHit || m_frame.hasPending == 0) return;
    if (pending.reactionKind != 0) {
        const bool down = m_current.actionId == kActIdDown || m_current.actionId == kActIdDownOut;
        // During a battle action a level 2 or 3 hit counts one level less, so 3 becomes 2, unless
        // the character is dead, down, guarding this hit or already in a level 4 damage action.
        // This has to come before PrepareKnockBack, which looks up its parameters by the level.
        if (m_current.category == kActCategoryBattle && !DecideYes(c.flags[kActFlagDeath]) && !down &&
            !(m_current.actionId == kActIdDamage && m_current.condition.damageLv == 4) && pending.guarded == 0 &&
            (pending.damageLevel == 2 || pending.damageLevel == 3))
            --pending.damageLevel;
        // A hit that pushes nobody falls back to damage level 0; a gimmick hit keeps its level
        // even without a push.
        if (!PrepareKnockBack() && pending.gimmickHit == 0) pending.damageLevel = 0;
    }
    m_request.category = kActCategoryHit;
    m_request.requestedName = 0;
    // With no direction given, the yaw from the attacker to this character is used, which is the
    // way the hit pushes, and mode 2 marks hitYawOrX as a yaw. If the attacker is no longer found,
    // the mode stays 0 and the hit case leaves the condition's moveDir as it is. PrepareKnockBack
    // has already run by now; DecideAction writes the push yaw from this value.
    if (pending.directionMode == 0 && pending.attacker != 0) {
        varo::IObjectSearch* search = varo::GetObjectSearch();
        if (varo::CObject* attacker = search != nullptr ? search->Get(pending.attacker) : nullptr) {
            const varo::TVector3 d = varo::SubVec3(m_frame.position, attacker->GetLocalPos());
            pending.hitYawOrX = DecideYawOf(d);
            pending.directionMode = 2;
        }
    }
}

// Fills m_knockBack for the pending record and returns whether it ends with a level above 0. The
// lambda copies one parameter entry and fails without a ready configuration or without an entry
// for the level, changing nothing in either case.
bool CCharaAction::PrepareKnockBack() {
    const HitReactionRequest& r = m_frame.pending;
    const CActCfg* config = GetReadyActCfg();
    const uint32_t flags = config != nullptr ? config->m_settings.flags : 0;
    auto fill = [&](uint32_t level) {
        if (config == nullptr) return false;
        const CActKnockBackParam* found = FindKnockBackParam(level);
        if (found == nullptr) return false;
        m_knockBack.level = static_cast<uint8_t>(level);
        m_knockBack.distance = found->a;
        m_knockBack.duration = found->b;
        m_knockBack.elapsed = 0.0f;
        m_knockBack.values[0] = found->c;
        m_knockBack.values[1] = found->f;
        m_knockBack.bytes[0] = found->d;
        m_knockBack.bytes[1] = found->e;
        return true;
    };
    const bool down = m_current.actionId == kActIdDown || m_current.actionId == kActIdDownOut;
    // Level 0 means no push in any case. A critical hit gets past the other obstacles: the
    // record's own noKnockBack, a gimmick hit, being down and the configuration flag. The level 0
    // entry is still loaded when there is one, so distance and duration do not stay from an
    // earlier push.
    if (r.damageLevel == 0 ||
        (r.critical == 0 && (r.noKnockBack != 0 || r.gimmickHit != 0 || down || (flags & kDecideCfgNoKnockBack) != 0))) {
        m_knockBack.pushYaw = 0.0f;
        if (!fill(0)) m_knockBack.level = 0;
        m_knockBack.level = 0;
        return false;
    }
    // In mode 2 hitYawOrX is the yaw itself; in mode 1 it is the x of a point, and the push leads
    // away from that point. Other modes leave pushYaw alone here.
    if (r.directionMode == 2) {
        m_knockBack.pushYaw = r.hitYawOrX;
    } else if (r.directionMode == 1) {
        m_knockBack.pushYaw = DecideYawOf(varo::SubVec3(m_frame.position, varo::TVector3(r.hitYawOrX, r.hitY, r.hitZ)));
    }
    // A level without parameters leaves the record as it was.
    if (!fill(r.waterPush != 0 ? 5u : r.damageLevel)) return m_knockBack.level != 0;
    m_knockBack.factor = 0.0f;
    // Indices from 4 up run through three corrections: 4, 5 and 6 give entries 0, 1 and 2, and 7
    // starts again at 0. Distance and duration are scaled by the same factor, so a stronger push
    // goes further at the same average speed. A factor of 0 means no correction, not a push of
    // zero length.
    if (r.knockBackIndex > 3 && (r.damageLevel == 3 || r.damageLevel == 4)) {
        // The strength table of the knock-back index is the battle tuning's reaction correction.
        m_knockBack.factor = GetBattleGlobalParam().reactCorrectionVal[(r.knockBackIndex - 1) % 3];
        if (m_knockBack.factor != 0.0f) {
            m_knockBack.distance *= m_knockBack.factor;
            m_knockBack.duration *= m_knockBack.factor;
        }
    }
    return m_knockBack.level != 0;
}

// ---- the decision ----

bool CCharaAction::HasActionMotion(uint8_t actionId, uint32_t name) const {
    // A name of 0 looks the action up by its id. The lookup is given this frame's condition as it
    // stands at the call, and only the first motion of the data found is checked.
    const CBasicActData* data = FindActionData(name != 0 ? name : actionId, &m_frame.condition);
    if (data == nullptr || data->motions[0].nameHash == 0) return false;
    varo::CObject* owner = GetObject();
    // Without a model to ask, the set's word is taken.
    if (owner == nullptr || const_cast<CCharaAction*>(this)->GetAnimation() == nullptr) return true;
    // The substituted motion is tested rather than the one named in the data.
    return HasMotion(SubstituteMotion(data->motions[0].nameHash), owner);
}

// Being down or dead suspends a victory without clearing it: the timer and the current action's
// mark are left as they are and count again later.
bool CCharaAction::IsVictoryPending() const {
    if ((m_pActParam != nullptr && m_pActParam->m_downFlag != 0) || DecideYes(m_frame.condition.flags[kActFlagDeath]))
        return false;
    return m_current.victory != 0 || (m_pActParam != nullptr && m_pActParam->m_victoryTimer > 0.0f);
}

// The tests run from strict to lenient. The down and guard states refuse at once, and idle and
// slider always allow. Actions of a category above movement need to be cancelable or to have a
// recovery byte set; down, down-out, the reflected guard reaction and the win action need the
// recovery byte; any other movement action can be interrupted.
bool CCharaAction::CanControlInterrupt() const {
    const ActCondition& c = m_frame.condition;
    if ((m_pActParam != nullptr && m_pActParam->m_downFlag != 0) || DecideYes(c.flags[kActFlagDown]) ||
        (c.state[0] & 0x800201) != 0 || DecideYes(c.flags[kActFlagGuard]))
        return false;
    const uint8_t id = m_current.actionId;
    if (id == kActIdIdle || id == kActIdSlider) return true;
    bool allowed = false;
    if (m_pActParam != nullptr) {
        for (uint8_t b : m_pActParam->m_moveBlock.recovery) allowed = allowed || b != 0;
    }
    if (m_current.category > kActCategoryMove) return m_current.cancelable != 0 || allowed;
    if (id == kActIdDown || id == kActIdDownOut || id == kActIdGuardReactionReflect || id == kActIdWin) return allowed;
    return true;
}

bool CCharaAction::CanRecoverFromDown() const {
    const ActCondition& c = m_frame.condition;
    if ((m_pActParam != nullptr && m_pActParam->m_downFlag != 0) || (c.state[0] & 0x800201) != 0) return false;
    bool allowed = false;
    if (m_pActParam != nullptr) {
        // One nonzero recovery byte is enough.
        for (uint8_t b : m_pActParam->m_moveBlock.recovery) allowed = allowed || b != 0;
    }
    // The down flag does not count while a gimmick reaction is marked, but a down action that is
    // already playing counts regardless.
    const bool down = (DecideYes(c.flags[kActFlagDown]) && !DecideYes(c.flags[kActFlagGimmickReact])) ||
                      m_current.actionId == kActIdDown || m_current.actionId == kActIdDownOut;
    return down && allowed;
}

// The movement decision: down and revival, forced moves, jumps and landing, turning, stopping
// with the out actions, and walking or running with their in actions.
void CCharaAction::DecideMovementAction(uint8_t& id, uint32_t& name) {
    // The steps are in order of precedence and the first that fits returns, so moving one changes
    // which action wins. Only the choice and its request fields are written here; DecideAction
    // completes the request afterwards.
    ActionPart& r = m_request;
    ActCondition& c = m_frame.condition;
    const CActCfg* config = GetReadyActCfg();
    const uint32_t cfgFlags = config != nullptr ? config->m_settings.flags : 0;
    const ACT_CFG_PARAM defaults{};
    const ACT_CFG_PARAM& s = config != nullptr ? config->m_settings : defaults;
    // Overwrites the category DecideAction has set. A hit or a battle command that ends up here
    // because the character is down therefore goes on as a movement request.
    r.category = kActCategoryMove;
    r.cancelable = 1;
    r.defaultStand = 1;
    name = 0;
    const uint8_t cur = m_current.actionId;
    const bool dead = m_pActParam != nullptr && m_pActParam->m_downFlag != 0;
    auto has = [&](uint8_t action) { return HasActionMotion(action, 0); };

    // 1.-2. Down, revival.
    if (DecideYes(c.flags[kActFlagDown]) || DecideYes(c.flags[kActFlagDeath]) || DecideYes(c.flags[kActFlagUnused7]) ||
        cur == kActIdDown) {
        // With this configuration flag the current action goes on instead of the down action, and
        // the down flag is lowered to 1, which no longer reads as yes, unless death is marked. A
        // set m_downFlag disables the exception.
        if ((cfgFlags & kDecideCfgStayDown) != 0 && !dead) {
            if (!DecideYes(c.flags[kActFlagDeath])) c.flags[kActFlagDown] = 1;
            id = cur != 0 ? cur : kActIdStand;
            return;
        }
        if (DecideYes(c.flags[kActFlagUnused7])) {
            id = kActIdStand;
        } else if (DecideYes(c.flags[kActFlagDown]) || DecideYes(c.flags[kActFlagDeath])) {
            id = kActIdDown;
            c.moveLv = kCharaMoveStand;
        } else {
            // Reached when the down action is still current but no flag holds it any more: the
            // character gets up, through the down-out action if that is enabled.
            id = m_isEnableDownOut ? kActIdDownOut : kActIdStand;
        }
        return;
    }
    if (DecideYes(c.flags[kActFlagRevival])) {
        id = m_isEnableDownOut ? kActIdDownOut : kActIdStand;
        return;
    }
    // 3. A move to a position.
    if (m_incoming.moveToPosition != 0 || (m_current.forcedMove != 0 && m_current.cancelable == 0 && cur == kActIdRun)) {
        const ActionIncoming& in = m_incoming;
        if (in.moveToPosition != 0) {
            r.forcedMove = 1;
            r.forcedMoveDuration = in.forcedMoveDuration;
            r.forcedMoveExponent = in.arcExponent;
            r.forcedMoveArcHeight = in.arcHeight;
            r.destination = in.destination;
            // A negative duration asks for the run to start over even if it is already playing.
            if (in.forcedMoveDuration < 0.0f) r.restart = 1;
        } else {
            // No new destination this frame, but a forced run is under way, so its values are
            // copied from the current action. With forcedMove set, DecideAction keeps this
            // destination instead of replacing it with the frame's goal position.
            r.forcedMove = 1;
            r.forcedMoveDuration = m_current.forcedMoveDuration;
            r.forcedMoveExponent = m_current.forcedMoveExponent;
            r.forcedMoveArcHeight = m_current.forcedMoveArcHeight;
            r.destination = m_current.destination;
            r.serial = m_current.serial;
        }
        // The carry-on test above looks for exactly this 0 in the current action; a cancelable run
        // would not be continued as a forced move.
        r.cancelable = 0;
        r.defaultStand = 0;
        id = kActIdRun;
        return;
    }
    // 4. The level; RUN_TURN keeps its way until its motion ends.
    uint8_t level = c.moveLv != 0 ? c.moveLv : kCharaMoveStand;
    // Keeps a started turn alive once the wish has dropped back to the present facing. With facing
    // and wish at 0.6 and a goal of 1.0, the remaining 0.4 is above 0.052, so the wish becomes 1.0
    // again. A wish that differs from the facing is a new one and is left alone.
    if (m_turning != 0 && level == kCharaMoveStand &&
        std::fabs(varo::WrapAnglePi(m_frame.wantedRotation.y - m_turnGoal)) >= kDecideThreeDegrees &&
        std::fabs(varo::WrapAnglePi(m_frame.wantedRotation.y - m_frame.rotation.y)) < 1e-6f)
        m_frame.wantedRotation.y = m_turnGoal;
    if (cur == kActIdRunTurn && m_frame.motionLoopEnd == 0) {
        id = kActIdRunTurn;
        c.moveLv = kCharaMoveRun;
        return;
    }
    const bool moved = level >= kCharaMoveWalk;
    // The signed shorter way round, taken after the goal may have been restored above: a wish of
    // 3.0 against a facing of -3.0 gives about -0.28, not 6.0.
    const float yawDiff = varo::WrapAnglePi(m_frame.wantedRotation.y - m_frame.rotation.y);
    // A sharp change of direction in a run that has lasted half a second plays the run turn.
    // m_runStopTurnAngle is in degrees, unlike the other angles here, so 120 becomes about 2.09
    // before it is compared.
    if (cur == kActIdRun && m_current.actionTime >= kDecideOutActionTime && moved &&
        std::fabs(yawDiff) > m_runStopTurnAngle * (kDecidePi / 180.0f) && has(kActIdRunTurn)) {
        r.moveSpeed = kDecideRunSpeed;
        m_turning = 1;
        m_turnGoal = m_frame.wantedRotation.y;
        m_turnSpeedFactor = 1.5f;
        id = kActIdRunTurn;
        return;
    }
    // 5.-8. Jumps and landing.
    const bool jumpAsked = m_incoming.jump != 0 || (m_pActParam != nullptr && m_pActParam->m_jumpForced != 0);
    const uint8_t ground = m_pCollision != nullptr ? m_pCollision->GetCharaColState() : 1;
    // A set without jump actions does not jump (an action it lacks would play nothing).
    if (jumpAsked && cur != kActIdJumpIn && (has(kActIdJumpIn) || has(kActIdJump) || c.ground == 4)) {
        // Ground 4 turns a jump request into the slider action, even for a set that has no jump
        // actions.
        if (c.ground == 4) {
            id = kActIdSlider;
            r.blendOverrideFrames = 0.1f * kBlendFramesPerSecond;
            return;
        }
        r.defaultStand = 0;
        r.cancelable = 0;
        c.airMoveDir = 1;
        // The foot side is stored plus one, so side 0 becomes 1.
        if (m_pActParam != nullptr && m_pActParam->m_ctrlFlag != 0) c.jump = static_cast<uint8_t>(m_pActParam->m_footSide + 1);
        if (cur == kActIdWalkIn || cur == kActIdWalkOut || cur == kActIdRunIn || cur == kActIdRunOut)
            r.jumpDistance = m_current.jumpDistance;
        // The jump-in action is preferred; a set that has only the jump itself starts directly in
        // the air with the jump speed.
        if (has(kActIdJumpIn) || !has(kActIdJump)) {
            id = kActIdJumpIn;
        } else {
            id = kActIdJump;
            r.moveSpeed = kDecideJumpSpeed;
        }
        return;
    }
    // Three ways into the air: a jump that is not cancelable goes on, a jump-in that has become
    // cancelable passes over to the jump, and a character with no ground below falls unless it is
    // climbing or in fly mode. The inner test lets a jump that has touched ground drop through to
    // the landing step.
    if ((cur == kActIdJump && m_current.cancelable == 0) || (cur == kActIdJumpIn && m_current.cancelable != 0) ||
        (ground == kCharaColStateAirborne && m_frame.noGroundBelow != 0 && m_pActParam != nullptr &&
         m_pActParam->m_climbing == 0 && m_pActParam->m_fpMode != "FLY_MODE"_h && cur != kActIdJump)) {
        if (ground == kCharaColStateAirborne || cur == kActIdJumpIn) {
            id = kActIdJump;
            r.moveSpeed = kDecideJumpSpeed;
            r.jumpDistance = m_frame.jumpDistance;
            r.cancelable = 0;
            r.defaultStand = 0;
            return;
        }
    }
    if (cur == kActIdJump && ground < kCharaColStateAirborne) {
        if (DecideYes(c.flags[kActFlagHighFall]) && has(kActIdJumpOut)) {
            id = kActIdJumpOut;
            // lockMove makes DecideAction keep the facing direction written on the next line;
            // otherwise it would replace it with the frame's moveDir.
            r.lockMove = 1;
            r.moveDir = varo::TVector3(std::sin(m_frame.rotation.y), 0.0f, std::cos(m_frame.rotation.y));
            c.moveLv = kCharaMoveStand;
            return;
        }
        id = has(kActIdJumpOut) ? kActIdJumpOut : (moved ? kActIdRun : kActIdStand);
        return;
    }
    // 9. An idle that still plays stays.
    if (cur == kActIdIdle && m_frame.motionLoopEnd == 0 && m_current.neutral != 0) {
        id = kActIdIdle;
        return;
    }
    // 10. Turning while standing.
    const bool turnActions = (cfgFlags & kDecideCfgTurnActions) != 0;
    if (level == kCharaMoveStand ||
        (turnActions && !DecideYes(c.flags[kActFlagBackWalk]) && !DecideYes(c.flags[kActFlagUnused8]))) {
        float threshold = level < kCharaMoveWalk ? s.turnMinAngles[0] : s.turnMinAngles[1];
        // The angle is halved once the character walks, runs or turns, so a turn that needed 0.5
        // to start goes on until less than 0.25 is left instead of stopping at the angle that
        // began it.
        if (level == kCharaMoveStand && (cur == kActIdWalk || cur == kActIdRun || cur == kActIdTurn)) threshold *= 0.5f;
        if (level == kCharaMoveStand && std::fabs(yawDiff) > threshold && m_frame.wantedRotationSet != 0) {
            uint8_t turn = 0;
            // With this flag a large difference turns on the spot and a small one is walked round.
            // A turn already playing stays a turn, even when the rest has shrunk below
            // turnWalkThreshold, so the action does not flip halfway.
            if ((cfgFlags & kActSetThresholdTurnWalk) != 0) {
                if (cur == kActIdTurn || std::fabs(yawDiff) >= s.turnWalkThreshold) {
                    turn = kActIdTurn;
                    c.circleRad = std::fabs(yawDiff);
                    r.restart = 1;
                } else {
                    turn = kActIdWalk;
                }
            } else {
                turn = turnActions && has(kActIdTurn) ? kActIdTurn : kActIdWalk;
            }
            if (has(turn)) {
                c.turnType = yawDiff > 0.0f ? 1 : 2;
                m_turning = 1;
                // Remembered for the check near the top, which restores the goal if the wish falls
                // back to the facing before the turn is done.
                m_turnGoal = m_frame.wantedRotation.y;
                id = turn;
                r.wantedRotation = m_frame.wantedRotation;
                return;
            }
        }
    }
    // 11. Stopping: the out actions.
    const bool wasMoving = cur == kActIdWalkIn || cur == kActIdWalk || cur == kActIdRunIn || cur == kActIdRun ||
                           cur == kActIdRunTurn || cur == kActIdWalkOut || cur == kActIdRunOut;
    if (wasMoving && level == kCharaMoveStand && m_current.turnToTarget == 0) {
        // stopMark means stop without an out action. It is set when an in action has ended or has
        // lasted at most half a second, because a movement that has hardly begun has nothing to
        // slow down from.
        if ((cur == kActIdWalkIn || cur == kActIdRunIn) &&
            (m_frame.motionLoopEnd != 0 || m_current.actionTime <= kDecideOutActionTime))
            m_frame.stopMark = 1;
        if (m_frame.stopMark == 0) {
            // A run between 0.1 and 0.5 seconds old drops to a walk for now: at 0.3 seconds it
            // walks, while at 0.05 it goes straight to standing.
            if (cur == kActIdRun && m_current.actionTime > kDecideRunDropTime &&
                m_current.actionTime <= kDecideOutActionTime && has(kActIdWalk)) {
                id = kActIdWalk;
                c.moveLv = kCharaMoveWalk;
                r.moveSpeed = kDecideWalkSpeed;
                return;
            }
            const bool ran = cur == kActIdRun || cur == kActIdRunIn || cur == kActIdRunTurn;
            const uint8_t out = ran ? kActIdRunOut : kActIdWalkOut;
            // An out action starts once, after more than half a second of movement and not during
            // a blend. While one plays, the test after this keeps it until its motion ends, and
            // then standing follows.
            if (cur != kActIdWalkOut && cur != kActIdRunOut && has(out) && m_frame.blending == 0 &&
                m_current.actionTime > kDecideOutActionTime) {
                id = out;
                r.cancelable = 0;
                r.defaultStand = 0;
                return;
            }
            if ((cur == kActIdWalkOut || cur == kActIdRunOut) && m_frame.motionLoopEnd == 0) {
                id = cur;
                return;
            }
        }
        id = kActIdStand;
        if (m_frame.stopMark != 0) {
            m_frame.stopMark = 0;
            // An in action cut short asks for the change itself.
            if (cur == kActIdWalkIn || cur == kActIdRunIn) m_changeRequest = 1;
        }
        return;
    }
    // 12. Climbing is reported by the collision's edge probe, which the field does not run.
    // 13. Walking or running.
    // A set without a run walks, one without a walk stands: an action it lacks would play nothing.
    if (level >= kCharaMoveRun && !has(kActIdRun) && !has(kActIdRunIn)) level = has(kActIdWalk) ? kCharaMoveWalk : kCharaMoveStand;
    if (level == kCharaMoveWalk && !has(kActIdWalk) && !has(kActIdWalkIn)) level = kCharaMoveStand;
    if (level == kCharaMoveWalk) {
        // The in action is asked for only from rest. It counts as moving in the next decision,
        // which then asks for the walk itself.
        id = (!wasMoving && has(kActIdWalkIn)) ? kActIdWalkIn : kActIdWalk;
        r.moveSpeed = kDecideWalkSpeed;
        return;
    }
    if (level >= kCharaMoveRun) {
        id = (!wasMoving && has(kActIdRunIn)) ? kActIdRunIn : kActIdRun;
        r.moveSpeed = kDecideRunSpeed;
        return;
    }
    // Left for a standing level that needs no turn or stop, and for a set that lacks both walk and
    // run.
    id = kActIdStand;
}

const CharaBattleActionRecord* CCharaAction::GetBattleCmdMotion(uint32_t commandNameHash) {
    const GDSBattleCmd* commands = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    const GDSCharaBattleAction* actions = LoadedGameTable<GDSCharaBattleAction>(GameDataSlot::CharaBattleAction);
    const BtlCmdRecord* command = commands != nullptr && commandNameHash != 0 ? commands->FindBattleCmdRecord(commandNameHash) : nullptr;
    if (command == nullptr || actions == nullptr) return nullptr;
    // secondId replaces the command's own id when it is set: cmdId 120 with secondId 45 looks up
    // 45, and with secondId 0 it looks up 120.
    const auto motionId = static_cast<uint32_t>(command->secondId != 0 ? command->secondId : command->cmdId);
    return actions->FindBattleAction(motionId);
}

// Writes defaults first, so a command without a motion record ends with empty phases and the
// standard near distance rather than values of an earlier command. The record then gives phases,
// times, end check and speeds, and the target part comes last because it needs a target and its
// position.
void CCharaAction::DecideBattleCommand(ActionPart& r) {
    ActCondition& c = m_frame.condition;
    const CharaBattleActionRecord* motion = GetBattleCmdMotion(r.battleCommandName);
    for (uint32_t phase = 0; phase < 8; ++phase)
        r.attackPhaseActions[phase] = motion != nullptr ? GetBattleActionPhaseAction(*motion, phase) : 0;
    for (float& time : r.attackPhaseTimes) time = 0.0f;
    r.attackMoveEndCheck = nullptr;
    r.nearDistance = kBattleActionNearDistance;
    r.endsAtFlyTopAndGround = 0;
    if (motion == nullptr) return;
    // The loop phases last as long as the command asks, at the request's pace.
    for (uint32_t i = 0; i < 3; ++i) r.attackPhaseTimes[i] = motion->values10to13[i] * m_incoming.timeScale;
    // The fourth value belongs to phase 6 and is not scaled; a timeScale of 1.5 makes a loop of
    // 2.0 last 3.0 but leaves this one as it is.
    r.attackPhaseTimes[6] = motion->values10to13[3];
    const uint32_t endCheck = GetBattleActionEndCheck(*motion);
    r.attackMoveEndCheck = FindSeqEndCheck(endCheck);
    r.endsAtFlyTopAndGround = endCheck == "CheckEndSeqFlyTopYAndColGround"_h ? 1 : 0;
    r.nearDistance = GetBattleActionNearDistance(*motion);
    // A negative value leaves the rotation speed as it was.
    if (motion->value22 >= 0.0f) r.rotationSpeed = motion->value22;
    r.forceRotationSpeed = motion->value14 != 0 ? 1 : 0;
    if (r.target == 0) return;
    r.turnToTarget = motion->flags[0] ? 1 : 0;
    r.moveToTarget = motion->flags[1] ? 1 : 0;
    r.lookAt[0] = 1;
    varo::TVector3 at;
    float radius = 0.0f;
    // Without a position for the target's part, the distance and direction in the condition stay
    // unchanged, though turning and moving to the target are already set.
    if (!GetPartTargetPosition(r, &at, &radius)) return;
    const varo::TVector3& from = m_frame.position;
    const float dx = at.x - from.x, dz = at.z - from.z, dy = at.y - from.y;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    c.targetLength = c.targetLengthMin = distance;
    const float flat = std::sqrt(dx * dx + dz * dz);
    // A target straight above or below has no direction in the plane. It counts as ahead, which
    // also avoids dividing by zero further down.
    if (flat <= 0.0f) {
        c.targetDirRot = 0.0f;
        c.targetDir = 1;
        return;
    }
    // The facing against the direction to the target: ahead, behind, or to one side.
    const float yaw = m_frame.rotation.y;
    const float fx = std::sin(yaw), fz = std::cos(yaw);
    // Rounding can push the quotient slightly past 1, where acos would give NaN; the clamp
    // prevents that.
    const float cosine = std::clamp((fx * dx + fz * dz) / flat, -1.0f, 1.0f);
    c.targetDirRot = std::acos(cosine);
    // The side as the hit directions read it: a positive cross product is the left (2).
    const float side = fz * dx - fx * dz;
    // Ahead covers about 45.6 degrees to either side and behind begins at about 143 degrees; the
    // rest is split by side. Facing +z with the target at +x gives cosine 0 and side 1, so 2.
    c.targetDir = cosine > 0.7f ? 1 : cosine < -0.8f ? 3 : side > 0.0f ? 2 : 4;
}

// Returns true when m_request holds an action to play. It returns false while an earlier request
// still waits, when nothing newer has come in, when no action was chosen, or when the set lacks
// the standard action chosen.
bool CCharaAction::DecideAction() {
    ActionIncoming& in = m_incoming;
    const uint32_t current = m_current.serial;
    // The request slot is free once its serial is 0, is not after the highest serial that became
    // current, or is the current one. Deciding before that would overwrite a request still waiting
    // to be played.
    const bool stale = m_request.serial == 0 || !ActionSerialAfter(m_request.serial, m_highestCurrentSerial) ||
                       m_request.serial == current;
    // Serial 0 is input without a request of its own and always passes. The current serial passes
    // again too, so a running action can be decided anew, except when it is cancelable and ends on
    // finish.
    const bool newer = in.serial == 0 || ActionSerialAfter(in.serial, m_highestCurrentSerial) ||
                       (in.serial == current && !(m_current.cancelable != 0 && m_current.endOnFinish != 0));
    if (!stale || !newer) return false;
    // A named action that has played out, or did not start at all, is not asked for again. The
    // reference empties m_incoming itself, not a copy.
    if (in.serial != 0 && in.serial == current && m_current.cancelable != 0 && in.name != 0 &&
        (m_frame.motionLoopEnd != 0 || m_motionStarted == 0)) {
        in = ActionIncoming{};
    }
    ActionPart& r = m_request;
    const uint8_t category = in.category != 0 ? in.category : kActCategoryMove;
    r.category = category;
    r.lookAt[0] = in.lookAt[0];
    r.lookAt[1] = in.lookAt[1];
    r.target = in.target;
    r.targetPart = in.targetPart;
    r.targetMode = in.targetMode;
    r.updateAction = in.updateAction;
    r.noBlend = in.noBlend;
    r.ikWeight = 1.0f;
    r.ikFlags[0] = r.ikFlags[1] = 1;
    ActCondition& c = m_frame.condition;
    uint8_t id = 0;
    uint32_t name = 0;
    // Asked before movement and before named actions, so a victory takes their place, and the win
    // action goes before the end-of-battle one. Battle commands and hits do not ask it.
    auto victoryTest = [&]() -> bool {
        const bool anyDown = DecideYes(c.flags[kActFlagDown]) || DecideYes(c.flags[kActFlagDeath]) ||
                             DecideYes(c.flags[kActFlagRevival]) || DecideYes(c.flags[kActFlagUnused7]) ||
                             DecideYes(c.flags[kActFlagUnused8]);
        const bool timer = m_pActParam != nullptr && m_pActParam->m_victoryTimer > 0.0f;
        if ((timer || m_current.victory != 0) && !anyDown && !IsDown() && HasActionMotion(kActIdWin, 0)) {
            id = kActIdWin;
            r.cancelable = 0;
            r.endOnFinish = 1;
            return true;
        }
        if (m_pActParam != nullptr && m_pActParam->m_endBattleRequest != 0 && !anyDown &&
            HasActionMotion(kActIdEndBattle, 0)) {
            id = kActIdEndBattle;
            return true;
        }
        return false;
    };
    switch (category) {
        case kActCategoryMove:
        case kActCategoryMove2: {
            if (victoryTest()) break;
            const CActCfg* config = GetReadyActCfg();
            const uint8_t cur = m_current.actionId;
            const float diff = varo::WrapAnglePi(m_frame.wantedRotation.y - m_frame.rotation.y);
            // The circle action takes a standing, walking or running character round a wish of
            // more than 30 degrees, or more than the configured minimum if that is larger. A
            // quarter turn gives a turnRatio of 1, a half turn 2.
            if ((cur == 0 || cur == kActIdStand || cur == kActIdWalk || cur == kActIdRun) && config != nullptr &&
                (config->m_settings.flags & kDecideCfgCircle) != 0 && !DecideYes(c.flags[kActFlagUnused7]) &&
                !DecideYes(c.flags[kActFlagBackWalk]) && m_frame.wantedRotationSet != 0 &&
                std::fabs(diff) > std::fmax(config->m_settings.turnMinAngles[0], kDecideThirtyDegrees) &&
                HasActionMotion(kActIdCircle, 0)) {
                id = kActIdCircle;
                r.cancelable = 1;
                c.turnType = diff > 0.0f ? 1 : 2;
                c.circleRad = std::fabs(diff);
                r.turnRatio = std::fabs(diff) * 2.0f / kDecidePi;
                break;
            }
            DecideMovementAction(id, name);
            break;
        }
        case kActCategoryBattle:
            // A character that is down does not start the command: the movement decision chooses
            // the down action, and the command fields of the request stay untouched.
            if (DecideYes(c.flags[kActFlagDown]) || DecideYes(c.flags[kActFlagDeath]) || DecideYes(c.flags[kActFlagUnused7])) {
                DecideMovementAction(id, name);
                break;
            }
            // The handle, the name and the target copied earlier have to be in the request before
            // the two calls below, which read them from there.
            r.commandHandle = in.commandHandle;
            r.battleCommandName = in.commandName;
            r.lookTarget = in.lookTarget;
            DecideTakeCommandFixedTarget(r);
            c.cmdId = in.commandName;
            r.cancelable = 0;
            r.chainStartTime = in.chain != 0 ? 0.0f : -1.0f;
            DecideBattleCommand(r);
            id = kActIdAttack;
            break;
        case kActCategoryHit: {
            const HitReactionRequest& h = m_frame.pending;
            if ((h.fatal == 0 && DecideYes(c.flags[kActFlagDeath]) && h.gimmickHit == 0) || h.reviveCheck != 0) {
                if (h.forced != 0) {
                    // Revival is marked yes while down and death drop to 1, which reads as no. The
                    // movement decision then skips the down action and has the character get up.
                    c.flags[kActFlagRevival] = 2;
                    c.flags[kActFlagDown] = 1;
                    c.flags[kActFlagDeath] = 1;
                }
                DecideMovementAction(id, name);
                break;
            }
            if (h.knockDown != 0) {
                c.flags[kActFlagDown] = 2;
                DecideMovementAction(id, name);
                break;
            }
            // Later tests override earlier ones, so the order is the precedence: damage, guard,
            // avoid, guard reaction, status out, status in, water push. A guarded hit that also
            // sets a state ends as status in.
            id = kActIdDamage;
            if (h.guarded != 0) id = kActIdGuard;
            if (h.avoid != 0 || h.counter != 0) id = kActIdAvoid;
            if (h.guardReaction != 0) id = h.reflect != 0 ? kActIdGuardReactionReflect : kActIdGuardReaction;
            if (h.reflect != 0 && id == kActIdGuardReactionReflect) r.chainStartTime = 0.0f;
            // Removing comes before setting, so a record that does both ends with the flag at 2
            // and the status-in action.
            if (h.deleteState != 0) {
                id = kActIdStatusOut;
                c.deleteState[0] = h.stateMask[0];
                c.deleteState[1] = h.stateMask[1];
                if ((h.stateMask[0] & 0x1) != 0) c.flags[kActFlagUnused7] = 1;
                if ((h.stateMask[0] & 0x600) != 0) c.flags[kActFlagUnused8] = 1;
            }
            if (h.changeState != 0) {
                id = kActIdStatusIn;
                c.changeState[0] = h.stateMask[0];
                c.changeState[1] = h.stateMask[1];
                if ((h.stateMask[0] & 0x600) != 0) c.flags[kActFlagUnused8] = 2;
            }
            if (h.waterPush != 0) {
                id = kActIdWaterPush;
                m_changeRequest = 1;
                c.flags[kActFlagDown] = 1;
            }
            // Lets a second hit start the damage action over while it is already playing; a
            // critical hit takes both back below.
            r.restart = 1;
            r.repeat = 1;
            r.defaultStand = 0;
            r.lookAt[0] = 0;
            if (h.partBreak != 0) {
                c.flags[kActFlagBreakPart] = 2;
                c.partName = h.partName;
            }
            if (h.specialHit != 0) c.flags[kActFlagHitFunyaSpecial] = 2;
            if (h.guardBreak != 0) c.flags[kActFlagGuardBreak] = 2;
            if (h.guarded != 0) c.flags[kActFlagGuard] = 1;
            if (h.gimmickHit != 0) c.flags[kActFlagGimmickReact] = 2;
            if (h.critical != 0) {
                c.flags[kActFlagCritical] = 2;
                r.restart = r.repeat = 0;
            }
            if (h.chargeBreak != 0) c.flags[kActFlagChargeBreak] = 2;
            c.damageLv = h.damageLevel;
            // A fatal or stronger hit interrupts the current reaction, as level 3 over level 2
            // does. If the current level is already 4, the change is asked for but the action is
            // not started over.
            if (h.fatal != 0 || (m_current.category == kActCategoryHit && m_current.condition.damageLv < h.damageLevel)) {
                m_changeRequest = 1;
                if (m_current.condition.damageLv > 3) r.restart = r.repeat = 0;
            }
            if (h.fatal != 0) {
                c.flags[kActFlagDeath] = 2;
                c.damageLv = 4;
                c.flags[kActFlagHitSkill] = h.skillHit != 0 ? 2 : 1;
            }
            // Has to follow the fatal step, which raises the level to 4 and marks death; both lead
            // to down, and a guard no longer counts.
            if (DecideYes(c.flags[kActFlagDeath]) || c.damageLv > 3) {
                c.flags[kActFlagGuard] = 1;
                c.flags[kActFlagDown] = 2;
            }
            // The direction of the hit against the facing.
            const CActCfg* config = GetReadyActCfg();
            const bool keepFacing = config != nullptr && (config->m_settings.flags & kDecideCfgKeepFacing) != 0;
            const float yaw = m_frame.rotation.y;
            float hitYaw = h.hitYawOrX;
            // hitYaw points the way the push goes. Within 90 degrees of the facing, the hit came
            // from behind and the body is turned along the push. Otherwise moveDir stays 4 and the
            // step further down turns the body to the attacker: with hitYaw 3.0 and facing 0, the
            // new facing is about -0.14.
            if (h.directionMode == 2) {
                c.moveDir = 4;
                if (std::fabs(varo::WrapAnglePi(hitYaw - yaw)) < kDecidePi * 0.5f) {
                    // Hit from behind: the back turns square to the hit.
                    c.moveDir = 8;
                    if (!keepFacing) {
                        m_frame.rotation.y = varo::WrapAnglePi(hitYaw);
                        m_frame.wantedRotation.y = m_frame.rotation.y;
                        r.updateAction = 1;
                    }
                }
            } else if (h.directionMode == 1) {
                // A hit from a point sets one of four directions and does not turn the body. A
                // push within about 36 degrees of the facing is from behind (8), one beyond about
                // 120 degrees is from the front (4), and the rest is 2 or 1 by side. Height is
                // part of the normalized push, so a steep hit tends towards the sides.
                const varo::TVector3 push = varo::NormalizeVec3(
                    varo::SubVec3(m_frame.position, varo::TVector3(h.hitYawOrX, h.hitY, h.hitZ)));
                const varo::TVector3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
                const float cosine = varo::DotVec3(push, forward);
                hitYaw = DecideYawOf(push);
                if (cosine >= 0.807f) {
                    c.moveDir = 8;
                } else if (cosine > -0.507f) {
                    c.moveDir = varo::CrossVec3(forward, push).y > 0.0f ? 2 : 1;
                } else {
                    c.moveDir = 4;
                }
            } else if (h.directionMode == 3) {
                c.moveDir = 8;
            }
            if (!keepFacing && h.directionMode == 2 && c.moveDir == 4) {
                // A reaction that faces the attacker turns to it at once.
                m_frame.rotation.y = varo::WrapAnglePi(hitYaw + kDecidePi);
                m_frame.wantedRotation.y = m_frame.rotation.y;
                r.updateAction = 1;
            }
            c.moveLv = kCharaMoveStand;
            r.moveDir = varo::TVector3(std::sin(m_frame.rotation.y), 0.0f, std::cos(m_frame.rotation.y));
            // Overrides what PrepareKnockBack set, because the yaw found from the attacker came
            // only after it. It is the push direction, not the facing turned above.
            m_knockBack.pushYaw = hitYaw;
            // Sets the timer again so that the victory test can still succeed after the damage
            // action has replaced the win.
            if (m_current.actionId == kActIdDamage && m_pActParam != nullptr && m_current.victory != 0)
                m_pActParam->m_victoryTimer = 1.0f;
            m_frame.hasPending = 0;
            break;
        }
        case kActCategoryNamed:
            if (victoryTest()) break;
            name = in.name;
            r.defaultStand = 1;
            r.endOnFinish = in.endOnFinish;
            r.playOnce = in.once;
            r.restart = in.restart;
            r.target = in.target;
            // Standard ids also arrive as names. Idle is treated as movement and marked neutral,
            // which the idle step of the movement decision looks for to let it play to its end.
            if (name == kActIdIdle) {
                r.category = kActCategoryMove;
                r.neutral = 1;
                r.cancelable = 1;
                id = kActIdIdle;
                name = 0;
            } else {
                // A name that maps to a standard id is cleared so that the action is looked up by
                // id. Any other name stays and plays as the free action.
                const uint8_t standard = ActNameToId(name);
                id = standard != 0 ? standard : kActIdFree;
                if (standard != 0) name = 0;
            }
            break;
        default:
            id = 0;
            break;
    }
    // After the decision: the situation and the wishes go into the request.
    if (m_current.actionId == kActIdRunTurn && m_frame.motionLoopEnd == 0) c.moveLv = kCharaMoveRun;
    r.condition = c;
    r.destination = r.forcedMove != 0 ? r.destination : m_frame.goalPosition;
    if (r.lockMove == 0) r.moveDir = m_frame.moveDir;
    r.wantedRotation = m_frame.wantedRotation;
    // Mode 0 sets the move speed and mode 1 the rotation speed, while mode 2 is a factor on the
    // adjusted move speed, so 1.5 asks for half as much again. A value of 0 or less changes
    // nothing.
    if (in.requestedSpeed > 0.0f) {
        if (in.speedMode == 0) r.moveSpeed = in.requestedSpeed;
        if (in.speedMode == 1) r.rotationSpeed = in.requestedSpeed;
        if (in.speedMode == 2) r.moveSpeed = GetAdjustedMoveSpeed() * in.requestedSpeed;
    }
    if (m_current.actionId == kActIdDown && r.victory != 0 && m_pActParam != nullptr) m_pActParam->m_victoryTimer = 1.0f;
    // Written into the request's copy, not the frame's condition; 0 means the same action goes on.
    r.condition.changeAct = id != m_current.actionId ? id : 0;
    // SetupRequestAction can change both speeds, so they are saved first. The move speed is put
    // back only where the action data has none above 0: a walk keeps 1.26 with data at 0, but not
    // with data at 1.4. A rotation speed above 0 is put back in either case.
    const float keptMoveSpeed = r.moveSpeed;
    const float keptRotationSpeed = r.rotationSpeed;
    SetupRequestAction(r, id, name);
    // A speed the decision chose holds over the data's own.
    if (keptMoveSpeed > 0.0f && (r.actionData == nullptr || r.actionData->moveSpeed <= 0.0f)) r.moveSpeed = keptMoveSpeed;
    if (keptRotationSpeed > 0.0f) r.rotationSpeed = keptRotationSpeed;
    r.serial = in.serial;
    // A standard action the set does not have would play nothing: the current action stays.
    if (id != 0 && name == 0 && r.actionData == nullptr && r.mode == kActModePlain) {
        // The id is cleared so that the request does not name an action it has no data for.
        r.actionId = 0;
        return false;
    }
    return id != 0;
}

// Replaces the whole incoming request, so a wish not yet decided is lost. The new serial lets it
// pass DecideAction's check and is returned so the caller can recognize the move. The destination
// is acted on in the movement decision, after its down and revival steps, so a character that is
// down does not set off.
uint32_t CCharaAction::RequestMoveToPosition(const varo::TVector3& destination, float duration, float arcHeight,
                                             float exponent) {
    m_incoming = ActionIncoming{};
    m_incoming.serial = NextActionSerial();
    m_incoming.moveToPosition = 1;
    m_incoming.destination = destination;
    m_incoming.forcedMoveDuration = duration;
    m_incoming.arcHeight = arcHeight;
    m_incoming.arcExponent = exponent;
    return m_incoming.serial;
}

}  // namespace vesk

// Action start and motion playback of CCharaAction: an action's data copied into its part, the
// blend taken from the interpolation table, and one motion, a blended pair or a main motion with
// extra motions started on the owner's animation. Nothing plays without an animation component
// or a loaded set; a motion the model lacks gives a 0 handle and a part whose motion did not start.
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/runtime/random_channels.h"
#include "game/data/chara/action_kind.h"
#include "game/data/battle/act_condition.h"
#include "game/data/chara/fly_height_table.h"
#include "game/chara/action/action_weapon.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_queries.h"
#include "game/chara/model_ik.h"

namespace vesk {
using varo::operator""_h;

namespace action_motion_detail {

// The character's main motion plays on track 0. The weapon's own motion uses the same number, but
// on the weapon's player, so the two do not replace each other.
constexpr uint8_t kActMotTrackMain = 0;
constexpr uint8_t kActMotTrackSecond = 1;
constexpr uint8_t kActMotTrackExtra = 20;
// The set flag ("NO_ATTACK_TURN") under which a command action's own NO_ATTACK_TURN is not taken.
constexpr uint32_t kActCfgNoAttackTurn = 0x10;
constexpr float kActTurnRatioPerRadian = 0.63661975f;  // 2 / pi: a right angle turns fully

// The main track's entry of a handle, or null.
varo::PLAY_MANAGE_INFO* ActMotEntry(varo::gmdCAnimation* animation, uint32_t handle) {
    // A missing component, a missing player and handle 0 all end in null, so callers can pass the
    // result of a failed start and test only this pointer.
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    return player != nullptr && handle != 0 ? player->GetEntry(handle) : nullptr;
}

// The bow's draw motions on weapon tracks 1 to 3: bent, held, drawn.
const uint32_t kActBowMotions[3] = {"弓_たわみ1L"_h, "弓_t"_h, "弓_引く1L"_h};
// Index for index with kActBowMotions: the held motion starts at full weight, the bent and drawn
// ones almost at nothing.
constexpr float kActBowStartWeights[3] = {0.01f, 1.0f, 0.01f};

float ActMotBlendSeconds(float frames) {
    // A zero or negative frame count becomes 0 seconds, so the new motion cuts in without a blend.
    return frames > 0.0f ? frames / CCharaAction::kBlendFramesPerSecond : 0.0f;
}

}  // namespace action_motion_detail

using namespace action_motion_detail;

// ---- look-ups into the set ----

const CBasicActData* CCharaAction::FindActionData(uint32_t nameOrId) const {
    return FindActionData(nameOrId, nullptr);
}

// The key may be an action id (up to kActIdFree), the hash of a standard action name, or the hash
// of a name that only the set knows.
const CBasicActData* CCharaAction::FindActionData(uint32_t nameOrId, const ActCondition* state) const {
    const CActCfg* set = GetReadyActCfg();
    if (set == nullptr || nameOrId == 0) return nullptr;
    // A standard action name stands for its id.
    const uint8_t id = nameOrId > kActIdFree ? ActNameToId(nameOrId) : static_cast<uint8_t>(nameOrId);
    // ActNameToId gives 0 for a name that is not standard. The hash itself is then the key, so a
    // set's own action names are found too.
    return set->FindBasicAct(id != 0 ? id : nameOrId, state);
}

const CSeqAction* CCharaAction::FindSeqAction(uint32_t key) const {
    const CActCfg* set = GetReadyActCfg();
    return set != nullptr && key != 0 ? set->FindSeqAction(key) : nullptr;
}

const CScriptAction* CCharaAction::FindScriptAction(uint32_t key) const {
    const CActCfg* set = GetReadyActCfg();
    return set != nullptr && key != 0 ? set->FindScriptAction(key) : nullptr;
}

const ACT_MULTI_MOT_INFO* CCharaAction::FindMultiMotInfo(uint32_t key) const {
    const CActCfg* set = GetReadyActCfg();
    return set != nullptr && key != 0 ? set->FindMultiMotInfo(key) : nullptr;
}

const CActKnockBackParam* CCharaAction::FindKnockBackParam(uint32_t key) const {
    const CActCfg* set = GetReadyActCfg();
    // Unlike the other look-ups here, key 0 is not turned away but handed to the set.
    return set != nullptr ? set->FindKnockBackParam(key) : nullptr;
}

const CActInterpData* CCharaAction::FindActionInterp(const ActionPart& previous, const ActionPart& next) const {
    const CActCfg* set = GetReadyActCfg();
    if (set == nullptr) return nullptr;
    // The side being left is keyed by the motion that really plays, which can be a between motion.
    // The side being entered is keyed by the motion it asks for. On both sides the id in the
    // action data comes before the part's own id.
    const CActCfg::InterpKey from{previous.actionData != nullptr ? previous.actionData->actionId : previous.actionId,
                                  previous.playingMotion};
    const CActCfg::InterpKey to{next.actionData != nullptr ? next.actionData->actionId : next.actionId, next.motion};
    return set->FindInterp(from, to);
}

// ---- motion state ----

bool CCharaAction::IsMainMotionOver() {
    varo::PLAY_MANAGE_INFO* entry = ActMotEntry(GetAnimation(), m_mainMotion);
    // Nothing playing counts as over: a lost entry, an entry without a motion, or a motion the
    // model lacks. Code that waits for the end therefore does not hang on a motion that never
    // started.
    if (m_motionStarted == 0 || entry == nullptr || entry->m_motionHash == 0) return true;
    return entry->m_reachedEnd != 0;
}

// Asking changes the answer: the loop count seen is stored, so each wrap is reported to one call
// only. A second call in the same frame gets false.
bool CCharaAction::DidMainMotionWrap() {
    varo::PLAY_MANAGE_INFO* entry = ActMotEntry(GetAnimation(), m_mainMotion);
    if (entry == nullptr) return false;
    // A handle seen for the first time only sets the base count. If it is first seen at loop count
    // 3, this call gives false, and the next call gives true once the count is 4.
    if (m_lastLoopMotion != m_mainMotion) {
        m_lastLoopMotion = m_mainMotion;
        m_lastLoopCount = entry->m_loopCount;
        return false;
    }
    const bool wrapped = entry->m_loopCount != m_lastLoopCount;
    m_lastLoopCount = entry->m_loopCount;
    return wrapped;
}

// ---- playing ----

uint32_t CCharaAction::PlayActionMotion(uint32_t nameHash, uint32_t flags, float blendFrames, float chainStart) {
    varo::gmdCAnimation* animation = GetAnimation();
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    if (player == nullptr || nameHash == 0) return 0;
    // The substitute is taken before the comparison below, because a running entry holds the hash
    // that was really played, not the name that was asked for.
    const uint32_t motion = SubstituteMotion(nameHash);
    if (varo::PLAY_MANAGE_INFO* running = ActMotEntry(animation, m_mainMotion)) {
        if (running->m_motionHash != motion || (flags & kActPlayRestart) != 0) {
            m_previousMainMotion = running->m_motionHash;
        } else {
            // The same motion without a restart keeps running; only its play-once bit follows.
            running->m_playFlags = (running->m_playFlags & ~kActPlayOnce) | (flags & kActPlayOnce);
            // This way out skips the blend, the seeks and the stop of the second motion, so asking
            // for the same motion again does not disturb it.
            m_sameMotion = 1;
            return m_mainMotion;
        }
    }
    // With no entry on the player there is no pose to blend from. This must be asked before
    // PlayAnime, which would add an entry of its own.
    if (player->GetLowestEntry(nullptr) == 0) blendFrames = 0.0f;
    uint32_t handle = 0;
    animation->PlayAnime(&handle, motion, flags, kActMotTrackMain, 0, 0);
    m_mainMotion = handle;
    // The partner of an earlier blended pair sits on its own track, so replacing the main motion
    // does not end it. It has to be stopped here.
    if (m_secondMotion != 0) {
        player->Stop(m_secondMotion, true);
        m_secondMotion = 0;
    }
    animation->SetBlend(ActMotBlendSeconds(blendFrames), (flags & kActPlayBlend) != 0 ? 1 : 0);
    // A negative chainStart means there is no chain start to seek to; 0 is a real value and does
    // seek.
    if (chainStart >= 0.0f && handle != 0)
        animation->SeekToMotionEvent(handle, "OnEventChainMotStart"_h, chainStart);
    if (m_current.actionId == kActIdStatusIn && ((m_frame.condition.state[0] & 0x400) != 0 ||
                                                 (m_frame.condition.state[0] & (1ull << 56)) != 0) && handle != 0)
        animation->SeekToMotionEvent(handle, "OnEventStateMotStart"_h, 0.0f);
    varo::PLAY_MANAGE_INFO* entry = ActMotEntry(animation, handle);
    if (entry != nullptr) {
        // Hash and progress are read back from the entry after the chain and state seeks, so the
        // stored progress includes the position those seeks chose.
        m_motionId = entry->m_motionHash;
        m_motionProgress = entry->GetNormalizedPosition();
        animation->SeekToMotionEvent(handle, "OnEventMotStartForce"_h, 0.0f);
    }
    // A handle alone is not enough: the model must also have the motion. With 0 here
    // IsMainMotionOver answers true at once and PlayWeaponMotion falls back to the weapon's
    // standing motion.
    m_motionStarted = handle != 0 && HasMotion(motion, GetObject()) ? 1 : 0;
    m_sameMotion = entry != nullptr && entry->m_motionHash == motion ? 1 : 0;
    return handle;
}

uint32_t CCharaAction::PlayMultiMotion(uint32_t nameHash, const ACT_MULTI_MOT_INFO& info, uint32_t flags,
                                       float blendFrames) {
    // The main motion comes first because the extra ones need its handle as their parent and its
    // position to line up with. The result is the main handle, whether or not any extra motion
    // started.
    const uint32_t main = PlayActionMotion(nameHash, flags, blendFrames, -1.0f);
    varo::gmdCAnimation* animation = GetAnimation();
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    varo::PLAY_MANAGE_INFO* mainEntry = ActMotEntry(animation, main);
    if (player == nullptr || mainEntry == nullptr) return main;
    mainEntry->m_groupLeader = 1;
    // The count comes from data, so it is cut to the array's capacity before it is used as an
    // index.
    const uint32_t count = info.count < ACT_MULTI_MOT_INFO::kMotionCapacity ? info.count : ACT_MULTI_MOT_INFO::kMotionCapacity;
    for (uint32_t i = 0; i < count; ++i) {
        // An empty slot is skipped but keeps its track: with slot 1 empty, slot 2 still plays two
        // tracks past the first extra one.
        if (info.motions[i] == 0) continue;
        uint32_t handle = 0;
        animation->PlayAnime(&handle, SubstituteMotion(info.motions[i]), flags, static_cast<uint8_t>(kActMotTrackExtra + i), 0, 0);
        varo::PLAY_MANAGE_INFO* extra = ActMotEntry(animation, handle);
        if (extra == nullptr) continue;
        extra->m_syncParent = main;
        extra->m_syncMotionHash = nameHash;
        extra->m_reachedEnd = 0;
        // Only the first extra motion is heard at the start. The others run at weight 0 and add
        // nothing to the pose until their weight is raised.
        extra->m_weight = i == 0 ? 1.0f : 0.0f;
        extra->m_followParent = (info.flags & ACT_MULTI_MOT_INFO::kSyncRate) != 0 ? 1 : 0;
        if ((flags & kActPlaySyncPosition) != 0) {
            // The extra motion starts at the same share of its own length as the main one. With
            // frames 10 to 50 and the main motion at 0.25, it starts at 10 + 40 * 0.25 = 20.
            const float span = static_cast<float>(extra->m_endFrame) - static_cast<float>(extra->m_startFrame);
            extra->m_frame = extra->m_startFrame + span * mainEntry->GetNormalizedPosition();
        }
    }
    return main;
}

float CCharaAction::PlayBlendMotions(uint32_t nameHash, uint32_t secondHash, float weight, uint32_t flags,
                                     float blendFrames) {
    // The weight is the first motion's share, and the second's share is returned: 0.7 plays the
    // pair at 0.7 and 0.3 and gives back 0.3. Without a player the result is 0.
    varo::gmdCAnimation* animation = GetAnimation();
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    if (player == nullptr) return 0.0f;
    const uint32_t motion = SubstituteMotion(nameHash);
    if (varo::PLAY_MANAGE_INFO* running = ActMotEntry(animation, m_mainMotion);
        running != nullptr && running->m_motionHash == motion && (flags & kActPlayRestart) == 0)
        return 1.0f - weight;
    // Asked before the two starts below, since afterwards the player would hold the new entries
    // and a first motion would blend from nothing.
    const bool hadEntry = player->GetLowestEntry(nullptr) != 0;
    uint32_t first = 0, second = 0;
    animation->PlayAnime(&first, motion, flags, kActMotTrackMain, 0, 0);
    animation->PlayAnime(&second, SubstituteMotion(secondHash), flags, kActMotTrackSecond, 0, 0);
    if (varo::PLAY_MANAGE_INFO* a = ActMotEntry(animation, first)) a->m_weight = weight;
    if (varo::PLAY_MANAGE_INFO* b = ActMotEntry(animation, second)) b->m_weight = 1.0f - weight;
    m_mainMotion = first;
    m_secondMotion = second;
    animation->SetBlend(hadEntry ? ActMotBlendSeconds(blendFrames) : 0.0f, (flags & kActPlayBlend) != 0 ? 1 : 0);
    // Both halves must have started; if either handle is 0 the whole pair counts as not started.
    m_motionStarted = first != 0 && second != 0 ? 1 : 0;
    return 1.0f - weight;
}

varo::CObject* CCharaAction::FindBattleWeaponObject() const {
    // Kinds 5 to 8 play on the second weapon, the others on the first.
    const uint32_t slot = m_battleWeaponKind >= 5 && m_battleWeaponKind <= 8 ? 1 : 0;
    return m_weaponObjects[slot] != 0 ? varo::FindObjectBySearchHandle(m_weaponObjects[slot]) : nullptr;
}

// Reads m_motionStarted and the part's playingMotion, so it must run after the character's motion
// was started and recorded. False means there was no weapon or no player; falling back to the
// standing motion still gives true.
bool CCharaAction::PlayWeaponMotion(ActionPart& part) {
    varo::CObject* weapon = FindBattleWeaponObject();
    varo::gmdCAnimation* animation = weapon != nullptr ? varo::FindAnimation(weapon) : nullptr;
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    if (player == nullptr) return false;
    const uint32_t motion = part.playingMotion;
    // Cleared up front, so that it is 1 only when this call itself started the three bow motions.
    m_bowMotions = 0;
    if (part.category == kActCategoryBattle && m_motionStarted != 0 && motion != 0) {
        // The weapon looks for a motion of the same hash as the character's, on its own model.
        if (HasMotion(motion, weapon)) {
            animation->PlayAnime(&m_weaponMotion, motion, 0, kActMotTrackMain, 0, 0);
            return true;
        }
        if (m_battleWeaponKind == kActWeaponKindBow) {
            // A bow without the character's motion draws with its three bow motions over its own.
            if (varo::PLAY_MANAGE_INFO* main = ActMotEntry(animation, m_weaponMotion)) main->m_groupLeader = 1;
            for (uint32_t i = 0; i < 3; ++i) {
                uint32_t handle = 0;
                // Tracks 1 to 3 lie beside track 0, where the bow's own motion keeps running as
                // the parent of these three.
                animation->PlayAnime(&handle, kActBowMotions[i], 0, static_cast<uint8_t>(1 + i), 0, 0);
                varo::PLAY_MANAGE_INFO* entry = ActMotEntry(animation, handle);
                if (entry == nullptr) continue;
                entry->m_syncParent = m_weaponMotion;
                entry->m_syncMotionHash = motion;
                entry->m_reachedEnd = 0;
                entry->m_weight = kActBowStartWeights[i];
            }
            m_bowMotions = 1;
            return true;
        }
    }
    // Reached outside battle actions, when the character's motion did not start, and when a weapon
    // other than a bow lacks the motion.
    animation->PlayAnime(&m_weaponMotion, "立ち1L"_h, 0, kActMotTrackMain, 0, 0);
    return true;
}

bool CCharaAction::PlayActionInPart(ActionPart& part, uint32_t nameHash, float blendFrames, bool loopPhase) {
    // A name is tried as a script action first, then as action data, and otherwise played as a
    // bare motion name. With data, the part takes over its movement, turning, look-at and jump
    // settings before the motions start. A script returns true even if its run failed; the other
    // two ways return whether the motion started.
    const CBasicActData* data = FindActionData(nameHash);
    part.playedData = data;
    part.motionsUsed = 0;
    if (const CScriptAction* script = FindScriptAction(nameHash)) {
        // A script action is bound to the part and run once; a call that does not run marks the
        // part script-failed, which ends it at its next end test.
        part.scriptAction = script;
        // A part that runs a sequence keeps that mode, so the script counts as one step of it and
        // not as the whole action.
        if (part.mode != kActModeSequence) part.mode = kActModeScript;
        part.scriptResult = ActionPart::ScriptResult{};
        part.scriptFailed = RunScriptAction(part) ? 0 : 1;
        return true;
    }
    // The blend leads from what this part last played, or from the previous action if it has
    // played nothing yet. This is a reference, so playingMotion must not change before the
    // interpolation look-up below.
    const ActionPart& from = part.playingMotion != 0 ? part : m_previous;
    float blend = blendFrames;
    if (data != nullptr) {
        const uint64_t attr = data->attributes;
        part.lockMove = (attr & kActAttrLockMove) != 0 ? 1 : 0;
        // Without the lock the part takes the present move direction. With it, the part keeps the
        // direction it already held, which UpdateActionMovement then follows.
        if (part.lockMove == 0) part.moveDir = m_MoveDir;
        // 2. Speeds and whether they hold over the movement's own.
        if (data->moveSpeed >= 0.0f) part.moveSpeed = data->moveSpeed;
        part.forceMoveSpeed = (attr & kActAttrForceMoveSpeed) != 0 ? 1 : 0;
        // UpdateActionMovement uses this speed from 0 upwards, so -1 stands for none, while a
        // forced speed of 0 really holds the character still.
        part.forcedMoveSpeed = part.forceMoveSpeed != 0 ? part.moveSpeed : -1.0f;
        // A negative turn speed in the data leaves the part's turn speed and its force flag as
        // they were.
        if (data->moveTurnSpeed >= 0.0f) {
            part.rotationSpeed = data->moveTurnSpeed;
            part.forceRotationSpeed = (attr & kActAttrForceRotSpeed) != 0 ? 1 : 0;
        }
        // 3. Motion movement.
        const bool dataForcesMove = part.actionData != nullptr && (part.actionData->attributes & kActAttrForceMove) != 0;
        // part.actionData is the part's own action and data the one played now. If the part's
        // action forces movement, a step played inside it cannot switch that off.
        if (!dataForcesMove) part.forceMove = (attr & kActAttrForceMove) != 0 ? 1 : 0;
        part.noMotionMove = (attr & kActAttrNoMotMove) != 0 ? 1 : 0;
        part.noMotionRotation = (attr & kActAttrNoMotRot) != 0 ? 1 : 0;
        part.addMotionMove = (attr & kActAttrAddMotMove) != 0 ? 1 : 0;
        part.interpForceMove = (attr & kActAttrInterpForceMove) != 0 ? 1 : 0;
        part.rotMotTurn = (attr & kActAttrRotMotTurn) != 0 ? 1 : 0;
        // 4. A motion that turns by its look target turns by the share of a right angle the
        // target lies off the facing.
        if ((attr & kActAttrCheckMotMoveRateRot) != 0 && part.lookTarget != 0) {
            if (const varo::CObject* aim = FindActTargetObject(part.lookTarget)) {
                const varo::TVector3 at = aim->GetLocalPos();
                const float toward = std::atan2(at.x - m_frame.position.x, at.z - m_frame.position.z);
                // The absolute angle makes left and right alike. A target 45 degrees off gives
                // 0.785 * 0.637 = 0.5, and one straight behind gives 2, as the ratio is not capped
                // here.
                part.turnRatio = std::fabs(varo::WrapAnglePi(toward - m_frame.rotation.y)) * kActTurnRatioPerRadian;
            }
        }
        // 5. A quick turn turns to the target yaw at once.
        if ((attr & kActAttrQuickTurn) != 0) {
            m_turnGoal = part.targetYaw;
            // The goal needs this flag to take effect: while it is set, RotateTowards uses at
            // least the set's quick turn speed.
            m_turning = 1;
        }
        // 6. Targets and turning.
        part.turnToTarget |= (attr & kActAttrTurnTarget) != 0 ? 1 : 0;
        // These flags are only added, so a wish already set on the part survives an action that
        // does not have the attribute.
        part.moveToTarget |= (attr & kActAttrMoveTarget) != 0 ? 1 : 0;
        part.moveFront |= (attr & kActAttrMoveFront) != 0 ? 1 : 0;
        part.adjustMoveLength = (attr & kActAttrAdjustMoveLength) != 0 ? 1 : 0;
        part.motionDirFromRotation = (attr & kActAttrMotDirNowRot) != 0 ? 1 : 0;
        // Comes after the flag was added above, so an action with both attributes ends up not
        // turning to its target.
        if ((attr & kActAttrEndTurnTarget) != 0) part.turnToTarget = 0;
        // 7. Look-at: the target, or a point of the action's look-at entry turned with the
        // character as it stands now.
        if ((attr & kActAttrLookAtTarget) != 0) {
            part.lookAt[0] = 1;
            part.lookAtPointOn = 0;
            part.lookAtIndex = -1;
            const CActCfg* set = GetReadyActCfg();
            const ACT_LOOK_AT_INFO* info =
                set != nullptr && data->lookAt != CBasicActData::kNoLookAt ? set->GetLookAtInfo(data->lookAt) : nullptr;
            if (info != nullptr) {
                part.lookAtIndex = info->target;
                const uint32_t count = info->pointCount < 3 ? info->pointCount : 3;
                // Guards the modulo below against a count of 0; without a random channel the first
                // point is taken.
                if (count != 0) {
                    varo::IRand* random = varo::GetRandomChannel(0);
                    const float* point = info->points[random != nullptr ? random->Rand(0) % count : 0];
                    const float yaw = m_CurrentRot.y;
                    const float c = std::cos(yaw), s = std::sin(yaw);
                    // Turns the point from the character's space into the world. At yaw 90 degrees
                    // a point 2 ahead (0, h, 2) lands at x + 2 with z unchanged. The result is a
                    // fixed place that does not follow later turns.
                    part.lookAtPoint = varo::TVector3(m_frame.position.x + point[0] * c + point[2] * s,
                                                      m_frame.position.y + point[1],
                                                      m_frame.position.z - point[0] * s + point[2] * c);
                    part.lookAtPointOn = 1;
                }
            }
        }
        // Placed after the look-at block so that the disabling attribute wins when an action has
        // both.
        if ((attr & kActAttrDisableTargetLookAt) != 0) {
            part.lookAt[0] = 0;
            part.lookAtDisabled = 1;
        }
        // 8. A battle command's NO_ATTACK_TURN keeps the facing unless the set lets attacks turn.
        if (part.category == kActCategoryBattle && (attr & kActAttrNoAttackTurn) != 0) {
            const CActCfg* set = GetReadyActCfg();
            part.noAttackTurn = set == nullptr || (set->m_settings.flags & kActCfgNoAttackTurn) == 0 ? 1 : 0;
        }
        part.motMoveY = (attr & kActAttrMotMoveY) != 0 ? 1 : 0;
        // RotateTowards knows 1 (towards smaller yaw) and 2 (towards larger yaw). Any other value
        // becomes 0, the shorter way round.
        part.forceTurnSide = data->forcedTurn == 1 || data->forcedTurn == 2 ? static_cast<uint8_t>(data->forcedTurn) : 0;
        if (m_pActParam != nullptr) {
            // Switching off clears the mode only if it is the one this action names, so a mode set
            // by something else stays.
            if (data->fpModeHash != 0 && data->fpModeOn != 0) m_pActParam->m_fpMode = data->fpModeHash;
            else if (data->fpModeHash != 0 && m_pActParam->m_fpMode == data->fpModeHash) m_pActParam->m_fpMode = 0;
        }
        if (data->downTime > 0.0f) {
            m_downTime = data->downTime;
            part.condition.flags[kActFlagDown] = 2;
        }
        if ((attr & kActAttrJump) != 0) {
            part.jump = 1;
            // A scale of 0 means no scaling: a height of 2 becomes 3 at scale 1.5, but stays 2 at
            // scale 0.
            m_jumpHeight = m_jumpScale != 0.0f ? data->jumpOrFly * m_jumpScale : data->jumpOrFly;
            part.jumpValue = data->jumpC;
            if (part.category == kActCategoryHit) part.endsAtFlyTopAndGround = 1;
        } else {
            // The part may still carry the jump of an action it played before, so an action
            // without the attribute clears it; -1 marks that there is no jump height.
            part.jump = 0;
            m_jumpHeight = -1.0f;
            part.jumpValue = 0.0f;
        }
        if (m_pActParam != nullptr) {
            // Tested after the action's own mode change above, so an action that leaves FLY_MODE
            // also drops the fly height in the same call.
            if (m_pActParam->m_fpMode != "FLY_MODE"_h) m_pActParam->m_flyHeight = 0.0f;
            else if (m_pActParam->m_jumpHeight > 0.0f) m_pActParam->m_flyHeight = m_pActParam->m_jumpHeight;
            if ((attr & kActAttrFly) != 0) {
                m_pActParam->m_fpMode = "FLY_MODE"_h;
                // The field that holds the jump height of a jump holds the fly height here; 0 asks
                // for a random height from the "middle" row.
                if (data->jumpOrFly != 0.0f) m_pActParam->m_flyHeight = data->jumpOrFly;
                else m_pActParam->m_flyHeight = PickFlyHeight("middle"_h, varo::GetRandomChannel(0));
            }
        }
        // A copy carries the wanted motion and data into the look-up, while the part itself still
        // names the motion it is leaving.
        ActionPart target = part;
        target.motion = data->motions[0].nameHash;
        target.actionData = data;
        const CActInterpData* interp = FindActionInterp(from, target);
        if (interp != nullptr) {
            // An entry with 0 frames keeps the blend the caller gave. A via motion is only noted
            // here; StartPartAction is what plays it in place of the part's motion.
            if (interp->frames > 0.0f) blend = interp->frames;
            if (interp->via != 0) part.betweenMotion = interp->via;
        }
        // While the blend runs, UpdateActionMovement sets move speed and turn speed to 0 for a
        // part with this flag.
        part.blendStopsMove = interp != nullptr && interp->flag != 0 ? 1 : 0;
        uint32_t flags = (attr & kActAttrLoop) != 0 ? 0 : kActPlayOnce;
        if ((attr & kActAttrRestart) != 0 || part.restart != 0) flags |= kActPlayRestart;
        const uint32_t count = data->motionCount < CBasicActData::kMotionCapacity ? data->motionCount : CBasicActData::kMotionCapacity;
        for (uint32_t i = 0; i < count; ++i) {
            const ACT_MOT_ENTRY& entry = data->motions[i];
            // The first empty name ends the list, unlike the slots of a multi-motion set, where an
            // empty one is skipped.
            if (entry.nameHash == 0) break;
            uint32_t entryFlags = flags;
            // The entry's flag lets this one motion play on even though the action as a whole is
            // not looped.
            if (entry.flag != 0) entryFlags &= ~kActPlayOnce;
            if (const ACT_MULTI_MOT_INFO* info = FindMultiMotInfo(entry.nameHash)) {
                part.motionsUsed |= static_cast<uint8_t>(1u << i);
                PlayMultiMotion(entry.nameHash, *info, entryFlags, blend);
            } else {
                PlayActionMotion(entry.nameHash, entryFlags, blend, part.chainStartTime);
            }
        }
        part.visible = data->visible;
        part.playingMotion = data->motions[0].nameHash;
    } else {
        // A bare motion name brings no settings, so what an earlier action left in the part is
        // reset and does not carry over.
        part.lockMove = part.forceMoveSpeed = part.jump = 0;
        part.forcedMoveSpeed = -1.0f;
        // loopPhase matters only for a bare motion name; with action data the loop attribute
        // decides.
        uint32_t flags = loopPhase ? 0 : kActPlayOnce;
        if (part.restart != 0) flags |= kActPlayRestart;
        PlayActionMotion(nameHash, flags, blend, -1.0f);
        part.playingMotion = nameHash;
    }
    part.started = 1;
    // Must stay last: it compares the weapon's motions with the playingMotion and m_motionStarted
    // set above.
    PlayWeaponMotion(part);
    return m_motionStarted != 0;
}

void CCharaAction::StartPartAction(ActionPart& part, float blendFrames, uint8_t interpKind, float chainStart) {
    // Scripts and sequence steps leave early, so the play flags and foot IK settings below are for
    // a part that plays its own motion directly.
    if (part.mode == kActModeScript) {
        if (!RunScriptAction(part)) part.scriptFailed = 1;
        return;
    }
    if (part.mode == kActModeSequence) {
        StartSequenceStep(part, blendFrames);
        return;
    }
    // A between motion goes first, and the chosen one is what playingMotion records, so the next
    // interpolation look-up starts from the motion really shown.
    const uint32_t motion = part.betweenMotion != 0 ? part.betweenMotion : part.motion;
    uint32_t flags = 0;
    // With blendOverride set, the flags start empty: no play-once bit and no blend bit. Only the
    // restart and forced-move rules below can still add to them.
    if (part.blendOverride == 0) {
        // A looped action plays on; anything else (a between motion, a named one-shot) once.
        const bool looped = part.actionData != nullptr ? (part.actionData->attributes & kActAttrLoop) != 0 && part.betweenMotion == 0
                                                       : part.playOnce == 0 && part.category != kActCategoryNamed;
        // The default stand keeps running even if its data has no loop attribute.
        const bool standing = part.defaultStand != 0 && part.betweenMotion == 0 && part.category != kActCategoryNamed;
        if (!looped && !standing) flags |= kActPlayOnce;
        // A named action without data does not count as looped above and so received the play-once
        // bit. It is taken back here unless the part asks to play once.
        if (part.actionData == nullptr && part.category == kActCategoryNamed && part.playOnce == 0) flags &= ~kActPlayOnce;
        if (interpKind == 2) flags |= kActPlayBlend;
        if (interpKind == 3) flags |= kActPlayBlend | kActPlaySyncPosition;
    }
    if (part.restart != 0 || (part.actionData != nullptr && (part.actionData->attributes & kActAttrRestart) != 0))
        flags |= kActPlayRestart;
    // A forced move with a negative duration is timed by the motion's progress, so the motion has
    // to begin anew and run to its end once.
    if (part.forcedMove != 0 && part.forcedMoveDuration < 0.0f) flags |= kActPlayRestart | kActPlayOnce;
    // Comes after the blend kinds so that it overrides them; a position sync asked for by kind 3
    // stays.
    if (part.noBlend != 0 || m_suppressBlend != 0) flags &= ~kActPlayBlend;
    if (const ACT_MULTI_MOT_INFO* info = FindMultiMotInfo(motion)) {
        part.motionsUsed |= 1;
        PlayMultiMotion(motion, *info, flags, blendFrames);
    } else if (part.secondMotion != 0 && part.betweenMotion == 0) {
        // The part stores the second motion's share, while the call wants the first's: 0.3 is
        // passed as 0.7. A between motion keeps the pair from being played, since it stands alone.
        PlayBlendMotions(motion, part.secondMotion, 1.0f - part.secondMotionWeight, flags, blendFrames);
    } else {
        PlayActionMotion(motion, flags, blendFrames, chainStart);
    }
    part.playingMotion = motion;
    part.started = 1;
    PlayWeaponMotion(part);
    // The foot IK follows the action: its weight, every chain automatic or none, and the base
    // offset only while both of the part's IK flags are set.
    if (m_pModelIK == nullptr) m_pModelIK = FindModelIK(GetObject());
    // The component found is kept for later starts. While none is found, each further start looks
    // again and the action plays without these settings.
    if (m_pModelIK != nullptr) {
        m_pModelIK->m_ikRate = part.ikWeight;
        m_pModelIK->SetAllChainsAutomatic(part.ikFlags[0] != 0);
        m_pModelIK->m_enableBaseOffset = part.ikFlags[0] != 0 && part.ikFlags[1] != 0;
        m_pModelIK->m_forceJointListFlag = 0;
    }
}

}  // namespace vesk

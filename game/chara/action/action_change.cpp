// The action change of CCharaAction: the request set-up that turns an action id and name into a
// fully described request part (data, motions, attribute flags, speeds, sequence or script), and
// the change that decides whether that request replaces the current action, shifts the parts and
// starts the new current action. A request that does not replace the current one leaves every
// part as it was (only its second motion may be taken over).
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/object.h"
#include "game/chara/action/action_ground_effects.h"
#include "game/chara/action/action_weapon.h"
#include "game/chara/attach_interp_component.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_param.h"
#include "game/chara/chara_queries.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/loaded_table.h"
#include "game/data/record_lookups.h"
#include "game/effect/chr_always_eff.h"
#include "game/effect/mot_ev_effect_component.h"
#include "game/sound/game_sound_manager.h"
#include "game/sound/motion_sound_component.h"
#include "game/system/seam.h"
#include "engine/object/search_list.h"

namespace vesk {
using varo::operator""_h;

namespace action_change_detail {

constexpr float kChangePartySpeed = 3.75f;
constexpr uint32_t kChangeCfgTurnWalk = 0x8000;
constexpr uint8_t kChangeSecondMotionTrack = 1;
constexpr uint32_t kChangeCmdStyleFlagA = 1u << 15;
constexpr uint32_t kChangeCmdStyleFlagB = 1u << 11;
bool ChangeFlagYes(uint8_t flag) {
    return flag == 2;
}

// These commands always take weapon kind 4 in the first hand.
bool ChangeForcesFirstHand(uint32_t command) {
    return command == "cp00050_skill05_11"_h || command == "cp00050_skill05_01"_h || command == "cp00050_skill05_02"_h;
}

// The weapon object's trail of its hand: taken at once (rate 1), or back to its own base rate.
void ChangeSetWeaponTrail(uint32_t weaponObject, bool atOnce) {
    varo::CObject* weapon = weaponObject != 0 ? varo::FindObjectBySearchHandle(weaponObject) : nullptr;
    CAttachInterpComponent* attach = weapon != nullptr ? FindAttachInterpComponent(weapon) : nullptr;
    if (attach != nullptr) attach->SetInterpRate(atOnce ? 1.0f : attach->GetBaseInterpRate());
}

// The object hung on the character comes to rest on its node at once: no height of its own, its
// cloth held still, and its trail kept on the node.
constexpr float kChangeLinkedRestRange = 1.0e-7f;
void ChangeSettleLinkedObject(uint32_t linked) {
    varo::CObject* object = linked != 0 ? varo::FindObjectBySearchHandle(linked) : nullptr;
    if (object == nullptr) return;
    varo::TVector3 place = object->GetLocalPos();
    place.y = 0.0f;
    object->SetLocalPos(place);
    float still[2] = {0.0f, 0.0f};
    object->SendEvent("SetMaxDistanceScale"_h, still, 2);
    if (CAttachInterpComponent* trail = FindAttachInterpComponent(object)) trail->SetNowMaxRange(kChangeLinkedRestRange);
}

// The character's always-on effects of a weapon shown outside battle, for this frame.
void ChangeRaiseWeaponOutTag(const varo::CObject* chara) {
    if (chara != nullptr) SetAlwaysEffTagByHandle(chara->GetSearchHandle(), kActWeaponOutTag);
}

// The effects the character's motion events started fade away (each through the fade its effect
// object carries, started once) and their sounds stop over the effect's fade, 0.4 s at least.
constexpr float kChangeEffectSoundFadeMin = 0.4f;
void ChangeFadeOutMotEvEffects(varo::CObject* chara) {
    const CMotEvEffectComponent* effects = FindOrAddMotEvEffectComponent(chara, false);
    if (effects == nullptr) return;
    for (uint32_t i = 0; i < CMotEvEffectComponent::kCapacity; ++i) {
        const MOTEV_EFFECT_INFO& record = effects->GetRecord(i);
        varo::CObject* effect = record.inUse != 0 && record.effectHandle != 0 ? varo::FindObjectBySearchHandle(record.effectHandle) : nullptr;
        if (effect == nullptr) continue;
        varo::CEffectObjFadeProperty* fade = varo::FindOrAddEffectObjFadeProperty(effect, false);
        if (fade != nullptr && !fade->IsStarted()) varo::StartEffectFade(*fade);
        const float fadeTime = fade != nullptr ? fade->m_fadeOutTime : 0.0f;
        StopOwnedSounds(FindMotionSoundComponent(effect), std::fmax(fadeTime, kChangeEffectSoundFadeMin));
    }
}

// A party character outside battle moves at one speed whatever the action says.
bool ChangeIsPartyOutsideBattle(const ActCondition& c) {
    return (c.chrType & 1) != 0 && c.flags[kActFlagBattle] != 2;
}

}  // namespace action_change_detail

using namespace action_change_detail;

float CCharaAction::GetAdjustedMoveSpeed() const {
    if (ChangeIsPartyOutsideBattle(m_frame.condition)) return kChangePartySpeed;
    return std::fmin(std::fmax(m_adjustedMoveSpeed, 1.0f), 5.0f);
}

void CCharaAction::SetupRequestAction(ActionPart& part, uint8_t actionId, uint32_t name) {
    part.actionId = actionId;
    const CActCfg* config = GetReadyActCfg();
    varo::CObject* owner = GetObject();
    // 1. The character's own standing motion replaces the set's, when its model has it.
    if (actionId == kActIdStand && part.condition.ground == 0 && (name == 0 || part.cancelable != 0) &&
        m_frame.defaultStandMotion != 0 && owner != nullptr && HasMotion(m_frame.defaultStandMotion, owner)) {
        name = m_frame.defaultStandMotion;
        part.blendFrames = m_frame.defaultStandBlend;
        part.standFlags = static_cast<uint8_t>((m_frame.defaultStandBlend > 0.0f ? 1 : 0) |
                                               (m_frame.defaultStandFlag != 0 ? 2 : 0));
        part.defaultStand = 1;
    }
    // 2.-3. The key and its data.
    part.requestedName = name;
    const uint32_t key = name != 0 ? name : actionId;
    const CBasicActData* data = key != 0 ? FindActionData(key, &part.condition) : nullptr;
    // 4. A turn the model cannot show is walked.
    if (config != nullptr && (config->m_settings.flags & kChangeCfgTurnWalk) != 0 && actionId == kActIdTurn) {
        const uint32_t motion = data != nullptr ? SubstituteMotion(data->motions[0].nameHash) : 0;
        if (owner != nullptr && (motion == 0 || !HasMotion(motion, owner))) {
            if (const CBasicActData* walk = FindActionData(kActIdWalk, &part.condition)) data = walk;
        }
        part.defaultStand = 0;
    }
    // 5. Motions.
    part.actionData = data;
    if (data != nullptr) {
        part.motion = data->motions[0].nameHash;
        part.motionRate = data->motions[0].rate;
        if (data->motionCount > 1) {
            part.secondMotion = data->motions[1].nameHash;
            part.secondMotionRate = data->motions[1].rate;
            part.secondMotionWeight = data->motions[1].rate;
        }
    } else {
        part.motion = key;
    }
    // 6.-12. What the data's attributes ask for.
    if (data != nullptr) {
        const uint64_t a = data->attributes;
        if ((a & kActAttrNoCancel) != 0) part.cancelable = 0;
        if ((a & kActAttrRestart) != 0) part.restart = 1;
        // A move speed of 0 is the reader's unset value: the level's speed applies.
        if (data->moveSpeed > 0.0f) part.moveSpeed = data->moveSpeed;
        if (data->moveTurnSpeed > 0.0f) part.rotationSpeed = data->moveTurnSpeed;
        part.forceMoveSpeed = (a & kActAttrForceMoveSpeed) != 0 ? 1 : 0;
        part.forcedMoveSpeed = part.forceMoveSpeed != 0 && part.forcedMoveSpeed >= 0.0f ? part.moveSpeed : -1.0f;
        part.forceRotationSpeed = (a & kActAttrForceRotSpeed) != 0 ? 1 : 0;
        part.moveFront |= (a & kActAttrMoveFront) != 0 ? 1 : 0;
        part.forceMove |= (a & kActAttrForceMove) != 0 ? 1 : 0;
        part.neutral |= (a & kActAttrNeutral) != 0 ? 1 : 0;
        part.noChangeMotion |= (a & kActAttrNoChangeMot) != 0 ? 1 : 0;
        part.quickTurn |= (a & kActAttrQuickTurn) != 0 ? 1 : 0;
        part.turnToTarget |= (a & kActAttrTurnTarget) != 0 ? 1 : 0;
        part.moveToTarget |= (a & kActAttrMoveTarget) != 0 ? 1 : 0;
        part.adjustMoveLength |= (a & kActAttrAdjustMoveLength) != 0 ? 1 : 0;
        part.motionDirFromRotation |= (a & kActAttrMotDirNowRot) != 0 ? 1 : 0;
        part.noMotionMove |= (a & kActAttrNoMotMove) != 0 ? 1 : 0;
        part.noMotionRotation |= (a & kActAttrNoMotRot) != 0 ? 1 : 0;
        part.addMotionMove |= (a & kActAttrAddMotMove) != 0 ? 1 : 0;
        part.rotMotTurn |= (a & kActAttrRotMotTurn) != 0 ? 1 : 0;
        part.interpForceMove = (a & kActAttrInterpForceMove) != 0 ? 1 : 0;
        part.motMoveY = (a & kActAttrMotMoveY) != 0 ? 1 : 0;
        // 8. A motion move rate turns the circle's radius into a turn ratio.
        if (data->motMoveRate != 0.0f) part.turnRatio = part.condition.circleRad / data->motMoveRate;
        part.forceTurnSide = data->forcedTurn == 1 || data->forcedTurn == 2 ? static_cast<uint8_t>(data->forcedTurn) : 0;
        // 9. The adjusted speed.
        if ((a & kActAttrSpeedAdjusted) != 0) {
            if (m_adjustedMoveSpeed >= 0.0f || ChangeIsPartyOutsideBattle(part.condition)) {
                part.moveSpeed = ChangeIsPartyOutsideBattle(part.condition)
                                     ? kChangePartySpeed
                                     : std::fmin(std::fmax(m_adjustedMoveSpeed, 1.0f), 5.0f);
            }
            part.forceMoveSpeed = 1;
        }
        // 10.-11. Jumps and down time.
        if ((a & kActAttrJump) != 0) {
            part.jump = 1;
            part.cancelable = 0;
            part.jumpStart = 1;
        }
        if (data->downTime > 0.0f) {
            m_downTime = data->downTime;
            part.condition.flags[kActFlagDown] = 2;
        }
    }
    // 12. The set's default turn speed.
    if (part.rotationSpeed < 0.0f && config != nullptr && config->m_settings.defaultMoveTurnSpeed > 0.0f)
        part.rotationSpeed = config->m_settings.defaultMoveTurnSpeed;
    // 7. A chained next action.
    if (varo::gmdCAnimation* animation = GetAnimation(); animation != nullptr && part.motion != 0 &&
                                                          animation->FindFirstMotionEvent(part.motion, "OnEventNextActChainMotStart"_h) != nullptr)
        part.nextActChain = 1;
    // 13. Binding to a script or a sequence.
    part.scriptAction = nullptr;
    part.sequence = nullptr;
    part.mode = kActModePlain;
    if (const CScriptAction* script = FindScriptAction(part.motion)) {
        part.scriptAction = script;
        part.mode = kActModeScript;
        part.scriptResult = ActionPart::ScriptResult{};
        part.scriptFailed = 0;
    } else if (const CSeqAction* sequence = FindSeqAction(part.motion)) {
        part.mode = kActModeSequence;
        part.sequence = sequence;
        part.stepTotal = static_cast<uint8_t>(sequence->parts.GetCount());
        part.stepIndex = 0;
    } else if (name != 0 && part.actionData == nullptr) {
        // A named request keyed by a script or sequence name binds under that name too.
        if (const CScriptAction* named = FindScriptAction(name)) {
            part.scriptAction = named;
            part.mode = kActModeScript;
            part.scriptResult = ActionPart::ScriptResult{};
        } else if (const CSeqAction* seq = FindSeqAction(name)) {
            part.mode = kActModeSequence;
            part.sequence = seq;
            part.stepTotal = static_cast<uint8_t>(seq->parts.GetCount());
        }
    }
    // 14. The character's motion replacements.
    part.motion = SubstituteMotion(part.motion);
}

bool CCharaAction::ChangeAction() {
    const CActCfg* config = GetReadyActCfg();
    if (config == nullptr) return false;
    ActionPart& cur = m_current;
    ActionPart& req = m_request;
    // A request of the current serial whose action has played out (a decision of an earlier
    // frame) does not start it again; the next snapshot turns the incoming request into movement.
    if (req.serial != 0 && req.serial == cur.serial && cur.cancelable != 0 && cur.endOnFinish != 0) return false;
    const bool turnWalk = (config->m_settings.flags & kChangeCfgTurnWalk) != 0;
    const bool endedFrame = m_frame.motionLoopEnd != 0 || m_frame.motionWrapped != 0;
    enum { kNothing, kChange, kSecond } outcome = kNothing;
    if (cur.actionId == 0 || m_motionStarted == 0) {
        outcome = kChange;
    } else {
        bool c = cur.cancelable != 0 ||
                 (cur.allowCategoryChange != 0 && req.category != cur.category);
        c = c && m_frame.mayChange != 0;
        if (m_frame.forcedChange != 0 || (cur.actionId == kActIdIdle && req.category == kActCategoryHit)) {
            c = true;
            m_frame.mayChange = 1;
        } else if (cur.waitMotionEnd != 0 && !endedFrame) {
            c = false;
            m_frame.mayChange = 0;
        }
        bool decided = false;
        if (cur.neutral != 0 && !endedFrame && req.category == cur.category &&
            req.condition.moveLv == cur.condition.moveLv && req.requestedName == cur.requestedName &&
            req.actionId != kActIdJumpIn) {
            c = false;
        } else if (m_frame.mayChange != 0 && c) {
            if (req.actionId != cur.actionId) {
                if (turnWalk && cur.actionId == kActIdTurn && req.motion == cur.motion) req.restart = 1;
                outcome = kChange;
                decided = true;
            } else if (!(req.motion == cur.motion && req.repeat == 0)) {
                outcome = kChange;
                decided = true;
            }
        }
        if (!decided) {
            if (m_changeRequest != 0) {
                outcome = kChange;
            } else if (cur.betweenMotionDone != 0) {
                cur.betweenMotionDone = 0;
                cur.repeat = 1;
                outcome = kChange;
            } else if (req.serial != 0 && req.serial != cur.serial) {
                // A request of its own serial replaces even an action that cannot be cancelled.
                outcome = kChange;
            } else if ((turnWalk && cur.actionId == kActIdTurn) || !c) {
                outcome = req.secondMotion != 0 ? kSecond : kNothing;
            } else if (cur.defaultStand == 0 && req.actionId != cur.actionId) {
                outcome = kChange;
            } else if (req.motion != cur.motion || req.target != cur.target || req.targetPart != cur.targetPart ||
                       req.lookAt[0] != cur.lookAt[0] || req.lookAt[1] != cur.lookAt[1] ||
                       req.forcedMove != cur.forcedMove) {
                outcome = kChange;
            } else {
                outcome = req.secondMotion != 0 ? kSecond : kNothing;
            }
        }
    }
    if (outcome == kNothing) return false;
    if (outcome == kSecond) {
        // The action plays on with the request's second motion; the same pair at the same weight
        // changes nothing. The pair that plays is retuned here: starting it again leaves a running
        // pair as it is.
        if (req.secondMotion == cur.secondMotion && req.secondMotionWeight == cur.secondMotionWeight) return false;
        if (varo::gmdCAnimation* animation = GetAnimation(); animation != nullptr && animation->GetPlayer() != nullptr) {
            varo::gmdCObjPlayAnime* player = animation->GetPlayer();
            if (req.secondMotion != cur.secondMotion)
                animation->PlayAnime(&m_secondMotion, SubstituteMotion(req.secondMotion), 0, kChangeSecondMotionTrack, 0, 0);
            if (varo::PLAY_MANAGE_INFO* a = player->GetEntry(m_mainMotion)) a->m_weight = 1.0f - req.secondMotionWeight;
            if (varo::PLAY_MANAGE_INFO* b = player->GetEntry(m_secondMotion)) b->m_weight = req.secondMotionWeight;
        }
        cur.secondMotion = req.secondMotion;
        cur.secondMotionWeight = req.secondMotionWeight;
        ApplyChangeSetup(false);
        InitActionPart(req);
        return false;
    }
    // The gates: an action that ends only when finished, and one that cannot be cancelled.
    if (cur.actionId != 0 && m_motionStarted != 0) {
        if (cur.endOnFinish != 0 && cur.cancelable == 0 && req.serial == 0) return false;
        if (cur.cancelable == 0 && m_changeRequest == 0 && req.serial == 0 &&
            (cur.allowCategoryChange == 0 || req.category == cur.category) &&
            (cur.repeat == 0 || req.actionId != cur.actionId))
            return false;
    }
    // A battle command cut off before it could be cancelled takes its effects with it.
    if (cur.actionId != 0 && cur.cancelable == 0 && cur.category == kActCategoryBattle) ChangeFadeOutMotEvEffects(GetObject());
    // The shift.
    if (cur.serial != 0 && cur.serial != req.serial && ActionSerialAfter(cur.serial, m_endedSerial)) m_endedSerial = cur.serial;
    m_previous = cur;
    cur = req;
    InitActionPart(req);
    m_targetApproach = 0;
    m_cmdValueByte = m_cmdStyleFlags[0] = m_cmdStyleFlags[1] = 0;
    cur.startPosition = m_frame.position;
    cur.changeRequested = m_changeRequest;
    m_changeRequest = 0;
    SetupBattleWeapons();
    ApplyChangeSetup(true);
    return true;
}

void CCharaAction::SetupBattleWeapons() {
    const ActionPart& cur = m_current;
    const ActionPart& prev = m_previous;
    const bool into = cur.category == kActCategoryBattle;
    if (!into && prev.category != kActCategoryBattle) return;
    const IActionBattle* battle = Seam<IActionBattle>::Get();
    varo::CObject* owner = GetObject();
    const uint32_t nameHash = owner != nullptr ? owner->GetNameCrc().value : 0;
    ActionBattleCommand command;
    const bool running =
        battle != nullptr && battle->FindRunningCommand(into ? cur.commandHandle : prev.commandHandle, &command);
    ActionWeaponHolder holder;
    const bool holds = running && battle->GetWeaponHolder(command.battleChara, &holder);
    if (into) {
        // 1. The command's record: its value byte and the style flags of its detail record.
        const GDSBattleCmd* table = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
        const BtlCmdRecord* record = table != nullptr && cur.battleCommandName != 0 ? table->FindBattleCmdRecord(cur.battleCommandName) : nullptr;
        if (record != nullptr) {
            m_cmdValueByte = record->value2;
            const BtlCmdBaseRecord* detail = table->GetBase(*record);
            m_cmdStyleFlags[0] = detail != nullptr && (detail->flags & kChangeCmdStyleFlagA) != 0 ? 1 : 0;
            m_cmdStyleFlags[1] = detail != nullptr && (detail->flags & kChangeCmdStyleFlagB) != 0 ? 1 : 0;
        }
        // A command whose running record is gone starts without a weapon set-up.
        uint8_t kind = m_battleWeaponKind;
        uint8_t hand = holds ? ChooseWeaponHand(holder, command.weapon, &kind) : 0;
        if (hand != 0) {
            if (ChangeForcesFirstHand(cur.battleCommandName)) {
                kind = 4;
                hand = 1;
            }
            m_battleWeaponKind = kind;
            battle->SetWeaponChoice(command.battleChara, hand);
            m_weaponDrawn = 1;
            m_weaponDrawnCount = 0;
            // The first weapon shown outside battle lights its effect, unless the command goes on
            // with the weapon the one before had out.
            const bool keptOut = prev.category == kActCategoryBattle && command.keepWeaponOut != 0;
            if (!keptOut && hand == 1 && IsCharaWeaponOut(command.charaParamId)) ChangeRaiseWeaponOutTag(owner);
        }
        m_weaponObjects[0] = GetPartyWeaponObject(nameHash, true);
        m_weaponObjects[1] = GetPartyWeaponObject(nameHash, false);
        ChangeSetWeaponTrail(m_weaponObjects[0], true);
        if (running && command.charaParamId == kActWeaponSwitchChara && cur.battleCommandName == kActWeaponSwitchCommand)
            m_current.weaponSwitch = 1;
        if (m_weaponDrawn != 0 && m_weaponDrawnCount < 255) ++m_weaponDrawnCount;
        return;
    }
    // Out of a command: a weapon shown outside battle lights its effect; the first weapon in hand
    // stays drawn in attack mode, a weapon held in another hand goes back to the first, put away.
    if (running) {
        const bool shown = IsCharaWeaponOut(command.charaParamId);
        if (shown) ChangeRaiseWeaponOutTag(owner);
        if (holds && holder.choice == 1) {
            const IPartyWeaponStance* stance = Seam<IPartyWeaponStance>::Get();
            if (shown && stance != nullptr && m_pActParam != nullptr && m_pActParam->m_isAttackMode)
                stance->ApplyStance(nameHash, true, 0, false, false, 0, false);
        } else if (holds) {
            battle->SetWeaponChoice(command.battleChara, 1);
            m_weaponDrawn = 0;
            m_weaponDrawnCount = 0;
        }
    }
    // Weapons the motion events put away come back once, drawn, when nothing draws them already.
    if (CCharaActParam* p = m_pActParam; p != nullptr && p->m_weaponRedrawPending != 0) {
        const IPartyWeaponStance* stance = Seam<IPartyWeaponStance>::Get();
        const CHARA_MOT_HIDE& hide = p->m_motEvent.weaponHide;
        if (stance != nullptr && !stance->IsTransitionRunning(nameHash) && p->m_isAttackMode)
            stance->ApplyStance(nameHash, true, 0, hide.flag != 0, false, static_cast<uint32_t>(hide.values[1]), false);
        p->m_weaponRedrawPending = 0;
    }
    m_weaponObjects[0] = GetPartyWeaponObject(nameHash, true);
    m_weaponObjects[1] = GetPartyWeaponObject(nameHash, false);
    ChangeSetWeaponTrail(m_weaponObjects[0], false);
    if (cur.changeRequested != 0 && battle != nullptr && prev.commandHandle != 0) {
        battle->EndCommand(prev.commandHandle, cur.category == kActCategoryHit ? 1 : 2);
        // The cut-off command's sounds fade as a disabled character's do.
        StopOwnedSounds(FindMotionSoundComponent(owner), kActCommandSoundStopFade);
        if (running && command.charaParamId == kActWeaponSwitchChara) m_current.weaponSwitch = 1;
    }
}

// The set-up after the parts shifted: serials, jumps, blend and chain frames, and the start of the
// new current action.
void CCharaAction::ApplyChangeSetup(bool shifted) {
    ActionPart& cur = m_current;
    const ActionPart& prev = m_previous;
    const CActCfg* config = GetReadyActCfg();
    CCharaActParam* p = m_pActParam;
    // 1.-7. A change sets up what the new action starts with, down to its blend frames and
    // interpolation kind; a second motion taken into the action that plays on goes in with
    // interpolation kind 0 and no blend of its own.
    float blend = 0.0f;
    uint8_t kind = shifted ? 1 : 0;
    if (shifted) {
        // 1. A weapon switch carries over.
        if (prev.weaponSwitch != 0 && prev.weaponSwitchedOut != 0) {
            cur.weaponSwitch = 1;
            cur.weaponSwitchedOut = 1;
        }
        // 2. From a jump into RUN the foot changes sides.
        if ((prev.actionId == kActIdJump || prev.actionId == kActIdJumpOut) && cur.actionId == kActIdRun && p != nullptr)
            p->m_footSide = m_lastFoot != 0 ? 0 : 1;
        // 3. Forced moves and quick turns turn the character.
        if (cur.forceMove != 0 || cur.quickTurn != 0) {
            m_turning = 1;
            m_turnGoal = cur.targetYaw;
            cur.quickTurn = 0;
        }
        // 4. Serials.
        if (cur.serial == 0) cur.serial = NextActionSerial();
        if (ActionSerialAfter(cur.serial, m_highestCurrentSerial)) m_highestCurrentSerial = cur.serial;
        if (ActionSerialAfter(prev.serial, m_highestCurrentSerial)) m_highestCurrentSerial = prev.serial;
        // 5. Jump height.
        if (cur.jump != 0) {
            m_jumpHeight = cur.actionData != nullptr && cur.actionData->jumpOrFly > 0.0f ? cur.actionData->jumpOrFly
                           : cur.jumpValue > 0.0f                                       ? cur.jumpValue
                                                                                        : m_jumpHeight;
            // A forced jump is taken once, as high as it asked when it names a height; left standing,
            // the request would start another jump at each landing.
            if (m_pActParam != nullptr && m_pActParam->m_jumpForced != 0) {
                if (m_pActParam->m_forcedJumpPower > 0.0f) m_jumpHeight = m_pActParam->m_forcedJumpPower;
                m_pActParam->m_jumpForced = 0;
                m_pActParam->m_forcedJumpPower = 0.0f;
            }
        }
        cur.jumpStart = 0;
        // The move acceleration starts with the action.
        m_accelOn = cur.actionData != nullptr && cur.actionData->accelSet != 0 ? 1 : 0;
        m_accelValue = m_accelOn != 0 ? cur.actionData->accelStart : 1.0f;
        m_accelEnd = m_accelOn != 0 ? cur.actionData->accelEnd : 1.0f;
        m_accelSlope = m_accelOn != 0 ? cur.actionData->accelSlope : 0.0f;
        // 6. Victory.
        if (cur.actionId == kActIdWin && p != nullptr) {
            p->m_victoryTimer = 0.0f;
            p->m_winFlag = 1;
        }
        // 7. Blend frames and the interpolation kind.
        if (cur.noBlend == 0) {
            const CActInterpData* interp = FindActionInterp(prev, cur);
            blend = interp != nullptr && interp->frames > 0.0f ? interp->frames
                    : config != nullptr                          ? config->m_settings.defaultInterpFrames
                                                                 : 0.0f;
            if (interp != nullptr) {
                kind = interp->mode;
                if (interp->via != 0 && cur.mode == kActModePlain) cur.betweenMotion = interp->via;
            }
            // An interpolation's flag holds the character still while it blends.
            cur.blendStopsMove = interp != nullptr && interp->flag != 0 ? 1 : 0;
            if (cur.standFlags & 1) blend = cur.blendFrames;
            // A controlled short jump blends in (and lands) as much quicker as it is shorter.
            const bool jump = cur.actionId == kActIdJump && (cur.condition.moveLv == 3 || cur.condition.airMoveDir == 2);
            if (p != nullptr && p->m_ctrlFlag != 0 && (jump || cur.actionId == kActIdJumpOut)) {
                const float distance = cur.actionId == kActIdJump ? cur.jumpDistance : prev.jumpDistance;
                blend *= std::fmin(distance * GetActJumpMapFactor(), 1.0f);
            }
        }
    }
    // 8.-9. A status entry starts at once; an override blends as it says; the chain start.
    if (cur.actionId == kActIdStatusIn && ((cur.condition.state[0] & 0x400) != 0 || (cur.condition.state[0] & (1ull << 56)) != 0)) {
        kind = 2;
        blend = 0.0f;
    }
    if (cur.blendOverrideFrames >= 0.0f) blend = cur.blendOverrideFrames;
    // The chain the last motion left on, for this action or any, carries the new motion in as far;
    // the change takes it either way.
    CHARA_MOT_EVENT_STATE chain;
    if (p != nullptr) {
        chain = p->m_motEvent;
        p->m_motEvent.nextChain = 0;
        p->m_motEvent.nextChainActId = 0;
        p->m_motEvent.nextChainProgress = 0.0f;
    }
    const bool chained = chain.nextChain != 0 && (chain.nextChainActId == 0 || chain.nextChainActId == cur.actionId);
    if ((prev.actionId == kActIdJump || prev.actionId == kActIdJumpOut) && cur.actionId == kActIdRun) {
        cur.chainStartTime = 0.0f;
    } else if (chained) {
        cur.chainStartTime = chain.nextChainProgress;
    } else if (cur.actionId != kActIdGuardReactionReflect && cur.category != kActCategoryBattle) {
        cur.chainStartTime = -1.0f;
    }
    StartPartAction(cur, blend, kind, cur.chainStartTime);
    // 11. A change that keeps the motion keeps its chain; one into another motion off a chain asks
    // for the restart.
    if (p != nullptr) {
        if (prev.playingMotion != 0 && prev.playingMotion == cur.playingMotion) {
            p->m_motEvent.nextChain = chain.nextChain;
            p->m_motEvent.nextChainActId = chain.nextChainActId;
            p->m_motEvent.nextChainProgress = chain.nextChainProgress;
        } else if (chain.nextChain != 0) {
            p->m_restartFlag = 1;
        }
    }
    // 12.-21. The state that goes with particular actions. A party member the player does not
    // control marks the start of a command that lets nothing go after it.
    if (cur.category == kActCategoryBattle && p != nullptr) {
        const IActionBattle* battle = Seam<IActionBattle>::Get();
        ActionBattleCommand command;
        if (battle != nullptr && battle->FindRunningCommand(cur.commandHandle, &command) &&
            (command.charaSide & kActCommandStartSides) != 0 && command.hasFollowUp == 0) {
            p->m_cmdStartFlags[0] = 1;
            if (cur.battleCommandName != kActCommandStartNoSecond) p->m_cmdStartFlags[1] = 1;
        }
    }
    if (cur.category == kActCategoryBattle && prev.actionId == kActIdJump && m_jumpAttackCount < 255) ++m_jumpAttackCount;
    if (cur.actionId == kActIdDamage && ChangeFlagYes(cur.condition.flags[kActFlagCritical]) && prev.actionId == kActIdDown &&
        m_downTime >= prev.actionTime)
        m_downTime -= prev.actionTime + 1.0f;
    if (cur.actionId == kActIdStatusIn && (cur.condition.state[0] & (0x400 | (1ull << 56))) != 0) {
        UpdateCurrentAction(0.5f);
        if (p != nullptr) ChangeSettleLinkedObject(p->m_linkedObject);
    }
    if (cur.category != kActCategoryBattle && cur.actionId != kActIdJump) m_jumpAttackCount = 0;
    if (p != nullptr) {
        const ActCondition& c = cur.condition;
        if ((cur.actionId == kActIdDamage && c.damageLv == 4) || (c.changeState[0] & (0x400 | 0x200 | 0x1 | (1ull << 56))) != 0)
            if (p->m_fpMode == "FLY_MODE"_h) p->m_fpMode = 0;
        // 17. After the victory the character stands at ease again.
        if (prev.actionId == kActIdWin && cur.actionId != kActIdWin) {
            p->m_winFlag = 0;
            const IPartyWeaponStance* stance = Seam<IPartyWeaponStance>::Get();
            if (varo::CObject* owner = GetObject(); stance != nullptr && owner != nullptr)
                stance->SetSeriousStance(owner->GetNameCrc().value, false);
        }
        if (cur.actionId == kActIdDamage && ChangeFlagYes(c.flags[kActFlagDown])) p->m_downActionFlag = 1;
        p->m_oneShotChange = 0;
    }
    // 18. Leaving the ground raises the ground's jump dust; coming down, its landing dust.
    if (const IActionGroundEffects* ground = Seam<IActionGroundEffects>::Get(); ground != nullptr && prev.actionId != cur.actionId) {
        if (cur.actionId == kActIdJumpIn && m_jumpHeight > 0.0f) ground->PlayJump(GetObject());
        if (cur.actionId == kActIdJumpOut || (cur.actionId == kActIdRun && prev.actionId == kActIdJump))
            ground->PlayLanding(GetObject());
    }
    // 19. A guard command sounds its guard.
    if (cur.battleCommandName == "normal_guard"_h) {
        varo::SOUND_POINT point{};
        point.position = varo::TVector4(m_frame.position.x, m_frame.position.y, m_frame.position.z, 0.0f);
        GAME_SOUND_PARAM params;
        params.points = &point;
        params.pointCount = 1;
        PlayGameSoundCue(GetGameSoundManager(), nullptr, "c02001010_gd"_h, &params);
    }
    // 21. Anything but a damage or a down lets the character's physics leave the scene they were
    // put in for the reaction.
    if (cur.actionId != kActIdDamage && cur.actionId != kActIdDown) {
        if (varo::CObject* owner = GetObject()) owner->SendEvent("removePhsxScene"_h, nullptr, 0);
    }
}

}  // namespace vesk

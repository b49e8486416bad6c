#include "game/army/commands/army_player_cmd.h"

#include <algorithm>
#include <cmath>

#include "engine/app/time_scale_fade.h"
#include "engine/camera/camera.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/object/object.h"
#include "game/army/army_actor_services.h"
#include "game/army/army_areas.h"
#include "game/army/army_battle_hud.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_camera.h"
#include "game/army/units/army_chara_move.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"
#include "game/army/army_mission_groups.h"
#include "game/army/army_passive.h"
#include "game/army/units/army_player_units.h"
#include "game/army/army_progress.h"
#include "game/army/units/army_unit_damage.h"
#include "game/data/army/army_config.h"
#include "game/data/game_data_root.h"
#include "game/save/access/play_counters.h"
#include "game/system/run_trace.h"
#include "game/save/control_input_state.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/play_data.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

using varo::operator""_h;

namespace army_player_cmd_detail {

constexpr uint32_t kActionBasic = "基本アクション"_h;
constexpr uint32_t kActionCombat = "交戦中"_h;
constexpr uint32_t kActionHeal = "軍力消費回復"_h;
constexpr uint32_t kArmyCmdForceRevive = "cmd_millitary_force_revive"_h;
constexpr uint32_t kFeatureFlagIds[5] = {"ab_open_skill"_h, "ab_open_shingun_gauge"_h, "ab_open_shock_command"_h,
                                         "ab_open_rebuild"_h, "ab_open_come_back"_h};
// Below this squared length the stick counts as idle.
constexpr float kArmyStickDeadZone2 = 0.15f * 0.15f;
constexpr float kArmyQuarterPi = 0.78539816f;
constexpr uint32_t kArmySkillCursorEffect = "ea05900"_h;

// The player's chain: group slot 0, its leader soldier, that soldier's army character (into
// `outChara`) and its field object; null when a link is missing.
MapObject* ResolveArmyPlayerObject(CArmyBattleData& data, ARMY_BTL_CHARA** outChara) {
    const ARMY_BTL_GROUP& group = data.groups[0];
    if (group.handle == 0) return nullptr;
    const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, group.leaderSoldier);
    ARMY_BTL_CHARA* chara = soldier != nullptr ? FindArmyChara(data, soldier->chara) : nullptr;
    if (chara == nullptr || chara->objHandle == 0) return nullptr;
    CMapObjectManager* objects = GetMapObjectManager();
    MapObject* object = objects != nullptr ? objects->FindMapObjectByHandle(chara->objHandle) : nullptr;
    if (object != nullptr && outChara != nullptr) *outChara = chara;
    return object;
}

// The skill cursor's effect ended.
void EndArmySkillCursor(ArmyPlayerControl& control) {
    if (control.m_cursorEffect != 0) varo::SetEffectFadeOut(control.m_cursorEffect, 0.0f);
    control.m_cursorEffect = 0;
}

void ClearPlayerControl(CArmyBattleData& data, MapObject& player, const ARMY_BTL_CHARA& figure) {
    ArmyPlayerControl& control = data.player;
    RemoveArmyCharaAction(data, figure.handle, kActionHeal);
    RemoveArmyCharaAction(data, figure.handle, kActionCombat);
    control.m_healing = 0;
    control.m_actionState = kActionBasic;
    control.moveState = kArmyMoveStand;
    control.m_moveHold = 0.0f;
    control.m_moveSpeed = 0.0f;
    control.velocity = varo::TVector3();
    control.m_turnInput = 0.0f;
    control.m_push = 0;
    control.m_pushTime = 0.0f;
    if (control.m_skillMode != kArmySkillModeOff) SetArmySkillTime(data, false);
    control.m_skillMode = kArmySkillModeOff;
    control.m_skillToggle = 0;
    EndArmySkillCursor(control);
    control.m_rebuilding = 0;
    control.m_dash = 0;
    control.m_tension = 0;
    ApplyArmyPlayerGroupBoosts(data);
    control.heading = player.GetYaw();
    // The figure stands; a motion of its own (a placing) finishes first.
    if (figure.motionKind == kArmyMotionNone && figure.request.kind == kArmyMotionNone)
        SetArmyCharaActionState(data, figure.handle, kArmyMoveStand);
}

// A skill that heals (the weakest of its own side, or by its hit kind) needs one to take it: a
// live unit of the skill unit's side (the player's, 0xA3, unless the unit is of the enemy side
// only) that has lost hit points. Every other skill needs no friendly target.
bool HasFriendlySkillTarget(CArmyBattleData& data, const ARMY_BTL_UNIT& unit) {
    if (unit.cmdRecord == nullptr) return true;
    const ArmyCmdRecord& def = *unit.cmdRecord;
    if (ArmyCmdDef::TargetRule(def) != kArmySkillTargetWeakest &&
        ArmyCmdDef::HitKind(def) != kArmyHitKindHeal)
        return true;
    const uint32_t side = (unit.sideFlags & 0x5Cu) != 0 && (unit.sideFlags & 0xA3u) == 0 ? 0x5Cu : 0xA3u;
    for (const ARMY_BTL_UNIT& other : data.unitTable.units) {
        if (other.handle == 0 || other.dead != 0 || (other.sideFlags & side) == 0) continue;
        if (other.hp < other.maxHp) return true;
    }
    return false;
}

// A skill button of the open mode: the unit in that player slot fires when it stands, its recast
// is over, the military force covers its cost and a heal finds someone to heal; else the refusal
// sound.
bool TryPlayerSkillSlot(CArmyBattleData& data, uint32_t slot) {
    ARMY_BTL_UNIT* unit = GetArmyUnit(data, data.m_playerUnit[slot]);
    const bool ready =
        unit != nullptr && unit->dead == 0 && unit->skill != 0 && !(unit->skillState.recastLeft > 0.0f) &&
        CanPayMilitaryForce(data, unit->skillState.powerCost) && HasFriendlySkillTarget(data, *unit);
    if (!ready) {
        PlayArmySound("sy0003"_h);
        ++data.player.skillRejects;
        return false;
    }
    data.player.m_selectedSkillUnit = unit->handle;
    data.player.m_skillTarget = 0;
    ExecuteUnitSkill(data, data.groups[0], *unit);
    PlayArmySkillIssue(slot);
    return true;
}

// The skill cursor: an effect at the player's group turned to the cursor's heading, which the
// stick turns (relative to the camera) while the skill mode is open.
void PlaceArmySkillCursor(CArmyBattleData& data, varo::CObject& cursor) {
    const float half = 0.5f * data.player.m_cursorYaw;
    cursor.SetLocalPos(data.groups[0].position);
    cursor.SetLocalRot(varo::TVector4(0.0f, std::sin(half), 0.0f, std::cos(half)));
}

void StartArmySkillCursor(CArmyBattleData& data) {
    EndArmySkillCursor(data.player);
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = kArmySkillCursorEffect;
    request.position = data.groups[0].position;
    const float half = 0.5f * data.player.m_cursorYaw;
    request.rotation = {0.0f, std::sin(half), 0.0f, std::cos(half)};
    request.scale = {10.0f, 10.0f, 10.0f};
    varo::CEffectObjComponent* component = varo::CreateEffect(request);
    varo::CObject* cursor = component != nullptr ? component->GetObject() : nullptr;
    data.player.m_cursorEffect = cursor != nullptr ? cursor->GetSearchHandle() : 0;
}

void FollowArmySkillCursor(CArmyBattleData& data, const ArmyPlayerInput& input) {
    ArmyPlayerControl& control = data.player;
    if (input.stickX * input.stickX + input.stickY * input.stickY > kArmyStickDeadZone2) {
        const float s = std::sin(input.cameraYaw);
        const float c = std::cos(input.cameraYaw);
        control.m_cursorYaw = std::atan2(input.stickX * c + input.stickY * s, -input.stickX * s + input.stickY * c);
    }
    varo::CObject* cursor = control.m_cursorEffect != 0 ? varo::GetEffectObject(control.m_cursorEffect) : nullptr;
    if (cursor != nullptr) PlaceArmySkillCursor(data, *cursor);
}

void StepSkillMode(CArmyBattleData& data, float dt, const ArmyPlayerInput& input) {
    ArmyPlayerControl& control = data.player;
    if (control.m_skillMode == kArmySkillModeOff) {
        if (input.toggleSkillMode != 0 || (input.bits & kArmyBitSkillPressed) != 0) {
            control.m_skillToggle = input.toggleSkillMode != 0 ? 1 : 0;
            control.m_skillMode = kArmySkillModeOpening;
            // The mode opens still: no move, no push; the cursor starts along the heading.
            control.m_moveHold = 0.0f;
            control.m_moveSpeed = 0.0f;
            control.m_push = 0;
            control.m_pushTime = 0.0f;
            control.m_cursorYaw = control.heading;
            StartArmySkillCursor(data);
            SetArmySkillTime(data, true);
        }
        return;
    }
    FollowArmySkillCursor(data, input);
    if (control.m_skillMode == kArmySkillModeOpening) {
        if (dt == 0.0f) control.m_skillMode = kArmySkillModeOpen;
        return;
    }
    const bool close = control.m_skillToggle != 0
                           ? input.toggleSkillMode != 0 || (input.bits & kArmyBitSkillPressed) != 0
                           : (input.bits & kArmyBitSkillHeld) == 0;
    bool fired = false;
    for (uint32_t slot = 0; slot < kArmyPlayerUnits && !close && !fired; ++slot) {
        // Bit 2 is slot 3, bit 5 slot 0.
        if ((input.bits & (kArmyBitSkillSlot3 << (3 - slot))) != 0) fired = TryPlayerSkillSlot(data, slot);
    }
    if (close || fired) {
        control.m_skillMode = kArmySkillModeOff;
        control.m_skillToggle = 0;
        EndArmySkillCursor(control);
        SetArmySkillTime(data, false);
    }
}

void StepDashAndTension(CArmyBattleData& data, float dt, uint64_t bits) {
    ArmyPlayerControl& control = data.player;
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    if ((bits & kArmyBitDashOn) != 0 && control.m_dash == 0 && data.m_commandGauge > 0.0f) {
        control.m_dash = 1;
        PlayArmySound("voice_dash"_h);
    }
    if ((bits & kArmyBitDashOff) != 0) control.m_dash = 0;
    if ((bits & kArmyBitTensionOn) != 0 && control.m_tension == 0 && data.m_commandGauge > 0.0f) {
        control.m_tension = 1;
        PlayArmySound("voice_tension_up"_h);
    }
    if ((bits & kArmyBitTensionOff) != 0) control.m_tension = 0;
    if (control.m_dash != 0) {
        DrainGauge(data, tuning.speedUpGaugeUseVal * dt);
        control.m_turnInput *= tuning.speedUpFactor;
    }
    if (control.m_tension != 0) DrainGauge(data, tuning.tensionUpGaugeUseVal * dt);
    if (data.m_commandGauge <= 0.0f) {
        control.m_dash = 0;
        control.m_tension = 0;
    }
    ApplyArmyPlayerGroupBoosts(data);
    if (control.m_dash == 0 && control.m_tension == 0) {
        const float refill = 0.01f * dt * (100.0f + GetArmyPlayerGroupStatusValue(data, kArmyPassiveGaugeRefill)) *
                             tuning.armyBtlGaugeIncVal;
        if (refill > 0.0f) data.m_commandGauge = std::min(data.m_commandGauge + refill, data.m_commandGaugeMax);
    }
}

void StepSpecialCommand(CArmyBattleData& data, uint64_t bits) {
    ArmyPlayerControl& control = data.player;
    if ((bits & kArmyBitSpecial) == 0 || data.m_specialGauge < 100.0f) return;
    if (control.m_specialCmd != 0 && IsArmyCmdRunning(data.cmdPool, control.m_specialCmd)) return;
    // No tactics research calls the first level, each research step one level more.
    static constexpr uint32_t kLevels[3] = {"cmd_player_sp_lv1"_h, "cmd_player_sp_lv2"_h, "cmd_player_sp_lv3"_h};
    const uint32_t level = std::min<uint32_t>(GetArmyTacticsResearchLevel(), 2u);
    ARMY_CMD_CREATE_INFO info;
    info.cmdId = kLevels[level];
    info.source.kind = kArmyActorSoldier;
    info.source.handle = data.groups[0].leaderSoldier;
    info.target = info.source;
    uint32_t handle = 0;
    // A command the pool refuses leaves the gauge full for the next press.
    if (CreateArmyCmd(data, &handle, info, 0) == 0) return;
    control.m_specialCmd = handle;
    control.m_specialTime = GetArmyBattleGlobalParam().playerSpActionTime;
    control.m_specialJustUsed = 1;
    data.m_specialGauge = 0.0f;
    PlayArmySound("voice_special_command"_h);
    if (CGDDPlayData* play = GetPlayData()) CPlayData::AddCappedCount(play->m_Permanent.m_useArmyTacticsNum, 1);
}

void StepMovement(CArmyBattleData& data, float dt, const ArmyPlayerInput& input, bool stickPushed, bool held) {
    ArmyPlayerControl& control = data.player;
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    control.velocity = varo::TVector3();
    if (held || !stickPushed || control.m_skillMode != kArmySkillModeOff) {
        control.moveState = kArmyMoveStand;
        return;
    }
    // The stick relative to the camera's horizontal heading.
    const float s = std::sin(input.cameraYaw);
    const float c = std::cos(input.cameraYaw);
    const float dirX = input.stickX * c + input.stickY * s;
    const float dirZ = -input.stickX * s + input.stickY * c;
    const float wanted = std::atan2(dirX, dirZ);
    const float limit = dt * kArmyPlayerTurnRate;
    const float delta = std::clamp(varo::WrapAnglePi(wanted - control.heading), -limit, limit);
    control.heading = varo::WrapAnglePi(control.heading + delta);
    float speed = control.m_moveSpeed;
    if (control.m_dash != 0) speed *= tuning.speedUpFactor;
    control.velocity = varo::TVector3(std::sin(control.heading) * speed * dt, 0.0f, std::cos(control.heading) * speed * dt);
    control.moveState = speed > tuning.RUN_ACT_SPEED ? kArmyMoveRun : kArmyMoveWalk;
}

}  // namespace army_player_cmd_detail

using namespace army_player_cmd_detail;

bool CanPayMilitaryForce(const CArmyBattleData& data, float cost) {
    return !(cost > 0.0f) || cost <= data.m_militaryForce;
}

void AddMilitaryForce(CArmyBattleData& data, float amount) {
    if (!(amount > 0.0f)) return;
    data.m_militaryForce = std::min(data.m_militaryForce + amount, data.m_militaryForceCap);
}

void SubMilitaryForce(CArmyBattleData& data, float amount) {
    if (!(amount > 0.0f)) return;
    data.m_militaryForce = std::max(data.m_militaryForce - amount, 0.0f);
}

float GetArmyCommandCost(uint32_t cmdId) {
    GameDataRoot* root = GetGameDataRoot();
    const auto* menu = root != nullptr
                           ? root->GetTable<GDSArmyBattleMenuCmdData>(GameDataSlot::ArmyBattleMenuCmdConfig)
                           : nullptr;
    const ArmyBattleMenuCmdRecord* record = menu != nullptr ? menu->FindMenuCommand(cmdId) : nullptr;
    return record != nullptr && record->value > 0.0f ? record->value : 0.0f;
}

void PayCommandCost(CArmyBattleData& data, uint32_t cmdId, uint32_t count) {
    const float total = GetArmyCommandCost(cmdId) * static_cast<float>(count);
    if (total > data.m_militaryForce) {
        data.m_militaryForce = 0.0f;
        return;
    }
    SubMilitaryForce(data, total);
}

float GetArmyPlayerGaugeDrainReduction(CArmyBattleData& data) {
    float best = 0.0f;
    for (const uint32_t handle : data.m_playerUnit) {
        float value = 0.0f;
        if (GetArmyOwnPassiveValue(data, &value, handle, kArmyPassiveGaugeDrainDown, 0, false) && value > best)
            best = value;
    }
    return best;
}

void DrainGauge(CArmyBattleData& data, float amount) {
    if (!(amount > 0.0f)) return;
    float reduction = GetArmyPlayerGaugeDrainReduction(data);
    if (data.m_briefingGauge != 0) reduction += GetArmyBattleGlobalParam().briefingHeal;
    reduction = std::clamp(reduction, 0.0f, 100.0f);
    data.m_commandGauge = std::max(data.m_commandGauge - (100.0f - reduction) * amount * 0.01f, 0.0f);
}

void ApplyArmyPlayerGroupBoosts(CArmyBattleData& data) {
    ARMY_BTL_GROUP& group = data.groups[0];
    group.tensionUp = data.player.m_tension;
    // The group runs along with the dashing leader; a group whose speed was never set keeps it.
    if (group.baseSpeed > 0.0f)
        group.speed = data.player.m_dash != 0 ? group.baseSpeed * GetArmyBattleGlobalParam().speedUpFactor
                                              : group.baseSpeed;
}

ARMY_CMD_ACTOR_REF FindArmySkillTarget(CArmyBattleData& data, const ARMY_BTL_GROUP& group, const ArmyCmdRecord& skill) {
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    const uint32_t side = ArmyCmdDef::HitSide(skill) == 2 ? kArmySidePlayer : kArmySideEnemy;
    const float heading = group.yaw;
    // Ahead within 45 degrees and nearer than `range`: its distance, else a negative one.
    auto ahead = [&](const varo::TVector3& at, float range) {
        const float dx = at.x - group.position.x;
        const float dz = at.z - group.position.z;
        const float distance = std::sqrt(dx * dx + dz * dz);
        if (!(distance < range)) return -1.0f;
        const float off = distance > 0.0f ? std::fabs(varo::WrapAnglePi(std::atan2(dx, dz) - heading)) : 0.0f;
        return off <= kArmyQuarterPi ? distance : -1.0f;
    };
    ARMY_CMD_ACTOR_REF best{group.leaderSoldier, 0, kArmyActorSoldier, 8};
    float bestDistance = -1.0f;
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        const ARMY_BTL_GROUP& other = data.groups[slot];
        if (&other == &group || other.handle == 0 || other.memberCount == 0 || other.destroyed != 0 ||
            (other.side & side) == 0)
            continue;
        // A troop with a leader of its own is where that soldier stands; any other where its first
        // unit does. Either reaches as far as a unit's ring.
        const ARMY_BTL_UNIT* first = GetArmyUnit(data, other.members[0]);
        const uint32_t soldier = other.kind == 2 ? other.leaderSoldier : first != nullptr ? first->soldiers[0] : 0u;
        const ARMY_CMD_ACTOR_REF ref{soldier, 0, kArmyActorSoldier, 8};
        varo::TVector3 at;
        if (soldier == 0 || !GetArmyActorPlace(data, ref, &at, nullptr)) continue;
        const float distance = ahead(at, tuning.ARMY_BTL_BATTLE_SKILL_CHECK_RANGE + tuning.ARMY_BTL_UNIT_SIZE);
        if (distance >= 0.0f && (bestDistance < 0.0f || distance < bestDistance)) {
            best = ref;
            bestDistance = distance;
        }
    }
    if (bestDistance >= 0.0f) return best;
    for (uint32_t i = 0; i < data.gimmicks.highWater && i < kArmyGimmickSlots; ++i) {
        const ARMY_BTL_GIMMICK& g = data.gimmicks.records[i];
        if (g.handle == 0 || g.active == 0 || g.destroyed != 0 || (g.side & side) == 0) continue;
        const float distance = ahead(g.position, tuning.ARMY_BTL_BATTLE_HIT_COL_CHECK_RANGE);
        if (distance >= 0.0f && (bestDistance < 0.0f || distance < bestDistance)) {
            best = ARMY_CMD_ACTOR_REF{g.handle, 0, kArmyActorGimmick, 8};
            bestDistance = distance;
        }
    }
    return best;
}

bool ExecuteUnitSkill(CArmyBattleData& data, const ARMY_BTL_GROUP& group, ARMY_BTL_UNIT& unit) {
    ArmyPlayerControl& control = data.player;
    if (unit.handle != control.m_selectedSkillUnit || (unit.sideFlags & 0x01u) == 0 || unit.cmdRecord == nullptr)
        return false;
    ARMY_CMD_CREATE_INFO info;
    info.cmdId = unit.cmdId;
    info.def = unit.cmdRecord;
    info.source.kind = kArmyActorSoldier;
    info.source.handle = unit.soldiers[0];
    // The chosen unit; else a skill aimed ahead takes the nearest opposing group there, then the
    // nearest structure; else the player's own group.
    const ARMY_BTL_UNIT* chosen = GetArmyUnit(data, control.m_skillTarget);
    if (chosen != nullptr)
        info.target = ARMY_CMD_ACTOR_REF{chosen->soldiers[0], 0, kArmyActorSoldier, 8};
    else if (ArmyCmdDef::TargetRule(*unit.cmdRecord) == kArmySkillTargetAhead)
        info.target = FindArmySkillTarget(data, group, *unit.cmdRecord);
    else
        info.target = ARMY_CMD_ACTOR_REF{group.leaderSoldier, 0, kArmyActorSoldier, 8};
    // While the leader's special command holds the player, the skill fires once that hold is over;
    // otherwise after its record's own delay.
    if (control.m_specialCmd != 0 && control.m_specialTime > 0.0f &&
        IsArmyCmdRunning(data.cmdPool, control.m_specialCmd))
        info.execDelay = GetArmyBattleGlobalParam().playerSpActionTime;
    uint32_t handle = 0;
    // A command the pool refuses costs nothing and starts no recast.
    if (CreateArmyCmd(data, &handle, info, 0) == 0) return false;
    unit.unitCommand = handle;  // the unit's soldiers join in while it runs
    unit.skillState.recastLeft = unit.skillState.recastTotal;
    SubMilitaryForce(data, unit.skillState.powerCost);
    return true;
}

void StepPlayerRebuild(CArmyBattleData& data, float dt, uint64_t bits) {
    ArmyPlayerControl& control = data.player;
    ARMY_BTL_GIMMICK_AREA& area = data.gimmicks;
    const uint32_t offer = area.rebuildOfferId;
    if (control.m_rebuildTarget != 0 && offer != control.m_rebuildTarget) {
        // Left the flag half rebuilt: the force paid comes back.
        AddMilitaryForce(data, control.m_rebuildPaid);
        control.m_rebuildTarget = 0;
        control.m_rebuildPaid = 0.0f;
        control.m_rebuilding = 0;
    }
    if (offer != 0 && control.m_rebuildTarget != offer) {
        control.m_rebuildTarget = offer;
        control.m_rebuildCost = area.rebuildOfferCost > 0.0f ? area.rebuildOfferCost : 0.0f;
        control.m_rebuildPaid = 0.0f;
    }
    if (offer != 0) {
        if ((bits & kArmyBitSupportOn) != 0) control.m_rebuilding = 1;
        if ((bits & kArmyBitSupportOff) != 0) control.m_rebuilding = 0;
    }
    if (control.m_rebuilding != 0 && dt > 0.0f) {
        const float speed = GetArmyBattleGlobalParam().rebuildSpeed;
        const float rest = std::max(control.m_rebuildCost - control.m_rebuildPaid, 0.0f);
        // A speed tuned to 0 (or not a number) pays the rest at once rather than never.
        const float share = speed > 0.0f ? std::min(dt * speed, rest) : rest;
        if (share > data.m_militaryForce) {
            PlayArmyTalk(kArmyTalkForceShort, 0, 4, 0);
            control.m_rebuilding = 0;
        } else {
            SubMilitaryForce(data, share);
            control.m_rebuildPaid += share;
            if (control.m_rebuildPaid >= control.m_rebuildCost) {
                // Nothing built (the flag or its structure's definition is missing): the force
                // paid is not lost.
                if (!RebuildArmyGimmick(data, offer)) AddMilitaryForce(data, control.m_rebuildPaid);
                control.m_rebuildTarget = 0;
                control.m_rebuildPaid = 0.0f;
                control.m_rebuilding = 0;
            }
        }
    }
    const bool shown = control.m_rebuildTarget != 0 && (control.m_rebuilding != 0 || control.m_rebuildPaid > 0.0f);
    area.rebuildElapsed = shown ? control.m_rebuildPaid : 0.0f;
    area.rebuildTotal = shown ? control.m_rebuildCost : 0.0f;
}

void CountDownArmyUnitSkills(CArmyBattleData& data, float dt) {
    if (!(dt > 0.0f)) return;
    for (ARMY_BTL_UNIT& unit : data.unitTable.units) {
        if (unit.handle == 0) continue;
        if (unit.skillState.recastLeft > 0.0f) unit.skillState.recastLeft = std::max(unit.skillState.recastLeft - dt, 0.0f);
        if (unit.knockBackCool > 0.0f) unit.knockBackCool = std::max(unit.knockBackCool - dt, 0.0f);
    }
}

bool IsHealingState(const CArmyBattleData& data) { return data.player.m_actionState == kActionHeal; }

float ArmyPlayerPushSpeed(float t, float duration) {
    const float left = duration > 0.0f ? 1.0f - std::min(t / duration, 1.0f) : 0.0f;
    return 10.0f * left * left;
}

bool PushArmyPlayer(CArmyBattleData& data, const varo::TVector3& direction, float duration, uint32_t hitAction) {
    ArmyPlayerControl& control = data.player;
    const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    if (control.m_push != 0 || !(duration > 0.0f) || !(length > 0.0f)) return false;
    control.m_push = 1;
    control.m_pushTime = 0.0f;
    control.m_pushDuration = duration;
    control.m_pushDir = varo::TVector3(direction.x / length, 0.0f, direction.z / length);
    ARMY_BTL_CHARA* figure = nullptr;
    if (hitAction != 0 && ResolveArmyPlayerObject(data, &figure) != nullptr)
        PlayArmyCharaAction(data, nullptr, figure->handle, ARMY_CHARA_ACTION{hitAction, 10.0f, 0});
    return true;
}

// Healing and reviving by military force, while the support button holds it on away from a flag
// to rebuild: the units of the player that stand hurt are healed by one heal command (its cost
// paid once for each of them) while none runs; a fallen unit's revive time runs, and once over
// (with the revive feature) a revive command brings it back when the force covers its cost. A
// force too short is told once a press, for the heal and for a revive. True when the heal or a
// revive is under way this frame.
bool StepPlayerHealAndRevive(CArmyBattleData& data, float dt, uint64_t bits, const ARMY_BTL_GROUP& group) {
    ArmyPlayerControl& control = data.player;
    const bool atFlag = data.gimmicks.rebuildOfferId != 0;
    if (!atFlag && (bits & kArmyBitSupportOn) != 0 && control.m_healing == 0) {
        control.m_healing = 1;
        control.m_healShortTold = control.m_reviveShortTold = 0;
    }
    if ((bits & kArmyBitSupportOff) != 0 || atFlag || control.m_rebuilding != 0 ||
        control.m_skillMode != kArmySkillModeOff)
        control.m_healing = 0;
    if (control.m_healing == 0) return false;
    const ARMY_CMD_ACTOR_REF leader{group.leaderSoldier, 0, kArmyActorSoldier, 8};
    bool issued = false;
    uint32_t hurt = 0;
    for (const uint32_t handle : data.m_playerUnit) {
        ARMY_BTL_UNIT* unit = GetArmyUnit(data, handle);
        if (unit == nullptr) continue;
        if (unit->dead == 0) {
            if (unit->hp < unit->maxHp) ++hurt;
            continue;
        }
        if (unit->reviving != 0) continue;
        unit->reviveTimer = std::max(unit->reviveTimer - dt, 0.0f);
        if (unit->reviveTimer > 0.0f || data.m_features[kArmyFeatureComeBack] == 0) continue;
        const float cost = GetArmyCommandCost(kArmyCmdForceRevive);
        if (!CanPayMilitaryForce(data, cost)) {
            if (control.m_reviveShortTold == 0) PlayArmyTalk(kArmyTalkForceShort, 0, 2, 0);
            control.m_reviveShortTold = 1;
            continue;
        }
        ARMY_CMD_CREATE_INFO info;
        info.cmdId = kArmyCmdForceRevive;
        info.source = leader;
        info.target = ARMY_CMD_ACTOR_REF{unit->handle, 0, kArmyActorUnit, 8};
        if (CreateArmyCmd(data, nullptr, info, 0) == 0) continue;
        unit->reviving = 1;
        PayCommandCost(data, kArmyCmdForceRevive, 1);
        issued = true;
    }
    if (control.m_healCmd != 0 && IsArmyCmdRunning(data.cmdPool, control.m_healCmd)) return true;
    control.m_healCmd = 0;
    if (hurt == 0) return issued;
    if (!CanPayMilitaryForce(data, GetArmyCommandCost(kArmyCmdForceHeal) * static_cast<float>(hurt))) {
        if (control.m_healShortTold == 0) PlayArmyTalk(kArmyTalkForceShort, 0, 1, 0);
        control.m_healShortTold = 1;
        return issued;
    }
    ARMY_CMD_CREATE_INFO info;
    info.cmdId = kArmyCmdForceHeal;
    info.source = leader;
    info.target = leader;
    if (CreateArmyCmd(data, &control.m_healCmd, info, 0) == 0) return issued;
    PayCommandCost(data, kArmyCmdForceHeal, hurt);
    return true;
}

// The player's action state: healing while an order of the heal step runs, in combat while a
// unit of the player's group fights, else the basic action; the player's units' soldiers take the
// healing action along. Turning to healing or combat restarts the attack recast.
void StepPlayerActionState(CArmyBattleData& data, ARMY_BTL_CHARA& figure, bool healing, float dt) {
    ArmyPlayerControl& control = data.player;
    bool engaged = false;
    for (const uint32_t handle : data.m_playerUnit) {
        const ARMY_BTL_UNIT* unit = GetArmyUnit(data, handle);
        engaged = engaged || (unit != nullptr && unit->dead == 0 && unit->engaged != 0);
    }
    const uint32_t state = healing ? kActionHeal : (engaged ? kActionCombat : kActionBasic);
    if (state != control.m_actionState) {
        RemoveArmyCharaAction(data, figure.handle, kActionHeal);
        RemoveArmyCharaAction(data, figure.handle, kActionCombat);
        if (state != kActionBasic) {
            PushArmyCharaAction(data, figure.handle, state);
            control.m_actionRecast = GetArmyBattleGlobalParam().afterHealAtkRecast;
        }
        if (state == kActionHeal) PlayArmySound("voice_heal"_h);
        const bool wasHealing = control.m_actionState == kActionHeal;
        if (healing != wasHealing) {
            for (uint32_t slot = 0; slot < std::size(data.m_playerUnit); ++slot) {
                const ARMY_BTL_UNIT* unit = GetArmyUnit(data, data.m_playerUnit[slot]);
                if (unit == nullptr || (unit->sideFlags & 0x01u) == 0) continue;
                TraceRoad("army player unit %u %s the heal order", slot, healing ? "takes" : "leaves");
                for (const uint32_t soldierHandle : unit->soldiers) {
                    const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, soldierHandle);
                    if (soldier == nullptr) continue;
                    if (healing)
                        PushArmyCharaAction(data, soldier->chara, kActionHeal);
                    else
                        RemoveArmyCharaAction(data, soldier->chara, kActionHeal);
                }
            }
        }
        control.m_actionState = state;
    } else if (dt > 0.0f) {
        // The recast runs out with the frames; a state just entered starts it whole.
        control.m_actionRecast = std::max(control.m_actionRecast - dt, 0.0f);
    }
}

void StepPlayerCommandWith(CArmyBattleData& data, float dt, const ArmyPlayerInput& input, ARMY_PLAYER_CMD& out) {
    out = ARMY_PLAYER_CMD{};
    ARMY_BTL_CHARA* figure = nullptr;
    MapObject* player = ResolveArmyPlayerObject(data, &figure);
    if (player == nullptr) return;
    ArmyPlayerControl& control = data.player;
    if (control.m_actionState == 0) control.heading = player->GetYaw();
    if (data.m_commandEnabled == 0) {
        ClearPlayerControl(data, *player, *figure);
        return;
    }
    for (uint32_t i = 0; i < 5; ++i) {
        if (data.m_features[i] == 0) data.m_features[i] = GetGlobalBitFlag(&kFeatureFlagIds[i]) ? 1 : 0;
    }
    if (data.m_features[kArmyFeatureSkill] != 0) StepSkillMode(data, dt, input);

    const bool stickPushed = input.stickX * input.stickX + input.stickY * input.stickY > kArmyStickDeadZone2;
    const bool left = (input.bits & kArmyBitTurnLeft) != 0;
    const bool right = (input.bits & kArmyBitTurnRight) != 0;
    const bool turning = left != right;
    if (dt > 0.0f && (stickPushed || turning)) {
        control.m_moveHold = std::min(control.m_moveHold + dt, 2.0f);
        const float h = control.m_moveHold;
        // Towards the group's own top speed: the dash multiplies the step's speed, not the ramp's.
        const ARMY_BTL_GROUP& group = data.groups[0];
        const float top = group.baseSpeed > 0.0f ? group.baseSpeed : group.speed;
        control.m_moveSpeed += h * (1.0f + h) / 6.0f * (top - control.m_moveSpeed);
    } else if (!stickPushed && !turning) {
        control.m_moveHold = 0.0f;
        control.m_moveSpeed = 0.0f;
    }
    control.m_turnInput = turning ? data.groups[0].turnStep * dt * 60.0f * (left ? 1.0f : -1.0f) : 0.0f;

    if (data.m_features[kArmyFeatureGauge] != 0) {
        StepDashAndTension(data, dt, input.bits);
    } else {
        control.m_dash = 0;
        control.m_tension = 0;
        ApplyArmyPlayerGroupBoosts(data);
    }
    if (data.m_features[kArmyFeatureSpecial] != 0) StepSpecialCommand(data, input.bits);
    if (data.m_features[kArmyFeatureRebuild] != 0) StepPlayerRebuild(data, dt, input.bits);
    const bool healing = StepPlayerHealAndRevive(data, dt, input.bits, data.groups[0]);

    bool held = false;
    if (control.m_specialCmd != 0 && IsArmyCmdRunning(data.cmdPool, control.m_specialCmd) && control.m_specialTime > 0.0f) {
        held = true;
        control.m_specialTime = std::max(control.m_specialTime - dt, 0.0f);
    }
    // Standing, the heading is the figure's own (a warp or a placing may have turned it).
    if (!stickPushed) control.heading = player->GetYaw();
    if (control.m_push != 0) {
        // A push carries the figure, fading out over its time; the stick has no say meanwhile.
        control.m_pushTime += dt;
        const float speed = ArmyPlayerPushSpeed(control.m_pushTime, control.m_pushDuration);
        control.velocity = varo::TVector3(control.m_pushDir.x * speed * dt, 0.0f, control.m_pushDir.z * speed * dt);
        control.moveState = kArmyMoveStand;
        if (control.m_pushTime >= control.m_pushDuration) control.m_push = 0;
    } else if (data.m_warpPending != 0) {
        // The warp places the figure (and its group) this frame; it does not walk.
        ApplyPlayerWarp(data, false);
        control.velocity = varo::TVector3();
        control.moveState = kArmyMoveStand;
        control.heading = data.m_warpYaw;
    } else {
        StepMovement(data, dt, input, stickPushed, held);
    }
    // The frame's move goes to the player's figure, unless a motion of its own (a placing, a
    // warp, a push) plays or is asked for this frame: that one moves it instead.
    if (figure->motionKind == kArmyMotionNone && figure->request.kind == kArmyMotionNone) {
        WriteArmyMoveOutput(*player, control.velocity, control.heading);
        SetArmyCharaActionState(data, figure->handle, control.moveState);
    }
    StepPlayerActionState(data, *figure, healing, dt);

    out.bytes[0] = control.moveState != kArmyMoveStand ? 1 : 0;
    out.bytes[1] = turning ? 1 : 0;
    out.bytes[2] = 0;
    out.bytes[3] = data.groups[0].memberCount >= 2 ? control.groupFormation : 0;
    if (CScnGameWorld* world = GetScnGameWorld()) StepArmyAreaWatch(data, *world, player->position);
}

void StepPlayerCommand(CArmyBattleData& data, float dt, ARMY_PLAYER_CMD& out) {
    ArmyPlayerInput input;
    if (const varo::CInputCtrl* ctrl = varo::GetInputCtrlList().Find(kArmyBattleCtrl)) {
        if (ctrl->IsActive()) {
            input.bits = ctrl->GetCurrentActions();
            input.toggleSkillMode = ctrl->IsActionOn("CMD_ARMY_BTL_TOGGLE_SKILL_MODE_DOWN"_h) ? 1 : 0;
        }
    }
    GetPlayerInputState().GetMoveVector(false, input.stickX, input.stickY);
    if (varo::CCamera* camera = varo::GetCurrentCamera()) {
        const varo::TVector3 eye = camera->GetEye();
        const varo::TVector3 ref = camera->GetRef();
        const float dx = ref.x - eye.x;
        const float dz = ref.z - eye.z;
        if (dx * dx + dz * dz > 0.0f) input.cameraYaw = std::atan2(dx, dz);
    }
    StepPlayerCommandWith(data, dt, input, out);
}

}  // namespace vesk

// The army battle's hit results and the damage pass (see army_hit_results.h).
#include "game/army/commands/army_hit_results.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/army/army_actor_services.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_chara_events.h"
#include "game/army/commands/army_cmd_effects.h"
#include "game/army/commands/army_cmd_objs.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/army_progress.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"
#include "game/army/army_passive.h"
#include "game/army/commands/army_player_cmd.h"
#include "game/army/army_statuses.h"
#include "game/army/units/army_charas.h"
#include "game/army/units/army_unit_damage.h"
#include "game/army/units/army_units.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/effect/status_eff_component.h"
#include "game/model/model_controller.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/data_groups.h"
#include "game/data/game_data_root.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"

namespace vesk {

namespace {
constexpr uint16_t kArmyDamageRandomChannel = 8;

// The effect kinds of a command record.
enum ArmyHitEffect : uint8_t {
    kArmyHitDamage = 1,
    kArmyHitHeal = 2,
    kArmyHitHealOwn = 5,
    kArmyHitNoDamage = 6,
    kArmyHitSpecialGauge = 7,
    kArmyHitMilitaryForce = 8,
    kArmyHitAdvanceGauge = 9,
};

// The default hit effects, in the order the battle data looks them up at set-up.
enum ArmyDefaultHitEffectSlot : int8_t {
    kArmyHitEffNone = -1,
    kArmyHitEffMelee = 0,
    kArmyHitEffCritical = 1,
    kArmyHitEffHit = 2,
    kArmyHitEffGuard = 3,
};
// Status kinds the hits test: a target under kind 12 takes no damage; an attacker under kind 13
// has the type advantage over every type and builds no special gauge.
constexpr int32_t kArmyStatusInvulnerable = 12;
constexpr int32_t kArmyStatusTypeAdvantage = 13;
// A unit that brings down a structure heals by its passive of this key (the command's own name).
constexpr uint32_t kArmyCmdHealDestroyBuilding = varo::ConstCrc32("cmd_heal_destroy_building");
// A unit's answer to a blow, and the passive that says how often and how hard.
constexpr uint32_t kArmyCmdCounter = varo::ConstCrc32("cmd_counter");
// A unit withstands the statuses of three classes by its passives (percent, column 0), and
// evades a damaging hit by its evasion passive (percent, column 0).
struct ArmyStatusResist {
    int32_t statusClass;
    uint32_t key;
};
constexpr ArmyStatusResist kArmyStatusResists[] = {
    {5, varo::ConstCrc32("cmd_resist_status05")},
    {8, varo::ConstCrc32("cmd_resist_status08")},
    {15, varo::ConstCrc32("cmd_resist_status15")},
};
constexpr uint32_t kArmyPassiveEvasion = varo::ConstCrc32("cmd_evasion");

// The statuses whose values (percent) scale a formula hit. The attacker's: by its unit type, for
// commands with the height flag (and more while it strikes from above), for its counterattacks,
// against structures, against special troops, for each of the player's fallen units, and while
// its own hit points are low (the threshold its passive of the same key gives).
constexpr uint32_t kArmyAtkSword = varo::ConstCrc32("army_status_atk_sword");
constexpr uint32_t kArmyAtkSpear = varo::ConstCrc32("army_status_atk_spear");
constexpr uint32_t kArmyAtkHammer = varo::ConstCrc32("army_status_atk_hammer");
constexpr uint32_t kArmyAtkHeightCmd = varo::ConstCrc32("army_status_atk_height_cmd");
constexpr uint32_t kArmyAtkFromAbove = varo::ConstCrc32("army_status_atk_from_above");
constexpr uint32_t kArmyAtkCounter = varo::ConstCrc32("army_status_atk_counter");
constexpr uint32_t kArmyAtkGimmick = varo::ConstCrc32("army_status_atk_gimmick");
constexpr uint32_t kArmyAtkGimmickA = varo::ConstCrc32("army_status_atk_gimmick_a");  // gimmick kinds 5 and 8
constexpr uint32_t kArmyAtkGimmickB = varo::ConstCrc32("army_status_atk_gimmick_b");  // gimmick kinds 3 and 7
constexpr uint32_t kArmyAtkSpecial = varo::ConstCrc32("army_status_atk_special");
constexpr uint32_t kArmyAtkFallen = varo::ConstCrc32("army_status_atk_fallen");
constexpr uint32_t kArmyAtkPinch = varo::ConstCrc32("army_status_atk_pinch");
// The target's: against gimmicks' shots (kinds 3, 5, 7, 8) and for each of the command's three
// flag bytes.
constexpr uint32_t kArmyDefGimmick = varo::ConstCrc32("army_status_def_gimmick");
constexpr uint32_t kArmyDefFlag[3] = {varo::ConstCrc32("army_status_def_flag1"), varo::ConstCrc32("army_status_def_flag2"),
                                      varo::ConstCrc32("army_status_def_flag3")};
// Commands of attack form 5 (the wands' arts) heal and fill gauges more by these statuses; a
// knock-back grows by the attacker's status; the player's plain attacks fill the special gauge
// more by the group's status.
constexpr uint8_t kArmyAttackFormArt = 5;
constexpr uint32_t kArmyArtHealUp = varo::ConstCrc32("army_status_art_heal_up");
constexpr uint32_t kArmyArtGaugeUp = varo::ConstCrc32("army_status_art_gauge_up");
constexpr uint32_t kArmyKnockBackUp = varo::ConstCrc32("army_status_knock_back_up");
constexpr uint32_t kArmySpGaugeUp = varo::ConstCrc32("army_status_sp_gauge_up");

// A unit struck by a damaging hit aimed at the other side may answer it: its counter passive
// (keyed by the counter command) gives the chance in percent (column 0) and the share of the
// damage the answer carries (column 1); its leader soldier then fires "cmd_counter" back.
void CounterArmyHit(CArmyBattleData& data, const ARMY_BTL_UNIT& unit, const ARMY_CMD_ACTOR_REF& attacker,
                    float damage) {
    float chance = 0.0f;
    if (!GetArmyPassiveValue(data, &chance, unit.handle, kArmyCmdCounter, 0, false) || !(chance > 0.0f)) return;
    if (!(static_cast<float>(varo::NextInt(kArmyDamageRandomChannel, 100)) < chance)) return;
    float share = 0.0f;
    GetArmyPassiveValue(data, &share, unit.handle, kArmyCmdCounter, 1, false);
    ARMY_CMD_CREATE_INFO info;
    info.cmdId = kArmyCmdCounter;
    info.source = ARMY_CMD_ACTOR_REF{unit.soldiers[0], 0, kArmyActorSoldier, 8};
    info.target = attacker;
    info.value = damage * share * 0.01f;
    info.useValue = 1;
    CreateArmyCmd(data, nullptr, info, 0);
}

// The unit's heal for the structure it has just brought down: its passive's first value, the
// command made from its leader soldier onto the unit itself; nothing without the passive.
void HealArmyUnitForDestroyedBuilding(CArmyBattleData& data, const ARMY_BTL_UNIT& unit) {
    float heal = 0.0f;
    if (!GetArmyPassiveValue(data, &heal, unit.handle, kArmyCmdHealDestroyBuilding, 0, false) || !(heal > 0.0f))
        return;
    ARMY_CMD_CREATE_INFO info;
    info.cmdId = kArmyCmdHealDestroyBuilding;
    info.source = ARMY_CMD_ACTOR_REF{unit.soldiers[0], 0, kArmyActorSoldier, 8};
    info.target = ARMY_CMD_ACTOR_REF{unit.handle, 0, kArmyActorUnit, 8};
    info.value = heal;
    info.useValue = 1;
    CreateArmyCmd(data, nullptr, info, 0);
}

// The hit effect of a damage hit: a melee command's default melee effect, else the command's
// own, else the critical one for a hit with the type advantage or the plain one, and the guard
// effect, turned towards the attacker, for a guarded hit. A default effect shows at most once a
// frame per attacking unit and, on a soldier, only while that soldier shows none and its unit
// shows fewer than the cap; it then takes the soldier's effect slot.
void PlayArmyHitResultEffect(CArmyBattleData& data, const ARMY_BTL_HIT_RESULT_INFO& hit, const ArmyCmdRecord& record,
                             ARMY_BTL_UNIT* attackUnit, const varo::TVector3& attackPos, bool advantage, bool guarded) {
    const bool melee = ArmyCmdDef::ObjKind(record) == kArmyCmdObjMelee;
    int8_t slot = kArmyHitEffNone;
    const ArmyCmdEffectDefine* define = nullptr;
    if (melee)
        slot = kArmyHitEffMelee;
    else if (record.effect != nullptr)
        define = record.effect;
    else
        slot = guarded ? kArmyHitEffGuard : advantage ? kArmyHitEffCritical : kArmyHitEffHit;
    if (slot != kArmyHitEffNone) define = data.m_defaultHitEffects[slot];
    if (define == nullptr || define->phases[0].value == 0) return;
    const uint32_t shownOn = hit.bodySoldier != 0                       ? hit.bodySoldier
                             : hit.target.kind == kArmyActorSoldier ? hit.target.handle
                                                                    : 0;
    ARMY_BTL_SOLDIER* targetSoldier = shownOn != 0 ? GetArmySoldier(data, shownOn) : nullptr;
    ARMY_BTL_UNIT* soldierUnit = targetSoldier != nullptr ? GetArmyUnit(data, targetSoldier->unit) : nullptr;
    if (slot != kArmyHitEffNone) {
        if (attackUnit != nullptr && attackUnit->defaultHitEffectShown[slot] != 0) return;
        if (targetSoldier != nullptr && !CanAddSoldierHitEffect(soldierUnit, targetSoldier)) return;
    }
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = static_cast<uint32_t>(define->phases[0].value);
    request.position = {hit.position[0], hit.position[1], hit.position[2]};
    if (melee) request.scale = {tuning.meleeEffScale, tuning.meleeEffScale, tuning.meleeEffScale};
    if (slot == kArmyHitEffGuard) {
        // A turn about the vertical that takes +Z onto the way back to the attacker.
        const float dx = attackPos.x - request.position.x;
        const float dz = attackPos.z - request.position.z;
        if (dx != 0.0f || dz != 0.0f) {
            const float half = 0.5f * std::atan2(dx, dz);
            request.rotation = {0.0f, std::sin(half), 0.0f, std::cos(half)};
        }
    }
    varo::CEffectObjComponent* component = varo::CreateEffect(request);
    varo::CObject* effect = component != nullptr ? component->GetObject() : nullptr;
    const uint32_t handle = effect != nullptr ? effect->GetSearchHandle() : 0;
    if (handle == 0) return;
    if (melee) varo::SetEffectFadeOut(handle, tuning.meleeEffLoopTime);
    if (slot == kArmyHitEffNone) return;
    if (attackUnit != nullptr) attackUnit->defaultHitEffectShown[slot] = 1;
    if (targetSoldier != nullptr) AddSoldierHitEffect(soldierUnit, targetSoldier, handle);
}

// The player's three special commands, whose statuses the briefing's special option strengthens.
bool IsArmyPlayerSpecialCmd(uint32_t cmdId) {
    return cmdId == varo::ConstCrc32("cmd_player_sp_lv1") || cmdId == varo::ConstCrc32("cmd_player_sp_lv2") ||
           cmdId == varo::ConstCrc32("cmd_player_sp_lv3");
}

// The unit's resistance (percent) to the status: its passive for the status's class; 0 for the
// other classes or without the passive.
float ArmyStatusResistance(CArmyBattleData& data, const ARMY_BTL_UNIT& unit, uint32_t statusId) {
    const int32_t statusClass = GetArmyAddStatusClass(statusId);
    for (const ArmyStatusResist& resist : kArmyStatusResists) {
        if (resist.statusClass != statusClass) continue;
        float value = 0.0f;
        return GetArmyPassiveValue(data, &value, unit.handle, resist.key, 0, false) ? value : 0.0f;
    }
    return 0.0f;
}

// The statuses a hit gives its target unit: each status entry of the command, its added-status
// id with the entry's value as strength, from the attacking unit. The unit's resistance to the
// status's class lessens it (100 or more: not given); the briefing's special option instead
// raises the player's special commands' statuses.
void AddArmyHitStatuses(CArmyBattleData& data, const ArmyCmdRecord& record, const ARMY_BTL_UNIT& target,
                        const ARMY_BTL_UNIT* attackUnit) {
    const ArmyCmdValues& values = record.values;
    const float scale = (100.0f + GetArmyBattleGlobalParam().briefingSpecial) * 0.01f;
    const bool special = data.m_briefingSpecial != 0 && IsArmyPlayerSpecialCmd(record.cmdId);
    for (uint32_t n = 0; values.addEffects != nullptr && n < values.addEffectCount; ++n) {
        const ArmyCmdAddEffect& entry = values.addEffects[n];
        if (entry.values[0] != kArmyCmdEffStatus || entry.values[1] == 0) continue;
        float strength = scale;
        if (!special) {
            const float resist = ArmyStatusResistance(data, target, entry.values[1]);
            if (resist >= 100.0f) continue;
            strength = (100.0f - resist) * 0.01f;
        }
        ARMY_UNIT_STATUS_REQUEST request;
        request.statusId = entry.values[1];
        request.source = attackUnit != nullptr ? attackUnit->handle : 0u;
        request.value = strength * static_cast<float>(entry.values[2]);
        AddUnitStatus(data.statuses, target.statusRecord, request);
    }
}

uint8_t EffectKind(const ArmyCmdRecord& r) { return r.values.v5; }
uint8_t ValueMode(const ArmyCmdRecord& r) { return r.values.v6; }

bool UnitHasStatusKind(CArmyBattleData& data, const ARMY_BTL_UNIT* unit, int32_t kind) {
    return unit != nullptr && unit->statusRecord != 0 && HasUnitStatusKind(data.statuses, unit->statusRecord, kind);
}

// The special gauge a hit of the player's units builds (with the shock command open): only by
// plain attacks (attack form at most 2), not under the all-round type advantage and not while a
// special command runs.
void RaiseSpecialGaugeForHit(CArmyBattleData& data, const ArmyCmdRecord& record, const ARMY_BTL_UNIT* attackUnit) {
    if (attackUnit == nullptr || (attackUnit->sideFlags & 1u) == 0 || data.m_features[2] == 0) return;
    if (ArmyCmdDef::ObjKind(record) > 2 || data.player.m_specialCmd != 0) return;
    if (UnitHasStatusKind(data, attackUnit, kArmyStatusTypeAdvantage)) return;
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    AddSpecialGauge(data, (100.0f + GetArmyGaugeRateResearchBonus() + GetArmyPlayerGroupStatusValue(data, kArmySpGaugeUp)) *
                              tuning.armySpGaugeIncVal * 0.01f);
}

const ArmyCmdRecord* HitRecord(const ArmyCmdRecord* given, uint32_t cmdId) {
    if (given != nullptr) return given;
    GameDataRoot* root = GetGameDataRoot();
    const auto* table = root != nullptr ? root->GetTable<GDSArmyBattleCmdData>(GameDataSlot::ArmyBattleCmdConfig) : nullptr;
    return table != nullptr && cmdId != 0 ? table->FindArmyBattleCmdRecord(cmdId) : nullptr;
}

ARMY_BTL_UNIT* UnitOfActor(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref) {
    if (ref.kind == kArmyActorUnit) return GetArmyUnit(data, ref.handle);
    if (ref.kind != kArmyActorSoldier) return nullptr;
    const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, ref.handle);
    return soldier != nullptr ? GetArmyUnit(data, soldier->unit) : nullptr;
}

// The side bits of an actor: a soldier's own flags and its unit's, a unit's; 0 for anything else.
uint32_t ActorSide(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref) {
    uint32_t flags = 0;
    if (ref.kind == kArmyActorSoldier) {
        if (const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, ref.handle)) flags |= soldier->flags;
    }
    if (const ARMY_BTL_UNIT* unit = UnitOfActor(data, ref)) flags |= unit->sideFlags;
    return flags;
}

float DistSq(const varo::TVector3& a, const varo::TVector3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Where the touched soldier (or the target) stands, or the origin.
varo::TVector3 TargetPlace(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& target, uint32_t body) {
    varo::TVector3 position;
    const ARMY_CMD_ACTOR_REF touched{body, 0, kArmyActorSoldier, 8};
    if (body == 0 || !GetArmyActorPlace(data, touched, &position, nullptr)) GetArmyActorPlace(data, target, &position, nullptr);
    return position;
}

// The unit's soldiers on the field, at least 1.
float SoldierCount(const ARMY_BTL_UNIT& unit) {
    uint32_t count = 0;
    for (const uint32_t soldier : unit.soldiers) count += soldier != 0 ? 1 : 0;
    return static_cast<float>(std::max(count, 1u));
}

bool SameSide(uint32_t a, uint32_t b) {
    return ((a & kArmySidePlayer) != 0 && (b & kArmySidePlayer) != 0) || ((a & kArmySideEnemy) != 0 && (b & kArmySideEnemy) != 0);
}

// A shield unit of the target's group, alive, of the group's side and facing the attacker within
// 45 degrees, takes the hit on its shield: that unit, or null.
ARMY_BTL_UNIT* FindArmyHitGuard(CArmyBattleData& data, const ARMY_BTL_UNIT& target, const varo::TVector3& attackPos) {
    const ARMY_BTL_GROUP* group = GetArmyTroop(data, target.group);
    if (group == nullptr) return nullptr;
    const uint32_t slots = group->kind == 2 ? 4 : 1;
    for (uint32_t i = 0; i < slots; ++i) {
        ARMY_BTL_UNIT* member = GetArmyUnit(data, group->members[i]);
        if (member == nullptr || member->dead != 0 || member->type != kArmyUnitShield) continue;
        if (!SameSide(member->sideFlags, group->side)) continue;
        varo::TVector3 position;
        float yaw = 0.0f;
        if (!GetArmyActorPlace(data, ARMY_CMD_ACTOR_REF{member->handle, 0, kArmyActorUnit, 8}, &position, &yaw)) continue;
        const float toAttacker = std::atan2(attackPos.x - position.x, attackPos.z - position.z);
        float diff = std::fmod(std::fabs(toAttacker - yaw), 6.2831853f);
        if (diff > 3.1415927f) diff = 6.2831853f - diff;
        if (diff <= 0.7853982f) return member;
    }
    return nullptr;
}

// The hit lands on the touched soldier's core: its named body part, still active.
bool IsArmyCoreHit(const ARMY_BTL_SOLDIER* touched, uint32_t part) {
    const ARMY_SOLDIER_PART* slot = touched != nullptr ? GetSoldierPart(*touched, part) : nullptr;
    return slot != nullptr && slot->partId == kArmyCorePartId;
}

// The knock-back of a hit on a unit: its soldiers' figures blown away from the attack position,
// each a little off the line, for longer the nearer the attacker stood; then the unit rests for
// the cooldown. A hit on the player's own unit pushes the player's figure as well when the
// command has a push time. The player's units are knocked back only by special figures.
void KnockArmyUnitBack(CArmyBattleData& data, const ArmyCmdRecord& record, ARMY_BTL_UNIT& target,
                       const ARMY_BTL_SOLDIER* attacker, const ARMY_BTL_UNIT* attackUnit, const varo::TVector3& attackPos) {
    const uint8_t level = ArmyCmdDef::KnockBackLevel(record);
    if (level == 0 || (target.sideFlags & kArmyGroupSpecial) != 0 || target.knockBackCool > 0.0f) return;
    if ((target.sideFlags & 0x01u) != 0 && (attacker == nullptr || (attacker->flags & kArmyGroupSpecial) == 0)) return;
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    const float grow = attackUnit != nullptr
                           ? (100.0f + GetArmyUnitStatusValue(data.statuses, attackUnit->statusRecord, kArmyKnockBackUp)) * 0.01f
                           : 1.0f;
    const float power = grow * (level == 2   ? tuning.nockBackPowerLv2
                        : level == 3 ? tuning.nockBackPowerLv3
                        : level == 4 ? tuning.nockBackPowerFaint
                                     : tuning.nockBackPowerLv1);
    if (!(power > 0.0f)) return;
    varo::TVector3 at;
    if (!GetArmyActorPlace(data, ARMY_CMD_ACTOR_REF{target.handle, 0, kArmyActorUnit, 8}, &at, nullptr)) return;
    const float dx = at.x - attackPos.x;
    const float dz = at.z - attackPos.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    const float strength = std::max(power * (1.0f - std::min(distance * 0.1f, 1.0f)), std::min(power, 0.2f));
    const uint32_t action = ArmyCmdDef::HitAction(record);
    for (const uint32_t handle : target.soldiers) {
        const ARMY_BTL_SOLDIER* soldier = handle != 0 ? GetArmySoldier(data, handle) : nullptr;
        ARMY_BTL_CHARA* chara = soldier != nullptr ? FindArmyChara(data, soldier->chara) : nullptr;
        if (chara == nullptr) continue;
        const float roll = static_cast<float>(varo::NextInt(kArmyDamageRandomChannel, 0)) * 2.3283064e-10f;
        const float turn = (roll * 30.0f - 15.0f) * 0.017453292f;
        const float c = std::cos(turn);
        const float s = std::sin(turn);
        if (chara->request.kind <= kArmyMotionKnockBack) {
            ARMY_CHARA_MOTION_REQUEST& request = chara->request;
            request = ARMY_CHARA_MOTION_REQUEST{};
            request.vector[0] = dx * c + dz * s;
            request.vector[2] = dz * c - dx * s;
            request.duration = strength;
            request.kind = kArmyMotionKnockBack;
        }
        if (action != 0) PlayArmyCharaAction(data, nullptr, chara->handle, ARMY_CHARA_ACTION{action, 10.0f, 0});
    }
    target.knockBackCool = tuning.nockBackCoolTime;
    const float pushTime = ArmyCmdDef::PushTime(record);
    if (pushTime > 0.0f && (target.sideFlags & 0x01u) != 0)
        PushArmyPlayer(data, varo::TVector3(dx, 0.0f, dz), power * pushTime * 0.01f, action);
}

// A hit on a unit's core shows the core's hit status on the touched figure.
void ShowArmyCoreHit(CArmyBattleData& data, const ARMY_BTL_SOLDIER& touched) {
    const ARMY_BTL_CHARA* chara = FindArmyChara(data, touched.chara);
    CMapObjectManager* objects = chara != nullptr && chara->objHandle != 0 ? GetMapObjectManager() : nullptr;
    const MapObject* object = objects != nullptr ? objects->FindMapObjectByHandle(chara->objHandle) : nullptr;
    varo::CObject* model = object != nullptr ? GetModelObject(object->model) : nullptr;
    if (auto* status = model != nullptr ? varo::FindComponent<CStatusEffComponent>(model) : nullptr)
        status->Start(nullptr, varo::ConstCrc32("army_gora_hit_effect"), 0);
}

// The attack and defence scales of a formula hit: 1 + the percent sums of the statuses that apply.
struct ArmyHitScales {
    float attack = 1.0f;
    float defence = 1.0f;
};

// The player's four units that are down (or gone).
float FallenPlayerUnits(CArmyBattleData& data) {
    uint32_t fallen = 0;
    for (const uint32_t handle : data.m_playerUnit) {
        if (handle == 0) continue;
        const ARMY_BTL_UNIT* unit = GetArmyUnit(data, handle);
        fallen += unit == nullptr || unit->dead != 0 || !(unit->hp > 0.0f) ? 1 : 0;
    }
    return static_cast<float>(fallen);
}

ArmyHitScales ArmyFormulaScales(CArmyBattleData& data, const ArmyCmdRecord& record, const ARMY_BTL_UNIT* attackUnit,
                                const ARMY_BTL_GIMMICK* attackGimmick, const varo::TVector3& attackPos,
                                const ARMY_BTL_UNIT* targetUnit, const ARMY_BTL_GIMMICK* targetGimmick,
                                const varo::TVector3& targetPos) {
    ArmyHitScales scales;
    const ArmyCmdValues& values = record.values;
    if (attackUnit != nullptr && attackUnit->statusRecord != 0) {
        auto status = [&](uint32_t id) { return GetArmyUnitStatusValue(data.statuses, attackUnit->statusRecord, id); };
        float sum = 0.0f;
        if (attackUnit->type == kArmyUnitSword) sum += status(kArmyAtkSword);
        if (attackUnit->type == kArmyUnitSpear) sum += status(kArmyAtkSpear);
        if (attackUnit->type == kArmyUnitHammer) sum += status(kArmyAtkHammer);
        if (values.f42 != 0) {
            sum += status(kArmyAtkHeightCmd);
            if (attackPos.y > targetPos.y) sum += status(kArmyAtkFromAbove);
        }
        if (record.cmdId == kArmyCmdCounter) sum += status(kArmyAtkCounter);
        if (targetGimmick != nullptr) {
            sum += status(kArmyAtkGimmick);
            if (targetGimmick->kind == 5 || targetGimmick->kind == 8) sum += status(kArmyAtkGimmickA);
            if (targetGimmick->kind == 3 || targetGimmick->kind == 7) sum += status(kArmyAtkGimmickB);
        }
        if (targetUnit != nullptr && (targetUnit->sideFlags & kArmyGroupSpecial) != 0) sum += status(kArmyAtkSpecial);
        if ((attackUnit->sideFlags & kArmySidePlayer) != 0) sum += status(kArmyAtkFallen) * FallenPlayerUnits(data);
        float threshold = 0.0f;
        if (attackUnit->maxHp > 0.0f && GetArmyPassiveValue(data, &threshold, attackUnit->handle, kArmyAtkPinch, 0, false) &&
            attackUnit->hp / attackUnit->maxHp * 100.0f <= threshold)
            sum += status(kArmyAtkPinch);
        scales.attack = 1.0f + 0.01f * sum;
    }
    if (targetUnit != nullptr && targetUnit->statusRecord != 0) {
        auto status = [&](uint32_t id) { return GetArmyUnitStatusValue(data.statuses, targetUnit->statusRecord, id); };
        float sum = 0.0f;
        if (attackGimmick != nullptr && (attackGimmick->kind == 3 || attackGimmick->kind == 5 || attackGimmick->kind == 7 ||
                                         attackGimmick->kind == 8))
            sum += status(kArmyDefGimmick);
        const uint8_t flags[3] = {values.f41, values.f42, values.f43};
        for (uint32_t i = 0; i < 3; ++i)
            if (flags[i] != 0) sum += status(kArmyDefFlag[i]);
        scales.defence = 1.0f + 0.01f * sum;
    }
    return scales;
}

// The damage formula before the type bonus and the guard: the attacker's attack (a unit's
// computed attack, else the gimmick's) and level, its soldiers (1 without a unit), the target's
// soldiers `nt` and defence `defence`, and the roll of the damage channel.
float ArmyFormulaDamage(CArmyBattleData& data, float power, ARMY_BTL_UNIT* attackUnit,
                        const ARMY_BTL_GIMMICK* attackGimmick, float nt, float defence, const ArmyHitScales& scales) {
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    const float na = attackUnit != nullptr ? SoldierCount(*attackUnit) : 1.0f;
    const float f1 = (tuning.damageFactor04 * na + tuning.damageFactor05) / na;
    const float f2 = tuning.damageFactor06 * nt + tuning.damageFactor07;
    const float level = attackUnit != nullptr       ? static_cast<float>(attackUnit->level)
                        : attackGimmick != nullptr ? static_cast<float>(attackGimmick->effectiveLevel)
                                                   : 0.0f;
    const bool hasLevel = attackUnit != nullptr || attackGimmick != nullptr;
    const float f3 = hasLevel && tuning.damageFactor01 != 0.0f ? level / tuning.damageFactor01 + 1.0f : 1.0f;
    const float attack = attackUnit != nullptr       ? GetUnitAttack(data, *attackUnit)
                         : attackGimmick != nullptr ? attackGimmick->attack
                                                    : 0.0f;
    const float r = tuning.damageFactor02 / (std::max(defence * scales.defence, 1.0f) + tuning.damageFactor02) * f2;
    const float roll = 0.95f + 0.1f * (static_cast<float>(varo::NextInt(kArmyDamageRandomChannel, 0)) * 2.3283064e-10f);
    return std::max(attack, 1.0f) * power * f3 * f1 * r * tuning.damageFactor03 * roll * scales.attack;
}

// A damage hit on a gimmick (a base, a gate, a tower): the damage by the command's value mode,
// taken through the gimmick table, with the hit's effect; the player's attacks fill the special
// gauge as they do on units.
void HitArmyGimmickTarget(CArmyBattleData& data, const ARMY_BTL_HIT_RESULT_INFO& hit, const ArmyCmdRecord& record,
                          ARMY_BTL_UNIT* attackUnit, const ARMY_BTL_GIMMICK* attackGimmick,
                          const varo::TVector3& attackPos) {
    const ARMY_BTL_GIMMICK* target = GetArmyGimmick(data.gimmicks, hit.target.handle);
    if (target == nullptr || target->destroyed != 0 || EffectKind(record) != kArmyHitDamage) return;
    const uint8_t mode = ValueMode(record);
    const ArmyHitScales scales =
        mode == 0 ? ArmyFormulaScales(data, record, attackUnit, attackGimmick, attackPos, nullptr, target, target->position)
                  : ArmyHitScales{};
    const float damage = mode == 0   ? ArmyFormulaDamage(data, hit.power, attackUnit, attackGimmick, 1.0f, target->defence, scales)
                         : mode == 1 ? target->maxHp * hit.power * 0.01f
                                     : hit.power;
    RaiseSpecialGaugeForHit(data, record, attackUnit);
    PlayArmyHitResultEffect(data, hit, record, attackUnit, attackPos, false, false);
    if (!(damage > 0.0f)) return;
    const float before = target->hp;
    DamageArmyGimmick(data, target->handle, ARMY_GIMMICK_HIT{damage, 0});
    // This hit brought a structure (not a wall) down.
    if (attackUnit != nullptr && before > 0.0f && !(target->hp > 0.0f) && target->kind != 0 &&
        target->kind != kArmyGimmickWall)
        HealArmyUnitForDestroyedBuilding(data, *attackUnit);
}

}  // namespace

uint32_t AddArmyHitResult(CArmyBattleData& data, const ARMY_HIT_REPORT& report) {
    if (report.target.kind == kArmyActorNone || data.hitResults.created == 0) return 0;
    const ArmyCmdRecord* record = HitRecord(report.cmdRecord, report.cmdId);
    if (record == nullptr) return 0;
    // The command's side: 1 the other side only, 2 the attacker's own side only.
    const uint8_t hitSide = ArmyCmdDef::HitSide(*record);
    const uint32_t attacker = ActorSide(data, report.attacker);
    const uint32_t target = ActorSide(data, report.target);
    const uint32_t same = (attacker & kArmySidePlayer) != 0 ? kArmySidePlayer : kArmySideEnemy;
    const uint32_t other = same == kArmySidePlayer ? kArmySideEnemy : kArmySidePlayer;
    if ((hitSide == 1 && (target & same) != 0) || (hitSide == 2 && (target & other) != 0)) return 0;
    if (report.attacker.kind == kArmyActorGimmick && report.target.kind == kArmyActorGimmick &&
        report.attacker.handle == report.target.handle)
        return 0;
    varo::TVector3 from;
    GetArmyActorPlace(data, report.attacker, &from, nullptr);
    const float distSq = report.target.kind == kArmyActorUnit
                             ? DistSq(TargetPlace(data, report.target, report.bodySoldier), from)
                             : -1.0f;
    // One object's hits on one unit in a frame: the soldier nearest the attacker stands for all.
    if (report.target.kind == kArmyActorUnit) {
        for (ARMY_BTL_HIT_RESULT_INFO& entry : data.hitResults.list) {
            if (entry.hitId != report.hitId || entry.target.kind != kArmyActorUnit ||
                entry.target.handle != report.target.handle)
                continue;
            if (distSq < entry.distSq) {
                entry.target = report.target;
                entry.bodySoldier = report.bodySoldier;
                entry.distSq = distSq;
            }
            return 0;
        }
    }
    ARMY_BTL_HIT_RESULT_INFO* entry = data.hitResults.Add();
    if (entry == nullptr) return 0;
    const uint32_t key = entry->key;
    *entry = ARMY_BTL_HIT_RESULT_INFO{};
    entry->key = key;
    entry->cmdId = report.cmdId;
    entry->cmdRecord = record;
    entry->power = report.power;
    entry->hitId = report.hitId;
    entry->attacker = report.attacker;
    entry->target = report.target;
    entry->bodySoldier = report.bodySoldier;
    entry->position[0] = report.position.x;
    entry->position[1] = report.position.y;
    entry->position[2] = report.position.z;
    entry->distSq = distSq;
    entry->touchFlag = report.touchFlag;
    return key;
}

void UpdateArmyHitResults(CArmyBattleData& data) {
    if (data.run.hitResults == 0 || data.hitResults.created == 0) return;
    // Each attacking unit shows each default hit effect at most once a frame.
    for (ARMY_BTL_UNIT& unit : data.unitTable.units)
        std::fill(std::begin(unit.defaultHitEffectShown), std::end(unit.defaultHitEffectShown), uint8_t{0});
    // Applying a hit may add none: each result is taken out before it is applied.
    while (data.hitResults.list.GetCount() != 0) {
        const ARMY_BTL_HIT_RESULT_INFO hit = *data.hitResults.list.begin();
        data.hitResults.list.RemoveByKey(hit.key);
        ApplyArmyHitResult(data, hit);
    }
}

void SetSpecialGauge(CArmyBattleData& data, float value) {
    const float before = data.m_specialGauge;
    // A NaN value leaves the gauge as it was.
    data.m_specialGauge = value == value ? std::clamp(value, 0.0f, 100.0f) : before;
    if (before < 100.0f && data.m_specialGauge >= 100.0f) {
        if (CScnGameWorld* world = GetScnGameWorld()) QueueTriggerCommand(*world, kArmyTriggerSpecialGaugeFull, 0, 0);
    }
}

void AddSpecialGauge(CArmyBattleData& data, float amount) { SetSpecialGauge(data, data.m_specialGauge + amount); }

void ApplyArmyHitResult(CArmyBattleData& data, const ARMY_BTL_HIT_RESULT_INFO& hit) {
    // The attacker: a soldier whose army character stands, or a standing gimmick (a tower's or a
    // cannon's shot), which has no unit.
    const ARMY_BTL_SOLDIER* soldier =
        hit.attacker.kind == kArmyActorSoldier ? GetArmySoldier(data, hit.attacker.handle) : nullptr;
    if (soldier != nullptr && FindArmyChara(data, soldier->chara) == nullptr) soldier = nullptr;
    // A hit that names one of the attacking soldier's body parts counts only once that part is
    // no longer active.
    if (soldier != nullptr && hit.attacker.part < kArmySoldierPartSlots && GetSoldierPart(*soldier, hit.attacker.part) != nullptr)
        return;
    const ARMY_BTL_GIMMICK* attackGimmick =
        hit.attacker.kind == kArmyActorGimmick ? GetArmyGimmick(data.gimmicks, hit.attacker.handle) : nullptr;
    if (attackGimmick != nullptr && attackGimmick->destroyed != 0) attackGimmick = nullptr;
    if (soldier == nullptr && attackGimmick == nullptr) return;
    varo::TVector3 attackPos = attackGimmick != nullptr ? attackGimmick->position : varo::TVector3();
    if (soldier != nullptr) GetArmyActorPlace(data, hit.attacker, &attackPos, nullptr);
    ARMY_BTL_UNIT* attackUnit = soldier != nullptr ? GetArmyUnit(data, soldier->unit) : nullptr;
    const ArmyCmdRecord* record = HitRecord(static_cast<const ArmyCmdRecord*>(hit.cmdRecord), hit.cmdId);
    if (record == nullptr) return;
    ARMY_BTL_UNIT* targetUnit = UnitOfActor(data, hit.target);
    if (targetUnit != nullptr) AddArmyHitStatuses(data, *record, *targetUnit, attackUnit);
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    const uint8_t kind = EffectKind(*record);
    const uint8_t mode = ValueMode(*record);
    const bool art = ArmyCmdDef::ObjKind(*record) == kArmyAttackFormArt;
    const float artGauge = art ? (100.0f + GetArmyPlayerGroupStatusValue(data, kArmyArtGaugeUp)) * 0.01f : 1.0f;
    switch (kind) {
        case kArmyHitDamage:
        case kArmyHitNoDamage:
            break;
        case kArmyHitHealOwn:
            if (targetUnit == nullptr || (targetUnit->sideFlags & 1u) == 0) return;
            [[fallthrough]];
        case kArmyHitHeal: {
            // A unit, or a structure: the power, or that share of the target's maximum.
            const ARMY_BTL_GIMMICK* structure = targetUnit == nullptr && hit.target.kind == kArmyActorGimmick
                                                    ? GetArmyGimmick(data.gimmicks, hit.target.handle)
                                                    : nullptr;
            const float maxHp = targetUnit != nullptr ? targetUnit->maxHp : structure != nullptr ? structure->maxHp : 0.0f;
            float amount = mode == 1 ? maxHp * hit.power * 0.01f : hit.power;
            if (art && targetUnit != nullptr)
                amount *= (100.0f + GetArmyUnitStatusValue(data.statuses, targetUnit->statusRecord, kArmyArtHealUp)) * 0.01f;
            // The briefing's heal option (a switch) strengthens the military force's heal by its
            // tuned percentage.
            if (hit.cmdId == varo::ConstCrc32("cmd_millitary_force_heal") && data.m_briefingHeal != 0)
                amount *= (100.0f + tuning.briefingHeal) * 0.01f;
            if (targetUnit != nullptr)
                ApplyMilitaryForceHeal(data, *targetUnit, hit.cmdId, amount);
            else if (structure != nullptr)
                HealArmyGimmick(data, structure->handle, ARMY_GIMMICK_HIT{amount, 0});
            else
                return;
            // The heal shows between the healer and what it healed, when that stands on the field.
            const uint32_t healed = structure != nullptr ? structure->mapObject : GetArmyActorObject(data, hit.target);
            PlayArmyCmdHitEffect(data, record->cmdId, hit.attacker, healed);
            return;
        }
        case kArmyHitSpecialGauge:
        case kArmyHitMilitaryForce:
        case kArmyHitAdvanceGauge: {
            const ARMY_BTL_SOLDIER* touched =
                hit.target.kind == kArmyActorSoldier ? GetArmySoldier(data, hit.target.handle) : nullptr;
            if (touched == nullptr || (touched->flags & kArmySoldierOfPlayerGroup) == 0) return;
            if (kind == kArmyHitSpecialGauge) {
                AddSpecialGauge(data, hit.power * artGauge);
            } else if (kind == kArmyHitMilitaryForce) {
                AddMilitaryForce(data, mode == 1 ? hit.power * data.m_militaryForceStart * 0.01f : hit.power);
            } else {
                const float base = ArmyCmdDef::DefaultValue(*record);
                const float amount =
                    (mode == 0 ? base : mode == 1 ? base * data.m_commandGaugeMax * 0.01f : hit.power) * artGauge;
                data.m_commandGauge = std::min(data.m_commandGauge + amount, data.m_commandGaugeMax);
            }
            PlayArmyCmdHitEffect(data, record->cmdId, hit.attacker, GetArmyPlayerChara(data));
            return;
        }
        default:
            return;  // other kinds do nothing
    }
    if (targetUnit == nullptr) {
        if (hit.target.kind == kArmyActorGimmick) HitArmyGimmickTarget(data, hit, *record, attackUnit, attackGimmick, attackPos);
        return;
    }
    ARMY_BTL_UNIT* guard =
        hit.cmdId != varo::ConstCrc32("cmd_interval_poison") ? FindArmyHitGuard(data, *targetUnit, attackPos) : nullptr;
    const bool guarded = guard != nullptr;
    if (guard != nullptr && kind == kArmyHitDamage) ShowArmyUnitShieldEffect(*guard);
    // The damage. An attacker whose unit type has the advantage over the target's hits harder;
    // one under the all-round advantage status hits every typed unit (and an untyped one) harder.
    // Melee swings take no type bonus.
    float typeBonus = 1.0f;
    bool advantage = false;
    if (kind == kArmyHitDamage && mode == 0 && attackUnit != nullptr &&
        ArmyCmdDef::ObjKind(*record) != kArmyCmdObjMelee) {
        advantage = true;
        if (UnitHasStatusKind(data, attackUnit, kArmyStatusTypeAdvantage))
            typeBonus = targetUnit->type != 0 ? tuning.typeArmyAdvantageBonusDamageFactor
                                              : tuning.noTypeArmyAdvantageBonusDamageFactor;
        else if (GetArmyTypeRelation(attackUnit->type, targetUnit->type) >= 1)
            typeBonus = tuning.bonusDamageFactor;
        else
            advantage = false;
    }
    float damage = 0.0f;
    if (kind == kArmyHitDamage) {
        if (mode == 0) {
            const float nt = SoldierCount(*targetUnit);
            const ArmyHitScales scales = ArmyFormulaScales(data, *record, attackUnit, attackGimmick, attackPos, targetUnit,
                                                           nullptr, TargetPlace(data, hit.target, hit.bodySoldier));
            damage = ArmyFormulaDamage(data, hit.power, attackUnit, attackGimmick, nt, GetUnitDefence(data, *targetUnit), scales) *
                     typeBonus * (guarded ? tuning.damageCutFactor : 1.0f);
        } else {
            damage = mode == 1 ? targetUnit->maxHp * hit.power * 0.01f : hit.power;
            if (guarded) damage *= tuning.damageCutFactor;
        }
    }
    // A unit under the invulnerable status takes none.
    if (UnitHasStatusKind(data, targetUnit, kArmyStatusInvulnerable)) damage = 0.0f;
    // A damaging hit below the unit's evasion (percent) misses.
    float evasion = 0.0f;
    if (damage > 0.0f && GetArmyPassiveValue(data, &evasion, targetUnit->handle, kArmyPassiveEvasion, 0, false) &&
        evasion > 0.0f && static_cast<float>(varo::NextInt(kArmyDamageRandomChannel, 100)) < evasion)
        damage = 0.0f;
    // A unit with a core takes full damage only on the core; elsewhere a share (a share that is
    // not a positive number gives none).
    const ARMY_BTL_SOLDIER* touched =
        hit.target.kind == kArmyActorSoldier ? GetArmySoldier(data, hit.target.handle) : nullptr;
    const bool onCore = targetUnit->core != 0 && IsArmyCoreHit(touched, hit.target.part);
    const bool offCore = targetUnit->core != 0 && !onCore;
    if (offCore) damage *= tuning.noCoreDamagePer > 0.0f ? tuning.noCoreDamagePer * 0.01f : 0.0f;
    RaiseSpecialGaugeForHit(data, *record, attackUnit);
    KnockArmyUnitBack(data, *record, *targetUnit, soldier, attackUnit, attackPos);
    PlayArmyHitResultEffect(data, hit, *record, attackUnit, attackPos, advantage || onCore, guarded || offCore);
    // The damage taken, its soldiers blown away step by step. A unit of a troop falls in the
    // troops' frame once its last soldier is gone; one in no troop has no such frame, so a hit
    // that takes its last point marks it down here.
    const float before = targetUnit->hp;
    // A hit with the type advantage throws the soldiers it takes harder.
    ApplyUnitDamage(data, *targetUnit, ARMY_UNIT_DAMAGE{damage, attackPos.x, attackPos.z, static_cast<uint8_t>(advantage ? 1 : 0), 0});
    if (before > 0.0f && targetUnit->hp <= 0.0f && GetArmyTroop(data, targetUnit->group) == nullptr) targetUnit->dead = 1;
    if (attackUnit != nullptr) {
        const bool ranged = attackUnit->type == kArmyUnitArcher || attackUnit->type == kArmyUnitRifle ||
                            attackUnit->type == kArmyUnitWand;
        (ranged ? targetUnit->hitByRanged : targetUnit->hitByClose) = 1;
    }
    if (onCore) ShowArmyCoreHit(data, *touched);
    if (kind == kArmyHitDamage && ArmyCmdDef::HitSide(*record) == 1 && damage > 0.0f && targetUnit->hp > 0.0f &&
        targetUnit->dead == 0)
        CounterArmyHit(data, *targetUnit, hit.attacker, damage);
    // An ally crossing into danger is announced once per crossing.
    if ((targetUnit->sideFlags & kArmySidePlayer) != 0 && targetUnit->maxHp > 0.0f) {
        const float wasPer = before / targetUnit->maxHp * 100.0f;
        const float nowPer = targetUnit->hp / targetUnit->maxHp * 100.0f;
        if (wasPer > tuning.inDangerHpPer && nowPer > 0.0f && nowPer <= tuning.inDangerHpPer)
            PushWorldInfoMessage(10, varo::ConstCrc32("announce_log_ally_in_danger"), targetUnit->nameId);
    }
    // The player's side beating an enemy leader (or a special one) earns its unit a defeat voice.
    if (attackUnit != nullptr && (attackUnit->sideFlags & kArmySidePlayer) != 0 &&
        (targetUnit->sideFlags & kArmySideEnemy) != 0 &&
        (targetUnit->leader != 0 || (targetUnit->sideFlags & 0x98u) != 0) && before > 0.0f && targetUnit->hp <= 0.0f)
        attackUnit->defeatVoice = static_cast<uint8_t>(1 + varo::NextInt(kArmyDamageRandomChannel, 2));
}

}  // namespace vesk

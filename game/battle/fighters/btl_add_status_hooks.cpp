// The added-status hook tables, expanded from the hook list and sorted by unsigned name hash at
// compile time, and the hooks built so far. Hooks act on the published added-status table, the
// battle character data and, in battle, the battle manager's slots; a stale owner record or
// battle handle makes a hook do nothing.
#include "game/battle/fighters/btl_add_status_hooks.h"

#include <array>
#include <cmath>
#include <type_traits>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/fighters/btl_chara_upkeep.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/battle/hits/btl_hit_info.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/battle/hits/hit_cmd_objs.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/named_hook_table.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/look/chara_water_wet.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/menus/layout_group_areas.h"
#include "game/data/loaded_table.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/chara_status_queries.h"
#include "game/world/funya_request_queue.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "engine/object/object.h"

namespace vesk {
namespace add_status_hooks_detail {

template <class Fn>
using Row = NamedHookRow<Fn>;

constexpr NamedHookTable<AddStatusStartHook, kAddStatusStartHookCount> kStartHooks(
    std::array<Row<AddStatusStartHook>, kAddStatusStartHookCount>{{
#define START_HOOK(name, state) {varo::ConstCrc32(#name), add_status_hook::name},
#define END_HOOK(name, state)
#define DEAL_HOOK(name, state)
#include "game/battle/fighters/btl_add_status_hooks.def"
#undef START_HOOK
#undef END_HOOK
#undef DEAL_HOOK
    }});
constexpr NamedHookTable<AddStatusEndHook, kAddStatusEndHookCount> kEndHooks(
    std::array<Row<AddStatusEndHook>, kAddStatusEndHookCount>{{
#define START_HOOK(name, state)
#define END_HOOK(name, state) {varo::ConstCrc32(#name), add_status_hook::name},
#define DEAL_HOOK(name, state)
#include "game/battle/fighters/btl_add_status_hooks.def"
#undef START_HOOK
#undef END_HOOK
#undef DEAL_HOOK
    }});
constexpr NamedHookTable<AddStatusDealHook, kAddStatusDealHookCount> kDealHooks(
    std::array<Row<AddStatusDealHook>, kAddStatusDealHookCount>{{
#define START_HOOK(name, state)
#define END_HOOK(name, state)
#define DEAL_HOOK(name, state) {varo::ConstCrc32(#name), add_status_hook::name},
#include "game/battle/fighters/btl_add_status_hooks.def"
#undef START_HOOK
#undef END_HOOK
#undef DEAL_HOOK
    }});

static_assert(kStartHooks.GetCount() == 12 && kEndHooks.GetCount() == 8 && kDealHooks.GetCount() == 12);

// A hash of 0 is "no hook" in the data: never looked up.
template <class Table>
auto FindAddStHookRow(const Table& table, uint32_t nameHash) -> std::remove_cvref_t<decltype(table.GetDefault())> {
    return nameHash != 0 ? table.Find(nameHash) : nullptr;
}

BTL_ADD_STATUS_CHARA* AddStOwnerRecord(uint32_t owner) {
    BtlAddStatusTable* table = GetBtlAddStatusTable();
    return table != nullptr ? table->GetChara(owner) : nullptr;
}

// The battle character data of a battle-character handle (in use in the running battle).
BtlCharaData* AddStDataOfBattleChara(uint32_t battleHandle) {
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* slot = battle != nullptr && battleHandle != 0 ? battle->GetChara(battleHandle) : nullptr;
    CBtlCharaDataTable* data = GetBtlCharaDataTable();
    return slot != nullptr && data != nullptr ? data->GetBtlCharaData(slot->dataHandle) : nullptr;
}

// The giver's MP emptied, and its segmented gauge with it.
void AddStResetGiverMp(const BTL_ADD_STATUS_ENTRY& entry) {
    BtlCharaData* giver = AddStDataOfBattleChara(entry.giver);
    if (giver == nullptr) return;
    giver->curMp = 0.0f;
    UpdateBtlCharaMpGauge(*GetBattleManager()->GetChara(entry.giver), true);
}

// Slip damage outside battle: a percent of the maximum HP (in double, as data gives it), never
// the last point: at most HP - 1, nothing at HP 1 or for an amount that is not positive (a
// negative strength from data heals nothing and kills nothing).
void DealFieldSlipDamage(const BTL_ADD_STATUS_CHARA& record, const BTL_ADD_STATUS_ENTRY& entry) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(record.charaDataHandle) : nullptr;
    if (data == nullptr || data->curHp <= 1) return;
    const int64_t amount =
        varo::TruncToI64(static_cast<double>(data->maxHp) * static_cast<double>(entry.power) * 0.01);
    if (amount <= 0) return;
    const uint32_t most = data->curHp - 1;
    const uint32_t damage = amount >= static_cast<int64_t>(most) ? most : static_cast<uint32_t>(amount);
    data->curHp -= damage;
}

// The battle work of a battle-character handle in the running battle; null for 0, a slot past
// the table or a stale handle.
BtlCharaWork* AddStBattleWork(uint32_t battleHandle) {
    CBattleManager* battle = GetBattleManager();
    return battle != nullptr && battleHandle != 0 ? battle->GetChara(battleHandle) : nullptr;
}

// What a hit request of a hook carries in its one value slot.
struct AddStHitValue {
    float damageRate = 0.0f;
    float heal = 0.0f;
    float fixedDamage = 0.0f;
};

// Registers a hit of battle command `hitName` from `source` on the battle character `target`
// (kind 1), with the value slot given; the parameter block is built from the command unless the
// hook registers it as it stands. With `snapshot` the source's stats and level are taken first.
bool AddStRegisterHit(uint32_t hitName, uint32_t source, uint32_t target, const AddStHitValue& value,
                      bool build, bool snapshot) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr) return false;
    BtlHitRequest request;
    InitBtlHitReq(request);
    request.cmdId = hitName;
    request.attacker = source;
    request.targetId = target;
    request.targetSub = 0;
    request.targetKind = kHitTargetChara;
    request.hitParam.damageRateOverride = value.damageRate;
    request.hitParam.healRateOverride = value.heal;
    request.hitParam.fixedDamage = value.fixedDamage;
    if (snapshot && AddStBattleWork(source) != nullptr) CalcAttackerParams(hitName, source, request.hitParam);
    if (build) BuildBtlHitParam(hitName, request.hitParam, request.hitParam);
    return battle->m_hitManager.RegisterBtlHit(request);
}

// An AI reservation for the holder: an action name hash (kind 0) or a command id (kind 1), with
// the holder's target words, index -1 and the reserved mark; only forced ones replace a pending
// reservation.
void AddStReserve(const BtlCharaWork& holder, uint32_t id, uint8_t kind, bool force) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr) return;
    BtlAiActionRequest request;
    request.action.id = id;
    request.action.kind = kind;
    request.action.targetHandle = holder.target.handle;
    request.action.targetPart = holder.target.part;
    request.action.targetKind = holder.target.handle != 0 ? kBtlAiTargetChara : kBtlAiTargetNone;
    request.action.slotIndex = -1;
    request.forced = force ? 1 : 0;
    battle->ReserveCharaAction(holder.inUse, request);
}

// The remaining seconds of the entry's duration timer; false when the timer is gone.
bool AddStTimerRemaining(const BTL_ADD_STATUS_ENTRY& entry, float* remaining) {
    BtlAddStatusTable* table = GetBtlAddStatusTable();
    const TIMER_INFO* timer = table != nullptr ? table->GetTimers().Get(entry.timer) : nullptr;
    if (timer == nullptr) return false;
    *remaining = timer->remaining;
    return true;
}

// The suicide gauge's segment `c` of `n`: its start mark (the total for the first) and end mark
// (0 for the last); the fraction of it elapsed at `remaining`, or 1.0 for a segment of no length.
float SuicideSegmentFraction(const BtlCharaWork& work, uint8_t c, float remaining, bool* ok) {
    const float start = c == 0 ? work.suicideTotal : work.suicideThresholds[c - 1];
    const float end = c + 1 >= work.suicideSegments ? 0.0f : work.suicideThresholds[c];
    const float length = start - end;
    const float fraction = length > 0.0f ? (start - remaining) / length : 1.0f;
    *ok = length > 0.0f && fraction < 1.0f;
    return fraction;
}

// The model object of a battle character (its field object's model), or null.
varo::CObject* AddStHolderModel(const BtlCharaWork* work) {
    return work != nullptr ? GetBtlCmdOwnerModel(*work) : nullptr;
}
CCharaActParam* AddStHolderActParam(const BtlCharaWork* work) {
    varo::CObject* model = AddStHolderModel(work);
    return model != nullptr ? FindCharaActParam(model) : nullptr;
}

// The suicide gauge as the character's action shows it.
void MirrorSuicideGauge(const BtlCharaWork& work) {
    if (CCharaActParam* param = AddStHolderActParam(&work)) {
        // The character's timer layers blend by this gauge.
        param->m_layerTimerIndex = work.suicideSegment;
        param->m_layerTimerRate = work.suicideFraction;
    }
}

// A slip-damage hit volume on the source: an object keyed by the name formed with the source's
// handle, hitting with battle command `hitName` through the shapes of the model's collision set
// `colSet`. Its key goes into the entry so the end hook can take it away again.
bool SpawnSlipVolume(BTL_ADD_STATUS_ENTRY& entry, const char* keyFormat, uint32_t hitName, uint32_t colSet) {
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* source = AddStBattleWork(entry.giver);
    varo::CObject* model = AddStHolderModel(source);
    if (battle == nullptr || source == nullptr || source->objectHandle == 0 || model == nullptr) return false;
    BtlHitParam block;
    block.shooterId = entry.giver;
    BuildBtlHitParam(hitName, block, block);
    const uint32_t key = MakeCmdObjKey(keyFormat, entry.giver);
    const BTL_CMD_OBJ* object = key != 0 ? SpawnCmdObjForChara(*battle, key, entry.giver, block, model, colSet) : nullptr;
    if (object == nullptr) return false;
    entry.cmdObjId = object->key;
    return true;
}

// The command a skill of the holder gives: its technic's command, or the first command of that
// command's charge entries when it has them; 0 without the skill, its command or the tables.
uint32_t AttackSkillCommandOf(uint32_t skillId, const GDSBattleTechnic& technics, const GDSBattleCmd& commands) {
    const TechnicRecord* technic = technics.FindBattleTechnicRecord(skillId);
    uint32_t cmdId = technic != nullptr ? technic->secondKey : 0u;
    const BtlCmdRecord* record = cmdId != 0 ? commands.FindBattleCmdRecord(cmdId) : nullptr;
    if (record == nullptr) return 0;
    if (const BtlChargeRecord* charge = FindCmdSubRecord(*record)) {
        const BtlChargeInfo* entries = nullptr;
        if (GetBtlChargeRun(commands, *charge, &entries) != 0) cmdId = static_cast<uint32_t>(entries[0].value1);
    }
    return cmdId;
}

// Command kinds an attack skill may be: the attacks 1-4 and the kinds 23, 24 and 27.
constexpr uint32_t kAttackSkillKinds = 0x0980001Eu;

// The primary effect value of a command, which breaks ties between skills of equal cost: the
// first parameter of its first status effect for the attack kinds (1000, 1022, 1003 as typed,
// 1002 as an integer), 0 for the others. False without the command or its first effect.
bool AttackSkillEffectValue(const GDSBattleCmd& commands, const BtlCmdRecord& record, float* value) {
    const BtlCmdSteffRecord* first = commands.GetSteff(record, 0);
    if (first == nullptr) return false;
    switch (first->steffId) {
    case 1000:
    case 1022:
    case 1003:
        *value = ReadSteffParamFloat(*first, 0);
        break;
    case 1002:
        *value = static_cast<float>(ReadSteffParamInt(*first, 0));
        break;
    default:
        *value = 0.0f;
        break;
    }
    return true;
}

// Of the holder's four skills, the attack the holder can pay for that costs the most MP (a larger
// primary effect value between equal costs, the earlier skill when that settles nothing); 0 when
// none qualifies.
uint32_t ChooseAttackSkill(const BtlCharaWork& holder) {
    const GDSBattleTechnic* technics = LoadedGameTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    const GDSBattleCmd* commands = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    if (technics == nullptr || commands == nullptr) return 0;
    const uint32_t mp = GetBtlCharaMp(holder);
    uint32_t chosen = 0;
    uint32_t chosenCost = 0;
    float chosenValue = 0.0f;
    for (uint8_t column = 0; column < 4; ++column) {
        const uint32_t skillId = GetCharaStatusColumn(holder.charaHandle, column);
        const uint32_t cmdId = skillId != 0 ? AttackSkillCommandOf(skillId, *technics, *commands) : 0u;
        const BtlCmdRecord* record = cmdId != 0 ? commands->FindBattleCmdRecord(cmdId) : nullptr;
        if (record == nullptr || record->cmdType > 27 || ((kAttackSkillKinds >> record->cmdType) & 1u) == 0) continue;
        BtlHitParam block;
        SetBtlHitParamCommand(block, cmdId);
        const uint32_t cost = CalcCmdMpCost(block, &holder);
        if (cost > mp) continue;
        float value = 0.0f;
        const bool looked = AttackSkillEffectValue(*commands, *record, &value);
        if (chosen == 0 || cost > chosenCost) {
            chosen = cmdId;
            chosenCost = cost;
            chosenValue = looked ? value : 0.0f;
        } else if (cost == chosenCost && looked && value > chosenValue) {
            chosen = cmdId;
            chosenValue = value;
        }
    }
    return chosen;
}

// A status's command effect played on its holder (mode 4, the hit phase); nothing for id 0 or a
// holder gone from the battle. With the hit switch on, the effect made strikes for the holder
// with its attacker values for the effect id.
bool AddStPlayCmdEffect(const BtlCharaWork* holder, uint32_t effectId, int32_t hitSwitch) {
    constexpr uint32_t kOnTheHolder = 4;
    if (holder == nullptr || effectId == 0) return true;
    varo::CObject* effect = StartCmdEffectOfChara(effectId, *holder, kOnTheHolder);
    if (effect == nullptr) return false;
    // The holder keeps one target record and no direction value: the first value stays 0.
    if (hitSwitch != 0) SetCmdEffectHitOfChara(effect, effectId, holder->inUse, 0.0f);
    return true;
}

}  // namespace add_status_hooks_detail

AddStatusStartHook FindStatusStartHook(uint32_t nameHash) {
    return add_status_hooks_detail::FindAddStHookRow(add_status_hooks_detail::kStartHooks, nameHash);
}
AddStatusEndHook FindStatusEndHook(uint32_t nameHash) {
    return add_status_hooks_detail::FindAddStHookRow(add_status_hooks_detail::kEndHooks, nameHash);
}
AddStatusDealHook FindStatusDealHook(uint32_t nameHash) {
    return add_status_hooks_detail::FindAddStHookRow(add_status_hooks_detail::kDealHooks, nameHash);
}

namespace add_status_hook {
using add_status_hooks_detail::AddStOwnerRecord;

// ---- Start hooks

bool MpReset(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, const AddStatusHookArgs&) {
    if (AddStOwnerRecord(owner) == nullptr) return false;
    add_status_hooks_detail::AddStResetGiverMp(entry);
    return true;
}

bool SetSuicideTimer(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, const AddStatusHookArgs& args) {
    if (AddStOwnerRecord(owner) == nullptr) return false;
    BtlCharaWork* work = add_status_hooks_detail::AddStBattleWork(entry.giver);
    if (work == nullptr) return true;
    // The slot has four parameters, so at most three thresholds: 1 to 4 segments. A count outside
    // that would index past the marks (or leave the last segment at -1).
    int64_t segments = args[0].GetInt64();
    if (segments < 1 || segments > 4) {
        varo::ReportBadData(varo::DataPlace{"added status suicide timer"},
                            "segment count %lld of status key 0x%08x clamped to 1..4",
                            static_cast<long long>(segments), entry.addStatusId);
        segments = segments < 1 ? 1 : 4;
    }
    float total = entry.duration;
    add_status_hooks_detail::AddStTimerRemaining(entry, &total);
    work->suicideActive = 1;
    work->suicideTotal = total;
    work->suicideSegment = 0;
    work->suicideFraction = 0.0f;
    work->suicideSegments = static_cast<uint8_t>(segments);
    for (uint32_t i = 0; i < 3; ++i) {
        work->suicideThresholds[i] = i + 1 < segments ? args[i + 1].GetFloat() : 0.0f;
    }
    add_status_hooks_detail::MirrorSuicideGauge(*work);
    return true;
}

bool SetSlipDamageCmdObj(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, const AddStatusHookArgs&) {
    if (AddStOwnerRecord(owner) == nullptr) return false;
    return add_status_hooks_detail::SpawnSlipVolume(entry, "cmdObjSlipDamage_%u", varo::ConstCrc32("slip_damage_area"),
                                                    varo::ConstCrc32("slip_hit_col"));
}

bool SetSlipCmdObj(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, const AddStatusHookArgs& args) {
    if (AddStOwnerRecord(owner) == nullptr) return false;
    return add_status_hooks_detail::SpawnSlipVolume(entry, "SetSlipCmdObj%u", static_cast<uint32_t>(args[0].GetInt()),
                                                    static_cast<uint32_t>(args[1].GetInt()));
}

bool StartFunyaHold(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, const AddStatusHookArgs&) {
    if (AddStOwnerRecord(owner) == nullptr) return false;
    constexpr float kFunyaHoldSeconds = 5.0f;
    BtlCharaWork* giver = add_status_hooks_detail::AddStBattleWork(entry.giver);
    if (giver == nullptr) return true;
    giver->funyaHold = 1;
    giver->funyaHoldValue = entry.power;
    giver->funyaHoldTime = kFunyaHoldSeconds;
    return true;
}

bool StartTranceStatus(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, const AddStatusHookArgs&) {
    const BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    const BtlCharaWork* holder = add_status_hooks_detail::AddStBattleWork(record->battleHandle);
    if (holder == nullptr || (holder->sideFlags & kBtlSideControlled) == 0) return true;
    // The controlled member's trance lasts longer by its content skill's value.
    if (const DodivLearnCfgRecord* skill = GetContentSkillOfChara(holder->charaHandle, varo::ConstCrc32("cls_020"), false))
        entry.duration += skill->floats[0];
    return true;
}

bool StartPlayCmd(uint32_t owner, BTL_ADD_STATUS_ENTRY&, const AddStatusHookArgs& args) {
    const BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    const BtlCharaWork* holder = add_status_hooks_detail::AddStBattleWork(record->battleHandle);
    if (holder == nullptr) return true;
    const uint8_t kind = args[1].GetInt64() == 0 ? 1 : 0;
    add_status_hooks_detail::AddStReserve(*holder, static_cast<uint32_t>(args[0].GetInt64()), kind, true);
    return true;
}

// The holder's AI is made to use its dearest affordable attack skill now, or to shift to its
// normal attack when it has none.
bool StartAttackSkill(uint32_t owner, BTL_ADD_STATUS_ENTRY&, const AddStatusHookArgs&) {
    const BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    const BtlCharaWork* holder = add_status_hooks_detail::AddStBattleWork(record->battleHandle);
    if (holder == nullptr) return true;
    if (const uint32_t cmdId = add_status_hooks_detail::ChooseAttackSkill(*holder); cmdId != 0) {
        add_status_hooks_detail::AddStReserve(*holder, cmdId, 1, true);
    } else {
        add_status_hooks_detail::AddStReserve(*holder, varo::ConstCrc32("ai_attack_shift_nomal_attack"), 0, true);
    }
    return true;
}

bool CheckDelStatus(uint32_t owner, BTL_ADD_STATUS_ENTRY&, const AddStatusHookArgs& args) {
    BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    for (const varo::ParamValue& arg : args) {
        const uint32_t id = static_cast<uint32_t>(arg.GetInt());
        if (id != 0 && BtlAddStatusTable::HasActiveEntryOfKey(*record, id))
            GetBtlAddStatusTable()->RemoveStatusByKey(*record, id, true);
    }
    return true;
}

bool ReplacementStatus(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, const AddStatusHookArgs& args) {
    BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    const uint32_t replacement = static_cast<uint32_t>(args[0].GetInt());
    if (record == nullptr || replacement == 0 || !BtlAddStatusTable::HasActiveEntryOfKey(*record, replacement))
        return false;
    BtlAddStatusTable& table = *GetBtlAddStatusTable();
    table.RemoveStatusByKey(*record, entry.addStatusId, true);
    BTL_ADD_STATUS_REQ request;
    request.addStatusId = replacement;
    request.giver = record->battleHandle;
    return table.AddStatus(owner, request, false);
}

bool StartAddStatus(uint32_t owner, BTL_ADD_STATUS_ENTRY&, const AddStatusHookArgs& args) {
    BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    for (const varo::ParamValue& arg : args) {
        BTL_ADD_STATUS_REQ request;
        request.addStatusId = static_cast<uint32_t>(arg.GetInt());
        request.giver = record->battleHandle;
        if (request.addStatusId != 0) GetBtlAddStatusTable()->AddStatus(owner, request, false);
    }
    return true;
}

bool StartBindAddStatus(uint32_t owner, BTL_ADD_STATUS_ENTRY&, const AddStatusHookArgs&) {
    constexpr int32_t kBoundStatus = 29;
    BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    // A bind brings a flyer down: its action leaves the flying mode.
    if (CCharaActParam* param =
            add_status_hooks_detail::AddStHolderActParam(add_status_hooks_detail::AddStBattleWork(record->battleHandle));
        param != nullptr && param->m_fpMode == varo::ConstCrc32("FLY_MODE"))
        param->m_fpMode = 0;
    if (BtlAddStatusTable::HasStatusId(*record, kBoundStatus))
        GetBtlAddStatusTable()->RemoveStatusId(*record, kBoundStatus, false);
    return true;
}

// ---- End hooks

bool DelSlipDamageCmdObj(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, bool, const AddStatusHookArgs&) {
    if (AddStOwnerRecord(owner) == nullptr) return false;
    // The hit volume the start hook spawned goes, with its entries in the hit lists.
    CBattleManager* battle = GetBattleManager();
    if (battle != nullptr && entry.cmdObjId != 0) battle->DeleteCmdObjsAndHits(entry.cmdObjId);
    entry.cmdObjId = 0;
    return true;
}

bool EndUnderGroud(uint32_t owner, BTL_ADD_STATUS_ENTRY&, bool timedOut, const AddStatusHookArgs&) {
    const BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    const BtlCharaWork* holder = add_status_hooks_detail::AddStBattleWork(record->battleHandle);
    if (holder != nullptr && timedOut)
        add_status_hooks_detail::AddStReserve(*holder, varo::ConstCrc32("ai_ce00800_pop_02"), 0, false);
    return true;
}

bool EndPlayCmd(uint32_t owner, BTL_ADD_STATUS_ENTRY&, bool, const AddStatusHookArgs& args) {
    const BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    const BtlCharaWork* holder = add_status_hooks_detail::AddStBattleWork(record->battleHandle);
    if (holder == nullptr) return true;
    const uint8_t kind = args[1].GetInt64() == 0 ? 1 : 0;
    add_status_hooks_detail::AddStReserve(*holder, static_cast<uint32_t>(args[0].GetInt64()), kind, false);
    return true;
}

bool DelSlipDamageCmdObjandMpReset(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, bool timedOut,
                                   const AddStatusHookArgs& args) {
    if (!DelSlipDamageCmdObj(owner, entry, timedOut, args)) return false;
    add_status_hooks_detail::AddStResetGiverMp(entry);
    return true;
}

bool DelMpReset(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, bool, const AddStatusHookArgs&) {
    if (AddStOwnerRecord(owner) == nullptr) return false;
    add_status_hooks_detail::AddStResetGiverMp(entry);
    return true;
}

bool EndFunyaHold(uint32_t owner, BTL_ADD_STATUS_ENTRY&, bool timedOut, const AddStatusHookArgs&) {
    constexpr uint32_t kFunyaSenderBattle = 3;
    constexpr uint32_t kFunyaHoldEnded = 14;
    const BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    BtlCharaWork* holder = add_status_hooks_detail::AddStBattleWork(record->battleHandle);
    if (holder == nullptr) return true;
    holder->funyaHold = 0;
    // The funya are told once, when the hold ran its time (a full queue drops it).
    if (timedOut) {
        FUNYA_REQUEST request;
        request.otherId = record->battleHandle;
        request.count = kFunyaSenderBattle;
        request.kind = kFunyaHoldEnded;
        GetFunyaRequestQueue().Push(request);
    }
    return true;
}

bool EndVacuum(uint32_t owner, BTL_ADD_STATUS_ENTRY&, bool timedOut, const AddStatusHookArgs&) {
    const BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    if (!timedOut) return true;
    if (CCharaActParam* param =
            add_status_hooks_detail::AddStHolderActParam(add_status_hooks_detail::AddStBattleWork(record->battleHandle))) {
        param->m_vacuumPoint = varo::TVector3(0.0f, 0.0f, 0.0f);
        param->m_vacuumOn = 0;
    }
    return true;
}

bool EndCookEffect(uint32_t owner, BTL_ADD_STATUS_ENTRY&, bool timedOut, const AddStatusHookArgs&) {
    const BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(record->charaDataHandle) : nullptr;
    if (timedOut && data != nullptr)
        PushWorldInfoMessage(0, varo::ConstCrc32("sysmes_announce_log_food_off"), data->paramHash);
    return true;
}

// ---- Deal hooks: damage and heals go through the battle's hit list as hits of their battle
// command; outside battle slip damage is taken off the battle character data directly.

bool DealSlipDamage(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, const AddStatusHookArgs& args) {
    const BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    if (record->battleHandle == 0) {
        add_status_hooks_detail::DealFieldSlipDamage(*record, entry);
        return true;
    }
    if (add_status_hooks_detail::AddStBattleWork(record->battleHandle) == nullptr) return false;
    uint32_t hitName = static_cast<uint32_t>(args[0].GetInt64());
    if (entry.statusId == 1) hitName = varo::ConstCrc32("slip_damage_fire");
    if (hitName == 0) hitName = varo::ConstCrc32("slip_damage");
    add_status_hooks_detail::AddStHitValue value;
    value.damageRate = entry.power;
    return add_status_hooks_detail::AddStRegisterHit(hitName, entry.giver, record->battleHandle, value, true, true);
}

bool DealPoisonSlipDamage(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, const AddStatusHookArgs&) {
    const BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    if (record->battleHandle == 0) {
        add_status_hooks_detail::DealFieldSlipDamage(*record, entry);
        return true;
    }
    const BtlCharaWork* holder = add_status_hooks_detail::AddStBattleWork(record->battleHandle);
    if (holder == nullptr) return false;
    add_status_hooks_detail::AddStHitValue value;
    if ((holder->sideFlags & kBtlSideEnemyMask) != 0) {
        // An enemy's poison: the source's three stats summed as integers, times the enemy rate.
        int64_t stats = 0;
        if (const BtlCharaData* source = add_status_hooks_detail::AddStDataOfBattleChara(entry.giver))
            stats = int64_t{CalcBtlCharaStat2(*source)} + CalcBtlCharaStat4(*source) + CalcBtlCharaStat3(*source);
        value.fixedDamage = static_cast<float>(stats) * GetBattleGlobalParam().enemyAddStatePoisonDamageRate;
        return add_status_hooks_detail::AddStRegisterHit(varo::ConstCrc32("enemy_poison_slip_damage"), entry.giver,
                                                         record->battleHandle, value, true, false);
    }
    value.damageRate = entry.power;
    return add_status_hooks_detail::AddStRegisterHit(varo::ConstCrc32("poison_slip_damage"), entry.giver,
                                                     record->battleHandle, value, true, false);
}

bool DealConfusionCmd(uint32_t owner, BTL_ADD_STATUS_ENTRY&, const AddStatusHookArgs&) {
    const BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    if (const BtlCharaWork* holder = add_status_hooks_detail::AddStBattleWork(record->battleHandle))
        add_status_hooks_detail::AddStReserve(*holder, varo::ConstCrc32("ai_cmd_confusion_idling"), 0, false);
    return true;
}

bool DealHpHeal(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, const AddStatusHookArgs&) {
    const BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr || add_status_hooks_detail::AddStBattleWork(record->battleHandle) == nullptr) return false;
    add_status_hooks_detail::AddStHitValue value;
    value.heal = entry.power;
    return add_status_hooks_detail::AddStRegisterHit(varo::ConstCrc32("regene_hp"), entry.giver, record->battleHandle,
                                                     value, false, false);
}

}  // namespace add_status_hook

namespace add_status_hooks_detail {
// "DealHpHealTarget" and "DealMpHealTarget": the holder heals itself while it carries the key
// (any time for key 0).
bool DealHealTarget(uint32_t owner, const BTL_ADD_STATUS_ENTRY& entry, const AddStatusHookArgs& args,
                    uint32_t hitName) {
    const BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr || AddStBattleWork(record->battleHandle) == nullptr) return false;
    const uint32_t key = static_cast<uint32_t>(args[0].GetInt64());
    if (key != 0 && !BtlAddStatusTable::HasActiveEntryOfKey(*record, key)) return false;
    AddStHitValue value;
    value.heal = entry.power;
    return AddStRegisterHit(hitName, record->battleHandle, record->battleHandle, value, true, false);
}
}  // namespace add_status_hooks_detail

namespace add_status_hook {

bool DealHpHealTarget(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, const AddStatusHookArgs& args) {
    return add_status_hooks_detail::DealHealTarget(owner, entry, args, varo::ConstCrc32("regene_hp"));
}

bool DealMpHealTarget(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, const AddStatusHookArgs& args) {
    return add_status_hooks_detail::DealHealTarget(owner, entry, args, varo::ConstCrc32("regene_mp"));
}

bool DealGhostWallHeal(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, const AddStatusHookArgs& args) {
    constexpr int32_t kGhostWallStatus = 64;
    BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* holder = add_status_hooks_detail::AddStBattleWork(record->battleHandle);
    if (battle == nullptr || holder == nullptr) return false;
    const CBattleCharaPartData* part = battle->FindCharaPartData(record->battleHandle, varo::ConstCrc32("miasma"));
    if (part == nullptr) return false;
    if (part->hp == 0) {
        // The wall is broken: the ghost-wall statuses end and the part display is refreshed.
        GetBtlAddStatusTable()->RemoveStatusId(*record, kGhostWallStatus, false);
        SetBossPanelPart(record->battleHandle, nullptr);
        return true;
    }
    const float step = args[0].GetFloat();
    const float minimum = args[1].GetFloat();
    float heal = entry.power - holder->ghostWallDecrement;
    if (heal < minimum) heal = minimum;
    if (part->hp < part->maxHp) {
        add_status_hooks_detail::AddStHitValue value;
        value.heal = heal;
        add_status_hooks_detail::AddStRegisterHit(varo::ConstCrc32("regene_hp"), entry.giver, record->battleHandle,
                                                  value, true, false);
    }
    // The heal shrinks by the step each tick, down to the minimum.
    holder->ghostWallDecrement += step;
    if (holder->ghostWallDecrement > entry.power - minimum) holder->ghostWallDecrement = entry.power - minimum;
    holder->ghostWallLastHeal = heal;
    return true;
}

bool DealSuicideTimerCalc(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, const AddStatusHookArgs&) {
    const BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    BtlCharaWork* work = add_status_hooks_detail::AddStBattleWork(record->battleHandle);
    float remaining = 0.0f;
    if (work == nullptr || work->suicideSegments == 0 ||
        !add_status_hooks_detail::AddStTimerRemaining(entry, &remaining))
        return true;
    const uint8_t n = work->suicideSegments;
    uint8_t c = work->suicideSegment < n ? work->suicideSegment : static_cast<uint8_t>(n - 1);
    bool stands = false;
    float fraction = add_status_hooks_detail::SuicideSegmentFraction(*work, c, remaining, &stands);
    if (!stands) {
        ++c;
        if (c < n - 1) {
            fraction = add_status_hooks_detail::SuicideSegmentFraction(*work, c, remaining, &stands);
        } else {
            c = static_cast<uint8_t>(n - 1);
            fraction = 1.0f;
        }
    }
    work->suicideSegment = c;
    work->suicideFraction = fraction;
    add_status_hooks_detail::MirrorSuicideGauge(*work);
    return true;
}

bool DealWaterWetCmd(uint32_t owner, BTL_ADD_STATUS_ENTRY&, const AddStatusHookArgs& args) {
    const BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    varo::CObject* model =
        add_status_hooks_detail::AddStHolderModel(add_status_hooks_detail::AddStBattleWork(record->battleHandle));
    if (CCharaWaterWetComponent* wet = model != nullptr ? FindCharaWaterWetComponent(model) : nullptr)
        wet->SetWet(args[0].GetFloat(), args[1].GetFloat());
    return true;
}

bool DealCmdEffExecution(uint32_t owner, BTL_ADD_STATUS_ENTRY&, const AddStatusHookArgs& args) {
    const BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    return add_status_hooks_detail::AddStPlayCmdEffect(add_status_hooks_detail::AddStBattleWork(record->battleHandle),
                                                       static_cast<uint32_t>(args[0].GetInt()), args[1].GetInt());
}

// A water barrier plays its command effect on the holder while it stands in one of the areas of
// the layout group, unless it is attacking (action 22) or its action state is 3.
bool DealWaterBarrierCmd(uint32_t owner, BTL_ADD_STATUS_ENTRY&, const AddStatusHookArgs& args) {
    constexpr uint8_t kBarrierHeldState = 3;
    constexpr uint8_t kBarrierHeldAction = 22;
    const BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    const BtlCharaWork* holder = add_status_hooks_detail::AddStBattleWork(record->battleHandle);
    if (holder == nullptr) return true;
    if (const CCharaActParam* param = add_status_hooks_detail::AddStHolderActParam(holder);
        param != nullptr && (param->m_commandByte == kBarrierHeldState || param->m_currentActId == kBarrierHeldAction))
        return true;
    const int32_t hitSwitch = args[1].GetInt();
    const MapObject* object = GetBtlCharaMapObject(*holder);
    if (hitSwitch == 0 || object == nullptr) return true;
    if (TestLayoutGroupAreas(static_cast<uint32_t>(args[0].GetInt()), object->position, 0.0f) !=
        LayoutGroupAreaHit::kInside)
        return true;
    return add_status_hooks_detail::AddStPlayCmdEffect(holder, static_cast<uint32_t>(args[2].GetInt()), hitSwitch);
}

bool DealFreezeCmd(uint32_t owner, BTL_ADD_STATUS_ENTRY&, const AddStatusHookArgs&) {
    const BTL_ADD_STATUS_CHARA* record = AddStOwnerRecord(owner);
    if (record == nullptr) return false;
    constexpr uint32_t kFreeze = varo::ConstCrc32("CharaStateFreeze");
    if (varo::CObject* root = varo::GetRootObject()) root->SendEvent(kFreeze);
    if (varo::CObject* model =
            add_status_hooks_detail::AddStHolderModel(add_status_hooks_detail::AddStBattleWork(record->battleHandle)))
        model->SendEvent(kFreeze);
    return true;
}

}  // namespace add_status_hook

}  // namespace vesk

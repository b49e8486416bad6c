// The effect resource lists of battle characters (see cmd_eff_resources.h).
#include "game/battle/bullets/cmd_eff_resources.h"

#include "engine/effect/effect_manager.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/loaded_table.h"
#include "game/data/menus/name_lists.h"
#include "game/save/access/chara_skills.h"
#include "game/save/game_data_container.h"
#include "game/object/property_values.h"

namespace vesk {
namespace cmd_eff_resources_detail {

using varo::operator""_h;

// What one load has walked: the commands on the way from the top-level one to the command being
// read (one met again on that way leads back to itself: a data cycle, reported) and every command
// already read (met again through another list: its ids are listed already, skipped quietly).
// Deeper chains than the way holds are data faults too.
struct CmdEffLoadVisit {
    // Sixteen nested commands fit, the top-level one included; a seventeenth is reported and not
    // read.
    static constexpr uint32_t kMaxDepth = 16;
    static constexpr uint32_t kMaxRead = 128;
    // Only the first depth entries count: LoadCmdEffIds takes a command off again once it has been
    // read.
    uint32_t path[kMaxDepth] = {};
    uint32_t depth = 0;
    // Entries stay for the whole load, unlike those of the way.
    uint32_t read[kMaxRead] = {};
    uint32_t readCount = 0;
};

// The level entry value holding the level-up effect id.
constexpr uint32_t kChargeLevelUpEffect = 3;

// Loading depends on the id being new to the list, which keeps one reference per listed id. An id
// of 0, a duplicate or a full list loads nothing.
void AddAndLoad(BTL_RESOURCE_LIST& list, uint32_t effectId) {
    if (AddUniqueEffectId(list, effectId)) varo::LoadEffectResource(effectId);
}

// Puts the command on the way and answers whether to read it. A true result must be matched by one
// decrement of depth, which LoadCmdEffIds does.
bool EnterCmd(CmdEffLoadVisit& visit, uint32_t cmdId) {
    // The way is searched before the read set because a command on it is normally in both. With A
    // leading to B and B back to A, searching the read set first would skip A quietly and the
    // cycle would go unreported.
    for (uint32_t i = 0; i < visit.depth; ++i) {
        if (visit.path[i] != cmdId) continue;
        varo::ReportBadData({"CmdEffConfig", varo::kNoDataOffset, "CMD_EFF_BULLET_INFO"},
                            "command 0x%08x leads back to itself through its sub-commands, derived commands or creation callbacks",
                            cmdId);
        return false;
    }
    // If A leads to B and then C, and C leads to B too, B has left the way by then but is still in
    // the read set, so its second visit ends here without a report.
    for (uint32_t i = 0; i < visit.readCount; ++i) {
        if (visit.read[i] == cmdId) return false;
    }
    // Guards the write to path below. A command refused here does not enter the read set, so a
    // shorter way can still reach it later in the same load.
    if (visit.depth >= CmdEffLoadVisit::kMaxDepth) {
        varo::ReportBadData({"CmdEffConfig", varo::kNoDataOffset, "CMD_EFF_BULLET_INFO"},
                            "command 0x%08x leads to commands more than %u deep", cmdId, CmdEffLoadVisit::kMaxDepth);
        return false;
    }
    // A full read set only means a command may be read twice: its ids are listed once anyway.
    if (visit.readCount < CmdEffLoadVisit::kMaxRead) visit.read[visit.readCount++] = cmdId;
    visit.path[visit.depth++] = cmdId;
    return true;
}

void LoadCmdEffIdsOf(uint32_t cmdId, BTL_RESOURCE_LIST& list, CmdEffLoadVisit& visit);

// Id 0 stands for no command. Depth drops only after a successful EnterCmd, so a refused command
// leaves the way as it was.
void LoadCmdEffIds(uint32_t cmdId, BTL_RESOURCE_LIST& list, CmdEffLoadVisit& visit) {
    if (cmdId == 0 || !EnterCmd(visit, cmdId)) return;
    LoadCmdEffIdsOf(cmdId, list, visit);
    --visit.depth;
}

// The command's sub-commands: the command ids of the charge run its sub key names, in order.
void LoadSubCmdEffIds(uint32_t cmdId, BTL_RESOURCE_LIST& list, CmdEffLoadVisit& visit) {
    const GDSBattleCmd* table = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    const BtlCmdRecord* record = table != nullptr ? table->FindBattleCmdRecord(cmdId) : nullptr;
    const BtlChargeRecord* sub = record != nullptr ? FindCmdSubRecord(*record) : nullptr;
    if (sub == nullptr) return;
    const BtlChargeInfo* first = nullptr;
    const uint32_t count = GetBtlChargeRun(*table, *sub, &first);
    for (uint32_t i = 0; i < count; ++i) LoadCmdEffIds(static_cast<uint32_t>(first[i].value1), list, visit);
}

// The commands the command can turn into while it runs, in list order.
void LoadDerivedCmdEffIds(uint32_t cmdId, BTL_RESOURCE_LIST& list, CmdEffLoadVisit& visit) {
    const GDSBattleCmd* table = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    const BtlDerivedCmdRecord* derived = table != nullptr ? table->FindDerivedCmdList(cmdId) : nullptr;
    if (derived == nullptr) return;
    // A stored count above kBtlDerivedCmdEntries is cut to it before cmdIds is indexed.
    const uint32_t count = derived->count < kBtlDerivedCmdEntries ? derived->count : kBtlDerivedCmdEntries;
    for (uint32_t i = 0; i < count; ++i) LoadCmdEffIds(static_cast<uint32_t>(derived->cmdIds[i]), list, visit);
}

// The walk is depth first, so the ids of nested commands take their places before the command's
// own. When the list fills up, the ids that come later are the ones left out.
void LoadCmdEffIdsOf(uint32_t cmdId, BTL_RESOURCE_LIST& list, CmdEffLoadVisit& visit) {
    // Its sub-commands first, then its derived commands.
    LoadSubCmdEffIds(cmdId, list, visit);
    LoadDerivedCmdEffIds(cmdId, list, visit);
    const CmdEffDefineInfo* define = FindCmdEffectData(cmdId);
    // Without a definition the command adds nothing itself, but the ids from its sub-commands and
    // derived commands stay listed.
    if (define == nullptr) return;
    for (const CmdEffPhase& phase : define->phases) AddAndLoad(list, static_cast<uint32_t>(phase.value2));
    if (const CmdEffChargeDef* charge = define->charge) {
        for (const CmdEffChargeSlot& slot : charge->slots) AddAndLoad(list, static_cast<uint32_t>(slot.value));
        // The item pointer is tested in the loop condition, so a charge without level entries, or
        // with a count of 0 or less, adds nothing here.
        for (int32_t i = 0; charge->items != nullptr && i < charge->itemCount; ++i) {
            AddAndLoad(list, static_cast<uint32_t>(charge->items[i].values[kChargeLevelUpEffect]));
        }
    }
    const CmdEffBulletInfo* bullet = define->bullet;
    if (bullet == nullptr) return;
    AddAndLoad(list, static_cast<uint32_t>(bullet->value3));
    AddAndLoad(list, static_cast<uint32_t>(bullet->ints[kCmdBulletStartEffect]));
    const CmdEffCallback& created = bullet->callback1;
    // What the first parameter means depends on the callback: an effect id for CB_EffectCreate, a
    // command id for the three command callbacks.
    const uint32_t first = static_cast<uint32_t>(ParamValueAsInt(created.params[0]));
    switch (created.id) {
        case "CB_EffectCreate"_h: AddAndLoad(list, first); break;
        // The created command goes through the same visit, so a bullet that creates its own
        // command is reported as a cycle instead of recursing without end.
        case "CB_CommandCreate"_h:
        case "CB_CommandCreateAndDropFunyaBall"_h: LoadCmdEffIds(first, list, visit); break;
        case "CB_CommandAndEffectCreate"_h:
            LoadCmdEffIds(first, list, visit);
            AddAndLoad(list, static_cast<uint32_t>(ParamValueAsInt(created.params[1])));
            break;
        default: break;
    }
}

// Shared by the getters at the end of the file. Its entries come from the loaded configuration
// table, so they must be cleared before that table changes.
name_lists::CBattleHitEffectSet g_defaultHitEffects;

const GDSCmdEffConfig* LoadedCmdEffConfig() {
    GameDataRoot* root = GetGameDataRoot();
    const auto* table = root != nullptr ? root->GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}
const void* FindDefaultHitDefine(uint32_t nameHash, void* table) {
    return static_cast<const GDSCmdEffConfig*>(table)->FindCmdEffDefine(nameHash);
}
const void* FindDefaultHitScaleKind(uint32_t nameHash, void* table) {
    return static_cast<const GDSCmdEffConfig*>(table)->FindScaleKind(nameHash);
}
// The set is handed out even when resolving failed; a getter then gives null for a missing entry
// and the next use tries again.
const name_lists::CBattleHitEffectSet& ResolvedDefaultHits() {
    if (!g_defaultHitEffects.IsComplete()) ResolveDefaultHitEffects();
    return g_defaultHitEffects;
}

}  // namespace cmd_eff_resources_detail

using namespace cmd_eff_resources_detail;

// With ids {7, 9}, adding 9 returns false and changes nothing, while adding 12 writes ids[2] and
// raises count to 3.
bool AddUniqueEffectId(BTL_RESOURCE_LIST& list, uint32_t effectId) {
    if (effectId == 0 || list.count >= BTL_RESOURCE_LIST::kCapacity) return false;
    for (uint32_t i = 0; i < list.count; ++i) {
        if (list.ids[i] == effectId) return false;
    }
    list.ids[list.count++] = effectId;
    return true;
}

void LoadCmdEffectResources(uint32_t cmdId, BTL_RESOURCE_LIST& list) {
    // The visit lasts for one call. A command shared by two slots is walked again, but its ids are
    // already listed and are not loaded twice.
    CmdEffLoadVisit visit;
    LoadCmdEffIds(cmdId, list, visit);
}

void ReleaseEffectResourceList(BTL_RESOURCE_LIST& list) {
    const uint32_t count = list.count < BTL_RESOURCE_LIST::kCapacity ? list.count : BTL_RESOURCE_LIST::kCapacity;
    for (uint32_t i = 0; i < count; ++i) {
        if (list.ids[i] != 0) varo::ReleaseEffectResource(&list.ids[i]);
    }
    // Emptying the list stops a second release from dropping the same references again, and lets
    // the ids be listed and loaded anew.
    list = BTL_RESOURCE_LIST{};
}

void ReloadEffectResourceList(BtlCharaData& data) {
    ReleaseEffectResourceList(data.resList);
    for (const BTL_SKILL_SLOT& slot : data.skill) LoadCmdEffectResources(slot.cmdId, data.resList);
    for (const BTL_DODIV_SLOT& slot : data.dodiv) {
        LoadCmdEffectResources(slot.cmdId, data.resList);
        // A content skill the character learnt puts another command in the dodiv's place when it
        // is used: its effects are loaded with it.
        const DodivLearnCfgRecord* skill = slot.cmdId != 0 ? GetContentSkillOfCmd(data.statusHandle, slot.cmdId, true) : nullptr;
        // The replacement is added beside the slot's own command, not instead of it, so the
        // effects of both are held.
        if (skill != nullptr) LoadCmdEffectResources(GetContentSkillReplacementCmd(*skill), data.resList);
    }
}

void ReleaseCharaEffectResources(uint32_t dataHandle) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    if (BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(dataHandle) : nullptr) {
        ReleaseEffectResourceList(data->resList);
    }
}

void ReloadCharaEffectResources(uint32_t dataHandle) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    if (BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(dataHandle) : nullptr) {
        ReloadEffectResourceList(*data);
    }
}

bool ResolveDefaultHitEffects() {
    if (g_defaultHitEffects.IsComplete()) return true;
    const GDSCmdEffConfig* table = LoadedCmdEffConfig();
    if (table == nullptr) return false;
    name_lists::HitEffectLookups lookups;
    lookups.findHitEffect = &FindDefaultHitDefine;
    lookups.findSecondTable = &FindDefaultHitScaleKind;
    // The lookups carry the table as a plain void pointer; both finder functions cast it back to
    // const and only read from it.
    lookups.user = const_cast<GDSCmdEffConfig*>(table);
    return g_defaultHitEffects.Update(lookups);
}

void ClearDefaultHitEffects() {
    g_defaultHitEffects = name_lists::CBattleHitEffectSet{};
}

const CmdEffSclKindDef* GetFootSmokeScaleDef() {
    return static_cast<const CmdEffSclKindDef*>(ResolvedDefaultHits().GetFootSmokeScale());
}
const CmdEffDefineInfo* GetDefaultHitEffect(uint32_t index) {
    return static_cast<const CmdEffDefineInfo*>(ResolvedDefaultHits().GetHitKind(index));
}
const CmdEffDefineInfo* GetElementHitEffect(uint32_t element) {
    return static_cast<const CmdEffDefineInfo*>(ResolvedDefaultHits().GetHitByElement(element));
}
const CmdEffDefineInfo* GetElementCriticalEffect(uint32_t element) {
    return static_cast<const CmdEffDefineInfo*>(ResolvedDefaultHits().GetCriticalByElement(element));
}

}  // namespace vesk

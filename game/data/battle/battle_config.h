// The battle tables: commands and their combos, level effects and links, command objects, hit
// data, status effects bound to their hooks at install, techniques, passive skills and their
// equipment frame rolls, another-name rows, behaviour triggers with wildcard targets, command
// effect kind definitions and the encounter and placement tables. Lists that are only looked up
// by id keep the pending record until their readers define them. Queries answer null, 0 or false
// for what is missing.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "engine/object/property/param_value.h"
#include "game/data/battle/battle_add_status.h"
#include "game/data/battle/battle_ai_table.h"
#include "game/data/battle/battle_record_hooks.h"
#include "game/data/events/behavior_trigger_config.h"
#include "game/data/battle/battle_passive_skill.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_cmd_expansion.h"
#include "game/data/battle/battle_cmd_obj.h"
#include "game/data/battle/battle_trigger.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/chara/chara_battle_action.h"
#include "game/data/battle/encount_config.h"
#include "game/data/chara/chara_config.h"
#include "game/data/config_table.h"
#include "game/data/chara/funya_config.h"
#include "game/data/maps/hitable_object_config.h"
#include "game/data/events/event_condition.h"
#include "game/data/table_query.h"

namespace vesk {

class GDSItemConfig;
struct ItemHeader;

// ---- Smaller battle tables ---------------------------------------------------------------------

// ---- GDSBattleAiExpansion ----------------------------------------------------------------------

// "AI_MODE_DATA": a mode's factor over a run of command types and a run of AI types.
struct AiModeRecord {
    int32_t value1;
    int32_t mode;
    float factor;  // 1.0 unless the file gives one
    int32_t firstCmdType;  // "AI_MODE_DATA_REF_CMD_TYPE"
    int32_t cmdTypeCount;
    int32_t firstAiType;  // "AI_MODE_DATA_REF_AI_TYPE"
    int32_t aiTypeCount;
    static uint64_t GetKey(const AiModeRecord& r) { return static_cast<uint32_t>(r.value1); }
};
// "AI_COND_LIST_DATA_INFO".
struct AiCondItem {
    uint8_t value;
    uint32_t nameHash;
};
// "AI_COND_LIST_DATA": a named list of items.
struct AiCondListRecord {
    uint32_t nameHash;
    uint32_t itemCount;  // a 16-bit count
    AiCondItem* items;  // null when none were given or the block could not be had
};

class GDSBattleAiExpansion final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSBattleAiExpansion";

    ~GDSBattleAiExpansion() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_modes.Clear();
        m_cmdTypes.Clear();
        m_aiTypes.Clear();
        m_condLists.Clear();
    }
    // The first mode in list order of the mode whose command type run holds the type; null when
    // none does or the table is not loaded. Runs reaching past their list are cut at its end.
    const AiModeRecord* FindAiModeForCmdType(int32_t mode, int32_t cmdType) const;
    // The same over the AI type runs.
    const AiModeRecord* FindAiModeForAiType(int32_t mode, int32_t aiType) const;
    // The mode record of the id (its first value); null for id 0, when absent or not loaded.
    const AiModeRecord* FindAiModeRecord(uint32_t id) const { return FindTableRecord(*this, m_modes, id); }
    // The condition list of the name hash (scan); null for hash 0 or when absent.
    const AiCondListRecord* FindAiCondList(uint32_t nameHash) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<AiModeRecord> m_modes;  // "AI_MODE_DATA"
    TRecordList<int32_t> m_cmdTypes;  // "AI_MODE_CMD_TYPE"
    TRecordList<int32_t> m_aiTypes;  // "AI_MODE_AI_TYPE"
    TRecordList<AiCondListRecord> m_condLists;  // "AI_COND_LIST_DATA"
};

bool LoadBattleAiExpansion(GDSBattleAiExpansion* table, uint8_t areaId, const void* data, uint32_t size);

// "BTL_HIT_DATA".
struct BattleHitRecord {
    uint32_t id;
    bool flag2;
    bool flag4;
    uint8_t value5;
    uint8_t value8;
    uint8_t value9;
    uint8_t value11;
    float value3;
    float value6;
    float value7;
    float value10;
    float value12;
    uint32_t nameHash;  // value 13
    static uint64_t GetKey(const BattleHitRecord& r) { return r.id; }
};

class GDSBattleHit final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSBattleHit";

    ~GDSBattleHit() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { m_hits.Clear(); }
    // The list is never sorted: the lookup scans.
    const BattleHitRecord* FindHit(uint32_t key) const { return IsLoaded() ? FindRecordById(m_hits, key) : nullptr; }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<BattleHitRecord> m_hits;
};

// "FUNYA_BURST_CONFIG_INFO" (sorted by id) and "FUNYA_BURST_POWER_TABLE_INFO" (file order).
struct FunyaBurstRecord {
    uint32_t id;
    int32_t value2;
    static uint64_t GetKey(const FunyaBurstRecord& r) { return r.id; }
};
struct FunyaBurstPowerRecord {
    int32_t value1;
    float power;
};

class GDSFunyaBurst final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSFunyaBurst";

    ~GDSFunyaBurst() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_bursts.Clear();
        m_powers.Clear();
    }
    const FunyaBurstRecord* FindBurst(uint32_t id) const { return FindTableRecord(*this, m_bursts, id); }
    const FunyaBurstPowerRecord* GetPower(int32_t position) const { return IsLoaded() ? m_powers.At(position) : nullptr; }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<FunyaBurstRecord> m_bursts;
    TRecordList<FunyaBurstPowerRecord> m_powers;
};

// "BTL_STATUS_EFFECT_INFO": its handler is bound from its name hash at install.
struct StatusEffectRecord {
    uint16_t id;
    uint32_t handlerNameHash;
    StatusEffectHook handler;
    uint16_t value2;
    static uint64_t GetKey(const StatusEffectRecord& r) { return r.id; }
};

class GDSBattleSteff final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSBattleSteff";

    ~GDSBattleSteff() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_effects.Clear();
        m_pStringTable = nullptr;
    }
    // Install, then every record's handler from the battle's status effect hooks.
    void AdoptLoadedLists(TRecordList<StatusEffectRecord>& effects, const char* strings);
    const StatusEffectRecord* FindBattleSteffRecord(uint16_t id) const { return FindTableRecord(*this, m_effects, id); }
    // After every load: each record's handler from its name hash (null for an unknown name).
    void BindHandlers();
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<StatusEffectRecord> m_effects;
    const char* m_pStringTable = nullptr;
};

// "BTL_TECHNIC_INFO".
struct TechnicRecord {
    uint32_t id;
    uint32_t secondKey;
    uint32_t value3;
    uint32_t value4;
    uint32_t value5;
    // Values 6 and 7, each optional: the technique's two kind bytes (1 or 2 each), whose pair is
    // the technic class battle triggers ask for; 0 when the entry leaves them out.
    uint8_t kinds[2];
    static uint64_t GetKey(const TechnicRecord& r) { return r.id; }
};
// A technic's values after its battle command: the icon id (its index in the skill texture pack),
// the BattleSkillText word id of its name and the text id of its description.
namespace technic_fields {
inline uint32_t IconId(const TechnicRecord& r) { return r.value3; }
inline uint32_t NameTextId(const TechnicRecord& r) { return r.value4; }
inline uint32_t DescTextId(const TechnicRecord& r) { return r.value5; }
}  // namespace technic_fields
// "BTL_RANDOM_EFF_INFO".
struct RandomEffectRecord {
    uint32_t value1;
    uint32_t value2;
    uint32_t value4;
    float value9;
    uint8_t value3;
    bool flag5;
    bool flag6;
    uint8_t value7;
    uint8_t value8;
    const ConditionBuffer* condition;  // null: holds
};
// "BTL_RANDOM_EFF_DATA" with its "_REF_INFO" link.
struct RandomEffectData {
    uint32_t value;
    const RandomEffectRecord* effect;  // null when the index lies outside the random effects
    int32_t refIndex;
    int32_t refValue;
};

class GDSBattleTechnic final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSBattleTechnic";

    ~GDSBattleTechnic() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_technics.Clear();
        m_randomEffectInfos.Clear();
        m_randomEffects.Clear();
        m_pStringTable = nullptr;
    }
    const TechnicRecord* FindBattleTechnicRecord(uint32_t id) const { return FindTableRecord(*this, m_technics, id); }
    const TechnicRecord* FindTechnicBySecondKey(uint32_t value) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<TechnicRecord> m_technics;  // "BTL_TECHNIC_INFO"
    TRecordList<RandomEffectRecord> m_randomEffectInfos;  // "BTL_RANDOM_EFF_INFO"
    TRecordList<RandomEffectData> m_randomEffects;  // "BTL_RANDOM_EFF_DATA"
    const char* m_pStringTable = nullptr;
};

// ---- Another names ----------------------------------------------------------------------------

// "BTL_PASSIVE_ANOTHER_NAME_INFO": eleven columns; the low 16 bits of the last are the row's
// level threshold. Rows ascend by level.
struct AnotherNameRow {
    uint32_t columns[11];
    static uint64_t GetKey(const AnotherNameRow& r) { return static_cast<uint16_t>(r.columns[10]); }
};
// What the another-name choice reads of an item.
struct AnotherNameItem {
    uint8_t equipKind;
    uint8_t weaponCode;
};

class GDSBattlePassiveAnotherName final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSBattlePassiveAnotherName";

    ~GDSBattlePassiveAnotherName() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_rows.Clear();
        m_pStringTable = nullptr;
    }
    const AnotherNameRow* FindAnotherNameInfo(const uint32_t& id) const { return FindTableRecord(*this, m_rows, id); }
    // The position of the row applying at the level, -1 when none.
    int32_t FindAnotherNameRow(uint32_t level) const;
    // The another name of the item at the level into *out; 0 (and *out 0) when none applies.
    uint32_t GetAnotherName(uint32_t* out, const AnotherNameItem* item, uint32_t level) const;
    // The same for an item id, found in the item table.
    uint32_t GetAnotherNameOfItem(uint32_t* out, const uint32_t& itemId, uint32_t level, const GDSItemConfig* items) const;
    static uint32_t EquipKindColumn(uint8_t kind);
    static uint32_t WeaponCodeColumn(uint8_t code);
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<AnotherNameRow> m_rows;
    const char* m_pStringTable = nullptr;
};

// ---- GDSCmdEffConfig ---------------------------------------------------------------------------

class GDSCmdEffConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSCmdEffConfig";
    static constexpr uint32_t kListCount = 10;

    ~GDSCmdEffConfig() override {
        Release();
        ClearLists();
        m_chargeDefs.Clear();
    }
    // Release: every list but CMD_EFF_CHARGE_DEF (the destructor's).
    void ClearLists() override;
    template <class F>
    void ForEachList(F f) {
        f(m_effectDefines);
        f(m_posDefines);
        f(m_posKinds);
        f(m_scaleKinds);
        f(m_chargeDefs);
        f(m_bullets);
        f(m_scriptDefines);
        f(m_bulletScriptDefines);
        f(m_armyEffectDefines);
        f(m_armyStatusDefines);
    }
    // The items each charge definition owns and the variants of every position and scale kind.
    void FreeNestedBlocks(uint8_t areaId);
    const CmdEffDefineInfo* FindCmdEffDefine(uint32_t key) const { return Find(m_effectDefines, key); }
    const CmdEffPosDef* FindPosDefine(uint32_t key) const { return Find(m_posDefines, key); }
    const CmdEffChargeDef* FindChargeDefine(uint32_t key) const { return Find(m_chargeDefs, key); }
    const CmdEffPosKindDef* FindPosKind(uint32_t key) const { return Find(m_posKinds, key); }
    const CmdEffSclKindDef* FindScaleKind(uint32_t key) const { return Find(m_scaleKinds, key); }
    const CmdEffBulletInfo* FindCmdEffBulletInfo(uint32_t key) const { return Find(m_bullets, key); }
    // Through the list's index block (the list keeps file order), or by a walk over it when the
    // table's area could place no index block.
    const ArmyCmdEffectDefine* FindArmyEffectDefine(uint32_t key) const {
        return IsLoaded() ? FindIndexedOrListed(m_armyEffectDefines, key) : nullptr;
    }
    const ArmyStatusEffectDefine* FindArmyStatusEffectDefine(uint32_t key) const { return Find(m_armyStatusDefines, key); }
    const CmdEffScriptDef* FindScriptDefine(uint32_t key) const {
        return IsLoaded() ? FindIndexedOrListed(m_scriptDefines, key) : nullptr;
    }
    const CmdEffScriptDef* FindBulletScriptDefine(uint32_t key) const {
        return IsLoaded() ? FindIndexedOrListed(m_bulletScriptDefines, key) : nullptr;
    }
    // The variant of a position or scale kind for a character, else for its class and size, else
    // the default (variant 0); a kind with one variant answers it for everyone. Null for a null
    // kind or one without variants.
    static const CmdEffPosKindItem* FindKindDefinition(const CmdEffPosKindDef* record, const uint32_t& charaId,
                                                       uint8_t charaClass, uint8_t size);
    static const CmdEffSclKindItem* FindKindDefinition(const CmdEffSclKindDef* record, const uint32_t& charaId,
                                                       uint8_t charaClass, uint8_t size);
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<CmdEffDefineInfo> m_effectDefines;  // "CMD_EFFECT_DEFINE_INFO"
    TRecordList<CmdEffPosDef> m_posDefines;  // "CMD_EFF_POS_DEF_INFO"
    TRecordList<CmdEffPosKindDef> m_posKinds;  // "CMD_EFF_POS_KIND_DEF"
    TRecordList<CmdEffSclKindDef> m_scaleKinds;  // "CMD_EFF_SCL_KIND_DEF"
    TRecordList<CmdEffChargeDef> m_chargeDefs;  // "CMD_EFF_CHARGE_DEF"
    TRecordList<CmdEffBulletInfo> m_bullets;  // "CMD_EFF_BULLET_INFO"
    TRecordList<CmdEffScriptDef> m_scriptDefines;  // "CMD_EFF_SCRIPT_DEF"
    TRecordList<CmdEffScriptDef> m_bulletScriptDefines;  // "CMD_EFF_BULLET_SCRIPT_DEF"
    TRecordList<ArmyCmdEffectDefine> m_armyEffectDefines;  // "ARMY_CMD_EFFECT_DEFINE_INFO"
    TRecordList<ArmyStatusEffectDefine> m_armyStatusDefines;  // "ARMY_STATUS_EFFECT_DEFINE_INFO"
    const char* m_pStringTable = nullptr;

private:
    template <class T>
    const T* Find(const TRecordList<T>& list, uint32_t key) const {
        return IsLoaded() ? FindRecordById(list, key) : nullptr;
    }
};

bool LoadCmdEffConfig(GDSCmdEffConfig* table, uint8_t areaId, const void* data, uint32_t size);


}  // namespace vesk

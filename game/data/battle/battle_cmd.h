// The battle command table: every command's own record with its base values, status effects
// ("STEFF") and hit definitions, combos between commands, charge stages, Funya effects, the rules
// that change one command into another, trance values and level effects. Records are read in
// place into the table's memory; records of other lists are reached through the indices, runs and
// pointers the readers store, every one of which is checked against its list before use.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "game/data/battle/battle_record_hooks.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace vesk {

// A typed value of a STEFF or hit record: an integer (type 0) or a float (type 2). A string in
// the file leaves the slot zero.
struct BtlCmdParam {
    union {
        int32_t i;
        float f;
    };
    uint32_t type;
};
// A combo hook parameter: as above with a flag saying the slot was filled.
struct BtlHookParam {
    union {
        int32_t i;
        float f;
    };
    uint32_t type;
    uint32_t present;
};

// "BTL_FUNYA_EFF_DATA".
struct BtlFunyaEffRecord {
    int32_t id;
    uint16_t value2;
    uint8_t value3;
    uint8_t value4;
    static uint64_t GetKey(const BtlFunyaEffRecord& r) { return static_cast<uint32_t>(r.id); }
};

// "BTL_CMD_DATA": one command. Index fields are positions in the base, STEFF, hit and trance
// lists (-1: none, except the trance index whose default is 0).
struct BtlCmdRecord {
    const BtlFunyaEffRecord* funyaEffect;  // linked when the Funya effect list closes
    int32_t funyaEffectId;  // value 6 as read
    int32_t cmdId;  // the key
    int32_t secondId;
    int32_t value14;
    int32_t value15;
    uint16_t value23;
    int16_t baseIndex;
    int16_t firstSteffIndex;
    int16_t hitIndex;
    uint16_t tranceIndex;
    uint8_t steffCount;
    uint8_t value2;
    uint8_t value4;
    uint8_t value3;
    uint8_t cmdType;  // matched against the command types of the battle AI modes
    uint8_t category;  // value 8: what the command is for (1 attack, 2 second attack, ...)
    uint8_t value13;
    bool flag22;
    float attackDistance = -1.0f;  // value 9: the reach an AI closes before issuing it (-1.0 none)
    int32_t approachMoveId;  // value 10: the move that closes it (0: the common run)
    float value11;
    float value12;
    int32_t value16;
    int32_t value24;
    int32_t value21;
    float value18;
    float value25;
    uint8_t value17;
    bool flag19;
    bool value20Is1;
    bool value20Is2;
    // The player's follow-ups (values 26-29, each read only when given): the aimed follow-up
    // the second weapon's held attack lets go once its button is up (0 none) with its aim index
    // (0-3: how many targets the aim may mark, by kBtlCmdAimLevels), and the release command a
    // held palette skill lets go once both its buttons are up (0 none), the palette slot lit
    // when it is (1).
    int32_t followUpCmd;
    uint8_t aimIndex;
    int32_t releaseCmd;
    uint8_t releaseHighlight;
    // Value 30 (read only when given): the seconds a character this command fells by its own
    // self-destruct or erase stays dying before it is dead (0: none, it is dead at once).
    float deathDelay;
    static uint64_t GetKey(const BtlCmdRecord& r) { return static_cast<uint32_t>(r.cmdId); }
};

// The targets an aimed follow-up may mark by its command's aim index.
inline constexpr uint32_t kBtlCmdAimLevels[4] = {1, 3, 6, 12};
inline uint32_t GetBtlCmdAimLevel(uint8_t aimIndex) {
    return kBtlCmdAimLevels[aimIndex < 4 ? aimIndex : 3];
}

// Bits of a base record's flag word that the battle character upkeep reads of a running command.
enum BtlCmdBaseFlag : uint32_t {
    kBtlCmdBaseLockRelease = 0x04,  // an enemy's lock state 2 moves on to 3 while it runs
    kBtlCmdBaseFunyaSeal = 0x10,  // with status 29 on it, an enemy may not hold funya while it runs
};

// "BTL_CMD_DATA_BASE": one per command.
struct BtlCmdBaseRecord {
    uint8_t value2;
    int32_t intA;
    int32_t intB;
    float value12;
    uint16_t value10;
    uint16_t value7;
    uint16_t value9;
    uint16_t value15;
    uint32_t flags;  // bits 0 to 17 (BtlCmdBaseFlag)
    uint16_t value11;
    uint8_t cappedByte;  // at most 6
    uint8_t byteD;
    uint8_t byteC;
    bool value8;
    uint8_t value6;
    uint8_t value13;
    uint8_t value14;
    bool flagE;
    bool flagF;
    float floatG;
    float floatH;
    uint8_t byteI;
    uint8_t byteJ;
};

// The hit attribute record of a command, the battle's reading of its base record (one per base
// record, filled as the base entry is read): what its hits do beyond the damage numbers and what
// the command costs.
enum BtlHitAttrFlag : uint32_t {
    kHitAttrFunyaTrim = 0x4,  // the command ends its owner's funya trim when it ends
    kHitAttrNullify = 0x20,
    kHitAttrNoReaction = 0x40,
    kHitAttrAltEffect = 0x80,
    kHitAttrNoGuardCrush = 0x100,  // also kept out of the guard-from-behind test
    kHitAttrAerial = 0x400,
    kHitAttrForceReaction = 0x10000,
};
struct BTL_HIT_ATTR {
    int32_t damageMultiplier = 0;  // one boss rule's multiplier
    uint16_t reactionPowerBonus = 0;
    uint16_t reactionValue = 0;  // taken off the break gauge; 0 = the default 30
    uint32_t flags = 0;  // BtlHitAttrFlag
    uint8_t element = 6;  // 6 keeps the block's
    uint8_t elementSub = 0;
    uint8_t gaugeGain = 0;  // MP the attacker gains on a hit
    uint8_t unguardable = 0;
    uint8_t reactionLevel = 0;  // 0-7
    uint8_t hitStopLevel = 0;  // 0: by the reaction level
    float reactionGaugeAdd = 0.0f;
    uint8_t reactionClass = 0;  // 0 none
    uint16_t mpCost = 0;  // MP a command with this attribute costs
    uint8_t costType = 0;  // 1: capped at the owner's MP
};

inline constexpr uint32_t kBtlSteffParamSlots = 4;
inline constexpr uint32_t kBtlHitKindSlots = 3;
inline constexpr uint32_t kBtlComboHookParamSlots = 3;

// "BTL_CMD_DATA_STEFF" (and the first STEFF of each base entry).
struct BtlCmdSteffRecord {
    int32_t steffId;
    BtlCmdParam params[kBtlSteffParamSlots];
    uint8_t paramCount;
    uint8_t byteValue;
};

// "BTL_CMD_DATA_HIT".
struct BtlCmdHitRecord {
    int32_t hitId;
    BtlCmdParam params[kBtlHitKindSlots];
    uint8_t kinds[kBtlHitKindSlots];
    uint8_t kindCount;  // the non-zero kinds
};

// "BTL_COMBO_DATA_INFO": the command that follows when the match value is asked.
struct BtlComboInfo {
    int32_t resultId;  // 0: the combo's own id
    int32_t matchValue;
    const ConditionBuffer* condition;  // null: holds
    BattleHookFn hook;
    BtlHookParam params[kBtlComboHookParamSlots];
    uint32_t paramCount;
};
// "BTL_COMBO_DATA".
struct BtlComboRecord {
    int32_t comboId;
    uint8_t infoCount;
    BtlComboInfo* infos;  // null when none were given or the block could not be had
    static uint64_t GetKey(const BtlComboRecord& r) { return static_cast<uint32_t>(r.comboId); }
};

// "BTL_CHARGE_INFO".
struct BtlChargeInfo {
    int32_t value1;
    float value2;
};
// "BTL_CHARGE_DATA": a run of charge infos.
struct BtlChargeRecord {
    int32_t chargeId;
    uint16_t firstInfo;
    uint16_t infoCount;
    // An optional second value of the record: 1 marks a command whose struck bomb counts as a
    // failed hit ("OnEffHitedFailed"); 0 when the record has no second value.
    uint8_t flag;
    static uint64_t GetKey(const BtlChargeRecord& r) { return static_cast<uint32_t>(r.chargeId); }
};

// "BTL_CHANGE_CMD_COND".
struct BtlChangeCmdCond {
    uint16_t value1;
    uint16_t value2;
};
// "BTL_CHANGE_CMD_COND2": a run of conditions. The pointer is set only when the first index lies
// in the condition list, and the count it can be walked with is cut at the list's end.
struct BtlChangeCmdCond2 {
    int32_t id;
    const BtlChangeCmdCond* first;
    int32_t firstIndex;
    int32_t count;
    uint32_t reachable;  // records from `first` that lie in the list
};
// "BTL_CHANGE_CMD_DATA": a run of condition groups.
struct BtlChangeCmdRecord {
    int32_t id;
    const BtlChangeCmdCond2* first;
    int32_t firstIndex;
    int32_t count;
    uint32_t reachable;
    static uint64_t GetKey(const BtlChangeCmdRecord& r) { return static_cast<uint32_t>(r.id); }
};

// "BTL_TRANCE_VAL_DATA" (its command id is not kept).
struct BtlTranceValue {
    float value2;
    float value3;
};

// "BTL_CMD_LEVEL_EFF_INFO".
struct BtlCmdLevelEffInfo {
    uint8_t value1;
    float value2;
    float value3;
};
// "BTL_CMD_LEVEL_EFF_DATA": a run of level effect infos.
struct BtlCmdLevelEffRecord {
    int32_t id;
    const BtlCmdLevelEffInfo* first;
    int32_t firstIndex;
    int32_t count;
    uint32_t reachable;
    static uint64_t GetKey(const BtlCmdLevelEffRecord& r) { return static_cast<uint32_t>(r.id); }
};

// A command's Funya variants: the same skill powered up by Funya companions. Keyed by the
// command; each entry names the variant's command and, when it has one, the Funya kind and the
// number of Funya the variant needs. `baseSkillId` is the skill whose record a variant without a
// record of its own borrows. Filled by "BTL_FUNYA_COMBO_DATA".
inline constexpr uint32_t kBtlFunyaComboEntries = 3;
struct BtlFunyaComboEntry {
    int32_t cmdId;
    uint8_t hasIcon;
    uint16_t funyaKind;
    uint16_t funyaCount;
};
struct BtlFunyaComboRecord {
    int32_t cmdId;  // the key
    int32_t baseSkillId;
    uint8_t entryCount;  // at most kBtlFunyaComboEntries
    BtlFunyaComboEntry entries[kBtlFunyaComboEntries];
    static uint64_t GetKey(const BtlFunyaComboRecord& r) { return static_cast<uint32_t>(r.cmdId); }
};

// "BTL_DERIVED_CMD_DATA": the commands a command can turn into while it runs (its follow-ups and
// variants), keyed by the command. Whatever the command needs loaded, its derived commands need
// too: the effect resources of a command are loaded with theirs.
inline constexpr uint32_t kBtlDerivedCmdEntries = 8;
struct BtlDerivedCmdRecord {
    int32_t cmdId;  // the key
    uint8_t count;  // at most kBtlDerivedCmdEntries
    int32_t cmdIds[kBtlDerivedCmdEntries];
    static uint64_t GetKey(const BtlDerivedCmdRecord& r) { return static_cast<uint32_t>(r.cmdId); }
};

// "BTL_CMD_LEVEL_DATA": the variants of a skill command by level, keyed by the command. A variant
// is a command of its own that the character uses in place of the skill once it has the points
// its requirements ask for (per skill category 0-5) and, when the variant names a global flag,
// once that flag is set. Its flag byte and value are what a skill slot of that flag byte hands to
// the command's hit block. Variants are listed from the lowest level up.
inline constexpr uint32_t kBtlSkillVariantMax = 4;
inline constexpr uint32_t kBtlSkillCategoryCount = 6;
struct BtlSkillRequirement {
    uint8_t category;  // 0-5
    uint8_t points;
};
struct BtlSkillVariant {
    int32_t cmdId;
    uint32_t unlockFlag;  // name hash of a global flag; 0: always unlocked
    uint8_t flagByte;
    int32_t value;
    uint8_t requirementCount;  // at most kBtlSkillCategoryCount
    BtlSkillRequirement requirements[kBtlSkillCategoryCount];
};
struct BtlCmdLevelRecord {
    int32_t cmdId;  // the key
    uint8_t variantCount;  // at most kBtlSkillVariantMax
    BtlSkillVariant variants[kBtlSkillVariantMax];
    static uint64_t GetKey(const BtlCmdLevelRecord& r) { return static_cast<uint32_t>(r.cmdId); }
};

class GDSBattleCmd final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSBattleCmd";

    ~GDSBattleCmd() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;

    // The command of the id through the command list's index block; null for 0, when absent or
    // when the file gave no index.
    const BtlCmdRecord* FindBattleCmdRecord(const uint32_t& id) const;
    const BtlComboRecord* FindCombo(const uint32_t& id) const { return FindTableRecord(*this, m_combos, id); }
    const BtlChargeRecord* FindCharge(const uint32_t& id) const { return FindTableRecord(*this, m_charges, id); }
    // Null for id 0 without searching.
    const BtlFunyaEffRecord* FindFunyaEffect(const uint32_t& id) const {
        return FindTableRecord(*this, m_funyaEffects, id);
    }
    const BtlChangeCmdRecord* FindChangeCmd(const uint32_t& id) const {
        return FindTableRecord(*this, m_changeCmds, id);
    }
    const BtlCmdLevelEffRecord* FindLevelEffect(const uint32_t& id) const {
        return FindTableRecord(*this, m_levelEffects, id);
    }
    const BtlFunyaComboRecord* FindFunyaCombo(const uint32_t& cmdId) const {
        return FindTableRecord(*this, m_funyaCombos, cmdId);
    }
    // The derived-command list of a command; null for 0, when absent or not loaded.
    const BtlDerivedCmdRecord* FindDerivedCmdList(const uint32_t& cmdId) const {
        return FindTableRecord(*this, m_derivedCmds, cmdId);
    }
    // The level list (skill variants) of a command; null for 0, when absent or not loaded.
    const BtlCmdLevelRecord* FindCmdLevelList(const uint32_t& cmdId) const {
        return FindTableRecord(*this, m_cmdLevels, cmdId);
    }
    // The result of the first info whose match value is `match`: the "all" combo first, then the
    // combo of `comboId`; the asked combo id for a result id of 0; 0 when neither has one.
    uint32_t GetComboNext(uint32_t* out, const uint32_t& match, const uint32_t& comboId) const;
    // The first info of the level effect record `id` whose first byte is `level`.
    const BtlCmdLevelEffInfo* FindCmdLevelEffect(const uint32_t& id, uint8_t level) const;
    // The record of unknown commands: a command entry's defaults, linking nothing.
    static const BtlCmdRecord& DefaultCommand();

    // Records a command names, by its stored positions; null for none or outside the list.
    const BtlCmdBaseRecord* GetBase(const BtlCmdRecord& cmd) const { return m_bases.At(cmd.baseIndex); }
    // The hit attribute read from the command's base record; null when it has none.
    const BTL_HIT_ATTR* GetHitAttr(const BtlCmdRecord& cmd) const { return m_hitAttrs.At(cmd.baseIndex); }
    const BtlCmdSteffRecord* GetSteff(const BtlCmdRecord& cmd, uint32_t n) const;
    const BtlCmdHitRecord* GetHit(const BtlCmdRecord& cmd) const { return m_hits.At(cmd.hitIndex); }
    const BtlTranceValue* GetTrance(const BtlCmdRecord& cmd) const { return m_tranceValues.At(cmd.tranceIndex); }
    const BtlChargeInfo* GetChargeInfo(const BtlChargeRecord& charge, uint32_t n) const;

    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<BtlCmdRecord> m_commands;  // with its index block
    TRecordList<BtlCmdBaseRecord> m_bases;
    TRecordList<BTL_HIT_ATTR> m_hitAttrs;  // one per base record, at the same position
    TRecordList<BtlCmdSteffRecord> m_steffs;
    TRecordList<BtlCmdHitRecord> m_hits;
    TRecordList<BtlComboRecord> m_combos;
    TRecordList<BtlChargeRecord> m_charges;
    TRecordList<BtlChargeInfo> m_chargeInfos;
    TRecordList<BtlFunyaEffRecord> m_funyaEffects;
    TRecordList<BtlChangeCmdCond> m_changeConds;
    TRecordList<BtlChangeCmdCond2> m_changeConds2;
    TRecordList<BtlChangeCmdRecord> m_changeCmds;
    TRecordList<BtlTranceValue> m_tranceValues;
    TRecordList<BtlCmdLevelEffInfo> m_levelEffectInfos;
    TRecordList<BtlCmdLevelEffRecord> m_levelEffects;
    TRecordList<BtlFunyaComboRecord> m_funyaCombos;
    TRecordList<BtlDerivedCmdRecord> m_derivedCmds;
    TRecordList<BtlCmdLevelRecord> m_cmdLevels;

    // Entries of the file that take a STEFF record, counted by the loader before the walk so that
    // the STEFF list can hold every one of them.
    uint32_t m_steffEntriesInFile = 0;
};

// The hit attribute a base record of `cmd` gives: its multiplier, reaction numbers, flags, element,
// gauge gain and MP cost; the cost type is the command record's own.
void ReadBtlHitAttr(const BtlCmdBaseRecord& base, const BtlCmdRecord& cmd, BTL_HIT_ATTR& out);

bool LoadBattleCmd(GDSBattleCmd* table, uint8_t areaId, const void* data, uint32_t size);

}  // namespace vesk

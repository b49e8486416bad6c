// The character parameter and character base tables (root slots "CharaParam" and "CharaBase"):
// lookups by id on their lists, the soldier and resist-break scans, and the voice name chosen by
// the voice setting or, without one, by the game language.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"
#include "game/data/kingdom/kingdom_tables.h"

namespace varo {
class CParamCursor;
struct NounInfoRecord;
}

namespace vesk {

struct ArmyParamRecord;

inline constexpr uint32_t kBattleValueSlots = 25;

// A skill or ability the character gains once it reaches the level; id 0 gives nothing.
struct BattleLevelUnlock {
    int32_t id;
    uint8_t level;
};

// "BATTLE_PARAM_CHARA_INFO", "BATTLE_PARAM_MONSTER_INFO", "BATTLE_PARAM_FUNYA_INFO": the battle
// values at level 1 and at level 99 and the extension values of "CHARA_EXT_PARAM_INFO".
struct BattleParamRecord {
    int32_t level1[kBattleValueSlots];
    int32_t level99[kBattleValueSlots];
    BattleLevelUnlock unlocks[4];
    int32_t extValues[2];  // extension values 2 and 3 (the second: battle AI id)
    int16_t aiPresetIndex;  // into the extension AI presets, -1: none
    int16_t aiFileNameIndex;  // into the extension AI file names, -1: none
    int32_t extValues8[8];  // extension values 4 to 10 and 13
    int32_t extValues2[2];  // extension values 11 and 12
    int32_t extValues3[3];  // extension values 14 to 16
    uint32_t charaId;
    uint8_t extByte;  // extension value 17
    // Extension value 18, optional: what kind of foe the record is (kBattleRecordLastBoss the
    // game's last boss); 0 when absent.
    uint8_t recordKind;

    // The slot's value at `level`, interpolated in single precision between the two blocks and
    // truncated toward zero; 0 for a slot out of range.
    int32_t GetValueAtLevel(uint32_t slot, uint32_t level) const;
    // The army battle lists are looked up by character id.
    static uint64_t GetKey(const BattleParamRecord& r) { return r.charaId; }
};

// "ENEMY_PARAM_INFO"; the fields are named by the entry value that fills them.
struct EnemyParamRecord {
    int32_t value13;
    int32_t value14;
    float value15;
    int32_t value16;
    int32_t value2;
    int32_t value4;
    int32_t value25;
    int32_t value26;
    int32_t battleAiId;  // value 5
    int16_t aiPresetIndex;  // into the enemy AI presets, -1: none
    int16_t aiFileNameIndex;  // into the enemy AI file names, -1: none
    int32_t value6;
    int32_t value11;
    float value8;
    uint32_t monsterTypeFlags;  // values 17 and 18: one bit per monster type number
    int32_t value19;
    uint16_t value10;
    uint16_t value7;
    uint16_t value9;
    uint8_t value3;
    uint8_t value12;
    uint8_t value20;
    uint8_t value21;
    bool value22;
    bool value23;
    bool value24;
    bool value27;

    // The lowest monster type from 3 to 8 whose bit is set, 0 when none.
    uint32_t GetMonsterType() const;
};

// "FUNYA_PARAM_INFO": a companion creature's parameters.
struct FunyaParamRecord {
    int32_t value4;
    int32_t battleAiId;  // value 5
    int32_t value27;
    int32_t value6;
    int32_t value8;
    int32_t value19;
    int32_t value20;
    int32_t value21;
    int32_t value22;
    int32_t value25;
    int32_t value26;
    uint32_t nameHash;  // value 28
    float value23;
    uint8_t value3;
    uint8_t value2;
    bool value7;
    uint8_t value24;
    uint8_t perLevel[10];  // values 9 to 18, level 1 first
    // Optional value 29: the item category the funya likes best (0 none). Its growth screen
    // shows those items first and names them by the kingdom text "fnya_kg_like_mt_txt_%02u" of
    // the category minus 99.
    uint8_t favoCategory;
    // Optional value 30: the chance (0 to 1) that a nice ball picked up in battle counts two
    // funya for the squad this funya leads instead of one (0 none).
    float doubleChance;

    // The per-level value of a level from 1; levels above 10 take the tenth, 0 takes the first.
    uint8_t GetPerLevel(uint32_t level) const { return perLevel[level == 0 ? 0 : (level > 10 ? 9 : level - 1)]; }
};

// "ENEMY_DROP_INFO": what a defeated enemy throws out and what can be stolen from it. Table ids
// are "CommonItemTableConfig" ids (name hashes); 0 names none: the equipment and material draws
// then use the current map's table of the rank's name instead.
struct EnemyDropRecord {
    uint32_t charaId;  // value 1
    uint8_t rank;  // value 2: 1 a boss, 2 or 3 a mid-rank enemy, any other a standard enemy
    uint8_t disabled;  // value 3: non-zero throws nothing
    float chancePercent;  // value 4: the chance of the table drop, percent
    uint32_t itemTable;  // value 5: the table drop's table
    uint32_t equipTable;  // value 6: its own equipment table, which always drops
    uint32_t materialTable;  // value 7: its own material table
    float rareRank;  // value 8: the rank boost of its equipment draw (0-255; 0: none)
    uint32_t stealTables[2];  // values 9 and 10: the normal and the rare steal table
    // Values 11 and 12: two bytes the enemy's battle slot takes (BtlCharaWork::dropBytes; 0 there
    // gives 4).
    uint8_t slotBytes[2];
    static uint64_t GetKey(const EnemyDropRecord& r) { return r.charaId; }
};

// "CHARA_PARAM_INFO": a character and its records in this table and in the kingdom and
// army-battle character tables (null where it has none).
struct CHARA_PARAM_INFO {
    uint32_t paramId;  // the character id
    uint32_t charaBaseId;  // its record in the character base table
    BattleParamRecord* battleParams;
    const CraftParamRecord* kingdomCraftParams;
    EnemyParamRecord* enemyParams;
    FunyaParamRecord* funyaParams;
    const ArmyParamRecord* armyBattleParams;
    const EnemyDropRecord* dropRecord;  // its "ENEMY_DROP_INFO", null: it drops nothing
    // Values 3 and 4, each optional: the weapon kind the character may hold in equipment slot 0
    // and the one for the other weapon slot (item kinds 60-65, written '<' to 'A'); 0: none.
    uint8_t weaponKinds[2];
    // Value 5, optional: non-zero when the character's attacks raise shock waves (battle triggers
    // on its commands ask for it); 0 when absent.
    uint8_t shockWaveAttacks;
    // Value 6, optional: how the character's death ends in battle: 0 by its action and a fade,
    // kCharaDeathBurst with its death burst (a command object of its own), kCharaDeathKeepModel
    // by its action with its model left standing (no fade).
    uint8_t deathKind;
    // Value 7, optional: which of its weapons the character shows outside battle once a battle
    // command took it up (bit 0 the first weapon slot's, bit 1 the other's); 0 when absent.
    uint8_t weaponsShownOutside;
    // Value 8, optional: the segments its MP gauge is shown in (the gauge counts MP in them);
    // 0 when absent: no segmented gauge.
    uint8_t mpGaugeSegments;
    // Value 9, optional: the kind of boss group the character belongs to (kBossGroupFinale: its
    // fall ends the controlled character's avoid counter at once); 0 when absent: none.
    uint8_t bossGroupKind;
    static uint64_t GetKey(const CHARA_PARAM_INFO& r) { return r.paramId; }
};
inline constexpr uint8_t kBattleRecordLastBoss = 3;
inline constexpr uint8_t kBossGroupFinale = 4;
inline constexpr uint8_t kCharaDeathBurst = 1;
inline constexpr uint8_t kCharaDeathKeepModel = 2;
inline constexpr uint8_t kCharaWeaponShownFirst = 0x1;
inline constexpr uint8_t kCharaWeaponShownSecond = 0x2;
// "SOLDIER_FUNYA_INFO".
struct SoldierFunyaRecord {
    uint32_t key;
    uint8_t value;
    static uint64_t GetKey(const SoldierFunyaRecord& r) { return r.key; }
};
// "ENEMY_PARAM_AI_PRESET", "CHARA_EXT_PARAM_AI_PRESET": command ids tried in slot order.
struct AiPresetRecord {
    uint32_t commands[9];
};
// "ENEMY_PARAM_AI_FILE_NAME", "CHARA_EXT_PARAM_AI_FILE_NAME".
struct AiFileNameRecord {
    const char* fileName;  // null when the value was not a string
    uint32_t nameHash;  // 0 for an empty or absent name
};
// "RESIST_BREAK_LEVEL_INFO".
struct ResistBreakLevelRecord {
    uint32_t key;
    float level;
    static uint64_t GetKey(const ResistBreakLevelRecord& r) { return r.key; }
};

// "CHARA_BASE_INFO": a character's base record. The name is the character's word entry in the
// "CharaText" table, resolved while the record is read; the text id stays beside it, so a record
// read while that table was not loaded keeps a null name and can still be resolved later. The
// third and fourth strings are the character's two voice names (Japanese voice first); the fourth
// falls back to the third.
struct CHARA_BASE_INFO {
    uint32_t charaId;
    int32_t partIds[4];  // the four appearance part ids: values 4, 10, 5 and 11
    int32_t value15;
    int32_t nameSourceId;  // value 17: the record whose icon folder and name this one borrows, 0: none
    const varo::NounInfoRecord* nameText;  // null for text id 0 or when the text table had none
    uint64_t reserved;
    uint16_t value2;
    uint8_t value6;
    uint8_t value7;  // compared with a character kind
    uint8_t sizeClass;  // value 8: 10, 20 ... 90, the column of the scale table
    uint8_t actionSet;  // value 9: the character's action set number
    uint8_t value13;
    uint8_t value14;
    float scales[2];  // values 20 and 21, 1.0 when absent
    bool flag;  // value 22
    // Value 23, optional: how solid the character is to beams that pass through characters (a
    // beam passes every character whose rank is at most its through type); 0 when absent.
    uint8_t throughRank;
    // Values 24 and 25, optional (command names or ids): the commands the battle AI falls back
    // to for an attack entry and a second-command entry when the command set has none; 0: none.
    uint32_t defaultAttackCmd;
    uint32_t defaultSecondCmd;
    // Values 26 and 27, optional: the character's base type (how large a creature it is: from
    // type 3 on a fallen enemy draws three materials) and its AI flag byte; 0 when absent.
    uint8_t baseType;
    uint8_t aiFlags;
    // Value 28, optional: how the character keeps off the ground in battle: 0 it walks
    // (also when absent), kCharaFlyAtHeight or kCharaFlyAtHeightHigh it flies at a height of its
    // parameter's air posture record, kCharaFlyFloat it floats where it is, without gravity.
    uint8_t flyType;
    const char* iconFolder;  // value 12
    const char* nameString;  // value 16: the name when the text table has no text, null when absent
    const char* voiceNames[2];  // values 18 and 19
    uint32_t nameTextId;  // value 3
    static uint64_t GetKey(const CHARA_BASE_INFO& r) { return r.charaId; }
};
inline constexpr uint8_t kCharaFlyAtHeight = 1;
inline constexpr uint8_t kCharaFlyAtHeightHigh = 2;
inline constexpr uint8_t kCharaFlyFloat = 3;
// "AIR_POSTURE_PARAM".
struct AirPostureParamRecord {
    float value;
};
// "AIR_POSTURE_INFO": value 1 (a character parameter id: the record of that parameter) and its
// two positions in the air posture parameters: the first of its heights and how many follow it.
struct AirPostureInfoRecord {
    int32_t value1;
    uint8_t params[2];
    static uint64_t GetKey(const AirPostureInfoRecord& r) { return static_cast<uint32_t>(r.value1); }
};
// "RACE_TYPE_TEXTID_INFO", keyed by the race type byte.
struct RaceTypeTextRecord {
    int32_t textId;
    uint8_t raceType;
    static uint64_t GetKey(const RaceTypeTextRecord& r) { return r.raceType; }
};
// "FUNYA_FACIAL_INFO", keyed by the creature id (the field after the two pairs).
struct FunyaFacialRecord {
    struct Pair {
        int32_t value;
        float weight;
    };
    Pair pairs[2];  // values 3 and 4, then 5 and 6
    uint32_t creatureId;
    int32_t value2;
    static uint64_t GetKey(const FunyaFacialRecord& r) { return r.creatureId; }
};

class GDSCharaParam final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSCharaParam";
    static constexpr uint32_t kListCount = 13;
    enum BattleList : uint32_t { kBattleChara, kBattleMonster, kBattleFunya };
    enum AiList : uint32_t { kEnemyAi, kExtAi };

    ~GDSCharaParam() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    // The first record of the id in file order; null while the table is not loaded, for id 0 and
    // when absent.
    const CHARA_PARAM_INFO* FindById(const uint32_t& id) const { return FindTableRecord(*this, m_records, id); }
    // The value of the first SOLDIER_FUNYA_INFO record of the key; 0 when none.
    uint32_t FindSoldierFunya(uint32_t key) const;
    // The level of the first RESIST_BREAK_LEVEL_INFO record of the key; 0 when none.
    float GetResistBreakLevel(uint32_t key) const;
    // The AI preset and AI file name of an index (enemy or extension list); null for an index
    // below 0 or past the list.
    const AiPresetRecord* GetAiPreset(AiList list, int32_t index) const;
    const AiFileNameRecord* GetAiFileName(AiList list, int32_t index) const;
    // The character's AI file name: its enemy record's index wins over its battle parameters'.
    const AiFileNameRecord* GetCharaAiFileName(const CHARA_PARAM_INFO& chara) const;
    template <class F>
    void ForEachList(F f) {
        f(m_records);
        for (auto& list : m_battleParams) f(list);
        f(m_enemyParams);
        f(m_funyaParams);
        f(m_soldierFunya);
        for (auto& list : m_aiPresets) f(list);
        for (auto& list : m_aiFileNames) f(list);
        f(m_resistBreak);
        f(m_dropRecords);
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<CHARA_PARAM_INFO> m_records;  // "CHARA_PARAM_INFO"
    TRecordList<BattleParamRecord> m_battleParams[3];  // BATTLE_PARAM_CHARA/MONSTER/FUNYA_INFO
    TRecordList<EnemyParamRecord> m_enemyParams;  // "ENEMY_PARAM_INFO"
    TRecordList<FunyaParamRecord> m_funyaParams;  // "FUNYA_PARAM_INFO"
    TRecordList<SoldierFunyaRecord> m_soldierFunya;  // "SOLDIER_FUNYA_INFO"
    TRecordList<AiPresetRecord> m_aiPresets[2];  // ENEMY_PARAM_AI_PRESET, CHARA_EXT_PARAM_AI_PRESET
    TRecordList<AiFileNameRecord> m_aiFileNames[2];  // ENEMY_/CHARA_EXT_PARAM_AI_FILE_NAME
    TRecordList<ResistBreakLevelRecord> m_resistBreak;  // "RESIST_BREAK_LEVEL_INFO"
    TRecordList<EnemyDropRecord> m_dropRecords;  // "ENEMY_DROP_INFO", in file order
    const char* m_pStringTable = nullptr;
};

// Staged load from a binary image. The kingdom and army-battle character tables of the game
// data root are linked when they are loaded at that time.
bool LoadCharaParam(GDSCharaParam* table, uint8_t areaId, const void* data, uint32_t size);

#define VESK_CHARA_PARAM_READERS(X)                                                               \
    X(CHARA_PARAM_INFO_LIST_BEG) X(CHARA_PARAM_INFO) X(CHARA_PARAM_INFO_LIST_END)                 \
    X(BATTLE_PARAM_CHARA_INFO_LIST_BEG) X(BATTLE_PARAM_CHARA_INFO) X(BATTLE_PARAM_CHARA_INFO_LIST_END) \
    X(BATTLE_PARAM_MONSTER_INFO_LIST_BEG) X(BATTLE_PARAM_MONSTER_INFO)                            \
    X(BATTLE_PARAM_MONSTER_INFO_LIST_END) X(BATTLE_PARAM_FUNYA_INFO_LIST_BEG)                     \
    X(BATTLE_PARAM_FUNYA_INFO) X(BATTLE_PARAM_FUNYA_INFO_LIST_END) X(ENEMY_PARAM_INFO_LIST_BEG)   \
    X(ENEMY_PARAM_INFO) X(ENEMY_PARAM_INFO_REF_AI_FILE_NAME) X(ENEMY_PARAM_INFO_REF_AI_PRESET)    \
    X(ENEMY_PARAM_INFO_LIST_END) X(CHARA_EXT_PARAM_INFO_LIST_BEG) X(CHARA_EXT_PARAM_INFO)         \
    X(CHARA_EXT_PARAM_INFO_REF_AI_FILE_NAME) X(CHARA_EXT_PARAM_INFO_REF_AI_PRESET)                \
    X(CHARA_EXT_PARAM_INFO_LIST_END) X(FUNYA_PARAM_INFO_LIST_BEG) X(FUNYA_PARAM_INFO)             \
    X(FUNYA_PARAM_INFO_LIST_END) X(SOLDIER_FUNYA_INFO_LIST_BEG) X(SOLDIER_FUNYA_INFO)             \
    X(SOLDIER_FUNYA_INFO_LIST_END) X(ENEMY_PARAM_AI_FILE_NAME_LIST_BEG) X(ENEMY_PARAM_AI_FILE_NAME) \
    X(ENEMY_PARAM_AI_FILE_NAME_LIST_END) X(CHARA_EXT_PARAM_AI_FILE_NAME_LIST_BEG)                 \
    X(CHARA_EXT_PARAM_AI_FILE_NAME) X(CHARA_EXT_PARAM_AI_FILE_NAME_LIST_END)                      \
    X(ENEMY_PARAM_AI_PRESET_LIST_BEG) X(ENEMY_PARAM_AI_PRESET) X(ENEMY_PARAM_AI_PRESET_LIST_END)  \
    X(CHARA_EXT_PARAM_AI_PRESET_LIST_BEG) X(CHARA_EXT_PARAM_AI_PRESET)                            \
    X(CHARA_EXT_PARAM_AI_PRESET_LIST_END) X(RESIST_BREAK_LEVEL_INFO_LIST_BEG)                     \
    X(RESIST_BREAK_LEVEL_INFO) X(RESIST_BREAK_LEVEL_INFO_LIST_END) X(ENEMY_DROP_INFO_LIST_BEG)     \
    X(ENEMY_DROP_INFO) X(ENEMY_DROP_INFO_LIST_END)
#define VESK_DECLARE_CHARA_PARAM_READER(TAG) int32_t ReadCharaParam_##TAG(varo::CParamCursor& cursor);
VESK_CHARA_PARAM_READERS(VESK_DECLARE_CHARA_PARAM_READER)
#undef VESK_DECLARE_CHARA_PARAM_READER

class GDSCharaBase final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSCharaBase";
    static constexpr uint32_t kListCount = 5;

    ~GDSCharaBase() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    const CHARA_BASE_INFO* FindById(const uint32_t& id) const { return FindTableRecord(*this, m_records, id); }
    const AirPostureInfoRecord* FindAirPostureInfo(const uint32_t& id) const {
        return FindTableRecord(*this, m_airPostureInfos, id);
    }
    // The race type's record; race type 0 is looked up like any other byte.
    const RaceTypeTextRecord* FindRaceTypeText(uint8_t raceType) const;
    const FunyaFacialRecord* FindFunyaFacial(const uint32_t& id) const { return FindTableRecord(*this, m_funyaFacials, id); }
    // The record's name entry: the one resolved at load, else (the text table was loaded later)
    // the "CharaText" word of its text id now; null for text id 0 or no such word.
    static const varo::NounInfoRecord* GetName(const CHARA_BASE_INFO& record);
    // The voice choice: the stored voice setting when it is 0 or 1, else (any other value, or no
    // game data: null) 1 for Japanese (language 0) and 0 for every other language.
    static uint8_t SelectVoiceChoice(const uint8_t* voiceSetting, int32_t language);
    // The record's voice name for a choice: the first name for 1, the second for 0.
    static const char* GetVoiceName(const CHARA_BASE_INFO& record, uint8_t choice) {
        return record.voiceNames[choice == 1 ? 0 : 1];
    }
    // The same with the choice of the stored setting and the current game language.
    static const char* GetVoiceName(const CHARA_BASE_INFO& record, const uint8_t* voiceSetting);
    template <class F>
    void ForEachList(F f) {
        f(m_records);
        f(m_airPostureParams);
        f(m_airPostureInfos);
        f(m_raceTypeTexts);
        f(m_funyaFacials);
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<CHARA_BASE_INFO> m_records;  // "CHARA_BASE_INFO", sorted at its end
    TRecordList<AirPostureParamRecord> m_airPostureParams;  // "AIR_POSTURE_PARAM"
    TRecordList<AirPostureInfoRecord> m_airPostureInfos;  // "AIR_POSTURE_INFO"
    TRecordList<RaceTypeTextRecord> m_raceTypeTexts;  // "RACE_TYPE_TEXTID_INFO", sorted at its end
    TRecordList<FunyaFacialRecord> m_funyaFacials;  // "FUNYA_FACIAL_INFO", sorted at its end
    const char* m_pStringTable = nullptr;
};

// Staged load from a binary image; names resolve when "CharaText" is loaded at that time.
bool LoadCharaBase(GDSCharaBase* table, uint8_t areaId, const void* data, uint32_t size);

#define VESK_CHARA_BASE_READERS(X)                                                                \
    X(CHARA_BASE_INFO_LIST_BEG) X(CHARA_BASE_INFO) X(CHARA_BASE_INFO_LIST_END)                   \
    X(AIR_POSTURE_PARAM_LIST_BEG) X(AIR_POSTURE_PARAM) X(AIR_POSTURE_PARAM_LIST_END)             \
    X(AIR_POSTURE_INFO_LIST_BEG) X(AIR_POSTURE_INFO) X(AIR_POSTURE_INFO_REF_PARAM)               \
    X(AIR_POSTURE_INFO_LIST_END) X(RACE_TYPE_TEXTID_INFO_LIST_BEG) X(RACE_TYPE_TEXTID_INFO)      \
    X(RACE_TYPE_TEXTID_INFO_LIST_END) X(FUNYA_FACIAL_INFO_LIST_BEG) X(FUNYA_FACIAL_INFO)         \
    X(FUNYA_FACIAL_INFO_LIST_END)
#define VESK_DECLARE_CHARA_BASE_READER(TAG) int32_t ReadCharaBase_##TAG(varo::CParamCursor& cursor);
VESK_CHARA_BASE_READERS(VESK_DECLARE_CHARA_BASE_READER)
#undef VESK_DECLARE_CHARA_BASE_READER

}  // namespace vesk

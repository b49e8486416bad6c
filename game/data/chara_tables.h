// The character parameter and character base tables (root slots "CharaParam" and "CharaBase"):
// lookups by id on their lists, the soldier and resist-break scans, and the voice name chosen by
// the voice setting or, without one, by the game language.
#pragma once

#include <cstdint>

#include "engine/file/res_data.h"
#include "game/data/config_table.h"

namespace vesk {

// A record of a list that is only looked up by its first word.
struct CharaIdRecord {
    uint32_t id;
    static uint64_t GetKey(const CharaIdRecord& r) { return r.id; }
};

// "CHARA_PARAM_INFO": a character's parameters; the play data reads its id and the id of its
// CharaBase record (its second id).
struct CHARA_PARAM_INFO {
    uint32_t paramId;
    uint32_t charaBaseId;
    static uint64_t GetKey(const CHARA_PARAM_INFO& r) { return r.paramId; }
};
// "SOLDIER_FUNYA_INFO".
struct SoldierFunyaRecord {
    uint32_t value;
    uint8_t key;
};
// "RESIST_BREAK_LEVEL_INFO".
struct ResistBreakLevelRecord {
    uint32_t key;
    float level;
};

// "CHARA_BASE_INFO": a character; its two voice names are the Japanese voice's and the other's.
struct CHARA_BASE_INFO {
    uint32_t charaId;
    const char* voiceNames[2];
    static uint64_t GetKey(const CHARA_BASE_INFO& r) { return r.charaId; }
};

class GDSCharaParam final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSCharaParam";
    static constexpr uint32_t kListCount = 12;

    ~GDSCharaParam() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    // The record of the id; null while the table is not loaded, for id 0 and when absent.
    const CHARA_PARAM_INFO* FindById(const uint32_t& id) const { return FindTableRecord(*this, m_records, id); }
    // The value of the first SOLDIER_FUNYA_INFO record of the key; 0 when none.
    uint32_t FindSoldierFunya(uint8_t key) const;
    // The level of the first RESIST_BREAK_LEVEL_INFO record of the key; 0 when none.
    float GetResistBreakLevel(uint32_t key) const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSCharaParam>; }

    TRecordList<CHARA_PARAM_INFO> m_records;  // "CHARA_PARAM_INFO"
    // BATTLE_PARAM_CHARA/MONSTER/FUNYA_INFO, ENEMY_PARAM_INFO, FUNYA_PARAM_INFO.
    TRecordList<CharaIdRecord> m_paramLists[5];
    TRecordList<SoldierFunyaRecord> m_soldierFunya;  // "SOLDIER_FUNYA_INFO"
    // ENEMY_PARAM_AI_PRESET, CHARA_EXT_PARAM_AI_PRESET, ENEMY_PARAM_AI_FILE_NAME,
    // CHARA_EXT_PARAM_AI_FILE_NAME.
    TRecordList<CharaIdRecord> m_aiLists[4];
    TRecordList<ResistBreakLevelRecord> m_resistBreak;  // "RESIST_BREAK_LEVEL_INFO"
    const char* m_pStringTable = nullptr;
};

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
    const CharaIdRecord* FindAirPostureParam(const uint32_t& id) const { return FindTableRecord(*this, m_airPostureParams, id); }
    const CharaIdRecord* FindAirPostureInfo(const uint32_t& id) const { return FindTableRecord(*this, m_airPostureInfos, id); }
    const CharaIdRecord* FindRaceTypeText(const uint32_t& id) const { return FindTableRecord(*this, m_raceTypeTexts, id); }
    const CharaIdRecord* FindFunyaFacial(const uint32_t& id) const { return FindTableRecord(*this, m_funyaFacials, id); }
    // The voice choice: the stored voice setting when it is 0 or 1, else (any other value, or no
    // game data: null) 1 for Japanese (language 0) and 0 for every other language.
    static uint8_t SelectVoiceChoice(const uint8_t* voiceSetting, int32_t language);
    // The record's voice name for a choice: the first name for 1, the second for 0.
    static const char* GetVoiceName(const CHARA_BASE_INFO& record, uint8_t choice) {
        return record.voiceNames[choice == 1 ? 0 : 1];
    }
    // The same with the choice of the stored setting and the current game language.
    static const char* GetVoiceName(const CHARA_BASE_INFO& record, const uint8_t* voiceSetting);
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSCharaBase>; }

    TRecordList<CHARA_BASE_INFO> m_records;  // "CHARA_BASE_INFO"
    TRecordList<CharaIdRecord> m_airPostureParams;  // "AIR_POSTURE_PARAM"
    TRecordList<CharaIdRecord> m_airPostureInfos;  // "AIR_POSTURE_INFO"
    TRecordList<CharaIdRecord> m_raceTypeTexts;  // "RACE_TYPE_TEXTID_INFO"
    TRecordList<CharaIdRecord> m_funyaFacials;  // "FUNYA_FACIAL_INFO"
    const char* m_pStringTable = nullptr;
};

}  // namespace vesk

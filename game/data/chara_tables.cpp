// The character parameter and base queries.
#include "game/data/chara_tables.h"

#include "engine/app/app_init.h"

namespace vesk {

// Empties the lists of both tables and holds the queries that the header only declares: two linear
// scans by key and the voice choice. Each scan answers 0 both for a table that is not loaded and
// for a key that is absent, so a caller cannot tell either case from a stored 0.
void GDSCharaParam::ClearLists() {
    m_records.Clear();
    for (TRecordList<CharaIdRecord>& list : m_paramLists) list.Clear();
    m_soldierFunya.Clear();
    for (TRecordList<CharaIdRecord>& list : m_aiLists) list.Clear();
    m_resistBreak.Clear();
    m_pStringTable = nullptr;
}

uint32_t GDSCharaParam::FindSoldierFunya(uint8_t key) const {
    if (!IsLoaded()) return 0;
    for (uint32_t i = 0; i < m_soldierFunya.GetCount(); ++i) {
        if (m_soldierFunya.Data()[i].key == key) return m_soldierFunya.Data()[i].value;
    }
    return 0;
}

float GDSCharaParam::GetResistBreakLevel(uint32_t key) const {
    if (!IsLoaded()) return 0.0f;
    for (uint32_t i = 0; i < m_resistBreak.GetCount(); ++i) {
        if (m_resistBreak.Data()[i].key == key) return m_resistBreak.Data()[i].level;
    }
    return 0.0f;
}

void GDSCharaBase::ClearLists() {
    m_records.Clear();
    m_airPostureParams.Clear();
    m_airPostureInfos.Clear();
    m_raceTypeTexts.Clear();
    m_funyaFacials.Clear();
    m_pStringTable = nullptr;
}

uint8_t GDSCharaBase::SelectVoiceChoice(const uint8_t* voiceSetting, int32_t language) {
    // The null test must come before the read. A stored 2 falls through to the language: language
    // 0 then gives 1, which GetVoiceName maps to voiceNames[0].
    if (voiceSetting != nullptr && *voiceSetting <= 1) return *voiceSetting;
    return language == 0 ? 1 : 0;
}

const char* GDSCharaBase::GetVoiceName(const CHARA_BASE_INFO& record, const uint8_t* voiceSetting) {
    return GetVoiceName(record, SelectVoiceChoice(voiceSetting, varo::GetGameLanguage()));
}

}  // namespace vesk

// GDSPhaseConfig (root slot "PhaseConfig"): the story's phases in story order, each with its
// advance condition and runs into the objective text, sub-text and place lists. No list is ever
// sorted: the phase after a phase is the next record of the file, and a phase lookup scans
// (the first record in file order wins when two carry the same phase).
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "DATA_ITEM": one phase.
struct PHASE_DATA {
    uint16_t major;
    uint16_t minor;
    uint16_t firstText;
    uint16_t firstSubText;
    uint16_t firstPlace;
    const ConditionBuffer* advanceCondition;  // null: the phase is not advanced by a condition
    uint8_t textCount;
    uint8_t subTextCount;
    uint8_t placeCount;
    uint8_t value11;
    uint16_t value7;
    static uint64_t GetKey(const PHASE_DATA& r) { return varo::KeyOfPair16(r.major, r.minor); }
};

// "PURPOSE_TEXT_ITEM" and "PURPOSE_SUB_TEXT_ITEM".
struct PHASE_PURPOSE_TEXT {
    int32_t textId;
    const ConditionBuffer* condition;  // null: holds
};

// "PURPOSE_POS_ITEM": an objective place, at a map position when one is given.
struct PHASE_PURPOSE_POS {
    float mapX;
    float mapY;
    int32_t placeId;
    int32_t value2;
    int32_t value8;
    uint8_t value4;
    uint8_t hasMapPosition;
    const ConditionBuffer* condition;  // null: holds
};

class GDSPhaseConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSPhaseConfig";

    ~GDSPhaseConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        ForEachList([](auto& list) { list.Clear(); });
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_phases);
        f(m_texts);
        f(m_subTexts);
        f(m_places);
    }
    // The record of the phase (a scan), or null while not loaded.
    const PHASE_DATA* FindPhase(uint16_t major, uint16_t minor) const {
        return IsLoaded() ? FindRecordById(m_phases, varo::KeyOfPair16(major, minor)) : nullptr;
    }
    // The install of the loader's four lists (phases, texts, sub-texts, places) and the strings.
    void AdoptLoadedLists(TRecordList<PHASE_DATA>& phases, TRecordList<PHASE_PURPOSE_TEXT>& texts,
                          TRecordList<PHASE_PURPOSE_TEXT>& subTexts, TRecordList<PHASE_PURPOSE_POS>& places,
                          const char* strings) {
        MoveRecordList(m_phases, phases);
        MoveRecordList(m_texts, texts);
        MoveRecordList(m_subTexts, subTexts);
        MoveRecordList(m_places, places);
        m_pStringTable = strings;
    }
    // The phase key: major in the upper 16 bits, the low 16 bits of minor in the lower.
    static constexpr uint32_t MakePhaseKey(uint16_t major, uint32_t minor) {
        return (uint32_t{major} << 16) | (minor & 0xFFFFu);
    }
    // A phase number (major * 10000 + minor) split into its parts, each kept as 16 bits.
    static void SplitPhaseNumber(uint32_t number, uint16_t* major, uint16_t* minor) {
        if (major != nullptr) *major = static_cast<uint16_t>(number / 10000);
        if (minor != nullptr) *minor = static_cast<uint16_t>(number % 10000);
    }
    // The record of a phase number, or null.
    const PHASE_DATA* FindPhaseByNumber(uint32_t number) const {
        return IsLoaded() ? FindRecordById(m_phases, (uint64_t{number / 10000} << 16) | (number % 10000)) : nullptr;
    }
    // The record after the first one carrying the same phase number as `phase`, in list order;
    // null when that one is the last or none carries it.
    const PHASE_DATA* FindNextPhase(const PHASE_DATA* phase) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<PHASE_DATA> m_phases;
    TRecordList<PHASE_PURPOSE_TEXT> m_texts;
    TRecordList<PHASE_PURPOSE_TEXT> m_subTexts;
    TRecordList<PHASE_PURPOSE_POS> m_places;
    const char* m_pStringTable = nullptr;
};

bool LoadPhaseConfig(GDSPhaseConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadPhaseConfig_DATA_COUNT(varo::CParamCursor& cursor);
int32_t ReadPhaseConfig_DATA_ITEM(varo::CParamCursor& cursor);
int32_t ReadPhaseConfig_PURPOSE_TEXT_COUNT(varo::CParamCursor& cursor);
int32_t ReadPhaseConfig_PURPOSE_TEXT_ITEM(varo::CParamCursor& cursor);
int32_t ReadPhaseConfig_PURPOSE_SUB_TEXT_COUNT(varo::CParamCursor& cursor);
int32_t ReadPhaseConfig_PURPOSE_SUB_TEXT_ITEM(varo::CParamCursor& cursor);
int32_t ReadPhaseConfig_PURPOSE_POS_COUNT(varo::CParamCursor& cursor);
int32_t ReadPhaseConfig_PURPOSE_POS_ITEM(varo::CParamCursor& cursor);

}  // namespace vesk

// GDSKingdomCharaActionConfig (root slot "KingdomCharaActionConfig"): how characters act in the
// kingdom's scenes: actions chosen by a name and a number, named positions and named moves
// between two positions, loaded in place. Each list is sorted by name hash at its list end.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "game/data/config_table.h"
#include "game/data/kingdom/kingdom_develop_base.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "CHARA_ACTION_INFO".
struct KingdomCharaActionRecord {
    uint32_t id;  // value 1
    uint32_t hash4;
    float value5;
    uint32_t hash7;
    uint32_t hash9;
    float values10to12[3];
    uint32_t hash13;
    float value14;
    uint32_t key;  // the selecting name hash (value 2)
    int32_t secondKey;  // the selecting number (value 3)
    uint32_t hash15;  // 0 when absent
    uint8_t flag6;
    uint8_t flag8;
    static uint64_t GetKey(const KingdomCharaActionRecord& r) { return r.id; }
};
// "CHARA_POS_INFO".
struct alignas(16) KingdomCharaPosRecord {
    uint32_t id;
    alignas(16) float vector[4];  // copied as one unit
    static uint64_t GetKey(const KingdomCharaPosRecord& r) { return r.id; }
};
// "CHARA_MOVE_INFO".
struct KingdomCharaMoveRecord {
    uint32_t id;
    uint32_t startPos;
    uint32_t endPos;
    float value4;
    uint8_t value5;
    static uint64_t GetKey(const KingdomCharaMoveRecord& r) { return r.id; }
};

class GDSKingdomCharaActionConfig final : public GDSKingdomDevelopBase {
public:
    static constexpr const char* kClassName = "vesk::GDSKingdomCharaActionConfig";

    ~GDSKingdomCharaActionConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_actions.Clear();
        m_positions.Clear();
        m_moves.Clear();
    }
    // The first action (in list order) with this selecting hash and number.
    const KingdomCharaActionRecord* FindCharaAction(const uint32_t& key, uint32_t secondKey) const;
    const KingdomCharaActionRecord* FindCharaActionById(uint32_t id) const { return FindTableRecord(*this, m_actions, id); }
    const KingdomCharaPosRecord* FindCharaPos(uint32_t id) const { return FindTableRecord(*this, m_positions, id); }
    const KingdomCharaMoveRecord* FindCharaMove(uint32_t id) const { return FindTableRecord(*this, m_moves, id); }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<KingdomCharaActionRecord> m_actions;  // "CHARA_ACTION_INFO"
    TRecordList<KingdomCharaPosRecord> m_positions;  // "CHARA_POS_INFO"
    TRecordList<KingdomCharaMoveRecord> m_moves;  // "CHARA_MOVE_INFO"
};

// In-place load from a binary image; the text form is refused. The string-table copy is the
// first block of the table's group.
bool LoadKingdomCharaActionConfig(GDSKingdomCharaActionConfig* table, uint8_t areaId, const void* data,
                                  uint32_t size);

int32_t ReadKingdomCharaActionConfig_CHARA_ACTION_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadKingdomCharaActionConfig_CHARA_ACTION_INFO(varo::CParamCursor& cursor);
int32_t ReadKingdomCharaActionConfig_CHARA_ACTION_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadKingdomCharaActionConfig_CHARA_POS_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadKingdomCharaActionConfig_CHARA_POS_INFO(varo::CParamCursor& cursor);
int32_t ReadKingdomCharaActionConfig_CHARA_POS_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadKingdomCharaActionConfig_CHARA_MOVE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadKingdomCharaActionConfig_CHARA_MOVE_INFO(varo::CParamCursor& cursor);
int32_t ReadKingdomCharaActionConfig_CHARA_MOVE_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk

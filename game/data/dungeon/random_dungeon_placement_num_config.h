// GDSRandomDungeonPlacementNumConfig (root slot "RandomDungeonPlacementNumConfig"): for nine kinds
// of placed object, per dungeon and floor, the range a floor's number of them is drawn from,
// loaded in place. Each kind has a step list (file order) and an index list (dungeon id, run of
// steps) sorted at its list end.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// An index record of one object kind: a dungeon id and its run of steps.
struct ObjectNumGroup {
    uint32_t id;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const ObjectNumGroup& r) { return r.id; }
};
// A step: applies from its first floor on, with the lower and upper value of the draw.
struct ObjectNumRow {
    uint8_t threshold;
    uint8_t values[2];
};
static_assert(sizeof(ObjectNumRow) == 3);

class GDSRandomDungeonPlacementNumConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSRandomDungeonPlacementNumConfig";
    // Enemy, gimmick enemy, treasure box, NPC, healing statue, have point, breakable object,
    // room, locked treasure box.
    static constexpr uint32_t kKindCount = 9;

    ~GDSRandomDungeonPlacementNumConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        for (uint32_t k = 0; k < kKindCount; ++k) {
            m_rows[k].Clear();
            m_groups[k].Clear();
        }
    }
    // Null for a kind of 9 or more (there are nine lists).
    const ObjectNumGroup* FindObjectNumGroup(const uint32_t& groupId, uint32_t kind) const;
    // The clamped stepped row of the group's run for the value; null for id 0 or a bad kind.
    const ObjectNumRow* FindObjectNumRow(const uint32_t& groupId, uint32_t kind, int32_t value) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<ObjectNumRow> m_rows[kKindCount];  // step lists
    TRecordList<ObjectNumGroup> m_groups[kKindCount];  // index lists
};

// In-place load from a binary or text image (the records keep no strings).
bool LoadRandomDungeonPlacementNumConfig(GDSRandomDungeonPlacementNumConfig* table, uint8_t areaId, const void* data,
                                         uint32_t size);

#define VESK_OBJECT_NUM_KINDS(X) \
    X(ENEMY, 0)                  \
    X(GIMMICK_ENEMY, 1)          \
    X(TBOX, 2)                   \
    X(NPC, 3)                    \
    X(HEAL_STATUE, 4)            \
    X(HAVE_POINT, 5)             \
    X(BREAK_OBJ, 6)              \
    X(ROOM, 7)                   \
    X(LOCK_TBOX, 8)

#define VESK_DECLARE_OBJECT_NUM_READERS(word, kind)                                                            \
    int32_t ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_##word##_INFO_LIST_BEG(varo::CParamCursor& cursor); \
    int32_t ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_##word##_INFO(varo::CParamCursor& cursor);          \
    int32_t ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_##word##_INFO_LIST_END(varo::CParamCursor& cursor); \
    int32_t ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_##word##_DATA_LIST_BEG(varo::CParamCursor& cursor); \
    int32_t ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_##word##_DATA(varo::CParamCursor& cursor);          \
    int32_t ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_##word##_DATA_REF_INFO(varo::CParamCursor& cursor); \
    int32_t ReadRandomDungeonPlacementNumConfig_RD_OBJ_NUM_##word##_DATA_LIST_END(varo::CParamCursor& cursor);
VESK_OBJECT_NUM_KINDS(VESK_DECLARE_OBJECT_NUM_READERS)
#undef VESK_DECLARE_OBJECT_NUM_READERS

}  // namespace vesk

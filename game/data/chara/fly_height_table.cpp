// Fly height ranges and the random pick within one.
#include "game/data/chara/fly_height_table.h"

#include "engine/foundation/random.h"

namespace vesk {

namespace fly_height_table_detail {
// Holds the installed table as one set of borrowed pointers that the free functions share. Nothing
// is copied, so both arrays must stay alive and unchanged while lookups run. Until
// SetFlyHeightTable is called the counts are 0, and lookups end in null or 0. PickFlyHeight joins
// the other two: record by hash, then height by index.
struct FlyHeightRows {
    const FLY_HEIGHT_RECORD* records = nullptr;
    uint32_t recordCount = 0;
    const float* heights = nullptr;
    uint32_t heightCount = 0;
};
FlyHeightRows g_flyHeightRows;
}  // namespace fly_height_table_detail

void SetFlyHeightTable(const FLY_HEIGHT_RECORD* records, uint32_t recordCount, const float* heights,
                       uint32_t heightCount) {
    fly_height_table_detail::FlyHeightRows& t = fly_height_table_detail::g_flyHeightRows;
    t.records = records;
    // A null array gets count 0 whatever the caller passed, so the loop and the bound test need no
    // null test.
    t.recordCount = records != nullptr ? recordCount : 0;
    t.heights = heights;
    t.heightCount = heights != nullptr ? heightCount : 0;
}

const FLY_HEIGHT_RECORD* FindFlyHeightRecord(uint32_t nameHash) {
    const fly_height_table_detail::FlyHeightRows& t = fly_height_table_detail::g_flyHeightRows;
    for (uint32_t i = 0; i < t.recordCount; ++i) {
        if (t.records[i].nameHash == nameHash) return &t.records[i];
    }
    return nullptr;
}

float GetFlyHeightAt(uint32_t index) {
    const fly_height_table_detail::FlyHeightRows& t = fly_height_table_detail::g_flyHeightRows;
    return index < t.heightCount ? t.heights[index] : 0.0f;
}

float PickFlyHeight(uint32_t nameHash, varo::IRand* random) {
    const FLY_HEIGHT_RECORD* record = FindFlyHeightRecord(nameHash);
    if (record == nullptr) return 0.0f;
    // A record with first 4 and count 3 that draws 2 reads height 6. Without a generator the
    // range's first height is taken. The sum is 32 bits wide: 250 + 10 reads index 260, not 4.
    const uint32_t offset = record->count > 1 && random != nullptr ? random->Rand(record->count) : 0;
    // A range that reaches past the heights gives no height rather than a stray read.
    return GetFlyHeightAt(static_cast<uint32_t>(record->first) + offset);
}

}  // namespace vesk

// GDSHitableObject (root slot "HitableObject"): the kinds of field objects that can be struck,
// each naming a run of hit-count entries by position. Loaded in place with the string table
// copied (the names point into the copy); the object list is sorted by id at its list end, the
// hit-count list keeps file order so the runs stay valid. Runs are walked with a bound test per
// position.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "HITABLE_OBJ_HIT_NUM": the two values in this memory order.
struct HitableHitNum {
    uint8_t second;  // 0 when the entry has one value
    uint8_t first;
    static uint64_t GetKey(const HitableHitNum& r) { return r.first; }
};
static_assert(sizeof(HitableHitNum) == 2);

// "HITABLE_OBJ_INFO" with its "_REF_HIT_NUM" run.
struct HitableObjectRecord {
    uint32_t id;  // name hash, the key
    const char* name;
    const char* name2;  // null without a fourth value
    uint16_t firstHit;
    uint16_t hitCount;
    uint8_t kind;
    static uint64_t GetKey(const HitableObjectRecord& r) { return r.id; }
};
static_assert(sizeof(HitableObjectRecord) == 32);

class GDSHitableObject final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSHitableObject";

    ~GDSHitableObject() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_objects.Clear();
        m_hitNums.Clear();
    }
    const HitableObjectRecord* FindHitableObject(uint32_t id) const {
        return FindTableRecord(*this, m_objects, id);
    }
    // Hit-count entry `i` of the object's run; null past the run or outside the list.
    const HitableHitNum* GetHitNum(const HitableObjectRecord* object, uint32_t i) const {
        if (!IsLoaded() || object == nullptr || i >= object->hitCount) return nullptr;
        return m_hitNums.At(static_cast<int32_t>(uint32_t{object->firstHit} + i));
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<HitableObjectRecord> m_objects;  // "HITABLE_OBJ_INFO"
    TRecordList<HitableHitNum> m_hitNums;  // "HITABLE_OBJ_HIT_NUM"
};

bool LoadHitableObject(GDSHitableObject* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadHitableObject_HITABLE_OBJ_HIT_NUM_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadHitableObject_HITABLE_OBJ_HIT_NUM(varo::CParamCursor& cursor);
int32_t ReadHitableObject_HITABLE_OBJ_HIT_NUM_LIST_END(varo::CParamCursor& cursor);
int32_t ReadHitableObject_HITABLE_OBJ_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadHitableObject_HITABLE_OBJ_INFO(varo::CParamCursor& cursor);
int32_t ReadHitableObject_HITABLE_OBJ_INFO_REF_HIT_NUM(varo::CParamCursor& cursor);
int32_t ReadHitableObject_HITABLE_OBJ_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk

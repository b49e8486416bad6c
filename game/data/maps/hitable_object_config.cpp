// The hitable object file's readers and in-place loader. Each list has its own cursor; an object
// entry moves its cursor on first, and its "_REF_HIT_NUM" entry completes the object read last.
#include "game/data/maps/hitable_object_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/list_readers.h"
#include "game/data/table_loader.h"
#include "game/data/tags/field_common_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Reads the hitable-object tags into two record lists through one context, which holds the target
// table and a position for each list. LoadHitableObject starts the load with the tag table; a
// list's opening tag rewinds its position, and each entry tag takes the next record. A REF_HIT_NUM
// entry must follow its object and come before the list's end, since it writes to the record
// objectIndex reached last. Entry readers return 0 when the context or record is missing.
struct HitableContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "HitableObjectContext"_h;
    int32_t hitIndex = 0;
    int32_t objectIndex = 0;
};

GDSHitableObject* TableOf(HitableContext* context) {
    return static_cast<GDSHitableObject*>(context->table);
}

// The caller pairs a list with its own position; mixing the pairs would rewind the wrong list.
template <class T>
int32_t Open(varo::CParamCursor& cursor, TRecordList<T> GDSHitableObject::*member,
             int32_t HitableContext::*index) {
    HitableContext* context = ImageOf<HitableContext>(cursor);
    if (context == nullptr) return 0;
    // OpenList is told not to reset an index, so the rewind happens here.
    context->*index = 0;
    return OpenList(*context, cursor, TableOf(context)->*member, kOpenRefusingCount | kOpenNoIndexReset);
}

bool LoadHitableCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadHitableObject(static_cast<GDSHitableObject*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadHitableObject_HITABLE_OBJ_HIT_NUM_LIST_BEG(varo::CParamCursor& cursor) {
    return Open(cursor, &GDSHitableObject::m_hitNums, &HitableContext::hitIndex);
}
int32_t ReadHitableObject_HITABLE_OBJ_HIT_NUM(varo::CParamCursor& cursor) {
    HitableContext* context = ImageOf<HitableContext>(cursor);
    HitableHitNum* record =
        context != nullptr ? NextRecord(context->hitIndex, TableOf(context)->m_hitNums) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    // The file gives first before second, the reverse of the struct's memory order, so these reads
    // cannot be swapped. The cast keeps the low 8 bits: 300 becomes 44.
    record->first = static_cast<uint8_t>(cursor.GetInt());
    record->second = static_cast<uint8_t>(cursor.GetInt());  // 0 when absent
    return 1;
}
int32_t ReadHitableObject_HITABLE_OBJ_HIT_NUM_LIST_END(varo::CParamCursor& cursor) {
    // Nothing is sorted here, because objects refer to these entries by position.
    return ImageOf<HitableContext>(cursor) != nullptr ? 1 : 0;
}
int32_t ReadHitableObject_HITABLE_OBJ_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return Open(cursor, &GDSHitableObject::m_objects, &HitableContext::objectIndex);
}
int32_t ReadHitableObject_HITABLE_OBJ_INFO(varo::CParamCursor& cursor) {
    HitableContext* context = ImageOf<HitableContext>(cursor);
    HitableObjectRecord* record =
        context != nullptr ? NextRecord(context->objectIndex, TableOf(context)->m_objects) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->id = cursor.GetHash();
    record->name = ReadCopiedString(*context, cursor);
    record->kind = static_cast<uint8_t>(cursor.GetInt());
    record->name2 = ReadCopiedString(*context, cursor);  // null when absent
    return 1;
}
int32_t ReadHitableObject_HITABLE_OBJ_INFO_REF_HIT_NUM(varo::CParamCursor& cursor) {
    HitableContext* context = ImageOf<HitableContext>(cursor);
    HitableObjectRecord* record =
        context != nullptr ? LastRecord(context->objectIndex, TableOf(context)->m_objects) : nullptr;
    if (record == nullptr) return 0;
    // A firstHit of 4 with a hitCount of 3 covers positions 4, 5 and 6 of m_hitNums. The range is
    // not checked here; GetHitNum tests it on access.
    record->firstHit = static_cast<uint16_t>(cursor.GetInt());
    record->hitCount = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadHitableObject_HITABLE_OBJ_INFO_LIST_END(varo::CParamCursor& cursor) {
    HitableContext* context = ImageOf<HitableContext>(cursor);
    // Sorting moves the records, so objectIndex no longer leads to the object read last.
    return context != nullptr ? CloseUnguarded(TableOf(context)->m_objects) : 0;
}

bool LoadHitableObject(GDSHitableObject* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<HitableContext>(table, areaId, data, size, GetHitableObjectTagTable(),
                                            {true, false});
}

varo::ResDataLoadFn GDSHitableObject::GetLoadCallback() {
    return &LoadHitableCallback;
}

}  // namespace vesk

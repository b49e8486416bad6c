// The cooking file's readers and its in-place loader (the text form refused). One running index
// serves every list. A dish record is written by a pair of entries: "COOK_MATERIALS_DATA" starts
// the record at the running index, its run entry completes it and advances; a recipe advances by
// itself when it carries a condition, else through its run entry.
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/kingdom/kingdom_tables.h"
#include "game/data/table_loader.h"
#include "game/data/tags/funya_facility_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;
using CookTable = GDSCookDevConfig;

// Fills a GDSCookDevConfig from its file, one reader call for each entry. Apart from the recipe
// information entries, which are accepted unread, a reader gets the load's CookContext from the
// cursor, answers 0 when there is none, and works on its own list at the position kept in the
// context. Opening a list puts that shared position back to 0, so one list must be filled
// completely before the next is opened. Two kinds of closing entry exist: one only checks that a
// load is running, the other hands the list to CloseUnguarded.
struct CookContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "CookDevConfigContext"_h;
};

CookContext* CookContextOf(varo::CParamCursor& cursor) {
    return ImageOf<CookContext>(cursor);
}
// The downcast rests on LoadCookDevConfig, which starts a CookContext load with a GDSCookDevConfig
// as its table.
CookTable& CookTableOf(CookContext& context) {
    return *static_cast<CookTable*>(context.table);
}

template <class T>
int32_t OpenCookList(varo::CParamCursor& cursor, TRecordList<T> CookTable::*list) {
    CookContext* context = CookContextOf(cursor);
    if (context == nullptr) return 0;
    return OpenList(*context, cursor, CookTableOf(*context).*list, kOpen16BitCount | kOpenRefusingRequest);
}

// Takes the record at the running position, steps past it and clears it, so a value the file
// leaves out never shows what the memory held before. On null the reader must stop before it takes
// values from the cursor.
template <class T>
T* NextCookRecord(CookContext* context, TRecordList<T> CookTable::*list) {
    T* record = context != nullptr ? NextRecord(context->current, CookTableOf(*context).*list) : nullptr;
    if (record != nullptr) *record = {};
    return record;
}

template <class T>
int32_t CloseCookList(varo::CParamCursor& cursor, TRecordList<T> CookTable::*list) {
    CookContext* context = CookContextOf(cursor);
    return context != nullptr ? CloseUnguarded(CookTableOf(*context).*list) : 0;
}

// Touches no list, so the records stay where the file put them.
int32_t AcceptCookEntry(varo::CParamCursor& cursor) {
    return CookContextOf(cursor) != nullptr ? 1 : 0;
}

// Adapts the loader to the signature the resource system calls. The table arrives as its base
// class, so this callback may only be paired with a GDSCookDevConfig.
bool LoadCookCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadCookDevConfig(static_cast<GDSCookDevConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadCookDevConfig_COOK_LIST_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenCookList(cursor, &CookTable::m_list);
}
int32_t ReadCookDevConfig_COOK_LIST_INFO(varo::CParamCursor& cursor) {
    CookContext* context = CookContextOf(cursor);
    CookListRecord* record = NextCookRecord(context, &CookTable::m_list);
    if (record == nullptr) return 0;
    record->nameHash = cursor.GetHash();
    // The cursor hands out values in file order, so these reads cannot be rearranged. The
    // condition needs the context as well as the cursor.
    record->condition = ReadCondition(*context, cursor);
    record->value3 = static_cast<uint8_t>(cursor.GetInt());
    record->hash4 = cursor.GetHash();
    // The fifth value is optional; without it hash5 keeps what the clearing gave it.
    if (cursor.HasValue()) record->hash5 = cursor.GetHash();
    return 1;
}
int32_t ReadCookDevConfig_COOK_LIST_INFO_LIST_END(varo::CParamCursor& cursor) {
    return AcceptCookEntry(cursor);
}

int32_t ReadCookDevConfig_COOK_LEVEL_CONDITIONS_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenCookList(cursor, &CookTable::m_levels);
}
int32_t ReadCookDevConfig_COOK_LEVEL_CONDITIONS_INFO(varo::CParamCursor& cursor) {
    CookLevelRow* record = NextCookRecord(CookContextOf(cursor), &CookTable::m_levels);
    if (record == nullptr) return 0;
    record->level = static_cast<uint8_t>(cursor.GetInt());
    record->threshold = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCookDevConfig_COOK_LEVEL_CONDITIONS_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CloseCookList(cursor, &CookTable::m_levels);
}

int32_t ReadCookDevConfig_COOK_MATERIALS_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenCookList(cursor, &CookTable::m_materials);
}
int32_t ReadCookDevConfig_COOK_MATERIALS_INFO(varo::CParamCursor& cursor) {
    CookMaterialInfo* record = NextCookRecord(CookContextOf(cursor), &CookTable::m_materials);
    if (record == nullptr) return 0;
    record->itemId = cursor.GetHash();
    // Only the low 8 bits are kept: a count of 300 would be stored as 44.
    record->count = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCookDevConfig_COOK_MATERIALS_INFO_LIST_END(varo::CParamCursor& cursor) {
    return AcceptCookEntry(cursor);
}

int32_t ReadCookDevConfig_COOK_MATERIALS_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenCookList(cursor, &CookTable::m_materialRuns);
}
int32_t ReadCookDevConfig_COOK_MATERIALS_DATA(varo::CParamCursor& cursor) {
    CookContext* context = CookContextOf(cursor);
    // RecordAt does not move the position, so the run entry that follows finds this same record.
    // NextCookRecord would step past it too early.
    CookMaterialsRecord* record =
        context != nullptr ? RecordAt(context->current, CookTableOf(*context).m_materialRuns) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->developId = cursor.GetHash();
    return 1;
}
int32_t ReadCookDevConfig_COOK_MATERIALS_DATA_REF_INFO(varo::CParamCursor& cursor) {
    CookContext* context = CookContextOf(cursor);
    // NextRecord is called directly, since NextCookRecord would clear the developId that the entry
    // before has just written. With the position at 2, the data entry and this one both work on
    // record 2, and the position then becomes 3.
    CookMaterialsRecord* record =
        context != nullptr ? NextRecord(context->current, CookTableOf(*context).m_materialRuns) : nullptr;
    if (record == nullptr) return 0;
    // The run is kept as two 16-bit numbers, not as a pointer, and is not compared with another
    // list here.
    record->first = static_cast<uint16_t>(cursor.GetInt());
    record->count = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCookDevConfig_COOK_MATERIALS_DATA_LIST_END(varo::CParamCursor& cursor) {
    return CloseCookList(cursor, &CookTable::m_materialRuns);
}

int32_t ReadCookDevConfig_COOK_RECIPE_INFO_LIST_BEG(varo::CParamCursor&) {
    return 1;
}
int32_t ReadCookDevConfig_COOK_RECIPE_INFO(varo::CParamCursor&) {
    return 1;
}
int32_t ReadCookDevConfig_COOK_RECIPE_INFO_LIST_END(varo::CParamCursor&) {
    return 1;
}

int32_t ReadCookDevConfig_COOK_RECIPE_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenCookList(cursor, &CookTable::m_recipes);
}
int32_t ReadCookDevConfig_COOK_RECIPE_DATA(varo::CParamCursor& cursor) {
    CookContext* context = CookContextOf(cursor);
    CookRecipeRecord* record = context != nullptr ? RecordAt(context->current, CookTableOf(*context).m_recipes) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->nameHash = cursor.GetHash();
    // A recipe must move the position exactly once. With a condition it does so here: a recipe at
    // 3 leaves 4. Without one the position stays, and the recipe's COOK_RECIPE_DATA_REF_INFO entry
    // makes the step; otherwise the next recipe would overwrite this record.
    if (cursor.HasValue()) {
        record->condition = ReadCondition(*context, cursor);
        ++context->current;
    }
    return 1;
}
int32_t ReadCookDevConfig_COOK_RECIPE_DATA_REF_INFO(varo::CParamCursor& cursor) {
    CookContext* context = CookContextOf(cursor);
    if (context == nullptr) return 0;
    // Only the step is taken: the entry's values are not read and the recipe record is not
    // touched.
    ++context->current;
    return 1;
}
int32_t ReadCookDevConfig_COOK_RECIPE_DATA_LIST_END(varo::CParamCursor& cursor) {
    return CloseCookList(cursor, &CookTable::m_recipes);
}

bool LoadCookDevConfig(GDSCookDevConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    // The table takes over the load's string pointer, which ClearLists or a later load has to deal
    // with, not the readers.
    return LoadInPlaceTable<CookContext>(table, areaId, data, size, GetCookDevConfigTagTable(), {true, true},
                                         [table](CookContext& context, bool) { table->m_pStringTable = context.strings; });
}

varo::ResDataLoadFn GDSCookDevConfig::GetLoadCallback() {
    return &LoadCookCallback;
}

}  // namespace vesk

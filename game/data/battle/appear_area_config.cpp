// The menu appear area file's readers and its in-place loader. One 16-bit running index serves
// the three lists; each run entry extends the record read last. The configuration list carries
// an index block that the file's "__SORT_INDEX" entries fill.
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/limit_config.h"
#include "game/data/table_loader.h"
#include "game/data/tags/input_option_menu_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Reads the menu appear areas straight into the table's own lists, with no separate image to move
// from. Configurations refer to runs of areas, and areas refer to runs of conditions, each run
// held as a first position and a count. The context carries the table and the running index from
// one reader to the next. A list's begin entry sets that index back to 0, so each list must be
// finished before another begins.
struct AppearAreaContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "MenuAppearAreaConfigContext"_h;
    uint16_t item = 0;
};

AppearAreaContext* AppearAreaContextOf(varo::CParamCursor& cursor) {
    return ImageOf<AppearAreaContext>(cursor);
}
GDSMenuAppearAreaConfig& AppearAreaTableOf(AppearAreaContext& context) {
    return *static_cast<GDSMenuAppearAreaConfig*>(context.table);
}

// The member pointer picks which of the table's lists to open, so one body serves conditions,
// areas and configurations.
template <class T>
int32_t OpenAppearList(varo::CParamCursor& cursor, TRecordList<T> GDSMenuAppearAreaConfig::*list) {
    AppearAreaContext* context = AppearAreaContextOf(cursor);
    if (context == nullptr) return 0;
    // Without this reset the new list would go on from the index where the previous one stopped.
    context->item = 0;
    return OpenList(*context, cursor, AppearAreaTableOf(*context).*list, kOpenUntestedCount);
}

template <class T>
T* NextAppearRecord(AppearAreaContext* context, TRecordList<T> GDSMenuAppearAreaConfig::*list) {
    return context != nullptr ? NextRecord(context->item, AppearAreaTableOf(*context).*list) : nullptr;
}

// Gives the record that a run entry should extend; it relies on the index left by
// NextAppearRecord, so no other list may be opened in between.
template <class T>
T* LastAppearRecord(AppearAreaContext* context, TRecordList<T> GDSMenuAppearAreaConfig::*list) {
    return context != nullptr ? LastRecord(context->item, AppearAreaTableOf(*context).*list) : nullptr;
}

// Closing a list only checks that the context is there. The records are not reordered, which keeps
// the positions named by the run entries valid.
int32_t AcceptAppearEntry(varo::CParamCursor& cursor) {
    return AppearAreaContextOf(cursor) != nullptr ? 1 : 0;
}

bool LoadAppearAreaCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMenuAppearAreaConfig(static_cast<GDSMenuAppearAreaConfig*>(table), areaId, data, size);
}

using AppearTable = GDSMenuAppearAreaConfig;

}  // namespace

int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_CND_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenAppearList(cursor, &AppearTable::m_conditions);
}
int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_CND(varo::CParamCursor& cursor) {
    AppearAreaContext* context = AppearAreaContextOf(cursor);
    AppearAreaCondition* record = NextAppearRecord(context, &AppearTable::m_conditions);
    // A null context also gives a null record, so this one test covers the use of context below.
    if (record == nullptr) return 0;
    record->condition = ReadCondition(*context, cursor);
    return 1;
}
int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_CND_LIST_END(varo::CParamCursor& cursor) {
    return AcceptAppearEntry(cursor);
}

int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenAppearList(cursor, &AppearTable::m_areas);
}
int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_DATA(varo::CParamCursor& cursor) {
    AppearAreaData* record = NextAppearRecord(AppearAreaContextOf(cursor), &AppearTable::m_areas);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    // An area with no run entry after it keeps this empty run, first 0 and count 0.
    record->first = 0;
    record->count = 0;
    record->flag = 0;
    // The flag is optional in the file; when it is absent the 0 set above stands.
    if (cursor.HasValue()) record->flag = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_DATA_REF_CND(varo::CParamCursor& cursor) {
    AppearAreaData* record = LastAppearRecord(AppearAreaContextOf(cursor), &AppearTable::m_areas);
    if (record == nullptr) return 0;
    // A first of 3 and a count of 2 cover the conditions at positions 3 and 4. Both values are cut
    // to 16 bits, so 65536 would become 0.
    record->first = static_cast<uint16_t>(cursor.GetInt());
    record->count = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_DATA_LIST_END(varo::CParamCursor& cursor) {
    return AcceptAppearEntry(cursor);
}

int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    AppearAreaContext* context = AppearAreaContextOf(cursor);
    if (OpenAppearList(cursor, &AppearTable::m_configs) == 0) return 0;
    // The context needs no null test here, because OpenAppearList has already returned 0 for a
    // null one. The index block comes second since it belongs to the list just opened, and its
    // result decides whether the entry succeeds.
    return OpenIndexBlock(*context, cursor, AppearAreaTableOf(*context).m_configs);
}
int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_CFG(varo::CParamCursor& cursor) {
    AppearAreaConfigRecord* record = NextAppearRecord(AppearAreaContextOf(cursor), &AppearTable::m_configs);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    // As with the areas, a configuration without a run entry is left with an empty run.
    record->firstData = 0;
    record->dataCount = 0;
    return 1;
}
int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_CFG_REF_DATA(varo::CParamCursor& cursor) {
    // The run goes to the configuration read last, so this entry has to come after its own
    // MENU_APPEAR_AREA_CFG and before the next one.
    AppearAreaConfigRecord* record = LastAppearRecord(AppearAreaContextOf(cursor), &AppearTable::m_configs);
    if (record == nullptr) return 0;
    record->firstData = static_cast<uint16_t>(cursor.GetInt());
    record->dataCount = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadMenuAppearAreaConfig_MENU_APPEAR_AREA_CFG_LIST_END(varo::CParamCursor& cursor) {
    return AcceptAppearEntry(cursor);
}

bool LoadMenuAppearAreaConfig(GDSMenuAppearAreaConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<AppearAreaContext>(table, areaId, data, size, GetMenuAppearAreaConfigTagTable(),
                                               {true, false});
}

varo::ResDataLoadFn GDSMenuAppearAreaConfig::GetLoadCallback() {
    return &LoadAppearAreaCallback;
}

}  // namespace vesk

// The option binding file's readers and its in-place loader: 16-bit list count, an opening that
// gets no block refused, records cleared before their values, the list sorted by id at its end.
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/table_loader.h"
#include "game/data/tags/input_option_menu_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

struct MenuBindContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "MenuBindConfigContext"_h;
};

bool LoadMenuBindCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMenuBindConfig(static_cast<GDSMenuBindConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadMenuBindConfig_BIND_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    MenuBindContext* context = ImageOf<MenuBindContext>(cursor);
    if (context == nullptr) return 0;
    auto* table = static_cast<GDSMenuBindConfig*>(context->table);
    return OpenList(*context, cursor, table->m_bindings, kOpen16BitCount | kOpenRefusingRequest);
}

int32_t ReadMenuBindConfig_BIND_DATA(varo::CParamCursor& cursor) {
    MenuBindContext* context = ImageOf<MenuBindContext>(cursor);
    MenuBindRecord* record =
        context != nullptr ? NextRecord(context->current, static_cast<GDSMenuBindConfig*>(context->table)->m_bindings)
                           : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->id = cursor.GetHash();
    record->propertyHash = cursor.GetHash();
    record->kind = static_cast<uint8_t>(cursor.GetInt());
    record->value4 = cursor.GetHash();
    record->value5 = cursor.GetInt();
    record->value6 = cursor.GetInt();
    record->value7 = cursor.GetInt();
    return 1;
}

int32_t ReadMenuBindConfig_BIND_DATA_LIST_END(varo::CParamCursor& cursor) {
    MenuBindContext* context = ImageOf<MenuBindContext>(cursor);
    return context != nullptr ? CloseUnguarded(static_cast<GDSMenuBindConfig*>(context->table)->m_bindings) : 0;
}

bool LoadMenuBindConfig(GDSMenuBindConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<MenuBindContext>(table, areaId, data, size, GetMenuBindConfigTagTable(), {false, false});
}

varo::ResDataLoadFn GDSMenuBindConfig::GetLoadCallback() {
    return &LoadMenuBindCallback;
}

}  // namespace vesk

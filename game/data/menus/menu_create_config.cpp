// The menu creation file's readers and its staged loader: menu descriptions keyed by the CRC-32 of
// their names and the resource path prefixes keyed by the CRC-32 of their kind names, both sorted
// at their list ends. Flags hold only for values above 0.
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/table_loader.h"
#include "game/data/tags/input_option_menu_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

struct MenuCreateImage : TableImage {
    static constexpr uint32_t kImageKind = "MenuCreateConfigImage"_h;
    TRecordList<MenuCreateRecord> menus;
    TRecordList<MenuResPathRecord> paths;
    template <class F>
    void ForEachList(F f) {
        f(menus);
        f(paths);
    }
    void MoveInto(GDSMenuCreateConfig& table) { table.AdoptLoadedLists(menus, paths, strings); }
};

MenuCreateImage* MenuCreateImageOf(varo::CParamCursor& cursor) {
    return ImageOf<MenuCreateImage>(cursor);
}

uint8_t ReadMenuCreateFlag(varo::CParamCursor& cursor) {
    return cursor.GetInt() > 0 ? 1 : 0;
}

bool LoadMenuCreateCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMenuCreateConfig(static_cast<GDSMenuCreateConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadMenuCreateConfig_MENU_CREATE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    MenuCreateImage* image = MenuCreateImageOf(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->menus) : 0;
}

int32_t ReadMenuCreateConfig_MENU_CREATE_INFO(varo::CParamCursor& cursor) {
    MenuCreateImage* image = MenuCreateImageOf(cursor);
    MenuCreateRecord* record = image != nullptr ? NextRecord(image->current, image->menus) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->name = ReadCopiedString(*image, cursor);
    record->nameHash = record->name != nullptr ? varo::CalcNameHash(record->name) : 0;
    record->settingFile = ReadCopiedString(*image, cursor);
    record->hasScript = ReadMenuCreateFlag(cursor);
    record->value4 = cursor.GetInt();
    record->value5 = cursor.GetInt();
    record->sixthFlag = ReadMenuCreateFlag(cursor);
    if (cursor.HasValue()) record->hasText = ReadMenuCreateFlag(cursor);
    if (cursor.HasValue()) record->value8 = static_cast<uint16_t>(cursor.GetInt());
    if (cursor.HasValue()) record->ninthFlag = ReadMenuCreateFlag(cursor);
    if (cursor.HasValue()) record->tenthFlag = ReadMenuCreateFlag(cursor);
    return 1;
}

int32_t ReadMenuCreateConfig_MENU_CREATE_INFO_LIST_END(varo::CParamCursor& cursor) {
    MenuCreateImage* image = MenuCreateImageOf(cursor);
    return image != nullptr ? CloseUnguarded(image->menus) : 0;
}

int32_t ReadMenuCreateConfig_MENU_RES_PATH_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    MenuCreateImage* image = MenuCreateImageOf(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->paths) : 0;
}

int32_t ReadMenuCreateConfig_MENU_RES_PATH_INFO(varo::CParamCursor& cursor) {
    MenuCreateImage* image = MenuCreateImageOf(cursor);
    MenuResPathRecord* record = image != nullptr ? NextRecord(image->current, image->paths) : nullptr;
    if (record == nullptr) return 0;
    record->kindHash = static_cast<uint32_t>(cursor.GetInt());
    record->folder = ReadCopiedString(*image, cursor);
    return 1;
}

int32_t ReadMenuCreateConfig_MENU_RES_PATH_INFO_LIST_END(varo::CParamCursor& cursor) {
    MenuCreateImage* image = MenuCreateImageOf(cursor);
    return image != nullptr ? CloseUnguarded(image->paths) : 0;
}

bool LoadMenuCreateConfig(GDSMenuCreateConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<MenuCreateImage>(table, areaId, data, size, GetMenuCreateConfigTagTable(), true,
                                            &ReleaseStagedTable<GDSMenuCreateConfig>);
}

varo::ResDataLoadFn GDSMenuCreateConfig::GetLoadCallback() {
    return &LoadMenuCreateCallback;
}

}  // namespace vesk

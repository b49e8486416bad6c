// The menu icon file's readers and its staged loader. Each of the four lists keeps a running
// index of its own, so a run entry applies to the record its own list read last, whatever other
// lists were read in between. Runs are positions into the lists of the same file.
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/table_loader.h"
#include "game/data/tags/input_option_menu_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

struct MenuIconImage : TableImage {
    static constexpr uint32_t kImageKind = "MenuIconManagerConfigImage"_h;
    const char* iconPath = nullptr;
    int32_t prefixIndex = 0;
    int32_t fileNameIndex = 0;
    int32_t typeIndex = 0;
    int32_t configIndex = 0;
    TRecordList<const char*> prefixes;
    TRecordList<MenuIconFileName> fileNames;
    TRecordList<MenuIconTypeRecord> types;
    TRecordList<MenuIconConfigRecord> configs;
    template <class F>
    void ForEachList(F f) {
        f(prefixes);
        f(fileNames);
        f(types);
        f(configs);
    }
    void MoveInto(GDSMenuIconManagerConfig& table) {
        table.AdoptLoadedLists(iconPath, prefixes, fileNames, types, configs, strings);
    }
};

MenuIconImage* MenuIconImageOf(varo::CParamCursor& cursor) {
    return ImageOf<MenuIconImage>(cursor);
}

// Each list-begin takes a block for any count (0 gives none) and resets its own index.
template <class T>
int32_t OpenIconList(varo::CParamCursor& cursor, TRecordList<T> MenuIconImage::*list, int32_t MenuIconImage::*index) {
    MenuIconImage* image = MenuIconImageOf(cursor);
    if (image == nullptr) return 0;
    image->*index = 0;
    return OpenList(*image, cursor, image->*list, kOpenUntestedCount | kOpenNoIndexReset);
}

int32_t AcceptIconEntry(varo::CParamCursor& cursor) {
    return MenuIconImageOf(cursor) != nullptr ? 1 : 0;
}

void ReadRun(varo::CParamCursor& cursor, uint16_t& first, uint16_t& count) {
    first = static_cast<uint16_t>(cursor.GetInt());
    count = static_cast<uint16_t>(cursor.GetInt());
}

bool LoadMenuIconCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMenuIconManagerConfig(static_cast<GDSMenuIconManagerConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadMenuIconManagerConfig_MENU_ICON_PATH(varo::CParamCursor& cursor) {
    MenuIconImage* image = MenuIconImageOf(cursor);
    if (image == nullptr) return 0;
    image->iconPath = ReadCopiedString(*image, cursor);
    return 1;
}

int32_t ReadMenuIconManagerConfig_MENU_ICON_IDPREFIX_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenIconList(cursor, &MenuIconImage::prefixes, &MenuIconImage::prefixIndex);
}
int32_t ReadMenuIconManagerConfig_MENU_ICON_IDPREFIX(varo::CParamCursor& cursor) {
    MenuIconImage* image = MenuIconImageOf(cursor);
    const char** record = image != nullptr ? NextRecord(image->prefixIndex, image->prefixes) : nullptr;
    if (record == nullptr) return 0;
    *record = ReadCopiedString(*image, cursor);
    return 1;
}
int32_t ReadMenuIconManagerConfig_MENU_ICON_IDPREFIX_LIST_END(varo::CParamCursor& cursor) {
    return AcceptIconEntry(cursor);
}

int32_t ReadMenuIconManagerConfig_MENU_ICON_FILENAME_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenIconList(cursor, &MenuIconImage::fileNames, &MenuIconImage::fileNameIndex);
}
int32_t ReadMenuIconManagerConfig_MENU_ICON_FILENAME(varo::CParamCursor& cursor) {
    MenuIconImage* image = MenuIconImageOf(cursor);
    MenuIconFileName* record = image != nullptr ? NextRecord(image->fileNameIndex, image->fileNames) : nullptr;
    if (record == nullptr) return 0;
    record->name = ReadCopiedString(*image, cursor);
    record->number = cursor.GetHash();
    return 1;
}
int32_t ReadMenuIconManagerConfig_MENU_ICON_FILENAME_LIST_END(varo::CParamCursor& cursor) {
    return AcceptIconEntry(cursor);
}

int32_t ReadMenuIconManagerConfig_MENU_ICON_TYPE_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenIconList(cursor, &MenuIconImage::types, &MenuIconImage::typeIndex);
}
int32_t ReadMenuIconManagerConfig_MENU_ICON_TYPE(varo::CParamCursor& cursor) {
    MenuIconImage* image = MenuIconImageOf(cursor);
    MenuIconTypeRecord* record = image != nullptr ? NextRecord(image->typeIndex, image->types) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->id = cursor.GetHash();
    record->second = ReadCopiedString(*image, cursor);
    record->third = cursor.GetHash();
    return 1;
}
int32_t ReadMenuIconManagerConfig_MENU_ICON_TYPE_REF_IDPREFIX(varo::CParamCursor& cursor) {
    MenuIconImage* image = MenuIconImageOf(cursor);
    MenuIconTypeRecord* record = image != nullptr ? LastRecord(image->typeIndex, image->types) : nullptr;
    if (record == nullptr) return 0;
    ReadRun(cursor, record->firstPrefix, record->prefixCount);
    return 1;
}
int32_t ReadMenuIconManagerConfig_MENU_ICON_TYPE_REF_FILENAME(varo::CParamCursor& cursor) {
    MenuIconImage* image = MenuIconImageOf(cursor);
    MenuIconTypeRecord* record = image != nullptr ? LastRecord(image->typeIndex, image->types) : nullptr;
    if (record == nullptr) return 0;
    ReadRun(cursor, record->firstFileName, record->fileNameCount);
    return 1;
}
int32_t ReadMenuIconManagerConfig_MENU_ICON_TYPE_LIST_END(varo::CParamCursor& cursor) {
    return AcceptIconEntry(cursor);
}

int32_t ReadMenuIconManagerConfig_MENU_ICON_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenIconList(cursor, &MenuIconImage::configs, &MenuIconImage::configIndex);
}
int32_t ReadMenuIconManagerConfig_MENU_ICON_CFG(varo::CParamCursor& cursor) {
    MenuIconImage* image = MenuIconImageOf(cursor);
    MenuIconConfigRecord* record = image != nullptr ? NextRecord(image->configIndex, image->configs) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->id = cursor.GetHash();
    if (cursor.HasValue()) record->flag = cursor.GetInt() != 0 ? 1 : 0;
    return 1;
}
int32_t ReadMenuIconManagerConfig_MENU_ICON_CFG_REF_TYPE(varo::CParamCursor& cursor) {
    MenuIconImage* image = MenuIconImageOf(cursor);
    MenuIconConfigRecord* record = image != nullptr ? LastRecord(image->configIndex, image->configs) : nullptr;
    if (record == nullptr) return 0;
    ReadRun(cursor, record->firstType, record->typeCount);
    return 1;
}
int32_t ReadMenuIconManagerConfig_MENU_ICON_CFG_LIST_END(varo::CParamCursor& cursor) {
    return AcceptIconEntry(cursor);
}

bool LoadMenuIconManagerConfig(GDSMenuIconManagerConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<MenuIconImage>(table, areaId, data, size, GetMenuIconManagerConfigTagTable(), true,
                                          &ReleaseStagedTable<GDSMenuIconManagerConfig>);
}

varo::ResDataLoadFn GDSMenuIconManagerConfig::GetLoadCallback() {
    return &LoadMenuIconCallback;
}

}  // namespace vesk

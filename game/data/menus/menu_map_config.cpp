// The map menu and minimap type files' readers and their staged loaders. Group records of the map
// menu are filled by a pair of entries: the bare tag writes the record at the running index, its
// run entry completes it and advances, so pairs never interleave.
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/table_loader.h"
#include "game/data/tags/input_option_menu_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Reads the map menu and minimap type files into staging images and hands the result to their
// tables. A load starts in LoadMenuMapConfig or LoadMinimapTypeConfig, directly or through a
// table's load callback, and the tag readers fill the image's lists, which MoveInto passes to the
// table. For a list, the begin reader opens it, the entry readers write records and the end reader
// closes or just accepts it. The readers share one running index in the image, so the records of
// two lists cannot be read interleaved.
struct MenuMapImage : TableImage {
    static constexpr uint32_t kImageKind = "MenuMapConfigImage"_h;
    TRecordList<MapListEntry> listEntries;
    // Runs of this list are positions in listEntries, as GetMapListEntry uses them; the entries
    // must therefore stay in file order.
    TRecordList<MapRunGroup> listGroups;
    TRecordList<MapFloorEntry> floorEntries;
    TRecordList<MapFloorGroup> floorGroups;
    TRecordList<MapMovePriority> movePriorities;
    // Serves as a run group and as a target: its own records carry runs, and the records of
    // moveInfos refer to it in turn.
    TRecordList<MapRunGroup> moveDirections;
    TRecordList<MapRunGroup> moveInfos;
    TRecordList<MapCursorMatch> cursorMatches;
    template <class F>
    void ForEachList(F f) {
        f(listEntries);
        f(listGroups);
        f(floorEntries);
        f(floorGroups);
        f(movePriorities);
        f(moveDirections);
        f(moveInfos);
        f(cursorMatches);
    }
    // Pairs the lists by hand. A list added to the image must be added here too, or its records
    // never reach the table.
    void MoveInto(GDSMenuMapConfig& table) {
        MoveRecordList(table.m_listEntries, listEntries);
        MoveRecordList(table.m_listGroups, listGroups);
        MoveRecordList(table.m_floorEntries, floorEntries);
        MoveRecordList(table.m_floorGroups, floorGroups);
        MoveRecordList(table.m_movePriorities, movePriorities);
        MoveRecordList(table.m_moveDirections, moveDirections);
        MoveRecordList(table.m_moveInfos, moveInfos);
        MoveRecordList(table.m_cursorMatches, cursorMatches);
        // The string table pointer goes along with the lists, so the table's records and strings
        // come from the same load.
        table.m_pStringTable = strings;
    }
};

struct MinimapImage : TableImage {
    static constexpr uint32_t kImageKind = "MinimapTypeConfigImage"_h;
    TRecordList<MinimapIconRecord> icons;
    template <class F>
    void ForEachList(F f) {
        f(icons);
    }
    void MoveInto(GDSMinimapTypeConfig& table) {
        MoveRecordList(table.m_icons, icons);
        // Icon records hold text pointers from ReadCopiedString, so the table takes the string
        // table in the same step as the icons.
        table.m_pStringTable = strings;
    }
};

MenuMapImage* MenuMapImageOf(varo::CParamCursor& cursor) {
    return ImageOf<MenuMapImage>(cursor);
}

// Entry lists refuse a count below 1 (keeping the list); group lists take a block for any count.
template <class T>
int32_t OpenMapList(varo::CParamCursor& cursor, TRecordList<T> MenuMapImage::*list, bool tested) {
    // Null means the cursor gave no map menu image; this reader and the others then answer 0 and
    // touch nothing.
    MenuMapImage* image = MenuMapImageOf(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->*list, tested ? kOpenRefusingCount : kOpenUntestedCount)
                            : 0;
}

template <class T>
T* NextMapRecord(MenuMapImage* image, TRecordList<T> MenuMapImage::*list) {
    // For records that one entry fills completely. Group records go through RecordAt instead,
    // because their second entry still needs the same index.
    return image != nullptr ? NextRecord(image->current, image->*list) : nullptr;
}

// The bare entry of a pair: the group id of the record at the running index.
int32_t ReadGroupId(varo::CParamCursor& cursor, TRecordList<MapRunGroup> MenuMapImage::*list) {
    MenuMapImage* image = MenuMapImageOf(cursor);
    MapRunGroup* record = image != nullptr ? RecordAt(image->current, image->*list) : nullptr;
    if (record == nullptr) return 0;
    // The index stays where it is, so the run entry that follows finds this record. A second bare
    // entry before the run would overwrite the id.
    record->id = cursor.GetHash();
    return 1;
}

// The run entry of a pair: completes the record at the running index and advances.
template <class T>
int32_t ReadGroupRun(varo::CParamCursor& cursor, TRecordList<T> MenuMapImage::*list) {
    MenuMapImage* image = MenuMapImageOf(cursor);
    T* record = image != nullptr ? RecordAt(image->current, image->*list) : nullptr;
    if (record == nullptr) return 0;
    // The start comes first in the file, then the length: values 10 and 3 mean positions 10, 11
    // and 12. Both are cut to 16 bits, so 65536 would be stored as 0.
    record->first = static_cast<uint16_t>(cursor.GetInt());
    record->count = static_cast<uint16_t>(cursor.GetInt());
    // Reached just when a record was there, so a refused entry does not move the index.
    ++image->current;
    return 1;
}

// For list ends that have nothing to finish: it checks that the image is there and leaves the list
// in file order.
int32_t AcceptMapEntry(varo::CParamCursor& cursor) {
    return MenuMapImageOf(cursor) != nullptr ? 1 : 0;
}

// Used for the map list groups and the floor groups, which are sorted by id at this point. Their
// order may change because they are found by id, while their runs point into other lists that are
// not reordered.
template <class T>
int32_t CloseMapList(varo::CParamCursor& cursor, TRecordList<T> MenuMapImage::*list) {
    MenuMapImage* image = MenuMapImageOf(cursor);
    return image != nullptr ? CloseUnguarded(image->*list) : 0;
}

bool LoadMenuMapCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    // The cast relies on this callback being used for map menu tables alone;
    // GDSMenuMapConfig::GetLoadCallback is where it is given out.
    return LoadMenuMapConfig(static_cast<GDSMenuMapConfig*>(table), areaId, data, size);
}

bool LoadMenuMinimapCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    // Likewise tied to GDSMinimapTypeConfig, whose GetLoadCallback returns it.
    return LoadMinimapTypeConfig(static_cast<GDSMinimapTypeConfig*>(table), areaId, data, size);
}

using MenuMapLists = MenuMapImage;

}  // namespace

int32_t ReadMenuMapConfig_MAP_LIST_INFO_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    // Tested: a count of 0 is refused here, whereas the group lists below accept it.
    return OpenMapList(cursor, &MenuMapLists::listEntries, true);
}
int32_t ReadMenuMapConfig_MAP_LIST_INFO_CFG(varo::CParamCursor& cursor) {
    // The image is kept in a local because ReadCondition needs it as well as the record.
    MenuMapImage* image = MenuMapImageOf(cursor);
    MapListEntry* record = NextMapRecord(image, &MenuMapLists::listEntries);
    if (record == nullptr) return 0;
    // Values are taken strictly in file order, so moving one of these reads would shift the
    // meaning of those after it. The first seven are expected in each entry and are read without
    // asking.
    record->value1 = cursor.GetInt();
    // Cut to one byte: 256 would be stored as 0.
    record->value2 = static_cast<uint8_t>(cursor.GetInt());
    record->values3To4[0] = cursor.GetInt();
    record->values3To4[1] = cursor.GetInt();
    record->values5To6[0] = cursor.GetFloat();
    record->values5To6[1] = cursor.GetFloat();
    // Value 7. A null condition counts as one that holds.
    record->condition = ReadCondition(*image, cursor);
    // From here on the values are optional, and an entry may end before this one. A field without
    // a value is not written.
    if (cursor.HasValue()) record->values8To9[0] = cursor.GetInt();
    if (cursor.HasValue()) record->values8To9[1] = cursor.GetInt();
    // Values 10 and 11 are read only as numbers; a string there stays where it is.
    if (cursor.HasValue() && cursor.IsNumber()) record->values10To11[0] = cursor.GetFloat();
    // A string at value 10 was not passed over, so this test meets the same value again and value
    // 11 is skipped too.
    if (cursor.HasValue() && cursor.IsNumber()) record->values10To11[1] = cursor.GetFloat();
    // Values 12 to 18 stand or fall together: one test on the first decides for two integers, four
    // floats and the flag.
    if (cursor.HasValue()) {
        record->values12To13[0] = cursor.GetInt();
        record->values12To13[1] = cursor.GetInt();
        for (float& value : record->values14To17) value = cursor.GetFloat();
        // Positive numbers count as set; 0 and negative numbers give 0.
        record->flag18 = cursor.GetInt() > 0 ? 1 : 0;
    }
    if (cursor.HasValue()) record->value19 = cursor.GetInt();
    return 1;
}
int32_t ReadMenuMapConfig_MAP_LIST_INFO_CFG_LIST_END(varo::CParamCursor& cursor) {
    return AcceptMapEntry(cursor);
}

int32_t ReadMenuMapConfig_MAP_LIST_INFO_REF_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenMapList(cursor, &MenuMapLists::listGroups, false);
}
int32_t ReadMenuMapConfig_MAP_LIST_INFO_REF(varo::CParamCursor& cursor) {
    // Writes the id and leaves the index for the run entry below.
    return ReadGroupId(cursor, &MenuMapLists::listGroups);
}
int32_t ReadMenuMapConfig_MAP_LIST_INFO_REF_REF_CFG(varo::CParamCursor& cursor) {
    // Must follow its bare entry directly, since it completes whatever record the index points at.
    return ReadGroupRun(cursor, &MenuMapLists::listGroups);
}
int32_t ReadMenuMapConfig_MAP_LIST_INFO_REF_LIST_END(varo::CParamCursor& cursor) {
    // Closed rather than just accepted, because FindMapListGroup looks the groups up by id.
    return CloseMapList(cursor, &MenuMapLists::listGroups);
}

int32_t ReadMenuMapConfig_MAP_MENU_FLOOR_INFO_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    // Floor groups address these entries by position, so the matching list end leaves the order
    // alone.
    return OpenMapList(cursor, &MenuMapLists::floorEntries, true);
}
int32_t ReadMenuMapConfig_MAP_MENU_FLOOR_INFO_CFG(varo::CParamCursor& cursor) {
    MenuMapImage* image = MenuMapImageOf(cursor);
    MapFloorEntry* record = NextMapRecord(image, &MenuMapLists::floorEntries);
    if (record == nullptr) return 0;
    record->value1 = cursor.GetInt();
    record->flag2 = cursor.GetInt() > 0 ? 1 : 0;
    record->flag3 = cursor.GetInt() > 0 ? 1 : 0;
    // Nine floats, values 4 to 12, which puts the condition at value 13 and the optional integer
    // at value 14.
    for (float& value : record->values4To12) value = cursor.GetFloat();
    record->condition = ReadCondition(*image, cursor);
    if (cursor.HasValue()) record->value14 = cursor.GetInt();
    return 1;
}
int32_t ReadMenuMapConfig_MAP_MENU_FLOOR_INFO_CFG_LIST_END(varo::CParamCursor& cursor) {
    return AcceptMapEntry(cursor);
}

int32_t ReadMenuMapConfig_MAP_MENU_FLOOR_INFO_REF_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenMapList(cursor, &MenuMapLists::floorGroups, false);
}
int32_t ReadMenuMapConfig_MAP_MENU_FLOOR_INFO_REF(varo::CParamCursor& cursor) {
    MenuMapImage* image = MenuMapImageOf(cursor);
    // Written out here because ReadGroupId takes lists of MapRunGroup and this record also has a
    // flag. Like ReadGroupId it uses RecordAt and does not advance.
    MapFloorGroup* record = image != nullptr ? RecordAt(image->current, image->floorGroups) : nullptr;
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    // Optional in the file; without it the flag is not written.
    if (cursor.HasValue()) record->flag = cursor.GetInt() > 0 ? 1 : 0;
    return 1;
}
int32_t ReadMenuMapConfig_MAP_MENU_FLOOR_INFO_REF_REF_CFG(varo::CParamCursor& cursor) {
    // Completes the floor group and moves the index on, with the same code as the map list groups.
    return ReadGroupRun(cursor, &MenuMapLists::floorGroups);
}
int32_t ReadMenuMapConfig_MAP_MENU_FLOOR_INFO_REF_LIST_END(varo::CParamCursor& cursor) {
    return CloseMapList(cursor, &MenuMapLists::floorGroups);
}

int32_t ReadMenuMapConfig_MAP_TELESPOT_MOVE_PRIO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenMapList(cursor, &MenuMapLists::movePriorities, true);
}
int32_t ReadMenuMapConfig_MAP_TELESPOT_MOVE_PRIO(varo::CParamCursor& cursor) {
    // The image is not needed after the record is found, so it goes straight into the call.
    MapMovePriority* record = NextMapRecord(MenuMapImageOf(cursor), &MenuMapLists::movePriorities);
    if (record == nullptr) return 0;
    record->value = cursor.GetInt();
    return 1;
}
int32_t ReadMenuMapConfig_MAP_TELESPOT_MOVE_PRIO_LIST_END(varo::CParamCursor& cursor) {
    return AcceptMapEntry(cursor);
}

int32_t ReadMenuMapConfig_MAP_TELESPOT_MOVE_DIR_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenMapList(cursor, &MenuMapLists::moveDirections, false);
}
int32_t ReadMenuMapConfig_MAP_TELESPOT_MOVE_DIR(varo::CParamCursor& cursor) {
    // First half of the pair; the direction's run of priorities comes with the next tag.
    return ReadGroupId(cursor, &MenuMapLists::moveDirections);
}
int32_t ReadMenuMapConfig_MAP_TELESPOT_MOVE_DIR_REF_PRIO(varo::CParamCursor& cursor) {
    return ReadGroupRun(cursor, &MenuMapLists::moveDirections);
}
int32_t ReadMenuMapConfig_MAP_TELESPOT_MOVE_DIR_LIST_END(varo::CParamCursor& cursor) {
    // Accepted without sorting: move infos refer to directions by position, and a reordering would
    // point their runs at other directions.
    return AcceptMapEntry(cursor);
}

int32_t ReadMenuMapConfig_MAP_TELESPOT_MOVE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenMapList(cursor, &MenuMapLists::moveInfos, false);
}
int32_t ReadMenuMapConfig_MAP_TELESPOT_MOVE_INFO(varo::CParamCursor& cursor) {
    return ReadGroupId(cursor, &MenuMapLists::moveInfos);
}
int32_t ReadMenuMapConfig_MAP_TELESPOT_MOVE_INFO_REF_DIR(varo::CParamCursor& cursor) {
    // The run counts records of moveDirections, whose own runs count priorities, so a lookup goes
    // from info to direction to priority.
    return ReadGroupRun(cursor, &MenuMapLists::moveInfos);
}
int32_t ReadMenuMapConfig_MAP_TELESPOT_MOVE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return AcceptMapEntry(cursor);
}

int32_t ReadMenuMapConfig_MAP_LIST_CURSOR_MATCH_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenMapList(cursor, &MenuMapLists::cursorMatches, true);
}
int32_t ReadMenuMapConfig_MAP_LIST_CURSOR_MATCH_CFG(varo::CParamCursor& cursor) {
    MapCursorMatch* record = NextMapRecord(MenuMapImageOf(cursor), &MenuMapLists::cursorMatches);
    if (record == nullptr) return 0;
    // This value is the key. GetKey and FindCursorMatch both convert it to unsigned, so -1 becomes
    // 4294967295 on both sides and still matches.
    record->value1 = cursor.GetInt();
    record->value2 = cursor.GetInt();
    return 1;
}
int32_t ReadMenuMapConfig_MAP_LIST_CURSOR_MATCH_CFG_LIST_END(varo::CParamCursor& cursor) {
    return AcceptMapEntry(cursor);
}

int32_t ReadMinimapTypeConfig_MENU_MINIMAP_ICON_LIST_BEG(varo::CParamCursor& cursor) {
    MinimapImage* image = ImageOf<MinimapImage>(cursor);
    // Refuses a count below 1, like the entry lists of the map menu.
    return image != nullptr ? OpenList(*image, cursor, image->icons, kOpenRefusingCount) : 0;
}
int32_t ReadMinimapTypeConfig_MENU_MINIMAP_ICON(varo::CParamCursor& cursor) {
    MinimapImage* image = ImageOf<MinimapImage>(cursor);
    MinimapIconRecord* record = image != nullptr ? NextRecord(image->current, image->icons) : nullptr;
    if (record == nullptr) return 0;
    // The lookup key of the icon; the records are sorted by it at the list end.
    record->iconKey = cursor.GetInt();
    record->value2 = cursor.GetInt();
    record->value3 = cursor.GetInt();
    // Here a nonzero number sets the flag, so -1 gives 1, unlike the map menu flags, which need a
    // positive number.
    record->flag4 = cursor.GetInt() != 0 ? 1 : 0;
    record->flag5 = cursor.GetInt() != 0 ? 1 : 0;
    // One test covers values 6 to 9: an entry that goes past value 5 is expected to give all four.
    if (cursor.HasValue()) {
        record->flag6 = cursor.GetInt() != 0 ? 1 : 0;
        record->text = ReadCopiedString(*image, cursor);
        record->values8To9[0] = cursor.GetFloat();
        record->values8To9[1] = cursor.GetFloat();
    }
    // Values 10 and 11 form a second optional group, read in the same way.
    if (cursor.HasValue()) {
        record->flag10 = cursor.GetInt() != 0 ? 1 : 0;
        record->value11 = cursor.GetInt();
    }
    return 1;
}
int32_t ReadMinimapTypeConfig_MENU_MINIMAP_ICON_LIST_END(varo::CParamCursor& cursor) {
    MinimapImage* image = ImageOf<MinimapImage>(cursor);
    // Closing sorts the icons by key for FindIcon. Nothing here refers to an icon by position, so
    // the new order breaks no run.
    return image != nullptr ? CloseUnguarded(image->icons) : 0;
}

bool LoadMenuMapConfig(GDSMenuMapConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    // The image type given here decides what the readers find through the cursor, so it must agree
    // with the tag table passed beside it.
    return LoadStagedTable<MenuMapImage>(table, areaId, data, size, GetMenuMapConfigTagTable(), true,
                                         &ReleaseStagedTable<GDSMenuMapConfig>);
}

bool LoadMinimapTypeConfig(GDSMinimapTypeConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    // The same path with the minimap image, its tag table and the release function for its table
    // type.
    return LoadStagedTable<MinimapImage>(table, areaId, data, size, GetMinimapTypeConfigTagTable(), true,
                                         &ReleaseStagedTable<GDSMinimapTypeConfig>);
}

varo::ResDataLoadFn GDSMenuMapConfig::GetLoadCallback() {
    return &LoadMenuMapCallback;
}

varo::ResDataLoadFn GDSMinimapTypeConfig::GetLoadCallback() {
    return &LoadMenuMinimapCallback;
}

}  // namespace vesk

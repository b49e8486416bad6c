// The menu-side tables: the menu list with the folders of its text, script and setting files,
// icon classification by id prefix, the map menu, minimap icons, option bindings written into
// global parameter sets, leaf book news pictures, options and a few small lookup tables. Path
// builders write only a whole path: when something is missing or the path does not fit, they
// answer false and leave the buffer as it was. Prefix ranges are cut at their list.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "engine/object/property/param_value.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"
#include "game/data/table_query.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// ---- Menu list ----------------------------------------------------------------------------------

// "MENU_CREATE_INFO": a menu the controller can create, keyed by the CRC-32 of its name.
struct MenuCreateRecord {
    const char* name;
    const char* settingFile;  // null: "<name>_setting.cfg.bin"
    uint32_t nameHash;  // 0 for a null or empty name
    int32_t value4;  // handed to the menu object
    int32_t value5;
    uint16_t value8;
    uint8_t sixthFlag;  // consulted by the tutorial menus
    uint8_t hasScript;
    uint8_t hasText;
    uint8_t ninthFlag;
    uint8_t tenthFlag;  // register with the controller; reset an existing menu object
    static uint64_t GetKey(const MenuCreateRecord& r) { return r.nameHash; }
};
// "MENU_RES_PATH_INFO".
struct MenuResPathRecord {
    uint32_t kindHash;  // of "TEXT_RES", "LUA_RES" or "MENU_CFG"
    const char* folder;
    static uint64_t GetKey(const MenuResPathRecord& r) { return r.kindHash; }
};

class GDSMenuCreateConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMenuCreateConfig";
    static constexpr uint32_t kPathBound = 128;

    ~GDSMenuCreateConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_menus.Clear();
        m_paths.Clear();
        m_pStringTable = nullptr;
    }
    void AdoptLoadedLists(TRecordList<MenuCreateRecord>& menus, TRecordList<MenuResPathRecord>& paths,
                          const char* strings) {
        MoveRecordList(m_menus, menus);
        MoveRecordList(m_paths, paths);
        m_pStringTable = strings;
    }
    const MenuCreateRecord* FindMenuCreateRecord(uint32_t nameHash) const {
        return IsLoaded() ? FindRecordById(m_menus, nameHash) : nullptr;
    }
    const MenuResPathRecord* FindMenuResPathRecord(uint32_t kindHash) const {
        return IsLoaded() ? FindRecordById(m_paths, kindHash) : nullptr;
    }
    // "<TEXT_RES folder><name>_text_<language suffix>.cfg.bin" within 128 bytes (and the
    // capacity); false without the folder, the record, its name or its has-text flag.
    bool BuildMenuTextPath(char* out, uint32_t capacity, const MenuCreateRecord* menu) const;
    // "<LUA_RES folder><name>.lua.bin"; false without the folder, the record, its name or its
    // has-script flag.
    bool BuildMenuScriptPath(char* out, uint32_t capacity, const MenuCreateRecord* menu) const;
    // "<MENU_CFG folder><setting file>", or "<MENU_CFG folder><name>_setting.cfg.bin" without a
    // setting file, within 128 bytes; false without the folder or the record.
    bool BuildMenuSettingPath(char* out, uint32_t capacity, const MenuCreateRecord* menu) const;
    template <class F>
    void ForEachList(F f) {
        f(m_menus);
        f(m_paths);
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MenuCreateRecord> m_menus;  // "MENU_CREATE_INFO"
    TRecordList<MenuResPathRecord> m_paths;  // "MENU_RES_PATH_INFO"
    const char* m_pStringTable = nullptr;
};

bool LoadMenuCreateConfig(GDSMenuCreateConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadMenuCreateConfig_MENU_CREATE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMenuCreateConfig_MENU_CREATE_INFO(varo::CParamCursor& cursor);
int32_t ReadMenuCreateConfig_MENU_CREATE_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMenuCreateConfig_MENU_RES_PATH_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMenuCreateConfig_MENU_RES_PATH_INFO(varo::CParamCursor& cursor);
int32_t ReadMenuCreateConfig_MENU_RES_PATH_INFO_LIST_END(varo::CParamCursor& cursor);

// ---- Icons --------------------------------------------------------------------------------------

// "MENU_ICON_FILENAME": a resource file name, formatted with its number when that is not 0.
struct MenuIconFileName {
    const char* name;
    uint32_t number;
};

// "MENU_ICON_TYPE": an icon type with its runs of id prefixes and file names.
struct MenuIconTypeRecord {
    uint32_t id;
    const char* second;
    uint32_t third;
    uint16_t firstPrefix;
    uint16_t prefixCount;
    uint16_t firstFileName;
    uint16_t fileNameCount;
    static uint64_t GetKey(const MenuIconTypeRecord& r) { return r.id; }
};

// "MENU_ICON_CFG": an icon group with its run of icon types.
struct MenuIconConfigRecord {
    uint32_t id;
    uint16_t firstType;
    uint16_t typeCount;
    uint8_t flag;
    static uint64_t GetKey(const MenuIconConfigRecord& r) { return r.id; }
};

// The icon groups of the menu icon manager. No list is sorted: runs address them by position,
// and a group lookup scans in file order (the first of equal ids wins).
class GDSMenuIconManagerConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMenuIconManagerConfig";

    ~GDSMenuIconManagerConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    template <class F>
    void ForEachList(F f) {
        f(m_prefixes);
        f(m_fileNames);
        f(m_types);
        f(m_configs);
    }
    void AdoptLoadedLists(const char* iconPath, TRecordList<const char*>& prefixes,
                          TRecordList<MenuIconFileName>& fileNames, TRecordList<MenuIconTypeRecord>& types,
                          TRecordList<MenuIconConfigRecord>& configs, const char* strings);
    // The position, from `first`, of the first prefix of the run that matches the text (either
    // is a prefix of the other; an empty text matches the first); `count` when none does. The run
    // is cut at the prefix list.
    uint32_t MatchIconPrefix(const char* text, uint32_t first, uint32_t count) const;
    // The first type of the run [firstType, firstType + typeCount) whose prefixes match the text;
    // *position (when given) its position from firstType. Null when none.
    const MenuIconTypeRecord* FindIconType(const char* text, uint32_t firstType, uint32_t typeCount,
                                           uint32_t* position) const;
    const MenuIconConfigRecord* FindMenuIconManagerRecord(uint32_t id) const {
        return IsLoaded() ? FindRecordById(m_configs, id) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    const char* m_pIconPath = nullptr;  // "MENU_ICON_PATH"
    TRecordList<const char*> m_prefixes;  // "MENU_ICON_IDPREFIX"
    TRecordList<MenuIconFileName> m_fileNames;  // "MENU_ICON_FILENAME"
    TRecordList<MenuIconTypeRecord> m_types;  // "MENU_ICON_TYPE"
    TRecordList<MenuIconConfigRecord> m_configs;  // "MENU_ICON_CFG"
    const char* m_pStringTable = nullptr;
};

bool LoadMenuIconManagerConfig(GDSMenuIconManagerConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadMenuIconManagerConfig_MENU_ICON_PATH(varo::CParamCursor& cursor);
int32_t ReadMenuIconManagerConfig_MENU_ICON_IDPREFIX_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMenuIconManagerConfig_MENU_ICON_IDPREFIX(varo::CParamCursor& cursor);
int32_t ReadMenuIconManagerConfig_MENU_ICON_IDPREFIX_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMenuIconManagerConfig_MENU_ICON_FILENAME_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMenuIconManagerConfig_MENU_ICON_FILENAME(varo::CParamCursor& cursor);
int32_t ReadMenuIconManagerConfig_MENU_ICON_FILENAME_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMenuIconManagerConfig_MENU_ICON_TYPE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMenuIconManagerConfig_MENU_ICON_TYPE(varo::CParamCursor& cursor);
int32_t ReadMenuIconManagerConfig_MENU_ICON_TYPE_REF_IDPREFIX(varo::CParamCursor& cursor);
int32_t ReadMenuIconManagerConfig_MENU_ICON_TYPE_REF_FILENAME(varo::CParamCursor& cursor);
int32_t ReadMenuIconManagerConfig_MENU_ICON_TYPE_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMenuIconManagerConfig_MENU_ICON_CFG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMenuIconManagerConfig_MENU_ICON_CFG(varo::CParamCursor& cursor);
int32_t ReadMenuIconManagerConfig_MENU_ICON_CFG_REF_TYPE(varo::CParamCursor& cursor);
int32_t ReadMenuIconManagerConfig_MENU_ICON_CFG_LIST_END(varo::CParamCursor& cursor);

// ---- Map menu and minimap icons -----------------------------------------------------------------

// "MAP_LIST_INFO_CFG": a map list entry, fields named by the file value they hold.
struct MapListEntry {
    float values14To17[4];
    float values5To6[2];
    float values10To11[2];
    const ConditionBuffer* condition;  // null: holds
    int32_t values3To4[2];
    uint32_t reserved;  // left 0
    int32_t value1;
    int32_t values8To9[2];
    int32_t values12To13[2];
    int32_t value19;
    uint8_t value2;
    uint8_t flag18;
};

// "MAP_LIST_INFO_REF", "MAP_TELESPOT_MOVE_DIR", "MAP_TELESPOT_MOVE_INFO": an id with a run of
// records of another list.
struct MapRunGroup {
    uint32_t id;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const MapRunGroup& r) { return r.id; }
};

// "MAP_MENU_FLOOR_INFO_CFG": a floor entry.
struct MapFloorEntry {
    const ConditionBuffer* condition;  // null: holds
    int32_t value1;
    int32_t value14;
    float values4To12[9];
    uint8_t flag2;
    uint8_t flag3;
};

// "MAP_MENU_FLOOR_INFO_REF": a floor group with its run of floor entries.
struct MapFloorGroup {
    uint32_t id;
    uint8_t flag;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const MapFloorGroup& r) { return r.id; }
};

// "MAP_TELESPOT_MOVE_PRIO".
struct MapMovePriority {
    int32_t value;
};

// "MAP_LIST_CURSOR_MATCH_CFG": found by its first value.
struct MapCursorMatch {
    int32_t value1;
    int32_t value2;
    static uint64_t GetKey(const MapCursorMatch& r) { return static_cast<uint32_t>(r.value1); }
};

// The map screens' lists. The entry lists keep file order (the groups' runs address them by
// position); the map list and floor group lists are sorted by id at their list ends.
class GDSMenuMapConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMenuMapConfig";

    ~GDSMenuMapConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        ForEachList([](auto& list) { list.Clear(); });
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_listEntries);
        f(m_listGroups);
        f(m_floorEntries);
        f(m_floorGroups);
        f(m_movePriorities);
        f(m_moveDirections);
        f(m_moveInfos);
        f(m_cursorMatches);
    }
    // Lookups by key (0 a key like any other); null while not loaded.
    const MapRunGroup* FindMapListGroup(uint32_t id) const { return Find(m_listGroups, id); }
    const MapFloorGroup* FindFloorGroup(uint32_t id) const { return Find(m_floorGroups, id); }
    const MapRunGroup* FindMoveInfo(uint32_t id) const { return Find(m_moveInfos, id); }
    const MapCursorMatch* FindCursorMatch(int32_t value1) const { return Find(m_cursorMatches, static_cast<uint32_t>(value1)); }
    // The map list entry at `index` of the group's run; null outside the run or the list.
    const MapListEntry* GetMapListEntry(const MapRunGroup* group, uint32_t index) const {
        if (!IsLoaded() || group == nullptr || index >= group->count) return nullptr;
        return m_listEntries.At(static_cast<int32_t>(group->first + index));
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MapListEntry> m_listEntries;  // "MAP_LIST_INFO_CFG"
    TRecordList<MapRunGroup> m_listGroups;  // "MAP_LIST_INFO_REF"
    TRecordList<MapFloorEntry> m_floorEntries;  // "MAP_MENU_FLOOR_INFO_CFG"
    TRecordList<MapFloorGroup> m_floorGroups;  // "MAP_MENU_FLOOR_INFO_REF"
    TRecordList<MapMovePriority> m_movePriorities;  // "MAP_TELESPOT_MOVE_PRIO"
    TRecordList<MapRunGroup> m_moveDirections;  // "MAP_TELESPOT_MOVE_DIR"
    TRecordList<MapRunGroup> m_moveInfos;  // "MAP_TELESPOT_MOVE_INFO"
    TRecordList<MapCursorMatch> m_cursorMatches;  // "MAP_LIST_CURSOR_MATCH_CFG"
    const char* m_pStringTable = nullptr;

private:
    template <class T>
    const T* Find(const TRecordList<T>& list, uint32_t key) const {
        return IsLoaded() ? FindRecordById(list, key) : nullptr;
    }
};

// "MENU_MINIMAP_ICON": found by its icon key.
struct MinimapIconRecord {
    const char* text;  // value 7
    int32_t iconKey;
    int32_t value2;
    int32_t value11;
    int32_t value3;
    float values8To9[2];
    uint8_t flag4;
    uint8_t flag5;
    uint8_t flag6;
    uint8_t flag10;
    static uint64_t GetKey(const MinimapIconRecord& r) { return static_cast<uint32_t>(r.iconKey); }
};

class GDSMinimapTypeConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMinimapTypeConfig";

    ~GDSMinimapTypeConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_icons.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_icons);
    }
    const MinimapIconRecord* FindIcon(int32_t iconKey) const {
        return IsLoaded() ? FindRecordById(m_icons, static_cast<uint32_t>(iconKey)) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MinimapIconRecord> m_icons;  // sorted by icon key at its list end
    const char* m_pStringTable = nullptr;
};

bool LoadMenuMapConfig(GDSMenuMapConfig* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadMinimapTypeConfig(GDSMinimapTypeConfig* table, uint8_t areaId, const void* data, uint32_t size);

#define VESK_MENU_MAP_READERS(X)                                                                          \
    X(MAP_LIST_INFO_CFG_LIST_BEG) X(MAP_LIST_INFO_CFG) X(MAP_LIST_INFO_CFG_LIST_END)                      \
    X(MAP_LIST_INFO_REF_LIST_BEG) X(MAP_LIST_INFO_REF) X(MAP_LIST_INFO_REF_REF_CFG)                       \
    X(MAP_LIST_INFO_REF_LIST_END) X(MAP_MENU_FLOOR_INFO_CFG_LIST_BEG) X(MAP_MENU_FLOOR_INFO_CFG)          \
    X(MAP_MENU_FLOOR_INFO_CFG_LIST_END) X(MAP_MENU_FLOOR_INFO_REF_LIST_BEG) X(MAP_MENU_FLOOR_INFO_REF)    \
    X(MAP_MENU_FLOOR_INFO_REF_REF_CFG) X(MAP_MENU_FLOOR_INFO_REF_LIST_END)                                \
    X(MAP_TELESPOT_MOVE_PRIO_LIST_BEG) X(MAP_TELESPOT_MOVE_PRIO) X(MAP_TELESPOT_MOVE_PRIO_LIST_END)       \
    X(MAP_TELESPOT_MOVE_DIR_LIST_BEG) X(MAP_TELESPOT_MOVE_DIR) X(MAP_TELESPOT_MOVE_DIR_REF_PRIO)          \
    X(MAP_TELESPOT_MOVE_DIR_LIST_END) X(MAP_TELESPOT_MOVE_INFO_LIST_BEG) X(MAP_TELESPOT_MOVE_INFO)        \
    X(MAP_TELESPOT_MOVE_INFO_REF_DIR) X(MAP_TELESPOT_MOVE_INFO_LIST_END)                                  \
    X(MAP_LIST_CURSOR_MATCH_CFG_LIST_BEG) X(MAP_LIST_CURSOR_MATCH_CFG) X(MAP_LIST_CURSOR_MATCH_CFG_LIST_END)
#define VESK_DECLARE_MENU_MAP_READER(TAG) int32_t ReadMenuMapConfig_##TAG(varo::CParamCursor& cursor);
VESK_MENU_MAP_READERS(VESK_DECLARE_MENU_MAP_READER)
#undef VESK_DECLARE_MENU_MAP_READER

int32_t ReadMinimapTypeConfig_MENU_MINIMAP_ICON_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMinimapTypeConfig_MENU_MINIMAP_ICON(varo::CParamCursor& cursor);
int32_t ReadMinimapTypeConfig_MENU_MINIMAP_ICON_LIST_END(varo::CParamCursor& cursor);

// ---- Option bindings ----------------------------------------------------------------------------

// "BIND_DATA".
struct MenuBindRecord {
    static constexpr uint8_t kNegated = 2;  // the option is stored as 1 for 0 and 0 otherwise
    uint32_t id;
    uint32_t propertyHash;  // value 2: the name of the bound property
    uint32_t value4;
    uint8_t kind;  // value 3
    int32_t value5;
    int32_t value6;
    int32_t value7;
    static uint64_t GetKey(const MenuBindRecord& r) { return r.id; }
};

class GDSMenuBindConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSMenuBindConfig";

    ~GDSMenuBindConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { m_bindings.Clear(); }
    const MenuBindRecord* FindMenuBindRecord(uint32_t id) const { return FindTableRecord(*this, m_bindings, id); }
    // Writes an option value into the global parameter set of that class name hash, to the
    // property the binding names (kind 2: 1 when the value is 0, else 0). False when the hash is 0,
    // no set has it, the set has no object now, or the property refuses the value.
    static bool ApplyBinding(const MenuBindRecord* binding, const uint32_t& setHash,
                             const varo::ParamValue& value);
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MenuBindRecord> m_bindings;  // "BIND_DATA", sorted by id at its list end
};

bool LoadMenuBindConfig(GDSMenuBindConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadMenuBindConfig_BIND_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMenuBindConfig_BIND_DATA(varo::CParamCursor& cursor);
int32_t ReadMenuBindConfig_BIND_DATA_LIST_END(varo::CParamCursor& cursor);

// ---- Leaf book, options and small tables --------------------------------------------------------

// "LEAFBOOK_NEWS_CFG": one news item, with its run of comments. Hashes are named by the file
// value they hold.
struct LeafBookNewsRecord {
    const ConditionBuffer* condition;  // null: holds
    const char* image;  // S1, value 8
    const char* secondImage;  // S2, value 9
    uint32_t id;
    uint32_t h2, h3, h4, h13, h5, h6, h10, h11, h14;
    int32_t firstComment;
    int32_t commentCount;
    uint16_t value12;
    uint16_t key;  // the item's place in file order, kept after the list is sorted by id
    static uint64_t GetKey(const LeafBookNewsRecord& r) { return r.id; }
};

// "LEAFBOOK_COMMENT_DATA".
struct LeafBookComment {
    const ConditionBuffer* condition;  // null: holds
    uint32_t c1;
    uint32_t c5;
    uint32_t c2;
    uint8_t style;  // 0: the view alternates styles 1 and 2
};

class GDSLeafBookConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSLeafBookConfig";
    static constexpr uint32_t kPathBound = 255;

    ~GDSLeafBookConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_news.Clear();
        m_comments.Clear();
    }
    const LeafBookNewsRecord* FindNews(uint32_t id) const { return FindTableRecord(*this, m_news, id); }
    // The news item with the id (bisection once the list is sorted); null while not loaded.
    const LeafBookNewsRecord* FindLeafBookRecord(uint32_t id) const {
        return IsLoaded() ? FindRecordById(m_news, id) : nullptr;
    }
    // The first news with the key, in list order.
    const LeafBookNewsRecord* FindNewsByKey(uint16_t key) const;
    // The comment at `index` of the news item's run: the run starts at its first position taken as
    // a signed 16-bit value; null outside the run or the comment list.
    const LeafBookComment* GetNewsComment(const LeafBookNewsRecord* news, uint32_t index) const;
    // "#/menu/icom/db06_img/<image>.q7tx" within 255 bytes (and the capacity); false, the buffer
    // untouched, for id 0, an absent id, a news without that image or a path that does not fit.
    bool BuildNewsImagePath(const uint32_t& newsId, char* out, uint32_t capacity) const;
    bool BuildNewsSecondImagePath(const uint32_t& newsId, char* out, uint32_t capacity) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<LeafBookNewsRecord> m_news;  // "LEAFBOOK_NEWS_CFG"
    TRecordList<LeafBookComment> m_comments;  // "LEAFBOOK_COMMENT_DATA"
};

bool LoadLeafBookConfig(GDSLeafBookConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadLeafBookConfig_LEAFBOOK_NEWS_CFG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadLeafBookConfig_LEAFBOOK_NEWS_CFG(varo::CParamCursor& cursor);
int32_t ReadLeafBookConfig_LEAFBOOK_NEWS_CFG_LIST_END(varo::CParamCursor& cursor);
int32_t ReadLeafBookConfig_LEAFBOOK_COMMENT_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadLeafBookConfig_LEAFBOOK_COMMENT_DATA(varo::CParamCursor& cursor);
int32_t ReadLeafBookConfig_LEAFBOOK_COMMENT_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadLeafBookConfig_LEAFBOOK_COMMENT_CFG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadLeafBookConfig_LEAFBOOK_COMMENT_CFG(varo::CParamCursor& cursor);
int32_t ReadLeafBookConfig_LEAFBOOK_COMMENT_CFG_REF_DATA(varo::CParamCursor& cursor);
int32_t ReadLeafBookConfig_LEAFBOOK_COMMENT_CFG_LIST_END(varo::CParamCursor& cursor);

// The game's regional variant setting: a byte, 0 until set (1 picks the first of the two option
// defaults; 2 and 3 pick text variants elsewhere).
uint8_t GetRegionalVariant();
void SetRegionalVariant(uint8_t variant);

// "OPTION_DATA": an option item with its default for the regional variant the file was read under.
struct OptionDataRecord {
    uint32_t id;
    uint32_t value2;
    uint32_t value3;
    uint8_t defaultOn;
    static uint64_t GetKey(const OptionDataRecord& r) { return r.id; }
};

// "OPTION_MENU_DATA": an option item of a menu, by option id.
struct OptionMenuRecord {
    uint32_t optionId;
    static uint64_t GetKey(const OptionMenuRecord& r) { return r.optionId; }
};

// One assignment group of a key mapping, fields named by their place in the group.
struct OptionKeyAssignGroup {
    const char* text;  // value 10
    int32_t value1;
    uint8_t value2;
    uint8_t value3;
    uint8_t value5;
    uint32_t value4;
    uint32_t value6;
    uint8_t flag7;
    uint8_t flag8;
    uint8_t flag9;
    uint8_t value11;
};

// "OPTION_KEY_MAPPING_DATA".
struct OptionKeyMappingRecord {
    uint32_t value1;
    uint32_t value2;
    uint8_t flag3;
    uint8_t flag4;
    OptionKeyAssignGroup groups[2];
    static uint64_t GetKey(const OptionKeyMappingRecord& r) { return r.value1; }
};

class GDSOptionConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSOptionConfig";
    static constexpr uint32_t kMenuLists = 2;
    static constexpr uint32_t kKeyMappingLists = 3;

    ~GDSOptionConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_options.Clear();
        for (auto& list : m_menus) list.Clear();
        for (auto& list : m_keyMappings) list.Clear();
    }
    const OptionDataRecord* FindOption(uint32_t id) const { return FindTableRecord(*this, m_options, id); }
    // By key in key mapping list 0, 1 or 2; null for id 0 or a list above 2.
    const OptionKeyMappingRecord* FindOptionEntry(uint32_t list, const uint32_t& id) const {
        return list < kKeyMappingLists && id != 0 && IsLoaded() ? FindRecordById(m_keyMappings[list], id) : nullptr;
    }
    // The item at the position of menu list 0 or 1; null outside it.
    const OptionMenuRecord* GetMenuItem(uint32_t menu, uint32_t position) const {
        if (!IsLoaded() || menu >= kMenuLists || position >= m_menus[menu].GetCount()) return nullptr;
        return m_menus[menu].Data() + position;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<OptionDataRecord> m_options;  // "OPTION_DATA"
    TRecordList<OptionMenuRecord> m_menus[kMenuLists];  // "OPTION_MENU_DATA"
    TRecordList<OptionKeyMappingRecord> m_keyMappings[kKeyMappingLists];  // "OPTION_KEY_MAPPING_DATA"
};

bool LoadOptionConfig(GDSOptionConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadOptionConfig_OPTION_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadOptionConfig_OPTION_DATA(varo::CParamCursor& cursor);
int32_t ReadOptionConfig_OPTION_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadOptionConfig_OPTION_MENU(varo::CParamCursor& cursor);
int32_t ReadOptionConfig_OPTION_MENU_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadOptionConfig_OPTION_MENU_DATA(varo::CParamCursor& cursor);
int32_t ReadOptionConfig_OPTION_MENU_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadOptionConfig_OPTION_KEY_MAPPING(varo::CParamCursor& cursor);
int32_t ReadOptionConfig_OPTION_KEY_MAPPING_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadOptionConfig_OPTION_KEY_MAPPING_DATA(varo::CParamCursor& cursor);
int32_t ReadOptionConfig_OPTION_KEY_MAPPING_DATA_LIST_END(varo::CParamCursor& cursor);

// "FUNYA_PICTORIAL_BOOK_INFO" and "HUMAN_PICTORIAL_BOOK_INFO": a book entry, found by its first
// hash in file order.
struct PictorialBookEntry {
    uint32_t hashes[4];
    uint16_t value5;
    const ConditionBuffer* condition;  // human entries only; null: holds
    static uint64_t GetKey(const PictorialBookEntry& r) { return r.hashes[0]; }
};

class GDSPictorialBookConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSPictorialBookConfig";
    static constexpr uint32_t kFunyaBook = 0;
    static constexpr uint32_t kHumanBook = 1;

    ~GDSPictorialBookConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        for (auto& list : m_books) list.Clear();
    }
    // The entry of book 0 (funya) or 1 (human) with the first hash; null for id 0 or another book.
    const PictorialBookEntry* Find(uint32_t book, uint32_t id) const {
        return book < 2 ? FindTableRecord(*this, m_books[book], id) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<PictorialBookEntry> m_books[2];
};

// "PLAY_DATA_MEMORY_INFO": found by its first hash through the list's index block.
struct PlayDataMemoryEntry {
    uint32_t id;
    uint32_t value2;
    const ConditionBuffer* condition;  // null: holds
    static uint64_t GetKey(const PlayDataMemoryEntry& r) { return r.id; }
};

class GDSPlayDataMemoryConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSPlayDataMemoryConfig";

    ~GDSPlayDataMemoryConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { m_memories.Clear(); }
    const PlayDataMemoryEntry* FindMemory(uint32_t id) const {
        return IsLoaded() && id != 0 ? FindIndexedOrListed(m_memories, id) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<PlayDataMemoryEntry> m_memories;
};

bool LoadPictorialBookConfig(GDSPictorialBookConfig* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadPlayDataMemoryConfig(GDSPlayDataMemoryConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadPictorialBookConfig_FUNYA_PICTORIAL_BOOK_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadPictorialBookConfig_FUNYA_PICTORIAL_BOOK_INFO(varo::CParamCursor& cursor);
int32_t ReadPictorialBookConfig_FUNYA_PICTORIAL_BOOK_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadPictorialBookConfig_HUMAN_PICTORIAL_BOOK_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadPictorialBookConfig_HUMAN_PICTORIAL_BOOK_INFO(varo::CParamCursor& cursor);
int32_t ReadPictorialBookConfig_HUMAN_PICTORIAL_BOOK_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadPlayDataMemoryConfig_PLAY_DATA_MEMORY_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadPlayDataMemoryConfig_PLAY_DATA_MEMORY_INFO(varo::CParamCursor& cursor);
int32_t ReadPlayDataMemoryConfig_PLAY_DATA_MEMORY_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk

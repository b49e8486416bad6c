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
#include "engine/object/param_value.h"
#include "game/data/config_table.h"
#include "game/data/table_query.h"

namespace vesk {

// The language part of language-dependent file names: the code of the current language, with
// the regional variant appended ("%s_%s") when one is set. "" for an unknown language.
const char* GetLanguageSuffix(char* out, uint32_t capacity);

// ---- Menu list ----------------------------------------------------------------------------------

// "MENU_CREATE_INFO".
struct MenuCreateRecord {
    uint32_t nameHash;  // of the name; 0 for an empty name
    const char* name;
    const char* settingFile;  // null: "<name>_setting.cfg.bin"
    uint8_t hasScript;
    uint32_t values[2];
    uint8_t flag;
    uint8_t hasText;
    uint32_t value3;
    uint8_t flags2[2];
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
    const MenuCreateRecord* FindMenu(uint32_t nameHash) const {
        return IsLoaded() ? FindRecordById(m_menus, nameHash) : nullptr;
    }
    const MenuResPathRecord* FindResPath(uint32_t kindHash) const {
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
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSMenuCreateConfig>; }

    TRecordList<MenuCreateRecord> m_menus;  // "MENU_CREATE_INFO"
    TRecordList<MenuResPathRecord> m_paths;  // "MENU_RES_PATH_INFO"
    const char* m_pStringTable = nullptr;
};

// ---- Icons --------------------------------------------------------------------------------------

// "MENU_ICON_TYPE": a run of id prefixes.
struct MenuIconTypeRecord {
    uint16_t first;
    uint16_t count;
};

class GDSMenuIconManagerConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMenuIconManagerConfig";

    ~GDSMenuIconManagerConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    void AdoptLoadedLists(uint32_t leading, TRecordList<const char*>& prefixes,
                          TRecordList<PendingRecord>& fileNames, TRecordList<MenuIconTypeRecord>& types,
                          TRecordList<PendingRecord>& configs, uint32_t trailing);
    // The position, from `first`, of the first prefix of the run that matches the text (either
    // is a prefix of the other; an empty text matches the first); `count` when none does. The run
    // is cut at the prefix list.
    uint32_t MatchIconPrefix(const char* text, uint32_t first, uint32_t count) const;
    // The first type of the run [firstType, firstType + typeCount) whose prefixes match the text;
    // *position (when given) its position from firstType. Null when none.
    const MenuIconTypeRecord* FindIconType(const char* text, uint32_t firstType, uint32_t typeCount,
                                           uint32_t* position) const;
    const PendingRecord* FindIconConfig(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_configs, key) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSMenuIconManagerConfig>; }

    uint32_t m_leading = 0;
    TRecordList<const char*> m_prefixes;  // "MENU_ICON_IDPREFIX"
    TRecordList<PendingRecord> m_fileNames;  // "MENU_ICON_FILENAME"
    TRecordList<MenuIconTypeRecord> m_types;  // "MENU_ICON_TYPE"
    TRecordList<PendingRecord> m_configs;  // "MENU_ICON_CFG"
    uint32_t m_trailing = 0;
};

// ---- Map menu and minimap icons -----------------------------------------------------------------

class GDSMenuMapConfig final : public TPendingTable<varo::CResData, 8> {
public:
    static constexpr const char* kClassName = "vesk::GDSMenuMapConfig";
    enum List : uint32_t {
        kListInfoCfg,
        kListInfoRef,
        kFloorInfoCfg,
        kFloorInfoRef,
        kTeleSpotPrio,
        kTeleSpotDir,
        kTeleSpotInfo,
        kCursorMatch,
    };
    void AdoptLoadedLists(TRecordList<PendingRecord> (&loaded)[kListCount], const char* strings) {
        for (uint32_t i = 0; i < kListCount; ++i) MoveRecordList(m_lists[i], loaded[i]);
        m_pStringTable = strings;
    }
    // By key on the list-info and floor-info references, the teleport move infos and the cursor
    // matches; null for another list.
    const PendingRecord* FindByKey(List list, uint32_t key) const;
    // By position on those lists and the teleport move directions; null for another list.
    const PendingRecord* GetAt(List list, int32_t position) const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSMenuMapConfig>; }
};

class GDSMinimapTypeConfig final : public TPendingTable<varo::CResData, 1> {
public:
    static constexpr const char* kClassName = "vesk::GDSMinimapTypeConfig";
    void AdoptLoadedLists(TRecordList<PendingRecord>& icons, const char* strings) {
        MoveRecordList(m_lists[0], icons);
        m_pStringTable = strings;
    }
    const PendingRecord* FindIcon(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_lists[0], key) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSMinimapTypeConfig>; }
};

// ---- Option bindings ----------------------------------------------------------------------------

// "BIND_DATA".
struct MenuBindRecord {
    static constexpr uint8_t kNegated = 2;  // the option is stored as 1 for 0 and 0 otherwise
    uint32_t id;
    uint32_t propertyHash;
    uint8_t kind;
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
    const MenuBindRecord* FindBinding(uint32_t id) const { return FindTableRecord(*this, m_bindings, id); }
    // Writes an option value into the global parameter set of that class name hash, to the
    // property the binding names (kind 2: 1 when the value is 0, else 0). False when the hash is 0,
    // no set has it, the set has no object now, or the property refuses the value.
    static bool ApplyBinding(const MenuBindRecord* binding, const uint32_t& setHash,
                             const varo::ParamValue& value);
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSMenuBindConfig>; }

    TRecordList<MenuBindRecord> m_bindings;
};

// ---- Leaf book, options and small tables --------------------------------------------------------

// "LEAFBOOK_NEWS_CFG".
struct LeafBookNewsRecord {
    uint32_t id;
    uint16_t key;
    const char* image;
    const char* secondImage;
    static uint64_t GetKey(const LeafBookNewsRecord& r) { return r.id; }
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
    // The first news with the key, in list order.
    const LeafBookNewsRecord* FindNewsByKey(uint16_t key) const;
    // "#/menu/icom/db06_img/<image>.q7tx" within 255 bytes (and the capacity); false, the buffer
    // untouched, for id 0, an absent id, a news without that image or a path that does not fit.
    bool BuildNewsImagePath(const uint32_t& newsId, char* out, uint32_t capacity) const;
    bool BuildNewsSecondImagePath(const uint32_t& newsId, char* out, uint32_t capacity) const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSLeafBookConfig>; }

    TRecordList<LeafBookNewsRecord> m_news;  // "LEAFBOOK_NEWS_CFG"
    TRecordList<PendingRecord> m_comments;  // "LEAFBOOK_COMMENT_DATA"
};

class GDSOptionConfig final : public TPendingTable<varo::CResDataMemory, 6> {
public:
    static constexpr const char* kClassName = "vesk::GDSOptionConfig";
    const PendingRecord* FindOption(uint32_t id) const { return FindTableRecord(*this, m_lists[0], id); }
    // By key in the first, second or third further list; null for id 0 or a list above 2.
    const PendingRecord* FindOptionEntry(uint32_t list, const uint32_t& id) const {
        return list <= 2 && id != 0 && IsLoaded() ? FindRecordById(m_lists[1 + list], id) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSOptionConfig>; }
};

#define VESK_SMALL_LOOKUP_TABLE(Class, Lists)                                             \
    class Class final : public TPendingTable<varo::CResDataMemory, Lists> {               \
    public:                                                                               \
        static constexpr const char* kClassName = "vesk::" #Class;                        \
        static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<Class>; } \
        const PendingRecord* Find(uint32_t list, uint32_t id) const {                     \
            return list < Lists ? FindTableRecord(*this, m_lists[list], id) : nullptr;    \
        }                                                                                 \
    };
// The two pictorial book lists, PLAY_DATA_MEMORY_INFO (the locality and guide tables have their own
// headers, game/data/locality_config.h and game/data/guide_guardian_sound_config.h).
VESK_SMALL_LOOKUP_TABLE(GDSPictorialBookConfig, 2)
#undef VESK_SMALL_LOOKUP_TABLE

class GDSPlayDataMemoryConfig final : public TPendingTable<varo::CResDataMemory, 1> {
public:
    static constexpr const char* kClassName = "vesk::GDSPlayDataMemoryConfig";
    const PendingRecord* FindMemory(uint32_t id) const {
        return IsLoaded() && id != 0 ? FindIndexedOrListed(m_lists[0], id) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSPlayDataMemoryConfig>; }
};

// INPUT_KEY_ASSIGN_INFO: by key, 0 a key like any other.
class GDSInputKeyAssign final : public TPendingTable<varo::CResDataMemory, 1> {
public:
    static constexpr const char* kClassName = "vesk::GDSInputKeyAssign";
    const PendingRecord* FindKeyAssign(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_lists[0], key) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSInputKeyAssign>; }
};

}  // namespace vesk

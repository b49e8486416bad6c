// CResMenuData: one menu screen's setting file ("<folder><layout>_setting.cfg.bin", binary form
// only) after parsing: its layers, the layer groups that open together, the focus tables of the
// layers that take a cursor and the input command table, all looked up by name hash. Every string
// field points into the resource's own copy of the file's string table, so the file image is not
// kept. Nothing changes after the parse; the tables come from the resource's allocator and go
// back in Release. Main thread only.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"
#include "engine/file/res_data.h"
#include "engine/menu/menu_key_table.h"

namespace varo {

struct MENU_LAYER_INFO {
    const char* resourcePath;
    const char* objectName;
    uint32_t layerHash;  // the sort key
    uint32_t focusHash;  // always the layer hash: a layer's focus table carries its name
    float safeRateH;
    float safeRateV;
    uint16_t instanceCount;
    uint16_t screenAlignH;
    uint16_t screenAlignV;
};

struct MENU_LAYER_GROUP_BASE {
    uint32_t layerHash;
    int32_t openOrder;
    int32_t fifthValue;  // kept for the screen; 0 when absent
    bool control;  // activating the layer enables its control layer (the focus group of its name)
    bool autoOpen;
    bool wait;  // its opening must finish before the screen takes input
};

struct MENU_LAYER_GROUP {
    const char* name;
    uint32_t nameHash;
    uint16_t firstBase;  // the group owns bases [firstBase, firstBase + baseCount)
    uint16_t baseCount;
    bool hasScript;  // the screen loads "common/script/lua/menu/<name>.lua.bin" for the group
};

struct MENU_FOCUS_BASE_INFO {
    uint32_t focusAnime;
    uint32_t target;
    uint32_t kind;  // 16-bit value; 1: the decided position opens the group named by target
};

struct MENU_FOCUS_GROUP {
    uint32_t nameHash;  // the sort key
    uint16_t ctrlPriority;
    uint16_t firstEntry;  // the group owns entries [firstEntry, firstEntry + entryCount)
    uint16_t entryCount;
};

struct MENU_CMD_INFO {
    const char* name;
    uint32_t commandHash;  // hash of the name, 0 for an empty one
    uint32_t groupHash;
    uint32_t keyInput;  // a key index up to 104, else an input action hash
    uint32_t padInput;  // a pad button bit up to 28, else an input action hash
    uint32_t arg1;
    uint32_t arg2;
    bool flag;
};

struct MENU_CMD_GROUP {
    uint32_t groupHash;  // the sort key; group hash 0 is stored as the hash of "default"
    int32_t firstCommand;
    int32_t commandCount;
};

// The record tables of one parse, owned until the resource takes them over.
struct MenuDataLoader {
    KeyTable<MENU_LAYER_INFO> layers;
    KeyTable<MENU_LAYER_GROUP_BASE> bases;
    KeyTable<MENU_LAYER_GROUP> groups;
    KeyTable<MENU_FOCUS_BASE_INFO> focusBases;
    KeyTable<MENU_FOCUS_GROUP> focusGroups;
    KeyTable<MENU_CMD_INFO> commands;
    char* strings = nullptr;  // the copy of the string table
    const char* imageStrings = nullptr;  // where the image's string table starts
    uint32_t stringBytes = 0;
    uint32_t counter = 0;  // the record counter all lists share
    const void* openList = nullptr;  // the table whose list head came last and whose end did not
    uint32_t byteTotal = 0;
    uint8_t allocatorId = 0;

    // Frees every table and the string copy still owned.
    void Release();
    // A string of the image as the copy holds it ("" stays ""; null when it lies elsewhere).
    const char* Rebase(const char* text) const;
};

inline constexpr uint32_t kMenuDataLoadFlag = 0x4D4E4454u;

class CResMenuData : public CResData {
public:
    explicit CResMenuData(uint32_t nameHash = 0) : CResData(nameHash) {}
    ~CResMenuData() override;  // only empties the tables; the release step returns the memory

    // Reads a file image into `resource` with every table from `allocatorId`. False, with the
    // resource as it was, without a resource, allocator or image, and for an image that is not a
    // binary configuration file. A resource loaded before gives its tables back first.
    static bool Parse(CResMenuData* resource, uint8_t allocatorId, const void* image, uint32_t size);
    // The release step the parse installs.
    static void ReleaseStep(uint8_t allocatorId, CResData* resource);
    // CResData: parses with the resource's own allocator id (the constant area when none).
    bool Parse(const void* image, uint32_t size) override;
    // The resource-list set-up: parses, then gives the file buffer back (it is not kept).
    bool Setup(uint8_t allocatorId, void* data, uint32_t size);

    const MENU_LAYER_INFO* FindLayerInfo(uint32_t layerHash) const;
    const MENU_LAYER_INFO* GetLayerInfo(int32_t index) const { return At(m_layers, index); }
    uint32_t GetLayerInfoCount() const { return m_layers.count; }
    const MENU_LAYER_GROUP_BASE* GetLayerGroupBase(int32_t index) const { return At(m_bases, index); }
    uint32_t GetLayerGroupBaseCount() const { return m_bases.count; }
    // Groups stay in file order: a walk from the front, the first match wins.
    const MENU_LAYER_GROUP* FindLayerGroup(uint32_t nameHash) const;
    const MENU_LAYER_GROUP* GetLayerGroup(int32_t index) const { return At(m_groups, index); }
    uint32_t GetLayerGroupCount() const { return m_groups.count; }
    // The file position of the first named group with the hash; false for 0 or when absent.
    bool FindLayerGroupIndex(uint32_t nameHash, uint32_t* index) const;
    const MENU_LAYER_GROUP* GetCommonGroup() const;
    // The first group in file order that is not "common"; null when none.
    const MENU_LAYER_GROUP* GetStartGroup() const;
    const MENU_FOCUS_GROUP* FindFocusGroup(uint32_t nameHash) const;
    const MENU_FOCUS_GROUP* GetFocusGroup(int32_t index) const { return At(m_focusGroups, index); }
    uint32_t GetFocusGroupCount() const { return m_focusGroups.count; }
    // The index in sorted order; the group count when absent or for hash 0.
    uint32_t GetFocusGroupIndex(uint32_t nameHash) const;
    const MENU_FOCUS_BASE_INFO* GetFocusBaseInfo(int32_t index) const { return At(m_focusBases, index); }
    uint32_t GetFocusBaseInfoCount() const { return m_focusBases.count; }
    // Entry n of the focus group (its first entry for n outside [0, entry count)); null for hash
    // 0, an absent group or an entry outside the focus base table.
    const MENU_FOCUS_BASE_INFO* GetFocusEntry(uint32_t nameHash, int32_t n) const;
    const MENU_CMD_INFO* GetCmdInfo(int32_t index) const { return At(m_commands, index); }
    uint32_t GetCmdInfoCount() const { return m_commands.count; }
    const MENU_CMD_GROUP* FindCmdGroup(uint32_t groupHash) const;
    const MENU_CMD_GROUP* GetCmdGroup(int32_t index) const { return At(m_cmdGroups, index); }
    uint32_t GetCmdGroupCount() const { return m_cmdGroups.count; }
    const MENU_CMD_GROUP* GetDefaultCmdGroup() const;

private:
    template <class T>
    static const T* At(const KeyTable<T>& table, int32_t index) {
        return index >= 0 ? table.At(static_cast<uint32_t>(index)) : nullptr;
    }
    void ReleaseTables();

    KeyTable<MENU_LAYER_INFO> m_layers;
    KeyTable<MENU_LAYER_GROUP_BASE> m_bases;
    KeyTable<MENU_LAYER_GROUP> m_groups;
    KeyTable<MENU_FOCUS_BASE_INFO> m_focusBases;
    KeyTable<MENU_FOCUS_GROUP> m_focusGroups;
    KeyTable<MENU_CMD_INFO> m_commands;
    KeyTable<MENU_CMD_GROUP> m_cmdGroups;
    char* m_strings = nullptr;
};

// Bisection of a table sorted ascending by `key` (unsigned compare, probe low + (high - low + 1)
// / 2); a walk from the front when it is not sorted. Null for an empty table.
template <class T>
const T* FindMenuRecord(const KeyTable<T>& table, uint32_t key, uint32_t T::*field) {
    if (table.records == nullptr || table.count == 0) return nullptr;
    if (table.sorted == 0) {
        for (uint32_t i = 0; i < table.count; ++i) {
            if (table.records[i].*field == key) return &table.records[i];
        }
        return nullptr;
    }
    uint32_t low = 0;
    uint32_t high = table.count - 1;
    while (low < high) {
        const uint32_t probe = low + (high - low + 1) / 2;
        if (table.records[probe].*field > key) high = probe - 1;
        else low = probe;
    }
    return table.records[low].*field == key ? &table.records[low] : nullptr;
}

// The tag readers of the menu data file (menu_file_tags.cpp binds them); each works only on a
// MenuDataLoader handed in as the load context with kMenuDataLoadFlag.
int32_t ReadMenuData_MENU_LAYER_INFO_LIST_BEG(CParamCursor& cursor);
int32_t ReadMenuData_MENU_LAYER_INFO(CParamValues values);
int32_t ReadMenuData_MENU_LAYER_INFO_LIST_END(CParamCursor& cursor);
int32_t ReadMenuData_MENU_LAYER_GROUP_BASE_LIST_BEG(CParamCursor& cursor);
int32_t ReadMenuData_MENU_LAYER_GROUP_BASE(CParamValues values);
int32_t ReadMenuData_MENU_LAYER_GROUP_BASE_LIST_END(CParamCursor& cursor);
int32_t ReadMenuData_MENU_LAYER_GROUP_LIST_BEG(CParamCursor& cursor);
int32_t ReadMenuData_MENU_LAYER_GROUP(CParamValues values);
int32_t ReadMenuData_MENU_LAYER_GROUP_LIST_END(CParamCursor& cursor);
int32_t ReadMenuData_MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE(CParamValues values);
int32_t ReadMenuData_MENU_FOCUS_BASE_INFO_LIST_BEG(CParamCursor& cursor);
int32_t ReadMenuData_MENU_FOCUS_BASE_INFO(CParamValues values);
int32_t ReadMenuData_MENU_FOCUS_BASE_INFO_LIST_END(CParamCursor& cursor);
int32_t ReadMenuData_MENU_FOCUS_GROUP_LIST_BEG(CParamCursor& cursor);
int32_t ReadMenuData_MENU_FOCUS_GROUP(CParamCursor& cursor);
int32_t ReadMenuData_MENU_FOCUS_GROUP_LIST_END(CParamCursor& cursor);
int32_t ReadMenuData_MENU_FOCUS_GROUP_REF_FOCUS_BASE_INFO(CParamCursor& cursor);
int32_t ReadMenuData_MENU_CMD_INFO_LIST_BEG(CParamCursor& cursor);
int32_t ReadMenuData_MENU_CMD_INFO(CParamValues values);
int32_t ReadMenuData_MENU_CMD_INFO_LIST_END(CParamCursor& cursor);

}  // namespace varo

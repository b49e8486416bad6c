// The battle command object table (definitions, statuses, scripts with one common script folder,
// named positions and rotations of the objects battle commands spawn) and the battle skill list
// table (a short list of skill ids per id). Strings point into the table's copy of the file's
// string table; lookups answer null for id 0 and while a table is not loaded.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"

namespace vesk {

// "CMD_OBJ_DEFINE_INFO".
struct CmdObjDefineRecord {
    uint32_t id;  // the key
    int32_t value2;
    int32_t trailing1;  // the first of the three trailing values
    int32_t value3;
    int32_t value4;
    int32_t value5;
    int32_t trailing2;
    int32_t scriptId;  // a record of the script list; 0 for none
    int32_t value11;
    float floats[8];
    int32_t values6to9[4];
    bool trailingFlag;
    static uint64_t GetKey(const CmdObjDefineRecord& r) { return r.id; }
};
// "CMD_OBJ_STATUS_INFO" with its "_STATUS" values.
struct CmdObjStatusRecord {
    uint32_t value;
    uint16_t status[3];
    static uint64_t GetKey(const CmdObjStatusRecord& r) { return r.value; }
};
// "CMD_OBJ_SCRIPT_DATA": searched by script id.
struct CmdObjScriptRecord {
    const char* name;
    uint32_t nameHash;  // 0 for an empty or missing name
    int32_t scriptId;
    static uint64_t GetKey(const CmdObjScriptRecord& r) { return static_cast<uint32_t>(r.scriptId); }
};
// "CMD_OBJ_POS_INFO".
struct CmdObjPosRecord {
    uint32_t id;
    const char* name;
    uint8_t value3;
    float position[3];
    bool flag;
    uint32_t nameHash;
    static uint64_t GetKey(const CmdObjPosRecord& r) { return r.id; }
};
// "CMD_OBJ_ROT_INFO".
struct CmdObjRotRecord {
    uint32_t id;
    const char* name;
    uint8_t value3;
    uint8_t value4;
    float rotation[3];
    static uint64_t GetKey(const CmdObjRotRecord& r) { return r.id; }
};

class GDSBattleCmdObj final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSBattleCmdObj";

    ~GDSBattleCmdObj() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    const CmdObjDefineRecord* FindBattleCmdObjRecord(const uint32_t& id) const { return FindTableRecord(*this, m_defines, id); }
    // The list is never sorted: the lookup scans.
    const CmdObjScriptRecord* FindCmdObjScript(const uint32_t& id) const { return FindTableRecord(*this, m_scripts, id); }
    const CmdObjStatusRecord* FindCmdObjStatus(const uint32_t& id) const { return FindTableRecord(*this, m_statuses, id); }
    const CmdObjPosRecord* FindCmdObjPos(const uint32_t& id) const { return FindTableRecord(*this, m_positions, id); }
    const CmdObjRotRecord* FindCmdObjRot(const uint32_t& id) const { return FindTableRecord(*this, m_rotations, id); }
    const CmdObjStatusRecord* GetCmdObjStatus(int32_t position) const {
        return IsLoaded() ? m_statuses.At(position) : nullptr;
    }
    // The script folder followed by the name of the definition's script; false when the
    // definition, its script id or the script is missing, or the path does not fit.
    bool BuildCmdObjScriptPath(char* out, uint32_t capacity, const uint32_t& id) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<CmdObjDefineRecord> m_defines;
    TRecordList<CmdObjStatusRecord> m_statuses;
    TRecordList<CmdObjScriptRecord> m_scripts;
    TRecordList<CmdObjPosRecord> m_positions;
    TRecordList<CmdObjRotRecord> m_rotations;
    const char* m_pScriptBasePath = nullptr;  // "CMD_OBJ_SCRIPT_BASE_PATH"
};

bool LoadBattleCmdObj(GDSBattleCmdObj* table, uint8_t areaId, const void* data, uint32_t size);

// "SKILL_LIST_CFG": up to eight non-zero skill ids in an array of `count` cells.
struct SkillListRecord {
    uint32_t id;
    uint32_t* skills;  // null for a count of 0 or when the array could not be had
    uint8_t count;
    static uint64_t GetKey(const SkillListRecord& r) { return r.id; }
};

class GDSBattleSkillList final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSBattleSkillList";

    ~GDSBattleSkillList() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_skillLists.Clear();
        m_pStringTable = nullptr;
    }
    const SkillListRecord* FindSkillList(uint32_t id) const { return FindTableRecord(*this, m_skillLists, id); }
    static varo::ResDataLoadFn GetLoadCallback();

    // The release steps: each record's skill array, then the lists.
    void FreeNestedBlocks(uint8_t areaId);
    template <class F>
    void ForEachList(F f) {
        f(m_skillLists);
    }

    TRecordList<SkillListRecord> m_skillLists;
    const char* m_pStringTable = nullptr;
};

bool LoadBattleSkillList(GDSBattleSkillList* table, uint8_t areaId, const void* data, uint32_t size);

}  // namespace vesk

// The added status table: the statuses battle commands add, each with its parameter list (three
// named function blocks of typed parameters per parameter), the status type conversions and the
// status display entries. Filled in place; statuses, conversions and display entries are sorted
// by their first value at their list ends. Queries answer null while the table is not loaded.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "engine/object/property/param_value.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// The status id of a meal's rows: each names the passive skill the meal grants.
inline constexpr uint32_t kAddStatusMeal = 32;

// Bits of an added status's flag word, by the entry value that sets them.
enum AddStatusFlag : uint32_t {
    kAddStatusFlag2 = 0x1,
    kAddStatusFlag3 = 0x2,
    kAddStatusFlag4 = 0x4,
    kAddStatusFlag5 = 0x8,
    kAddStatusFlag6 = 0x10,
    kAddStatusFlag7 = 0x20,
    kAddStatusFlag8 = 0x40,
    kAddStatusFlag10 = 0x80,  // only without kAddStatusFlag9; cleared by a parameter of kind 4
    kAddStatusFlag9 = 0x100,
    kAddStatusFlag11 = 0x200,
    kAddStatusFlag12 = 0x400,
    kAddStatusFlag13 = 0x800,
};

// A hook call of a status parameter row: the name hash of the hook (0: no hook) and up to four
// typed arguments (integers as type 0, floats as type 2, element count 1 when filled; empty slots
// are all zero). Handlers read them with GetInt or GetFloat, so either type reads either way.
struct BTL_ADD_STATUS_HOOK {
    uint32_t nameHash;
    uint8_t paramCount;
    varo::ParamValue params[4];
};

// "BTL_ADD_STATUS_INFO_PARAM".
struct AddStatusParam {
    uint32_t value1;
    float value5;
    float value6;
    uint32_t passiveSkillId;  // the passive skill a meal row grants while it lasts (0: none)
    float value4;
    uint8_t value3;
    uint8_t value2;
    uint32_t value8;
    uint32_t value9;
    uint8_t flag10;  // 1 when the value is above 0
    uint8_t last;
    BTL_ADD_STATUS_HOOK functions[3];
};

// "BTL_ADD_STATUS_INFO".
struct AddStatusRecord {
    uint32_t id;
    uint32_t flags;  // AddStatusFlag bits
    AddStatusParam* params;
    uint8_t paramCount;
    static uint64_t GetKey(const AddStatusRecord& r) { return r.id; }
};

// "BTL_ADD_STATUS_TYPE_CONV_INFO": the third value is the conversion's target.
struct AddStatusTypeConvRecord {
    uint32_t key;
    uint32_t value;  // the low 8 bits of the second value
    uint32_t target;
    static uint64_t GetKey(const AddStatusTypeConvRecord& r) { return r.key; }
};

// "BTL_ADD_STATUS_DISPLAY_INFO".
struct AddStatusDisplayRecord {
    uint32_t id;
    uint32_t value3;
    uint32_t value4;
    uint8_t value2;
    static uint64_t GetKey(const AddStatusDisplayRecord& r) { return r.id; }
};

class GDSBattleAddStatus final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSBattleAddStatus";

    ~GDSBattleAddStatus() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_infos.Clear();
        m_params.Clear();
        m_typeConvs.Clear();
        m_displays.Clear();
        m_pStringTable = nullptr;
    }
    const AddStatusRecord* FindBattleAddStatusRecord(const uint32_t& id) const { return FindTableRecord(*this, m_infos, id); }
    const AddStatusTypeConvRecord* FindTypeConv(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_typeConvs, key) : nullptr;
    }
    const AddStatusDisplayRecord* FindAddStatusDisplay(uint32_t id) const {
        return FindTableRecord(*this, m_displays, id);
    }
    const AddStatusTypeConvRecord* FindTypeConvByTarget(uint32_t target) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<AddStatusRecord> m_infos;  // "BTL_ADD_STATUS_INFO"
    TRecordList<AddStatusParam> m_params;  // the parameter block opened last
    TRecordList<AddStatusTypeConvRecord> m_typeConvs;  // "BTL_ADD_STATUS_TYPE_CONV_INFO"
    TRecordList<AddStatusDisplayRecord> m_displays;  // "BTL_ADD_STATUS_DISPLAY_INFO"
    const char* m_pStringTable = nullptr;
};

#define VESK_BATTLE_ADD_STATUS_READERS(X)                                                              \
    X(BTL_ADD_STATUS_INFO_LIST_BEG) X(BTL_ADD_STATUS_INFO) X(BTL_ADD_STATUS_INFO_LIST_END)             \
    X(BTL_ADD_STATUS_INFO_PARAM_LIST_BEG) X(BTL_ADD_STATUS_INFO_PARAM)                                 \
    X(BTL_ADD_STATUS_INFO_PARAM_LIST_END) X(BTL_ADD_STATUS_TYPE_CONV_INFO_LIST_BEG)                    \
    X(BTL_ADD_STATUS_TYPE_CONV_INFO) X(BTL_ADD_STATUS_TYPE_CONV_INFO_LIST_END)                         \
    X(BTL_ADD_STATUS_DISPLAY_INFO_LIST_BEG) X(BTL_ADD_STATUS_DISPLAY_INFO)                             \
    X(BTL_ADD_STATUS_DISPLAY_INFO_LIST_END)
#define VESK_DECLARE_BATTLE_ADD_STATUS_READER(TAG) int32_t ReadBattleAddStatus_##TAG(varo::CParamCursor& cursor);
VESK_BATTLE_ADD_STATUS_READERS(VESK_DECLARE_BATTLE_ADD_STATUS_READER)
#undef VESK_DECLARE_BATTLE_ADD_STATUS_READER

}  // namespace vesk

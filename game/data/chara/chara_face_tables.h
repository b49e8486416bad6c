// The battle character parts with their hit checks, the equalizer settings, the facial
// expressions and the FP modes. All four are read in place; references between their records
// are kept as the integer pairs of the file (the battle code resolves them), except the
// equalizer groups, which point at their group data once that list is closed.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "engine/object/property/param_value.h"
#include "game/data/battle/battle_record_hooks.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// ---- GDSBattleCharaParts -----------------------------------------------------------------------

// "CHARA_PARTS_HIT_FUNC": a hit check and up to four parameters (integers type 0, floats type 2).
struct BattlePartsHitFunc {
    PartsHitCheckFn check;  // null for an unknown name
    varo::ParamValue params[4];
    uint32_t paramCount;
};
// "CHARA_PARTS_PART": a part and its hit function reference.
struct BattlePartsPart {
    int32_t value1;
    bool flags[3];  // values 2 to 4
    int32_t hitFuncRef[2];
};
// "CHARA_PARTS_INFO": a character's parts reference.
struct BattlePartsInfo {
    int32_t value1;
    int32_t partRef[2];
    static uint64_t GetKey(const BattlePartsInfo& r) { return static_cast<uint32_t>(r.value1); }
};

class GDSBattleCharaParts final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSBattleCharaParts";

    ~GDSBattleCharaParts() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_infos.Clear();
        m_parts.Clear();
        m_hitFuncs.Clear();
    }
    // The first part info of the id in file order.
    const BattlePartsInfo* FindBattleParts(const uint32_t& id) const { return FindTableRecord(*this, m_infos, id); }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<BattlePartsInfo> m_infos;
    TRecordList<BattlePartsPart> m_parts;
    TRecordList<BattlePartsHitFunc> m_hitFuncs;
};

// ---- GDSCharaEqualizer -------------------------------------------------------------------------

// "EQ_INFO": seven byte values, keyed by the first.
struct EqualizerByteRecord {
    uint8_t key;  // value 1
    uint8_t values6[2];  // values 6 and 7
    uint8_t values2[4];  // values 2 to 5
    static uint64_t GetKey(const EqualizerByteRecord& r) { return r.key; }
};
// "EQ_GROUP_DATA".
struct EqualizerGroupData {
    int32_t value4;
    uint16_t value3;
    uint8_t value1;
    uint8_t value2;
    uint8_t rise;  // 1 when value 2 rose over the previous record's and value 1 is not 0
};
// "EQ_GROUP_INFO": a group and its group data (null when the index lies outside that list).
struct EqualizerGroup {
    const EqualizerGroupData* data;
    uint16_t dataIndex;
    uint16_t value2;
    uint8_t key;
    static uint64_t GetKey(const EqualizerGroup& r) { return r.key; }
};

class GDSCharaEqualizer final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSCharaEqualizer";

    ~GDSCharaEqualizer() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_infos.Clear();
        m_groups.Clear();
        m_groupData.Clear();
        m_pStringTable = nullptr;
    }
    const EqualizerByteRecord* FindCharaEqualizerRecord(uint32_t key) const;  // 0 refused
    const EqualizerGroup* FindEqualizerGroup(uint32_t key) const;  // 0 looked up
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<EqualizerByteRecord> m_infos;  // "EQ_INFO"
    TRecordList<EqualizerGroup> m_groups;  // "EQ_GROUP_INFO"
    TRecordList<EqualizerGroupData> m_groupData;  // "EQ_GROUP_DATA"
    const char* m_pStringTable = nullptr;
};

// ---- GDSCharaFacial ----------------------------------------------------------------------------

// "CHARA_FACE_INFO".
struct CharaFaceRecord {
    int32_t id;
    int32_t value2;
    float values[4];  // values 3 to 6
    static uint64_t GetKey(const CharaFaceRecord& r) { return static_cast<uint32_t>(r.id); }
};

class GDSCharaFacial final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSCharaFacial";

    ~GDSCharaFacial() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_faces.Clear();
        m_pStringTable = nullptr;
    }
    const CharaFaceRecord* FindFacial(uint32_t id) const { return FindTableRecord(*this, m_faces, id); }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<CharaFaceRecord> m_faces;  // sorted at its end
    const char* m_pStringTable = nullptr;
};

// ---- GDSCharaFpMode ----------------------------------------------------------------------------

// "CHARA_FP_MODE_DATA".
struct FpModeData {
    int32_t value1;
    int32_t value6;
    int32_t value7;
    bool value2;
    bool value4;
    bool value5;
    bool value3;
};
// "CHARA_FP_MODE_INFO": a mode and its data reference.
struct FpModeInfo {
    int32_t id;
    uint16_t dataRef[2];
    static uint64_t GetKey(const FpModeInfo& r) { return static_cast<uint32_t>(r.id); }
};

class GDSCharaFpMode final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSCharaFpMode";

    ~GDSCharaFpMode() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_data.Clear();
        m_infos.Clear();
    }
    const FpModeInfo* FindFpMode(const uint32_t& id) const { return FindTableRecord(*this, m_infos, id); }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<FpModeData> m_data;  // in file order
    TRecordList<FpModeInfo> m_infos;  // sorted at its end
};

bool LoadBattleCharaParts(GDSBattleCharaParts* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadCharaEqualizer(GDSCharaEqualizer* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadCharaFacial(GDSCharaFacial* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadCharaFpMode(GDSCharaFpMode* table, uint8_t areaId, const void* data, uint32_t size);

#define VESK_CHARA_FACE_TABLE_READERS(X)                                                          \
    X(BattleCharaParts, CHARA_PARTS_HIT_FUNC_LIST_BEG) X(BattleCharaParts, CHARA_PARTS_HIT_FUNC)  \
    X(BattleCharaParts, CHARA_PARTS_PART_LIST_BEG) X(BattleCharaParts, CHARA_PARTS_PART)          \
    X(BattleCharaParts, CHARA_PARTS_PART_REF_HIT_FUNC) X(BattleCharaParts, CHARA_PARTS_INFO_LIST_BEG) \
    X(BattleCharaParts, CHARA_PARTS_INFO) X(BattleCharaParts, CHARA_PARTS_INFO_REF_PART)          \
    X(CharaEqualizer, EQ_INFO_LIST_BEG) X(CharaEqualizer, EQ_INFO) X(CharaEqualizer, EQ_INFO_LIST_END) \
    X(CharaEqualizer, EQ_GROUP_INFO_LIST_BEG) X(CharaEqualizer, EQ_GROUP_INFO)                    \
    X(CharaEqualizer, EQ_GROUP_INFO_LIST_END) X(CharaEqualizer, EQ_GROUP_INFO_REF_DATA)           \
    X(CharaEqualizer, EQ_GROUP_DATA_LIST_BEG) X(CharaEqualizer, EQ_GROUP_DATA)                    \
    X(CharaEqualizer, EQ_GROUP_DATA_LIST_END) X(CharaFacial, CHARA_FACE_INFO_LIST_BEG)            \
    X(CharaFacial, CHARA_FACE_INFO) X(CharaFacial, CHARA_FACE_INFO_LIST_END)                      \
    X(CharaFpMode, CHARA_FP_MODE_DATA_LIST_BEG) X(CharaFpMode, CHARA_FP_MODE_DATA)                \
    X(CharaFpMode, CHARA_FP_MODE_INFO_LIST_BEG) X(CharaFpMode, CHARA_FP_MODE_INFO)                \
    X(CharaFpMode, CHARA_FP_MODE_INFO_REF_DATA) X(CharaFpMode, CHARA_FP_MODE_INFO_LIST_END)
#define VESK_DECLARE_CHARA_FACE_TABLE_READER(TABLE, TAG) \
    int32_t Read##TABLE##_##TAG(varo::CParamCursor& cursor);
VESK_CHARA_FACE_TABLE_READERS(VESK_DECLARE_CHARA_FACE_TABLE_READER)
#undef VESK_DECLARE_CHARA_FACE_TABLE_READER

}  // namespace vesk

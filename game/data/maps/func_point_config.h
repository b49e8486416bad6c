// The map's function points ("MapFuncPointConfig"): a parameter array of five kinds of record,
// each filled field by field by name. The kind table and the five property tables are built
// once, on first use; the records start from their construct's defaults. When a load ends, each
// kind's records become a record list keyed by id: a record without an id takes the name hash
// of its name, then each list is sorted by id once. A kind the file lacks reads as a shared
// empty list, so the getters never answer null.
#pragma once

#include <cstdint>

#include "engine/file/param_array.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"

namespace varo {
struct PropertyDescTable;
}

namespace vesk {

enum FUNC_POINT_RUN_TYPE : uint8_t {};
enum MAPJUMP_SE_TYPE : uint8_t {};
enum DOOR_MATERIAL_TYPE : uint32_t {};
enum DOOR_OPEN_CHARA_MOT_TYPE : uint32_t {};

struct MapJumpInfo {
    varo::hash32 name_crc;
    varo::hash32 attachNameCrc;
    const char* name;
    const char* to;
    FUNC_POINT_RUN_TYPE runType;
    MAPJUMP_SE_TYPE seType;
    bool bAreaJump;
    bool bMoveJump;
    static uint64_t GetKey(const MapJumpInfo& r) { return r.name_crc.value; }
};

struct MovePointInfo {
    varo::hash32 name_crc;
    varo::hash32 attachNameCrc;
    const char* name;
    const char* charaName;
    const char* toObj;
    varo::TVector3 toPos;
    varo::hash32 motName;
    float fSpeed;
    bool bInitJump;
    float fJumpHeight;
    bool bOffGravity;
    FUNC_POINT_RUN_TYPE runType;  // 1 by default
    static uint64_t GetKey(const MovePointInfo& r) { return r.name_crc.value; }
};

struct PrecedeLoadInfo {
    varo::hash32 name_crc;
    varo::hash32 attachNameCrc;
    const char* name;
    varo::hash32 pre_load_id;
    static uint64_t GetKey(const PrecedeLoadInfo& r) { return r.name_crc.value; }
};

struct DoorOpenFuncPointInfo {
    varo::hash32 name_crc;
    varo::hash32 attachNameCrc;
    varo::TVector3 chara_stand_pos_ofs;
    const char* name;
    varo::hash32 opening_motion_name_crc;
    varo::hash32 opened_motion_name_crc;
    FUNC_POINT_RUN_TYPE runType;
    DOOR_MATERIAL_TYPE door_mat_type;
    DOOR_OPEN_CHARA_MOT_TYPE door_open_chara_mot_type;
    static uint64_t GetKey(const DoorOpenFuncPointInfo& r) { return r.name_crc.value; }
};

struct DoorCloseFuncPointInfo {
    varo::hash32 name_crc;
    varo::hash32 attachNameCrc;
    const char* name;
    varo::hash32 closing_motion_name_crc;
    varo::hash32 closed_motion_name_crc;
    float close_start_interval;
    DOOR_MATERIAL_TYPE door_mat_type;
    static uint64_t GetKey(const DoorCloseFuncPointInfo& r) { return r.name_crc.value; }
};

class GDSFuncPointConfig final : public varo::CParamArray {
public:
    static constexpr const char* kClassName = "vesk::GDSFuncPointConfig";
    static constexpr uint32_t kKindCount = 5;

    ~GDSFuncPointConfig() override;
    // The five kinds and a null sixth entry; the same table on every call.
    static const varo::ParamKindEntry* GetFuncPointKinds();
    const varo::ParamKindEntry* GetKindTable() const override { return GetFuncPointKinds(); }
    static varo::ResDataLoadFn GetLoadCallback() { return varo::CParamArray::GetLoadCallback(); }

    // Builds the five lists from the arrays, gives ids from names, sorts each by id once.
    void FinishLoad(uint8_t areaId) override;
    void ClearLists() override;

    varo::TRecordList<MapJumpInfo> m_mapJumps;
    varo::TRecordList<MovePointInfo> m_movePoints;
    varo::TRecordList<PrecedeLoadInfo> m_precedeLoads;
    varo::TRecordList<DoorOpenFuncPointInfo> m_doorOpens;
    varo::TRecordList<DoorCloseFuncPointInfo> m_doorCloses;
};

// The table's list of each kind, or that kind's shared empty list (null table, not loaded, or a
// kind the file does not hold). Never null.
const varo::TRecordList<MapJumpInfo>& GetMapJumpInfoList(const GDSFuncPointConfig* table);
const varo::TRecordList<MovePointInfo>& GetFuncMovePointInfoList(const GDSFuncPointConfig* table);
const varo::TRecordList<PrecedeLoadInfo>& GetPrecedeLoadInfoList(const GDSFuncPointConfig* table);
const varo::TRecordList<DoorOpenFuncPointInfo>& GetDoorOpenFuncPointInfoList(const GDSFuncPointConfig* table);
const varo::TRecordList<DoorCloseFuncPointInfo>& GetDoorCloseFuncPointInfoList(const GDSFuncPointConfig* table);

// The construct operations (defaults in place; null for null) and property tables of the kinds.
void* ConstructMovePointInfo(void* record);
const varo::PropertyDescTable* GetMovePointInfoTable();
const varo::PropertyDescTable* GetMapJumpInfoTable();

}  // namespace vesk

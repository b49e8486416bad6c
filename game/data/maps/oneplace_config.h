// GDSOneplaceConfig: the objects that stand at one place on a field map (function points, boxes,
// monuments, funya statues, pop-ups, point groups, funya gimmicks and tunnels, hittable objects,
// collision records, their attached effects and the minimap marks), read from one staged file.
// Effect records are attached while the file is read to the function point or collision record
// of their owner id; they point into the effect list, which is never reordered, so an attachment
// stays valid for the life of the table. Lookups answer null while the table is not loaded.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"
#include "game/data/maps/map_config.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "OP_EFFECT_CFG": an effect played while its condition holds (its owner id is not kept).
struct OneplaceEffectRecord {
    uint32_t effectNameHash;
    const ConditionBuffer* condition;  // null: always
};

// "OP_FUNC": a function point.
struct OneplaceFuncRecord {
    uint32_t id;
    uint32_t nameHash;
    uint64_t reserved;  // never set by the readers
    const ConditionBuffer* condition;  // null: always
    const OneplaceEffectRecord* effect;  // the last effect read for this id, or null
    float position[3];
    float value13;
    uint8_t unused;
    uint8_t flag4;  // value 4 was 1
    uint8_t iconKind;  // the talk icon; 23 by default once the entry reaches it
    uint8_t value5;
    uint8_t flag7;  // value 7 was 0
    uint8_t flag9;  // value 9 was not 0
    static uint64_t GetKey(const OneplaceFuncRecord& r) { return r.id; }
};

// "OP_TBOX": a box.
struct OneplaceBoxRecord {
    uint32_t id;
    uint32_t nameHash;
    uint64_t reserved;
    const ConditionBuffer* condition;
    uint32_t value5;
    uint32_t unused;
    uint16_t value6;  // the file's value minus 1 (0 stays 0)
    uint8_t value4;
    uint8_t flag7;  // value 7 was above 0
    static uint64_t GetKey(const OneplaceBoxRecord& r) { return r.id; }
};

// "OP_MONU": a monument.
struct OneplaceMonumentRecord {
    uint32_t id;
    uint32_t nameHash;
    uint64_t reserved;
    const ConditionBuffer* condition;
    static uint64_t GetKey(const OneplaceMonumentRecord& r) { return r.id; }
};

// "OP_FUNYA_JIZO": a funya statue.
struct OneplaceFunyaJizoRecord {
    uint32_t id;
    uint32_t nameHash;
    uint64_t reserved;
    const ConditionBuffer* condition;
    uint32_t values[3];  // values 3, 4 and 5
    uint8_t value6;
    uint32_t value7;
    static uint64_t GetKey(const OneplaceFunyaJizoRecord& r) { return r.id; }
};

// "OP_POP_UP": a pop-up.
struct OneplacePopUpRecord {
    uint32_t id;
    uint32_t nameHash;
    uint64_t reserved;
    const ConditionBuffer* condition;
    uint32_t viewGroupId;  // where the pop-up shows; the layout group without one
    uint32_t popUpId;
    uint16_t cone;  // degrees; 0: no facing test
    static uint64_t GetKey(const OneplacePopUpRecord& r) { return r.id; }
};

// "FUNYA_GIMMIC_CFG": a funya gimmick.
struct OneplaceFunyaGimmickRecord {
    uint32_t id;
    uint32_t nameHash;
    uint32_t value7;
    uint32_t value8;
    int32_t values[3];  // values 4, 5 and 6
    uint8_t value3;
    static uint64_t GetKey(const OneplaceFunyaGimmickRecord& r) { return r.id; }
};

// "FUNYA_TUNNEL_CFG": a funya tunnel; its id (the key) comes after the condition.
struct OneplaceFunyaTunnelRecord {
    uint32_t unused;
    uint32_t nameHash;
    uint64_t reserved;
    const ConditionBuffer* condition;
    uint32_t id;
    uint32_t value4;
    uint16_t value5;
    uint8_t value6;
    static uint64_t GetKey(const OneplaceFunyaTunnelRecord& r) { return r.id; }
};

// "OP_HITABLE": a hittable object.
struct OneplaceHitableRecord {
    uint32_t id;
    uint32_t nameHash;
    uint64_t reserved;
    const ConditionBuffer* condition;
    uint32_t value5;
    uint32_t value4;
    static uint64_t GetKey(const OneplaceHitableRecord& r) { return r.id; }
};

// "COLLISION_COL": a collision record.
struct OneplaceCollisionRecord {
    uint32_t id;
    uint32_t nameHash;
    uint64_t reserved;
    const ConditionBuffer* condition;
    const char* text;  // value 4, in the table's string copy, not decoded
    const OneplaceEffectRecord* effect;  // the last effect read for this id, or null
    static uint64_t GetKey(const OneplaceCollisionRecord& r) { return r.id; }
};

// "OP_MINIMAP_DATA": an area record of the map screen, grouped per floor by "OP_MINIMAP_INFO"
// (the info's id is the floor). In file order: icon type, layout point, text id, kind (0 or 1
// draws an icon, 1 also a teleport-style label, 2 a plain label), minimum zoom level of the label,
// minimum zoom level of the icon, condition, exact zoom level of the label (0: none), a reserved
// value, label offset x and y, a reserved value. A record may end after the condition.
struct OneplaceMinimapDataRecord {
    uint32_t iconType;
    uint32_t textId;
    uint32_t layoutPoint;
    uint32_t kind;
    uint32_t labelMinZoom;
    uint32_t iconMinZoom;
    int32_t labelExactZoom;
    int32_t reserved1;
    int32_t reserved2;
    float labelOffsetX;
    float labelOffsetY;
    const ConditionBuffer* condition;
};

// "OP_MINIMAP_INFO" with "OP_MINIMAP_INFO_REF_DATA": a run of minimap data records.
struct OneplaceMinimapInfoRecord {
    int32_t id;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const OneplaceMinimapInfoRecord& r) { return static_cast<uint32_t>(r.id); }
};

class GDSOneplaceConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSOneplaceConfig";
    // The talk icon of a function point that names none (and of one that is not found).
    static constexpr uint8_t kDefaultIconKind = 23;

    ~GDSOneplaceConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        ForEachList([](auto& list) { list.Clear(); });
        m_pStringTable = nullptr;
    }
    // Every list, in member order.
    template <class F>
    void ForEachList(F f) {
        f(m_funcs);
        f(m_effects);
        f(m_boxes);
        f(m_monuments);
        f(m_funyaJizos);
        f(m_popUps);
        f(m_groupPoints);
        f(m_groupInfos);
        f(m_funyaGimmicks);
        f(m_funyaTunnels);
        f(m_hitables);
        f(m_collisions);
        f(m_minimapData);
        f(m_minimapInfos);
    }

    // Lookups by id: null when not loaded or for id 0 (the minimap info takes 0 as a key).
    const OneplaceFuncRecord* FindFuncPoint(uint32_t id) const { return FindTableRecord(*this, m_funcs, id); }
    const OneplaceBoxRecord* FindTreasureBox(uint32_t id) const {
        return FindTableRecord(*this, m_boxes, id);
    }
    const OneplaceMonumentRecord* FindMonument(uint32_t id) const {
        return FindTableRecord(*this, m_monuments, id);
    }
    const OneplaceFunyaJizoRecord* FindFunyaJizo(uint32_t id) const {
        return FindTableRecord(*this, m_funyaJizos, id);
    }
    const OneplacePopUpRecord* FindPopUp(uint32_t id) const { return FindTableRecord(*this, m_popUps, id); }
    const LayoutGroupInfo* FindLayoutDataRecord(const uint32_t& id) const {
        return FindTableRecord(*this, m_groupInfos, id);
    }
    const OneplaceFunyaGimmickRecord* FindFunyaGimmick(uint32_t id) const {
        return FindTableRecord(*this, m_funyaGimmicks, id);
    }
    const OneplaceFunyaTunnelRecord* FindFunyaTunnel(uint32_t id) const {
        return FindTableRecord(*this, m_funyaTunnels, id);
    }
    const OneplaceHitableRecord* FindHitable(uint32_t id) const {
        return FindTableRecord(*this, m_hitables, id);
    }
    const OneplaceCollisionRecord* FindCollision(uint32_t id) const {
        return FindTableRecord(*this, m_collisions, id);
    }
    const OneplaceMinimapInfoRecord* FindMinimapInfo(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_minimapInfos, key) : nullptr;
    }
    // The minimap data records of an info's run that lie in the data list (0 for none).
    const OneplaceMinimapDataRecord* GetMinimapData(const OneplaceMinimapInfoRecord* info,
                                                    uint32_t* count) const;

    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<OneplaceFuncRecord> m_funcs;  // "OP_FUNC"
    TRecordList<OneplaceEffectRecord> m_effects;  // "OP_EFFECT_CFG", file order
    TRecordList<OneplaceBoxRecord> m_boxes;  // "OP_TBOX"
    TRecordList<OneplaceMonumentRecord> m_monuments;  // "OP_MONU"
    TRecordList<OneplaceFunyaJizoRecord> m_funyaJizos;  // "OP_FUNYA_JIZO"
    TRecordList<OneplacePopUpRecord> m_popUps;  // "OP_POP_UP"
    TRecordList<LayoutGroupPoint> m_groupPoints;  // "GROUP_POINT", file order
    TRecordList<LayoutGroupInfo> m_groupInfos;  // "GROUP_INFO"
    TRecordList<OneplaceFunyaGimmickRecord> m_funyaGimmicks;  // "FUNYA_GIMMIC_CFG"
    TRecordList<OneplaceFunyaTunnelRecord> m_funyaTunnels;  // "FUNYA_TUNNEL_CFG"
    TRecordList<OneplaceHitableRecord> m_hitables;  // "OP_HITABLE"
    TRecordList<OneplaceCollisionRecord> m_collisions;  // "COLLISION_COL"
    TRecordList<OneplaceMinimapDataRecord> m_minimapData;  // "OP_MINIMAP_DATA", file order
    TRecordList<OneplaceMinimapInfoRecord> m_minimapInfos;  // "OP_MINIMAP_INFO"
    const char* m_pStringTable = nullptr;
};

// The function point of a list by id, bisected when `sorted` is set, else scanned (id 0 is a key
// here; the table's FindFuncPoint refuses it).
const OneplaceFuncRecord* FindOneplaceRecord(const TRecordList<OneplaceFuncRecord>& list, uint64_t id,
                                             bool sorted);

// Staged load from a binary image (string table copied; lists handed over only after a walk that
// succeeded).
bool LoadOneplaceConfig(GDSOneplaceConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadOneplaceConfig_OP_FUNC_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_FUNC(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_FUNC_LIST_END(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_TBOX_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_TBOX(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_TBOX_LIST_END(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_MONU_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_MONU(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_MONU_LIST_END(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_FUNYA_JIZO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_FUNYA_JIZO(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_FUNYA_JIZO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_POP_UP_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_POP_UP(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_POP_UP_LIST_END(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_GROUP_POINT_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_GROUP_POINT(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_GROUP_POINT_LIST_END(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_FUNYA_GIMMIC_CFG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_FUNYA_GIMMIC_CFG(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_FUNYA_GIMMIC_CFG_LIST_END(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_FUNYA_TUNNEL_CFG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_FUNYA_TUNNEL_CFG(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_FUNYA_TUNNEL_CFG_LIST_END(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_HITABLE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_HITABLE(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_HITABLE_LIST_END(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_COLLISION_COL_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_COLLISION_COL(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_COLLISION_COL_LIST_END(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_GROUP_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_GROUP_INFO(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_GROUP_INFO_REF_POINT(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_GROUP_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_EFFECT_CFG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_EFFECT_CFG(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_EFFECT_CFG_LIST_END(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_MINIMAP_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_MINIMAP_DATA(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_MINIMAP_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_MINIMAP_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_MINIMAP_INFO(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_MINIMAP_INFO_REF_DATA(varo::CParamCursor& cursor);
int32_t ReadOneplaceConfig_OP_MINIMAP_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk

// The event, footing, collision-mesh flag and tunnel tables: installs of their lists and lookups
// by id or key. Lists whose records only carry their key keep the pending record until their
// readers define them. The event environment, field definition, command and light tables have
// their own header (event_data_config.h, included here).
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/chara_config.h"
#include "game/data/config_table.h"
#include "game/data/event_data_config.h"

namespace vesk {

// One list and a string table, looked up by id.
template <class Base>
class TSingleListTable : public TLookupTable<Base, 1> {
public:
    void AdoptLoadedLists(TRecordList<PendingRecord>& list, const char* strings) {
        MoveRecordList(this->m_lists[0], list);
        this->m_pStringTable = strings;
    }
    const PendingRecord* FindRecord(uint32_t id) const { return this->FindIn(0, id); }
};

// "EV_CMND_INFO_DATA".
class GDSEventCmndConfig final : public TSingleListTable<varo::CResDataMemory> {
public:
    VESK_LOOKUP_TABLE_HEAD(GDSEventCmndConfig)
};
// "EV_MDL_DEF_DATA".
class GDSEventModelConfig final : public TSingleListTable<varo::CResDataMemory> {
public:
    VESK_LOOKUP_TABLE_HEAD(GDSEventModelConfig)
};

// "EVENT_CAM_PRESET_CONFIG", "EVENT_CAM_PRESET_ANIM_CONFIG", "EVENT_OFFSET_ANIM_DEF_PARAM": by
// key, 0 included.
class GDSEventCameraPresetConfig final : public TLookupTable<varo::CResDataMemory, 3> {
public:
    VESK_LOOKUP_TABLE_HEAD(GDSEventCameraPresetConfig)
    const PendingRecord* FindEventCameraPresetRecord(const uint32_t& key) const { return FindKey(0, key); }
    const PendingRecord* FindPresetAnim(const uint32_t& key) const { return FindKey(1, key); }
    const PendingRecord* FindOffsetAnim(const uint32_t& key) const { return FindKey(2, key); }

private:
    const PendingRecord* FindKey(uint32_t list, uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_lists[list], key) : nullptr;
    }
};

// "FOOTING_CFG_DATA" is the first of its lists.
class GDSFootingConfig final : public TLookupTable<varo::CResDataMemory, 4> {
public:
    VESK_LOOKUP_TABLE_HEAD(GDSFootingConfig)
    const PendingRecord* FindFooting(const uint32_t& id) const { return FindIn(0, id); }
};

// Held by the map structure: "COL_MESH_FLAG_BASE" by key (0 included) and a second list.
class GDSColMeshFlagConfig final : public TLookupTable<varo::CResDataMemory, 2> {
public:
    VESK_LOOKUP_TABLE_HEAD(GDSColMeshFlagConfig)
    void AdoptLoadedLists(TRecordList<PendingRecord>& bases, TRecordList<PendingRecord>& second, const char* strings) {
        MoveRecordList(m_lists[0], bases);
        MoveRecordList(m_lists[1], second);
        m_pStringTable = strings;
    }
    const PendingRecord* FindColMeshFlag(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_lists[0], key) : nullptr;
    }
};

// "FUNYA_TUNNEL_BASE", "FUNYA_TUNNEL_ITEMS".
class GDSFunyaTunnelConfig final : public TLookupTable<varo::CResData, 2> {
public:
    VESK_LOOKUP_TABLE_HEAD(GDSFunyaTunnelConfig)
    void AdoptLoadedLists(TRecordList<PendingRecord>& tunnels, TRecordList<PendingRecord>& items) {
        MoveRecordList(m_lists[0], tunnels);
        MoveRecordList(m_lists[1], items);
    }
    const PendingRecord* FindTunnel(uint32_t id) const { return FindIn(0, id); }
};

}  // namespace vesk

// The configuration table classes of the game-data container. The classes whose record readers
// are still to come are generated from game_data_tables.def (their lists hold pending records and
// their load callback loads them empty); the classes below them are written out because other
// game-data code reads their records already. Every class has a static GetLoadCallback shared by
// all of its tables.
#pragma once

#include <cstdint>

#include "engine/file/res_data_memory.h"
#include "engine/file/res_text.h"
#include "game/data/battle/ai_type_config.h"
#include "game/data/army/army_config.h"
#include "game/data/battle/battle_config.h"
#include "game/data/chara/chara_config.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/effects/effect_config.h"
#include "game/data/events/event_table_config.h"
#include "game/data/config_table.h"
#include "game/data/flag_config.h"
#include "game/data/maps/func_point_config.h"
#include "game/data/items/item_config.h"
#include "game/data/kingdom/kingdom_tables.h"
#include "game/data/limit_config.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/locality_config.h"
#include "game/data/maps/map_tables.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/events/phase_config.h"
#include "game/data/items/quest_config.h"
#include "game/data/items/quest_tables.h"
#include "game/data/text_map.h"
#include "game/data/events/trigger_config.h"
#include "game/data/events/zozoz_talk_config.h"
#include "game/data/events/tutorial_setting_config.h"
#include "game/data/maps/oneplace_config.h"
#include "game/data/items/zaduzorav_quest_config.h"
#include "game/data/sound/sound_data_config.h"
#include "game/data/maps/map_sound_config.h"
#include "game/data/sound/guide_guardian_sound_config.h"
// Field enemy encounter tables.
#include "game/data/battle/symbol_encount_config.h"
#include "game/data/events/event_resource_config.h"
#include "game/data/sound/event_sound_config.h"
// limits, footing, leaf book, menus and options
#include "game/data/kingdom/disenchant_config.h"
#include "game/data/maps/footing_config.h"
#include "game/data/menus/input_key_assign_config.h"
#include "game/data/items/trophy_config.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

#define GAME_DATA_TABLE(Class, Base, Lists)                                                       \
    class Class final : public TPendingTable<Base, Lists> {                                     \
    public:                                                                                     \
        static constexpr const char* kClassName = "vesk::" #Class;                               \
        static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<Class>; }        \
    };
#include "game/data/game_data_tables.def"
#undef GAME_DATA_TABLE

// "PRE_LOAD_INFO": the data group and the "DataNamedPath" keys whose files a precede load warms.
struct PrecedeLoadRecord {
    uint32_t nameHash;  // 0 for an empty name: never found
    uint32_t groupHash;
    uint32_t* pathIds;
    uint32_t pathIdCount;
    static uint64_t GetKey(const PrecedeLoadRecord& r) { return r.nameHash; }
};

class GDSPrecedeLoadConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSPrecedeLoadConfig";

    ~GDSPrecedeLoadConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_records.Clear();
        m_pStringTable = nullptr;
    }
    const PrecedeLoadRecord* FindPrecedeLoadRecord(uint32_t id) const { return FindTableRecord(*this, m_records, id); }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<PrecedeLoadRecord> m_records;  // sorted by name hash at its list end
    const char* m_pStringTable = nullptr;  // the string-table copy, the first block of the group
};

// In-place load from a binary image (the string table copied into the table's group).
bool LoadPrecedeLoadConfig(GDSPrecedeLoadConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadPrecedeLoadConfig_PRE_LOAD_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadPrecedeLoadConfig_PRE_LOAD_INFO(varo::CParamCursor& cursor);
int32_t ReadPrecedeLoadConfig_PRE_LOAD_INFO_PATH_ID_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadPrecedeLoadConfig_PRE_LOAD_INFO_PATH_ID(varo::CParamCursor& cursor);
int32_t ReadPrecedeLoadConfig_PRE_LOAD_INFO_LIST_END(varo::CParamCursor& cursor);



}  // namespace vesk

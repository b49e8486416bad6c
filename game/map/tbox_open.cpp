// Opening a treasure box: the opened mark, the play counters and trophies, and where the opened
// state is remembered (the floor's "random_dungeon_tbox_%02d" map flag, or the map's bits).
#include "game/map/tbox_open.h"

#include <cstdio>

#include "engine/foundation/hash.h"
#include "game/data/loaded_table.h"
#include "game/save/access/money_queries.h"
#include "game/save/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/data/oneplace_config.h"
#include "game/world/game_world.h"
#include "game/world/map_object_manager.h"
#include "game/world/map_object_tables.h"
#include "game/map/random_dungeon_state.h"
#include "game/save/play_data.h"

namespace vesk {

namespace tbox_open_detail {

// Opens a treasure box: finds its record among the map object tables, marks it, raises the
// matching play counter and stores the opened state. On a random dungeon floor that state is a
// temporary map flag named after the box's floor entry; elsewhere it is a pair of global flags
// under the world's map id. The box and its configuration record must both be found before
// anything changes.
constexpr uint8_t kBoxTrophyKind = 3;
constexpr uint16_t kOpenedBoxesCap = 9999;
constexpr uint8_t kItemSpotKind = 4;

CGDDPlayData* TBoxPlayData() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->playData : nullptr;
}

// The floor's entry of the box in its boxes, locked boxes and gathering points, in this order.
const FloorObjectEntry* FloorBoxEntry(uint32_t id) {
    // The order decides which entry wins if an id stands in several arrays.
    for (FloorArray array : {kFloorBoxes, kFloorLockedBoxes, kFloorGathering}) {
        if (const FloorObjectEntry* entry = FindFloorEntryById(array, id)) return entry;
    }
    return nullptr;
}

}  // namespace tbox_open_detail

using namespace tbox_open_detail;

TBoxInfo* FindTBox(uint32_t id) {
    CMapObjectManager* manager = id != 0 ? GetMapObjectManager() : nullptr;
    MapObjectTables* tables = manager != nullptr && manager->IsCreated() ? manager->GetTables() : nullptr;
    if (tables == nullptr) return nullptr;
    for (TBoxInfo& box : tables->tboxes.records) {
        if (box.id == id) return &box;
    }
    return nullptr;
}

// The opened mark is not consulted, so every call counts again; call it once per opening.
void OpenTreasureBox(uint32_t id) {
    TBoxInfo* box = FindTBox(id);
    const auto* config = LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    const OneplaceBoxRecord* record = box != nullptr && config != nullptr ? config->FindTreasureBox(box->id) : nullptr;
    if (record == nullptr) return;
    box->opened = 1;
    CGDDPlayData* play = TBoxPlayData();
    if (play != nullptr && (box->boxType == 1 || box->boxType == 2)) {
        uint16_t& opened = play->m_Permanent.m_GetTBox;
        if (opened < kOpenedBoxesCap) ++opened;
        // The trophy test also runs when the counter already stands at its cap of 9999.
        CheckTrophyConditions(kBoxTrophyKind, false, opened, 0, false);
    } else if (play != nullptr && box->boxType == kItemSpotKind) {
        CPlayData::AddCappedCount(play->m_Permanent.m_GetKiraKira, 1);  // a picked item spot
    }
    if (GetRandomDungeonFloor() != nullptr) {
        const FloorObjectEntry* entry = FloorBoxEntry(record->id);
        // A box without a floor entry stays marked and counted, but no flag remembers it.
        if (entry == nullptr) return;
        char name[32];
        // The index is padded to two digits: 7 gives "random_dungeon_tbox_07".
        std::snprintf(name, sizeof(name), "random_dungeon_tbox_%02d", entry->index);
        const uint32_t flag = varo::CalcNameHash(name);
        SetTempMapBitFlag(&flag, 1);
        return;
    }
    const CScnGameWorld* world = GetScnGameWorld();
    const uint32_t mapId = world != nullptr ? world->GetWorldMapId() : 0;
    SetGlobalTBoxFlag(&mapId, record->value6, 1);
    // The repop flag is written even when the record's value is 0, under the same value6 as the
    // opened flag.
    SetGlobalRepopTBoxFlag(&mapId, record->value6, record->flag7);
}

}  // namespace vesk

// Opening a treasure box: the opened mark, the play counters and trophies, and where the opened
// state is remembered (the floor's "random_dungeon_tbox_%02d" map flag, or the map's bits); the
// item spots picked up underfoot.
#include "game/map/gimmicks/tbox_open.h"

#include <cstdio>

#include "engine/foundation/hash.h"
#include "game/data/loaded_table.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/money_queries.h"
#include "game/world/party/field_party.h"
#include "game/world/objects/map_object.h"
#include "game/world/trigger_scripts.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/data/maps/oneplace_config.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/play_data.h"

namespace vesk {

namespace tbox_open_detail {

constexpr uint8_t kBoxTrophyKind = 3;
constexpr uint16_t kOpenedBoxesCap = 9999;
constexpr uint8_t kItemSpotKind = 4;

CGDDPlayData* TBoxPlayData() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->playData : nullptr;
}

}  // namespace tbox_open_detail

using namespace tbox_open_detail;

const FloorObjectEntry* FindFloorTBoxEntry(uint32_t id) {
    if (GetRandomDungeonFloor() == nullptr) return nullptr;
    for (FloorArray array : {kFloorBoxes, kFloorLockedBoxes, kFloorGathering}) {
        if (const FloorObjectEntry* entry = FindFloorEntryById(array, id)) return entry;
    }
    return nullptr;
}

const OneplaceBoxRecord* FindOneplaceTBoxRecord(uint32_t id) {
    const auto* config = LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    return config != nullptr ? config->FindTreasureBox(id) : nullptr;
}

bool GetMapTBoxFlag(uint32_t mapId, uint16_t flag) { return GetGlobalTBoxFlag(&mapId, flag); }
void SetMapTBoxFlag(uint32_t mapId, uint16_t flag, bool value) { SetGlobalTBoxFlag(&mapId, flag, value ? 1 : 0); }
bool GetMapRepopTBoxFlag(uint32_t mapId, uint16_t flag) { return GetGlobalRepopTBoxFlag(&mapId, flag); }
void SetMapRepopTBoxFlag(uint32_t mapId, uint16_t flag, bool value) {
    SetGlobalRepopTBoxFlag(&mapId, flag, value ? 1 : 0);
}

// Id 0 is refused up front because it marks a free record: without that test the search would hand
// back the first empty slot as if it were a box.
TBoxInfo* FindTBox(uint32_t id) {
    CMapObjectManager* manager = id != 0 ? GetMapObjectManager() : nullptr;
    MapObjectTables* tables = manager != nullptr && manager->IsCreated() ? manager->GetTables() : nullptr;
    if (tables == nullptr) return nullptr;
    for (TBoxInfo& box : tables->tboxes.records) {
        if (box.id == id) return &box;
    }
    return nullptr;
}

TBoxTable* FindTBoxTableOf(const TBoxInfo& box, uint32_t* index) {
    CMapObjectManager* manager = GetMapObjectManager();
    MapObjectTables* tables = manager != nullptr && manager->IsCreated() ? manager->GetTables() : nullptr;
    // A missing table and a box that is not one of its records both end as kNoIndex, so one test
    // covers both; `*index` is written only on success.
    const uint32_t at = tables != nullptr ? tables->tboxes.IndexOf(box) : TBoxTable::kNoIndex;
    if (at == TBoxTable::kNoIndex) return nullptr;
    *index = at;
    return &tables->tboxes;
}

void OpenTreasureBox(uint32_t id) {
    TBoxInfo* box = FindTBox(id);
    const OneplaceBoxRecord* record = box != nullptr ? FindOneplaceTBoxRecord(box->id) : nullptr;
    if (record == nullptr) return;
    box->opened = 1;
    CGDDPlayData* play = TBoxPlayData();
    // Kinds 1 and 2 raise the box counter and kind 4 the item spot counter; a dungeon's kind 7 is
    // marked opened without being counted.
    if (play != nullptr && (box->boxType == 1 || box->boxType == 2)) {
        uint16_t& opened = play->m_Permanent.m_GetTBox;
        // From 9998 the count becomes 9999 and then stays there; the trophy test still runs at the
        // cap, with 9999.
        if (opened < kOpenedBoxesCap) ++opened;
        CheckTrophyConditions(kBoxTrophyKind, false, opened, 0, false);
    } else if (play != nullptr && box->boxType == kItemSpotKind) {
        CPlayData::AddCappedCount(play->m_Permanent.m_GetKiraKira, 1);  // a picked item spot
    }
    // On a dungeon floor the function returns before the map's bits are touched. A box the floor
    // does not list keeps its opened mark and count, but no flag remembers it.
    if (GetRandomDungeonFloor() != nullptr) {
        const FloorObjectEntry* entry = FindFloorTBoxEntry(record->id);
        if (entry == nullptr) return;
        char name[32];
        // Entry 7 gives "random_dungeon_tbox_07". FloorBoxOpened builds the same text to read the
        // flag back, so the two formats must change together. The 20 fixed characters, up to 11
        // for an int and the terminator just fit the 32 bytes.
        std::snprintf(name, sizeof(name), "random_dungeon_tbox_%02d", entry->index);
        const uint32_t flag = varo::CalcNameHash(name);
        SetTempMapBitFlag(&flag, 1);
        return;
    }
    const CScnGameWorld* world = GetScnGameWorld();
    const uint32_t mapId = world != nullptr ? world->GetWorldMapId() : 0;
    SetMapTBoxFlag(mapId, record->value6, true);
    // Written even when false, so an earlier opening cannot leave the bit set; SetupTreasureBoxes
    // reads it to decide whether both bits are cleared.
    SetMapRepopTBoxFlag(mapId, record->value6, record->flag7 != 0);
}

namespace tbox_open_detail {

constexpr uint8_t kInfoMoney = 2;
constexpr uint8_t kInfoItemGot = 14;
constexpr uint8_t kInfoInventoryFull = 1;
constexpr uint8_t kTriggerItemSpot = 72;
// The spot's first spare value marks the full-inventory notice given while the leader stays on it.
constexpr float kFullNoticeGiven = 1.0f;
constexpr float kFullNoticeNone = -1.0f;

// Left squared to spare the root, so it must be compared with a squared reach, such as 0.81 for
// 0.9. Height counts like the ground distance.
float SpotDistanceSq(const varo::TVector3& a, const varo::TVector3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The spot's money or item given: false (the spot stays as it is) when the inventory cannot take
// the item. `args` receives the notice's values.
bool GrantItemSpot(const TBoxInfo& spot, uint32_t (&args)[4], uint32_t* kind) {
    if (spot.money != 0) {
        // The amount of money travels in itemCount; the inventory is not asked, so this branch
        // cannot refuse.
        AddMoney(static_cast<int32_t>(spot.itemCount));
        *kind = kInfoMoney;
        args[0] = spot.itemCount;
        return true;
    }
    args[0] = spot.itemId;
    args[1] = spot.itemCount;
    if (spot.itemId == 0 || !CanAddItemToInventory(spot.itemId, spot.itemCount)) {
        *kind = kInfoInventoryFull;
        return false;
    }
    ResolveItemGrant(spot.itemId, spot.itemCount, nullptr);
    *kind = kInfoItemGot;
    return true;
}

}  // namespace tbox_open_detail

bool PickUpItemSpots(CScnGameWorld& world) {
    const MapObject* leader = FindControlledMember(world);
    MapObjectTables* tables = world.GetMapObjects().IsCreated() ? world.GetMapObjects().GetTables() : nullptr;
    if (leader == nullptr || tables == nullptr) return false;
    const float reachSq = world.GetSceneState().shipRiding != 0 ? kItemSpotShipReachSq : kItemSpotReachSq;
    for (TBoxInfo& spot : tables->tboxes.records) {
        if (spot.id == 0 || spot.boxType != kItemSpotKind || spot.opened != 0) continue;
        // Stepping out of reach re-arms the full-inventory notice for the next visit; a spot
        // exactly at the reach still counts as underfoot.
        if (SpotDistanceSq(leader->position, spot.position) > reachSq) {
            spot.values[0] = kFullNoticeNone;
            continue;
        }
        uint32_t args[4] = {};
        uint32_t kind = 0;
        if (!GrantItemSpot(spot, args, &kind)) {
            // The first refusal sets values[0] to 1, so later frames on the spot try the grant
            // again without a second notice, and the pick-up succeeds once there is room.
            if (spot.values[0] != kFullNoticeGiven) PushWorldInfoMessage(world, kind, args, 0);
            spot.values[0] = kFullNoticeGiven;
            continue;
        }
        const uint32_t itemId = spot.itemId;
        PushWorldInfoMessage(world, kind, args, 0);
        // The opened mark set here makes the loop skip this spot from now on; without it the same
        // money or item would be granted again next frame.
        OpenTreasureBox(spot.id);
        // Returning at the first queued trigger leaves other spots in reach for a later call. If
        // the trigger is not queued, the pick-up still stands and the walk goes on.
        if (QueueTriggerCommand(world, kTriggerItemSpot, itemId, 0)) return true;
    }
    return false;
}

}  // namespace vesk

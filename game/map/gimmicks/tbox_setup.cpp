// The treasure boxes of a map's set-up (see tbox_setup.h).
#include "game/map/gimmicks/tbox_setup.h"

#include <cstdio>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "game/data/events/event_condition.h"
#include "game/data/items/item_config.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/oneplace_config.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/map/gimmicks/tbox_open.h"
#include "game/save/access/area_path_queries.h"
#include "game/save/access/drop_queries.h"
#include "game/save/access/item_draws.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"

namespace vesk {

using varo::operator""_h;

namespace tbox_setup_detail {

constexpr uint32_t kClosedMotion = "立ち1L"_h;
constexpr uint32_t kOpenedMotion = "立ち2L"_h;
constexpr uint32_t kAddedMotion = "立ち1加算1"_h;
constexpr uint32_t kMoneyItem = "money"_h;
constexpr uint32_t kBoxObjectKind = 2;
constexpr uint8_t kKindLockedBox = 2;
constexpr uint8_t kKindKeptSpot = 4;
constexpr uint8_t kKindDungeonBox = 7;
// The weight factor of a kept spot's draw by the game's difficulty (0 to 2).
constexpr float kDifficultyRates[3] = {1.0f, 1.0f, 1.0f};

// Kinds 3 to 6 are spots on the ground: SetupTreasureBoxes gives them a table record but no map
// object. Kind 7 lies outside the range and is a box with a model again.
bool IsItemSpot(uint8_t kind) { return kind >= 3 && kind <= 6; }

uint32_t BoxModel(uint8_t kind) {
    if (kind == kKindLockedBox) return "ob00021"_h;
    if (kind == kKindDungeonBox) return "ob00022"_h;
    return "ob00020"_h;
}

float DifficultyRate() {
    const GameDataTableSet* data = GetGameDataContainer();
    const uint8_t level = data != nullptr ? data->playData.m_Permanent.m_GameDifficulty : 0;
    // A level above 2, or no game data, takes the first rate instead of reading past the table.
    return kDifficultyRates[level < 3 ? level : 0];
}

// The floor's box flag: the temporary map bit "random_dungeon_tbox_%02d" of the entry's number.
// A number past the bit set reads as not opened.
bool FloorBoxOpened(const FloorObjectEntry* entry) {
    if (entry == nullptr) return false;
    char name[32];
    std::snprintf(name, sizeof name, "random_dungeon_tbox_%02d", entry->index);
    const uint32_t flag = varo::CalcNameHash(name);
    return GetTempMapBitFlag(&flag);
}

// The stand motions of a box: closed or opened, and a dungeon box's added layer.
void SetBoxMotions(CMapObjectManager& objects, const TBoxInfo& box) {
    CMapObjectManager::MotionRequest request;
    request.motion = box.opened != 0 ? kOpenedMotion : kClosedMotion;
    objects.SetMapObjectEntry(box.objectHandle, request);
    if (box.boxType != kKindDungeonBox) return;
    request.motion = kAddedMotion;
    request.slot = 1;
    objects.SetMapObjectEntry(box.objectHandle, request);
}

uint32_t CreateBoxObject(CMapObjectManager& objects, const TBoxInfo& box) {
    char name[MapObject::kNameSize];
    // Id 0x1a2b gives "tbox_00001a2b"; the id keeps the names apart, since the set-up places an id
    // once.
    std::snprintf(name, sizeof name, "tbox_%08x", box.id);
    MAP_OBJECT_DESC desc;
    desc.name = name;
    desc.modelHash = BoxModel(box.boxType);
    desc.kind = kBoxObjectKind;
    desc.group = kPlacedObjectGroup;
    desc.flags0 = 0x18;
    desc.flags1 = 0x02;
    const uint32_t handle = objects.CreateMapObject(desc);
    // Creation returns only a handle, so the object is looked up to be positioned; when that
    // fails, 0 tells the caller there is no object.
    MapObject* object = objects.FindMapObjectByHandle(handle);
    if (object == nullptr) return 0;
    object->position = box.position;
    object->rotation = varo::TVector3(box.yaw, box.yaw, box.yaw);
    return handle;
}

// The id of the map piece under an item spot (a ground probe 3 units long); 0 when none answers.
uint32_t FindSpotActor(const varo::TVector3& position) {
    varo::IMapActorController* actors = varo::GetMapActorController();
    if (actors == nullptr) return 0;
    varo::MapActorQuery query;
    query.position[0] = position.x;
    query.position[1] = position.y;
    query.position[2] = position.z;
    query.flags = 1;
    query.rayLength = 3.0f;
    query.groupMask = 0x101;
    varo::MapActorResult result;
    return actors->CalcActorAtQuery(&result, query) ? result.mapId : 0;
}

// Takes id 0 as well, unlike FindTBox: it then returns the first free record, which is how the
// set-up gets its slot. Null for id 0 means the table is full.
TBoxInfo* FindBoxRecord(MapObjectTables& tables, uint32_t id) {
    for (TBoxInfo& box : tables.tboxes.records) {
        if (box.id == id) return &box;
    }
    return nullptr;
}

}  // namespace tbox_setup_detail

using namespace tbox_setup_detail;

void TBoxBuiltCallback(MapObject&, varo::CObject* engineObject, void* data) {
    if (engineObject == nullptr || data == nullptr) return;
    uint32_t index = 0;
    // A pointer that is not one of the current table's records is ignored. The object is kept as a
    // search handle, not a pointer, and UpdateTBoxReservations looks it up again whenever it needs
    // the model.
    if (TBoxTable* boxes = FindTBoxTableOf(*static_cast<TBoxInfo*>(data), &index)) {
        boxes->builtObject[index] = engineObject->GetSearchHandle();
        boxes->held[index] = 1;  // however it came to be built, the range pass lets it go far away
    }
}

void RequestTBoxModel(CMapObjectManager& objects, const TBoxInfo& box) {
    if (!objects.UnloadMapObject(box.objectHandle)) return;
    SetBoxMotions(objects, box);
}

void ReleaseTBox(CMapObjectManager& objects, TBoxInfo& box) {
    // The object goes first, because resetting the record loses the handle needed to delete it.
    if (box.objectHandle != 0) objects.DeleteMapObject(box.objectHandle);
    MapObjectTables* tables = objects.IsCreated() ? objects.GetTables() : nullptr;
    if (tables != nullptr) {
        tables->tboxes.Free(box);  // a record of another table is only reset
    } else {
        box = TBoxInfo{};
    }
}

// Works in two passes: placed boxes whose record is gone or whose condition fails are released,
// then configured records not yet in the table are drawn and placed. Boxes that stay keep their
// contents, so a repeated call does not draw them anew.
void SetupTreasureBoxes(CMapObjectManager& objects, MapObjectTables& tables, uint32_t mapId) {
    const auto* items = LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    if (items == nullptr) return;
    for (TBoxInfo& box : tables.tboxes.records) {
        if (box.id == 0 || box.objectHandle == 0) continue;
        // Item spots have no object and never get this far. While the one-place table is not
        // loaded this lookup finds nothing, so the boxes with an object are all released before
        // the function returns further down.
        const OneplaceBoxRecord* record = FindOneplaceTBoxRecord(box.id);
        if (record == nullptr || !EvaluateCondition(record->condition)) ReleaseTBox(objects, box);
    }
    const auto* oneplace = LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    if (oneplace == nullptr) return;
    const bool inDungeon = GetRandomDungeonFloor() != nullptr;
    for (uint32_t r = 0; r < oneplace->m_boxes.GetCount(); ++r) {
        const OneplaceBoxRecord& record = oneplace->m_boxes.Data()[r];
        if (record.id == 0 || !EvaluateCondition(record.condition)) continue;
        const uint8_t kind = record.value4;
        // Besides boxes kept from an earlier call, this stops a second configuration record with
        // the same id from taking another slot.
        if (TBoxInfo* placed = FindBoxRecord(tables, record.id)) {
            // An effect that ended meanwhile is made again by the range pass.
            if (placed->effectHandle != 0 && placed->opened == 0 && varo::GetEffectObject(placed->effectHandle) == nullptr)
                placed->effectHandle = 0;
            continue;
        }
        const FloorObjectEntry* entry = inDungeon ? FindFloorTBoxEntry(record.id) : nullptr;
        if (inDungeon && entry == nullptr) continue;
        ITEM_DRAW_RESULT drawn;
        uint16_t dungeonEntry = 0xFFFF;
        if (inDungeon && kind == kKindDungeonBox) {
            // A floor's orb box holds what the floor's gathered orbs reach in the dungeon's table.
            RD_TREASURE_DRAW treasure;
            const RandomDungeonFloor* floor = GetRandomDungeonFloor();
            // Zero or less counts as no orbs: cast directly, -3 would become 4294967293.
            const uint32_t orbs = floor != nullptr && floor->momodama > 0 ? static_cast<uint32_t>(floor->momodama) : 0u;
            if (DrawRandomDungeonTreasure(orbs, treasure)) {
                drawn.itemId = treasure.itemId;
                drawn.count = treasure.count;
                dungeonEntry = static_cast<uint16_t>(treasure.entry);
            }
        } else {
            ITEM_TABLE_DRAW request;
            request.commonTable1 = record.value5;
            request.mapTable1 = record.value5;
            if (kind == kKindKeptSpot) request.factor1 = DifficultyRate();
            // A failed draw is replaced by the default result, so nothing half-filled reaches the
            // box, which is still placed.
            if (!DrawFromItemTables(request, drawn)) drawn = ITEM_DRAW_RESULT{};
        }
        TBoxInfo* slot = FindBoxRecord(tables, 0);
        // A full table ends the whole set-up: the configuration records after this one are not
        // placed either.
        if (slot == nullptr) return;
        // A new box starts with nothing reserved, built or held, whatever a reset left there.
        tables.tboxes.ClearFrameState(tables.tboxes.IndexOf(*slot));
        // Must be read before the repop step clears the bits. In a dungeon the floor's flag
        // decides for every kind; elsewhere kind 4 is never taken as opened, so a newly placed one
        // starts closed.
        const bool opened = inDungeon ? FloorBoxOpened(entry)
                                      : kind != kKindKeptSpot && GetMapTBoxFlag(mapId, record.value6);
        // A picked spot of kind 3, 5 or 6 is not placed, while an opened box goes on and stands
        // open. The slot's id is still 0 here, so it stays free for the next record.
        if (opened && IsItemSpot(kind) && kind != kKindKeptSpot) continue;
        const LayoutPoint* group = FindLayoutGroup(record.nameHash);
        if (group == nullptr) continue;
        TBoxInfo box;
        if (group->kind != 0) {
            if (const AreaShape* shape = FindLayoutGroupOnly(record.nameHash)) box.shape = *shape;
        }
        box.id = record.id;
        box.position = varo::TVector3(group->x, group->y, group->z);
        box.yaw = group->yaw;
        // The floor's own position and yaw replace those of the layout group, yet the group must
        // exist: without one the record was already skipped.
        if (entry != nullptr) {
            box.position = varo::TVector3(entry->position[0], entry->position[1], entry->position[2]);
            box.yaw = entry->position[3];
        }
        box.boxType = kind;
        box.itemId = drawn.itemId;
        box.itemCount = drawn.count;
        // A money draw of 500 gives money 1 and itemCount 500, which GrantItemSpot adds as an
        // amount.
        box.money = drawn.itemId == kMoneyItem ? 1 : 0;
        // With no item, or one the configuration does not know, both marks below stay 0.
        const ItemHeader* item = drawn.itemId != 0 ? items->FindItem(drawn.itemId) : nullptr;
        box.equipment = item != nullptr && item->kind == 20 ? 1 : 0;
        box.collection = item != nullptr && (item->kind == 30 || item->kind == 40) ? 1 : 0;
        if (kind == kKindDungeonBox) box.dungeonEntry = dungeonEntry;
        // A reopening box arrives with both bits set: `opened` is already true, so it stands open
        // now while the bits go to 0, and the next set-up that places it reads 0.
        if (!inDungeon && GetMapRepopTBoxFlag(mapId, record.value6)) {
            // Opened this time, closed the next time the map is set up.
            SetMapRepopTBoxFlag(mapId, record.value6, false);
            SetMapTBoxFlag(mapId, record.value6, false);
        }
        box.opened = opened ? 1 : 0;
        if (IsItemSpot(kind)) {
            // The map piece the spot stands on: its sparkle shows only while that piece does.
            if (const uint32_t actor = FindSpotActor(box.position); actor != 0) {
                box.mapId = mapId;
                box.areaId = actor;
            }
            *slot = box;
            continue;
        }
        *slot = box;
        slot->objectHandle = CreateBoxObject(objects, *slot);
        if (slot->objectHandle == 0) continue;
        SetBoxMotions(objects, *slot);
        if (MapObject* object = objects.FindMapObjectByHandle(slot->objectHandle)) {
            object->buildCallback = &TBoxBuiltCallback;
            // The callback gets the table record's address, which outlives this loop; the local
            // `box` would be gone when the model is built, and it has no index in the table.
            object->buildCallbackData = slot;
        }
    }
}

}  // namespace vesk

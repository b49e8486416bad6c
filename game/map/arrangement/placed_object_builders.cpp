// The placed monuments, funya jizo statues, teleport spots and dungeon floor objects (see
// placed_object_builders.h).
#include "game/map/arrangement/placed_object_builders.h"

#include <cstdio>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "game/data/events/event_condition.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/oneplace_config.h"
#include "game/data/dungeon/random_dungeon_entrance_config.h"
#include "game/data/maps/tele_spot_config.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/access/area_path_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/map/map_queries.h"

namespace vesk {

using varo::operator""_h;

namespace placed_object_builders_detail {

constexpr uint32_t kStandMotion = "状態普通1L"_h;
// Used by the funya jizo statues, the entrance doors and the dungeon floor objects alike; the
// monuments are the ones that play the motion above.
constexpr uint32_t kStatueMotion = "立ち1L"_h;
constexpr uint32_t kMonumentEffect = "ee03060"_h;
constexpr uint32_t kFunyaJizoEffect = "ee03100"_h;
constexpr uint32_t kHealingStatueEffect = "ee39020"_h;
constexpr uint32_t kAttachNode = "c_gbl"_h;
constexpr uint32_t kMonumentKind = 0x20000;
// Passed as the object kind for statues, entrance doors and floor objects, so a change here
// reaches three of the set-up passes below and not just the statues.
constexpr uint32_t kStatueKind = 0x80000;

// The held glow effect of a placement, attached to the object when it is given; 0 when none
// could be made.
uint32_t CreateHeldEffect(uint32_t effectId, varo::CObject* engineObject) {
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = effectId;
    varo::CEffectObjComponent* component = varo::CreateEffect(request);
    varo::CObject* effect = component != nullptr ? component->GetObject() : nullptr;
    // Component, object and search handle can each be missing, and all three cases end as 0, the
    // value the slots use for "no effect". The handle is therefore tested before anything is done
    // with it.
    if (effect == nullptr || effect->GetSearchHandle() == 0) return 0;
    const uint32_t handle = effect->GetSearchHandle();
    if (varo::IEffectController* controller = varo::GetEffectController()) controller->SetFadeOut(handle, 0.0f);
    // The link is made through the object's name hash and the node hash. Without an object the
    // effect stays unattached, but its handle is still returned so that the slot can keep track of
    // it.
    if (engineObject != nullptr) effect->SetAttachKey(engineObject->GetNameCrc(), kAttachNode);
    return handle;
}

// A field object for a placement: named, its model asked for, standing at the record's place
// with every rotation angle at its yaw and playing the stand motion. 0 when the table is full.
uint32_t CreatePlacedObject(CMapObjectManager& objects, const char* name, uint32_t model, uint32_t kind,
                            const LayoutInfoBase& layout, uint32_t motion) {
    MAP_OBJECT_DESC desc;
    desc.name = name;
    desc.modelHash = model;
    desc.kind = kind;
    desc.group = kPlacedObjectGroup;
    desc.flags0 = 0x08;
    desc.flags1 = 0x02;
    const uint32_t handle = objects.CreateMapObject(desc);
    // Success is judged by looking the object up again, not by the handle's value. A caller that
    // gets 0 must leave its slot free, since a slot with an id but no object would block that
    // record in later passes.
    MapObject* object = objects.FindMapObjectByHandle(handle);
    if (object == nullptr) return 0;
    object->position = layout.position;
    object->rotation = varo::TVector3(layout.yaw, layout.yaw, layout.yaw);
    objects.UnloadMapObject(handle);
    // The motion is requested by handle after the place has been set, so the object pointer from
    // the lookup is not used again past the calls to the manager.
    CMapObjectManager::MotionRequest request;
    request.motion = motion;
    objects.SetMapObjectEntry(handle, request);
    return handle;
}

// Stores the callback and a raw pointer that is handed back when the object is built, which can be
// after the set-up pass has returned. `data` must therefore outlive the pass: callers give the
// table slot and not their local record. A handle that finds no object is ignored.
void SetBuildCallback(CMapObjectManager& objects, uint32_t handle, MapObjectBuildCallback callback, void* data) {
    if (MapObject* object = objects.FindMapObjectByHandle(handle)) {
        object->buildCallback = callback;
        object->buildCallbackData = data;
    }
}

// The layout group's place (and its area when it has a shape) into the record; false when the
// group is missing.
bool FillFromLayoutGroup(LayoutInfoBase& record, uint32_t groupId) {
    const LayoutPoint* group = FindLayoutGroup(groupId);
    if (group == nullptr) return false;
    // A shape is looked up just for groups with a nonzero kind. If the lookup gives none, the
    // record keeps its default shape, while place and yaw below are still taken from the group and
    // the result is still true.
    if (group->kind != 0) {
        if (const AreaShape* shape = FindLayoutGroupOnly(groupId)) record.shape = *shape;
    }
    record.position = varo::TVector3(group->x, group->y, group->z);
    record.yaw = group->yaw;
    return true;
}

// A 1.0 box at a point: the area of placements whose layout gives no shape.
AreaShape UnitBoxAt(const varo::TVector3& at, float yaw) {
    // The braces zero the fields that are not set here, so the box carries no leftover values for
    // the members that its kind does not use.
    AreaShape box{};
    box.kind = AreaShape::kBox;
    box.x = at.x;
    box.y = at.y;
    box.z = at.z;
    box.yaw = yaw;
    box.a = box.b = box.c = 1.0f;
    return box;
}

// The set-up passes call this before placing a record. It is what stops a record that survived the
// drop pass, or an id that occurs twice in the data, from getting a second slot.
template <class Table, class Pred>
bool AnySlot(const Table& table, Pred pred) {
    for (const auto& record : table.records) {
        if (pred(record)) return true;
    }
    return false;
}

// A slot is free when its id is 0, which is why the passes skip data records with id 0: such a
// record would fill a slot that still counts as free. Null means that the table is full.
template <class Table>
auto* FirstFreeSlot(Table& table) {
    // Taking the type from an element lets the one template serve the different slot tables while
    // still giving the deduced return type a typed null.
    decltype(&table.records[0]) found = nullptr;
    for (auto& record : table.records) {
        if (record.id == 0) {
            found = &record;
            break;
        }
    }
    return found;
}

// The object is deleted first because the reset wipes the handle that names it. The fresh record
// has id 0 again, which hands the slot back to FirstFreeSlot.
template <class Record>
void ReleasePlacedSlot(CMapObjectManager& objects, Record& record) {
    if (record.objectHandle != 0) objects.DeleteMapObject(record.objectHandle);
    record = Record{};
}

// A slot can hold the handle of an effect that has already ended, so a nonzero handle alone proves
// nothing; the effect has to be found by it. Zero is sorted out before the lookup.
bool StillExists(uint32_t effect) {
    return effect != 0 && varo::GetEffectObject(effect) != nullptr;
}

}  // namespace placed_object_builders_detail

using namespace placed_object_builders_detail;

void ReleaseMonument(CMapObjectManager& objects, MonuInfo& monument) { ReleasePlacedSlot(objects, monument); }

void ReleaseFunyaJizo(CMapObjectManager& objects, FunyaJizoInfo& statue) { ReleasePlacedSlot(objects, statue); }

// Runs once the engine object exists, because the effect needs that object's name hash to attach.
// `data` is cast back without a check of its type, so it must be the MonuInfo slot that
// SetupMonuments registered.
void MonumentBuiltEffect(MapObject&, varo::CObject* engineObject, void* data) {
    if (data == nullptr) return;
    auto* monument = static_cast<MonuInfo*>(data);
    monument->effectHandle = CreateHeldEffect(kMonumentEffect, engineObject);
}

// `data` must be a FunyaJizoInfo slot. Once a nonzero handle is stored here, the second loop of
// SetupFunyaJizo takes over and renews the effect when it has ended.
void FunyaJizoBuiltEffect(MapObject&, varo::CObject* engineObject, void* data) {
    if (data == nullptr) return;
    auto* statue = static_cast<FunyaJizoInfo*>(data);
    statue->effectHandle = CreateHeldEffect(kFunyaJizoEffect, engineObject);
}

void RandomDungeonStatueBuiltEffect(MapObject&, varo::CObject* engineObject, void* data) {
    if (data == nullptr) return;
    auto* object = static_cast<RandomDungeonObjInfo*>(data);
    // SetupRandomDungeonObjects registers this callback without looking at the object's type, so
    // the doors arrive here too. They leave at this test and their effect handle stays as it was.
    if (object->objectType != RandomDungeonObjInfo::kHealStation) return;
    object->effectHandle = CreateHeldEffect(kHealingStatueEffect, engineObject);
}

// Works in two passes, and the order matters: dropping comes first so that the slots it frees can
// be filled in the same call. Survivors keep their slot, object and effect handle, which makes the
// function fit to be run again when conditions change.
void SetupMonuments(CMapObjectManager& objects, MapObjectTables& tables) {
    const auto* oneplace = LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    for (MonuInfo& slot : tables.monuments.records) {
        if (slot.objectHandle == 0) continue;
        // Without the config table the record is null for each slot, so the loop releases all the
        // placed monuments before the function returns below.
        const OneplaceMonumentRecord* record = oneplace != nullptr ? oneplace->FindMonument(slot.id) : nullptr;
        if (record == nullptr || !EvaluateCondition(record->condition)) ReleaseMonument(objects, slot);
    }
    if (oneplace == nullptr) return;
    for (uint32_t i = 0; i < oneplace->m_monuments.GetCount(); ++i) {
        const OneplaceMonumentRecord& record = *oneplace->m_monuments.At(static_cast<int32_t>(i));
        if (record.id == 0 || !EvaluateCondition(record.condition)) continue;
        // Skips records that kept their slot above. Without this test a second run would create
        // the same monument again under the same object name.
        if (AnySlot(tables.monuments, [&](const MonuInfo& s) { return s.id == record.id; })) continue;
        MonuInfo* slot = FirstFreeSlot(tables.monuments);
        // No later record could find a slot either, so the pass ends here. A missing layout group
        // or a failed object, by contrast, skips just the one record.
        if (slot == nullptr) return;
        // The record is put together in a local and copied into the slot at the very end, so that
        // a step that fails half-way leaves the slot free.
        MonuInfo placed;
        if (!FillFromLayoutGroup(placed, record.nameHash)) continue;
        placed.id = record.id;
        char name[MapObject::kNameSize];
        // The id is written as eight hex digits, so id 0x1a2b gives "monu_00001a2b". snprintf cuts
        // a longer text to the buffer's size.
        std::snprintf(name, sizeof name, "monu_%08x", record.id);
        placed.objectHandle = CreatePlacedObject(objects, name, "ob00040"_h, kMonumentKind, placed, kStandMotion);
        if (placed.objectHandle == 0) continue;  // the object table is full: the slot stays free
        *slot = placed;
        // Must follow the copy and must pass the slot. The callback writes the effect handle
        // through this pointer: `placed` is gone after this iteration, and a copy made afterwards
        // would overwrite the stored handle.
        SetBuildCallback(objects, slot->objectHandle, &MonumentBuiltEffect, slot);
    }
}

// Runs three loops in a fixed order: drop slots and refresh the opened state, renew the glow of
// statues still closed, then place new ones. The second loop relies on the state that the first
// has just read.
void SetupFunyaJizo(CMapObjectManager& objects, MapObjectTables& tables) {
    const auto* oneplace = LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    for (FunyaJizoInfo& slot : tables.funyaJizos.records) {
        if (slot.objectHandle == 0) continue;
        const OneplaceFunyaJizoRecord* record = oneplace != nullptr ? oneplace->FindFunyaJizo(slot.id) : nullptr;
        if (record == nullptr || !EvaluateCondition(record->condition)) {
            ReleaseFunyaJizo(objects, slot);
            continue;
        }
        // Read again from the game flag on each run, so a statue whose flag was set by other means
        // than its slot is also seen as opened.
        slot.conditionMet = GetGlobalBitFlag(&slot.condition) ? 1 : 0;
    }
    // A statue not yet opened keeps glowing: its effect plays on, or is made again once it ended.
    for (FunyaJizoInfo& slot : tables.funyaJizos.records) {
        // A zero handle means that the build callback has made no effect yet, or could not make
        // one, and such a slot is left alone. An opened statue's effect is not renewed.
        if (slot.effectHandle == 0 || slot.conditionMet != 0) continue;
        if (StillExists(slot.effectHandle)) {
            if (varo::IEffectController* controller = varo::GetEffectController())
                controller->SetFadeOut(slot.effectHandle, 0.0f);
            continue;
        }
        const MapObject* object = objects.FindMapObjectByHandle(slot.objectHandle);
        // The object may be gone or not yet built, and then the effect is made without an
        // attachment. If no effect can be made the handle becomes 0, and later runs pass this slot
        // over at the test above.
        slot.effectHandle = CreateHeldEffect(kFunyaJizoEffect, object != nullptr ? FindMapObjectCharaObject(*object) : nullptr);
    }
    if (oneplace == nullptr) return;
    for (uint32_t i = 0; i < oneplace->m_funyaJizos.GetCount(); ++i) {
        const OneplaceFunyaJizoRecord& record = *oneplace->m_funyaJizos.At(static_cast<int32_t>(i));
        if (record.id == 0 || !EvaluateCondition(record.condition)) continue;
        if (AnySlot(tables.funyaJizos, [&](const FunyaJizoInfo& s) { return s.id == record.id; })) continue;
        FunyaJizoInfo* slot = FirstFreeSlot(tables.funyaJizos);
        if (slot == nullptr) return;
        FunyaJizoInfo placed;
        if (!FillFromLayoutGroup(placed, record.nameHash)) continue;
        placed.id = record.id;
        for (uint32_t k = 0; k < 3; ++k) placed.dataWords[k] = record.values[k];
        placed.dataByte = record.value6;
        placed.condition = record.value7;  // the flag that records the opening
        // Reads the flag through the hash just copied into the record. The result has to be known
        // before the object is made, because it decides below whether the statue gets a glow.
        placed.conditionMet = GetGlobalBitFlag(&placed.condition) ? 1 : 0;
        char name[MapObject::kNameSize];
        std::snprintf(name, sizeof name, "funya_jizo_%08x", record.id);
        placed.objectHandle = CreatePlacedObject(objects, name, "ob00030"_h, kStatueKind, placed, kStatueMotion);
        if (placed.objectHandle == 0) continue;
        *slot = placed;
        // A statue that is already open gets no callback, so no effect is made for it and its
        // handle stays 0.
        if (slot->conditionMet == 0) SetBuildCallback(objects, slot->objectHandle, &FunyaJizoBuiltEffect, slot);
    }
}

namespace placed_object_builders_detail {

// Whether the spot is listed in the map's run of spots.
bool SpotOnMap(const GDSTeleSpot& spots, uint32_t mapId, uint32_t spotId) {
    // Map id 0 stands for no map here and is not looked up, so no spot belongs to it.
    const TELE_SPOT_MAP_INFO* map = mapId != 0 ? spots.FindTeleSpotMap(mapId) : nullptr;
    if (map == nullptr) return false;
    for (uint32_t i = 0; i < map->count; ++i) {
        const TELE_SPOT_MAP_DATA* entry = spots.GetMapSpotHash(map, i);
        // An entry that cannot be fetched is stepped over and does not end the search.
        if (entry != nullptr && entry->spotHash == spotId) return true;
    }
    return false;
}

// The order matters: the null test guards the reads after it, so the caller can pass a failed
// lookup straight in. The last term is the flag that ActivateTeleSpot sets, so an activated spot
// loses its slot on the next SetupTeleSpots and is not placed again while the flag stays set.
bool SpotWanted(const GDSTeleSpot& spots, const TELE_SPOT_INFO* spot, uint32_t mapId) {
    return spot != nullptr && SpotOnMap(spots, mapId, spot->id) && EvaluateCondition(spot->condition) &&
           !GetGlobalBitFlag(&spot->flagNameHash);
}

}  // namespace placed_object_builders_detail

// Teleport spots have no field object, so dropping one is a plain reset of the slot and there is
// nothing to delete. As in the other passes, dropping runs before filling so that freed slots can
// be used at once.
void SetupTeleSpots(MapObjectTables& tables, uint32_t mapId) {
    const auto* spots = LoadedGameTable<GDSTeleSpot>(GameDataSlot::TeleSpot);
    for (TeleSpotInfo& slot : tables.teleSpots.records) {
        if (slot.id == 0) continue;
        if (spots == nullptr || !SpotWanted(*spots, spots->FindTeleSpot(slot.id), mapId)) {
            slot = TeleSpotInfo{};
            continue;
        }
        // Forgets the handle of an effect that has ended, so that the slot no longer looks as if
        // it had one. A disabled slot keeps its handle as it is.
        if (slot.effectHandle != 0 && slot.disabled == 0 && !StillExists(slot.effectHandle)) slot.effectHandle = 0;
    }
    if (spots == nullptr) return;
    const auto* layouts = LoadedGameTable<GDSLayoutConfig>(GameDataSlot::TeleSpotLayoutConfig);
    for (uint32_t i = 0; i < spots->m_spots.GetCount(); ++i) {
        const TELE_SPOT_INFO* spot = spots->m_spots.At(static_cast<int32_t>(i));
        if (spot->id == 0 || !SpotWanted(*spots, spot, mapId)) continue;
        if (AnySlot(tables.teleSpots, [&](const TeleSpotInfo& s) { return s.id == spot->id; })) continue;
        TeleSpotInfo* slot = FirstFreeSlot(tables.teleSpots);
        if (slot == nullptr) return;
        uint8_t isShape = 0;
        // A missing layout table is treated like a missing layout: the spot is skipped and the
        // slot stays free for the next record.
        const LayoutPoint* layout = layouts != nullptr ? layouts->FindLayoutOrFlag(spot->seventhName, &isShape) : nullptr;
        if (layout == nullptr) continue;
        TeleSpotInfo placed;
        placed.position = varo::TVector3(layout->x, layout->y, layout->z);
        placed.yaw = layout->yaw;
        // The cast to AreaShape is valid just for layouts that the lookup flagged as shapes, so
        // the flag has to be tested before it. A point, or a shape of kind 0, gets the unit box
        // turned by the layout's yaw.
        if (isShape != 0 && layout->kind != 0) {
            placed.shape = *static_cast<const AreaShape*>(layout);
        } else {
            placed.shape = UnitBoxAt(placed.position, placed.yaw);
        }
        placed.id = spot->id;
        *slot = placed;
    }
}

namespace placed_object_builders_detail {

// An entrance placement stands on the map and its condition (when it has one) holds.
bool EntranceWanted(const RandomDungeonEntrance& placement, uint32_t mapId) {
    // A placement without a condition counts as wanted, and the null pointer is not handed to
    // EvaluateCondition. Map id 0 refuses all placements, even those whose own map hash is 0.
    return placement.id != 0 && mapId != 0 && placement.hash2 == mapId &&
           (placement.condition == nullptr || EvaluateCondition(placement.condition));
}

// The door's model: the labyrinth's own door in "s81" and "r11", else the door of the map's kind.
uint32_t EntranceDoorModel(uint32_t mapId) {
    if (mapId == "s81"_h || mapId == "r11"_h) return "ob20010"_h;
    const uint8_t kind = GetMapKind(mapId);
    // For example a map of kind 6 gets "ob00051" and one of kind 2 gets "ob00050". The two maps
    // named above are settled before their kind is asked for.
    return kind == 3 || kind == 6 || kind == 7 ? "ob00051"_h : "ob00050"_h;
}

}  // namespace placed_object_builders_detail

void SetupRandomDungeonEntrances(CMapObjectManager& objects, MapObjectTables& tables, uint32_t mapId) {
    using placed_object_builders_detail::EntranceWanted;
    const auto* placements = LoadedGameTable<GDSRandomDungeonEntrancePlacementConfig>(
        GameDataSlot::RandomDungeonEntrancePlacementConfig);
    // A slot stays while its placement (same id and layout) is on the map and wanted; the object
    // of a dropped slot stays until the map's objects are cleared.
    for (RandomDungeonEntInfo& slot : tables.dungeonEntrances.records) {
        if (slot.id == 0) continue;
        const RandomDungeonEntrance* placement = placements != nullptr ? placements->FindEntrance(slot.id) : nullptr;
        // words[0] holds the layout hash the door was placed with. If the data now gives the same
        // id another layout, the slot is dropped here and the loop below can place the door again
        // at the new spot.
        if (placement == nullptr || placement->hash4 != slot.words[0] || !EntranceWanted(*placement, mapId))
            slot = RandomDungeonEntInfo{};
    }
    if (placements == nullptr) return;
    const auto* layouts =
        LoadedGameTable<GDSLayoutConfig>(GameDataSlot::RandomDungeonEntrancePlacementLayoutConfig);
    const uint32_t model = placed_object_builders_detail::EntranceDoorModel(mapId);
    int32_t door = 0;
    for (uint32_t i = 0; i < placements->m_entrances.GetCount(); ++i) {
        const RandomDungeonEntrance& placement = placements->m_entrances.Data()[i];
        if (!EntranceWanted(placement, mapId)) continue;
        if (AnySlot(tables.dungeonEntrances, [&](const RandomDungeonEntInfo& s) { return s.id == placement.id; }))
            continue;
        RandomDungeonEntInfo* slot = FirstFreeSlot(tables.dungeonEntrances);
        if (slot == nullptr) return;
        uint8_t isShape = 0;
        const LayoutPoint* layout = layouts != nullptr ? layouts->FindLayoutOrFlag(placement.hash4, &isShape) : nullptr;
        if (layout == nullptr) continue;
        RandomDungeonEntInfo placed;
        placed.position = varo::TVector3(layout->x, layout->y, layout->z);
        placed.yaw = layout->yaw;
        // The fallback box is not turned here, unlike that of the teleport spots; the door's own
        // yaw is kept in the record and still turns the object.
        placed.shape = isShape != 0 && layout->kind != 0 ? *static_cast<const AreaShape*>(layout)
                                                         : UnitBoxAt(placed.position, 0.0f);
        placed.id = placement.id;
        placed.words[0] = placement.hash4;
        placed.words[1] = placement.value13;
        placed.word = placement.hash3;
        // Hash 0 means no prohibition and leaves the record's default. A hash that finds no entry
        // gives a null condition, so readers of the slot must be ready for null.
        if (placement.hash14 != 0) {
            const RandomDungeonEntranceProhibit* link = placements->FindProhibit(placement.hash14);
            placed.condition = link != nullptr ? link->condition : nullptr;
        }
        char name[MapObject::kNameSize];
        // The first door of a pass with id 0x12 becomes "rd_ent_door_00000012_0". The number is
        // used up here even when the object then cannot be made, so the numbers in a pass can have
        // gaps.
        std::snprintf(name, sizeof name, "rd_ent_door_%08x_%d", placement.id, door++);
        placed.objectHandle = CreatePlacedObject(objects, name, model, kStatueKind, placed, kStatueMotion);
        if (placed.objectHandle == 0) continue;
        *slot = placed;
    }
}

void SetupRandomDungeonObjects(CMapObjectManager& objects, MapObjectTables& tables) {
    const RandomDungeonManager& dungeon = GetRandomDungeonState();
    const bool active = dungeon.floor != nullptr && dungeon.markers != nullptr;
    // Outside an active dungeon the count is 0, so onFloor finds nothing and the loop below
    // empties all the slots. The marker array is not touched in that case.
    const int32_t count = active ? dungeon.markerCount : 0;
    auto onFloor = [&](uint32_t id) {
        for (int32_t i = 0; i < count; ++i) {
            if (dungeon.markers[i].id == id) return true;
        }
        return false;
    };
    // The object of a dropped slot stays until the map's objects are cleared.
    for (RandomDungeonObjInfo& slot : tables.dungeonObjects.records) {
        if (slot.id != 0 && !onFloor(slot.id)) slot = RandomDungeonObjInfo{};
    }
    // Stands after the drop loop on purpose: leaving a dungeon must still clear its slots.
    if (!active) return;
    const bool labyrinth = dungeon.dungeonId == "r11"_h;
    for (int32_t i = 0; i < count; ++i) {
        const FloorMarker& marker = dungeon.markers[i];
        if (marker.id == 0) continue;
        if (AnySlot(tables.dungeonObjects, [&](const RandomDungeonObjInfo& s) { return s.id == marker.id; })) continue;
        RandomDungeonObjInfo* slot = FirstFreeSlot(tables.dungeonObjects);
        if (slot == nullptr) return;
        RandomDungeonObjInfo placed;
        placed.position = varo::TVector3(marker.position[0], marker.position[1], marker.position[2]);
        // The fourth component of a marker's position is its yaw, as AddFloorMarker's source
        // entries carry it. It turns the object, while the box below stays unturned.
        placed.yaw = marker.position[3];
        placed.shape = UnitBoxAt(placed.position, 0.0f);
        placed.id = marker.id;
        placed.objectType = static_cast<uint8_t>(marker.kind);
        // Defaults for a marker kind that has no case below. Such a marker is still placed, under
        // this name and model.
        const char* format = "rd_invalid_%08x";
        uint32_t model = "ob00040"_h;
        switch (marker.kind) {
            case RandomDungeonObjInfo::kHealStation:
                format = "rd_heal_st_%08x";
                model = "ob00070"_h;
                break;
            // Both doors look the same and differ in their object name; the model depends on
            // whether the dungeon is "r11".
            case RandomDungeonObjInfo::kNextFloorDoor:
            case RandomDungeonObjInfo::kLastDoor:
                format = marker.kind == RandomDungeonObjInfo::kNextFloorDoor ? "rd_next_door_%08x" : "rd_last_door_%08x";
                model = labyrinth ? "ob20010"_h : "ob00060"_h;
                break;
            default:
                break;
        }
        char name[MapObject::kNameSize];
        std::snprintf(name, sizeof name, format, marker.id);
        placed.objectHandle = CreatePlacedObject(objects, name, model, kStatueKind, placed, kStatueMotion);
        if (placed.objectHandle == 0) continue;
        *slot = placed;
        // Registered for doors as well as statues; RandomDungeonStatueBuiltEffect sorts them out
        // by the objectType stored in the slot, which is why the slot must be filled before this
        // call.
        if (slot->used == 0) SetBuildCallback(objects, slot->objectHandle, &RandomDungeonStatueBuiltEffect, slot);
    }
}

}  // namespace vesk

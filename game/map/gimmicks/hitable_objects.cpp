// The breakable props' builder (see hitable_objects.h).
#include "game/map/gimmicks/hitable_objects.h"

#include <cstdio>

#include "engine/foundation/hash.h"
#include "game/data/events/event_condition.h"
#include "game/data/maps/hitable_object_config.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/oneplace_config.h"
#include "game/map/dungeon/oneplace_step.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/access/area_path_queries.h"
#include "game/save/access/drop_queries.h"
#include "game/save/access/item_draws.h"
#include "game/save/access/party_phase_operations.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"
#include "game/model/model_controller.h"
#include "game/sound/game_sound_manager.h"
#include "engine/object/object.h"

namespace vesk {

using varo::operator""_h;

namespace hitable_objects_detail {

// Carries breakable props from their placement to their break, in a table of slots shared by the
// functions below. SetupHitableObjects first releases intact props whose placement no longer
// applies, then fills free slots. HitHitableObject finds a slot by placement id, lets
// StepHitableHit count the hit, and on the breaking hit hands out the reward stored when the slot
// was filled. An id of 0 marks a free slot. A broken prop keeps its id but loses its intact
// handle, so a later set-up neither releases nor rebuilds it.
constexpr uint32_t kHitableKind = 0x4000;
constexpr uint32_t kLootMoneyItem = "money"_h;
constexpr uint32_t kLootBonusTech = "ktech3301_03"_h;
// The triggers a prop's hits queue: every hit (with the count), a new damage stage (with it).
constexpr uint8_t kHitableTriggerHit = 28;
constexpr uint8_t kHitableTriggerStage = 29;

// The result is used directly as a snprintf format with the placement id as its one argument, so a
// new kind's string needs exactly one 32-bit hex field. Kind 1 with id 0x1A2B gives
// "hitable_Pot_00001a2b". The same kind numbers choose the break sound in HitHitableObject.
const char* NameFormatOf(uint8_t kind) {
    switch (kind) {
        case 1: return "hitable_Pot_%08x";
        case 2: return "hitable_WdChest_%08x";
        case 3: return "hitable_Coral_%08x";
        default: return "hitable_invalid_%08x";
    }
}

// A prop's field object from "common/map/i/<file>", at the slot's place turned by its yaw only;
// 0 when the file name does not fit or the table is full.
uint32_t CreatePropObject(CMapObjectManager& objects, const char* name, const char* file, uint8_t flags0,
                          const HitableObjInfo& slot) {
    char path[MapObject::kModelFileSize];
    const int n = std::snprintf(path, sizeof path, "common/map/i/%s", file != nullptr ? file : "");
    // snprintf returns the length it wanted to write, so a result equal to the buffer size already
    // means the path was cut; such a prop is refused rather than built from a truncated file name.
    if (file == nullptr || n <= 0 || static_cast<size_t>(n) >= sizeof path) return 0;
    MAP_OBJECT_DESC desc;
    desc.name = name;
    desc.modelPath = path;
    desc.kind = kHitableKind;
    desc.group = kPlacedObjectGroup;
    desc.flags0 = flags0;
    const uint32_t handle = objects.CreateMapObject(desc);
    MapObject* object = objects.FindMapObjectByHandle(handle);
    if (object == nullptr) return 0;
    object->position = slot.position;
    object->rotation = varo::TVector3(0.0f, slot.yaw, 0.0f);
    return handle;
}

// The floor's listed place of the placement (the floor's breakables end at the first empty one);
// null when the floor does not list it.
const FloorObjectEntry* FloorEntryOf(const RandomDungeonFloor& floor, uint32_t id) {
    for (const FloorObjectEntry& entry : floor.layout.breakables) {
        // The terminator is tested before the match, so an id of 0 gives null instead of the first
        // empty entry.
        if (entry.objectId == 0) break;
        if (entry.objectId == id) return &entry;
    }
    return nullptr;
}

}  // namespace hitable_objects_detail

using namespace hitable_objects_detail;

// The reset comes last because it wipes the handles that the deletions above it need. It also sets
// the id back to 0, which is what makes the slot free for SetupHitableObjects.
void ReleaseHitableObject(CMapObjectManager& objects, HitableObjInfo& slot) {
    DropHitableCollision(slot);
    if (slot.intactHandle != 0) objects.DeleteMapObject(slot.intactHandle);
    if (slot.brokenHandle != 0) objects.DeleteMapObject(slot.brokenHandle);
    slot = HitableObjInfo{};
}

HitableObjInfo* FindHitableObject(MapObjectTables& tables, uint32_t id) {
    // Free slots carry id 0, so without this test a lookup of 0 would return an unused slot as if
    // it were a prop.
    if (id == 0) return nullptr;
    for (HitableObjInfo& slot : tables.hitables.records) {
        if (slot.id == id) return &slot;
    }
    return nullptr;
}

// Compares the stage covered by the old count with the one covered by the new count, and reports
// only a change. With stages of value 1 after 2 hits, 2 after 3 more and 255 after 1 more, the
// running sums are 2, 5 and 6: hit 2 returns 1, hits 3 and 4 return 0, hit 5 returns 2, and hit 6
// returns 255 and marks the prop broken.
uint8_t StepHitableHit(HitableObjInfo& slot) {
    if (slot.broken != 0) return 0;
    const uint32_t n = slot.stageCount < HitableObjInfo::kStageCapacity ? slot.stageCount : HitableObjInfo::kStageCapacity;
    const uint32_t old = slot.hitCount;
    // The count stops at 65535 instead of wrapping to 0, which would send the prop back through
    // its stages.
    if (slot.hitCount < 0xFFFFu) ++slot.hitCount;
    uint8_t before = 0, after = 0;
    uint32_t sum = 0;
    for (uint32_t k = 0; k < n; ++k) {
        sum += slot.stages[k].hits;
        if (sum <= old) before = slot.stages[k].value;
        if (sum <= old + 1) after = slot.stages[k].value;
    }
    if (before == after) return 0;
    if (after == HitableObjInfo::kBreakStage) slot.broken = 1;
    return after;
}

bool HitHitableObject(CScnGameWorld& world, uint32_t id, HITABLE_BREAK* out) {
    CMapObjectManager& objects = world.GetMapObjects();
    MapObjectTables* tables = objects.IsCreated() ? objects.GetTables() : nullptr;
    HitableObjInfo* slot = tables != nullptr ? FindHitableObject(*tables, id) : nullptr;
    if (slot == nullptr || slot->broken != 0) return false;
    const uint8_t stage = StepHitableHit(*slot);
    // The hit trigger is queued before the stage trigger and also for the breaking hit, so scripts
    // see the count first. Both carry the placement id, not an object handle.
    QueueTriggerCommand(world, kHitableTriggerHit, id, slot->hitCount);
    if (stage != 0) QueueTriggerCommand(world, kHitableTriggerStage, id, stage);
    if (slot->broken == 0) return false;
    slot->value = HitableObjInfo::kBrokenValue;
    varo::TVector3 at;
    // The place must be read before the whole prop is deleted further down; the reward and the
    // sound both use this copy.
    if (const MapObject* whole = objects.FindMapObjectByHandle(slot->intactHandle)) at = whole->position;
    if (out != nullptr) {
        out->itemId = slot->rewardItemId;
        out->count = slot->rewardCount;
        out->money = slot->money;
        out->position = at;
        // The handle is handed out before the slot's own copy is cleared, so the receiver gets the
        // number of an object that is deleted by the time this function returns.
        out->owner = slot->intactHandle;
        out->onFloor = GetRandomDungeonFloor() != nullptr ? 1 : 0;
    }
    if (slot->intactHandle != 0) objects.DeleteMapObject(slot->intactHandle);
    // A zero handle with the id still set is the lasting mark of a broken prop: the release pass
    // of SetupHitableObjects skips the slot, and its placement pass finds the id taken.
    slot->intactHandle = 0;
    DropHitableCollision(*slot);
    if (MapObject* pieces = objects.FindMapObjectByHandle(slot->brokenHandle)) {
        pieces->flags0 |= kMapObjectVisible;
        varo::CObject* model = GetModelObject(pieces->model);
        if (model == nullptr) return true;
        model->SendEvent("addPhsxScene"_h);
    }
    const uint32_t sound = slot->propKind == 1 ? "obj001"_h : slot->propKind == 2 ? "obj003"_h : slot->propKind == 3 ? "obj002"_h : 0u;
    if (CGameSoundManager* manager = sound != 0 ? GetGameSoundManager() : nullptr) {
        GAME_SOUND_PARAM params;
        varo::SOUND_POINT point{};
        point.position = varo::TVector4(at.x, at.y, at.z, 0.0f);
        params.points = &point;
        params.pointCount = 1;
        PlayGameSoundCue(manager, nullptr, sound, &params);
    }
    return true;
}

// Can be run again on a filled table. Props that still apply keep their slot, with their hit count
// and drawn reward, because the second pass skips an id that is already present.
void SetupHitableObjects(CMapObjectManager& objects, MapObjectTables& tables) {
    const auto* oneplace = LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    for (HitableObjInfo& slot : tables.hitables.records) {
        if (slot.intactHandle == 0) continue;
        const OneplaceHitableRecord* record = oneplace != nullptr ? oneplace->FindHitable(slot.id) : nullptr;
        // Without the oneplace table no record is found, so the intact props are released here
        // before the function returns below.
        if (record == nullptr || !EvaluateCondition(record->condition)) ReleaseHitableObject(objects, slot);
    }
    const auto* kinds = LoadedGameTable<GDSHitableObject>(GameDataSlot::HitableObject);
    if (oneplace == nullptr || kinds == nullptr) return;
    const RandomDungeonFloor* floor = GetRandomDungeonFloor();
    const bool bonus = GetGlobalBitFlag(&kLootBonusTech);
    const uint16_t averageLevel = GetPartyAverageLevel();
    // An average level of 0 counts as 1, so the money calculation gets a level of at least 1.
    const uint16_t level = averageLevel > 0 ? averageLevel : 1;
    for (uint32_t r = 0; r < oneplace->m_hitables.GetCount(); ++r) {
        const OneplaceHitableRecord& record = *oneplace->m_hitables.At(static_cast<int32_t>(r));
        if (record.id == 0 || !EvaluateCondition(record.condition)) continue;
        if (FindHitableObject(tables, record.id) != nullptr) continue;
        const FloorObjectEntry* floorEntry = floor != nullptr ? FloorEntryOf(*floor, record.id) : nullptr;
        // On a dungeon floor the configuration row alone is not enough: a placement the floor does
        // not list is skipped. Off a floor this test lets it through.
        if (floor != nullptr && floorEntry == nullptr) continue;
        HitableObjInfo* slot = nullptr;
        for (HitableObjInfo& candidate : tables.hitables.records) {
            if (candidate.id == 0) {
                slot = &candidate;
                break;
            }
        }
        if (slot == nullptr) continue;  // full: the later placements are still looked at
        // The prop is assembled in a local and copied into the table only at the end, so a skip on
        // the way leaves the chosen slot free for the next placement.
        HitableObjInfo placed;
        ITEM_DRAW_RESULT loot;
        // For an item, a drawn count of 3 becomes 1 while a count of 0 stays 0. For money, the
        // drawn count is the input to the amount calculation, not the amount itself.
        DrawHitableDrop(record.value4, bonus ? 1 : 0, loot);
        placed.rewardItemId = loot.itemId;
        // Money grows with the party's level; an item is one piece whatever the draw gave.
        placed.rewardCount =
            loot.itemId == kLootMoneyItem ? CalcMoneyDropAmount(loot.count, level) : (loot.count > 1 ? 1 : loot.count);
        placed.money = loot.itemId == kLootMoneyItem ? 1 : 0;
        const HitableObjectRecord* kind = kinds->FindHitableObject(record.value5);
        if (kind == nullptr) continue;
        placed.data = kind;
        placed.propKind = kind->kind;
        // Clamped to the slot's stage array, which the loop below fills; a stage the table does
        // not return is stored with value 0 and 0 hits.
        placed.stageCount = kind->hitCount < HitableObjInfo::kStageCapacity ? kind->hitCount : HitableObjInfo::kStageCapacity;
        for (uint32_t k = 0; k < placed.stageCount; ++k) {
            const HitableHitNum* stage = kinds->GetHitNum(kind, k);
            placed.stages[k].value = stage != nullptr ? stage->first : 0;
            placed.stages[k].hits = stage != nullptr ? stage->second : 0;
        }
        // A run of more stages than the slot keeps breaks at its last kept stage.
        if (kind->hitCount >= HitableObjInfo::kStageCapacity)
            placed.stages[HitableObjInfo::kStageCapacity - 1].value = HitableObjInfo::kBreakStage;
        const LayoutPoint* group = FindLayoutGroup(record.nameHash);
        // The layout group is needed even on a dungeon floor, although the floor's place then
        // replaces the group's.
        if (group == nullptr) continue;
        if (group->kind != 0) {
            if (const AreaShape* shape = FindLayoutGroupOnly(record.nameHash)) placed.shape = *shape;
        }
        placed.position = varo::TVector3(group->x, group->y, group->z);
        placed.yaw = group->yaw;
        // The floor's place overwrites only the position and yaw of the shape; what else the shape
        // took from the layout group stays.
        if (floorEntry != nullptr) {
            placed.shape.x = floorEntry->position[0];
            placed.shape.y = floorEntry->position[1];
            placed.shape.z = floorEntry->position[2];
            placed.shape.yaw = floorEntry->position[3];
            placed.position = varo::TVector3(floorEntry->position[0], floorEntry->position[1], floorEntry->position[2]);
            placed.yaw = floorEntry->position[3];
        }
        placed.id = record.id;
        char name[MapObject::kNameSize];
        std::snprintf(name, sizeof name, NameFormatOf(kind->kind), record.id);
        placed.intactHandle = CreatePropObject(objects, name, kind->name, 0x08, placed);
        // A prop without its whole object is not placed. Missing pieces are tolerated: the slot is
        // still filled, with a broken handle of 0.
        if (placed.intactHandle == 0) continue;
        std::snprintf(name, sizeof name, "hitable_b_%08x", record.id);
        placed.brokenHandle = CreatePropObject(objects, name, kind->name2, 0x00, placed);
        if (MapObject* pieces = objects.FindMapObjectByHandle(placed.brokenHandle)) pieces->flags0 &= ~kMapObjectVisible;
        *slot = placed;
    }
}

}  // namespace vesk

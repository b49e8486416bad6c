// The area test of the layout records, the function-point fill and the army flag's lookups.
#include "game/world/map/layout_records.h"

#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

// Answers whether a point lies in a placed record's area, sets up function points from their
// source list, and looks up or clears entries of the fixed tables. The area test relies on the
// 9999 limit that marks a shape as absent, and the function-point fill uses the same limit to
// decide where the point stands. Lookups treat id 0 or an index out of range as not found, so
// callers get null or 0.
bool LayoutInfoBase::HasArea() const {
    return shape.x < kNoShape && shape.y < kNoShape && shape.z < kNoShape && shape.a < kNoShape &&
           shape.b < kNoShape && shape.c < kNoShape;
}

bool LayoutInfoBase::IsPointInside(const varo::TVector3& point) const {
    // Tested first so that the "no shape" values are not taken for a huge area around the record.
    if (!HasArea()) return false;
    return AreaShape::Contains(shape, position, yaw, point, margin);
}

bool RandomDungeonEntInfo::IsTarget() const {
    return objectHandle != 0 && words[1] != kNoArgument && (condition == nullptr || !EvaluateCondition(condition));
}

void RandomDungeonObjInfo::ResetLayout() {
    position = varo::TVector3();
    yaw = 0.0f;
    shape = AreaShape{};
    id = 0;
    words[0] = words[1] = 0;
}

const PlacedObjectEntry* ArmyMissionFlagInfo::FindObjectEntry(uint32_t entryId) const {
    if (entryId >= CMapObjectManager::kPlacedEntryCount) return nullptr;
    const CMapObjectManager* manager = GetMapObjectManager();
    if (manager == nullptr) return nullptr;
    const PlacedObjectEntry& entry = manager->GetPlacedEntry(entryId);
    return entry.loadStage != 0 ? &entry : nullptr;
}

const PlacedSubEntry* ArmyMissionFlagInfo::FindObjectSubEntry(uint32_t entryId) const {
    if (entryId >= CMapObjectManager::kPlacedEntryCount) return nullptr;
    const CMapObjectManager* manager = GetMapObjectManager();
    if (manager == nullptr) return nullptr;
    const PlacedSubEntry& entry = manager->GetPlacedSubEntry(entryId);
    return entry.id != -1 ? &entry : nullptr;
}

void FillFuncPointRecord(FuncPointInfo& record, FuncPointSource source, uint8_t runType, uint32_t id) {
    record.source = source;
    switch (source) {
        case kFuncPointMapJump:
        case kFuncPointMovePoint:
        case kFuncPointDoorOpen:
            // A move point with run type 0 gets 1 and is used with the button; with run type 1 it
            // gets 0 and, unless linked, is walked into if its shape has a kind.
            record.actionFlag = runType == 0 ? 1 : 0;
            break;
        case kFuncPointDoorClose:
            record.actionFlag = 1;
            break;
        default:
            record.actionFlag = 0;
            break;
    }
    record.iconType = 2;
    record.iconPlacement = 1;
    record.id = id;
    // Only the centre counts here, unlike HasArea: a point with a centre but a size of 9999 is
    // still placed at that centre.
    const bool centred = record.shape.x < LayoutInfoBase::kNoShape && record.shape.y < LayoutInfoBase::kNoShape &&
                         record.shape.z < LayoutInfoBase::kNoShape;
    if (centred) {
        record.position = varo::TVector3(record.shape.x, record.shape.y, record.shape.z);
        record.yaw = record.shape.yaw;
    } else if (source == kFuncPointMovePoint || source == kFuncPointDoorOpen || source == kFuncPointDoorClose) {
        // Points of the other lists skip this branch and keep the position and yaw already in the
        // record.
        record.position = varo::TVector3();
        record.yaw = 0.0f;
    }
}

uint8_t GetRandomDungeonObjKind5Flag(const RandomDungeonObjTable& table) {
    for (const RandomDungeonObjInfo& object : table.records) {
        if (object.IsTarget() && object.objectType == RandomDungeonObjInfo::kHealStation) return object.used;
    }
    return 0;
}

uint8_t GetRandomDungeonObjUsed(const RandomDungeonObjTable& table, uint32_t id) {
    // A record's default id is 0, so searching for it would match an unused slot.
    if (id == 0) return 0;
    for (const RandomDungeonObjInfo& object : table.records) {
        if (object.id == id) return object.used;
    }
    return 0;
}

void SetRandomDungeonObjUsed(RandomDungeonObjTable& table, uint32_t id, uint8_t used) {
    if (id == 0) return;
    for (RandomDungeonObjInfo& object : table.records) {
        if (object.id != id) continue;
        object.used = used;
        // Stops at the first match, the same record GetRandomDungeonObjUsed reads.
        return;
    }
}

void FreeSoundAreaPoints(SoundAreaInfo& area) {
    // Only the owned buffer is freed, since `points` may refer to memory of another owner.
    // Clearing the area then nulls the pointer, so a second call deletes null, which does nothing.
    delete[] area.ownedPoints;
    area = SoundAreaInfo{};
}

void FreeSoundRegionShapes(SoundRegionInfo& region) {
    // Frees the array of pointers, not the shapes they point to.
    delete[] region.shapes;
    region = SoundRegionInfo{};
}

}  // namespace vesk

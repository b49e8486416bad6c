// Services over the army's units and groups (see army_unit_services.h).
#include "game/army/units/army_unit_services.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/army_groups.h"
#include "game/army/commands/army_hit_collisions.h"
#include "game/army/army_sensors.h"
#include "game/army/units/army_units.h"
#include "game/collision/col_collection.h"
#include "game/collision/col_info.h"
#include "game/data/army/army_cmd_data.h"
#include "game/model/model_controller.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

namespace {

// The shape kind of a sensor registered before it has a size: no hit test knows it.
constexpr uint8_t kArmySensorUnsizedKind = 16;

// Sensors and part shapes meet in the same list: the player side's sensors go into list B, where
// the other sides' parts stand, and the reverse for list A. The masks fit the part layers: 0xC4
// holds 4 and 128, 0x23 holds 2.
bool RegisterArmySensorShape(CArmyBattleData& data, ArmyHitKeySet& keys, uint32_t owner, uint32_t sideFlags,
                             ColHitFn hit) {
    const bool player = (sideFlags & kArmySidePlayer) != 0;
    HIT_COL_REGIST_INFO r;
    // The kind goes in before InitHitColRegistInfo and the other fields after it, the order each
    // registration in this file keeps.
    r.shapeKind = kArmySensorUnsizedKind;
    InitHitColRegistInfo(&r);
    r.ownerId = owner;
    r.positionSource = kColPosTransform;
    r.group = sideFlags;
    r.mask = player ? 0xC4u : 0x23u;
    r.hit = hit;
    r.enable = 1;
    return AddArmyColShapes(data, &keys, &r, 1, player ? kArmyHitListB : kArmyHitListA);
}

// The army hit set of the character's model, when it has one with parts.
COL_GROUP_INFO* ArmySoldierHitPartSet(const ARMY_BTL_CHARA& chara) {
    // Each link from the figure to its hit set can be missing, so the chain ends in null at the
    // first gap; a set without shapes counts as none.
    CMapObjectManager* objects = chara.objHandle != 0 ? GetMapObjectManager() : nullptr;
    const MapObject* object = objects != nullptr ? objects->FindMapObjectByHandle(chara.objHandle) : nullptr;
    CColCollection* collection = object != nullptr ? FindColCollection(GetModelObject(object->model)) : nullptr;
    COL_GROUP_INFO* set = collection != nullptr ? collection->GetArmyHitColGroup() : nullptr;
    return set != nullptr && set->colInfoNum != 0 ? set : nullptr;
}

uint32_t ArmySoldierPartLayer(uint32_t flags) {
    // The 0x08 bit is tested first and so wins over the side: such a soldier's parts are on layer
    // 128, which the player side's sensor mask 0xC4 includes.
    if ((flags & 0x08u) != 0) return 128;
    return (flags & kArmySidePlayer) != 0 ? 2u : 4u;
}

varo::TVector3 ArmyPartWorldPlace(const COL_PART_WORLD& world) {
    // The translation is the fourth column of the matrix.
    return varo::TVector3(world.world.m[0][3], world.world.m[1][3], world.world.m[2][3]);
}

void CreateArmySoldierPartCols(CArmyBattleData& data, ARMY_BTL_SOLDIER& soldier, COL_GROUP_INFO& set) {
    // One static buffer shared by all calls, so this must not run on two threads at once; the
    // entries are set up anew on each use.
    static HIT_COL_REGIST_INFO records[kColGroupMemberMax];
    const uint32_t total = std::min(set.colInfoNum, kColGroupMemberMax);
    const bool multiPart = total > 1;
    const uint32_t layer = ArmySoldierPartLayer(soldier.flags);
    ARMY_SOLDIER_PART parts[kArmySoldierPartSlots];
    uint32_t count = 0;
    for (uint32_t i = 0; i < total; ++i) {
        const COL_GROUP_MEMBER* member = set.GetMember(i);
        const COL_PART_WORLD* world = set.GetWorldShape(i);
        // Members without a part or a world shape are left out, so `count` can be lower than
        // `total`. The mover skips by the same test, which keeps both counts comparable.
        if (member == nullptr || member->part == nullptr || world == nullptr) continue;
        const COL_PART_INFO& part = *member->part;
        HIT_COL_REGIST_INFO& r = records[count++];
        r.shapeKind = part.shapeType;
        InitHitColRegistInfo(&r);
        r.ownerId = soldier.handle;
        r.secondId = member->partNameCrc;
        // The part's own world place is its position: the update writes it every frame.
        r.positionSource = kColPosTransform;
        r.transform = world->world;
        r.group = layer;
        for (uint32_t k = 0; k < 4; ++k) r.params[k] = part.params[k];
        // A capsule needs its second end point, which takes the place of params 1 to 3; param 0
        // stays as copied.
        if (part.shapeType == kColCapsule) {
            const varo::TVector3 end = GetColPartEndPoint(part);
            r.params[1] = end.x;
            r.params[2] = end.y;
            r.params[3] = end.z;
        }
        r.enable = 0;  // the update enables it while the battle runs
        // Part entries are numbered by the member's index in the set, not by `count`, so a skipped
        // member leaves a gap instead of shifting the rest. Members past the last slot still get a
        // shape, but no part entry.
        if (multiPart && i < kArmySoldierPartSlots) {
            r.flags[0] = static_cast<uint8_t>(kArmyColEntryPart);
            r.userWords[0] = i;
            parts[i] = ARMY_SOLDIER_PART{1, member->partNameCrc, ArmyPartWorldPlace(*world)};
        }
    }
    const bool player = (soldier.flags & kArmySidePlayer) != 0;
    // The soldier's part list is filled only after the shapes have been accepted, so a failure
    // here leaves the soldier without parts and the next update can try again.
    if (count == 0 || !AddArmyColShapes(data, &soldier.partKeys, records, count, player ? kArmyHitListA : kArmyHitListB))
        return;
    if (multiPart) {
        std::copy(std::begin(parts), std::end(parts), std::begin(soldier.parts));
        soldier.hasParts = 1;
        ARMY_BTL_UNIT* unit = GetArmyUnit(data, soldier.unit);
        for (const ARMY_SOLDIER_PART& part : parts) {
            // One active part with the core's id is enough to mark the whole unit.
            if (unit != nullptr && part.active != 0 && part.partId == kArmyCorePartId) unit->core = 1;
        }
    }
}

void MoveArmySoldierPartCols(CArmyBattleData& data, ARMY_BTL_SOLDIER& soldier, COL_GROUP_INFO* set) {
    static ARMY_HIT_SHAPE shapes[kColGroupMemberMax];
    const uint32_t total = set != nullptr ? std::min(set->colInfoNum, kColGroupMemberMax) : 0u;
    // Shapes are switched off rather than removed while the battle is paused or not running, and
    // come back on with the next update after that.
    const uint8_t enabled = data.m_battleRunning != 0 && data.m_paused == 0 ? 1 : 0;
    // The chain the hit list keeps for the soldier says how many shapes it was made with.
    const COL_INFO* first = FindArmyColShape(data, soldier.partKeys);
    const uint32_t made = first != nullptr ? first->chainCount : 0u;
    uint32_t count = 0;
    // Stops at the number of shapes the chain was made with, so no more are written than it holds.
    for (uint32_t i = 0; i < total && count < made; ++i) {
        const COL_GROUP_MEMBER* member = set->GetMember(i);
        const COL_PART_WORLD* world = set->GetWorldShape(i);
        if (member == nullptr || member->part == nullptr || world == nullptr) continue;
        ARMY_HIT_SHAPE& s = shapes[count++];
        s = ARMY_HIT_SHAPE{};
        s.transform = world->world;
        s.position = ArmyPartWorldPlace(*world);
        if (member->part->shapeType == kColCapsule) s.secondPoint = GetColPartEndPoint(*member->part);
        s.flags[1] = enabled;
        if (soldier.hasParts != 0 && i < kArmySoldierPartSlots) soldier.parts[i].position = s.position;
    }
    // Also the way out when the model is gone: a null set gives a count of 0, which cannot match,
    // and the shapes are dropped. With the keys empty again, a later update builds them from the
    // current set.
    if (made == 0 || count != made) {
        // The model's set is not the one the shapes were made from.
        RemoveArmySoldierPartCols(data, soldier);
        return;
    }
    SetArmyColShape(data, soldier.partKeys, shapes, count);
}

}  // namespace

void RemoveArmySoldierPartCols(CArmyBattleData& data, ARMY_BTL_SOLDIER& soldier) {
    RemoveArmyColShapes(data, soldier.partKeys);
    // An empty key set (`lists` at 0) is how the rest of the file reads "no shapes", so it must be
    // reset together with the removal, or they would not be made again.
    soldier.partKeys = ArmyHitKeySet{};
    for (ARMY_SOLDIER_PART& part : soldier.parts) part = ARMY_SOLDIER_PART{};
    soldier.hasParts = 0;
}

void UpdateArmySoldierPartCols(CArmyBattleData& data, ARMY_BTL_SOLDIER& soldier, bool create, bool update) {
    const ARMY_BTL_CHARA* chara = FindArmyChara(data, soldier.chara);
    // While the figure still loads, nothing is made, moved or removed; shapes that exist stay as
    // they were.
    if (chara != nullptr && (chara->modelPending != 0 || chara->modelLoading != 0 || chara->actionLoading != 0))
        return;
    if (soldier.noCollision != 0) return;
    const bool made = soldier.partKeys.lists != 0;
    if (!create) {
        if (made) RemoveArmySoldierPartCols(data, soldier);
        return;
    }
    COL_GROUP_INFO* set = chara != nullptr ? ArmySoldierHitPartSet(*chara) : nullptr;
    // Made switched off, then placed and enabled by the move right after it when `update` is set,
    // so new shapes can take hits from the same frame on.
    if (!made && set != nullptr) CreateArmySoldierPartCols(data, soldier, *set);
    if (update && soldier.partKeys.lists != 0) MoveArmySoldierPartCols(data, soldier, set);
}

void UpdateArmySoldierPartShapes(CArmyBattleData& data) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    for (ARMY_BTL_SOLDIER& soldier : data.unitTable.soldiers) {
        if (soldier.handle == 0) continue;
        const ARMY_BTL_CHARA* chara = FindArmyChara(data, soldier.chara);
        // A figure that is leaving or has been blown away loses its shapes here, although its
        // soldier may still be in the table.
        const bool keep = chara != nullptr && chara->leaving == 0 && chara->actionState < kArmyCharaBlownAway;
        UpdateArmySoldierPartCols(data, soldier, keep, true);
    }
}

uint8_t OppositeArmySideFlags(uint8_t flags) {
    // Sides pair up as 0x02 with 0x04 and 0x80 with 0x10. The first match decides and the other
    // bits are dropped: 0x0A gives 0x04. Flags with none of the four come back unchanged.
    if ((flags & 0x02) != 0) return 0x04;
    if ((flags & 0x04) != 0) return 0x02;
    if ((flags & 0x80) != 0) return 0x10;
    if ((flags & 0x10) != 0) return 0x80;
    return flags;
}

void ChangeArmyGroupSide(CArmyBattleData& data, ARMY_BTL_GROUP& group, uint8_t flags, bool keepBase) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    group.side = flags;
    // Targets are forgotten here and for each unit below, since what was an opponent may now be on
    // the same side.
    group.target = ARMY_CMD_ACTOR_REF{};
    for (uint32_t k = 0; k < 4; ++k) {
        ARMY_BTL_UNIT* unit = GetArmyUnit(data, group.members[k]);
        // Fallen units keep their old side and sensors.
        if (unit == nullptr || unit->dead != 0) continue;
        // Must come before the sensor is registered again, because the mask and the list are
        // chosen from these flags.
        unit->sideFlags = flags;
        unit->target = ARMY_CMD_ACTOR_REF{};
        unit->targetIsWall = 0;
        unit->engaged = 0;
        // The sensors look for the new other side, from the new side's list.
        RemoveArmyUnitBodyCol(data, *unit);
        RegisterArmyUnitBodyCol(data, *unit);
        for (uint32_t soldierHandle : unit->soldiers) {
            ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, soldierHandle);
            if (soldier == nullptr) continue;
            soldier->flags = flags;
            RemoveArmySoldierBodyCol(data, *soldier);
            RegisterArmySoldierBodyCol(data, *soldier);
            // Its part shapes stand in the old side's list with its layer: made anew for the new one.
            if (soldier->partKeys.lists != 0) {
                RemoveArmySoldierPartCols(data, *soldier);
                // Made without the move, so they stay switched off until
                // UpdateArmySoldierPartShapes next runs and places them.
                UpdateArmySoldierPartCols(data, *soldier, true, false);
            }
            // Ends the work on this soldier: with a bit of 0x09 in the new side, or on request,
            // its figure keeps its base flags.
            if ((flags & 0x09) != 0 || keepBase) continue;
            if (ARMY_BTL_CHARA* chara = FindArmyChara(data, soldier->chara)) chara->baseFlags = flags;
        }
    }
}

bool RegisterArmySoldierBodyCol(CArmyBattleData& data, ARMY_BTL_SOLDIER& soldier) {
    if (!RegisterArmySensorShape(data, soldier.bodyKeys, soldier.handle, soldier.flags, &ArmySoldierSensorHit))
        return false;
    soldier.bodyRegistered = 1;
    // Marks the sensor as not yet placed: it was registered with a kind that no hit test knows and
    // has no size until it is updated.
    soldier.sensorDirty = 1;
    return true;
}

bool RegisterArmyUnitBodyCol(CArmyBattleData& data, ARMY_BTL_UNIT& unit) {
    if (!RegisterArmySensorShape(data, unit.bodyKeys, unit.handle, unit.sideFlags, &ArmyUnitSensorHit)) return false;
    unit.bodyRegistered = 1;
    unit.sensorDirty = 1;
    return true;
}

void RemoveArmySoldierBodyCol(CArmyBattleData& data, ARMY_BTL_SOLDIER& soldier) {
    RemoveArmyColShapes(data, soldier.bodyKeys);
    // The keys and the flag are cleared with the shapes, so a repeated removal finds nothing and
    // the soldier can be registered again.
    soldier.bodyKeys = ArmyHitKeySet{};
    soldier.bodyRegistered = 0;
}

void RemoveArmyUnitBodyCol(CArmyBattleData& data, ARMY_BTL_UNIT& unit) {
    RemoveArmyColShapes(data, unit.bodyKeys);
    unit.bodyKeys = ArmyHitKeySet{};
    unit.bodyRegistered = 0;
}

bool RegisterArmyGroupSensor(CArmyBattleData& data, ARMY_BTL_GROUP& group) {
    // The player's own group gets no sensor, and a group that already has one keeps it; a second
    // registration would overwrite the keys of the first.
    if ((group.side & kArmyGroupPlayer) != 0 || group.sensorShape.lists != 0) return false;
    const bool player = (group.side & kArmySidePlayer) != 0;
    HIT_COL_REGIST_INFO r;
    r.shapeKind = kColBox;
    InitHitColRegistInfo(&r);
    r.ownerId = group.handle;
    r.positionSource = kColPosTransform;
    r.group = group.side;
    r.mask = kArmyColOwnerGimmick;
    r.params[0] = 0.5f;
    // The second box value depends on the kind of group: 2 for kind 1, 3 for kinds 2 and 4, and 0
    // for the others.
    r.params[1] = group.kind == 1 ? 2.0f : (group.kind == 2 || group.kind == 4 ? 3.0f : 0.0f);
    r.hit = &ArmyGroupSensorHit;
    // Off until the group's first pass turns it toward where the group heads.
    r.enable = 0;
    return AddArmyColShapes(data, &group.sensorShape, &r, 1, player ? kArmyHitListB : kArmyHitListA);
}

bool RegisterArmyUnitArea(CArmyBattleData& data, ARMY_BTL_UNIT& unit) {
    const ArmyCmdRecord* record = unit.cmdRecord;
    // Needs the 0x01 side bit, a command record with `f58` set, and no area yet, so calling it
    // again is harmless while the area stands.
    if ((unit.sideFlags & 0x01u) == 0 || record == nullptr || record->values.f58 == 0 || unit.areaShape.lists != 0)
        return false;
    const bool other = ArmyCmdDef::HitSide(*record) == 1;
    const bool wide = record->values.f38 != 0;
    const ArmyAreaShape& shape = record->values.areaA;
    HIT_COL_REGIST_INFO r;
    r.shapeKind = shape.kind;
    InitHitColRegistInfo(&r);
    r.ownerId = unit.handle;
    r.positionSource = kColPosTransform;
    r.group = unit.sideFlags;
    // The base masks are those of the body sensors; `wide` adds one bit to each: 0xC4 with 0x20
    // gives 0xE4, and 0x23 with 0x40 gives 0x63.
    r.mask = other ? (wide ? 0xE4u : 0xC4u) : (wide ? 0x63u : 0x23u);
    for (uint32_t k = 0; k < 4; ++k) r.params[k] = shape.params[k];
    r.hit = &ArmyUnitAreaHit;
    r.enable = 1;
    if (!AddArmyColShapes(data, &unit.areaShape, &r, 1, other ? kArmyHitListB : kArmyHitListA)) return false;
    // Kept as a pointer, so the record has to outlive the area. It is set only after the shape was
    // added; a refused area leaves these fields as they were.
    unit.areaConfig = record;
    unit.areaIndex = unit.playerSlot;  // past 3 it marks nothing
    return true;
}

}  // namespace vesk

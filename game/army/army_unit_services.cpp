// Services over the army's units and groups (see army_unit_services.h).
#include "game/army/army_unit_services.h"

#include <cassert>

#include "game/army/army_battle_manager.h"
#include "game/army/army_cmds.h"
#include "game/army/army_groups.h"
#include "game/army/army_hit_collisions.h"
#include "game/army/army_sensors.h"
#include "game/army/army_units.h"
#include "game/collision/col_info.h"
#include "game/data/army_cmd_data.h"

namespace vesk {

namespace {

// The shape kind of a sensor registered before it has a size: no hit test knows it.
constexpr uint8_t kArmySensorUnsizedKind = 16;

// Registers and removes the collision shapes through which soldiers, units and groups sense
// others, and moves a whole group to another side. Body shapes share this helper, which derives
// group, mask and hit list from the owner's side flags, so a side change has to remove and
// register them again. Group sensors and unit areas fill in their own registration. The key set
// kept in each owner is what removal works from, and for those last two it also blocks a second
// registration.
bool RegisterArmySensorShape(CArmyBattleData& data, ArmyHitKeySet& keys, uint32_t owner, uint32_t sideFlags,
                             ColHitFn hit) {
    const bool player = (sideFlags & kArmySidePlayer) != 0;
    HIT_COL_REGIST_INFO r;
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

}  // namespace

// Tests run in order and the first match decides; other bits are dropped, so 0x03 gives 0x04.
// Flags with none of the four bits, such as 0x01, come back unchanged.
uint8_t OppositeArmySideFlags(uint8_t flags) {
    if ((flags & 0x02) != 0) return 0x04;
    if ((flags & 0x04) != 0) return 0x02;
    if ((flags & 0x80) != 0) return 0x10;
    if ((flags & 0x10) != 0) return 0x80;
    return flags;
}

void ChangeArmyGroupSide(CArmyBattleData& data, ARMY_BTL_GROUP& group, uint8_t flags, bool keepBase) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    group.side = flags;
    group.target = ARMY_CMD_ACTOR_REF{};
    for (uint32_t k = 0; k < 4; ++k) {
        ARMY_BTL_UNIT* unit = GetArmyUnit(data, group.members[k]);
        // Dead units are passed over with their soldiers, so they keep their old side flags and
        // shapes.
        if (unit == nullptr || unit->dead != 0) continue;
        unit->sideFlags = flags;
        // A target chosen under the old side may now be a friend, so it is cleared along with the
        // engagement.
        unit->target = ARMY_CMD_ACTOR_REF{};
        unit->targetIsWall = 0;
        unit->engaged = 0;
        // The sensors look for the new other side, from the new side's list.
        RemoveArmyUnitBodyCol(data, *unit);
        // Needs the new sideFlags already stored, since mask and list are read from them here.
        RegisterArmyUnitBodyCol(data, *unit);
        for (uint32_t soldierHandle : unit->soldiers) {
            ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, soldierHandle);
            if (soldier == nullptr) continue;
            soldier->flags = flags;
            RemoveArmySoldierBodyCol(data, *soldier);
            RegisterArmySoldierBodyCol(data, *soldier);
            // The character's baseFlags follow the soldier only for a lasting change: keepBase, or
            // a new side with bit 0x01 or 0x08, leaves them as they were.
            if ((flags & 0x09) != 0 || keepBase) continue;
            if (ARMY_BTL_CHARA* chara = FindArmyChara(data, soldier->chara)) chara->baseFlags = flags;
        }
    }
}

bool RegisterArmySoldierBodyCol(CArmyBattleData& data, ARMY_BTL_SOLDIER& soldier) {
    if (!RegisterArmySensorShape(data, soldier.bodyKeys, soldier.handle, soldier.flags, &ArmySoldierSensorHit))
        return false;
    soldier.bodyRegistered = 1;
    // Set only after a successful registration, while the shape still has its unsized kind.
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
    // Emptied so that the next registration starts from a blank set and no stale keys are removed
    // twice.
    soldier.bodyKeys = ArmyHitKeySet{};
    soldier.bodyRegistered = 0;
}

void RemoveArmyUnitBodyCol(CArmyBattleData& data, ARMY_BTL_UNIT& unit) {
    RemoveArmyColShapes(data, unit.bodyKeys);
    unit.bodyKeys = ArmyHitKeySet{};
    unit.bodyRegistered = 0;
}

bool RegisterArmyGroupSensor(CArmyBattleData& data, ARMY_BTL_GROUP& group) {
    // False here means refused, either for a side with the kArmyGroupPlayer bit or for a sensor
    // already held; a failed registration returns false too.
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
    // Kind 1 gives 2.0, kinds 2 and 4 give 3.0, and the rest, kind 3 included, give 0.
    r.params[1] = group.kind == 1 ? 2.0f : (group.kind == 2 || group.kind == 4 ? 3.0f : 0.0f);
    r.hit = &ArmyGroupSensorHit;
    // Off until the group's first pass turns it toward where the group heads.
    r.enable = 0;
    return AddArmyColShapes(data, &group.sensorShape, &r, 1, player ? kArmyHitListB : kArmyHitListA);
}

bool RegisterArmyUnitArea(CArmyBattleData& data, ARMY_BTL_UNIT& unit) {
    const ArmyCmdRecord* record = unit.cmdRecord;
    if ((unit.sideFlags & 0x01u) == 0 || record == nullptr || record->values.f58 == 0 || unit.areaShape.lists != 0)
        return false;
    // The command's hit side, not the unit's own side, selects both mask and list.
    const bool other = ArmyCmdDef::HitSide(*record) == 1;
    const bool wide = record->values.f38 != 0;
    const ArmyAreaShape& shape = record->values.areaA;
    HIT_COL_REGIST_INFO r;
    r.shapeKind = shape.kind;
    InitHitColRegistInfo(&r);
    r.ownerId = unit.handle;
    r.positionSource = kColPosTransform;
    r.group = unit.sideFlags;
    // Wide adds one bit that the opposite mask already has: 0xC4 gains 0x20 to make 0xE4, and 0x23
    // gains 0x40 to make 0x63.
    r.mask = other ? (wide ? 0xE4u : 0xC4u) : (wide ? 0x63u : 0x23u);
    for (uint32_t k = 0; k < 4; ++k) r.params[k] = shape.params[k];
    r.hit = &ArmyUnitAreaHit;
    r.enable = 1;
    if (!AddArmyColShapes(data, &unit.areaShape, &r, 1, other ? kArmyHitListB : kArmyHitListA)) return false;
    // Written only once the shape is in, so a failed registration leaves the previous areaConfig
    // and areaIndex in place.
    unit.areaConfig = record;
    unit.areaIndex = unit.playerSlot;  // past 3 it marks nothing
    return true;
}

}  // namespace vesk

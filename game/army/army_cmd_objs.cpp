// The army battle's command objects (see army_cmd_objs.h).
#include "game/army/army_cmd_objs.h"

#include "game/army/army_battle_manager.h"
#include "game/army/army_cmds.h"
#include "game/army/army_groups.h"
#include "game/army/army_hit_results.h"
#include "game/army/army_units.h"
#include "game/data/army_cmd_data.h"
#include "game/data/data_groups.h"
#include "game/data/game_data_root.h"

namespace vesk {

namespace {

void ClearArmyCmdObj(ARMY_CMD_OBJ& obj) {
    obj = ARMY_CMD_OBJ{};
    obj.source.part = 8;
    obj.target.part = 8;
}

const ARMY_BTL_UNIT* SoldierUnit(CArmyBattleData& data, uint32_t soldier) {
    const ARMY_BTL_SOLDIER* record = GetArmySoldier(data, soldier);
    return record != nullptr ? GetArmyUnit(data, record->unit) : nullptr;
}

void PushHit(CArmyBattleData& data, const ARMY_CMD_OBJ& obj, const ARMY_CMD_ACTOR_REF& target, uint32_t body) {
    ARMY_HIT_REPORT report;
    report.hitId = obj.handle;
    report.target = target;
    report.attacker = obj.source;
    report.bodySoldier = body;
    report.cmdId = obj.cmdId;
    report.cmdRecord = obj.def;
    report.power = obj.value;
    report.position = obj.position;
    AddArmyHitResult(data, report);
}

// The hits an object finds without a collision: the player's own soldier, the command's target,
// or the units of the side its source aims at.
void DirectHits(CArmyBattleData& data, const ARMY_CMD_OBJ& obj) {
    const uint8_t hitKind = ArmyCmdDef::HitKind(*obj.def);
    if (obj.source.kind != kArmyActorSoldier || hitKind < 1 || hitKind > 3) {
        if (hitKind == 5) {
            const ARMY_BTL_GROUP& player = data.groups[0];
            if (player.handle != 0 && GetArmySoldier(data, player.leaderSoldier) != nullptr)
                PushHit(data, obj, ARMY_CMD_ACTOR_REF{player.leaderSoldier, 0, kArmyActorSoldier, 8}, 0);
        } else if (obj.target.kind != kArmyActorNone) {
            PushHit(data, obj, obj.target, 0);
        }
        return;
    }
    if (hitKind == 3) return;  // hits through its shape only
    const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, obj.source.handle);
    const ARMY_BTL_UNIT* own = soldier != nullptr ? GetArmyUnit(data, soldier->unit) : nullptr;
    if (own == nullptr) return;
    const uint32_t sourceFlags = soldier->flags | own->sideFlags;
    const uint8_t hitSide = ArmyCmdDef::HitSide(*obj.def);
    uint32_t mask;
    if ((sourceFlags & kArmySidePlayer) != 0) {
        mask = hitSide == 1 ? kArmySideEnemy : kArmySidePlayer;
    } else {
        mask = hitSide == 2 ? kArmySideEnemy : kArmySidePlayer;
    }
    const bool anyUnit = ArmyCmdDef::TargetRule(*obj.def) == 5;
    for (const ARMY_BTL_UNIT& unit : data.unitTable.units) {
        if (unit.handle == 0 || (!anyUnit && unit.dead != 0) || (unit.sideFlags & mask) == 0) continue;
        const bool hit = hitKind == 1 ? unit.handle == own->handle
                                      : unit.group == own->group || ((sourceFlags & 1u) != 0 && (unit.sideFlags & 1u) != 0);
        if (!hit) continue;
        ARMY_CMD_ACTOR_REF ref{unit.handle, 0, kArmyActorUnit, 8};
        ref.objHandle = GetArmyActorObject(data, ref);
        PushHit(data, obj, ref, unit.soldiers[0]);
    }
}

}  // namespace

uint32_t CreateArmyCmdObj(CArmyBattleData& data, uint32_t* outHandle, const ARMY_CMD_OBJ_CREATE_INFO& info) {
    if (outHandle != nullptr) *outHandle = 0;
    // Gimmick sources come with the gimmick table; until then only a soldier of a unit fires.
    if (info.source.kind != kArmyActorSoldier || SoldierUnit(data, info.source.handle) == nullptr) return 0;
    ArmyCmdObjBlock& block = data.cmdObjs;
    uint32_t slot = 0;
    while (slot < kArmyCmdObjSlots && block.objs[slot].handle != 0) ++slot;
    if (slot == kArmyCmdObjSlots) return 0;
    const ArmyCmdRecord* def = info.def != nullptr ? info.def : FindArmyCmdRecord(info.cmdId);
    if (def == nullptr) return 0;
    ARMY_CMD_OBJ& obj = block.objs[slot];
    ClearArmyCmdObj(obj);
    obj.handle = ArmySlotHandle::Make(NextArmyGeneration(block.generations[slot]), slot).value;
    obj.def = def;
    obj.cmdId = info.cmdId != 0 ? info.cmdId : def->cmdId;
    obj.value = info.value;
    obj.position = info.position;
    obj.source = info.source;
    obj.target = info.target;
    obj.yaw = info.yaw;
    obj.state = 1;
    obj.hitDelay = info.lifeExtra;
    obj.lifeLeft = def->values.v31 + info.lifeExtra;
    obj.hitTimer = 0.0f;
    obj.hitEnabled = info.lifeExtra == 0.0f ? 1 : 0;
    obj.ownerId = info.ownerId;
    obj.attachJoint = info.attachJoint;
    obj.keep = info.ownerId != 0 ? 1 : 0;
    obj.lifeTotal = obj.lifeLeft;
    if (outHandle != nullptr) *outHandle = obj.handle;
    return obj.handle;
}

uint32_t CreateArmyCmdMagicHit(CArmyBattleData& data, uint32_t handle) {
    const uint32_t slot = ArmySlotHandle{handle}.Slot();
    if (handle == 0 || slot >= kArmyCmdObjSlots) return 0;
    const ARMY_CMD_OBJ& shot = data.cmdObjs.objs[slot];
    if (shot.handle != handle || shot.state != 1 || shot.def == nullptr) return 0;
    const ArmyCmdRecord* hit = shot.def->linkedCmd;
    if (hit == nullptr) return 0;
    ARMY_CMD_OBJ_CREATE_INFO info;
    info.cmdId = hit->cmdId;
    info.def = hit;
    info.value = ArmyCmdDef::DefaultValue(*hit);
    info.source = shot.source;
    info.target = shot.target;
    info.position = shot.position;
    info.aimPoint = shot.position;
    info.yaw = shot.yaw;
    info.lifeExtra = ArmyCmdDef::ExecDelay(*hit);
    return CreateArmyCmdObj(data, nullptr, info);
}

ARMY_CMD_OBJ* FindArmyCmdObjByOwner(ArmyCmdObjBlock& block, uint32_t ownerId) {
    if (ownerId == 0) return nullptr;
    for (ARMY_CMD_OBJ& obj : block.objs) {
        if (obj.handle != 0 && obj.state == 1 && obj.ownerId == ownerId) return &obj;
    }
    return nullptr;
}

void UpdateArmyCmdObjs(CArmyBattleData& data, float dt) {
    ArmyCmdObjBlock& block = data.cmdObjs;
    for (ARMY_CMD_OBJ& obj : block.objs) {
        if (obj.handle == 0) continue;
        if (block.running != 0 && dt != 0.0f && obj.state == 1) {
            if (obj.def == nullptr) {
                obj.state = 2;
            } else {
                obj.hitEnabled = obj.hitTimer <= 0.0f ? 1 : 0;
                if (obj.hitDelay != 0.0f && obj.hitDelay + obj.lifeLeft > obj.lifeTotal) obj.hitEnabled = 0;
                if (obj.hitEnabled != 0 && obj.hitsOff == 0) DirectHits(data, obj);
                if (obj.lifeLeft > 0.0f || obj.keep != 0) {
                    obj.lifeLeft -= dt;
                    // One hit per interval: the timer reloads after a frame that could hit.
                    const float interval = obj.def->values.v32;
                    if (interval > 0.0f) obj.hitTimer = obj.hitEnabled != 0 ? interval : obj.hitTimer - dt;
                }
                if (obj.lifeLeft <= 0.0f && obj.keep == 0) obj.state = 2;
                obj.keep = 0;
            }
        }
        if (obj.state == 2) ClearArmyCmdObj(obj);
    }
}

void ReleaseArmyCmdObjs(ArmyCmdObjBlock& block) {
    for (ARMY_CMD_OBJ& obj : block.objs) ClearArmyCmdObj(obj);
    for (uint16_t& generation : block.generations) generation = 0;
    block.running = 0;
}

}  // namespace vesk

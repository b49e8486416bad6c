// The army battle's command objects (see army_cmd_objs.h).
#include "game/army/army_cmd_objs.h"

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/param_value.h"
#include "engine/object/search_list.h"

#include "game/army/army_battle_manager.h"
#include "game/army/army_cmds.h"
#include "game/army/army_gimmicks.h"
#include "game/army/army_groups.h"
#include "game/army/army_hit_results.h"
#include "game/army/army_sensors.h"
#include "game/army/army_units.h"
#include "game/chara/army_hit_cmd_obj.h"
#include "game/collision/col_info.h"
#include "game/data/army_cmd_data.h"
#include "game/data/data_groups.h"
#include "game/data/game_data_root.h"

namespace vesk {

namespace {

// Also frees the slot, because a handle of 0 marks it free. Part 8 stands for no part: real part
// indices run from 0 to 7. The generation counters sit in the block, outside the object, and
// survive this reset.
void ClearArmyCmdObj(ARMY_CMD_OBJ& obj) {
    obj = ARMY_CMD_OBJ{};
    obj.source.part = 8;
    obj.target.part = 8;
}

const ARMY_BTL_UNIT* SoldierUnit(CArmyBattleData& data, uint32_t soldier) {
    const ARMY_BTL_SOLDIER* record = GetArmySoldier(data, soldier);
    return record != nullptr ? GetArmyUnit(data, record->unit) : nullptr;
}

// Everything but the target comes from the object itself, so the hit carries the command and value
// the object was created with. A null `at` falls back to the object's position. `body` names the
// soldier touched when the target is a whole unit, else it is 0.
void PushHit(CArmyBattleData& data, const ARMY_CMD_OBJ& obj, const ARMY_CMD_ACTOR_REF& target, uint32_t body,
             const varo::TVector3* at = nullptr, uint8_t touchFlag = 0) {
    ARMY_HIT_REPORT report;
    report.hitId = obj.handle;
    report.target = target;
    report.attacker = obj.source;
    report.bodySoldier = body;
    report.cmdId = obj.cmdId;
    report.cmdRecord = obj.def;
    report.power = obj.value;
    report.position = at != nullptr ? *at : obj.position;
    report.touchFlag = touchFlag;
    AddArmyHitResult(data, report);
}

// The hits an object finds without a collision: the player's own soldier, the command's target,
// or the units of the side its source aims at.
void DirectHits(CArmyBattleData& data, const ARMY_CMD_OBJ& obj) {
    // Kinds 1 to 3 search by side only for a soldier source. With another source, such as a
    // gimmick, they take this branch and hit the stored target. Kind 5 ignores the target and
    // takes the leader of the troop in slot 0.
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
    // Seen from the source, 1 picks the opposing side and 2 its own. Any other value picks the
    // player's side for both: with 0, a player source and an enemy source alike get
    // kArmySidePlayer.
    if ((sourceFlags & kArmySidePlayer) != 0) {
        mask = hitSide == 1 ? kArmySideEnemy : kArmySidePlayer;
    } else {
        mask = hitSide == 2 ? kArmySideEnemy : kArmySidePlayer;
    }
    // Rule 5 is the one case in which dead units stay in the search.
    const bool anyUnit = ArmyCmdDef::TargetRule(*obj.def) == 5;
    for (const ARMY_BTL_UNIT& unit : data.unitTable.units) {
        if (unit.handle == 0 || (!anyUnit && unit.dead != 0) || (unit.sideFlags & mask) == 0) continue;
        // Kind 1 keeps the source's own unit and kind 2 its group, provided the side mask accepts
        // them. When bit 0 is set on both source and unit, kind 2 also reaches units of other
        // groups.
        const bool hit = hitKind == 1 ? unit.handle == own->handle
                                      : unit.group == own->group || ((sourceFlags & 1u) != 0 && (unit.sideFlags & 1u) != 0);
        if (!hit) continue;
        ARMY_CMD_ACTOR_REF ref{unit.handle, 0, kArmyActorUnit, 8};
        ref.objHandle = GetArmyActorObject(data, ref);
        PushHit(data, obj, ref, unit.soldiers[0]);
    }
}


// An object in state 2 keeps its handle until the next update clears it, and FindArmyCmdObj still
// returns it. Contacts and spawns look it up here instead, so that an ended object can't hit or
// spawn again.
ARMY_CMD_OBJ* FindLiveArmyCmdObj(ArmyCmdObjBlock& block, uint32_t handle) {
    ARMY_CMD_OBJ* obj = FindArmyCmdObj(block, handle);
    return obj != nullptr && obj->state == 1 ? obj : nullptr;
}

// A source that may fire: a soldier of a unit, or a gimmick that stands.
bool ArmyCmdObjSourceResolves(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& source) {
    if (source.kind == kArmyActorSoldier) return SoldierUnit(data, source.handle) != nullptr;
    if (source.kind != kArmyActorGimmick) return false;
    const ARMY_BTL_GIMMICK* gimmick = GetArmyGimmick(data.gimmicks, source.handle);
    return gimmick != nullptr && gimmick->destroyed == 0;
}

// The troop's member units a group-wide hit reaches: all four of a kind-2 troop, else the first.
void PushGroupWideHits(CArmyBattleData& data, const ARMY_CMD_OBJ& obj, const ARMY_BTL_GROUP& group) {
    const uint32_t count = group.kind == 2 ? 4u : 1u;
    // Passed explicitly so that PushHit doesn't fall back to the object's position: a group-wide
    // hit has no single contact point.
    const varo::TVector3 origin;
    for (uint32_t i = 0; i < count; ++i) {
        if (GetArmyUnit(data, group.members[i]) == nullptr) continue;
        PushHit(data, obj, ARMY_CMD_ACTOR_REF{group.members[i], 0, kArmyActorUnit, 8}, 0, &origin, 0);
    }
}

}  // namespace

// Takes the first free slot and returns its handle, or 0 when the source doesn't resolve, the
// table is full or no record is found. The slot is written only after the last of these tests, so
// a failure leaves the table unchanged.
uint32_t CreateArmyCmdObj(CArmyBattleData& data, uint32_t* outHandle, const ARMY_CMD_OBJ_CREATE_INFO& info) {
    if (outHandle != nullptr) *outHandle = 0;
    if (!ArmyCmdObjSourceResolves(data, info.source)) return 0;
    ArmyCmdObjBlock& block = data.cmdObjs;
    uint32_t slot = 0;
    while (slot < kArmyCmdObjSlots && block.objs[slot].handle != 0) ++slot;
    if (slot == kArmyCmdObjSlots) return 0;
    const ArmyCmdRecord* def = info.def != nullptr ? info.def : FindArmyCmdRecord(info.cmdId);
    if (def == nullptr) return 0;
    ARMY_CMD_OBJ& obj = block.objs[slot];
    ClearArmyCmdObj(obj);
    // Each reuse of a slot takes the next generation, so a handle kept from an earlier object in
    // it no longer matches in FindArmyCmdObj.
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
    // The extra time is a wait before the first hit and is added to the life. With v31 at 2.0 and
    // 0.5 extra, the object lives 2.5 and still has its full 2.0 left once it may hit.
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

// Starts the linked command where the shot is, with the shot's source and target but its own
// default value and delay. The shot stays live; ending it is left to the caller. The reference to
// it holds during the create, which only fills slots whose handle is 0.
uint32_t SpawnArmyHitCmd(CArmyBattleData& data, uint32_t handle) {
    const ARMY_CMD_OBJ* found = FindLiveArmyCmdObj(data.cmdObjs, handle);
    if (found == nullptr || found->def == nullptr) return 0;
    const ARMY_CMD_OBJ& shot = *found;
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

uint32_t SpawnArmyHitCmdFromEffect(CArmyBattleData& data, const CArmyHitCmdObj& node) {
    const ARMY_CMD_OBJ* shot = FindLiveArmyCmdObj(data.cmdObjs, node.m_commandId);
    const ArmyCmdRecord* hit = shot != nullptr && shot->def != nullptr ? shot->def->linkedCmd : nullptr;
    if (hit == nullptr) return 0;
    // Assumed to be a unit quaternion. A quarter turn about the vertical axis, y and w both about
    // 0.707, gives atan2(1, 0), a yaw of about 1.571.
    const varo::TVector4& q = node.m_rotation;
    ARMY_CMD_OBJ_CREATE_INFO info;
    info.cmdId = hit->cmdId;
    info.def = hit;
    info.value = ArmyCmdDef::DefaultValue(*hit);
    info.source = shot->source;
    info.target = shot->target;
    info.position = node.m_vector;
    info.aimPoint = node.m_vector;
    // The heading of the node's rotation about the vertical axis.
    info.yaw = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    info.lifeExtra = ArmyCmdDef::ExecDelay(*hit);
    return CreateArmyCmdObj(data, nullptr, info);
}

void FlushArmyCmdObjHits(CArmyBattleData& data) {
    ArmyCmdObjBlock& block = data.cmdObjs;
    if (block.running == 0) return;
    for (ARMY_CMD_OBJ& obj : block.objs) {
        if (obj.handle == 0 || obj.state != 1 || obj.hitPending == 0) continue;
        // Cleared before the spawn, so a pending hit is tried just once, even if the create fails
        // because the source is gone or the table is full.
        obj.hitPending = 0;
        SpawnArmyHitCmd(data, obj.handle);
    }
}

void OnArmyCmdObjContact(CArmyBattleData& data, uint32_t objHandle, const ArmyContactEntry& other,
                         const varo::TVector3* contact) {
    if (data.m_paused != 0) return;
    ARMY_CMD_OBJ* found = FindLiveArmyCmdObj(data.cmdObjs, objHandle);
    if (found == nullptr || found->def == nullptr) return;
    ARMY_CMD_OBJ& obj = *found;
    const bool partShape = (other.flags & kArmyColEntryPart) != 0;
    const uint8_t touchFlag = static_cast<uint8_t>(other.flags & 1u);
    ARMY_CMD_ACTOR_REF target;
    uint32_t body = 0;
    if ((other.kindMask & kArmyColOwnerSoldier) != 0) {
        const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, other.owner);
        const ARMY_BTL_UNIT* unit = soldier != nullptr ? GetArmyUnit(data, soldier->unit) : nullptr;
        if (soldier == nullptr) return;
        // A part already down takes no more hits: with partsDown at 0x04, a contact on part 2 is
        // ignored. The test against 8 comes first and keeps the shift within the eight part bits.
        if (partShape && (other.partIndex >= 8 || (soldier->partsDown & (1u << other.partIndex)) != 0)) return;
        const uint32_t groupHandle = soldier->group != 0 ? soldier->group : (unit != nullptr ? unit->group : 0u);
        const ARMY_BTL_GROUP* group = GetArmyTroop(data, groupHandle);
        // A giant is its troop's shield until the troop's units are gone.
        if (soldier->giant != 0 && (group == nullptr || group->memberCount != 0)) return;
        // Kind 6 reports through the group and leaves `target` empty, so the single report further
        // down is skipped. The effect and single-hit steps still run.
        if (ArmyCmdDef::HitKind(*obj.def) == 6) {
            if (group != nullptr) PushGroupWideHits(data, obj, *group);
        } else if (soldier->giant != 0 || (soldier->flags & 0x98u) != 0) {
            // Giants and soldiers with one of the 0x98 flags are hit as themselves. The others
            // take the hit through their unit, and `body` keeps which soldier was touched.
            target = ARMY_CMD_ACTOR_REF{soldier->handle, 0, kArmyActorSoldier, partShape ? other.partIndex : 8u};
        } else if (unit != nullptr) {
            target = ARMY_CMD_ACTOR_REF{unit->handle, 0, kArmyActorUnit, 8};
            body = soldier->handle;
        } else {
            return;
        }
        if (target.kind != kArmyActorNone) {
            target.objHandle = GetArmyActorObject(data, ARMY_CMD_ACTOR_REF{soldier->handle, 0, kArmyActorSoldier, 8});
        }
    } else if ((other.kindMask & kArmyColOwnerGimmick) != 0) {
        const ARMY_BTL_GIMMICK* gimmick = GetArmyGimmick(data.gimmicks, other.owner);
        if (gimmick == nullptr) return;
        if (obj.source.kind == kArmyActorGimmick && obj.source.handle == gimmick->handle) return;  // never itself
        target = ARMY_CMD_ACTOR_REF{gimmick->handle, gimmick->mapObject, kArmyActorGimmick, 8};
    } else {
        return;
    }
    if (target.kind != kArmyActorNone) PushHit(data, obj, target, body, contact, touchFlag);

    if (obj.visual != 0) {
        // The cannon command starts its linked hit at the shot's own position, not at the contact
        // point. Other visuals only receive the event.
        if (obj.cmdId == varo::HashName("cmd_cannon")) {
            SpawnArmyHitCmd(data, obj.handle);
        } else if (varo::CObject* visual = varo::FindObjectBySearchHandle(obj.visual)) {
            static const uint32_t s_onHitEvent = varo::HashName("OnHit");
            const varo::TVector3 at = contact != nullptr ? *contact : obj.position;
            varo::ParamValue args[3] = {varo::ParamValue::Float(at.x), varo::ParamValue::Float(at.y),
                                        varo::ParamValue::Float(at.z)};
            visual->SendEvent(s_onHitEvent, args, 3);
        }
    }
    // Single hit: without an interval the first body ends the object (a carrier only stops hitting).
    if (!(obj.def->values.v32 > 0.0f) && obj.keep == 0) {
        if (obj.isCarrierMain != 0) {
            obj.hitsOff = 1;
        } else {
            // The slot is freed by the next UpdateArmyCmdObjs. Until then state 2 makes further
            // contacts fail the live lookup, so one shot doesn't hit a second body. The effect
            // handles are only forgotten here, not stopped.
            obj.state = 2;
            obj.visual = 0;
            obj.laserEffect = 0;
        }
    }
}

void OnArmyCmdObjHit(COL_INFO* own, COL_INFO* other, COL_HIT_RESULT* contact) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (data == nullptr || own == nullptr || other == nullptr) return;
    // Elements 4 to 6 hold the contact point. Without a contact a null pointer is passed on, not
    // this zero point, so that the hit is placed at the object's position.
    const varo::TVector3 point = contact != nullptr ? varo::TVector3(contact->f[4], contact->f[5], contact->f[6])
                                                    : varo::TVector3();
    OnArmyCmdObjContact(*data, own->ownerId, ArmyContactEntryOf(*data, *other), contact != nullptr ? &point : nullptr);
}

ARMY_CMD_OBJ* FindArmyCmdObj(ArmyCmdObjBlock& block, uint32_t handle) {
    const uint32_t slot = ArmySlotHandle{handle}.Slot();
    // Handle 0 has to be refused before the comparison, since a free slot also holds 0 and would
    // count as a match.
    if (handle == 0 || slot >= kArmyCmdObjSlots) return nullptr;
    return block.objs[slot].handle == handle ? &block.objs[slot] : nullptr;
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
        // A step of zero time is left out, or DirectHits would report again without time passing.
        // Ended objects are still cleared below while the block isn't running.
        if (block.running != 0 && dt != 0.0f && obj.state == 1) {
            if (obj.def == nullptr) {
                obj.state = 2;
            } else {
                obj.hitEnabled = obj.hitTimer <= 0.0f ? 1 : 0;
                // True while the time lived is shorter than the delay. With a total of 2.5 and a
                // delay of 0.5, after 0.25 the sum is 2.75 and hits stay off; after 0.5 it is 2.5
                // and they start.
                if (obj.hitDelay != 0.0f && obj.hitDelay + obj.lifeLeft > obj.lifeTotal) obj.hitEnabled = 0;
                if (obj.hitEnabled != 0 && obj.hitsOff == 0) DirectHits(data, obj);
                if (obj.lifeLeft > 0.0f || obj.keep != 0) {
                    obj.lifeLeft -= dt;
                    // One hit per interval: the timer reloads after a frame that could hit.
                    const float interval = obj.def->values.v32;
                    if (interval > 0.0f) obj.hitTimer = obj.hitEnabled != 0 ? interval : obj.hitTimer - dt;
                }
                if (obj.lifeLeft <= 0.0f && obj.keep == 0) obj.state = 2;
                // The flag covers one step only: whoever keeps an owned object alive past its life
                // has to set it again before each update.
                obj.keep = 0;
            }
        }
        if (obj.state == 2) ClearArmyCmdObj(obj);
    }
}

void ReleaseArmyCmdObjs(ArmyCmdObjBlock& block) {
    for (ARMY_CMD_OBJ& obj : block.objs) ClearArmyCmdObj(obj);
    // With the counters back at 0, handle values can repeat, so no handle may be kept across the
    // release.
    for (uint16_t& generation : block.generations) generation = 0;
    block.running = 0;
}

}  // namespace vesk

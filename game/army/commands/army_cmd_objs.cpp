// The army battle's command objects (see army_cmd_objs.h).
#include "game/army/commands/army_cmd_objs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/object/search_list.h"
#include "engine/physbody/bone_offset_manager.h"
#include "engine/runtime/random_channels.h"

#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"
#include "game/army/commands/army_hit_results.h"
#include "game/army/army_sensors.h"
#include "game/army/units/army_units.h"
#include "game/battle/bullets/cmd_bullet.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/chara/army_hit_cmd_obj.h"
#include "game/collision/col_info.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/data_groups.h"
#include "game/data/game_data_root.h"
#include "game/model/model_controller.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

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

void PushHit(CArmyBattleData& data, ARMY_CMD_OBJ& obj, const ARMY_CMD_ACTOR_REF& target, uint32_t body,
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
    if (AddArmyHitResult(data, report) == 0) return;  // dropped, or merged into a target it already holds
    NoteArmyCmdObjTarget(target.kind == kArmyActorGimmick ? obj.hitGimmicks : obj.hitFighters, target.handle);
}

// The side a soldier's command aims at: the other side for `hitSide` 1 (2 from the other side),
// else its own.
uint32_t ArmyCmdObjSideMask(const ArmyCmdRecord& def, uint32_t sourceFlags) {
    const uint8_t hitSide = ArmyCmdDef::HitSide(def);
    if ((sourceFlags & kArmySidePlayer) != 0) return hitSide == 1 ? kArmySideEnemy : kArmySidePlayer;
    return hitSide == 2 ? kArmySideEnemy : kArmySidePlayer;
}

// The hits an object finds without a collision: the player's own soldier, the command's target,
// or the units of the side its source aims at.
void DirectHits(CArmyBattleData& data, ARMY_CMD_OBJ& obj) {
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
    const uint32_t mask = ArmyCmdObjSideMask(*obj.def, sourceFlags);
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


// The side flags of the object's owner: a soldier's with its unit's, a gimmick's side.
uint32_t ArmyCmdObjOwnerFlags(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& source) {
    if (source.kind == kArmyActorSoldier) {
        const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, source.handle);
        const ARMY_BTL_UNIT* unit = soldier != nullptr ? GetArmyUnit(data, soldier->unit) : nullptr;
        return soldier != nullptr ? soldier->flags | (unit != nullptr ? unit->sideFlags : 0u) : 0u;
    }
    if (source.kind == kArmyActorGimmick) {
        const ARMY_BTL_GIMMICK* gimmick = GetArmyGimmick(data.gimmicks, source.handle);
        return gimmick != nullptr ? gimmick->side : 0u;
    }
    return 0;
}

// The model object of an army character, or null while it has none.
varo::CObject* ArmyCmdObjCharaModel(CArmyBattleData& data, uint32_t charaHandle) {
    const ARMY_BTL_CHARA* chara = charaHandle != 0 ? FindArmyChara(data, charaHandle) : nullptr;
    CMapObjectManager* objects = chara != nullptr && chara->objHandle != 0 ? GetMapObjectManager() : nullptr;
    const MapObject* object = objects != nullptr ? objects->FindMapObjectByHandle(chara->objHandle) : nullptr;
    return object != nullptr ? GetModelObject(object->model) : nullptr;
}

// A capsule's end point: the shape's local end (its sizes 1-3) turned by the shape's rotation
// from its place; the collision lists keep the end in world space.
varo::TVector3 ArmyCmdObjCapsuleEnd(const varo::TMatrix34& rotation, const varo::TVector3& at, const float* params) {
    const varo::TMatrix34& m = rotation;
    return varo::TVector3(at.x + m.m[0][0] * params[1] + m.m[0][1] * params[2] + m.m[0][2] * params[3],
                          at.y + m.m[1][0] * params[1] + m.m[1][1] * params[2] + m.m[1][2] * params[3],
                          at.z + m.m[2][0] * params[1] + m.m[2][1] * params[2] + m.m[2][2] * params[3]);
}

// Registers the object's hit shape when its command hits through one: not an area command, a
// collision hit kind (0 or 6), a first hit shape with a kind and an object kind that has shapes.
void RegisterArmyCmdObjShape(CArmyBattleData& data, ARMY_CMD_OBJ& obj) {
    const ArmyCmdRecord& def = *obj.def;
    const uint8_t hitKind = ArmyCmdDef::HitKind(def);
    const ArmyAreaShape& area = def.values.areaA;
    if (def.values.f58 != 0 || (hitKind != 0 && hitKind != 6) || area.kind == 0 || ArmyCmdDef::ObjKind(def) == kArmyCmdObjMelee)
        return;
    obj.shape.kind = area.kind;
    for (uint32_t k = 0; k < 4; ++k) obj.shape.params[k] = area.params[k];
    const uint32_t mask = ArmyCmdObjColMask(def, obj.cmdId, ArmyCmdObjOwnerFlags(data, obj.source));
    HIT_COL_REGIST_INFO r;
    r.shapeKind = area.kind;
    InitHitColRegistInfo(&r);
    r.ownerId = obj.handle;
    r.positionSource = kColPosTransform;
    r.transform = ArmyColYawMatrix(obj.yaw);
    r.transform.m[0][3] = obj.position.x;
    r.transform.m[1][3] = obj.position.y;
    r.transform.m[2][3] = obj.position.z;
    r.mask = mask;
    for (uint32_t k = 0; k < 4; ++k) r.params[k] = area.params[k];
    if (area.kind == kColCapsule) {
        const varo::TVector3 end = ArmyCmdObjCapsuleEnd(r.transform, obj.position, area.params);
        r.params[1] = end.x;
        r.params[2] = end.y;
        r.params[3] = end.z;
    }
    r.hit = &OnArmyCmdObjHit;
    r.user = &obj;
    // Enabled by the first update, once the hit gate has been worked out.
    r.enable = 0;
    if (obj.attachJoint != 0 && obj.source.kind == kArmyActorSoldier) {
        const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, obj.source.handle);
        if (varo::CObject* model = soldier != nullptr ? ArmyCmdObjCharaModel(data, soldier->chara) : nullptr) {
            obj.attachObj = soldier->chara;
            obj.attachIndex = model->FindNode(obj.attachJoint) & 0xFFFFu;
        }
    }
    // A shape that looks for the enemy's side (any of 0xC4) stands in the player side's list.
    const uint8_t list = (mask & 0xC4u) != 0 ? kArmyHitListB : kArmyHitListA;
    AddArmyColShapes(data, &obj.colKeys, &r, 1, list);
}

// Keeps the object's hit shape on it: centred at its position (a cylinder or sector lowered by
// half its height, a sector turned back by half its angle so it opens around the yaw), or at its
// joint while it follows one; hits enabled by the gate and the battle's switches.
void MoveArmyCmdObjShape(CArmyBattleData& data, ARMY_CMD_OBJ& obj) {
    const uint8_t kind = obj.shape.kind;
    const bool sector = kind == kColCircle2 || kind == kColTorus;
    const bool lowered = kind == kColCircle || sector;
    float yaw = obj.yaw;
    if (sector) yaw -= 0.5f * obj.shape.params[1];
    ARMY_HIT_SHAPE s;
    s.transform = ArmyColYawMatrix(yaw);
    s.position = varo::TVector3(obj.position.x, obj.position.y - (lowered ? 0.5f * obj.shape.params[2] : 0.0f),
                                obj.position.z);
    bool modelThere = true;
    if (obj.attachObj != 0) {
        varo::CObject* model = ArmyCmdObjCharaModel(data, obj.attachObj);
        modelThere = model != nullptr;
        const varo::TMatrix34* joint = nullptr;
        uint32_t cell = 0;
        if (model != nullptr) joint = obj.attachIndex != 0 ? model->GetNodeWorldMatrix(&cell, obj.attachJoint)
                                                           : &model->GetWorldMatrix();
        if (joint != nullptr) {
            s.transform = *joint;
            s.position = varo::TVector3(joint->m[0][3], joint->m[1][3], joint->m[2][3]);
        }
    }
    // A box stands along its own third axis (the pair tests place it); a capsule's end goes with
    // the shape's rotation, a joint's included.
    if (kind == kColCapsule) s.secondPoint = ArmyCmdObjCapsuleEnd(s.transform, s.position, obj.shape.params);
    const bool enabled = obj.hitEnabled != 0 && obj.hitsOff == 0 && data.cmdObjHitsOff == 0 && modelThere;
    s.flags[1] = enabled ? 1 : 0;
    SetArmyColShape(data, obj.colKeys, &s, 1);
}

// An object leaves: its carrier models deleted, its hit shape out of the lists, the slot cleared.
void DropArmyCmdObj(CArmyBattleData& data, ARMY_CMD_OBJ& obj) {
    if (obj.mainModel != 0 || obj.subModel != 0) {
        if (CMapObjectManager* objects = GetMapObjectManager()) {
            if (obj.mainModel != 0) objects->DeleteMapObject(obj.mainModel);
            if (obj.subModel != 0) objects->DeleteMapObject(obj.subModel);
        }
    }
    // The laser's bone offset would keep turning a bone of whatever model takes the slot next.
    if (obj.laserBone != 0 && varo::GetBoneOffsetManager().IsCreated())
        varo::GetBoneOffsetManager().RemoveBoneOffset(obj.laserBone);
    RemoveArmyColShapes(data, obj.colKeys);
    ClearArmyCmdObj(obj);
}

// Area hits of an area command between soldiers: the units of the side it aims at that are the
// source's own unit or stand in the source unit's command area (the contact its area sensor
// marked); a group-wide command reaches every member of such a unit's group.
void ArmyCmdObjAreaHits(CArmyBattleData& data, ARMY_CMD_OBJ& obj) {
    if (obj.source.kind != kArmyActorSoldier || obj.target.kind != kArmyActorSoldier) return;
    const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, obj.source.handle);
    const ARMY_BTL_UNIT* own = soldier != nullptr ? GetArmyUnit(data, soldier->unit) : nullptr;
    if (own == nullptr || own->areaIndex >= 4) return;
    const uint32_t mask = ArmyCmdObjSideMask(*obj.def, soldier->flags | own->sideFlags);
    const bool groupWide = ArmyCmdDef::HitKind(*obj.def) == 6;
    for (const ARMY_BTL_UNIT& unit : data.unitTable.units) {
        if (unit.handle == 0 || unit.dead != 0 || (unit.sideFlags & mask) == 0) continue;
        if (unit.handle != own->handle && unit.areaContact[own->areaIndex] == 0) continue;
        if (groupWide) {
            if (const ARMY_BTL_GROUP* group = GetArmyTroop(data, unit.group)) {
                const uint32_t count = group->kind == 2 ? 4u : 1u;
                for (uint32_t i = 0; i < count; ++i) {
                    if (GetArmyUnit(data, group->members[i]) == nullptr) continue;
                    PushHit(data, obj, ARMY_CMD_ACTOR_REF{group->members[i], 0, kArmyActorUnit, 8}, 0);
                }
            }
            continue;
        }
        PushHit(data, obj, ARMY_CMD_ACTOR_REF{unit.handle, 0, kArmyActorUnit, 8}, 0);
    }
}

// Where a shot of the object aims: magic lands short of the aim point by 1 to 3 units along the
// line from the source unit (at least 1.5 units out), at the aim's height plus the magic target
// height; a rifle aims high at a kind-1 gimmick and at the default shot height otherwise.
varo::TVector3 ArmyCmdObjShotAim(CArmyBattleData& data, const ARMY_CMD_OBJ& obj, const varo::TVector3& aim) {
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    varo::TVector3 out = aim;
    if (obj.cmdId == varo::HashName("cmd_magic") || obj.cmdId == varo::HashName("cmd_melee_magic")) {
        const ARMY_BTL_UNIT* unit = obj.source.kind == kArmyActorSoldier ? SoldierUnit(data, obj.source.handle) : nullptr;
        if (unit == nullptr) return out;
        const float dx = aim.x - unit->position.x, dy = aim.y - unit->position.y, dz = aim.z - unit->position.z;
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        const float r = static_cast<float>(varo::NextInt(8, 0)) * 2.3283064e-10f;
        const float distance = std::max(length - (1.0f + 2.0f * r), 1.5f);
        const float scale = length > 0.0f ? distance / length : 0.0f;
        out = varo::TVector3(obj.position.x + dx * scale, aim.y + tuning.magicDefaultTargetHeight,
                             obj.position.z + dz * scale);
    } else if (obj.cmdId == varo::HashName("cmd_rifle")) {
        const ARMY_BTL_GIMMICK* gimmick =
            obj.target.kind == kArmyActorGimmick ? GetArmyGimmick(data.gimmicks, obj.target.handle) : nullptr;
        out.y += gimmick != nullptr && gimmick->kind == 1 ? tuning.shotBaseTargetHeight : tuning.shotDefaultTargetHeight;
    }
    return out;
}

// The visual of a shot command: a bullet of the command's shot definition from the object's
// position towards the aim, carrying this object's handle (its first common argument, which
// the bullet's callbacks hand back); the object then rides on it. Parabola shots and standing
// effects are flown and placed by their own code, the skill carriers by theirs.
void StartArmyCmdObjShot(CArmyBattleData& data, ARMY_CMD_OBJ& obj, const varo::TVector3& aimPoint) {
    const ArmyCmdRecord& def = *obj.def;
    const bool shooter = obj.source.kind == kArmyActorGimmick ||
                         (obj.source.kind == kArmyActorSoldier && SoldierUnit(data, obj.source.handle) != nullptr);
    if (def.bullet == nullptr || ArmyCmdDef::ObjKind(def) >= 2 || !shooter) return;
    const uint32_t kind = CmdBulletKindOf(*def.bullet);
    if (kind == varo::CalcNameHash("ArmyParabola")) {
        LaunchArmyParabola(data, obj, aimPoint);
        return;
    }
    const bool stand = kind == varo::CalcNameHash("ArmyStandEff");
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    param.bulletDef = def.bullet;
    param.cmdId = obj.cmdId;
    param.ownChara = obj.source.objHandle;
    param.targetChara = obj.target.objHandle;
    param.offset = obj.position;
    param.placeAtOffset = 1;
    param.fixedTarget = ArmyCmdObjShotAim(data, obj, aimPoint);
    param.useFixedTarget = 1;
    param.params[0] = varo::ParamValue::Int(static_cast<int32_t>(obj.handle));
    CCmdBulletComponent* bullet = CreateCmdBullet(param);
    varo::CObject* visual = bullet != nullptr ? bullet->GetObject() : nullptr;
    if (visual != nullptr) {
        obj.visual = visual->GetSearchHandle();
        const varo::TMatrix34& world = visual->GetWorldMatrix();
        obj.position = varo::TVector3(world.m[0][3], world.m[1][3], world.m[2][3]);
        obj.moving = 1;
        if (stand) {
            // A standing effect: the ground effects that it meets name this object through the
            // effect's command component.
            obj.standEffect = 1;
            obj.baseY = obj.position.y;
            if (CArmyHitCmdObj* carrier = FindOrAddArmyHitCmdObj(visual)) {
                carrier->m_commandId = obj.handle;
                carrier->m_vector = obj.position;
            }
        }
    }
    if (!(obj.lifeLeft > 0.0f)) obj.lifeLeft = 10.0f;
}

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
void PushGroupWideHits(CArmyBattleData& data, ARMY_CMD_OBJ& obj, const ARMY_BTL_GROUP& group) {
    const uint32_t count = group.kind == 2 ? 4u : 1u;
    const varo::TVector3 origin;
    for (uint32_t i = 0; i < count; ++i) {
        if (GetArmyUnit(data, group.members[i]) == nullptr) continue;
        PushHit(data, obj, ARMY_CMD_ACTOR_REF{group.members[i], 0, kArmyActorUnit, 8}, 0, &origin, 0);
    }
}

}  // namespace

uint32_t ArmyCmdObjColMask(const ArmyCmdRecord& def, uint32_t cmdId, uint32_t ownerFlags) {
    static const uint32_t s_cannon = varo::HashName("cmd_cannon");
    static const uint32_t s_magic = varo::HashName("cmd_magic");
    static const uint32_t s_meleeMagic = varo::HashName("cmd_melee_magic");
    const bool other = ArmyCmdDef::HitSide(def) == 1;
    uint32_t mask;
    if ((ownerFlags & kArmySidePlayer) != 0) {
        mask = cmdId == s_cannon ? (other ? 0xC0u : 0x20u) : (other ? 0xC4u : 0x23u);
    } else if (cmdId == s_magic || cmdId == s_meleeMagic || cmdId == s_cannon) {
        mask = other ? 0x20u : 0xC0u;
    } else {
        mask = other ? 0x23u : 0xC4u;
    }
    if (def.values.f38 != 0) mask |= 0x60u;
    return mask;
}

bool NoteArmyCmdObjTarget(ArmyCmdObjTargetList& list, uint32_t handle) {
    if (handle == 0) return false;
    const uint32_t count = std::min<uint32_t>(list.count, std::min<uint32_t>(list.capacity, ArmyCmdObjTargetList::kCapacity));
    for (uint32_t i = 0; i < count; ++i) {
        if (list.handles[i] == handle) return false;
    }
    if (count >= std::min<uint32_t>(list.capacity, ArmyCmdObjTargetList::kCapacity)) return false;
    list.handles[count] = handle;
    list.count = static_cast<uint8_t>(count + 1);
    return true;
}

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
    RegisterArmyCmdObjShape(data, obj);
    if (IsArmyDropCarrierCmd(obj.cmdId)) {
        obj.isCarrier = obj.isCarrierMain = obj.moving = 1;
        CreateArmyCmdObjModel(data, obj, varo::HashName("mdl_s40007000"));
        CreateArmyCmdObjModel(data, obj, varo::HashName("mdl_s40007010"));
    } else if (IsArmyLaserCarrierCmd(obj.cmdId)) {
        obj.isCarrierMain = obj.isLaser = obj.moving = 1;
        CreateArmyCmdObjModel(data, obj, varo::HashName("mdl_s40005000"));
    } else {
        StartArmyCmdObjShot(data, obj, info.aimPoint);
    }
    obj.lifeTotal = obj.lifeLeft;
    if (outHandle != nullptr) *outHandle = obj.handle;
    return obj.handle;
}

uint32_t HitEffectActorObject(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref) {
    if (ref.objHandle != 0) return ref.objHandle;
    if (ref.kind == kArmyActorGimmick) {
        const ARMY_BTL_GIMMICK* gimmick = GetArmyGimmick(data.gimmicks, ref.handle);
        return gimmick != nullptr ? gimmick->mapObject : 0u;
    }
    return GetArmyActorObject(data, ref);
}

namespace {

// Whether this follow-up hit shows its effect reduced: a magic or cannon hit on a unit (or a
// soldier's unit) that such a hit already struck since the unit's last update. The first one
// marks the unit.
bool TakeReducedHitEffect(CArmyBattleData& data, uint32_t hitCmdId, const ARMY_CMD_ACTOR_REF& target) {
    static const uint32_t s_magicHit = varo::HashName("cmd_magic_hit");
    static const uint32_t s_cannonHit = varo::HashName("cmd_cannon_hit");
    if (hitCmdId != s_magicHit && hitCmdId != s_cannonHit) return false;
    ARMY_BTL_UNIT* unit = nullptr;
    if (target.kind == kArmyActorUnit) {
        unit = GetArmyUnit(data, target.handle);
    } else if (target.kind == kArmyActorSoldier) {
        const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, target.handle);
        unit = soldier != nullptr ? GetArmyUnit(data, soldier->unit) : nullptr;
    }
    if (unit == nullptr) return false;
    uint8_t& shown = hitCmdId == s_magicHit ? unit->magicHitShown : unit->cannonHitShown;
    const bool reduced = shown != 0;
    shown = 1;
    return reduced;
}

// The hit command's own hit effect (the hit phase of its command effect definition), between the
// shot's source and target, at the landing point and heading.
void PlayArmyHitCmdEffect(CArmyBattleData& data, const ArmyCmdRecord& hit, const ARMY_CMD_ACTOR_REF& source,
                          const ARMY_CMD_ACTOR_REF& target, const varo::TVector3& at, float yaw, bool reduced) {
    const CmdEffDefineInfo* define = FindCmdEffectData(hit.cmdId);
    if (define == nullptr) return;
    CMD_EFF_PHASE_PLAY play;
    play.cmdEffDef = define;
    play.phase = kCmdEffHitPhase;
    play.ownChara = HitEffectActorObject(data, source);
    play.targetChara = HitEffectActorObject(data, target);
    play.offset = at;
    play.placeAtOffset = 1;
    play.rotation = varo::TVector4(0.0f, yaw, 0.0f, kCmdEffEulerMarker);
    play.useRotation = 1;
    play.reduced = reduced ? 1 : 0;
    PlayCmdEffectPhase(play);
}

uint32_t SpawnArmyHitCmdAt(CArmyBattleData& data, const ARMY_CMD_OBJ& shot, const varo::TVector3& at, float yaw,
                           bool perUnitReduction) {
    const ArmyCmdRecord* hit = shot.def != nullptr ? shot.def->linkedCmd : nullptr;
    if (hit == nullptr) return 0;
    ARMY_CMD_OBJ_CREATE_INFO info;
    info.cmdId = hit->cmdId;
    info.def = hit;
    info.value = ArmyCmdDef::DefaultValue(*hit);
    info.source = shot.source;
    info.target = shot.target;
    info.position = at;
    info.aimPoint = at;
    info.yaw = yaw;
    info.lifeExtra = ArmyCmdDef::ExecDelay(*hit);
    const uint32_t handle = CreateArmyCmdObj(data, nullptr, info);
    if (handle == 0) return 0;  // no hit, no effect of one
    const bool reduced = perUnitReduction && TakeReducedHitEffect(data, hit->cmdId, info.target);
    PlayArmyHitCmdEffect(data, *hit, info.source, info.target, at, yaw, reduced);
    return handle;
}

}  // namespace

void PlayArmyCmdHitEffect(CArmyBattleData& data, uint32_t cmdId, const ARMY_CMD_ACTOR_REF& source,
                          uint32_t targetObject) {
    const CmdEffDefineInfo* define = targetObject != 0 ? FindCmdEffectData(cmdId) : nullptr;
    if (define == nullptr) return;
    CMD_EFF_PHASE_PLAY play;
    play.cmdEffDef = define;
    play.phase = kCmdEffHitPhase;
    play.ownChara = HitEffectActorObject(data, source);
    play.targetChara = targetObject;
    PlayCmdEffectPhase(play);
}

uint32_t SpawnArmyHitCmd(CArmyBattleData& data, uint32_t handle) {
    const ARMY_CMD_OBJ* shot = FindLiveArmyCmdObj(data.cmdObjs, handle);
    if (shot == nullptr) return 0;
    return SpawnArmyHitCmdAt(data, *shot, shot->position, shot->yaw, true);
}

uint32_t SpawnArmyHitCmdFromEffect(CArmyBattleData& data, const CArmyHitCmdObj& node) {
    const ARMY_CMD_OBJ* shot = FindLiveArmyCmdObj(data.cmdObjs, node.m_commandId);
    if (shot == nullptr) return 0;
    const varo::TVector4& q = node.m_rotation;
    // The heading of the node's rotation about the vertical axis.
    const float yaw = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    return SpawnArmyHitCmdAt(data, *shot, node.m_vector, yaw, false);
}

void FlushArmyCmdObjHits(CArmyBattleData& data) {
    ArmyCmdObjBlock& block = data.cmdObjs;
    if (block.running == 0) return;
    for (ARMY_CMD_OBJ& obj : block.objs) {
        if (obj.handle == 0 || obj.state != 1 || obj.hitPending == 0) continue;
        obj.hitPending = 0;
        SpawnArmyHitCmd(data, obj.handle);
        if (obj.endAfterHit != 0) obj.state = 2;  // a landed shot ends with its follow-up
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
        if (partShape && GetSoldierPart(*soldier, other.partIndex) == nullptr) return;
        const uint32_t groupHandle = soldier->group != 0 ? soldier->group : (unit != nullptr ? unit->group : 0u);
        const ARMY_BTL_GROUP* group = GetArmyTroop(data, groupHandle);
        // A giant is its troop's shield until the troop's units are gone.
        if (soldier->giant != 0 && (group == nullptr || group->memberCount != 0)) return;
        if (ArmyCmdDef::HitKind(*obj.def) == 6) {
            if (group != nullptr) PushGroupWideHits(data, obj, *group);
        } else if (soldier->giant != 0 || (soldier->flags & 0x98u) != 0) {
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
            obj.state = 2;
            obj.visual = 0;
            obj.laserEffect = 0;
        }
    }
}

void OnArmyCmdObjHit(COL_INFO* own, COL_INFO* other, COL_HIT_RESULT* contact) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (data == nullptr || own == nullptr || other == nullptr) return;
    const varo::TVector3 point = contact != nullptr ? varo::TVector3(contact->f[4], contact->f[5], contact->f[6])
                                                    : varo::TVector3();
    OnArmyCmdObjContact(*data, own->ownerId, ArmyContactEntryOf(*data, *other), contact != nullptr ? &point : nullptr);
    // An object that this contact ended tests nothing more in this pass.
    if (FindLiveArmyCmdObj(data->cmdObjs, own->ownerId) == nullptr) own->stop = 1;
}

ARMY_CMD_OBJ* FindArmyCmdObj(ArmyCmdObjBlock& block, uint32_t handle) {
    const uint32_t slot = ArmySlotHandle{handle}.Slot();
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
    const int32_t state = data.currentState;
    const bool hidden = data.cmdObjsHidden != 0 || state == kArmyStateEvent || state == kArmyStateEndEvent ||
                        state == kArmyStateEnd;
    for (ARMY_CMD_OBJ& obj : block.objs) {
        if (obj.handle == 0) continue;
        if (block.running != 0 && dt != 0.0f && obj.state == 1) {
            if (obj.def == nullptr) {
                obj.state = 2;
            } else {
                obj.hitEnabled = obj.hitTimer <= 0.0f ? 1 : 0;
                if (obj.hitDelay != 0.0f && obj.hitDelay + obj.lifeLeft > obj.lifeTotal) obj.hitEnabled = 0;
                // A carrier whose model has gone (or was never made) ends there.
                if (obj.moving != 0 && (obj.isCarrier != 0 || obj.isLaser != 0)) UpdateArmyCarrier(data, dt, obj);
                if (obj.moving != 0 && obj.isParabola != 0) FlyArmyParabola(data, obj, dt);
                // Any other moving object rides on its visual; a visual that has gone ends it.
                if (obj.moving != 0 && obj.isCarrier == 0 && obj.isCarrierMain == 0 && obj.isParabola == 0 &&
                    obj.visual != 0) {
                    if (varo::CObject* visual = varo::FindObjectBySearchHandle(obj.visual)) {
                        const varo::TMatrix34& world = visual->GetWorldMatrix();
                        obj.position = varo::TVector3(world.m[0][3], world.m[1][3], world.m[2][3]);
                    } else {
                        obj.state = 2;
                    }
                }
            }
            if (obj.state == 1) {
                if (obj.def->values.f58 != 0) {
                    // Area hits keep to the hit gate, so an interval or a delay holds them as well.
                    if (obj.hitEnabled != 0 && obj.hitsOff == 0) ArmyCmdObjAreaHits(data, obj);
                } else if (obj.colKeys.lists != 0) {
                    MoveArmyCmdObjShape(data, obj);
                }
                if (obj.hitEnabled != 0 && obj.hitsOff == 0) DirectHits(data, obj);
                if (obj.lifeLeft > 0.0f || obj.keep != 0 || obj.isCarrier != 0) {
                    obj.lifeLeft -= dt;
                    // One hit per interval: the timer reloads after a frame that could hit.
                    const float interval = obj.def->values.v32;
                    if (interval > 0.0f) obj.hitTimer = obj.hitEnabled != 0 ? interval : obj.hitTimer - dt;
                }
                if (obj.lifeLeft <= 0.0f && obj.keep == 0 && obj.isCarrier == 0) obj.state = 2;
                obj.keep = 0;
            }
        }
        if (obj.state == 2) {
            DropArmyCmdObj(data, obj);
            continue;
        }
        // The visuals stay out of the battle's events and its end, paused frames included; a
        // carrier's models show once their fade has begun.
        for (const auto& [model, shown] : {std::pair{obj.mainModel, obj.mainFade}, std::pair{obj.subModel, obj.subFade}}) {
            CMapObjectManager* objects = model != 0 ? GetMapObjectManager() : nullptr;
            if (MapObject* object = objects != nullptr ? objects->FindMapObjectByHandle(model) : nullptr) {
                const bool on = shown != 0 && !hidden;
                object->flags0 = static_cast<uint8_t>(on ? object->flags0 | kMapObjectVisible
                                                         : object->flags0 & ~kMapObjectVisible);
            }
        }
        // The laser's charge and beam stay lit from its charge to its follow.
        if (obj.laserEffect != 0 && obj.state == 1 && obj.carrierPhase >= 2 && obj.carrierPhase <= 6) {
            varo::CObject* light = varo::FindObjectBySearchHandle(obj.laserEffect);
            if (varo::CEffectObjComponent* effect = light != nullptr ? varo::FindEffectObjComponent(light) : nullptr)
                effect->SetHold(0.0f);
        }
        if (obj.visual != 0) {
            if (varo::CObject* visual = varo::FindObjectBySearchHandle(obj.visual)) {
                visual->SetFlag(0x5, !hidden);
                // A standing effect lasts as long as its object does, a parabola's effect as long
                // as it flies.
                if (obj.standEffect != 0 && obj.state == 1) {
                    if (CCmdBulletComponent* bullet = FindCmdBulletComponent(visual)) bullet->m_elapsed = 0.0f;
                }
                if (obj.isParabola != 0 && obj.state == 1) {
                    if (varo::CEffectObjComponent* effect = varo::FindEffectObjComponent(visual)) effect->SetHold(0.0f);
                }
            }
        }
    }
}

void ReleaseArmyCmdObjs(CArmyBattleData& data) {
    for (ARMY_CMD_OBJ& obj : data.cmdObjs.objs) DropArmyCmdObj(data, obj);
    ResetArmyCmdObjBlock(data.cmdObjs);
}

void ResetArmyCmdObjBlock(ArmyCmdObjBlock& block) {
    block.running = 0;
    for (uint16_t& generation : block.generations) generation = 0;
    block.skillDef = nullptr;
}

void BindArmyCmdObjSkillDef(ArmyCmdObjBlock& block) {
    block.skillDef = FindArmyCmdRecord(varo::HashName("cmd_skill_nc00030"));
}

}  // namespace vesk

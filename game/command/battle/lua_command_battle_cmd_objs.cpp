// The "funcLuaBattleCommand" commands that register a running command's hits, spawn its command
// objects (hit volumes, model command objects, its one avoid area) and aim the funya cannon: the
// aim point, the barrel's rotation with the shot speeds, and the barrel turned toward the aim.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/euler.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/physbody/bone_offset_manager.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/hits/btl_hit_info.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/commands/cmd_obj_contact.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/battle/hits/hit_cmd_objs.h"
#include "game/chara/chara_param.h"
#include "game/command/battle/lua_command_battle_handlers.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk::cmd_battle {

using varo::operator""_h;

namespace battle_cmd_obj_detail {

// The funya cannon's limits: aim 4 to 25 units away, shot speeds within the same range, a barrel
// pitch of at most 55 degrees, and three times the standard gravity.
constexpr float kCannonNear = 4.0f;
constexpr float kCannonFar = 25.0f;
constexpr float kCannonPitchLimit = 55.0f;
constexpr float kCannonGravity = 29.400002f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;
// A target without a character parameter is aimed at this far above its feet.
constexpr float kCannonNoParamRaise = 0.3f;

varo::CObject* CmdObjArgObject(const varo::LuaCommandContext* context, uint32_t index) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    const uint32_t handle = context->GetNumber(index);
    return search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
}

const MapObject* CmdObjFieldRecord(uint32_t handle) {
    CScnGameWorld* world = handle != 0 ? GetScnGameWorld() : nullptr;
    return world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
}

varo::TVector3 WorldPosition(varo::CObject& object) {
    const varo::TMatrix34& m = object.GetWorldMatrix();
    return varo::TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
}

// (btl attacker, hit name hash, btl target): one hit of the definition from the attacker on the
// target, with the attacker's values of this moment; true, or the number 0 for no attacker.
bool RegisterScriptHit(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 1) return false;
    const BtlCharaWork* attacker = battle->GetChara(context->GetNumber(0));
    if (attacker == nullptr) return context->PushInt(0);
    const uint32_t hitName = context->GetNumber(1);
    BtlHitRequest request;
    InitBtlHitReq(request);
    request.cmdId = hitName;
    request.attacker = attacker->inUse;
    request.targetId = context->GetNumber(2);
    request.targetSub = 0;
    request.targetKind = kHitTargetChara;
    CalcAttackerParams(hitName, attacker->inUse, request.hitParam);
    request.hitParam.level = GetBtlCharaLevel(*attacker);
    BTL_CHARA_HIT_VALUES values;
    if (const CBtlCharaDataTable* table = GetBtlCharaDataTable()) {
        GetBtlCharaHitValues(*table, values, hitName, attacker->dataHandle);
    }
    request.hitParam.attackRate = values.rate;
    request.hitParam.element = values.element;
    BuildBtlHitParam(hitName, request.hitParam, request.hitParam);
    battle->m_hitManager.RegisterBtlHit(request);
    return true;
}

// The target point of a cannon's param and that target's height above its feet to aim at: its
// battle character (or, when that is gone, the nearest enemy that may be aimed at), its field
// character (kind 3) or an engine object (kind 5).
bool ResolveCannonTarget(CBattleManager* battle, const CBattleCmdObjModelParam& param, const varo::TVector3& cannon,
                         varo::TVector3& point, float& raise) {
    varo::CObject* object = nullptr;
    const MapObject* record = nullptr;
    const uint32_t handle = param.m_target.id;
    switch (param.m_target.kind) {
        case 1: {
            if (battle == nullptr) return false;
            const BtlCharaWork* target = battle->GetChara(handle);
            if (target != nullptr && (target->dead != 0 || target->erased != 0)) target = nullptr;
            record = target != nullptr ? CmdObjFieldRecord(target->objectHandle) : nullptr;
            if (record == nullptr) {
                target = battle->FindNearestEnemy(cannon, nullptr);
                record = target != nullptr ? CmdObjFieldRecord(target->objectHandle) : nullptr;
            }
            if (record == nullptr) return false;
            object = GetMapObjectEngineObject(target->objectHandle);
            point = record->position;
            break;
        }
        case 3:
            record = CmdObjFieldRecord(handle);
            if (record == nullptr) return false;
            object = GetMapObjectEngineObject(handle);
            point = record->position;
            break;
        case 5: {
            varo::IObjectSearch* search = varo::GetObjectSearch();
            object = search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
            if (object == nullptr) return false;
            point = WorldPosition(*object);
            break;
        }
        default:
            return false;
    }
    const CCharaParam* chara = object != nullptr ? FindCharaParam(object) : nullptr;
    raise = chara != nullptr ? chara->m_height * 0.5f : kCannonNoParamRaise;
    return true;
}

}  // namespace battle_cmd_obj_detail

bool CMND_BTL_REGIST_CMD_HIT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return battle_cmd_obj_detail::RegisterScriptHit(context, argumentCount);
}

bool CMND_BTL_REGIST_CMD_OBJ(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return battle_cmd_obj_detail::RegisterScriptHit(context, argumentCount);
}

// (obj model, obj shape, [hit name hash]) → whether a hit volume was spawned from the "cmn_hit"
// set of the shape object for the model param's owner.
bool CMND_BTL_REGIST_CMD_OBJ_BY_CMD_OBJ_MODEL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 2) return false;
    CBattleCmdObjModelParam* param = FindCmdObjModelParam(battle_cmd_obj_detail::CmdObjArgObject(context, 0));
    if (param == nullptr) return false;
    if (argumentCount >= 3) BuildBtlHitParam(context->GetNumber(2), param->m_hitParam, param->m_hitParam);
    varo::CObject* shapes = battle_cmd_obj_detail::CmdObjArgObject(context, 1);
    if (param->m_hitParam.cmd == nullptr || shapes == nullptr) return context->PushBool(false);
    const BtlCharaWork* owner = battle->GetChara(param->m_owner);
    return context->PushBool(SpawnHitCmdObj(*battle, owner, param->m_hitParam, shapes, "cmn_hit"_h, false, 0) != nullptr);
}

// (cmd, command-object id, object index): a model command object of the running command. Its
// name numbers it by the command's handle, its two naming counters and the index; the key
// formatting reports a name that does not fit rather than let two objects share a hash.
bool CMND_BTL_PLAY_CMD_OBJ(varo::LuaCommandContext* context, uint32_t) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr) return false;
    const uint32_t cmdHandle = context->GetNumber(0);
    const BTL_CMD_INFO* cmd = cmdHandle != 0 ? battle->GetCmdInfo(cmdHandle) : nullptr;
    const uint32_t id = context->GetNumber(1);
    const CmdObjDefineRecord* define = cmd != nullptr && id != 0 ? FindCmdObjModelDefine(id) : nullptr;
    if (define == nullptr) return false;
    const BtlCharaWork* owner = battle->GetChara(cmd->owner);
    BTL_CMD_OBJ_REQ request;
    InitBtlCmdObjReq(request);
    request.key = MakeCmdObjKey("cmdObjModel_%08x_%02u_%02u_%02u", cmd->handle, cmd->eventObjCount,
                                static_cast<uint32_t>(cmd->phase), context->GetNumber(2) + 1);
    request.cmdHandle = cmd->handle;
    request.cmdId = id;
    request.owner = cmd->owner;
    request.cmdObjRecord = define;
    request.hitParam = cmd->hitParam;
    request.sideFlags = owner != nullptr ? owner->sideFlags : 11u;
    request.mask = cmd->hitParam.cmd != nullptr ? GetCmdObjCollisionMask(cmd->hitParam, request.sideFlags) : 0;
    request.target = cmd->targets[0];
    request.hasModel = 1;
    SpawnBtlCmdObj(*battle, request);
    return true;
}

// (btl, base x y z, offset x y z, yaw in degrees, shape 1 sphere or 2 capsule, size, [size 2],
// [size 3]): the running command's avoid area, made once per command; later calls and every other
// failure still answer true.
bool CMND_SET_AVOID_AREA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || argumentCount < 10) return false;
    const float base[3] = {context->GetFloat(1), context->GetFloat(2), context->GetFloat(3)};
    const float offset[3] = {context->GetFloat(4), context->GetFloat(5), context->GetFloat(6)};
    const float yawDegrees = context->GetFloat(7);
    const int32_t shapeKind = context->GetInt(8);
    const float size = context->GetFloat(9);
    const float size2 = argumentCount >= 11 ? context->GetFloat(10) : 1.0f;
    const float size3 = argumentCount >= 12 ? context->GetFloat(11) : 1.0f;
    const BtlCharaWork* chara = battle->GetChara(context->GetNumber(0));
    BTL_CMD_INFO* cmd = chara != nullptr && chara->lastCmd != 0 ? battle->GetCmdInfo(chara->lastCmd) : nullptr;
    if (cmd == nullptr || cmd->avoidSpawned != 0) return true;
    const BtlCharaWork* owner = battle->GetChara(cmd->owner);
    const MapObject* field = owner != nullptr ? battle_cmd_obj_detail::CmdObjFieldRecord(owner->objectHandle) : nullptr;
    if (field == nullptr) return true;
    BTL_CMD_OBJ_REQ request;
    InitBtlCmdObjReq(request);
    request.key = MakeCmdObjKey("avoid_cmdObj_%u_%u", cmd->handle, cmd->avoidSerial);
    request.cmdHandle = cmd->handle;
    request.cmdId = cmd->cmdId;
    request.owner = cmd->owner;
    request.sideFlags = owner->sideFlags;
    request.mask = (owner->sideFlags & kBtlSidePartyMask) != 0 ? kCmdObjMaskPartySide : kCmdObjMaskEnemySide;
    request.active = 1;
    request.hitParam = cmd->hitParam;
    BTL_CMD_OBJ_SHAPE& shape = request.shapes[0];
    if (shapeKind == 1) {
        shape.kind = 1;
        shape.size[0] = size;
    } else if (shapeKind == 2) {
        shape.kind = 3;
        shape.size[0] = size2;
        shape.size[1] = size;
        shape.size[2] = size3;
    }
    const float yaw = field->rotation.y;
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    shape.x = base[0] + c * offset[0] + s * offset[2];
    shape.y = base[1] + offset[1];
    shape.z = base[2] - s * offset[0] + c * offset[2];
    shape.rotation = varo::WrapAnglePi(yawDegrees * battle_cmd_obj_detail::kDegToRad + yaw);
    ++request.shapeCount;
    request.contact = &OnAvoidZoneContact;
    const BTL_CMD_OBJ* object = SpawnBtlCmdObj(*battle, request);
    if (object != nullptr) cmd->avoidObj = object->handle;
    ++cmd->avoidSerial;
    cmd->avoidSpawned = 1;
    return true;
}

// ---- The funya cannon.

// (obj cannon) → whether an aim point was stored: the raised target point when it is 4 to 25
// units away across the ground, else the point that far along the line toward it.
bool CMND_CALC_FUNYA_CANON_TARGET_POS(varo::LuaCommandContext* context, uint32_t) {
    varo::CObject* cannon = battle_cmd_obj_detail::CmdObjArgObject(context, 0);
    CBattleCmdObjModelParam* param = FindCmdObjModelParam(cannon);
    if (param == nullptr) return false;
    const varo::TVector3 c = battle_cmd_obj_detail::WorldPosition(*cannon);
    varo::TVector3 target;
    float raise = 0.0f;
    if (!battle_cmd_obj_detail::ResolveCannonTarget(GetBattleManager(), *param, c, target, raise)) return false;
    target.y += raise;
    const float dx = target.x - c.x;
    const float dz = target.z - c.z;
    const float t = std::sqrt(dx * dx + dz * dz);
    varo::TVector3 aim = target;
    if (t < battle_cmd_obj_detail::kCannonNear || t > battle_cmd_obj_detail::kCannonFar) {
        const float reach = t > battle_cmd_obj_detail::kCannonFar ? battle_cmd_obj_detail::kCannonFar
                                                                  : battle_cmd_obj_detail::kCannonNear;
        const varo::TVector3 u = varo::NormalizeVec3(varo::TVector3(dx, target.y - c.y, dz));
        aim = varo::TVector3(c.x + u.x * reach, c.y + u.y * reach, c.z + u.z * reach);
    }
    param->m_aimPoint[0] = aim.x;
    param->m_aimPoint[1] = aim.y;
    param->m_aimPoint[2] = aim.z;
    return context->PushBool(true);
}

// (obj cannon): the barrel's aim rotation and the shot's speeds toward the aim point, the pitch
// held to 55 degrees from the level barrel.
bool CMND_CALC_FUNYA_CANON_ROTATE(varo::LuaCommandContext* context, uint32_t) {
    using namespace battle_cmd_obj_detail;
    varo::CObject* cannon = CmdObjArgObject(context, 0);
    CBattleCmdObjModelParam* param = FindCmdObjModelParam(cannon);
    if (param == nullptr) return false;
    uint32_t cell = 0;
    const varo::TMatrix34* barrel = cannon->GetNodeWorldMatrix(&cell, "pos_c_c3"_h);
    const varo::TMatrix34& frame = barrel != nullptr ? *barrel : cannon->GetWorldMatrix();
    const varo::TVector3 b(frame.m[0][3], frame.m[1][3], frame.m[2][3]);
    const varo::TVector3 d(param->m_aimPoint[0] - b.x, param->m_aimPoint[1] - b.y, param->m_aimPoint[2] - b.z);
    const float h = std::sqrt(d.x * d.x + d.z * d.z);
    const varo::TVector3 u = varo::NormalizeVec3(d);
    // Yaw: the angle between the level forward axis and the level aim direction.
    const float flat = std::sqrt(u.x * u.x + u.z * u.z);
    const float cosine = flat > 0.0f ? std::clamp(u.z / flat, -1.0f, 1.0f) : 1.0f;
    float phi = std::acos(cosine);
    if (std::atan2(u.x, u.y) < 0.0f) phi = -phi;
    const varo::TVector4 yawRotation(0.0f, std::sin(phi * 0.5f), 0.0f, std::cos(phi * 0.5f));
    varo::TVector3 turned;
    varo::RotateVecByQuat(turned, varo::kVec3AxisZ, yawRotation);
    const varo::TVector3 forward = varo::NormalizeVec3(turned);
    // The pitch axis; an aim straight along the level barrel has none, and a zero axis would make
    // the pitch a shrinking, not a turning, quaternion: the level axis across the barrel is the
    // limit of a point slightly above.
    varo::TVector3 axis = varo::NormalizeVec3(varo::CrossVec3(forward, u));
    if (varo::DotVec3(axis, axis) == 0.0f) axis = varo::NormalizeVec3(varo::CrossVec3(forward, varo::kVec3AxisY));
    // Launch speeds for a shot that climbs at least 1.5 units.
    float vy = std::sqrt(std::max(d.y, 1.5f) * 2.0f * kCannonGravity);
    const float disc = vy * vy - 2.0f * kCannonGravity * d.y;
    const float flight = disc > 0.0f ? (vy + std::sqrt(disc)) / kCannonGravity : (vy + 1.0f) / kCannonGravity;
    float vh = std::clamp((h - 1.0f) / flight, kCannonNear, kCannonFar);
    float psi = std::atan2(-vy, vh);
    if (d.y > 0.0f) psi = -psi;
    varo::TVector4 rotation = varo::QuatMultiply(varo::AxisAngleToQuat(axis, psi), yawRotation);
    varo::TVector3 aimed;
    varo::RotateVecByQuat(aimed, varo::kVec3AxisZ, rotation);
    const float angle =
        std::acos(std::clamp(varo::DotVec3(varo::NormalizeVec3(aimed), forward), -1.0f, 1.0f)) * kRadToDeg;
    if (!(angle <= kCannonPitchLimit)) {
        const float limited = (psi < 0.0f ? -kCannonPitchLimit : kCannonPitchLimit) * kDegToRad;
        // A turn that cannot be measured leaves the speeds as they are.
        const float beta = std::isnan(angle) ? 0.0f : (kCannonPitchLimit - angle) * kDegToRad;
        const float turnedH = std::cos(beta) * vh - std::sin(beta) * vy;
        const float turnedV = std::sin(beta) * vh + std::cos(beta) * vy;
        vh = std::clamp(turnedH, kCannonNear, kCannonFar);
        vy = turnedV;
        rotation = varo::QuatMultiply(varo::AxisAngleToQuat(axis, limited), yawRotation);
    }
    param->m_shotSpeedH = vh;
    param->m_shotSpeedV = vy;
    param->m_aimRotation = rotation;
    return true;
}

// (obj cannon, fraction): the barrel bone turns that share of the way toward the aim rotation.
bool CMND_FUNYA_CANON_TURN_TO_TARGET(varo::LuaCommandContext* context, uint32_t) {
    varo::CObject* cannon = battle_cmd_obj_detail::CmdObjArgObject(context, 0);
    CBattleCmdObjModelParam* param = FindCmdObjModelParam(cannon);
    if (param == nullptr) return false;
    varo::CBoneOffsetManager& offsets = varo::GetBoneOffsetManager();
    if (param->m_barrelOffset == 0) {
        param->m_barrelOffset = offsets.AddBoneOffset(cannon, "pos_c_c3"_h, true);
        if (param->m_barrelOffset == 0) return true;
        const float identity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        offsets.SetRotation(param->m_barrelOffset, identity);
    }
    const auto* offset = offsets.GetBoneOffset(param->m_barrelOffset);
    if (offset == nullptr) return true;
    const float* r = offset->rotation;
    const varo::TVector4 current = r[3] == varo::kEulerRotationMarker ? varo::MakeQuatFromEulerZYX(r[0], r[1], r[2])
                                                                      : varo::TVector4(r[0], r[1], r[2], r[3]);
    const varo::TVector4 next = varo::SlerpQuat(current, param->m_aimRotation, context->GetFloat(1));
    const float written[4] = {next.x, next.y, next.z, next.w};
    offsets.SetRotation(param->m_barrelOffset, written);
    return true;
}

}  // namespace vesk::cmd_battle

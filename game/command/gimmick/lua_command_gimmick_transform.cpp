// The map gimmick commands over an engine object's transform: position and rotation reads, moves,
// turns, the model's alpha, and the bone offsets a gimmick keeps on a model. The object is the
// optional argument after the others, else the running gimmick's own object; a missing object or
// component changes nothing and gives the script true with nothing pushed. A store of the value
// already held marks nothing changed (the object's setters compare first).
#include <cmath>

#include "engine/foundation/euler.h"
#include "engine/foundation/math.h"
#include "engine/model/model_component.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/physbody/bone_offset_manager.h"
#include "game/chara/model_ik.h"
#include "game/command/lua_command_args.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/map/arrangement/map_object_properties.h"

namespace vesk::cmd_gimmick {
namespace gimmick_transform_commands_detail {

// A move command steps this share of its vector per call (scripts call it once a frame).
constexpr float kMoveObjStep = 0.3f;
// The most a turn command turns in one call.
constexpr float kFixRotateStep = 0.4f;
constexpr uint32_t kOwnTransformObject = 0xFFFF;

varo::CObject* TransformObject(const varo::LuaCommandContext* context, uint32_t argc, uint32_t position) {
    const uint32_t handle = argc > position ? context->GetNumber(static_cast<int32_t>(position))
                                            : ReadLuaHandleGlobal(context, "thisObjHdl");
    varo::IObjectSearch* search = varo::GetObjectSearch();
    return search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
}

// The heading about the vertical axis: the Euler y, or the yaw of the quaternion.
float ObjectYaw(const varo::CObject& object) {
    const varo::TVector4& r = object.GetLocalRot();
    if (r.w == varo::CObject::kEulerMarker) return r.y;
    return std::atan2(-2.0f * (r.z * r.x - r.y * r.w), 1.0f - (2.0f * r.x * r.x + 2.0f * r.y * r.y));
}

varo::TVector3 VectorArgs(const varo::LuaCommandContext* context) {
    return varo::TVector3(context->GetFloat(0), context->GetFloat(1), context->GetFloat(2));
}

// The bone offset of a handle, null unless its entry still carries the handle's serial.
varo::CBoneOffsetManager::BONE_OFFSET_DATA* BoneOffsetOf(uint32_t handle) {
    varo::CBoneOffsetManager& manager = varo::GetBoneOffsetManager();
    if (handle == 0 || !manager.IsCreated()) return nullptr;
    return manager.GetBoneOffset(handle);
}

}  // namespace gimmick_transform_commands_detail

using namespace gimmick_transform_commands_detail;

bool GimGetObjPos(varo::LuaCommandContext* context, uint32_t argc) {
    const varo::CObject* object = TransformObject(context, argc, 0);
    if (object == nullptr) return true;
    const varo::TVector3& p = object->GetLocalPos();
    context->ReserveResults(3);
    context->PushFloat(p.x);
    context->PushFloat(p.y);
    return context->PushFloat(p.z);
}

bool GimGetObjRot(varo::LuaCommandContext* context, uint32_t argc) {
    const varo::CObject* object = TransformObject(context, argc, 0);
    if (object == nullptr) return true;
    const varo::TVector4& r = object->GetLocalRot();
    context->ReserveResults(4);
    context->PushFloat(r.x);
    context->PushFloat(r.y);
    context->PushFloat(r.z);
    return context->PushFloat(r.w);
}

bool GimGetObjRotVec(varo::LuaCommandContext* context, uint32_t argc) {
    const varo::CObject* object = TransformObject(context, argc, 0);
    if (object == nullptr) return true;
    const float yaw = ObjectYaw(*object);
    context->ReserveResults(3);
    context->PushFloat(std::sin(yaw));
    context->PushFloat(0.0f);
    return context->PushFloat(std::cos(yaw));
}

bool GimMoveObj(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 3) return false;
    varo::CObject* object = TransformObject(context, argc, 3);
    if (object == nullptr) return true;
    const varo::TVector3 d = VectorArgs(context);
    const varo::TVector3& p = object->GetLocalPos();
    object->SetLocalPos(varo::TVector3(p.x + kMoveObjStep * d.x, p.y + kMoveObjStep * d.y, p.z + kMoveObjStep * d.z));
    return true;
}

bool GimSetObjPos(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 3) return false;
    if (varo::CObject* object = TransformObject(context, argc, 3)) object->SetLocalPos(VectorArgs(context));
    return true;
}

bool GimRotateObj(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 3) return false;
    if (varo::CObject* object = TransformObject(context, argc, 3)) object->SetLocalRotXYZ(VectorArgs(context));
    return true;
}

bool GimFixObjRotate(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 3) return false;
    varo::CObject* object = TransformObject(context, argc, 3);
    if (object == nullptr) return true;
    const varo::TVector3 d = VectorArgs(context);
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) return true;
    const float yaw = ObjectYaw(*object);
    const float diff = std::atan2(d.x, d.z) - yaw;
    if (diff == 0.0f) return true;
    float step = varo::WrapAnglePi(diff);
    if (std::fabs(step) > kFixRotateStep) step = step < 0.0f ? -kFixRotateStep : kFixRotateStep;
    // The turn keeps only the heading: pitch and roll are dropped.
    object->SetLocalRotXYZ(varo::TVector3(0.0f, varo::WrapAnglePi(yaw + step), 0.0f));
    return true;
}

bool GimSetObjAlpha(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    auto* model = varo::FindComponent<varo::gmdCObjModelComponent>(TransformObject(context, argc, 2));
    if (model != nullptr) model->SetAlpha(context->GetFloat(0), argc >= 2 ? context->GetFloat(1) : 0.0f);
    return true;
}

bool GimRegistBoneOffset(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    varo::CObject* object = TransformObject(context, argc, 1);
    varo::CBoneOffsetManager& manager = varo::GetBoneOffsetManager();
    if (object == nullptr || !manager.IsCreated()) return true;
    // The same bone of the same object answers the offset it already has.
    const uint32_t handle = manager.AddBoneOffset(object, GetLuaHashArg(context, 0), false);
    context->PushUnsigned(handle);
    if (CMapGimmickRef* ref = FindMapGimmickRef(object)) ref->m_boneOffsetHandle = handle;
    return true;
}

bool GimDeleteBoneOffset(varo::LuaCommandContext* context, uint32_t argc) {
    const varo::CObject* object = TransformObject(context, argc, 0);
    varo::CBoneOffsetManager& manager = varo::GetBoneOffsetManager();
    if (object != nullptr && manager.IsCreated()) manager.RemoveAll(object->GetNameCrc());
    return true;
}

bool GimGetBoneOffsetRot(varo::LuaCommandContext* context, uint32_t argc) {
    uint32_t handle = 0;
    if (argc >= 1) {
        handle = context->GetNumber(0);
    } else {
        const CMapGimmickRef* ref = FindMapGimmickRef(TransformObject(context, argc, kOwnTransformObject));
        if (ref == nullptr) return true;
        handle = ref->m_boneOffsetHandle;
    }
    if (handle == 0) return true;
    const varo::CBoneOffsetManager::BONE_OFFSET_DATA* entry = BoneOffsetOf(handle);
    context->ReserveResults(4);
    for (int i = 0; i < 4; ++i) context->PushFloat(entry != nullptr ? entry->rotation[i] : 0.0f);
    return true;
}

bool GimSetBoneOffsetRot(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 4) return false;
    uint32_t handle = 0;
    if (argc >= 5) {
        handle = context->GetNumber(4);
    } else if (const CMapGimmickRef* ref = FindMapGimmickRef(TransformObject(context, argc, kOwnTransformObject))) {
        handle = ref->m_boneOffsetHandle;
    }
    if (BoneOffsetOf(handle) == nullptr) return true;
    const float rotation[4] = {context->GetFloat(0), context->GetFloat(1), context->GetFloat(2), context->GetFloat(3)};
    varo::GetBoneOffsetManager().SetRotation(handle, rotation);
    return true;
}

// (x, y, z, [object]): the base rotation the object's IK turns its model by at its next solve.
bool GimSetObjIKRotate(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 3) return false;
    if (gmdCObjModelIK* ik = FindModelIK(TransformObject(context, argc, 3))) {
        ik->SetPendingBaseRotation(varo::MakeQuatFromEulerZYX(context->GetFloat(0), context->GetFloat(1), context->GetFloat(2)));
    }
    return true;
}

}  // namespace vesk::cmd_gimmick

// The skeleton of a layer's model posed from its scripts ("funcLuaMenuCommand"): bone positions
// read in world or local space, local positions and scales written, one bone's position copied
// onto another, the world matrices recomputed, and the colour of a material of the model set. A layer that cannot animate is never posed.
#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/menu/menu_object.h"
#include "engine/model/bone_pose.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"

namespace vesk::cmd_menu {
namespace pose_cmd_detail {

bool RefusePose(varo::LuaCommandContext* context) {
    context->PushBool(false);
    return false;
}

// The model of an animating layer, or null.
varo::gmdCObjModel* AnimatingModel(varo::CMenuLayerObject* layer) {
    if (layer == nullptr || !layer->CanAnimate()) return nullptr;
    return varo::GetObjectModel(layer->GetModelObject());
}

// The model's own pose, made from the bind pose when it has none yet; false when it cannot be.
bool EnsurePose(varo::gmdCObjModel& model) {
    return (model.IsPoseReady() || model.ResetPose()) && model.GetLocalPose() != nullptr &&
           model.GetBoneMatrices() != nullptr;
}

void RecomputeWorld(varo::gmdCObjModel& model) {
    if (varo::CResSkeleton* skeleton = model.GetSkeleton()) {
        skeleton->UpdateAllWorldMatrices(model.GetBoneMatrices(), model.GetLocalPose());
    }
}

// The bone index of the hash, or the bone count when the model has no such bone.
uint16_t FindBone(const varo::gmdCObjModel& model, uint32_t boneHash) {
    return model.FindBoneIndex(boneHash, model.GetBoneCount());
}

varo::TVector3 WorldPosition(varo::gmdCObjModel& model, uint16_t bone) {
    const varo::TMatrix34& m = model.GetBoneMatrices()[bone];
    return {m.m[0][3], m.m[1][3], m.m[2][3]};
}

bool PushVector(varo::LuaCommandContext* context, const varo::TVector3& v) {
    context->PushFloat(v.x);
    context->PushFloat(v.y);
    return context->PushFloat(v.z);
}

// What the bone commands that address one axis share: the model, its pose and the bone; the
// script's result when one of them is missing, or -1 to go on.
struct BoneAxisTarget {
    varo::gmdCObjModel* model = nullptr;
    uint16_t bone = 0;
    int32_t result = -1;  // 0 false, 1 true (nothing changed), -1 go on
};

BoneAxisTarget FindBoneAxisTarget(varo::LuaCommandContext* context, bool needsPose) {
    BoneAxisTarget target;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1));
    varo::gmdCObjModel* model = layer != nullptr ? varo::GetObjectModel(layer->GetModelObject()) : nullptr;
    if (model == nullptr || (needsPose && !EnsurePose(*model))) {
        target.result = 0;
        return target;
    }
    target.model = model;
    target.bone = FindBone(*model, context->GetNumber(2));
    if (target.bone >= model->GetBoneCount()) target.result = 1;
    return target;
}

// The local translation (or, for a pose never made, the bind pose's) of the bone.
bool ReadLocalPose(varo::gmdCObjModel& model, uint16_t bone, varo::BONE_POSE* out) {
    if (model.GetLocalPose() != nullptr) {
        *out = model.GetLocalPose()[bone];
        return true;
    }
    const varo::CResSkeleton* skeleton = model.GetSkeleton();
    if (skeleton == nullptr) return false;
    *out = skeleton->GetBindPose(bone);
    return true;
}

}  // namespace pose_cmd_detail

bool CMND_UPDATE_POSE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    using namespace pose_cmd_detail;
    if (argumentCount < 2) return false;
    varo::gmdCObjModel* model = AnimatingModel(FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1)));
    if (model != nullptr && EnsurePose(*model)) RecomputeWorld(*model);
    return true;
}

bool CMND_GET_MESH_POSE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    using namespace pose_cmd_detail;
    if (argumentCount < 3) return false;
    varo::CMenuLayerObject* layer = nullptr;
    if (argumentCount >= 4) layer = FindNamedLayer(context->GetNumber(3), context->GetNumber(0), context->GetNumber(1));
    else layer = FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1));
    varo::gmdCObjModel* model = AnimatingModel(layer);
    if (model == nullptr || model->GetBoneMatrices() == nullptr) return PushVector(context, {});
    const uint16_t bone = FindBone(*model, context->GetNumber(2));
    return PushVector(context, bone < model->GetBoneCount() ? WorldPosition(*model, bone) : varo::TVector3{});
}

bool CMND_GET_MESH_LOCAL_POSE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    using namespace pose_cmd_detail;
    if (argumentCount < 3) return false;
    varo::gmdCObjModel* model = AnimatingModel(FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1)));
    const uint16_t bone = model != nullptr ? FindBone(*model, context->GetNumber(2)) : 0;
    varo::BONE_POSE pose;
    if (model == nullptr || bone >= model->GetBoneCount() || !ReadLocalPose(*model, bone, &pose)) {
        return PushVector(context, {});
    }
    return PushVector(context, {pose.translation.x, pose.translation.y, pose.translation.z});
}

bool CMND_SET_MESH_LOCAL_POSE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    using namespace pose_cmd_detail;
    if (argumentCount < 6) return false;
    varo::gmdCObjModel* model = AnimatingModel(FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1)));
    if (model == nullptr || !EnsurePose(*model)) return true;
    const uint16_t bone = FindBone(*model, context->GetNumber(2));
    if (bone >= model->GetBoneCount()) return true;
    // The world matrices wait for the next pose update.
    varo::TVector4& t = model->GetLocalPose()[bone].translation;
    t.x = context->GetFloat(3);
    t.y = context->GetFloat(4);
    t.z = context->GetFloat(5);
    return true;
}

namespace pose_cmd_detail {

// The source bone's position (world or local) becomes the target bone's local translation.
bool AttachPoseLocator(varo::LuaCommandContext* context, uint32_t argumentCount, bool fromWorld) {
    if (argumentCount < 4) return false;
    varo::gmdCObjModel* model = AnimatingModel(FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1)));
    if (model == nullptr || !EnsurePose(*model)) return true;
    const uint16_t source = FindBone(*model, context->GetNumber(3));
    if (source >= model->GetBoneCount()) return true;
    const varo::TVector4& local = model->GetLocalPose()[source].translation;
    const varo::TVector3 position = fromWorld ? WorldPosition(*model, source) : varo::TVector3{local.x, local.y, local.z};
    const uint16_t target = FindBone(*model, context->GetNumber(2));
    if (target >= model->GetBoneCount()) return true;
    varo::TVector4& t = model->GetLocalPose()[target].translation;
    t.x = position.x;
    t.y = position.y;
    t.z = position.z;
    RecomputeWorld(*model);
    return true;
}

// The bone's local translation component `axis`: set (or, with `add`, moved by) the value.
bool ChangeBoneAxis(varo::LuaCommandContext* context, uint32_t argumentCount, bool add) {
    if (argumentCount < 5) return RefusePose(context);
    if (GetCallingMenu(context) == nullptr) return false;
    const BoneAxisTarget target = FindBoneAxisTarget(context, true);
    if (target.result >= 0) return target.result != 0;
    const int32_t axis = context->GetInt(3);
    if (axis < 0 || axis > 2) return false;
    varo::TVector4& t = target.model->GetLocalPose()[target.bone].translation;
    float* component = axis == 0 ? &t.x : axis == 1 ? &t.y : &t.z;
    const float value = context->GetFloat(4);
    *component = add ? *component + value : value;
    RecomputeWorld(*target.model);
    return true;
}

}  // namespace pose_cmd_detail

bool CMND_ATTACH_POSE_LOCATOR(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return pose_cmd_detail::AttachPoseLocator(context, argumentCount, true);
}

bool CMND_ATTACH_LOCAL_POSE_LOCATOR(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return pose_cmd_detail::AttachPoseLocator(context, argumentCount, false);
}

bool CMND_LAYER_BONE_SET_LOCAL_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return pose_cmd_detail::ChangeBoneAxis(context, argumentCount, false);
}

bool CMND_LAYER_BONE_ADD_LOCAL_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return pose_cmd_detail::ChangeBoneAxis(context, argumentCount, true);
}

bool CMND_LAYER_BONE_GET_LOCAL_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    using namespace pose_cmd_detail;
    if (argumentCount < 4) return RefusePose(context);
    if (GetCallingMenu(context) == nullptr) return false;
    // A pose never made is read from the bind pose; nothing is reset here.
    const BoneAxisTarget target = FindBoneAxisTarget(context, false);
    if (target.result >= 0) return target.result != 0;
    const int32_t axis = context->GetInt(3);
    if (axis < 0 || axis > 2) return false;
    varo::BONE_POSE pose;
    if (!ReadLocalPose(*target.model, target.bone, &pose)) return false;
    const float values[3] = {pose.translation.x, pose.translation.y, pose.translation.z};
    return context->PushFloat(values[axis]);
}

bool CMND_LAYER_BONE_SET_LOCAL_SCALE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    using namespace pose_cmd_detail;
    if (argumentCount < 5) return RefusePose(context);
    if (GetCallingMenu(context) == nullptr) return false;
    const BoneAxisTarget target = FindBoneAxisTarget(context, true);
    if (target.result >= 0) return target.result != 0;
    varo::TVector4& scale = target.model->GetLocalPose()[target.bone].scale;
    scale.x = context->GetFloat(3);
    scale.y = context->GetFloat(4);
    RecomputeWorld(*target.model);
    return true;
}

bool CMND_LAYER_SET_MATERIAL_COLOR(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 6) return false;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1));
    varo::gmdCObjModel* model = layer != nullptr ? varo::GetObjectModel(layer->GetModelObject()) : nullptr;
    // The colour lives in the first vector of the material's parameters in the model's first part.
    varo::MESH_PART_INFO* part = model != nullptr ? model->GetPart(0) : nullptr;
    if (part == nullptr || part->m_pMaterialParams == nullptr || part->m_materialCount == 0) return false;
    const int32_t material = model->FindMaterial(0, context->GetNumber(2));
    if (material < 0 || material >= part->m_materialCount) return false;
    varo::TVector4& colour = part->m_pMaterialParams[static_cast<uint32_t>(material) * varo::kMaterialParamVectors];
    colour.x = context->GetFloat(3);
    colour.y = context->GetFloat(4);
    colour.z = context->GetFloat(5);
    return true;
}

}  // namespace vesk::cmd_menu

// The general commands over engine objects found by search handle (local transform, name, mesh
// visibility, attachment, deletion), the world matrices of their bones, script-driven bone
// offsets, and the bones of the field's map actors. A stale or zero handle finds no object; the
// transform setters store only a changed value, so an unchanged one moves no revision.
#include <cmath>

#include "engine/foundation/math.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/physbody/bone_offset_manager.h"
#include "game/command/general/lua_command_general_handlers.h"
#include "game/world/map/map_entry_table.h"

namespace vesk::cmd_general {

namespace {

// The handle is resolved afresh on each call, and commands keep no object pointer between script
// calls. Argument numbers count from 0 here, and callers must test the result for null.
varo::CObject* ObjectArg(varo::LuaCommandContext* context, int32_t k) {
    return varo::FindObjectBySearchHandle(context->GetNumber(k));
}

// Reads three arguments in a row. With first = 1 these are arguments 1 to 3 after the handle,
// which is why the setters below refuse a count under 4.
varo::TVector3 Vec3Arg(varo::LuaCommandContext* context, int32_t first) {
    return varo::TVector3{context->GetFloat(first), context->GetFloat(first + 1), context->GetFloat(first + 2)};
}

// The success shape of the getters: true, then the floats, so a position reaches the script as
// four results and a rotation as five. A failed lookup gives a single false instead, so a script
// has to test the first result before it uses the rest. The values array must hold at least count
// floats.
bool PushTrueAndFloats(varo::LuaCommandContext* context, const float* values, int32_t count) {
    // The room is asked for before the first push and includes one place for the leading true.
    if (!context->ReserveResults(count + 1) || !context->PushBool(true)) return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!context->PushFloat(values[i])) return false;
    }
    return true;
}

// The world matrix the matrix cache keeps for (object, bone), or null when it has none.
const varo::TMatrix34* FindBoneMatrix(varo::LuaCommandContext* context) {
    varo::CObject* object = ObjectArg(context, 0);
    varo::IMatrixCache* cache = varo::GetMatrixCache();
    if (object == nullptr || cache == nullptr) return nullptr;
    uint32_t word = 0;
    // The cache key is the object's name CRC together with the bone key from argument 1, not the
    // handle. Argument 1 is read without a count test, so each caller checks for two arguments
    // first. Find fills word, and Get then needs it to reach the matrix.
    if (!cache->Find(&word, object->GetNameCrc(), context->GetNumber(1))) return nullptr;
    return cache->Get(&word, true);
}

// The length of axis column c over the three rows; column 3 holds the translation and is not an
// axis. An axis of (0, 0, -2) gives 2, so the sign of a mirrored axis is lost.
float ColumnLength(const varo::TMatrix34& m, int32_t c) {
    return std::sqrt(m.m[0][c] * m.m[0][c] + m.m[1][c] * m.m[1][c] + m.m[2][c] * m.m[2][c]);
}

// The map entry's object of a map id (the field's map actors), or null.
varo::CObject* FindMapActorObject(uint32_t mapId) {
    MapTables* tables = GetMapTables();
    if (tables == nullptr || mapId == 0) return nullptr;
    for (const MapEntry& entry : tables->entries) {
        // The first used entry with this id decides: its object is returned even when that is
        // null, and later entries are not tried.
        if (entry.IsUsed() && entry.dataId == mapId) return entry.ObjectOf();
    }
    return nullptr;
}

// The object a map actor bone command reads: the object named by argument 3 when it is given
// and not 0 (every search list), else the map actor of argument 1.
varo::CObject* MapActorBoneOwner(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t objectName = argumentCount >= 3 ? context->GetNumber(2) : 0;
    if (objectName == 0) return FindMapActorObject(context->GetNumber(0));
    varo::IObjectSearch* search = varo::GetObjectSearch();
    if (search == nullptr) return nullptr;
    return search->Get(search->FindByName(objectName, varo::CObjectSearchList::kMaxLists));
}

}  // namespace

bool CMND_GET_OBJ_LOCAL_POS_FROM_HDL(varo::LuaCommandContext* context, uint32_t) {
    varo::CObject* object = ObjectArg(context, 0);
    if (object == nullptr) return context->PushBool(false);
    const varo::TVector3& p = object->GetLocalPos();
    const float values[3] = {p.x, p.y, p.z};
    return PushTrueAndFloats(context, values, 3);
}

bool CMND_SET_OBJ_LOCAL_POS_FROM_HDL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    // Too few arguments fail the command itself, while a handle that finds nothing is passed over
    // and still returns true. Neither case pushes a result, unlike the getters.
    if (argumentCount < 4) return false;
    if (varo::CObject* object = ObjectArg(context, 0)) object->SetLocalPos(Vec3Arg(context, 1));
    return true;
}

bool CMND_GET_OBJ_LOCAL_ROTATE_FROM_HDL(varo::LuaCommandContext* context, uint32_t) {
    varo::CObject* object = ObjectArg(context, 0);
    if (object == nullptr) return context->PushBool(false);
    const varo::TVector4& r = object->GetLocalRot();
    // The order is the one the rotation setter takes: x, y, z, then w.
    const float values[4] = {r.x, r.y, r.z, r.w};
    return PushTrueAndFloats(context, values, 4);
}

// Four floats as given: w exactly 10 makes x, y, z Euler angles, anything else (0 when w is not
// passed) a quaternion.
bool CMND_SET_OBJ_LOCAL_ROTATE_FROM_HDL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    varo::CObject* object = ObjectArg(context, 0);
    if (object == nullptr) return true;
    // Angles need the fourth number: (handle, 0, 1.57, 0) without w is stored as the quaternion
    // (0, 1.57, 0, 0), not as a turn of 1.57.
    const float w = argumentCount >= 5 ? context->GetFloat(4) : 0.0f;
    object->SetLocalRot(varo::TVector4{context->GetFloat(1), context->GetFloat(2), context->GetFloat(3), w});
    return true;
}

bool CMND_GET_OBJ_LOCAL_SCALE_FROM_HDL(varo::LuaCommandContext* context, uint32_t) {
    varo::CObject* object = ObjectArg(context, 0);
    if (object == nullptr) return context->PushBool(false);
    const varo::TVector3& s = object->GetLocalScale();
    const float values[3] = {s.x, s.y, s.z};
    return PushTrueAndFloats(context, values, 3);
}

bool CMND_SET_OBJ_LOCAL_SCALE_FROM_HDL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    // A uniform scale still needs all three factors; (handle, 2) has a count of 2 and is refused.
    if (argumentCount < 4) return false;
    if (varo::CObject* object = ObjectArg(context, 0)) object->SetLocalScale(Vec3Arg(context, 1));
    return true;
}

bool CMND_GET_OBJ_NAME_CRC(varo::LuaCommandContext* context, uint32_t) {
    varo::CObject* object = ObjectArg(context, 0);
    if (object == nullptr) return context->PushBool(false);
    // This CRC is the same key that the bone matrix lookup and the attachment use for an object.
    // The chain stops at the first push that fails.
    return context->ReserveResults(2) && context->PushBool(true) && context->PushUnsigned(object->GetNameCrc());
}

bool CMND_DELETE_OBJ(varo::LuaCommandContext* context, uint32_t) {
    varo::CObject* object = ObjectArg(context, 0);
    if (object == nullptr) return context->PushBool(false);
    object->RequestDelete();
    // True tells the script that the handle found an object and the deletion was requested.
    return context->PushBool(true);
}

bool CMND_SET_OBJ_MESH_VISIBLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    varo::gmdCObjModel* model = varo::GetObjectModel(ObjectArg(context, 0));
    // An object without a model, or with a model that has no mesh parts, fails the command rather
    // than pushing false.
    if (model == nullptr || model->GetMeshPartCount() == 0) return false;
    model->SetMeshVisible(context->GetNumber(1), context->GetBool(2));
    return true;
}

bool CMND_ATTACH_MTX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    varo::CObject* object = ObjectArg(context, 0);
    varo::CObject* parent = ObjectArg(context, 1);
    if (object == nullptr || parent == nullptr) return context->PushBool(false);
    const uint32_t bone = argumentCount >= 3 ? context->GetNumber(2) : 0;
    // The link is kept as the parent's name CRC and a bone key, not as a pointer or handle to the
    // parent. Both handles must find an object first, else the present attachment stays as it is.
    // Without a third argument the bone key is 0.
    object->SetAttachKey(parent->GetNameCrc(), bone);
    return context->PushBool(true);
}

bool CMND_DETTACH_MTX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::CObject* object = ObjectArg(context, 0);
    if (object == nullptr) return context->PushBool(false);
    // The flag is read only when it was passed; a missing one counts as false.
    object->DropAttachment(argumentCount >= 2 && context->GetBool(1));
    return context->PushBool(true);
}

// The transform follow mode: a changed mode makes the cached matrices stale.
bool CMND_SET_ATTACH_TYPE(varo::LuaCommandContext* context, uint32_t) {
    varo::CObject* object = ObjectArg(context, 0);
    if (object == nullptr) return context->PushBool(false);
    // Only the low byte counts, and it is cut before the comparison: 257 becomes 1, so it changes
    // nothing on an object already in mode 1.
    const uint8_t mode = static_cast<uint8_t>(context->GetNumber(1) & 0xFFu);
    if (object->m_transformMode != mode) {
        object->m_transformMode = mode;
        object->MarkTransformChanged();
    }
    return context->PushBool(true);
}

bool CMND_GET_BONE_TRANS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const varo::TMatrix34* m = FindBoneMatrix(context);
    if (m == nullptr) return context->PushBool(false);
    // The translation is column 3 of the matrix, one component per row. It is a world position,
    // unlike the local one of CMND_GET_OBJ_LOCAL_POS_FROM_HDL.
    const float values[3] = {m->m[0][3], m->m[1][3], m->m[2][3]};
    return PushTrueAndFloats(context, values, 3);
}

bool CMND_GET_BONE_SCALE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const varo::TMatrix34* m = FindBoneMatrix(context);
    if (m == nullptr) return context->PushBool(false);
    const float values[3] = {ColumnLength(*m, 0), ColumnLength(*m, 1), ColumnLength(*m, 2)};
    return PushTrueAndFloats(context, values, 3);
}

bool CMND_GET_BONE_QUAT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const varo::TMatrix34* m = FindBoneMatrix(context);
    if (m == nullptr) return context->PushBool(false);
    varo::TMatrix34 axes;
    // The quaternion conversion expects a pure rotation, so scale has to be taken out first; a
    // bone scaled by 2 would otherwise bring doubled axis entries into it. The result goes to a
    // local copy, which leaves the cached matrix untouched.
    varo::NormalizeMatrixAxes(axes, *m);
    const varo::TVector4 q = varo::MatrixToQuat(axes);
    const float values[4] = {q.x, q.y, q.z, q.w};
    return PushTrueAndFloats(context, values, 4);
}

// Angles a, b, c of the axis-normalised bone matrix, then the Euler marker. At the poles (r12
// exactly +-1) c is 0 and a takes the whole turn.
bool CMND_GET_BONE_ROT_ZXY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const varo::TMatrix34* matrix = FindBoneMatrix(context);
    if (matrix == nullptr) return context->PushBool(false);
    varo::TMatrix34 r;
    varo::NormalizeMatrixAxes(r, *matrix);
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    const float r12 = r.m[1][2];
    // Away from the poles r12 is -sin(b), and both atan2 pairs below carry the factor cos(b). It
    // is positive there and cancels out. At a pole it is 0, both pairs vanish and a and c can no
    // longer be told apart, hence the separate branch.
    if (r12 != 1.0f && r12 != -1.0f) {
        // For example, r12 = -0.5 gives b = asin(0.5), about 0.524 radians or 30 degrees.
        b = std::asin(-r12);
        c = std::atan2(r.m[0][2], r.m[2][2]);
        a = std::atan2(r.m[1][0], r.m[1][1]);
    } else {
        b = r12 * varo::kHalfPi;
        a = std::atan2(r.m[0][1], r.m[0][0]);
    }
    // The fourth float marks the triple as Euler angles. It sits where CMND_GET_BONE_QUAT returns
    // w, so the two results have the same shape but must not be mixed up.
    const float values[4] = {a, b, c, varo::kEulerRotationMarker};
    return PushTrueAndFloats(context, values, 4);
}

bool CMND_REGIST_BONE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    varo::CBoneOffsetManager& manager = varo::GetBoneOffsetManager();
    if (!manager.IsCreated()) return false;
    varo::CObject* object = ObjectArg(context, 0);
    // A pushed 0 means that nothing was registered. The script can hand it on without harm, since
    // both offset setters below ignore a handle of 0.
    if (object == nullptr || varo::GetObjectModel(object) == nullptr) return context->PushUnsigned(0);
    return context->PushUnsigned(manager.AddBoneOffset(object, context->GetNumber(1), false));
}

bool CMND_SET_BONE_OFFSET_ROT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    varo::CBoneOffsetManager& manager = varo::GetBoneOffsetManager();
    if (!manager.IsCreated()) return false;
    const uint32_t handle = context->GetNumber(0);
    // The script passes just three angles; the marker is added here so that the manager gets them
    // as Euler angles and not as a quaternion.
    const float rotation[4] = {context->GetFloat(1), context->GetFloat(2), context->GetFloat(3),
                               varo::kEulerRotationMarker};
    // The handle is looked up before use, so one the manager does not know changes nothing and the
    // script still gets true.
    if (handle != 0 && manager.GetBoneOffset(handle) != nullptr) manager.SetRotation(handle, rotation);
    return true;
}

bool CMND_SET_BONE_OFFSET_TRANS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    varo::CBoneOffsetManager& manager = varo::GetBoneOffsetManager();
    if (!manager.IsCreated()) return false;
    const uint32_t handle = context->GetNumber(0);
    const float translation[3] = {context->GetFloat(1), context->GetFloat(2), context->GetFloat(3)};
    // Takes the handle from CMND_REGIST_BONE under the same rule as the rotation: 0 or an unknown
    // one is skipped without failing.
    if (handle != 0 && manager.GetBoneOffset(handle) != nullptr) manager.SetTranslation(handle, translation);
    return true;
}

// The field's active map actor. Without a field there is none: false.
bool CMND_GET_ACT_MAP_ID(varo::LuaCommandContext* context, uint32_t) {
    const MapTables* tables = GetMapTables();
    if (tables == nullptr) return false;
    const uint32_t index = tables->activeMap;
    // An active index outside the table reads as id 0 instead of reaching past the entries.
    // FindMapActorObject refuses that id, so passing it on finds no actor.
    return context->PushUnsigned(index < kMapEntryCount ? tables->entries[index].dataId : 0);
}

bool CMND_GET_ACT_MAP_HDL(varo::LuaCommandContext* context, uint32_t) {
    const MapTables* tables = GetMapTables();
    if (tables == nullptr) return false;
    // This is the raw index into the map entries, not a search handle as ObjectArg takes, and it
    // is not checked against kMapEntryCount as it is in CMND_GET_ACT_MAP_ID.
    return context->PushUnsigned(tables->activeMap);
}

// The bone's position in the model's pose (its own pose block, else the skeleton's bind pose);
// a bone the model lacks reads as the origin.
bool CMND_GET_ACT_MAP_BONE_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    varo::CObject* owner = MapActorBoneOwner(context, argumentCount);
    // A missing owner fails the command with no result, whereas a missing model or bone still
    // pushes three zeros.
    if (owner == nullptr) return false;
    float position[3] = {0.0f, 0.0f, 0.0f};
    varo::gmdCObjModel* model = varo::GetObjectModel(owner);
    // 0xFFFF stands for no bone and also covers an owner without a model, so the test below never
    // touches a null model.
    const uint16_t bone = model != nullptr ? model->FindBoneIndex(context->GetNumber(1)) : 0xFFFF;
    if (bone != 0xFFFF && bone < model->GetBoneCount()) {
        varo::TVector4 t;
        // The model's own pose wins over the bind pose. The translation is pushed as stored, with
        // no world matrix applied, so it is not a world position.
        if (const varo::BONE_POSE* pose = model->GetLocalPose()) {
            t = pose[bone].translation;
        } else if (const varo::CResSkeleton* skeleton = model->GetSkeleton()) {
            t = skeleton->GetBindPose(bone).translation;
        }
        position[0] = t.x;
        position[1] = t.y;
        position[2] = t.z;
    }
    // No leading true here: the script gets exactly three floats.
    return context->ReserveResults(3) && context->PushFloat(position[0]) && context->PushFloat(position[1]) &&
           context->PushFloat(position[2]);
}

// The heading of the bone's world matrix with its axes made unit.
bool CMND_GET_ACT_MAP_BONE_ROT_Y(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    varo::CObject* owner = MapActorBoneOwner(context, argumentCount);
    if (owner == nullptr) return false;
    uint32_t cell = 0;
    const varo::TMatrix34* world = owner->GetNodeWorldMatrix(&cell, context->GetNumber(1));
    varo::TMatrix34 r;
    // A bone without a world matrix falls back to the identity, whose heading is atan2(0, 1) = 0.
    varo::NormalizeMatrixAxes(r, world != nullptr ? *world : varo::GetIdentityMatrix34());
    // The heading is taken from the bone's z axis in the ground plane, in radians: an axis along
    // +z gives 0, one along +x gives atan2(1, 0), a quarter turn. It is the same pair that gives c
    // in CMND_GET_BONE_ROT_ZXY.
    return context->PushFloat(std::atan2(r.m[0][2], r.m[2][2]));
}

}  // namespace vesk::cmd_general

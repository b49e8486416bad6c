// The character builder's custom parameter set, the "HEAD" and "EYE" points, bone matrices and
// the accessors other code reaches the built components through (see map_object_build.h).
#include <cstdio>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/anime/look_at.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/object/property/custom_param.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_collision.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/chara/look/chara_fade_component.h"
#include "game/chara/movement/chara_move_settings.h"
#include "game/chara/chara_param.h"
#include "game/chara/movement/ride_chara_ctrl.h"
#include "game/collision/col_collection.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/world/objects/map_object.h"
#include "game/model/model_controller.h"

namespace vesk {
using varo::operator""_h;

namespace map_object_points_detail {

constexpr uint8_t kStateCollisionReset = 0x10;
constexpr float kNoBodyRadius = 0.5f;

// The object is looked up anew on each call and not stored, so the functions here see null as soon
// as the record has no model.
varo::CObject* ModelOf(const MapObject& object) {
    return object.HasModel() ? GetModelObject(object.model) : nullptr;
}

// A parameter's four floats hold the value record: value, current, fade time and, in the fourth,
// the pending and override bytes.
MAP_OBJECT_CUSTOM_PARAM ReadRecord(const varo::TVector4& v) {
    MAP_OBJECT_CUSTOM_PARAM r;
    r.value = v.x;
    r.current = v.y;
    r.fadeTime = v.z;
    uint8_t bytes[4];
    // The fourth component carries raw bytes and not a number. Copying them with memcpy keeps the
    // exact bits and obeys the aliasing rules; arithmetic on it could destroy the flags.
    std::memcpy(bytes, &v.w, sizeof bytes);
    r.pending = bytes[0];
    r.override = bytes[1];
    return r;
}

void WriteRecord(varo::TVector4& v, const MAP_OBJECT_CUSTOM_PARAM& r) {
    v.x = r.value;
    v.y = r.current;
    v.z = r.fadeTime;
    // The last two bytes are written as zero, so anything kept there would be lost on the next
    // write.
    const uint8_t bytes[4] = {r.pending, r.override, 0, 0};
    std::memcpy(&v.w, bytes, sizeof bytes);
}

varo::TVector4* ValueOf(varo::ICustomParamCtrl::ParamData* param) {
    if (param == nullptr) return nullptr;
    // A parameter either points to a value held elsewhere or uses its own storage. The returned
    // pointer leads into that storage, so a write through it changes the parameter itself, and it
    // must not outlive the parameter.
    return param->m_pValue != nullptr ? param->m_pValue : &param->m_value;
}

varo::ICustomParamCtrl::ParamData* FindParam(const MapObject& object, uint32_t nameHash) {
    varo::ICustomParamCtrl* params = varo::GetCustomParamCtrl();
    if (params == nullptr || nameHash == 0 || object.customParamSet == 0 || ModelOf(object) == nullptr) return nullptr;
    return params->GetParam(params->FindParam(nameHash, object.customParamSet));
}

// Declared ahead because the two functions need each other: RefreshPoint registers this maker with
// the cache, and the maker calls RefreshPoint.
const varo::TMatrix34* MakeCharaPoint(uint32_t* cell, uint32_t pointName, void* userData, varo::MatrixCacheEntry*);

// One point: its node entry on the object's matrix-cache entry, and the bone's world matrix in it
// (the root raised when the bone was not found). The entry is made by this alone: whoever reads
// the point (the look-at, a node lookup by name, the record) gets the same matrix.
void RefreshPoint(varo::CObject& engineObject, uint32_t& point, uint32_t pointName, uint32_t bone) {
    varo::IMatrixCache* cache = varo::GetMatrixCache();
    if (cache == nullptr) return;
    // The flag bit belongs to the caller's point and not to the slot, so it is taken off for the
    // cache calls and put back at the end.
    uint32_t word = point & ~varo::MatrixCacheWord::kFlag;
    // A point stored since the model last moved is current as it is.
    if (varo::MatrixCacheWord::HasSlot(word)) {
        // The probe is a copy, so the call cannot alter the word that is used afterwards.
        uint32_t probe = word;
        if (cache->GetIfCurrent(&probe, nullptr) != nullptr) {
            cache->SetRecompute(&word, &MakeCharaPoint);
            return;
        }
    }
    const varo::TMatrix34 world = engineObject.GetWorldMatrix();  // registers the object's entry first
    uint32_t* own = engineObject.GetMatrixEntry();
    if (own == nullptr) return;
    // A point that already has a slot keeps it, and only one without is looked up or added under
    // the object's entry. If that fails the caller's point stays unchanged.
    if (!varo::MatrixCacheWord::HasSlot(word) && !cache->FindOrAddNode(own, pointName, &word, true)) return;
    cache->SetRecompute(&word, &MakeCharaPoint);
    varo::TMatrix34 matrix = world;
    int16_t nodeNumber = -1;
    varo::TMatrix34 boneMatrix;
    const varo::gmdCObjModel* model = varo::GetObjectModel(&engineObject);
    const uint16_t index = static_cast<uint16_t>(bone & 0xFFFFu);
    // The top bit says that a bone was found, because index 0 is a valid bone: 0x80000000 is bone
    // 0, while plain 0 is no bone. The bone matrix is relative to the model, so the world matrix
    // is multiplied in front of it.
    if ((bone & 0x80000000u) != 0 && model != nullptr && model->GetBoneModelMatrix(index, boneMatrix)) {
        varo::MulMatrix34(matrix, world, boneMatrix);
        // Node numbers are bone indices plus one, so bone 0 is stored as 1; the raised root keeps
        // -1.
        nodeNumber = static_cast<int16_t>(index + 1);
    } else {
        // Only the height in the translation column changes, so the point is raised along the
        // world's y axis however the character is turned.
        matrix.m[1][3] += kMapObjectHeadRaise;
    }
    cache->Store(&word, matrix, nodeNumber, true);
    // The slot comes from the word as the cache calls left it, and the flag from the caller's old
    // value.
    point = (point & varo::MatrixCacheWord::kFlag) | (word & ~varo::MatrixCacheWord::kFlag);
}

// The cache's maker of a character's point, for readers that find the point by its name.
const varo::TMatrix34* MakeCharaPoint(uint32_t* cell, uint32_t pointName, void* userData, varo::MatrixCacheEntry*) {
    // The user data registered with the cache entry must be the engine object itself, as the cast
    // cannot check it.
    auto& engineObject = *static_cast<varo::CObject*>(userData);
    uint32_t point = *cell;
    // The record is not reachable from here, so the bone is searched by the point's name instead
    // of being taken from headBone or eyeBone.
    RefreshPoint(engineObject, point, pointName, FindMapObjectPointBone(engineObject, pointName, nullptr));
    *cell = point;
    return varo::GetMatrixCache()->Get(cell, false);
}

}  // namespace map_object_points_detail

using namespace map_object_points_detail;

// ---- custom parameters ----

bool EnsureMapObjectCustomParams(MapObject& object) {
    // Repeated calls are harmless: an object that has its set keeps it.
    if (object.customParamSet != 0) return true;
    varo::ICustomParamCtrl* params = varo::GetCustomParamCtrl();
    if (params == nullptr || ModelOf(object) == nullptr) return false;
    char name[32];
    // The handle makes the name distinct for each record: handle 0x12 gives "scnchara_cp00000012",
    // 19 characters, well within the buffer. A set that still exists under the name is taken up
    // again.
    std::snprintf(name, sizeof name, "scnchara_cp%08x", object.handle);
    object.customParamSet = params->FindOrCreateSet(name, 0);
    return object.customParamSet != 0;
}

void ReleaseMapObjectCustomParams(MapObject& object) {
    // The set is deleted only while the model's object can be reached. The id is cleared in either
    // case, so EnsureMapObjectCustomParams can run again later.
    if (object.customParamSet != 0 && ModelOf(object) != nullptr) {
        if (varo::ICustomParamCtrl* params = varo::GetCustomParamCtrl()) params->DeleteSet(object.customParamSet);
    }
    object.customParamSet = 0;
}

bool FindMapObjectCustomParam(const MapObject& object, uint32_t nameHash, MAP_OBJECT_CUSTOM_PARAM* out) {
    // A null out turns the call into a plain test for the parameter, and a missing one leaves out
    // untouched.
    const varo::TVector4* value = ValueOf(FindParam(object, nameHash));
    if (value == nullptr) return false;
    if (out != nullptr) *out = ReadRecord(*value);
    return true;
}

bool SetMapObjectCustomParam(MapObject& object, uint32_t nameHash, float value, float fadeTime) {
    varo::TVector4* stored = ValueOf(FindParam(object, nameHash));
    if (stored == nullptr) return false;
    // The record is read before it is changed so that the override byte and, during a fade, the
    // current value survive the write.
    MAP_OBJECT_CUSTOM_PARAM record = ReadRecord(*stored);
    record.value = value;
    record.fadeTime = fadeTime;
    // The negated test also catches a negative or NaN time, and the value then jumps at once. With
    // value 1, current 0.2 and fade time 0.5, current stays 0.2 as the start of the fade; with
    // fade time 0 it becomes 1.
    if (!(fadeTime > 0.0f)) record.current = value;
    record.pending = 1;
    WriteRecord(*stored, record);
    return true;
}

uint32_t GetMapObjectCustomParamId(MapObject& object, const char* name) {
    varo::ICustomParamCtrl* params = varo::GetCustomParamCtrl();
    if (params == nullptr || name == nullptr || object.customParamSet == 0 || ModelOf(object) == nullptr) return 0;
    const uint32_t found = params->FindParam(varo::CalcNameHash(name), object.customParamSet);
    // This is the call that creates a missing parameter; finding and setting do not. The set must
    // exist already, otherwise the answer is 0.
    return found != 0 ? found : params->AddParam(name, object.customParamSet);
}

void ForEachPendingMapObjectCustomParam(MapObject& object, void (*each)(MAP_OBJECT_CUSTOM_PARAM& entry, void* user),
                                        void* user) {
    varo::ICustomParamCtrl* params = varo::GetCustomParamCtrl();
    if (params == nullptr || each == nullptr || object.customParamSet == 0) return;
    // The next parameter is asked for after the callback has run, so the callback must not remove
    // the current one.
    for (uint32_t p = params->GetFirstParam(object.customParamSet); p != 0; p = params->GetNextParam(p)) {
        varo::TVector4* value = ValueOf(params->GetParam(p));
        if (value == nullptr) continue;
        MAP_OBJECT_CUSTOM_PARAM record = ReadRecord(*value);
        if (record.pending == 0) continue;
        // The callback works on a copy that is written back afterwards. It has to clear pending
        // itself, or the entry comes up again on the next pass, and a change it makes to the same
        // parameter through SetMapObjectCustomParam is overwritten.
        each(record, user);
        WriteRecord(*value, record);
    }
}

// ---- points and bones ----

uint32_t FindMapObjectPointBone(varo::CObject& engineObject, uint32_t pointName, uint32_t* outBoneCrc) {
    uint32_t crc = 0;
    if (pointName == "HEAD"_h) {
        crc = "c_head"_h;
    } else if (pointName == "EYE"_h) {
        auto* look = dynamic_cast<varo::gmdCLookAtComponent*>(engineObject.FindProperty("gmdCLookAtComponent"_h, false));
        const varo::gmdCLookAtComponent::ResLookAtInfo* presets = look != nullptr ? look->GetPresets() : nullptr;
        // The current preset is checked against the count before it is used as an index. Without a
        // valid preset the crc stays 0 and no bone is found, as for an unknown point name.
        if (presets != nullptr && look->GetCurrentPreset() < look->m_ResInfoNum)
            crc = presets[look->GetCurrentPreset()].LookAtBaseBoneCrc;
    }
    // The crc is handed out before the bone search, so the caller gets it even when the model has
    // no such bone.
    if (outBoneCrc != nullptr) *outBoneCrc = crc;
    const varo::gmdCObjModel* model = varo::GetObjectModel(&engineObject);
    const uint16_t bone = model != nullptr && crc != 0 ? model->FindBoneIndex(crc, 0xFFFF) : 0xFFFF;
    // Bone 5 is returned as 0x80000005 and a missing one as 0, the form that RefreshPoint expects.
    return bone != 0xFFFF ? 0x80000000u | bone : 0u;
}

void FindMapObjectComponents(MapObject& object) {
    varo::CObject* o = ModelOf(object);
    MAP_OBJECT_COMPONENTS& c = object.components;
    // These pointers belong to the engine object, so this has to run again when the model changes
    // or goes. Without an object they are all cleared.
    if (o == nullptr) {
        c = MAP_OBJECT_COMPONENTS{};
        return;
    }
    c.ctrlAction = FindCharaCtrlAction(o);
    c.collision = FindCharaCollision(o);
    c.moveCtrl = dynamic_cast<CCharaMoveCtrl*>(o->FindProperty("CCharaMoveCtrl"_h, false));
    c.action = FindCharaAction(o);
    c.actParam = FindCharaActParam(o);
    c.param = FindCharaParam(o);
    c.colCollection = FindColCollection(o);
    c.lookAt = o->FindProperty("gmdCLookAtComponent"_h, false);
    c.facial = o->FindProperty("CCharaFacial"_h, false);
    c.fade = FindCharaFadeComponent(o);
    c.ride = FindRideCtrl(o);
    c.modelComponent = varo::FindModelComponent(o);
    c.embeddedModel = varo::GetObjectModel(o);
    varo::CObjectLink* ik = o->FindProperty("gmdCObjModelIK"_h, false);
    // One IK component is filed under one of two fields by the record's kind, and the other field
    // is null.
    c.ikHuman = object.kind == 0x10000u ? nullptr : ik;
    c.ikZozoz = object.kind == 0x10000u ? ik : nullptr;
    // The size other code reads of the character: its parameters' width and height (what its
    // collision capsule is made from), else its collision body's; none without either.
    object.charaSize = CHARA_COLLISION_SIZE{};
    if (c.param != nullptr) {
        object.charaSize = CHARA_COLLISION_SIZE{1, c.param->m_width, c.param->m_height};
    } else if (c.collision != nullptr) {
        object.charaSize = CHARA_COLLISION_SIZE{1, c.collision->m_radius, c.collision->m_height};
    }
}

void RefreshMapObjectPoints(MapObject& object) {
    varo::CObject* engineObject = ModelOf(object);
    if (engineObject == nullptr) return;
    RefreshPoint(*engineObject, object.headPoint, "HEAD"_h, object.headBone);
    // The eye point is kept up only for a character with a look-at component, as last seen by
    // FindMapObjectComponents.
    if (object.components.lookAt != nullptr) RefreshPoint(*engineObject, object.eyePoint, "EYE"_h, object.eyeBone);
}

bool GetMapObjectHeadPosition(MapObject& object, varo::TVector3* out) {
    RefreshMapObjectPoints(object);  // the point follows its bone when read
    varo::IMatrixCache* cache = varo::GetMatrixCache();
    // If the refresh could not make the point, the word has no slot and the call fails instead of
    // giving a stale position.
    uint32_t word = object.headPoint & ~varo::MatrixCacheWord::kFlag;
    if (cache == nullptr || ModelOf(object) == nullptr || !varo::MatrixCacheWord::HasSlot(word)) return false;
    const varo::TMatrix34* matrix = cache->Get(&word, false);
    if (matrix == nullptr) return false;
    if (out != nullptr) *out = varo::TVector3(matrix->m[0][3], matrix->m[1][3], matrix->m[2][3]);
    return true;
}

bool GetMapObjectBoneMatrix(const MapObject& object, varo::TMatrix34* out, uint32_t boneHash) {
    varo::CObject* engineObject = ModelOf(object);
    if (engineObject == nullptr || out == nullptr) return false;
    *out = engineObject->GetWorldMatrix();
    // Hash 0 asks for the object's own world matrix.
    if (boneHash == 0) return true;
    varo::gmdCObjModel* model = varo::GetObjectModel(engineObject);
    const uint16_t bone = model != nullptr ? model->FindBoneIndex(boneHash, 0xFFFF) : 0xFFFF;
    // A null model also ends here, because its bone is 0xFFFF, so the model is not touched. On
    // this false return out already holds the object's world matrix.
    if (bone == 0xFFFF || model->GetBoneMatrices() == nullptr) return false;
    varo::MulMatrix34(*out, engineObject->GetWorldMatrix(), model->GetBoneMatrices()[bone]);
    return true;
}

bool IsMapObjectAlphaFading(const MapObject& object) {
    const varo::gmdCObjModelComponent* component = varo::FindModelComponent(ModelOf(object));
    // The fade counts as over once the elapsed time reaches the duration: 0.2 of 0.5 is fading,
    // 0.5 of 0.5 is not.
    return component != nullptr && component->m_fadeElapsed < component->m_fadeDuration;
}

void RemoveMapObjectPhysics(MapObject& object) {
    if (varo::CObject* engineObject = ModelOf(object)) engineObject->SendEvent("removePhsxSceneForce"_h, nullptr, 0);
}

// ---- accessors ----

void SetMapObjectHideNearCamera(MapObject& object, bool on) {
    // The bit operations work on int, and the inverted mask has its high bits set, so the result
    // is cast back to the eight-bit field.
    object.stateFlags = static_cast<uint8_t>(on ? object.stateFlags | kMapObjectHideNearCamera
                                                : object.stateFlags & ~kMapObjectHideNearCamera);
}

void RequestMapObjectCollisionReset(MapObject& object) {
    // This only leaves a request in the record; the collision body is not touched here.
    object.stateFlags = static_cast<uint8_t>(object.stateFlags | kStateCollisionReset);
}

void SetMapObjectMoveEnabled(MapObject& object, bool on) {
    // Like the two setters after it, this changes just a bit of the fourth build flag byte and
    // calls no component.
    object.buildFlags[3] = static_cast<uint8_t>(on ? object.buildFlags[3] | kBuildDMoveEnabled : object.buildFlags[3] & ~kBuildDMoveEnabled);
}

void SetMapObjectPartCollisionActive(MapObject& object, bool on) {
    object.buildFlags[3] = static_cast<uint8_t>(on ? object.buildFlags[3] | kBuildDPartCollisionActive
                                                   : object.buildFlags[3] & ~kBuildDPartCollisionActive);
}

void SetMapObjectCollisionEnabled(MapObject& object, bool on) {
    object.buildFlags[3] = static_cast<uint8_t>(on ? object.buildFlags[3] | kBuildDCollisionEnabled
                                                   : object.buildFlags[3] & ~kBuildDCollisionEnabled);
}

void SetMapObjectCollisionFilter(MapObject& object, uint32_t filter) {
    // The filter goes straight to the body and is not kept in the record. Without a body the call
    // has no effect, and a body found later does not receive it.
    if (CCharaCollision* body = object.components.collision) body->SetCharaControllerFilter(filter);
}

void SetMapObjectSkipWalls(MapObject& object, bool on) {
    if (CCharaCollision* body = object.components.collision) body->SetSkipWallFilter(on);
}

float GetMapObjectCollisionRadius(const MapObject& object) {
    const CCharaCollision* body = object.components.collision;
    // Callers get a usable radius of 0.5 for a character without a collision body, so they need no
    // test of their own.
    return body != nullptr ? body->m_radius : kNoBodyRadius;
}

}  // namespace vesk

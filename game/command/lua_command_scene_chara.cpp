// The "funcLuaCommand" commands over the field's object table that scripts call scene characters:
// made and given up, their place, turn, scale and axes read, searched by name, turned toward a
// point, shown or hidden, and the character the player controls reached. A scene character handle
// is valid while its slot (below 512) still stores it; without the field's object table every
// command answers false and pushes nothing.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/chara/chara_collision.h"
#include "game/chara/chara_param.h"
#include "game/collision/col_collection.h"
#include "game/command/lua_command_general_handlers.h"
#include "game/funya/funya_facial.h"
#include "game/funya/funya_manager.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/map_object.h"
#include "game/world/map_object_manager.h"
#include "game/world/map_object_tables.h"
#include "game/world/map_object_model.h"

namespace vesk::cmd_general {

namespace lua_scene_chara_detail {

constexpr uint32_t kSceneCharaNameSize = 32;

CMapObjectManager* Table() {
    CMapObjectManager* manager = GetMapObjectManager();
    return manager != nullptr && manager->IsCreated() ? manager : nullptr;
}

MapObject* SceneChara(CMapObjectManager& table, uint32_t handle) {
    return handle != 0 ? table.FindMapObjectByHandle(handle) : nullptr;
}

uint32_t ControlledHandle() {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr ? world->GetControlledPartySlot().objectHandle : 0;
}

bool PushVector(varo::LuaCommandContext* context, const varo::TVector3& v) {
    context->ReserveResults(3);
    context->PushFloat(v.x);
    context->PushFloat(v.y);
    context->PushFloat(v.z);
    return true;
}

bool PushTrueAndVector(varo::LuaCommandContext* context, const varo::TVector3& v) {
    context->ReserveResults(4);
    context->PushBool(true);
    return PushVector(context, v);
}

// The axis turned by the record's Euler angles (X, then Y, then Z).
varo::TVector3 RotatedAxis(const MapObject& object, const varo::TVector3& axis) {
    return varo::TransformPointByMatrix34(varo::EulerToMatrix34(object.rotation), axis);
}

// The yaw of the character's engine object: its Euler y, or the yaw of its quaternion; 0 without
// an object.
float EngineYaw(const MapObject& object) {
    const varo::CObject* engine = object.HasModel() ? GetModelObject(object.model) : nullptr;
    if (engine == nullptr) return 0.0f;
    const varo::TVector4& r = engine->GetLocalRot();
    if (r.w == varo::CObject::kEulerMarker) return r.y;
    return std::atan2(2.0f * (r.y * r.w - r.x * r.z), 1.0f - 2.0f * (r.x * r.x + r.y * r.y));
}

}  // namespace lua_scene_chara_detail

using namespace lua_scene_chara_detail;

// (id = 0, kind = 0, x, y, z, rotation x, y, z): a new record "scn_chara_<id>" to be built.
bool CMND_CREATE_SCN_CHARA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMapObjectManager* table = Table();
    if (table == nullptr || argumentCount < 2) return false;
    const uint32_t id = context->GetNumber();
    const int32_t kind = context->GetInt();
    float values[6] = {};
    for (float& v : values) v = context->HasMore() ? context->GetFloat() : 0.0f;
    char name[kSceneCharaNameSize];
    std::snprintf(name, sizeof(name), "scn_chara_%08x", id);
    MAP_OBJECT_DESC desc;
    desc.name = name;
    desc.id = id;
    desc.modelFlags = kind == 1 ? 0x60u : 0u;
    const uint32_t handle = table->CreateMapObject(desc);
    MapObject* object = SceneChara(*table, handle);
    if (object == nullptr) {
        context->PushUnsigned(0);
        return true;
    }
    object->position = varo::TVector3(values[0], values[1], values[2]);
    object->rotation = varo::TVector3(values[3], values[4], values[5]);
    if (object->loadState >= kMapObjectLoadBuilding && object->loadState <= kMapObjectLoadReady)
        ReleaseMapObjectModel(*object);
    object->loadState = kMapObjectLoadRequested;
    context->PushUnsigned(handle);
    return true;
}

bool CMND_SCN_CHARA_DELETE(varo::LuaCommandContext* context, uint32_t) {
    CMapObjectManager* table = Table();
    if (table == nullptr) return false;
    // The model released and the slot given back (counted out of the table's use).
    const uint32_t handle = context->GetNumber();
    if (handle != 0) table->DeleteMapObject(handle);
    return true;
}

// A stale handle pushes nothing: the script receives true, not a number.
bool CMND_GET_SCN_CHARA_LOAD_STATE(varo::LuaCommandContext* context, uint32_t) {
    CMapObjectManager* table = Table();
    if (table == nullptr) return false;
    if (const MapObject* object = SceneChara(*table, context->GetNumber()))
        context->PushUnsigned(static_cast<uint32_t>(object->loadState));
    return true;
}

bool CMND_GET_SCN_CHARA_HDL_FROM_CTRL_CHARA(varo::LuaCommandContext* context, uint32_t) {
    if (Table() == nullptr) return false;
    const uint32_t handle = ControlledHandle();
    if (handle == 0) return false;
    context->PushUnsigned(handle);
    return true;
}

bool CMND_GET_CTRL_CHARA_POS(varo::LuaCommandContext* context, uint32_t) {
    CMapObjectManager* table = Table();
    const MapObject* object = table != nullptr ? SceneChara(*table, ControlledHandle()) : nullptr;
    if (object == nullptr) return false;
    return PushVector(context, object->position);
}

bool CMND_GET_SCN_CHARA_POS(varo::LuaCommandContext* context, uint32_t) {
    CMapObjectManager* table = Table();
    if (table == nullptr) return false;
    const MapObject* object = SceneChara(*table, context->GetNumber(0));
    if (object == nullptr) return context->PushBool(false);
    return PushTrueAndVector(context, object->position);
}

bool CMND_GET_SCN_CHARA_ROT(varo::LuaCommandContext* context, uint32_t) {
    CMapObjectManager* table = Table();
    if (table == nullptr) return false;
    const MapObject* object = SceneChara(*table, context->GetNumber(0));
    if (object == nullptr) return context->PushBool(false);
    return PushTrueAndVector(context, object->rotation);
}

bool CMND_GET_SCN_CHARA_SCL(varo::LuaCommandContext* context, uint32_t) {
    CMapObjectManager* table = Table();
    if (table == nullptr) return false;
    const MapObject* object = SceneChara(*table, context->GetNumber(0));
    if (object == nullptr) return context->PushBool(false);
    return PushTrueAndVector(context, object->scale);
}

// (name hash): the first slot whose id hash or name hash matches; hash 0 or none pushes false.
bool CMND_SEARCH_SCN_CHARA_BY_OBJ_NAME(varo::LuaCommandContext* context, uint32_t) {
    CMapObjectManager* table = Table();
    if (table == nullptr) return false;
    const uint32_t hash = context->GetNumber(0);
    MapObjectTables* tables = hash != 0 ? table->GetTables() : nullptr;
    if (tables != nullptr) {
        for (uint32_t slot = 0; slot < CMapObjectManager::kObjectCount; ++slot) {
            const MapObject& object = tables->objects.At(slot);
            if (object.handle == 0 || (object.idHash != hash && object.nameHash != hash)) continue;
            if (table->FindMapObjectByHandle(object.handle) != &object) continue;  // a free slot
            context->ReserveResults(2);
            context->PushBool(true);
            return context->PushUnsigned(object.handle);
        }
    }
    return context->PushBool(false);
}

namespace lua_scene_chara_detail {
bool PushAxis(varo::LuaCommandContext* context, const varo::TVector3& axis) {
    CMapObjectManager* table = Table();
    if (table == nullptr) return false;
    const MapObject* object = SceneChara(*table, context->GetNumber(0));
    return PushVector(context, object != nullptr ? RotatedAxis(*object, axis) : varo::TVector3(0.0f, 0.0f, 0.0f));
}
}  // namespace lua_scene_chara_detail

bool CMND_SCN_CHARA_GET_RIGHT_VECTOR(varo::LuaCommandContext* context, uint32_t) {
    return PushAxis(context, varo::TVector3(1.0f, 0.0f, 0.0f));
}

bool CMND_SCN_CHARA_GET_UPPER_VECTOR(varo::LuaCommandContext* context, uint32_t) {
    return PushAxis(context, varo::TVector3(0.0f, 1.0f, 0.0f));
}

bool CMND_SCN_CHARA_GET_FORWORD_VECTOR(varo::LuaCommandContext* context, uint32_t) {
    return PushAxis(context, varo::TVector3(0.0f, 0.0f, 1.0f));
}

// (handle, x, y, z): the turn (radians, wrapped) that faces the character to the point.
bool CMND_SCN_GET_CHARA_ROT_Y_TO_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMapObjectManager* table = Table();
    if (table == nullptr) return false;
    if (argumentCount < 4) return context->PushBool(false);
    const MapObject* object = SceneChara(*table, context->GetNumber(0));
    if (object == nullptr) return context->PushFloat(0.0f);
    const float dx = context->GetFloat(1) - object->position.x;
    const float dz = context->GetFloat(3) - object->position.z;
    if (dx * dx + dz * dz == 0.0f) return context->PushFloat(0.0f);
    return context->PushFloat(varo::WrapAnglePi(std::atan2(dx, dz) - EngineYaw(*object)));
}

// (handle, drawn): the record's shown bit.
bool CMND_SCN_CHARA_DRAW(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMapObjectManager* table = Table();
    if (table == nullptr || argumentCount < 2) return false;
    MapObject* object = SceneChara(*table, context->GetNumber(0));
    if (object == nullptr) return context->PushBool(false);
    if (context->GetBool(1)) {
        object->flags0 |= kMapObjectShown;
    } else {
        object->flags0 &= static_cast<uint8_t>(~kMapObjectShown);
    }
    return context->PushBool(true);
}

// (handle, x, y, z): the offset of the point the camera-near fade tests.
bool CMND_SET_CAMERA_FADE_OFFSET(varo::LuaCommandContext* context, uint32_t) {
    CMapObjectManager* table = Table();
    MapObject* object = table != nullptr ? SceneChara(*table, context->GetNumber(0)) : nullptr;
    if (object == nullptr) return false;
    object->headOffset = varo::TVector4(context->GetFloat(1), context->GetFloat(2), context->GetFloat(3), 0.0f);
    return true;
}

// (handle, face hash, weight = 1, blend = 0.3, rate a = weight, rate b = weight): a negative rate
// is the weight.
bool CMND_SCN_PLAY_FACAIL_MOTION(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMapObjectManager* table = Table();
    if (table == nullptr) return false;
    MapObject* object = argumentCount >= 2 ? SceneChara(*table, context->GetNumber(0)) : nullptr;
    if (object == nullptr) return true;
    const float weight = argumentCount >= 3 ? context->GetFloat(2) : 1.0f;
    float a = argumentCount >= 5 ? context->GetFloat(4) : weight;
    float b = argumentCount >= 6 ? context->GetFloat(5) : weight;
    if (a < 0.0f) a = weight;
    if (b < 0.0f) b = weight;
    FACIAL_STATE& facial = object->facial;
    facial.expression = context->GetNumber(1);
    facial.weight = weight;
    facial.blendTime = argumentCount >= 4 ? context->GetFloat(3) : 0.3f;
    facial.values[0] = a;
    facial.values[1] = b;
    facial.active = 1;
    return true;
}

// (handle, face hash): the funya expression with that face over a random pair of positions.
bool CMND_FUNYA_PLAY_FACAIL_MOTION(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return true;
    FUNYA_FACE_REQ request;
    request.face = context->GetNumber(1);
    PlayFunyaFacialMotion(context->GetNumber(0), request);
    return true;
}

// (parameter id, value): the funya joins the party in a free squad slot while the placed squads
// stay within ten, and the squads are synchronised.
bool CMND_ADD_PARTY_FUNYA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    return AddPartyFunyaSquad(context->GetNumber(0), context->GetInt(1));
}

// (handle): the character's own funya expression.
bool CMND_FUNYA_PLAY_FACAIL_MOTION_AUTO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount >= 1) PlayFunyaFacialMotionAuto(context->GetNumber(0));
    return true;
}

// (handle): true while the record's model, any of its part files or any of its extra files still
// loads (states 1 to 3).
bool CMND_SCN_CHARA_IS_BUILD(varo::LuaCommandContext* context, uint32_t) {
    CMapObjectManager* table = Table();
    if (table == nullptr) return false;
    const MapObject* object = SceneChara(*table, context->GetNumber(0));
    if (object == nullptr) return context->PushBool(false);
    auto loading = [](int64_t state) { return state >= 1 && state <= 3; };
    bool busy = loading(object->loadState);
    for (uint32_t i = 0; i < MapObject::kPartSlots && !busy; ++i) busy = loading(object->parts.At(i).loadState);
    for (uint32_t i = 0; i < MapObject::kResourceSlots && !busy; ++i) busy = loading(object->resources.At(i).loadState);
    return context->PushBool(busy);
}

// (motion hash): the controlled character asked to play the motion.
bool CMND_PLAY_MOTION_TO_CTRL_CHARA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMapObjectManager* table = Table();
    MapObject* object = table != nullptr && argumentCount >= 1 ? SceneChara(*table, ControlledHandle()) : nullptr;
    if (object == nullptr) return context->PushBool(false);
    object->drive.motionHash = context->GetNumber(0);
    object->drive.motionPending = 1;
    return context->PushBool(true);
}

// (handle) -> true and the search handle of the record's model object; false without a live model.
bool CMND_GET_OBJ_HDL_FROM_SCN_CHARA_HDL(varo::LuaCommandContext* context, uint32_t) {
    CMapObjectManager* table = Table();
    if (table == nullptr) return false;
    const MapObject* object = SceneChara(*table, context->GetNumber(0));
    const varo::CObject* engine = object != nullptr && object->HasModel() ? GetModelObject(object->model) : nullptr;
    if (engine == nullptr || engine->GetSearchHandle() == 0) return context->PushBool(false);
    context->ReserveResults(2);
    context->PushBool(true);
    return context->PushUnsigned(engine->GetSearchHandle());
}

// (object handle) -> true and the object's local scale.
bool CMND_GET_OBJ_LOCAL_SCL(varo::LuaCommandContext* context, uint32_t) {
    const varo::CObject* engine = varo::FindObjectBySearchHandle(context->GetNumber(0));
    if (engine == nullptr) return false;
    return PushTrueAndVector(context, engine->GetLocalScale());
}

// (handle) -> the point the record looks at (zero for an invalid handle).
bool CMND_GET_SCN_CHARA_LOOK_AT(varo::LuaCommandContext* context, uint32_t) {
    CMapObjectManager* table = Table();
    if (table == nullptr) return false;
    const MapObject* object = SceneChara(*table, context->GetNumber(0));
    return PushVector(context, object != nullptr ? object->lookAt.position : varo::TVector3(0.0f, 0.0f, 0.0f));
}

// (handle, target handle): the character looks at the target's head; the script gets false.
bool CMND_SCN_SET_LOOK_AT_SCN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMapObjectManager* table = Table();
    MapObject* object = table != nullptr && argumentCount >= 2 ? SceneChara(*table, context->GetNumber(0)) : nullptr;
    if (object != nullptr) {
        object->lookAt = MAP_OBJECT_LOOK_AT_REQUEST{};
        object->lookAt.mode = 1;
        object->lookAt.object = context->GetNumber(1);
        object->lookAt.point = varo::ConstCrc32("c_head");
        object->lookAtEnabled = 1;
    }
    return false;
}

namespace lua_scene_chara_detail {
varo::TVector3 FlatUnit(const varo::TVector3& v) {
    const float length = std::sqrt(v.x * v.x + v.z * v.z);
    return length > 0.0f ? varo::TVector3(v.x / length, 0.0f, v.z / length) : varo::TVector3(0.0f, 0.0f, 0.0f);
}
}  // namespace lua_scene_chara_detail

// (handle, rate, time, x, y, z, done angle): one step of the character's turn toward the point
// (a fraction rate x time of the way); true once what is left is below the done angle.
bool CMND_SCN_SET_CHARA_ROT_Y_TO_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMapObjectManager* table = Table();
    if (table == nullptr) return false;
    if (argumentCount < 7) return context->PushBool(false);
    MapObject* object = SceneChara(*table, context->GetNumber(0));
    if (object == nullptr) return context->PushBool(true);
    const varo::TVector3 f = FlatUnit(RotatedAxis(*object, varo::TVector3(0.0f, 0.0f, 1.0f)));
    const varo::TVector3 t = FlatUnit(varo::TVector3(context->GetFloat(3) - object->position.x, 0.0f,
                                                     context->GetFloat(5) - object->position.z));
    const float k = context->GetFloat(1) * context->GetFloat(2);
    const varo::TVector3 n = FlatUnit(varo::TVector3(f.x + (t.x - f.x) * k, 0.0f, f.z + (t.z - f.z) * k));
    float dot = n.x * t.x + n.z * t.z;
    dot = dot > 1.0f ? 1.0f : dot < -1.0f ? -1.0f : dot;
    const float remaining = std::acos(dot);
    varo::CObject* engine = object->HasModel() ? GetModelObject(object->model) : nullptr;
    if ((n.x == 0.0f && n.z == 0.0f) || engine == nullptr) return context->PushBool(true);
    const float yaw = EngineYaw(*object);
    const float turned = varo::WrapAnglePi(varo::WrapAnglePi(std::atan2(n.x, n.z) - yaw) + yaw);
    const varo::TVector4 wanted(0.0f, turned, 0.0f, varo::CObject::kEulerMarker);
    const varo::TVector4& now = engine->GetLocalRot();
    if (now.x != wanted.x || now.y != wanted.y || now.z != wanted.z || now.w != wanted.w) engine->SetLocalRot(wanted);
    return context->PushBool(remaining < context->GetFloat(6));
}

// (handle) -> the height of the character's parameter component; false without one.
bool CMND_GET_SCN_CHARA_HIGHT(varo::LuaCommandContext* context, uint32_t) {
    CMapObjectManager* table = Table();
    const MapObject* object = table != nullptr ? SceneChara(*table, context->GetNumber(0)) : nullptr;
    if (object == nullptr || object->components.param == nullptr) return false;
    return context->PushFloat(object->components.param->m_height);
}

// (handle, on): the character's collision collection switched (when it has one).
bool CMND_SET_SCN_CHARA_COL_COLLECTION(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMapObjectManager* table = Table();
    if (table == nullptr || argumentCount < 2) return false;
    MapObject* object = SceneChara(*table, context->GetNumber());
    const bool on = context->GetBool();
    if (object == nullptr) return context->PushBool(false);
    if (object->components.colCollection != nullptr) object->components.colCollection->SetEnable(on);
    return context->PushBool(true);
}

// (handle, on): the character falls (its collision movement's gravity) or not; a stale handle
// changes nothing (true), a character without that movement gives false.
bool CMND_SET_GRAVITY_ENABLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMapObjectManager* table = Table();
    if (table == nullptr || argumentCount < 2) return false;
    MapObject* object = SceneChara(*table, context->GetNumber());
    const bool on = context->GetBool();
    if (object == nullptr) return true;
    if (object->components.collision == nullptr) return false;
    object->components.collision->SetGravityOn(on);
    return true;
}

}  // namespace vesk::cmd_general

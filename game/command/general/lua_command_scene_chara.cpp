// The "funcLuaCommand" commands over the field's object table that scripts call scene characters:
// made and given up, their place, turn, scale and axes read, searched by name, turned toward a
// point, shown or hidden, warped, their collision and fall switched, and the character the player
// controls and the party members in use reached. A scene character handle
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
#include "game/chara/action/chara_ctrl_action.h"
#include "game/chara/look/chara_facial.h"
#include "game/chara/chara_param.h"
#include "game/collision/col_collection.h"
#include "game/event/event_player.h"
#include "game/command/general/lua_command_general_handlers.h"
#include "game/funya/funya_facial.h"
#include "game/funya/funya_manager.h"
#include "game/model/model_controller.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_model.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/party/player_control.h"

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
    desc.kind = kind == 1 ? kMapObjectKindMeshGroups : 0u;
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

// (scene character handle) -> true and the team of the funya unit whose character it is: the
// squad slot of the first squad holding the unit, read from its placement word (team in the upper
// 16 bits, member index in the lower). False when no unit has that character or no squad holds it.
bool CMND_GET_FUNYA_TEAM_ID_BY_SCN_CHARA_HDL(varo::LuaCommandContext* context, uint32_t) {
    CFunyaManager* funya = GetFunyaManager();
    const uint32_t handle = context->GetNumber(0);
    const FUNYA_UNIT* unit = funya != nullptr && handle != 0 ? funya->FindFunyaUnitByWorldChara(handle) : nullptr;
    for (uint32_t slot = 1; unit != nullptr && slot <= kFunyaSquadCount; ++slot) {
        const FUNYA_SQUAD* squad = funya->GetSquad(slot);
        for (uint32_t k = 0; squad != nullptr && squad->slot != 0 && k < kFunyaSquadMemberCount; ++k) {
            if (squad->members[k] != unit->unitHandle) continue;
            const FunyaMemberHandle word = FunyaMemberHandle::Make(static_cast<uint16_t>(k), squad->slot);
            context->ReserveResults(2);
            context->PushBool(true);
            return context->PushInt(word.value != 0 ? word.SquadRef() : 0);
        }
    }
    return context->PushBool(false);
}

// (shown): the shown bit of every party member's field object and of every squad leader's funya
// character (placement word: a team above, member 0 below).
bool CMND_SCN_CHARA_ENABLE_ALL_PARTY_AND_FUNYA(varo::LuaCommandContext* context, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    CMapObjectManager* table = Table();
    if (world == nullptr || table == nullptr) return false;
    const bool shown = context->GetBool(0);
    auto show = [&](uint32_t handle) {
        MapObject* object = SceneChara(*table, handle);
        if (object == nullptr) return;
        if (shown) {
            object->flags0 |= kMapObjectShown;
        } else {
            object->flags0 &= static_cast<uint8_t>(~kMapObjectShown);
        }
    };
    for (uint32_t slot = 0; slot < CScnGameWorld::kPartySlotCount; ++slot) show(world->GetPartyHandle(slot));
    if (CFunyaManager* funya = GetFunyaManager()) {
        for (uint32_t slot = 1; slot <= kFunyaSquadCount; ++slot) {
            const FUNYA_SQUAD* squad = funya->GetSquad(slot);
            if (squad == nullptr || squad->slot == 0) continue;
            const FUNYA_UNIT* leader = GetFunyaUnit(squad->members[0]);
            const FUNYA_CHARA* chara = leader != nullptr ? funya->GetCharaManager().GetChara(leader->charaHandle) : nullptr;
            if (chara != nullptr) show(chara->m_charaHandle);
        }
    }
    return true;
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
    for (uint32_t i = 0; i < MapObject::kPartSlots && !busy; ++i) busy = loading(object->parts.At(i).LoadState());
    for (uint32_t i = 0; i < MapObject::kResourceSlots && !busy; ++i) busy = loading(object->resources.At(i).LoadState());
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

// (handle, x, y, z, yaw = 0, snap = true, restart = true): the character is put there by its next
// update; without the snap it keeps its height over the ground, without the restart its action
// goes on.
bool CMND_SCN_CHARA_WARP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMapObjectManager* table = Table();
    if (table == nullptr || argumentCount < 4) return false;
    MapObject* object = SceneChara(*table, context->GetNumber(0));
    if (object == nullptr) return context->PushBool(false);
    const varo::TVector3 position(context->GetFloat(1), context->GetFloat(2), context->GetFloat(3));
    const float yaw = argumentCount > 4 ? context->GetFloat(4) : 0.0f;
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z) ||
        !std::isfinite(yaw)) {
        return context->PushBool(false);  // a NaN place would spread into the physics world
    }
    object->drive.warp = 1;
    object->drive.warpPosition = position;
    object->drive.warpYaw = yaw;
    object->warpKeepGround = argumentCount > 5 && !context->GetBool(5) ? 1 : 0;
    object->warpKeepAction = argumentCount > 6 && !context->GetBool(6) ? 1 : 0;
    return context->PushBool(true);
}

// (handle, on, contact = false): the character's collision body switched (put back where the
// record stands when it comes on) and the collision bit of the record, with the contact bit when
// asked.
bool CMND_SET_SCN_CHARA_COL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMapObjectManager* table = Table();
    if (table == nullptr || argumentCount < 2) return false;
    MapObject* object = SceneChara(*table, context->GetNumber(0));
    if (object == nullptr) return context->PushBool(false);
    const bool on = context->GetBool(1);
    const bool contact = argumentCount > 2 && context->GetBool(2);
    if (CCharaCollision* body = object->components.collision) {
        body->SetEnable(on);
        if (on) body->RequestWarp(object->position);
    }
    const auto setBit = [&](uint8_t bit) {
        object->flags1 =
            on ? static_cast<uint8_t>(object->flags1 | bit) : static_cast<uint8_t>(object->flags1 & ~bit);
    };
    setBit(kMapObjectCollision);
    if (contact) setBit(kMapObjectContact);
    return context->PushBool(true);
}

// (handle, rate): the factor on the character's fall; nothing for a character without the
// collision movement, and a rate that is not a finite number is refused.
bool CMND_SET_CHARA_GRAVITY_RATE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMapObjectManager* table = Table();
    if (table == nullptr || argumentCount < 2) return false;
    MapObject* object = SceneChara(*table, context->GetNumber(0));
    if (object == nullptr) return context->PushBool(false);
    const float rate = context->GetFloat(1);
    if (!std::isfinite(rate)) return false;
    if (object->components.collision != nullptr) object->components.collision->SetGravityScale(rate);
    return true;
}

// (n): the character handle of the n-th party member in use (0 first), counted over the seven
// positions in order; 0 when fewer are in use.
bool CMND_GET_SELECT_PARTY_CHARA_HDL(varo::LuaCommandContext* context, uint32_t) {
    if (Table() == nullptr) return false;
    const uint32_t wanted = context->GetNumber() & 0xFFu;
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return context->PushUnsigned(0);
    CGDDPartyStatus& party = data->partyStatus;
    uint32_t counted = 0;
    for (const CharaHandle member : party.m_Collection.handles) {
        const PARTY_CHARA_INFO_P* entry = member ? party.FindPartyMember(member) : nullptr;
        if (entry == nullptr || entry->isDisable) continue;
        if (counted++ == wanted) return context->PushUnsigned(member.value);
    }
    return context->PushUnsigned(0);
}

// (handle) -> the character handle its parameter component keeps; false without one.
bool CMND_GET_CHARA_HDL_FROM_SCN_CHARA_HDL(varo::LuaCommandContext* context, uint32_t) {
    CMapObjectManager* table = Table();
    const MapObject* object = table != nullptr ? SceneChara(*table, context->GetNumber(0)) : nullptr;
    if (object == nullptr || object->components.param == nullptr) return false;
    return context->PushUnsigned(object->components.param->m_charaId);
}

// (handle, motion, next motion, start = 0): the motion the character's record plays, with the one
// that follows it.
bool CMND_SCN_CHARA_SET_MOTION(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMapObjectManager* table = Table();
    if (table == nullptr || argumentCount < 2) return false;
    const uint32_t handle = context->GetNumber();
    CMapObjectManager::MotionRequest request;
    request.motion = static_cast<uint32_t>(context->GetInt());
    request.nextMotion = context->HasMore() ? static_cast<uint32_t>(context->GetInt()) : 0;
    request.start = context->HasMore() ? static_cast<int32_t>(context->GetFloat()) : 0;
    request.blend = -1.0f;
    if (SceneChara(*table, handle) != nullptr) table->SetMapObjectEntry(handle, request);
    return true;
}

// (handle, on): the character's controllers may move it or not (it stands while they may not).
bool CMND_SET_CHARA_MOVE_CTRL_ENABLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMapObjectManager* table = Table();
    if (table == nullptr || argumentCount < 2) return false;
    MapObject* object = SceneChara(*table, context->GetNumber());
    const bool on = context->GetBool();
    if (object != nullptr && object->components.ctrlAction != nullptr) object->components.ctrlAction->m_moveCtrlEnable = on ? 1 : 0;
    return true;
}

// (on): the player's control of the party given back or taken away, the pending move input
// dropped either way.
bool CMND_SET_PLAYER_CTRL_ENABLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CScnGameWorld* world = GetScnGameWorld();
    if (Table() == nullptr || world == nullptr || argumentCount < 1) return false;
    world->GetPlayerCtrl().SetScriptControl(context->GetBool());
    return true;
}

// (handle, shown): the character marked on the minimap or not.
bool CMND_SET_SCN_CHARA_DRAW_MINIMAP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMapObjectManager* table = Table();
    if (table == nullptr || argumentCount < 2) return false;
    MapObject* object = SceneChara(*table, context->GetNumber(0));
    if (object == nullptr) return false;
    object->mapFlags = context->GetBool(1) ? static_cast<uint8_t>(object->mapFlags & ~kMapObjectMinimapHidden)
                                           : static_cast<uint8_t>(object->mapFlags | kMapObjectMinimapHidden);
    return true;
}

namespace lua_scene_chara_detail {
constexpr float kTalkFacialBlend = 0.3f;  // seconds the speaker's expressions blend over
}  // namespace lua_scene_chara_detail

// (speaker name hash): the speaker's expressions blend at the talk's pace.
bool CMND_SET_MOTION_FACIAL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (Table() == nullptr || argumentCount < 1) return context->PushBool(false);
    if (MapObject* speaker = FindScriptSpeaker(context->GetNumber(0))) SetMapObjectFacialBlend(*speaker, kTalkFacialBlend);
    return context->PushBool(true);
}

// The characters whose faces follow the running event's talk blend at the talk's pace.
bool CMND_SET_MOTION_FACIAL_TO_EV_SYNC_CHARA(varo::LuaCommandContext*, uint32_t) {
    if (Table() == nullptr) return false;
    CEventPlayer* player = GetEventPlayer();
    if (player != nullptr && player->IsRunning()) player->ApplyFacialSync();
    return true;
}

}  // namespace vesk::cmd_general

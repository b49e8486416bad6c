// The map gimmick commands of a character's gimmick reference: attaching a character to a gimmick's
// action, its small integer arguments, its reset, and what its ground probe found under it. A
// character named by a required number is a field object handle, never replaced by the gimmick's
// own character; a missing character, object or reference gives the script true with nothing
// pushed unless a command says otherwise.
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/physics/ray_query.h"
#include "game/command/lua_command_args.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk::cmd_gimmick {
namespace gimmick_ref_commands_detail {

// Every list of the object search list, the last one first.
constexpr uint32_t kAllSearchLists = 255;
constexpr uint32_t kOwnObjectPosition = 0xFFFF;

MapObject* CharaRecord(uint32_t handle) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || handle == 0 || (handle & 0xFFFFu) >= 512 || !world->GetMapObjects().IsCreated())
        return nullptr;
    return world->GetMapObjects().FindMapObjectByHandle(handle);
}

varo::CObject* SearchObject(uint32_t handle) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    return search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
}

varo::CObject* CharaObject(const MapObject* record) {
    return record != nullptr ? FindMapObjectCharaObject(*record) : nullptr;
}

// The character of a required number at `position`.
varo::CObject* CharaObjectAt(const varo::LuaCommandContext* context, int32_t position) {
    return CharaObject(CharaRecord(context->GetNumber(position)));
}

// The character at `position`, or the gimmick's own character when the argument is absent.
varo::CObject* CharaOrOwnObject(const varo::LuaCommandContext* context, uint32_t argc, int32_t position) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || !world->GetMapObjects().IsCreated()) return nullptr;
    return CharaObject(GetLuaCharaHandleArg(context, argc, world->GetMapObjects(), position));
}

// The engine object at `position`, or the gimmick's own object when the argument is absent.
varo::CObject* ObjectOrOwn(const varo::LuaCommandContext* context, uint32_t argc, uint32_t position) {
    const uint32_t handle = argc > position ? context->GetNumber(static_cast<int32_t>(position))
                                            : ReadLuaHandleGlobal(context, "thisObjHdl");
    return SearchObject(handle);
}

}  // namespace gimmick_ref_commands_detail

using namespace gimmick_ref_commands_detail;

bool GimSetCharaActRef(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const uint32_t charaHandle = context->GetNumber(0);
    varo::CObject* chara = CharaObject(CharaRecord(charaHandle));
    if (chara == nullptr) return true;
    const bool startInAction = context->IsNumber(0) && argc >= 2 && context->GetBool(1);
    MapGimmickManager& manager = GetMapGimmickManager();
    if (varo::CObject* gimmick = ObjectOrOwn(context, argc, kOwnObjectPosition)) {
        AttachMapGimmickRef(manager, charaHandle, chara, gimmick, startInAction);
    } else if (argc > 2) {
        AttachMapGimmickRefById(manager, charaHandle, chara, GetLuaHashArg(context, 2), startInAction);
    }
    return true;
}

bool GimResetCharaAllState(varo::LuaCommandContext* context, uint32_t argc) {
    if (CMapGimmickRef* ref = FindMapGimmickRef(ObjectOrOwn(context, argc, 0))) FinalizeGimmickRef(*ref);
    return true;
}

bool GimSetCharaTouchGimmick(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    if (CMapGimmickRef* ref = FindMapGimmickRef(CharaObjectAt(context, 0))) ref->m_touch = context->GetBool(1) ? 1 : 0;
    return true;
}

bool GimSetCharaArgsUInt(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    CMapGimmickRef* ref = FindMapGimmickRef(CharaObjectAt(context, 0));
    if (ref == nullptr) return true;
    // The reference holds ten values: further ones are not kept.
    for (uint32_t i = 1; i < argc && i <= CMapGimmickRef::kArgCount; ++i) {
        if (!context->IsNumber(static_cast<int32_t>(i))) break;
        ref->m_args[i - 1] = {static_cast<uint64_t>(context->GetInt64(static_cast<int32_t>(i))),
                              CMapGimmickRef::kArgInteger, 1};
    }
    return true;
}

bool GimGetCharaArgsUInt(varo::LuaCommandContext* context, uint32_t argc) {
    const CMapGimmickRef* ref = FindMapGimmickRef(ObjectOrOwn(context, argc, 1));
    if (ref == nullptr) return true;
    const int32_t index = argc >= 1 ? context->GetInt(0) : 0;
    // An index past the ten values reads as a value never stored.
    if (index < 0 || index >= static_cast<int32_t>(CMapGimmickRef::kArgCount)) return context->PushUnsigned(0);
    const CMapGimmickRef::ARG_VALUE& arg = ref->m_args[index];
    return context->PushUnsigned(arg.type == CMapGimmickRef::kArgInteger ? static_cast<uint32_t>(arg.value) : 0u);
}

bool GimGetIsCharaExeGimmick(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    varo::CObject* chara = CharaObjectAt(context, 0);
    if (chara == nullptr) return true;
    const CMapGimmickRef* ref = FindMapGimmickRef(chara);
    return context->PushBool(ref != nullptr && ref->m_executing != 0);
}

bool GimGetFloorObj(varo::LuaCommandContext* context, uint32_t argc) {
    const CMapGimmickRef* ref = FindMapGimmickRef(CharaOrOwnObject(context, argc, 0));
    if (ref == nullptr) return true;
    varo::IObjectSearch* search = varo::GetObjectSearch();
    const uint32_t handle =
        search != nullptr && ref->m_floorObject != 0 ? search->FindByName(ref->m_floorObject, kAllSearchLists) : 0;
    return context->PushUnsigned(handle);
}

bool GimGetFloorDist(varo::LuaCommandContext* context, uint32_t argc) {
    const CMapGimmickRef* ref = FindMapGimmickRef(CharaOrOwnObject(context, argc, 0));
    return ref == nullptr || context->PushFloat(ref->m_floorDistance);
}

bool GimGetFloorNormVec(varo::LuaCommandContext* context, uint32_t argc) {
    const CMapGimmickRef* ref = FindMapGimmickRef(CharaOrOwnObject(context, argc, 0));
    if (ref == nullptr) return true;
    context->ReserveResults(3);
    return context->PushFloat(ref->m_floorNormal.x) && context->PushFloat(ref->m_floorNormal.y) &&
           context->PushFloat(ref->m_floorNormal.z);
}

bool GimGetFloorColID(varo::LuaCommandContext* context, uint32_t argc) {
    varo::CObject* chara = CharaOrOwnObject(context, argc, 0);
    if (chara == nullptr) return true;
    const CMapGimmickRef* ref = FindMapGimmickRef(chara);
    return context->PushUnsigned(ref != nullptr ? ref->m_floorColId : 0u);
}

bool GimGetFloorIsGimmick(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc == 3) {
        const uint32_t words[4] = {16, 0xFFFF, 0, 0};
        varo::RAY_QUERY_INFO query;
        varo::InitRaycastQuery(query,
                               varo::TVector4(context->GetFloat(0), context->GetFloat(1) + 3.0f, context->GetFloat(2), 1.0f),
                               varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f), 15.0f, words, varo::kRayOutDistance, 0.0f);
        query.queryFlags = varo::kRayQueryMultipleHits;
        varo::RAY_HIT_RESULT hits[4];
        for (varo::RAY_HIT_RESULT& hit : hits) varo::InitHitResult(hit);
        return context->PushBool(varo::RaycastQuery(query, hits, 4) != 0);
    }
    const CMapGimmickRef* ref = FindMapGimmickRef(ObjectOrOwn(context, argc, 0));
    return ref == nullptr || context->PushBool(ref->m_onFloor != 0);
}

}  // namespace vesk::cmd_gimmick

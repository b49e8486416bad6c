// The map gimmick commands that hand out handles and names: the running gimmick's own id, the
// controlled character and the field party, engine objects by name or of a character, and an
// object's name as a hash or as text. A missing target gives the script true with nothing pushed.
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/command/lua_command_args.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/party/party_followers.h"

namespace vesk::cmd_gimmick {
namespace gimmick_handle_commands_detail {

// Every list of the object search list, the last one first.
constexpr uint32_t kHandleSearchLists = 255;
// A floor, not a cap: GimGetPartyChara pads up to this many values but pushes every further member
// it finds.
constexpr uint32_t kPartyResultCount = 4;

// Handle 0 and a missing search list both come back as null, so callers have a single case to
// test.
varo::CObject* HandleSearchObject(uint32_t handle) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    return search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
}

// The fallback to the running gimmick's own object depends on the argument count, not its value: a
// script that passes 0 explicitly gets null, not its own object.
varo::CObject* HandleCommandObject(const varo::LuaCommandContext* context, uint32_t argc, uint32_t position) {
    return HandleSearchObject(argc > position ? context->GetNumber(static_cast<int32_t>(position))
                                              : ReadLuaHandleGlobal(context, "thisObjHdl"));
}

// Accepts a null world, so callers can hand over GetScnGameWorld() unchecked; 0 then stands for no
// character.
uint32_t ControlledCharaHandle(CScnGameWorld* world) {
    return world != nullptr ? world->GetControlledPartySlot().objectHandle : 0;
}

}  // namespace gimmick_handle_commands_detail

using namespace gimmick_handle_commands_detail;

bool GimGetGimmickName(varo::LuaCommandContext* context, uint32_t) {
    return context->PushUnsigned(ReadLuaHandleGlobal(context, "thisGimName"));
}

bool GimGetCtrlChara(varo::LuaCommandContext* context, uint32_t) {
    return context->PushUnsigned(ControlledCharaHandle(GetScnGameWorld()));
}

// The controlled character always comes first, then the other members in party order. With 5
// controlled and members 7, 5, 0, the script receives 5, 7, 0, 0.
bool GimGetPartyChara(varo::LuaCommandContext* context, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    const uint32_t controlled = ControlledCharaHandle(world);
    context->ReserveResults(kPartyResultCount);
    context->PushUnsigned(controlled);
    uint32_t count = 1;
    if (world != nullptr) {
        for (const FieldPartyMember& member : world->GetFieldParty().members) {
            // Empty places are skipped, and so is the controlled character, which was pushed ahead
            // of the loop and would otherwise appear twice.
            if (member.objectHandle == 0 || member.objectHandle == controlled) continue;
            context->PushUnsigned(member.objectHandle);
            ++count;
        }
    }
    // At least four values: the missing members read 0.
    for (; count < kPartyResultCount; ++count) context->PushUnsigned(0);
    return true;
}

// A true first argument asks for the running object's own search handle; otherwise the handle
// comes from the gimmick reference found for that object. Unlike the commands below that push
// nothing for a missing target, this one pushes 0.
bool GimGetGimmickObjHdl(varo::LuaCommandContext* context, uint32_t argc) {
    varo::CObject* object = HandleSearchObject(ReadLuaHandleGlobal(context, "thisObjHdl"));
    if (object == nullptr) return context->PushInt(0);
    const bool own = argc >= 1 && context->GetBool(0);
    if (own) return context->PushUnsigned(object->GetSearchHandle());
    const CMapGimmickRef* ref = FindMapGimmickRef(object);
    if (ref != nullptr) return context->PushUnsigned(ref->m_gimmickObjHdl);
    return context->PushInt(0);
}

// Turns a map object handle into an engine object handle. The two are looked up in different
// places, so the record's name hash is the bridge between them.
bool GimGetCharaObjHdl(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    CScnGameWorld* world = GetScnGameWorld();
    const uint32_t handle = context->GetNumber(0);
    // The low 16 bits must be below 512 before the lookup is tried: 0x101FF passes with 511,
    // 0x10200 stops at 512, and 0xFFFF is turned away too.
    if (world == nullptr || handle == 0 || (handle & 0xFFFFu) >= 512 || !world->GetMapObjects().IsCreated())
        return true;
    const MapObject* record = world->GetMapObjects().FindMapObjectByHandle(handle);
    if (record == nullptr) return true;
    varo::IObjectSearch* search = varo::GetObjectSearch();
    // From here the script does get a value: a record without a name, or no search list, reads 0,
    // while a missing record pushed nothing.
    const bool named = search != nullptr && record->nameHash != 0;
    return context->PushUnsigned(named ? search->FindByName(record->nameHash, kHandleSearchLists) : 0);
}

bool GimGetObjHdl(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const uint32_t name = GetLuaHashArg(context, 0);
    varo::IObjectSearch* search = varo::GetObjectSearch();
    return context->PushUnsigned(search != nullptr && name != 0 ? search->FindByName(name, kHandleSearchLists) : 0);
}

bool GimGetObjName(varo::LuaCommandContext* context, uint32_t argc) {
    const varo::CObject* object = HandleCommandObject(context, argc, 0);
    if (object == nullptr) return true;
    return context->PushUnsigned(object->GetNameCrc());
}

// An object without a name still yields a string, an empty one, so nothing pushed means that no
// object was found.
bool GimGetObjNameStr(varo::LuaCommandContext* context, uint32_t argc) {
    const varo::CObject* object = HandleCommandObject(context, argc, 0);
    if (object == nullptr) return true;
    return context->PushString(object->GetName() != nullptr ? object->GetName() : "");
}

}  // namespace vesk::cmd_gimmick

// The map gimmick commands over a gimmick's children and its configuration's constant values. A
// gimmick named by an optional object argument is that object's (else the running gimmick's own
// object's) name hash; a missing object, record or manager changes nothing and gives the script
// true, with the default the command pushes.
#include "engine/object/object.h"
#include "engine/object/param_value.h"
#include "engine/object/search_list.h"
#include "game/command/lua_command_args.h"
#include "game/command/lua_command_gimmick_handlers.h"
#include "game/data/loaded_table.h"
#include "game/data/map_gimmick_config.h"
#include "game/map/map_gimmick_manager.h"
#include "game/map/map_object_properties.h"

namespace vesk::cmd_gimmick {
namespace gimmick_state_commands_detail {

using varo::operator""_h;

// Every list of the object search list, the last one first.
constexpr uint32_t kChildSearchLists = 255;

varo::CObject* StateCommandObject(const varo::LuaCommandContext* context, uint32_t argc, uint32_t position) {
    const uint32_t handle = argc > position ? context->GetNumber(static_cast<int32_t>(position))
                                            : ReadLuaHandleGlobal(context, "thisObjHdl");
    varo::IObjectSearch* search = varo::GetObjectSearch();
    return search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
}

uint32_t StateCommandGimmickId(const varo::LuaCommandContext* context, uint32_t argc, uint32_t position) {
    const varo::CObject* object = StateCommandObject(context, argc, position);
    return object != nullptr ? object->GetNameCrc() : 0;
}

bool GimmickManagerReady() {
    return GetMapGimmickManager().gimmicks.IsCreated();
}

// A constant value as the script reads it: a float as a number, a text as a string, anything
// else as its integer (0 as the unsigned 0); the first element of a longer value.
bool PushConstArg(varo::LuaCommandContext* context, const varo::ParamValue* value) {
    if (value == nullptr) return context->PushUnsigned(0);
    switch (value->m_type) {
        case varo::kParamFloat:
            return context->PushFloat(value->GetFloat(0));
        case varo::kParamText:
            return context->PushString(value->GetText());
        default: {
            const int32_t integer = value->GetInt(0);
            return integer == 0 ? context->PushUnsigned(0) : context->PushInt(integer);
        }
    }
}

}  // namespace gimmick_state_commands_detail

using namespace gimmick_state_commands_detail;

bool GimActChildGimmick(varo::LuaCommandContext* context, uint32_t argc) {
    const uint32_t id = StateCommandGimmickId(context, argc, 0);
    if (GimmickManagerReady() && id != 0) ActChildGimmicks(id);
    return true;
}

bool GimChangeChildGimmickState(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const uint32_t id = StateCommandGimmickId(context, argc, 1);
    if (GimmickManagerReady() && id != 0) SetChildGimmickFlags(id, static_cast<uint32_t>(context->GetInt(0)));
    return true;
}

bool GimGetChildGimmick(varo::LuaCommandContext* context, uint32_t argc) {
    varo::CObject* object = StateCommandObject(context, argc, 0);
    if (object == nullptr) return true;
    if (object->FindProperty("CMapGimmick"_h) == nullptr) {
        // A character's reference names the gimmick object it acts on.
        const auto* ref = dynamic_cast<const CMapGimmickRef*>(object->FindProperty("CMapGimmickRef"_h));
        varo::IObjectSearch* search = varo::GetObjectSearch();
        object = ref != nullptr && search != nullptr && ref->m_gimmickObjHdl != 0 ? search->Get(ref->m_gimmickObjHdl)
                                                                                   : nullptr;
        if (object == nullptr || object->FindProperty("CMapGimmick"_h) == nullptr) return true;
    }
    const uint32_t id = object->GetNameCrc();
    if (id == 0) return true;
    uint32_t children[kGimmickChildCapacity];
    const uint32_t count = GetChildGimmickIds(id, children);
    varo::IObjectSearch* search = varo::GetObjectSearch();
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t handle = search != nullptr ? search->FindByName(children[i], kChildSearchLists) : 0;
        if (!context->PushUnsigned(handle)) return true;
    }
    return true;
}

bool GimGetConstArgs(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const uint32_t index = static_cast<uint8_t>(context->GetInt(0));
    const uint32_t id = StateCommandGimmickId(context, argc, 1);
    const varo::ParamValue* value = GimmickManagerReady() && id != 0 ? GetMapGimmickConstArg(id, index) : nullptr;
    return PushConstArg(context, value);
}

bool GimGetConstArgsFromId(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    const uint32_t alias = GetLuaHashArg(context, 0);
    const uint32_t index = static_cast<uint8_t>(context->GetInt(1));
    const auto* config = LoadedGameTable<GDSMapGimmickConfig>(GameDataSlot::MapGimmickConfig);
    const MapGimmickRecord* record = config != nullptr && alias != 0 ? config->FindGimmickByName(alias) : nullptr;
    const varo::ParamValue* value = record != nullptr ? GetMapGimmickConstArg(record->id, index) : nullptr;
    return PushConstArg(context, value);
}

}  // namespace vesk::cmd_gimmick

// The map gimmick commands over a gimmick's state, its marks, its saved state flag, its children,
// its configuration's constant values, further gimmick scripts, triggers and doors. A gimmick
// named by an optional object argument is that object's (else the running gimmick's own object's)
// name hash; a missing object, record or manager changes nothing and gives the script true, with
// the default the command pushes. State changes are carried out by the manager's frame walk.
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/object/search_list.h"
#include "game/command/lua_command_args.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_gimmick_config.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/save/access/flag_wrappers.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_lists.h"
#include "game/world/trigger_scripts.h"

namespace vesk::cmd_gimmick {
namespace gimmick_state_commands_detail {

using varo::operator""_h;

// Every list of the object search list, the last one first.
constexpr uint32_t kChildSearchLists = 255;

// Resolves the optional object argument; position is its zero-based index, which is also the
// number of arguments before it. Null comes back when the search service is missing or the handle
// is 0, and the callers handle that case themselves.
varo::CObject* StateCommandObject(const varo::LuaCommandContext* context, uint32_t argc, uint32_t position) {
    const uint32_t handle = argc > position ? context->GetNumber(static_cast<int32_t>(position))
                                            : ReadLuaHandleGlobal(context, "thisObjHdl");
    varo::IObjectSearch* search = varo::GetObjectSearch();
    return search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
}

// The object's name hash doubles as the gimmick id. 0 stands for "no object", which is why the
// commands test the id before they use it.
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
    // Null is an accepted input and still pushes a value, so the constant commands can hand over a
    // failed lookup without a branch of their own.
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

// The trigger kind a gimmick script fires by id.
constexpr uint8_t kGimmickScriptTrigger = 92;

// Gives null when the table is not available, so each caller tests it before a lookup.
const GDSMapGimmickConfig* GimmickConfig() {
    return LoadedGameTable<GDSMapGimmickConfig>(GameDataSlot::MapGimmickConfig);
}

// The listed gimmick of a non-zero id while the manager stands.
MAP_GIMMICK_INFO* ListedGimmick(uint32_t id) {
    // The list is searched only after both tests pass, and the result can still be null for an id
    // that is not listed.
    return GimmickManagerReady() && id != 0 ? FindMapGimmick(id) : nullptr;
}

// The saved state of a gimmick lives in the map gimmick flag of its record's flag, else of its id.
uint32_t GimmickStateFlagId(uint32_t id) {
    const GDSMapGimmickConfig* config = GimmickConfig();
    // With a record whose flagName is 20, id 10 uses flag 20; with no record or no table, id 10
    // uses flag 10. The getter and the setter of the saved state both come through here, so they
    // agree on the flag.
    const MapGimmickRecord* record = config != nullptr && id != 0 ? config->FindMapGimmickRecord(id) : nullptr;
    return record != nullptr ? record->flagName : id;
}

// The gimmick a start or no-busy command names: by id when argument 2 says so, else the object's.
uint32_t GimmickKeyArg(const varo::LuaCommandContext* context, uint32_t argc) {
    // The second argument decides how the first is read: (name, true) hashes the name, (handle) or
    // (handle, false) takes that object's name hash, and no arguments take the running gimmick's
    // own object.
    if (argc > 1 && context->GetBool(1)) return GetLuaHashArg(context, 0);
    return StateCommandGimmickId(context, argc, 0);
}

// Common path of the play, start and end commands. A request for an id that is not listed, or made
// before the list exists, is dropped silently.
void RequestGimmickState(uint32_t id, uint32_t state) {
    if (ListedGimmick(id) != nullptr) SetMapGimmickState(id, state);
}

// Doors have a manager of their own, so GimmickManagerReady says nothing about them.
bool DoorsReady() {
    return GetMapDoorManager().doors.IsCreated();
}

}  // namespace gimmick_state_commands_detail

using namespace gimmick_state_commands_detail;

// Has no required argument, so there is no count to check: argument 0 is already the optional
// object.
bool GimActChildGimmick(varo::LuaCommandContext* context, uint32_t argc) {
    const uint32_t id = StateCommandGimmickId(context, argc, 0);
    if (GimmickManagerReady() && id != 0) ActChildGimmicks(id);
    return true;
}

bool GimChangeChildGimmickState(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const uint32_t id = StateCommandGimmickId(context, argc, 1);
    // The signed script number keeps its bits in the cast, so -1 sets all 32 flags.
    if (GimmickManagerReady() && id != 0) SetChildGimmickFlags(id, static_cast<uint32_t>(context->GetInt(0)));
    return true;
}

// Accepts either a gimmick object or an object with a CMapGimmickRef, and in the second case moves
// on to the gimmick named there. It then pushes one handle per child, so the number of results
// varies with the gimmick.
bool GimGetChildGimmick(varo::LuaCommandContext* context, uint32_t argc) {
    varo::CObject* object = StateCommandObject(context, argc, 0);
    if (object == nullptr) return true;
    if (object->FindProperty("CMapGimmick"_h) == nullptr) {
        // A character's reference names the gimmick object it acts on.
        const auto* ref = dynamic_cast<const CMapGimmickRef*>(object->FindProperty("CMapGimmickRef"_h));
        varo::IObjectSearch* search = varo::GetObjectSearch();
        // Replaces the object given by the script, so the id below is taken from the gimmick and
        // not from the character. A missing reference, search service or handle leads to null.
        object = ref != nullptr && search != nullptr && ref->m_gimmickObjHdl != 0 ? search->Get(ref->m_gimmickObjHdl)
                                                                                   : nullptr;
        // The referenced object must itself carry a CMapGimmick property; otherwise the script
        // gets true and no results.
        if (object == nullptr || object->FindProperty("CMapGimmick"_h) == nullptr) return true;
    }
    const uint32_t id = object->GetNameCrc();
    if (id == 0) return true;
    uint32_t children[kGimmickChildCapacity];
    const uint32_t count = GetChildGimmickIds(id, children);
    varo::IObjectSearch* search = varo::GetObjectSearch();
    for (uint32_t i = 0; i < count; ++i) {
        // Without a search service each child still pushes 0, which keeps the results in step with
        // the child list.
        const uint32_t handle = search != nullptr ? search->FindByName(children[i], kChildSearchLists) : 0;
        if (!context->PushUnsigned(handle)) return true;
    }
    return true;
}

bool GimGetConstArgs(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    // The cast keeps the low eight bits, so the index is within 0 to 255: 257 reads as 1.
    const uint32_t index = static_cast<uint8_t>(context->GetInt(0));
    const uint32_t id = StateCommandGimmickId(context, argc, 1);
    // Any failed step leaves null, which PushConstArg turns into 0, so the script gets a value in
    // every case past the argument check.
    const varo::ParamValue* value = GimmickManagerReady() && id != 0 ? GetMapGimmickConstArg(id, index) : nullptr;
    return PushConstArg(context, value);
}

bool GimGetConstArgsFromId(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    const uint32_t alias = GetLuaHashArg(context, 0);
    const uint32_t index = static_cast<uint8_t>(context->GetInt(1));
    const auto* config = LoadedGameTable<GDSMapGimmickConfig>(GameDataSlot::MapGimmickConfig);
    // The script gives the record's name here, not its id. The record found supplies the id that
    // the constant lookup needs, and the gimmick list is not consulted on this path.
    const MapGimmickRecord* record = config != nullptr && alias != 0 ? config->FindGimmickByName(alias) : nullptr;
    const varo::ParamValue* value = record != nullptr ? GetMapGimmickConstArg(record->id, index) : nullptr;
    return PushConstArg(context, value);
}

bool GimPlayScript(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    // Asks for a check, where GimStartGimmickAct asks for the action itself. The argument is a
    // gimmick id, not an object.
    RequestGimmickState(GetLuaHashArg(context, 0), kGimmickCheckRequested);
    return true;
}

bool GimStartGimmickAct(varo::LuaCommandContext* context, uint32_t argc) {
    // A lone argument can only be an object handle, because reading it as an id needs the second
    // argument. Anything that is not a number is therefore refused before GimmickKeyArg sees it.
    if (argc == 1 && !context->IsNumber(0)) return false;
    RequestGimmickState(GimmickKeyArg(context, argc), kGimmickActionRequested);
    return true;
}

bool GimEndGimmickAct(varo::LuaCommandContext* context, uint32_t argc) {
    // State 0 takes the same listed-gimmick path as a start request.
    RequestGimmickState(StateCommandGimmickId(context, argc, 0), 0);
    return true;
}

bool GimCallGimmickInit(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    // This exit pushes an integer 0, while the normal path pushes nothing itself.
    if (!GimmickManagerReady()) return context->PushInt(0);
    const uint32_t id = GetLuaHashArg(context, 0);
    if (id != 0) CallMapGimmickInit(id);
    return true;
}

bool GimRegistScript(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    const uint32_t id = GetLuaHashArg(context, 0);
    // The optional third argument is passed as text, or as null when it is absent.
    if (GimmickManagerReady() && id != 0) AddMapGimmick(id, 0, argc > 2 ? context->GetString(2) : nullptr);
    return true;
}

bool GimSetIsTarget(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    // Writes straight into the listed record and does not go through a state request. The flag is
    // argument 0, so the optional object moves to argument 1.
    if (MAP_GIMMICK_INFO* gimmick = ListedGimmick(StateCommandGimmickId(context, argc, 1)))
        gimmick->targetEnabled = context->GetBool(0) ? 1 : 0;
    return true;
}

bool GimSetIsTouch(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    // Same argument layout as GimSetIsTarget, but a separate mark: setting one leaves the other as
    // it was.
    if (MAP_GIMMICK_INFO* gimmick = ListedGimmick(StateCommandGimmickId(context, argc, 1)))
        gimmick->touchMark = context->GetBool(0) ? 1 : 0;
    return true;
}

bool GimSetUnExecuteGimFlag(varo::LuaCommandContext* context, uint32_t argc) {
    // The mark is only set here; the command takes no value to clear it with. The gimmick can be
    // named by id or by object, as in GimStartGimmickAct.
    if (MAP_GIMMICK_INFO* gimmick = ListedGimmick(GimmickKeyArg(context, argc))) gimmick->noPlayerLock = 1;
    return true;
}

bool GimGetTouchedObjHdl(varo::LuaCommandContext* context, uint32_t argc) {
    const MAP_GIMMICK_INFO* gimmick = ListedGimmick(StateCommandGimmickId(context, argc, 0));
    // Pushes 0 for an unlisted gimmick, so the script has one result to read either way.
    return context->PushUnsigned(gimmick != nullptr ? gimmick->touchingChara : 0);
}

bool GimGetGimmickState(varo::LuaCommandContext* context, uint32_t argc) {
    const uint32_t id = StateCommandGimmickId(context, argc, 0);
    // Reads the saved flag and not the gimmick list, so it needs no listed gimmick. Without an
    // object the state is 0.
    return context->PushInt(id != 0 ? GetGlobalMapGimmickFlagOf(GimmickStateFlagId(id)) : 0);
}

bool GimSetGimmickState(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const uint32_t id = StateCommandGimmickId(context, argc, 1);
    // Stores the saved flag only. No request goes to the listed gimmick, unlike GimStartGimmickAct
    // and GimEndGimmickAct.
    if (id != 0) SetGlobalMapGimmickFlagOf(GimmickStateFlagId(id), static_cast<uint32_t>(context->GetInt(0)));
    return true;
}

bool GimGetStateFromName(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const GDSMapGimmickConfig* config = GimmickConfig();
    const uint32_t id = GetLuaHashArg(context, 0);
    // There is no fall back to the id as in GimmickStateFlagId: an id without a record reads as 0.
    const MapGimmickRecord* record = config != nullptr && id != 0 ? config->FindMapGimmickRecord(id) : nullptr;
    return context->PushInt(record != nullptr ? GetGlobalMapGimmickFlagOf(record->flagName) : 0);
}

bool GimGetGimmickNameFromId(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const GDSMapGimmickConfig* config = GimmickConfig();
    const uint32_t value = GetLuaHashArg(context, 0);
    if (config == nullptr || value == 0) return context->PushUnsigned(0);
    // The second argument turns the lookup round. For a record with id 10 and name 20, (20) gives
    // 10 and (10, true) gives 20.
    if (argc > 1 && context->GetBool(1)) {
        const MapGimmickRecord* record = config->FindMapGimmickRecord(value);
        return context->PushUnsigned(record != nullptr ? record->name : 0);
    }
    const MapGimmickRecord* record = config->FindGimmickByName(value);
    return context->PushUnsigned(record != nullptr ? record->id : 0);
}

bool GimGetIsExistGimmickId(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const GDSMapGimmickConfig* config = GimmickConfig();
    const uint32_t alias = GetLuaHashArg(context, 0);
    // The tests run left to right, so the table is not touched when it is null and a zero hash
    // never reaches the lookup.
    return context->PushBool(config != nullptr && alias != 0 && config->FindGimmickByName(alias) != nullptr);
}

bool GimCheckTrigger(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return context->PushBool(false);
    const uint32_t argument = argc > 1 ? GetLuaHashArg(context, 1) : 0;
    // The pushed bool is the queue's own answer. The first argument is the id the trigger is
    // queued for, and the second is an extra value that is 0 when absent.
    return context->PushBool(QueueTriggerCommand(*world, kGimmickScriptTrigger, GetLuaHashArg(context, 0), argument));
}

bool GimOpenDoor(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    // Answers false while the door list is not created, where the gimmick commands above mostly
    // answer true without their list.
    if (!DoorsReady()) return false;
    const uint32_t id = StateCommandGimmickId(context, argc, 1);
    if (id != 0) OpenMapDoor(id, context->GetBool(0), false);
    return true;
}

bool GimCloseDoor(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    if (!DoorsReady()) return false;
    // The door is found by the object's name hash, as in GimOpenDoor, so both commands reach the
    // same door for the same object.
    const uint32_t id = StateCommandGimmickId(context, argc, 1);
    if (id != 0) CloseMapDoor(id, context->GetBool(0));
    return true;
}

// (number, [gimmick type name or object]): the text id of the gimmick's text of that number, 0
// when it has none; an object that is no gimmick gives the integer 0.
bool GimGetGimmickTextId(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    uint32_t gimmick = 0;
    // Only text that does not also count as a number is taken as a type name. A number goes to the
    // other branch as an object handle.
    if (argc > 1 && context->IsString(1) && !context->IsNumber(1)) {
        gimmick = GetLuaHashArg(context, 1);
    } else {
        const varo::CObject* object = StateCommandObject(context, argc, 1);
        const CMapGimmick* property = nullptr;
        // Walks the property links up to the first CMapGimmick. The cast also accepts classes
        // derived from it, which a lookup by one class name hash need not do.
        for (varo::CObjectLink* link = object != nullptr ? object->GetFirstProperty() : nullptr;
             link != nullptr && property == nullptr; link = link->GetNextLink())
            property = dynamic_cast<const CMapGimmick*>(link);
        if (property == nullptr) return context->PushInt(0);
        // The type name fills its field without a terminator when it is eight letters long.
        char type[sizeof property->m_gimmickType + 1] = {};
        // The buffer is one byte longer than the field and starts zeroed, so the hash always finds
        // an end: an eight-letter name keeps its last zero, and a shorter one stops at its own.
        std::memcpy(type, property->m_gimmickType, sizeof property->m_gimmickType);
        gimmick = varo::CalcNameHash(type);
    }
    const auto* texts = LoadedGameTable<GDSMapGimmickTextConfig>(GameDataSlot::MapGimmickTextConfig);
    // The text number is cut to 16 bits, so 65537 selects text 1.
    const uint16_t number = static_cast<uint16_t>(context->GetNumber(0));
    return context->PushUnsigned(texts != nullptr ? texts->GetGimmickText(nullptr, gimmick, number) : 0u);
}

}  // namespace vesk::cmd_gimmick

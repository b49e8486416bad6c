// The built handlers of the "funcLuaMapDoorCommand" commands: the door scripts open and close the
// map's doors through the door controller, ask for their state and show a door's lock message.
// A door is given as a number: a door id of the door configuration (naming its object and flag),
// else the door object's name hash itself. Opening and closing record the door in the map door
// flags so that it survives a map change; a door with no flag id keeps no flags.
#include "game/command/map/lua_command_map_door_handlers.h"

#include "game/data/loaded_table.h"
#include "game/data/maps/map_door_config.h"
#include "game/field/target_objects.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/world/game_world.h"
#include "game/world/objects/target_manager.h"

namespace vesk::cmd_map_door {
namespace map_door_handlers_detail {

struct ScriptDoor {
    uint32_t object = 0;  // the door object's name hash
    uint32_t flagId = 0;  // 0: no flags to write
};

ScriptDoor ResolveScriptDoor(uint32_t number) {
    const auto* config = LoadedGameTable<GDSMapDoorConfig>(GameDataSlot::MapDoorConfig);
    if (const MapDoorRecord* record = config != nullptr ? config->FindMapDoorRecord(number) : nullptr)
        return ScriptDoor{record->objectName, record->flagName};
    const MAP_DOOR_INFO* door = FindMapDoor(number);
    return ScriptDoor{number, door != nullptr ? door->flagId : 0};
}

void WriteScriptDoorFlags(const ScriptDoor& door, bool opened, bool reverse) {
    if (door.flagId != 0) SetMapDoorFlags(door.flagId, opened, reverse);
}

}  // namespace map_door_handlers_detail

using namespace map_door_handlers_detail;

bool CMND_MAP_DOOR_OPEN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const ScriptDoor door = ResolveScriptDoor(context->GetNumber(0));
    const MAP_DOOR_INFO* record = FindMapDoor(door.object);
    const bool locked = record != nullptr && record->locked != 0;
    bool backSide = false;
    // The flags follow only a passage that started (and reported its side) through an open door.
    if (StartDoorPassage(door.object, locked, &backSide) && !locked) WriteScriptDoorFlags(door, true, backSide);
    return true;
}

bool CMND_ONLY_MAP_DOOR_OPEN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    const ScriptDoor door = ResolveScriptDoor(context->GetNumber(0));
    const bool reverse = context->GetBool(2);
    OpenMapDoor(door.object, context->GetBool(1), reverse);
    WriteScriptDoorFlags(door, true, reverse);
    return true;
}

bool CMND_MAP_DOOR_CLOSE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const ScriptDoor door = ResolveScriptDoor(context->GetNumber(0));
    CloseMapDoor(door.object, context->GetBool(1));
    WriteScriptDoorFlags(door, false, false);
    return true;
}

bool CMND_GET_MAP_DOOR_CHARA_STATUS(varo::LuaCommandContext* context, uint32_t) {
    return context->PushBool(IsDoorPassageActive());
}

bool CMND_GET_MAP_DOOR_STATUS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const MAP_DOOR_INFO* record = FindMapDoor(ResolveScriptDoor(context->GetNumber(0)).object);
    // A door that is not listed has no state: the script receives false, never a state 0.
    return record != nullptr && context->PushInt(static_cast<int32_t>(record->state));
}

bool CMND_GET_TARGET_MAP_DOOR_ID(varo::LuaCommandContext* context, uint32_t) {
    uint32_t door = 0;
    if (CScnGameWorld* world = GetScnGameWorld()) {
        const CTargetProxy* target = world->GetTargetManager().GetCurrentTarget();
        const auto* side = target != nullptr ? dynamic_cast<const CTargetObjectMapDoor*>(target->GetTarget()) : nullptr;
        if (side != nullptr) door = side->doorId;
    }
    return context->PushUnsigned(door);
}

bool CMND_GET_MAP_DOOR_IS_LOCKED(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const MAP_DOOR_INFO* record = FindMapDoor(ResolveScriptDoor(context->GetNumber(0)).object);
    if (record == nullptr) return context->PushBool(false);
    // A door without an open loop on either side cannot be opened: it counts as locked.
    const bool noOpenLoop = record->door != nullptr && record->door->m_animeOpenLoopNameCrc == 0 &&
                            record->door->m_animeRevOpenLoopNameCrc == 0;
    return context->PushBool(record->locked != 0 || noOpenLoop);
}

bool CMND_SET_DOOR_LOCK_MESSAGE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const MAP_DOOR_INFO* record = FindMapDoor(ResolveScriptDoor(context->GetNumber(0)).object);
    CScnGameWorld* world = GetScnGameWorld();
    if (record != nullptr && record->door != nullptr && record->door->m_lockMessageId != 0 && world != nullptr) {
        const uint32_t args[4] = {record->door->m_lockMessageId, 0, 0, 0};
        PushWorldInfoMessage(*world, 0, args, 0);
    }
    return true;
}

}  // namespace vesk::cmd_map_door

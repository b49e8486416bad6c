// The map gimmick commands that switch a map object's meshes and collision shapes on and off, ask
// the current map to check its conditions again, move the fog of the map the controlled character
// stands in, and play sounds (a character's sound triggers among them). A switch is kept in the
// map's override lists under the object's name and the instance's name and takes effect when a
// script applies it (at once, or with the update commands for all of them) or at the next map
// refresh. A missing object, list or map changes nothing and gives the script true.
#include "engine/light/light_data.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/command/lua_command_args.h"
#include "game/battle/fighters/chara_se_triggers.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/data/maps/map_point_light_config.h"
#include "game/map/arrangement/map_arrangement.h"
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/sound/game_sound_manager.h"
#include "game/world/game_world.h"
#include "game/world/map/map_config_set.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk::cmd_gimmick {
namespace gimmick_map_display_commands_detail {

using varo::operator""_h;

// Switches the instance of the object at argument 4 (else the gimmick's own object) of `kind`
// ("mesh" or "col") and answers the entry's 1-based position, 0 when nothing was switched.
uint32_t SwitchInstance(const varo::LuaCommandContext* context, uint32_t argc, uint32_t kind) {
    MapInstanceOverrides& overrides = GetMapInstanceOverrides();
    if (!overrides.GetMeshes().IsCreated() || !overrides.GetCollisions().IsCreated()) return 0;
    const uint32_t handle = argc > 3 ? context->GetNumber(3) : ReadLuaHandleGlobal(context, "thisObjHdl");
    varo::IObjectSearch* search = varo::GetObjectSearch();
    const varo::CObject* object = search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
    if (object == nullptr) return 0;
    return SetMapInstanceOverride(object->GetNameCrc(), GetLuaHashArg(context, 0), context->GetBool(1), kind);
}

bool ApplyNow(const varo::LuaCommandContext* context, uint32_t argc) {
    return argc > 2 && context->GetBool(2);
}

// A named event with no arguments to the current map's controller; nothing without one.
void SendToCurrentMap(uint32_t eventHash) {
    if (varo::IMapController* maps = varo::GetMapController()) maps->SendEventToCurrentMap(&eventHash, nullptr, 0, 1);
}

}  // namespace gimmick_map_display_commands_detail

using namespace gimmick_map_display_commands_detail;

bool GimSetMeshFlag(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    const uint32_t entry = SwitchInstance(context, argc, "mesh"_h);
    // Position 0 would apply every entry: only the one just switched is applied.
    if (entry != 0 && ApplyNow(context, argc)) SetMapInstanceLodVisible(entry, false);
    return true;
}

bool GimSetColFlag(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    const uint32_t entry = SwitchInstance(context, argc, "col"_h);
    if (entry != 0 && ApplyNow(context, argc)) ApplyMapInstanceMoves(entry, false);
    return true;
}

bool GimUpdateMeshFlag(varo::LuaCommandContext* context, uint32_t argc) {
    if (GetMapInstanceOverrides().GetMeshes().IsCreated()) SetMapInstanceLodVisible(0, argc >= 1 && context->GetBool(0));
    return true;
}

bool GimUpdateColFlag(varo::LuaCommandContext* context, uint32_t argc) {
    if (GetMapInstanceOverrides().GetCollisions().IsCreated()) ApplyMapInstanceMoves(0, argc >= 1 && context->GetBool(0));
    return true;
}

bool GimUpdateMapEffect(varo::LuaCommandContext*, uint32_t) {
    SendToCurrentMap("OnCheckValidCondition"_h);
    return true;
}

bool GimUpdateMapCondition(varo::LuaCommandContext*, uint32_t) {
    SendToCurrentMap("OnCheckValidCondition"_h);
    SendToCurrentMap("OnPrepareDraw"_h);
    return true;
}

bool GimPlaySE(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    GAME_SOUND_PARAM params;
    // Only a whole position places the sound: with fewer than three numbers it plays unplaced.
    varo::SOUND_POINT point{};
    if (argc >= 4) {
        point.position = varo::TVector4(context->GetFloat(1), context->GetFloat(2), context->GetFloat(3), 0.0f);
        params.points = &point;
        params.pointCount = 1;
    }
    PlayGameSoundCue(GetGameSoundManager(), nullptr, GetLuaHashArg(context, 0), &params);
    return true;
}

namespace gimmick_map_fog_commands_detail {

// The light data of the map the controlled character stands in: its map actor's light slot; null
// when the character, its actor or the slot is missing.
varo::CLightData* ControlledCharaLight() {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || !world->GetMapObjects().IsCreated()) return nullptr;
    const MapObject* chara = world->GetMapObjects().FindMapObjectByHandle(world->GetControlledPartySlot().objectHandle);
    if (chara == nullptr || chara->actorId < 0) return nullptr;
    const MapActorEntry* actor = GetMapActorEntry(GetMapTables(), static_cast<uint32_t>(chara->actorId));
    if (actor == nullptr || actor->result.lightSlot == varo::kLightIndexNone) return nullptr;
    return varo::GetLightData(actor->result.lightSlot);
}

}  // namespace gimmick_map_fog_commands_detail

bool GimGetMapFogOffset(varo::LuaCommandContext* context, uint32_t) {
    const varo::CLightData* light = gimmick_map_fog_commands_detail::ControlledCharaLight();
    return light != nullptr ? context->PushFloat(light->m_params.fog.fogWorldNearScatterPush) : true;
}

bool GimSetMapFogOffset(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    if (varo::CLightData* light = gimmick_map_fog_commands_detail::ControlledCharaLight())
        light->m_params.fog.fogWorldNearScatterPush = context->GetFloat(0);
    return true;
}

// The character's sound triggers of an event: the triggers are matched on its character id.
bool GimCharaTriggerSe(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    const MapObject* chara =
        world->GetMapObjects().IsCreated() ? world->GetMapObjects().FindMapObjectByHandle(context->GetNumber(0)) : nullptr;
    if (chara != nullptr) PlayCharaSeTrigger(static_cast<uint32_t>(context->GetInt(1)), chara->charaId, 0, false);
    return true;
}

// (set name, light name): the alpha the current map's point light data gives the named light of
// the set; nothing for a map without arranged point lights, an unknown set or name.
bool GimGetPointLightColor(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    varo::IMapController* maps = varo::GetMapController();
    CMapArrangementParam* map = maps != nullptr ? FindArrangementParam(maps->GetMapObject(maps->GetCurrentMap())) : nullptr;
    const MapConfigSet* config = map != nullptr ? map->GetConfigSet() : nullptr;
    if (config == nullptr) return true;
    const GDSMapPointlightConfig& lights = config->pointlight;
    const MapPointLightBlock* set = lights.FindBlock(GetLuaHashArg(context, 0));
    if (set == nullptr) return true;
    const uint32_t name = GetLuaHashArg(context, 1);
    const uint32_t count = lights.GetBlockLightCount(set);
    for (uint32_t i = 0; i < count; ++i) {
        const MapPointLightRecord* light = lights.GetBlockLight(set, i);
        if (light != nullptr && varo::CalcNameHash(light->name) == name) return context->PushFloat(light->second[3]);
    }
    return true;
}

}  // namespace vesk::cmd_gimmick

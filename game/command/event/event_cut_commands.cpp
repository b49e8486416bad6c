// The event commands that mark the cuts of a cutscene. A cut start hands the event to its scene
// (the event's hold, released once the scene has taken the part, and party members still busy,
// at most 1.5 s, are waited for) and readies the lights for the next cut; a cut set-up selects
// the named cut and, for an event with a map of its own, brings that map in at its first cut
// in place of the field map, then applies the lights and restarts the camera interpolation.
#include <cstdint>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/light/light_data.h"
#include "engine/model/model_component.h"
#include "engine/object/component_lookup.h"
#include "engine/object/map_controller.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/texture_anime.h"
#include "game/camera/camera_ctrl_table.h"
#include "game/camera/camera_ctrl_interpolate.h"
#include "game/camera/field_cameras.h"
#include "game/command/event/event_command_handlers.h"
#include "game/effect/particle_root.h"
#include "game/event/event_command.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_cuts.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/event/event_track.h"
#include "game/field/world_camera.h"
#include "game/light/light_globals.h"
#include "game/map/map_effect_points.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/game_world.h"
#include "game/world/map/map_events.h"

namespace vesk::cmd_event {
namespace cut_cmd_detail {
using varo::operator""_h;

constexpr uint32_t kCutEffectGroup = 4;  // effects that live for one cut
constexpr uint32_t kInterpolateCamera = 2;  // the camera commands' number of the interpolation
constexpr uint8_t kCutEventKind = 3;

uint8_t HoldCut(varo::EventCommandContext* context, bool waiting) {
    if (EventTrack* track = GetContextTrack(context)) track->SetHold(waiting);
    return waiting ? kEventResultWait : kEventResultDone;
}

// The map-table index of the event map ("EvMap_OnSetup"), or the invalid index.
uint32_t EventMapIndex(CEventPlayer& player) {
    const EvObjInfo* info = FindEventObjectByKey(player, "EvMap_OnSetup"_h);
    return info != nullptr && info->kind == kEventObjectMap ? info->target : varo::kInvalidMapIndex;
}

void SendToEventMaps(CEventPlayer& player, uint32_t eventHash) {
    EventObjects::SendToMaps(player, eventHash, nullptr, 0, false);
}

// At the first cut on the event map the field map is hidden; whenever the event map is not the
// current map it becomes it, its block lights made again.
void BringInEventMap(CEventPlayer& player) {
    CScnGameWorld* world = GetScnGameWorld();
    if (player.m_fieldMapHidden == 0) {
        if (world != nullptr) world->SetMapEnable(false, 1);
        player.m_fieldMapHidden = 1;
        // The sound areas come from the event map from now on.
        if (MapObjectTables* tables = world != nullptr && world->GetMapObjects().IsCreated()
                                          ? world->GetMapObjects().GetTables()
                                          : nullptr)
            SyncEventMapObjects(*tables);
    }
    varo::IMapController* maps = varo::GetMapController();
    const uint32_t eventMap = EventMapIndex(player);
    if (maps == nullptr || eventMap == varo::kInvalidMapIndex || maps->GetCurrentMap() == eventMap) return;
    SendToEventMaps(player, map_event::kOnReleaseBlockLight);
    if (player.m_eventMapCurrent == 0) player.m_mapBeforeCut = maps->GetCurrentMap();
    maps->SetCurrentMap(eventMap);
    player.m_eventMapCurrent = 1;
    if (varo::IMapActorController* actors = varo::GetMapActorController()) actors->CalcAllActors();
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    pipeline.m_lightChanged = 1;
    pipeline.m_lightReset = 1;
    pipeline.m_lightResetSecond = 1;
    SendToEventMaps(player, map_event::kOnCreateBlockLight);
}

// The current map's model starts its texture animations (water, lamps) from their first frame
// again; a map still loading, or none, is left alone.
void RestartCurrentMapAnimations() {
    varo::IMapController* maps = varo::GetMapController();
    if (maps == nullptr) return;
    const uint32_t current = maps->GetCurrentMap();
    if (current == varo::kInvalidMapIndex || current == maps->GetInvalidMapIndex() || maps->IsMapLoading(current)) return;
    if (auto* model = varo::FindComponent<varo::gmdCObjModelComponent>(maps->GetMapObject(current)))
        model->ResetTextureAnimations();
}

}  // namespace cut_cmd_detail

using namespace cut_cmd_detail;

// (final): the cut begins once the scene has taken the event; a final cut leaves the lights.
uint8_t CMND_EV_CUT_START(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    if (player == nullptr) return HoldCut(context, false);
    player->SetCutStarted();
    if ((context == nullptr || context->skip == 0) && (player->IsHeld() || player->WaitPartyActions())) return HoldCut(context, true);
    player->m_cutActive = 0;
    if (GetEventInt(command, 1) != 1) {
        varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
        pipeline.m_lightChanged = 1;
        pipeline.m_lightResetSecond = 1;
        // The next cut's lights start from their first frame: the wind, cloud, lamp and water
        // clocks of every light, the map's texture animations and the animated texture packs; its
        // particles start afresh.
        varo::ResetAllLightDataTime();
        RestartCurrentMapAnimations();
        varo::ResetTextureAnimations();  // the packs animated this frame start from their first frame too
        if (CScnGameWorld* world = GetScnGameWorld()) world->EnvironmentFlag() = 0;
        ResetParticleEmitters();
        SendToEventMaps(*player, map_event::kOnCreateBlockLight);
    }
    return HoldCut(context, false);
}

// (cut name): the named cut becomes the current one (an unknown name keeps the current cut).
uint8_t CMND_EV_CUT_SET(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    if (player == nullptr) return kEventResultRefused;
    if (const uint32_t cut = GetEventNameHash(command, 1); cut != 0) EventCuts::Select(*player, cut);
    player->m_cutActive = 1;
    if (player->IsOnEventMap()) BringInEventMap(*player);

    if (varo::IEffectController* effects = varo::GetEffectController()) effects->DeleteByTag(kCutEffectGroup);
    varo::GetRenderPipeline().m_lightChanged = 1;
    // The point lights the last cut switched on go off; this cut's light commands set its own.
    player->GetCurrentPart().lights.FreePointLights();
    EventObjects::ResetCharacters(*player);
    if (CScnGameWorld* world = GetScnGameWorld()) ClearCameraOverride(*world);
    // A part with lights of its own resets the light fully: the first reset and the lights'
    // dirty mark, not the second reset nor the second light flag.
    if (player->GetCurrentPart().lightsOn != 0) {
        varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
        pipeline.m_lightReset = 1;
        pipeline.m_lightResetSecond = 0;
        GlobalLightFlags& flags = GetFieldLightGlobals().flags;
        flags.lightsDirty = 1;
        flags.second = 0;
    }

    uint32_t zero = 0;
    void* args[1] = {&zero};
    EventObjects::SendToMaps(*player, map_event::kOnApplyLight, args, 1, false);
    player->m_lightsChanged = 0;
    if (CScnGameWorld* world = GetScnGameWorld()) ApplyMapTypeParams(*world, 0);
    // A blend the last cut started does not run on into this one.
    if (auto* interpolate = dynamic_cast<CCameraCtrlInterPolate*>(FindCameraCtrl(kInterpolateCamera)))
        interpolate->Stop();
    return kEventResultDone;
}

// (cut name): in an event of cuts (kind 3) the cut is set up as CMND_EV_CUT_SET does; elsewhere
// the cut is only a mark in the command list.
uint8_t CMND_EV_CUT_INFO(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    const CEventPlayer* player = GetContextPlayer(context);
    if (command.argumentCount == 1 && player != nullptr && player->GetEnvironmentKind() == kCutEventKind)
        return CMND_EV_CUT_SET(record, context);
    return kEventResultDone;
}

}  // namespace vesk::cmd_event

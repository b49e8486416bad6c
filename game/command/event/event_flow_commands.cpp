// The event commands that steer the event itself: the frame and time waits (which leave the clock
// running and then pull it back by their overshoot, so the next command keeps its distance from
// the moment the wait should have ended), the jump markers and jumps on the running track, the
// wait for the part's objects to be built, the calls into the event's script set (held while one
// of its scripts is suspended), the NPCs' models let go, the viewport and character-control
// switches, the kingdom's level-up banner, and the switches of map gimmicks and the battle's
// footings. None of them stops the event: a wrong argument answers 0 or 1 without effect.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_chars.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/script/lua_script_set.h"
#include "game/battle/battle_manager.h"
#include "game/command/event/event_command_handlers.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/event/event_track.h"
#include "game/field/npc/npc_controller.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/menu_access.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_lists.h"
#include "game/world/objects/map_object_model.h"

namespace vesk::cmd_event {
namespace flow_cmd_detail {

constexpr uint32_t kEventCastleLevelFlag = varo::ConstCrc32("kingdom_castle_level");
constexpr int32_t kEventKingdomTagCount = 4;
constexpr uint8_t kEventKingdomLevelTelop = 2;  // the kingdom's own level-up banner

// The overshoot of a wait that has ended: the track's raw clock and frame clock are pulled back
// (or, for a negative wait, moved on) by it.
void CorrectWaitClock(EventTrack* track, float overshootSeconds) {
    if (track != nullptr) track->AdvanceTime(overshootSeconds);
}

}  // namespace flow_cmd_detail

using namespace flow_cmd_detail;

// ---- Waits ---------------------------------------------------------------------------------------

uint8_t CMND_EV_WAIT_FRAME(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    if (context->skip != 0) return kEventResultSkipped;
    const float frames = GetEventFloat(AsEventCommand(record), 1);
    EventTrack* track = GetContextTrack(context);
    const float waited = track != nullptr ? track->GetCommandTime() : 0.0f;
    if (frames > 0.0f && frames > waited) return kEventResultWait;
    CorrectWaitClock(track, (frames - waited) * kEventFrameSeconds);
    return kEventResultDone;
}

uint8_t CMND_EV_WAIT_TIME(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    if (context->skip != 0) return kEventResultSkipped;
    const float seconds = GetEventFloat(AsEventCommand(record), 1);
    EventTrack* track = GetContextTrack(context);
    const float waited = track != nullptr ? track->GetRawCommandTime() : 0.0f;
    if (seconds > 0.0f && seconds > waited) return kEventResultWait;
    CorrectWaitClock(track, seconds - waited);
    return kEventResultDone;
}

uint8_t CMND_EV_WAIT_BUILD(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    if (context->skip != 0) return kEventResultSkipped;
    CEventPlayer* player = GetContextPlayer(context);
    EventTrack* track = GetContextTrack(context);
    const bool building = player != nullptr && EventObjects::IsBuilding(*player);
    if (track != nullptr) track->SetHold(building);
    return building ? kEventResultWait : kEventResultDone;
}

// ---- Jumps ---------------------------------------------------------------------------------------

uint8_t CMND_EV_SET_JUMP_TAG(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return kEventResultDone;  // a marker that jumps look for
}

uint8_t CMND_EV_JUMP_TO_TAG(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    if (EventTrack* track = GetContextTrack(context)) JumpToEventTag(*track, GetEventString(AsEventCommand(record), 1));
    return kEventResultDone;
}

uint8_t CMND_EV_JUMP_TO_TAG_KINGDOM_LV(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    int32_t level = GetGlobalByteFlag(&kEventCastleLevelFlag);
    if (level > kEventKingdomTagCount) level = kEventKingdomTagCount;
    EventTrack* track = GetContextTrack(context);
    if (level > 0 && command.argumentCount >= static_cast<uint32_t>(level) && track != nullptr)
        JumpToEventTag(*track, GetEventString(command, static_cast<uint32_t>(level)));
    return kEventResultDone;
}

// ---- Viewport and character-control switches ------------------------------------------------------

// (on, global): the virtual viewport for the event; a global change is also the base that the
// event's end and later events return to.
uint8_t CMND_EV_SET_VIRTUAL_VIEWPORT_MODE(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    const EventCommand& command = AsEventCommand(record);
    const uint8_t on = GetEventInt(command, 1) != 0 ? 1 : 0;
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    pipeline.m_viewportMode = on;
    if (GetEventInt(command, 2) != 0) pipeline.m_viewportModeBase = on;
    return kEventResultDone;
}

// (on): the world's character-control switch.
uint8_t CMND_EV_SET_CHARA_CONTROL(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    if (CScnGameWorld* world = GetScnGameWorld())
        world->GetSceneState().charaControl = GetEventInt(AsEventCommand(record), 1) != 0 ? 1 : 0;
    return kEventResultDone;
}

// ---- Switches that only mark a place in the event data -------------------------------------------

uint8_t CMND_EV_ENABLE_SKIP_FIXREF(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return kEventResultDone;
}
uint8_t CMND_EV_OPEN_TBOX(const varo::EventCommandRecord*, varo::EventCommandContext*) { return kEventResultDone; }
uint8_t CMND_EV_OPEN_FUNYA_TUNNEL(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    return kEventResultDone;
}

// ---- Map gimmicks and footings -------------------------------------------------------------------

uint8_t CMND_EV_RUN_MAP_GIMMICK(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    const EventCommand& command = AsEventCommand(record);
    if (command.argumentCount < 1 || !GetMapGimmickManager().gimmicks.IsCreated()) return kEventResultDone;
    const uint32_t hash = GetEventNameHash(command, 1);  // 0 for an empty or missing name
    if (hash == 0) return kEventResultDone;
    if (const MAP_GIMMICK_INFO* gimmick = FindMapGimmick(hash)) SetMapGimmickState(gimmick->id, kGimmickCheckRequested);
    return kEventResultDone;
}

uint8_t CMND_EV_BTL_RESET_FOOTING_MANAGER(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    if (CBattleManager* battle = GetBattleManager()) battle->GetFootingManager().DeleteAllFootings();
    return kEventResultDone;
}

// ---- Notices -------------------------------------------------------------------------------------

// The kingdom's level-up banner, held until its menu has gone. A banner that cannot be shown ends
// the command at its next call.
uint8_t CMND_EV_KINGDOM_LEVELUP_TELOP_PLAY(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    EventTrack* track = GetContextTrack(context);
    if (track != nullptr) track->SetHold(true);
    if (track == nullptr || track->IsFirstCall()) {
        KingdomTelopRequest request;
        request.kind = kEventKingdomLevelTelop;
        ShowKingdomTelop(request);
        if (track != nullptr) return kEventResultWait;
    }
    if (IsMenuScreenOpen(GetKingdomTelopMenuName(kEventKingdomLevelTelop))) return kEventResultWait;
    if (track != nullptr) track->SetHold(false);
    return kEventResultDone;
}

// ---- The event's script set -----------------------------------------------------------------------

// (function name): the entry queued once as a coroutine of the event's script set, which then
// steps every frame of the command; the event holds while a script of the set is suspended.
uint8_t CMND_EV_RUN_SCRIPT(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const char* name = GetEventString(AsEventCommand(record), 1);
    CEventPlayer* player = GetContextPlayer(context);
    EventTrack* track = GetContextTrack(context);
    if (name == nullptr || player == nullptr) return kEventResultDone;
    varo::LuaScriptSet& scripts = player->GetScriptSet();
    const bool ready = scripts.IsSetUp() && scripts.IsStarted() && !scripts.IsAnyLoading();
    if ((track == nullptr || track->IsFirstCall()) && ready) {
        if (varo::LuaCallRequest* call = scripts.AllocRequest()) {  // none free: no call
            varo::CopyTextCutUtf8(call->name, varo::LuaCallRequest::kNameCapacity, name);
            call->nameHash = varo::CalcNameHash(call->name);
            call->isCoroutine = 1;
        }
    }
    if (scripts.IsSetUp()) scripts.Update();
    const bool suspended = scripts.IsSetUp() && scripts.IsAnyRunning();
    if (track != nullptr) track->SetHold(suspended);
    return suspended ? kEventResultWait : kEventResultDone;
}

// Every NPC whose character is still in the field object table loses its model.
uint8_t CMND_EV_DELETE_NPC_MODEL(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    CCharaNpcController* npcs = GetNpcController();
    CScnGameWorld* world = GetScnGameWorld();
    if (npcs == nullptr || world == nullptr || !npcs->GetNpcs().IsCreated()) return kEventResultDone;
    for (const CNpcData& npc : npcs->GetNpcs()) world->GetMapObjects().ReleaseMapObjectModelByHandle(npc.mapObjectHandle);
    return kEventResultDone;
}

}  // namespace vesk::cmd_event

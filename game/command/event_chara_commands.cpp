// The event commands that act on a cutscene character's own behaviour: its field object given up,
// its face reset, its action control switched and waited for, its talk motion layers, the
// characters whose faces follow the talk, the next motion reserved for when the current one ends,
// and the eye offsets turned at once or over seconds. A name or handle that is no live character
// finishes with 0 (or false) and changes nothing.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/model/animation.h"
#include "engine/model/play_anime.h"
#include "engine/object/object.h"
#include "engine/physbody/bone_offset_manager.h"
#include "game/chara/chara_action.h"
#include "game/chara/chara_action_state.h"
#include "game/command/event_chara_access.h"
#include "game/command/event_command_handlers.h"
#include "game/event/event_command.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_host.h"
#include "game/event/event_moves.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/event/event_talk_chara.h"
#include "game/event/event_track.h"
#include "game/world/map_object.h"
#include "game/world/map_object_manager.h"

namespace vesk::cmd_event {

using varo::operator""_h;

namespace event_chara_cmd_detail {

constexpr float kActionWaitLimit = 3.0f;  // seconds a wait for the action control gives it
constexpr float kDefaultBlend = 0.3f;

void SwitchAction(MapObject& object, bool on) {
    if (object.components.action != nullptr) object.components.action->SetEnable(on);
    ResetCharaActionState(object);
}

}  // namespace event_chara_cmd_detail

using namespace event_chara_cmd_detail;

// (character): its model released and its slot freed; the event object entry stays.
uint8_t CMND_EV_DELETE_CHARA(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    EventChara chara;
    if (!ResolveEventChara(AsEventCommand(record), context, chara)) return kEventResultRefused;
    // Through the table, so the slot is counted out of its use as well.
    if (CMapObjectManager* manager = GetMapObjectManager()) manager->DeleteMapObject(chara.object->handle);
    return kEventResultDone;
}

uint8_t CMND_EV_RESET_FACIAL_MOTION(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    EventChara chara;
    if (!ResolveEventChara(AsEventCommand(record), context, chara)) return kEventResultRefused;
    if (IEventHost* host = GetEventHost()) host->ResetFacialMotion(*chara.object, kDefaultBlend);
    return kEventResultDone;
}

// (character, track = 0): the character's motion on the track reset and stopped.
uint8_t CMND_EV_STOP_MOTION(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    varo::CObject* model = GetEventCharaModel(*chara.object);
    auto* animation =
        model != nullptr ? dynamic_cast<varo::gmdCAnimation*>(model->FindProperty("gmdCAnimation"_h, false)) : nullptr;
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    if (player == nullptr) return kEventResultRefused;
    const uint8_t track = command.argumentCount >= 2 ? static_cast<uint8_t>(GetEventInt(command, 2)) : 0;
    uint32_t entryHandle = 0;
    // Stopping without removing resets the entry and marks it changed.
    if (varo::FindMotionPlayEntry(player, &entryHandle, track, 0) != 0) player->Stop(entryHandle, false);
    return kEventResultDone;
}

// (character, on): the character's own action control on or off, stopped where it stands.
uint8_t CMND_EV_SET_CHARA_ACT_ENABLE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    SwitchAction(*chara.object, GetEventBool(command, 2));
    return kEventResultDone;
}

// (character): 2 while its action is busy (the clock held), at most three seconds; then 1.
uint8_t CMND_EV_WAIT_CHARA_ACT_FREE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    EventChara chara;
    if (!ResolveEventChara(AsEventCommand(record), context, chara)) return kEventResultRefused;
    EventTrack* track = GetContextTrack(context);
    const float waited = track != nullptr ? track->GetRawCommandTime() : 0.0f;
    IEventHost* host = GetEventHost();
    const bool busy = context->skip == 0 && host != nullptr && host->IsCharaActionBusy(*chara.object) &&
                      waited <= kActionWaitLimit;
    if (track != nullptr) track->SetHold(busy);
    return busy ? kEventResultWait : kEventResultDone;
}

// (character, slot 0-3, motion, flags = 0, blend = 0.3, next, start = 0, speed = 1.0).
uint8_t CMND_EV_SET_TALK_MOTION(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    const uint32_t count = command.argumentCount;
    const int32_t slot = GetEventInt(command, 2);
    if (slot < 0 || slot >= static_cast<int32_t>(kTalkCharaLayerCount)) return kEventResultDone;
    EV_TALK_MOTION_REQUEST request;
    request.motionId = GetEventNameHash(command, 3);
    request.flags = count >= 4 ? static_cast<uint32_t>(GetEventInt(command, 4)) : 0;
    request.blendTime = count >= 5 ? GetEventFloat(command, 5) : kDefaultBlend;
    request.startPosition = count >= 7 ? GetEventFloat(command, 7) : 0.0f;
    request.speed = count >= 8 ? GetEventFloat(command, 8) : 1.0f;
    TalkChara::SetLayer(*chara.player, chara.object->handle, static_cast<uint32_t>(slot), request);
    return kEventResultDone;
}

// (character, slot): the slot's motion stopped and cleared; a slot above 3 clears all four.
uint8_t CMND_EV_RESET_TALK_MOTION(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    const int32_t slot = GetEventInt(command, 2);
    TalkChara::StopLayer(*chara.player, chara.object->handle, slot < 0 ? kTalkCharaLayerCount : static_cast<uint32_t>(slot));
    return kEventResultDone;
}

uint8_t CMND_EV_ADD_SYNC_TALKER(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    EventChara chara;
    if (!ResolveEventChara(AsEventCommand(record), context, chara)) return kEventResultRefused;
    chara.player->AddFacialSync(chara.object->handle);  // none taken when all sixteen are
    return kEventResultDone;
}

uint8_t CMND_EV_RESET_SYNC_TALKER(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    if (CEventPlayer* player = GetContextPlayer(context)) player->ClearFacialSync();
    return kEventResultDone;
}

// The arguments of the detailed motion command, kept to run when the character's current motion
// on the track (argument 5) ends; a reservation of the same track and character is replaced.
uint8_t CMND_EV_SET_NEXT_MOTION_DETAIL(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    // Only a track's own record outlives this call; a command run once from elsewhere is not kept.
    if (player == nullptr || GetContextTrack(context) == nullptr || command.argumentCount < 1) return kEventResultDone;
    const uint32_t object = ResolveEventObject(*player, command.arguments[0]);
    const uint8_t track = command.argumentCount >= 5 ? static_cast<uint8_t>(GetEventInt(command, 5)) : 0;
    EV_MOT_RESERVE reservation;
    reservation.key = (uint64_t{track} << 32) | object;
    reservation.object = object;
    reservation.command = &command;  // the record lives in the part's track
    reservation.track = track;
    EventMotions::StoreReservation(*player, reservation);
    return kEventResultDone;
}

// (character, mask 1 left / 2 right, x degrees, y degrees, seconds, curve): each eye's offset
// turned, at once or as a move of the eye's kind.
uint8_t CMND_EV_SET_EYE_ROT_OFS(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventChara chara;
    if (!ResolveEventChara(command, context, chara)) return kEventResultRefused;
    varo::CBoneOffsetManager& offsets = varo::GetBoneOffsetManager();
    varo::CObject* model = GetEventCharaModel(*chara.object);
    const uint32_t mask = static_cast<uint32_t>(GetEventInt(command, 2));
    const float x = GetEventFloat(command, 3) * kEventDegToRad;
    const float y = GetEventFloat(command, 4) * kEventDegToRad;
    const float seconds = command.argumentCount >= 5 ? GetEventFloat(command, 5) : 0.0f;
    const int32_t curve = command.argumentCount >= 6 ? GetEventInt(command, 6) : 0;
    const struct {
        uint32_t bit;
        uint32_t bone;
        uint32_t kind;
    } eyes[2] = {{0x1u, "l_eye10"_h, kEventMoveLeftEye}, {0x2u, "r_eye10"_h, kEventMoveRightEye}};
    for (uint32_t i = 0; i < 2; ++i) {
        if ((mask & eyes[i].bit) == 0) continue;
        uint32_t& handle = chara.info->eyeOffsets[i];
        if (handle == 0 && offsets.IsCreated() && model != nullptr) {
            handle = offsets.AddBoneOffset(model, eyes[i].bone, false);
            const float rest[4] = {0.0f, 0.0f, 0.0f, 10.0f};
            if (handle != 0) offsets.SetRotation(handle, rest);
        }
        if (handle == 0 || offsets.GetBoneOffset(handle) == nullptr) continue;
        offsets.Activate(handle);
        if (context->skip == 0 && seconds > 0.0f) {
            const float* now = offsets.GetBoneOffset(handle)->rotation;
            EV_MOVE_INFO move;
            InitEventMove(move);
            move.kind = eyes[i].kind;
            move.target = handle;
            move.key = EV_MOVE_INFO::MakeKey(move.kind, handle);
            move.start[0] = now[0];
            move.start[1] = now[1];
            move.start[2] = now[2];
            move.end[0] = x;
            move.end[1] = y;
            move.interp.Init(static_cast<uint16_t>(curve), seconds, 0.0f);
            AddEventMove(*chara.player, move);
        } else {
            RemoveEventMoves(*chara.player, handle, eyes[i].kind);
            const float rotation[4] = {x, y, 0.0f, 10.0f};
            offsets.SetRotation(handle, rotation);
        }
    }
    return kEventResultDone;
}

}  // namespace vesk::cmd_event

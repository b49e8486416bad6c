// The event commands of the captured still screen, the map-jump screen effect, the sound
// re-evaluation and the event movies. A command that waits holds its track's clock while it waits
// and lets it go when it completes; in skip mode nothing waits, fade-outs end at once and
// fade-ins are dropped (result 3).
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/text/text_format.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/pipeline/screen_effect.h"
#include "game/command/event/event_command_handlers.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/event/event_track.h"
#include "game/command/event/event_chara_access.h"
#include "game/field/battle_transition.h"
#include "game/model/model_controller.h"
#include "game/movie/movie_controller.h"
#include "game/movie/movie_model_component.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/sound/game_sound_manager.h"

namespace vesk::cmd_event {
namespace capture_movie_cmd_detail {

uint8_t HoldTrack(varo::EventCommandContext* context, bool waiting) {
    if (EventTrack* track = GetContextTrack(context)) track->SetHold(waiting);
    return waiting ? kEventResultWait : kEventResultDone;
}

// The screen copy for both captured-screen effects, awaited by both of their serials.
void RequestStillCapture() {
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    pipeline.m_screenCopyRequest = 2;
    if (varo::CScreenEffectController* effects = varo::GetScreenEffectController()) {
        effects->effectSerial = pipeline.m_screenCopyCount + 1;
        effects->transitionSerial = pipeline.m_screenCopyCount + 1;
    }
}

// Writes "en" in place of a "REGION" tag and any other tag back as it stood.
uint32_t ReplaceRegionTag(const char* tag, uint32_t tagLength, char* output, uint32_t room, void*) {
    static constexpr char kName[] = "REGION";
    char kept[80];
    const char* text = "en";
    if (!(tagLength == sizeof kName - 1 && std::memcmp(tag, kName, tagLength) == 0)) {
        const int n = std::snprintf(kept, sizeof kept, "<%.*s>", static_cast<int>(tagLength), tag);
        text = n > 0 ? kept : "";
    }
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    std::memcpy(output, text, length < room ? length : room);
    return length;
}

// The movie id of a kind-3 event object named by argument 1, 0 when it is none.
uint32_t EventMovieOf(varo::EventCommandContext* context, const EventCommand& command) {
    CEventPlayer* player = GetContextPlayer(context);
    if (player == nullptr || command.argumentCount < 1) return 0;
    const EvObjInfo* object = GetEventObject(*player, ResolveEventObject(*player, command.arguments[0]));
    return object != nullptr && object->kind == kEventObjectMovie ? object->target : 0;
}

// The model object of a character (kind 1) or map object (kind 2) event object, or null.
varo::CObject* EventModelOf(CEventPlayer& player, const EventCommand& command) {
    const EvObjInfo* info = GetEventObject(player, ResolveEventObject(player, command.arguments[0]));
    if (info == nullptr) return nullptr;
    if (info->kind == kEventObjectChara) {
        CMapObjectManager* manager = GetMapObjectManager();
        const MapObject* character = manager != nullptr ? manager->FindMapObjectByHandle(info->target) : nullptr;
        return character != nullptr ? GetEventCharaModel(*character) : nullptr;
    }
    if (info->kind != kEventObjectMap) return nullptr;
    MapTables* tables = GetMapTables();
    if (tables == nullptr || info->target >= kMapEntryCount) return nullptr;
    const MapEntry& entry = tables->entries[info->target];
    if (!entry.IsUsed()) return nullptr;
    if (entry.HasModel()) return GetModelObject(entry.model);
    return dynamic_cast<varo::CModelObject*>(entry.ObjectOf());
}

}  // namespace capture_movie_cmd_detail

using namespace capture_movie_cmd_detail;

// ---- The captured still screen -------------------------------------------------------------------

uint8_t CMND_EV_SET_CAPTURE_SCREEN(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    CEventPlayer* player = GetContextPlayer(context);
    if (player == nullptr || player->m_captureOn != 0) return HoldTrack(context, false);
    const EventTrack* track = GetContextTrack(context);
    // The capture is taken in the frame after the request; a skip (or a command run outside a
    // track) does not wait for it.
    if (track != nullptr && track->IsFirstCall()) {
        RequestStillCapture();
        if (context->skip == 0) return HoldTrack(context, true);
    } else if (track == nullptr) {
        RequestStillCapture();
    }
    player->SetCaptureScreen(true, 0);
    return HoldTrack(context, false);
}

uint8_t CMND_EV_CAPTURE_SCREEN_FADE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    const int32_t kind = GetEventInt(command, 1);
    if (context->skip != 0 && kind == 0) return kEventResultSkipped;
    const float duration = context->skip != 0 ? 0.0f : GetEventFloat(command, 2) / GetEventFrameRate(GetContextPlayer(context));
    varo::CScreenEffectController* effects = varo::GetScreenEffectController();
    if (kind == 0) {
        varo::StartCrossFadeTransition(effects, duration, 0);  // the still picture fades away
    } else if (kind == 1) {
        varo::StartCaptureFade(effects, duration);  // the still picture fades in
    }
    return kEventResultDone;
}

uint8_t CMND_EV_WAIT_CAPTURE_SCREEN_FADE(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    const varo::CScreenEffectController* effects = varo::GetScreenEffectController();
    const bool busy = varo::IsScreenEffectRunning(effects) || varo::IsScreenTransitionRunning(effects);
    return HoldTrack(context, context->skip == 0 && busy);
}

// ---- The map-jump screen effect ------------------------------------------------------------------

uint8_t CMND_EV_EFFECT_FADE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    const int32_t kind = command.argumentCount >= 1 ? GetEventInt(command, 1) : 0;
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    pipeline.m_screenCopyRequest = 1;
    if (varo::CScreenEffectController* effects = varo::GetScreenEffectController())
        effects->transitionSerial = pipeline.m_screenCopyCount + 1;
    if (kind == 0) {
        if (context->skip != 0) return kEventResultSkipped;
        EndMapJumpTransition();
    } else if (kind == 1) {
        StartMapJumpTransition(false);
    }
    return kEventResultDone;
}

uint8_t CMND_EV_WAIT_EFFECT_FADE(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    // Waits for the started effect to show; an effect style that started nothing on the screen
    // effects (the plain fade) has nothing to wait for.
    const varo::CScreenEffectController* effects = varo::GetScreenEffectController();
    const bool shown = effects == nullptr || effects->activeMode == 1 || effects->activeMode == 2;
    const bool waiting = context->skip == 0 && !shown && effects->pendingMode != 0;
    return HoldTrack(context, waiting);
}

// ---- Sound ---------------------------------------------------------------------------------------

uint8_t CMND_EV_SOUND_UPDATE(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    if (CGameSoundManager* sound = GetGameSoundManager()) sound->ForceSoundUpdate();
    return kEventResultDone;
}

// ---- Movies --------------------------------------------------------------------------------------

uint8_t CMND_EV_LOAD_MOVIE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    const char* name = GetEventString(command, 1);
    const char* path = GetEventString(command, 2);
    if (player == nullptr || name == nullptr || path == nullptr) return kEventResultRefused;
    char localised[128];
    if (!varo::ReplaceDelimitedText(localised, sizeof localised, path, varo::DelimitedTagDesc{&ReplaceRegionTag, '<', '>'},
                                    nullptr)) {
        // A cut path would name another file: nothing is loaded.
        varo::ReportBadData({"event command", varo::kNoDataOffset, "CMND_EV_LOAD_MOVIE", 0},
                            "the movie path \"%.60s\" does not fit in %u bytes", path,
                            static_cast<uint32_t>(sizeof localised - 1));
        return kEventResultDone;
    }
    const uint32_t movie = GetMovieController().Open(localised);
    if (movie != 0 && RegisterEventObject(*player, name, kEventObjectMovie, movie, 0) == 0)
        GetMovieController().Close(movie);  // no object can name it: nothing would ever close it
    return kEventResultDone;
}

uint8_t CMND_EV_PLAY_MOVIE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const uint32_t movie = EventMovieOf(context, AsEventCommand(record));
    if (movie == 0) return kEventResultRefused;
    CMovieController& movies = GetMovieController();
    movies.Play(movie, 0);
    GetContextPlayer(context)->m_moviePlayed = 1;
    const float volume = GetGameSoundManager() != nullptr ? static_cast<float>(GetBgmVolumeLevel()) * 0.1f : 1.0f;
    SetMovieVolume(movies.GetHandle(movie), volume);
    return kEventResultDone;
}

uint8_t CMND_EV_WAIT_END_MOVIE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const uint32_t movie = EventMovieOf(context, AsEventCommand(record));
    if (movie == 0) {
        HoldTrack(context, false);
        return kEventResultRefused;
    }
    return HoldTrack(context, context->skip == 0 && !GetMovieController().IsEnd(movie));
}

// (event object, status): pauses (0), resumes (1) or closes (2) the movie on the object's model.
uint8_t CMND_EV_SET_MOVIE_MODEL_STATUS(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CEventPlayer* player = GetContextPlayer(context);
    if (player == nullptr || command.argumentCount < 2) return kEventResultRefused;
    varo::CObject* model = EventModelOf(*player, command);
    if (model == nullptr) return kEventResultRefused;
    if (CMovieModelComponent* movie = FindMovieModelComponent(model)) movie->ApplyStatus(GetEventInt(command, 2));
    return kEventResultDone;
}

}  // namespace vesk::cmd_event

// The event commands of the one picture: a still picture on the event screen's layer
// "one_picture" in place of or over the scene, loaded, shown, panned and scaled, cross-faded,
// shaken, faded, animated over three pictures, and covered by a filter. The screen animates; the
// commands set its parameters and wait for it. A missing screen lets the event go on (1), a
// missing layer or filter answers 0; a wait holds the event clock until it ends.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "game/command/event/event_command_handlers.h"
#include "game/command/event/event_command_text.h"
#include "game/event/event_command.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_track.h"
#include "game/menu/windows/event_menu.h"

namespace vesk::cmd_event {
namespace one_picture_cmd_detail {

constexpr uint32_t kPictureNameSize = 64;  // an expanded name or path: at most 63 bytes
constexpr uint32_t kDefaultScrollFrames = 300;

bool IsSkipping(const varo::EventCommandContext* context) {
    return context != nullptr && context->skip != 0;
}

// The command goes on next frame with the event clock held.
uint8_t HoldPicture(varo::EventCommandContext* context) {
    if (EventTrack* track = GetContextTrack(context)) track->SetHold(true);
    return kEventResultWait;
}

// The command ends: the clock runs again.
uint8_t EndPicture(varo::EventCommandContext* context, uint8_t result) {
    if (EventTrack* track = GetContextTrack(context)) track->SetHold(false);
    return result;
}

bool IsFirstCall(const varo::EventCommandContext* context) {
    const EventTrack* track = GetContextTrack(context);
    return track == nullptr || track->IsFirstCall();
}

// The CRC-32 of a picture name after the chapter tag, 0 for none.
uint32_t PictureHashOf(const char* name, const char* commandName) {
    if (name == nullptr) return 0;
    char expanded[kPictureNameSize];
    const char* text = ExpandEventChapterTag(expanded, sizeof expanded, name, commandName);
    return text != nullptr && text[0] != '\0' ? varo::CalcNameHash(text) : 0;
}

// The picture that PLAY_ commands need: asked for and not failed.
bool HasUsablePicture(const CMenuEventMenu& menu) {
    return menu.HasPicture() && !menu.IsPictureFailed();
}

// The screen's action played, or a hold until it can be.
uint8_t PlayPictureAction(varo::EventCommandContext* context, CMenuEventMenu& menu) {
    if (menu.PlayAction()) return EndPicture(context, kEventResultDone);
    return HoldPicture(context);
}

// The filter released; the picture layer closes once it is.
void ReleaseFilterAndClose(CMenuEventOnePictureFilter& filter) {
    filter.RequestRelease();
    filter.m_closeRequested = true;
}

// The layer's close: its open flag cleared, its close told, the picture settings reset.
void ClosePictureLayer(CMenuEventMenu& menu, varo::CMenuLayerObject& layer) {
    layer.m_open = 0;
    menu.NotifyCloseLayer(layer);
    menu.ResetPicture();
}

}  // namespace one_picture_cmd_detail

using namespace one_picture_cmd_detail;

// (path): asks for "#/menu/image/<path>".
uint8_t CMND_EV_ONE_PICTURE_LOAD(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CMenuEventMenu* menu = GetEventMenu();
    if (menu == nullptr) return kEventResultDone;
    if (menu->FindPictureLayer(0) == nullptr) return kEventResultRefused;
    CMenuEventOnePictureFilter* filter = menu->FindPictureFilter();
    if (filter == nullptr) return kEventResultRefused;
    filter->m_closeRequested = false;
    if (IsSkipping(context)) return kEventResultSkipped;
    const char* path = GetEventString(command, 1);
    if (path == nullptr) return kEventResultRefused;
    char expanded[kPictureNameSize];
    menu->LoadPicture(ExpandEventChapterTag(expanded, sizeof expanded, path, "CMND_EV_ONE_PICTURE_LOAD"));
    return kEventResultDone;
}

// Waits for the picture and the filter texture. Nothing asked for is nothing to wait for.
uint8_t CMND_EV_ONE_PICTURE_LOAD_WAIT(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    CMenuEventMenu* menu = GetEventMenu();
    if (menu == nullptr) return EndPicture(context, kEventResultDone);
    if (menu->FindPictureLayer(0) == nullptr) return EndPicture(context, kEventResultRefused);
    const CMenuEventOnePictureFilter* filter = menu->FindPictureFilter();
    if (filter == nullptr) return EndPicture(context, kEventResultRefused);
    if (menu->GetPictureState() == 1 || filter->GetState() == 1) return HoldPicture(context);
    return EndPicture(context, kEventResultDone);
}

// (show, picture name, immediate): shows the named picture on the layer, or (show 0) waits for
// the filter's clear and closes the layer.
uint8_t CMND_EV_ONE_PICTURE_RUN(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CMenuEventMenu* menu = GetEventMenu();
    if (menu == nullptr) return EndPicture(context, kEventResultDone);
    varo::CMenuLayerObject* layer = menu->FindPictureLayer(0);
    if (layer == nullptr) return EndPicture(context, kEventResultRefused);
    const bool show = GetEventInt(command, 1) != 0;
    if (IsSkipping(context)) {
        if (!show) {
            CMenuEventOnePictureFilter* filter = menu->FindPictureFilter();
            if (filter != nullptr && filter->HasTexture()) {
                ReleaseFilterAndClose(*filter);
            } else {
                ClosePictureLayer(*menu, *layer);
            }
        }
        return EndPicture(context, kEventResultSkipped);
    }
    if (show) {
        const uint32_t picture = PictureHashOf(GetEventString(command, 2), "CMND_EV_ONE_PICTURE_RUN");
        if (picture == 0) return EndPicture(context, kEventResultRefused);
        menu->SetPictureTexture(picture, 0);
        menu->NotifyOpenLayer(*layer);
        if (command.argumentCount > 2 && GetEventInt(command, 3) > 0) layer->ShowNow();
        varo::CMenuLayerObject* second = menu->FindPictureLayer(1);
        if (second == nullptr) return EndPicture(context, kEventResultRefused);
        second->SetModelFlag40(false);  // marked
        if (varo::CObject* model = second->GetModelObject()) model->SetFlag(varo::kObjectDisplay, false);
        menu->NotifyOpenLayer(*second);
        return EndPicture(context, kEventResultDone);
    }
    if (IsFirstCall(context) && GetContextTrack(context) != nullptr) return HoldPicture(context);
    CMenuEventOnePictureFilter* filter = menu->FindPictureFilter();
    if (filter == nullptr) return EndPicture(context, kEventResultRefused);
    if (filter->HasTexture() && filter->IsReleaseRequested()) return kEventResultWait;
    if (layer->m_closing == 0 && layer->m_open != 0) ClosePictureLayer(*menu, *layer);
    if (layer->IsShown()) return HoldPicture(context);
    return EndPicture(context, kEventResultDone);
}

// (name 1, name 2, name 3, frames = 10)
uint8_t CMND_EV_ONE_PICTURE_SET_FRAME_ANIME(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    const EventCommand& command = AsEventCommand(record);
    CMenuEventMenu* menu = GetEventMenu();
    if (menu == nullptr) return kEventResultDone;
    if (command.argumentCount < 3) return kEventResultRefused;
    uint32_t pictures[3] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        const char* name = GetEventString(command, 1 + i);
        if (name == nullptr) return kEventResultRefused;
        pictures[i] = PictureHashOf(name, "CMND_EV_ONE_PICTURE_SET_FRAME_ANIME");
    }
    for (uint32_t i = 0; i < 3; ++i) menu->m_frameAnime.textures[i] = pictures[i];
    const int32_t frames = command.argumentCount >= 4 ? GetEventInt(command, 4) : 10;
    menu->m_frameAnime.period = frames > 0 ? static_cast<uint32_t>(frames) : 0;
    return kEventResultDone;
}

uint8_t CMND_EV_ONE_PICTURE_STOP_FRAME_ANIME(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    CMenuEventMenu* menu = GetEventMenu();
    if (menu == nullptr) return kEventResultDone;
    menu->StopFrameAnime();
    return kEventResultDone;
}

// (state A, x, y, size, easing, frames): state A is where the picture goes over the frames
// (300 when they are not given), state B where it rests.
uint8_t CMND_EV_ONE_PICTURE_SET_SCROLL_SCALE(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    const EventCommand& command = AsEventCommand(record);
    CMenuEventMenu* menu = GetEventMenu();
    if (menu == nullptr) return kEventResultDone;
    const float x = static_cast<float>(GetEventInt(command, 2));
    const float y = static_cast<float>(GetEventInt(command, 3));
    const int32_t zoom = GetEventInt(command, 4);
    const uint32_t width = zoom > 0 ? static_cast<uint32_t>(zoom) : 0;
    if (GetEventInt(command, 1) != 0) {
        // Without the position and size the move takes 300 frames; with them the frames are the
        // sixth argument, 0 when it is missing, and a move over 0 frames lands at once.
        const int32_t frames = command.argumentCount <= 3 ? static_cast<int32_t>(kDefaultScrollFrames)
                                                          : GetEventInt(command, 6);
        menu->SetScrollScale(true, x, y, width, static_cast<uint8_t>(GetEventInt(command, 5)),
                             frames > 0 ? static_cast<uint32_t>(frames) : 0);
    } else {
        menu->SetScrollScale(false, x, y, width, 0, 0);
    }
    return kEventResultDone;
}

uint8_t CMND_EV_ONE_PICTURE_PLAY_ACTION(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    CMenuEventMenu* menu = GetEventMenu();
    if (menu == nullptr) return EndPicture(context, kEventResultDone);
    if (!HasUsablePicture(*menu)) return EndPicture(context, kEventResultRefused);
    return PlayPictureAction(context, *menu);
}

// (on, picture name, mode, frames = 30)
uint8_t CMND_EV_ONE_PICTURE_PLAY_CROSSFADE(const varo::EventCommandRecord* record,
                                           varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CMenuEventMenu* menu = GetEventMenu();
    if (menu == nullptr) return EndPicture(context, kEventResultDone);
    if (!HasUsablePicture(*menu)) return EndPicture(context, kEventResultRefused);
    const char* name = GetEventString(command, 2);
    if (name == nullptr) return EndPicture(context, kEventResultRefused);
    CMenuEventMenu::CROSS_FADE& fade = menu->m_crossFade;
    fade.on = GetEventInt(command, 1) != 0;
    fade.texture = varo::CalcNameHash(name);
    fade.easing = static_cast<uint8_t>(GetEventInt(command, 3));
    const int32_t frames = command.argumentCount >= 4 ? GetEventInt(command, 4) : 30;
    fade.frames = frames > 0 ? static_cast<uint32_t>(frames) : 0;
    fade.time = 0.0f;
    return PlayPictureAction(context, *menu);
}

// (on, axis, strength, amplitude = 0): the amplitude counts for strength 3.
uint8_t CMND_EV_ONE_PICTURE_PLAY_SHAKE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CMenuEventMenu* menu = GetEventMenu();
    if (menu == nullptr) return EndPicture(context, kEventResultDone);
    if (!HasUsablePicture(*menu)) return EndPicture(context, kEventResultRefused);
    CMenuEventMenu::SHAKE& shake = menu->m_shake;
    shake.on = GetEventInt(command, 1) != 0;
    shake.axis = static_cast<uint8_t>(GetEventInt(command, 2));
    shake.strength = static_cast<uint8_t>(GetEventInt(command, 3));
    shake.time = 0.0f;
    if (shake.strength == 3) shake.amplitude = command.argumentCount >= 4 ? GetEventFloat(command, 4) : 0.0f;
    return PlayPictureAction(context, *menu);
}

// (channel, on, frames): channel 1 is the fade-in, 0 the fade-out; the channel named runs the
// fade (on) and the other one stops, or the other way round (off).
uint8_t CMND_EV_ONE_PICTURE_PLAY_FADE(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    const EventCommand& command = AsEventCommand(record);
    CMenuEventMenu* menu = GetEventMenu();
    if (menu == nullptr) return kEventResultDone;
    if (!HasUsablePicture(*menu)) return kEventResultRefused;
    const uint32_t named = GetEventInt(command, 1) != 0 ? 1 : 0;
    const bool on = GetEventInt(command, 2) != 0;
    const int32_t frames = GetEventInt(command, 3);
    CMenuEventMenu::FADE_CHANNEL& channel = menu->m_fades[named];
    channel.frames = frames > 0 ? static_cast<uint32_t>(frames) : 0;
    channel.time = 0.0f;
    channel.on = on;
    menu->m_fades[1 - named].on = !on;
    return kEventResultDone;
}

uint8_t CMND_EV_ONE_PICTURE_FADE_WAIT(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    CMenuEventMenu* menu = GetEventMenu();
    if (menu == nullptr) return EndPicture(context, kEventResultDone);
    if (menu->FindPictureLayer(0) == nullptr) return EndPicture(context, kEventResultRefused);
    if (!menu->IsFadeDone()) return HoldPicture(context);
    return EndPicture(context, kEventResultDone);
}

// Asks for the filter pack once the layer's model is set up and not busy.
uint8_t CMND_EV_ONE_PICTURE_FILTER_LOAD(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    CMenuEventMenu* menu = GetEventMenu();
    if (menu == nullptr) return EndPicture(context, kEventResultDone);
    CMenuEventOnePictureFilter* filter = menu->FindPictureFilter();
    if (filter == nullptr) return EndPicture(context, kEventResultRefused);
    if (IsSkipping(context)) return EndPicture(context, kEventResultSkipped);
    const varo::CMenuLayerObject* layer = menu->FindPictureLayer(0);
    if (layer == nullptr || layer->IsSetupPending() || !filter->Load()) return HoldPicture(context);
    return EndPicture(context, kEventResultDone);
}

// (on, slot, filter name, value, a = 0.25, b = 0.75, frames = 120): on 0 clears the filter.
uint8_t CMND_EV_ONE_PICTURE_FILTER_SET(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    CMenuEventMenu* menu = GetEventMenu();
    if (menu == nullptr) return kEventResultDone;
    if (menu->FindPictureLayer(0) == nullptr) return kEventResultRefused;
    CMenuEventOnePictureFilter* filter = menu->FindPictureFilter();
    if (filter == nullptr) return kEventResultRefused;
    if (IsSkipping(context)) {
        if (filter->HasTexture()) ReleaseFilterAndClose(*filter);
        return kEventResultSkipped;
    }
    if (GetEventInt(command, 1) == 0) {
        filter->RequestRelease();
        return kEventResultDone;
    }
    const uint32_t name = PictureHashOf(GetEventString(command, 3), "CMND_EV_ONE_PICTURE_FILTER_SET");
    if (name == 0) return kEventResultRefused;
    const int32_t slot = GetEventInt(command, 2);
    if (slot < 0 || static_cast<uint32_t>(slot) >= kOnePictureSlotCount) return kEventResultRefused;
    PICTURE_FILTER_ENTRY entry;
    entry.textureHash = name;
    entry.pulse = GetEventInt(command, 4) > 0;
    entry.alphaLow = command.argumentCount > 4 ? GetEventFloat(command, 5) : 0.25f;
    entry.alphaHigh = command.argumentCount > 5 ? GetEventFloat(command, 6) : 0.75f;
    const int32_t frames = command.argumentCount > 6 ? GetEventInt(command, 7) : 120;
    entry.period = frames > 0 ? static_cast<uint32_t>(frames) : 0;
    filter->SetEntry(static_cast<uint32_t>(slot), entry);
    return kEventResultDone;
}

}  // namespace vesk::cmd_event

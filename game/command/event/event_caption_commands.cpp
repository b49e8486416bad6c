// The event commands of captions (place names, chapter titles) on the caption screen
// "caption_menu": open one, wait until it is ready, start it when it waits for its start, and wait
// for its end. A caption already on screen stays; a missing menu lets the waits end at once and
// the others answer 1, so no caption command stops the event.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/command/event/event_command_handlers.h"
#include "game/command/event/event_command_text.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_track.h"
#include "game/menu/windows/caption_menu.h"
#include "game/menu/menu_access.h"

namespace vesk::cmd_event {
namespace caption_cmd_detail {
using varo::operator""_h;

constexpr uint32_t kEventCaptionMenu = "caption_menu"_h;
constexpr uint32_t kCaptionNameSize = 64;  // an expanded name: at most 63 bytes

CMenuCaption* FindEventCaption() {
    return dynamic_cast<CMenuCaption*>(varo::GetMenuObject(kEventCaptionMenu));
}

// The menu is active and its layer "caption_menu" is open or opening.
bool IsCaptionLayerActive(const CMenuCaption* caption) {
    if (caption == nullptr || caption->m_active == 0) return false;
    const varo::CMenuLayerObject* layer = caption->FindLayerObject(kEventCaptionMenu, 0);
    if (layer == nullptr) return false;
    const uint8_t state = layer->m_tracks[0].state;
    return state == varo::MENU_LAYER_TRACK::kPlayingIn || state == varo::MENU_LAYER_TRACK::kHeld;
}

uint8_t HoldCaptionWait(varo::EventCommandContext* context, bool waiting) {
    if (EventTrack* track = GetContextTrack(context)) track->SetHold(waiting);
    return waiting ? kEventResultWait : kEventResultDone;
}

}  // namespace caption_cmd_detail

using namespace caption_cmd_detail;

// (caption name, start on request = 0, option 2 = 0, option 3 = 0)
uint8_t CMND_EV_RUN_CAPTION(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    const EventCommand& command = AsEventCommand(record);
    const char* name = GetEventString(command, 1);
    if (name == nullptr) return kEventResultRefused;
    if (IsCaptionLayerActive(FindEventCaption())) return kEventResultDone;  // the caption that runs stays
    if (!OpenMenuScreen(kEventCaptionMenu, 0)) return kEventResultDone;
    CMenuCaption* caption = FindEventCaption();
    if (caption == nullptr) return kEventResultDone;
    char expanded[kCaptionNameSize];
    CAPTION_REQUEST request;
    request.name = ExpandEventChapterTag(expanded, sizeof expanded, name, "CMND_EV_RUN_CAPTION");
    request.text = nullptr;
    if (command.argumentCount >= 2) request.waitStart = GetEventInt(command, 2) != 0 ? 1 : 0;
    if (command.argumentCount >= 3) request.keepShown = GetEventInt(command, 3) != 0 ? 1 : 0;
    if (command.argumentCount >= 4) request.waitClose = GetEventInt(command, 4) != 0 ? 1 : 0;
    caption->SetCaption(request);
    return kEventResultDone;
}

uint8_t CMND_EV_WAIT_LOAD_CAPTION(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    const CMenuCaption* caption = FindEventCaption();
    const bool loading = !IsCaptionLayerActive(caption) && caption != nullptr && caption->GetState() != kCaptionWaitStart;
    return HoldCaptionWait(context, loading);
}

uint8_t CMND_EV_PLAY_ANIME_CAPTION(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    CMenuCaption* caption = FindEventCaption();
    if (!IsCaptionLayerActive(caption) && caption != nullptr && caption->GetWaitStart() != 0 &&
        caption->GetState() == kCaptionWaitStart)
        caption->SetState(kCaptionOpening);
    return kEventResultDone;
}

uint8_t CMND_EV_WAIT_END_CAPTION(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    const CMenuCaption* caption = FindEventCaption();
    return HoldCaptionWait(context, IsCaptionLayerActive(caption) && caption->GetState() != kCaptionWaitClose);
}

}  // namespace vesk::cmd_event

// The event commands that show a general window and hold the event until it has gone: the info
// queue's waiting message, a plain message with its four words, and the yes/no question whose
// text and follow-up trigger the scripts left under "exSysSel_textId" and "exSysSel_triggerId".
// The window is busy while the info queue shows a message or the window screen has a window open;
// a window that cannot be opened ends its command at once with 0 (a question then fires no
// trigger), so the event never waits for a window that is not there.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/command/event/event_command_handlers.h"
#include "game/event/event_command.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_track.h"
#include "game/field/hud/world_hud.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/object/property_values.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "game/world/trigger_scripts.h"

namespace vesk::cmd_event {
namespace event_window_cmd_detail {

using varo::operator""_h;

constexpr uint8_t kSelectTriggerKind = 63;
constexpr float kEventWindowStyle = 2.0f;

bool IsEventWindowBusy() {
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr && IsGeneralWindowBusy(*world)) return true;
    const CMenuGeneralWindow* window = GetGeneralWindowMenu(true);
    return window != nullptr && window->IsWindowOpen();
}

// A word of the window: a text as its CRC-32, anything else as an int.
uint32_t WindowWordOf(const EventCommand& command, uint32_t k) {
    if (GetEventString(command, k) != nullptr) return GetEventNameHash(command, k);
    return static_cast<uint32_t>(GetEventInt(command, k));
}

// A stored value of the scripts, 0 when it was never stored.
uint32_t StoredValueOf(uint32_t key) {
    return PropertyValues::Get(key) != nullptr ? static_cast<uint32_t>(PropertyValues::GetInt(key)) : 0;
}

// Ends a window command: the track lets its clock run again.
uint8_t FinishWindow(EventTrack* track, uint8_t result) {
    if (track != nullptr) track->SetHold(false);
    return result;
}

// Held while the window is up, then done.
uint8_t WaitForWindow(EventTrack* track) {
    if (IsEventWindowBusy()) return kEventResultWait;
    return FinishWindow(track, kEventResultDone);
}

bool OpenEventWindow(GENERAL_WINDOW_MSG& message, bool yesNo) {
    message.head.scriptNumber = kEventWindowStyle;
    GENERAL_WINDOW_REQUEST request;
    request.message = &message;
    request.yesNo = yesNo;
    request.replace = true;
    return OpenGeneralWindow(request);
}

}  // namespace event_window_cmd_detail

using namespace event_window_cmd_detail;

// The info queue's waiting message shown (a shown one gives way to it), then held while the queue
// shows a message.
uint8_t CMND_EV_VIEW_WINDOW_INFO(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    EventTrack* track = GetContextTrack(context);
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return FinishWindow(track, kEventResultDone);
    InfoQueue& queue = world->GetInfoQueue(kInfoQueueGeneralWindow);
    if ((track == nullptr || track->IsFirstCall()) && queue.handler != nullptr) ShowNextInfoMessage(queue, true);
    if (!IsInfoMessageShowing(queue)) return FinishWindow(track, kEventResultDone);
    if (track != nullptr) track->SetHold(true);
    return kEventResultWait;
}

// (text, value 1, value 2, value 3): a plain message, refused while another window is up.
uint8_t CMND_EV_VIEW_WINDOW_INFO_DIRECT(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventTrack* track = GetContextTrack(context);
    if (track != nullptr && !track->IsFirstCall()) return WaitForWindow(track);
    if (IsEventWindowBusy()) return kEventResultRefused;
    GENERAL_WINDOW_MSG message;
    message.head.textId = WindowWordOf(command, 1);
    for (uint32_t i = 0; i < 3; ++i) message.head.values[i] = WindowWordOf(command, i + 2);
    if (!OpenEventWindow(message, false)) return FinishWindow(track, kEventResultRefused);
    if (track == nullptr) return WaitForWindow(nullptr);
    track->SetHold(true);
    return kEventResultWait;
}

// The scripts' yes/no question; its answer fires their trigger with "sel_1" (the second choice)
// or "sel_0".
uint8_t CMND_EV_VIEW_WINDOW_INFO_SELECT(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    EventTrack* track = GetContextTrack(context);
    if (track == nullptr || track->IsFirstCall()) {
        if (IsEventWindowBusy()) return kEventResultRefused;
        const uint32_t text = StoredValueOf("exSysSel_textId"_h);
        if (text == 0) return FinishWindow(track, kEventResultRefused);
        GENERAL_WINDOW_MSG message;
        message.head.textId = text;
        // A question that could not be asked has no answer to act on.
        if (!OpenEventWindow(message, true)) return FinishWindow(track, kEventResultRefused);
        if (track != nullptr) {
            track->SetHold(true);
            return kEventResultWait;
        }
    }
    if (IsEventWindowBusy()) return kEventResultWait;
    const CMenuGeneralWindow* window = GetGeneralWindowMenu(true);
    const bool second = window != nullptr && window->GetResultByte() == 1;
    const uint32_t trigger = StoredValueOf("exSysSel_triggerId"_h);
    CScnGameWorld* world = GetScnGameWorld();
    if (trigger == 0 || world == nullptr) return FinishWindow(track, kEventResultRefused);
    QueueTriggerCommand(*world, kSelectTriggerKind, trigger, second ? "sel_1"_h : "sel_0"_h);
    return FinishWindow(track, kEventResultDone);
}

}  // namespace vesk::cmd_event

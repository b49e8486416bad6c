// The info window, announce-log and pop-up commands of "funcLuaCommand": messages queued on the
// field world's general-window queue (shown at once or later, by handle), lines posted on its
// announce log, and the item-get and alert pop-ups over characters. Outside the field (no world)
// the queue commands answer as their rows say and change nothing.
//
// A queued message's name is copied by QueueGeneralWindowMessage (general_window_messages.h), so
// it outlives the Lua string.
#include <cstdint>
#include <cstring>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "game/command/event/general_window_messages.h"
#include "game/command/general/lua_command_general_handlers.h"
#include "game/command/sequence/seq_command_args.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/npc/npc_data.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/menu/battle/battle_popups.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"

namespace vesk::cmd_general {
namespace info_win_cmd_detail {
using varo::operator""_h;

// Turns script calls into entries on the field world's info queues or into battle pop-ups, reading
// arguments by position and filling missing optional ones with defaults. The window commands get
// their queue here and test it for null, since there is none without a world. Queueing yields a
// handle, with 0 meaning nothing was queued; a script can keep it and pass it to a later command
// that shows the message. Message names live in static buffers at the end, one per queue slot,
// picked by the low bits of the handle.
InfoQueue* InfoWindowQueue() {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr ? &world->GetInfoQueue(kInfoQueueGeneralWindow) : nullptr;
}

// The announce log's line of the kind with two values, shown for 5 s.
bool PostAnnounce(varo::LuaCommandContext* context, uint32_t kind, uint32_t a, uint32_t b) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return context->PushBool(false);
    const uint32_t values[4] = {a, b, 0, 0};
    PushWorldInfoMessage(*world, kind, values, 0);
    return context->PushBool(true);
}

// The info window kinds of the three forms of a queued-and-shown message.
constexpr uint32_t kRunInfoKinds[3] = {0, 11, 27};
// The announce-log kinds of the four types a script posts.
constexpr uint32_t kAnnounceKinds[4] = {0, 1, 8, 2};
// The same kind as type 0 of kAnnounceKinds, so both commands post the same sort of line. Kind 9
// below is not in that table and has its own command.
constexpr uint32_t kAnnouncePlainText = 0;
constexpr uint32_t kAnnounceTeleportSpot = 9;

}  // namespace info_win_cmd_detail

using namespace info_win_cmd_detail;

// Arguments: form, four values, time, extra, force, name. The form picks the kind through
// kRunInfoKinds, so form 1 queues kind 11. Success pushes no value and just returns true.
bool CMND_PUSH_RUN_INFO_WIN_STACK(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const int32_t form = argumentCount >= 1 ? context->GetInt(0) : -1;
    // A missing form arrives as -1 and is refused here too; the check keeps the index inside the
    // three-entry table.
    if (form < 0 || form > 2) {
        context->PushBool(false);
        return false;
    }
    InfoQueue* queue = InfoWindowQueue();
    if (queue == nullptr) {
        context->PushUnsigned(0);
        return false;
    }
    GENERAL_WIN_MESSAGE message;
    // Value i sits at argument i + 1, so it needs at least i + 2 arguments. With three arguments,
    // values[0] and values[1] are read and the other two become 0.
    for (uint32_t i = 0; i < 4; ++i) message.values[i] = argumentCount >= i + 2 ? context->GetNumber(static_cast<int32_t>(i + 1)) : 0;
    message.time = argumentCount >= 6 ? context->GetFloat(5) : 0.0f;
    message.extra = argumentCount >= 7 && context->GetBool(6) ? 1 : 0;
    message.force = argumentCount >= 8 && context->GetBool(7) ? 1 : 0;
    const char* name = argumentCount >= 9 && context->IsString(8) ? context->GetString(8) : nullptr;
    const uint32_t handle = QueueGeneralWindowMessage(*queue, kRunInfoKinds[form], message, name);
    // Handle 0 means there is no entry to show; the command still returns true then.
    if (handle != 0) ShowInfoMessage(*queue, handle, false);
    return true;
}

// Arguments: kind, two values, name, normal display = true. Only queues the message and pushes its
// handle, which CMND_RUN_INFO_WIN_STACK takes as its first argument. The kind goes to the queue as
// the script gave it, without a table.
bool CMND_PUSH_INFO_WIN_STACK(varo::LuaCommandContext* context, uint32_t argumentCount) {
    InfoQueue* queue = InfoWindowQueue();
    if (argumentCount < 3 || queue == nullptr) {
        context->PushUnsigned(0);
        return false;
    }
    const uint32_t kind = context->GetNumber(0);
    const bool shownNormally = argumentCount >= 5 ? context->GetBool(4) : true;
    GENERAL_WIN_MESSAGE message;
    message.values[0] = context->GetNumber(1);
    message.values[1] = context->GetNumber(2);
    message.values[2] = 0;
    // A false fifth argument changes two fields together: values[3] becomes 2 and extra becomes 1.
    message.values[3] = shownNormally ? 0 : 2;
    message.extra = shownNormally ? 0 : 1;
    const char* name = argumentCount >= 4 && context->IsString(3) ? context->GetString(3) : nullptr;
    return context->PushUnsigned(QueueGeneralWindowMessage(*queue, kind, message, name));
}

// With a handle it addresses that message, the second argument defaulting to true; without
// arguments it moves on to the next one. The answer tells only that a queue exists, not that a
// message was shown.
bool CMND_RUN_INFO_WIN_STACK(varo::LuaCommandContext* context, uint32_t argumentCount) {
    InfoQueue* queue = InfoWindowQueue();
    if (queue == nullptr) return context->PushBool(false);
    if (argumentCount >= 1) {
        const bool show = argumentCount >= 2 ? context->GetBool(1) : true;
        ShowInfoMessage(*queue, context->GetNumber(0), show);
    } else if (queue->handler != nullptr) {
        // Without a handler on the queue this step is skipped, and the script still gets true.
        ShowNextInfoMessage(*queue, false);
    }
    return context->PushBool(true);
}

bool CMND_CHECK_CLOSED_INFO_WIN_STACK(varo::LuaCommandContext* context, uint32_t) {
    InfoQueue* queue = InfoWindowQueue();
    if (queue == nullptr) {
        // Without a world the window counts as closed, so a script polling for the close does not
        // wait on it. The pushed value is true although the handler returns false.
        context->PushBool(true);
        return false;
    }
    return context->PushBool(!IsInfoMessageShowing(*queue));
}

// Asks about the queue as a whole, not about one handle. Without a world it answers false, which
// agrees with the closed answer of the command above.
bool CMND_IS_RUN_INFO_WINDOW(varo::LuaCommandContext* context, uint32_t) {
    InfoQueue* queue = InfoWindowQueue();
    return context->PushBool(queue != nullptr && IsInfoMessageShowing(*queue));
}

bool CMND_RUN_ANNOUCEMENT_LOG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const int32_t type = argumentCount >= 1 ? context->GetInt(0) : -1;
    // Keeps the index inside kAnnounceKinds, whose order is not numeric: type 2 posts kind 8 and
    // type 3 posts kind 2.
    if (type < 0 || type > 3) return context->PushBool(false);
    const uint32_t a = argumentCount >= 2 ? context->GetNumber(1) : 0;
    const uint32_t b = argumentCount >= 3 ? context->GetNumber(2) : 0;
    return PostAnnounce(context, kAnnounceKinds[type], a, b);
}

bool CMND_RUN_ANNOUCEMENT_LOG_TYPE_NONE(varo::LuaCommandContext* context, uint32_t) {
    return PostAnnounce(context, kAnnouncePlainText, context->GetNumber(0), 0);
}

bool CMND_RUN_ANNOUCEMENT_LOG_TYPE_TELE_SPOT(varo::LuaCommandContext* context, uint32_t) {
    return PostAnnounce(context, kAnnounceTeleportSpot, context->GetNumber(0), 0);
}

// Arguments: form, value, object handle, bone hash, time = 0. The first four are required, and the
// form, 0 or 1, also becomes the request's flags.
bool CMND_RUN_POPUP_ITEM_GET(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const int32_t form = argumentCount >= 1 ? context->GetInt(0) : -1;
    if (argumentCount < 4 || (form != 0 && form != 1)) return context->PushBool(false);
    BattlePopupRequest request =
        MakeBonePopupRequest(context->GetNumber(2), context->GetNumber(3), argumentCount >= 5 ? context->GetFloat(4) : 0.0f);
    request.value = static_cast<int32_t>(context->GetNumber(1));
    request.flags = static_cast<uint32_t>(form);
    // In a random dungeon the plain item icon stays up while an event hides the others.
    if (form == 0 && GetRandomDungeonFloor() != nullptr) request.ignoreMask = kPopupsEvent;
    AddBattlePopup(kPopupItemGet, request);
    return context->PushBool(true);
}

// Arguments: NPC id, display time = 0.3. The pop-up hangs on the NPC's map object, so the id is
// first resolved to the object's handle. Nothing is pushed on either path.
bool CMND_SET_NPC_POP_ALERT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t npcId = argumentCount >= 1 ? context->GetNumber(0) : 0;
    const float displayTime = argumentCount >= 2 ? context->GetFloat(1) : 0.3f;
    CCharaNpcController* npcs = GetNpcController();
    const CNpcData* npc = npcs != nullptr ? npcs->FindNpcData(npcId) : nullptr;
    if (npc == nullptr || npc->mapObjectHandle == 0) return true;  // no NPC placed under that id
    BattlePopupRequest request = MakeBonePopupRequest(npc->mapObjectHandle, "c_head"_h, displayTime);
    request.flags = 2;
    AddBattlePopup(kPopupAlert, request);
    return true;
}

}  // namespace vesk::cmd_general

namespace vesk {
namespace general_window_messages_detail {
constexpr uint32_t kGeneralWindowNameSize = 128;
// One buffer per slot index, never freed, so a kept pointer stays valid but its text changes once
// a later named message gets the same slot. The index comes from the handle alone: messages of a
// second InfoQueue passed in here would share these buffers.
char g_generalWindowNames[InfoQueue::kEntryCount][kGeneralWindowNameSize] = {};
}  // namespace general_window_messages_detail

// Queues the message first, because the slot, and with it the name's buffer, is known only from
// the returned handle. The message is taken by value, so clearing its name leaves the caller's
// untouched.
uint32_t QueueGeneralWindowMessage(InfoQueue& queue, uint32_t kind, GENERAL_WIN_MESSAGE message, const char* name) {
    using namespace general_window_messages_detail;
    message.name = nullptr;  // the slot keeps its cleared name until the owned copy is set
    const uint32_t handle = PushInfoMessage(queue, kind, &message, 0);
    if (handle == 0 || name == nullptr) return handle;
    // The low 16 bits of a handle are the slot index: 0x00030005 gives slot 5.
    const uint32_t index = handle & 0xFFFFu;
    INFO_QUEUE_ENTRY* entry = FindInfoMessage(queue, handle);
    // If the entry can't be reached the message stays queued without a name, and its handle is
    // still returned.
    if (index >= InfoQueue::kEntryCount || entry == nullptr || entry->data == nullptr) return handle;
    char* kept = g_generalWindowNames[index];
    // A copied length that differs from the full length means the name was cut. That is only
    // reported; the shortened text is still used.
    if (seq_cmd::CopyTextCut(kept, kGeneralWindowNameSize, name) != std::strlen(name)) {
        varo::ReportBadData({"general window message", varo::kNoDataOffset, nullptr, kind},
                            "a message name of %u bytes is cut to %u bytes",
                            static_cast<uint32_t>(std::strlen(name)), static_cast<uint32_t>(std::strlen(kept)));
    }
    // Set only after the buffer holds the new text.
    static_cast<GENERAL_WIN_MESSAGE*>(entry->data)->name = kept;
    return handle;
}

}  // namespace vesk

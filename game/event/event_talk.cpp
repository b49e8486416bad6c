// The event talk's request protocol and its play.
#include "game/event/event_talk.h"

#include <cstring>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/res_menu_data.h"
#include "game/save/access/chara_file_names.h"
#include "game/data/data_groups.h"
#include "game/data/events/event_data_config.h"
#include "game/data/game_data_root.h"
#include "game/event/event_controller.h"
#include "game/event/event_host.h"
#include "game/event/event_play_record.h"
#include "game/event/event_player.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/sound/game_sound_manager.h"
#include "game/world/game_world.h"
#include "game/system/run_trace.h"

namespace vesk {
using varo::operator""_h;

namespace event_talk_detail {
constexpr uint32_t kTalkWinWevent = "talk_window_wevent"_h;
constexpr uint32_t kTalkWinSubtitle = "talk_window_subtitle"_h;

// Works on the layers one by one and leaves the menu object itself in place; a menu that does not
// exist is passed over.
void CloseLayersNow(uint32_t menuId) {
    varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    if (menu == nullptr) return;
    for (varo::CMenuLayerObject& layer : menu->m_layers) {
        if (layer.IsInUse()) layer.ForceClose();
    }
}

constexpr uint32_t kTalkWinField = "talk_window"_h;

// The window's main layer (of the window's own name), when its menu data names one, is made and
// set up: a talk started before would set its text on a layer that has no text parts yet.
bool IsTalkLayerSetUp(const varo::CMenuObject& menu, uint32_t menuId) {
    // Without loaded menu data, or without a layer of the window's name in it, there is no main
    // layer to wait for, so the window counts as set up. The caller tests IsRunning first.
    if (!menu.IsMenuDataLoaded() || menu.GetMenuData()->FindLayerInfo(menuId) == nullptr) return true;
    const varo::CMenuLayerObject* layer = menu.FindLayerObject(menuId, 0);
    return layer != nullptr && !layer->IsSetupPending() && !layer->IsLoading();
}

// A talk window is there, running, its layer set up, and active; one the menu controller cannot
// open is reported once and not waited for (the talk would otherwise hold its request queue for
// ever).
bool IsTalkWindowReady(uint32_t menuId, const char* name, uint8_t& reported) {
    const varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    if (menu != nullptr) return menu->IsRunning() && IsTalkLayerSetUp(*menu, menuId) && menu->m_active != 0;
    IEventHost* host = GetEventHost();
    // A successful open still answers false: the menu object is found and tested by the calls of
    // later frames. Only a missing host or a refused open goes on to the report.
    if (host != nullptr && host->OpenMenu(menuId)) return false;
    if (reported == 0) {
        varo::ReportBadData({"menu table", varo::kNoDataOffset, name, 0},
                            "the talk window cannot be opened; the talk plays without it");
        // The flag belongs to one window and is cleared by Reset, so each talk reports a given
        // window at most once while it is polled every frame.
        reported = 1;
    }
    return true;
}

// Null also covers data that is there but not loaded, so the caller can treat both cases as a talk
// of zero commands.
const GDSEventPlayConfig* PartZeroData() {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSEventPlayConfig* data = root != nullptr ? root->m_eventData[0] : nullptr;
    return data != nullptr && data->IsLoaded() ? data : nullptr;
}

// The run's trace line of a talk and the road trace's (which says `road`, as it says an event's
// "begins" and "ends"): its environment's name, or its id without one.
void TraceTalkLine(uint32_t id, const char* what, const char* road) {
    const EventEnvRecord* record = FindEventEnvRecord(id);
    const char* name = record != nullptr ? record->strings[0] : nullptr;
    if (name != nullptr && name[0] != '\0') TraceRun("talk: %s %s", name, what);
    else TraceRun("talk: 0x%08X %s", id, what);
    if (name != nullptr && name[0] != '\0')
        TraceRoad("talk %s %s", name, road);
    else
        TraceRoad("talk 0x%08X %s", id, road);
}
}  // namespace event_talk_detail

using namespace event_talk_detail;

// Only the current talk is compared, not the waiting one. With talk A running as kind 1, a request
// for B of kind 2 is refused, B of kind 1 waits, and a later C of kind 1 takes B's place.
bool EventTalk::Request(uint32_t id, uint32_t arg, uint32_t requestKind) {
    if (eventId == 0) {
        eventId = id;
        argument = arg;
        kind = requestKind;
        state = kEventTalkRequested;
        return true;
    }
    if (id == eventId || (kind == 1 && requestKind == 2)) return false;
    nextEventId = id;
    nextArgument = arg;
    nextKind = requestKind;
    return true;
}

// Update does nothing in the requested state, so a talk stays there until this is called. That
// holds too for a waiting talk that has just become current. A second call changes nothing, as the
// state has moved on.
void EventTalk::Start() {
    if (eventId != 0 && state == kEventTalkRequested) {
        state = kEventTalkStartLoading;
        TraceTalkLine(eventId, "opened", "begins");
    }
}

// Leaves the waiting request and the superseded mark alone: the finishing step of Update calls
// this first and moves the waiting talk up afterwards.
void EventTalk::Reset() {
    // A talk that never got past the requested state wrote no "opened" line, so it writes no
    // "closed" line either.
    if (eventId != 0 && state >= kEventTalkStartLoading) TraceTalkLine(eventId, "closed", "ends");
    track.Free();
    eventId = 0;
    argument = 0;
    state = kEventTalkNone;
    kind = 0;
    hidden = 0;
    menuReported = 0;
    fieldMenuReported = 0;
    // The path is filled only after LoadSoundBank succeeded, so each unload here answers a load.
    // Emptying it keeps a second Reset from unloading again.
    if (bankPath[0] != '\0') {
        if (CGameSoundManager* sound = GetGameSoundManager()) sound->UnloadSoundBankByName(bankPath);
        bankPath[0] = '\0';
    }
    GetEventPlayer()->ResetTalkers();
    if (CScnGameWorld* world = GetScnGameWorld()) world->GetEventRequests().RemoveCurrent();
    if (IEventHost* host = GetEventHost()) host->RefreshControlFlags();
}

// The flag is kept even when the window is missing or not running, because Update reads it to stop
// the track's time.
void EventTalk::SetHidden(bool on) {
    hidden = on ? 1 : 0;
    varo::CMenuObject* menu = varo::GetMenuObject(kTalkWinWevent);
    if (menu != nullptr && menu->IsRunning()) menu->SetActive(!on);
}

// Each call handles one state and returns, so loading, waiting, playing and finishing take at
// least one frame each. The only wait for an outside call is the requested state, which Start
// ends.
void EventTalk::Update(float dt, float fps) {
    if (eventId == 0) return;
    switch (state) {
        case kEventTalkStartLoading: {
            varo::TextTagArgs tags;
            InitTextTagArgs(tags);
            const EventEnvRecord* record = FindEventEnvRecord(eventId);
            const char* name = record != nullptr ? record->strings[0] : nullptr;
            if (name != nullptr && name[0] != '\0') tags.Add("EVENT"_h, name);
            if (record != nullptr) AddEventFieldTag(tags, ReadEventPlayEnv(record).fieldId);
            // The same tags serve the event data request and the sound bank path below, so both
            // are resolved for the same event.
            TakeEventPlayData(eventId, 0, &tags);
            char bank[sizeof bankPath];
            bankPath[0] = '\0';
            CGameSoundManager* sound = GetGameSoundManager();
            // The path is built in a local buffer and copied only once the load is accepted, since
            // a non-empty bankPath means a bank to wait for and to unload. A talk without a name
            // loads no bank.
            if (name != nullptr && varo::ExpandPathTemplate(bank, sizeof bank, "#/sound/<VLG>/<EVENT>", &tags) &&
                sound != nullptr && sound->LoadSoundBank(bank))
                std::memcpy(bankPath, bank, sizeof bankPath);
            state = kEventTalkWaitingForData;
            return;
        }
        case kEventTalkWaitingForData: {
            if (IsEventDataLoading(0)) return;
            const CGameSoundManager* sound = GetGameSoundManager();
            if (bankPath[0] != '\0' && sound != nullptr && sound->IsSoundBankLoading(bankPath)) return;
            // Both windows a talk's commands show in: the event talk window and the field talk
            // window of an NPC's talk, each made with the field's first talk.
            const bool eventWindow = IsTalkWindowReady(kTalkWinWevent, "talk_window_wevent", menuReported);
            // The event window is asked for before this test, so both windows start opening in the
            // same frame. Calling both inside the condition would leave the second unopened until
            // the first is ready.
            if (!IsTalkWindowReady(kTalkWinField, "talk_window", fieldMenuReported) || !eventWindow) return;
            // Taken before the track can run its first command, so the finishing step puts back
            // the word as it was before the talk.
            savedFlags = EventFlagWord();
            track.Free();
            const GDSEventPlayConfig* data = PartZeroData();
            const uint32_t count = data != nullptr ? data->m_commands.GetCount() : 0;
            // Without commands the track stays freed, and Run does nothing on it.
            if (count != 0 && track.Init(kEventAreaId, count)) {
                for (uint32_t i = 0; i < count; ++i) {
                    if (const EventCommandRecord* record = data->GetCommandAt(i)) track.AddCommand(ToEventCommand(*record));
                }
                track.Start();
            }
            superseded = 0;
            state = kEventTalkPlaying;
            return;
        }
        case kEventTalkPlaying:
            // Skip runs the remaining commands at once and ends the track, so the Run below
            // returns without effect and the talk goes on to finishing in this same call.
            if (nextEventId != 0 && !track.IsEnded()) {
                track.Skip();
                superseded = 1;
            }
            // Run is still called while hidden: with time 0 the clock stands still, but a waiting
            // command is still handed to its handler.
            track.Run(hidden != 0 ? 0.0f : dt, fps);
            if (!track.IsActive() || track.IsEnded()) state = kEventTalkFinishing;
            return;
        case kEventTalkFinishing: {
            EventFlagWord() = savedFlags;
            if (GameDataTableSet* data = GetGameDataContainer()) {
                for (PartyMemberWork& member : data->partyStatus.work.members) member.talkFlags &= ~kMemberTalkMark;
            }
            const bool wasSuperseded = superseded != 0;
            Reset();
            // After a superseded talk the windows are closed, and the following talk has them
            // opened again in its waiting state.
            if (wasSuperseded) {
                if (IEventHost* host = GetEventHost()) {
                    host->CloseMenu(kTalkWinWevent);
                    host->CloseMenu(kTalkWinSubtitle);
                }
            }
            superseded = 0;
            // With A playing and B waiting, one Update skips A, the next one resets A and makes B
            // current. B is then only requested and needs Start before it loads.
            if (nextEventId != 0) {
                eventId = nextEventId;
                argument = nextArgument;
                kind = nextKind;
                state = kEventTalkRequested;
            }
            nextEventId = nextArgument = nextKind = 0;
            return;
        }
        default:
            return;
    }
}

EventTalk& GetEventTalk() {
    static EventTalk talk;
    return talk;
}

void CloseEventTalkWindow() {
    EventTalk& talk = GetEventTalk();
    if (talk.eventId == 0 || talk.state == kEventTalkNone) return;
    // Must come before Reset, which clears the hidden field but does not make the menu active
    // again.
    if (talk.hidden != 0) talk.SetHidden(false);
    CloseLayersNow(kTalkWinWevent);
    CloseLayersNow(kTalkWinSubtitle);
    // Comes before Reset, which frees the track's commands.
    talk.track.End();
    talk.Reset();
}

EventTalkWindowHolder& GetEventTalkWindowHolder() {
    static EventTalkWindowHolder holder;
    return holder;
}

void ReenableEventTalkWindow() {
    EventTalkWindowHolder& holder = GetEventTalkWindowHolder();
    if (holder.state == 1 && holder.hasWindow != 0) holder.state = 2;
}

}  // namespace vesk

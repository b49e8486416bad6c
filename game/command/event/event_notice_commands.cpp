// The event commands that show a notice over the event and hold it until the notice has gone: a
// quest given or reported (its state set first), and the tutorial the field left pending, shown
// with the event in menu mode. Also the switch that hides the one-place objects of the field for
// the rest of the event. A notice that cannot be shown ends its command at once, so the event
// never waits for a menu that is not there.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/search_list.h"
#include "game/command/event/event_command_handlers.h"
#include "game/event/event_command.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_host.h"
#include "game/event/event_player.h"
#include "game/event/event_track.h"
#include "game/map/gimmicks/crover_gimmicks.h"
#include "game/menu/menu_access.h"
#include "game/save/access/quest_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/quest_status.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/tutorial_queue.h"

namespace vesk::cmd_event {
namespace event_notice_cmd_detail {

using varo::operator""_h;

constexpr uint32_t kQuestNoticeMenu = "quest_notice"_h;
constexpr uint8_t kQuestStateOrdered = 2;
constexpr uint8_t kQuestStateReported = 255;
constexpr uint8_t kTutorialMenuModeValue = 1;
constexpr uint32_t kMenuModeViewWord = 2;  // the view-mask word menu mode clears

uint8_t EndNotice(EventTrack* track, uint8_t result) {
    if (track != nullptr) track->SetHold(false);
    return result;
}

// A quest argument: a text as its CRC-32, anything else as its number.
uint32_t QuestIdOf(const EventCommand& command, uint32_t k) {
    if (GetEventString(command, k) != nullptr) return GetEventNameHash(command, k);
    return static_cast<uint32_t>(GetEventInt(command, k));
}

// The event under a menu of its own: the event screen fade gives way, the view-mask word of menu
// mode is cleared (and marked changed) and the field info window is refreshed.
void EnterEventMenuMode(CEventPlayer& player, uint8_t value) {
    player.m_menuMode = 1;
    player.m_menuModeValue = value;
    if (CScnGameWorld* world = GetScnGameWorld()) {
        VIEW_MASK_WORD& word = world->GetSceneState().viewMask[kMenuModeViewWord];
        word.changed = 1;
        word.mask = 0;
    }
    if (IEventHost* host = GetEventHost()) host->RefreshFieldInfoWindow();
}

void LeaveEventMenuMode(CEventPlayer& player) {
    player.m_menuMode = 0;
    player.m_menuModeValue = 0;
}

}  // namespace event_notice_cmd_detail

using namespace event_notice_cmd_detail;

// (quest, state): state 2 gives the quest ("quest_order"), 255 reports it ("quest_report": its
// rewards and flags); the notice screen holds the event while it exists. Another state, a quest
// of 0 or a notice already up shows nothing.
uint8_t CMND_EV_VIEW_QUEST_STATE_WIN(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    EventTrack* track = GetContextTrack(context);
    if (track != nullptr && !track->IsFirstCall()) {
        if (varo::GetMenuObject(kQuestNoticeMenu) != nullptr) return kEventResultWait;
        return EndNotice(track, kEventResultDone);
    }
    const uint32_t quest = QuestIdOf(command, 1);
    if (varo::GetMenuObject(kQuestNoticeMenu) != nullptr || quest == 0) return kEventResultRefused;
    const uint8_t state = static_cast<uint8_t>(GetEventInt(command, 2) & 0xFF);
    uint32_t notice = 0;
    if (state == kQuestStateOrdered) notice = "quest_order"_h;
    if (state == kQuestStateReported) notice = "quest_report"_h;
    if (notice == 0) return kEventResultRefused;
    SetQuestStateById(quest, state);
    if (GameDataTableSet* data = GetGameDataContainer()) data->playRun.pendingQuestNotice = quest;
    if (state == kQuestStateReported) GrantQuestClearReward(quest);
    // Without the menu controller no notice appears; the quest has changed all the same.
    if (!CreateMenu(kQuestNoticeMenu, notice) || track == nullptr) return EndNotice(track, kEventResultDone);
    track->SetHold(true);
    return kEventResultWait;
}

// The funya gimmick objects' effects stop drawing, and the field's view is told that the
// one-place objects are off.
uint8_t CMND_EV_ONEPLACE_OBJ_VIEW_OFF(const varo::EventCommandRecord*, varo::EventCommandContext*) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return kEventResultDone;
    if (MapObjectTables* tables = world->GetMapObjects().GetTables()) SetFunyaGimmickEffectFlag(*tables, false);
    VIEW_MASK_WORD& word = world->GetSceneState().viewMask[1];
    word.mask |= kViewMaskOnePlaceOff;
    word.changed = 1;
    return kEventResultDone;
}

// The tutorial the field left pending, shown over the event: the event holds, in menu mode from
// the second call, until "tutorial_menu" has finished. Without a pending tutorial the command ends
// at once.
uint8_t CMND_EV_RUN_EVENT_TUTORIAL(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    EventTrack* track = GetContextTrack(context);
    CEventPlayer* player = GetContextPlayer(context);
    CScnGameWorld* world = GetScnGameWorld();
    if (track != nullptr) track->SetHold(true);
    if (track == nullptr || track->IsFirstCall()) {
        if (world != nullptr && world->GetTutorialQueue().ShowPendingNow() && track != nullptr) return kEventResultWait;
        return EndNotice(track, kEventResultDone);
    }
    if (player != nullptr && player->m_menuMode == 0) {
        EnterEventMenuMode(*player, kTutorialMenuModeValue);
        SetMenuActive(kTutorialWindowMenu, true);
        SetMenuVisible(kTutorialWindowMenu, true);
    }
    if (TutorialQueue::IsMenuRunning(kTutorialPage)) return kEventResultWait;
    if (player != nullptr) LeaveEventMenuMode(*player);
    return EndNotice(track, kEventResultDone);
}

}  // namespace vesk::cmd_event

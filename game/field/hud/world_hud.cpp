// The field world's heads-up feeds (see world_hud.h).
#include "game/field/hud/world_hud.h"

#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/runtime/frame_clock.h"
#include "game/battle/battle_manager.h"
#include "game/system/seam.h"
#include "game/world/map/map_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/data/items/trophy_config.h"
#include "game/world/game_world.h"
#include "game/menu/windows/announce_log.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/battle/battle_popups.h"
#include "game/world/info_queue.h"
#include "game/menu/books/leaf_book_news.h"
#include "game/menu/menu_access.h"
#include "game/menu/books/menu_tutorial.h"
#include "game/save/achievement_manager.h"

namespace vesk {
using varo::operator""_h;

namespace world_hud_detail {
// Indexed by the pending notice minus 1. The pending value is built by ORing 1 and 2, so both at
// once give 3 and pick the third entry: one combined notice rather than two.
constexpr uint32_t kLeafbookNotices[3] = {"rt_leafbook_notice_01"_h, "rt_leafbook_notice_02"_h,
                                          "rt_leafbook_notice_03"_h};
constexpr uint8_t kNoticeKind = 3;
constexpr int32_t kNoticePriority = 99;
// The popup an announce may bring.
constexpr int32_t kAnnouncePopupKind = 7;
constexpr float kPanelOpenTime = 0.75f;
constexpr uint32_t kPanelMenu = "player_status_menu"_h;

// The main slot's four from/to pairs are compared before the timer, so a slot whose ends differ
// counts as fading even when its timer is idle. Without a slot set nothing is fading.
bool IsScreenFading() {
    const varo::FADE_SLOT_SET* set = varo::GetFadeSlotSet();
    if (set == nullptr) return false;
    const varo::FADE_SLOT& fade = set->slots[varo::kFadeSlotMain];
    for (int i = 0; i < 4; ++i) {
        if (fade.from[i] != fade.to[i]) return true;
    }
    return fade.timer.IsBusy();
}
}  // namespace world_hud_detail

using namespace world_hud_detail;

// Each queue is cleared before its handler is replaced, so the clear still runs against the
// handler bound until then. Without a registered handler set the queues are bound to null, and
// RefreshAnnounceLog and UpdateGeneralInfoWindow then show nothing from them.
void InitInfoQueues(CScnGameWorld& world) {
    const IInfoQueueHandlers* handlers = Seam<IInfoQueueHandlers>::Get();
    for (uint32_t i = 0; i < CScnGameWorld::kInfoQueueCount; ++i) {
        ClearInfoQueue(world.GetInfoQueue(i));
        BindInfoQueueHandler(world.GetInfoQueue(i), handlers != nullptr ? handlers->GetHandler(i) : nullptr);
    }
}

void ClearAllInfoQueues(CScnGameWorld& world) {
    for (uint32_t i = 0; i < CScnGameWorld::kInfoQueueCount; ++i) ClearInfoQueue(world.GetInfoQueue(i));
}

// Leaves the world's pending announce handle alone, unlike FlushAnnounceLog. A handle left behind
// this way is harmless to RefreshAnnounceLog, which looks it up in the queue before using it.
void ClearAnnounceLog(CScnGameWorld& world) {
    ClearInfoQueue(world.GetInfoQueue(kInfoQueueAnnounceLog));
}

uint32_t ShowAreaCaption(CScnGameWorld& world, uint32_t areaId) {
    const char* caption = TakeMapCaption(areaId, world.GetWorldMapId());
    if (caption == nullptr) return 0;
    CAPTION_MESSAGE message;
    // The "%s" format keeps percent signs in a caption literal, and a caption longer than the body
    // is cut but still terminated.
    std::snprintf(message.body, sizeof message.body, "%s", caption);
    message.time = kWorldInfoMessageTime;
    return PushInfoMessage(world.GetInfoQueue(kInfoQueueCaption), 0, &message, 0);
}

uint32_t PushAnnounceValue(CScnGameWorld& world, uint32_t kind, uint32_t value) {
    const uint32_t args[4] = {value, 0, 0, 0};
    return PushWorldInfoMessage(world, kind, args, 0);
}

uint32_t PushAnnounceWithPopup(CScnGameWorld& world, uint32_t kind, uint32_t value, uint32_t popupId,
                               int32_t popupArgument) {
    // The message goes first and its handle is what the caller gets. The popup is added even when
    // that handle is 0, and its own outcome is not reported.
    const uint32_t handle = PushAnnounceValue(world, kind, value);
    if (popupId != 0) {
        BattlePopupRequest request;
        request.extraId = popupId;
        request.value = popupArgument;
        AddBattlePopup(kAnnouncePopupKind, request);
    }
    return handle;
}

void RefreshAnnounceLog(CScnGameWorld& world) {
    // The log's entries leave only on the time the world hands it, frame by frame.
    if (CMenuAnnounceLog* screen = GetAnnounceLog()) {
        screen->SetLogScale(kAnnounceLogScale * kMenuScreenScale);
        // Scaled by the global time scale, so entries age with the game: at a scale of 0.5 they
        // last twice as long, at 0 they stay. This runs before the handler check below, so lines
        // already on screen keep ageing without a handler.
        screen->CreditTime(varo::GetFrameTime() * varo::GetGlobalTimeScale());
    }
    InfoQueue& log = world.GetInfoQueue(kInfoQueueAnnounceLog);
    if (log.handler == nullptr) return;
    // The world's pending entry first while it waits; otherwise the queue's next notice, so that
    // what was queued reaches the log.
    const uint32_t pending = world.GetPendingAnnounce();
    // A pending handle that is no longer in the queue falls through to the next notice instead of
    // blocking the log.
    if (pending != 0 && FindInfoMessage(log, pending) != nullptr) {
        ShowInfoMessage(log, pending, false);
    } else if (log.pending != nullptr) {
        ShowNextInfoMessage(log, false);
    }
}

void FlushAnnounceLog(CScnGameWorld& world) {
    InfoQueue& log = world.GetInfoQueue(kInfoQueueAnnounceLog);
    ClearInfoQueue(log);  // its handler also empties the log screen
    // Looked up after the clear, because only then does the queue tell whether the entry is gone.
    // An entry that survived the clear keeps its handle.
    if (world.GetPendingAnnounce() != 0 && FindInfoMessage(log, world.GetPendingAnnounce()) == nullptr)
        world.SetPendingAnnounce(0);
}

bool UpdateGeneralInfoWindow(CScnGameWorld& world) {
    InfoQueue& general = world.GetInfoQueue(kInfoQueueGeneralWindow);
    if (general.handler == nullptr) return false;
    ShowNextInfoMessage(general, false);
    // Asked after the show call, so a message opened by this very call already counts.
    return IsInfoMessageShowing(general);
}

void ShowLeafbookNotice(CScnGameWorld& world) {
    const uint8_t notice = world.GetPendingLeafbookNotice();
    if (notice >= 1 && notice <= 3) world.GetTutorialQueue().Push(kLeafbookNotices[notice - 1], kNoticeKind, kNoticePriority);
    // Reset even when the value was outside 1 to 3, so a notice is pushed at most once and an
    // unknown value is dropped.
    world.SetPendingLeafbookNotice(0);
}

bool HasLeafbookNotice(const CScnGameWorld& world) {
    return world.GetPendingLeafbookNotice() != 0;
}

bool NoteLeafbookNews(CScnGameWorld& world) {
    const uint32_t news = UpdateLeafBookNews();
    // ORed so that an earlier arrival not yet shown survives: pending 1 with news 2 becomes 3, and
    // a repeated bit changes nothing. The result is therefore also true when only an older notice
    // is waiting.
    world.SetPendingLeafbookNotice(static_cast<uint8_t>(world.GetPendingLeafbookNotice() | news));
    return HasLeafbookNotice(world);
}

void NoteLeafbookAndMemos(CScnGameWorld& world) {
    // Done before the trophy table is fetched, so leaf book notices do not depend on that table
    // being loaded.
    if (NoteLeafbookNews(world)) ShowLeafbookNotice(world);
    static constexpr uint32_t kMemoCount = "flg_memo_num"_h;
    static constexpr uint16_t kMemoAchievements = 34;
    const int32_t memos = GetGlobalByteFlag(&kMemoCount);
    GameDataRoot* root = GetGameDataRoot();
    const auto* trophies = root != nullptr ? root->GetTable<GDSTrophyConfig>(GameDataSlot::TrophyConfig) : nullptr;
    if (trophies == nullptr || !trophies->IsLoaded()) return;
    CAchievementManager& achievements = GetAchievementManager();
    for (uint32_t i = 0; i < trophies->m_infos.GetCount(); ++i) {
        const TrophyGameConfigInfo* trophy = trophies->m_infos.At(static_cast<int32_t>(i));
        if (trophy == nullptr || trophy->kind != kMemoAchievements || trophy->flagged != 0) continue;
        if (achievements.GetAchievementState(trophy->trophyId) == 2 || trophy->secondThreshold != 0) continue;
        // An equality test, not "at least": a first threshold of 10 matches while the flag reads
        // exactly 10, not at 9 or 11. A threshold of 0 matches at every count.
        if (trophy->firstThreshold == 0 || trophy->firstThreshold == memos)
            achievements.RequestAchievementUnlock(trophy->trophyId);
    }
}

uint32_t QueueTutorialPage(CScnGameWorld& world, uint32_t id) {
    return world.GetTutorialQueue().Push(id, kTutorialPage, 0).value;
}

uint32_t QueueRealtimeHint(CScnGameWorld& world, uint32_t id, int32_t priority) {
    // The priority is narrowed to 16 bits, so callers keep it within 0 to 65535; -1 would arrive
    // as 65535.
    return world.GetTutorialQueue().Push(id, kTutorialRealtimeHint, static_cast<uint16_t>(priority)).value;
}

// Pages and hints share the queue's one current slot, so at most one of this and
// GetShownRealtimeHint is non-zero. Both give 0 while a leaf book notice is current.
uint32_t GetShownTutorialPage(const CScnGameWorld& world) {
    const TutorialQueue::Slot& current = world.GetTutorialQueue().GetCurrent();
    return current.kind == kTutorialPage ? current.tutorialId : 0;
}

uint32_t GetShownRealtimeHint(const CScnGameWorld& world) {
    const TutorialQueue::Slot& current = world.GetTutorialQueue().GetCurrent();
    return current.kind == kTutorialRealtimeHint ? current.tutorialId : 0;
}

void ResetTutorialQueue(CScnGameWorld& world) {
    world.GetTutorialQueue().Clear();
}

uint32_t CountTutorialMatch(const CScnGameWorld& world, uint32_t id) {
    // Id 0 is ruled out first so that it never counts as a match. The kind is not compared: a
    // page, a hint or a notice with the id all count.
    return id != 0 && world.GetTutorialQueue().GetCurrent().tutorialId == id ? 1u : 0u;
}

void CloseShownRealtimeHint(CScnGameWorld& world) {
    // The slot is emptied whatever kind it holds, so a caller that means only a hint asks
    // GetShownRealtimeHint first.
    world.GetTutorialQueue().GetCurrent() = TutorialQueue::Slot{};
    CloseRealtimeTutorial();
}

bool IsCaptionOpen(CScnGameWorld& world) {
    return IsInfoMessageShowing(world.GetInfoQueue(kInfoQueueCaption));
}

bool KeepShownCaption(CScnGameWorld& world) {
    InfoQueue& queue = world.GetInfoQueue(kInfoQueueCaption);
    ShowInfoMessage(queue, 0, false);
    return queue.shown.data != nullptr;
}

bool IsGeneralWindowBusy(CScnGameWorld& world) {
    return IsInfoMessageShowing(world.GetInfoQueue(kInfoQueueGeneralWindow));
}

// Called once a frame; the order of the checks matters, since each early return decides whether
// panelTimer and panelDelay advance in that frame.
void UpdatePlayerStatusPanel(CScnGameWorld& world, float frameTime, bool forceClose) {
    if (GetBattleManager() == nullptr) return;
    WORLD_CAMERA_VALUES& v = world.GetCameraValues();
    if (GetMapKind(world.GetWorldMapId()) != 3) {
        // Off these maps the opening count starts over, so the full wait applies again on return.
        // panelDelay is left as it is.
        v.panelTimer = 0.0f;
        return;
    }
    // The panel stays out of a fade: hidden while it runs, shown again once it is over.
    if (IsScreenFading()) {
        SetPlayerStatusShown(false);
        // Returns before the timers, so time spent fading neither counts towards opening nor uses
        // up the delay.
        return;
    }
    SetPlayerStatusShown(true);
    const bool open = IsMenuScreenOpen(kPanelMenu);
    // A plain request needs a started timer and a spent delay; forceClose needs neither. While a
    // request stays set, one frame zeroes the timer, the next adds its frame time and the one
    // after zeroes it again, so the panel never reaches its opening time.
    if (forceClose || (world.IsPanelCloseRequested() && v.panelTimer > 0.0f && v.panelDelay <= 0.0f)) {
        v.panelTimer = 0.0f;
        v.panelDelay = 0.0f;
        if (open) CloseMenuScreen(kPanelMenu);
        return;
    }
    v.panelTimer += frameTime;
    if (v.panelDelay > 0.0f) {
        // May end just below zero: 0.010 less a frame of 0.016 leaves -0.006, which the tests
        // against zero treat as spent.
        v.panelDelay -= frameTime;
        if (!open) OpenMenuScreen(kPanelMenu, 1);
    } else if (!open && v.panelTimer > kPanelOpenTime) {
        OpenMenuScreen(kPanelMenu, 1);
    }
}

void SetPlayerStatusShown(bool shown) {
    HidePlayerStatusHud(!shown);
}


}  // namespace vesk

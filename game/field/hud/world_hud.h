// The field world's heads-up feeds: the three info queues (general windows, captions, the
// announce log), area captions, the tutorial queue's notices and the leaf book notices, the
// minimap markers and floor switch, and the player status panel. The menus are the menu code's;
// a missing menu makes each operation a no-op and full tables drop the new entry. Main thread.
#pragma once

#include <cstdint>

#include "game/menu/hud/field_menus.h"
#include "game/world/game_world.h"

namespace vesk {

class CScnGameWorld;

// The world's three queues (WorldInfoQueue) and its messages' display time are the world's
// (game_world.h).

// Clears each queue and gives it its handler (general window, caption, announce log).
void InitInfoQueues(CScnGameWorld& world);
void ClearAllInfoQueues(CScnGameWorld& world);
void ClearAnnounceLog(CScnGameWorld& world);

// The caption of the world map's area (taken once, it marks itself seen) on the caption queue;
// the message's handle, 0 when there is none or the queue refused it.
uint32_t ShowAreaCaption(CScnGameWorld& world, uint32_t areaId);
// An announce message of kind 2 or 1 with the value (the popup the announce may bring is the
// battle heads-up's).
uint32_t PushAnnounceValue(CScnGameWorld& world, uint32_t kind, uint32_t value);
// The announce message of the kind with the value, then, for a non-zero popup id, a popup of
// kind 7 with that id and argument; the message's handle.
uint32_t PushAnnounceWithPopup(CScnGameWorld& world, uint32_t kind, uint32_t value, uint32_t popupId,
                               int32_t popupArgument);
// The announce log's own size against its layout (a little smaller, so that a full stack of
// seven lines stays clear of the screen's middle), and the size of the whole heads-up against the
// layouts, which are made for the render target the game draws to.
inline constexpr float kAnnounceLogScale = 0.85f;
inline constexpr float kMenuScreenScale = 1.0f;
// The announce log screen drawn at the announce scale times the screen scale and credited the
// frame's time, then the world's pending announce entry (or else the queue's next notice) handed
// to the log when the queue has its handler.
void RefreshAnnounceLog(CScnGameWorld& world);
// The announce log emptied (queue and screen); the pending entry forgotten once it is gone from
// the queue.
void FlushAnnounceLog(CScnGameWorld& world);
// Shows the general queue's next message; true while a general message is open.
bool UpdateGeneralInfoWindow(CScnGameWorld& world);

// Leaf book notices 1-3: "rt_leafbook_notice_01" .. "_03" as notice hints (kind 3, priority 99).
void ShowLeafbookNotice(CScnGameWorld& world);
bool HasLeafbookNotice(const CScnGameWorld& world);
// The leaf book's arrivals due now (UpdateLeafBookNews: 1 a news item, 2 a comment) ORed into the
// pending notice; true when one is pending.
bool NoteLeafbookNews(CScnGameWorld& world);
// What the leaf book's script commands do: the arrivals noted and, while a notice is pending, it
// is shown; then every memo achievement (kind 34) that is not special, not yet unlocked, has no
// second threshold and whose threshold is 0 or the memo count "flg_memo_num" is requested.
void NoteLeafbookAndMemos(CScnGameWorld& world);

// The tutorial queue's requests: a page (kind 1, priority 0) or a realtime hint (kind 2).
uint32_t QueueTutorialPage(CScnGameWorld& world, uint32_t id);
uint32_t QueueRealtimeHint(CScnGameWorld& world, uint32_t id, int32_t priority);
// The queue's current request's tutorial id when it is of that kind, else 0.
uint32_t GetShownTutorialPage(const CScnGameWorld& world);
uint32_t GetShownRealtimeHint(const CScnGameWorld& world);
void ResetTutorialQueue(CScnGameWorld& world);
// 1 when the current request is the id, else 0.
uint32_t CountTutorialMatch(const CScnGameWorld& world, uint32_t id);
// Ends the current request and closes the realtime hint screen.
void CloseShownRealtimeHint(CScnGameWorld& world);

// The caption queue's shown caption is still on screen.
bool IsCaptionOpen(CScnGameWorld& world);
// The caption queue's handler keeps its shown caption while it is on screen, else the queue
// forgets it (nothing new is shown); true when it is kept.
bool KeepShownCaption(CScnGameWorld& world);
// The general-window queue shows a message that is still on screen.
bool IsGeneralWindowBusy(CScnGameWorld& world);

// The player status panel "player_status_menu" over maps of kind 3 during a battle: hidden (its
// layers' hide reason 8) while the screen fades, shown again after; opened after 0.75 s, or at
// once while its delay runs; a close request (or `forceClose`) closes it and stops the timer.
void UpdatePlayerStatusPanel(CScnGameWorld& world, float frameTime, bool forceClose);
// The layers of "player_status_menu" shown (hide reason 8 cleared on every layer) or hidden (set);
// nothing without a battle manager.
inline constexpr uint8_t kPanelHideBattle = kPlayerStatusHideBattle;
void SetPlayerStatusShown(bool shown);

}  // namespace vesk

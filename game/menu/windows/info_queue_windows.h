// The info queues' three handlers, menu screens of the menu controller: the general window
// ("general_window", or "general_window_ctrl" for a message without display time), the caption
// screen ("caption_menu") and the announce log ("announce_log"). The general window's screen
// exists while the controller does, and its window is open while its menu is. The handlers are
// the world's queues' (IInfoQueueHandlers, game/world/info_queue.h). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/world/info_queue.h"

namespace vesk {

// Room for a message's name kept by its queue slot (longer names are cut on a character).
inline constexpr size_t kInfoQueueNameSize = 128;

class CInfoQueueGeneralWin final : public CInfoQueueInterface {
public:
    bool IsOpen(INFO_QUEUE_ENTRY& shown) override;
    bool KeepShowing(INFO_QUEUE_ENTRY& shown, bool force) override;
    bool Show(INFO_QUEUE_ENTRY& entry, bool force) override;
    bool Close(INFO_QUEUE_ENTRY& shown) override;
    void Release(INFO_QUEUE_ENTRY&) override {}
    bool Accept(const void* message, INFO_QUEUE_ENTRY& entry, bool anyWaiting, bool sameKindWaiting) override;
    void* GetEntry(uint32_t index) override;
    void ResetEntry(uint32_t index) override;

private:
    uint32_t m_openWindow = 0;  // the window the shown message opened
    GENERAL_WIN_MESSAGE m_slots[kSlotCount];
    char m_names[kSlotCount][kInfoQueueNameSize] = {};  // each slot's copy of its pusher's name
};

class CInfoQueueCaption final : public CInfoQueueInterface {
public:
    bool IsOpen(INFO_QUEUE_ENTRY& shown) override;
    bool KeepShowing(INFO_QUEUE_ENTRY& shown, bool force) override;
    bool Show(INFO_QUEUE_ENTRY& entry, bool force) override;
    bool Close(INFO_QUEUE_ENTRY& shown) override;
    // A quest-button caption thrown away unseen gives the field info window its quest button
    // back and clears the window's telop flag.
    void Release(INFO_QUEUE_ENTRY& entry) override;
    bool Accept(const void* message, INFO_QUEUE_ENTRY& entry, bool anyWaiting, bool sameKindWaiting) override;
    void* GetEntry(uint32_t index) override;
    void ResetEntry(uint32_t index) override;

private:
    CAPTION_MESSAGE m_slots[kSlotCount];
};

class CInfoQueueAnnounceLog final : public CInfoQueueInterface {
public:
    bool IsOpen(INFO_QUEUE_ENTRY& shown) override;
    bool KeepShowing(INFO_QUEUE_ENTRY& shown, bool force) override;
    bool Show(INFO_QUEUE_ENTRY& entry, bool force) override;
    bool Close(INFO_QUEUE_ENTRY& shown) override;
    void Release(INFO_QUEUE_ENTRY&) override {}
    bool Accept(const void* message, INFO_QUEUE_ENTRY& entry, bool anyWaiting, bool sameKindWaiting) override;
    void* GetEntry(uint32_t index) override;
    void ResetEntry(uint32_t index) override;

private:
    ANNOUNCE_LOG_MESSAGE m_slots[kSlotCount];
    char m_names[kSlotCount][kInfoQueueNameSize] = {};
};

// The process's one instance of each handler, built on first use with every slot reset.
CInfoQueueGeneralWin& GetInfoQueueGeneralWin();
CInfoQueueCaption& GetInfoQueueCaption();
CInfoQueueAnnounceLog& GetInfoQueueAnnounceLog();

}  // namespace vesk

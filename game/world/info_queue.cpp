// The info queues' operations and their three handlers (see info_queue.h). The general window
// and the caption and announce-log screens are menu screens of the menu controller; the general
// window's screen exists while the controller does, and its window is open while its menu is.
#include "game/world/info_queue.h"

#include <cassert>
#include <cstring>

#include "engine/foundation/hash.h"
#include "game/menu/caption_menu.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"

namespace vesk {
using varo::operator""_h;

namespace info_queue_detail {
uint16_t g_generation = 1;

void Unlink(InfoQueue& queue, INFO_QUEUE_ENTRY* entry) {
    for (INFO_QUEUE_ENTRY** link = &queue.pending; *link != nullptr; link = &(*link)->next) {
        if (*link == entry) {
            *link = entry->next;
            entry->next = nullptr;
            return;
        }
    }
}

// Unlinks, discards and clears every waiting entry the test picks.
template <class Pick>
void DropWaiting(InfoQueue& queue, Pick pick) {
    for (INFO_QUEUE_ENTRY* e = queue.pending; e != nullptr;) {
        INFO_QUEUE_ENTRY* next = e->next;
        if (pick(*e)) {
            Unlink(queue, e);
            if (queue.handler != nullptr) queue.handler->Release(*e);
            *e = INFO_QUEUE_ENTRY{};
        }
        e = next;
    }
}

// Kinds 0 and 12 without the force byte are refused while one of the same kind waits.
bool RefusedAsDuplicate(uint32_t kind, uint8_t force, bool anyWaiting, bool sameKindWaiting) {
    return force == 0 && (kind == 0 || kind == 12) && anyWaiting && sameKindWaiting;
}

template <class Slot>
Slot* SlotAt(Slot (&slots)[CInfoQueueInterface::kSlotCount], uint32_t index) {
    assert(index < CInfoQueueInterface::kSlotCount);
    return index < CInfoQueueInterface::kSlotCount ? &slots[index] : nullptr;
}
}  // namespace info_queue_detail

InfoQueue::InfoQueue() = default;

InfoQueue::~InfoQueue() {
    ClearInfoQueue(*this);
}

uint32_t PushInfoMessage(InfoQueue& queue, uint32_t kind, const void* message, uint8_t discardable) {
    using namespace info_queue_detail;
    if (queue.handler == nullptr) return 0;
    uint32_t index = 0;
    while (index < InfoQueue::kEntryCount && queue.entries[index].handle != 0) ++index;
    if (index >= InfoQueue::kEntryCount) return 0;
    INFO_QUEUE_ENTRY& entry = queue.entries[index];
    if (g_generation == 0) g_generation = 1;
    entry = INFO_QUEUE_ENTRY{};
    entry.handle = static_cast<uint32_t>(g_generation) << 16 | index;
    entry.kind = kind;
    entry.data = queue.handler->GetEntry(index);
    entry.discardable = discardable;
    queue.handler->ResetEntry(index);
    bool anyWaiting = false, sameKindWaiting = false;
    for (const INFO_QUEUE_ENTRY* e = queue.pending; e != nullptr && !(anyWaiting && sameKindWaiting); e = e->next) {
        if (e->state == 0) anyWaiting = true;
        if (e->kind == kind) sameKindWaiting = true;
    }
    if (!queue.handler->Accept(message, entry, anyWaiting, sameKindWaiting)) {
        entry = INFO_QUEUE_ENTRY{};
        return 0;
    }
    if (++g_generation == 0) g_generation = 1;
    INFO_QUEUE_ENTRY** tail = &queue.pending;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = &entry;
    return entry.handle;
}

INFO_QUEUE_ENTRY* FindInfoMessage(InfoQueue& queue, uint32_t handle) {
    const uint32_t index = handle & 0xFFFFu;
    if (handle == 0 || index >= InfoQueue::kEntryCount || queue.entries[index].handle != handle) return nullptr;
    return &queue.entries[index];
}

void ShowInfoMessage(InfoQueue& queue, uint32_t handle, bool force) {
    if (queue.handler == nullptr) return;
    if (queue.shown.data != nullptr && queue.handler->KeepShowing(queue.shown, force)) return;
    queue.shown = INFO_QUEUE_ENTRY{};
    INFO_QUEUE_ENTRY* entry = FindInfoMessage(queue, handle);
    if (entry == nullptr || !queue.handler->Show(*entry, force)) return;
    queue.shown = *entry;
    queue.shown.next = nullptr;
    info_queue_detail::Unlink(queue, entry);
    *entry = INFO_QUEUE_ENTRY{};  // the slot keeps the message until its index is used again
}

void ShowNextInfoMessage(InfoQueue& queue, bool force) {
    ShowInfoMessage(queue, queue.pending != nullptr ? queue.pending->handle : 0, force);
}

bool IsInfoMessageShowing(InfoQueue& queue) {
    return queue.handler != nullptr && queue.shown.data != nullptr && queue.handler->IsOpen(queue.shown);
}

void DismissShownInfoMessage(InfoQueue& queue) {
    if (queue.handler == nullptr || queue.shown.data == nullptr) return;
    if (queue.handler->Close(queue.shown)) queue.shown = INFO_QUEUE_ENTRY{};
}

void ClearInfoQueue(InfoQueue& queue) {
    for (INFO_QUEUE_ENTRY& entry : queue.entries) {
        if (queue.handler != nullptr && entry.handle != 0) queue.handler->Release(entry);
        entry = INFO_QUEUE_ENTRY{};
    }
    if (queue.handler != nullptr) queue.handler->Close(queue.shown);
    queue.shown = INFO_QUEUE_ENTRY{};
    queue.pending = nullptr;
}

void BindInfoQueueHandler(InfoQueue& queue, CInfoQueueInterface* handler) {
    ClearInfoQueue(queue);
    queue.handler = handler;
}

void PurgeDiscardableInfoMessages(InfoQueue& queue) {
    info_queue_detail::DropWaiting(queue, [](const INFO_QUEUE_ENTRY& e) { return e.discardable == 1; });
}

void DropInfoMessagesOfKind2(InfoQueue& queue) {
    info_queue_detail::DropWaiting(queue, [](const INFO_QUEUE_ENTRY& e) { return e.kind == 2; });
}

uint32_t GetWaitingInfoMessageCount(const InfoQueue& queue) {
    uint32_t count = 0;
    for (const INFO_QUEUE_ENTRY* e = queue.pending; e != nullptr; e = e->next) ++count;
    return count;
}

// ---- General window.

bool CInfoQueueGeneralWin::IsOpen(INFO_QUEUE_ENTRY&) {
    return GetMenuController() != nullptr && m_openWindow != 0 && IsMenuScreenOpen(m_openWindow);
}

bool CInfoQueueGeneralWin::KeepShowing(INFO_QUEUE_ENTRY& shown, bool force) {
    if (GetMenuController() == nullptr) return true;
    if (m_openWindow != 0 && IsMenuScreenOpen(m_openWindow)) {
        if (!force) return true;
        CloseMenuScreen(m_openWindow);
        m_openWindow = 0;
    }
    shown = INFO_QUEUE_ENTRY{};
    return false;
}

bool CInfoQueueGeneralWin::Show(INFO_QUEUE_ENTRY& entry, bool) {
    const auto* message = static_cast<const GENERAL_WIN_MESSAGE*>(entry.data);
    if (message == nullptr) return false;
    const uint32_t window = message->time > 0.0f ? "general_window"_h : "general_window_ctrl"_h;
    if (!OpenMenuScreen(window, message->extra)) return false;
    m_openWindow = window;
    return true;
}

bool CInfoQueueGeneralWin::Close(INFO_QUEUE_ENTRY&) {
    if (m_openWindow != 0 && IsMenuScreenOpen(m_openWindow)) CloseMenuScreen(m_openWindow);
    m_openWindow = 0;
    return true;
}

bool CInfoQueueGeneralWin::Accept(const void* message, INFO_QUEUE_ENTRY& entry, bool anyWaiting,
                                  bool sameKindWaiting) {
    const auto* in = static_cast<const GENERAL_WIN_MESSAGE*>(message);
    auto* slot = static_cast<GENERAL_WIN_MESSAGE*>(entry.data);
    if (in == nullptr || slot == nullptr) return false;
    if (info_queue_detail::RefusedAsDuplicate(entry.kind, in->force, anyWaiting, sameKindWaiting)) return false;
    std::memcpy(slot->values, in->values, sizeof slot->values);
    slot->time = in->time < 0.0f ? 2.0f : in->time;
    slot->extra = in->extra;
    slot->force = in->force;
    if (in->name != nullptr) slot->name = in->name;
    return true;
}

void* CInfoQueueGeneralWin::GetEntry(uint32_t index) {
    return info_queue_detail::SlotAt(m_slots, index);
}

void CInfoQueueGeneralWin::ResetEntry(uint32_t index) {
    if (GENERAL_WIN_MESSAGE* slot = info_queue_detail::SlotAt(m_slots, index)) *slot = GENERAL_WIN_MESSAGE{};
}

// ---- Caption.

bool CInfoQueueCaption::IsOpen(INFO_QUEUE_ENTRY&) {
    return IsMenuScreenOpen("caption_menu"_h);
}

bool CInfoQueueCaption::KeepShowing(INFO_QUEUE_ENTRY&, bool force) {
    if (!IsMenuScreenOpen("caption_menu"_h)) return false;
    if (!force) return true;
    CloseMenuScreen("caption_menu"_h);
    return false;
}

bool CInfoQueueCaption::Show(INFO_QUEUE_ENTRY& entry, bool) {
    auto* slot = static_cast<CAPTION_MESSAGE*>(entry.data);
    if (!OpenMenuScreen("caption_menu"_h, slot != nullptr ? slot->optionA : 0) || slot == nullptr) return true;
    slot->shown = 1;
    // The screen times the caption and closes itself, which frees the queue for the next one.
    if (CMenuCaption* screen = GetCaptionMenu()) {
        CAPTION_REQUEST request;
        request.name = slot->title;
        request.text = slot->body[0] != '\0' ? slot->body : nullptr;
        request.textPart = slot->valueA;
        request.openSound = slot->valueB;
        request.displayTime = slot->time;
        request.flags = slot->flags;
        request.showOverSuspend = slot->optionA;
        request.frontPriority = slot->optionB;
        screen->SetCaption(request);
    }
    return true;
}

bool CInfoQueueCaption::Close(INFO_QUEUE_ENTRY&) {
    CloseMenuScreen("caption_menu"_h);
    return true;
}

bool CInfoQueueCaption::Accept(const void* message, INFO_QUEUE_ENTRY& entry, bool anyWaiting, bool sameKindWaiting) {
    const auto* in = static_cast<const CAPTION_MESSAGE*>(message);
    auto* slot = static_cast<CAPTION_MESSAGE*>(entry.data);
    if (in == nullptr || slot == nullptr || (anyWaiting && sameKindWaiting)) return false;
    *slot = *in;
    slot->title[sizeof slot->title - 1] = '\0';
    slot->body[sizeof slot->body - 1] = '\0';
    return true;
}

void CInfoQueueCaption::Release(INFO_QUEUE_ENTRY& entry) {
    const auto* caption = static_cast<const CAPTION_MESSAGE*>(entry.data);
    if (caption == nullptr || caption->shown != 0 || (caption->flags & 0x1) == 0) return;
    SetRpgInfoQuestButtonVisible(true);
    SetRpgInfoTelopFlag(0);
}

void* CInfoQueueCaption::GetEntry(uint32_t index) {
    return info_queue_detail::SlotAt(m_slots, index);
}

void CInfoQueueCaption::ResetEntry(uint32_t index) {
    if (CAPTION_MESSAGE* slot = info_queue_detail::SlotAt(m_slots, index)) *slot = CAPTION_MESSAGE{};
}

// ---- Announce log: a line goes to the log at once while the log screen exists.

bool CInfoQueueAnnounceLog::IsOpen(INFO_QUEUE_ENTRY&) {
    return !IsMenuScreenOpen("announce_log"_h);
}

bool CInfoQueueAnnounceLog::KeepShowing(INFO_QUEUE_ENTRY& shown, bool) {
    return IsOpen(shown);
}

bool CInfoQueueAnnounceLog::Show(INFO_QUEUE_ENTRY& entry, bool) {
    return entry.data != nullptr && IsMenuScreenOpen("announce_log"_h);
}

bool CInfoQueueAnnounceLog::Close(INFO_QUEUE_ENTRY& shown) {
    shown = INFO_QUEUE_ENTRY{};
    return true;
}

bool CInfoQueueAnnounceLog::Accept(const void* message, INFO_QUEUE_ENTRY& entry, bool anyWaiting,
                                   bool sameKindWaiting) {
    const auto* in = static_cast<const ANNOUNCE_LOG_MESSAGE*>(message);
    auto* slot = static_cast<ANNOUNCE_LOG_MESSAGE*>(entry.data);
    if (in == nullptr || slot == nullptr) return false;
    if (info_queue_detail::RefusedAsDuplicate(entry.kind, in->force, anyWaiting, sameKindWaiting)) return false;
    std::memcpy(slot->values, in->values, sizeof slot->values);
    slot->time = in->time < 0.0f ? 2.0f : in->time;
    slot->force = in->force;
    if (in->name != nullptr) slot->name = in->name;
    return true;
}

void* CInfoQueueAnnounceLog::GetEntry(uint32_t index) {
    return info_queue_detail::SlotAt(m_slots, index);
}

void CInfoQueueAnnounceLog::ResetEntry(uint32_t index) {
    if (ANNOUNCE_LOG_MESSAGE* slot = info_queue_detail::SlotAt(m_slots, index)) *slot = ANNOUNCE_LOG_MESSAGE{};
}

CInfoQueueGeneralWin& GetInfoQueueGeneralWin() {
    static CInfoQueueGeneralWin handler;
    return handler;
}
CInfoQueueCaption& GetInfoQueueCaption() {
    static CInfoQueueCaption handler;
    return handler;
}
CInfoQueueAnnounceLog& GetInfoQueueAnnounceLog() {
    static CInfoQueueAnnounceLog handler;
    return handler;
}

}  // namespace vesk

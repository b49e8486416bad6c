// The info queues' three handlers (see info_queue_windows.h), and their answer to the world's
// queues.
#include "game/menu/windows/info_queue_windows.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_chars.h"
#include "game/menu/windows/announce_log.h"
#include "game/menu/windows/caption_menu.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/system/seam.h"

namespace vesk {
using varo::operator""_h;

namespace info_queue_windows_detail {
// A text array filled to its end without a terminator is cut before the character its last byte
// would split.
template <size_t N>
void TerminateTextCutUtf8(char (&text)[N]) {
    if (std::memchr(text, '\0', N) != nullptr) return;
    size_t end = N - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) --end;
    text[end] = '\0';
}

// The pusher's name kept in the slot's own copy: the pointer it gave may be gone by the time
// the message is shown.
template <class Message, size_t Slots, size_t Size>
void KeepMessageName(const Message& in, Message& slot, Message (&slots)[Slots], char (&names)[Slots][Size]) {
    if (in.name == nullptr) return;
    const size_t index = static_cast<size_t>(&slot - slots);
    if (index >= Slots) return;
    varo::CopyTextCutUtf8(names[index], static_cast<uint32_t>(Size), in.name);
    slot.name = names[index];
}
}  // namespace info_queue_windows_detail

// ---- General window: a message is a single window on "general_window" (it closes by itself
// after its display time) or, without display time, on "general_window_ctrl" (it waits for the
// player).

namespace info_queue_windows_detail {
bool IsInputWindow(const GENERAL_WIN_MESSAGE& message) {
    return !(message.time > 0.0f);
}
}  // namespace info_queue_windows_detail

bool CInfoQueueGeneralWin::IsOpen(INFO_QUEUE_ENTRY&) {
    if (m_openWindow == 0) return false;
    const CMenuGeneralWindow* screen = GetGeneralWindowMenu(m_openWindow == "general_window_ctrl"_h);
    return screen != nullptr && screen->IsWindowOpen();
}

// A screen that has gone holds nothing back (the next message opens it again), so a queue never
// waits on a window that cannot close.
bool CInfoQueueGeneralWin::KeepShowing(INFO_QUEUE_ENTRY& shown, bool force) {
    if (GetMenuController() == nullptr) return true;
    CMenuGeneralWindow* screen =
        m_openWindow != 0 ? GetGeneralWindowMenu(m_openWindow == "general_window_ctrl"_h) : nullptr;
    if (screen != nullptr && screen->IsWindowOpen()) {
        if (!force) return true;
        screen->CloseWindow();
    }
    m_openWindow = 0;
    shown = INFO_QUEUE_ENTRY{};
    return false;
}

bool CInfoQueueGeneralWin::Show(INFO_QUEUE_ENTRY& entry, bool) {
    const auto* message = static_cast<const GENERAL_WIN_MESSAGE*>(entry.data);
    if (message == nullptr) return false;
    const bool input = info_queue_windows_detail::IsInputWindow(*message);
    const uint32_t name = input ? "general_window_ctrl"_h : "general_window"_h;
    CMenuGeneralWindow* screen = GetGeneralWindowMenu(input);
    if (screen == nullptr) {
        // Asked for now; the message waits until the screen can take its window.
        OpenMenuScreen(name, 1);
        return false;
    }
    if (!screen->IsReadyForWindow()) return false;
    GENERAL_WINDOW_MSG window;
    window.head.textId = entry.kind;
    for (uint32_t i = 0; i < 4; ++i) window.head.values[i] = message->values[i];
    window.head.scriptName = message->name != nullptr ? varo::CalcNameHash(message->name) : 0;
    window.head.scriptNumber = 2.0f;
    window.head.raisePriority = true;
    window.time = message->time;
    window.initialFocus = 0;
    window.backResult = 1;
    if (!screen->OpenSingle(window)) return false;
    m_openWindow = name;
    return true;
}

bool CInfoQueueGeneralWin::Close(INFO_QUEUE_ENTRY&) {
    if (m_openWindow != 0) {
        if (CMenuGeneralWindow* screen = GetGeneralWindowMenu(m_openWindow == "general_window_ctrl"_h))
            screen->CloseWindow();
    }
    m_openWindow = 0;
    return true;
}

bool CInfoQueueGeneralWin::Accept(const void* message, INFO_QUEUE_ENTRY& entry, bool anyWaiting,
                                  bool sameKindWaiting) {
    const auto* in = static_cast<const GENERAL_WIN_MESSAGE*>(message);
    auto* slot = static_cast<GENERAL_WIN_MESSAGE*>(entry.data);
    if (in == nullptr || slot == nullptr) return false;
    if (IsInfoMessageRefusedAsDuplicate(entry.kind, in->force, anyWaiting, sameKindWaiting)) return false;
    std::memcpy(slot->values, in->values, sizeof slot->values);
    slot->time = in->time < 0.0f ? 2.0f : in->time;
    slot->extra = in->extra;
    slot->force = in->force;
    info_queue_windows_detail::KeepMessageName(*in, *slot, m_slots, m_names);
    return true;
}

void* CInfoQueueGeneralWin::GetEntry(uint32_t index) {
    return InfoQueueSlotAt(m_slots, index);
}

void CInfoQueueGeneralWin::ResetEntry(uint32_t index) {
    if (GENERAL_WIN_MESSAGE* slot = InfoQueueSlotAt(m_slots, index)) *slot = GENERAL_WIN_MESSAGE{};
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
    info_queue_windows_detail::TerminateTextCutUtf8(slot->title);
    info_queue_windows_detail::TerminateTextCutUtf8(slot->body);
    return true;
}

void CInfoQueueCaption::Release(INFO_QUEUE_ENTRY& entry) {
    const auto* caption = static_cast<const CAPTION_MESSAGE*>(entry.data);
    if (caption == nullptr || caption->shown != 0 || (caption->flags & 0x1) == 0) return;
    SetQuestCommandVisible(true);
    SetRpgInfoTelopFlag(0);
}

void* CInfoQueueCaption::GetEntry(uint32_t index) {
    return InfoQueueSlotAt(m_slots, index);
}

void CInfoQueueCaption::ResetEntry(uint32_t index) {
    if (CAPTION_MESSAGE* slot = InfoQueueSlotAt(m_slots, index)) *slot = CAPTION_MESSAGE{};
}

// ---- Announce log: a line goes to the log at once while the log screen exists.

// The log is busy with the notice it took while it cannot take the next one. A log screen that
// has gone (the menus were cleared) holds nothing back: the next notice opens it again.
bool CInfoQueueAnnounceLog::IsOpen(INFO_QUEUE_ENTRY&) {
    const CMenuAnnounceLog* log = GetAnnounceLog();
    return log != nullptr && !log->IsReady();
}

bool CInfoQueueAnnounceLog::KeepShowing(INFO_QUEUE_ENTRY& shown, bool) {
    return IsOpen(shown);
}

// The notice goes to the log screen, which is opened when it is not there yet; a log that cannot
// take it now leaves it waiting for a later frame.
bool CInfoQueueAnnounceLog::Show(INFO_QUEUE_ENTRY& entry, bool) {
    const auto* message = static_cast<const ANNOUNCE_LOG_MESSAGE*>(entry.data);
    if (message == nullptr) return false;
    CMenuAnnounceLog* log = GetAnnounceLog();
    if (log == nullptr) {
        OpenMenuScreen(kAnnounceLogMenuName, 0);
        return false;
    }
    ANNOUNCE_LOG_INFO info;
    info.kind = entry.kind;
    for (uint32_t i = 0; i < 4; ++i) info.args[i] = message->values[i];
    info.time = message->time;
    return log->AddLog(info);
}

// Dismissing takes every line off the log (also when nothing is shown: a cleared queue leaves
// an empty log) and gives the screen its own draw priority back.
bool CInfoQueueAnnounceLog::Close(INFO_QUEUE_ENTRY& shown) {
    if (CMenuAnnounceLog* log = GetAnnounceLog()) {
        log->ResetDrawPriority();
        log->ClearLog();
    }
    shown = INFO_QUEUE_ENTRY{};
    return true;
}

bool CInfoQueueAnnounceLog::Accept(const void* message, INFO_QUEUE_ENTRY& entry, bool anyWaiting,
                                   bool sameKindWaiting) {
    const auto* in = static_cast<const ANNOUNCE_LOG_MESSAGE*>(message);
    auto* slot = static_cast<ANNOUNCE_LOG_MESSAGE*>(entry.data);
    if (in == nullptr || slot == nullptr) return false;
    if (IsInfoMessageRefusedAsDuplicate(entry.kind, in->force, anyWaiting, sameKindWaiting)) return false;
    std::memcpy(slot->values, in->values, sizeof slot->values);
    slot->time = in->time < 0.0f ? 2.0f : in->time;
    slot->force = in->force;
    info_queue_windows_detail::KeepMessageName(*in, *slot, m_slots, m_names);
    return true;
}

void* CInfoQueueAnnounceLog::GetEntry(uint32_t index) {
    return InfoQueueSlotAt(m_slots, index);
}

void CInfoQueueAnnounceLog::ResetEntry(uint32_t index) {
    if (ANNOUNCE_LOG_MESSAGE* slot = InfoQueueSlotAt(m_slots, index)) *slot = ANNOUNCE_LOG_MESSAGE{};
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

namespace info_queue_windows_detail {
// The world's queues in order: general windows, captions, the announce log.
class CInfoQueueHandlers final : public IInfoQueueHandlers {
public:
    CInfoQueueInterface* GetHandler(uint32_t queue) const override {
        switch (queue) {
            case 0: return &GetInfoQueueGeneralWin();
            case 1: return &GetInfoQueueCaption();
            case 2: return &GetInfoQueueAnnounceLog();
            default: return nullptr;
        }
    }
};

const CInfoQueueHandlers g_infoQueueHandlers;
const SeamLink<IInfoQueueHandlers> g_infoQueueHandlersLink(g_infoQueueHandlers);

}  // namespace info_queue_windows_detail

}  // namespace vesk

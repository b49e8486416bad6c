// The info queues' operations and their three handlers (see info_queue.h).
#include "game/menu/info_queue.h"

#include <cassert>
#include <cstring>

#include "engine/foundation/hash.h"
#include "game/menu/menu_access.h"

namespace vesk {
using varo::operator""_h;

namespace info_queue_detail {
// The generation of the last accepted message. Every queue in the process shares it, so two queues
// do not hand out the same handle until it wraps.
uint16_t g_generation = 0;

// After 0xFFFF comes 1, so a handle built from the generation is never 0, the mark of a free
// record, even at index 0.
uint16_t NextGeneration() {
    if (++g_generation == 0) g_generation = 1;
    return g_generation;
}

// Both halves of the handle must match. 0x00030005 names records[5] but is found only while that
// record still holds exactly this value; once the index has gone to a later push, the old handle
// finds nothing.
INFO_QUEUE_RECORD* FindQueued(CInfoQueue& queue, uint32_t handle) {
    if (handle == 0) return nullptr;
    const uint32_t index = handle & 0xFFFFu;
    if (index >= CInfoQueue::kRecordCount || queue.records[index].handle != handle) return nullptr;
    return &queue.records[index];
}

// Walks the links instead of the records, so the head is replaced in the same way as any later
// link. The record keeps its other fields: callers still copy or release it and empty it
// themselves.
void Unlink(CInfoQueue& queue, INFO_QUEUE_RECORD* record) {
    for (INFO_QUEUE_RECORD** link = &queue.head; *link != nullptr; link = &(*link)->next) {
        if (*link == record) {
            *link = record->next;
            record->next = nullptr;
            if (queue.count > 0) --queue.count;
            return;
        }
    }
}

// A refused or duplicate message: kinds 0 and 12 without the force flag are refused while a
// pushed message waits and one of the same kind is queued.
bool RefusedAsDuplicate(uint32_t kind, uint8_t force, bool pendingExists, bool sameKindQueued) {
    return (kind == 0 || kind == 12) && force == 0 && pendingExists && sameKindQueued;
}

template <class Entry>
Entry* EntryAt(Entry (&entries)[CInfoQueueInterface::kEntryCount], uint32_t index) {
    // With NDEBUG the assert is gone, and the check below turns a bad index into null, which the
    // handlers' Accept and Show refuse.
    assert(index < CInfoQueueInterface::kEntryCount);
    return index < CInfoQueueInterface::kEntryCount ? &entries[index] : nullptr;
}
}  // namespace info_queue_detail

// The handler is still null here, so this only empties the records.
CInfoQueue::CInfoQueue() {
    ClearInfoQueue(*this);
}

// Calls into the handler, so a bound handler has to outlive its queue.
CInfoQueue::~CInfoQueue() {
    ClearInfoQueue(*this);
}

uint32_t PushInfoMessage(CInfoQueue& queue, const void* request, uint32_t kind, uint8_t purge) {
    using namespace info_queue_detail;
    if (queue.handler == nullptr) return 0;
    uint32_t index = 0;
    while (index < CInfoQueue::kRecordCount && queue.records[index].handle != 0) ++index;
    // The shown record has already left the array, so 32 messages can wait beside the one on
    // screen.
    if (index >= CInfoQueue::kRecordCount) return 0;
    bool pendingExists = false, sameKindQueued = false;
    // Only waiting messages are looked at: a message of the same kind as the one on screen is no
    // duplicate by this test.
    for (const INFO_QUEUE_RECORD* r = queue.head; r != nullptr; r = r->next) {
        if (r->tag == 0) pendingExists = true;
        if (r->kind == kind) sameKindQueued = true;
    }
    INFO_QUEUE_RECORD& record = queue.records[index];
    // The generation is only worked out here; NextGeneration takes the same value once Accept
    // agrees, so a refused push uses none up. With the counter at 0 and index 0 the handle becomes
    // 0x00010000.
    const uint16_t generation = static_cast<uint16_t>(g_generation + 1 == 0x10000 ? 1 : g_generation + 1);
    record = INFO_QUEUE_RECORD{};
    record.handle = static_cast<uint32_t>(generation) << 16 | index;
    record.kind = kind;
    record.purge = purge;
    // Reset before Accept, which leaves textId alone when the request has none; otherwise the text
    // of an earlier message at this index would show.
    queue.handler->ResetEntry(index);
    record.entry = queue.handler->GetEntry(index);
    if (!queue.handler->Accept(request, record, pendingExists, sameKindQueued)) {
        // The record was not linked yet, so emptying it is enough to free the index again.
        record = INFO_QUEUE_RECORD{};
        return 0;
    }
    NextGeneration();
    INFO_QUEUE_RECORD** tail = &queue.head;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = &record;
    ++queue.count;
    return record.handle;
}

bool ShowInfoMessage(CInfoQueue& queue, uint32_t handle, bool closeNow) {
    using namespace info_queue_detail;
    if (queue.handler == nullptr) return false;
    if (queue.shown.handle != 0 && queue.handler->KeepShowing(queue.shown, closeNow)) return true;
    // From here nothing counts as shown, even when the handle is not queued or Show fails. A
    // record whose Show failed stays in the list and can be offered again.
    queue.shown = INFO_QUEUE_RECORD{};
    INFO_QUEUE_RECORD* record = FindQueued(queue, handle);
    if (record == nullptr || !queue.handler->Show(*record)) return false;
    // Unlinked before the copy, so the shown record carries no link into the list.
    Unlink(queue, record);
    queue.shown = *record;
    *record = INFO_QUEUE_RECORD{};  // the index is free for the next push; the entry keeps its data
    return true;
}

bool UpdateInfoQueue(CInfoQueue& queue) {
    // Only the head is offered, so a message that cannot open holds back those behind it.
    return ShowInfoMessage(queue, queue.head != nullptr ? queue.head->handle : 0, false);
}

void ClearInfoQueue(CInfoQueue& queue) {
    for (INFO_QUEUE_RECORD& record : queue.records) {
        // Released before it is emptied, so the handler still sees the entry and the kind.
        if (queue.handler != nullptr && record.handle != 0) queue.handler->Release(record);
        record = INFO_QUEUE_RECORD{};
    }
    if (queue.handler != nullptr && queue.shown.handle != 0) queue.handler->Close(queue.shown);
    queue.shown = INFO_QUEUE_RECORD{};
    queue.head = nullptr;
    queue.count = 0;
}

void PurgeClosedInfoEntries(CInfoQueue& queue) {
    using namespace info_queue_detail;
    for (INFO_QUEUE_RECORD* r = queue.head; r != nullptr;) {
        // Read before Unlink clears r->next; otherwise the walk would end at the first purged
        // record.
        INFO_QUEUE_RECORD* next = r->next;
        if (r->purge == 1) {
            Unlink(queue, r);
            if (queue.handler != nullptr) queue.handler->Release(*r);
            *r = INFO_QUEUE_RECORD{};
        }
        r = next;
    }
}

// ---- General window.

CInfoQueueGeneralWin::CInfoQueueGeneralWin() = default;

bool CInfoQueueGeneralWin::IsOpen() {
    return m_openMenu != 0 && IsMenuScreenOpen(m_openMenu);
}

bool CInfoQueueGeneralWin::KeepShowing(INFO_QUEUE_RECORD& record, bool closeNow) {
    if (IsOpen()) {
        if (!closeNow) return true;
        Close(record);
        return false;
    }
    // The window closed by itself, so the record ends here without a call to Close.
    record = INFO_QUEUE_RECORD{};
    return false;
}

bool CInfoQueueGeneralWin::Show(INFO_QUEUE_RECORD& record) {
    const auto* entry = static_cast<const INFO_GENERAL_WIN_ENTRY*>(record.entry);
    if (entry == nullptr) return false;
    // Remembered because IsOpen and Close must address the same one of the two menus: a time of
    // 2.0 opens "general_window", a time of 0 "general_window_ctrl".
    m_openMenu = entry->time > 0.0f ? "general_window"_h : "general_window_ctrl"_h;
    return OpenMenuScreen(m_openMenu, entry->option);
}

void CInfoQueueGeneralWin::Close(INFO_QUEUE_RECORD&) {
    if (m_openMenu != 0) CloseMenuScreen(m_openMenu);
    m_openMenu = 0;
}

bool CInfoQueueGeneralWin::Accept(const void* request, INFO_QUEUE_RECORD& record, bool pendingExists,
                                  bool sameKindQueued) {
    const auto* in = static_cast<const INFO_GENERAL_WIN_ENTRY*>(request);
    auto* entry = static_cast<INFO_GENERAL_WIN_ENTRY*>(record.entry);
    if (in == nullptr || entry == nullptr) return false;
    if (info_queue_detail::RefusedAsDuplicate(record.kind, in->force, pendingExists, sameKindQueued)) return false;
    entry->option = in->option;
    // A negative time asks for the default of 2 seconds' worth, while 0 is kept and leads Show to
    // the window without display time.
    entry->time = in->time < 0.0f ? 2.0f : in->time;
    std::memcpy(entry->args, in->args, sizeof entry->args);
    // Only the pointer is kept, so the string must live until the message has been shown.
    if (in->textId != nullptr) entry->textId = in->textId;
    return true;
}

void* CInfoQueueGeneralWin::GetEntry(uint32_t index) {
    return info_queue_detail::EntryAt(m_entries, index);
}

void CInfoQueueGeneralWin::ResetEntry(uint32_t index) {
    if (INFO_GENERAL_WIN_ENTRY* e = info_queue_detail::EntryAt(m_entries, index)) *e = INFO_GENERAL_WIN_ENTRY{};
}

// ---- Caption.

bool CInfoQueueCaption::IsOpen() {
    return IsMenuScreenOpen("caption_menu"_h);
}

bool CInfoQueueCaption::KeepShowing(INFO_QUEUE_RECORD& record, bool closeNow) {
    if (!IsOpen()) return false;
    if (!closeNow) return true;
    Close(record);
    return false;
}

bool CInfoQueueCaption::Show(INFO_QUEUE_RECORD& record) {
    auto* entry = static_cast<INFO_CAPTION_ENTRY*>(record.entry);
    if (entry == nullptr || !OpenMenuScreen("caption_menu"_h, entry->options[0])) return false;
    // Marked only after the menu opened; Accept sets it back to 0 for a new message.
    entry->shown = 1;
    return true;
}

void CInfoQueueCaption::Close(INFO_QUEUE_RECORD&) {
    CloseMenuScreen("caption_menu"_h);
}

bool CInfoQueueCaption::Accept(const void* request, INFO_QUEUE_RECORD& record, bool pendingExists,
                               bool sameKindQueued) {
    const auto* in = static_cast<const INFO_CAPTION_ENTRY*>(request);
    auto* entry = static_cast<INFO_CAPTION_ENTRY*>(record.entry);
    // Captions have no force flag: a second one of the same kind is refused whatever the kind, as
    // long as the first still waits.
    if (in == nullptr || entry == nullptr || (pendingExists && sameKindQueued)) return false;
    *entry = *in;
    // The request's arrays may be filled to the last byte, so the end is forced: at most 31
    // characters of title and 254 of text remain.
    entry->title[sizeof entry->title - 1] = '\0';
    entry->text[sizeof entry->text - 1] = '\0';
    entry->shown = 0;
    return true;
}

void* CInfoQueueCaption::GetEntry(uint32_t index) {
    return info_queue_detail::EntryAt(m_entries, index);
}

void CInfoQueueCaption::ResetEntry(uint32_t index) {
    if (INFO_CAPTION_ENTRY* e = info_queue_detail::EntryAt(m_entries, index)) *e = INFO_CAPTION_ENTRY{};
}

// ---- Announce log.

bool CInfoQueueAnnounceLog::IsOpen() {
    return IsMenuScreenOpen("announce_log"_h);
}

bool CInfoQueueAnnounceLog::KeepShowing(INFO_QUEUE_RECORD& record, bool closeNow) {
    if (!IsOpen()) return false;
    if (!closeNow) return true;
    Close(record);
    return false;
}

bool CInfoQueueAnnounceLog::Show(INFO_QUEUE_RECORD& record) {
    return record.entry != nullptr && OpenMenuScreen("announce_log"_h, 1);
}

void CInfoQueueAnnounceLog::Close(INFO_QUEUE_RECORD& record) {
    CloseMenuScreen("announce_log"_h);
    // Empties the caller's record as well, so after a forced close it no longer counts as shown.
    record = INFO_QUEUE_RECORD{};
}

bool CInfoQueueAnnounceLog::Accept(const void* request, INFO_QUEUE_RECORD& record, bool pendingExists,
                                   bool sameKindQueued) {
    const auto* in = static_cast<const INFO_ANNOUNCE_ENTRY*>(request);
    auto* entry = static_cast<INFO_ANNOUNCE_ENTRY*>(record.entry);
    if (in == nullptr || entry == nullptr) return false;
    // Same rule as the general window: only kinds 0 and 12 can be refused, and force lets them
    // through.
    if (info_queue_detail::RefusedAsDuplicate(record.kind, in->force, pendingExists, sameKindQueued)) return false;
    entry->time = in->time < 0.0f ? 2.0f : in->time;
    std::memcpy(entry->args, in->args, sizeof entry->args);
    if (in->textId != nullptr) entry->textId = in->textId;
    return true;
}

void* CInfoQueueAnnounceLog::GetEntry(uint32_t index) {
    return info_queue_detail::EntryAt(m_entries, index);
}

void CInfoQueueAnnounceLog::ResetEntry(uint32_t index) {
    if (INFO_ANNOUNCE_ENTRY* e = info_queue_detail::EntryAt(m_entries, index)) *e = INFO_ANNOUNCE_ENTRY{};
}

// One handler has one set of 32 entries, indexed by record number, so two queues bound to the same
// handler would write over each other's messages.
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

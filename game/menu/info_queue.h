// The info queues: short field messages shown one after another (general windows, captions, the
// announce log). A queue holds 32 records linked in push order and the record being shown; the
// message data lives in its handler's 32 entries (entry i belongs to record i). A record's handle
// is generation << 16 | index, 0 when free; the generation is one process-wide 16-bit counter
// that never hands out 0. A full queue or a queue without handler takes nothing (0). Each handler
// shows its messages through its menu: "general_window" (or "general_window_ctrl" for a message
// without display time), "caption_menu", "announce_log". Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct INFO_QUEUE_RECORD {
    uint32_t tag = 0;
    uint32_t kind = 0;
    void* entry = nullptr;
    uint8_t purge = 0;  // 1: dropped by the purge of finished messages
    uint32_t handle = 0;
    INFO_QUEUE_RECORD* next = nullptr;
};

class CInfoQueueInterface {
public:
    static constexpr uint32_t kEntryCount = 32;
    virtual ~CInfoQueueInterface() = default;
    virtual bool IsOpen() = 0;
    // Each update for the shown record: true keeps it; false (or a forced close) ends it.
    virtual bool KeepShowing(INFO_QUEUE_RECORD& record, bool closeNow) = 0;
    virtual bool Show(INFO_QUEUE_RECORD& record) = 0;
    virtual void Close(INFO_QUEUE_RECORD& record) = 0;
    virtual void Release(INFO_QUEUE_RECORD& record) = 0;
    // Copies a push request (the handler's entry form) into the record's entry; false refuses.
    virtual bool Accept(const void* request, INFO_QUEUE_RECORD& record, bool pendingExists, bool sameKindQueued) = 0;
    virtual void* GetEntry(uint32_t index) = 0;
    virtual void ResetEntry(uint32_t index) = 0;
};

struct CInfoQueue {
    static constexpr uint32_t kRecordCount = 32;
    CInfoQueue();
    // Releases the queued records and closes the shown one through the handler.
    ~CInfoQueue();
    CInfoQueue(const CInfoQueue&) = delete;
    CInfoQueue& operator=(const CInfoQueue&) = delete;

    uint32_t count = 0;  // queued records
    INFO_QUEUE_RECORD records[kRecordCount];
    INFO_QUEUE_RECORD shown;
    INFO_QUEUE_RECORD* head = nullptr;
    CInfoQueueInterface* handler = nullptr;
};

// Queues a message: the record's handle, or 0 when refused, full or without handler.
uint32_t PushInfoMessage(CInfoQueue& queue, const void* request, uint32_t kind, uint8_t purge);
// While the shown record is kept, true and nothing else; otherwise the shown record is emptied and
// the queued record `handle` (0: none) offered to Show: when shown it becomes the shown record and
// leaves the list. True when a record is shown afterwards.
bool ShowInfoMessage(CInfoQueue& queue, uint32_t handle, bool closeNow);
// The per-frame step: ShowInfoMessage with the first queued record.
bool UpdateInfoQueue(CInfoQueue& queue);
// Releases every queued record, empties all 32, closes the shown one; the handler stays bound.
void ClearInfoQueue(CInfoQueue& queue);
// Drops every queued record with purge mark 1 (released through the handler).
void PurgeClosedInfoEntries(CInfoQueue& queue);

// ---- The three handlers and their entries.

struct INFO_GENERAL_WIN_ENTRY {
    const char* textId = nullptr;
    uint32_t args[4] = {};
    float time = 2.0f;  // 0 or less: "general_window_ctrl"
    uint8_t option = 0;
    uint8_t force = 0;  // never refused as a duplicate
};
static_assert(sizeof(INFO_GENERAL_WIN_ENTRY) == 32);

struct INFO_ANNOUNCE_ENTRY {
    const char* textId = nullptr;
    uint32_t args[4] = {};
    float time = 2.0f;
    uint8_t force = 0;
};
static_assert(sizeof(INFO_ANNOUNCE_ENTRY) == 32);

struct INFO_CAPTION_ENTRY {
    uint32_t values[2] = {};
    float time = 0.0f;
    uint16_t flags = 0;
    char title[32] = {};
    char text[255] = {};
    uint8_t options[2] = {};
    uint8_t shown = 0;
};

class CInfoQueueGeneralWin final : public CInfoQueueInterface {
public:
    CInfoQueueGeneralWin();
    bool IsOpen() override;
    bool KeepShowing(INFO_QUEUE_RECORD& record, bool closeNow) override;
    bool Show(INFO_QUEUE_RECORD& record) override;
    void Close(INFO_QUEUE_RECORD& record) override;
    void Release(INFO_QUEUE_RECORD&) override {}
    bool Accept(const void* request, INFO_QUEUE_RECORD& record, bool pendingExists, bool sameKindQueued) override;
    void* GetEntry(uint32_t index) override;
    void ResetEntry(uint32_t index) override;

private:
    uint32_t m_openMenu = 0;  // the menu the shown message opened
    INFO_GENERAL_WIN_ENTRY m_entries[kEntryCount];
};

class CInfoQueueCaption final : public CInfoQueueInterface {
public:
    bool IsOpen() override;
    bool KeepShowing(INFO_QUEUE_RECORD& record, bool closeNow) override;
    bool Show(INFO_QUEUE_RECORD& record) override;
    void Close(INFO_QUEUE_RECORD& record) override;
    void Release(INFO_QUEUE_RECORD&) override {}
    bool Accept(const void* request, INFO_QUEUE_RECORD& record, bool pendingExists, bool sameKindQueued) override;
    void* GetEntry(uint32_t index) override;
    void ResetEntry(uint32_t index) override;

private:
    INFO_CAPTION_ENTRY m_entries[kEntryCount];
};

class CInfoQueueAnnounceLog final : public CInfoQueueInterface {
public:
    bool IsOpen() override;
    bool KeepShowing(INFO_QUEUE_RECORD& record, bool closeNow) override;
    bool Show(INFO_QUEUE_RECORD& record) override;
    void Close(INFO_QUEUE_RECORD& record) override;
    void Release(INFO_QUEUE_RECORD&) override {}
    bool Accept(const void* request, INFO_QUEUE_RECORD& record, bool pendingExists, bool sameKindQueued) override;
    void* GetEntry(uint32_t index) override;
    void ResetEntry(uint32_t index) override;

private:
    INFO_ANNOUNCE_ENTRY m_entries[kEntryCount];
};

// The process's one instance of each handler, built on first use with every entry reset.
CInfoQueueGeneralWin& GetInfoQueueGeneralWin();
CInfoQueueCaption& GetInfoQueueCaption();
CInfoQueueAnnounceLog& GetInfoQueueAnnounceLog();

}  // namespace vesk

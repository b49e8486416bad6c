// CSaveRequestManager: the game's only road to persistent storage. Save, load, delete and
// slot-list requests each take one of the four request records of the engine's save manager,
// run a storage step per frame (mount the slot, open, read or write "data.bin" whole, unmount),
// end in a state the caller polls and a completion callback, and keep a load's buffer until
// the caller releases the request. The bytes mean nothing here. Failures a caller asked to hear
// of are shown through the save-data dialog; a failing save is run at most twice. One manager per
// process, main thread only.
#pragma once

#include <cstdint>

#include "engine/save/save_controller.h"
#include "engine/save/save_manager.h"

namespace vesk {

using varo::SAVE_RESULT;
using SAVE_REQUEST = varo::CSaveManager::RequestSlot;
using SAVE_DIALOG_PARAM = varo::CSaveManager::RequestSlot::DialogParam;
using SaveRequestCallback = void (*)(uint32_t requestId, void* context);

enum SaveSlotKind : uint8_t { kSaveSlotUser = 0, kSaveSlotSystem = 1, kSaveSlotAutosave = 2 };
inline constexpr uint32_t kSaveUserSlots = 32;
inline constexpr uint32_t kSaveSlotListSize = 34;

enum SaveRequestState : uint32_t {
    kSaveRequestFree = 0,
    kSaveRequestRunning = 1,
    kSaveRequestSucceeded = 2,
    kSaveRequestFailed = 3,
    kSaveRequestCancelled = 4,
};
enum SaveRequestKind : uint32_t { kSaveKindSave = 1, kSaveKindLoad = 2, kSaveKindDelete = 4, kSaveKindList = 8 };
enum SaveErrorKind : uint16_t { kSaveErrorNone = 0, kSaveErrorNoData = 1, kSaveErrorFailed = 4 };

struct SAVE_WRITE_PARAM {
    uint8_t slotKind = 0;
    uint8_t confirm = 1;
    uint16_t slotNumber = 0;
    const void* data = nullptr;
    uint32_t size = 0;
    const char* caption = nullptr;
    const void* image = nullptr;
    const char* subcaption = nullptr;
    const char* detail = nullptr;
    void* context = nullptr;
    SaveRequestCallback callback = nullptr;
};
struct SAVE_READ_PARAM {
    uint8_t slotKind = 0;
    uint8_t confirm = 1;
    uint16_t slotNumber = 0;
    void* reserved = nullptr;
    uint32_t reservedSize = 0;
    uint8_t reportErrors = 1;
    void* context = nullptr;
    SaveRequestCallback callback = nullptr;
};
struct SAVE_DELETE_PARAM {
    uint8_t slotKind = 0;
    uint8_t confirm = 1;
    uint16_t slotNumber = 0;
    void* context = nullptr;
    SaveRequestCallback callback = nullptr;
};
struct SAVE_SLOT_PRESENCE {
    uint8_t system;
    uint8_t autosave;
    uint8_t user[kSaveUserSlots];
};
struct SAVE_LIST_PARAM {
    uint8_t reserved[8] = {};
    SAVE_SLOT_PRESENCE* presence = nullptr;
    void* context = nullptr;
    SaveRequestCallback callback = nullptr;
};
static_assert(sizeof(SAVE_WRITE_PARAM) <= sizeof(SAVE_REQUEST::inlineParam));

// The error kind of a request, in a record the size of a SAVE_RESULT.
struct SAVE_ERROR_KIND {
    uint16_t kind = kSaveErrorNone;
    uint8_t zeros[14] = {};
};
static_assert(sizeof(SAVE_ERROR_KIND) == sizeof(SAVE_RESULT));

struct SAVE_DIALOG_ANSWER {
    uint32_t answer = 0;  // 0 open, 1 a slot was chosen, 2 cancelled, 3 closed, 4 failed
    char slotName[32] = {};
};

class ISaveDataDialog {
public:
    virtual bool Open(const SAVE_DIALOG_PARAM& param) = 0;
    virtual void Update(const SAVE_DIALOG_PARAM& param) = 0;
    virtual void Close(const SAVE_DIALOG_PARAM& param) = 0;
    // which 0: the progress (0 to 1) at `pointer` (a float); which 1: `value` 1 when the operation
    // failed, 0 when it succeeded; which 2: the operation's SAVE_RESULT at `pointer`.
    virtual void SetValue(int32_t which, const void* pointer, uint32_t value) = 0;
    virtual void GetAnswer(SAVE_DIALOG_ANSWER& answer) { answer = {}; }

protected:
    ~ISaveDataDialog() = default;
};

// The Windows form: a failed outcome becomes a warning box ("ErrorCode_SaveLoad_SaveError" for
// saves, "ErrorCode_SaveLoad_LoadError" otherwise) and the answer "failed".
class CSaveDataDialogWin final : public ISaveDataDialog {
public:
    bool Open(const SAVE_DIALOG_PARAM& param) override;
    void Update(const SAVE_DIALOG_PARAM& param) override;
    void Close(const SAVE_DIALOG_PARAM&) override {}
    void SetValue(int32_t which, const void* pointer, uint32_t value) override;
    void GetAnswer(SAVE_DIALOG_ANSWER& answer) override { answer = m_answer; }

private:
    SAVE_DIALOG_ANSWER m_answer;
    SAVE_RESULT m_result;
    uint32_t m_flags = 0;
};
CSaveDataDialogWin& GetSaveDataDialogWin();

struct SAVE_REQUEST_MANAGER_INIT {
    varo::CSaveManager* files = nullptr;  // the file handles over the storage controllers
    ISaveDataDialog* dialog = nullptr;
    uint8_t allocatorId = 7;  // the manager object
    uint8_t bufferAllocatorId = 6;  // load buffers
};

class CSaveRequestManager {
public:
    // A failing save of error kind "failed" is reported and run again at most this often in all.
    static constexpr uint8_t kMaxSaveRuns = 2;

    static bool Init(const SAVE_REQUEST_MANAGER_INIT& init);
    static void Term();
    static bool IsCreated();
    // The file-handle step, then every running request.
    static void Update();

    static uint32_t RequestSave(const SAVE_WRITE_PARAM& param, bool silent);
    static uint32_t RequestLoad(const SAVE_READ_PARAM& param, bool silent);
    static uint32_t RequestDelete(const SAVE_DELETE_PARAM& param, bool silent);
    static uint32_t RequestSlotList(const SAVE_LIST_PARAM& param);

    static uint32_t GetRequestState(uint32_t id);
    static bool GetRequestError(uint32_t id, SAVE_ERROR_KIND* out);
    // The request's result (code and words).
    static bool GetRequestResult(uint32_t id, SAVE_RESULT* out);
    // A succeeded load's buffer, still owned by the request.
    static bool GetLoadedData(uint32_t id, const void*& data, uint32_t& size);
    static void ReleaseRequest(uint32_t id);
    // One stderr line for a save slot refused when it was read (a load screen's row, a load):
    // the slot's file in the save folder and why. `why` says what was wrong with bytes that were
    // read whole; null takes the reason from the file (missing, empty or unreadable). Nothing for
    // an unknown request.
    static void ReportRefusedSlot(uint32_t id, const char* why);
    static bool IsAnyRequestRunning();

    // The slot name of a kind and number (empty for an unknown kind).
    static void MakeSlotName(uint8_t kind, uint32_t number, char (&name)[128]);

    uint8_t m_allocatorId = 0;
    uint8_t m_bufferAllocatorId = 0;
    varo::CSaveManager* m_pFiles = nullptr;
    ISaveDataDialog* m_pDialog = nullptr;
    uint8_t m_dialogArea[256] = {};
    void* m_pDialogBuffer[2] = {};
    uint32_t m_dialogBufferSize[2] = {};
};

// The error kind of a result code: 0 none; -2 (nothing to delete) or 9 (file not found) no data;
// anything else failed.
uint16_t GetSaveErrorKind(int32_t code);

}  // namespace vesk

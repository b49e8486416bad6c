// CSaveManager: the engine save manager. Its four request slots (write a save file, read one,
// list the stored files): a constructed slot and a reset slot are equal, every field at its free
// value, and the parameter pointer always points at the slot's own inline block; resetting frees
// nothing. Its save file handles (at most 4 open): each runs one operation at a time through the
// current save controller, stepped once per frame by Update; a handle is idle between them.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/save/save_controller.h"

namespace varo {

class CSaveManager {
public:
    static constexpr uint32_t kRequestSlotCount = 4;
    static constexpr uint32_t kListedNameCount = 34;

    struct RequestSlot {
        // What the save-data dialog is handed whole.
        struct DialogParam {
            uint32_t flags;  // the kind flags; bit 16: not confirmed; bit 28: the result is an error
            uint8_t slotKind;
            char slotName[32];
            const char (*slotList)[32];  // the request's slot list
            uint32_t slotCount;
            char proposedName[32];  // a new slot the dialog may offer; empty when none
            const void* image;
            void* buffer;  // the manager's dialog buffer
            uint32_t bufferSize;
            uint32_t reserved;
            SAVE_RESULT result;
            void* context;  // the caller's
        };

        using StepFn = void (*)(CSaveManager* manager, RequestSlot* slot);

        uint32_t requestId;  // 0 = slot free
        uint32_t state;  // 0 idle, 1 running, 2 success, 3 and 4 finished otherwise
        uint32_t kindFlags;  // 1 write, 2 read, 8 list
        uint8_t silent;
        alignas(8) uint8_t inlineParam[72];
        void* param;  // the block in use
        void* readBuffer;
        uint32_t dataSize;
        uint32_t storageHandle;
        DialogParam dialog;
        StepFn step;
        uint32_t progress[6];
        char fileName[128];
        char listedNames[kListedNameCount][32];
        uint32_t listedNameCount;
        SAVE_RESULT result;  // the save controller's report
        uint8_t loadOption;  // report errors (a load may clear it)
        uint8_t runCount;  // runs of a save that failed and was run again

        RequestSlot();
        void Reset();
        int32_t GetResultCode() const;
    };

    // One open save file handle, keyed by its handle number.
    struct HandleData {
        static constexpr uint32_t kFileNameSize = 64;
        enum State : uint8_t { kIdle = 0, kWriting = 1, kReading = 2 };

        SaveFileRecord* file = nullptr;  // the controller's open file while an operation runs
        uint32_t handle = 0;
        char fileName[kFileNameSize] = "data.bin";
        void* data = nullptr;
        uint32_t size = 0;
        uint32_t option = 0;
        uint8_t state = kIdle;
        uint8_t ownsData = 0;
        uint8_t error = 0;
        uint8_t result[kSaveResultSize] = {};

        static constexpr auto kListKey = &HandleData::handle;
        // The list's release step: Close has already let go of everything.
        void Release() {}
    };
    using HandleList = CListData<HandleData, unsigned int, CListDataMemory<1>,
                                 CListDataResBaseIF<HandleData, unsigned int, 1>>;
    static constexpr uint32_t kHandleCapacity = 4;
    static constexpr uint32_t kMaxControllers = 8;

    // Frees nothing when destroyed: the owner calls Term first (allocators may be gone at exit).
    CSaveManager() = default;

    // Keeps the allocator id (read buffers, and the handle list's memory) and the controllers
    // (at most kMaxControllers; entries may be null), makes controller 0 current and creates the
    // handle list. False when the list cannot be created.
    bool Init(uint8_t allocatorId, ISaveController* const* controllers, uint32_t count);
    // Closes every handle and releases the list.
    void Term();

    // A new idle handle named "data.bin"; 0 when 4 are open or the manager is not set up.
    uint32_t CreateHandle();
    // Names the handle's file. False for an unknown or busy handle, or a name that does not fit.
    bool SetFileName(uint32_t handle, const char* fileName);
    // Starts an asynchronous write or read on an idle handle. False (error flag set, the
    // controller's result kept) when the controller refuses; false without a change for an
    // unknown or busy handle. A read with no buffer gets one of the file's size from the
    // manager's memory area, which the handle then owns.
    bool StartWrite(uint32_t handle, const void* data, uint32_t size, uint32_t option);
    bool StartRead(uint32_t handle, void* buffer, uint32_t size, uint32_t option);
    // State 0, or no such handle.
    bool IsIdle(uint32_t handle) const;
    bool GetFileSize(uint32_t handle, uint32_t* size);
    // Copies min(size, length) bytes of an idle handle's data.
    bool CopyData(uint32_t handle, void* buffer, uint32_t length) const;
    bool GetResult(uint32_t handle, bool* error, uint8_t (&result)[kSaveResultSize]) const;
    // The controller's progress of the handle's running operation (false when it gives none).
    bool GetProgress(uint32_t handle, float& progress);
    // Ends a running operation, frees an owned buffer and forgets the handle.
    bool CloseHandle(uint32_t handle);
    bool SelectController(uint32_t index);
    void SetBusy(bool busy) { m_busy = busy ? 1 : 0; }
    // Steps every running operation once (main thread, once per frame).
    void Update();

    ISaveController* GetCurrentController() const {
        return m_controllerCount != 0 ? m_controllers[m_currentController] : nullptr;
    }
    uint32_t GetCurrentControllerIndex() const { return m_currentController; }
    uint32_t GetOpenHandleCount() const { return m_handles.GetCount(); }
    const HandleData* FindHandle(uint32_t handle) const {
        return handle ? m_handles.FindByKey(handle) : nullptr;
    }
    // Resets every slot (the manager's start-up).
    void InitRequestSlots();
    // Frees the slot's read buffer to the manager's allocator, then resets it.
    void ReleaseRequestSlot(uint32_t index);
    RequestSlot* GetRequestSlot(uint32_t index) {
        return index < kRequestSlotCount ? &m_slots[index] : nullptr;
    }
    void SetAllocatorId(uint8_t id) { m_allocatorId = id; }
    uint8_t GetAllocatorId() const { return m_allocatorId; }

private:
    HandleData* FindHandleData(uint32_t handle) { return handle ? m_handles.FindByKey(handle) : nullptr; }
    bool Begin(uint32_t handle, void* data, uint32_t size, uint32_t option, bool write);
    void FinishStep(HandleData& record, int32_t answer);
    void FreeOwnedData(HandleData& record);

    uint8_t m_allocatorId = 0;
    RequestSlot m_slots[kRequestSlotCount];
    ISaveController* m_controllers[kMaxControllers] = {};
    uint32_t m_controllerCount = 0;
    uint32_t m_currentController = 0;
    uint8_t m_busy = 0;
    uint32_t m_handleCounter = 0;
    HandleList m_handles;
};

}  // namespace varo

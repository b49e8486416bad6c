// ISaveController: the storage under the save request manager and its file handles. A slot is
// mounted (one at a time), its files are opened as file records, read or written whole by steps
// that answer kSaveStepDone, kSaveStepBusy or kSaveStepFailed, and closed; slots are listed and
// deleted. Every outcome is kept as a SAVE_RESULT (code 0: success). Main thread only.
#pragma once

#include <cstdint>

namespace varo {

inline constexpr int32_t kSaveStepDone = 0;
inline constexpr int32_t kSaveStepBusy = 1;
inline constexpr int32_t kSaveStepFailed = 2;
inline constexpr uint32_t kSaveResultSize = 16;
inline constexpr uint32_t kSaveSlotNameSize = 32;

// The outcome of a storage step, always copied whole: the code, then three words left 0.
struct SAVE_RESULT {
    int32_t code = 0;
    uint32_t words[3] = {};
};
static_assert(sizeof(SAVE_RESULT) == kSaveResultSize);

// A file of the mounted slot; its contents are the controller's.
struct SaveFileRecord {};

class ISaveController {
public:
    virtual bool Mount(const char* slot, bool forWriting, bool newSlot, void* info) = 0;
    virtual void Unmount() = 0;
    // Starts deleting every file of the slot.
    virtual bool DeleteSlot(const char* slot) = 0;
    // Each answers whether the outcome is ready.
    virtual bool GetMountResult(bool& failed, SAVE_RESULT& out) = 0;
    virtual bool IsUnmounted() = 0;
    virtual bool GetDeleteResult(bool& failed, SAVE_RESULT& out) = 0;
    // A file of the mounted slot; null when refused.
    virtual SaveFileRecord* OpenFile(const char* file, bool write) = 0;
    // Closes the record and sets the pointer to null.
    virtual void CloseFile(SaveFileRecord*& file) = 0;
    // Starts, then polls, a whole-file read or write.
    virtual int32_t ReadStep(SaveFileRecord*& file, void* buffer, uint32_t size, uint32_t mode) = 0;
    virtual int32_t WriteStep(SaveFileRecord*& file, const void* data, uint32_t size, uint32_t mode) = 0;
    // Lists the slots that exist into `names` (entries of kSaveSlotNameSize characters); 0 when
    // done, 2 when it must be called again next frame. Callers then call it once more as
    // (context, 1, scratch count, null) and repeat while that answers 1.
    virtual int32_t EnumerateSlots(void* names, uint32_t max, uint32_t& count, void* context) = 0;
    // Size of a file of the mounted slot.
    virtual bool GetFileSize(const char* file, uint32_t& size) = 0;
    virtual bool AllowsParallelWrites() { return true; }
    virtual bool GetProgress(SaveFileRecord* /*file*/, float& /*progress*/) { return false; }
    // The mode value handed back to the steps.
    virtual uint32_t GetFileMode() { return 1; }
    // Copies the last result (when out is not null); true when its code is not 0.
    virtual bool GetLastResult(SAVE_RESULT* out) = 0;

protected:
    ~ISaveController() = default;
};

}  // namespace varo

// ISaveController: what the save manager drives to read and write save files (the store
// platform's remote storage implements it). An operation is a non-zero 64-bit value the
// controller hands out; steps answer kSaveStepBusy while busy, kSaveStepFailed on failure and
// anything else when done. A read into no buffer makes the controller allocate one from the
// memory area the manager names; the manager frees it there (FreeToAllocator) when the handle
// closes, so no other allocator may supply it.
#pragma once

#include <cstdint>

namespace varo {

enum class SaveOperationKind : uint8_t { kWrite = 1, kRead = 2 };

inline constexpr int32_t kSaveStepBusy = 1;
inline constexpr int32_t kSaveStepFailed = 2;
inline constexpr uint32_t kSaveResultSize = 16;

class ISaveController {
public:
    virtual ~ISaveController() = default;
    // Starts an operation on the file; 0 when refused.
    virtual uint64_t BeginOperation(const char* fileName, SaveOperationKind kind) = 0;
    virtual int32_t StepWrite(uint64_t operation, const void* data, uint32_t size, uint32_t option) = 0;
    // *data null: allocate the buffer from memory area `allocatorId` and store it in *data, its
    // size in *size. Otherwise read at most *size bytes into *data and set *size to the count.
    virtual int32_t StepRead(uint64_t operation, void** data, uint32_t* size, uint32_t option,
                             uint8_t allocatorId) = 0;
    // Whether another write may be stepped in the frame in which one already was.
    virtual bool CanStartAnotherWrite() = 0;
    virtual void EndOperation(uint64_t operation) = 0;
    virtual bool GetFileSize(const char* fileName, uint32_t* size) = 0;
    // Writes the description of the operation's last failure (16 bytes, first an i32 code).
    virtual void DescribeFailure(uint64_t operation, uint8_t (&result)[kSaveResultSize]) = 0;
    // The storage state: enabled for the account, and available now.
    virtual bool IsStorageEnabled() = 0;
    virtual bool IsStorageAvailable() = 0;
};

}  // namespace varo

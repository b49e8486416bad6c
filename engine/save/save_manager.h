// CSaveManager: the engine save manager. For now its four request slots (write a save file,
// read one, list the stored files) and their set-up: a constructed slot and a reset slot are
// equal, every field at its free value, and the parameter pointer always points at the slot's
// own inline block. Resetting frees nothing: the manager frees a read buffer first.
#pragma once

#include <cstdint>

namespace varo {

class CSaveManager {
public:
    static constexpr uint32_t kRequestSlotCount = 4;
    static constexpr uint32_t kListedNameCount = 34;

    struct RequestSlot {
        // What the save-data dialog is handed whole.
        struct DialogParam {
            uint32_t mode;  // bit 0: the save error message, clear: the load error message
            uint8_t enabled;
            char text1[32];
            uint64_t value1;
            uint32_t value2;
            char text2[32];
            uint64_t value3;
            uint64_t value4;
            uint32_t value5;
            uint32_t value6;
            uint64_t value7;  // with value8: the 16 bytes the dialog reads
            uint64_t value8;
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
        uint8_t result[16];  // the save controller's report; first an i32 result code
        uint8_t loadOption;

        RequestSlot();
        void Reset();
        int32_t GetResultCode() const;
    };

    CSaveManager() = default;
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
    uint8_t m_allocatorId = 0;
    RequestSlot m_slots[kRequestSlotCount];
};

}  // namespace varo

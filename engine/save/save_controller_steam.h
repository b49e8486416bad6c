// CSaveControllerSteam: the save controller over the store platform's remote storage. A slot's
// files are the remote files "<slot>/<file>"; reads and writes are the platform's asynchronous
// calls, whose completions arrive in the platform's per-frame pump; each step keeps its outcome
// as a SAVE_RESULT (codes below, or the platform's result code of a failed call). One slot is
// mounted at a time, four files open at once. Nothing is retried here. Also the save services'
// start: the one CSaveManager over the installed controllers.
#pragma once

#include <cstdint>

#include "engine/save/save_controller.h"

namespace varo {

class CSaveManager;

class CSaveControllerSteam final : public ISaveController {
public:
    static constexpr int32_t kCodeAlreadyMounted = -1;
    static constexpr int32_t kCodeNothingToDelete = -2;
    static constexpr int32_t kCodeCannotOpen = -3;
    static constexpr int32_t kCodeReadNotStarted = -4;
    static constexpr int32_t kCodeWriteNotStarted = -5;
    static constexpr uint32_t kFileRecords = 4;

    struct Data : SaveFileRecord {
        char path[256] = {};
        void* readDestination = nullptr;
        const void* writeSource = nullptr;
        uint32_t size = 0;
        uint64_t readCall = 0;  // the pending call results; 0 none
        uint64_t writeCall = 0;
        uint8_t openedForWriting = 0;
        uint8_t inUse = 0;
        uint8_t busy = 0;
        uint8_t done = 0;
        SAVE_RESULT result;

        // Withdraws pending calls and clears every field.
        void Reset();
    };

    CSaveControllerSteam() = default;
    ~CSaveControllerSteam();
    CSaveControllerSteam(const CSaveControllerSteam&) = delete;
    CSaveControllerSteam& operator=(const CSaveControllerSteam&) = delete;

    bool Mount(const char* slot, bool forWriting, bool newSlot, void* info) override;
    void Unmount() override;
    bool DeleteSlot(const char* slot) override;
    bool GetMountResult(bool& failed, SAVE_RESULT& out) override;
    bool IsUnmounted() override { return m_mounted == 0; }
    bool GetDeleteResult(bool& failed, SAVE_RESULT& out) override;
    SaveFileRecord* OpenFile(const char* file, bool write) override;
    void CloseFile(SaveFileRecord*& file) override;
    int32_t ReadStep(SaveFileRecord*& file, void* buffer, uint32_t size, uint32_t mode) override;
    int32_t WriteStep(SaveFileRecord*& file, const void* data, uint32_t size, uint32_t mode) override;
    int32_t EnumerateSlots(void* names, uint32_t max, uint32_t& count, void* context) override;
    bool GetFileSize(const char* file, uint32_t& size) override;
    // Writes run one after another.
    bool AllowsParallelWrites() override { return false; }
    bool GetLastResult(SAVE_RESULT* out) override;

    const char* GetMountedSlot() const { return m_mounted != 0 ? m_slot : nullptr; }

private:
    char m_slot[kSaveSlotNameSize] = {};
    Data m_files[kFileRecords];
    uint8_t m_mounted = 0;
    SAVE_RESULT m_lastResult;
};

// The one store-platform controller, built on first use.
CSaveControllerSteam& GetSaveControllerSteam();

struct SAVE_SERVICES_DESC {
    ISaveController* const* controllers = nullptr;
    uint32_t controllerCount = 0;
    uint8_t allocatorId = 7;
};
// Creates the save manager with the controllers; false when it cannot be set up.
bool StartSaveServices(const SAVE_SERVICES_DESC& desc);
void EndSaveServices();
CSaveManager* GetSaveManager();  // null outside Start .. End

}  // namespace varo

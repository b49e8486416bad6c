// CSaveControllerSteam: the save controller over the store platform's remote storage (plat::store:
// files in the save folder, written whole through a temporary file). Every step completes at
// once; a missing file or a refused write is a failure whose code DescribeFailure gives. At most
// kMaxOperations run at once. CUserAchievementControllerSteam: achievements posted to the store
// platform's stats, stored right away. The save services start: the one CSaveManager.
#pragma once

#include <cstdint>

#include "engine/save/save_controller.h"

namespace varo {

class CSaveManager;

class CSaveControllerSteam final : public ISaveController {
public:
    static constexpr uint32_t kMaxOperations = 8;
    static constexpr int32_t kFailureNone = 0;
    static constexpr int32_t kFailureMissing = 1;
    static constexpr int32_t kFailureWrite = 2;
    static constexpr int32_t kFailureMemory = 3;

    uint64_t BeginOperation(const char* fileName, SaveOperationKind kind) override;
    int32_t StepWrite(uint64_t operation, const void* data, uint32_t size, uint32_t option) override;
    int32_t StepRead(uint64_t operation, void** data, uint32_t* size, uint32_t option,
                     uint8_t allocatorId) override;
    bool CanStartAnotherWrite() override { return true; }
    void EndOperation(uint64_t operation) override;
    bool GetFileSize(const char* fileName, uint32_t* size) override;
    void DescribeFailure(uint64_t operation, uint8_t (&result)[kSaveResultSize]) override;
    bool IsStorageEnabled() override;
    bool IsStorageAvailable() override;

private:
    struct Operation {
        uint64_t id = 0;
        char name[64] = {};
        SaveOperationKind kind = SaveOperationKind::kWrite;
        int32_t failure = 0;
    };
    Operation* Find(uint64_t operation);

    Operation m_operations[kMaxOperations];
    uint64_t m_nextId = 1;
};

class CUserAchievementControllerSteam {
public:
    // Marks the achievement and stores the stats; false when the store refuses.
    bool Unlock(const char* name);
    bool IsUnlocked(const char* name);
};

// The published achievement controller (null before the platform start-up).
void SetAchievementController(CUserAchievementControllerSteam* controller);
CUserAchievementControllerSteam* GetAchievementController();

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

// The remote-storage save controller, the achievement controller and the save services start.
#include "engine/save/save_controller_steam.h"

#include <cstring>

#include "engine/foundation/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/save/save_manager.h"
#include "platform/store/store.h"

namespace varo {

namespace save_controller_steam_detail {
CUserAchievementControllerSteam* g_achievementController = nullptr;
CSaveManager g_saveServicesManager;
bool g_saveServicesStarted = false;

// The store layer reads its stats file on first use and skips or keeps damaged lines as they
// are; it cannot report them itself, so the achievement calls do, once for each read.
void ReportStatsFileDamage() {
    plat::store::StatsFileFault fault;
    if (!plat::store::TakeStatsFileFault(&fault)) return;
    ReportBadData({fault.path.c_str(), fault.offset, "stats line"}, "%s (%u damaged line(s))", fault.what,
                  fault.damagedLines);
}
}  // namespace save_controller_steam_detail

using namespace save_controller_steam_detail;

CSaveControllerSteam::Operation* CSaveControllerSteam::Find(uint64_t operation) {
    for (Operation& entry : m_operations) {
        if (operation != 0 && entry.id == operation) return &entry;
    }
    return nullptr;
}

uint64_t CSaveControllerSteam::BeginOperation(const char* fileName, SaveOperationKind kind) {
    if (fileName == nullptr || fileName[0] == '\0' || std::strlen(fileName) >= sizeof(Operation::name))
        return 0;
    for (Operation& entry : m_operations) {
        if (entry.id != 0) continue;
        entry = {};
        entry.id = m_nextId++;
        std::memcpy(entry.name, fileName, std::strlen(fileName) + 1);
        entry.kind = kind;
        return entry.id;
    }
    return 0;
}

int32_t CSaveControllerSteam::StepWrite(uint64_t operation, const void* data, uint32_t size, uint32_t) {
    Operation* entry = Find(operation);
    if (entry == nullptr || entry->kind != SaveOperationKind::kWrite) return kSaveStepFailed;
    if (!plat::store::RemoteWrite(entry->name, data, size)) {
        entry->failure = kFailureWrite;
        return kSaveStepFailed;
    }
    return 0;
}

int32_t CSaveControllerSteam::StepRead(uint64_t operation, void** data, uint32_t* size, uint32_t,
                                       uint8_t allocatorId) {
    Operation* entry = Find(operation);
    if (entry == nullptr || entry->kind != SaveOperationKind::kRead || data == nullptr || size == nullptr)
        return kSaveStepFailed;
    const int32_t stored = plat::store::RemoteSize(entry->name);
    if (stored < 0) {
        entry->failure = kFailureMissing;
        return kSaveStepFailed;
    }
    if (*data == nullptr) {
        void* buffer =
            AllocateFromAllocator(stored != 0 ? static_cast<uint32_t>(stored) : 1, allocatorId, {16, 0});
        if (buffer == nullptr) {
            entry->failure = kFailureMemory;
            return kSaveStepFailed;
        }
        const int32_t read = plat::store::RemoteRead(entry->name, buffer, static_cast<uint32_t>(stored));
        if (read < 0) {
            FreeToAllocator(buffer, allocatorId);
            entry->failure = kFailureMissing;
            return kSaveStepFailed;
        }
        *data = buffer;
        *size = static_cast<uint32_t>(read);
        return 0;
    }
    const int32_t read = plat::store::RemoteRead(entry->name, *data, *size);
    if (read < 0) {
        entry->failure = kFailureMissing;
        return kSaveStepFailed;
    }
    *size = static_cast<uint32_t>(read);
    return 0;
}

void CSaveControllerSteam::EndOperation(uint64_t operation) {
    if (Operation* entry = Find(operation)) *entry = {};
}

bool CSaveControllerSteam::GetFileSize(const char* fileName, uint32_t* size) {
    const int32_t stored = plat::store::RemoteSize(fileName);
    if (stored < 0 || size == nullptr) return false;
    *size = static_cast<uint32_t>(stored);
    return true;
}

void CSaveControllerSteam::DescribeFailure(uint64_t operation, uint8_t (&result)[kSaveResultSize]) {
    std::memset(result, 0, sizeof result);
    const Operation* entry = Find(operation);
    const int32_t code = entry != nullptr ? entry->failure : kFailureMissing;
    std::memcpy(result, &code, sizeof code);
}

bool CSaveControllerSteam::IsStorageEnabled() {
    return plat::store::IsStoreStarted();
}

bool CSaveControllerSteam::IsStorageAvailable() {
    return plat::store::IsStoreStarted();
}

bool CUserAchievementControllerSteam::Unlock(const char* name) {
    const bool unlocked = plat::store::SetAchievement(name) && plat::store::StoreStats();
    ReportStatsFileDamage();
    return unlocked;
}

bool CUserAchievementControllerSteam::IsUnlocked(const char* name) {
    bool achieved = false;
    const bool known = plat::store::GetAchievement(name, &achieved);
    ReportStatsFileDamage();
    return known && achieved;
}

void SetAchievementController(CUserAchievementControllerSteam* controller) {
    g_achievementController = controller;
}

CUserAchievementControllerSteam* GetAchievementController() {
    return g_achievementController;
}

bool StartSaveServices(const SAVE_SERVICES_DESC& desc) {
    EndSaveServices();
    if (desc.controllers == nullptr || desc.controllerCount == 0) return false;
    g_saveServicesManager.InitRequestSlots();
    g_saveServicesStarted =
        g_saveServicesManager.Init(desc.allocatorId, desc.controllers, desc.controllerCount);
    return g_saveServicesStarted;
}

void EndSaveServices() {
    if (g_saveServicesStarted) g_saveServicesManager.Term();
    g_saveServicesStarted = false;
}

CSaveManager* GetSaveManager() {
    return g_saveServicesStarted ? &g_saveServicesManager : nullptr;
}

}  // namespace varo

// The install job and the published store dialog. The job writes only its private copy; the
// main thread copies it out after WaitJob said the job is not running.
#include "engine/app/store_dialog.h"

#include "engine/runtime/job_manager.h"

namespace varo {
namespace store_dialog_detail {
INSTALL_STATUS g_publicStatus{};
INSTALL_STATUS g_jobStatus{};
uint32_t g_installJob = 0;
IStoreDialog* g_storeDialog = nullptr;

void InstallJob(uint64_t) {
    g_jobStatus = INSTALL_STATUS{1, 1.0f, 0};
}
}  // namespace store_dialog_detail

using namespace store_dialog_detail;

bool StartInstallManager() {
    g_publicStatus.state = 1;
    g_publicStatus.extra = 0;
    // A second start keeps the job it has: a new one would leave the first posted and undeleted.
    if (g_installJob == 0) g_installJob = GetJobController().CreateJob(&InstallJob, "CInstallManager", 0, 0);
    return true;
}

void UpdateInstallManager() {
    IJobController& jobs = GetJobController();
    if (g_installJob == 0 || !jobs.WaitJob(g_installJob, false)) return;
    g_publicStatus = g_jobStatus;
    jobs.PostJob(g_installJob, 0, 0);
}

void StopInstallManager() {
    if (g_installJob == 0) return;
    IJobController& jobs = GetJobController();
    jobs.WaitJob(g_installJob, true);
    jobs.DeleteJob(g_installJob);
    g_installJob = 0;
}

uint32_t GetInstallManagerJob() {
    return g_installJob;
}

INSTALL_STATUS GetInstallStatus() {
    return g_publicStatus;
}

void SetStoreDialog(IStoreDialog* dialog) {
    g_storeDialog = dialog;
}
void ClearStoreDialog() {
    g_storeDialog = nullptr;
}
IStoreDialog* GetStoreDialog() {
    return g_storeDialog;
}
bool OpenStoreDialog() {
    return g_storeDialog != nullptr && g_storeDialog->Open();
}
bool UpdateStoreDialog(float seconds) {
    return g_storeDialog != nullptr && g_storeDialog->Update(seconds);
}
bool IsStoreDialogOpen() {
    return g_storeDialog != nullptr && g_storeDialog->IsOpen();
}

}  // namespace varo

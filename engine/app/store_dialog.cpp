// The install job and the published store dialog. The job writes only its private copy; the
// main thread copies it out after WaitJob said the job is not running.
#include "engine/app/store_dialog.h"

#include "engine/runtime/job_manager.h"

namespace varo {
namespace store_dialog_detail {
INSTALL_INFO g_publicInfo{};
INSTALL_INFO g_jobInfo{};
uint32_t g_installJob = 0;
IStoreDialog* g_storeDialog = nullptr;
}  // namespace store_dialog_detail

using namespace store_dialog_detail;

void InstallJobBody(uint64_t) {
    g_jobInfo = INSTALL_INFO{1, 0, 1.0f, 0};
}

uint32_t PublishInstallInfo() {
    g_publicInfo = g_jobInfo;
    return g_publicInfo.code;
}

bool StartInstallJob() {
    IJobController& jobs = GetJobController();
    if (g_installJob != 0) jobs.WaitJob(g_installJob, true);
    g_jobInfo = INSTALL_INFO{1, 0, 0.0f, 0};
    g_publicInfo = g_jobInfo;
    if (g_installJob == 0) {
        g_installJob = jobs.CreateJob(&InstallJobBody, "CInstallManager", 0, 0);
        // Re-posted every frame and only four stores long: waking a worker for it each frame
        // cost the frame thread more than the run (the published record is the same).
        jobs.SetJobRunsAtPost(g_installJob);
    }
    return true;
}

void PollInstallJob() {
    IJobController& jobs = GetJobController();
    if (g_installJob == 0 || !jobs.WaitJob(g_installJob, false)) return;
    PublishInstallInfo();
    jobs.PostJob(g_installJob, 0, 0);
}

bool FinishInstallJob() {
    if (g_installJob == 0) return false;
    IJobController& jobs = GetJobController();
    jobs.WaitJob(g_installJob, true);
    const bool deleted = jobs.DeleteJob(g_installJob);
    g_installJob = 0;
    return deleted;
}

uint32_t GetInstallManagerJob() {
    return g_installJob;
}

const INSTALL_INFO& GetInstallInfo() {
    return g_publicInfo;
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

// Two small services the menus poll. The install status: on this platform everything is always
// installed, and a job (run once per frame while idle) says so into a private copy that is
// published between frames, so the public record is at most one frame old. The store dialog:
// the store platform's overlay on the game's store page, published by the platform start-up and
// advanced by the frame loop; without a published dialog every call answers false.
#pragma once

#include <cstdint>

namespace varo {

// The install progress record.
struct INSTALL_INFO {
    uint8_t ready;  // 1 once the job has been started
    uint8_t second;  // always 0 here
    float progress;  // 0.0 when started, 1.0 once the job has run
    uint32_t code;  // result code, always 0 here
};

// Resets both copies to {1, 0, 0.0, 0} and creates the "CInstallManager" job (priority 0, all
// workers). A job that already exists is kept (waited for first, so the reset never races its
// run): a new one would leave the first posted and undeleted. True even when the job table is
// full (no job then; the published copy keeps its start values).
bool StartInstallJob();
// The install job's id (0: none).
uint32_t GetInstallManagerJob();
// The job's body: the working copy becomes {1, 0, 1.0, 0}.
void InstallJobBody(uint64_t argument);
// Copies the working record into the published one; answers the code.
uint32_t PublishInstallInfo();
// Once per frame: when the job is idle, publish its copy and post it again.
void PollInstallJob();
// Waits for the job, deletes it and forgets its id; the deletion's answer (false for no job).
bool FinishInstallJob();
// The published copy.
const INSTALL_INFO& GetInstallInfo();

class IStoreDialog {
public:
    virtual ~IStoreDialog() = default;
    virtual bool Open() = 0;
    // False while the dialog stays open and the overlay is still shown.
    virtual bool Update(float seconds) = 0;
    virtual bool IsOpen() = 0;
};

void SetStoreDialog(IStoreDialog* dialog);
void ClearStoreDialog();
IStoreDialog* GetStoreDialog();
bool OpenStoreDialog();
bool UpdateStoreDialog(float seconds);
bool IsStoreDialogOpen();

}  // namespace varo

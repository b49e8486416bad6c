// Two small services the menus poll. The install status: on this platform everything is always
// installed, and a job (run once per frame while idle) says so into a private copy that is
// published between frames, so the public record is at most one frame old. The store dialog:
// the store platform's overlay on the game's store page, published by the platform start-up and
// advanced by the frame loop; without a published dialog every call answers false.
#pragma once

#include <cstdint>

namespace varo {

struct INSTALL_STATUS {
    uint16_t state;  // 1 = installed
    float progress;  // 1.0 = complete
    uint32_t extra;
};

// Publishes {state 1, extra 0} and creates the "CInstallManager" job (priority 0, all workers);
// a job that already exists is kept. True even when the job table is full (no job then).
bool StartInstallManager();
// The install job's id (0: none).
uint32_t GetInstallManagerJob();
// Once per frame: when the job is idle, publish its copy and post it again.
void UpdateInstallManager();
// Waits for the job, deletes it and forgets its id.
void StopInstallManager();
INSTALL_STATUS GetInstallStatus();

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

// The play controller: the game's save-data requests as the scenes see them. Two request slots
// (pending while non-zero), an error byte with its error record, and the play-data snapshot flag
// that a snapshot of the play data sets. This is the part the scene flow polls; the requests'
// file work belongs to the save flow. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct PlayController {
    static constexpr uint32_t kRequestSlots = 2;
    uint32_t requests[kRequestSlots] = {};  // request kind while pending, 0 when idle
    uint8_t error = 0;
    uint32_t errorRecord = 0;
    uint8_t snapshotHeld = 0;
};

PlayController& GetPlayController();
// True while either request slot is pending.
bool IsPlayControllerBusy();
// Clears the error byte and its record.
void ClearPlayControllerError();
// Starts a system-save request (kind 0 at the main scene's start, 1 at the title); false when
// both slots are taken. The request is finished by the controller's next step.
bool StartSystemSaveRequest(uint32_t kind);
// Starts loading a save slot: a negative slot the auto-save, 0..31 a user slot; above 31 refused
// (false). A load that cannot find its data sets the error byte when it finishes; a finished
// load calls the field restart.
bool LoadSaveSlot(int32_t slot);
// The per-frame step: finished requests leave their slots.
void StepPlayController();
// The whole controller back to idle (the game managers' start and end).
void ResetPlayController();

}  // namespace vesk

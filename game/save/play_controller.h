// The play controller: the game's save-data requests as the scenes see them. It is a view of
// the run's save state (GameSaveControl), not a second copy: its two request slots are the save
// flow's slots (pending while they hold a request), its error byte is the slot use of the last
// request that failed, with the save flow's error record, and its snapshot flag is the save
// flow's snapshot-valid flag. Main thread only.
#pragma once

#include <cstdint>

#include "game/save/game_save_control.h"

namespace vesk {

struct PlayController {
    static constexpr uint32_t kRequestSlots = 2;
    explicit PlayController(GameSaveControl& state)
        : control(state),
          requests(state.slots),
          error(state.lastFailure),
          errorRecord(state.errorRecord),
          snapshotHeld(state.snapshotValid) {}
    PlayController(const PlayController&) = delete;
    PlayController& operator=(const PlayController&) = delete;

    GameSaveControl& control;
    SaveRequestSlot (&requests)[kRequestSlots];
    uint8_t& error;  // 0: no request failed since the last clear
    SAVE_ERROR_KIND*& errorRecord;
    uint8_t& snapshotHeld;
};
static_assert(PlayController::kRequestSlots == sizeof(GameSaveControl::slots) / sizeof(SaveRequestSlot));

PlayController& GetPlayController();
// True while either request slot holds a request (a finished game load holds its slot until
// the field applies it).
bool IsPlayControllerBusy();
// Clears the error byte and its record.
void ClearPlayControllerError();
// Starts a system-save request; false when both slots are taken or the request could not start.
// Kind 0 (the main scene's start) reads the stored system data quietly: a first run has none
// and keeps the defaults. Kind 1 (the title): the first of the run checks the stored system
// data, and a missing or unreadable one sets the error byte; every later one writes the live
// system data (after the title recreated it, read the patch notes or took the agreement).
bool StartSystemSaveRequest(uint32_t kind);
// Starts loading a save slot: a negative slot the auto-save, 0..31 a user slot; above 31 refused
// (false). A load that fails sets the error byte when it finishes; a load that succeeds restarts
// the field scene from the loaded game.
bool LoadSaveSlot(int32_t slot);
// A scan of the save slots: a slot-list request that fills `out` (auto-save, the user slots)
// when it runs. 0 when it could not start. The status is 1 while the scan runs (any other value
// once it ended, for good or not); the release frees the request.
uint32_t StartSaveSlotScan(SAVE_SLOT_PRESENCE* out);
uint32_t GetSaveSlotScanStatus(uint32_t scan);
void ReleaseSaveSlotScan(uint32_t scan);
// True when the scan found the auto-save or a user slot.
bool HasAnySave(const SAVE_SLOT_PRESENCE& presence);

// The per-frame step, after the save request manager's: a slot whose request the manager no
// longer holds (dropped without its completion) is freed and counted as failed, so that nobody
// waits on it for ever.
void StepPlayController();
// Back to idle as the game's managers start and end: the error, the snapshot flag and the
// pending load are cleared, and the next title request checks the system data again. Requests
// still running keep their slots (the manager is still using their buffers) and leave them when
// they finish.
void ResetPlayController();

}  // namespace vesk

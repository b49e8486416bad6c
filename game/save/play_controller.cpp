// The play controller over the run's save state (see play_controller.h).
#include "game/save/play_controller.h"

#include "engine/object/property/system_global_param.h"
#include "game/save/system_save_data.h"

namespace vesk {

namespace play_controller_detail {
// Whether the title's system data check ran this run: later title requests are writes.
bool g_titleChecked = false;
}  // namespace play_controller_detail

using namespace play_controller_detail;

PlayController& GetPlayController() {
    static PlayController view(GetGameSaveControl());
    return view;
}

bool IsPlayControllerBusy() {
    return IsAnySaveSlotBusy(GetGameSaveControl());
}

void ClearPlayControllerError() {
    ClearLastSaveFailure(GetGameSaveControl());
}

bool StartSystemSaveRequest(uint32_t kind) {
    GameSaveControl& control = GetGameSaveControl();
    if (kind == 0) return RequestLoadSystemData(control, false);
    if (g_titleChecked) {
        // The title's write keeps what the application runs with: 4K output and HDR.
        if (CSystemSaveData* system = GetSystemSaveDataPart()) {
            const varo::CSystemGlobalParam& display = varo::GetSystemGlobalParam();
            if (display.is4kMode) system->m_4kMode = true;
            if (display.isHdr) system->m_HDRMode = true;
        }
        return SaveSystemData(control);
    }
    if (!RequestLoadSystemData(control, true)) return false;
    g_titleChecked = true;
    return true;
}

bool LoadSaveSlot(int32_t slot) {
    if (slot > 31) return false;
    // The auto-save is one named slot, read directly like a user slot (a negative slot would ask
    // the platform's slot dialog instead).
    if (slot < 0) return RequestLoadGame(GetGameSaveControl(), 0, kSaveSlotAutosave);
    return RequestLoadGame(GetGameSaveControl(), slot, kSaveSlotUser);
}

uint32_t StartSaveSlotScan(SAVE_SLOT_PRESENCE* out) {
    if (out == nullptr) return 0;
    *out = {};
    SAVE_LIST_PARAM param;
    param.presence = out;
    return CSaveRequestManager::RequestSlotList(param);
}

uint32_t GetSaveSlotScanStatus(uint32_t scan) {
    return CSaveRequestManager::GetRequestState(scan);
}

void ReleaseSaveSlotScan(uint32_t scan) {
    if (scan != 0) CSaveRequestManager::ReleaseRequest(scan);
}

bool HasAnySave(const SAVE_SLOT_PRESENCE& presence) {
    if (presence.autosave != 0) return true;
    for (uint8_t user : presence.user) {
        if (user != 0) return true;
    }
    return false;
}

void StepPlayController() {
    GameSaveControl& control = GetGameSaveControl();
    for (SaveRequestSlot& slot : control.slots) {
        if (slot.requestId == 0) continue;
        // A finished game load keeps its slot, its request already released, until it is applied.
        if (slot.state == kSaveUseGameLoad && slot.buffer != nullptr) continue;
        if (CSaveRequestManager::GetRequestState(slot.requestId) != kSaveRequestFree) continue;
        control.lastFailure = slot.state;
        if (control.errorRecord != nullptr) {
            *control.errorRecord = {};
            control.errorRecord->kind = kSaveErrorFailed;
        }
        FreeSaveSlot(control, slot.requestId);
    }
}

void ResetPlayController() {
    GameSaveControl& control = GetGameSaveControl();
    ClearLastSaveFailure(control);
    control.snapshotValid = 0;
    control.pendingSlot = 0;
    control.pendingKind = 0;
    control.pendingSet = 0;
    g_titleChecked = false;
}

}  // namespace vesk

// The play controller's request slots and error state (see play_controller.h).
#include "game/save/play_controller.h"

namespace vesk {

namespace play_controller_detail {
PlayController g_controller;
constexpr uint32_t kLoadKind = 4;
}  // namespace play_controller_detail

PlayController& GetPlayController() {
    return play_controller_detail::g_controller;
}

bool IsPlayControllerBusy() {
    const PlayController& c = GetPlayController();
    return c.requests[0] != 0 || c.requests[1] != 0;
}

void ClearPlayControllerError() {
    PlayController& c = GetPlayController();
    c.error = 0;
    c.errorRecord = 0;
}

bool StartSystemSaveRequest(uint32_t kind) {
    PlayController& c = GetPlayController();
    for (uint32_t& slot : c.requests) {
        if (slot != 0) continue;
        slot = kind + 1;  // non-zero while pending, whatever the kind
        return true;
    }
    return false;
}

bool LoadSaveSlot(int32_t slot) {
    if (slot > 31) return false;
    PlayController& c = GetPlayController();
    for (uint32_t& request : c.requests) {
        if (request != 0) continue;
        request = play_controller_detail::kLoadKind + 1;
        return true;
    }
    return false;
}

void StepPlayController() {
    PlayController& c = GetPlayController();
    for (uint32_t& slot : c.requests) {
        // No save files are kept yet: a load finds no data and reports the error.
        if (slot == play_controller_detail::kLoadKind + 1) c.error = 1;
        slot = 0;
    }
}

void ResetPlayController() {
    GetPlayController() = PlayController{};
}

}  // namespace vesk

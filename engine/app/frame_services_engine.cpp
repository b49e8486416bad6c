// The engine's frame services (see frame_services_engine.h). The size lists are the screen
// settings' lists: mode 1 stands for the full-screen list, mode 0 for the window list.
#include "engine/app/frame_services_engine.h"

#include "engine/app/app_game_hooks.h"
#include "engine/save/steam_utility.h"

#include "engine/app/file_system_start.h"
#include "engine/app/screen_settings.h"
#include "engine/file/file_operate.h"
#include "engine/foundation/display_mode_list.h"
#include "engine/input/input_device_set.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/device/gpu_timer.h"
#include "engine/render/render_target.h"
#include "engine/render/device/window_unit.h"
#include "engine/movie/active_video_decoder.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_request.h"
#include "platform/gfx/gfx.h"

namespace varo {

namespace frame_services_engine_detail {
// Both size-list calls go through this one mapping, so a count and a later lookup by index refer
// to the same list.
uint8_t SizeListMode(bool fullScreen) {
    return fullScreen ? kScreenModeFullScreen : kScreenModeWindowed;
}
}  // namespace frame_services_engine_detail

void CEngineFrameServices::StoreStep() {
    if (IsPlatformInitialised()) RunPlatformFrame();
}

// The hook is optional. With none installed the answer is false, so the missing hook never holds
// back the end of the game.
bool CEngineFrameServices::IsSaveBusy() {
    const AppGameHooks& hooks = GetAppGameHooks();
    return hooks.saveRequestRunning != nullptr && hooks.saveRequestRunning();
}

// Before a window unit exists, the base class drains the plat::os messages instead, so a quit
// message is still noticed. False from either path means quit.
bool CEngineFrameServices::PumpMessages() {
    CDeviceUnitWin* unit = GetWindowUnit();
    return unit != nullptr ? unit->PumpMessages() : IFrameServices::PumpMessages();
}

// The file layer may not be started yet when a frame runs; its step is skipped until it reports
// itself initialised.
void CEngineFrameServices::UpdateFileSystem() {
    CCriFileOperate& files = GetStartedFileOperate();
    if (files.IsInitialized()) files.Update();
}

void CEngineFrameServices::UpdateScenes() {
    if (void (*step)() = GetAppGameHooks().sceneRequests) step();
}

bool CEngineFrameServices::IsGameWindowForeground() {
    return IsOwnWindowForeground();
}

bool CEngineFrameServices::TakeControllerDisconnected() {
    // The namespace qualifier is required: the bare name would find this member first, and the
    // call would recurse without end.
    return ::varo::TakeControllerDisconnected();
}

ScreenState* CEngineFrameServices::GetScreenState() {
    // Hands out the address of the screen settings' own state rather than a copy, so what the
    // frame loop writes through the pointer changes that state directly.
    return &varo::GetScreenState();
}

uint32_t CEngineFrameServices::GetScreenSizeCount(bool fullScreen) {
    // Without the qualifier this would pick the member of the same name. The mode byte converts
    // silently to bool, so it would compile and then recurse forever.
    return varo::GetScreenSizeCount(frame_services_engine_detail::SizeListMode(fullScreen));
}

ScreenSize CEngineFrameServices::GetScreenSize(bool fullScreen, uint32_t index) {
    DisplaySize size;
    // A failed lookup gives 0 x 0, so callers can tell it from a real entry by the zero size.
    if (!GetScreenSizeAt(frame_services_engine_detail::SizeListMode(fullScreen), static_cast<int32_t>(index),
                         &size))
        return {};
    return {size.width, size.height};
}

void CEngineFrameServices::RebuildScreenSizeLists() {
    RebuildDisplayModes();
}

namespace frame_services_engine_detail {
// Writes the device unit to *unit even when the result is null. A null result covers both no
// device and a device without display targets; a non-null one guarantees that *unit is usable.
RenderTarget* DisplayTargetZero(CDeviceUnitDX11** unit) {
    *unit = GetDeviceUnitDX11();
    if (*unit == nullptr || (*unit)->GetDisplayTargetCount() == 0) return nullptr;
    return (*unit)->GetDisplayTarget(0);
}
}  // namespace frame_services_engine_detail

bool CEngineFrameServices::IsSwapChainExclusive() {
    CDeviceUnitDX11* unit = nullptr;
    const RenderTarget* target = frame_services_engine_detail::DisplayTargetZero(&unit);
    // Testing the target is enough: it is non-null only when the unit is too.
    return target != nullptr && unit->IsFullScreen(target);
}

ScreenSize CEngineFrameServices::GetSwapChainSize() {
    CDeviceUnitDX11* unit = nullptr;
    const RenderTarget* target = frame_services_engine_detail::DisplayTargetZero(&unit);
    plat::gfx::SwapChainDesc desc;
    // The checks run left to right, so each pointer is tested before it is followed. A missing
    // target, a missing swap chain and a failed GetDesc all end in the same 0 x 0 answer.
    if (target == nullptr || target->swap == nullptr || target->swap->swapChain == nullptr ||
        plat::gfx::Failed(target->swap->swapChain->GetDesc(&desc)))
        return {};
    return {static_cast<uint16_t>(desc.mode.width), static_cast<uint16_t>(desc.mode.height)};
}

int32_t CEngineFrameServices::ApplyScreenRequest(uint8_t mode, int16_t sizeIndex, bool sameMode) {
    return ApplyScreenMode(mode, sizeIndex, sameMode);
}

void CEngineFrameServices::WriteScreenSettings(uint8_t mode, ScreenSize fullScreen, ScreenSize window) {
    // Both sizes are stored whichever mode is active, so saving in one mode keeps the size chosen
    // for the other.
    SCREEN_SETTINGS settings;
    settings.mode = mode;
    settings.fullScreenWidth = fullScreen.width;
    settings.fullScreenHeight = fullScreen.height;
    settings.windowWidth = window.width;
    settings.windowHeight = window.height;
    SaveScreenSettings(settings);
}

void CEngineFrameServices::NotifyOptionScreen(int32_t value) {
    if (void (*notify)(int32_t) = GetAppGameHooks().optionScreenMode) notify(value);
}

void CEngineFrameServices::OnFocusChanged(bool focused) {
    if (focused) {
        ResumeAllVideos();
    } else {
        PauseAllVideos();
    }
    // One request for every sound (nothing is queued before the sound manager is set up).
    if (focused) {
        GetSoundManager().ResumeAll();
    } else {
        GetSoundManager().PauseAll();
    }
}

void CEngineFrameServices::UpdateSound(float clampedFrameTime) {
    GetSoundManager().Update(clampedFrameTime);
    // Runs after the sound manager's step, so the hook sees the state that step left. The hook is
    // optional.
    if (GetAppGameHooks().afterSoundUpdate != nullptr) GetAppGameHooks().afterSoundUpdate();
}

// The order matters: the draw contexts must be finished before the present, or an incomplete frame
// could be shown, and the GPU timer is read only after the present. Without a device unit all
// three steps are skipped.
void FinishAndPresentFrame(bool limiting) {
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    if (unit == nullptr) return;
    unit->WaitFrameBeforePresent();
    PresentFrame(limiting ? 1u : 0u);
    ReadFrameGpuTimer();
}

void CEngineFrameServices::DeviceFinishAndPresent(bool limiting) {
    FinishAndPresentFrame(limiting);
}

void CEngineFrameServices::DeviceBeginDraw() {
    // Each device step looks the current unit up again instead of keeping a pointer, so the unit
    // may appear or go away between frames.
    if (CDeviceUnit* unit = GetCurrentDeviceUnit()) unit->BeginFrame();
}

void CEngineFrameServices::DeviceAfterPhase20() {
    if (CDeviceUnit* unit = GetCurrentDeviceUnit()) unit->AfterPhase20();
}

void CEngineFrameServices::DeviceKick() {
    // Ends the recording side of the frame. The draw kicked here is the one the next
    // DeviceFinishAndPresent waits for and presents.
    if (CDeviceUnit* unit = GetCurrentDeviceUnit()) unit->EndFrame();
}

}  // namespace varo

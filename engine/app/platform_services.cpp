// StartPlatformServices and the store-client watch thread.
#include "engine/app/platform_services.h"

#include <atomic>
#include <cctype>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/screen_settings.h"
#include "engine/app/store_dialog.h"
#include "engine/app/window_proc.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_device_set.h"
#include "engine/input/input_host.h"
#include "engine/input/pad_list.h"
#include "engine/render/device/compute_device.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/draw/draw_worker.h"
#include "engine/render/render_target.h"
#include "engine/render/screen_layout.h"
#include "engine/render/uniform_block_builder.h"
#include "engine/render/device/window_unit.h"
#include "engine/runtime/error_code.h"
#include "engine/save/save_controller_steam.h"
#include "engine/save/user_achievement_controller.h"
#include "platform/gfx/gfx_context.h"
#include "platform/os/process_list.h"
#include "platform/store/store.h"

namespace varo {

namespace platform_services_detail {

PLATFORM_SERVICES_HOOKS g_hooks;
// The pools before the contexts: a context releases its pool when it is destroyed, so the pools
// must outlive them.
CReuseUniformBlockBuilder g_builders[kDrawContextCount];
CDrawContext g_drawContexts[kDrawContextCount];
CComputeDeviceDX11 g_computeDevices[kDrawContextCount];
RenderTarget g_displayTargets[kDisplayTargetCount];
bool g_hdrOutput = false;

CUserAchievementControllerSteam g_achievementController;

std::thread g_watchThread;
std::atomic<bool> g_watchStop{false};
std::atomic<bool> g_watchRunning{false};
std::atomic<uint32_t> g_watchedClient{0};

bool SameModuleName(const std::string& a, const char* b) {
    const std::string other(b);
    if (a.size() != other.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(other[i])))
            return false;
    }
    return true;
}

uint32_t FindStoreClientProcess() {
    std::vector<uint32_t> ids(8192);
    const uint32_t count = plat::os::EnumerateProcesses(ids.data(), static_cast<uint32_t>(ids.size()));
    std::vector<std::string> modules;
    for (uint32_t i = 0; i < count; ++i) {
        if (!plat::os::GetProcessModuleNames(ids[i], &modules)) continue;
        const size_t limit = std::min<size_t>(modules.size(), 128);
        for (size_t m = 0; m < limit; ++m) {
            if (SameModuleName(modules[m], plat::store::kStoreClientModule)) return ids[i];
        }
    }
    return 0;
}

void WatchStoreClient() {
    const uint32_t client = FindStoreClientProcess();
    g_watchedClient.store(client);
    while (client != 0 && !g_watchStop.load()) {
        if (plat::os::WaitProcessEnd(client, 100) == 0) {
            ShowErrorCodeMessage("ErrorCode_Env_KillSteamClient"_h, true);
            break;
        }
    }
    g_watchRunning.store(false);
}

bool Fatal(uint32_t code) {
    ShowErrorCodeMessage(code, true);
    return false;
}

DisplaySize ChooseFullScreenSize(const SCREEN_SETTINGS& stored) {
    DisplaySize size{};
    if (stored.fullScreenWidth != 0 && stored.fullScreenHeight != 0) {
        FindNearestDisplaySize(GetFullscreenList(), {stored.fullScreenWidth, stored.fullScreenHeight}, &size);
    } else {
        FindLargestDisplaySize(GetFullscreenList(), &size);
    }
    return size;
}

DisplaySize ChooseWindowSize(const SCREEN_SETTINGS& stored) {
    DisplaySize wanted{1920, 1080};
    if (stored.windowWidth != 0 && stored.windowHeight != 0)
        wanted = {stored.windowWidth, stored.windowHeight};
    DisplaySize size{};
    FindNearestDisplaySize(GetWindowSizeList(), wanted, &size);
    return size;
}

// What the input devices need of the window and the render device.
class AppInputHost final : public IInputHost {
public:
    uint64_t GetGameWindow() const override { return varo::GetGameWindow(); }
    bool FindOutputByWindow(uint64_t window, InputDisplayOutput* out) const override {
        const RenderTarget* target = varo::FindOutputByWindow(window);
        if (target == nullptr) return false;
        if (out != nullptr) {
            const bool referenced = target->referenceWidth != 0 && target->referenceHeight != 0;
            out->logicalWidth = referenced ? target->referenceWidth : target->width;
            out->logicalHeight = referenced ? target->referenceHeight : target->height;
            out->outputWidth = target->width;
            out->outputHeight = target->height;
            out->layoutMode = target->scaleMode;
        }
        return true;
    }
    bool IsApplicationWindow(uint64_t window) const override {
        return window != 0 && (window == varo::GetGameWindow() || varo::FindOutputByWindow(window) != nullptr);
    }
    // The target's effective aspect against its display aspect (layout mode 1 doubles the
    // image's width, mode 2 both sides); 1 for an output without size.
    float CalcImageAspect(const InputDisplayOutput& output) const override {
        ScreenLayoutTarget layout;
        layout.width = output.outputWidth;
        layout.height = output.outputHeight;
        layout.referenceWidth = output.logicalWidth;
        layout.referenceHeight = output.logicalHeight;
        layout.scaleMode = output.layoutMode;
        return CalcScreenAspect(layout);
    }
    bool GetOutputFillFlag() const override { return false; }
    int32_t GetWheelCount() const override { return GetMouseWheelNotches(); }
};
AppInputHost g_inputHost;

bool StartInput(uint64_t window) {
    SetInputHost(&g_inputHost);
    SetupPadList(window);
    return InputDevicesStart();
}

}  // namespace platform_services_detail

using namespace platform_services_detail;

void SetPlatformServicesHooks(const PLATFORM_SERVICES_HOOKS& hooks) {
    g_hooks = hooks;
}

bool StartPlatformServices() {
    // 1: the stored screen settings (mode 2 and no sizes when nothing usable is stored).
    SCREEN_SETTINGS stored;
    stored.mode = kScreenModeFullScreen;
    LoadScreenSettings(&stored);
    const uint8_t mode = stored.mode < 3 ? stored.mode : kScreenModeFullScreen;

    // 2-3: the device unit.
    CDeviceUnitDX11* unit = GetDeviceUnitDX11();
    const bool initialised = unit == nullptr ? CreateDeviceUnit() != nullptr : unit->Init(1, 2, 3, 0);
    unit = GetDeviceUnitDX11();
    if (!initialised || unit == nullptr) return Fatal("ErrorCode_Init_DX11_InitBegin"_h);
    g_hdrOutput = unit->IsHdrCapable();
    unit->GetWindowUnitState().waitWhileMinimised = 0;
    // The program never reads the immediate context's record of calls: keep none, so a long run
    // does not grow it frame by frame (the calls still apply and count).
    if (plat::gfx::Context* immediate = unit->GetImmediateContext()) immediate->SetRecording(false);

    // 4-6: the draw contexts.
    for (uint32_t i = 0; i < kDrawContextCount; ++i) {
        CDrawContext& context = g_drawContexts[i];
        plat::gfx::Context* deferred = CreateRenderDeferredContext();
        if (!g_builders[i].Init()) return false;
        // The compute device dispatches on this context's deferred context; without it every
        // compute step of the frame (the exposure measurement, the light tiles) does nothing.
        g_computeDevices[i].Init(static_cast<uint8_t>(41 + 2 * i), 0, 0, deferred);
        context.SetWorkerIndex(static_cast<uint8_t>(i));
        // Each context owns its uniform block pool and starts it anew at each of its frames; a pool
        // never started anew would make a buffer for every new content.
        context.SetBuilder(&g_builders[i], 0, false);
        context.InitWorker(kDrawWorkerSettings[i].name, deferred, static_cast<uint8_t>(41 + 2 * i),
                           static_cast<uint8_t>(42 + 2 * i), &g_computeDevices[i]);
        context.SetThreadPriority(kDrawWorkerPriority);
        context.SetRebindKey("main"_h);
    }
    unit->SetDrawContexts(nullptr, 0, g_drawContexts, kDrawContextCount);

    // 7: the game window, placed on its monitor.
    WINDOW_DESC desc;
    desc.title = kGameWindowTitle;
    desc.width = kInitialClientWidth;
    desc.height = kInitialClientHeight;
    desc.procedure = &GameWindowProc;
    desc.style = kGameWindowStyle;
    desc.cursor = kArrowCursor;
    desc.brush = kWindowColorBrush;
    desc.icon = kGameWindowIcon;
    const uint64_t window = CreateWindowFromDesc(desc);
    if (window == 0) return false;
    SetGameWindow(window);

    // 8: the sizes.
    if (GetFullscreenList().count == 0 || GetWindowSizeList().count == 0)
        return Fatal("ErrorCode_Env_UnavailableDisplay"_h);
    const DisplaySize fullSize = ChooseFullScreenSize(stored);
    const DisplaySize windowSize = ChooseWindowSize(stored);
    const bool fullScreen = mode != kScreenModeWindowed && IsFullScreenAvailable();
    const DisplaySize backBuffer = fullScreen ? fullSize : windowSize;

    // 9-10: the display targets, handed to the device with their count.
    DisplayTargetParams params{};
    params.width = backBuffer.width;
    params.height = backBuffer.height;
    params.window = window;
    params.hdrOutput = g_hdrOutput ? 1 : 0;
    const bool targets = SetupDisplayTargets(g_displayTargets, params);
    unit->SetDisplayTargets(g_displayTargets, static_cast<uint8_t>(kDisplayTargetCount));
    if (!targets || !StartDeviceUnit()) return Fatal("ErrorCode_Init_DX11_InitEnd"_h);

    // 11: window size, position, visibility and the asked screen mode; the result is stored.
    ScreenState& screen = GetScreenState();
    screen.currentMode = kScreenModeWindowed;
    screen.fullScreenIndex = static_cast<int16_t>(FindScreenSizeIndex(kScreenModeFullScreen, fullSize));
    screen.windowIndex = static_cast<int16_t>(FindScreenSizeIndex(kScreenModeWindowed, windowSize));
    screen.requestedMode = kScreenModeNone;
    screen.requestedIndex = -1;
    SetWindowClientSize(window, windowSize.width, windowSize.height);
    if (mode == kScreenModeWindowed) CenterWindowOnMonitor();
    ShowAppWindow(window);
    if (fullScreen) RequestScreenMode(mode, screen.fullScreenIndex, false);
    SCREEN_SETTINGS result;
    result.mode = screen.currentMode;
    result.fullScreenWidth = fullSize.width;
    result.fullScreenHeight = fullSize.height;
    result.windowWidth = windowSize.width;
    result.windowHeight = windowSize.height;
    SaveScreenSettings(result);

    // 12: input.
    if (!StartInput(window)) return Fatal("ErrorCode_Init_InputUtility"_h);

    // 13-14: save services and achievements.
    ISaveController* controllers[1] = {&GetSaveControllerSteam()};
    SAVE_SERVICES_DESC save;
    save.controllers = controllers;
    save.controllerCount = 1;
    if (!StartSaveServices(save)) return Fatal("ErrorCode_Init_SaveUtility"_h);
    SetAchievementController(&g_achievementController);

    // 15: the store dialog the game made.
    if (g_hooks.storeDialog != nullptr) SetStoreDialog(g_hooks.storeDialog);

    // 16: the store-client watch.
    StartStoreClientWatch();
    return true;
}

void StopPlatformServices() {
    StopStoreClientWatch();
    EndSaveServices();
    SetAchievementController(nullptr);
    InputDevicesStop();
    ReleasePadList();
    SetInputHost(nullptr);
    ClearStoreDialog();
    for (CReuseUniformBlockBuilder& builder : g_builders) builder.Release();
}

CDrawContext* GetPlatformDrawContexts() {
    return g_drawContexts;
}

RenderTarget* GetPlatformDisplayTargets() {
    return g_displayTargets;
}

bool IsHdrOutputOn() {
    return g_hdrOutput;
}

bool StartStoreClientWatch() {
    StopStoreClientWatch();
    g_watchStop.store(false);
    g_watchedClient.store(0);
    g_watchRunning.store(true);
    g_watchThread = std::thread(&WatchStoreClient);
    return true;
}

void StopStoreClientWatch() {
    g_watchStop.store(true);
    if (g_watchThread.joinable()) g_watchThread.join();
    g_watchRunning.store(false);
}

bool IsStoreClientWatchRunning() {
    return g_watchRunning.load();
}

uint32_t GetWatchedStoreClient() {
    return g_watchedClient.load();
}

}  // namespace varo

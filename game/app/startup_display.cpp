// The main render targets, the display-target host, the letter box and the window close at
// start-up, and their releases in the teardown. Each release is safe on what was never made and
// safe twice.
#include "engine/app/app_init.h"
#include "engine/app/app_term.h"
#include "engine/app/window_proc.h"
#include "engine/foundation/hash.h"
#include "engine/render/device_unit.h"
#include "engine/render/main_render_target.h"
#include "engine/render/shader_library.h"
#include "engine/render/swap_down_sample.h"
#include "game/app/display_targets.h"
#include "game/app/startup_wiring.h"
#include "game/menu/draw_letter_box.h"
#include "game/menu/map_render_target.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_global_params.h"

namespace vesk {
using varo::operator""_h;

namespace startup_display_detail {
// A title-bar close asks the player through the end window instead of ending at once.
bool OpenEndWindowOnClose() {
    return OpenEndWindow(0);
}
}  // namespace startup_display_detail

bool ShaderLibraryStartStep() {
    if (varo::GetShaderLibrary() == nullptr) varo::SetShaderLibrary(&varo::GetStaticShaderLibrary());
    varo::SetErrorShaderIndex(varo::FindShaderEffect("Error"_h));
    const uint16_t direct = varo::FindShaderEffect("2d_direct"_h);
    const uint16_t bt2020 = varo::FindShaderEffect("2d_bt2020_direct"_h);
    if (!varo::SetupSwapDownSampleRenderer(direct, bt2020)) return false;
    varo::SetDrawKickAllowed(true);
    // The screen pass is ready: the three draw contexts record in parallel from now on, and
    // each kick is no longer waited for at once.
    varo::SetParallelRecording(true);
    return true;
}

bool LetterBoxStartStep() {
    return CreateDrawLetterBox(varo::GetAppRootObject()) != nullptr;
}

bool MapRenderTargetStartStep() {
    const CMenuGlobalParam& param = GetMenuGlobalParam();
    const bool made = CreateMapRenderTarget(param.mapMenuRenderTargetWidth, param.mapMenuRenderTargetHeight);
    varo::SetWindowCloseHook(&startup_display_detail::OpenEndWindowOnClose);
    return made;
}

bool MainRenderTargetStartStep() {
    if (!varo::CreateMainRenderTarget()) return false;
    SetDisplayTargetHost(&GetDeviceDisplayTargetHost());
    return true;
}

void RenderTargetRecordTermStep() {
    const varo::WindowCloseHookFn previous = varo::SetWindowCloseHook(nullptr);
    if (previous != &startup_display_detail::OpenEndWindowOnClose)
        varo::SetWindowCloseHook(previous);  // not ours
    ReleaseMapRenderTarget();
}

void RenderDeviceTermStep() {
    if (GetDisplayTargetHost() == &GetDeviceDisplayTargetHost()) SetDisplayTargetHost(nullptr);
    varo::ReleaseMainRenderTarget();
    varo::ReleaseSwapDownSampleRenderer();
    varo::SetParallelRecording(false);
}

void InstallDisplayStartup() {
    varo::SetAppInitStep("ShaderLibrary", &ShaderLibraryStartStep);
    varo::SetAppInitStep("LetterBox", &LetterBoxStartStep);
    varo::SetAppInitStep("MapRenderTarget", &MapRenderTargetStartStep);
    varo::SetAppInitStep("MainRenderTarget", &MainRenderTargetStartStep);
    varo::SetAppTermStep("RenderTargetRecord", &RenderTargetRecordTermStep);
    varo::SetAppTermStep("RenderDevice", &RenderDeviceTermStep);
}

}  // namespace vesk

// The display-target host, the letter box, the map target and the window close at start-up, and
// their releases in the teardown. Each release is safe on what was never made and safe twice.
#include "engine/app/app_init.h"
#include "engine/app/window_proc.h"
#include "engine/render/main_render_target.h"
#include "game/app/display_targets.h"
#include "game/app/startup_wiring.h"
#include "game/menu/windows/draw_letter_box.h"
#include "game/menu/map/map_render_target.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_global_params.h"

namespace vesk {

namespace startup_display_detail {
// A title-bar close asks the player through the end window instead of ending at once.
bool OpenEndWindowOnClose() {
    return OpenEndWindow(0);
}
}  // namespace startup_display_detail

bool LetterBoxStartStep() {
    return CreateDrawLetterBox(varo::GetAppRootObject()) != nullptr;
}

bool MapRenderTargetStartStep() {
    const CMenuGlobalParam& param = GetMenuGlobalParam();
    const bool made = CreateMapRenderTarget(param.mapMenuRenderTargetWidth, param.mapMenuRenderTargetHeight);
    varo::SetWindowCloseHook(&startup_display_detail::OpenEndWindowOnClose);
    return made;
}

// Once the engine made the "Main" set: the device's host serves the display targets.
bool DisplayHostStartStep() {
    if (varo::GetMainRenderTarget() == nullptr) return false;
    SetDisplayTargetHost(&GetDeviceDisplayTargetHost());
    return true;
}

void RenderTargetRecordTermStep() {
    const varo::WindowCloseHookFn previous = varo::SetWindowCloseHook(nullptr);
    if (previous != &startup_display_detail::OpenEndWindowOnClose)
        varo::SetWindowCloseHook(previous);  // not ours
    ReleaseMapRenderTarget();
}

void DisplayHostTermStep() {
    if (GetDisplayTargetHost() == &GetDeviceDisplayTargetHost()) SetDisplayTargetHost(nullptr);
}

void FillDisplayStartup(varo::AppGameHooks* hooks) {
    hooks->letterBox = &LetterBoxStartStep;
    hooks->mapRenderTarget = &MapRenderTargetStartStep;
    hooks->displayHost = &DisplayHostStartStep;
    hooks->renderTargetRecordTerm = &RenderTargetRecordTermStep;
    hooks->displayHostTerm = &DisplayHostTermStep;
}

}  // namespace vesk

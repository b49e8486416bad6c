// Display upkeep (see display_targets.h).
#include "game/app/display_targets.h"

#include <initializer_list>

#include "engine/app/app_init.h"
#include "engine/app/frame_loop.h"
#include "engine/app/screen_settings.h"
#include "engine/camera/camera.h"
#include "engine/object/property/system_global_param.h"
#include "engine/pipeline/pipeline_setup.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/main_render_target.h"
#include "engine/render/render_target.h"
#include "game/app/main_component.h"

namespace vesk {
namespace display_targets_detail {
// Runs the per-frame display upkeep against a host interface and supplies the device host that
// answers it from the DX11 device unit and the system options. A frame goes through
// UpdateDisplayAndTargets: it settles the HDR switch, stores the outcome, then resizes targets and
// has the pipeline's views rebuilt if the display changed. The settle timer and the installed host
// are shared by the whole program. Each screen value is read afresh from the host, so an HDR
// decision lasts only once StoreScreen has written it back.
float g_settleTimer = kHdrSettleSeconds;
// Borrowed, not owned: whoever installs a host keeps it alive until another host or null replaces
// it.
IDisplayTargetHost* g_host = nullptr;
}  // namespace display_targets_detail

float GetHdrSettleTimer() {
    return display_targets_detail::g_settleTimer;
}

void SetHdrSettleTimer(float seconds) {
    display_targets_detail::g_settleTimer = seconds;
}

// Multiplies by the reciprocal in single precision and adds 0.5 so that the cast, which truncates,
// rounds to nearest. With side 1920, width 960 and reference 1280 the value is about 1440.5 and
// the result 1440. Results of 65535 or more are held at 0xFFFF, since casting an out-of-range
// float to uint16_t is undefined.
uint16_t ScaleTargetSide(uint32_t side, uint32_t width, uint32_t reference) {
    if (reference == 0) return 0;
    const float inverse = 1.0f / static_cast<float>(reference);
    const float value = static_cast<float>(side * width) * inverse + 0.5f;
    return value >= 65535.0f ? 0xFFFFu : static_cast<uint16_t>(value);
}

// Works in a fixed order: HDR decision, write-back, screen-sized targets, shadow maps, camera
// aspect. The return value is true on every path.
bool UpdateDisplayAndTargets(IDisplayTargetHost& host) {
    float& timer = display_targets_detail::g_settleTimer;
    DisplayScreenValues& screen = host.Screen();
    if (!host.IsHdrLocked()) {
        const bool full = host.IsTargetExclusiveFullScreen(0);
        // A display change or a loss of exclusive full screen restarts the full wait. The
        // countdown therefore only runs over undisturbed full-screen frames; at 60 frames a second
        // it takes about 30 of them.
        if (host.IsDisplayChanged() || !full) {
            timer = kHdrSettleSeconds;
        } else if (timer > 0.0f) {
            timer -= host.UnclampedFrameTime();
        }
        // Takes the device's real state before comparing, so a change made elsewhere is noticed
        // here instead of trusting the stored value.
        screen.appliedHdr = host.GetDeviceHdr() ? 1 : 0;
        if (screen.requestedHdr != screen.appliedHdr) {
            // Only switching on has to wait. A request to switch off goes to the device in the
            // same frame, in a window too.
            const bool waits = screen.requestedHdr != 0 && (!full || timer > 0.0f);
            if (!waits) {
                if (host.SetDeviceHdr(screen.requestedHdr != 0)) {
                    screen.appliedHdr = screen.requestedHdr;
                    timer = kHdrSettleSeconds;
                } else {
                    // Withdrawing the refused request makes both values equal, so the switch is
                    // not tried again on the next frame.
                    screen.requestedHdr = screen.appliedHdr;
                }
            }
        }
    }
    // Has to come before ResizeScreenTargets, which calls Screen() again. The device host refills
    // the very object this reference names, and without the write-back the HDR outcome would be
    // overwritten with the old options.
    host.StoreScreen(screen);
    if (screen.requestedHdr != 0) host.SetDeviceHdrOutput(screen.hdrOutput);

    const bool changed = host.IsDisplayChanged();
    if (changed) {
        // The targets get their new sizes first, because the pipeline's views are made over them.
        ResizeScreenTargets(host);
        host.RecreatePipelineTargets();
        host.SetPipelineTargetsRebuilt();
    }
    // Target 11's width speaks for the whole group 11 to 17, which is square. A size of 0 leaves
    // the group alone.
    if (screen.shadowMapSize != 0 && screen.shadowMapSize != host.GetTarget(11).width) {
        for (uint32_t i = 11; i <= 17; ++i) host.ResizeTarget(i, screen.shadowMapSize, screen.shadowMapSize);
        // Needed even when the branch above has already rebuilt the views, since these targets
        // have been resized after that.
        host.RecreatePipelineTargets();
    }
    if (changed) {
        const DisplayTargetSize t = host.GetTarget(0);
        const float w0 = static_cast<float>(t.nominalWidth != 0 ? t.nominalWidth : t.width);
        const float h0 = static_cast<float>(t.nominalHeight != 0 ? t.nominalHeight : t.height);
        // Layouts 1 and 2 count the width double, and layout 2 the height as well. A 960 x 1080
        // target with layout 1 and no nominal size gives ws 1920 and hs 1080, so the correction is
        // 2 and the aspect 2 * 960 / 1080, about 1.778.
        const float ws = static_cast<float>(t.width) * (t.layout == 1 || t.layout == 2 ? 2.0f : 1.0f);
        const float hs = static_cast<float>(t.height) * (t.layout == 2 ? 2.0f : 1.0f);
        if (w0 * hs != 0.0f && h0 != 0.0f) {
            const float correction = (h0 * ws) / (w0 * hs);
            host.SetCameraAspect(correction * w0 / h0);
        }
    }
    return true;
}

// Takes the size selected for the current mode and gives target 0 that size and the others a
// proportional one. Each old width is read before its own target is resized, and old heights play
// no part: the new height follows the screen's.
void ResizeScreenTargets(IDisplayTargetHost& host) {
    const DisplayScreenValues& screen = host.Screen();
    const bool full = screen.currentMode != 0;
    const uint16_t(*sizes)[2] = full ? screen.fullScreenSizes : screen.windowSizes;
    const uint32_t count = full ? screen.fullScreenCount : screen.windowCount;
    const uint32_t index = full ? screen.fullScreenIndex : screen.windowIndex;
    // An index of 0xFFFF, meaning no selection, also ends here, as the device host's lists hold at
    // most 256 sizes.
    if (sizes == nullptr || index >= count) return;
    const uint32_t w = sizes[index][0];
    uint32_t h = sizes[index][1];
    if (w == 0 || h == 0) return;
    // Limits the height to three quarters of the width: 1280 x 1024 becomes 1280 x 960, while 1920
    // x 1080 stays below its cap of 1440.
    const uint32_t cap = (3 * w) / 4;
    if (h > cap) h = cap;
    host.SetCameraAspect(static_cast<float>(w) / static_cast<float>(h));
    // Must be read before the loop, whose first pass resizes target 0 and would change the
    // reference for the rest.
    const uint32_t ref = host.GetTarget(0).width;
    if (ref == 0) return;
    for (uint32_t i = 0; i <= 9; ++i) {
        const uint32_t width = host.GetTarget(i).width;
        if (width == ref) {
            host.ResizeTarget(i, static_cast<uint16_t>(w), static_cast<uint16_t>(h));
        } else {
            // Keeps the target's ratio to the old screen width: one 960 wide beside a reference of
            // 1920 becomes 1280 x 720 when the screen goes to 2560 x 1440.
            host.ResizeTarget(i, ScaleTargetSide(w, width, ref), ScaleTargetSide(h, width, ref));
        }
    }
    for (uint32_t i : {19u, 21u, 24u}) {
        const uint32_t width = host.GetTarget(i).width;
        host.ResizeTarget(i, ScaleTargetSide(w, width, ref), ScaleTargetSide(h, width, ref));
    }
}

IDisplayTargetHost* GetDisplayTargetHost() {
    return display_targets_detail::g_host;
}

// Hands back the previous host so that a caller can put it back later.
IDisplayTargetHost* SetDisplayTargetHost(IDisplayTargetHost* host) {
    IDisplayTargetHost* previous = display_targets_detail::g_host;
    display_targets_detail::g_host = host;
    return previous;
}

// ---- The device host ----

namespace display_targets_detail {
varo::RenderTarget* DeviceTarget(uint32_t index) {
    varo::CDeviceUnitDX11* unit = varo::GetDeviceUnitDX11();
    // The range check precedes the narrowing cast; without it index 256 would wrap round and
    // select target 0.
    return unit != nullptr && index <= 0xFF ? unit->GetDisplayTarget(static_cast<uint8_t>(index)) : nullptr;
}

// Copies at most `capacity` entries and returns the number copied, so an index past the cut fails
// the range check in ResizeScreenTargets.
uint32_t CopySizes(const varo::DisplaySizeList& list, uint16_t (*out)[2], uint32_t capacity) {
    const uint32_t count = list.count < capacity ? list.count : capacity;
    for (uint32_t i = 0; i < count; ++i) {
        out[i][0] = list.sizes[i].width;
        out[i][1] = list.sizes[i].height;
    }
    return count;
}

// A negative screen index means "none": it reads as an index outside every list.
uint16_t ScreenIndex(int16_t index) {
    return index < 0 ? 0xFFFFu : static_cast<uint16_t>(index);
}
}  // namespace display_targets_detail

// Returns the same member each time. Edits made through the reference are lost at the next call
// unless StoreScreen has taken them over first.
DisplayScreenValues& CDeviceDisplayTargetHost::Screen() {
    using namespace display_targets_detail;
    const varo::ScreenState& state = varo::GetScreenState();
    m_screen.currentMode = state.currentMode;
    m_screen.fullScreenIndex = ScreenIndex(state.fullScreenIndex);
    m_screen.windowIndex = ScreenIndex(state.windowIndex);
    m_screen.fullScreenCount =
        CopySizes(varo::GetScreenSizeList(varo::kScreenModeFullScreen), m_fullScreenSizes, kSizeCapacity);
    m_screen.windowCount =
        CopySizes(varo::GetScreenSizeList(varo::kScreenModeWindowed), m_windowSizes, kSizeCapacity);
    // These point into the host's own arrays, so they stay valid as long as the host, but the next
    // call rewrites their contents.
    m_screen.fullScreenSizes = m_fullScreenSizes;
    m_screen.windowSizes = m_windowSizes;
    const varo::CSystemGlobalParam& options = varo::GetSystemGlobalParam();
    m_screen.requestedHdr = options.isHdr ? 1 : 0;
    m_screen.appliedHdr = options.m_hdrActive;
    m_screen.hdrOutput[0] = options.hdrIntensity;
    m_screen.hdrOutput[1] = options.hdrGamma;
    m_screen.hdrOutput[2] = options.hdrMinLum;
    m_screen.hdrOutput[3] = options.hdrMaxLum;
    m_screen.shadowMapSize = options.m_renderTargetGroupSize;
    return m_screen;
}

// Only the HDR request and the applied state go back; the output values and the shadow-map size
// are just read from the options.
void CDeviceDisplayTargetHost::StoreScreen(const DisplayScreenValues& screen) {
    varo::CSystemGlobalParam& options = varo::GetSystemGlobalParam();
    options.isHdr = screen.requestedHdr != 0;
    options.m_hdrActive = screen.appliedHdr;
}

float CDeviceDisplayTargetHost::UnclampedFrameTime() {
    return varo::GetUnclampedFrameTime();
}

bool CDeviceDisplayTargetHost::IsHdrLocked() {
    const varo::CDeviceUnitDX11* unit = varo::GetDeviceUnitDX11();
    return unit == nullptr || !unit->IsHdrCapable();
}

bool CDeviceDisplayTargetHost::IsDisplayChanged() {
    const varo::CDeviceUnitDX11* unit = varo::GetDeviceUnitDX11();
    return unit != nullptr && unit->GetDisplayState().resizedAtLastPresent != 0;
}

bool CDeviceDisplayTargetHost::IsTargetExclusiveFullScreen(uint32_t target) {
    varo::CDeviceUnitDX11* unit = varo::GetDeviceUnitDX11();
    varo::RenderTarget* record = display_targets_detail::DeviceTarget(target);
    return unit != nullptr && record != nullptr && unit->IsFullScreen(record);
}

bool CDeviceDisplayTargetHost::GetDeviceHdr() {
    const varo::CDeviceUnitDX11* unit = varo::GetDeviceUnitDX11();
    return unit != nullptr && unit->IsHdrOn();
}

bool CDeviceDisplayTargetHost::SetDeviceHdr(bool on) {
    varo::CDeviceUnitDX11* unit = varo::GetDeviceUnitDX11();
    // Without a device HDR reads as off, so asking for off counts as achieved and asking for on as
    // refused.
    return unit != nullptr ? unit->SetHdr(on) : !on;
}

void CDeviceDisplayTargetHost::SetDeviceHdrOutput(const float values[4]) {
    varo::CDeviceUnitDX11* unit = varo::GetDeviceUnitDX11();
    if (unit == nullptr || values == nullptr) return;
    float* params = unit->GetHdrOutputParams();
    for (uint32_t i = 0; i < 4; ++i) params[i] = values[i];
}

DisplayTargetSize CDeviceDisplayTargetHost::GetTarget(uint32_t target) {
    const varo::RenderTarget* record = display_targets_detail::DeviceTarget(target);
    // All zeros for a missing target, which the callers' zero checks turn into a skipped step.
    if (record == nullptr) return {};
    return {record->width, record->height, record->referenceWidth, record->referenceHeight,
            record->scaleMode};
}

void CDeviceDisplayTargetHost::ResizeTarget(uint32_t target, uint16_t width, uint16_t height) {
    varo::RenderTarget* record = display_targets_detail::DeviceTarget(target);
    // A failed resize is only counted, so the remaining targets still get their turn.
    if (record != nullptr && !record->Resize(width, height)) ++m_failedResizes;
}

void CDeviceDisplayTargetHost::RecreatePipelineTargets() {
    // Refreshed even when there is no main component or pipeline yet; only the views depend on
    // those.
    varo::RefreshMainRenderTarget();
    const CMainComponent* main = FindMainComponent();
    if (main != nullptr && main->m_pPipeline != nullptr) varo::BuildTargetViews(*main->m_pPipeline);
}

// The pipeline starts its temporal history afresh: what the resized targets held is gone.
void CDeviceDisplayTargetHost::SetPipelineTargetsRebuilt() {
    const CMainComponent* main = FindMainComponent();
    if (main != nullptr && main->m_pPipeline != nullptr) main->m_pPipeline->m_resetRequest = 1;
}

void CDeviceDisplayTargetHost::SetCameraAspect(float aspect) {
    if (varo::CCamera* camera = varo::GetAppCamera(0)) camera->SetAspect(aspect);
}

CDeviceDisplayTargetHost& GetDeviceDisplayTargetHost() {
    // Constructed on the first call and then shared by all callers.
    static CDeviceDisplayTargetHost host;
    return host;
}

}  // namespace vesk

// CDeviceUnitDX11's display operations: the outputs' display modes and the output mask,
// monitors, windowed / full-screen switching, display-mode changes, and window placement.
#include <vector>

#include "engine/render/device/device_unit.h"
#include "engine/render/device/display_modes.h"
#include "engine/render/render_target.h"
#include "platform/gfx/gfx.h"
#include "platform/os/display.h"
#include "platform/os/window_place.h"

namespace varo {

namespace {

plat::gfx::SwapChain* DisplaySwapChain(const RenderTarget* target) {
    return target != nullptr && target->swap != nullptr ? target->swap->swapChain : nullptr;
}

// Zero means no window, and the window functions below do nothing or report failure on it.
uint64_t DisplayWindow(const RenderTarget* target) {
    return target != nullptr && target->swap != nullptr ? target->swap->window : 0;
}

// Keeps one variant of each mode by leaving out interlaced modes and those listed for a particular
// scaling.
bool IsListedDisplayMode(const plat::gfx::ModeDesc& mode) {
    return mode.scanline == plat::gfx::ScanlineOrder::kProgressive &&
           mode.scaling == plat::gfx::ModeScaling::kUnspecified;
}

// Every mode of the format the output lists (empty when it lists none or cannot be asked).
std::vector<plat::gfx::ModeDesc> ReadOutputModes(plat::gfx::Output* output, plat::gfx::Format format) {
    std::vector<plat::gfx::ModeDesc> modes;
    uint32_t count = 0;
    // The first call, with a null array, only asks for the number of modes; the second fills an
    // array of that size.
    if (output == nullptr || plat::gfx::Failed(output->GetDisplayModeList(format, 0, &count, nullptr)) ||
        count == 0) {
        return modes;
    }
    modes.resize(count);
    if (plat::gfx::Failed(output->GetDisplayModeList(format, 0, &count, modes.data()))) count = 0;
    // Trims to the count written by the second call, which may be lower than the first. A failure
    // sets it to 0, so callers get an empty list and not blank entries.
    modes.resize(count);
    return modes;
}

// All four edges are inclusive, so a point at x 1920 lies in both a 0 to 1920 monitor and its 1920
// to 3840 neighbour; the caller's order decides between them.
bool RectContainsPoint(const plat::os::MonitorRect& r, int32_t x, int32_t y) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

bool InSpan(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

}  // namespace

// The caller owns the returned output and must release it. Negative indices such as kOutputNone
// give null, as does an index past the last output.
plat::gfx::Output* CDeviceUnitDX11::TakeOutput(int32_t output) const {
    if (output < 0 || m_pAdapter == nullptr) return nullptr;
    plat::gfx::Output* out = nullptr;
    if (plat::gfx::Failed(m_pAdapter->EnumOutputs(static_cast<uint32_t>(output), &out))) return nullptr;
    return out;
}

// Only records the request; Present performs it once the frame is done with the buffers. A later
// request replaces an earlier one. A zero size or an unknown window changes nothing, so a request
// already waiting survives.
void CDeviceUnitDX11::RequestResize(uint64_t window, uint16_t width, uint16_t height) {
    if (width == 0 || height == 0 || m_pDisplayTargets == nullptr || m_displayTargetCount == 0) return;
    for (uint32_t i = 0; i < m_displayTargetCount; ++i) {
        RenderTarget* target = &m_pDisplayTargets[i];
        if (target->swap != nullptr && target->swap->window == window) {
            m_display.pendingTarget = target;
            m_display.pendingWidth = width;
            m_display.pendingHeight = height;
            return;
        }
    }
}

uint32_t CDeviceUnitDX11::GetDisplayModes(int32_t output, uint32_t format, ModeSize* out, uint32_t capacity) {
    if (out == nullptr || capacity == 0) return 0;
    plat::gfx::Output* object = TakeOutput(output);
    if (object == nullptr) return 0;
    const std::vector<plat::gfx::ModeDesc> modes =
        ReadOutputModes(object, static_cast<plat::gfx::Format>(format));
    // The modes are already copied into the vector, so the output can go before they are read.
    object->Release();
    uint32_t written = 0;
    for (const plat::gfx::ModeDesc& mode : modes) {
        if (written >= capacity) break;
        // Sizes are not merged: one listed at both 60 and 144 Hz is written twice. Filling stops
        // at capacity, so a return equal to capacity may mean that more modes exist.
        if (!IsListedDisplayMode(mode)) continue;
        out[written++] = {static_cast<uint16_t>(mode.width), static_cast<uint16_t>(mode.height)};
    }
    return written;
}

// Sets bit n for each output that lists at least one display mode; outputs 0 and 2 give 5. Returns
// whether the mask differs from the stored one, which lets a caller notice a change. Without an
// adapter the mask is 0.
bool CDeviceUnitDX11::UpdateOutputMask() {
    uint32_t mask = 0;
    for (uint32_t n = 0; m_pAdapter != nullptr; ++n) {
        plat::gfx::Output* output = nullptr;
        if (plat::gfx::Failed(m_pAdapter->EnumOutputs(n, &output))) break;
        uint32_t count = 0;
        // The guard keeps the shift within 32 bits. Outputs past that are still enumerated and
        // released, but have no bit.
        if (n < 32 &&
            plat::gfx::Succeeded(
                output->GetDisplayModeList(plat::gfx::Format::kR8G8B8A8Unorm, 0, &count, nullptr)) &&
            count != 0) {
            mask |= 1u << n;
        }
        output->Release();
    }
    const bool changed = mask != m_display.outputMask;
    m_display.outputMask = mask;
    return changed;
}

bool CDeviceUnitDX11::GetMonitorSize(int32_t output, ModeSize* out) {
    const uint32_t monitor = GetOutputMonitor(output);
    plat::os::MonitorRect rect;
    // GetOutputMonitor counts from one so that 0 can mean none, while the OS call counts from
    // zero: monitor 2 is asked for as 1. The zero test must come first, or the subtraction would
    // wrap.
    if (monitor == 0 || out == nullptr || !plat::os::GetMonitorRect(monitor - 1, &rect)) return false;
    out->width = static_cast<uint16_t>(rect.right - rect.left);
    out->height = static_cast<uint16_t>(rect.bottom - rect.top);
    return true;
}

// The window only decides between kOutputNone and a lookup; the answer itself is the output of the
// primary monitor.
int32_t CDeviceUnitDX11::GetTargetOutput(const RenderTarget* target) {
    const uint64_t window = DisplayWindow(target);
    if (window == 0) return kOutputNone;
    return GetPrimaryOutput(window);
}

int32_t CDeviceUnitDX11::GetPrimaryOutput(uint64_t) {
    const uint32_t primary = plat::os::GetPrimaryMonitor();
    for (uint32_t n = 0; m_pAdapter != nullptr; ++n) {
        plat::gfx::Output* output = nullptr;
        if (plat::gfx::Failed(m_pAdapter->EnumOutputs(n, &output))) break;
        plat::gfx::OutputDesc desc;
        const bool read = plat::gfx::Succeeded(output->GetDesc(&desc));
        output->Release();
        // The monitor handle is one-based and the primary index zero-based, hence the subtraction.
        // An empty handle is ruled out first, so 0 is never reduced.
        if (read && desc.monitor && desc.monitor.value - 1 == primary) return static_cast<int32_t>(n);
    }
    return kOutputNone;
}

// Returns a one-based monitor number, with 0 for a missing output or an unreadable description.
// Callers subtract one before using it as an OS index.
uint32_t CDeviceUnitDX11::GetOutputMonitor(int32_t output) {
    plat::gfx::Output* object = TakeOutput(output);
    if (object == nullptr) return 0;
    plat::gfx::OutputDesc desc;
    const bool read = plat::gfx::Succeeded(object->GetDesc(&desc));
    object->Release();
    return read ? desc.monitor.value : 0;
}

// Resizes the window or display mode to the given size with the best listed refresh rate. The
// buffers are not resized here: that waits for a request from RequestResize, carried out by
// Present.
bool CDeviceUnitDX11::SetDisplayMode(RenderTarget* target, uint16_t width, uint16_t height, uint32_t format) {
    plat::gfx::SwapChain* swapChain = DisplaySwapChain(target);
    if (swapChain == nullptr) return false;
    if (format == 0) format = target->swap->format;
    // Kept for Present, which passes it to ResizeSwapChain with the next pending resize and then
    // resets it to 0.
    m_display.pendingFormat = format;
    const plat::gfx::Format modeFormat = static_cast<plat::gfx::Format>(format);

    std::vector<std::vector<plat::gfx::ModeDesc>> outputs;
    size_t largest = 0;
    for (uint32_t n = 0; m_pAdapter != nullptr; ++n) {
        plat::gfx::Output* output = nullptr;
        if (plat::gfx::Failed(m_pAdapter->EnumOutputs(n, &output))) break;
        outputs.push_back(ReadOutputModes(output, modeFormat));
        output->Release();
        if (outputs.back().size() > largest) largest = outputs.back().size();
    }
    // Fails only if no output lists any mode in this format. A size that is missing from the lists
    // is still tried, at the 60/1 default below.
    if (largest == 0) return false;

    plat::gfx::ModeDesc mode;
    mode.width = width;
    mode.height = height;
    mode.refresh = {60, 1};
    mode.format = modeFormat;
    mode.scanline = plat::gfx::ScanlineOrder::kProgressive;
    mode.scaling = plat::gfx::ModeScaling::kUnspecified;
    // The largest numerator wins (59940/1000 over 60/1, and over 144/1 too): kept as the
    // mode choice has always been made.
    for (const std::vector<plat::gfx::ModeDesc>& modes : outputs) {
        bool found = false;
        for (const plat::gfx::ModeDesc& listed : modes) {
            if (!IsListedDisplayMode(listed) || listed.width != width || listed.height != height) continue;
            found = true;
            // The comparison is strict, so of two equal numerators the one listed first stays, and
            // a mode at 60 or below leaves the default in place.
            if (listed.refresh.numerator > mode.refresh.numerator) mode.refresh = listed.refresh;
        }
        // The first output that lists the size settles the rate; later outputs are not looked at,
        // even if they offer a higher one.
        if (found) break;
    }
    if (plat::gfx::Failed(swapChain->ResizeTarget(mode))) return false;
    // ApplyHdr refuses to switch on outside full screen, so the flag is dropped first and the call
    // below then asks for off.
    if (m_display.hdrOn != 0 && !IsFullScreen(target)) m_display.hdrOn = 0;
    ApplyHdr(target, m_display.hdrOn != 0);
    // Written after ResizeTarget, so these values replace any size that RequestResize recorded
    // during that call. pendingTarget is not touched, so this alone starts no resize.
    m_display.pendingWidth = width;
    m_display.pendingHeight = height;
    return true;
}

// Flips the current state instead of setting a given one, so callers that want a particular state
// test IsFullScreen first. Returns 1 when switched, 0 when the switch is not available at the
// moment and may be tried later, and -1 on other failures.
int32_t CDeviceUnitDX11::ToggleFullScreen(RenderTarget* target, int32_t output) {
    plat::gfx::SwapChain* swapChain = DisplaySwapChain(target);
    bool fullscreen = false;
    if (swapChain == nullptr || plat::gfx::Failed(swapChain->GetFullscreenState(&fullscreen, nullptr)))
        return -1;
    // kOutputNone gives a null output here, which leaves the choice of output to the swap chain.
    plat::gfx::Output* object = TakeOutput(output);
    // The switch can change the window's size, and a RequestResize made meanwhile would overwrite
    // the waiting size. It is saved here and put back after the call. With nothing waiting, a size
    // recorded during the switch is kept.
    const bool resizePending = m_display.pendingTarget != nullptr;
    const uint16_t width = m_display.pendingWidth;
    const uint16_t height = m_display.pendingHeight;
    const plat::gfx::Result result = swapChain->SetFullscreenState(!fullscreen, object);
    if (object != nullptr) object->Release();
    if (resizePending) {
        m_display.pendingWidth = width;
        m_display.pendingHeight = height;
    }
    if (plat::gfx::Failed(result)) return result == plat::gfx::Result::kNotCurrentlyAvailable ? 0 : -1;
    // The variable holds the state from before the switch, so true means full screen has just been
    // left and HDR has to end with it.
    if (m_display.hdrOn != 0 && fullscreen) m_display.hdrOn = 0;
    // Called for on and off alike, so the displays follow the new state; if nothing took the
    // change, the flag falls back to off.
    if (!ApplyHdr(target, m_display.hdrOn != 0)) m_display.hdrOn = 0;
    return 1;
}

// Makes the window borderless and sizes it to cover one monitor. A monitor holding the window's
// centre is preferred, then one whose span an edge of the window falls in, then any other. Full
// screen is left first, because the window rectangle read next should be the windowed one.
bool CDeviceUnitDX11::FitWindowToMonitor(RenderTarget* target, int32_t output) {
    const uint64_t window = DisplayWindow(target);
    if (window == 0) return false;
    if (IsFullScreen(target)) ToggleFullScreen(target, kOutputNone);
    // Zero means no restriction: with a negative output, or one whose monitor cannot be found,
    // every monitor is considered.
    const uint32_t monitor = output >= 0 ? GetOutputMonitor(output) : 0;
    plat::os::WindowRect windowRect;
    if (!plat::os::GetWindowRect(window, &windowRect)) return false;

    constexpr plat::os::MonitorRect kEmpty{0, 0, -1, 0};
    plat::os::MonitorRect candidates[3] = {kEmpty, kEmpty, kEmpty};
    auto isEmpty = [](const plat::os::MonitorRect& r) { return r.right == -1; };
    // Half the width is added to the left edge, so the sum also holds at negative desktop
    // positions: left -1000 and right 200 give -400.
    const int32_t centreX = windowRect.left + (windowRect.right - windowRect.left) / 2;
    const int32_t centreY = windowRect.top + (windowRect.bottom - windowRect.top) / 2;
    const uint32_t monitorCount = plat::os::GetMonitorCount();
    // The loop ends once the centre is found, since nothing ranks higher. For a window from 1800
    // to 2600, a 0 to 1920 monitor goes to slot 1 by its left edge, then a 1920 to 3840 monitor
    // holding the centre at 2200 takes slot 0 and wins.
    for (uint32_t m = 0; m < monitorCount && isEmpty(candidates[0]); ++m) {
        if (monitor != 0 && m != monitor - 1) continue;
        plat::os::MonitorRect rect;
        if (!plat::os::GetMonitorRect(m, &rect)) continue;
        if (RectContainsPoint(rect, centreX, centreY)) {
            candidates[0] = rect;
        } else if (InSpan(windowRect.top, rect.top, rect.bottom) ||
                   InSpan(windowRect.bottom, rect.top, rect.bottom) ||
                   InSpan(windowRect.left, rect.left, rect.right) ||
                   InSpan(windowRect.right, rect.left, rect.right)) {
            // Later matches overwrite earlier ones in slots 1 and 2, so the last monitor of each
            // rank is kept.
            candidates[1] = rect;
        } else {
            candidates[2] = rect;
        }
    }
    // If no monitor could be read, the window keeps its own rectangle and only loses its border.
    plat::os::MonitorRect chosen{windowRect.left, windowRect.top, windowRect.right, windowRect.bottom};
    for (const plat::os::MonitorRect& candidate : candidates) {
        if (!isEmpty(candidate)) {
            chosen = candidate;
            break;
        }
    }
    // The border goes before the resize, so that the size set next is not enlarged by a frame. The
    // position comes last and places the finished window on the monitor's corner.
    SetWindowStyle(target, 0);
    SetDisplayMode(target, static_cast<uint16_t>(chosen.right - chosen.left),
                   static_cast<uint16_t>(chosen.bottom - chosen.top), 0);
    SetWindowPosition(target, chosen.left, chosen.top);
    return true;
}

// A missing swap chain or a failed query reads as windowed.
bool CDeviceUnitDX11::IsFullScreen(const RenderTarget* target) {
    plat::gfx::SwapChain* swapChain = DisplaySwapChain(target);
    bool fullscreen = false;
    if (swapChain == nullptr || plat::gfx::Failed(swapChain->GetFullscreenState(&fullscreen, nullptr)))
        return false;
    return fullscreen;
}

bool CDeviceUnitDX11::IsBorderless(const RenderTarget* target) {
    uint32_t style = 0;
    const uint64_t window = DisplayWindow(target);
    if (window == 0 || !plat::os::GetWindowStyle(window, &style)) return false;
    // Both the caption and the sizing frame must be absent; a window with either one is not
    // borderless. An unreadable style also gives false.
    return (style & (plat::os::window_style::kCaption | plat::os::window_style::kThickFrame)) == 0;
}

void CDeviceUnitDX11::SetWindowPosition(RenderTarget* target, int32_t x, int32_t y) {
    const uint64_t window = DisplayWindow(target);
    if (window != 0) plat::os::SetWindowPosition(window, x, y);
}

void CDeviceUnitDX11::SetWindowStyle(RenderTarget* target, uint32_t style) {
    const uint64_t window = DisplayWindow(target);
    uint32_t current = 0;
    if (window == 0 || !plat::os::GetWindowStyle(window, &current)) return;
    const uint32_t visible = plat::os::window_style::kVisible;
    // The visible bit comes from the current style and not from the argument, so passing 0, as
    // FitWindowToMonitor does, removes the border without hiding the window.
    plat::os::SetWindowStyle(window, (style & ~visible) | (current & visible));
}

void CDeviceUnitDX11::SetTopMost(RenderTarget* target, bool on) {
    const uint64_t window = DisplayWindow(target);
    if (window != 0) plat::os::SetWindowTopMost(window, on);
}

void CDeviceUnitDX11::BringToFront(RenderTarget* target) {
    const uint64_t window = DisplayWindow(target);
    plat::os::PlacedWindow placed;
    if (window == 0 || !plat::os::GetWindow(window, &placed)) return;
    // A minimised window is restored first, since raising it would not bring its contents back on
    // screen.
    if (placed.minimised) plat::os::RestoreWindow(window);
    // Setting topmost and clearing it at once lifts the window above the others without pinning it
    // there. A window pinned earlier through SetTopMost is no longer pinned afterwards.
    plat::os::SetWindowTopMost(window, true);
    plat::os::SetWindowTopMost(window, false);
    plat::os::SwitchToWindow(window);
    plat::os::SetForegroundWindow(window);
}

}  // namespace varo

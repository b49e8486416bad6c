// The window side of the device unit over plat::os: class and window creation, the default
// procedure, CDeviceUnitWin's pump, version probe and core count, and the window operations.
#include "engine/render/device/window_unit.h"

#include <algorithm>
#include <cstring>

#include "engine/render/device/device_unit.h"
#include "engine/render/render_target.h"
#include "platform/os/system_info.h"

namespace varo {

namespace window_unit_detail {

// Creates the game window, handles its messages and probes the system it runs on. Messages travel
// from PumpMessages through plat::os to the window's procedure; DefaultWindowProc records
// minimising and destruction in the device unit's WINDOW_UNIT_STATE, and PumpMessages reads those
// flags to decide whether to wait or stop. The wheel total and the core count are kept
// process-wide instead, outside the unit. Code that needs the unit checks for null, so windows can
// be created and messages handled before one exists.
int32_t g_wheelNotches = 0;  // process-wide: notches since the last activation
// 0 means not known yet.
uint32_t g_coreCountCache = 0;

// Null while no window unit exists; callers must check.
WINDOW_UNIT_STATE* UnitState() {
    CDeviceUnitWin* unit = GetWindowUnit();
    return unit != nullptr ? &unit->GetWindowUnitState() : nullptr;
}

// Rewrites the drag rectangle in place so that the client height fits the aspect limits for the
// dragged width. Only the bottom edge changes. Without a unit both limits are zero, which switches
// them off.
void ClampSizingRect(uint64_t window, plat::os::WindowRect* drag) {
    plat::os::WindowRect outer;
    plat::os::WindowRect client;
    if (drag == nullptr || !plat::os::GetWindowRect(window, &outer) ||
        !plat::os::GetClientRect(window, &client))
        return;
    const WINDOW_UNIT_STATE* state = UnitState();
    const ASPECT_LIMIT minAspect = state != nullptr ? state->minAspect : ASPECT_LIMIT{};
    const ASPECT_LIMIT maxAspect = state != nullptr ? state->maxAspect : ASPECT_LIMIT{};
    // The drag rectangle covers the whole window while the limits concern the client area, so the
    // frame is measured here, taken off, and added back at the end. An outer size of 1296 x 759
    // around a 1280 x 720 client gives a frame of 16 x 39.
    const int32_t frameWidth = (outer.right - outer.left) - (client.right - client.left);
    const int32_t frameHeight = (outer.bottom - outer.top) - (client.bottom - client.top);
    const int32_t cw = (drag->right - drag->left) - frameWidth;
    const int32_t ch = (drag->bottom - drag->top) - frameHeight;
    auto bound = [&](const ASPECT_LIMIT& limit) {
        // A limit that is off returns the dragged height itself, so it cannot change the result;
        // this also avoids a division by zero.
        if (limit.widthPart == 0) return ch;
        // The added half rounds to the nearest pixel when the cast cuts off the fraction: width
        // 1280 with limit 16:9 gives 720.5, so 720.
        const float height = static_cast<float>(cw) * static_cast<float>(limit.heightPart) /
                                 static_cast<float>(limit.widthPart) +
                             0.5f;
        return static_cast<int32_t>(height);
    };
    const int32_t low = bound(minAspect);
    const int32_t high = bound(maxAspect);
    // The minimum is tested first and wins if the two limits contradict each other. With a client
    // height of 600 and a low bound of 720 the result is 720.
    const int32_t result = ch < low ? low : std::min(ch, high);
    drag->bottom = drag->top + frameHeight + result;
}

}  // namespace window_unit_detail

using namespace window_unit_detail;

uint64_t CreateAppWindow(const char* title, uint16_t width, uint16_t height, plat::os::WindowProc procedure,
                         bool visible, uint64_t instance) {
    WINDOW_DESC desc;
    desc.title = title;
    desc.width = width;
    desc.height = height;
    desc.procedure = procedure;
    desc.style =
        plat::os::window_style::kOverlappedWindow | (visible ? plat::os::window_style::kVisible : 0u);
    desc.cursor = kArrowCursor;
    desc.brush = kWindowColorBrush;
    desc.instance = instance;
    return CreateWindowFromDesc(desc);
}

uint64_t CreateWindowFromDesc(const WINDOW_DESC& desc) {
    const uint64_t instance = desc.instance != 0 ? desc.instance : 1;  // 1: the process's module
    plat::os::WindowClassDesc windowClass;
    windowClass.name = kWindowClassName;
    windowClass.style = plat::os::class_style::kHRedraw | plat::os::class_style::kVRedraw;
    windowClass.procedure = desc.procedure;
    windowClass.icon = desc.icon;
    windowClass.cursor = desc.cursor;
    windowClass.brush = desc.brush;
    windowClass.instance = instance;
    // The result is ignored on purpose: from the second window on the name is already registered,
    // and creation below reports a real failure by returning 0.
    plat::os::RegisterWindowClass(windowClass);  // the class may exist already
    // The description gives a client size, but creation takes an outer size. The adjusted
    // rectangle may start at negative coordinates, so width and height are taken as differences of
    // its edges.
    const plat::os::WindowRect frame =
        plat::os::AdjustWindowRect({0, 0, desc.width, desc.height}, desc.style);
    const uint64_t window =
        plat::os::CreateWindowOfClass(kWindowClassName, desc.title, desc.style, desc.x, desc.y,
                                      frame.right - frame.left, frame.bottom - frame.top, instance);
    CDeviceUnitWin* unit = GetWindowUnit();
    // The first window created while the unit holds none becomes the unit's window; later ones
    // leave it alone.
    if (window != 0 && unit != nullptr && unit->GetWindow() == 0) unit->SetWindow(window);
    return window;
}

int64_t DefaultWindowProc(uint64_t window, uint32_t message, uint64_t wParam, int64_t lParam) {
    switch (message) {
        case plat::os::kMsgClose:
            // Posted rather than handled here, so closing and PostWindowClose meet in the same
            // destroy case on a later dispatch.
            plat::os::PostWindowMessageTo(window, plat::os::kMsgDestroy, 0, 0);
            break;
        case plat::os::kMsgDestroy:
            plat::os::PostQuitMessage(0);
            // PumpMessages checks this flag to leave its wait when the window goes away while
            // minimised.
            if (WINDOW_UNIT_STATE* state = UnitState()) state->destroyed = 1;
            break;
        case plat::os::kMsgSize:
            if (WINDOW_UNIT_STATE* state = UnitState())
                state->minimised = wParam == plat::os::kSizeMinimized ? 1 : 0;
            break;
        case plat::os::kMsgActivate:
            g_wheelNotches = 0;
            break;
        case plat::os::kMsgMouseWheel: {
            // The wheel delta is the signed high word of the low 32 bits: 0xFF88 reads as -120,
            // one notch back, and 240 counts as two forward. Without the signed cast, backward
            // turns would become large positive numbers.
            const auto delta = static_cast<int16_t>(static_cast<uint16_t>(wParam >> 16));
            g_wheelNotches += delta / 120;
            break;
        }
        case plat::os::kMsgSizing:
            // For this message lParam carries the address of the drag rectangle, so the clamp
            // edits it before the default handling below sees it.
            ClampSizingRect(window, reinterpret_cast<plat::os::WindowRect*>(static_cast<uintptr_t>(lParam)));
            break;
        default:
            break;
    }
    return plat::os::DefWindowProc(window, message, wParam, lParam);
}

// Drains the queue without blocking, then, if the window is minimised and waiting is on, blocks
// until it is restored. False tells the caller to stop.
bool CDeviceUnitWin::PumpMessages() {
    plat::os::WindowMessage message;
    while (plat::os::PeekWindowMessage(&message)) {
        if (message.kind == plat::os::kMsgQuit) return false;
        plat::os::DispatchWindowMessage(message);
    }
    // Tested after the drain because dispatching a size message is what changes the flag.
    if (m_winState.minimised == 0 || m_winState.waitWhileMinimised == 0) return true;
    for (;;) {
        // 0 is the quit message; -1 means nothing can come any more (headless).
        if (plat::os::GetWindowMessage(&message) <= 0) return true;
        plat::os::DispatchWindowMessage(message);
        if (m_winState.minimised == 0) return true;
        if (m_winState.destroyed != 0) return false;
    }
}

uint32_t CDeviceUnitWin::GetProcessorCoreCount() {
    if (g_coreCountCache != 0) return g_coreCountCache;
    const uint32_t cores = plat::os::QueryProcessorCores();
    // A failed query answers 0 and is not cached, so the next call asks again.
    if (cores != 0) g_coreCountCache = cores;
    return cores;
}

void CDeviceUnitWin::SetWindowSize(uint64_t, uint16_t, uint16_t) {}

void ResetProcessorCoreCache() {
    g_coreCountCache = 0;
}

bool ShowAppWindow(uint64_t window) {
    if (window == 0) return false;
    plat::os::ShowWindow(window, plat::os::kShow);
    return true;
}

bool HideAppWindow(uint64_t window) {
    if (window == 0) return false;
    plat::os::ShowWindow(window, plat::os::kShowHide);
    return true;
}

bool IsAppWindowVisible(uint64_t window) {
    return window != 0 && plat::os::IsWindowVisible(window);
}

bool SetAppWindowPosition(int32_t x, int32_t y) {
    // Uses the system layer's main window, not the one held by the device unit, so no unit is
    // needed.
    const uint64_t window = plat::os::GetMainWindow();
    if (window == 0) return false;
    return plat::os::SetWindowPosition(window, static_cast<int16_t>(x), static_cast<uint16_t>(y));
}

bool SetWindowClientSize(uint64_t window, uint16_t width, uint16_t height) {
    plat::os::PlacedWindow placed;
    if (window == 0 || !plat::os::GetWindow(window, &placed)) return false;
    // The frame is worked out from the window's current style, so the client area comes out at the
    // requested size whatever style it was created with.
    const plat::os::WindowRect frame = plat::os::AdjustWindowRect({0, 0, width, height}, placed.style);
    return plat::os::MoveWindow(window, placed.rect.left, placed.rect.top, frame.right - frame.left,
                                frame.bottom - frame.top);
}

void PostWindowClose() {
    CDeviceUnitWin* unit = GetWindowUnit();
    // Skips the close message and goes straight to destroy. Being posted, it takes effect only
    // when the pump dispatches it, after this call has returned.
    if (unit != nullptr && unit->GetWindow() != 0)
        plat::os::PostWindowMessageTo(unit->GetWindow(), plat::os::kMsgDestroy, 0, 0);
}

int32_t GetMouseWheelNotches() {
    return g_wheelNotches;
}

void ResetMouseWheelNotches() {
    g_wheelNotches = 0;
}

RenderTarget* FindOutputByWindow(uint64_t window) {
    CDeviceUnit* unit = GetDeviceUnitInstance();
    // A zero handle is refused first, so it can never match a swap chain that has no window.
    if (window == 0 || unit == nullptr) return nullptr;
    for (uint8_t i = 0; i < unit->GetDisplayTargetCount(); ++i) {
        RenderTarget* target = unit->GetDisplayTarget(i);
        if (target != nullptr && target->swap != nullptr && target->swap->window == window) return target;
    }
    return nullptr;
}

bool IsOwnWindowForeground() {
    // With no foreground window the handle is 0 and the lookup answers null, hence false.
    return FindOutputByWindow(plat::os::GetForegroundWindow()) != nullptr;
}

void ProbeOsVersion(OS_VERSION_INFO* out) {
    if (out == nullptr) return;
    // Fields the probe does not fill, such as platformId and suiteMask, stay 0.
    std::memset(out, 0, sizeof *out);
    out->size = sizeof *out;
    using plat::os::VersionCondition;
    // Builds the largest accepted value from the top bit down, in 16 tests. For a major version of
    // 10, 8 is accepted, 12 refused, 10 accepted and 11 refused. This works only for tests that
    // accept every value up to a limit, and the result never exceeds 65535.
    auto largest = [](auto&& test) {
        uint32_t value = 0;
        for (int bit = 15; bit >= 0; --bit) {
            const uint32_t tried = value | (1u << bit);
            if (test(tried)) value = tried;
        }
        return value;
    };
    plat::os::OsVersion wanted;
    wanted = {};
    wanted.major = largest([&](uint32_t v) {
        plat::os::OsVersion q{v, 0, 0, 0};
        return plat::os::VerifyOsVersion(q, plat::os::kVersionMajor, VersionCondition::kGreaterEqual);
    });
    out->majorVersion = wanted.major;
    out->minorVersion = -1;
    for (uint32_t minor = 0; minor <= 0xFFFF; ++minor) {
        plat::os::OsVersion q{wanted.major, minor, 0, 0};
        if (plat::os::VerifyOsVersion(q, plat::os::kVersionMajor | plat::os::kVersionMinor,
                                      VersionCondition::kEqual)) {
            out->minorVersion = static_cast<int32_t>(minor);
            break;
        }
    }
    // Later tests need a real minor number, so "none matched" becomes 0 here while the record
    // keeps -1.
    const uint32_t minor = out->minorVersion < 0 ? 0 : static_cast<uint32_t>(out->minorVersion);
    const uint32_t servicePack = largest([&](uint32_t v) {
        plat::os::OsVersion q{wanted.major, minor, v, 0};
        return plat::os::VerifyOsVersion(
            q, plat::os::kVersionMajor | plat::os::kVersionMinor | plat::os::kVersionServicePack,
            VersionCondition::kGreaterEqual);
    });
    out->servicePackMajor = static_cast<uint16_t>(servicePack);
    // Comes last because each test pins the parts already found: major, minor and service pack
    // must be known before builds can be compared.
    out->buildNumber = largest([&](uint32_t v) {
        plat::os::OsVersion q{wanted.major, minor, servicePack, v};
        return plat::os::VerifyOsVersion(q,
                                         plat::os::kVersionMajor | plat::os::kVersionMinor |
                                             plat::os::kVersionServicePack | plat::os::kVersionBuild,
                                         VersionCondition::kGreaterEqual);
    });
}

// Fills the unit's own record, so the version is available from the unit without probing again.
void InitWindowUnit(CDeviceUnitWin* unit, uint8_t option0, uint8_t option1, uint8_t option2) {
    if (unit == nullptr) return;
    WINDOW_UNIT_STATE& state = unit->GetWindowUnitState();
    state.options[0] = option0;
    state.options[1] = option1;
    state.options[2] = option2;
    ProbeOsVersion(&state.version);
}

}  // namespace varo

// The SDL form of the window layer: the real game window, SDL's displays as the monitors, and
// SDL's window and system events as the layer's messages (see sdl_window_system.h). The layer's
// records keep the window in window coordinates with the recording form's frame metrics; the
// real window is placed by its client area, which those metrics give.
#include "platform/os/sdl_window_system.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/os/display.h"
#include "platform/os/message_queue.h"
#include "platform/os/process.h"
#include "platform/os/window.h"
#include "platform/os/window_system_internal.h"

namespace plat::os {
namespace sdl_window_system_detail {

constexpr uint32_t kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;

struct ClientBox {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// The client area a window rectangle of the records holds for a style.
ClientBox ClientOf(const WindowRect& rect, uint32_t style) {
    const WindowRect frame = AdjustWindowRect({0, 0, 0, 0}, style);
    ClientBox box;
    box.x = rect.left - frame.left;
    box.y = rect.top - frame.top;
    box.width = std::max((rect.right - rect.left) - (frame.right - frame.left), 1);
    box.height = std::max((rect.bottom - rect.top) - (frame.bottom - frame.top), 1);
    return box;
}

// The window rectangle of the records around a client area.
WindowRect RectAround(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t style) {
    return AdjustWindowRect({x, y, x + width, y + height}, style);
}

bool HasCaption(uint32_t style) {
    return (style & window_style::kCaption) == window_style::kCaption;
}

class SdlBackend final : public window_system_detail::IWindowBackend {
public:
    bool Create(uint64_t window, const char* title, const WindowRect& rect, uint32_t style) override {
        const ClientBox box = ClientOf(rect, style);
        uint32_t flags = SDL_WINDOW_HIDDEN;
        if (!HasCaption(style)) flags |= SDL_WINDOW_BORDERLESS;
        if ((style & window_style::kThickFrame) != 0) flags |= SDL_WINDOW_RESIZABLE;
        const char* text = title != nullptr ? title : "";
        // Made for Vulkan, so the graphics layer can make its surface from it.
        SDL_Window* real = SDL_CreateWindow(text, box.x, box.y, box.width, box.height, flags | SDL_WINDOW_VULKAN);
        if (real == nullptr) {
            std::fprintf(stderr, "quorvel2: a window for Vulkan cannot be made (%s); a plain window instead\n",
                         SDL_GetError());
            real = SDL_CreateWindow(text, box.x, box.y, box.width, box.height, flags);
        }
        if (real == nullptr) {
            std::fprintf(stderr, "quorvel2: the game window cannot be made: %s\n", SDL_GetError());
            return false;
        }
        m_handle = window;
        m_window = real;
        m_style = style;
        m_id = SDL_GetWindowID(real);
        NoteWindowSetting();
        return true;
    }
    void Destroy(uint64_t window) override {
        if (window != m_handle || m_window == nullptr) return;
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        m_handle = 0;
        m_id = 0;
    }
    void Show(uint64_t window, int32_t command) override {
        SDL_Window* real = Real(window);
        if (real == nullptr) return;
        switch (command) {
            case kShowHide:
                SDL_HideWindow(real);
                break;
            case kShowMinimize:
                SDL_MinimizeWindow(real);
                break;
            case kShowRestore:
            case kShowNormal:
                SDL_ShowWindow(real);
                SDL_RestoreWindow(real);
                SDL_RaiseWindow(real);
                break;
            default:
                SDL_ShowWindow(real);
                break;
        }
    }
    void Raise(uint64_t window) override {
        if (SDL_Window* real = Real(window)) SDL_RaiseWindow(real);
    }
    void Place(uint64_t window, const WindowRect& rect, uint32_t style) override {
        SDL_Window* real = Real(window);
        if (real == nullptr) return;
        m_style = style;
        const ClientBox box = ClientOf(rect, style);
        if ((SDL_GetWindowFlags(real) & SDL_WINDOW_FULLSCREEN) == 0) {
            SDL_SetWindowBordered(real, HasCaption(style) ? SDL_TRUE : SDL_FALSE);
            SDL_SetWindowResizable(real, (style & window_style::kThickFrame) != 0 ? SDL_TRUE : SDL_FALSE);
            SDL_SetWindowSize(real, box.width, box.height);
            SDL_SetWindowPosition(real, box.x, box.y);
        }
        NoteWindowSetting();
    }
    void SetFullScreen(uint64_t window, bool on) override {
        SDL_Window* real = Real(window);
        if (real == nullptr) return;
        const bool full = (SDL_GetWindowFlags(real) & SDL_WINDOW_FULLSCREEN) != 0;
        if (!on) {
            if (full) SDL_SetWindowFullscreen(real, 0);
            return;
        }
        // The display mode nearest to the client size; a switch the window already has is not
        // made again (the window system takes its time over each one).
        SDL_DisplayMode closest{};
        bool found = false;
        PlacedWindow placed;
        int display = SDL_GetWindowDisplayIndex(real);
        if (display < 0) display = 0;
        if (GetWindow(window, &placed)) {
            const ClientBox box = ClientOf(placed.rect, placed.style);
            SDL_DisplayMode wanted{};
            wanted.w = box.width;
            wanted.h = box.height;
            found = SDL_GetClosestDisplayMode(display, &wanted, &closest) != nullptr;
        }
        SDL_DisplayMode current{};
        const bool same = found && SDL_GetWindowDisplayMode(real, &current) == 0 && current.w == closest.w &&
                          current.h == closest.h && current.refresh_rate == closest.refresh_rate;
        if (full && (same || !found)) return;
        if (found) SDL_SetWindowDisplayMode(real, &closest);
        SDL_SetWindowFullscreen(real, SDL_WINDOW_FULLSCREEN);
    }
    void* Native(uint64_t window) override { return Real(window); }

    SDL_Window* Real(uint64_t window) const { return window == m_handle ? m_window : nullptr; }
    uint64_t Handle() const { return m_handle; }
    uint32_t Id() const { return m_id; }
    uint32_t Style() const { return m_style; }

    // The display setting's window: its monitor and the frame its style gives.
    void NoteWindowSetting() const {
        DisplaySetting setting = GetDisplaySetting();
        setting.window.exists = m_window != nullptr;
        const int display = m_window != nullptr ? SDL_GetWindowDisplayIndex(m_window) : 0;
        setting.window.monitor = display > 0 ? static_cast<uint32_t>(display) : 0u;
        const WindowRect frame = AdjustWindowRect({0, 0, 0, 0}, m_style);
        setting.window.frame = {static_cast<uint16_t>(frame.right - frame.left),
                                static_cast<uint16_t>(frame.bottom - frame.top)};
        SetDisplaySetting(setting);
    }

private:
    uint64_t m_handle = 0;
    SDL_Window* m_window = nullptr;
    uint32_t m_id = 0;
    uint32_t m_style = 0;
};

SdlBackend g_sdlBackend;
bool g_sdlStarted = false;
ISdlEventSink* g_sdlSink = nullptr;
bool g_sdlQuitAsked = false;  // a quit request waits for the session-end query to allow it
bool g_sdlQuitRefused = false;  // the refusal was told once

void PostToGame(uint32_t kind, uint64_t wParam = 0, int64_t lParam = 0) {
    const uint64_t window = g_sdlBackend.Handle();
    if (window != 0) PostWindowMessageTo(window, kind, wParam, lParam);
}

// The records' rectangle of the game window from where SDL has its client area now (in full
// screen, the whole screen: the records' client area is then the full-screen size, as the
// window procedure and the swap chain expect).
void ReadBackPlacement() {
    SDL_Window* real = g_sdlBackend.Real(g_sdlBackend.Handle());
    if (real == nullptr) return;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(real, &x, &y);
    SDL_GetWindowSize(real, &width, &height);
    window_system_detail::UpdatePlacedRect(g_sdlBackend.Handle(), RectAround(x, y, width, height, g_sdlBackend.Style()));
}

uint64_t PackSize(int32_t width, int32_t height) {
    return (static_cast<uint64_t>(static_cast<uint16_t>(width))) |
           (static_cast<uint64_t>(static_cast<uint16_t>(height)) << 16);
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
    if (event.windowID != g_sdlBackend.Id()) return;
    switch (event.event) {
        case SDL_WINDOWEVENT_SHOWN:
            PostWindowMessage({kMsgShow, 0, 0, 0});
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            PostWindowMessage({kMsgHide, 0, 0, 0});
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            PostWindowMessage({kMsgMinimise, 0, 0, 0});
            PostToGame(kMsgSize, kSizeMinimized, 0);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: {
            PostWindowMessage({kMsgRestore, 0, 0, 0});
            WindowRect client;
            GetClientRect(g_sdlBackend.Handle(), &client);
            PostToGame(kMsgSize, kSizeRestored, static_cast<int64_t>(PackSize(client.right, client.bottom)));
            break;
        }
        case SDL_WINDOWEVENT_MOVED:
            ReadBackPlacement();
            g_sdlBackend.NoteWindowSetting();
            PostToGame(kMsgMove, 0, static_cast<int64_t>(PackSize(event.data1, event.data2)));
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            ReadBackPlacement();
            PostToGame(kMsgSize, kSizeRestored, static_cast<int64_t>(PackSize(event.data1, event.data2)));
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            PostWindowMessage({kMsgFocusGained, 0, 0, 0});
            PostToGame(kMsgActivate, 1, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            PostWindowMessage({kMsgFocusLost, 0, 0, 0});
            PostToGame(kMsgActivate, 0, 0);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // The title bar's close button: the system close command, which the default handling
            // turns into the close message.
            PostToGame(kMsgSysCommand, kSysCommandClose, 0);
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            g_sdlBackend.NoteWindowSetting();
            break;
        default:
            break;
    }
}

void Translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            TranslateWindowEvent(event.window);
            return;
        case SDL_DISPLAYEVENT:
            RefreshSdlDisplaySetting();
            PostToGame(kMsgDisplayChange, 0, 0);
            return;
        case SDL_QUIT:
            // A request from outside (a signal, the session ending): asked like a log-off.
            g_sdlQuitAsked = true;
            return;
        default:
            if (g_sdlSink != nullptr) g_sdlSink->HandleEvent(event);
            return;
    }
}

// A pending quit is allowed once the game window's procedure allows the session to end (no load
// or save is pending); it then ends the game like an ending session.
void AskPendingQuit() {
    if (!g_sdlQuitAsked) return;
    const uint64_t window = g_sdlBackend.Handle();
    if (window == 0) {
        g_sdlQuitAsked = false;
        PostQuitMessage(0);
        return;
    }
    if (SendWindowMessage(window, kMsgQueryEndSession, 0, 0) != 0) {
        g_sdlQuitAsked = false;
        g_sdlQuitRefused = false;
        PostWindowMessageTo(window, kMsgEndSession, 1, 0);
    } else if (!g_sdlQuitRefused) {
        g_sdlQuitRefused = true;
        PostWindowMessageTo(window, kMsgEndSession, 0, 0);
    }
}

void Pump(bool wait) {
    SDL_Event event;
    bool got = wait ? SDL_WaitEventTimeout(&event, 250) != 0 : SDL_PollEvent(&event) != 0;
    while (got) {
        Translate(event);
        got = SDL_PollEvent(&event) != 0;
    }
    if (g_sdlSink != nullptr) g_sdlSink->AfterPump();
    AskPendingQuit();
}

void StopAtQuickExit() {
    StopSdlWindowSystem();
}

}  // namespace sdl_window_system_detail

using namespace sdl_window_system_detail;

void RefreshSdlDisplaySetting() {
    DisplaySetting setting = GetDisplaySetting();
    setting.monitors.clear();
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        MonitorSetting monitor;
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(i, &bounds) == 0) {
            monitor.placed = true;
            monitor.left = bounds.x;
            monitor.top = bounds.y;
        }
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(i, &desktop) == 0) {
            monitor.desktop = {static_cast<uint16_t>(desktop.w), static_cast<uint16_t>(desktop.h)};
        } else {
            monitor.desktop = {static_cast<uint16_t>(bounds.w), static_cast<uint16_t>(bounds.h)};
            monitor.desktopKnown = bounds.w > 0 && bounds.h > 0;
        }
        // SDL lists the largest first; the layer lists them as an adapter does, smallest first. A
        // size offered at several refresh rates is listed once per rate.
        const int modes = SDL_GetNumDisplayModes(i);
        for (int m = modes - 1; m >= 0; --m) {
            SDL_DisplayMode mode{};
            if (SDL_GetDisplayMode(i, m, &mode) != 0 || mode.w <= 0 || mode.h <= 0) continue;
            monitor.modes.push_back({static_cast<uint16_t>(mode.w), static_cast<uint16_t>(mode.h)});
        }
        if (monitor.modes.empty() && monitor.desktop.width != 0) monitor.modes.push_back(monitor.desktop);
        monitor.desktopMode = 0;
        for (uint32_t m = 0; m < monitor.modes.size(); ++m) {
            if (monitor.modes[m].width == monitor.desktop.width && monitor.modes[m].height == monitor.desktop.height) {
                monitor.desktopMode = m;
                break;
            }
        }
        setting.monitors.push_back(std::move(monitor));
    }
    setting.primary = 0;  // SDL's first display is the primary one
    SetDisplaySetting(setting);
    if (g_sdlBackend.Handle() != 0) g_sdlBackend.NoteWindowSetting();
}

bool StartSdlWindowSystem(std::string* error) {
    if (g_sdlStarted) return true;
    // The window's close button is the game's to answer (the end menu), not a quit of its own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Controllers keep reporting while another window has the focus: the input layer decides
    // what a pad in the background does.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        if (error != nullptr) *error = SDL_GetError();
        return false;
    }
    if (SDL_GetNumVideoDisplays() < 1) {
        if (error != nullptr) *error = "the display has no screens";
        SDL_QuitSubSystem(kSubsystems);
        return false;
    }
    SDL_StopTextInput();  // no input method: the game reads keys
    g_sdlStarted = true;
    g_sdlQuitAsked = false;
    g_sdlQuitRefused = false;
    RefreshSdlDisplaySetting();
    window_system_detail::SetWindowBackend(&g_sdlBackend);
    SetEventPump(&Pump);
    AddExitFinisher(&StopAtQuickExit);  // once: adding it again adds nothing
    return true;
}

void StopSdlWindowSystem() {
    if (!g_sdlStarted) return;
    SetEventPump(nullptr);
    window_system_detail::SetWindowBackend(nullptr);
    g_sdlBackend.Destroy(g_sdlBackend.Handle());
    g_sdlStarted = false;
    SDL_QuitSubSystem(kSubsystems);
}

bool IsSdlWindowSystemStarted() {
    return g_sdlStarted;
}

void SetSdlEventSink(ISdlEventSink* sink) {
    g_sdlSink = sink;
}

uint32_t GetSdlWindowId() {
    return g_sdlBackend.Id();
}

}  // namespace plat::os

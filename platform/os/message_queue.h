// plat::os messages: the game window's state (visible, minimised, foreground) and one FIFO of
// window messages that the pump drains. The source of messages is replaceable, so tests script
// them; the default queue is fed by PostWindowMessage and, when empty, by the window system's
// event pump when one is installed (the SDL form); without one a blocking get answers -1 (headless:
// nothing else can ever post). The state is this layer's own; the SDL form keeps it in step with
// the real window through the messages it posts.
#pragma once

#include <cstdint>

namespace plat::os {

enum MessageKind : uint32_t {
    kMsgNull = 0,
    // Messages of the window procedures (window.h), numbered as the window system numbers them.
    kMsgCreate = 0x01,
    kMsgDestroy = 0x02,
    kMsgMove = 0x03,
    kMsgSize = 0x05,  // wParam: kSizeRestored / kSizeMinimized; lParam: width | height << 16
    kMsgActivate = 0x06,
    kMsgQueryEndSession = 0x11,
    kMsgEndSession = 0x16,  // wParam 1: the session ends
    kMsgKeyDown = 0x100,  // wParam: virtual key
    kMsgKeyUp = 0x101,
    kMsgSysCommand = 0x112,  // wParam kSysCommandClose: the title bar's close button
    kMsgTimer = 0x113,  // wParam: timer id
    kMsgMouseWheel = 0x20A,  // high word of wParam: signed wheel delta (120 a notch)
    kMsgSizing = 0x214,  // lParam: WindowRect* of the drag rectangle (window coordinates)
    kMsgQuit = 0x12,  // ends the game
    kMsgClose = 0x10,
    // Virtual window changes, as the window system would report them; dispatching one applies it.
    kMsgMinimise = 0x1000,
    kMsgRestore,
    kMsgHide,
    kMsgShow,
    kMsgFocusLost,
    kMsgFocusGained,
    kMsgDisplayChange,
};

inline constexpr uint64_t kSizeRestored = 0;
inline constexpr uint64_t kSizeMinimized = 1;
inline constexpr uint64_t kSysCommandClose = 0xF060;

struct WindowMessage {
    uint32_t kind = kMsgNull;
    uint64_t wParam = 0;
    uint64_t lParam = 0;
    uint64_t window = 0;  // 0: the game window's global procedure; else that window's own procedure
};

// Where the pump takes messages from.
class IMessageSource {
public:
    virtual ~IMessageSource() = default;
    // Takes the next message if there is one.
    virtual bool Peek(WindowMessage* out) = 0;
    // Takes the next message, waiting for one: 1 for a message, 0 for kMsgQuit, -1 when none
    // can come.
    virtual int32_t Get(WindowMessage* out) = 0;
};

// Installs a source (null: the default queue) and returns the previous one (null: the default).
IMessageSource* SetMessageSource(IMessageSource* source);
// The window system's event pump behind the default queue (the SDL form installs one; null: none,
// the headless queue). The queue calls it, without its lock held, when it finds itself empty: the
// pump turns the window system's pending events into posted messages, and with `wait` blocks
// until at least one event came (or a short while passed: the queue then asks again).
using EventPump = void (*)(bool wait);
EventPump SetEventPump(EventPump pump);
// Appends to the default queue.
void PostWindowMessage(const WindowMessage& message);
void ClearWindowMessages();
bool PeekWindowMessage(WindowMessage* out);
int32_t GetWindowMessage(WindowMessage* out);

// The window procedure that DispatchWindowMessage calls after applying the state changes above
// for messages without a window (or whose window has no procedure of its own, window.h); null:
// none. Returns what the procedure returns (0 without one).
using WindowProcedure = int64_t (*)(const WindowMessage& message);
WindowProcedure SetWindowProcedure(WindowProcedure procedure);
int64_t DispatchWindowMessage(const WindowMessage& message);

struct WindowState {
    bool exists = false;
    bool visible = false;
    bool minimised = false;
    bool foreground = false;  // the game window is the foreground window
};
WindowState GetWindowState();
void SetWindowState(const WindowState& state);
// ShowWindow with hide / restore.
void HideWindow();
void RestoreWindow();

}  // namespace plat::os

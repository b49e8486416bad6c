// plat::os messages: the game window's state (visible, minimised, foreground) and one FIFO of
// window messages that the pump drains. The source of messages is replaceable, so tests script
// them; the default queue is fed by PostWindowMessage and, when empty, a blocking get answers -1
// after the hook-free default would otherwise wait (headless: nothing else can ever post). It
// cannot see a real window system, keyboard focus or desktop: all of it is this state.
#pragma once

#include <cstdint>

namespace plat::os {

enum MessageKind : uint32_t {
    kMsgNull = 0,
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

struct WindowMessage {
    uint32_t kind = kMsgNull;
    uint64_t wParam = 0;
    uint64_t lParam = 0;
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
// Appends to the default queue.
void PostWindowMessage(const WindowMessage& message);
void ClearWindowMessages();
bool PeekWindowMessage(WindowMessage* out);
int32_t GetWindowMessage(WindowMessage* out);

// The window procedure that DispatchWindowMessage calls after applying the state changes above;
// null: none. Returns what the procedure returns (0 without one).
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

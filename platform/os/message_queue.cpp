// The default message queue and the virtual window state, both under one mutex (the main thread
// pumps; tests and other threads may post).
#include "platform/os/message_queue.h"

#include <deque>
#include <mutex>

#include "platform/os/window.h"
#include "platform/os/window_system_internal.h"

namespace plat::os {
namespace message_queue_detail {

// Queues window messages, hands them out through a replaceable source and applies them to a
// virtual window state on dispatch. Callers take a message with PeekWindowMessage or
// GetWindowMessage and pass it to DispatchWindowMessage, which updates the state before it runs a
// procedure. Pumps, sources, procedures and the window backend are called with g_messageLock
// released, because the mutex is not recursive and such code may come back into these functions.
std::mutex g_messageLock;
std::deque<WindowMessage> g_messageQueue;
WindowState g_windowState;
WindowProcedure g_windowProcedure = nullptr;
EventPump g_eventPump = nullptr;

// The empty test and the pop share one lock, so two threads cannot take the same message. When the
// answer is false, out is left untouched.
bool TakeQueued(WindowMessage* out) {
    std::lock_guard<std::mutex> lock(g_messageLock);
    if (g_messageQueue.empty()) return false;
    *out = g_messageQueue.front();
    g_messageQueue.pop_front();
    return true;
}

EventPump CurrentPump() {
    std::lock_guard<std::mutex> lock(g_messageLock);
    return g_eventPump;
}

class DefaultSource final : public IMessageSource {
public:
    // Messages posted while earlier ones were dispatched come before the window system's new
    // events, as they were posted first.
    bool Peek(WindowMessage* out) override {
        if (TakeQueued(out)) return true;
        const EventPump pump = CurrentPump();
        if (pump == nullptr) return false;
        // Pump once without blocking, then look again; if that brought no message, Peek answers
        // false.
        pump(false);
        return TakeQueued(out);
    }
    int32_t Get(WindowMessage* out) override {
        for (;;) {
            // A quit message is still removed from the queue and copied to out; only the return
            // value sets it apart, so a loop that runs while the result is above 0 stops on it.
            if (TakeQueued(out)) return out->kind == kMsgQuit ? 0 : 1;
            const EventPump pump = CurrentPump();
            if (pump == nullptr) return -1;  // headless: nothing else could post while the caller waits
            // The pump may return with nothing posted, so the loop goes back to the queue instead
            // of assuming that a message came.
            pump(true);
        }
    }
};
DefaultSource g_defaultMessageSource;
IMessageSource* g_messageSource = &g_defaultMessageSource;

}  // namespace message_queue_detail

using namespace message_queue_detail;

IMessageSource* SetMessageSource(IMessageSource* source) {
    std::lock_guard<std::mutex> lock(g_messageLock);
    // The default source is reported as null, so handing the result back to SetMessageSource
    // restores what was installed before.
    IMessageSource* previous = g_messageSource == &g_defaultMessageSource ? nullptr : g_messageSource;
    // The pointer is only borrowed: a source must outlive its installation and any Peek or Get
    // still running in it.
    g_messageSource = source != nullptr ? source : &g_defaultMessageSource;
    return previous;
}

EventPump SetEventPump(EventPump pump) {
    std::lock_guard<std::mutex> lock(g_messageLock);
    const EventPump previous = g_eventPump;
    g_eventPump = pump;
    return previous;
}

void PostWindowMessage(const WindowMessage& message) {
    std::lock_guard<std::mutex> lock(g_messageLock);
    g_messageQueue.push_back(message);
}

void ClearWindowMessages() {
    std::lock_guard<std::mutex> lock(g_messageLock);
    g_messageQueue.clear();
}

namespace {
IMessageSource* MessageSource() {
    std::lock_guard<std::mutex> lock(g_messageLock);
    return g_messageSource;
}
}  // namespace

bool PeekWindowMessage(WindowMessage* out) {
    return out != nullptr && MessageSource()->Peek(out);
}

int32_t GetWindowMessage(WindowMessage* out) {
    return out != nullptr ? MessageSource()->Get(out) : -1;
}

WindowProcedure SetWindowProcedure(WindowProcedure procedure) {
    std::lock_guard<std::mutex> lock(g_messageLock);
    WindowProcedure previous = g_windowProcedure;
    g_windowProcedure = procedure;
    return previous;
}

int64_t DispatchWindowMessage(const WindowMessage& message) {
    WindowProcedure procedure = nullptr;
    {
        // The state changes apply whatever window the message names, and they are complete before
        // a procedure runs, so a procedure that reads GetWindowState sees the new values.
        std::lock_guard<std::mutex> lock(g_messageLock);
        switch (message.kind) {
            case kMsgMinimise:
                // Visible keeps its value, since minimised and hidden are separate flags. The
                // restore below does not bring foreground back; that takes a kMsgFocusGained.
                g_windowState.minimised = true;
                g_windowState.foreground = false;
                break;
            case kMsgRestore:
                g_windowState.minimised = false;
                g_windowState.visible = true;
                break;
            case kMsgHide:
                g_windowState.visible = false;
                break;
            case kMsgShow:
                g_windowState.visible = true;
                break;
            case kMsgFocusLost:
                g_windowState.foreground = false;
                break;
            case kMsgFocusGained:
                g_windowState.foreground = true;
                break;
            default:
                break;
        }
        procedure = g_windowProcedure;
    }
    if (message.window != 0) {
        if (const WindowProc own = GetWindowProc(message.window); own != nullptr) {
            // The cast to signed keeps all 64 bits, so a pointer carried in lParam, as with
            // kMsgSizing, survives.
            return own(message.window, message.kind, message.wParam, static_cast<int64_t>(message.lParam));
        }
    }
    return procedure != nullptr ? procedure(message) : 0;
}

WindowState GetWindowState() {
    std::lock_guard<std::mutex> lock(g_messageLock);
    return g_windowState;
}

void SetWindowState(const WindowState& state) {
    std::lock_guard<std::mutex> lock(g_messageLock);
    g_windowState = state;
}

namespace {
// The real game window follows the state's hide and restore.
void ShowReal(int32_t command) {
    window_system_detail::IWindowBackend* backend = window_system_detail::GetWindowBackend();
    const uint64_t window = GetMainWindow();
    // Without a backend or a main window only the virtual state has changed, which is enough for
    // the headless form.
    if (backend != nullptr && window != 0) backend->Show(window, command);
}
}  // namespace

void HideWindow() {
    {
        std::lock_guard<std::mutex> lock(g_messageLock);
        g_windowState.visible = false;
    }
    ShowReal(kShowHide);
}

// Makes the same state change as dispatching kMsgRestore, but posts no message and calls no window
// procedure itself.
void RestoreWindow() {
    {
        std::lock_guard<std::mutex> lock(g_messageLock);
        g_windowState.minimised = false;
        g_windowState.visible = true;
    }
    ShowReal(kShowRestore);
}

}  // namespace plat::os

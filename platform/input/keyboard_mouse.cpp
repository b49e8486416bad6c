// The virtual keyboard and mouse under one lock.
#include "platform/input/keyboard_mouse.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/input/call_record.h"

#include "platform/os/window.h"
#include "platform/os/window_place.h"

namespace plat::input {
namespace keyboard_mouse_detail {

// Keeps a simulated keyboard, mouse cursor and cursor display counter in globals that the
// functions below touch only under g_kmLock. Setters feed the state in and queries read it out;
// some queries also use it up, since reading a key clears its pressed marks and taking the moves
// empties the record. Failure switches make chosen queries return false. Cursor moves and
// visibility changes also go to an optional sink, whose functions are called after the lock is
// released.
constexpr const char* kDefaultLayoutName = "00000409";

std::mutex g_kmLock;
bool g_kmDown[256] = {};
bool g_kmTapped[256] = {};
bool g_kmUnread[256] = {};  // pressed, and no query has seen it yet
bool g_kmKeyboardStateFails = false;
std::string g_kmLayoutName = kDefaultLayoutName;
bool g_kmLayoutNameFails = false;
int32_t g_kmCursorX = 0, g_kmCursorY = 0;
bool g_kmGetCursorFails = false;
bool g_kmSetCursorFails = false;
std::vector<CursorMove> g_kmMoves;
int32_t g_kmDisplayCounter = 0;
CursorSink g_kmCursorSink;

// Client origin in screen coordinates: placed windows from their rectangle and frame.
bool ClientOrigin(uint64_t window, int32_t* x, int32_t* y) {
    // Adjusting an empty rectangle yields the frame alone, with left and top at or below zero. If
    // it comes back as left -8, top -31, a window placed at (100, 50) has its client origin at
    // (108, 81).
    if (window == 0) return false;
    os::PlacedWindow placed;
    if (os::GetWindow(window, &placed)) {
        const os::WindowRect frame = os::AdjustWindowRect({0, 0, 0, 0}, placed.style);
        *x = placed.rect.left - frame.left;
        *y = placed.rect.top - frame.top;
    } else {
        *x = 0;
        *y = 0;
    }
    return true;
}

}  // namespace keyboard_mouse_detail

using namespace keyboard_mouse_detail;

void SetKeyDown(uint32_t virtualKey, bool down) {
    if (virtualKey >= 256) return;
    std::lock_guard<std::mutex> lock(g_kmLock);
    // Tested before the down flag is overwritten, so only a change from up to down counts as a new
    // unread press; a repeated down of a held key sets just the tapped flag again.
    if (down && !g_kmDown[virtualKey]) g_kmUnread[virtualKey] = true;
    g_kmDown[virtualKey] = down;
    if (down) g_kmTapped[virtualKey] = true;
}

bool IsKeyDown(uint32_t virtualKey) {
    if (virtualKey >= 256) return false;
    std::lock_guard<std::mutex> lock(g_kmLock);
    return g_kmDown[virtualKey];
}

int16_t GetAsyncKeyState(uint32_t virtualKey) {
    if (virtualKey >= 256) return 0;
    std::lock_guard<std::mutex> lock(g_kmLock);
    // First query of a newly held key gives 0x8001, the next 0x8000; a key tapped and released in
    // between gives 0x0001. Held keys come out negative, as bit 15 is the sign.
    uint16_t state = g_kmDown[virtualKey] ? 0x8000u : 0u;
    if (g_kmTapped[virtualKey]) state |= 0x0001u;
    g_kmTapped[virtualKey] = false;
    g_kmUnread[virtualKey] = false;
    return static_cast<int16_t>(state);
}

bool GetKeyboardState(uint8_t* out256) {
    if (out256 == nullptr) return false;
    std::lock_guard<std::mutex> lock(g_kmLock);
    if (g_kmKeyboardStateFails) return false;
    for (uint32_t i = 0; i < 256; ++i) {
        out256[i] = g_kmDown[i] ? 0x80 : 0x00;
        // Only a key seen as down counts as read. One already released shows 0x00 here, so its
        // press stays unread; the tapped flags are left for GetAsyncKeyState.
        if (g_kmDown[i]) g_kmUnread[i] = false;
    }
    return true;
}

std::vector<uint32_t> TakeUnreadKeyPresses() {
    std::lock_guard<std::mutex> lock(g_kmLock);
    std::vector<uint32_t> keys;
    for (uint32_t i = 0; i < 256; ++i) {
        // A key still held is skipped but keeps its mark, since a later query may yet see it; it
        // is reported after its release if none did.
        if (!g_kmUnread[i] || g_kmDown[i]) continue;
        g_kmUnread[i] = false;
        keys.push_back(i);
    }
    return keys;
}

void SetKeyboardStateFails(bool fails) {
    std::lock_guard<std::mutex> lock(g_kmLock);
    g_kmKeyboardStateFails = fails;
}

void SetKeyboardLayoutName(const char* text) {
    std::lock_guard<std::mutex> lock(g_kmLock);
    // Null is stored as empty text, because building a std::string from a null pointer is
    // undefined.
    g_kmLayoutName = text != nullptr ? text : "";
}

void SetKeyboardLayoutNameFails(bool fails) {
    std::lock_guard<std::mutex> lock(g_kmLock);
    g_kmLayoutNameFails = fails;
}

bool GetKeyboardLayoutName(char* out, uint32_t capacity) {
    if (out == nullptr || capacity == 0) return false;
    std::lock_guard<std::mutex> lock(g_kmLock);
    if (g_kmLayoutNameFails) return false;
    // One byte is kept for the terminator: capacity 5 turns "00000409" into "0000", and capacity 1
    // gives just the terminator.
    const size_t n = std::min<size_t>(g_kmLayoutName.size(), capacity - 1);
    std::memcpy(out, g_kmLayoutName.data(), n);
    out[n] = '\0';
    return true;
}

// Places the cursor from outside: unlike SetCursorPos it records no move, calls no sink and
// ignores the failure switch.
void SetCursorScreenPos(int32_t x, int32_t y) {
    std::lock_guard<std::mutex> lock(g_kmLock);
    g_kmCursorX = x;
    g_kmCursorY = y;
}

bool GetCursorPos(int32_t* x, int32_t* y) {
    if (x == nullptr || y == nullptr) return false;
    std::lock_guard<std::mutex> lock(g_kmLock);
    if (g_kmGetCursorFails) return false;
    *x = g_kmCursorX;
    *y = g_kmCursorY;
    return true;
}

void SetGetCursorPosFails(bool fails) {
    std::lock_guard<std::mutex> lock(g_kmLock);
    g_kmGetCursorFails = fails;
}

void SetCursorPosFails(bool fails) {
    std::lock_guard<std::mutex> lock(g_kmLock);
    g_kmSetCursorFails = fails;
}

bool SetCursorPos(int32_t x, int32_t y) {
    // Copied under the lock but called after it: std::mutex is not recursive, so a sink calling
    // back into this layer from inside the lock would deadlock.
    void (*move)(int32_t, int32_t) = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_kmLock);
        if (g_kmSetCursorFails) return false;
        g_kmCursorX = x;
        g_kmCursorY = y;
        AppendCallRecord(g_kmMoves, CursorMove{x, y});
        move = g_kmCursorSink.move;
    }
    if (move != nullptr) move(x, y);
    return true;
}

void SetCursorSink(const CursorSink& sink) {
    std::lock_guard<std::mutex> lock(g_kmLock);
    g_kmCursorSink = sink;
}

std::vector<CursorMove> TakeCursorMoves() {
    std::lock_guard<std::mutex> lock(g_kmLock);
    std::vector<CursorMove> out;
    // Swapping with an empty vector hands over the moves and clears the record in one step, so
    // each move is returned once.
    out.swap(g_kmMoves);
    return out;
}

bool ScreenToClient(uint64_t window, int32_t* x, int32_t* y) {
    int32_t ox = 0, oy = 0;
    if (x == nullptr || y == nullptr || !ClientOrigin(window, &ox, &oy)) return false;
    *x -= ox;
    *y -= oy;
    return true;
}

bool ClientToScreen(uint64_t window, int32_t* x, int32_t* y) {
    int32_t ox = 0, oy = 0;
    if (x == nullptr || y == nullptr || !ClientOrigin(window, &ox, &oy)) return false;
    *x += ox;
    *y += oy;
    return true;
}

int32_t ShowCursor(bool show) {
    int32_t counter = 0;
    void (*shown)(bool) = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_kmLock);
        // Calls nest: from 0, two hides reach -2, and it takes two shows to get back to 0 and be
        // visible. The sink gets the resulting visibility, not the argument.
        g_kmDisplayCounter += show ? 1 : -1;
        counter = g_kmDisplayCounter;
        shown = g_kmCursorSink.show;
    }
    if (shown != nullptr) shown(counter >= 0);
    return counter;
}

int32_t GetCursorDisplayCounter() {
    std::lock_guard<std::mutex> lock(g_kmLock);
    return g_kmDisplayCounter;
}

// The installed cursor sink stays in place and is not told of the new position or counter.
void ResetKeyboardMouse() {
    std::lock_guard<std::mutex> lock(g_kmLock);
    std::memset(g_kmDown, 0, sizeof g_kmDown);
    std::memset(g_kmTapped, 0, sizeof g_kmTapped);
    std::memset(g_kmUnread, 0, sizeof g_kmUnread);
    g_kmKeyboardStateFails = false;
    g_kmLayoutName = kDefaultLayoutName;
    g_kmLayoutNameFails = false;
    g_kmCursorX = g_kmCursorY = 0;
    g_kmGetCursorFails = g_kmSetCursorFails = false;
    g_kmMoves.clear();
    g_kmDisplayCounter = 0;
}

}  // namespace plat::input

// plat::input keyboard and mouse: 256 virtual keys (mouse buttons are virtual keys 1, 2, 4, 5, 6)
// each with a down flag and a "pressed since the last query" flag, the whole-keyboard state, the
// keyboard layout identifier text, a screen cursor with the window's client mapping, cursor moves
// and the cursor display counter. Tests and the scripted input file set the state; the engine's
// keyboard, mouse and keyboard pad read it. It cannot see a real keyboard or mouse, warp a real
// cursor or hide one. Thread-safe (one lock).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::input {

// ---- keys ----
// Down sets both flags; up clears only the down flag (a tap between two queries still shows).
void SetKeyDown(uint32_t virtualKey, bool down);
bool IsKeyDown(uint32_t virtualKey);
// 0x8000 while down, | 0x0001 when it went down since the last query of that key (which clears
// it); 0 for a key outside 0..255.
int16_t GetAsyncKeyState(uint32_t virtualKey);
// The 256 key bytes (0x80 = down). False, and nothing written, while failure is switched on.
bool GetKeyboardState(uint8_t* out256);
// The keys pressed and released again without any query having seen the press (neither
// GetAsyncKeyState of the key nor a keyboard state read while it was down), in key order; each is
// answered once. A replay reports them: such a press reached no one.
std::vector<uint32_t> TakeUnreadKeyPresses();
void SetKeyboardStateFails(bool fails);

// The layout identifier text ("00000411" Japanese, "00000407" German, ...). Reading gives the
// text cut to capacity - 1 and terminated; false while failure is switched on.
void SetKeyboardLayoutName(const char* text);
void SetKeyboardLayoutNameFails(bool fails);
bool GetKeyboardLayoutName(char* out, uint32_t capacity);

// ---- cursor ----
// The screen cursor. Reading fails (false) while failure is switched on.
void SetCursorScreenPos(int32_t x, int32_t y);
bool GetCursorPos(int32_t* x, int32_t* y);
void SetCursorPosFails(bool fails);
void SetGetCursorPosFails(bool fails);
// Moves the screen cursor (recorded); false while failure is switched on.
bool SetCursorPos(int32_t x, int32_t y);
struct CursorMove {
    int32_t x, y;
};
std::vector<CursorMove> TakeCursorMoves();
// Screen <-> client coordinates of a window: the client origin of a window the os layer places
// (its rectangle less the frame its style gives), (0, 0) for any other non-zero window. False
// for window 0.
bool ScreenToClient(uint64_t window, int32_t* x, int32_t* y);
bool ClientToScreen(uint64_t window, int32_t* x, int32_t* y);
// Cursor display counter: +1 for show, -1 for hide; the new counter (visible while >= 0).
int32_t ShowCursor(bool show);
int32_t GetCursorDisplayCounter();
// Where a moved cursor (screen coordinates) and the cursor's visibility go besides the record:
// the SDL form moves and shows the real one. Null members: nowhere.
struct CursorSink {
    void (*move)(int32_t x, int32_t y) = nullptr;
    void (*show)(bool visible) = nullptr;
};
void SetCursorSink(const CursorSink& sink);

// No keys down, nothing recorded, failures off, layout "00000409", cursor (0, 0), counter 0.
void ResetKeyboardMouse();

}  // namespace plat::input

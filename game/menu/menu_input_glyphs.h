// The input mode of the menus and their button glyphs: which kind of input the player is using
// (pad, or keyboard and mouse), the extra glyph set that matches the pad family, the glyph tag of
// a pad button, a mouse button or a keyboard key, and the pad buttons that decide and cancel for
// the game's language. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr uint8_t kInputModePad = 0;
inline constexpr uint8_t kInputModeKeyboardMouse = 1;
inline constexpr uint32_t kPadGlyphCount = 35;
inline constexpr uint32_t kMouseGlyphCount = 9;
inline constexpr uint32_t kPadGlyphDecide = 27;
inline constexpr uint32_t kPadGlyphCancel = 28;

// The device activity tests (IsMouseActive, IsKeyboardActive, IsPadActive) are the menu
// controller's (game/menu/menu_controller.h).

// Once a frame: a pad pressing a button or moving an axis takes the mode back to pad; otherwise
// no connected pad, the keyboard or an active mouse make it keyboard and mouse. The glyph sets
// then follow the PS4-glyph flag ("gaiji_ps4" or "gaiji_xinput" enabled, the other disabled).
void UpdateInputGlyphMode();
uint8_t GetInputMode();
// 1 while "gaiji_ps4" is the active set, 0 for "gaiji_xinput" (as the start-up leaves it).
uint8_t GetInputGlyphSet();
// Back to the start-up state (pad mode, the "gaiji_xinput" set); tests and the teardown.
void ResetInputGlyphMode();

// The glyph tag of a pad button (27 decide and 28 cancel follow the pad's masks; without the
// PS4-glyph flag 0 and 3 exchange), of a mouse button, or of the key assigned to an action in
// the current keyboard layout. "" outside the tables, and for keys while the keyboard glyph
// table is detached or there is no keyboard.
const char* GetPadGlyphText(uint32_t index);
const char* GetMouseGlyphText(uint32_t index);
const char* GetKeyGlyphText(int32_t actionIndex);
void AttachKeyboardGlyphTable();
void DetachKeyboardGlyphTable();
bool IsKeyboardGlyphTableAttached();
// The start-up's load of the keyboard glyph file, attached once it has loaded.
bool LoadAndAttachKeyboardGlyphs(const void* data, uint32_t size);

// Japanese (language 0, or unset) decides with 0x4000 and cancels with 0x2000, the other
// languages the other way round; `swapped` exchanges them. Both are given to the pads.
void SetDecideCancelButtons(bool swapped);
bool IsLanguageZero();

}  // namespace vesk

// The menus' input mode and button glyphs (see menu_input_glyphs.h).
#include "game/menu/menu_input_glyphs.h"

#include "engine/app/app_init.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_device_set.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/pad.h"
#include "engine/input/pad_list.h"
#include "engine/menu/text/font_utility.h"
#include "engine/render/screen_layout.h"
#include "game/data/menus/menu_kb_gaiji_config.h"
#include "game/menu/menu_controller.h"

namespace vesk {

using varo::operator""_h;

namespace input_glyph_detail {

// Decides which input mode the menus are in and turns button, mouse and key indices into glyph
// tags. UpdateInputGlyphMode polls the devices and stores the mode and glyph set, so GetInputMode
// and GetInputGlyphSet answer as of its last call. GetPadGlyphText asks for the pad state itself
// each time instead. Key glyphs stay empty until the keyboard table is attached, and
// SetDecideCancelButtons works out two button masks and hands them to the pads.
constexpr const char* kPadGlyphs[kPadGlyphCount] = {
    "[$gaiji_bt09]",   "[$gaiji_bt11]",     "[$gaiji_bt12]",    "[$gaiji_bt10]",  "[$gaiji_key_up]",
    "[$gaiji_key_rt]", "[$gaiji_key_dwn]",  "[$gaiji_key_lt]",  "[$gaiji_bt06]",  "[$gaiji_bt08]",
    "[$gaiji_bt05]",   "[$gaiji_bt07]",     "[$gaiji_bt01]",    "[$gaiji_bt02]",  "[$gaiji_bt03]",
    "[$gaiji_bt04]",   "[$gaiji_key_lr]",   "[$gaiji_key_updwn]", "", "", "", "", "", "", "", "", "", "", "",
    "[$gaiji_l]",      "[$gaiji_r]",        "[$gaiji_l_updwn]", "[$gaiji_l_lr]",  "[$gaiji_r_updwn]",
    "[$gaiji_r_lr]",
};
constexpr const char* kMouseGlyphs[kMouseGlyphCount] = {
    "[$gaiji_mouse_l]",   "[$gaiji_mouse_r]",      "[$gaiji_mouse_c]",       "[$gaiji_mouse_4]",  "[$gaiji_mouse_5]",
    "[$gaiji_mouse_scr]", "[$gaiji_mouse_scr_up]", "[$gaiji_mouse_scr_dwn]", "[$gaiji_mouse_all]",
};
// The comparison is strict on both sides, so an axis at exactly 0.01 or -0.01 still counts as
// idle.
constexpr float kAxisActivity = 0.01f;
constexpr uint32_t kButtonCircle = 0x2000;
constexpr uint32_t kButtonCross = 0x4000;

uint8_t g_inputMode = kInputModePad;
// The start-up leaves "gaiji_xinput" active and "gaiji_ps4" disabled; starting from the state
// that says so lets the first frame with a PS4 pad switch the sets over.
uint8_t g_glyphSet = 0;
// Gates GetKeyGlyphText only: attaching and detaching leave the table's contents alone.
bool g_kbGlyphsAttached = false;

bool PadAxesActive(const varo::CPad& pad) {
    for (uint32_t axis = 0; axis < varo::kPadAxisCount; ++axis) {
        const float v = pad.GetAxis(axis);
        if (v > kAxisActivity || v < -kAxisActivity) return true;
    }
    return false;
}

// The glyph of the lowest set bit of a button mask, or the fallback when it is 0.
const char* MaskGlyph(uint32_t mask, const char* fallback) {
    if (mask == 0) return fallback;
    // The search ends because the zero mask has already returned. A table position doubles as a
    // bit number: mask 0x2000 has bit 13 lowest and gives "[$gaiji_bt02]", while 0x6000 gives the
    // same glyph since bit 14 is ignored.
    uint32_t bit = 0;
    while ((mask & (1u << bit)) == 0) ++bit;
    return bit < kPadGlyphCount ? kPadGlyphs[bit] : "";
}

}  // namespace input_glyph_detail

void UpdateInputGlyphMode() {
    using namespace input_glyph_detail;
    const varo::CPad* pad = varo::GetFirstPadArray();
    // Pad activity is tested first, so it wins over a keyboard or mouse used in the same frame.
    // With a connected but idle pad and no keyboard or mouse activity, neither branch runs and the
    // mode keeps its last value.
    if (pad != nullptr && (pad->GetPressed() != 0 || PadAxesActive(*pad))) {
        g_inputMode = kInputModePad;
    } else if (!varo::IsAnyControllerConnected() || IsKeyboardActive() || IsMouseActive()) {
        g_inputMode = kInputModeKeyboardMouse;
    }
    const bool ps4 = varo::IsDualShock4Active();
    // g_glyphSet remembers the last switch, so the sets are touched only in a frame where the flag
    // changes, not on every call.
    if (ps4 && g_glyphSet == 0) {
        g_glyphSet = 1;
        varo::SetGaijiEnabled("gaiji_ps4"_h, true);
        varo::SetGaijiEnabled("gaiji_xinput"_h, false);
    } else if (!ps4 && g_glyphSet == 1) {
        g_glyphSet = 0;
        varo::SetGaijiEnabled("gaiji_ps4"_h, false);
        varo::SetGaijiEnabled("gaiji_xinput"_h, true);
    }
}

uint8_t GetInputMode() {
    return input_glyph_detail::g_inputMode;
}

uint8_t GetInputGlyphSet() {
    return input_glyph_detail::g_glyphSet;
}

void ResetInputGlyphMode() {
    using namespace input_glyph_detail;
    g_inputMode = kInputModePad;
    g_glyphSet = 0;
}

const char* GetPadGlyphText(uint32_t index) {
    using namespace input_glyph_detail;
    if (index >= kPadGlyphCount) return "";
    // Decide and cancel must be answered before the table is read, because entries 27 and 28 are
    // empty strings there.
    if (index == kPadGlyphDecide) return MaskGlyph(varo::PadArrayQuery10(), "[$gaiji_bt02]");
    if (index == kPadGlyphCancel) return MaskGlyph(varo::PadArrayQuery12(), "[$gaiji_bt03]");
    // Without the flag, index 0 gives entry 3, "[$gaiji_bt10]", and index 3 gives entry 0,
    // "[$gaiji_bt09]".
    if (!varo::IsDualShock4Active() && (index == 0 || index == 3)) return kPadGlyphs[index == 0 ? 3 : 0];
    return kPadGlyphs[index];
}

const char* GetMouseGlyphText(uint32_t index) {
    return index < kMouseGlyphCount ? input_glyph_detail::kMouseGlyphs[index] : "";
}

const char* GetKeyGlyphText(int32_t actionIndex) {
    if (!input_glyph_detail::g_kbGlyphsAttached || varo::GetKeyboard() == nullptr) return "";
    // The keyboard has no reassigned keys, so an action's key is its own index.
    const int32_t key = actionIndex;
    const GDSMenuKbGaijiConfig& table = GetMenuKbGaijiConfig();
    return table.GetGaijiString(table.GetLayoutGlyphIndex(key, varo::GetKeyboardLayoutIndex()));
}

void AttachKeyboardGlyphTable() {
    input_glyph_detail::g_kbGlyphsAttached = true;
}

void DetachKeyboardGlyphTable() {
    input_glyph_detail::g_kbGlyphsAttached = false;
}

bool IsKeyboardGlyphTableAttached() {
    return input_glyph_detail::g_kbGlyphsAttached;
}

bool LoadAndAttachKeyboardGlyphs(const void* data, uint32_t size) {
    // A failed load leaves the attached flag as it was; it does not detach a table attached
    // earlier.
    const bool loaded = LoadMenuKbGaijiConfigFile(data, size);
    if (loaded) AttachKeyboardGlyphTable();
    return loaded;
}

bool IsLanguageZero() {
    const int32_t language = varo::GetGameLanguage();
    return language == 0 || language == -1;
}

void SetDecideCancelButtons(bool swapped) {
    using namespace input_glyph_detail;
    // For language 0 or -1 without a swap, 0x4000 goes to PadArrayCall11 and 0x2000 to
    // PadArrayCall13. The two choices are always opposite, so decide and cancel never share a
    // button.
    uint32_t decide = IsLanguageZero() ? kButtonCross : kButtonCircle;
    uint32_t cancel = IsLanguageZero() ? kButtonCircle : kButtonCross;
    if (swapped) {
        const uint32_t kept = decide;
        decide = cancel;
        cancel = kept;
    }
    varo::PadArrayCall11(decide);
    varo::PadArrayCall13(cancel);
}

}  // namespace vesk

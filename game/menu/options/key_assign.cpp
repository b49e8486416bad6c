// Key and pad assignment with its conflict checks and swaps (see key_assign.h).
#include "game/menu/options/key_assign.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/data/menus/menu_tables.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_input_glyphs.h"

namespace vesk {
namespace key_assign_detail {

using varo::operator""_h;

// Pad masks in the order a single code is taken from a mask, with their codes.
struct PadOrderEntry {
    // One bit, whose position equals the code in each row of kPadOrder: 0x400 is bit 10.
    uint32_t mask;
    uint8_t code;
};
constexpr PadOrderEntry kPadOrder[] = {
    {0x400, 10},  {0x800, 11},  {0x200, 9},   {0x100, 8},  {0x2, 1},       {0x4, 2},        {0x10, 4},
    {0x40, 6},    {0x80, 7},    {0x20, 5},    {0x1000, 12}, {0x4000, 14}, {0x8000, 15},   {0x2000, 13},
    {0x1, 0},     {0x8, 3},     {0x8000000, 27}, {0x10000000, 28},
};
constexpr int32_t kLeftModifiers[3] = {57, 60, 63};  // left Ctrl, Shift, Alt
constexpr int32_t kLastKeyCode = 104;
constexpr int32_t kKeyEscape = 56;
constexpr int32_t kKeyBackspace = 38;
// A swap's groups reach other groups through their rows; a loop of masks ends here as a refusal.
constexpr int32_t kMaxSwapDepth = 16;

constexpr uint32_t kSoundDecide = "sy0002"_h;
constexpr uint32_t kSoundError = "sy0006"_h;
constexpr uint32_t kSoundRefused = "sy0003"_h;
constexpr uint32_t kTextUnknownKey = "option_key_button_02"_h;
constexpr uint32_t kTextNoWheel = "option_key_button_05"_h;

// A slot carries up to two actions that share its key; 0 means there is none at that index.
// Callers test for 0 before they write.
uint32_t SlotAction(const OptionKeyAssignGroup& slot, int index) {
    return index == 0 ? slot.value4 : slot.value6;
}
// The trigger kind that belongs to SlotAction of the same index, so one key can be bound with a
// different kind for each action.
int32_t SlotKind(const OptionKeyAssignGroup& slot, int index) {
    return index == 0 ? slot.value3 : slot.value5;
}
// Column 1 is the pad; column 0 holds keyboard and mouse together under the keyboard scope.
uint32_t ColumnScope(uint8_t column) {
    return column == 1 ? 0u : kKeyScopeKeyboard;
}
bool SameKey(const KeyBinding& a, const KeyBinding& b) {
    // Two unbound keys are equal whatever their devices, so a single-key binding can match in its
    // empty second place.
    return a.code == b.code && (a.code < 0 || a.device == b.device);
}
// A pad key 0 of the stand-ins counts as the button it stands for in the flip's arrangements.
int32_t FlipButton(int32_t code) {
    if (code == kPadCodeConfirm) return 13;
    if (code == kPadCodeCancel) return 14;
    return code;
}

// Visits the rows list by list, skipping null records. f returns true to go on; false ends the
// whole walk, not just the current list.
template <class F>
void ForEachKeyRow(const GDSOptionConfig& rows, F f) {
    for (uint32_t list = 0; list < GDSOptionConfig::kKeyMappingLists; ++list) {
        const auto& records = rows.m_keyMappings[list];
        for (uint32_t i = 0; i < records.GetCount(); ++i) {
            if (const OptionKeyMappingRecord* r = records.At(i)) {
                if (!f(*r)) return;
            }
        }
    }
}

}  // namespace key_assign_detail

using namespace key_assign_detail;

uint32_t PadCodeFromMask(uint32_t mask) {
    for (const PadOrderEntry& e : kPadOrder) {
        // The table order decides when several bits are set: 0x401 gives 10, not 0, because 0x400
        // stands earlier.
        if ((mask & e.mask) != 0) return e.code;
    }
    return kNoKeyCode;
}

bool IsCapturableKey(int32_t code) {
    if (code < 0 || code > kLastKeyCode) return false;
    return code != 39 && code != 54 && code != 87 && (code < 99 || code > 102);
}

// With modifiersOnly, left Ctrl wins over Shift and Shift over Alt; otherwise the lowest
// capturable code wins. Returns -1 when nothing fits.
int32_t FindCapturedKey(const varo::KEY_BITMAP& keys, bool modifiersOnly) {
    if (modifiersOnly) {
        for (int32_t code : kLeftModifiers) {
            if (keys.Test(code)) return code;
        }
        return -1;
    }
    for (int32_t code = 0; code <= kLastKeyCode; ++code) {
        if (IsCapturableKey(code) && keys.Test(code)) return code;
    }
    return -1;
}

bool IsKeyMapChanged(const KeyConfigMap& map, const KeyConfigMap& copy) {
    // A raw byte comparison: one differing byte anywhere in the map counts as a change.
    return std::memcmp(&map, &copy, sizeof map) != 0;
}

bool SetKeyBinding(KeyConfigMap& map, const KeyBindingUnit& binding) {
    KeyConfigEntry entry{};
    entry.actionId = binding.action;
    entry.subId = binding.scope;
    for (int i = 0; i < 2; ++i) {
        const KeyBinding& key = binding.keys[i];
        // Unbound keys (-1) stay out, and the upper bound keeps the cast to uint8_t below from
        // wrapping.
        if (key.code < 0 || key.code > 255) continue;
        KeyConfigSlot* group = key.device == kKeyDeviceKeyboard ? entry.keyboard
                               : key.device == kKeyDeviceMouse  ? entry.mouse
                                                                : entry.pad;
        // The key keeps its index i inside its device's group. Left Ctrl with a mouse button
        // therefore fills keyboard[0] and mouse[1], and the order of the pair survives.
        group[i] = {static_cast<uint8_t>(key.code), static_cast<uint8_t>(key.triggerKind), 1};
    }
    return SetKeyAssignment(map, entry);
}

bool SetKeyBinding(const KeyBindingUnit& binding) {
    // A negative map number must not reach the unsigned cast; it fails like a map that is not
    // there.
    KeyConfigMap* map = binding.keyMap >= 0 ? GetKeyConfigMap(static_cast<uint32_t>(binding.keyMap)) : nullptr;
    return map != nullptr && SetKeyBinding(*map, binding);
}

// Writes straight to the live maps, without the conflict search and the staging of AssignKey. The
// old assignments of both actions are cleared in a loop of their own before either new one is
// written.
void BindPadCodeToSlot(const OptionKeyAssignGroup& slot, uint32_t padCode) {
    for (int i = 0; i < 2; ++i) {
        if (SlotAction(slot, i) != 0) ClearKeyAssignment(slot.value2, SlotAction(slot, i), 0);
    }
    for (int i = 0; i < 2; ++i) {
        if (SlotAction(slot, i) == 0) continue;
        KeyBindingUnit unit;
        unit.keys[0] = {static_cast<int32_t>(padCode), SlotKind(slot, i), kKeyDevicePad};
        unit.keyMap = slot.value2;
        unit.action = SlotAction(slot, i);
        SetKeyBinding(unit);
    }
}

bool FormatBindingText(const KeyBindingSet& resolved, char* out, size_t size) {
    if (out == nullptr || size == 0) return false;
    out[0] = '\0';
    const KeyBinding* pad[2] = {};
    int padCount = 0;
    // Bindings 0-1 are keyboard, 2-3 mouse and 4-5 pad. A bound pad key decides the text alone;
    // keyboard and mouse are read only when there is none.
    for (int i : {4, 5}) {
        if (resolved.bindings[i].code >= 0) pad[padCount++] = &resolved.bindings[i];
    }
    if (padCount == 1) {
        std::snprintf(out, size, "%s", GetPadGlyphText(static_cast<uint32_t>(pad[0]->code)));
    } else if (padCount == 2) {
        // The stick or the modifier comes first.
        const int lead = pad[1]->triggerKind == kKeyKindAxis || (pad[0]->triggerKind != kKeyKindAxis &&
                                                                   pad[1]->triggerKind == kKeyKindModifier)
                             ? 1
                             : 0;
        const KeyBinding& first = *pad[lead];
        // An axis shows the stick glyph whatever its code, since the code of an axis names no
        // button.
        const char* head =
            first.triggerKind == kKeyKindAxis ? "[$gaiji_l]" : GetPadGlyphText(static_cast<uint32_t>(first.code));
        std::snprintf(out, size, "%s+%s", head, GetPadGlyphText(static_cast<uint32_t>(pad[1 - lead]->code)));
    } else {
        const char* modifier = nullptr;
        const char* main = nullptr;
        for (int i : {0, 1}) {
            const KeyBinding& key = resolved.bindings[i];
            if (key.code < 0) continue;
            (key.triggerKind == kKeyKindModifier ? modifier : main) = GetKeyGlyphText(key.code);
        }
        // The mouse is asked only while a place is free. With left Ctrl as modifier, the mouse
        // glyph becomes main and gives "Ctrl glyph+mouse glyph"; with no keyboard key it stands in
        // modifier and is printed alone.
        if (modifier == nullptr || main == nullptr) {
            for (int i : {2, 3}) {
                const KeyBinding& key = resolved.bindings[i];
                if (key.code < 0) continue;
                const char* glyph = key.triggerKind == kKeyKindAxis
                                        ? (key.code == 1   ? "[$gaiji_mouse_scr_up]"
                                           : key.code == 2 ? "[$gaiji_mouse_scr_dwn]"
                                                           : "[$gaiji_mouse_scr]")
                                        : GetMouseGlyphText(static_cast<uint32_t>(key.code));
                (modifier != nullptr ? main : modifier) = glyph;
                // One mouse glyph is enough; a second would overwrite the first or make a false
                // pair.
                break;
            }
        }
        if (modifier != nullptr && main != nullptr) {
            std::snprintf(out, size, "%s+%s", modifier, main);
        } else if (modifier != nullptr || main != nullptr) {
            std::snprintf(out, size, "%s", modifier != nullptr ? modifier : main);
        }
    }
    return out[0] != '\0';
}

// copies holds the three maps as they were before editing, in map order. Only maps that differ are
// applied, and one whose ApplyKeyConfig gives 0 has the key assignment of its control set reset
// instead.
bool ApplyChangedKeyMaps(const KeyConfigMap copies[3]) {
    bool changed = false;
    for (uint32_t i = 0; i < 3; ++i) {
        const KeyConfigMap* map = GetKeyConfigMap(i);
        if (map == nullptr || !IsKeyMapChanged(*map, copies[i])) continue;
        changed = true;
        if (ApplyKeyConfig(*map) == 0) ResetKeyAssign(map->inputCtrlSetId);
    }
    // Control texts are refreshed once, after the last map, so that they do not show a
    // half-applied state.
    if (changed) {
        if (CMenuController* menus = GetMenuController()) menus->RefreshAllCtrlTexts();
    }
    return changed;
}

// The returned text may point into buffer, so buffer must live as long as the result is used. A
// fixed slot text wins over the binding, and only the slot's first action is looked up.
KeySlotText GetKeySlotText(const OptionKeyAssignGroup& slot, uint32_t scope, char* buffer, size_t size) {
    constexpr uint32_t kFontShown = "opt_info02_font"_h;
    constexpr uint32_t kFontNone = "list_name02_font_gy"_h;
    if (slot.text != nullptr) return {slot.text, kFontShown};
    if (slot.value4 != 0) {
        KeyBindingSet view;
        GetKeyAssignView(view, slot.value2, slot.value4, scope);
        if (FormatBindingText(view, buffer, size)) return {buffer, kFontShown};
    }
    return {"-", kFontNone};
}

uint32_t GetKeyGuideTextId(int32_t tab, bool waiting, uint8_t column, const OptionKeyAssignGroup* slot) {
    constexpr uint32_t kTabGuides[3] = {"option_guide_msg_07"_h, "option_guide_msg_08"_h, "option_guide_msg_09"_h};
    if (tab < 1 || tab > 3) return 0;
    if (!waiting || slot == nullptr) return kTabGuides[tab - 1];
    // flag8 is tested before flag7, so a slot with both set gets message 13 or 14 by column.
    if (slot->flag8 != 0) return column == 0 ? "option_guide_msg_13"_h : "option_guide_msg_14"_h;
    if (column == 0) return "option_guide_msg_10"_h;
    return slot->flag7 != 0 ? "option_guide_msg_12"_h : "option_guide_msg_11"_h;
}

bool IsAnyInputActive(const KeyCaptureFrame& frame) {
    return frame.padHeld != 0 || frame.stickOffCentre || frame.keysReleased.Any() || frame.mouseHeld != 0 ||
           frame.wheelDelta != 0.0f;
}

// Runs one cell through its phases, one frame at a time: wait for the opening press to end, take
// the first release, then wait for quiet input before reporting kReenable. Capturing on release
// rather than on press lets the held stick, shoulder button or modifier be read as the first half
// of a pair.
KeyCaptureStep StepKeyCapture(KeyAssignment& assign, KeyCaptureCell& cell, uint8_t column,
                              const OptionKeyAssignGroup* slot, const KeyCaptureFrame& frame, IKeyAssignUi* ui) {
    // Tested before waiting, because a finished capture has waiting 0 and would otherwise return
    // without ever reporting kReenable.
    if (cell.reenablePending != 0) {
        if (IsAnyInputActive(frame)) return KeyCaptureStep::kNone;
        cell.reenablePending = 0;
        return KeyCaptureStep::kReenable;
    }
    if (cell.waiting == 0) return KeyCaptureStep::kNone;
    if (cell.released == 0) {
        // Pad bit 0x8000000 and key 39 must both be up before anything is captured. The frame that
        // finds them up still returns, so a release in that same frame is not taken as the new
        // key.
        if ((frame.padHeld & 0x8000000u) == 0 && !frame.keysDown.Test(39)) cell.released = 1;
        return KeyCaptureStep::kNone;
    }
    KeyCaptureState state;
    state.stickOffCentre = frame.stickOffCentre;
    state.padHeld = frame.padHeld;
    state.keysDown = frame.keysDown;
    state.confirmCode = frame.confirmCode;
    state.cancelCode = frame.cancelCode;
    // The waiting column's own device is read first: the keyboard pad mirrors keys as pad
    // buttons, so a key let go in the keyboard column comes with a pad release of the same frame,
    // which must not turn it into a wrong-device refusal (and the other way round).
    const bool padReleased = frame.padReleased != 0;
    const bool keyReleased = frame.keysReleased.Any();
    // Only the five lowest mouse buttons count, and the wheel must turn by more than 0.5.
    const bool mouseReleased = (frame.mouseReleased & 0x1F) != 0 || std::fabs(frame.wheelDelta) > 0.5f;
    bool wrongDevice = false;
    if (column == 1 && padReleased) {
        assign.AssignKey(kKeyDevicePad, PadCodeFromMask(frame.padReleased), false, slot, state);
    } else if (column == 0 && keyReleased) {
        const int32_t key = FindCapturedKey(frame.keysReleased, false);
        // A release made up solely of keys that cannot be captured is passed on as kNoKeyCode, so
        // that AssignKey shows its message instead of nothing happening.
        assign.AssignKey(kKeyDeviceKeyboard, key >= 0 ? static_cast<uint32_t>(key) : kNoKeyCode, false, slot, state);
    } else if (column == 0 && mouseReleased) {
        if ((frame.mouseReleased & 0x1F) != 0) {
            // Takes the lowest released button: 0x4 gives 2. The test above guarantees a set bit,
            // so the loop ends.
            uint32_t button = 0;
            while ((frame.mouseReleased & (1u << button)) == 0) ++button;
            assign.AssignKey(kKeyDeviceMouse, button, false, slot, state);
        } else {
            // Wheel codes are 1 for up and 2 for down, the same ones FormatBindingText turns into
            // glyphs.
            assign.AssignKey(kKeyDeviceMouse, frame.wheelDelta > 0.0f ? 1u : 2u, true, slot, state);
        }
    } else if (padReleased || keyReleased || mouseReleased) {
        wrongDevice = true;
    } else {
        return KeyCaptureStep::kNone;
    }
    if (wrongDevice && ui != nullptr) ui->PlaySound(kSoundError);
    // The cell ends whether the key was assigned or refused; a new try needs waiting set again.
    cell.waiting = 0;
    cell.reenablePending = 1;
    return KeyCaptureStep::kEnded;
}

// ---- KeyAssignment ------------------------------------------------------------------------------

KeyBindingSet KeyAssignment::Resolve(int32_t keyMap, uint32_t action, uint32_t scope) const {
    KeyBindingSet view;
    // While AssignKey works, lookups read its staged maps, so each step of a swap sees what the
    // steps before it wrote. Otherwise the live map is read by number.
    if (m_stage != nullptr && keyMap >= 0 && keyMap < 3) {
        GetKeyAssignView(view, m_stage[keyMap], action, scope);
    } else {
        GetKeyAssignView(view, static_cast<uint32_t>(keyMap), action, scope);
    }
    return view;
}

void KeyAssignment::Expand(const KeyBindingSet& resolved, KeyBinding out[2]) const {
    out[0] = out[1] = KeyBinding{-1, -1, 0};
    int found = 0;
    for (int index : {4, 5, 0, 1, 2, 3}) {
        KeyBinding key = resolved.bindings[index];
        if (key.code < 0) continue;
        if (key.device == kKeyDevicePad && (key.code == kPadCodeConfirm || key.code == kPadCodeCancel)) {
            const uint32_t button = key.code == kPadCodeConfirm ? m_state.confirmCode : m_state.cancelCode;
            key.code = button == kNoKeyCode ? -1 : static_cast<int32_t>(button);
        }
        out[found++] = key;
        if (found == 2) return;
    }
}

bool KeyAssignment::IsSameBinding(const KeyBindingUnit& b, const KeyBindingSet& resolved) const {
    KeyBinding e[2];
    Expand(resolved, e);
    // The order of a pair does not matter: A+B takes the same keys as B+A.
    const bool pair = (SameKey(b.keys[0], e[0]) && SameKey(b.keys[1], e[1])) ||
                      (SameKey(b.keys[0], e[1]) && SameKey(b.keys[1], e[0]));
    // Codes alone do not tell a wheel step from a button: wheel up and mouse button 1 are both
    // mouse code 1, and only the axis kind separates them.
    return pair && (b.keys[0].triggerKind == kKeyKindAxis) == (e[0].triggerKind == kKeyKindAxis);
}

// Returns the first row in table order whose slot shares a group bit with mask and whose action at
// actionIndex already has b's keys. In the walk below, true means go on to the next row.
const OptionKeyMappingRecord* KeyAssignment::FindKeyConflict(const KeyBindingUnit& b, int32_t mask, uint8_t column,
                                                             uint8_t actionIndex) const {
    if (m_rows == nullptr || column > 1) return nullptr;
    const OptionKeyMappingRecord* found = nullptr;
    ForEachKeyRow(*m_rows, [&](const OptionKeyMappingRecord& r) {
        const OptionKeyAssignGroup& slot = r.groups[column];
        const uint32_t action = SlotAction(slot, actionIndex);
        // The action being assigned is skipped; otherwise giving it the key it already has would
        // count as a conflict with itself.
        if ((slot.value1 & mask) == 0 || action == 0 || action == b.action) return true;
        if (!IsSameBinding(b, Resolve(slot.value2, action, ColumnScope(column)))) return true;
        found = &r;
        return false;
    });
    return found;
}

bool KeyAssignment::Write(const KeyBindingUnit& binding) {
    bool ok = false;
    if (m_stage != nullptr) {
        ok = binding.keyMap >= 0 && binding.keyMap < 3 && SetKeyBinding(m_stage[binding.keyMap], binding);
    } else {
        ok = SetKeyBinding(binding);
    }
    // The failure is remembered rather than handled here, since callers deep in a swap ignore the
    // result. AssignKey checks the flag once before it commits.
    if (!ok) m_writeFailed = true;
    return ok;
}

// Gives k's keys to the rows of the same column that carry linkId, without a conflict search of
// their own. True means the rows were walked, not that each write worked; that is left to
// m_writeFailed.
bool KeyAssignment::ApplyLinkedBinding(const KeyBindingUnit& k, uint8_t linkId) {
    if (m_rows == nullptr || linkId == 0) return false;
    ForEachKeyRow(*m_rows, [&](const OptionKeyMappingRecord& r) {
        const OptionKeyAssignGroup& slot = r.groups[k.scope == 0 ? 1 : 0];
        if (slot.value11 != linkId) return true;
        for (int i = 0; i < 2; ++i) {
            const uint32_t action = SlotAction(slot, i);
            // Reaching k's own action ends this row; the caller writes that action itself.
            if (action == k.action) break;
            if (action == 0) continue;
            KeyBindingUnit linked = k;
            linked.keyMap = slot.value2;
            linked.action = action;
            for (KeyBinding& key : linked.keys) {
                // Each linked action keeps its own trigger kind, but an axis must stay an axis or
                // the stick or wheel would turn into a button.
                if (key.code >= 0 && key.triggerKind != kKeyKindAxis) key.triggerKind = SlotKind(slot, i);
            }
            Write(linked);
        }
        return true;
    });
    return true;
}

bool KeyAssignment::ResolveConflicts(const KeyBindingUnit& b, int32_t mask, uint8_t column) {
    return ResolveGroups(b, mask, column, 0);
}

// Frees b's keys in the groups of mask by handing each conflicting row the keys b's action holds
// now. It must run before b is written, because those old keys are read from the maps. On false,
// some writes may already be staged; the caller has to drop them.
bool KeyAssignment::ResolveGroups(const KeyBindingUnit& b, int32_t mask, uint8_t column, int32_t depth) {
    while (mask != 0) {
        const OptionKeyMappingRecord* r = FindKeyConflict(b, mask, column, 0);
        if (r == nullptr) break;
        const OptionKeyAssignGroup& slot = r->groups[column];
        if (slot.flag9 != 0 || depth >= kMaxSwapDepth) {
            if (m_ui != nullptr) m_ui->ShowDuplicate(*r, column);
            return false;
        }
        KeyBinding previous[2];
        // Still the old keys of b's action. If it had none, both places are -1 and the row is
        // written without keys.
        Expand(Resolve(b.keyMap, b.action, b.scope), previous);
        for (int i = 0; i < 2; ++i) {
            const uint32_t action = SlotAction(slot, i);
            if (action == 0) continue;
            KeyBindingUnit e;
            e.keys[0] = previous[0];
            e.keys[1] = previous[1];
            e.keyMap = slot.value2;
            e.action = action;
            e.scope = b.scope;
            bool fits = true;
            if (e.keys[1].code >= 0) {
                // A pair needs a slot with flag8 clear, and a pair led by an axis also needs flag7
                // set. A row that cannot hold the old keys refuses the whole swap.
                fits = slot.flag8 == 0 && !(e.keys[0].triggerKind == kKeyKindAxis && slot.flag7 == 0);
            } else if (e.keys[0].code >= 0) {
                // A lone key takes the kind of the action that receives it, as the giving action
                // may have used another.
                if (e.keys[0].triggerKind != kKeyKindAxis) e.keys[0].triggerKind = SlotKind(slot, i);
                fits = !(e.keys[0].triggerKind == kKeyKindAxis && slot.flag7 == 0);
            }
            if (!fits) {
                if (m_ui != nullptr) m_ui->ShowDuplicate(*r, column);
                return false;
            }
            if (i == 0) {
                // The row may also belong to groups outside mask, where its new keys can collide
                // again. With value1 6 and mask 2, group 4 is resolved one level deeper before the
                // row is written.
                const int32_t others = slot.value1 & ~mask;
                if (others != 0 && !ResolveGroups(e, others, column, depth + 1)) return false;
                if (slot.value11 != 0) ApplyLinkedBinding(e, slot.value11);
            }
            Write(e);
        }
        // FindKeyConflict guarantees a shared bit, so each pass shrinks mask and the loop ends.
        // Mask 6 with a row of value1 2 leaves 4.
        mask &= ~slot.value1;
    }
    return true;
}

// Assigns a captured key to a slot's actions, all or nothing. False means the input was turned
// down before staging; true means it was dealt with, which includes a duplicate and a full map.
// Callers cannot take true as proof that a binding changed.
bool KeyAssignment::AssignKey(int32_t device, uint32_t code, bool wheel, const OptionKeyAssignGroup* slot,
                              const KeyCaptureState& state) {
    if (slot == nullptr) return false;
    if (device == kKeyDeviceKeyboard) {
        if (code == kNoKeyCode) {
            if (m_ui != nullptr) m_ui->ShowMessage(kTextUnknownKey);
            return false;
        }
        if (code == kKeyEscape || code == kKeyBackspace) {
            if (m_ui != nullptr) m_ui->PlaySound(kSoundError);
            return false;
        }
    }
    if (device == kKeyDeviceMouse && wheel && slot->flag7 == 0) {
        if (m_ui != nullptr) m_ui->ShowMessage(kTextNoWheel);
        return false;
    }
    // Keyboard input with no code has already had its message; this catches the pad and the mouse.
    if (code == kNoKeyCode) {
        if (m_ui != nullptr) m_ui->PlaySound(kSoundError);
        return false;
    }
    // Must come before the conflict search, because Expand reads the confirm and cancel buttons
    // from here.
    m_state = state;
    const uint8_t column = device == kKeyDevicePad ? 1 : 0;
    KeyBindingUnit b;
    b.keyMap = slot->value2;
    b.scope = ColumnScope(column);
    bool extra = false;
    if (device == kKeyDevicePad) {
        // The stick takes precedence over a held shoulder button, and only one of them can lead
        // the pair.
        if (slot->flag7 != 0 && state.stickOffCentre) {
            b.keys[0] = {0, kKeyKindAxis, kKeyDevicePad};
            extra = true;
        } else if (slot->flag8 == 0 && (state.padHeld & kPadShoulderMask) != 0) {
            b.keys[0] = {static_cast<int32_t>(PadCodeFromMask(state.padHeld & kPadShoulderMask)), kKeyKindModifier,
                         kKeyDevicePad};
            extra = true;
        }
    } else if (device == kKeyDeviceMouse && !wheel && slot->flag8 == 0) {
        // The left modifier held with a mouse button becomes the first key. Wheel input and plain
        // keyboard keys never get one.
        const int32_t modifier = FindCapturedKey(state.keysDown, true);
        if (modifier >= 0) {
            b.keys[0] = {modifier, kKeyKindModifier, kKeyDeviceKeyboard};
            extra = true;
        }
    }

    // Everything the assignment writes goes to copies of the three maps first.
    KeyConfigMap stage[3];
    for (uint32_t i = 0; i < 3; ++i) {
        const KeyConfigMap* live = GetKeyConfigMap(i);
        if (live != nullptr) {
            stage[i] = *live;
        } else {
            // A map that is not there is staged as zeros, so lookups do not read uninitialised
            // memory; the commit below skips it.
            std::memset(&stage[i], 0, sizeof stage[i]);
        }
    }
    // m_stage points at a local array, so the loop below must leave by break and not by return:
    // the reset after it has to run on every path.
    m_stage = stage;
    m_writeFailed = false;
    bool refused = false;
    for (int i = 0; i < 2 && !refused; ++i) {
        const uint32_t action = SlotAction(*slot, i);
        if (action == 0) continue;
        // With a leading stick, shoulder or modifier in place 0, the captured key goes to place 1;
        // alone it takes place 0. The kind is set anew for each action.
        b.keys[extra ? 1 : 0] = {static_cast<int32_t>(code), wheel ? kKeyKindAxis : SlotKind(*slot, i), device};
        b.action = action;
        // Conflicts and links are settled once, for the first action; the second is then written
        // with the same keys.
        if (i == 0) {
            // Group 1 never swaps. A slot of group 1 is checked against all seven group bits, and
            // another slot against group 1 alone, and a hit refuses the assignment. A slot with
            // value1 6 is thus checked with 1 first and then swaps within 6.
            const int32_t checked = slot->value1 == 1 ? 127 : 1;
            if (const OptionKeyMappingRecord* row = FindKeyConflict(b, checked, column, 0)) {
                if (m_ui != nullptr) m_ui->ShowDuplicate(*row, column);
                refused = true;
                break;
            }
            if (slot->value1 != 1 && !ResolveConflicts(b, slot->value1, column)) {
                refused = true;
                break;
            }
            if (slot->value11 != 0) ApplyLinkedBinding(b, slot->value11);
        }
        Write(b);
    }
    m_stage = nullptr;
    if (refused) return true;
    // A full map takes nothing: the old bindings stay and the refusal is heard.
    if (m_writeFailed) {
        if (m_ui != nullptr) m_ui->PlaySound(kSoundRefused);
        return true;
    }
    // The three maps are copied back together, so a refusal or a failed write above leaves the
    // live maps untouched.
    for (uint32_t i = 0; i < 3; ++i) {
        if (KeyConfigMap* live = GetKeyConfigMap(i)) *live = stage[i];
    }
    if (m_ui != nullptr) m_ui->PlaySound(kSoundDecide);
    return true;
}

void KeyAssignment::ResetKeyMaps(bool flipOn, bool flipToggled, bool japanese, const KeyCaptureState& state) {
    // Clearing comes first, since ApplyConfirmFlip compares the current bindings with the
    // arrangement it starts from.
    for (uint32_t i = 0; i < 3; ++i) ClearKeyConfig(i);
    if (flipOn) {
        ApplyConfirmFlip(true, false, japanese, state);
    } else if (flipToggled) {
        // The flip was just turned off: the unflipped arrangement is written out as explicit
        // buttons, even though the bindings already match it.
        ApplyConfirmFlip(false, true, japanese, state);
    }
}

// Looks at the first action of pad slots in rows with flag3 and flag4 clear. The walk does not
// stop at a hit, so the last matching row wins.
const OptionKeyAssignGroup* KeyAssignment::FindPadSlot(uint32_t action) const {
    const OptionKeyAssignGroup* found = nullptr;
    if (m_rows == nullptr) return nullptr;
    ForEachKeyRow(*m_rows, [&](const OptionKeyMappingRecord& r) {
        if (r.flag3 == 0 && r.flag4 == 0 && r.groups[1].value4 == action) found = &r.groups[1];
        return true;
    });
    return found;
}

void KeyAssignment::ApplyConfirmFlip(bool flip, bool rewrite, bool japanese, const KeyCaptureState& state) {
    struct Pair {
        uint32_t x, y;
    };
    constexpr Pair kPairs[2] = {{"CMD_JUMP"_h, "CMD_ACT"_h}, {"CMD_ARMY_BTL_DUSH_ON"_h, "CMD_ARMY_BTL_HP_HEAL_ON"_h}};
    // Where arrangement f puts Y; X takes the other of buttons 13 and 14.
    auto yButton = [japanese](bool f) { return japanese ? (f ? 14 : 13) : (f ? 13 : 14); };
    m_state = state;
    for (const Pair& pair : kPairs) {
        const OptionKeyAssignGroup* xs = FindPadSlot(pair.x);
        const OptionKeyAssignGroup* ys = FindPadSlot(pair.y);
        if (xs == nullptr || ys == nullptr) continue;
        // The arrangement the pair must be in now. A rewrite expects the target itself, a real
        // flip the opposite one.
        const bool from = rewrite ? flip : !flip;
        const int32_t xNow = FlipButton(Resolve(xs->value2, pair.x, 0).bindings[4].code);
        const int32_t yNow = FlipButton(Resolve(ys->value2, pair.y, 0).bindings[4].code);
        // Acts only on a pair that still has the expected buttons, so a binding the player changed
        // is left alone. 27 is 13 + 14, so 27 minus one button gives the other: japanese with f
        // true puts Y on 14 and X on 13.
        if (yNow != yButton(from) || xNow != 27 - yButton(from)) continue;
        // Explicit buttons, nothing held beside them.
        KeyCaptureState plain = state;
        plain.stickOffCentre = false;
        plain.padHeld = 0;
        // Each call stages and commits by itself, so the second one already sees the result of the
        // first, including a swap it caused.
        AssignKey(kKeyDevicePad, static_cast<uint32_t>(27 - yButton(flip)), false, xs, plain);
        AssignKey(kKeyDevicePad, static_cast<uint32_t>(yButton(flip)), false, ys, plain);
    }
}

}  // namespace vesk

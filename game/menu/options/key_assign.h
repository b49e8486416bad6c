// Key and pad assignment of the options screen's key tabs: a captured input bound to a row's
// slot, with the conflict checks over every row of the three key-mapping lists (hidden ones
// included), the swap that hands a conflicting command the reassigned command's previous input,
// linked slots, and the confirm/cancel flip. One assignment is staged on copies of the three key
// maps and written only when every group it touches accepts it, so that a refused swap or a full
// map never leaves two commands on one input. The options view supplies the rows, the input
// state around the capture and its messages. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/save/access/key_assign_queries.h"

namespace vesk {

struct OptionKeyAssignGroup;
struct OptionKeyMappingRecord;
class GDSOptionConfig;

// Devices of a captured key.
inline constexpr int32_t kKeyDevicePad = 0;
inline constexpr int32_t kKeyDeviceKeyboard = 1;
inline constexpr int32_t kKeyDeviceMouse = 2;
// Kinds: a stick or the wheel, and a modifier held with the main input.
inline constexpr int32_t kKeyKindAxis = 4;
inline constexpr int32_t kKeyKindModifier = 2;
// The scope of keyboard and mouse bindings; pad bindings have scope 0.
inline constexpr uint32_t kKeyScopeKeyboard = varo::ConstCrc32("KEYBORD");
inline constexpr uint32_t kNoKeyCode = 255;
// The pad codes that stand for the pad's current confirm and cancel buttons.
inline constexpr int32_t kPadCodeConfirm = 27;
inline constexpr int32_t kPadCodeCancel = 28;
inline constexpr uint32_t kPadShoulderMask = 0x100 | 0x200 | 0x400 | 0x800;

// What is written for one action: two keys, its key map, action and scope.
struct KeyBindingUnit {
    KeyBinding keys[2] = {{-1, -1, 0}, {-1, -1, 0}};
    int32_t keyMap = 0;
    uint32_t action = 0;
    uint32_t scope = 0;
};

// The first code of a pad button mask in the pad order; 255 when no button of the order is in it.
uint32_t PadCodeFromMask(uint32_t mask);
// Keyboard keys a player may bind (98 of codes 0-104).
bool IsCapturableKey(int32_t code);
// The first capturable key in that state (or, for modifiers only, the first of left Ctrl, left
// Shift and left Alt); -1 when none.
int32_t FindCapturedKey(const varo::KEY_BITMAP& keys, bool modifiersOnly);
// Whether a key map differs from a copy of it.
bool IsKeyMapChanged(const KeyConfigMap& map, const KeyConfigMap& copy);
// The binding unit written into its key map's entry for (action, scope), or the first free one;
// false when the map is missing or all 64 entries are used.
bool SetKeyBinding(const KeyBindingUnit& binding);
bool SetKeyBinding(KeyConfigMap& map, const KeyBindingUnit& binding);
// The slot's two actions lose their pad entries, then each set action is bound to the single pad
// code with the slot's kind for it.
void BindPadCodeToSlot(const OptionKeyAssignGroup& slot, uint32_t padCode);

// The view's going: every key map that differs from the view's copy (taken when the list was set
// up) is applied to its input-control set, which falls back to its defaults when that fails; when
// any differed, every open menu's button texts are drawn again. True when any differed.
bool ApplyChangedKeyMaps(const KeyConfigMap copies[3]);

// The cell's text of a resolved binding: the keyboard keys with a modifier joined to the main
// input ("%s+%s"), a mouse button or the wheel filling the missing part; one pad button; or a
// pad button with its modifier or the stick before it. False (an empty text) when it shows
// nothing.
bool FormatBindingText(const KeyBindingSet& resolved, char* out, size_t size);

// What a key row's cell shows: the slot's display text, else the text of its action 0's binding
// in the scope, both with "opt_info02_font"; else "-" with "list_name02_font_gy". The text
// (the display text itself, `buffer`, or the dash) and its font.
struct KeySlotText {
    const char* text;
    uint32_t font;
};
KeySlotText GetKeySlotText(const OptionKeyAssignGroup& slot, uint32_t scope, char* buffer, size_t size);
// The guide text of key tab 1-3: the tab's own while nothing waits; while a cell waits, by its
// slot: single-key (keyboard or pad column), the keyboard column, or the pad column with or
// without the stick. 0 outside the key tabs.
uint32_t GetKeyGuideTextId(int32_t tab, bool waiting, uint8_t column, const OptionKeyAssignGroup* slot);

// What the options view answers around an assignment.
class IKeyAssignUi {
public:
    virtual ~IKeyAssignUi() = default;
    virtual void PlaySound(uint32_t cue) = 0;
    // A single-message window with the option menu's text.
    virtual void ShowMessage(uint32_t textId) = 0;
    // The duplicate message naming the other row's command and its key in that column.
    virtual void ShowDuplicate(const OptionKeyMappingRecord& row, uint8_t column) = 0;
};

// The input state around a capture: the left stick off centre, the pad buttons held and the
// keyboard keys down.
struct KeyCaptureState {
    bool stickOffCentre = false;
    uint32_t padHeld = 0;
    varo::KEY_BITMAP keysDown = {};
    // The pad's current confirm and cancel codes (255 none).
    uint32_t confirmCode = kNoKeyCode;
    uint32_t cancelCode = kNoKeyCode;
};

// One frame of the devices while a cell waits for its input.
struct KeyCaptureFrame {
    uint32_t padHeld = 0;
    uint32_t padReleased = 0;
    bool stickOffCentre = false;
    varo::KEY_BITMAP keysDown = {};
    varo::KEY_BITMAP keysReleased = {};
    uint8_t mouseHeld = 0;  // bits of buttons 0-4
    uint8_t mouseReleased = 0;
    float wheelDelta = 0.0f;  // this frame's change, up positive
    uint32_t confirmCode = kNoKeyCode;
    uint32_t cancelCode = kNoKeyCode;
};

// The options view's capture state of a cell.
struct KeyCaptureCell {
    uint8_t waiting = 0;
    uint8_t released = 0;  // the confirming input has been let go
    uint8_t reenablePending = 0;
};

enum class KeyCaptureStep : uint8_t {
    kNone,  // nothing happened this frame
    kEnded,  // the wait ended (bound, refused or an input of the wrong device)
    kReenable,  // no input is active any more: the control layers take input again
};

// Any pad button held or the stick off centre, a key released, a mouse button held, or the wheel
// moved.
bool IsAnyInputActive(const KeyCaptureFrame& frame);

class KeyAssignment;
// One frame of a waiting cell (column 0 keyboard and mouse, 1 pad): nothing is taken until the
// confirming input (the pad's confirm button, Return) has been let go; then the first released
// pad button, key, mouse button or wheel turn of the column's devices is assigned to the slot,
// and one of the other column's devices ends the wait with "sy0006" (only when none of the
// column's own came in the same frame: the keyboard pad mirrors keys as pad buttons).
KeyCaptureStep StepKeyCapture(KeyAssignment& assign, KeyCaptureCell& cell, uint8_t column,
                              const OptionKeyAssignGroup* slot, const KeyCaptureFrame& frame, IKeyAssignUi* ui);

class KeyAssignment {
public:
    KeyAssignment(const GDSOptionConfig* rows, IKeyAssignUi* ui) : m_rows(rows), m_ui(ui) {}

    // Binds the captured input to the slot. False when nothing was tried (no slot, a refused key);
    // true once it was decided, refused by a conflict or bound.
    bool AssignKey(int32_t device, uint32_t code, bool wheel, const OptionKeyAssignGroup* slot,
                   const KeyCaptureState& state);
    // The first row, over the three lists, whose slot of the column shares a mask bit, binds
    // action [index] other than B's, and has B's binding; null when none.
    const OptionKeyMappingRecord* FindKeyConflict(const KeyBindingUnit& b, int32_t mask, uint8_t column,
                                                  uint8_t actionIndex) const;
    // Whether B and a resolved binding give the same inputs.
    bool IsSameBinding(const KeyBindingUnit& b, const KeyBindingSet& resolved) const;
    // The swap: every conflicting command of the mask's groups takes B's command's previous input.
    bool ResolveConflicts(const KeyBindingUnit& b, int32_t mask, uint8_t column);
    // Every slot of the link id (in K's column) takes K's keys for its actions before K's own.
    bool ApplyLinkedBinding(const KeyBindingUnit& k, uint8_t linkId);
    // The confirm/cancel flip moving the two command pairs between buttons 13 and 14; rewrite
    // binds them again where the flip puts them.
    void ApplyConfirmFlip(bool flip, bool rewrite, bool japanese, const KeyCaptureState& state);
    // "reset_all" in a key tab: the three maps freed, then the flip kept where it stands (moved
    // again when on, its buttons written again when it was toggled off).
    void ResetKeyMaps(bool flipOn, bool flipToggled, bool japanese, const KeyCaptureState& state);

private:
    KeyBindingSet Resolve(int32_t keyMap, uint32_t action, uint32_t scope) const;
    // The first two keys with a code, pad keys first; the pad's confirm and cancel stand-ins
    // become their buttons.
    void Expand(const KeyBindingSet& resolved, KeyBinding out[2]) const;
    bool Write(const KeyBindingUnit& binding);
    bool ResolveGroups(const KeyBindingUnit& b, int32_t mask, uint8_t column, int32_t depth);
    const OptionKeyAssignGroup* FindPadSlot(uint32_t action) const;

    const GDSOptionConfig* m_rows;
    IKeyAssignUi* m_ui;
    // The staged maps of the assignment under way (null outside one: writes go to the save data).
    KeyConfigMap* m_stage = nullptr;
    bool m_writeFailed = false;
    KeyCaptureState m_state;
};

}  // namespace vesk

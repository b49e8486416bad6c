// The player's key assignments and the system options read with them. A key configuration map
// (one per control scheme: 0 field, 1 battle, 2 army battle; kept by the system save data) holds
// 64 entries of keyboard, mouse and pad slots per action. The queries show one action as a view
// of six slots (the user's entry, else the scheme's default input command), turn a map into the
// input commands of a replacement layout installed on the scheme's input-control set, and change
// or drop replacements. Key codes come from save data: only keyboard codes 0-104, pad codes 0-28
// and mouse codes 0-4 ever reach a bit set. Main thread only.
#pragma once

#include <cstdint>

#include "engine/input/res_input_ctrl.h"

namespace vesk {

// One slot of the options menu's view: code, trigger kind (-1 both when empty) and device.
struct KeyBinding {
    int32_t code;
    int32_t triggerKind;
    int32_t device;  // 1 keyboard, 2 mouse, 0 pad
};
// Three groups of two bindings: keyboard, mouse, pad.
struct KeyBindingSet {
    KeyBinding bindings[6];
};
static_assert(sizeof(KeyBindingSet) == 72);

// Every slot unbound (codes -1) with the devices 1, 1, 2, 2, 0, 0; returns the set.
KeyBindingSet& InitKeyBindingSet(KeyBindingSet& set);

// Trigger kinds of a slot.
inline constexpr uint8_t kKeyTriggerPressed = 0;
inline constexpr uint8_t kKeyTriggerReleased = 1;
inline constexpr uint8_t kKeyTriggerHeld = 2;
inline constexpr uint8_t kKeyTriggerNotHeld = 3;
inline constexpr uint8_t kKeyTriggerAnalog = 4;  // the code is the comparison mode
inline constexpr uint8_t kKeyTriggerHeldFlagged = 5;  // held, with command flag 8

struct KeyConfigSlot {
    uint8_t code;
    uint8_t triggerKind;
    uint8_t enabled;
};
struct KeyConfigEntry {
    KeyConfigSlot keyboard[2];
    KeyConfigSlot mouse[2];
    KeyConfigSlot pad[2];
    uint8_t reserved[2];
    uint32_t actionId;  // 0: a free entry
    uint32_t subId;
};
static_assert(sizeof(KeyConfigEntry) == 28);
// Stored as-is in the system save data.
struct KeyConfigMap {
    static constexpr uint32_t kEntryCount = 64;
    KeyConfigEntry entries[kEntryCount];
    uint32_t inUse;  // 0: the map is not applied
    uint32_t inputCtrlSetId;  // the scheme's input-control set
};
static_assert(sizeof(KeyConfigMap) == 1800);

// A change asked by the options menu: the entry of {actionId, subId} gets these slots.
struct KeyAssignRequest {
    uint32_t scheme;
    KeyConfigEntry entry;
};

// The map of a scheme (0-2) in the system save data; null for other schemes and while the system
// save data keeps none.
KeyConfigMap* GetKeyConfigMap(uint32_t scheme);

void UserEntryToView(KeyBindingSet& view, const KeyConfigEntry& entry);
void CommandToView(KeyBindingSet& view, const varo::INPUT_CMD_INFO& command);
// The view of one action: its user entry, else the first default command of the map's set with
// this name and alias, else empty.
void GetKeyAssignView(KeyBindingSet& view, const KeyConfigMap& map, uint32_t actionId, uint32_t subId);
void GetKeyAssignView(KeyBindingSet& view, uint32_t scheme, uint32_t actionId, uint32_t subId);

// The input command of a user entry (action bit `index`), zero-filled first.
void BuildKeyConfigCommand(varo::INPUT_CMD_INFO& command, const KeyConfigEntry& entry, uint8_t index);
// Builds the commands of the map's entries and installs them as the replacement of the map's
// input-control set. The set id, or 0 when the map is not in use, has no entries, or the set's
// resource, the replacement or the live control is missing.
uint32_t ApplyKeyConfig(const KeyConfigMap& map);
uint32_t ApplyKeyConfig(uint32_t scheme);

// Writes the request into the entry of its action and sub id, else into the first free entry;
// false when the map is missing, the action id is 0 or every entry is taken.
bool SetKeyAssignment(const KeyAssignRequest& request);
// The same into a given map (a copy being staged, say).
bool SetKeyAssignment(KeyConfigMap& map, const KeyConfigEntry& entry);
// Zeroes the first entry of {action, sub}; false when there is none.
bool ClearKeyAssignment(KeyConfigMap& map, uint32_t actionId, uint32_t subId);
bool ClearKeyAssignment(uint32_t scheme, uint32_t actionId, uint32_t subId);
void ClearKeyConfig(KeyConfigMap& map);
void ClearKeyConfig(uint32_t scheme);

// The lowest set bit (code) is cleared and returned; -1 when none is set in the range read.
int32_t PopLowestBit29(uint32_t& mask);
int32_t PopLowestBit5(uint8_t& mask);
int32_t PopLowestKey(varo::KEY_BITMAP& keys);
// The CRC-32 of "pad2" for index 1, 0 otherwise.
uint32_t GetPadInputCtrlName(uint32_t index);

// Drops any replacement of the set; its control goes back to the default layout.
void ResetKeyAssign(uint32_t inputCtrlSetId);
// Installs the alternative layout of "InputKeyAssignConfig" record `assignId` on its set; the
// set id, or 0 when the record, the set's resource, the replacement or the control is missing.
uint32_t ChangeKeyAssign(uint32_t assignId);
// Applies the scheme's saved map; when that fails, the scheme's set reverts to its default.
bool ApplySavedKeyAssign(uint32_t scheme);

// System options (voice language, frame rate, shadow quality) of the system save data.
bool IsVoiceLanguageEnglish();
bool IsFrameRateOptionBelow2();
int32_t GetFrameSyncInterval();
uint16_t GetShadowMapSizeOfQuality();
// The rules on given option values.
bool IsVoiceLanguageEnglishFor(uint8_t voiceLanguage, int32_t languageCode);
int32_t GetFrameSyncIntervalFor(uint8_t frameRate);
// The shadow-map size of quality levels 0-2 in the graphics presets; 0 for other levels.
uint16_t GetShadowMapSizeOfQualityFor(uint8_t shadowQuality);

}  // namespace vesk

// Key assignments: views, the conversion of user entries into input commands, and the
// replacement layouts of the input-control sets.
#include "game/save/access/key_assign_queries.h"

#include <cstddef>
#include <cstring>

#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/input/input_override.h"
#include "engine/object/property/system_global_param.h"
#include "engine/pipeline/option_preset_param.h"
#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "game/data/menus/input_key_assign_config.h"
#include "game/save/system_save_data.h"

namespace vesk {
namespace key_assign_detail {

using varo::INPUT_CMD_INFO;

// The highest code each device's decoding reads; codes above never reach a bit set.
constexpr uint8_t kMaxKeyCode = 104;
// Together with the mouse limit below, this must match the loops in PopLowestBit29 and
// PopLowestBit5, which stop at bits 28 and 4: a higher code would be stored but never shown in a
// view.
constexpr uint8_t kMaxPadCode = 28;
constexpr uint8_t kMaxMouseCode = 4;
// The command block in ApplyKeyConfig is allocated from and returned to this same area; both calls
// have to name it.
constexpr uint8_t kCommandBlockArea = 8;

// The device stays as InitKeyBindingSet set it, so a view has to be initialised before slots are
// written.
void SetSlot(KeyBinding& binding, int32_t code, int32_t kind) {
    binding.code = code;
    binding.triggerKind = kind;
}

// The first code of the four sets in the order pressed, held, released, not held, taken out of
// its set; the kind it shows as, or false when every set is empty.
template <class Set, class Pop>
bool TakeFromSets(Set& pressed, Set& held, Set& released, Set& notHeld, bool flagged, Pop pop, int32_t& code,
                  int32_t& kind) {
    // Each call takes out a single code, so repeated calls walk through the sets: with 3 and 7 in
    // pressed and 5 in held, three calls give 3 pressed, 7 pressed and 5 held. When all are empty,
    // code ends as -1 and kind is left alone.
    if ((code = pop(pressed)) >= 0) {
        kind = kKeyTriggerPressed;
    } else if ((code = pop(held)) >= 0) {
        kind = flagged ? kKeyTriggerHeldFlagged : kKeyTriggerHeld;
    } else if ((code = pop(released)) >= 0) {
        kind = kKeyTriggerReleased;
    } else if ((code = pop(notHeld)) >= 0) {
        kind = kKeyTriggerNotHeld;
    } else {
        return false;
    }
    return true;
}

// Id 0 means no set and is not looked up; a resource that is listed but not loaded yet counts as
// missing.
const varo::CResInputCtrl* FindResource(uint32_t setId) {
    varo::TResList<varo::CResInputCtrl>* list = varo::TResListRegistry<varo::CResInputCtrl>::GetCurrentList();
    const varo::CResInputCtrl* resource = list != nullptr && setId != 0 ? list->FindByHash(setId) : nullptr;
    return resource != nullptr && resource->IsLoaded() ? resource : nullptr;
}

// Builds the set's replacement from `commands` and installs it on the set's live control. The
// control never keeps a pointer to a replacement that was released: it is dropped first.
uint32_t InstallReplacement(uint32_t setId, const INPUT_CMD_INFO* commands, uint32_t count, bool releaseOld) {
    const varo::CResInputCtrl* resource = FindResource(setId);
    // Leaving here, before the manager is touched, keeps an installed replacement working when the
    // resource is not available.
    if (resource == nullptr) return 0;
    varo::CInputOverrideManager& manager = varo::GetInputOverrideManager();
    varo::CInputCtrl* control = varo::GetInputCtrlList().Find(setId);
    const varo::InputOverrideSet* old = manager.FindInputOverride(setId);
    if (releaseOld) {
        // The control is cleared only if it uses this very replacement; the comparison has to
        // happen before the removal, while the object still exists.
        if (control != nullptr && old != nullptr && control->GetOverride() == old) control->ClearOverride();
        manager.RemoveInputOverride(setId);
        // The pointer is stale after the removal, and null keeps the failure branch below from
        // comparing against it.
        old = nullptr;
    }
    varo::InputOverrideSet* set = manager.ApplyInputOverride(resource, commands, count);
    if (set == nullptr) {
        // A failed build removed the set's object: its control falls back to the default.
        if (control != nullptr && old != nullptr && control->GetOverride() == old) control->ClearOverride();
        return 0;
    }
    // The replacement stays registered with the manager even though 0 is returned, so 0 does not
    // prove that nothing was built. ApplySavedKeyAssign answers a 0 with ResetKeyAssign, which
    // removes it again.
    if (control == nullptr) return 0;
    if (releaseOld && control->GetOverride() != nullptr) control->ClearOverride();
    control->SetOverride(set);
    return setId;
}

// Free entries carry actionId 0, so searching for 0 with subId 0 finds a free one;
// SetKeyAssignment therefore turns away actionId 0 before it searches.
KeyConfigEntry* FindEntry(KeyConfigMap& map, uint32_t actionId, uint32_t subId) {
    for (KeyConfigEntry& e : map.entries) {
        if (e.actionId == actionId && e.subId == subId) return &e;
    }
    return nullptr;
}

}  // namespace key_assign_detail

KeyBindingSet& InitKeyBindingSet(KeyBindingSet& set) {
    // Bindings come in pairs: 0 and 1 are the keyboard, 2 and 3 the mouse, 4 and 5 the pad. The
    // numbers are the device values 1, 2 and 0, which do not follow the order of the pairs; -1 in
    // code and kind marks an unassigned slot.
    static constexpr int32_t kDevices[6] = {1, 1, 2, 2, 0, 0};
    for (uint32_t i = 0; i < 6; ++i) set.bindings[i] = KeyBinding{-1, -1, kDevices[i]};
    return set;
}

// The system save data stores the maps as plain 1,800-byte fields of the same layout; the queries
// read them through their own field names.
static_assert(sizeof(KeyConfigMap) == sizeof(SYS_KEY_CONFIG_MAP));
// These checks carry the cast in GetKeyConfigMap: the same bytes are read under other names, so a
// field moved in one struct has to stop the build instead of shifting saved assignments.
static_assert(offsetof(KeyConfigMap, inUse) == offsetof(SYS_KEY_CONFIG_MAP, textIdHash));
static_assert(offsetof(KeyConfigMap, inputCtrlSetId) == offsetof(SYS_KEY_CONFIG_MAP, controlSetHash));
static_assert(offsetof(KeyConfigEntry, actionId) == offsetof(SYS_KEY_CONFIG_MAP::Entry, actionHash));
static_assert(offsetof(KeyConfigEntry, subId) == offsetof(SYS_KEY_CONFIG_MAP::Entry, secondId));
// Two keyboard bindings come before the mouse pair and four bindings before the pad pair, with no
// gap between them.
static_assert(offsetof(KeyConfigEntry, mouse) == sizeof(SYS_KEY_CONFIG_MAP::Binding) * 2);
static_assert(offsetof(KeyConfigEntry, pad) == sizeof(SYS_KEY_CONFIG_MAP::Binding) * 4);

namespace key_assign_detail {
CSystemSaveData* SystemSaveData() {
    GameDataTableSet* container = GetGameDataContainer();
    return container != nullptr ? &container->systemSaveData : nullptr;
}
}  // namespace key_assign_detail

KeyConfigMap* GetKeyConfigMap(uint32_t scheme) {
    CSystemSaveData* system = key_assign_detail::SystemSaveData();
    SYS_KEY_CONFIG_MAP* map = system != nullptr && scheme < CSystemSaveData::kMapKinds ? system->GetKeyConfigMap(scheme)
                                                                                        : nullptr;
    // The storage is viewed, not copied, so SetKeyAssignment and the clearing functions work on
    // the system save data's own map when called with a scheme.
    return reinterpret_cast<KeyConfigMap*>(map);
}

// Only enabled slots are written; the others keep what the view already holds, normally the
// unassigned marks.
void UserEntryToView(KeyBindingSet& view, const KeyConfigEntry& entry) {
    for (uint32_t k = 0; k < 2; ++k) {
        const KeyConfigSlot* slots[3] = {&entry.keyboard[k], &entry.mouse[k], &entry.pad[k]};
        for (uint32_t device = 0; device < 3; ++device) {
            if (slots[device]->enabled != 0) {
                // The index is the device's pair plus the slot: the second pad slot, device 2 and
                // k 1, lands in binding 5.
                key_assign_detail::SetSlot(view.bindings[device * 2 + k], slots[device]->code, slots[device]->triggerKind);
            }
        }
    }
}

void CommandToView(KeyBindingSet& view, const varo::INPUT_CMD_INFO& command) {
    using key_assign_detail::TakeFromSets;
    varo::INPUT_CMD_INFO c = command;  // the slots take items out of a copy
    const bool flagged = (c.flags & varo::INPUT_CMD_REPEAT) != 0;
    int32_t code = -1;
    int32_t kind = -1;
    if ((c.flags & varo::INPUT_CMD_HAS_KEYBOARD) != 0) {
        for (uint32_t slot = 0; slot < 2; ++slot) {
            // The second round finds the next code because the first one was taken out of the
            // copy; when the sets run dry, the slot stays unassigned.
            if (TakeFromSets(c.keyPressed, c.keyHeld, c.keyReleased, c.keyNotHeld, flagged, &PopLowestKey, code, kind)) {
                key_assign_detail::SetSlot(view.bindings[slot], code, kind);
            }
        }
    }
    if ((c.flags & varo::INPUT_CMD_HAS_MOUSE) != 0) {
        // The wheel belongs in binding 2 and a button in binding 3, and a command with a valid
        // wheel axis shows no mouse button at all. Axis -1 marks an unused condition.
        if (c.hasWheel != 0 && c.wheel.axis != -1) {
            key_assign_detail::SetSlot(view.bindings[2], c.wheel.axis, kKeyTriggerAnalog);
        } else if (TakeFromSets(c.mousePressed, c.mouseHeld, c.mouseReleased, c.mouseNotHeld, flagged, &PopLowestBit5,
                                code, kind)) {
            key_assign_detail::SetSlot(view.bindings[3], code, kind);
        }
    }
    if ((c.flags & varo::INPUT_CMD_HAS_PAD) != 0) {
        uint32_t analog = 0;
        // The count comes from the command, so it is limited to the array's size before it is used
        // as an index.
        const uint32_t analogCount = c.analogCount < varo::kInputMaxAnalogConditions ? c.analogCount
                                                                                      : varo::kInputMaxAnalogConditions;
        // Analog conditions fill the two pad slots first and buttons take what is left: one
        // condition on axis 1 plus button 4 pressed gives axis 1 in binding 4 and button 4 in
        // binding 5.
        for (uint32_t slot = 4; slot < 6; ++slot) {
            while (analog < analogCount && c.analog[analog].axis == -1) ++analog;
            if (analog < analogCount) {
                key_assign_detail::SetSlot(view.bindings[slot], c.analog[analog++].axis, kKeyTriggerAnalog);
            } else if (TakeFromSets(c.padPressed, c.padHeld, c.padReleased, c.padNotHeld, flagged, &PopLowestBit29, code,
                                    kind)) {
                key_assign_detail::SetSlot(view.bindings[slot], code, kind);
            }
        }
    }
}

void GetKeyAssignView(KeyBindingSet& view, const KeyConfigMap& map, uint32_t actionId, uint32_t subId) {
    InitKeyBindingSet(view);
    // A user entry for the action replaces the default completely: the search ends there even if
    // all of its slots are disabled, and the view then stays unassigned.
    for (const KeyConfigEntry& e : map.entries) {
        if (e.actionId == actionId && e.subId == subId) {
            UserEntryToView(view, e);
            return;
        }
    }
    // Without a user entry, the first command in the set's own resource with the same action and
    // alias supplies the default.
    const varo::CResInputCtrl* resource = key_assign_detail::FindResource(map.inputCtrlSetId);
    if (resource == nullptr) return;
    const varo::INPUT_CMD_INFO* commands = resource->GetCommands();
    for (uint32_t i = 0; i < resource->GetCommandCount(); ++i) {
        if (commands[i].actionHash == actionId && commands[i].aliasHash == subId) {
            CommandToView(view, commands[i]);
            return;
        }
    }
}

void GetKeyAssignView(KeyBindingSet& view, uint32_t scheme, uint32_t actionId, uint32_t subId) {
    const KeyConfigMap* map = scheme < 3 ? GetKeyConfigMap(scheme) : nullptr;
    // A scheme outside 0 to 2, or missing game data, still leaves an initialised view, so callers
    // can read it without checking.
    if (map == nullptr) {
        InitKeyBindingSet(view);
        return;
    }
    GetKeyAssignView(view, *map, actionId, subId);
}

void BuildKeyConfigCommand(varo::INPUT_CMD_INFO& command, const KeyConfigEntry& entry, uint8_t index) {
    using namespace key_assign_detail;
    command = varo::INPUT_CMD_INFO{};
    command.actionHash = entry.actionId;
    command.aliasHash = entry.subId;
    // The action bit is the entry's place in the map, not its place in the command list, so it
    // does not shift when an earlier entry is cleared.
    command.actionBit = index;
    for (const KeyConfigSlot& s : entry.keyboard) {
        if (s.enabled == 0 || s.code > kMaxKeyCode) continue;
        // Indexed by triggerKind: 0 pressed, 1 released, 2 held, 3 not held. Kind 4 is analog and
        // has no key set, and 5 shares the held set, told apart only by the repeat flag.
        varo::KEY_BITMAP* sets[6] = {&command.keyPressed, &command.keyReleased, &command.keyHeld,
                                     &command.keyNotHeld, nullptr, &command.keyHeld};
        if (s.triggerKind > 5 || sets[s.triggerKind] == nullptr) continue;
        sets[s.triggerKind]->Set(s.code);
        // The device flag is set only after a code was stored; CommandToView skips a device
        // without it.
        command.flags |= varo::INPUT_CMD_HAS_KEYBOARD;
        // The repeat flag belongs to the whole command, so one slot of this kind makes
        // CommandToView show every held code of the command as flagged.
        if (s.triggerKind == kKeyTriggerHeldFlagged) command.flags |= varo::INPUT_CMD_REPEAT;
    }
    for (const KeyConfigSlot& s : entry.mouse) {
        if (s.enabled == 0) continue;
        // Mouse buttons know only the first four kinds; a slot of the flagged held kind matches
        // neither branch and is dropped.
        if (s.triggerKind <= kKeyTriggerNotHeld) {
            if (s.code > kMaxMouseCode) continue;
            uint8_t* sets[4] = {&command.mousePressed, &command.mouseReleased, &command.mouseHeld, &command.mouseNotHeld};
            *sets[s.triggerKind] |= static_cast<uint8_t>(1u << s.code);
            command.flags |= varo::INPUT_CMD_HAS_MOUSE;
        } else if (s.triggerKind == kKeyTriggerAnalog) {
            // The code chooses the row of lower and upper bound: code 1 gives 0.1 to 1.0, code 2
            // gives -1.0 to -0.1.
            static constexpr float kThresholds[3][2] = {{-2.0f, 2.0f}, {0.1f, 1.0f}, {-1.0f, -0.1f}};
            command.wheel.comparator = 5;
            command.wheel.axis = s.code;
            // The test keeps the code inside the three rows. A higher code sets neither hasWheel
            // nor the mouse flag, so CommandToView passes over the wheel.
            if (s.code < 3) {
                command.wheel.first = kThresholds[s.code][0];
                command.wheel.second = kThresholds[s.code][1];
                command.hasWheel = 1;
                command.flags |= varo::INPUT_CMD_HAS_MOUSE;
            }
        }
    }
    for (const KeyConfigSlot& s : entry.pad) {
        if (s.enabled == 0) continue;
        if (s.triggerKind == kKeyTriggerAnalog) {
            // Analog slots beyond the command's room are dropped, and the continue also skips the
            // pad flag at the end of the loop.
            if (command.analogCount >= varo::kInputMaxAnalogConditions) continue;
            command.analog[command.analogCount++] = varo::INPUT_ANALOG_COND{6, s.code, -0.01f, 0.01f};
        } else {
            if (s.triggerKind > 5 || s.code > kMaxPadCode) continue;
            // Same order of kinds as for the keyboard. The analog kind was handled above, so its
            // null entry is not used here.
            uint32_t* sets[6] = {&command.padPressed, &command.padReleased, &command.padHeld,
                                 &command.padNotHeld, nullptr, &command.padHeld};
            *sets[s.triggerKind] |= 1u << s.code;
            if (s.triggerKind == kKeyTriggerHeldFlagged) command.flags |= varo::INPUT_CMD_REPEAT;
        }
        command.flags |= varo::INPUT_CMD_HAS_PAD;
    }
}

uint32_t ApplyKeyConfig(const KeyConfigMap& map) {
    if (map.inUse == 0 || map.inputCtrlSetId == 0) return 0;
    uint32_t n = 0;
    // The block is sized by this count, and the fill loop below uses the same test on actionId;
    // change both together, or the loop could write past the block.
    for (const KeyConfigEntry& e : map.entries) n += e.actionId != 0 ? 1 : 0;
    if (n == 0) return 0;
    auto* commands = static_cast<varo::INPUT_CMD_INFO*>(varo::AllocateZeroedFromAllocator(
        uint64_t{sizeof(varo::INPUT_CMD_INFO)} * n, key_assign_detail::kCommandBlockArea, {16, 0}));
    if (commands == nullptr) return 0;
    uint32_t filled = 0;
    for (uint32_t i = 0; i < KeyConfigMap::kEntryCount; ++i) {
        // The list is packed while the action bit keeps the position: with only entries 0 and 5 in
        // use, commands 0 and 1 carry the bits 0 and 5.
        if (map.entries[i].actionId != 0) BuildKeyConfigCommand(commands[filled++], map.entries[i], static_cast<uint8_t>(i));
    }
    const uint32_t result = key_assign_detail::InstallReplacement(map.inputCtrlSetId, commands, n, true);
    // The block is released whether or not the install succeeded, so a replacement must not go on
    // pointing into these commands.
    varo::FreeToAllocator(commands, key_assign_detail::kCommandBlockArea);
    return result;
}

uint32_t ApplyKeyConfig(uint32_t scheme) {
    const KeyConfigMap* map = scheme < 3 ? GetKeyConfigMap(scheme) : nullptr;
    return map != nullptr ? ApplyKeyConfig(*map) : 0;
}

bool SetKeyAssignment(const KeyAssignRequest& request) {
    KeyConfigMap* map = request.scheme < 3 ? GetKeyConfigMap(request.scheme) : nullptr;
    return map != nullptr && SetKeyAssignment(*map, request.entry);
}

// Changes only the stored map; the live controls follow when ApplyKeyConfig runs.
bool SetKeyAssignment(KeyConfigMap& map, const KeyConfigEntry& assigned) {
    if (assigned.actionId == 0) return false;
    // The entry with the same action and sub id is overwritten before a free one is considered,
    // which keeps each pair in the map once. With no match and no free entry the answer is false
    // and the map is unchanged.
    KeyConfigEntry* entry = key_assign_detail::FindEntry(map, assigned.actionId, assigned.subId);
    if (entry == nullptr) {
        for (KeyConfigEntry& e : map.entries) {
            if (e.actionId == 0) {
                entry = &e;
                break;
            }
        }
    }
    if (entry == nullptr) return false;
    *entry = assigned;
    return true;
}

bool ClearKeyAssignment(KeyConfigMap& map, uint32_t actionId, uint32_t subId) {
    KeyConfigEntry* entry = key_assign_detail::FindEntry(map, actionId, subId);
    if (entry == nullptr) return false;
    std::memset(entry->keyboard, 0, sizeof entry->keyboard);
    std::memset(entry->mouse, 0, sizeof entry->mouse);
    std::memset(entry->pad, 0, sizeof entry->pad);
    // Action 0 frees the entry for reuse. This can leave holes in the middle of the map, so
    // searches have to run over all entries and not stop at the first free one.
    entry->actionId = 0;
    entry->subId = 0;
    return true;
}

bool ClearKeyAssignment(uint32_t scheme, uint32_t actionId, uint32_t subId) {
    KeyConfigMap* map = scheme < 3 ? GetKeyConfigMap(scheme) : nullptr;
    return map != nullptr && ClearKeyAssignment(*map, actionId, subId);
}

// The map keeps inUse and inputCtrlSetId. ApplySavedKeyAssign needs the set id afterwards:
// ApplyKeyConfig returns 0 for the emptied map, and the reset then has to know which control to
// restore.
void ClearKeyConfig(KeyConfigMap& map) {
    for (KeyConfigEntry& e : map.entries) {
        std::memset(e.keyboard, 0, sizeof e.keyboard);
        std::memset(e.mouse, 0, sizeof e.mouse);
        std::memset(e.pad, 0, sizeof e.pad);
        e.actionId = 0;
        e.subId = 0;
    }
}

void ClearKeyConfig(uint32_t scheme) {
    if (KeyConfigMap* map = scheme < 3 ? GetKeyConfigMap(scheme) : nullptr) ClearKeyConfig(*map);
}

// Bits 29 to 31 are neither reported nor cleared. A mask of 20 (bits 2 and 4) returns 2 and leaves
// 16; -1 means that no bit from 0 to 28 was set.
int32_t PopLowestBit29(uint32_t& mask) {
    for (int32_t bit = 0; bit <= 28; ++bit) {
        if ((mask >> bit & 1u) != 0) {
            mask &= ~(1u << bit);
            return bit;
        }
    }
    return -1;
}

int32_t PopLowestBit5(uint8_t& mask) {
    for (int32_t bit = 0; bit <= 4; ++bit) {
        if ((mask >> bit & 1u) != 0) {
            // The complement is computed as a wider integer, so the result is cast back to the
            // 8-bit mask.
            mask = static_cast<uint8_t>(mask & ~(1u << bit));
            return bit;
        }
    }
    return -1;
}

int32_t PopLowestKey(varo::KEY_BITMAP& keys) {
    for (int32_t code = 0; code <= key_assign_detail::kMaxKeyCode; ++code) {
        if (keys.Test(code)) {
            keys.Clear(code);
            return code;
        }
    }
    return -1;
}

uint32_t GetPadInputCtrlName(uint32_t index) {
    using varo::operator""_h;
    // Only index 1 has a name here; 0 stands for none.
    return index == 1 ? "pad2"_h : 0;
}

// Puts the set back on its default commands. Unlike InstallReplacement, it clears whatever
// override the control has, including one set by ChangeKeyAssign.
void ResetKeyAssign(uint32_t inputCtrlSetId) {
    varo::CInputOverrideManager& manager = varo::GetInputOverrideManager();
    varo::CInputCtrl* control = varo::GetInputCtrlList().Find(inputCtrlSetId);
    // The control lets go before the object is freed, so it never holds a freed replacement.
    if (control != nullptr && control->GetOverride() != nullptr) control->ClearOverride();
    manager.RemoveInputOverride(inputCtrlSetId);
}

uint32_t ChangeKeyAssign(uint32_t assignId) {
    const auto* table = LoadedGameTable<GDSInputKeyAssign>(GameDataSlot::InputKeyAssignConfig);
    const INPUT_KEY_ASSIGN_INFO* record = table != nullptr ? table->FindKeyAssign(assignId) : nullptr;
    if (record == nullptr) return 0;
    // A record without a command array counts as having none, whatever its stored count says.
    const uint32_t count = record->commands != nullptr ? record->commandCount : 0;
    // The old replacement is not released beforehand, unlike in ApplyKeyConfig; if the build
    // fails, InstallReplacement takes the control off it.
    return key_assign_detail::InstallReplacement(record->controlSet, record->commands, count, false);
}

// True means that the saved layout is now active. False covers an unused or empty map as well as a
// failed install, and the set is then returned to its default if the map can be reached.
bool ApplySavedKeyAssign(uint32_t scheme) {
    if (ApplyKeyConfig(scheme) != 0) return true;
    if (const KeyConfigMap* map = scheme < 3 ? GetKeyConfigMap(scheme) : nullptr) ResetKeyAssign(map->inputCtrlSetId);
    return false;
}

// Settings 0 and 1 decide by themselves; from 2 on the text language does: setting 2 gives false
// for language code 0 and true for code 3.
bool IsVoiceLanguageEnglishFor(uint8_t voiceLanguage, int32_t languageCode) {
    if (voiceLanguage == 0) return true;
    if (voiceLanguage == 1) return false;
    return languageCode != 0;  // Japanese text keeps Japanese voices
}

int32_t GetFrameSyncIntervalFor(uint8_t frameRate) {
    // Option 0 gives 2, option 1 gives 1 and any higher option gives 0.
    return frameRate == 1 ? 1 : (frameRate == 0 ? 2 : 0);
}

bool IsVoiceLanguageEnglish() {
    const int32_t languageCode = varo::GetSystemGlobalParam().languageCode;
    const CSystemSaveData* system = key_assign_detail::SystemSaveData();
    // Without the game data the text language decides.
    return system != nullptr ? IsVoiceLanguageEnglishFor(system->m_VoiceLanguage, languageCode) : languageCode != 0;
}

// True for the options 0 and 1, the two for which GetFrameSyncIntervalFor gives an interval other
// than 0.
bool IsFrameRateOptionBelow2() {
    const CSystemSaveData* system = key_assign_detail::SystemSaveData();
    return system != nullptr && system->m_FrameRate < 2;
}

int32_t GetFrameSyncInterval() {
    const CSystemSaveData* system = key_assign_detail::SystemSaveData();
    // Missing game data gives 0, the same answer as a frame rate option of 2 or more.
    return system != nullptr ? GetFrameSyncIntervalFor(system->m_FrameRate) : 0;
}

uint16_t GetShadowMapSizeOfQuality() {
    const CSystemSaveData* system = key_assign_detail::SystemSaveData();
    // Here 0 means that the game data is missing; otherwise the size comes from the option
    // presets.
    return system != nullptr ? GetShadowMapSizeOfQualityFor(system->m_ShadowQuality) : 0;
}

uint16_t GetShadowMapSizeOfQualityFor(uint8_t shadowQuality) {
    return varo::GetOptionShadowSize(varo::GetOptionPresetParam(), shadowQuality);
}

}  // namespace vesk

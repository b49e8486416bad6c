// Input controls: per-frame evaluation of the commands' device conditions, the control repeat
// rule, the action queries, overrides and the priority-ordered list.
#include "engine/input/input_ctrl.h"

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_device_set.h"
#include "engine/input/input_override.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/pad.h"

namespace varo {
namespace input_ctrl_detail {

// Seconds. The constructor copies both defaults, so a change reaches only controls created
// afterwards.
float g_defaultDelay = 0.3f;
float g_defaultInterval = 0.06f;

// True when every required bit is present; an empty requirement holds. Required 0101 holds with
// 0111 present but not with 0001.
bool Within(uint32_t required, uint32_t present) {
    return (required & ~present) == 0;
}

bool AnalogHolds(const INPUT_ANALOG_COND& c, const float* axes) {
    // An axis outside the table fails the condition, and with it the whole command.
    if (c.axis < 0 || c.axis >= static_cast<int32_t>(kPadAxisCount)) return false;
    const float v = axes[c.axis];
    // The following axis is the partner for the two-axis comparators, such as Y for X. The last
    // axis has no partner and gets 0.
    const float w = c.axis + 1 < static_cast<int32_t>(kPadAxisCount) ? axes[c.axis + 1] : 0.0f;
    return CompareInputAxis(c.comparator, v, w, c.first, c.second);
}

// All conditions must hold together; a command with none passes.
bool AllAnalogHold(const INPUT_CMD_INFO& cmd, const CPad& pad) {
    const uint32_t count = cmd.analogCount < kInputMaxAnalogConditions ? cmd.analogCount : kInputMaxAnalogConditions;
    for (uint32_t i = 0; i < count; ++i) {
        if (!AnalogHolds(cmd.analog[i], pad.GetAxes())) return false;
    }
    return true;
}

bool PadConditionsHold(const INPUT_CMD_INFO& cmd) {
    const CPad* pad = FindPadArray(cmd.padNumber);
    // Without a pad, a command fails here if it asks for a pressed, held or released button, so
    // one bound only to keys or the mouse still works.
    if (pad == nullptr) return (cmd.padPressed | cmd.padHeld | cmd.padReleased) == 0;
    return Within(cmd.padPressed, pad->GetPressed()) && Within(cmd.padHeld, pad->GetHeld()) &&
           Within(cmd.padReleased, pad->GetReleased()) && (cmd.padNotHeld & pad->GetHeld()) == 0 &&
           AllAnalogHold(cmd, *pad);
}

bool KeyboardConditionsHold(const INPUT_CMD_INFO& cmd) {
    const CKeyboard* keyboard = GetKeyboard();
    if (keyboard == nullptr) return (cmd.flags & INPUT_CMD_HAS_KEYBOARD) == 0;
    const KEY_BITMAP& held = keyboard->GetBitmap(kKeyMapHeld);
    const KEY_BITMAP& pressed = keyboard->GetBitmap(kKeyMapPressed);
    const KEY_BITMAP& released = keyboard->GetBitmap(kKeyMapReleased);
    // Each required key must be down, pressed or released as asked, and no excluded key may be
    // held, so several keys in one command form a chord.
    for (uint32_t b = 0; b < kKeyBitmapBytes; ++b) {
        if ((cmd.keyHeld.bytes[b] & ~held.bytes[b]) != 0) return false;
        if ((cmd.keyPressed.bytes[b] & ~pressed.bytes[b]) != 0) return false;
        if ((cmd.keyReleased.bytes[b] & ~released.bytes[b]) != 0) return false;
        if ((cmd.keyNotHeld.bytes[b] & held.bytes[b]) != 0) return false;
    }
    return true;
}

bool MouseConditionsHold(const INPUT_CMD_INFO& cmd) {
    const CMouse* mouse = GetMouse();
    const bool hasMouse = (cmd.flags & INPUT_CMD_HAS_MOUSE) != 0;
    if (mouse == nullptr) return !hasMouse;
    if (!Within(cmd.mousePressed, mouse->GetPressedButtons()) || !Within(cmd.mouseHeld, mouse->GetHeldButtons()) ||
        !Within(cmd.mouseReleased, mouse->GetReleasedButtons()) || (cmd.mouseNotHeld & mouse->GetHeldButtons()) != 0)
        return false;
    if (hasMouse && cmd.hasWheel != 0) {
        const int32_t motion = mouse->GetWheelMotion();
        // A still wheel never satisfies a wheel condition, even where the comparator would accept
        // 0, as "at most b" does with a positive b.
        if (motion == 0) return false;
        if (!CompareInputAxis(cmd.wheel.comparator, static_cast<float>(motion), 0.0f, cmd.wheel.first,
                              cmd.wheel.second))
            return false;
    }
    return true;
}

bool CommandHolds(const INPUT_CMD_INFO& cmd) {
    // The devices are combined with AND. Alternatives such as a key or a button need separate
    // commands with the same action bit, which Update merges with OR.
    return PadConditionsHold(cmd) && KeyboardConditionsHold(cmd) && MouseConditionsHold(cmd);
}

}  // namespace input_ctrl_detail

using namespace input_ctrl_detail;

void SetInputCtrlRepeatDefaults(float delay, float interval) {
    g_defaultDelay = delay;
    g_defaultInterval = interval;
}
float GetInputCtrlRepeatDelay() {
    return g_defaultDelay;
}
float GetInputCtrlRepeatInterval() {
    return g_defaultInterval;
}

// Comparators 1 and 2 use only the second bound, 3, 4, 7 and 8 only the first. Ranges include
// their ends. 9 needs either axis inside the range and 10 either axis outside: with -0.5 to 0.5,
// the pair 0.2 and 0.7 satisfies both. An unknown comparator never holds.
bool CompareInputAxis(uint8_t comparator, float v, float w, float a, float b) {
    switch (comparator) {
        case 1: return v >= b;
        case 2: return v <= b;
        case 3: return v >= a;
        case 4: return v <= a;
        case 5: return a <= v && v <= b;
        case 6: return v < a || v > b;
        case 7: return v == a;
        case 8: return v != a;
        case 9: return (a <= v && v <= b) || (a <= w && w <= b);
        case 10: return v < a || v > b || w < a || w > b;
        default: return false;
    }
}

// ---- CInputCtrl ----

CInputCtrl::CInputCtrl() : m_repeatDelay(g_defaultDelay), m_repeatInterval(g_defaultInterval) {}

// An override that is set but not built is passed over, and the resource's commands and groups
// apply.
bool CInputCtrl::OverrideValid() const {
    return m_override != nullptr && m_override->built != 0;
}

// Takes a reference on the resource that Release gives back. A resource held from before is not
// dropped here, so Release has to come first when a control is initialised again.
void CInputCtrl::Init(uint32_t key, CResInputCtrl* resource, uint8_t timerAllocatorId, int32_t priority) {
    m_key = key;
    m_resource = resource;
    if (resource != nullptr) resource->AddRef();
    const INPUT_CTRL_DATA* data = resource != nullptr ? resource->GetData() : nullptr;
    // A negative priority means the one stored in the resource, or 0 without data.
    m_priority = priority >= 0 ? priority : (data != nullptr ? data->priority : 0);
    m_active = 1;
    // Update evaluates no commands until the control is enabled.
    m_enabled = 0;
    m_current = m_previous = 0;
    // Stored before the resize, which allocates from this id.
    m_timerAllocatorId = timerAllocatorId;
    ResizeTimers(GetResEntryCount(resource));
}

void CInputCtrl::Release() {
    if (m_resource != nullptr) m_resource->DecRef();  // never below 0
    m_resource = nullptr;
    // The override is only forgotten here, not freed.
    m_override = nullptr;
    ResizeTimers(0);
}

// Always starts from zeroed timers, so hold times are lost on a resize. False means there are no
// timers, either because none were asked for or because the memory was not available.
bool CInputCtrl::ResizeTimers(uint32_t n) {
    if (m_timers != nullptr) FreeToAllocator(m_timers, m_timerAllocatorId);
    m_timers = nullptr;
    m_timerCount = 0;
    if (n == 0) return false;
    m_timers = static_cast<Timer*>(AllocateZeroedFromAllocator(uint64_t{n} * sizeof(Timer), m_timerAllocatorId));
    if (m_timers == nullptr) return false;
    m_timerCount = n;
    return true;
}

// Single source of the command list for evaluation and queries: a valid override replaces the
// resource's commands completely. Command i belongs to timer i.
const INPUT_CMD_INFO* CInputCtrl::GetCommands(uint32_t* count) const {
    uint32_t n = 0;
    const INPUT_CMD_INFO* commands = nullptr;
    if (OverrideValid()) {
        commands = m_override->entries;
        n = commands != nullptr ? m_override->count : 0;
    } else if (m_resource != nullptr && m_resource->IsLoaded()) {
        commands = m_resource->GetCommands();
        n = m_resource->GetCommandCount();
    }
    if (count != nullptr) *count = n;
    return commands;
}

uint64_t CInputCtrl::GetGroupMask() const {
    if (OverrideValid()) return m_override->groupMask;
    const INPUT_CTRL_DATA* data = m_resource != nullptr ? m_resource->GetData() : nullptr;
    return data != nullptr ? data->groupMask : 0;
}

bool CInputCtrl::Update(float dt, uint64_t blocked) {
    // Done before any early return, so a control that becomes blocked still shows its last actions
    // as previous and none as current.
    m_previous = m_current;
    m_current = 0;
    if (m_resource == nullptr || !m_resource->IsLoaded()) {
        m_active = 0;
        return false;
    }
    // The resource's mask decides whether this control is blocked; the override's is what it adds.
    if ((blocked & m_resource->GetData()->groupMask) != 0) {
        m_active = 0;
        return false;
    }
    m_active = 1;
    // A disabled control stays active but has no actions on.
    if (m_enabled == 0) return false;
    uint32_t count = 0;
    const INPUT_CMD_INFO* commands = GetCommands(&count);
    if (count != 0 && (m_timers == nullptr || m_timerCount < count)) {
        // Without a timer per command the control cannot evaluate: it counts as inactive.
        m_active = 0;
        return false;
    }
    // Whole milliseconds, 60 for the default 0.06. An interval under one millisecond becomes 0 and
    // switches repeats off.
    const uint32_t iv = TruncToU32(m_repeatInterval * 1000.0f);
    for (uint32_t i = 0; i < count; ++i) {
        const INPUT_CMD_INFO& cmd = commands[i];
        Timer& timer = m_timers[i];
        const float t0 = timer.holdTime;
        // Cleared before the conditions are tested, so letting go for a single frame restarts the
        // hold.
        timer.holdTime = 0.0f;
        timer.repeatPulse = 0;
        if (!CommandHolds(cmd)) continue;
        timer.holdTime = t0 + dt;
        // The mask keeps the shift below 64, where it is defined.
        const uint64_t bit = uint64_t{1} << (cmd.actionBit & 63u);
        // A command without repeat is on in every frame it holds. One with repeat is on in its
        // first frame and afterwards only when a pulse fires.
        if ((cmd.flags & INPUT_CMD_REPEAT) == 0 || t0 <= 0.0f) {
            m_current |= bit;
            continue;
        }
        const float t = t0 + dt;
        // Fires when the hold time crosses a multiple of the interval, counted from the start of
        // the hold and not from the end of the delay. With 60 ms, going from 0.350 to 0.370 s
        // changes the quotient from 5 to 6 and fires. Crossing several multiples in one long frame
        // gives one pulse.
        const bool fires = dt > 0.0f && iv != 0 && t > m_repeatDelay &&
                           TruncToU32(t * 1000.0f) / iv != TruncToU32(t0 * 1000.0f) / iv;
        if (fires) {
            m_current |= bit;
            // Set for repeats only, so IsRepeatPulse can tell them from the initial press.
            timer.repeatPulse = 1;
        }
    }
    return true;
}

bool CInputCtrl::IsActionOn(uint32_t actionHash) const {
    if (m_resource == nullptr || m_active == 0) return false;
    uint32_t count = 0;
    const INPUT_CMD_INFO* commands = GetCommands(&count);
    for (uint32_t i = 0; i < count; ++i) {
        // The first command with this name decides. Commands sharing the name and the bit give the
        // same answer, since the bit already merges them.
        if (commands[i].actionHash == actionHash) return (m_current & (uint64_t{1} << (commands[i].actionBit & 63u))) != 0;
    }
    return false;
}

// The mask must hold exactly one action bit, because it is compared for equality with each
// command's bit.
bool CInputCtrl::IsRepeatPulse(uint64_t mask) const {
    if (m_active == 0 || (m_current & mask) == 0) return false;
    uint32_t count = 0;
    const INPUT_CMD_INFO* commands = GetCommands(&count);
    // The timer count is a second limit because the command list can change after the timers were
    // sized, for instance when an override becomes built.
    for (uint32_t i = 0; i < count && i < m_timerCount; ++i) {
        if ((uint64_t{1} << (commands[i].actionBit & 63u)) == mask && m_timers[i].repeatPulse != 0) return true;
    }
    return false;
}

// Looks only in the resource, so actions that exist just in an override are not found.
uint8_t CInputCtrl::GetActionBit(uint32_t actionHash) const {
    const INPUT_CMD_INFO* cmd = m_resource != nullptr ? m_resource->FindCommand(actionHash) : nullptr;
    return cmd != nullptr ? cmd->actionBit : kInputNoActionBit;
}

// Bit i of the result refers to names[i], not to the action bit. If only names[1] is found, at
// action bit 5, bits[1] is 5 and the result is 2. Both arrays, when given, need kMapActionCount
// entries.
uint64_t CInputCtrl::MapActions(const uint32_t* names, uint8_t* bits) const {
    uint64_t found = 0;
    for (uint32_t i = 0; i < kMapActionCount; ++i) {
        const uint8_t bit = names != nullptr ? GetActionBit(names[i]) : kInputNoActionBit;
        if (bits != nullptr) bits[i] = bit;
        if (bit != kInputNoActionBit) found |= uint64_t{1} << i;
    }
    return found;
}

// Reads the pad directly: neither the active state nor the button, key and mouse conditions
// matter. The result is the first non-zero axis among the action's analog conditions.
float CInputCtrl::GetActionAxis(uint32_t actionHash) const {
    uint32_t count = 0;
    const INPUT_CMD_INFO* commands = GetCommands(&count);
    for (uint32_t i = 0; i < count; ++i) {
        const INPUT_CMD_INFO& cmd = commands[i];
        if (cmd.actionHash != actionHash) continue;
        const CPad* pad = FindPadArray(cmd.padNumber);
        // A command whose pad is missing or whose analog conditions fail is passed over, so a
        // later one for the same action can answer.
        if (pad == nullptr || !AllAnalogHold(cmd, *pad)) continue;
        const uint32_t n = cmd.analogCount < kInputMaxAnalogConditions ? cmd.analogCount : kInputMaxAnalogConditions;
        for (uint32_t c = 0; c < n; ++c) {
            const int32_t axis = cmd.analog[c].axis;
            if (axis >= 0 && axis < static_cast<int32_t>(kPadAxisCount) && pad->GetAxis(axis) != 0.0f)
                return pad->GetAxis(axis);
        }
    }
    return 0.0f;
}

bool CInputCtrl::SetOverride(InputOverrideSet* set) {
    if (set == nullptr) {
        if (m_override != nullptr) {
            m_override = nullptr;
            // The timers return to one for each command of the resource.
            ResizeTimers(GetResEntryCount(m_resource));
        }
        return true;
    }
    // Setting an override with the source id already installed changes nothing, which preserves
    // the hold times.
    if (m_override != nullptr && m_override->sourceId == set->sourceId) return true;
    // An override made for another control is refused, and the current one stays.
    if (set->sourceId != m_key) return false;
    m_override = set;
    // The result is not needed here: if the timers could not be allocated, Update finds too few
    // and makes the control inactive.
    ResizeTimers(set->count);
    return true;
}

}  // namespace varo

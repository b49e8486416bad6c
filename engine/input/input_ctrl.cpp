// CInputCtrl: the per-frame evaluation of a control's commands against the devices, and the
// action tests over the mapping or its built override set.
#include "engine/input/input_ctrl.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/allocator.h"
#include "engine/input/input_device_set.h"
#include "engine/input/input_override.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/pad.h"

namespace varo {

namespace input_ctrl_detail {

float g_repeatDelay = 0.3f;
float g_repeatInterval = 0.06f;

// Comparator c on axis value v (w: the next axis, 0 for the last one) with the values a and b.
bool Compare(uint8_t c, float v, float w, float a, float b) {
    switch (c) {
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

bool Within(uint32_t wanted, uint32_t have) {
    return (wanted & ~have) == 0;
}

bool AnyBits(const uint8_t* bytes) {
    for (uint32_t i = 0; i < kKeyBitmapBytes; ++i) {
        if (bytes[i] != 0) return true;
    }
    return false;
}

}  // namespace input_ctrl_detail

void SetInputCtrlRepeatDefaults(float delay, float interval) {
    input_ctrl_detail::g_repeatDelay = delay;
    input_ctrl_detail::g_repeatInterval = interval;
}
float GetInputCtrlRepeatDelay() {
    return input_ctrl_detail::g_repeatDelay;
}
float GetInputCtrlRepeatInterval() {
    return input_ctrl_detail::g_repeatInterval;
}

CInputCtrl::CInputCtrl()
    : m_repeatDelay(input_ctrl_detail::g_repeatDelay), m_repeatInterval(input_ctrl_detail::g_repeatInterval) {}

void CInputCtrl::Init(uint32_t key, CResInputCtrl* mapping, uint8_t timerAllocatorId, int32_t priority) {
    m_key = key;
    m_ownedMapping = mapping;
    m_mapping = mapping;
    if (mapping != nullptr) mapping->AddRef();
    m_priority = priority >= 0 ? priority : (mapping != nullptr ? mapping->GetData().priority : 0);
    m_active = 1;
    m_enabled = 0;
    m_stateMask = 0;
    m_previousMask = 0;
    m_timerAllocatorId = timerAllocatorId;
    ResizeTimers(mapping != nullptr ? mapping->GetData().entryCount : 0);
}

void CInputCtrl::Release() {
    if (m_ownedMapping != nullptr && m_ownedMapping->GetRefCount() > 0) m_ownedMapping->DecRef();
    m_ownedMapping = nullptr;
    m_mapping = nullptr;
    ResizeTimers(0);
}

bool CInputCtrl::ResizeTimers(uint32_t count) {
    if (m_timers != nullptr) FreeToAllocator(m_timers, m_timerAllocatorId);
    m_timers = nullptr;
    m_timerCount = 0;
    if (count == 0) return false;
    void* memory = AllocateFromAllocator(uint64_t{count} * sizeof(INPUT_CMD_TIMER), m_timerAllocatorId, {16, 0});
    if (memory == nullptr) return false;  // evaluated without hold times
    std::memset(memory, 0, size_t{count} * sizeof(INPUT_CMD_TIMER));
    m_timers = static_cast<INPUT_CMD_TIMER*>(memory);
    m_timerCount = count;
    return true;
}

const INPUT_CMD_INFO* CInputCtrl::GetCommands(uint32_t* count) const {
    const INPUT_CMD_INFO* commands = nullptr;
    uint32_t n = 0;
    if (m_override != nullptr && m_override->built) {
        commands = m_override->entries;
        n = m_override->count;
    } else if (m_mapping != nullptr) {
        commands = m_mapping->GetData().entries;
        n = m_mapping->GetData().entryCount;
    }
    if (commands == nullptr) n = 0;
    if (count != nullptr) *count = n;
    return commands;
}

uint64_t CInputCtrl::GetGroupMask() const {
    return m_mapping != nullptr && m_mapping->IsLoaded() ? m_mapping->GetData().groupMask : 0;
}

bool CInputCtrl::IsActionOn(uint32_t actionHash) const {
    uint32_t count = 0;
    const INPUT_CMD_INFO* entries = GetCommands(&count);
    for (uint32_t i = 0; i < count; ++i) {
        if (entries[i].actionHash == actionHash && (m_stateMask >> (entries[i].bit & 63u)) & 1u) return true;
    }
    return false;
}

bool CInputCtrl::CommandHolds(const INPUT_CMD_INFO& c) const {
    using namespace input_ctrl_detail;
    const CPad* pad = FindPadArray(c.padNumber);
    if (pad == nullptr) {
        if (c.padPressed != 0 || c.padHeld != 0 || c.padReleased != 0) return false;
    } else {
        if (!Within(c.padPressed, pad->GetPressed()) || !Within(c.padHeld, pad->GetHeld()) ||
            !Within(c.padReleased, pad->GetReleased()) || (c.padNotHeld & pad->GetHeld()) != 0) {
            return false;
        }
        const uint32_t analogCount = c.analogCount < 6 ? c.analogCount : 6;
        for (uint32_t i = 0; i < analogCount; ++i) {
            const INPUT_ANALOG_COND& a = c.analog[i];
            if (a.axis < 0 || a.axis >= 6) return false;
            const float v = pad->GetAxis(a.axis);
            const float w = a.axis < 5 ? pad->GetAxis(a.axis + 1) : 0.0f;
            if (!Compare(a.comparator, v, w, a.first, a.second)) return false;
        }
    }

    const CKeyboard* keyboard = GetKeyboard();
    const bool hasKeys = AnyBits(c.keyHeld) || AnyBits(c.keyPressed) || AnyBits(c.keyReleased) ||
                         AnyBits(c.keyNotHeld);
    if (keyboard == nullptr) {
        if (hasKeys) return false;
    } else if (hasKeys) {
        const uint8_t* held = keyboard->GetKeyMap(kKeyMapHeld);
        const uint8_t* pressed = keyboard->GetKeyMap(kKeyMapPressed);
        const uint8_t* released = keyboard->GetKeyMap(kKeyMapReleased);
        for (uint32_t i = 0; i < kKeyBitmapBytes; ++i) {
            if ((c.keyHeld[i] & ~held[i]) != 0 || (c.keyPressed[i] & ~pressed[i]) != 0 ||
                (c.keyReleased[i] & ~released[i]) != 0 || (c.keyNotHeld[i] & held[i]) != 0) {
                return false;
            }
        }
    }

    const CMouse* mouse = GetMouse();
    const bool hasMouse = (c.flags & kCmdHasMouse) != 0 || c.mouseHeld != 0 || c.mousePressed != 0 ||
                          c.mouseReleased != 0 || c.mouseNotHeld != 0;
    if (mouse == nullptr) {
        if (hasMouse) return false;
    } else {
        if (!Within(c.mousePressed, mouse->GetPressedButtons()) || !Within(c.mouseHeld, mouse->GetHeldButtons()) ||
            !Within(c.mouseReleased, mouse->GetReleasedButtons()) ||
            (c.mouseNotHeld & mouse->GetHeldButtons()) != 0) {
            return false;
        }
        if (hasMouse && c.hasWheel != 0) {
            const int32_t motion = mouse->GetWheel() - mouse->GetPreviousWheel();
            if (motion == 0 || !Compare(c.wheelComparator, static_cast<float>(motion), 0.0f, c.wheelFirst,
                                        c.wheelSecond)) {
                return false;
            }
        }
    }
    return true;
}

bool CInputCtrl::Repeats(float t0, float dt) const {
    if (!(dt > 0.0f) || !(t0 > 0.0f)) return false;
    const float t = t0 + dt;
    if (!(t > m_repeatDelay)) return false;
    const uint32_t interval = static_cast<uint32_t>(m_repeatInterval * 1000.0f);
    if (interval == 0) return true;
    return static_cast<uint32_t>(t * 1000.0f) / interval != static_cast<uint32_t>(t0 * 1000.0f) / interval;
}

bool CInputCtrl::Update(float dt, uint64_t blocked) {
    m_previousMask = m_stateMask;
    m_stateMask = 0;
    if (m_mapping == nullptr || !m_mapping->IsLoaded()) {
        m_active = 0;
        return false;
    }
    if ((blocked & m_mapping->GetData().groupMask) != 0) {
        m_active = 0;
        return false;
    }
    m_active = 1;
    if (m_enabled == 0) return false;
    uint32_t count = 0;
    const INPUT_CMD_INFO* commands = GetCommands(&count);
    for (uint32_t i = 0; i < count; ++i) {
        INPUT_CMD_TIMER* timer = i < m_timerCount ? &m_timers[i] : nullptr;
        const float t0 = timer != nullptr ? timer->holdTime : 0.0f;
        if (timer != nullptr) {
            timer->holdTime = 0.0f;
            timer->repeatPulse = 0;
        }
        if (!CommandHolds(commands[i])) continue;
        if (timer != nullptr) timer->holdTime = t0 + dt;
        const uint64_t bit = uint64_t{1} << (commands[i].bit & 63u);
        if ((commands[i].flags & kCmdRepeat) == 0 || !(t0 > 0.0f)) {
            m_stateMask |= bit;
        } else if (Repeats(t0, dt)) {
            m_stateMask |= bit;
            if (timer != nullptr) timer->repeatPulse = 1;
        }
    }
    return true;
}

}  // namespace varo

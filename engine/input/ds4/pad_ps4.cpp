// The DualShock 4 pad over the pad layer's states.
#include "engine/input/ds4/pad_ps4.h"

#include "engine/foundation/float_convert.h"
#include "engine/input/input_host.h"

namespace varo {
namespace pad_ps4_detail {

// The pad bit of each state bit 0..20 (share, PS and bits 17-19 map to nothing).
constexpr uint32_t kButtonMap[21] = {
    0,        PAD_L3,    PAD_R3,       PAD_SELECT,     PAD_UP,          PAD_RIGHT,     PAD_DOWN,
    PAD_LEFT, PAD_L2,    PAD_R2,       PAD_L1,         PAD_R1,          PAD_FACE_TOP,  PAD_FACE_RIGHT,
    PAD_FACE_BOTTOM,     PAD_FACE_LEFT, 0,             0,               0,             0,
    PAD_START,
};

// Centres the byte on 128 and scales by 128, so 0 gives -1.0 and 255 gives 127/128, just under
// 1.0. Both edges of the dead zone count as dead, and values outside it are not rescaled: with a
// dead zone of 13, 115 to 141 give 0 and 142 jumps straight to 14/128, about 0.11.
float StickValue(uint8_t v, uint8_t deadZone) {
    // The limits are signed 32-bit because they can leave the byte range: a dead zone of 255 gives
    // -127 and 383, and the stick then reads 0 throughout.
    const int32_t low = 128 - deadZone, high = 128 + deadZone;
    if (v < low || v > high) return static_cast<float>(static_cast<int32_t>(v) - 128) / 128.0f;
    return 0.0f;
}

}  // namespace pad_ps4_detail

template <class T>
bool CPadCmnPS4<T>::Open() {
    // The user number starts at -1, so SetUserNumber has to be called before Open.
    if (m_user == -1) return false;
    if (HidPadInitialize() != 0) return false;
    m_handle = HidPadOpen(m_user, 0, 0);
    if (m_handle < 0) return false;
    if (HidPadGetInfo(m_handle, &m_info) != 0) return false;
    m_connected = m_info.connected;
    m_lastConnectionCount = m_info.connectionCount;
    m_opened = 1;
    return true;
}

template <class T>
void CPadCmnPS4<T>::Close() {
    HidPadClose(m_handle);
    // With a negative handle both read modes in Update go inactive without calling the layer.
    m_handle = -1;
}

template <class T>
void CPadCmnPS4<T>::SetVibration(const float* levels) {
    // Both levels are tested before either is stored, so one bad level drops the whole request.
    if (levels == nullptr || !IsUnitLevel(levels[0]) || !IsUnitLevel(levels[1])) return;
    for (int i = 0; i < 2; ++i) {
        // The stored request starts each round at -1, so a valid level of 0 also registers.
        // Requests of 0.3 and then 0.7 leave 0.7.
        if (levels[i] > m_requested[i]) m_requested[i] = levels[i];
    }
}

template <class T>
void CPadCmnPS4<T>::DecodeSticks(const HID_PAD_STATE& state) {
    using pad_ps4_detail::StickValue;
    m_axes[kPadAxisLeftX] = StickValue(state.leftX, m_info.leftDeadZone);
    // The sign is turned so that byte 0 becomes +1.0 on the Y axes.
    m_axes[kPadAxisLeftY] = -StickValue(state.leftY, m_info.leftDeadZone);
    m_axes[kPadAxisRightX] = StickValue(state.rightX, m_info.rightDeadZone);
    m_axes[kPadAxisRightY] = -StickValue(state.rightY, m_info.rightDeadZone);
    // Triggers have no dead zone and run from 0 to exactly 1.0 at 255.
    m_axes[kPadAxisLeftTrigger] = static_cast<float>(state.l2) / 255.0f;
    m_axes[kPadAxisRightTrigger] = static_cast<float>(state.r2) / 255.0f;
}

// Keeps a finger in its slot by touch id. Known ids are matched for both slots before new touches
// are handed out. With slots holding ids 5 and 6 and a report listing 6 and 7, slot 1 keeps 6 and
// slot 0, whose finger has gone, takes 7.
template <class T>
void CPadCmnPS4<T>::TrackTouches(const HID_PAD_STATE& state, float dt) {
    m_touchCount = state.touchCount;
    const uint32_t count = state.touchCount < 2 ? state.touchCount : 2;
    bool taken[2] = {false, false};
    int32_t match[2] = {-1, -1};
    for (uint32_t slot = 0; slot < 2; ++slot) {
        // A free slot is skipped, otherwise a touch whose id equals the free marker would match
        // it.
        for (uint32_t t = 0; t < count && m_touchIds[slot] != kFreeTouch; ++t) {
            if (!taken[t] && state.touches[t].id == m_touchIds[slot]) {
                match[slot] = static_cast<int32_t>(t);
                taken[t] = true;
                break;
            }
        }
    }
    for (uint32_t slot = 0; slot < 2; ++slot) {
        PAD_TOUCH_POINT& p = m_touches[slot];
        if (match[slot] >= 0) {
            const HID_PAD_TOUCH& t = state.touches[match[slot]];
            p.prevX = p.x;
            p.prevY = p.y;
            p.x = static_cast<int16_t>(t.x);
            p.y = static_cast<int16_t>(t.y);
            SetTouchDuration(p, TouchDuration(p) + dt);
            continue;
        }
        int32_t claim = -1;
        for (uint32_t t = 0; t < count && claim < 0; ++t) {
            if (!taken[t]) claim = static_cast<int32_t>(t);
        }
        if (claim >= 0) {
            taken[claim] = true;
            const HID_PAD_TOUCH& t = state.touches[claim];
            m_touchIds[slot] = t.id;
            p.x = static_cast<int16_t>(t.x);
            p.y = static_cast<int16_t>(t.y);
            // A new finger has no previous position; -1 keeps the last finger's position from
            // being read as movement.
            p.prevX = p.prevY = -1;
            SetTouchDuration(p, 0.0f);
        } else {
            m_touchIds[slot] = kFreeTouch;
            p = kNoTouch;
            SetTouchDuration(p, 0.0f);
        }
    }
    // A single remaining touch is moved to slot 0, so slot 1 is in use only when slot 0 is.
    if (m_touchIds[1] != kFreeTouch && m_touchIds[0] == kFreeTouch) {
        m_touches[0] = m_touches[1];
        m_touchIds[0] = m_touchIds[1];
        m_touches[1] = kNoTouch;
        m_touchIds[1] = kFreeTouch;
    }
}

// A frame ends in one of three ways: an emptied state, the last decoded frame kept, or a new
// report decoded. The read and connection steps run first in all cases, because their outcome
// selects the way.
template <class T>
void CPadCmnPS4<T>::Update(float dt) {
    // 1. Read.
    HID_PAD_STATE state = HidPadDefaultState();
    bool read = false;
    if (m_readMode == 0) {
        const int32_t result = m_handle < 0 ? -1 : HidPadReadBuffered(m_handle, &state, 1);
        if (result < 0) {
            SetActive(false);
        } else {
            read = result == 1;
        }
    } else if (m_readMode == 1) {
        if (m_handle >= 0 && HidPadReadState(m_handle, &state) == 0) {
            read = true;
        } else {
            SetActive(false);
        }
    }

    // 2. Connection.
    if (read) {
        // Information read before the first report holds no dead zones: it is read again then too.
        if (state.connected != 0 && (state.connectionCount != m_lastConnectionCount || m_info.connected == 0))
            HidPadGetInfo(m_handle, &m_info);
        // Stored after the comparison above, so a changed count causes one new read of the
        // information.
        m_lastConnectionCount = state.connectionCount;
        m_connected = state.connected;
        if (m_connected != 0 && state.connectionCount != 0) {
            SetActive(true);
        } else {
            SetActive(false);
            // A report from an unplugged pad counts as no report, which keeps the last decoded
            // frame.
            read = false;
        }
    }

    // Saved before the held mask changes, since the released and pressed edges are derived from
    // it.
    const uint32_t previous = m_held;
    if (!IsFocused() || m_suppressed != 0) {
        // 3. Not in front, or another controller feeds input: an empty state; motors left as sent.
        m_held = 0;
        m_pressed = 0;
        // Everything held is released for one frame; on the next one the previous mask is already
        // 0.
        m_released = previous;
        for (float& axis : m_axes) axis = 0.0f;
        m_connected = 0;
        // With the count at 0, the first connected report after input returns differs from it and
        // the pad information is read again.
        m_lastConnectionCount = 0;
        SetActive(false);
        m_vibration[0] = m_vibration[1] = 0.0f;
    } else if (!read || m_enabled == 0) {
        // 4. The last decoded frame stays; the requests wait.
        RunRepeatUpdate(dt);
        // Leaving here skips the reset of the requests below, so they go on merging until a report
        // is decoded. The motor countdown also stands still.
        return;
    } else {
        // 5. Decode.
        SetActive(true);
        DecodeSticks(state);
        TrackTouches(state, dt);
        uint32_t held = 0;
        for (uint32_t bit = 0; bit < 21; ++bit) {
            if ((state.buttons & (1u << bit)) != 0) held |= pad_ps4_detail::kButtonMap[bit];
        }
        m_held = held;
        FinishMasks(previous, m_decideMask, m_cancelMask);
        // Without a request both entries are -1 and fail this test, so the running levels and
        // countdown continue.
        if (IsUnitLevel(m_requested[0]) && IsUnitLevel(m_requested[1])) {
            m_vibration[0] = m_requested[0];
            m_vibration[1] = m_requested[1];
            m_timeLeft = 1.0f;
        }
        if (m_timeLeft > 0.0f) {
            const HID_PAD_VIBRATION v{static_cast<uint8_t>(TruncToU32(m_vibration[0] * 255.0f)),
                                      static_cast<uint8_t>(TruncToU32(m_vibration[1] * 255.0f))};
            HidPadSetVibration(m_handle, &v);
            m_vibrating = 1;
            // Time is taken off after sending, so a request reaches the motors at least once
            // whatever dt is.
            m_timeLeft -= dt;
        } else {
            // The stop is sent once, on the first decoded frame after the time has run out.
            if (m_vibrating != 0) {
                const HID_PAD_VIBRATION stop{0, 0};
                HidPadSetVibration(m_handle, &stop);
                m_vibrating = 0;
            }
            m_timeLeft = 0.0f;
        }
    }
    m_requested[0] = m_requested[1] = -1.0f;  // 6.
    RunRepeatUpdate(dt);  // 7.
}

// The member templates are defined only in this source, so another pad type needs its own
// instantiation here to link.
template class CPadCmnPS4<CPadPS4ForWin>;

bool CPadPS4ForWin::IsFocused() const {
    return IsApplicationWindowInFront();
}

}  // namespace varo

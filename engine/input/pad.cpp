// CPad's repeat rule and the pad array's arbitration and merge, in 32-bit float as the state
// record keeps them.
#include "engine/input/pad.h"

#include <cstring>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/text/language_code.h"

namespace varo {

CPad::CPad() = default;

// Relies on m_held and m_pressed of this frame, so a pad must finish its masks first. With steps
// of 16 ms, a delay of 0.3 and an interval of 0.06, a held button fires at 304 ms (304 / 60 is 5,
// 288 / 60 is 4) and next at 368 ms.
void CPad::RunRepeatUpdate(float dt) {
    if (m_repeatDelay <= 0.0f) return;
    const uint32_t iv = TruncToU32(m_repeatInterval * 1000.0f);
    const float p = m_prevStep;
    for (uint32_t b = 0; b < kPadTimedButtons; ++b) {
        const uint32_t bit = 1u << b;
        bool fired = false;
        if ((m_held & bit) != 0) {
            const float t = m_holdTimes[b] += dt;
            const float before = t - p;
            // An interval below a millisecond would divide by zero: such a pad never repeats.
            fired = iv != 0 && t > m_repeatDelay && before > 0.0f &&
                    TruncToU32(t * 1000.0f) / iv != TruncToU32(before * 1000.0f) / iv;
        } else {
            m_holdTimes[b] = 0.0f;
        }
        // Written for every timed bit, so a repeat lasts one frame unless the bit is pressed or
        // fires again.
        SetRepeatBits(bit, (m_pressed & bit) != 0 || fired);
    }
    m_prevStep = dt;
}

// The two menu bits are added before the comparison so that they get press and release edges too.
// previousHeld must therefore be last frame's finished mask, with those bits in it; otherwise a
// held button would press PAD_DECIDE every frame.
void CPad::FinishMasks(uint32_t previousHeld, uint32_t decideMask, uint32_t cancelMask) {
    if ((m_held & decideMask) != 0) m_held |= PAD_DECIDE;
    if ((m_held & cancelMask) != 0) m_held |= PAD_CANCEL;
    m_pressed = m_held & ~previousHeld;
    m_released = previousHeld & ~m_held;
}

// Passing the old mask as released lets go of buttons that were down when input stopped. Hold
// times and repeat bits are left to the repeat update, which clears them for bits no longer held.
void CPad::EmptyState(uint32_t previousHeld) {
    m_held = 0;
    for (float& axis : m_axes) axis = 0.0f;
    SetActive(false);
    m_pressed = 0;
    m_released = previousHeld;
}

bool CPadArray::Open() {
    for (uint32_t i = 0; i < m_padCount; ++i) {
        if (CPad* pad = GetPad(i)) (void)pad->Open();  // a pad that fails gives no input
    }
    m_touch = kNoTouch;
    // The count stays 1 even without a touch, so readers have to check the coordinates for -1.
    m_touchCount = 1;
    std::memset(m_extra, 0, sizeof m_extra);
    return true;
}

void CPadArray::Close() {
    for (uint32_t i = 0; i < m_padCount; ++i) {
        if (CPad* pad = GetPad(i)) pad->Close();
    }
}

void CPadArray::Update(float dt) {
    // 1. Remember the merged held mask and clear the merged state.
    const uint32_t previousHeld = m_held;
    m_held = 0;
    m_repeat = 0;
    for (float& axis : m_axes) axis = 0.0f;
    m_touch = kNoTouch;
    m_vibration[0] = m_vibration[1] = 0.0f;
    SetActive(true);

    // While disabled, the pads are not updated and the merged held mask stays 0, so buttons held
    // before are released once.
    if (m_enabled != 0) {
        // 3. Arbitration from the last pad to the first: an arbitrated pad is suppressed when an
        // arbitrated pad after it was active last frame.
        bool laterActive = false;
        for (uint32_t i = m_padCount; i-- > 0;) {
            CPad* pad = GetPad(i);
            if (pad == nullptr) continue;
            if (!pad->IsArbitrated()) {
                pad->SetSuppressed(false);
                continue;
            }
            // The flag is set before the pad's own activity is added, so a pad never suppresses
            // itself. If the last and the second last are both active, only the last stays
            // unsuppressed. IsActive still tells last frame's state, because the pads update
            // afterwards.
            pad->SetSuppressed(laterActive);
            if (pad->IsActive()) laterActive = true;
        }

        // 4. Update and merge in list order.
        for (uint32_t i = 0; i < m_padCount; ++i) {
            CPad* pad = GetPad(i);
            if (pad == nullptr) continue;
            pad->Update(dt);
            m_held |= pad->GetHeld();
            m_pressed |= pad->GetPressed();
            m_released |= pad->GetReleased();
            m_repeat |= pad->GetRepeat();
            // Axes add up without a limit: two pads at 0.75 give 1.5.
            for (uint32_t a = 0; a < kPadAxisCount; ++a) m_axes[a] += pad->GetAxis(a);
            const PAD_TOUCH_POINT* touches = pad->GetTouchPoints();
            const uint8_t touchCount = pad->GetTouchCount();
            for (uint8_t t = 0; touches != nullptr && t < touchCount; ++t) {
                // The last valid point in list order wins.
                if (touches[t].x >= 0 && touches[t].y >= 0) m_touch = touches[t];
            }
            if (const float* levels = pad->GetVibration()) {
                // The stronger level of each motor is kept, not the sum.
                if (levels[0] > m_vibration[0]) m_vibration[0] = levels[0];
                if (levels[1] > m_vibration[1]) m_vibration[1] = levels[1];
            }
        }
    }

    // 5-6. No repeat update of its own; pressed and released from the merged held masks.
    m_pressed = m_held & ~previousHeld;
    m_released = previousHeld & ~m_held;
}

// m_vibration is not touched here; it follows at the next Update from what the pads report.
void CPadArray::SetVibration(const float* levels) {
    for (uint32_t i = 0; i < m_padCount; ++i) {
        if (CPad* pad = GetPad(i)) pad->SetVibration(levels);
    }
}

// The first pad speaks for all, which holds as long as masks are set through the array.
uint32_t CPadArray::GetDecideMask() const {
    const CPad* first = GetPad(0);
    return first != nullptr ? first->GetDecideMask() : 0;
}

void CPadArray::SetDecideMask(uint32_t mask) {
    for (uint32_t i = 0; i < m_padCount; ++i) {
        if (CPad* pad = GetPad(i)) pad->SetDecideMask(mask);
    }
}

uint32_t CPadArray::GetCancelMask() const {
    const CPad* first = GetPad(0);
    return first != nullptr ? first->GetCancelMask() : 0;
}

void CPadArray::SetCancelMask(uint32_t mask) {
    for (uint32_t i = 0; i < m_padCount; ++i) {
        if (CPad* pad = GetPad(i)) pad->SetCancelMask(mask);
    }
}

// The pointer is stored, not the entries, so the caller's list must outlive its use here. Buttons
// merged from an old list are released by the next Update.
bool CPadArray::SetPads(CPad* const* pads, uint32_t count) {
    m_pads = pads;
    m_padCount = pads != nullptr ? count : 0;
    return true;
}

void ConfigurePadMenuButtons(CPadArray* array, int32_t language, bool swapDecideCancel) {
    if (array == nullptr) return;
    const bool japanese = language == kGameLanguageJapanese || language == kGameLanguageUnset;
    array->SetDecideMask(japanese ? PAD_FACE_RIGHT : PAD_FACE_BOTTOM);
    array->SetCancelMask(japanese ? PAD_FACE_BOTTOM : PAD_FACE_RIGHT);
    // Both masks are read before either is written, or the second write would copy the first. They
    // come from the first pad, so the list must already be set: an empty array answers 0 and the
    // masks reach no pad.
    const uint32_t decide = array->GetDecideMask();
    const uint32_t cancel = array->GetCancelMask();
    if (swapDecideCancel) {
        array->SetDecideMask(cancel);
        array->SetCancelMask(decide);
    }
}

}  // namespace varo

// CPadArray: forwards open, close, update and the mask and vibration settings to its pads.
#include "engine/input/pad.h"

namespace varo {

bool CPadArray::Open() {
    for (uint32_t i = 0; i < m_padCount; ++i) {
        if (m_pads[i] != nullptr) (void)m_pads[i]->Open();  // a pad that fails gives no input
    }
    return true;
}

void CPadArray::Close() {
    for (uint32_t i = 0; i < m_padCount; ++i) {
        if (m_pads[i] != nullptr) m_pads[i]->Close();
    }
}

void CPadArray::Update(float seconds) {
    const uint32_t previousHeld = m_held;
    m_held = 0;
    m_repeat = 0;
    m_vibration[0] = m_vibration[1] = 0.0f;
    if (m_enabled != 0) {
        for (uint32_t i = 0; i < m_padCount; ++i) {
            CPad* pad = m_pads[i];
            if (pad == nullptr) continue;
            pad->Update(seconds);
            m_held |= pad->GetHeld();
        }
    }
    m_pressed = m_held & ~previousHeld;
    m_released = previousHeld & ~m_held;
}

void CPadArray::SetVibration(const float* levels) {
    for (uint32_t i = 0; i < m_padCount; ++i) {
        if (m_pads[i] != nullptr) m_pads[i]->SetVibration(levels);
    }
}

uint32_t CPadArray::GetDecideMask() const {
    return (m_padCount > 0 && m_pads[0] != nullptr) ? m_pads[0]->GetDecideMask() : 0;
}

void CPadArray::SetDecideMask(uint32_t mask) {
    for (uint32_t i = 0; i < m_padCount; ++i) {
        if (m_pads[i] != nullptr) m_pads[i]->SetDecideMask(mask);
    }
}

uint32_t CPadArray::GetCancelMask() const {
    return (m_padCount > 0 && m_pads[0] != nullptr) ? m_pads[0]->GetCancelMask() : 0;
}

void CPadArray::SetCancelMask(uint32_t mask) {
    for (uint32_t i = 0; i < m_padCount; ++i) {
        if (m_pads[i] != nullptr) m_pads[i]->SetCancelMask(mask);
    }
}

bool CPadArray::SetPads(CPad* const* pads, uint32_t count) {
    m_pads = pads;
    m_padCount = pads != nullptr ? count : 0;
    return true;
}

}  // namespace varo

// Two small components that change how a character's model looks over time.
// CColorFadeComponent tints the model's colour toward "m_dstColor" over its fade-in timer, holds
// it for the hold time and fades back over its fade-out timer, once: a new component is done and
// does nothing until its starter clears the done byte. The start colour is the model's colour at
// the first frame the model is ready; the timers run while the model still loads.
// CMeshVisbleTimerComponent shows or hides a named mesh of the model when the slot's seconds run
// out (8 slots), then frees the slot. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/input/ease_timer.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace vesk {

class CColorFadeComponent
    : public varo::TAddPropertyCreator<CColorFadeComponent, varo::TComponent<CColorFadeComponent>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    CColorFadeComponent();
    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return false; }
    void UpdatePhase02() override;

    bool IsDone() const { return m_done != 0; }
    const varo::TVector4& GetStartColor() const { return m_startColor; }

    // What a starter writes before the component updates: the target, the timers' durations and
    // curves, the hold time, and the done byte cleared.
    varo::TVector4 m_dstColor{1.0f, 1.0f, 1.0f, 1.0f};
    varo::EaseTimer m_fadeIn{};
    varo::EaseTimer m_fadeOut{};
    float m_holdTime = 0.0f;
    uint8_t m_done = 1;

private:
    varo::TVector4 m_startColor;
    uint8_t m_captured = 0;
};

class CMeshVisbleTimerComponent
    : public varo::TAddPropertyCreator<CMeshVisbleTimerComponent, varo::TComponent<CMeshVisbleTimerComponent>> {
public:
    static constexpr uint32_t kSlotCount = 8;
    struct TIMER_SLOT {
        uint32_t meshNameCrc = 0;
        float remaining = 0.0f;
        uint8_t visibleAfter = 0;
    };

    static varo::CComponentType* StaticComponentType();

    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return false; }
    void UpdatePhase02() override;

    bool IsSlotActive(uint32_t i) const { return i < kSlotCount && m_active[i] != 0; }

    // A starter fills a slot and sets its active byte.
    TIMER_SLOT m_slots[kSlotCount];
    uint8_t m_active[kSlotCount] = {};
};

// Give the classes their creators (start-up; tests may call them).
bool CompleteCharaColorFadeClasses();

}  // namespace vesk

// CChrAlwaysEffComponent: the always-on effects of a character (auras, glows, elemental haze) are
// keyed to conditions that code raises during the frame: 128 condition bits in two 64-bit words
// and a 64-bit hold mask. Each phase 0x2 update compares what was raised with what the effects
// were last set up for, keeps the raised words as the applied ones and clears them, so a condition
// lasts only while some caller raises it every frame. This start keeps the condition words and
// their frame rule; the effect definitions and the effects they play come with the effect set-up.
// Main thread only (the type runs without a job).
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CObject;
}

namespace vesk {

class CChrAlwaysEffComponent
    : public varo::TAddPropertyCreator<CChrAlwaysEffComponent, varo::TComponent<CChrAlwaysEffComponent>> {
public:
    static constexpr uint32_t kConditionBits = 128;

    static varo::CComponentType* StaticComponentType();

    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return false; }
    void UpdatePhase02() override;

    // Raises condition `bit` (0-127) for this frame; a bit of 128 or more is none.
    void RaiseCondition(uint32_t bit);
    // Raises hold bit `bit` modulo 64 for this frame.
    void RaiseHold(uint32_t bit);
    bool IsConditionRaised(uint32_t bit) const;
    // What the effects were set up for at the last update.
    bool IsConditionApplied(uint32_t bit) const;
    bool IsHoldApplied(uint32_t bit) const { return ((m_appliedHold >> (bit % 64)) & 1u) != 0; }
    // The update found the raised words changed against the applied ones.
    bool IsSetUp() const { return m_setUp != 0; }

private:
    uint64_t m_requested[2] = {0, 0};
    uint64_t m_applied[2] = {0, 0};
    uint64_t m_hold = 0;
    uint64_t m_appliedHold = 0;
    uint8_t m_setUp = 0;
};

// The first always-effect component of the object, or null (also for a null object).
CChrAlwaysEffComponent* FindChrAlwaysEffComponent(varo::CObject* object);
// A new always-effect component on the object through the class registry (it does not look for an
// existing one); null when none can be made.
CChrAlwaysEffComponent* AddChrAlwaysEffComponent(varo::CObject* object);
// Gives the class its creator (start-up; tests may call it).
bool CompleteChrAlwaysEffClass();

}  // namespace vesk

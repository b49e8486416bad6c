// CShakeComponent: bobs its object up and down for a short time. "Shake" starts a sine
// oscillation of the y of the object's local position offset whose amplitude fades out over the
// shake's duration; "CharaStateFreeze" holds the offset for one update while the clock runs on.
// Idle (nothing left of the shake) it costs one test per update.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {

class CShakeComponent : public TAddPropertyCreator<CShakeComponent, TComponent<CShakeComponent>> {
public:
    static constexpr float kDefaultDuration = 0.15f;
    static constexpr float kDefaultHeight = 0.05f;

    VARO_PROPERTY_TABLE_DECLARE();
    static CComponentType* StaticComponentType();

    CShakeComponent() {
        m_receivesMessages = 1;
        SetEnableBuildStep(true);
    }

    // "Shake": `argument` points at `count` floats, (duration, amplitude); missing ones take the
    // defaults. "CharaStateFreeze": no arguments. Anything else is not handled.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void UpdatePhase04() override;

    bool IsFrozen() const { return m_freeze != 0; }

    float m_height = 0.0f;  // amplitude of the offset
    float m_rotTime = 0.1f;  // seconds per oscillation
    float m_nowRadian = 0.0f;  // phase, kept in [0, 2 pi)
    float m_fadeTime = 0.0f;  // the shake's whole duration

private:
    float m_remainingTime = 0.0f;
    uint8_t m_freeze = 0;
    friend struct ShakeComponentPeek;  // read accessors only tests use
};

}  // namespace varo

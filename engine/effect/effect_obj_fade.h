// CEffectObjFadeProperty: an effect object's companion that fades the object out over a set time
// (its model's alpha going from 1 to 0) and then ends it, or, with "m_isChangeAnime", pushes the
// effect on to its next stage at full alpha. A fade starts once; until then the property does
// nothing. Main thread (update phase 0x1).
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {

class CObject;

class CEffectObjFadeProperty
    : public TAddPropertyCreator<CEffectObjFadeProperty, TComponent<CEffectObjFadeProperty>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static CComponentType* StaticComponentType();

    bool OnQuery(const uint32_t*, void*, int32_t) override { return false; }
    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return false; }
    // With a started fade, a frame time above 0, a live owner and its effect component: the time
    // left runs down; the owner model's alpha is time left / fade time; at 0 the fade finishes.
    void UpdatePhase01() override { Step(GetDeltaTime()); }
    void Step(float frameTime);

    bool IsStarted() const { return m_started != 0; }
    bool IsFinished() const { return m_finished != 0; }
    float GetRemaining() const { return m_remaining; }
    float GetFadeAlpha() const { return m_alpha; }

    float m_fadeOutTime = 0.0f;
    bool m_isChangeAnime = false;
    bool m_isDisableApplyParticle = false;

private:
    friend void StartEffectFade(CEffectObjFadeProperty& fade);
    float m_remaining = 0.0f;
    float m_alpha = 1.0f;
    uint8_t m_started = 0;
    uint8_t m_finished = 0;
};

// A new fade property on the object, made through the class registry by its name (it does not
// look for one first); null without an object or when nothing was made.
CEffectObjFadeProperty* AddEffectObjFadeProperty(CObject* object);
// The object's fade property (the first of that exact class); when it has none and `add` is set,
// a new one as above; null otherwise.
CEffectObjFadeProperty* FindOrAddEffectObjFadeProperty(CObject* object, bool add);
// Only the first call acts: started, time left = the fade time, finished when that is 0 or less;
// unless "m_isDisableApplyParticle" is set, the particle set the owner's monitor watches stops
// emitting.
void StartEffectFade(CEffectObjFadeProperty& fade);

}  // namespace varo

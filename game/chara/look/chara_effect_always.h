// CCharaEffectAlwaysProperty: up to four tags a character asserts every frame on its always-on
// effect component (so an effect tied to the tag plays while the property holds it). A slot of
// -1 (or any negative value) asserts nothing; a tag is taken modulo 64. Detach ends the
// assertions. Set by the motion event "OnEventRegistAlwaysEffState". Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CObject;
}

namespace vesk {

class CCharaEffectAlwaysProperty
    : public varo::TAddPropertyCreator<CCharaEffectAlwaysProperty, varo::TComponent<CCharaEffectAlwaysProperty>> {
public:
    static constexpr uint32_t kSlotCount = 4;

    static varo::CComponentType* StaticComponentType();

    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return false; }
    // The four slots to 0, then the component's detach.
    void Detach() override;
    // Asserts each slot's tag on the owner's always-on effect component for this frame.
    void UpdatePhase02() override;

    // False for a slot above 3.
    bool SetTag(uint32_t slot, int16_t tag);
    void ClearTags();
    int16_t GetTag(uint32_t slot) const { return slot < kSlotCount ? m_tags[slot] : int16_t{-1}; }

private:
    int16_t m_tags[kSlotCount] = {-1, -1, -1, -1};
};

CCharaEffectAlwaysProperty* FindCharaEffectAlwaysProperty(varo::CObject* object);
// The object's property, else a new one from the class registry; null when none can be made.
CCharaEffectAlwaysProperty* FindOrAddCharaEffectAlwaysProperty(varo::CObject* object);
bool CompleteCharaEffectAlwaysClass();

}  // namespace vesk

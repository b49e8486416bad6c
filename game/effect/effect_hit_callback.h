// CEffectHitCallbackProperty: a property a command projectile carries so that its hit test
// ("OnCheckHit") is answered by the callback the battle command code chose, with that command's
// callback id (the attacking battle character) and four user values. Without a callback the
// message is taken and nothing runs. Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/property/param_value.h"

namespace varo {
class CObject;
}

namespace vesk {

// (owner object, {[callback id, hit character's object handle or 0, four empty values], the four
// user values}, 2). Its answer is not used.
using EffectHitCallback = bool (*)(varo::CObject* owner, varo::ParamValue* args, uint32_t count);

// The battle module answers which field object a battle character handle stands for: 0 for 0, a
// stale handle or a free slot.
class IEffectHitCharaLookup {
public:
    virtual uint32_t FindBattleCharaObject(uint32_t charaHandle) const = 0;

protected:
    ~IEffectHitCharaLookup() = default;
};

class CEffectHitCallbackProperty
    : public varo::TAddPropertyCreator<CEffectHitCallbackProperty, varo::CProperty> {
public:
    static constexpr uint32_t kUserValueCount = 4;
    static constexpr uint32_t kHitValueCount = 6;

    CEffectHitCallbackProperty();

    // "OnCheckHit" (optional first value: the struck battle character's handle): the callback
    // runs when set and the message counts as handled; any other name is not handled.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // Copies the four values the callback gets as its second list.
    void SetUserValues(const varo::ParamValue (&values)[kUserValueCount]);

    EffectHitCallback m_callback = nullptr;
    uint32_t m_callbackId = 0;
    varo::ParamValue m_userValues[kUserValueCount] = {};
};
// The object's property; with `add` one is made by class name when it has none. Null without an
// object, when none is found and `add` is false, or when nothing can be made.
CEffectHitCallbackProperty* FindOrAddEffectHitCallbackProperty(varo::CObject* object, bool add);
// Gives the class its creator (start-up; tests may call it).
bool CompleteEffectHitCallbackPropertyClass();

}  // namespace vesk

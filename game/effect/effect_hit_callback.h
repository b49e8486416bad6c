// CEffectHitCallbackProperty: a property an effect object carries so that a hit test of the
// effect ("OnCheckHit") is answered by a callback the effect's maker chose, with the callback
// word and the eight argument values the maker left in it. Without a callback the message is
// taken and nothing runs. Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/param_value.h"

namespace varo {
class CObject;
}

namespace vesk {

// (owner object, callback word, the eight argument values, 8, the message's values and count).
using EffectHitCallback = bool (*)(varo::CObject* owner, uint32_t word, varo::ParamValue* args, uint32_t count,
                                   void* messageArgs, int32_t messageCount);

class CEffectHitCallbackProperty
    : public varo::TAddPropertyCreator<CEffectHitCallbackProperty, varo::CProperty> {
public:
    CEffectHitCallbackProperty();

    // "OnCheckHit": the callback runs (when set) and the message counts as handled; any other
    // name is not handled.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;

    EffectHitCallback m_callback = nullptr;
    uint32_t m_word = 0;
    // The first four arguments start empty (all fields 0), the last four as "no value".
    varo::ParamValue m_args[8] = {
        varo::ParamValue{0, varo::kParamInt, 0}, varo::ParamValue{0, varo::kParamInt, 0},
        varo::ParamValue{0, varo::kParamInt, 0}, varo::ParamValue{0, varo::kParamInt, 0},
        varo::ParamValue{},                      varo::ParamValue{},
        varo::ParamValue{},                      varo::ParamValue{},
    };
};

// The object's property; with `add` one is made by class name when it has none. Null without an
// object, when none is found and `add` is false, or when nothing can be made.
CEffectHitCallbackProperty* FindOrAddEffectHitCallbackProperty(varo::CObject* object, bool add);
// Gives the class its creator (start-up; tests may call it).
bool CompleteEffectHitCallbackPropertyClass();

}  // namespace vesk

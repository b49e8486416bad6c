// An effect controller for tests that gives every play request a fresh object (area 7, at the
// requested position) carrying an effect component; it counts the requests and keeps the last
// effect id and object.
#pragma once

#include <cstdint>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"

namespace varo::test {

class ObjectMakingEffects final : public IEffectController {
public:
    explicit ObjectMakingEffects(const char* name = "test_effect") : m_name(name) {}
    CEffectObjComponent* CreateEffect(const EFFECT_PLAY_PARAM& request) override {
        CObject* object = CreateObjectInArea<CObject>(7, m_name, nullptr, 0);
        if (object == nullptr) return nullptr;
        object->SetLocalPos(request.position);
        ++made;
        lastEffect = request.effectId;
        lastObject = object;
        using varo::operator""_h;
        return static_cast<CEffectObjComponent*>(object->FindProperty("CEffectObjComponent"_h, true));
    }

    int made = 0;
    uint32_t lastEffect = 0;
    CObject* lastObject = nullptr;

private:
    const char* m_name;
};

}  // namespace varo::test

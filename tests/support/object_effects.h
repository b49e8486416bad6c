// An effect controller for tests that gives every play request a fresh object (area 7, at the
// requested position) carrying an effect component; it counts the requests and keeps the last
// effect id and the objects. Made over the program's controller with one effect id, it makes
// objects for that id only and hands every other request to the program's.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"

namespace varo::test {

class ObjectMakingEffects final : public IEffectController {
public:
    explicit ObjectMakingEffects(const char* name = "test_effect") : m_name(name) {}
    ObjectMakingEffects(const char* name, IEffectController* real, uint32_t onlyEffect)
        : m_name(name), m_real(real), m_onlyEffect(onlyEffect) {}
    CEffectObjComponent* CreateEffect(const EFFECT_PLAY_PARAM& request) override {
        if (m_real != nullptr && request.effectId != m_onlyEffect) return m_real->CreateEffect(request);
        CObject* object = CreateObjectInArea<CObject>(7, m_name, nullptr, 0);
        if (object == nullptr) return nullptr;
        object->SetLocalPos(request.position);
        ++made;
        lastEffect = request.effectId;
        lastReduced = request.reduced;
        lastScale = request.scale;
        lastObject = object;
        objects.push_back(object);
        using varo::operator""_h;
        return static_cast<CEffectObjComponent*>(object->FindProperty("CEffectObjComponent"_h, true));
    }
    CObject* GetEffectObject(uint32_t handle) override {
        return m_real != nullptr ? m_real->GetEffectObject(handle) : nullptr;
    }
    CEffectObjComponent* GetEffectComponent(uint32_t handle) override {
        return m_real != nullptr ? m_real->GetEffectComponent(handle) : nullptr;
    }
    CResEffectBase* FindEffectResource(uint32_t id) override {
        return m_real != nullptr ? m_real->FindEffectResource(id) : nullptr;
    }
    void Update(float t) override {
        if (m_real != nullptr) m_real->Update(t);
    }
    void UpdateResources(float t) override {
        if (m_real != nullptr) m_real->UpdateResources(t);
    }
    void SetFadeOut(uint32_t handle, float seconds) override {
        if (m_real != nullptr) m_real->SetFadeOut(handle, seconds);
    }

    int made = 0;
    uint32_t lastEffect = 0;
    uint8_t lastReduced = 0;
    TVector3 lastScale;
    CObject* lastObject = nullptr;
    std::vector<CObject*> objects;

private:
    const char* m_name;
    IEffectController* m_real = nullptr;
    uint32_t m_onlyEffect = 0;
};

}  // namespace varo::test

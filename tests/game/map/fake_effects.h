// An effect controller for the random dungeon's effect tests: every play makes a plain object (so
// the instance has a search handle) and a component the test can read; instances can be made to
// vanish, plays can be refused, and fade-outs, pre-builds and releases are recorded. Made with
// the object system on area 7 (which the play-data root's allocator serves) and installed as the
// current controller for its life.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"

namespace vesk::test {

class FakeEffects final : public varo::IEffectController {
public:
    struct Instance {
        varo::CObject* object = nullptr;
        std::unique_ptr<varo::CEffectObjComponent> component;
        uint32_t effectId = 0;
    };

    FakeEffects() {
        m_ok = varo::InitObjectSystem(64, 256, 64);
        m_root = varo::CreateObjectInArea<varo::CObject>(7, "effects", nullptr, 0);
        varo::SetEffectController(this);
    }
    ~FakeEffects() override {
        varo::SetEffectController(nullptr);
        m_instances.clear();
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::FlushPendingDeletes();
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
    }

    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        played.push_back(request.effectId);
        if (refuse || !m_ok) return nullptr;
        varo::CObject* object = modelObjects ? varo::CreateObjectInArea<varo::CModelObject>(7, "effect", m_root, 0)
                                             : varo::CreateObjectInArea<varo::CObject>(7, "effect", m_root, 0);
        if (object == nullptr || object->GetSearchHandle() == 0) return nullptr;
        object->SetLocalPos(request.position);
        if (request.attachTarget != 0) object->SetAttachKey(request.attachTarget, 0);
        Instance& instance = m_instances[object->GetSearchHandle()];
        instance.object = object;
        instance.component = std::make_unique<varo::CEffectObjComponent>();
        instance.component->SetObject(object);
        instance.effectId = request.effectId;
        return instance.component.get();
    }
    varo::CObject* GetEffectObject(uint32_t handle) override {
        const auto it = m_instances.find(handle);
        return it != m_instances.end() ? it->second.object : nullptr;
    }
    varo::CEffectObjComponent* GetEffectComponent(uint32_t handle) override {
        const auto it = m_instances.find(handle);
        return it != m_instances.end() ? it->second.component.get() : nullptr;
    }
    varo::CResEffectBase* PreBuildById(uint32_t effectId) override {
        prebuilt.push_back(effectId);
        return nullptr;
    }
    void ReleaseEffectResource(uint32_t effectId) override { released.push_back(effectId); }
    void SetFadeOut(uint32_t handle, float) override { fadedOut.push_back(handle); }

    // The instance ends (culled or finished by the effect system).
    void Vanish(uint32_t handle) { m_instances.erase(handle); }
    // The handles of the live instances of an effect.
    std::vector<uint32_t> LiveOf(uint32_t effectId) const {
        std::vector<uint32_t> handles;
        for (const auto& [handle, instance] : m_instances) {
            if (instance.effectId == effectId) handles.push_back(handle);
        }
        return handles;
    }

    bool refuse = false;
    bool modelObjects = false;  // instances are model objects (for effects with a model)
    std::vector<uint32_t> played;
    std::vector<uint32_t> prebuilt;
    std::vector<uint32_t> released;
    std::vector<uint32_t> fadedOut;

private:
    bool m_ok = false;
    varo::CObject* m_root = nullptr;
    std::map<uint32_t, Instance> m_instances;
};

}  // namespace vesk::test

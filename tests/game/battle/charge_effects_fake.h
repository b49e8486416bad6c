// An effect controller for charge effect tests: every play request becomes a plain object with an
// effect component, found again by its search handle; the requests are kept so a test can read
// what was played. The hold setter holds the component as the game's manager does.
#pragma once

#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/search_list.h"

namespace vesk::test {

class ChargeEffectsFake final : public varo::IEffectController {
public:
    ChargeEffectsFake() { m_previous = varo::SetEffectController(this); }
    ~ChargeEffectsFake() override { varo::SetEffectController(m_previous); }

    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        using varo::operator""_h;
        played.push_back(request);
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, "charge_eff", nullptr, 0);
        if (object == nullptr) return nullptr;
        object->SetLocalPos(request.position);
        auto* effect = static_cast<varo::CEffectObjComponent*>(object->FindProperty("CEffectObjComponent"_h, true));
        if (effect == nullptr) return nullptr;
        objects.push_back(object->GetSearchHandle());
        for (uint32_t i = 0; i < 3; ++i) effect->SetStage(i, request.stages[i].motionHash, request.stages[i].kind);
        return effect;
    }
    varo::CObject* GetEffectObject(uint32_t handle) override {
        return handle != 0 ? varo::FindObjectBySearchHandle(handle) : nullptr;
    }
    varo::CEffectObjComponent* GetEffectComponent(uint32_t handle) override {
        return varo::FindEffectObjComponent(GetEffectObject(handle));
    }
    void SetFadeOut(uint32_t handle, float seconds) override {
        if (varo::CEffectObjComponent* effect = GetEffectComponent(handle)) effect->SetHold(seconds);
    }
    // Whether the effect object of the handle has been asked to go.
    bool Deleting(uint32_t handle) {
        varo::CObject* object = GetEffectObject(handle);
        return object == nullptr || object->HasFlag(varo::kObjectPendingDelete);
    }

    // Deletes every object made so far, so a long test does not run out of objects.
    void DeleteAll() {
        varo::FlushPendingDeletes();
        for (const uint32_t handle : objects) {
            if (varo::CObject* object = GetEffectObject(handle)) varo::CObject::Delete(object);
        }
        objects.clear();
    }

    std::vector<varo::EFFECT_PLAY_PARAM> played;
    std::vector<uint32_t> objects;  // the search handle of each object made, in order

private:
    varo::IEffectController* m_previous = nullptr;
};

}  // namespace vesk::test

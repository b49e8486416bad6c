// Plays always-on effects as plain objects carrying an effect component and notes fade-outs, for
// program-level tests of the battle and its footings; the controller before it comes back when
// the recorder goes, with the objects it made.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/effect/put_ground_component.h"

namespace varo::test {

// Installs itself as the effect controller while it lives.
class AlwaysEffectRecorder final : public IEffectController {
public:
    AlwaysEffectRecorder() { m_previous = SetEffectController(this); }
    ~AlwaysEffectRecorder() override {
        SetEffectController(m_previous);
        for (uint32_t handle : handles) {
            if (CObject* object = FindObjectBySearchHandle(handle)) CObject::Delete(object);
        }
    }
    CEffectObjComponent* CreateEffect(const EFFECT_PLAY_PARAM& request) override {
        CObject* object = CreateObjectInArea<CObject>(19, "frames_always_effect", nullptr, 0);
        if (object == nullptr) return nullptr;
        played.push_back(request.effectId);
        handles.push_back(object->GetSearchHandle());
        // An effect on the object is put on the ground below it; these stand where they are made
        // even where the field has no ground, so only their cut ends them.
        if (auto* ground = vesk::FindOrAddPutGroundComponent(object)) ground->m_disableFailedDelete = true;
        return dynamic_cast<CEffectObjComponent*>(CreateRegisteredObject(object, 19, "CEffectObjComponent"_h));
    }
    CObject* GetEffectObject(uint32_t handle) override { return FindObjectBySearchHandle(handle); }
    void SetFadeOut(uint32_t handle, float) override { cut.push_back(handle); }

    std::vector<uint32_t> played, handles, cut;

private:
    IEffectController* m_previous = nullptr;
};

}  // namespace varo::test

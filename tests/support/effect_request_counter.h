// An effect controller for program tests that counts the effect requests (and keeps what each
// asked for), notes the fade-outs and tag deletions, and hands every call to the controller that
// was running: install it with SetEffectController and put the real one back after.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/object/object.h"

namespace varo::test {

// Counts the effect requests and hands each to the running controller. With `kept` (an effect
// id), only that effect's requests are noted, and they stay here: they are answered with null,
// not handed on (for an effect the sample data cannot play).
class EffectRequestCounter final : public IEffectController {
public:
    explicit EffectRequestCounter(IEffectController* real, uint32_t kept = 0) : m_real(real), m_kept(kept) {}
    void Clear() override { m_real->Clear(); }
    void UpdateResources(float t) override { m_real->UpdateResources(t); }
    void Update(float t) override { m_real->Update(t); }
    void PostUpdate() override { m_real->PostUpdate(); }
    void PreDraw() override { m_real->PreDraw(); }
    CResEffectBase* PreBuild(const EFFECT_PREBUILD_KEY& key) override { return m_real->PreBuild(key); }
    CEffectObjComponent* CreateEffect(const EFFECT_PLAY_PARAM& request) override {
        if (m_kept != 0 && request.effectId != m_kept) return m_real->CreateEffect(request);
        ++requests;
        ids.push_back(request.effectId);
        asked.push_back(request);
        last = request;
        if (m_kept != 0) return nullptr;
        CEffectObjComponent* made = m_real->CreateEffect(request);
        lastObject = made != nullptr && made->GetObject() != nullptr ? made->GetObject()->GetSearchHandle() : 0;
        if (lastObject != 0) made_.push_back(lastObject);
        return made;
    }
    CResEffectBase* FindEffectResource(uint32_t id) override { return m_real->FindEffectResource(id); }
    CObject* GetEffectObject(uint32_t handle) override { return m_real->GetEffectObject(handle); }
    CEffectObjComponent* GetEffectComponent(uint32_t handle) override { return m_real->GetEffectComponent(handle); }
    bool PreBuildGroup(uint32_t group) override { return m_real->PreBuildGroup(group); }
    CResEffectBase* PreBuildById(uint32_t id) override { return m_real->PreBuildById(id); }
    void ReleaseEffectResource(uint32_t id) override { m_real->ReleaseEffectResource(id); }
    void ReleaseAllEffectResources() override { m_real->ReleaseAllEffectResources(); }
    void ReleaseEffectGroup(uint32_t group) override { m_real->ReleaseEffectGroup(group); }
    void SetFadeOut(uint32_t handle, float seconds) override {
        fadeOuts.push_back(handle);
        m_real->SetFadeOut(handle, seconds);
    }
    void SetFlagsByTag(uint32_t flags, bool set, uint32_t mask) override { m_real->SetFlagsByTag(flags, set, mask); }
    bool QueryLoadState(uint32_t kind, uint32_t id) override { return m_real->QueryLoadState(kind, id); }
    void DeleteByTag(uint32_t mask) override {
        tagDeletes.push_back(mask);
        m_real->DeleteByTag(mask);
    }
    void SendEventByTag(uint32_t mask, uint32_t event, void* argument, int32_t count) override {
        m_real->SendEventByTag(mask, event, argument, count);
    }

    bool FadedOut(uint32_t handle) const { return std::find(fadeOuts.begin(), fadeOuts.end(), handle) != fadeOuts.end(); }

    uint32_t requests = 0;
    std::vector<uint32_t> ids;  // the effect of each request, in order
    std::vector<EFFECT_PLAY_PARAM> asked;  // each request whole, in order
    EFFECT_PLAY_PARAM last;
    uint32_t lastObject = 0;  // search handle of the last effect made
    std::vector<uint32_t> made_;  // every effect made, for the clean-up
    std::vector<uint32_t> fadeOuts;  // the effect handles given a fade-out, in order
    std::vector<uint32_t> tagDeletes;  // the tag masks deleted, in order

private:
    IEffectController* m_real;
    uint32_t m_kept;
};

// A counter in place for a scope: the running controller is put back and the effects made are
// deleted when it ends.
class EffectRequestCounterScope {
public:
    EffectRequestCounterScope() : counter(GetEffectController()), m_real(SetEffectController(&counter)) {}
    ~EffectRequestCounterScope() {
        SetEffectController(m_real);
        for (uint32_t made : counter.made_) {
            if (CObject* effect = GetEffectObject(made)) CObject::Delete(effect);
        }
    }
    EffectRequestCounterScope(const EffectRequestCounterScope&) = delete;
    EffectRequestCounterScope& operator=(const EffectRequestCounterScope&) = delete;

    EffectRequestCounter counter;

private:
    IEffectController* m_real;
};

}  // namespace varo::test

// The dissolve fade over the character fade table: its ramps and progress, its delay, the effect
// added at the effect point and held while the fade runs, and the shader blocks of a frame (an
// edge width of 0 gives finite values).
#include "game/effect/eff_fade_inout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/data/eff_chr_fade_config.h"
#include "game/data/game_data_root.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(EffFadeRampTest, RampsRunBetweenTheirPointsAndJumpWhereThePointsMeet) {
    const float whole[4] = {2.0f, 4.0f, 0.0f, 1.0f};
    const float jump[4] = {2.0f, 4.0f, 0.5f, 0.5f};
    struct Case {
        const float* ramp;
        float t, expected;
    };
    const Case cases[] = {
        {whole, 0.0f, 2.0f}, {whole, 1.0f, 3.0f}, {whole, 2.0f, 4.0f}, {whole, 5.0f, 4.0f},
        {jump, 0.99f, 2.0f}, {jump, 1.0f, 4.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(EvalEffFadeRamp(c.ramp, c.t, 2.0f), c.expected) << c.t;
    const float points[2] = {0.25f, 0.75f};
    EXPECT_FLOAT_EQ(EvalEffFadeProgress(points, 0.4f, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(EvalEffFadeProgress(points, 1.0f, 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(EvalEffFadeProgress(points, 1.5f, 2.0f), 1.0f);
    // A fade of no length: every ramp is at its end.
    EXPECT_FLOAT_EQ(EvalEffFadeRamp(whole, 0.0f, 0.0f), 4.0f);
}

TEST(EffFadeUniformsTest, TheBlocksCarryTheSetsValuesAndAZeroEdgeWidthStaysFinite) {
    EFF_FADE_TIMELINE t;
    t.fadeType = 0;
    t.color[0] = 0.5f;
    t.scroll[1] = 2.0f;
    t.c = 3.0f;
    t.d[0] = 4.0f;
    t.b[0] = 0.25f;
    t.b[3] = 0.75f;
    t.a = 6.0f;
    t.edgeWidth = 0.5f;
    EFF_FADE_UNIFORMS u;
    BuildEffFadeUniforms(&u, t, 1.5f, varo::TVector3(1.0f, 2.0f, 3.0f), varo::TVector3(0.0f, 3.0f, 4.0f), 1.5f,
                         0.25f, 0.75f, 0.5f);
    EXPECT_EQ(u.vertex[0][0], 0.5f);
    EXPECT_EQ(u.vertex[1][1], 3.0f);  // time x scroll
    EXPECT_EQ(u.vertex[2][1], 2.0f);
    EXPECT_EQ(u.vertex[2][3], 3.0f);
    EXPECT_EQ(u.vertex[3][0], 4.0f);
    EXPECT_FLOAT_EQ(u.vertex[3][2], 0.5f - 5.0f * 0.5f);  // g - R x progress, R = |(0, 3, 4)|
    EXPECT_FLOAT_EQ(u.vertex[3][3], 2.0f);
    EXPECT_EQ(u.vertex[4][0], 1.5f);
    EXPECT_EQ(u.vertex[4][1], 1.0f);  // a fade-in
    EXPECT_FLOAT_EQ(u.pixel[0][0], 0.75f);
    EXPECT_EQ(u.pixel[0][3], 6.0f);
    EXPECT_FLOAT_EQ(u.pixel[1][1], 0.25f);
    EXPECT_EQ(u.pixel[1][2], 0.75f);
    EXPECT_EQ(u.pixel[1][3], 0.75f);

    // No edge, no extent: R is twice the small edge that stands in for 0.
    for (float g : {0.0f, -1.0f}) {
        t.edgeWidth = g;
        BuildEffFadeUniforms(&u, t, 1.0f, varo::TVector3(), varo::TVector3(), 1.0f, 0.0f, 0.0f, 1.0f);
        for (const auto& row : u.vertex)
            for (float v : row) EXPECT_TRUE(std::isfinite(v)) << g;
        EXPECT_GT(u.vertex[3][3], 0.0f);
        EXPECT_LT(u.vertex[3][2], 0.0f);
    }
}

// Every play makes a plain object; the component is kept so its hold can be read.
class EffFadeFakeEffects final : public varo::IEffectController {
public:
    EffFadeFakeEffects() : m_previous(varo::GetEffectController()) { varo::SetEffectController(this); }
    ~EffFadeFakeEffects() override { varo::SetEffectController(m_previous); }
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        played.push_back(request.effectId);
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, "fade_effect", nullptr, 0);
        if (object == nullptr) return nullptr;
        auto& component = instances[object->GetSearchHandle()];
        component = std::make_unique<varo::CEffectObjComponent>();
        component->SetObject(object);
        return component.get();
    }
    varo::CObject* GetEffectObject(uint32_t handle) override {
        const auto it = instances.find(handle);
        return it != instances.end() ? it->second->GetObject() : nullptr;
    }
    varo::CEffectObjComponent* GetEffectComponent(uint32_t handle) override {
        const auto it = instances.find(handle);
        return it != instances.end() ? it->second.get() : nullptr;
    }

    std::vector<uint32_t> played;
    std::map<uint32_t, std::unique_ptr<varo::CEffectObjComponent>> instances;

private:
    varo::IEffectController* m_previous;
};

class EffFadeInOutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ASSERT_TRUE(varo::InitObjectSystem(256, 64, 64));
        params = {EffFadeParamRecord{}};
        params[0].id = 7;
        params[0].values3to6[0] = 0.0f;  // ramp 1: 0 to 1 over the whole fade
        params[0].values3to6[1] = 1.0f;
        params[0].values3to6[3] = 1.0f;
        params[0].values22to23[1] = 1.0f;  // progress over the whole fade
        // In over 1 s, shown half way, an effect at 0.4 that follows "head" and is held.
        fades = {EffFadeDefRecord{"FadeIn"_h, 0, 0, 1.0f, 0.5f, 0xE7, 0.4f, static_cast<int32_t>("head"_h), 1, 7}};
        GDSEffChrFade* table = data.Root().GetTable<GDSEffChrFade>(GameDataSlot::EffChrFade);
        table->m_params.Init(params.data(), 1);
        table->m_fades.Init(fades.data(), 1);
        table->MarkLoaded(nullptr, 0);
        target = varo::CreateObjectInArea<varo::CObject>(7, "fade_target", nullptr, 0);
        carrier = varo::CreateObjectInArea<varo::CObject>(7, "fade_carrier", target, 0);
        fade = FindOrAddEffFadeInOut(carrier, true, 7);
        ASSERT_NE(fade, nullptr);
    }
    void TearDown() override {
        effects.instances.clear();
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
        GDSEffChrFade* table = data.Root().GetTable<GDSEffChrFade>(GameDataSlot::EffChrFade);
        table->m_params.Reset();
        table->m_fades.Reset();
    }
    void Step(float dt) {
        fade->SetTimes(dt, 1.0f);
        fade->UpdatePhase02();
        fade->UpdatePhase08();
    }

    test::PlayDataRootFixture data;
    std::vector<EffFadeParamRecord> params;
    std::vector<EffFadeDefRecord> fades;
    EffFadeFakeEffects effects;
    varo::CObject* target = nullptr;
    varo::CObject* carrier = nullptr;
    CEffFadeInOutComponent* fade = nullptr;
};

TEST_F(EffFadeInOutTest, AfterItsDelayTheFadeRampsAddsItsHeldEffectAndLetsItGoAtTheEnd) {
    fade->Setup(target->GetNameCrc(), target->GetSearchHandle(), "FadeIn"_h, 0.25f);
    ASSERT_TRUE(fade->Start());
    EXPECT_FALSE(target->HasFlag(varo::kObjectDisplay));
    for (int i = 0; i < 3; ++i) Step(0.1f);
    EXPECT_NEAR(fade->m_time_cnt, 0.05f, 1e-5f);  // the third frame ran 0.05 s past the delay
    EXPECT_NEAR(fade->GetRamp1(), 0.05f, 1e-5f);
    EXPECT_NEAR(fade->GetProgress(), 0.05f, 1e-5f);
    EXPECT_TRUE(effects.played.empty());
    for (int i = 0; i < 4; ++i) Step(0.1f);  // past 0.4 s
    ASSERT_EQ(effects.played.size(), 1u);
    EXPECT_EQ(effects.played[0], 0xE7u);
    const uint32_t added = fade->GetAddedEffectHandle();
    varo::CObject* effect = effects.GetEffectObject(added);
    ASSERT_NE(effect, nullptr);
    // The target has no "head": the first node of its skeleton, and it has none.
    EXPECT_EQ(effect->GetAttachTargetCrc(), target->GetNameCrc());
    EXPECT_EQ(effect->GetInheritFlags(), 7u);
    effects.GetEffectComponent(added)->SetHold(-1.0f);
    Step(0.1f);
    EXPECT_EQ(effects.GetEffectComponent(added)->GetHoldTime(), 0.0f);  // held again this frame
    EXPECT_TRUE(target->HasFlag(varo::kObjectDisplay));
    for (int i = 0; i < 6 && !fade->IsFadeEnd(); ++i) Step(0.1f);
    EXPECT_TRUE(fade->IsFadeEnd());
    EXPECT_EQ(fade->GetRamp1(), 1.0f);
    EXPECT_EQ(fade->GetProgress(), 0.0f);
    EXPECT_EQ(fade->GetAddedEffectHandle(), 0u);
    // The effect gone mid-fade is simply forgotten.
    fade->Setup(target->GetNameCrc(), target->GetSearchHandle(), "FadeIn"_h, 0.0f);
    ASSERT_TRUE(fade->Start());
    for (int i = 0; i < 5; ++i) Step(0.1f);
    ASSERT_NE(fade->GetAddedEffectHandle(), 0u);
    effects.instances.erase(fade->GetAddedEffectHandle());
    Step(0.1f);
    EXPECT_EQ(fade->GetAddedEffectHandle(), 0u);
}

}  // namespace
}  // namespace vesk

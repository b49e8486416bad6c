// The dissolve fade over the character fade table: its ramps and progress, its delay, the effect
// added at the effect point and held while the fade runs, and the shader blocks of a frame (an
// edge width of 0 gives finite values).
#include "game/effect/eff_fade_inout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/model/render_event.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/render/res_texture.h"
#include "game/data/effects/eff_chr_fade_config.h"
#include "game/data/game_data_root.h"
#include "tests/support/peek/game/effect/eff_fade_inout_peek.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"
#include "tools/texpack/texture_pack_writer.h"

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
    EXPECT_NEAR(vesk::EffFadeInOutComponentPeek::GetRamp1(*fade), 0.05f, 1e-5f);
    EXPECT_NEAR(fade->GetProgress(), 0.05f, 1e-5f);
    EXPECT_TRUE(effects.played.empty());
    for (int i = 0; i < 4; ++i) Step(0.1f);  // past 0.4 s
    ASSERT_EQ(effects.played.size(), 1u);
    EXPECT_EQ(effects.played[0], 0xE7u);
    const uint32_t added = vesk::EffFadeInOutComponentPeek::GetAddedEffectHandle(*fade);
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
    EXPECT_EQ(vesk::EffFadeInOutComponentPeek::GetRamp1(*fade), 1.0f);
    EXPECT_EQ(fade->GetProgress(), 0.0f);
    EXPECT_EQ(vesk::EffFadeInOutComponentPeek::GetAddedEffectHandle(*fade), 0u);
    // The effect gone mid-fade is simply forgotten.
    fade->Setup(target->GetNameCrc(), target->GetSearchHandle(), "FadeIn"_h, 0.0f);
    ASSERT_TRUE(fade->Start());
    for (int i = 0; i < 5; ++i) Step(0.1f);
    ASSERT_NE(vesk::EffFadeInOutComponentPeek::GetAddedEffectHandle(*fade), 0u);
    effects.instances.erase(vesk::EffFadeInOutComponentPeek::GetAddedEffectHandle(*fade));
    Step(0.1f);
    EXPECT_EQ(vesk::EffFadeInOutComponentPeek::GetAddedEffectHandle(*fade), 0u);
}

// The fade object's model draws the target's model data through the dissolve draw, at the set's
// priority or "m_changePriority"; it draws nothing while its textures are not there, and lets
// go of the target's model once the target is gone.
TEST_F(EffFadeInOutTest, TheFadeObjectsModelDrawsTheTargetsAtTheSetsPriority) {
    auto* character = varo::CreateObjectInArea<varo::CModelObject>(7, "fade_chara", nullptr, 0);
    auto* fadeObject = varo::CreateObjectInArea<varo::CModelObject>(7, "fade_model", character, 0);
    ASSERT_TRUE(character != nullptr && fadeObject != nullptr);
    auto* model = dynamic_cast<varo::gmdCObjModelComponent*>(
        varo::CreateRegisteredObject(fadeObject, 7, "gmdCObjModelComponent"_h));
    ASSERT_NE(model, nullptr);
    CEffFadeInOutComponent* dissolve = FindOrAddEffFadeInOut(fadeObject, true, 7);
    ASSERT_NE(dissolve, nullptr);
    for (uint8_t priority : {uint8_t(0), uint8_t(9)}) {
        params[0].value36 = priority;
        dissolve->Setup(character->GetNameCrc(), character->GetSearchHandle(), "FadeIn"_h, 0.0f);
        ASSERT_TRUE(dissolve->Start());
        EXPECT_EQ(fadeObject->GetModel().m_pInstanceSource, &character->GetModel());
        EXPECT_EQ(model->m_renderCallback, &CEffFadeInOutComponent::DrawFade);
        EXPECT_EQ(model->GetPriority(), priority == 0 ? 25 : 9);
        EXPECT_EQ(dissolve->GetDrawPriority(), priority == 0 ? 25 : 9);
    }
    // No texture pack: the running fade copies its blocks but its items are not drawn.
    dissolve->SetTimes(0.1f, 1.0f);
    dissolve->UpdatePhase02();
    dissolve->UpdatePhase08();
    EXPECT_EQ(vesk::EffFadeInOutComponentPeek::GetDrawCopy(*dissolve).drawn, 0);
    varo::MODEL_RENDER_EVENT event;
    EXPECT_FALSE(CEffFadeInOutComponent::DrawFade(model, &event));
    EXPECT_EQ(event.drawOff, 1);
    // The target gone: the fade object's model no longer points at its model data.
    dissolve->Setup(0, 0x7FFF0001u, "FadeIn"_h, 0.0f);
    dissolve->UpdatePhase08();
    EXPECT_EQ(fadeObject->GetModel().m_pInstanceSource, nullptr);
}

// The four textures resolve only when the loaded pack holds every one of them.
TEST(EffFadeTexturesTest, AllFourNamesOrNone) {
    constexpr uint8_t kArea = 7;
    varo::test::TestAllocator memory{"FADE_PACK"};
    varo::test::AllocatorTableScope area{&memory, {kArea}};
    varo::test::TexPackWriter writer;
    for (const char* name : {"fade_a", "fade_b", "fade_c", "fade_d"}) writer.AddImage(name, 4, 4);
    const auto bytes = writer.Build();
    void* data = varo::AllocateFromAllocator(bytes.size(), kArea, {16, 0});
    ASSERT_NE(data, nullptr);
    std::memcpy(data, bytes.data(), bytes.size());
    varo::CResTexture pack;
    ASSERT_TRUE(pack.Setup(kArea, data, static_cast<uint32_t>(bytes.size())));
    uint32_t names[4] = {"fade_a"_h, "fade_b"_h, "fade_c"_h, "fade_d"_h};
    uint32_t found[4] = {99, 99, 99, 99};
    ASSERT_TRUE(ResolveEffFadeTextures(pack, names, found));
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(found[i], pack.FindTextureIndex(names[i]));
    names[2] = "fade_missing"_h;
    uint32_t none[4] = {99, 99, 99, 99};
    EXPECT_FALSE(ResolveEffFadeTextures(pack, names, none));
    EXPECT_EQ(none[0], 99u);  // nothing written
    varo::CResTexture empty;
    EXPECT_FALSE(ResolveEffFadeTextures(empty, names, none));
}

}  // namespace
}  // namespace vesk

// Light data blending: the rule of each group at t = 0, 0.5, 1 and 3, the special taking rules,
// and the field light step that blends the active light towards the area light over time.
#include <gtest/gtest.h>

#include <functional>

#include "engine/light/light_data.h"
#include "tests/engine/light/light_data_test_support.h"

namespace varo {
namespace {

using test::LightDataTest;

// How a member follows t: lerped without limit, lerped up to the target (t <= 1), lerped
// below 1 and copied from 1 on, or taken from the target at once.
enum class Rule { kLerp, kLimited, kCopyAt1, kTaken };

struct Probe {
    const char* name;
    std::function<float&(CLightData&)> get;
    Rule rule;
};

#define PROBE(expr, rule)                                                           \
    Probe {                                                                         \
#expr, [](CLightData & l) -> float& { return l.m_params.expr; }, Rule::rule \
    }

const std::vector<Probe>& Probes() {
    static const std::vector<Probe> probes = {
        PROBE(mapCloudShadowSpeed, kLerp),
        PROBE(mapLight.mapAmbient.y, kCopyAt1),
        PROBE(mapLight.lightDir.x, kCopyAt1),
        PROBE(mapLight.mapLightColor3.w, kCopyAt1),
        PROBE(mapLight.mapLampNoiseTime, kCopyAt1),
        PROBE(mapLight.effectShadowGrayScale, kCopyAt1),
        PROBE(power_velocity_fade.w, kLerp),
        PROBE(wave_limit_height, kLerp),
        PROBE(footStep_bright_color.x, kLerp),
        PROBE(charaWeekLightRate.z, kLerp),
        PROBE(fog.fogRayleighColorM10.w, kCopyAt1),
        PROBE(fog.fogUnexposed0[1], kCopyAt1),
        PROBE(fog.skyColor.x, kCopyAt1),
        PROBE(edgeWeight1.z, kLimited),
        PROBE(bloomSubLumPost.w, kLimited),
        PROBE(dofGaussParam.y, kLimited),
        PROBE(tonemapFadeStep, kLimited),
        PROBE(vignetteRate, kLimited),
        PROBE(ssaoEnableZ, kLimited),
        PROBE(ssrTrail[1], kLimited),
        PROBE(ssrLead, kTaken),
        PROBE(motionBlurClipScale, kLimited),
        PROBE(motionBlurResetFadeInTime, kTaken),
        PROBE(dyingEffectNoiseRateTime, kLimited),
        PROBE(mirageNoiseWeight, kLimited),
        PROBE(mirageWaveSpeed, kLimited),
        PROBE(scatterOcclusionFar, kLimited),
        PROBE(omnidirectionalShadow_extra[3], kLimited),
        PROBE(cascade_light_pos[1], kCopyAt1),
        PROBE(cull_ref_scale, kCopyAt1),
        PROBE(map_cam_ref_offset.z, kCopyAt1),
        PROBE(map_btl_cam_rot_max, kCopyAt1),
        PROBE(postEffectFogShadowRate, kLerp),
    };
    return probes;
}

// Source values 1, 2, 3, ... and target values 10 higher.
void Prepare(CLightData& source, CLightData& target) {
    float v = 1.0f;
    for (const Probe& p : Probes()) {
        p.get(source) = v;
        p.get(target) = v + 10.0f;
        v += 1.0f;
    }
    source.m_lensFlare.flare_enable = 0.0f;
    target.m_lensFlare.flare_enable = 0.5f;
}

float Expected(Rule rule, float s, float g, float t) {
    switch (rule) {
        case Rule::kLerp:
            return s + (g - s) * t;
        case Rule::kLimited:
            return s + (g - s) * (t < 1.0f ? t : 1.0f);
        case Rule::kCopyAt1:
            return t >= 1.0f ? g : s + (g - s) * t;
        case Rule::kTaken:
            return g;
    }
    return 0.0f;
}

TEST(LightDataBlend, EachGroupFollowsItsRule) {
    for (float t : {0.0f, 0.5f, 1.0f, 3.0f}) {
        CLightData source;
        CLightData target;
        CLightData dest;
        Prepare(source, target);
        CLightData::BlendLightParams(&dest, &source, &target, t);
        CLightData::BlendPostParams(&dest, &source, &target, t);
        for (const Probe& p : Probes()) {
            EXPECT_FLOAT_EQ(p.get(dest), Expected(p.rule, p.get(source), p.get(target), t))
                << p.name << " at t = " << t;
        }
        EXPECT_FLOAT_EQ(dest.m_lensFlare.flare_enable, t >= 1.0f ? 0.5f : 0.5f * t) << t;
    }
}

TEST(LightDataBlend, TakenValuesAndLeftMembers) {
    CLightData source;
    CLightData target;
    CLightData dest;
    target.m_params.dofGaussCnt = 4;
    target.m_params.enableSSR = false;
    target.m_params.bloom1_DownSampling = 8;
    target.m_params.mapLight.mapGimmickColor.x = 5.0f;
    target.m_params.mapLight.lightHalfDir.x = 5.0f;
    target.m_params.fog.windInfo1.speedMax = 5.0f;
    target.m_params.fog.sunShaftBlurCount = 9;
    target.m_params.dyingEffectColor.x = 5.0f;
    target.m_params.fadeTime = 5.0f;
    target.m_params.map_btl_cam_enable = true;
    CLightData::BlendLightParams(&dest, &source, &target, 0.5f);
    CLightData::BlendPostParams(&dest, &source, &target, 0.5f);
    EXPECT_EQ(dest.m_params.dofGaussCnt, 4u);
    EXPECT_FALSE(dest.m_params.enableSSR);
    EXPECT_EQ(dest.m_params.bloom1_DownSampling, 8);
    EXPECT_EQ(dest.m_params.fog.sunShaftBlurCount, 9u);
    EXPECT_TRUE(dest.m_params.map_btl_cam_enable);
    // Left below 1: the gimmick colour, the derived half direction, the wind, the dying colour;
    // never touched: the fade time.
    EXPECT_EQ(dest.m_params.mapLight.mapGimmickColor.x, 1.0f);
    EXPECT_EQ(dest.m_params.mapLight.lightHalfDir.x, 0.0f);
    EXPECT_EQ(dest.m_params.fog.windInfo1.speedMax, 20.0f);
    EXPECT_EQ(dest.m_params.dyingEffectColor.x, 1.0f);
    EXPECT_EQ(dest.m_params.fadeTime, 1.0f);

    CLightData::BlendLightParams(&dest, &source, &target, 1.0f);
    CLightData::BlendPostParams(&dest, &source, &target, 1.0f);
    EXPECT_EQ(dest.m_params.mapLight.mapGimmickColor.x, 5.0f);  // the whole block at 1
    EXPECT_EQ(dest.m_params.fog.windInfo1.speedMax, 5.0f);
    EXPECT_EQ(dest.m_params.dyingEffectColor.x, 1.0f);
}

TEST(LightDataBlend, CountsWithFloors) {
    struct Case {
        uint32_t target;
        uint32_t loopCount;
        uint32_t tileAndFrequency;
    };
    const Case cases[] = {{0, 3, 1}, {1, 3, 1}, {2, 3, 2}, {7, 7, 7}};
    for (const Case& c : cases) {
        CLightData dest;
        CLightData target;
        target.m_params.motionBlurLoopCount = c.target;
        target.m_params.motionBlurTileSampX = c.target;
        target.m_params.motionBlurTileSampY = c.target;
        target.m_params.dyingEffectWaveFrequency = c.target;
        CLightData::BlendPostParamsTo(&dest, &target, 0.0f);
        EXPECT_EQ(dest.m_params.motionBlurLoopCount, c.loopCount) << c.target;
        EXPECT_EQ(dest.m_params.motionBlurTileSampX, c.tileAndFrequency) << c.target;
        EXPECT_EQ(dest.m_params.motionBlurTileSampY, c.tileAndFrequency) << c.target;
        EXPECT_EQ(dest.m_params.dyingEffectWaveFrequency, c.tileAndFrequency) << c.target;
    }
}

TEST(LightDataBlend, MirageKeepsItsOwnValuesForZeroTargets) {
    CLightData dest;
    dest.m_params.mirageWaveSpeed = 7.0f;
    dest.m_params.mirageNoiseSpeed = 7.0f;
    dest.m_params.mirageWaveFrequency = 4;
    CLightData target;
    target.m_params.mirageWaveSpeed = 0.0f;
    target.m_params.mirageNoiseSpeed = -1.0f;
    target.m_params.mirageWaveFrequency = 0;
    CLightData::BlendPostParamsTo(&dest, &target, 0.5f);
    EXPECT_EQ(dest.m_params.mirageWaveSpeed, 7.0f);
    EXPECT_EQ(dest.m_params.mirageNoiseSpeed, 7.0f);
    EXPECT_EQ(dest.m_params.mirageWaveFrequency, 4u);
}

TEST(LightDataBlend, NullArgumentsAndTheWholeRangeCopy) {
    CLightData a;
    a.m_params.vignetteRate = 3.0f;
    CLightData::BlendLightParams(&a, nullptr, &a, 1.0f);
    CLightData::BlendPostParams(nullptr, &a, &a, 1.0f);
    EXPECT_EQ(a.m_params.vignetteRate, 3.0f);

    CLightData b;
    b.m_lensFlare.flare_fade = 0.25f;
    CopyObjectParamBlock(&a, &b);
    CopyObjectParamBlock(&a, nullptr);
    EXPECT_EQ(b.m_params.vignetteRate, 3.0f);
    EXPECT_EQ(b.m_lensFlare.flare_fade, 0.25f);  // the lens-flare group is not part of it
}

// The field step: walking into a new area blends the look from what was shown towards the
// area's light over its fade time, then holds it.
TEST_F(LightDataTest, FieldStepBlendsTowardsTheAreaLightOverItsFade) {
    CLightData source;  // the pipeline's default light
    CLightData active;
    CLightData base;
    CLightData area;
    area.m_params.fadeTime = 2.0f;
    area.m_params.vignetteRate = 0.0f;
    area.m_params.mapLight.mapAmbient = {0.0f, 0.5f, 1.0f};
    area.m_params.fog.skyColor = {0.0f, 0.0f, 0.0f, 1.0f};
    area.m_lensFlare.flare_fade = 0.75f;
    active.m_params.vignetteRate = 1.0f;
    SetDefaultLightIndex(AddLightData(&source));
    const LightIndex areaIndex = AddLightData(&area);

    int changes = 0;
    FIELD_LIGHT_STATE state;
    FIELD_LIGHT_STEP step;
    step.active = &active;
    step.base = &base;
    step.areaLightIndex = areaIndex;
    step.mapLightIndex = areaIndex;
    step.dt = 0.5f;
    step.user = &changes;
    step.onLightChanged = [](CLightData*, void* user) { ++*static_cast<int*>(user); };

    // Frame by frame: the area's eased fade (0.125, 0.5, 0.875, 1 after each 0.5 s) is the
    // factor of the next frame's blend.
    const float factors[] = {0.0f, 0.125f, 0.5f, 0.875f, 1.0f, 1.0f};
    for (float t : factors) {
        StepFieldLight(&state, step);
        EXPECT_FLOAT_EQ(active.m_params.vignetteRate, 1.0f - t) << t;
        EXPECT_FLOAT_EQ(active.m_params.mapLight.mapAmbient.x, 1.0f - t) << t;
        EXPECT_FLOAT_EQ(active.m_params.mapLight.mapAmbient.y, 1.0f - 0.5f * t) << t;
        EXPECT_FLOAT_EQ(active.m_params.fog.skyColor.z, t >= 1.0f ? 0.0f : 1.0f - t) << t;
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(state.rememberedIndex, areaIndex);
    EXPECT_EQ(active.m_lensFlare.flare_fade, 0.75f);
    EXPECT_EQ(area.m_params.fadeTimeCounter, 1.0f);

    // Back to the default light: the current look is the new base, and a scene-wide immediate
    // change finishes the transition in one frame.
    step.areaLightIndex = GetDefaultLightIndex();
    step.immediate = true;
    StepFieldLight(&state, step);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(base.m_params.vignetteRate, 0.0f);
    EXPECT_EQ(active.m_params.vignetteRate, 1.0f);
    EXPECT_EQ(source.m_params.fadeTimeRate, 1.0f);
}

// The field step's time: the active light data steps once even when a map bound it to a slot;
// the custom lights step with the frame, or by 0 when they do not follow time.
TEST_F(LightDataTest, FieldStepAdvancesEachLightsTimeOnce) {
    CLightData active;
    CLightData base;
    CLightData follows;
    CLightData still;
    for (CLightData* light : {&active, &follows, &still}) light->m_params.mapCloudShadowSpeed = 1.0f;
    AddLightData(&active);
    AddLightData(&follows);
    const LightIndex stillIndex = AddLightData(&still);
    GetLightManager()->GetSlots()[stillIndex].light.m_timeFlag = 0;
    FIELD_LIGHT_STATE state;
    FIELD_LIGHT_STEP step;
    step.active = &active;
    step.base = &base;
    step.dt = 0.25f;
    StepFieldLight(&state, step);
    EXPECT_FLOAT_EQ(active.m_params.mapLight.mapCloudTime, 0.25f);
    EXPECT_FLOAT_EQ(active.m_params.lastDeltaTime, 0.25f);
    EXPECT_FLOAT_EQ(follows.m_params.mapLight.mapCloudTime, 0.25f);
    EXPECT_FLOAT_EQ(still.m_params.mapLight.mapCloudTime, 0.0f);
    step.dt = 0.0f;  // a paused frame moves no light's time
    StepFieldLight(&state, step);
    EXPECT_FLOAT_EQ(active.m_params.mapLight.mapCloudTime, 0.25f);
    EXPECT_FLOAT_EQ(follows.m_params.mapLight.mapCloudTime, 0.25f);
}

TEST_F(LightDataTest, FieldStepOverrideAndUnusedArea) {
    CLightData source;
    CLightData active;
    CLightData base;
    CLightData event;
    event.m_params.vignetteRate = 0.0f;
    event.m_params.fadeTimeRate = 1.0f;
    SetDefaultLightIndex(AddLightData(&source));
    const LightIndex eventIndex = AddLightData(&event);
    FIELD_LIGHT_STATE state;
    FIELD_LIGHT_STEP step;
    step.active = &active;
    step.base = &base;
    step.areaLightIndex = 77;  // not a used slot: nothing is remembered
    step.overrideLightIndex = eventIndex;
    StepFieldLight(&state, step);
    EXPECT_EQ(state.rememberedIndex, kLightIndexNone);
    EXPECT_EQ(active.m_params.vignetteRate, 0.0f);
}

}  // namespace
}  // namespace varo

// Light data blending: the destination becomes source + (target - source) x t group by group.
// Some groups copy the target once t reaches 1, some stop at the target (t limited to 1), some
// take the target's value at once; see each group. Any two of the three light data may be the
// same object: every component is read before it is written.
#include <algorithm>

#include "engine/light/light_data.h"

namespace varo {
namespace light_data_blend_detail {

// Returns by value, so both ends are read before the caller stores the result. t is not limited:
// from 2 to 6, t = 0.25 gives 3 and t = 1.5 gives 8.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
// Writes x, y and z only. The destination keeps its own fourth float (pad), so a row that uses it
// needs a separate lerp.
inline void Lerp3(TVector3& d, const TVector3& a, const TVector3& b, float t) {
    d.x = Lerp(a.x, b.x, t);
    d.y = Lerp(a.y, b.y, t);
    d.z = Lerp(a.z, b.z, t);
}
inline void Lerp4(TVector4& d, const TVector4& a, const TVector4& b, float t) {
    d.x = Lerp(a.x, b.x, t);
    d.y = Lerp(a.y, b.y, t);
    d.z = Lerp(a.z, b.z, t);
    d.w = Lerp(a.w, b.w, t);
}
inline void Lerp2(CVector2& d, const CVector2& a, const CVector2& b, float t) {
    d.x = Lerp(a.x, b.x, t);
    d.y = Lerp(a.y, b.y, t);
}
// Blends n adjacent floats one index at a time. d may be the same array as a or b, but not one
// shifted against them, since later elements would then be read after being overwritten.
inline void LerpN(float* d, const float* a, const float* b, uint32_t n, float t) {
    for (uint32_t i = 0; i < n; ++i) d[i] = Lerp(a[i], b[i], t);
}
// Only the upper end is limited, and a negative t passes through. A NaN fails the comparison and
// becomes 1.
inline float Limit(float t) {
    return t < 1.0f ? t : 1.0f;
}

// These macros use whatever d, s, g and t are in scope where they stand. Assigning t in the middle
// of a function therefore changes the meaning of every line after it.
#define BLEND_F(field) d.field = Lerp(s.field, g.field, t)
#define BLEND_V2(field) Lerp2(d.field, s.field, g.field, t)
#define BLEND_V3(field) Lerp3(d.field, s.field, g.field, t)
#define BLEND_V4(field) Lerp4(d.field, s.field, g.field, t)
// Ignores t, so the target's value applies from the first blend step, even at t = 0. It serves
// counts, types and switches, where a value between two settings would mean nothing.
#define TAKE(field) d.field = g.field

// From t = 1 the whole struct is copied, including members that have no line below: the shadow
// matrices, the half direction and both bases. Below 1 the destination keeps its own values for
// those, and Finalize rebuilds the half direction (given a camera) and the bases from the blended
// light direction.
void BlendMapLight(MAP_LIGHT_PARAM& d, const MAP_LIGHT_PARAM& s, const MAP_LIGHT_PARAM& g, float t) {
    if (t >= 1.0f) {
        d = g;
        return;
    }
    BLEND_V3(mapAmbient);
    BLEND_V3(shadowColor);
    // Directions are blended per component and come out shorter than unit length: halfway from (1,
    // 0, 0) to (0, 1, 0) is (0.5, 0.5, 0), length about 0.71. Finalize brings them back to unit
    // length, so it has to run after a blend.
    BLEND_V3(lightDir);
    BLEND_V3(lightColor);
    BLEND_V3(mapLightDir1);
    BLEND_V3(mapLightDir2);
    BLEND_V3(mapLightDir3);
    BLEND_V3(mapLightColor1);
    BLEND_V4(mapLightColor2);
    BLEND_V4(mapLightColor3);
    BLEND_V3(mapLightIntensity);
    BLEND_V4(mapLightTexParam);
    BLEND_V4(mapCloudParam);
    // Rows 36 to 39 whole, the clocks included.
    BLEND_V3(mapWindParam);
    // BLEND_V3 leaves the fourth float alone, so this row needs one more lerp to be complete.
    d.mapWindParam.pad = Lerp(s.mapWindParam.pad, g.mapWindParam.pad, t);
    // The clocks move with the blend as well. They approach the target's clocks as t nears 1, so
    // the full copy at 1 causes no jump in the cloud, lamp or water animation.
    BLEND_F(mapCloudTime);
    BLEND_F(mapPointLightPow);
    BLEND_F(mapLampBright);
    BLEND_F(mapLampNoiseTime);
    BLEND_F(mapRiverWaterTime);
    BLEND_F(mapRiverWaterSoftParticle);
    BLEND_F(mapRiverWaterDistortion);
    BLEND_F(mapRiverWaterEnable);
    BLEND_F(mapRiverWaterHeight);
    BLEND_F(mapWorldAlphaFadeLen);
    BLEND_F(mapSoftParticleFadeLen);
    BLEND_F(pad39);
    BLEND_V3(lightAmbient);
    BLEND_V3(mapShadowBias);
    BLEND_F(softParticleDistance);
    // Rows 44 and 45 whole.
    BLEND_F(effectPLightRate);
    BLEND_F(effectAmbientRate);
    LerpN(d.pad44, s.pad44, g.pad44, 2, t);
    BLEND_F(effectShadowRate);
    BLEND_F(effectShadowContrast);
    BLEND_F(effectShadowGrayScale);
    BLEND_F(pad45);
}

// Uses t as given. Above 1 the fields lerped directly here run past the target, while mapLight
// stops there because BlendMapLight copies.
void BlendLightGroups(LIGHT_PARAMS& d, const LIGHT_PARAMS& s, const LIGHT_PARAMS& g, float t) {
    BLEND_F(mapCloudShadowSpeed);
    BLEND_F(mapWindSpeed);
    BLEND_F(mapLampNoiseSpeed);
    BLEND_F(mapRiverWaterSpeed);
    BlendMapLight(d.mapLight, s.mapLight, g.mapLight, t);
    BlendCharaLightParams(&d.chara, &s.chara, &g.chara, t);
    BLEND_V4(power_velocity_size_pow);
    BLEND_V4(power_velocity_fade);
    BLEND_F(power_velocity_radius);
    BLEND_F(wave_strength);
    BLEND_F(wave_delta_scale);
    BLEND_F(wave_conductivity);
    BLEND_F(wave_damper);
    BLEND_F(wave_water_height);
    BLEND_F(wave_limit_height);
    // The wave and footstep switches change at the first step, while the strengths around them are
    // still on their way to the target.
    TAKE(is_wave_enable);
    BLEND_F(footStep_survival_time);
    BLEND_F(footStep_appear_timeRate);
    BLEND_F(footStep_weight);
    BLEND_V4(footStep_color);
    BLEND_V4(footStep_dark_color);
    BLEND_V4(footStep_bright_color);
    TAKE(is_footStep_enable);
    BLEND_V3(charaWeekLightRate);
}

// Both wind records, with their clocks, are carried over only by the full copy at t = 1. Below
// that the destination keeps its own wind, and only colours, distances, densities and the sun
// shaft move.
void BlendFog(FOG_PARAM& d, const FOG_PARAM& s, const FOG_PARAM& g, float t) {
    if (t >= 1.0f) {
        d = g;
        return;
    }
    BLEND_V4(fogRayleighColorP20);
    BLEND_V4(fogRayleighColorP10);
    BLEND_V4(fogRayleighColorO00);
    BLEND_V4(fogRayleighColorM10);
    BLEND_V4(fogRayleighColorM20);
    BLEND_V4(fogHeightRayleighColor);
    BLEND_V4(fogMieColorP20);
    BLEND_V4(fogMieColorO00);
    BLEND_V4(fogMieColorM20);
    // Every float from the near scatter push to the height normal distance, as one run.
    constexpr uint32_t kFloats = 14;
    // The run below is addressed from its first member, so first and last must lie exactly 13
    // floats apart. A member added or removed between them stops the build here, where the loop
    // would otherwise miss a field or run past the end.
    static_assert(offsetof(FOG_PARAM, fogHeightNormalDistanceRcp) -
                      offsetof(FOG_PARAM, fogWorldNearScatterPush) ==
                  (kFloats - 1) * sizeof(float));
    LerpN(&d.fogWorldNearScatterPush, &s.fogWorldNearScatterPush, &g.fogWorldNearScatterPush, kFloats, t);
    BLEND_V4(sunShaftColor);
    BLEND_F(sunShaftAtten);
    BLEND_F(sunShaftBlurScale);
    TAKE(sunShaftBlurCount);
    BLEND_V4(skyColor);
}

// Takes the whole light data, not just the parameters, because the lens-flare switch lies outside
// m_params. The local t changes meaning between sections: as given for fog, limited to 1, copied
// at 1, then as given again. A new field must go into the section whose behaviour above 1 it
// needs.
void BlendPostGroups(CLightData* dl, const CLightData* sl, const CLightData* gl, float tIn) {
    LIGHT_PARAMS& d = dl->m_params;
    const LIGHT_PARAMS& s = sl->m_params;
    const LIGHT_PARAMS& g = gl->m_params;
    float t = tIn;
    BlendFog(d.fog, s.fog, g.fog, t);

    // With tIn = 1.2 the fields from here on are blended with exactly 1.
    t = Limit(tIn);  // the groups that stop at the target
    BLEND_V4(edgeWeight0);
    BLEND_V4(edgeWeight1);
    BLEND_F(charaEdgeFadeBegin);
    BLEND_F(charaEdgeFadeEnd);

    BLEND_F(bloomSubLumAllow);
    BLEND_V3(bloomTexStepSize);
    BLEND_V3(bloomIntensity);
    BLEND_V3(bloomAlphaBlendRate);
    BLEND_V4(bloomSubLumMap);
    BLEND_V4(bloomSubLumPost);
    TAKE(bloom0_DownSampling);
    TAKE(bloom1_DownSampling);
    TAKE(bloom2_DownSampling);

    BLEND_F(dofFocusNearZ);
    BLEND_F(dofFocusFarZ);
    BLEND_F(dofFocusIn);
    BLEND_F(dofFocusOut);
    BLEND_V2(dofGaussParam);
    BLEND_F(dofFocusTexelOffset);
    TAKE(dofGaussCnt);

    BLEND_F(tonemapLumMax);
    BLEND_F(tonemapLumMiddle);
    // These enables are floats and fade like strengths, passing through fractions. The
    // enableTonemap switch near the end changes at once instead.
    BLEND_F(tonemapEnable);
    BLEND_F(tonemapEnableChara);
    BLEND_F(tonemapScrLumEnable);
    BLEND_F(tonemapScrLum);
    BLEND_F(tonemapFadeStep);
    BLEND_F(tonemapFadeSpeed);

    BLEND_F(vignetteRate);

    BLEND_V4(ssaoBlendColor);
    BLEND_F(ssaoShieldingLenght);
    BLEND_F(ssaoShieldingAngle);
    BLEND_F(ssaoHeightWeight);
    BLEND_F(ssaoAngleWeight);
    BLEND_F(ssaoNoiseAccuracy);
    BLEND_F(ssaoRadius);
    BLEND_F(ssaoEnableZ);
    BLEND_V2(ssaoGaussParam);
    TAKE(ssaoSamplingNum);
    TAKE(ssaoBokeCount);
    TAKE(ssaoBokeType);

    TAKE(ssrLead);
    BLEND_F(ssrSampleLen);
    BLEND_F(ssrEnableDistance);
    BLEND_F(ssrBlendRate);
    BLEND_F(ssrBlendMulRate);
    BLEND_F(ssrTemporalBlendRate);
    LerpN(d.ssrTrail, s.ssrTrail, g.ssrTrail, 2, t);
    TAKE(ssrTrailCount);

    BLEND_V4(footShadowClr);

    BLEND_F(motionBlurScale);
    BLEND_F(motionBlurAlpha);
    BLEND_F(motionBlurNoiseWeight);
    BLEND_F(motionBlurClipScale);
    // The destination never gets fewer than 3 loops: a target of 0 or 2 gives 3, a target of 8
    // stays 8. The tile sample counts below turn 0 into 1 in the same way. When destination and
    // target are the same object, this corrects the target itself.
    d.motionBlurLoopCount = std::max<uint32_t>(g.motionBlurLoopCount, 3);
    d.motionBlurTileSampX = g.motionBlurTileSampX != 0 ? g.motionBlurTileSampX : 1;
    d.motionBlurTileSampY = g.motionBlurTileSampY != 0 ? g.motionBlurTileSampY : 1;
    TAKE(motionBlurResetFadeInTime);

    BLEND_V4(dyingEffectFringeRate);
    BLEND_V2(dyingEffectLensCenter);
    BLEND_F(dyingEffectLensRadius);
    BLEND_F(dyingEffectChromaRate);
    BLEND_F(dyingEffectWaveAmiplitude);
    BLEND_F(dyingEffectWaveLength);
    BLEND_F(dyingEffectNoiseSpeed);
    BLEND_F(dyingEffectNoiseRateTime);
    d.dyingEffectWaveFrequency = g.dyingEffectWaveFrequency != 0 ? g.dyingEffectWaveFrequency : 1;

    TAKE(mirageOnOff);
    BLEND_F(mirageHeightWeight);
    BLEND_F(mirageViewZWeight);
    BLEND_F(mirageHorizonY);
    BLEND_F(mirageFadeHeight);
    BLEND_F(mirageFadeNear);
    BLEND_F(mirageFadeFar);
    BLEND_F(mirageWaveAmiplitude);
    BLEND_F(mirageWaveLength);
    BLEND_F(mirageNoiseWeight);
    // A target frequency of 0 counts as unset and leaves the destination's own value, which
    // differs from the source's when they are separate objects. The two speeds below follow the
    // same rule. UpdateTime uses them as clock periods, where 0 would hold the clock at 0.
    if (g.mirageWaveFrequency != 0) TAKE(mirageWaveFrequency);
    if (g.mirageWaveSpeed > 0.0f) BLEND_F(mirageWaveSpeed);
    if (g.mirageNoiseSpeed > 0.0f) BLEND_F(mirageNoiseSpeed);

    BLEND_F(scatterOcclusionScale);
    BLEND_F(scatterOcclusionNear);
    BLEND_F(scatterOcclusionFar);
    TAKE(scatterOcclusionSamplingNum);

    BLEND_V4(omnidirectionalShadow_shadowColor);
    BLEND_V2(omnidirectionalShadow_PCF_offset);
    BLEND_V2(omnidirectionalShadow_PCF_weight);
    LerpN(d.omnidirectionalShadow_extra, s.omnidirectionalShadow_extra, g.omnidirectionalShadow_extra, 4, t);
    BLEND_F(omnidirectionalShadow_searchRadius);
    BLEND_V3(omnidirectionalShadow_searchOffset);

    // The groups that copy the target once t reaches 1, lerped (unlimited below 1) otherwise.
    t = tIn;
    const bool copy = t >= 1.0f;
    // For example, from 100000000 to 1 the float difference rounds to -100000000, so a lerp by 1
    // would end at 0 instead of 1.
    if (copy) t = 1.0f;  // a lerp by exactly 1 is not always the target: copy outright
    auto range = [&](float* df, const float* sf, const float* gf, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) df[i] = copy ? gf[i] : Lerp(sf[i], gf[i], t);
    };
    // Relies on x, y and z being adjacent floats; the fourth float is not touched.
    auto v3 = [&](TVector3& dv, const TVector3& sv, const TVector3& gv) { range(&dv.x, &sv.x, &gv.x, 3); };
    // Covers the seven floats from min_height to ref_scale through the address of the first. The
    // assert below holds that layout, as the similar asserts do for the later runs.
    range(&d.min_height, &s.min_height, &g.min_height, 7);
    static_assert(offsetof(LIGHT_PARAMS, ref_scale) - offsetof(LIGHT_PARAMS, min_height) ==
                  6 * sizeof(float));
    range(&d.shadowTexel.x, &s.shadowTexel.x, &g.shadowTexel.x, 2);
    range(d.cascade_z_near, s.cascade_z_near, g.cascade_z_near, 2);
    range(d.cascade_z_far, s.cascade_z_far, g.cascade_z_far, 2);
    range(d.cascade_light_pos, s.cascade_light_pos, g.cascade_light_pos, 2);

    range(&d.cull_min_height, &s.cull_min_height, &g.cull_min_height, 7);
    static_assert(offsetof(LIGHT_PARAMS, cull_ref_scale) - offsetof(LIGHT_PARAMS, cull_min_height) ==
                  6 * sizeof(float));

    v3(d.map_cam_pos_offset, s.map_cam_pos_offset, g.map_cam_pos_offset);
    v3(d.map_cam_ref_offset, s.map_cam_ref_offset, g.map_cam_ref_offset);
    range(&d.map_cam_ref_length, &s.map_cam_ref_length, &g.map_cam_ref_length, 5);
    static_assert(offsetof(LIGHT_PARAMS, map_cam_rot_max) - offsetof(LIGHT_PARAMS, map_cam_ref_length) ==
                  4 * sizeof(float));

    range(&d.map_btl_cam_min_length, &s.map_btl_cam_min_length, &g.map_btl_cam_min_length, 5);
    static_assert(offsetof(LIGHT_PARAMS, map_btl_cam_rot_max) -
                      offsetof(LIGHT_PARAMS, map_btl_cam_min_length) ==
                  4 * sizeof(float));
    TAKE(map_btl_cam_enable);  // copied at 1, taken below 1: the target's value either way

    // The only lens-flare member blended here. StepFieldLight fills the lens flare from the map's
    // light through CLensFlare::CopyLightParams after the blend.
    range(&dl->m_lensFlare.flare_enable, &sl->m_lensFlare.flare_enable, &gl->m_lensFlare.flare_enable, 1);

    // Undoes the change to 1 made for the copying groups, so these two rates run past the target
    // when t is above 1.
    t = tIn;
    BLEND_F(postEffectSsrRate);
    BLEND_F(postEffectFogShadowRate);

    // The effect switches follow the target from the first step. A target with bloom off turns it
    // off at the start of a fade, while the bloom strengths blended above are still moving.
    TAKE(enableAA);
    TAKE(enableSSAO);
    TAKE(enableSSR);
    TAKE(enableTonemap);
    TAKE(enableDoF);
    TAKE(enableSunShaft);
    TAKE(enableVignette);
    TAKE(enableBloom);
    TAKE(enableLensFlare);
    TAKE(enableMotionBlur);
    TAKE(enableDyingEffect);
}

#undef BLEND_F
#undef BLEND_V2
#undef BLEND_V3
#undef BLEND_V4
#undef TAKE

}  // namespace light_data_blend_detail

// With any null argument the destination stays as it is. This handles map light, character light,
// waves and footsteps; a full change of light also needs BlendPostParams with the same arguments,
// as StepFieldLight does.
void CLightData::BlendLightParams(CLightData* dst, const CLightData* src, const CLightData* target, float t) {
    if (dst == nullptr || src == nullptr || target == nullptr) return;
    light_data_blend_detail::BlendLightGroups(dst->m_params, src->m_params, target->m_params, t);
}

void CLightData::BlendPostParams(CLightData* dst, const CLightData* src, const CLightData* target, float t) {
    if (dst == nullptr || src == nullptr || target == nullptr) return;
    light_data_blend_detail::BlendPostGroups(dst, src, target, t);
}

// The destination is its own source, so repeated calls close in by a fraction each time: from 0
// towards 8 with t = 0.5 the values are 4, 6, 7. For a linear fade, keep a separate source and
// raise t.
void CLightData::BlendLightParamsTo(CLightData* dst, const CLightData* target, float t) {
    BlendLightParams(dst, dst, target, t);
}

// Approaches the target in the same gradual way, except that the switches and counts arrive with
// the first call.
void CLightData::BlendPostParamsTo(CLightData* dst, const CLightData* target, float t) {
    BlendPostParams(dst, dst, target, t);
}

}  // namespace varo

// The parameter records of light data, in storage order. The map-light block and the character
// block are uploaded as they stand, and the first 200 bytes of the fog group become the fog rows,
// so those layouts are fixed by static_assert. Every field carries its default here.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"
#include "engine/light/chara_light_params.h"

namespace varo {

// PropertyTable returns just a pointer to this type, so the forward declaration is enough here and
// includers of the header are spared the property system.
struct PropertyDescTable;

// Three such components give a squared length of 3 x 0.3333 = 1, so the default light directions
// are already unit vectors and can be used before any light has been loaded.
inline constexpr float kUnitDiagonal = 0.57735026f;  // each component of (1, 1, 1) normalised
inline constexpr TMatrix44 kLightIdentity44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
inline constexpr TMatrix34 kLightIdentity34{{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}}};

// One wind record of the light: a scrolling noise field of wind along baseDir.
struct MAP_WIND_INFO {
    // The vector fills 16 bytes on its own and the six floats after it add 24. The resulting 40
    // bytes round up to 48 because of the vector's 16-byte alignment.
    TVector3 baseDir{0.0f, 0.0f, 1.0f};
    float scrollSpeed = 1.0f;
    float speedMin = 0.0f;
    float speedMax = 20.0f;
    float speedAtten = 1.0f;
    float repeateWidth = 1000.0f;
    float time = 0.0f;

    static const PropertyDescTable* PropertyTable();
};
// Two more floats would fit in the tail padding without tripping this assert, whereas a third
// would push the record to 64 bytes and move the fields behind it in FOG_PARAM.
static_assert(sizeof(MAP_WIND_INFO) == 48);

// The map-light uniform block: 47 rows of 16 bytes.
struct MAP_LIGHT_PARAM {
    TVector3 mapAmbient{1.0f, 1.0f, 1.0f};  // 0
    TVector3 shadowColor{0.7f, 0.7f, 0.7f};  // 1
    TVector3 lightDir{kUnitDiagonal, kUnitDiagonal, kUnitDiagonal};  // 2
    TVector3 lightHalfDir{0.0f, 0.0f, 1.0f};  // 3
    TVector3 lightColor{1.0f, 1.0f, 1.0f};  // 4
    // Four matrices of 64 bytes make 256 bytes, which is the 16 rows noted. The first three start
    // as identity, while the last is value-initialised and does not start as identity.
    TMatrix44 shadowMatrices[4] = {kLightIdentity44, kLightIdentity44, kLightIdentity44, {}};  // 5-20
    TMatrix34 lightDirBasis = kLightIdentity34;  // 21-23
    TMatrix34 lightHalfDirBasis = kLightIdentity34;  // 24-26
    TVector3 mapLightDir1{kUnitDiagonal, kUnitDiagonal, kUnitDiagonal};  // 27
    TVector3 mapLightDir2{kUnitDiagonal, kUnitDiagonal, kUnitDiagonal};  // 28
    TVector3 mapLightDir3{kUnitDiagonal, kUnitDiagonal, kUnitDiagonal};  // 29
    TVector3 mapLightColor1{1.0f, 1.0f, 1.0f};  // 30
    // A four-component vector, unlike mapLightColor1: its w carries a separate default of 0.5 that
    // has to be preserved when only the colour is changed.
    TVector4 mapLightColor2{1.0f, 1.0f, 1.0f, 0.5f};  // 31
    TVector4 mapLightColor3{1.0f, 1.0f, 1.0f, 0.5f};  // 32
    TVector3 mapLightIntensity{1.0f, 0.2f, 0.2f};  // 33
    // 34: mapLightTexRate, mapLightTexAO, mapIBLRate, mapGrdTexRate.
    TVector4 mapLightTexParam{0.0f, 0.0f, 0.25f, 1.0f};
    TVector4 mapCloudParam{-0.03f, 0.06f, 200.0f, 0.0f};  // 35
    TVector3 mapWindParam{0.5f, 0.5f, 0.0f, 0.0f};  // 36: the fourth float is mapWindTime
    // From here the loose floats are grouped in fours, one group to a row. Inserting or removing
    // one shifts the later members of its group and can push the 16-byte aligned vector behind
    // them to another row.
    float mapCloudTime = 0.0f;  // 37
    float mapPointLightPow = 1.0f;
    float mapLampBright = 50.0f;
    float mapLampNoiseTime = 0.0f;
    float mapRiverWaterTime = 0.0f;  // 38
    float mapRiverWaterSoftParticle = 1.0f;
    float mapRiverWaterDistortion = 0.5f;
    float mapRiverWaterEnable = 0.0f;
    float mapRiverWaterHeight = 1.0f;  // 39
    float mapWorldAlphaFadeLen = 100.0f;
    float mapSoftParticleFadeLen = 1.0f;
    // Alignment of the next vector would leave this gap anyway. Naming and initialising it means
    // the uploaded row ends in a defined zero instead of indeterminate padding bytes.
    float pad39 = 0.0f;
    TVector3 lightAmbient{0.0f, 0.0f, 0.0f};  // 40
    TVector3 mapShadowBias{0.2f, 0.25f, 0.3f};  // 41
    TVector4 mapGimmickColor{1.0f, 1.0f, 1.0f, 0.0f};  // 42
    float softParticleDistance = 1.0f;  // 43
    // Together with softParticleDistance these three floats complete row 43, so effectPLightRate
    // begins row 44.
    float pad43[3] = {0.0f, 0.0f, 0.0f};
    float effectPLightRate = 0.5f;  // 44
    float effectAmbientRate = 0.4f;
    float pad44[2] = {0.0f, 0.0f};
    float effectShadowRate = 1.0f;  // 45
    float effectShadowContrast = 0.5f;
    float effectShadowGrayScale = 0.5f;
    float pad45 = 0.0f;
    // 46: 1 / window width, 1 / window depth, window left edge, window far edge.
    TVector4 powerVelocityWindow;

    // The reference points straight into the uploaded row, so advancing the clock through it needs
    // no later copy. The const overload returns the value instead.
    float& MapWindTime() { return mapWindParam.pad; }
    float MapWindTime() const { return mapWindParam.pad; }
};
// 47 rows of 16 bytes are 752 bytes. A field added without using up a pad float changes this size
// and stops the build, but swapping two fields of equal size does not, so the row numbers must be
// checked by hand.
static_assert(sizeof(MAP_LIGHT_PARAM) == 47 * 16);
inline constexpr uint32_t kMapLightRows = 47;

// Fog, sun shafts, sky and wind. The first 200 bytes (50 floats) are the source of the fog rows.
struct FOG_PARAM {
    TVector4 fogRayleighColorP20{1.0f, 1.0f, 1.0f, 1.0f};
    TVector4 fogRayleighColorP10{1.0f, 1.0f, 1.0f, 1.0f};
    TVector4 fogRayleighColorO00{1.0f, 1.0f, 1.0f, 1.0f};
    TVector4 fogRayleighColorM10{1.0f, 1.0f, 1.0f, 1.0f};
    TVector4 fogRayleighColorM20{1.0f, 1.0f, 1.0f, 1.0f};
    TVector4 fogHeightRayleighColor{1.0f, 1.0f, 1.0f, 1.0f};
    TVector4 fogMieColorP20{1.0f, 1.0f, 1.0f, 1.0f};
    TVector4 fogMieColorO00{1.0f, 1.0f, 1.0f, 1.0f};
    TVector4 fogMieColorM20{1.0f, 1.0f, 1.0f, 1.0f};
    // The nine colours before it take 9 x 4 = 36 floats, which is why the scalar part starts at
    // index 36.
    float fogWorldNearScatterPush = 0.0f;  // float 36
    float fogWorldRayleighDensity = 10.0f;
    float fogWorldMieDensity = 15.0f;
    float fogWorldNormalDistanceRcp = 1000.0f;
    float fogMiePhaseAnisotropy = 0.9f;
    float fogOcclRate = 0.0f;
    // These two floats hold places 42 and 43 of the uploaded prefix. Dropping them would slide the
    // height-fog values two places down.
    float fogUnexposed0[2] = {0.0f, 0.0f};
    float fogHeightSeaLevel = 0.0f;
    float fogHeightDistanceRcp = 50.0f;
    float fogHeightNearScatterPush = 0.0f;
    float fogHeightRayleighDensity = 10.0f;
    float fogHeightMieDensity = 0.0f;
    float fogHeightNormalDistanceRcp = 1000.0f;  // float 49
    // The first floats behind the prefix. They take the offset from 200 to 208 bytes, which is 13
    // full rows, so sunShaftColor follows without hidden padding.
    float fogUnexposed1[2] = {0.0f, 0.0f};
    TVector4 sunShaftColor{1.0f, 1.0f, 1.0f, 1.0f};
    float sunShaftAtten = 50.0f;
    float sunShaftBlurScale = 1.0f;
    // An integer between floats: the four values from sunShaftAtten to sunShaftUnexposed share one
    // 16-byte row, but this one and the next must be read as integers.
    uint32_t sunShaftBlurCount = 3;
    uint32_t sunShaftUnexposed = 0;
    TVector4 skyColor{1.0f, 1.0f, 1.0f, 1.0f};
    MAP_WIND_INFO windInfo1;
    // The values are positional and follow the declaration order of MAP_WIND_INFO. They reverse
    // the direction of windInfo1 and set speedMax to 0 instead of 20; a field inserted into that
    // struct would silently shift them.
    MAP_WIND_INFO windInfo2{TVector3{0.0f, 0.0f, -1.0f}, 1.0f, 0.0f, 0.0f, 1.0f, 1000.0f, 0.0f};
};
inline constexpr uint32_t kFogSourceBytes = 200;
// Pins the end of the prefix: 50 floats x 4 bytes = 200. Only the end is checked, so reordering
// floats inside the prefix still compiles and sends values to the wrong places.
static_assert(offsetof(FOG_PARAM, fogUnexposed1) == kFogSourceBytes);

// The whole parameter range of light data: everything that CopyObjectParamBlock copies.
struct LIGHT_PARAMS {
    // Held by value, as are the fog and character groups, so one LIGHT_PARAMS object carries the
    // full set and its default construction yields the defaults written at the fields.
    MAP_LIGHT_PARAM mapLight;
    FOG_PARAM fog;
    CHARA_LIGHT_PARAM chara;

    // Edge weights.
    TVector4 edgeWeight0{0.1f, 0.1f, 0.0f, 0.05f};
    TVector4 edgeWeight1{0.5f, 0.2f, 4.0f, 0.0f};
    float charaEdgeFadeBegin = 0.0f;
    float charaEdgeFadeEnd = 0.0f;

    // Bloom.
    // "bloom_SubLum" is the w of bloomSubLumMap.
    int32_t bloom0_DownSampling = 2;
    int32_t bloom1_DownSampling = 2;
    int32_t bloom2_DownSampling = 2;
    TVector3 bloomTexStepSize{1.0f, 1.0f, 1.0f};
    TVector3 bloomIntensity{0.5f, 0.7f, 1.0f};
    TVector3 bloomAlphaBlendRate{0.2f, 0.2f, 0.2f};
    TVector4 bloomSubLumMap{1.0f, 1.0f, 1.0f, 1.25f};
    TVector4 bloomSubLumPost{1.0f, 1.0f, 1.0f, 1.25f};
    float bloomSubLumAllow = 0.1f;

    // Depth of field.
    float dofFocusNearZ = 0.1f;
    float dofFocusFarZ = 100.0f;
    float dofFocusIn = 0.01f;
    float dofFocusOut = 0.4f;
    CVector2 dofGaussParam{0.5f, 50.0f};
    uint32_t dofGaussCnt = 0;
    float dofFocusTexelOffset = 1.0f;

    // Tone map and vignette.
    float tonemapLumMax = 1.2f;
    float tonemapLumMiddle = 0.5f;
    // A float, and separate from the bool enableTonemap further down. Their defaults differ too:
    // this one starts at 0 while the switch starts at true.
    float tonemapEnable = 0.0f;
    float tonemapEnableChara = 0.3f;
    float tonemapScrLumEnable = 0.0f;
    float tonemapScrLum = 0.0f;
    // With the default of 0.2 and a dt of 0.05, the product kept in tonemapFadeStep is 0.01.
    float tonemapFadeSpeed = 0.2f;
    float tonemapFadeStep = 0.0f;  // dt x tonemapFadeSpeed of the last update
    float vignetteRate = 1.0f;

    // Ambient occlusion.
    TVector4 ssaoBlendColor{0.0f, 0.0f, 0.0f, 0.0f};
    float ssaoShieldingLenght = 0.3f;
    float ssaoShieldingAngle = 86.0f;
    float ssaoHeightWeight = 1.0f;
    float ssaoAngleWeight = 0.2f;
    float ssaoNoiseAccuracy = 2.4f;
    float ssaoRadius = 0.2f;
    float ssaoEnableZ = 40.0f;
    uint32_t ssaoSamplingNum = 8;
    uint32_t ssaoBokeCount = 1;
    // A single byte ahead of a vector of floats, so padding follows it. Compare two records field
    // by field, since a bytewise comparison would also look at the padding.
    uint8_t ssaoBokeType = 0;
    CVector2 ssaoGaussParam{1.2f, 2.6f};

    // Screen-space reflection.
    float ssrLead = 100.0f;
    float ssrSampleLen = 5.0f;
    float ssrEnableDistance = 0.2f;
    float ssrBlendRate = 1.0f;
    float ssrBlendMulRate = 0.2f;
    float ssrTemporalBlendRate = 0.8f;
    float ssrTrail[2] = {0.5f, 50.0f};
    uint32_t ssrTrailCount = 1;

    // Foot shadow.
    TVector4 footShadowClr{1.0f, 1.0f, 1.0f, 1.0f};

    // Motion blur.
    float motionBlurScale = 0.6f;
    float motionBlurAlpha = 0.8f;
    float motionBlurNoiseWeight = 0.8f;
    float motionBlurClipScale = 0.008f;
    uint32_t motionBlurLoopCount = 5;
    uint32_t motionBlurTileSampX = 2;
    uint32_t motionBlurTileSampY = 2;
    float motionBlurResetFadeInTime = 0.1f;

    // Dying effect.
    TVector4 dyingEffectColor{1.0f, 0.0f, 0.0f, 0.4f};
    TVector4 dyingEffectFringeRate{-1.0f, 1.0f, 0.0f, 0.01f};
    CVector2 dyingEffectLensCenter{0.5f, 0.5f};
    float dyingEffectLensRadius = 0.6324555f;
    float dyingEffectChromaRate = 0.7f;
    float dyingEffectWaveAmiplitude = 0.04f;
    uint32_t dyingEffectWaveFrequency = 2;
    float dyingEffectWaveLength = 20.0f;
    float dyingEffectNoiseSpeed = 1.4f;
    float dyingEffectNoiseRateTime = 2.0f;
    float dyingEffectFadeRate = 0.0f;
    // The clocks are numbered from 1 but the array from 0, so clock 7 is dyingClock[6]. Clocks 7
    // and 8 start at 1, the others at 0; clearing the whole array is therefore not the same as
    // restoring its defaults.
    float dyingClock[8] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f};  // clocks 1-8
    float dyingWaveTime = 0.0f;
    float dyingNoiseTime = 0.0f;
    uint8_t dyingRandomFlag = 0;

    // Mirage.
    bool mirageOnOff = false;
    float mirageHeightWeight = 5.0f;
    float mirageViewZWeight = 0.2f;
    float mirageHorizonY = 0.0f;
    float mirageFadeHeight = 40.0f;
    float mirageFadeNear = 5.0f;
    float mirageFadeFar = 30.0f;
    float mirageWaveAmiplitude = 0.01f;
    uint32_t mirageWaveFrequency = 1;
    float mirageWaveLength = 10.0f;
    float mirageWaveSpeed = 5.0f;
    float mirageNoiseSpeed = 12.0f;
    float mirageNoiseWeight = 0.1f;
    float mirageWavePhase = 0.0f;
    float mirageNoisePhase = 0.0f;
    float mirageWaveTime = 0.0f;
    float mirageNoiseTime = 0.0f;

    // Scattered-light occlusion.
    float scatterOcclusionScale = 1.5f;
    uint32_t scatterOcclusionSamplingNum = 64;
    float scatterOcclusionNear = 1.0f;
    float scatterOcclusionFar = 40.0f;

    // Omnidirectional shadow.
    TVector4 omnidirectionalShadow_shadowColor{1.0f, 1.0f, 1.0f, 1.0f};
    CVector2 omnidirectionalShadow_PCF_offset{0.8f, 0.5f};
    CVector2 omnidirectionalShadow_PCF_weight{1.0f, 1.0f};
    // COmnidirectionalShadowManager::Snapshot unpacks these by index: 0 becomes the depth scale, 1
    // and 2 the volume offset, and 3 the spare value. Their order is part of the contract with
    // that method.
    float omnidirectionalShadow_extra[4] = {10.0f, 1.5f, 1.5f, 2.0f};
    // Used twice by the shadow manager: as it stands to find lights around the search centre, and
    // with a margin added to find casters.
    float omnidirectionalShadow_searchRadius = 10.0f;
    // Measured along the camera's axes, not the world's: x to the side, y up, z along the viewing
    // direction. The default puts the search centre one unit beyond the camera's reference point.
    TVector3 omnidirectionalShadow_searchOffset{0.0f, 0.0f, 1.0f};

    // Post-effect switches.
    bool enableAA = true;
    bool enableSSAO = true;
    bool enableSSR = true;
    bool enableTonemap = true;
    bool enableDoF = true;
    bool enableSunShaft = true;
    bool enableVignette = true;
    bool enableBloom = true;
    bool enableLensFlare = true;
    bool enableMotionBlur = true;
    bool enableDyingEffect = true;

    // Texture name hashes.
    hash32 mapGradationTexNameCRC;
    // Only the hash of a name is stored, not a texture pointer, so copying the parameters neither
    // takes nor gives up ownership of a texture.
    hash32 mapCloudTexNameCRC;
    hash32 mapWindTexNameCRC;
    hash32 mapLightTexNameCRC;
    hash32 mapCubemapTexNameCRC;
    hash32 mapVignetteTexNameCRC;

    // Fade.
    float fadeTime = 1.0f;
    // Fade progress lives in the same record as the settings, so a copy of the whole record brings
    // along the source's counters as well as its look.
    float fadeTimeCounter = 0.0f;
    float lastDeltaTime = 0.0f;
    float fadeTimeRate = 0.0f;  // the eased transition progress

    // Speeds of the animation clocks.
    float mapCloudShadowSpeed = 0.05f;
    // These speeds stay outside the uploaded block, while the clocks with matching names are
    // fields of mapLight.
    float mapWindSpeed = 0.05f;
    float mapLampNoiseSpeed = 0.5f;
    float mapRiverWaterSpeed = 0.25f;

    float postEffectSsrRate = 0.0f;
    float postEffectFogShadowRate = 0.0f;

    TVector3 charaWeekLightRate{1.0f, 1.0f, 1.0f};

    // Shadow ranges.
    float min_height = -1.0f;
    float max_height = 10.0f;
    float z_near = 1.0f;
    float z_far = 30.0f;
    float cam_ref_zf = 5.0f;
    float light_pos = 15.0f;
    float ref_scale = 4.0f;
    CVector2 shadowTexel{0.5f, 0.5f};
    float cascade_z_near[2] = {-0.0f, -5.0f};
    // Entries with the same index in the three cascade arrays belong together: index 0 runs from 0
    // to 10 and index 1 from -5 to 80, so the two ranges overlap.
    float cascade_z_far[2] = {10.0f, 80.0f};
    float cascade_light_pos[2] = {25.0f, 15.0f};

    // Culling ranges.
    float cull_min_height = 0.0f;
    // Both height limits default to 0, as do the near and far limits below, so the culling ranges
    // are empty until values are filled in. The shadow ranges above start with usable numbers.
    float cull_max_height = 0.0f;
    float cull_z_near = 0.0f;
    float cull_z_far = 0.0f;
    float cull_cam_ref_zf = 0.0f;
    float cull_light_pos = 0.0f;
    float cull_ref_scale = 0.0f;

    // Map camera.
    TVector3 map_cam_pos_offset{0.0f, 0.0f, 0.0f};
    TVector3 map_cam_ref_offset{0.0f, 0.0f, 0.0f};
    float map_cam_ref_length = 0.0f;
    float map_cam_fov = 45.0f;
    float map_cam_rot_base = 0.0f;
    float map_cam_rot_min = 0.0f;
    float map_cam_rot_max = 0.0f;

    // Battle camera.
    float map_btl_cam_min_length = 5.5f;
    float map_btl_cam_max_length = 8.0f;
    float map_btl_cam_ref_offsetY = 0.6f;
    float map_btl_cam_rot_min = 5.0f;
    float map_btl_cam_rot_max = 50.0f;
    bool map_btl_cam_enable = false;

    // Power velocity.
    TVector4 power_velocity_size_pow{40.0f, 40.0f, 0.5f, 0.2f};
    TVector4 power_velocity_fade{0.8f, 1.0f, 4.0f, 3.0f};
    float power_velocity_radius = 1.0f;

    // Water wave.
    float wave_strength = 1.0f;
    float wave_delta_scale = 1.0f;
    float wave_conductivity = 1.0f;
    float wave_damper = 1.0f;
    float wave_water_height = 0.0f;
    float wave_limit_height = 2.0f;
    bool is_wave_enable = false;

    // Footprints.
    float footStep_survival_time = 5.0f;
    float footStep_appear_timeRate = 0.05f;
    float footStep_weight = 1.0f;
    TVector4 footStep_color{1.0f, 1.0f, 1.0f, 1.0f};
    TVector4 footStep_dark_color{0.2f, 0.2f, 0.2f, 1.0f};
    // The components exceed 1, so footprint colours are not confined to 0..1 and would lose
    // brightness in a normalised 8-bit format.
    TVector4 footStep_bright_color{1.2f, 1.2f, 1.2f, 1.0f};
    bool is_footStep_enable = true;

    bool isInfluenceCurrentMapLightParam = false;
    bool isInfluenceCurrentMapLightParamAll = false;
};

}  // namespace varo

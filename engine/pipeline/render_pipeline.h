// CRenderPipeline: the one global block that the frame's stages fill and the pass callbacks read:
// camera constants, screen-effect parameters copied from the light data, GPU objects, the views
// of the render targets, technique program ids and the switches and requests of game code.
// Threading: the block is written on the main thread only. The values a pass reads are the
// PipelineFrameValues base; the main stage ends by publishing a copy of them (PublishFrame), and
// draw workers read that published copy through PipelineFrameReadScope, never the block being
// written. A copy is not overwritten while a worker still reads it (the publish is refused).
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/light/lens_flare.h"
#include "engine/render/draw/draw_interface.h"
#include "engine/render/render_buffer.h"
#include "engine/render/render_target.h"
#include "engine/render/uniform_block.h"

namespace varo {

class CLightData;
struct OCCLUDER_PASSES;
class CResTexture;
class CResComputeShader;

inline constexpr uint32_t kPipelineViewCount = 60;
inline constexpr uint32_t kPipelineComputeShaderCount = 8;
inline constexpr uint32_t kPipelineTechniqueCount = 36;
inline constexpr uint32_t kEffectSourceCapacity = 16;
inline constexpr float kPipelineRenderWidthLimit = 1920.0f;
inline constexpr float kPipelineRenderHeightLimit = 1080.0f;

// Positions in m_views.
enum PipelineView : uint32_t {
    kViewMainColor0 = 6,
    kViewHistory0 = 17,
    kViewHistory1 = 18,
    kViewShadowMap = 32,
    kViewWhite = 54,
    kViewBlack = 55,
    kViewPattern = 56,
    kViewCapture = 57,
    kViewSmaaArea = 58,
    kViewSmaaSearch = 59,
};

// Positions in m_programs (the block's order).
enum PipelineTechnique : uint32_t {
    kTech2dDirect,
    kTech2dDirectCutout,
    kTech2dDirectNoAlpha,
    kTech2dDirectDepth,
    kTech2dDepthMs,
    kTech2dUvOffset,
    kTech2dMulti5,
    kTechGauss,
    kTech2dNt,
    kTechEdge,
    kTechEdgeTone,
    kTechEdgeComposi,
    kTechBloom,
    kTechDepthOfField,
    kTechTonemap,
    kTechVignette,
    kTechTemporalAA,
    kTechFXAA,
    kTechSMAA,
    kTechSSAOTemp,
    kTechSSAOFull,
    kTechSSAO,
    kTechSSR,
    kTechSSRComposi,
    kTechScatterOcclusion,
    kTechSunShaft,
    kTechRadialBlur,
    kTechDebugShadowRange,
    kTechFootShadowAO,
    kTechMotionBlur,
    kTechPowerVelocityMap,
    kTechDyingEffect,
    kTechFringe,
    kTechMirage,
    kTechWave,
    kTechFogShadowCharaMask,
};

// One per-frame override of a light-data property. Kinds 0 (raw floats, 4 to 16 bytes), 1 and 2
// (a 4-byte integer) are applied; any other kind is kept but skipped.
struct alignas(16) EFFECT_SOURCE {
    uint8_t value[16];
    uint32_t kind;
    uint32_t size;
    uint32_t nameHash;
    uint32_t reserved;

    static EFFECT_SOURCE Float1(uint32_t nameHash, float x);
    static EFFECT_SOURCE Float2(uint32_t nameHash, float x, float y);
    static EFFECT_SOURCE Float3(uint32_t nameHash, float x, float y, float z);
    static EFFECT_SOURCE Float4(uint32_t nameHash, float x, float y, float z, float w);
    static EFFECT_SOURCE Int1(uint32_t nameHash, int32_t value);  // kind 1
    static EFFECT_SOURCE Int2(uint32_t nameHash, int32_t value);  // kind 2
};
static_assert(sizeof(EFFECT_SOURCE) == 32);

struct LENS_FLARE_QUERY {
    uint32_t nameHash;
    uint32_t handle;
};

// Everything a pass callback reads of one frame. Defaults are the block's start values.
struct PipelineFrameValues {
    TMatrix44
        m_shadowMatrices[10];  // main light pair, cascade proj 0/1, views 0/1, occlusion proj 0/1, views 0/1
    TMatrix44 m_prevView;
    TMatrix44 m_prevProjection;
    TMatrix44 m_view;
    TMatrix44 m_projection;
    TMatrix44 m_cameraWorld;
    TMatrix34 m_cameraYawMatrix;
    TMatrix34 m_screenTexMatrix;
    TMatrix44 m_matrixBlock;  // the matrix set handed to SetMatrixBlockCb

    float m_cameraPos[3] = {};
    float m_cameraDir[3] = {0.0f, 0.0f, -1.0f};
    float m_viewUp[3] = {0.0f, 1.0f, 0.0f};
    float m_depthParams[4] = {};
    float m_nearZ = 0.0f;
    float m_farZ = 0.0f;
    float m_tanHalfFovAspect = 0.0f;
    float m_tanHalfFov = 0.0f;
    float m_shadowMapSize[2] = {};
    float m_shadowTexelScale[2] = {};
    float m_renderSize[2] = {};
    uint64_t m_frameWord = 0;  // cleared each frame

    // Bloom.
    float m_bloomSubLumAllow = 0.1f;
    uint32_t m_bloomDownSampling[3] = {2, 2, 2};
    float m_bloomTexStepSize[3] = {1.0f, 1.0f, 1.0f};
    float m_bloomIntensity[3] = {0.5f, 0.7f, 1.0f};
    float m_bloomAlphaBlendRate[3] = {0.2f, 0.2f, 0.2f};
    float m_bloomSubLumMap[4] = {1.0f, 1.0f, 1.0f, 1.25f};
    float m_bloomSubLumPost[4] = {1.0f, 1.0f, 1.0f, 1.25f};
    // Edges.
    float m_edgeWeight0[4] = {0.1f, 0.1f, 0.0f, 0.05f};
    float m_edgeWeight1[4] = {0.5f, 0.2f, 4.0f, 0.0f};
    float m_charaEdgeFadeBegin = 0.0f;
    float m_charaEdgeFadeEnd = 0.0f;
    // Depth of field.
    float m_dofFocusNearZ = 0.1f;
    float m_dofFocusFarZ = 100.0f;
    float m_dofFocusIn = 0.01f;
    float m_dofFocusOut = 0.4f;
    float m_dofGaussParam[2] = {0.5f, 50.0f};
    float m_dofGaussCnt = 0.0f;
    float m_dofFocusTexelOffset = 1.0f;
    // Tone map.
    float m_tonemapLumMax = 1.2f;
    float m_tonemapLumMiddle = 0.5f;
    float m_tonemapEnable = 0.0f;
    float m_tonemapEnableChara = 0.3f;
    float m_tonemapScrLumEnable = 0.0f;
    float m_tonemapScrLum = 0.0f;
    float m_tonemapReset = 0.0f;  // 1 for the frame after a reset
    float m_tonemapFadeSpeed = 0.2f;
    float m_vignetteRate = 1.0f;
    // Anti-aliasing (copied from the post-effect settings).
    float m_taaUvOffset[2] = {1.0f, 1.0f};
    float m_taaJitterSize[2] = {1.0f, 1.0f};
    float m_taaBlendRate = 0.5f;
    float m_taaNeiborBlendRate = 0.5f;
    float m_taaTemporalBlendRate = 0.5f;
    float m_fxaaUvOffset = 1.0f;
    float m_fxaaBlendLen = 8.0f;
    float m_aaReserved[2] = {1.0f, 1.0f};
    float m_smaaEdgeThreshold = 0.1f;
    float m_smaaWeightStep = 16.0f;
    // Ambient occlusion.
    float m_ssaoBlendColor[4] = {};
    float m_ssaoShieldingLenght = 0.3f;
    float m_ssaoShieldingAngle = 86.0f;
    float m_ssaoHeightWeight = 1.0f;
    float m_ssaoAngleWeight = 0.2f;
    float m_ssaoNoiseAccuracy = 2.4f;
    float m_ssaoRadius = 0.2f;
    float m_ssaoEnableZ = 40.0f;
    uint32_t m_ssaoSamplingNum = 8;
    uint32_t m_ssaoBokeCount = 1;
    uint8_t m_ssaoBokeType = 0;
    float m_ssaoGaussParam[2] = {1.2f, 2.6f};
    // Reflections.
    float m_ssrSamplingNum = 100.0f;
    float m_ssrSampleLen = 5.0f;
    float m_ssrEnableDistance = 0.2f;
    float m_ssrBlendRate = 1.0f;
    float m_ssrBlendMulRate = 0.2f;
    float m_ssrTemporalBlendRate = 0.8f;
    float m_ssrReserved[2] = {0.5f, 50.0f};
    uint32_t m_ssrReservedCount = 1;
    // Lens flare.
    CLensFlare m_lensFlare;
    int16_t m_lensFlareCount = 0;
    uint8_t m_lensFlareReady = 0;
    uint8_t m_lensFlareEnable = 0;
    LENS_FLARE_QUERY m_lensFlareQueries[2] = {};
    // Motion blur.
    float m_motionBlurScale = 0.6f;
    float m_motionBlurAlpha = 0.8f;
    float m_motionBlurNoiseWeight = 0.8f;
    float m_motionBlurClipScale = 0.008f;
    uint32_t m_motionBlurLoopCount = 5;
    uint32_t m_motionBlurTileSampX = 2;
    uint32_t m_motionBlurTileSampY = 2;
    float m_motionBlurResetFadeInTime = 0.1f;
    // Dying effect.
    float m_dyingEffectColor[4] = {1.0f, 0.0f, 0.0f, 0.4f};
    float m_dyingEffectFringeRate[4] = {-1.0f, 1.0f, 0.0f, 0.01f};
    float m_dyingEffectLensCenter[2] = {0.5f, 0.5f};
    float m_dyingEffectLensRadius = 0.6324555f;
    float m_dyingEffectChromaRate = 0.7f;
    float m_dyingEffectWaveAmiplitude = 0.04f;
    uint32_t m_dyingEffectWaveFrequency = 2;
    float m_dyingEffectWaveLength = 20.0f;
    float m_dyingEffectNoiseSpeed = 1.4f;
    float m_dyingEffectNoiseRateTime = 2.0f;
    float m_dyingEffectFadeRate = 0.0f;
    float m_dyingEffectExtra[10] = {0, 0, 0, 0, 0, 0, 1, 1, 0, 0};
    uint8_t m_dyingEffectFlag = 0;
    // Mirage.
    uint8_t m_mirageOnOff = 0;
    float m_mirageHeightWeight = 5.0f;
    float m_mirageViewZWeight = 0.2f;
    float m_mirageHorizonY = 0.0f;
    float m_mirageFadeHeight = 40.0f;
    float m_mirageFadeNear = 5.0f;
    float m_mirageFadeFar = 30.0f;
    float m_mirageWaveAmiplitude = 0.01f;
    uint32_t m_mirageWaveFrequency = 1;
    float m_mirageWaveLength = 10.0f;
    float m_mirageWaveSpeed = 5.0f;
    float m_mirageNoiseSpeed = 12.0f;
    float m_mirageNoiseWeight = 0.1f;
    float m_mirageExtra[3] = {};
    float m_mirageReserved = 0.0f;
    // Scatter occlusion, foot shadow, power velocity.
    float m_scatterOcclusionScale = 1.5f;
    uint32_t m_scatterOcclusionSamplingNum = 64;
    float m_scatterOcclusionNear = 1.0f;
    float m_scatterOcclusionFar = 40.0f;
    float m_footShadowClr[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_powerVelocitySizePow[4] = {};
    float m_powerVelocityExtra[2] = {};

    // Switches.
    uint8_t m_edgeActive = 0;
    uint8_t m_riverWaterActive = 0;
    uint8_t m_oneThirdObjects = 0;
    uint8_t m_historyInvalid = 0;
    uint8_t m_captureActive = 0;
    uint8_t m_captureToggle = 0;
    uint8_t m_scatterOcclusionRequest = 0;

    // Per-frame shape sources (frame memory: valid for the frame that built them).
    const TMatrix44* m_footSources = nullptr;
    const float (*m_footSourceRecords)[12] = nullptr;
    uint32_t m_footSourceCount = 0;
    const TMatrix44* m_velocitySources = nullptr;
    const float (*m_velocitySourceRecords)[8] = nullptr;
    float m_velocityMapOrigin[3] = {};
    float m_velocityMapMove[3] = {};
    float m_velocityTime = 0.0f;
    uint32_t m_velocitySourceCount = 0;

    uint32_t m_historyView = kViewHistory0;
    uint32_t m_luminanceIndex = 0;
    uint32_t m_frameCount = 0;
    float m_fovY = 0.7853982f;
    float m_aspect = 1.777778f;
    float m_jitter[2] = {};  // the frame's sub-pixel offset in clip units

    // Sun shaft.
    float m_sunShaftColor[4] = {};
    float m_sunScreenPos[2] = {};
    float m_sunShaftBlurScale[2] = {};
    float m_sunShaftAtten = 1.0f;
    int32_t m_sunShaftBlurCount = 2;
    float m_motionFadeIn = 0.0f;

    float m_colorGrade[5] = {1.0f, 1.0f, 1.0f, 1.0f, 0.5f};

    PipelineFrameValues();
};

// The hand-over of the published values from the main thread to the draw workers: two copies;
// the main thread writes the one not published last, and refuses when a worker still reads it.
class PipelineFrameHandOver {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // Main thread: copies the values into the free slot and makes it the published one. False
    // (nothing changes) when a worker still holds that slot.
    bool Publish(const PipelineFrameValues& values);
    // Workers: the published copy (null before the first publish) held until EndRead(slot).
    const PipelineFrameValues* BeginRead(uint32_t* outSlot);
    void EndRead(uint32_t slot);
    uint32_t GetReaderCount(uint32_t slot) const {
        return slot < 2 ? m_readers[slot].load(std::memory_order_acquire) : 0;
    }

private:
    PipelineFrameValues m_slots[2];
    std::atomic<uint32_t> m_published{kNone};
    std::atomic<uint32_t> m_readers[2] = {};
    std::atomic<uint32_t> m_publishCount{0};
    friend struct PipelineFrameHandOverPeek;  // read accessors only tests use
};

class CRenderPipeline : public PipelineFrameValues {
public:
    CRenderPipeline();
    ~CRenderPipeline();
    CRenderPipeline(const CRenderPipeline&) = delete;
    CRenderPipeline& operator=(const CRenderPipeline&) = delete;

    // Adds or replaces (same name hash) an override for the next main stage; 0 when full.
    uint32_t UpsertEffectSource(const EFFECT_SOURCE& source);
    // Writes the stored overrides into the light data and empties the list.
    void ApplyEffectSources();
    // The per-frame scene stage (main_stage.cpp): camera, light data, shape sources, lens flare,
    // the light data's effect enables into level 0 when they changed, and the copy of the level
    // in force into the effect snapshot.
    void SceneStage();
    void Release();
    uint32_t RequestScreenCopy(uint32_t value);

    // Texture packs: each setter drops the old reference and takes the new one.
    enum PackSlot : uint32_t {
        kPackEdgeTone,
        kPackCharaGrad,
        kPackWater,
        kPackFoot,
        kPackVignetteRequest,
        kPackVignette,
        kPackCubemap,
        kPackLensFlare,
        kPackEnv,
        kPackNoise,
        kPackSlotCount,
    };
    // Texture indices, in the block's order.
    enum TextureIndexSlot : uint32_t {
        kTexEdgeTone,
        kTexCharaGrad,
        kTexWater,
        kTexFoot,
        kTexVignette,
        kTexCubemapI,
        kTexCubemapR,
        kTexEnv0,
        kTexEnv1,
        kTexNoise0,
        kTexNoise1,
        kTexNoise2,
        kTextureIndexCount,
    };
    void SetPack(PackSlot slot, CResTexture* pack);
    CResTexture* GetPack(PackSlot slot) const { return slot < kPackSlotCount ? m_packs[slot] : nullptr; }
    // An index at or beyond the pack's texture count (a missing name) is stored as 0; the noise
    // indices are stored as given.
    void SetTextureIndex(TextureIndexSlot slot, uint32_t index, uint32_t textureCount);
    uint16_t GetTextureIndex(TextureIndexSlot slot) const {
        return slot < kTextureIndexCount ? m_textureIndices[slot] : 0;
    }
    // The texture of pack slot `pack` at the stored index `index`: null without the pack (or its
    // header) or when the index is past the pack's textures.
    CTextureView* GetPackTexture(PackSlot pack, TextureIndexSlot index) const;
    // What a draw binds where it has no texture of its own: the 1x1 white view (made at set-up;
    // without a shader view until then).
    CTextureView* GetDefaultTextureView() { return &m_views[kViewWhite]; }
    // The two global textures characters are lit with (pixel slots 9 and 10): the environment
    // cube map's irradiance and reflection images of the boot pack; null until it is stored.
    CTextureView* GetGlobalTexture(uint32_t index) const {
        return index < 2 ? GetPackTexture(kPackCubemap, index == 0 ? kTexCubemapI : kTexCubemapR) : nullptr;
    }
    // The four packs the shell loads at boot.
    enum BootPack : uint32_t {
        kBootPackChara,  // edge tone, character gradient, water and foot textures
        kBootPackCubemap,  // the two cube maps of the scene bindings
        kBootPackLensFlare,  // taken whole
        kBootPackNoise,  // the three noise textures
        kBootPackCount,
    };
    // Stores a boot pack the first time it is seen loaded, with the indices of its named
    // textures. False (nothing changes) for a null or unloaded pack, an unknown kind, or a kind
    // already stored.
    bool StoreBootPack(BootPack which, CResTexture* pack);
    // The compute shader of slot `slot` when it exists and is loaded (null otherwise).
    const CResComputeShader* GetLoadedComputeShader(uint32_t slot) const;
    // The published-values hand-over.
    bool PublishFrame() { return m_handOver.Publish(*this); }
    PipelineFrameHandOver& GetHandOver() { return m_handOver; }

    // ---- main-thread state ----
    DoubleUniformBlock m_frameUniforms;
    CLightData* m_baseLightData = nullptr;
    CLightData* m_lightData = nullptr;
    uint32_t m_effectSourceCount = 0;
    EFFECT_SOURCE* m_effectSources = nullptr;
    uint32_t m_effectSourceCapacity = 0;
    uint16_t m_mainLightIndex = 0xFFFF;

    uint8_t m_oneThirdObjectsRequest = 0;
    uint8_t m_oneThirdOption = 0;
    uint8_t m_predicationEnable = 1;
    uint8_t m_predicationShadow = 1;
    uint8_t m_predicationSupported = 1;

    CResComputeShader* m_computeShaders[kPipelineComputeShaderCount] = {};
    CResTexture* m_packs[kPackSlotCount] = {};
    uint16_t m_textureIndices[kTextureIndexCount] = {};
    CTextureView m_views[kPipelineViewCount];
    CDrawIF m_drawIF;
    // The occluder passes the frame replays and flips: the engine's pass set from the block's
    // set-up until its release; null before (the stages then replay nothing).
    OCCLUDER_PASSES* m_occluderPasses = nullptr;

    CVertexBuffer m_quadVertices;
    CUniformBlock m_luminanceBuffer;
    CUniformBlock m_luminanceUniforms[2];
    DoubleUniformBlock m_lightUniforms;
    CUniformBlock m_tileUniform;
    CUniformBlock m_counterBuffer;

    uint8_t m_resetRequest = 0;
    uint8_t m_applySwitchesRequest = 0;
    // The field scene's bytes: its fade and flag bytes (back to 0 when the field ends), the two
    // restart bytes its end sets for the scene after it, and whether the field is drawn (cleared
    // while another scene covers the field).
    uint8_t m_fieldFade[2] = {};
    uint8_t m_fieldFlags[2] = {};
    uint8_t m_restart[2] = {};
    uint8_t m_fieldDrawn = 1;
    // What a map jump leaves: the three shadow switches its map's flags choose, the map-ready
    // byte set once the new map is built, and the encounter value cleared with it.
    uint8_t m_mapShadowSwitch[3] = {1, 1, 1};
    uint8_t m_mapReady = 0;
    float m_encounterValue = 0.0f;
    // The field's light step: the light-reset byte a zone change under a following light sets,
    // the byte it raises when the player's area light changes, and the light probe's place (the
    // player's position).
    uint8_t m_lightReset = 0;
    uint8_t m_lightChanged = 0;
    // The second light-reset byte: a cutscene's cut start raises it for the cut that follows (a
    // cut whose event lights are on lowers it again).
    uint8_t m_lightResetSecond = 0;
    // Set while the sky is to pass every depth test in the depth pass (the current event map's
    // configuration asks for it); read by the sky parameter block.
    uint8_t m_skyDepth = 0;
    TVector3 m_lightProbePosition{0.0f, 0.0f, 0.0f};
    void ResetFieldValues() {
        m_fieldFade[0] = m_fieldFade[1] = 0;
        m_fieldFlags[0] = m_fieldFlags[1] = 0;
        m_fieldDrawn = 1;
    }
    uint32_t m_reflectionProbeRequest = 0;
    uint8_t m_captureRequest = 0;
    // The virtual viewport: the setting in force and the base it returns to (a cutscene may
    // change the one for its own length, or both for the ones after it).
    uint8_t m_viewportMode = 0;
    uint8_t m_viewportModeBase = 0;
    // 1 while the field shows the menu 3D view (a menu's 3D character over the captured field), 0
    // after.
    int32_t m_menuView = 0;
    // The field/menu switch: the menu mode (1 the field, 2 a menu over it), the draw setting in
    // force and the copy a menu keeps of it while it runs (0 none), and the three refresh flags a
    // pause or resume of the field raises for the stages.
    uint8_t m_menuMode = 0;
    uint32_t m_drawSetting = 0;
    uint32_t m_savedDrawSetting = 0;
    uint8_t m_refreshFlags[3] = {};
    uint32_t m_screenCopyRequest = 0;
    uint32_t m_screenCopyCount = 0;
    uint32_t m_bookkeeping[3] = {};

    uint16_t m_programs[kPipelineTechniqueCount] = {};
    uint8_t m_savedMultisample = 0;

    // The two menu targets the map screens and the minimap hand to their icon layers: the icons
    // are drawn into the scene's full-size 8-bit attachment "RT_Main" colour 4 (free once the
    // scene's passes of the frame are done) and shown on "RT_Post", the target the menus draw
    // onto. Records of this block over the display targets' textures; shared at set-up.
    enum MenuTarget : uint32_t { kMenuTargetIcons, kMenuTargetOutput, kMenuTargetCount };
    // Shares the menu targets over the display-target table (null: lets them go). False when a
    // display target they take is missing.
    bool ShareMenuTargets(RenderTarget* displayTargets, uint32_t displayTargetCount);
    // The menu target, null before it has been shared.
    RenderTarget* GetMenuTarget(uint32_t which) {
        return which < kMenuTargetCount && IsTargetEntryReady(m_menuTargets[which].GetColorEntry(0))
                   ? &m_menuTargets[which]
                   : nullptr;
    }
    RenderTarget m_menuTargets[kMenuTargetCount] = {};
    TARGET_ENTRY m_menuTargetColors[kMenuTargetCount][RenderTarget::kSharedColorCapacity] = {};
    TARGET_ENTRY m_menuTargetDepths[kMenuTargetCount] = {};

    // The luminance measurement step of this block: 0 when the next measurement starts with the
    // texture reduction, 1 when it goes on with the buffer reduction. The worker of the main
    // segment advances it; the main stage clears it at a scene reset (the workers are joined then).
    std::atomic<uint32_t> m_luminanceState{0};

private:
    PipelineFrameHandOver m_handOver;
};

// Reads the published values for the length of a scope (the draw workers' side).
class PipelineFrameReadScope {
public:
    explicit PipelineFrameReadScope(PipelineFrameHandOver& handOver)
        : m_handOver(handOver), m_values(handOver.BeginRead(&m_slot)) {}
    ~PipelineFrameReadScope() { m_handOver.EndRead(m_slot); }
    PipelineFrameReadScope(const PipelineFrameReadScope&) = delete;
    PipelineFrameReadScope& operator=(const PipelineFrameReadScope&) = delete;
    const PipelineFrameValues* Get() const { return m_values; }

private:
    PipelineFrameHandOver& m_handOver;
    uint32_t m_slot = PipelineFrameHandOver::kNone;
    const PipelineFrameValues* m_values;
};

// The single block, constructed on the first call (thread-safe).
CRenderPipeline& GetRenderPipeline();

}  // namespace varo

// The main stage on the recording device: camera constants and render size, jitter, sun, the
// frame uniform written into the alternating device blocks, requests and resets, quality
// overrides, and zero frame times.
#include "engine/pipeline/main_stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/foundation/math.h"
#include "engine/light/light_data.h"
#include "engine/light/light_frame_services.h"
#include "engine/light/light_manager.h"
#include "engine/pipeline/frame_uniform.h"
#include "engine/pipeline/option_preset_param.h"
#include "engine/render/res_texture.h"
#include "tests/engine/pipeline/pipeline_test_support.h"

namespace varo {
namespace {

// Each test sets light values, camera or settings, runs SceneStage() once or more and then reads
// the block's fields. Values written between two stage runs take effect in the next one.
class MainStage : public test::PipelineTest {
protected:
    // Gives a view slot a texture of this size, from which the stage takes its dimensions. A
    // failed ASSERT leaves only this helper; the calling test carries on.
    void SetViewSize(uint32_t view, uint16_t w, uint16_t h) {
        ASSERT_TRUE(m_block->m_views[view].CreateTexture(w, h, plat::gfx::Format::kR8G8B8A8Unorm, nullptr, 0,
                                                         0, CTextureView::kModeDefault));
    }
};

TEST_F(MainStage, CameraConstantsRenderSizeAndOneFrameOldMatrices) {
    SetViewSize(kViewMainColor0, 1280, 720);
    struct Case {
        uint16_t w, h;
        float ew, eh;
    };
    // Each axis is limited by itself to 1920 by 1080: 1920x1200 becomes 1920x1080, with no scaling
    // to keep the aspect ratio, and smaller sizes pass through unchanged.
    const Case cases[] = {
        {2560, 1440, 1920, 1080}, {1280, 720, 1280, 720}, {1920, 1200, 1920, 1080}, {1600, 900, 1600, 900}};
    // Taken before the first stage run, so even the first case can check that m_prevView holds the
    // matrix from before the run.
    TMatrix44 lastView = m_block->m_view;
    for (const Case& c : cases) {
        SetViewSize(5, c.w, c.h);
        // The eye's z depends on the width: 2560 gives 22.56 and 1280 gives 21.28. With equal
        // views, a m_prevView that wrongly held the current matrix would pass.
        m_camera.SetEye(TVector3(0.0f, 10.0f, 20.0f + c.w * 0.001f));  // a new view each frame
        m_block->SceneStage();
        EXPECT_FLOAT_EQ(m_block->m_renderSize[0], c.ew);
        EXPECT_FLOAT_EQ(m_block->m_renderSize[1], c.eh);
        EXPECT_EQ(std::memcmp(&m_block->m_prevView, &lastView, sizeof(lastView)), 0);
        lastView = m_block->m_view;
    }
    EXPECT_NEAR(m_block->m_depthParams[0], 0.002004f, 1e-7f);
    EXPECT_NEAR(m_block->m_depthParams[1], 1.002002f, 1e-6f);
    EXPECT_NEAR(m_block->m_depthParams[2], 0.001001f, 1e-7f);
    EXPECT_EQ(m_block->m_depthParams[3], 0.0f);
    EXPECT_NEAR(m_block->m_cameraDir[2], -1.0f, 1e-6f);
    // The field of view is 0.7853982 rad, or 45 degrees, so the expected value is tan(22.5
    // degrees), about 0.414.
    EXPECT_NEAR(m_block->m_tanHalfFov, std::tan(0.7853982f / 2), 1e-6f);
    EXPECT_NEAR(m_block->m_viewUp[1], 1.0f, 1e-6f);
}

TEST_F(MainStage, JitterFollowsTheAntiAliasingMode) {
    SetViewSize(kViewMainColor0, 1920, 1080);
    struct Case {
        uint8_t mode;
        uint32_t frame;  // the frame count the stage reaches
        float x, y;  // offset in pixels
    };
    // The mode 1 offsets are the first two Halton points in bases 2 and 3: frame 8 gives (1/2,
    // 1/3) and frame 9 gives (1/4, 2/3). Mode 4 swaps between two opposite offsets on an even and
    // an odd frame, and modes 2 and 3 do not jitter.
    const Case cases[] = {{1, 9, 0.25f, 2.0f / 3.0f}, {1, 8, 0.5f, 1.0f / 3.0f}, {4, 2, -0.25f, 0.25f},
                          {4, 3, 0.25f, -0.25f},      {3, 5, 0.0f, 0.0f},        {2, 5, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        m_settings.aaType = c.mode;
        // The stage advances the count before it picks the offset, so the count starts one below
        // the frame wanted.
        m_block->m_frameCount = c.frame - 1;
        m_block->SceneStage();
        // The stored jitter is the pixel offset divided by the render size: 0.25 pixels of 1920 is
        // about 0.00013.
        EXPECT_NEAR(m_block->m_jitter[0], c.x / 1920.0f, 1e-9f) << int(c.mode) << " " << c.frame;
        EXPECT_NEAR(m_block->m_jitter[1], c.y / 1080.0f, 1e-9f) << int(c.mode) << " " << c.frame;
    }
    m_settings.aaType = 1;
    // The type is still 1, which jittered in the first two cases, so the zero below comes from the
    // switch alone.
    m_settings.SetRenderEffectEnable(kSwitchAA, 0);  // anti-aliasing off: no jitter
    m_block->SceneStage();
    EXPECT_EQ(m_block->m_jitter[0], 0.0f);
}

TEST_F(MainStage, SunShaftFadesWithTheSunBehindTheCamera) {
    SetLightFloats("sunShaftColor", {1.0f, 0.8f, 0.6f, 1.0f});
    SetLightFloats("lightDir", {0.0f, 0.6f, -0.8f});  // ahead of the camera (looking down -z), up
    m_block->SceneStage();
    EXPECT_GT(m_block->m_sunShaftColor[3], 0.0f);
    // Red and alpha were both set to 1.0, so after the same fade they must still be equal,
    // whatever the fade is.
    EXPECT_NEAR(m_block->m_sunShaftColor[0], m_block->m_sunShaftColor[3], 1e-6f);
    SetLightFloats("lightDir", {0.0f, 0.6f, 0.8f});  // behind
    m_block->SceneStage();
    // Behind the camera all four components must be exactly zero, not merely small.
    for (float v : m_block->m_sunShaftColor) EXPECT_EQ(v, 0.0f);
}

TEST_F(MainStage, ResetInvalidatesTheHistoryForExactlyOneFrame) {
    const uint32_t history = m_block->m_historyView;
    m_block->SceneStage();
    // An ordinary frame changes the history view, so the result of one frame can be read as
    // history in the next.
    EXPECT_NE(m_block->m_historyView, history);
    m_block->m_resetRequest = 1;
    m_block->SceneStage();
    EXPECT_EQ(m_block->m_historyInvalid, 1);
    // The count is still 0 after the stage: the reset frame is frame 0 and not frame 1.
    EXPECT_EQ(m_block->m_frameCount, 0u);
    EXPECT_EQ(m_block->m_motionBlurAlpha, 0.0f);
    // A blend rate of 1 gives the new image full weight, so nothing of the invalid history enters
    // the result.
    EXPECT_EQ(m_block->m_taaTemporalBlendRate, 1.0f);
    // The stage clears the request itself; if it stayed set, every later frame would reset again.
    EXPECT_EQ(m_block->m_resetRequest, 0);
    m_block->SceneStage();
    EXPECT_EQ(m_block->m_historyInvalid, 0);
    EXPECT_GT(m_block->m_motionFadeIn, 0.0f);  // fading back in
}

// A paused frame (zero or negative time) and a zero fade-in time must not turn the motion-blur
// values into infinities or NaN; the frame's copied values stand.
TEST_F(MainStage, NonPositiveFrameTimeOrFadeTimeSkipsTheMotionBlurUpdate) {
    SetLightFloats("motionBlurScale", {0.6f});
    const float times[] = {0.0f, -1.0f};
    for (float dt : times) {
        SetFrameTime(dt);
        // A known value is put in before each run, so any change to it shows that the fade update
        // ran.
        m_block->m_motionFadeIn = 0.5f;
        m_block->SceneStage();
        EXPECT_FLOAT_EQ(m_block->m_motionBlurScale, 0.6f);
        EXPECT_FLOAT_EQ(m_block->m_motionFadeIn, 0.5f);
        EXPECT_TRUE(std::isfinite(m_block->m_motionBlurAlpha));
    }
    // The second half has a valid frame time and a zero fade time, so only the fade update is to
    // be skipped.
    SetFrameTime(1.0f / 30.0f);
    SetLightFloats("motionBlurResetFadeInTime", {0.0f});
    m_block->SceneStage();
    // The scale is relative to 60 frames per second: a 1/30 s frame runs at 30, which halves 0.6
    // to 0.3. This shows that the scale update still runs when the fade time is zero.
    EXPECT_FLOAT_EQ(m_block->m_motionBlurScale, 0.6f * 30.0f / 60.0f);
    EXPECT_FLOAT_EQ(m_block->m_motionFadeIn, 0.5f);
    EXPECT_TRUE(std::isfinite(m_block->m_motionBlurAlpha));
}

TEST_F(MainStage, QualityLevelsOverrideTheEffectValues) {
    SetLightFloats("motionBlurAlpha", {0.8f});
    struct Case {
        uint8_t level;
        uint32_t ssaoSamples;
        uint8_t boke;
        uint32_t loops;
        float alpha;
        float ssr;
        uint8_t switchesOn;
    };
    // Level 1 changes nothing; level 3 turns the three effects off.
    const Case cases[] = {{0, 1, 0, 1, 0.5f, 50, 1},
                          {1, 8, 0, 5, 0.8f, 100, 1},
                          {2, 12, 1, 15, 0.8f, 100, 1},
                          {3, 8, 0, 5, 0.8f, 100, 0}};
    // Light parameters, pipeline and settings are all made anew for each level, so no override
    // made by one level reaches the next.
    for (const Case& c : cases) {
        GetCurrentLightData()->m_params = LIGHT_PARAMS();
        m_block = std::make_unique<CRenderPipeline>();
        // The new pipeline object has to be pointed at the light data again before its first stage
        // run.
        m_block->m_lightData = GetCurrentLightData();
        m_settings = POST_EFFECT_SETTINGS();
        m_settings.qualitySSAO = m_settings.qualityMotionBlur = m_settings.qualitySSR = c.level;
        // The fade-in is already complete, so the expected alpha is the plain 0.8 at levels 1 to 3
        // and is not scaled down by a running fade.
        m_block->m_motionFadeIn = 1.0f;
        // The parameter reset above dropped the alpha, so it is set again for each level.
        SetLightFloats("motionBlurAlpha", {0.8f});
        SetLightFloats("ssaoSamplingNum", {0.0f});
        uint32_t eight = 8;
        // The sample count is an integer, so its four bytes are written raw. The float 8.0 has a
        // different bit pattern and would be read as a huge count.
        WriteLightValue(GetCurrentLightData(), "ssaoSamplingNum"_h, &eight, 4);
        m_block->SceneStage();
        EXPECT_EQ(m_block->m_ssaoSamplingNum, c.ssaoSamples) << int(c.level);
        EXPECT_EQ(m_block->m_ssaoBokeType, c.boke) << int(c.level);
        EXPECT_EQ(m_block->m_motionBlurLoopCount, c.loops) << int(c.level);
        EXPECT_FLOAT_EQ(m_block->m_motionBlurAlpha, c.alpha) << int(c.level);
        EXPECT_FLOAT_EQ(m_block->m_ssrSamplingNum, c.ssr) << int(c.level);
        // Level 3 acts through the switches: its sample counts equal those of level 1, but the
        // three effects are off in the settings after the stage.
        EXPECT_EQ(m_settings.IsOn(kSwitchSSAO), c.switchesOn != 0);
        EXPECT_EQ(m_settings.IsOn(kSwitchMotionBlur), c.switchesOn != 0);
        EXPECT_EQ(m_settings.IsOn(kSwitchSSR), c.switchesOn != 0);
    }
}

TEST_F(MainStage, FrameUniformAlternatesBetweenTheDeviceBlocks) {
    ASSERT_TRUE(CreateDoubleBuffer(&m_block->m_frameUniforms, 2, 32, CUniformBlock::kKindConstant, 16));
    // The scatter occlusion request depends on the size of this rate: 0.01 sets it here and 0.003
    // clears it in the second frame.
    SetLightFloats("fogOcclRate", {0.01f});
    m_block->SceneStage();
    CUniformBlock* first = m_block->m_frameUniforms.current;
    ASSERT_NE(first, nullptr);
    // The expected bytes are rebuilt from the block after the stage, so the upload must hold the
    // frame's final values and not ones changed later in the same stage.
    const FRAME_UNIFORM_HEAD head1 = MakeFrameUniformHead(*m_block);
    EXPECT_EQ(std::memcmp(first->GetDeviceBuffer()->GetBytes(), &head1, sizeof(head1)), 0);
    // The light data's fog rows follow the pipeline's part.
    float fog[kLightFogRowFloats];
    BuildFogRows(GetCurrentLightData(), fog);
    EXPECT_EQ(std::memcmp(first->GetDeviceBuffer()->GetBytes() + sizeof(head1), fog, sizeof(fog)), 0);
    EXPECT_EQ(m_block->m_scatterOcclusionRequest, 1);

    // Moving the eye makes the two heads differ. Without this, a second frame that overwrote the
    // first block could not be noticed.
    m_camera.SetEye(TVector3(5.0f, 10.0f, 20.0f));
    SetLightFloats("fogOcclRate", {0.003f});
    m_block->SceneStage();
    CUniformBlock* second = m_block->m_frameUniforms.current;
    ASSERT_NE(second, first);
    const FRAME_UNIFORM_HEAD head2 = MakeFrameUniformHead(*m_block);
    EXPECT_EQ(head2.cameraPos[0], 5.0f);
    EXPECT_EQ(std::memcmp(second->GetDeviceBuffer()->GetBytes(), &head2, sizeof(head2)), 0);
    // Last frame's block keeps its contents for the GPU.
    EXPECT_EQ(std::memcmp(first->GetDeviceBuffer()->GetBytes(), &head1, sizeof(head1)), 0);
    EXPECT_EQ(m_block->m_scatterOcclusionRequest, 0);
}

// The frame's light data keeps the bases the camera gave it: its half-direction basis is built
// on the camera's up, not the world's.
TEST_F(MainStage, TheFrameKeepsTheLightBasisOfTheCamera) {
    // The up vector must be tilted away from (0, 1, 0), or a basis built on the world's up would
    // equal the camera's and the test could not tell them apart.
    m_camera.SetUp(NormalizeVec3(TVector3(0.6f, 0.8f, 0.0f)));
    SetLightFloats("lightDir", {0.3f, 0.8f, 0.2f});
    m_block->SceneStage();
    CLightData expected;
    // The parameters are taken after the stage and finalized once more with the same camera. If
    // the stage had used another up vector, this basis would come out different.
    expected.m_params = GetCurrentLightData()->m_params;
    expected.Finalize(&m_camera);
    EXPECT_EQ(std::memcmp(&GetCurrentLightData()->m_params.mapLight.lightHalfDirBasis,
                          &expected.m_params.mapLight.lightHalfDirBasis, sizeof(TMatrix34)),
              0);
}

TEST_F(MainStage, WithoutFrameBuffersNothingIsWrittenButTheRequestIsRefreshed) {
    SetLightFloats("fogOcclRate", {0.5f});
    m_block->SceneStage();
    // No double buffer was created in this test, so there is no block to write to, and the stage
    // must cope with that.
    EXPECT_EQ(m_block->m_frameUniforms.current, nullptr);
    EXPECT_EQ(m_block->m_scatterOcclusionRequest, 1);
}

TEST_F(MainStage, ShadowRecordHeightsFollowTheCameraAndCullingKeepsTheSplits) {
    // The reference point has the same height as the eye, so the camera looks level, and the
    // heights below are plain offsets from y = 100.
    m_camera.SetEye(TVector3(0.0f, 100.0f, 0.0f));
    m_camera.SetRef(TVector3(0.0f, 100.0f, -10.0f));
    SetLightFloats("min_height", {-5.0f});
    SetLightFloats("max_height", {50.0f});
    SetLightFloats("cull_min_height", {-1.0f});
    SetLightFloats("cull_max_height", {2.0f});
    SHADOW_CAMERA_RECORD record{};
    FillShadowCameraRecord(*m_block, record, m_camera);
    // The light data's heights are relative to the eye: 100 - 5 gives 95 and 100 + 50 gives 150.
    EXPECT_FLOAT_EQ(record.minHeight, 95.0f);
    EXPECT_FLOAT_EQ(record.maxHeight, 150.0f);

    // The culling cascades are the shadow cascades with the seven camera values replaced.
    TMatrix44 views[2], projections[2], cullViews[2], cullProjections[2], expectViews[2],
        expectProjections[2];
    ComputeCullCascades(*m_block, cullViews, cullProjections, record);
    SHADOW_CAMERA_RECORD cull = record;
    cull.zNear = ReadLightFloat(GetCurrentLightData(), "cull_z_near"_h, 0);
    cull.zFar = ReadLightFloat(GetCurrentLightData(), "cull_z_far"_h, 0);
    cull.refFar = ReadLightFloat(GetCurrentLightData(), "cull_cam_ref_zf"_h, 0);
    // The culling heights are offset from the eye in the same way: 100 - 1 gives 99 and 100 + 2
    // gives 102.
    cull.minHeight = 99.0f;
    cull.maxHeight = 102.0f;
    cull.lightPos = ReadLightFloat(GetCurrentLightData(), "cull_light_pos"_h, 0);
    cull.refScale = ReadLightFloat(GetCurrentLightData(), "cull_ref_scale"_h, 0);
    float zn[2], zf[2], lp[2];
    // Two floats, one for each cascade, make the 8 bytes. The culling cascades use these same
    // split values and have none of their own.
    ASSERT_TRUE(ReadLightValue(GetCurrentLightData(), "cascade_z_near"_h, zn, 8));
    ASSERT_TRUE(ReadLightValue(GetCurrentLightData(), "cascade_z_far"_h, zf, 8));
    ASSERT_TRUE(ReadLightValue(GetCurrentLightData(), "cascade_light_pos"_h, lp, 8));
    ComputeCascadeMatrices(cull, zn, zf, lp, expectViews, expectProjections);
    EXPECT_EQ(std::memcmp(cullViews, expectViews, sizeof(cullViews)), 0);
    EXPECT_EQ(std::memcmp(cullProjections, expectProjections, sizeof(cullProjections)), 0);

    // The main light matrix n is the cascade projection's rows taken through the view.
    TMatrix44 mainLight[2];
    ComputeShadowCascades(*m_block, mainLight, views, projections, record);
    // A row of the projection multiplied by the view is the same row of the combined matrix, so
    // row 0 of cascade 1 can be checked without building the whole product.
    const TVector4 row0 = TransformVec4ByMatrix44(TVector4(projections[1].m[0][0], projections[1].m[0][1],
                                                           projections[1].m[0][2], projections[1].m[0][3]),
                                                  views[1]);
    EXPECT_FLOAT_EQ(mainLight[1].m[0][0], row0.x);
    EXPECT_FLOAT_EQ(mainLight[1].m[0][3], row0.w);
}

TEST_F(MainStage, MainLightObjectCarriesTheShadowPair) {
    LIGHT_SLOT slots[4];
    CLightManager manager;
    manager.Reset(slots, 4);
    // The setter returns the manager that was installed before, which is kept so that it can be
    // put back at the end.
    CLightManager* previous = SetLightManager(&manager);
    // A second light is added first so that the main light gets index 1. A stage that always wrote
    // to light 0 would then be caught.
    const LightIndex other = manager.AddLight(LIGHT_ADD_DESC{}, 1);
    const LightIndex main = manager.AddLight(LIGHT_ADD_DESC{}, 1);
    ASSERT_EQ(main, 1);
    m_block->m_mainLightIndex = main;
    m_block->SceneStage();
    const CLightObject* light = manager.GetLight(main);
    EXPECT_EQ(std::memcmp(&light->m_shadowView, &m_block->m_shadowMatrices[0], sizeof(TMatrix44)), 0);
    EXPECT_EQ(std::memcmp(&light->m_shadowProjection, &m_block->m_shadowMatrices[1], sizeof(TMatrix44)), 0);
    // Two zero matrices would also compare equal above, so one element is checked to be non-zero.
    EXPECT_NE(light->m_shadowView.m[3][3], 0.0f);  // a real matrix, not the zero start value
    EXPECT_EQ(manager.GetLight(other)->m_shadowView.m[3][3], 0.0f);
    // The map light block carries the same pair for the scene shaders' shadow lookup.
    m_block->m_lightData = GetCurrentLightData();
    m_block->SceneStage();
    const MAP_LIGHT_PARAM& map = m_block->m_lightData->m_params.mapLight;
    EXPECT_EQ(std::memcmp(&map.shadowMatrices[0], &m_block->m_shadowMatrices[0], sizeof(TMatrix44)), 0);
    EXPECT_EQ(std::memcmp(&map.shadowMatrices[1], &m_block->m_shadowMatrices[1], sizeof(TMatrix44)), 0);

    // A main light that is not registered (or gone) takes nothing, not even the default object.
    m_block->m_mainLightIndex = 3;
    m_block->SceneStage();
    EXPECT_FALSE(manager.IsUsed(3));
    EXPECT_EQ(manager.GetLight(3)->m_shadowView.m[3][3], 0.0f);
    // The manager and its slots are locals of this test, so the global pointer must be changed
    // back before they go out of scope.
    SetLightManager(previous);
}

TEST_F(MainStage, LensFlareHeaderTakesThePackEnableValueAndLightDirection) {
    // This direction differs from the one set later, so the final checks can only pass if the
    // header is refreshed with each frame.
    SetLightFloats("lightDir", {0.0f, 0.6f, -0.8f});
    SetLightFloats("flare_enable", {0.25f});
    m_block->SceneStage();
    EXPECT_FALSE(m_block->m_lensFlare.HasHeader());  // no pack: no flare
    // The enable value is copied even without a pack; it is the missing pack alone that leaves the
    // flare without a header.
    EXPECT_FLOAT_EQ(m_block->m_lensFlare.flare_enable, 0.25f);

    CResTexture pack;
    m_block->SetPack(CRenderPipeline::kPackLensFlare, &pack);
    SetLightFloats("lightDir", {0.6f, 0.8f, 0.0f});
    m_block->SceneStage();
    EXPECT_TRUE(m_block->m_lensFlare.HasHeader());
    EXPECT_EQ(m_block->m_lensFlare.m_pFlarePack, &pack);
    EXPECT_FLOAT_EQ(m_block->m_lensFlare.m_sunDir[0], 0.6f);
    EXPECT_FLOAT_EQ(m_block->m_lensFlare.m_sunDir[1], 0.8f);
    EXPECT_FLOAT_EQ(m_block->m_lensFlare.m_sunDir[2], 0.0f);
    // The header rides with the published copy the lens-flare nodes read.
    {
        PipelineFrameReadScope read(m_block->GetHandOver());
        ASSERT_NE(read.Get(), nullptr);
        EXPECT_EQ(read.Get()->m_lensFlare.m_pFlarePack, &pack);
    }
    // The pack is a local of this test, so the pipeline must drop its pointer before the pack is
    // destroyed.
    m_block->SetPack(CRenderPipeline::kPackLensFlare, nullptr);
}

TEST_F(MainStage, CharacterLightFrameBlockIsClearedWithEachFrameUniform) {
    CUniformBlock stale;
    // Only the pointer matters here: the block stands for one left over from an earlier frame.
    SetCharaLightFrameBlock(&stale);
    m_block->SceneStage();
    // The pointer is cleared although this test created no frame buffers, so the clearing does not
    // depend on an upload taking place.
    EXPECT_EQ(GetCharaLightFrameBlock(), nullptr);
}

TEST_F(MainStage, PublishesWhatTheWorkersRead) {
    m_block->SceneStage();
    // The read stays open while the main thread writes below, which is the situation of a worker
    // still using the frame.
    PipelineFrameReadScope read(m_block->GetHandOver());
    ASSERT_NE(read.Get(), nullptr);
    EXPECT_EQ(read.Get()->m_frameCount, m_block->m_frameCount);
    EXPECT_EQ(std::memcmp(&read.Get()->m_view, &m_block->m_view, sizeof(TMatrix44)), 0);
    // Main-thread writes after the stage do not reach the published copy.
    m_block->m_cameraPos[0] = 123.0f;
    EXPECT_NE(read.Get()->m_cameraPos[0], 123.0f);
}

}  // namespace
}  // namespace varo

// The post-effect render settings: defaults through the registry, the descriptor table, the
// switch stacks (push, pop, the refused fifth level, clearing a level) and how the main stage
// turns the stacks and the option bytes into the frame's effective switches.
#include "engine/pipeline/post_effect_global_param.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/global_param.h"
#include "engine/pipeline/main_stage.h"
#include "tests/engine/pipeline/pipeline_test_support.h"

namespace varo {
namespace {

constexpr uint32_t kSetHash = "CPostEffectGlobalParam"_h;

TEST(PostEffectGlobalParam, RegistryReachesTheProcessRecordWithItsDefaults) {
    ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
    const GlobalParamRegistration* r = FindGlobalParam(kSetHash);
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(IsGlobalParamPlaceholder(r));
    EXPECT_EQ(r->m_getInstance(), &GetPostEffectGlobalParam());

    uint8_t aa = 9;
    float taa[2] = {};
    float fxaa = 0.0f;
    uint32_t captureCnt = 0;
    uint8_t bloom = 0;
    uint8_t edge = 9;
    EXPECT_TRUE(GetGlobalParamRaw(kSetHash, "AAType"_h, &aa, 1));
    EXPECT_TRUE(GetGlobalParamRaw(kSetHash, "taaJitterSize"_h, taa, 8));
    EXPECT_TRUE(GetGlobalParamRaw(kSetHash, "fxaaBlendLen"_h, &fxaa, 4));
    EXPECT_TRUE(GetGlobalParamRaw(kSetHash, "captureGaussCnt"_h, &captureCnt, 4));
    EXPECT_TRUE(GetGlobalParamRaw(kSetHash, "isBloom"_h, &bloom, 1));
    EXPECT_TRUE(GetGlobalParamRaw(kSetHash, "charaEdgeCost"_h, &edge, 1));
    EXPECT_EQ(aa, 0);
    EXPECT_EQ(taa[0], 1.0f);
    EXPECT_EQ(taa[1], 1.0f);
    EXPECT_EQ(fxaa, 8.0f);
    EXPECT_EQ(captureCnt, 1u);
    EXPECT_EQ(bloom, 1);
    EXPECT_EQ(edge, 0);

    // Writing through the registry lands in the record the pipeline reads.
    const uint8_t mode = 3;
    EXPECT_TRUE(SetGlobalParamRaw(kSetHash, "AAType"_h, &mode, 1));
    EXPECT_EQ(GetPostEffectGlobalParam().aaType, 3);
    ResetRenderSettings();
    EXPECT_EQ(GetPostEffectGlobalParam().aaType, 0);
}

TEST(PostEffectGlobalParam, DescriptorTableOrderAndOffsets) {
    const PropertyDescTable* table = CPostEffectGlobalParam::PropertyTable();
    const std::vector<std::string> expected = {"AAType",
                                               "taaUvOffset",
                                               "taaJitterSize",
                                               "taaBlendRate",
                                               "taaNeiborBlendRate",
                                               "taaTemporalBlendRate",
                                               "fxaaUvOffset",
                                               "fxaaBlendLen",
                                               "smaaEdgeThreshold",
                                               "smaaWeightStep",
                                               "captureGaussParam",
                                               "captureGaussCnt",
                                               "isAA",
                                               "isSSAO",
                                               "isSSR",
                                               "isToneMap",
                                               "isDOF",
                                               "isSunShaft",
                                               "isVignette",
                                               "isBloom",
                                               "isLensFlare",
                                               "isMotionBlur",
                                               "isDyingEffect",
                                               "charaEdgeCost"};
    ASSERT_EQ(table->CountAll(), expected.size());
    for (uint32_t i = 0; i < expected.size(); ++i) EXPECT_EQ(table->GetAt(i)->m_name, expected[i]);
    // The switches expose level 0 of their stacks, one byte each.
    const PropertyDesc* dof = table->Find("isDOF"_h);
    ASSERT_NE(dof, nullptr);
    EXPECT_EQ(dof->m_offset, offsetof(CPostEffectGlobalParam, switchStacks) + kSwitchDOF * 4);
    EXPECT_EQ(dof->m_size, 1u);
    // The thirteen anti-aliasing floats are contiguous, in the order the block copies them.
    CPostEffectGlobalParam p;
    const float expectedAa[13] = {1, 1, 1, 1, 0.5f, 0.5f, 0.5f, 1, 8, 1, 1, 0.1f, 16};
    for (uint32_t i = 0; i < 13; ++i) EXPECT_EQ(p.AaValues()[i], expectedAa[i]) << i;
    EXPECT_EQ(&p.AaValues()[12], &p.smaaWeightStep);
}

TEST(PostEffectGlobalParam, SwitchStacksPushSetPop) {
    CPostEffectGlobalParam p;
    ASSERT_TRUE(p.PushRenderEffectLevel());
    p.SetRenderEffectEnable(kSwitchBloom, 0);
    EXPECT_EQ(p.GetBaseSwitch(kSwitchBloom), 1);  // the exposed bottom level is untouched
    EXPECT_EQ(p.GetSwitch(kSwitchBloom), 0);
    // A deeper level keeps its own bytes rather than copying the one below.
    ASSERT_TRUE(p.PushRenderEffectLevel());
    EXPECT_EQ(p.GetSwitch(kSwitchBloom), 1);
    ASSERT_TRUE(p.PushRenderEffectLevel());
    EXPECT_EQ(p.switchDepth, 3u);
    // A fifth level is refused: depth and every level stay as they were.
    p.SetRenderEffectEnable(kSwitchSSR, 0);
    const CPostEffectGlobalParam before = p;
    EXPECT_FALSE(p.PushRenderEffectLevel());
    EXPECT_EQ(p.switchDepth, 3u);
    EXPECT_EQ(std::memcmp(&before, &p, sizeof(p)), 0);
    for (int i = 0; i < 5; ++i) p.PopRenderEffectLevel();  // never below 0
    EXPECT_EQ(p.switchDepth, 0u);
    EXPECT_EQ(p.GetSwitch(kSwitchBloom), 1);
    EXPECT_EQ(p.GetSwitch(kSwitchSSR), 1);
    // Unknown switches read off and write nothing.
    p.SetRenderEffectEnable(kPostEffectSwitchCount, 0);
    EXPECT_EQ(p.GetSwitch(kPostEffectSwitchCount), 0);
    EXPECT_FALSE(p.IsOn(kPostEffectSwitchCount));
}

TEST(PostEffectGlobalParam, ClearingAPushedLevelLeavesTheOthers) {
    CPostEffectGlobalParam p;
    p.SetRenderEffectEnable(kSwitchDOF, 0);  // level 0 setting that must survive
    ASSERT_TRUE(p.PushRenderEffectLevel());
    ClearRenderEffectLevel(p);
    p.SetRenderEffectEnable(kSwitchAA, 1);
    p.SetRenderEffectEnable(kSwitchBloom, 1);
    EXPECT_EQ(p.switchStacks[kSwitchDOF][0], 0);  // entry n of level l is byte n * 4 + l
    EXPECT_EQ(p.switchStacks[kSwitchDOF][1], 0);
    p.UpdateEffectiveSwitches();
    for (uint32_t s = 0; s < kPostEffectSwitchCount; ++s)
        EXPECT_EQ(p.IsOn(static_cast<PostEffectSwitch>(s)), s == kSwitchAA || s == kSwitchBloom) << s;
    EXPECT_EQ(p.GetBaseSwitch(kSwitchSSAO), 1);
    p.PopRenderEffectLevel();
    p.UpdateEffectiveSwitches();
    for (uint32_t s = 0; s < kPostEffectSwitchCount; ++s)
        EXPECT_EQ(p.IsOn(static_cast<PostEffectSwitch>(s)), s != kSwitchDOF) << s;
    // Pushing again without a clear finds the bytes written during the first push.
    ASSERT_TRUE(p.PushRenderEffectLevel());
    for (uint32_t s = 0; s < kPostEffectSwitchCount; ++s)
        EXPECT_EQ(p.GetSwitch(static_cast<PostEffectSwitch>(s)), s == kSwitchAA || s == kSwitchBloom ? 1 : 0) << s;
}

class PostEffectMainStage : public test::PipelineTest {};

TEST_F(PostEffectMainStage, EffectiveSwitchesFollowTheDepthAndOptionsOnlyForTheFrame) {
    // A scene's pushed level decides the frame.
    ASSERT_TRUE(m_settings.PushRenderEffectLevel());
    ClearRenderEffectLevel(m_settings);
    m_block->SceneStage();
    for (uint32_t s = 0; s < kPostEffectSwitchCount; ++s)
        EXPECT_FALSE(m_settings.IsOn(PostEffectSwitch(s))) << s;
    m_settings.PopRenderEffectLevel();
    m_block->SceneStage();
    for (uint32_t s = 0; s < kPostEffectSwitchCount; ++s)
        EXPECT_TRUE(m_settings.IsOn(PostEffectSwitch(s))) << s;

    // The option bytes turn effects off for the frame only: the stacks keep their settings, so
    // turning the option back on brings the effect back.
    m_settings.qualitySSAO = CPostEffectGlobalParam::kQualityOff;
    m_settings.settingBloom = 0;
    m_block->SceneStage();
    EXPECT_FALSE(m_settings.IsOn(kSwitchSSAO));
    EXPECT_FALSE(m_settings.IsOn(kSwitchBloom));
    EXPECT_EQ(m_settings.GetSwitch(kSwitchSSAO), 1);
    EXPECT_EQ(m_settings.GetSwitch(kSwitchBloom), 1);
    m_settings.qualitySSAO = 1;
    m_settings.settingBloom = 1;
    m_block->SceneStage();
    EXPECT_TRUE(m_settings.IsOn(kSwitchSSAO));
    EXPECT_TRUE(m_settings.IsOn(kSwitchBloom));
}


// The effect-enable accessors read the per-frame snapshot, never the stacks: a base write made
// under a pushed level shows only once the level is back at 0 and the copy has run; the variant
// entry stays 0, and entries outside the tables are ignored.
TEST(RenderEffectEnables, TheSnapshotFollowsTheLevelInForceOnlyAtTheCopy) {
    CPostEffectGlobalParam own;
    SetPostEffectSettings(&own);
    ResetRenderSettings(own);
    EXPECT_EQ(IsRenderEffectEnabled(0), 0);  // every stack byte is 1, but nothing was copied yet
    own.UpdateEffectiveSwitches();
    for (int32_t e = 0; e < 11; ++e) EXPECT_EQ(IsRenderEffectEnabled(e), 1) << e;

    ASSERT_TRUE(own.PushRenderEffectLevel());
    SetRenderEffectBaseEnable(kSwitchBloom, 0);
    EXPECT_EQ(own.GetBaseSwitch(kSwitchBloom), 0);
    EXPECT_EQ(own.GetSwitch(kSwitchBloom), 1);
    own.UpdateEffectiveSwitches();
    EXPECT_EQ(IsRenderEffectEnabled(kSwitchBloom), 1);
    own.PopRenderEffectLevel();
    EXPECT_EQ(IsRenderEffectEnabled(kSwitchBloom), 1);  // until the next copy
    own.UpdateEffectiveSwitches();
    EXPECT_EQ(IsRenderEffectEnabled(kSwitchBloom), 0);

    uint8_t stacks[kPostEffectSwitchCount][4];
    std::memcpy(stacks, own.switchStacks, sizeof stacks);
    SetRenderEffectBaseEnable(11, 0);
    SetRenderEffectBaseEnable(-1, 0);
    EXPECT_EQ(std::memcmp(stacks, own.switchStacks, sizeof stacks), 0);
    EXPECT_EQ(own.effectVariant, 0);
    EXPECT_EQ(IsRenderEffectEnabled(12), 0);
    EXPECT_EQ(IsRenderEffectEnabled(-3), 0);
    EXPECT_EQ(GetRenderEffectVariant(), 0);
    EXPECT_EQ(IsRenderEffectEnabled(11), 0);
    SetPostEffectSettings(nullptr);
}

// The menu pattern on the process record: raise the level, clear it, turn anti-aliasing and bloom
// back on, lower it again. Writes reach the table at once and the snapshot only at the copy.
TEST(RenderEffectEnables, ARaisedClearedLevelKeepsOnlyWhatItTurnsBackOn) {
    CPostEffectGlobalParam own;
    SetPostEffectSettings(&own);
    own.UpdateEffectiveSwitches();
    ASSERT_TRUE(PushRenderEffectLevel());
    ClearRenderEffectLevel();
    SetRenderEffectEnable(kSwitchAA, 1);
    SetRenderEffectEnable(kSwitchBloom, 1);
    SetRenderEffectEnable(kPostEffectSwitchCount, 1);  // ignored
    EXPECT_EQ(IsRenderEffectEnabled(kSwitchSSAO), 1);  // the snapshot waits for the copy
    own.UpdateEffectiveSwitches();
    for (int32_t e = 0; e < 11; ++e) EXPECT_EQ(IsRenderEffectEnabled(e), e == kSwitchAA || e == kSwitchBloom) << e;
    PopRenderEffectLevel();
    PopRenderEffectLevel();  // at 0 nothing happens
    EXPECT_EQ(own.switchDepth, 0u);
    own.UpdateEffectiveSwitches();
    for (int32_t e = 0; e < 11; ++e) EXPECT_EQ(IsRenderEffectEnabled(e), 1) << e;
    SetPostEffectSettings(nullptr);
}

}  // namespace
}  // namespace varo

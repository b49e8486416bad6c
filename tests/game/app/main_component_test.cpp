// The model draw list's start-up values, its hook table limit and which priorities a stage draws;
// the main component's frame start (the warning-box input skip) and its named light events.
#include "game/app/main_component_draw.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/input/keyboard.h"
#include "engine/light/light_data.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/runtime/error_code.h"
#include "game/app/main_component.h"
#include "tests/support/error_capture.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

void HookA(varo::CDrawContext*) {}
void HookB(varo::CDrawContext*) {}

TEST(ModelDrawList, StartUpValuesAndNinthHookDropped) {
    MODEL_DRAW_LIST list;
    SetUpModelDrawList(&list);
    EXPECT_EQ(list.allocatorId, 3);
    EXPECT_EQ(list.passHashes[2], "PreDraw"_h);
    EXPECT_EQ(list.instancePassHashes[1][1], "InstanceDepthIndirect"_h);
    EXPECT_EQ(list.values[5], 16);
    EXPECT_EQ(list.passFlags[0], 1);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(AddModelDrawSetupHook(&list, i == 0 ? &HookA : &HookB));
    EXPECT_FALSE(AddModelDrawSetupHook(&list, &HookA));
    EXPECT_EQ(list.hookCount, 8);
    EXPECT_EQ(list.hooks[0], &HookA);
    EXPECT_EQ(list.hooks[7], &HookB);
}

TEST(ModelDrawList, StagePriorities) {
    const uint64_t all = ~0ull;
    const uint64_t preDrawMask = all & ~((0xFull << 16) | (1ull << 22));
    const DRAW_STAGE_REQUEST preDraw = {nullptr, 2, 0, 25, preDrawMask, 0, 1};
    EXPECT_TRUE(StageDrawsPriority(preDraw, 15));
    EXPECT_FALSE(StageDrawsPriority(preDraw, 16));
    EXPECT_FALSE(StageDrawsPriority(preDraw, 22));
    EXPECT_FALSE(StageDrawsPriority(preDraw, 25));  // the end is not drawn
    const DRAW_STAGE_REQUEST last = {nullptr, 0, 60, 64, 0, 0, 0};
    EXPECT_TRUE(StageDrawsPriority(last, 63));  // bit 63 always counts as set
    EXPECT_FALSE(StageDrawsPriority(last, 62));
}

TEST(ModelDrawList, StageWithoutRegisteredModelsIsDropped) {
    GetModelDrawList().nodeCount = 0;
    EXPECT_FALSE(QueueDrawStage({nullptr, 0, 0, 2, ~0ull, 0, 1}));
}

}  // namespace
}  // namespace vesk

// ---- The main component's frame start and its named light events ----

namespace vesk {
namespace {
using varo::operator""_h;

TEST(MainComponentFrameStart, AShownWarningMakesTheInputControlsSkipOneUpdate) {
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope areas{&allocator, {varo::kAreaConstant, 36}};
    ASSERT_TRUE(varo::CreateInputCtrlList(4));
    varo::INPUT_CMD_INFO command{};  // no condition: on whenever the control is evaluated
    command.actionHash = "CMD_ENTER"_h;
    varo::CResInputCtrl mapping;
    ASSERT_TRUE(mapping.SetData({"MENU"_h, 0, 0, 1, &command}));
    varo::CInputCtrl* control = varo::GetInputCtrlList().Insert(36, "MENU"_h, &mapping);
    ASSERT_NE(control, nullptr);
    control->SetEnabled(true);
    CMainComponent main;
    varo::test::ErrorCapture errors;
    varo::ShowErrorCodeWarning("ErrorCode_Env_ControllerDisconnect"_h);
    ASSERT_TRUE(varo::IsErrorWarningShown());

    // The frame after the box: the controls are not evaluated.
    main.UpdatePhase01();
    EXPECT_FALSE(varo::IsErrorWarningShown());
    EXPECT_FALSE(control->IsActionOn("CMD_ENTER"_h));
    main.UpdatePhase01();  // the next frame evaluates again
    EXPECT_TRUE(control->IsActionOn("CMD_ENTER"_h));
    varo::ReleaseInputCtrlList();
    mapping.Release();
}

TEST(MainComponentEvents, NamedLightEventsBlendIntoThePipelinesLightData) {
    varo::CRenderPipeline pipeline;
    varo::CLightData base, current, source;
    base.m_params.mapWindSpeed = 1.0f;
    current.m_params.mapWindSpeed = 9.0f;
    source.m_params.mapWindSpeed = 3.0f;
    source.m_params.fog.fogRayleighColorP20.x = 0.25f;
    source.m_lensFlare.flare_fade = 0.125f;
    pipeline.m_baseLightData = &base;
    pipeline.m_lightData = &current;
    CMainComponent main;
    main.m_pPipeline = &pipeline;

    float factor = 0.0f;
    void* args[2] = {&source, &factor};
    EXPECT_TRUE(main.OnMessage("updateMapLightParams"_h, args, 2, nullptr));
    EXPECT_EQ(current.m_params.mapWindSpeed, 9.0f);  // a factor of 0 changes nothing
    factor = 0.5f;
    EXPECT_TRUE(main.OnMessage("updateMapLightParams"_h, args, 2, nullptr));
    EXPECT_EQ(current.m_params.mapWindSpeed, 2.0f);  // from the default set toward the source
    factor = 1.0f;
    EXPECT_TRUE(main.OnMessage("updateFogParams"_h, args, 2, nullptr));
    EXPECT_EQ(current.m_params.fog.fogRayleighColorP20.x, 0.25f);
    factor = 0.0f;  // the lens flare is copied whatever the factor
    EXPECT_TRUE(main.OnMessage("updateLensFlareParams"_h, args, 2, nullptr));
    EXPECT_EQ(current.m_lensFlare.flare_fade, 0.125f);
    EXPECT_FALSE(main.OnMessage("uniBlockPropUpdate"_h, args, 2, nullptr));
    main.m_pPipeline = nullptr;
}

}  // namespace
}  // namespace vesk

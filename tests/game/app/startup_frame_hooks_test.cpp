// The game's frame hooks with the engine's light block: the end component snapshots the
// point-light pool before the end of phase 0x8 fills the block with the pool's view-list lights
// (enabled, kind 2, in activation order) in view space; the main list follows the texture
// filtering option.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/app/app_init.h"
#include "engine/light/point_light.h"
#include "engine/object/component.h"
#include "engine/object/property/system_global_param.h"
#include "engine/pipeline/frame_stage.h"
#include "engine/pipeline/model_draw_list.h"
#include "game/app/main_component.h"
#include "game/app/startup_wiring.h"
#include "tests/engine/pipeline/pipeline_test_support.h"
#include "tests/support/peek/engine/light/point_light_peek.h"
#include "tests/support/peek/engine/pipeline/model_draw_list_peek.h"

namespace vesk {
namespace {

class StartupFrameHooks : public varo::test::PipelineTest {
protected:
    StartupFrameHooks() { m_previousPool = varo::SetPointLightPool(&m_pool); }
    ~StartupFrameHooks() override {
        varo::SetFrameStageHooks({});
        varo::SetPointLightPool(m_previousPool);
        m_pool.Term();
    }

    void AddLight(float x, uint8_t kind, uint8_t enabled) {
        varo::POINT_LIGHT_DESC desc;
        desc.position[0] = x;
        desc.position[1] = 1.0f;
        desc.position[2] = 2.0f;
        desc.radius = 4.0f;
        desc.color[0] = 1.0f;
        desc.color[1] = 0.5f;
        desc.color[2] = 0.25f;
        desc.intensity = 2.0f;
        desc.kindMask = kind;
        desc.enabled = enabled;
        ASSERT_FALSE(m_pool.Alloc(desc).IsNone());
    }
    std::vector<float> LightBlockFloats() const {
        const varo::CUniformBlock* block = m_block->m_lightUniforms.current;
        std::vector<float> out(block->GetByteSize() / 4);
        std::memcpy(out.data(), block->GetDeviceBuffer()->GetBytes(), out.size() * 4);
        return out;
    }

    varo::PointLightPool m_pool;
    varo::PointLightPool* m_previousPool = nullptr;
};

TEST_F(StartupFrameHooks, TheEndComponentSnapshotsThePointLightsBeforeTheyAreWritten) {
    varo::SetAppGameHooks(GameStartupHooks());  // the main components' phase hooks
    ASSERT_TRUE(m_pool.Init(2));
    ASSERT_TRUE(varo::CreateDoubleBuffer(&m_block->m_lightUniforms, 2, m_pool.GetCapacity(),
                                         varo::CUniformBlock::kKindShaderResource, 32));
    m_block->m_view = varo::TMatrix44();
    for (int i = 0; i < 4; ++i) m_block->m_view.m[i][i] = 1.0f;
    AddLight(5.0f, varo::kPointLightViewList, 1);  // live only: no snapshot taken by the test

    varo::RunPipelineEndPhase(*m_block, varo::kPhase08);
    EXPECT_EQ(varo::PointLightPoolPeek::GetSnapshotIndexList(m_pool)[0].GetIndex(), 0u);
    EXPECT_EQ(LightBlockFloats()[0], 5.0f);  // the frame's own light reached the block
    varo::SetAppGameHooks({});
}

// The main list's sampler override follows the texture-filtering option, frame by frame.
TEST_F(StartupFrameHooks, TheMainListTakesTheTextureFilteringOptionEachFrame) {
    varo::SetAppGameHooks(GameStartupHooks());
    varo::CSystemGlobalParam& options = varo::GetSystemGlobalParam();
    const unsigned char saved = options.textureFiltering;
    for (const unsigned char option : {1, 2, 0, 3}) {
        options.textureFiltering = option;
        varo::GetFrameStageHooks().mainPhase8Before(*m_block);
        const auto* record = static_cast<const varo::SAMPLER_OVERRIDE_RECORD*>(
            varo::DrawObjectListPeek::GetCallbackUser(varo::GetMainDrawObjectList()));
        ASSERT_NE(record, nullptr);
        const varo::SAMPLER_OVERRIDE_RECORD expected = varo::GetTextureFilterOverride(option);
        EXPECT_EQ(record->filterBits, expected.filterBits) << int{option};
        EXPECT_EQ(record->enabled, expected.enabled) << int{option};
    }
    options.textureFiltering = saved;
    varo::SetAppGameHooks({});
}

TEST_F(StartupFrameHooks, PoolLightsReachTheLightBlockInViewSpace) {
    ASSERT_TRUE(m_pool.Init(3));
    ASSERT_TRUE(varo::CreateDoubleBuffer(&m_block->m_lightUniforms, 2, m_pool.GetCapacity(),
                                         varo::CUniformBlock::kKindShaderResource, 32));

    AddLight(10.0f, varo::kPointLightViewList, 1);
    AddLight(20.0f, varo::kPointLightViewList, 0);  // disabled
    AddLight(30.0f, varo::kPointLightModelBlock | varo::kPointLightViewList, 1);
    m_pool.Snapshot();
    m_block->m_view = varo::TMatrix44();
    for (int i = 0; i < 4; ++i) m_block->m_view.m[i][i] = 1.0f;
    m_block->m_view.m[0][3] = -10.0f;  // the camera 10 units along x

    varo::RunPipelineEndPhase(*m_block, varo::kPhase08);
    const std::vector<float> got = LightBlockFloats();
    ASSERT_EQ(got.size(), 24u);
    EXPECT_EQ(std::vector<float>(got.begin(), got.begin() + 16),
              (std::vector<float>{0, 1, 2, 4, 2, 1, 0.5f, 2, 20, 1, 2, 4, 2, 1, 0.5f, 2}));
    EXPECT_EQ(got[19], 0.0f);  // the third record is empty: no radius
    EXPECT_EQ(got[23], 0.0f);
}

}  // namespace
}  // namespace vesk

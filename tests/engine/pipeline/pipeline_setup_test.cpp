// Pipeline set-up: the pattern texture's ranks, and a set-up that stops at the view table when
// no display targets exist, leaving what it made for Release.
#include "engine/pipeline/pipeline_setup.h"

#include <gtest/gtest.h>

#include "tests/engine/pipeline/pipeline_test_support.h"

namespace varo {
namespace {

TEST(PipelineSetup, PatternTextureRanks) {
    uint8_t texels[16 * 16 * 4];
    BuildPatternTexture(texels);
    const uint8_t row0[8] = {5, 20, 127, 143, 12, 28, 135, 151};
    for (uint32_t x = 0; x < 8; ++x) {
        EXPECT_EQ(texels[x * 4], row0[x]) << x;
        EXPECT_EQ(texels[x * 4 + 3], row0[x]) << x;  // all four channels alike
    }
    uint32_t largest = 0;
    for (uint32_t i = 0; i < 256; ++i) largest = texels[i * 4] > largest ? texels[i * 4] : largest;
    EXPECT_EQ(largest, 250u);  // rank 255 is capped
}

class PipelineSetupDevice : public test::PipelineTest {};

TEST_F(PipelineSetupDevice, MissingDisplayTargetsFailSetupAndReleaseFreesEverything) {
    const uint32_t liveBefore = m_device.GetLiveCount();
    EXPECT_FALSE(SetupRenderPipeline(*m_block, nullptr));
    EXPECT_NE(m_block->m_frameUniforms.current, nullptr);
    EXPECT_TRUE(m_block->m_quadVertices.IsValid());
    EXPECT_EQ(m_block->m_quadVertices.GetVertexCount(), 4u);
    EXPECT_TRUE(m_block->m_luminanceBuffer.IsValid());
    EXPECT_EQ(m_block->m_effectSourceCapacity, kEffectSourceCapacity);
    EXPECT_NE(m_block->m_lensFlareQueries[1].nameHash, 0u);
    EXPECT_EQ(m_block->m_lensFlareQueries[1].nameHash, "lensflare1"_h);
    m_block->Release();
    EXPECT_EQ(m_block->m_effectSources, nullptr);
    EXPECT_EQ(m_block->m_frameUniforms.current, nullptr);
    GetCurrentLightData()->Detach();
    EXPECT_EQ(m_device.GetLiveCount(), liveBefore);
}

}  // namespace
}  // namespace varo

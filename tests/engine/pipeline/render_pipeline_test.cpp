// The pipeline block: start values, the per-frame override list, and the hand-over of the
// published values between the main thread and a draw worker.
#include "engine/pipeline/render_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/foundation/math.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/pipeline/main_stage.h"
#include "engine/render/res_texture.h"
#include "tests/engine/pipeline/pipeline_test_support.h"
#include "tests/support/peek/engine/pipeline/render_pipeline_peek.h"
#include "tools/texpack/texture_pack_writer.h"

namespace varo {
namespace {

using test::PipelineTest;

// Drives a pipeline block and the frame hand-over directly, then checks return codes, stored
// values and pointer identity. The override tests lend the block an array from their own stack,
// fill it through UpsertEffectSource, and let ApplyEffectSources or SceneStage consume it. The
// hand-over test runs a real worker thread against the publishing thread, with an atomic step
// counter fixing the order of reads and publishes. The pack test builds small texture packs in
// memory, stores them as boot packs and follows one pack's reference count until Release.
bool IsIdentity(const TMatrix44& m) {
    // The comparison is bytewise, so a matrix with -0.0 where the identity has 0.0 fails although
    // the two values compare equal.
    return std::memcmp(&m, &GetIdentityMatrix44(), sizeof(m)) == 0;
}

TEST(RenderPipelineBlock, StartValues) {
    auto block = std::make_unique<CRenderPipeline>();
    EXPECT_TRUE(IsIdentity(block->m_view) && IsIdentity(block->m_projection) &&
                IsIdentity(block->m_prevView) && IsIdentity(block->m_prevProjection));
    EXPECT_EQ(block->m_historyView, 17u);
    EXPECT_FLOAT_EQ(block->m_fovY, 0.7853982f);
    EXPECT_EQ(block->m_predicationSupported, 1);
    EXPECT_EQ(block->m_motionBlurLoopCount, 5u);
    EXPECT_FLOAT_EQ(block->m_lensFlare.m_sunDir[2], -0.005f);
    // The answer is 1 on a fresh block, not the 7 that was asked for; the 7 itself is kept in
    // m_screenCopyRequest.
    EXPECT_EQ(block->RequestScreenCopy(7), 1u);
    EXPECT_EQ(block->m_screenCopyRequest, 7u);
    EXPECT_EQ(&GetRenderPipeline(), &GetRenderPipeline());
}

TEST(RenderPipelineBlock, TextureIndexBeyondThePackIsStoredAsZeroExceptNoise) {
    // The temporary gives the block up here and the next line takes ownership again, so the
    // reference stays valid to the end of the test.
    CRenderPipeline& block = *std::make_unique<CRenderPipeline>().release();
    std::unique_ptr<CRenderPipeline> owner(&block);
    // With a count of 4 the valid indices are 0 to 3: 3 is kept and 4 turns into 0, while the
    // noise slot further down keeps its 4.
    block.SetTextureIndex(CRenderPipeline::kTexWater, 3, 4);
    EXPECT_EQ(block.GetTextureIndex(CRenderPipeline::kTexWater), 3);
    block.SetTextureIndex(CRenderPipeline::kTexWater, 4, 4);
    EXPECT_EQ(block.GetTextureIndex(CRenderPipeline::kTexWater), 0);
    block.SetTextureIndex(CRenderPipeline::kTexNoise1, 4, 4);
    EXPECT_EQ(block.GetTextureIndex(CRenderPipeline::kTexNoise1), 4);
}

class RenderPipelineOverrides : public PipelineTest {};

TEST_F(RenderPipelineOverrides, FullListRepeatsAndUnknownKinds) {
    EFFECT_SOURCE storage[kEffectSourceCapacity];
    m_block->m_effectSources = storage;
    m_block->m_effectSourceCapacity = kEffectSourceCapacity;

    EFFECT_SOURCE skipped = EFFECT_SOURCE::Float1("bloomSubLumAllow"_h, 0.9f);
    skipped.kind = 3;
    EXPECT_EQ(m_block->UpsertEffectSource(skipped), 1u);
    // Starts at 1 because the kind-3 entry already holds the first place; the names 1001 to 1015
    // differ from each other, so each one takes a new place.
    for (uint32_t i = 1; i < kEffectSourceCapacity; ++i)
        EXPECT_EQ(m_block->UpsertEffectSource(EFFECT_SOURCE::Float1(1000 + i, 1.0f)), 1u);
    EXPECT_EQ(m_block->UpsertEffectSource(EFFECT_SOURCE::Float1(5000, 1.0f)), 0u);  // seventeenth
    // Kind 3 is kept but never applied.
    const float before = ReadLightFloat(GetCurrentLightData(), "bloomSubLumAllow"_h, -1);
    m_block->ApplyEffectSources();
    // Applying empties the list, and the entry that was passed over goes with the rest, so an
    // override has to be set again for each frame.
    EXPECT_EQ(m_block->m_effectSourceCount, 0u);
    EXPECT_FLOAT_EQ(ReadLightFloat(GetCurrentLightData(), "bloomSubLumAllow"_h, -1), before);

    // Full again, but a repeated name replaces: the kind-3 entry becomes a float that applies.
    EXPECT_EQ(m_block->UpsertEffectSource(skipped), 1u);
    for (uint32_t i = 1; i < kEffectSourceCapacity; ++i)
        m_block->UpsertEffectSource(EFFECT_SOURCE::Float1(1000 + i, 1.0f));
    EXPECT_EQ(m_block->UpsertEffectSource(EFFECT_SOURCE::Float1("bloomSubLumAllow"_h, 0.25f)), 1u);
    // The count is unchanged because the entry was replaced in its place; a name already in the
    // list is accepted even when no place is free.
    EXPECT_EQ(m_block->m_effectSourceCount, kEffectSourceCapacity);
    m_block->ApplyEffectSources();
    EXPECT_FLOAT_EQ(ReadLightFloat(GetCurrentLightData(), "bloomSubLumAllow"_h, -1), 0.25f);
    // The array dies with this test body while the block lives on in the fixture, so the block
    // must let go of it first.
    m_block->m_effectSources = nullptr;
}

TEST_F(RenderPipelineOverrides, OverrideSetAfterTheMainStageTakesEffectNextFrame) {
    EFFECT_SOURCE storage[kEffectSourceCapacity];
    m_block->m_effectSources = storage;
    m_block->m_effectSourceCapacity = kEffectSourceCapacity;
    SetLightFloats("vignetteRate", {1.0f});
    m_block->SceneStage();
    // Only queues the value: m_vignetteRate stays at the light data's 1.0 until the next
    // SceneStage applies the list and reads 0.5.
    m_block->UpsertEffectSource(EFFECT_SOURCE::Float1("vignetteRate"_h, 0.5f));
    EXPECT_FLOAT_EQ(m_block->m_vignetteRate, 1.0f);
    m_block->SceneStage();
    EXPECT_FLOAT_EQ(m_block->m_vignetteRate, 0.5f);
    m_block->m_effectSources = nullptr;
}

// The worker keeps reading the copy it took while the main thread writes and publishes the next
// frames; the main thread cannot overwrite that copy until the worker lets it go.
TEST(PipelineFrameHandOver, WorkerReadsTheFrameItTookWhileTheMainThreadMovesOn) {
    auto handOver = std::make_unique<PipelineFrameHandOver>();
    auto values = std::make_unique<PipelineFrameValues>();
    uint32_t slot = PipelineFrameHandOver::kNone;
    EXPECT_EQ(handOver->BeginRead(&slot), nullptr);  // nothing published yet
    // EndRead is called even though BeginRead gave nothing, so it has to accept the slot left by a
    // failed read.
    handOver->EndRead(slot);

    values->m_frameCount = 1;
    ASSERT_TRUE(handOver->Publish(*values));

    // Step 1 means the worker holds its copy, step 2 that the main thread has finished its
    // publishes. Without this order the worker could take frame 2, or release early and let the
    // refused publish succeed.
    std::atomic<int> step{0};
    std::atomic<uint32_t> seenFirst{0};
    std::atomic<uint32_t> seenLast{0};
    std::thread worker([&] {
        // The scope holds the copy until the lambda ends, which spans both reads.
        PipelineFrameReadScope read(*handOver);
        seenFirst = read.Get()->m_frameCount;
        step = 1;
        while (step.load() != 2) std::this_thread::yield();
        seenLast = read.Get()->m_frameCount;  // the main thread has published frame 2 meanwhile
    });
    while (step.load() != 1) std::this_thread::yield();
    values->m_frameCount = 2;
    EXPECT_TRUE(handOver->Publish(*values));  // the other copy
    values->m_frameCount = 3;
    EXPECT_FALSE(handOver->Publish(*values));  // would overwrite the worker's copy
    step = 2;
    // Joining must come before the next publish, since the worker's scope releases the copy of
    // frame 1 only when its lambda returns.
    worker.join();
    EXPECT_EQ(seenFirst.load(), 1u);
    EXPECT_EQ(seenLast.load(), 1u);
    EXPECT_TRUE(handOver->Publish(*values));  // released: frame 3 goes into it
    PipelineFrameReadScope read(*handOver);
    EXPECT_EQ(read.Get()->m_frameCount, 3u);
    // Publish was called four times but accepted three times; the refused call is not counted.
    EXPECT_EQ(varo::PipelineFrameHandOverPeek::GetPublishCount(*handOver), 3u);
}

// A loaded pack of 4x4 images named in order (name index = position).
std::unique_ptr<CResTexture> MakeNamedPack(std::initializer_list<const char*> names) {
    test::TexPackWriter w;
    for (const char* name : names) w.AddImage(name, 4, 4);
    const std::vector<uint8_t> image = w.Build();
    // The built image is a local vector, so its bytes are copied into allocator memory that can
    // outlive this function.
    void* data = AllocateFromAllocator(image.size(), 1, {16, 0});
    std::memcpy(data, image.data(), image.size());
    auto pack = std::make_unique<CResTexture>();
    // The buffer is freed here only when Setup refuses it; after a success it stays with the pack.
    // A failure still returns a pack, one that is not loaded, so callers check IsLoaded.
    if (!pack->Setup(1, data, static_cast<uint32_t>(image.size()))) FreeToAllocator(data, 1);
    return pack;
}

TEST_F(PipelineTest, BootPacksAreStoredOnceWithTheirTextureIndices) {
    using P = CRenderPipeline;
    auto chara = MakeNamedPack({"water_01", "edgeTone01", "other", "foot_01"});
    auto cubemap = MakeNamedPack({"cubemap_01r", "cubemap_01i"});
    auto flare = MakeNamedPack({"flare"});
    auto noise = MakeNamedPack({"noise02", "noise00"});
    auto later = MakeNamedPack({"edgeTone01"});
    CResTexture unloaded;
    ASSERT_TRUE(chara->IsLoaded() && noise->IsLoaded());

    // A null pack, an unloaded pack and an id equal to the count are each refused, and the slots
    // stay empty, so the real packs can still be stored afterwards.
    EXPECT_FALSE(m_block->StoreBootPack(P::kBootPackChara, nullptr));
    EXPECT_FALSE(m_block->StoreBootPack(P::kBootPackChara, &unloaded));
    EXPECT_FALSE(m_block->StoreBootPack(P::kBootPackCount, chara.get()));
    EXPECT_EQ(m_block->GetPack(P::kPackEdgeTone), nullptr);

    EXPECT_TRUE(m_block->StoreBootPack(P::kBootPackChara, chara.get()));
    EXPECT_TRUE(m_block->StoreBootPack(P::kBootPackCubemap, cubemap.get()));
    EXPECT_TRUE(m_block->StoreBootPack(P::kBootPackLensFlare, flare.get()));
    EXPECT_TRUE(m_block->StoreBootPack(P::kBootPackNoise, noise.get()));
    for (P::PackSlot slot : {P::kPackEdgeTone, P::kPackCharaGrad, P::kPackWater, P::kPackFoot})
        EXPECT_EQ(m_block->GetPack(slot), chara.get()) << slot;
    // One pack fills four slots and each slot holds its own reference.
    EXPECT_EQ(chara->GetRefCount(), 4u);
    EXPECT_EQ(m_block->GetPack(P::kPackCubemap), cubemap.get());
    EXPECT_EQ(m_block->GetPack(P::kPackLensFlare), flare.get());
    EXPECT_EQ(m_block->GetPack(P::kPackNoise), noise.get());
    EXPECT_EQ(m_block->GetPack(P::kPackVignette), nullptr);

    // An index is the name's position in its pack: "edgeTone01" is second and gives 1, "foot_01"
    // fourth and gives 3. A 0 can mean the first image or a missing name. The noise pack has two
    // images, so the missing one gives 2, just past the end.
    const struct {
        P::TextureIndexSlot slot;
        uint16_t index;
    } kExpected[] = {
        {P::kTexEdgeTone, 1}, {P::kTexCharaGrad, 0},  // missing: 0
        {P::kTexWater, 0},    {P::kTexFoot, 3},      {P::kTexCubemapI, 1}, {P::kTexCubemapR, 0},
        {P::kTexNoise0, 1},   {P::kTexNoise1, 2},  // missing noise keeps the lookup's answer
        {P::kTexNoise2, 0},
    };
    for (const auto& e : kExpected) EXPECT_EQ(m_block->GetTextureIndex(e.slot), e.index) << e.slot;

    // Only the first load counts.
    EXPECT_FALSE(m_block->StoreBootPack(P::kBootPackChara, later.get()));
    EXPECT_EQ(m_block->GetPack(P::kPackEdgeTone), chara.get());
    EXPECT_EQ(m_block->GetTextureIndex(P::kTexEdgeTone), 1);
    // The packs are locals that die before the fixture's block, so the block must drop its
    // references while they still exist.
    m_block->Release();
    EXPECT_EQ(chara->GetRefCount(), 0u);
}

}  // namespace
}  // namespace varo

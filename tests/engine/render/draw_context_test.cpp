// The draw context's uniform blocks: per-frame blocks rounded to 16-byte rows with the caller's
// bytes and zero padding, a full frame store answering null, slot binding with dirty masks, the
// direct per-stage forms and the frame reset that gives every block up.
#include "engine/render/draw/draw_context.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace varo {
namespace {

TEST(CDrawContext, AllocUniformBlockRoundsToRowsAndPadsWithZeros) {
    auto context = std::make_unique<CDrawContext>();
    context->SetFrameAreas(41, 42);
    // Exactly 20 readable bytes: a read past them fails under the address sanitizer.
    auto data = std::make_unique<uint8_t[]>(20);
    for (int i = 0; i < 20; ++i) data[i] = static_cast<uint8_t>(i + 1);
    CUniformBlock* block = context->AllocUniformBlock(20, data.get(), 0);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->IsValid());
    EXPECT_EQ(block->GetByteSize(), 32u);
    EXPECT_EQ(block->GetElementCount(), 2u);
    EXPECT_EQ(block->GetAllocatorId(), 41);
    const auto* bytes = static_cast<const uint8_t*>(block->GetBuffer());
    EXPECT_EQ(std::memcmp(bytes, data.get(), 20), 0);
    EXPECT_EQ(std::vector<uint8_t>(bytes + 20, bytes + 32), std::vector<uint8_t>(12, 0));
    EXPECT_EQ(varo::DrawContextPeek::GetLastUniformBlock(*context), block);

    // No data: zeros. Size 0: no block.
    CUniformBlock* zeros = context->AllocUniformBlock(16, nullptr, 0);
    ASSERT_NE(zeros, nullptr);
    EXPECT_NE(zeros, block);
    EXPECT_EQ(std::vector<uint8_t>(static_cast<const uint8_t*>(zeros->GetBuffer()),
                                   static_cast<const uint8_t*>(zeros->GetBuffer()) + 16),
              std::vector<uint8_t>(16, 0));
    EXPECT_EQ(context->AllocUniformBlock(0, data.get(), 0), nullptr);
    EXPECT_EQ(context->AllocUniformBlock(0xFFFFFFFFu, nullptr, 0), nullptr);  // larger than the store
    EXPECT_EQ(varo::DrawContextPeek::GetFrameBlockCount(*context), 2u);
}

TEST(CDrawContext, FullFrameStoreAnswersNullAndKeepsItsBlocks) {
    auto context = std::make_unique<CDrawContext>();
    const uint32_t value[4] = {0xA5A5A5A5u, 1, 2, 3};
    std::vector<CUniformBlock*> blocks;
    while (CUniformBlock* b = context->AllocUniformBlock(4, value, 0)) blocks.push_back(b);
    EXPECT_EQ(blocks.size(), CDrawContext::kFrameBlockCapacity);
    EXPECT_EQ(std::memcmp(blocks.front()->GetBuffer(), value, 4), 0);  // nothing was reused

    // Bytes run out before blocks do.
    context->ResetFrameState();
    const std::vector<uint8_t> big(CDrawContext::kFrameByteCapacity - 16, 7);
    ASSERT_NE(context->AllocUniformBlock(static_cast<uint32_t>(big.size()), big.data(), 0), nullptr);
    EXPECT_NE(context->AllocUniformBlock(16, value, 0), nullptr);
    EXPECT_EQ(context->AllocUniformBlock(1, value, 0), nullptr);
}

TEST(CDrawContext, SlotsRecordBindingsPerStage) {
    auto context = std::make_unique<CDrawContext>();
    const float a[4] = {1, 2, 3, 4};
    const float b[8] = {5, 6, 7, 8, 9, 10, 11, 12};
    CUniformBlock* blockA = context->AllocUniformBlock(sizeof a, a, 0);
    ASSERT_NE(blockA, nullptr);
    context->SetUniformBlock(CDrawContext::kStagePixel, 13, blockA);
    const CDrawContext::UniformBlockSlot* slot = context->GetUniformBlockSlot(CDrawContext::kStagePixel, 13);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->m_pBuffer, blockA->GetBuffer());
    EXPECT_EQ(slot->m_byteSize, 16u);
    EXPECT_EQ(context->GetUniformDirtyMask(CDrawContext::kStagePixel), 1u << 13);
    EXPECT_EQ(context->GetUniformDirtyMask(CDrawContext::kStageVertex), 0u);

    // Bad stages and slots bind nothing; a null block binds nothing.
    context->SetUniformBlock(3, 0, blockA);
    context->SetUniformBlock(CDrawContext::kStageVertex, 14, blockA);
    context->SetUniformBlock(CDrawContext::kStageVertex, 0, nullptr);
    EXPECT_EQ(context->GetUniformBlockSlot(3, 0), nullptr);
    EXPECT_EQ(context->GetUniformBlockSlot(0, 14), nullptr);
    EXPECT_EQ(context->GetUniformDirtyMask(CDrawContext::kStageVertex), 0u);

    // The direct forms: vertex, pixel and geometry stages.
    struct Row {
        CUniformBlock* (CDrawContext::*set)(uint32_t, uint32_t, const void*);
        uint32_t stage;
    };
    for (const Row& row : {Row{&CDrawContext::SetVertexUniformBlock, CDrawContext::kStageVertex},
                           Row{&CDrawContext::SetPixelUniformBlock, CDrawContext::kStagePixel},
                           Row{&CDrawContext::SetGeometryUniformBlock, CDrawContext::kStageGeometry}}) {
        CUniformBlock* made = (context.get()->*row.set)(2, sizeof b, b);
        ASSERT_NE(made, nullptr);
        const CDrawContext::UniformBlockSlot* s = context->GetUniformBlockSlot(row.stage, 2);
        EXPECT_EQ(s->m_pBuffer, made->GetBuffer()) << row.stage;
        EXPECT_EQ(s->m_byteSize, 32u);
        EXPECT_EQ(std::memcmp(s->m_pBuffer, b, sizeof b), 0);
        EXPECT_TRUE(context->GetUniformDirtyMask(row.stage) & (1u << 2));
    }
    // A failed block binds nothing.
    context->FailUniformBlocks(1);
    EXPECT_EQ(context->SetVertexUniformBlock(5, sizeof a, a), nullptr);
    EXPECT_EQ(context->GetUniformBlockSlot(CDrawContext::kStageVertex, 5)->m_pBuffer, nullptr);

    // The frame reset empties every slot and mask and gives up every block.
    const uint32_t frame = context->GetFrameNumber();
    context->ResetFrameState();
    EXPECT_EQ(context->GetFrameNumber(), frame + 1);
    EXPECT_EQ(context->GetUniformBlockSlot(CDrawContext::kStagePixel, 13)->m_pBuffer, nullptr);
    EXPECT_EQ(context->GetUniformDirtyMask(CDrawContext::kStagePixel), 0u);
    EXPECT_EQ(varo::DrawContextPeek::GetFrameBlockCount(*context), 0u);
    EXPECT_EQ(varo::DrawContextPeek::GetLastUniformBlock(*context), nullptr);
}

}  // namespace
}  // namespace varo

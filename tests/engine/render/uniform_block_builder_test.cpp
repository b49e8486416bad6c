// The reuse builder over frames: hits without upload, padded reads, reuse of the smallest free
// pooled buffer under a new key, growth when nothing fits, the seed, forced builds, collisions
// and a full size list. Contents are read back from the recording device.
#include "engine/render/uniform_block_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "tests/engine/render/render_test_support.h"
#include "tests/support/peek/engine/render/uniform_block_builder_peek.h"

namespace varo {
namespace {

using namespace plat::gfx;

// Each test gets its own builder, so keys, counters and pooled blocks start empty. Init is checked
// with EXPECT because gtest's fatal ASSERT macros cannot be used in a constructor.
class UniformBlockBuilderTest : public test::RenderDeviceTest {
protected:
    UniformBlockBuilderTest() { EXPECT_TRUE(m_builder.Init()); }
    ~UniformBlockBuilderTest() override { m_builder.Release(); }

    // `rows` rows of bytes all equal to `value`.
    std::vector<uint8_t> Rows(uint32_t rows, uint8_t value) { return std::vector<uint8_t>(rows * 16, value); }
    // Goes through the immediate context every time. The context is part of the key, so equal
    // bytes passed here give the same key unless `force` skips the reuse.
    CUniformBlock* Build(const std::vector<uint8_t>& bytes, bool force = false) {
        return m_builder.Build(bytes.data(), static_cast<uint32_t>(bytes.size()), &Immediate(), force);
    }
    // Reads the block's whole size, which is rounded up to 16-byte rows, so callers must pad what
    // they expect with zeros.
    static std::vector<uint8_t> Contents(const CUniformBlock* block) {
        const uint8_t* p = block->GetDeviceBuffer()->GetBytes();
        return std::vector<uint8_t>(p, p + block->GetByteSize());
    }

    CReuseUniformBlockBuilder m_builder;
};

TEST_F(UniformBlockBuilderTest, SameContentsInOneFrameMapOnce) {
    const auto a = Rows(4, 7);
    CUniformBlock* first = Build(a);
    ASSERT_NE(first, nullptr);
    CUniformBlock* second = Build(a);
    EXPECT_EQ(first, second);
    EXPECT_EQ(varo::ReuseUniformBlockBuilderPeek::GetUploadCount(m_builder), 1u);
    EXPECT_EQ(varo::ReuseUniformBlockBuilderPeek::GetCreateCount(m_builder), 1u);
    EXPECT_EQ(Contents(first), a);
    const BufferDesc& d = first->GetDeviceBuffer()->GetDesc();
    EXPECT_EQ(d.usage, Usage::kDynamic);
    EXPECT_EQ(d.bindFlags, bind::kConstantBuffer);
    EXPECT_EQ(first->GetAllocatorId(), 2);
    // Elements are 16-byte rows: 64 bytes make 4.
    EXPECT_EQ(first->GetElementCount(), 4u);
}

TEST_F(UniformBlockBuilderTest, TwentyBytesUploadTwoRowsReadingOnlyTwenty) {
    auto data = std::make_unique<uint8_t[]>(20);  // a read past 20 bytes trips the sanitizer
    for (int i = 0; i < 20; ++i) data[i] = static_cast<uint8_t>(i + 1);
    CUniformBlock* block = m_builder.Build(data.get(), 20, &Immediate(), false);
    ASSERT_NE(block, nullptr);
    // 20 bytes round up to two rows, 32 bytes, and the last 12 must read as zero.
    EXPECT_EQ(block->GetByteSize(), 32u);
    std::vector<uint8_t> expected(data.get(), data.get() + 20);
    expected.resize(32, 0);
    EXPECT_EQ(Contents(block), expected);
    // The key's seed is the low 32 bits of the context's address. It is rebuilt here so that the
    // lookup uses the same key as Build.
    const uint32_t seed = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&Immediate()));
    EXPECT_EQ(m_builder.FindBlock(CReuseUniformBlockBuilder::MakeKey(data.get(), 20, seed)), block);
    // With no bytes to hash, the key is the seed itself.
    EXPECT_EQ(CReuseUniformBlockBuilder::MakeKey(nullptr, 0, 0x1234), 0x1234u);
}

TEST_F(UniformBlockBuilderTest, LastFramesBlocksAreReusedAcrossFrames) {
    const auto a = Rows(4, 1), b = Rows(4, 2), c = Rows(3, 3), d = Rows(5, 4);
    CUniformBlock* blockA = Build(a);
    CUniformBlock* blockB = Build(b);
    ASSERT_NE(blockA, blockB);
    EXPECT_EQ(varo::ReuseUniformBlockBuilderPeek::GetPooledCount(m_builder), 2u);

    m_builder.BeginFrame();
    // Starting a frame frees both blocks but keeps their keys, which is why the next Build can
    // still find a's contents.
    EXPECT_EQ(m_builder.GetFreeCount(), 2);
    const uint32_t uploads = varo::ReuseUniformBlockBuilderPeek::GetUploadCount(m_builder);
    EXPECT_EQ(Build(a), blockA);  // kept contents: no upload
    EXPECT_EQ(varo::ReuseUniformBlockBuilderPeek::GetUploadCount(m_builder), uploads);
    EXPECT_EQ(m_builder.GetFreeCount(), 1);

    // 3 rows: the only free pooled block (b's, 4 rows) is refilled under the new key.
    const Buffer* bBuffer = blockB->GetDeviceBuffer();
    CUniformBlock* blockC = Build(c);
    ASSERT_NE(blockC, nullptr);
    EXPECT_EQ(blockC->GetDeviceBuffer(), bBuffer);
    EXPECT_EQ(varo::ReuseUniformBlockBuilderPeek::GetCreateCount(m_builder), 2u);
    const uint32_t seed = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&Immediate()));
    // The old key must go when the buffer is refilled, or a later build of b's bytes would hit a
    // block holding c's.
    EXPECT_EQ(m_builder.FindBlock(CReuseUniformBlockBuilder::MakeKey(b.data(), 64, seed)), nullptr);
    std::vector<uint8_t> expected = c;
    // c fills 48 of the 64 bytes; the last row must be zero, not b's leftover 2s.
    expected.resize(64, 0);
    EXPECT_EQ(Contents(blockC), expected);

    // 5 rows with nothing free that is large enough: a new buffer.
    m_builder.BeginFrame();
    // Building a and c first takes both pooled 64-byte blocks for this frame. d needs 80 bytes, so
    // the create count goes from 2 to 3.
    Build(a);
    Build(c);
    CUniformBlock* blockD = Build(d);
    EXPECT_EQ(varo::ReuseUniformBlockBuilderPeek::GetCreateCount(m_builder), 3u);
    EXPECT_EQ(Contents(blockD), d);
    EXPECT_EQ(varo::ReuseUniformBlockBuilderPeek::GetPooledCount(m_builder), 3u);
}

TEST_F(UniformBlockBuilderTest, TheSeedSeparatesContexts) {
    Context* deferred = nullptr;
    ASSERT_EQ(m_device.CreateDeferredContext(0, &deferred), Result::kOk);
    const auto a = Rows(1, 9);
    // Same bytes, different contexts: a shared block would let the immediate context use a buffer
    // whose contents are still waiting in the deferred list.
    CUniformBlock* onImmediate = Build(a);
    CUniformBlock* onDeferred = m_builder.Build(a.data(), 16, deferred, false);
    EXPECT_NE(onImmediate, onDeferred);
    // The deferred context's map reaches the buffer when its list runs.
    CommandList* list = nullptr;
    ASSERT_EQ(deferred->FinishCommandList(false, &list), Result::kOk);
    ASSERT_EQ(Immediate().ExecuteCommandList(list, false), Result::kOk);
    EXPECT_EQ(Contents(onDeferred), a);
    list->Release();
    deferred->Release();
}

TEST_F(UniformBlockBuilderTest, ForcedBuildReplacesAndReleasesTheOldBlock) {
    const auto a = Rows(2, 5);
    CUniformBlock* first = Build(a);
    Buffer* old = first->GetDeviceBuffer();
    // The extra reference keeps the old buffer alive after the builder drops it, so its count can
    // be read and its address cannot be given to the new buffer.
    old->AddRef();  // watch it
    CUniformBlock* forced = Build(a, true);
    ASSERT_NE(forced, nullptr);
    EXPECT_NE(forced->GetDeviceBuffer(), old);
    EXPECT_EQ(old->GetRefCount(), 1u);  // the builder let go of the replaced buffer
    // The forced block takes the old one's place in the pool; adding it beside the old one would
    // give 2.
    EXPECT_EQ(varo::ReuseUniformBlockBuilderPeek::GetPooledCount(m_builder), 1u);
    EXPECT_EQ(Contents(forced), a);
    old->Release();
}

TEST_F(UniformBlockBuilderTest, DeviceFailureLeavesNoTrace) {
    m_device.InjectCreateFailure(ObjectType::kBuffer, 1);
    EXPECT_EQ(Build(Rows(1, 1)), nullptr);
    EXPECT_EQ(m_builder.GetEntryCount(), 0u);
    EXPECT_EQ(varo::ReuseUniformBlockBuilderPeek::GetPooledCount(m_builder), 0u);
    // Retries the same bytes, so an entry left behind by the failed build would be found under
    // this key.
    EXPECT_NE(Build(Rows(1, 1)), nullptr);
}

TEST_F(UniformBlockBuilderTest, ReleaseGivesEveryBufferBack) {
    // Sizes cycle through 1, 2 and 3 rows and each fill value differs, so no build hits an earlier
    // key. No frame starts in between, so nothing becomes free for reuse either.
    for (uint8_t i = 0; i < 10; ++i) Build(Rows(1 + i % 3, i));
    // The fixture's destructor calls Release again, so it has to accept a builder that is already
    // released.
    m_builder.Release();
    EXPECT_EQ(Live(), 0u);
    EXPECT_EQ(m_builder.Build("x", 1, &Immediate(), false), nullptr);  // released: nothing
}

}  // namespace
}  // namespace varo

// GPU buffers and uniform blocks against the recording device: the creation table (usage, bind,
// misc, stride), contents read back, release-once rules, views of each kind, the double buffer
// and the write-discard map scope.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/render_buffer.h"
#include "engine/render/uniform_block.h"
#include "tests/engine/render/render_test_support.h"

namespace varo {
namespace {

using namespace plat::gfx;

// Runs the engine's buffer wrappers against a device that belongs to the test, then reads the
// device object's own description, bytes and reference count to see what was really made. Live()
// counts the objects still alive on that device, so a zero at the end shows that buffers and views
// were all given up. Wrappers are therefore released by hand before that check. Creation failures
// are armed on the device ahead of the call that should meet them.
class RenderBufferTest : public test::RenderDeviceTest {};

// Initial data makes a buffer immutable with no CPU access; null data makes it dynamic with CPU
// write access, since its contents must come later.
TEST_F(RenderBufferTest, VertexAndIndexBuffersFollowTheCreationRule) {
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    CIndexBuffer ib;
    // Six 16-bit indices take 6 * 2 = 12 bytes.
    ASSERT_TRUE(ib.Create(7, indices, 6, Format::kR16Uint));
    EXPECT_EQ(ib.GetIndexSize(), 2);
    EXPECT_EQ(ib.GetAllocatorId(), 7);
    const BufferDesc& d = ib.GetDeviceBuffer()->GetDesc();
    EXPECT_EQ(d.byteWidth, 12u);
    EXPECT_EQ(d.usage, Usage::kImmutable);
    EXPECT_EQ(d.bindFlags, bind::kIndexBuffer);
    EXPECT_EQ(d.cpuAccess, 0u);
    EXPECT_EQ(std::memcmp(ib.GetDeviceBuffer()->GetBytes(), indices, 12), 0);

    CIndexBuffer wide;  // any format other than R16_UINT gives 4-byte indices
    // Here 5 indices of 4 bytes give the 20 bytes checked below.
    ASSERT_TRUE(wide.Create(1, nullptr, 5, Format::kR32Uint));
    EXPECT_EQ(wide.GetIndexSize(), 4);
    EXPECT_EQ(wide.GetDeviceBuffer()->GetDesc().byteWidth, 20u);
    EXPECT_EQ(wide.GetDeviceBuffer()->GetDesc().usage, Usage::kDynamic);
    EXPECT_EQ(wide.GetDeviceBuffer()->GetDesc().cpuAccess, cpu_access::kWrite);

    CVertexBuffer vb;
    ASSERT_TRUE(vb.Create(3, nullptr, 24, 10));
    EXPECT_EQ(vb.GetDeviceBuffer()->GetDesc().byteWidth, 240u);
    EXPECT_EQ(vb.GetDeviceBuffer()->GetDesc().bindFlags, bind::kVertexBuffer);
    CVertexBuffer empty;
    // A size of zero makes no device object, so this wrapper needs no release before the count at
    // the end.
    EXPECT_FALSE(empty.Create(3, nullptr, 24, 0));
    EXPECT_FALSE(empty.IsValid());
    ib.Release();
    wide.Release();
    vb.Release();
    EXPECT_EQ(Live(), 0u);
}

TEST_F(RenderBufferTest, ReleaseGivesTheReferenceUpOnce) {
    CVertexBuffer vb;
    ASSERT_TRUE(vb.Create(1, nullptr, 16, 4));
    Buffer* buffer = vb.GetDeviceBuffer();
    // The count goes from 1 to 2. Without this reference the deferred release would drop the last
    // one, and the buffer could not be inspected afterwards.
    buffer->AddRef();  // a binding elsewhere holds its own reference
    vb.ReleaseDeferred();
    EXPECT_TRUE(vb.IsValid());  // the pointer stays for identity
    EXPECT_EQ(buffer->GetRefCount(), 1u);
    // Clears the kept pointer only. Dropping the reference again would take the count to 0 and
    // leave the test's own release below acting on a dead buffer.
    vb.Release();  // no second device release
    EXPECT_EQ(buffer->GetRefCount(), 1u);
    EXPECT_EQ(vb.GetDeviceBuffer(), nullptr);
    vb.Release();
    EXPECT_TRUE(vb.IsReleased());
    buffer->Release();
    EXPECT_EQ(Live(), 0u);
}

// A buffer made again after its release (a screen's quads set up each time it opens) is owned
// anew: its release gives it up; one made again while held gives the old one up first.
TEST_F(RenderBufferTest, ABufferMadeAgainIsReleasedAgain) {
    CVertexBuffer vb;
    ASSERT_TRUE(vb.Create(1, nullptr, 16, 4));
    vb.Release();
    ASSERT_TRUE(vb.Create(1, nullptr, 16, 4));
    // Create must clear the released mark. If it stayed set, the next Release would be taken for a
    // repeat and the new buffer would leak.
    EXPECT_FALSE(vb.IsReleased());
    // Made while the previous buffer is still held, so a count of 1 rather than 2 shows that the
    // old one went.
    ASSERT_TRUE(vb.Create(1, nullptr, 16, 4));
    EXPECT_EQ(Live(), 1u);
    vb.Release();
    CIndexBuffer ib;
    ASSERT_TRUE(ib.Create(1, nullptr, 6, Format::kR16Uint));
    ib.Release();
    ASSERT_TRUE(ib.Create(1, nullptr, 6, Format::kR16Uint));
    ib.Release();
    EXPECT_EQ(Live(), 0u);

    // The same for uniform blocks, structured (buffer and two views) and raw.
    CUniformBlock block;
    ASSERT_TRUE(block.Create(1, 4, CUniformBlock::kKindUnorderedAccess, nullptr, 16));
    block.Release();
    ASSERT_TRUE(block.Create(1, 4, CUniformBlock::kKindUnorderedAccess, nullptr, 16));
    EXPECT_FALSE(block.IsReleased());
    // The block held here has three objects: buffer, shader view and unordered view. Changing kind
    // must drop them all, or the old unordered view would show in the count.
    ASSERT_TRUE(block.Create(1, 4, CUniformBlock::kKindShaderResource, nullptr, 16));
    EXPECT_EQ(Live(), 2u);  // the last buffer and its one view
    block.Release();
    ASSERT_TRUE(block.CreateRaw(1, 8, CUniformBlock::kKindUnorderedAccess, nullptr));
    block.Release();
    EXPECT_EQ(Live(), 0u);
}

TEST_F(RenderBufferTest, UniformBlockKindsGetTheirBuffersAndViews) {
    // The first three fields choose the call to make; the rest are the description it must
    // produce.
    struct Row {
        uint8_t kind;
        bool raw;
        bool data;
        Usage usage;
        uint32_t bind;
        uint32_t misc;
        uint32_t stride;
        uint32_t cpu;
        uint32_t bytes;
    };
    // Three elements of 16 bytes give 48, while raw elements are 4 bytes and give 12. Kind 2 binds
    // as 136, which is kind 1's 8 plus 128, and raw adds 1 to either. Without data, kind 2 is
    // kDefault with no CPU access, unlike the dynamic kinds 0 and 1.
    const Row rows[] = {
        {0, false, true, Usage::kImmutable, 4, 0, 0, 0, 48},
        {0, false, false, Usage::kDynamic, 4, 0, 0, cpu_access::kWrite, 48},
        {1, false, false, Usage::kDynamic, 8, 64, 16, cpu_access::kWrite, 48},
        {2, false, false, Usage::kDefault, 136, 64, 16, 0, 48},
        {1, true, true, Usage::kImmutable, 9, 48, 0, 0, 12},
        {2, true, false, Usage::kDefault, 137, 48, 0, 0, 12},
    };
    uint8_t content[48];
    // The largest value is 47 * 3 = 141, which fits a byte, so all 48 differ and a shifted copy
    // cannot pass.
    for (int i = 0; i < 48; ++i) content[i] = static_cast<uint8_t>(i * 3);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << int(row.kind) << " raw " << row.raw << " data " << row.data);
        CUniformBlock block;
        const void* data = row.data ? content : nullptr;
        ASSERT_TRUE(row.raw ? block.CreateRaw(5, 3, row.kind, data) : block.Create(5, 3, row.kind, data, 16));
        EXPECT_TRUE(block.IsValid());
        const BufferDesc& d = block.GetDeviceBuffer()->GetDesc();
        EXPECT_EQ(d.usage, row.usage);
        EXPECT_EQ(d.bindFlags, row.bind);
        EXPECT_EQ(d.miscFlags, row.misc);
        EXPECT_EQ(d.structureStride, row.stride);
        EXPECT_EQ(d.cpuAccess, row.cpu);
        EXPECT_EQ(d.byteWidth, row.bytes);
        EXPECT_EQ(block.GetByteSize(), row.bytes);
        EXPECT_EQ(block.IsRaw(), row.raw);
        EXPECT_EQ(block.GetShaderResourceView() != nullptr, row.kind >= 1);
        EXPECT_EQ(block.GetUnorderedAccessView() != nullptr, row.kind == 2);
        if (row.kind >= 1) {
            const ViewDesc& v = block.GetShaderResourceView()->GetDesc();
            // A raw view reads 32-bit words, so 12 bytes are 3 elements. A structured view has no
            // format and relies on the buffer's stride.
            EXPECT_EQ(v.format, row.raw ? Format::kR32Uint : Format::kUnknown);
            EXPECT_EQ(v.elementCount, 3u);
        }
        if (row.data) {
            EXPECT_EQ(std::memcmp(block.GetDeviceBuffer()->GetBytes(), content, row.bytes), 0);
        }
        block.Release();
        // The repeated release must do nothing. Counting inside the loop ties a leak to its row.
        block.Release();
        EXPECT_EQ(Live(), 0u);
    }
}

TEST_F(RenderBufferTest, AFailedViewLeavesAnInvalidBlockThatStillReleasesAll) {
    CUniformBlock block;
    // Only the unordered view fails; the buffer and shader view are already made by then. Non-null
    // pointers therefore do not prove a usable block, and callers must ask IsValid.
    m_device.InjectCreateFailure(ObjectType::kUnorderedAccessView, 1);
    EXPECT_FALSE(block.Create(2, 4, CUniformBlock::kKindUnorderedAccess, nullptr, 16));
    EXPECT_NE(block.GetDeviceBuffer(), nullptr);
    EXPECT_NE(block.GetShaderResourceView(), nullptr);
    EXPECT_FALSE(block.IsValid());
    block.Release();
    EXPECT_EQ(Live(), 0u);

    CUniformBlock odd;  // a kind beyond 2 is never valid
    EXPECT_FALSE(odd.Create(2, 4, 3, nullptr, 16));
    EXPECT_FALSE(odd.IsValid());
}

TEST_F(RenderBufferTest, DoubleBufferIsAllOrNothing) {
    DoubleUniformBlock pair;
    ASSERT_TRUE(CreateDoubleBuffer(&pair, 2, 8, CUniformBlock::kKindShaderResource, 16));
    EXPECT_EQ(pair.current, &pair.blocks[0]);
    // Flip moves only the pointer. Both blocks stay alive, so each is released by itself below.
    pair.Flip();
    EXPECT_EQ(pair.current, &pair.blocks[1]);
    pair.blocks[0].Release();
    pair.blocks[1].Release();

    DoubleUniformBlock failing;
    m_device.InjectCreateFailure(ObjectType::kShaderResourceView, 1);
    // Unlike a single block's Create, a failed pair cleans up after itself: the count is zero
    // without any release by the test.
    EXPECT_FALSE(CreateDoubleBuffer(&failing, 2, 8, CUniformBlock::kKindShaderResource, 16));
    EXPECT_EQ(failing.current, nullptr);
    EXPECT_EQ(Live(), 0u);
}

TEST_F(RenderBufferTest, MapScopeWritesAndUnmapsOnTheImmediateContext) {
    CUniformBlock block;
    // No initial data, so the buffer is dynamic and can be mapped for writing.
    ASSERT_TRUE(block.Create(2, 1, CUniformBlock::kKindConstant, nullptr, 16));
    {
        // A null context selects the immediate one. The inner braces end the scope, and with it
        // the mapping, before the bytes are read back.
        MapBufferScope scope(&block, nullptr);
        ASSERT_TRUE(MapBufferWriteDiscard(&scope));
        EXPECT_EQ(scope.context, &Immediate());
        // Fills all 16 bytes, as a write-discard map does not keep the old contents; byte 15 below
        // is the last one.
        std::memset(scope.write, 0xAB, 16);
    }
    EXPECT_EQ(block.GetDeviceBuffer()->GetBytes()[15], 0xAB);
    CUniformBlock none;
    // A block that was never created has nothing to map, so the call fails and scope.write must
    // not be used.
    MapBufferScope empty(&none, nullptr);
    EXPECT_FALSE(MapBufferWriteDiscard(&empty));
    block.Release();
}

}  // namespace
}  // namespace varo

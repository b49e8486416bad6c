// Shader holders and the vertex formats' input-layout cache on the recording device: holders made
// and released, refused code leaving no holder, the element descriptions, one layout per shader
// number, and a format of more than 16 elements refused.
#include <gtest/gtest.h>

#include "engine/render/device/render_device.h"
#include "engine/render/shader_holder.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/shader_blob_writer.h"
#include "tests/support/peek/engine/render/shader_holder_peek.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

using plat::gfx::Format;
using plat::gfx::Stage;

// Semantic codes for the first field of a VERTEX_ELEMENT. FillInputElement turns 10 into the name
// "TEXCOORD" with semantic index 0.
constexpr uint8_t kPosition = 1, kNormal = 2, kTexcoord0 = 10;

class ShaderHolder : public ::testing::Test {
protected:
    // The create functions take no device argument, so the device has to be registered before a
    // test makes a holder or a layout.
    void SetUp() override { SetRenderDeviceObjects({&device, device.GetImmediateContext(), nullptr}); }
    void TearDown() override { SetRenderDeviceObjects({}); }
    static std::vector<uint8_t> VertexBlob() {
        return plat::gfx::ShaderBlobWriter(Stage::kVertex, "vs")
            .Input("POSITION")
            .Input("NORMAL")
            .Input("TEXCOORD")
            .Build();
    }

    test::TestAllocator alloc{"SHADER"};
    // Declared after alloc and so destroyed before it: the table stops pointing at the allocator
    // while that still exists.
    test::AllocatorTableScope areas{&alloc, {9}};
    plat::gfx::Device device;
};

TEST_F(ShaderHolder, HoldersAreMadeForTheirStageOnly) {
    const std::vector<uint8_t> vs = VertexBlob();
    SHADER_HOLDER* holder = nullptr;
    ASSERT_TRUE(CreateVertexShaderObject(vs.data(), static_cast<uint32_t>(vs.size()), &holder));
    ASSERT_NE(holder, nullptr);
    EXPECT_NE(holder->shader, nullptr);
    ReleaseVertexShaderObject(holder);

    // Starts as a non-null junk pointer, so the null check below proves that a refused creation
    // writes its output and does not merely leave it alone.
    SHADER_HOLDER* wrong = reinterpret_cast<SHADER_HOLDER*>(1);
    EXPECT_FALSE(
        CreatePixelShaderObject(vs.data(), static_cast<uint32_t>(vs.size()), &wrong));  // a vertex blob
    EXPECT_EQ(wrong, nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), 0u);  // the holder of the refused shader is freed
}

TEST_F(ShaderHolder, ElementsBecomeDescriptionsAndLayoutsAreCachedPerShader) {
    // Two vertex streams: position and normal share slot 0, the normal at byte 12 behind three
    // 4-byte floats, and the texture coordinate starts again at offset 0 in slot 1.
    const VERTEX_ELEMENT elements[3] = {
        {kPosition, 0, 0, 0, static_cast<uint32_t>(Format::kR32G32B32Float)},
        {kNormal, 12, 0, 0, static_cast<uint32_t>(Format::kR32G32B32Float)},
        {kTexcoord0, 0, 1, 0, static_cast<uint32_t>(Format::kR32G32Float)},
    };
    plat::gfx::InputElementDesc desc;
    FillInputElement(elements[2], &desc);
    EXPECT_STREQ(desc.semantic, "TEXCOORD");
    EXPECT_EQ(desc.semanticIndex, 0u);
    EXPECT_EQ(desc.inputSlot, 1u);
    EXPECT_EQ(desc.alignedOffset, 0u);
    EXPECT_FALSE(desc.perInstance);
    EXPECT_EQ(desc.stepRate, 0u);

    VertexFormat format;
    // The last argument sizes the layout cache. With 2, shader numbers 0 and 1 have an entry and
    // number 2 is refused below, even with a good blob.
    ASSERT_TRUE(format.Setup(elements, 3, 2));
    const std::vector<uint8_t> vs = VertexBlob();
    ASSERT_TRUE(format.GetInputLayout(vs.data(), static_cast<uint32_t>(vs.size()), 1));
    plat::gfx::InputLayout* first = format.GetCachedLayout(1);
    ASSERT_NE(first, nullptr);
    // A null blob of 0 bytes could not produce a layout, so success here can only come from the
    // entry stored for shader 1.
    EXPECT_TRUE(format.GetInputLayout(nullptr, 0, 1));  // cached: nothing is created
    EXPECT_EQ(format.GetCachedLayout(1), first);
    EXPECT_EQ(format.GetCachedLayout(0), nullptr);
    EXPECT_FALSE(format.GetInputLayout(vs.data(), static_cast<uint32_t>(vs.size()), 2));  // beyond the cache
    // Releasing the layouts also drops the elements and the cache itself, so the format needs a
    // new Setup before further use.
    format.ReleaseInputLayouts();
    EXPECT_EQ(format.GetElementCount(), 0u);
    EXPECT_EQ(varo::VertexFormatPeek::GetCacheCount(format), 0u);
}

TEST_F(ShaderHolder, AFormatOfMoreThanSixteenElementsIsRefused) {
    VERTEX_ELEMENT elements[17] = {};
    // All entries repeat one semantic with format 0. Setup takes 16 of them below, so the count
    // alone decides the refusal and the elements themselves are not checked here.
    for (uint8_t i = 0; i < 17; ++i) elements[i] = {kPosition, static_cast<uint8_t>(i * 4), 0, 0, 0};
    VertexFormat format;
    EXPECT_FALSE(format.Setup(elements, 17, 1));
    EXPECT_EQ(format.GetElementCount(), 0u);
    // The refused call left the format empty, and the same object can still be set up.
    EXPECT_TRUE(format.Setup(elements, 16, 1));
}

}  // namespace
}  // namespace varo

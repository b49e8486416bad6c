// The Vulkan device draws: pixels read back from lavapipe (or the machine's GPU) with the
// validation layers on. Exact where the arithmetic is exact (clears, flat colours, point
// sampling, counts), within one step of 255 where blending rounds.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "tests/platform/gfx/vulkan_test_support.h"

namespace plat::gfx::vktest {
namespace {

// Draws small scenes through the device, copies the target back to the CPU and compares single
// pixels with colours worked out by hand. Two fixtures supply the pipelines: one draws coloured
// vertices moved by an offset in a constant buffer, the other a textured quad whose mip level
// comes from a constant buffer. Their SetUp builds the shaders, input layout and default buffers,
// and each test makes its own target, issues work on the immediate context or on deferred ones,
// and then reads back. Context state carries over from one draw to the next within a test, so a
// test either binds the full set again or relies on what the last draw left bound. Backend
// counters are read before and after draws where the pixels alone could not show how the work was
// done.
const uint32_t kColorVert[] =
#include "color_vert.inc"
    ;
const uint32_t kColorFrag[] =
#include "color_frag.inc"
    ;
const uint32_t kTexturedVert[] =
#include "textured_vert.inc"
    ;
const uint32_t kTexturedFrag[] =
#include "textured_frag.inc"
    ;
const uint32_t kSquaresComp[] =
#include "squares_comp.inc"
    ;

// Seven packed floats, 28 bytes, so the colour starts at byte 12. The input layout in SetUp and
// the strides passed with the vertex buffers depend on this order.
struct ColorVertex {
    float x, y, z;
    float r, g, b, a;
};

struct Color {
    float r, g, b, a;
};

// Describes the colour vertex shader in the blob's header. The two inputs and the 16-byte constant
// buffer at slot 0 must agree with the module in the payload, because CreateShader refuses a
// header that differs from it; the last test breaks this agreement piece by piece.
ShaderBlobWriter ColorVertexBlob() {
    return ShaderBlobWriter(Stage::kVertex, "color_vs")
        .Input("POSITION", 0, 3)
        .Input("COLOR", 0, 4)
        .ConstantBuffer(0, 16)
        .Payload(SpirvBytes(kColorVert));
}

// Compares the four 8-bit channels one by one, so a carry between channels cannot hide a large
// error: 0x0100 and 0x00FF differ by 1 as words, but their low channels differ by 255 and the
// result is false. The tolerance applies to each channel on its own.
bool Near(uint32_t got, uint32_t want, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        // Both channels become signed ints before the subtraction; in unsigned arithmetic 127 -
        // 128 would wrap to a huge value instead of giving -1.
        const int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

// Fixture for draws with one colour per vertex. The shaders, layout and zero offset are made once
// per test and put on a context by Bind, which takes the context as a parameter so that worker
// threads can use it on their deferred contexts.
class VulkanDraw : public VulkanDeviceTest {
protected:
    void SetUp() override {
        VulkanDeviceTest::SetUp();
        // A fatal assertion returns only from the function it fails in, so after a failure in the
        // base SetUp control still comes back here. Without this check the calls below would run
        // on a half-made fixture.
        if (HasFatalFailure()) return;
        // The blob is kept in a local because it is needed twice: for the shader, and for the
        // input layout, which is created against the same bytes.
        const std::vector<uint8_t> vsBlob = ColorVertexBlob().Build();
        ASSERT_EQ(D().CreateShader(Stage::kVertex, vsBlob.data(), vsBlob.size(), m_vs.Out()), Result::kOk);
        m_ps.Reset();
        // MakeShader returns a raw pointer. It is checked for null first and then written into the
        // Ref through Out(), the same slot that a Create call would fill.
        Shader* ps = MakeShader(Stage::kPixel,
                                ShaderBlobWriter(Stage::kPixel, "color_ps").Payload(SpirvBytes(kColorFrag)));
        ASSERT_NE(ps, nullptr);
        *m_ps.Out() = ps;
        // The last number is the byte offset within ColorVertex: three position floats take 12
        // bytes, so the colour begins at 12.
        const InputElementDesc elements[] = {{"POSITION", 0, Format::kR32G32B32Float, 0, 0},
                                             {"COLOR", 0, Format::kR32G32B32A32Float, 0, 12}};
        ASSERT_EQ(D().CreateInputLayout(elements, 2, vsBlob.data(), vsBlob.size(), m_layout.Out()),
                  Result::kOk);
        // The zero offset that Bind falls back to when a test passes none, which leaves quads
        // exactly where their vertices say.
        m_offset = MakeOffset(D(), 0, 0, 0);
    }

    // Makes the 16-byte constant buffer that moves a draw in clip space; the fourth float pads it
    // to the size the shader's header declares. EXPECT is used because gtest's fatal assertions
    // need a function returning void, so after a failure the caller still receives a Ref.
    Ref<Buffer> MakeOffset(Device& device, float x, float y, float z) {
        const float words[4] = {x, y, z, 0};
        BufferDesc desc{16, Usage::kDefault, bind::kConstantBuffer, 0, 0, 0};
        SubresourceData data{words, 0, 0};
        Ref<Buffer> buffer;
        EXPECT_EQ(device.CreateBuffer(desc, &data, buffer.Out()), Result::kOk);
        return buffer;
    }

    // Two triangles covering the clip-space rectangle, wound clockwise on screen (or not).
    Ref<Buffer> Quad(float x0, float y0, float x1, float y1, float z, Color c, bool clockwise = true) {
        // Each triangle starts on the top edge and goes clockwise as seen with y up: top left, top
        // right, bottom left, then top right, bottom right, bottom left. This holds while x0 < x1
        // and y0 < y1; swapping one of these pairs in a call would turn the winding round.
        ColorVertex v[6] = {{x0, y1, z, c.r, c.g, c.b, c.a}, {x1, y1, z, c.r, c.g, c.b, c.a},
                            {x0, y0, z, c.r, c.g, c.b, c.a}, {x1, y1, z, c.r, c.g, c.b, c.a},
                            {x1, y0, z, c.r, c.g, c.b, c.a}, {x0, y0, z, c.r, c.g, c.b, c.a}};
        // Exchanging the last two corners reverses a triangle's winding without changing the area
        // it covers. Both triangles are turned, or half of the quad would still face the viewer.
        if (!clockwise) {
            std::swap(v[1], v[2]);
            std::swap(v[4], v[5]);
        }
        // An immutable buffer cannot be written after creation, so the vertices have to be handed
        // over here as initial data.
        BufferDesc desc{sizeof v, Usage::kImmutable, bind::kVertexBuffer, 0, 0, 0};
        SubresourceData data{v, 0, 0};
        Ref<Buffer> buffer;
        EXPECT_EQ(D().CreateBuffer(desc, &data, buffer.Out()), Result::kOk);
        return buffer;
    }

    // Binds what a coloured draw needs: target, viewport, shaders, layout, topology, vertices and
    // offset. The width and height must be the target's, or the pixel positions worked out in the
    // tests no longer hold. Blend, depth-stencil and predication state are left alone, so tests
    // set those separately and they stay in force across calls.
    void Bind(Context& c, RenderTargetView* target, DepthStencilView* depth, uint32_t w, uint32_t h,
              Buffer* vertices, Buffer* offset = nullptr) {
        c.SetRenderTargets(1, &target, depth);
        const Viewport viewport{0, 0, static_cast<float>(w), static_cast<float>(h), 0, 1};
        c.SetViewports(1, &viewport);
        c.SetShader(Stage::kVertex, m_vs.Get());
        c.SetShader(Stage::kPixel, m_ps.Get());
        c.SetInputLayout(m_layout.Get());
        c.SetTopology(Topology::kTriangleList);
        const uint32_t stride = sizeof(ColorVertex), zero = 0;
        c.SetVertexBuffers(0, 1, &vertices, &stride, &zero);
        // A missing offset binds the zero buffer rather than leaving the slot as it was. A test
        // that has moved one draw away can therefore call Bind again to bring the next one back.
        Buffer* cb = offset != nullptr ? offset : m_offset.Get();
        c.SetConstantBuffers(Stage::kVertex, 0, 1, &cb);
    }

    Ref<Shader> m_vs, m_ps;
    Ref<InputLayout> m_layout;
    Ref<Buffer> m_offset;
};

TEST_F(VulkanDraw, ClearWritesTheExactColourAndPresentingEndsTheFrame) {
    Target target = MakeTarget(8, 8);
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    ASSERT_EQ(C().ClearRenderTarget(target.view.Get(), color), Result::kOk);
    const std::vector<uint8_t> pixels = ReadBack(target.texture.Get());
    // Exactly 8 * 8 * 4 = 256 bytes means the rows come back without padding, which the pixel
    // lookups depend on when they are given only the width.
    ASSERT_EQ(pixels.size(), 8u * 8u * 4u);
    for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(Pixel(pixels, 8, i % 8, i / 8), Rgba(64, 128, 191)) << i;
    EXPECT_GT(D().GetBackendStats().framesSubmitted, 0u);
}

// A quad in the top-left quarter, wound clockwise on screen, shows there (y up in clip space,
// row 0 at the top); the same quad wound the other way is culled by the default rasterizer.
// Drawing the same state again builds no pipeline.
TEST_F(VulkanDraw, TriangleLandsWhereClipSpaceSaysAndBackFacesAreCulled) {
    // On 16 pixels the clip range -1 to 0 in x becomes columns 0 to 7, and 0 to 1 in y becomes
    // rows 0 to 7, since clip y = 1 is row 0 and clip y = 0 is the edge at 8.
    Target target = MakeTarget(16, 16);
    const float black[4] = {0, 0, 0, 1};
    C().ClearRenderTarget(target.view.Get(), black);
    Ref<Buffer> front = Quad(-1, 0, 0, 1, 0.5f, {1, 0, 0, 1});
    // The reversed quad lies in the top-right quarter, away from the red one, so if it were not
    // culled it would show as green on pixels that should be black.
    Ref<Buffer> back = Quad(0, 0, 1, 1, 0.5f, {0, 1, 0, 1}, false);
    Bind(C(), target.view.Get(), nullptr, 16, 16, front.Get());
    C().Draw(6, 0);
    // Taken after the first draw, so that draw's own pipeline is already counted. Between the two
    // draws only the vertex buffer changes, and that must not lead to another pipeline.
    const uint64_t built = D().GetBackendStats().pipelinesBuilt;
    Buffer* vb = back.Get();
    const uint32_t stride = sizeof(ColorVertex), zero = 0;
    C().SetVertexBuffers(0, 1, &vb, &stride, &zero);
    C().Draw(6, 0);
    EXPECT_EQ(D().GetBackendStats().pipelinesBuilt, built) << "the same state made a second pipeline";
    const std::vector<uint8_t> pixels = ReadBack(target.texture.Get());
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            // The whole target is compared, not a few probes, so a quad shifted by a single row or
            // column fails as surely as a missing one.
            const uint32_t want = x < 8 && y < 8 ? Rgba(255, 0, 0) : Rgba(0, 0, 0);
            ASSERT_EQ(Pixel(pixels, 16, x, y), want) << x << "," << y;
        }
    }
}

// A dynamic constant buffer rewritten (discard) between two draws of one frame gives each draw
// its own bytes; a dynamic vertex buffer appended to (no-overwrite) keeps what the first draw
// reads.
TEST_F(VulkanDraw, DynamicBuffersRewrittenBetweenDrawsFeedEachDrawItsOwnBytes) {
    Target target = MakeTarget(16, 16);
    const float black[4] = {0, 0, 0, 1};
    C().ClearRenderTarget(target.view.Get(), black);
    // Dynamic buffers with CPU write access can be mapped while the frame is being recorded. Both
    // are created without contents, so each must be written before the first draw that reads it.
    BufferDesc cbDesc{16, Usage::kDynamic, bind::kConstantBuffer, cpu_access::kWrite, 0, 0};
    Ref<Buffer> offset;
    ASSERT_EQ(D().CreateBuffer(cbDesc, nullptr, offset.Out()), Result::kOk);
    BufferDesc vbDesc{
        sizeof(ColorVertex) * 12, Usage::kDynamic, bind::kVertexBuffer, cpu_access::kWrite, 0, 0};
    Ref<Buffer> vertices;
    ASSERT_EQ(D().CreateBuffer(vbDesc, nullptr, vertices.Out()), Result::kOk);
    // Discard gives up the old contents, so all 16 bytes are written each time, not just x and y.
    // Draws issued earlier must keep the offset they were issued with.
    auto writeOffset = [&](float x, float y) {
        MappedSubresource mapped;
        ASSERT_EQ(C().Map(offset.Get(), 0, MapKind::kWriteDiscard, 0, &mapped), Result::kOk);
        const float words[4] = {x, y, 0, 0};
        std::memcpy(mapped.data, words, sizeof words);
        C().Unmap(offset.Get(), 0);
    };
    // The top-left quarter in red, then (appended) the same quarter in green.
    Ref<Buffer> redQuad = Quad(-1, 0, 0, 1, 0.5f, {1, 0, 0, 1});
    Ref<Buffer> greenQuad = Quad(-1, 0, 0, 1, 0.5f, {0, 1, 0, 1});
    // Copies the six vertices of a finished quad into the shared buffer, starting at vertex
    // `first`: with first = 6 the copy begins at byte 6 * 28 = 168. The caller picks the map kind,
    // since that decides whether the vertices already there survive.
    auto append = [&](Buffer* from, uint32_t first, MapKind kind) {
        MappedSubresource mapped;
        ASSERT_EQ(C().Map(vertices.Get(), 0, kind, 0, &mapped), Result::kOk);
        std::memcpy(static_cast<uint8_t*>(mapped.data) + first * sizeof(ColorVertex), from->GetBytes(0),
                    6 * sizeof(ColorVertex));
        C().Unmap(vertices.Get(), 0);
    };
    // The buffers are bound once, before any bytes are in them. The draws below have to follow
    // each rewrite without the buffers being bound again.
    Bind(C(), target.view.Get(), nullptr, 16, 16, vertices.Get(), offset.Get());
    append(redQuad.Get(), 0, MapKind::kWriteDiscard);
    writeOffset(0, 0);
    C().Draw(6, 0);  // top left, red
    // No-overwrite promises to leave alone what earlier draws may still read. Vertices 0 to 5
    // belong to the first draw, so the green quad goes to 6 to 11.
    append(greenQuad.Get(), 6, MapKind::kWriteNoOverwrite);
    writeOffset(1, 0);
    // Six vertices starting at vertex 6, the green quad. The x offset of 1 moves it from -1..0 to
    // 0..1, which is columns 8 to 15.
    C().Draw(6, 6);  // top right, green
    // Down by one unit as well, into rows 8 to 15. The draw after this reads vertices 0 to 5
    // again, so it comes out red only if the append kept them.
    writeOffset(1, -1);
    C().Draw(6, 0);  // bottom right, red
    const std::vector<uint8_t> pixels = ReadBack(target.texture.Get());
    // If the draws shared one set of constants, all three would land in the bottom-right quarter
    // and the top probes would be black. The last probe checks the quarter that no draw touches.
    EXPECT_EQ(Pixel(pixels, 16, 3, 3), Rgba(255, 0, 0));
    EXPECT_EQ(Pixel(pixels, 16, 12, 3), Rgba(0, 255, 0));
    EXPECT_EQ(Pixel(pixels, 16, 12, 12), Rgba(255, 0, 0));
    EXPECT_EQ(Pixel(pixels, 16, 3, 12), Rgba(0, 0, 0));
}

// Uses one depth-stencil texture twice: first for a depth test among three quads, then with depth
// off for a stencil mask. The second half clears the colour and the stencil again, but not the
// depth.
TEST_F(VulkanDraw, DepthTestKeepsTheNearerQuadAndStencilMasksTheSecondDraw) {
    Target target = MakeTarget(16, 16);
    TextureDesc depthDesc;
    depthDesc.width = depthDesc.height = 16;
    depthDesc.format = Format::kD24UnormS8Uint;
    depthDesc.bindFlags = bind::kDepthStencil;
    Ref<Texture> depthTexture;
    ASSERT_EQ(D().CreateTexture(depthDesc, nullptr, depthTexture.Out()), Result::kOk);
    Ref<DepthStencilView> dsv;
    ASSERT_EQ(D().CreateDepthStencilView(depthTexture.Get(), nullptr, dsv.Out()), Result::kOk);
    const float black[4] = {0, 0, 0, 1};
    C().ClearRenderTarget(target.view.Get(), black);
    // Depth 1 is the far end of the viewport's range, so the first quad at 0.2 passes whatever it
    // covers.
    C().ClearDepthStencil(dsv.Get(), clear_flags::kDepth | clear_flags::kStencil, 1.0f, 0);

    // Depth: red near, green far (refused by the test), blue nearer still over the left half.
    Ref<Buffer> nearQuad = Quad(-1, -1, 1, 1, 0.2f, {1, 0, 0, 1});
    // Drawn after the red quad, so with no depth test it would cover it. At 0.8 it lies behind the
    // stored 0.2 and must be refused.
    Ref<Buffer> farQuad = Quad(-1, -1, 1, 1, 0.8f, {0, 1, 0, 1});
    Ref<Buffer> nearer = Quad(-1, -1, 0, 1, 0.1f, {0, 0, 1, 1});
    // The default description is used unchanged; the expected colours need it to test and write
    // depth and to let the nearer value win.
    DepthStencilDesc less;
    Ref<DepthStencilState> lessState;
    ASSERT_EQ(D().CreateDepthStencilState(less, lessState.Out()), Result::kOk);
    Bind(C(), target.view.Get(), dsv.Get(), 16, 16, nearQuad.Get());
    C().SetDepthStencilState(lessState.Get(), 0);
    const uint32_t stride = sizeof(ColorVertex), zero = 0;
    for (Buffer* vb : {nearQuad.Get(), farQuad.Get(), nearer.Get()}) {
        C().SetVertexBuffers(0, 1, &vb, &stride, &zero);
        C().Draw(6, 0);
    }
    std::vector<uint8_t> pixels = ReadBack(target.texture.Get());
    // In the left half 0.1 beats the stored 0.2, giving blue. In the right half the green 0.8 lost
    // to 0.2, so red stays.
    EXPECT_EQ(Pixel(pixels, 16, 2, 8), Rgba(0, 0, 255));
    EXPECT_EQ(Pixel(pixels, 16, 12, 8), Rgba(255, 0, 0));

    // Stencil: the top half writes 1, then a full-screen draw passes only where it is 1.
    C().ClearRenderTarget(target.view.Get(), black);
    // The flags name the stencil alone, so the 1.0f has no effect and the depths of 0.1 and 0.2
    // stay in the texture.
    C().ClearDepthStencil(dsv.Get(), clear_flags::kStencil, 1.0f, 0);
    DepthStencilDesc write;
    // The depths left by the first half are nearer than the 0.5 of the quads below, so with the
    // depth test on, both would be refused before the stencil mattered.
    write.depthEnable = false;
    write.stencilEnable = true;
    // Replace stores the reference value given with SetDepthStencilState, which is 1 here. Both
    // faces get the same operation, so the winding of the quad makes no difference to the mask.
    write.front.passOp = write.back.passOp = StencilOp::kReplace;
    Ref<DepthStencilState> writeState;
    ASSERT_EQ(D().CreateDepthStencilState(write, writeState.Out()), Result::kOk);
    // Copied from the writing state, so it keeps depth off and stencil on. Only the comparison and
    // the pass operation change: pixels pass where the stencil equals the reference, and the mask
    // is kept as it is.
    DepthStencilDesc test = write;
    test.front.passOp = test.back.passOp = StencilOp::kKeep;
    test.front.func = test.back.func = Comparison::kEqual;
    Ref<DepthStencilState> testState;
    ASSERT_EQ(D().CreateDepthStencilState(test, testState.Out()), Result::kOk);
    // Black on a black target: this quad leaves no visible trace, and its effect is the 1 it
    // writes into the stencil of rows 0 to 7.
    Ref<Buffer> top = Quad(-1, 0, 1, 1, 0.5f, {0, 0, 0, 1});
    Ref<Buffer> all = Quad(-1, -1, 1, 1, 0.5f, {0, 1, 0, 1});
    Buffer* vb = top.Get();
    C().SetVertexBuffers(0, 1, &vb, &stride, &zero);
    C().SetDepthStencilState(writeState.Get(), 1);
    C().Draw(6, 0);
    vb = all.Get();
    C().SetVertexBuffers(0, 1, &vb, &stride, &zero);
    C().SetDepthStencilState(testState.Get(), 1);
    C().Draw(6, 0);
    pixels = ReadBack(target.texture.Get());
    // Row 3 has stencil 1, equal to the reference, and takes the green. Row 12 still has the
    // cleared 0 and stays black.
    EXPECT_EQ(Pixel(pixels, 16, 5, 3), Rgba(0, 255, 0));
    EXPECT_EQ(Pixel(pixels, 16, 5, 12), Rgba(0, 0, 0));
}

// Runs a table of blend states on one target. The destination colour comes from a clear and the
// source colour from a quad over the whole target, so one pixel is enough to judge each case.
TEST_F(VulkanDraw, EachBlendStateCombinesAsItsFactorsSay) {
    struct Case {
        const char* name;
        TargetBlendDesc blend;
        Color destination, source;
        float factor;
        uint32_t want;
    };
    // Sets the colour factors and operation and the write mask; the alpha factors and operation
    // keep their defaults. The expected values take these to pass the source alpha through: in
    // "add", source alpha 0 over destination alpha 1 gives 0, not 255.
    auto blend = [](Blend src, Blend dest, BlendOp op, uint8_t mask = 0x0F) {
        TargetBlendDesc t;
        t.enable = true;
        t.src = src;
        t.dest = dest;
        t.op = op;
        t.writeMask = mask;
        return t;
    };
    // Three different channels, so a swapped channel or a swapped operand shows up in the result.
    const Color grey{0.75f, 0.5f, 0.25f, 1.0f};
    // Worked values: "alpha" gives 0.5 * 1 + 0.5 * 0 = 0.5 in red, so 128. "subtract" is source
    // minus destination, 0.75 - 0.25 = 0.5, while "reverse subtract" is destination minus source,
    // 0.75 - 0.5 = 0.25, so 64. "multiply" gives 0.75 * 0.5 = 0.375, so 96. "red only" writes the
    // source's 0 into red and keeps the destination's other three channels, alpha included.
    const Case cases[] = {
        {"alpha",
         blend(Blend::kSrcAlpha, Blend::kInvSrcAlpha, BlendOp::kAdd),
         {0, 0, 1, 1},
         {1, 0, 0, 0.5f},
         1,
         Rgba(128, 0, 128, 128)},
        {"add",
         blend(Blend::kOne, Blend::kOne, BlendOp::kAdd),
         {0.25f, 0.25f, 0.25f, 1},
         {0.5f, 0.25f, 0, 0},
         1,
         Rgba(191, 128, 64, 0)},
        {"subtract",
         blend(Blend::kOne, Blend::kOne, BlendOp::kSubtract),
         {0.25f, 0.25f, 0.25f, 1},
         grey,
         1,
         Rgba(128, 64, 0, 255)},
        {"reverse subtract",
         blend(Blend::kOne, Blend::kOne, BlendOp::kRevSubtract),
         grey,
         {0.5f, 0.25f, 0, 0},
         1,
         Rgba(64, 64, 64, 0)},
        {"min",
         blend(Blend::kOne, Blend::kOne, BlendOp::kMin),
         grey,
         {0.5f, 0.75f, 0, 1},
         1,
         Rgba(128, 128, 0, 255)},
        {"max",
         blend(Blend::kOne, Blend::kOne, BlendOp::kMax),
         grey,
         {0.5f, 0.75f, 0, 1},
         1,
         Rgba(191, 191, 64, 255)},
        {"blend factor",
         blend(Blend::kBlendFactor, Blend::kZero, BlendOp::kAdd),
         {0, 0, 0, 0},
         {1, 1, 1, 1},
         0.5f,
         Rgba(128, 128, 128, 255)},
        {"multiply",
         blend(Blend::kDestColor, Blend::kZero, BlendOp::kAdd),
         grey,
         {0.5f, 0.5f, 0.5f, 1},
         1,
         Rgba(96, 64, 32, 255)},
        {"red only",
         blend(Blend::kOne, Blend::kZero, BlendOp::kAdd, 0x1),
         grey,
         {0, 1, 1, 0},
         1,
         Rgba(0, 128, 64, 255)},
    };
    Target target = MakeTarget(4, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlendDesc desc;
        desc.targets[0] = c.blend;
        Ref<BlendState> state;
        ASSERT_EQ(D().CreateBlendState(desc, state.Out()), Result::kOk);
        // The clear puts the destination colour in place and also wipes the result of the case
        // before, so the cases do not depend on their order.
        const float clear[4] = {c.destination.r, c.destination.g, c.destination.b, c.destination.a};
        C().ClearRenderTarget(target.view.Get(), clear);
        Ref<Buffer> quad = Quad(-1, -1, 1, 1, 0.5f, c.source);
        Bind(C(), target.view.Get(), nullptr, 4, 4, quad.Get());
        const float factor[4] = {c.factor, c.factor, c.factor, c.factor};
        // The factor matters to the "blend factor" case alone; the others do not name it. The full
        // sample mask keeps every sample writable.
        C().SetBlendState(state.Get(), factor, 0xFFFFFFFFu);
        C().Draw(6, 0);
        const std::vector<uint8_t> pixels = ReadBack(target.texture.Get());
        const uint32_t got = Pixel(pixels, 4, 1, 1);
        EXPECT_TRUE(Near(got, c.want, 1)) << std::hex << got << " want " << c.want;
    }
}

// The textured pipeline: a full-target quad whose texture coordinates run from `u0` to `u1`.
class VulkanSample : public VulkanDeviceTest {
protected:
    // Four packed floats, 16 bytes: the position is two-dimensional here, so the texture
    // coordinates start at byte 8.
    struct TexturedVertex {
        float x, y, u, v;
    };
    // Builds the textured pipeline. The pixel shader's header declares its 16-byte constant buffer
    // at slot 1, not 0, and the draws must bind the level buffer there.
    void SetUp() override {
        VulkanDeviceTest::SetUp();
        if (HasFatalFailure()) return;
        const std::vector<uint8_t> vsBlob = ShaderBlobWriter(Stage::kVertex, "textured_vs")
                                                .Input("POSITION", 0, 2)
                                                .Input("TEXCOORD", 0, 2)
                                                .Payload(SpirvBytes(kTexturedVert))
                                                .Build();
        ASSERT_EQ(D().CreateShader(Stage::kVertex, vsBlob.data(), vsBlob.size(), m_vs.Out()), Result::kOk);
        *m_ps.Out() = MakeShader(Stage::kPixel, ShaderBlobWriter(Stage::kPixel, "textured_ps")
                                                    .ConstantBuffer(1, 16)
                                                    .Payload(SpirvBytes(kTexturedFrag)));
        ASSERT_TRUE(m_ps);
        const InputElementDesc elements[] = {{"POSITION", 0, Format::kR32G32Float, 0, 0},
                                             {"TEXCOORD", 0, Format::kR32G32Float, 0, 8}};
        ASSERT_EQ(D().CreateInputLayout(elements, 2, vsBlob.data(), vsBlob.size(), m_layout.Out()),
                  Result::kOk);
        // Dynamic, because the level is rewritten for each draw. It starts without contents, so a
        // draw that binds it must map it first.
        BufferDesc cb{16, Usage::kDynamic, bind::kConstantBuffer, cpu_access::kWrite, 0, 0};
        ASSERT_EQ(D().CreateBuffer(cb, nullptr, m_level.Out()), Result::kOk);
    }

    // Draws one quad over the whole target with a chosen texture, sampler and mip level, binding
    // the graphics state it needs itself so that calls do not depend on one another. A failed
    // assertion in here returns to the test, which then goes on to its readback.
    void DrawTextured(RenderTargetView* target, uint32_t w, uint32_t h, ShaderResourceView* texture,
                      SamplerState* sampler, float level, float u0 = 0, float u1 = 1) {
        // The texture's v is 0 at the top edge and 1 at the bottom, so texture row 0 lands on
        // target row 0. Only u can be stretched, which is enough for the address mode test.
        const TexturedVertex v[6] = {{-1, 1, u0, 0}, {1, 1, u1, 0},  {-1, -1, u0, 1},
                                     {1, 1, u1, 0},  {1, -1, u1, 1}, {-1, -1, u0, 1}};
        BufferDesc desc{sizeof v, Usage::kImmutable, bind::kVertexBuffer, 0, 0, 0};
        SubresourceData data{v, 0, 0};
        Ref<Buffer> vb;
        ASSERT_EQ(D().CreateBuffer(desc, &data, vb.Out()), Result::kOk);
        MappedSubresource mapped;
        ASSERT_EQ(C().Map(m_level.Get(), 0, MapKind::kWriteDiscard, 0, &mapped), Result::kOk);
        // The level is the first float; the other three fill the buffer up to 16 bytes, because
        // discard leaves nothing of the old contents to rely on.
        const float words[4] = {level, 0, 0, 0};
        std::memcpy(mapped.data, words, sizeof words);
        C().Unmap(m_level.Get(), 0);
        C().SetRenderTargets(1, &target, nullptr);
        const Viewport viewport{0, 0, static_cast<float>(w), static_cast<float>(h), 0, 1};
        C().SetViewports(1, &viewport);
        C().SetShader(Stage::kVertex, m_vs.Get());
        C().SetShader(Stage::kPixel, m_ps.Get());
        C().SetInputLayout(m_layout.Get());
        C().SetTopology(Topology::kTriangleList);
        Buffer* vertices = vb.Get();
        const uint32_t stride = sizeof(TexturedVertex), zero = 0;
        C().SetVertexBuffers(0, 1, &vertices, &stride, &zero);
        Buffer* cb = m_level.Get();
        // Slot 1 matches the header the pixel shader was built with; texture and sampler both go
        // to slot 0.
        C().SetConstantBuffers(Stage::kPixel, 1, 1, &cb);
        C().SetShaderResources(Stage::kPixel, 0, 1, &texture);
        C().SetSamplers(Stage::kPixel, 0, 1, &sampler);
        C().Draw(6, 0);
    }

    // Makes a sampler with the same address mode on the three axes. The border value fills all
    // four channels, so 1 is opaque white and the default 0 is transparent black; it has an effect
    // only in border mode.
    Ref<SamplerState> PointSampler(AddressMode mode, float border = 0) {
        SamplerDesc desc;
        desc.filter = 0;
        desc.addressU = desc.addressV = desc.addressW = mode;
        for (float& c : desc.borderColor) c = border;
        Ref<SamplerState> sampler;
        EXPECT_EQ(D().CreateSamplerState(desc, sampler.Out()), Result::kOk);
        return sampler;
    }

    Ref<Shader> m_vs, m_ps;
    Ref<InputLayout> m_layout;
    Ref<Buffer> m_level;
};

TEST_F(VulkanSample, EachMipLevelIsSampledAndGeneratedMipsKeepAFlatColour) {
    // Three levels of 4x4, 2x2 and 1x1: red, green, blue.
    const uint32_t colors[3] = {Rgba(255, 0, 0), Rgba(0, 255, 0), Rgba(0, 0, 255)};
    // The subresource entries below point into these vectors, so they have to stay alive until
    // CreateTexture has been called.
    std::vector<uint32_t> levels[3];
    SubresourceData initial[3];
    for (uint32_t mip = 0; mip < 3; ++mip) {
        const uint32_t side = 4u >> mip;
        levels[mip].assign(side * side, colors[mip]);
        // The row pitch is the level's own width times four bytes: 16, 8 and 4, with slices of 64,
        // 16 and 4 bytes.
        initial[mip] = {levels[mip].data(), side * 4, side * side * 4};
    }
    TextureDesc desc;
    desc.width = desc.height = 4;
    desc.mipLevels = 3;
    desc.format = Format::kR8G8B8A8Unorm;
    desc.usage = Usage::kImmutable;
    desc.bindFlags = bind::kShaderResource;
    Ref<Texture> texture;
    ASSERT_EQ(D().CreateTexture(desc, initial, texture.Out()), Result::kOk);
    Ref<ShaderResourceView> srv;
    ASSERT_EQ(D().CreateShaderResourceView(texture.Get(), nullptr, srv.Out()), Result::kOk);
    Ref<SamplerState> sampler = PointSampler(AddressMode::kClamp);
    Target target = MakeTarget(4, 4);
    // The level comes from the constant buffer, not from the size on screen, so each level can
    // fill the same 4x4 target. With a different colour per level, a wrong level shows at once.
    for (uint32_t mip = 0; mip < 3; ++mip) {
        DrawTextured(target.view.Get(), 4, 4, srv.Get(), sampler.Get(), static_cast<float>(mip));
        const std::vector<uint8_t> pixels = ReadBack(target.texture.Get());
        EXPECT_EQ(Pixel(pixels, 4, 2, 1), colors[mip]) << "level " << mip;
    }

    // Mips made by the device from a flat top level are that colour all the way down.
    TextureDesc genDesc = desc;
    // The copy keeps the size, format and three levels of the first texture. Immutable usage has
    // to go because the device writes to this texture, and render target binding is added along
    // with the flag that allows mip generation.
    genDesc.usage = Usage::kDefault;
    genDesc.bindFlags = bind::kShaderResource | bind::kRenderTarget;
    genDesc.miscFlags = misc::kGenerateMips;
    Ref<Texture> generated;
    ASSERT_EQ(D().CreateTexture(genDesc, nullptr, generated.Out()), Result::kOk);
    const std::vector<uint32_t> top(16, Rgba(200, 100, 50));
    // Only level 0 gets data (4 texels * 4 bytes = a pitch of 16, 64 in total). What levels 1 and
    // 2 hold has to come from GenerateMips.
    ASSERT_EQ(C().UpdateSubresource(generated.Get(), 0, nullptr, top.data(), 16, 64), Result::kOk);
    Ref<ShaderResourceView> genView;
    ASSERT_EQ(D().CreateShaderResourceView(generated.Get(), nullptr, genView.Out()), Result::kOk);
    ASSERT_EQ(C().GenerateMips(genView.Get()), Result::kOk);
    // Samples level 2, the 1x1 end of the chain, which shows that generation went all the way down
    // and did not stop after level 1.
    DrawTextured(target.view.Get(), 4, 4, genView.Get(), sampler.Get(), 2.0f);
    const std::vector<uint8_t> pixels = ReadBack(target.texture.Get());
    EXPECT_TRUE(Near(Pixel(pixels, 4, 1, 1), Rgba(200, 100, 50), 1));
}

// A 2x2 texture (red, green over blue, white) sampled across u from -1 to 3 along the top row:
// each address mode picks its own texels outside [0, 1].
TEST_F(VulkanSample, EachAddressModePicksItsTexels) {
    // Eight columns across u from -1 to 3 are 0.5 apart, with centres at -0.75, -0.25, 0.25 and so
    // on up to 2.75. Row 0 has its centre at v = 1/16, inside the first texel row, so blue is
    // never sampled and white can appear only as the border.
    const uint32_t R = Rgba(255, 0, 0), G = Rgba(0, 255, 0), B = Rgba(0, 0, 255), W = Rgba(255, 255, 255);
    const uint32_t texels[4] = {R, G, B, W};
    TextureDesc desc;
    desc.width = desc.height = 2;
    desc.format = Format::kR8G8B8A8Unorm;
    desc.usage = Usage::kImmutable;
    desc.bindFlags = bind::kShaderResource;
    SubresourceData initial{texels, 8, 16};
    Ref<Texture> texture;
    ASSERT_EQ(D().CreateTexture(desc, &initial, texture.Out()), Result::kOk);
    Ref<ShaderResourceView> srv;
    ASSERT_EQ(D().CreateShaderResourceView(texture.Get(), nullptr, srv.Out()), Result::kOk);
    struct Case {
        const char* name;
        AddressMode mode;
        uint32_t row[8];
    };
    // At u = -0.75 wrap reads 0.25 (red), mirror and mirror once read 0.75 (green), clamp reads
    // the edge (red) and border gives white. Mirror and mirror once part on the far side: at u =
    // 1.75 mirror folds back to 0.25 (red), while mirror once stays on the edge texel (green).
    const Case cases[] = {
        {"wrap", AddressMode::kWrap, {R, G, R, G, R, G, R, G}},
        {"mirror", AddressMode::kMirror, {G, R, R, G, G, R, R, G}},
        {"clamp", AddressMode::kClamp, {R, R, R, G, G, G, G, G}},
        {"border", AddressMode::kBorder, {W, W, R, G, W, W, W, W}},
        {"mirror once", AddressMode::kMirrorOnce, {G, R, R, G, G, G, G, G}},
    };
    Target target = MakeTarget(8, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<SamplerState> sampler = PointSampler(c.mode, 1.0f);
        DrawTextured(target.view.Get(), 8, 8, srv.Get(), sampler.Get(), 0.0f, -1.0f, 3.0f);
        const std::vector<uint8_t> pixels = ReadBack(target.texture.Get());
        for (uint32_t x = 0; x < 8; ++x) EXPECT_EQ(Pixel(pixels, 8, x, 0), c.row[x]) << "x " << x;
    }
}

// Draws that only change their constants, their texture and their viewport, as most of a frame's
// draws do: each draw samples its own texture at its own level in its own quarter, and the frame
// writes one descriptor set per texture (the constants move by offset, not by a new set).
TEST_F(VulkanSample, DrawsChangingConstantsAndTexturesShareSetsAndEachSeesItsOwn) {
    // Two textures of two levels: the first red over green, the second blue over white.
    const uint32_t colors[2][2] = {{Rgba(255, 0, 0), Rgba(0, 255, 0)}, {Rgba(0, 0, 255), Rgba(255, 255, 255)}};
    // Held outside the loop so that the textures and views are still there when the four draws and
    // the readback run.
    Ref<Texture> textures[2];
    Ref<ShaderResourceView> views[2];
    for (uint32_t t = 0; t < 2; ++t) {
        const std::vector<uint32_t> top(16, colors[t][0]), below(4, colors[t][1]);
        const SubresourceData initial[2] = {{top.data(), 16, 64}, {below.data(), 8, 16}};
        TextureDesc desc;
        desc.width = desc.height = 4;
        desc.mipLevels = 2;
        desc.format = Format::kR8G8B8A8Unorm;
        desc.usage = Usage::kImmutable;
        desc.bindFlags = bind::kShaderResource;
        ASSERT_EQ(D().CreateTexture(desc, initial, textures[t].Out()), Result::kOk);
        ASSERT_EQ(D().CreateShaderResourceView(textures[t].Get(), nullptr, views[t].Out()), Result::kOk);
    }
    Ref<SamplerState> sampler = PointSampler(AddressMode::kClamp);
    Target target = MakeTarget(8, 8);
    const float black[4] = {0, 0, 0, 1};
    C().ClearRenderTarget(target.view.Get(), black);
    // The quad and state are set up here and not through DrawTextured, which binds everything
    // again on each call. This test needs the shared state bound once, so that only constants,
    // texture and viewport change between draws.
    const TexturedVertex v[6] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {-1, -1, 0, 1}, {1, 1, 1, 0}, {1, -1, 1, 1}, {-1, -1, 0, 1}};
    BufferDesc vbDesc{sizeof v, Usage::kImmutable, bind::kVertexBuffer, 0, 0, 0};
    SubresourceData vbData{v, 0, 0};
    Ref<Buffer> vb;
    ASSERT_EQ(D().CreateBuffer(vbDesc, &vbData, vb.Out()), Result::kOk);
    RenderTargetView* rtv = target.view.Get();
    C().SetRenderTargets(1, &rtv, nullptr);
    C().SetShader(Stage::kVertex, m_vs.Get());
    C().SetShader(Stage::kPixel, m_ps.Get());
    C().SetInputLayout(m_layout.Get());
    C().SetTopology(Topology::kTriangleList);
    Buffer* vertices = vb.Get();
    const uint32_t stride = sizeof(TexturedVertex), zero = 0;
    C().SetVertexBuffers(0, 1, &vertices, &stride, &zero);
    Buffer* cb = m_level.Get();
    C().SetConstantBuffers(Stage::kPixel, 1, 1, &cb);
    SamplerState* samplerState = sampler.Get();
    C().SetSamplers(Stage::kPixel, 0, 1, &samplerState);
    // Read just before the first of the four draws, so sets written for earlier work do not count.
    const uint64_t setsBefore = D().GetBackendStats().descriptorSetsWritten;
    // Quarter q (left to right, top to bottom) samples texture q % 2 at level q / 2.
    for (uint32_t q = 0; q < 4; ++q) {
        // For q = 3 this writes level 1, picks texture 1 and puts the viewport at (4, 4), so the
        // bottom-right quarter should be white. The full quad fills whichever 4x4 viewport is set.
        MappedSubresource mapped;
        ASSERT_EQ(C().Map(m_level.Get(), 0, MapKind::kWriteDiscard, 0, &mapped), Result::kOk);
        const float words[4] = {static_cast<float>(q / 2), 0, 0, 0};
        std::memcpy(mapped.data, words, sizeof words);
        C().Unmap(m_level.Get(), 0);
        ShaderResourceView* view = views[q % 2].Get();
        C().SetShaderResources(Stage::kPixel, 0, 1, &view);
        const Viewport quarter{static_cast<float>(q % 2 * 4), static_cast<float>(q / 2 * 4), 4, 4, 0, 1};
        C().SetViewports(1, &quarter);
        C().Draw(6, 0);
    }
    // Draws 0 and 1 bring in one texture each; draws 2 and 3 use the same two again with other
    // constants. A set written per draw would make this 4. It is checked before the readback, so
    // nothing done there can add to the count.
    EXPECT_EQ(D().GetBackendStats().descriptorSetsWritten - setsBefore, 2u);
    const std::vector<uint8_t> pixels = ReadBack(target.texture.Get());
    for (uint32_t q = 0; q < 4; ++q) {
        for (uint32_t i = 0; i < 16; ++i) {
            // Walks the 16 pixels of the quarter: q = 3 and i = 5 give x = 4 + 1 and y = 4 + 1.
            // Across the four quarters this covers all 64 pixels.
            const uint32_t x = q % 2 * 4 + i % 4, y = q / 2 * 4 + i / 4;
            ASSERT_EQ(Pixel(pixels, 8, x, y), colors[q % 2][q / 2]) << "quarter " << q << " at " << x << "," << y;
        }
    }
}

// The first target is also bindable as a shader resource. Nothing in the test separates the clear
// that writes it from the draw that samples it, so the device has to put them in order and make
// the written colour visible to the shader.
TEST_F(VulkanSample, ATextureRenderedToIsSampledInTheNextPass) {
    Target offscreen = MakeTarget(4, 4, Format::kR8G8B8A8Unorm, 1, bind::kShaderResource);
    const float green[4] = {0, 1, 0, 1};
    C().ClearRenderTarget(offscreen.view.Get(), green);
    Ref<ShaderResourceView> srv;
    ASSERT_EQ(D().CreateShaderResourceView(offscreen.texture.Get(), nullptr, srv.Out()), Result::kOk);
    Target target = MakeTarget(4, 4);
    Ref<SamplerState> sampler = PointSampler(AddressMode::kClamp);
    DrawTextured(target.view.Get(), 4, 4, srv.Get(), sampler.Get(), 0.0f);
    const std::vector<uint8_t> pixels = ReadBack(target.texture.Get());
    EXPECT_EQ(Pixel(pixels, 4, 3, 3), Rgba(0, 255, 0));
}

// Four samples: a triangle over the top-left half resolves to its colour inside, nothing outside
// and a mix along its edge.
TEST_F(VulkanDraw, MultisampledTargetResolvesCoverageIntoItsEdge) {
    // A level count of at least 1 means the format can be used with four samples; with 0 the
    // multisampled target below could not be expected to work.
    uint32_t levels = 0;
    ASSERT_EQ(D().CheckMultisampleQualityLevels(Format::kR8G8B8A8Unorm, 4, &levels), Result::kOk);
    ASSERT_GE(levels, 1u);
    Target ms = MakeTarget(16, 16, Format::kR8G8B8A8Unorm, 4);
    // Single-sampled, with the same size and format as the multisampled target, since the resolve
    // turns each pixel's four samples into one pixel of the same kind.
    Target resolved = MakeTarget(16, 16);
    const float black[4] = {0, 0, 0, 1};
    C().ClearRenderTarget(ms.view.Get(), black);
    // Top left, top right, bottom left: clockwise, so it is not culled. The long edge runs along x
    // + y = 16 in pixels, from the top-right corner to the bottom-left one.
    const ColorVertex v[3] = {
        {-1, 1, 0.5f, 1, 0, 0, 1}, {1, 1, 0.5f, 1, 0, 0, 1}, {-1, -1, 0.5f, 1, 0, 0, 1}};
    BufferDesc desc{sizeof v, Usage::kImmutable, bind::kVertexBuffer, 0, 0, 0};
    SubresourceData data{v, 0, 0};
    Ref<Buffer> vb;
    ASSERT_EQ(D().CreateBuffer(desc, &data, vb.Out()), Result::kOk);
    Bind(C(), ms.view.Get(), nullptr, 16, 16, vb.Get());
    C().Draw(3, 0);
    ASSERT_EQ(C().ResolveSubresource(resolved.texture.Get(), 0, ms.texture.Get(), 0, Format::kR8G8B8A8Unorm),
              Result::kOk);
    const std::vector<uint8_t> pixels = ReadBack(resolved.texture.Get());
    EXPECT_EQ(Pixel(pixels, 16, 1, 1), Rgba(255, 0, 0));
    EXPECT_EQ(Pixel(pixels, 16, 14, 14), Rgba(0, 0, 0));
    uint32_t mixed = 0;
    for (uint32_t x = 0; x < 16; ++x) {
        // The pixels (x, 15 - x) are the ones the long edge cuts through. Red is in the lowest
        // byte.
        const uint32_t red = Pixel(pixels, 16, x, 15 - x) & 0xFF;
        // A pixel with two of its four samples covered resolves to about 128. The exact share
        // depends on where the samples lie, so the test asks for at least one value strictly
        // between 0 and 255 and not for a given one.
        mixed += red > 0 && red < 255 ? 1 : 0;
    }
    EXPECT_GT(mixed, 0u) << "no edge pixel holds a mix of samples";
}

// Needs no graphics pipeline, so it uses the base fixture directly. A compute shader fills a
// buffer through an unordered view, and the values come back to the CPU through a second buffer.
TEST_F(VulkanDeviceTest, ComputeDispatchWritesItsUnorderedView) {
    Shader* cs = MakeShader(Stage::kCompute, ShaderBlobWriter(Stage::kCompute, "squares_cs")
                                                 .ConstantBuffer(0, 16)
                                                 .Payload(SpirvBytes(kSquaresComp)));
    ASSERT_NE(cs, nullptr);
    Ref<Shader> shader(cs);
    // Sixty-four elements of 4 bytes. The last field is the element size that goes with the
    // structured flag.
    BufferDesc desc{64 * 4, Usage::kDefault, bind::kUnorderedAccess, 0, misc::kStructured, 4};
    Ref<Buffer> values;
    ASSERT_EQ(D().CreateBuffer(desc, nullptr, values.Out()), Result::kOk);
    Ref<UnorderedAccessView> uav;
    ASSERT_EQ(D().CreateUnorderedAccessView(values.Get(), nullptr, uav.Out()), Result::kOk);
    const uint32_t base[4] = {7, 0, 0, 0};
    BufferDesc cbDesc{16, Usage::kDefault, bind::kConstantBuffer, 0, 0, 0};
    SubresourceData cbData{base, 0, 0};
    Ref<Buffer> cb;
    ASSERT_EQ(D().CreateBuffer(cbDesc, &cbData, cb.Out()), Result::kOk);
    C().SetShader(Stage::kCompute, shader.Get());
    UnorderedAccessView* view = uav.Get();
    C().SetUnorderedViews(0, 1, &view);
    Buffer* cbs = cb.Get();
    C().SetConstantBuffers(Stage::kCompute, 0, 1, &cbs);
    // Eight groups for 64 expected values, so each group has to account for eight of them.
    ASSERT_EQ(C().Dispatch(8, 1, 1), Result::kOk);
    // The buffer the shader writes has default usage and no CPU access, so its contents are copied
    // into a staging buffer that can be mapped for reading. The copy must be issued after the
    // dispatch and before the map.
    BufferDesc readDesc{64 * 4, Usage::kStaging, 0, cpu_access::kRead, 0, 0};
    Ref<Buffer> readBack;
    ASSERT_EQ(D().CreateBuffer(readDesc, nullptr, readBack.Out()), Result::kOk);
    ASSERT_EQ(C().CopyResource(readBack.Get(), values.Get()), Result::kOk);
    MappedSubresource mapped;
    ASSERT_EQ(C().Map(readBack.Get(), 0, MapKind::kRead, 0, &mapped), Result::kOk);
    const uint32_t* words = static_cast<const uint32_t*>(mapped.data);
    // The first constant, 7, is added to each square: element 5 must be 25 + 7 = 32.
    for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(words[i], i * i + 7) << i;
    C().Unmap(readBack.Get(), 0);
}

// An occlusion query counts the samples of an 8x4 quad; a predicate over a draw that passed
// nothing skips the draw it predicates.
TEST_F(VulkanDraw, OcclusionQueryCountsSamplesAndAPredicateSkipsDraws) {
    // The white quad spans x from -1 to 0 and y from 0.5 to 1, which is columns 0 to 7 and rows 0
    // to 3. With one sample per pixel and no depth buffer bound, 8 * 4 = 32 samples pass.
    Target target = MakeTarget(16, 16);
    const float black[4] = {0, 0, 0, 1};
    C().ClearRenderTarget(target.view.Get(), black);
    Ref<Buffer> quad = Quad(-1, 0.5f, 0, 1, 0.5f, {1, 1, 1, 1});
    Bind(C(), target.view.Get(), nullptr, 16, 16, quad.Get());
    Ref<Query> query;
    ASSERT_EQ(D().CreateQuery({QueryKind::kOcclusion, 0}, query.Out()), Result::kOk);
    C().Begin(query.Get());
    C().Draw(6, 0);
    C().End(query.Get());
    uint64_t samples = 0;
    // Starts as not ready so that the loop is entered. If the deadline passes it still has this
    // value, and the assertion after the loop fails instead of the test hanging.
    Result r = Result::kNotReady;
    // Polled as the engine polls it; the GPU (a CPU driver here) may still be compiling the draw.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (r == Result::kNotReady && std::chrono::steady_clock::now() < deadline) {
        // The 8 is the size of the 64-bit result in bytes.
        r = C().GetData(query.Get(), &samples, 8, 0);
        if (r == Result::kNotReady) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(r, Result::kOk);
    EXPECT_EQ(samples, 32u);

    Ref<Query> predicate;
    ASSERT_EQ(D().CreatePredicate({QueryKind::kOcclusionPredicate, 0}, predicate.Out()), Result::kOk);
    // An offset of 5 puts the quad at x from 4 to 5, outside the clip range of -1 to 1, so not one
    // sample passes.
    Ref<Buffer> offscreen = MakeOffset(D(), 5, 5, 0);  // moves the quad out of the target
    Buffer* cb = offscreen.Get();
    C().SetConstantBuffers(Stage::kVertex, 0, 1, &cb);
    C().Begin(predicate.Get());
    C().Draw(6, 0);
    C().End(predicate.Get());
    Ref<Buffer> all = Quad(-1, -1, 1, 1, 0.5f, {0, 1, 0, 1});
    // Bind without an offset brings back the zero offset. If the offset of 5 stayed bound, this
    // quad would miss the target too, and a black pixel would prove nothing about the predicate.
    Bind(C(), target.view.Get(), nullptr, 16, 16, all.Get());
    const uint64_t skippedBefore = C().GetStats().skippedDraws;
    // The second argument is the outcome that skips draws. No sample passed, so the predicate's
    // result is false, it matches, and the draw below is dropped.
    C().SetPredication(predicate.Get(), false);
    C().Draw(6, 0);
    // Predication stays on the context until it is replaced, so it is taken off before the
    // readback.
    C().SetPredication(nullptr, false);
    const std::vector<uint8_t> pixels = ReadBack(target.texture.Get());
    // Pixel (10, 10) lies outside the first white quad, so green could come there only from the
    // predicated draw.
    EXPECT_EQ(Pixel(pixels, 16, 10, 10), Rgba(0, 0, 0)) << "the predicated draw ran";
    EXPECT_EQ(C().GetStats().skippedDraws, skippedBefore + 1);
}

// Two draw workers record on their own threads; the immediate context runs their lists in the
// order it is given them, whatever order they were recorded in.
TEST_F(VulkanDraw, DeferredListsFromTwoThreadsRunInTheImmediateContextsOrder) {
    Target target = MakeTarget(16, 16);
    Ref<Buffer> red = Quad(-1, -1, 1, 1, 0.5f, {1, 0, 0, 1});
    // Covers only the left half of the red quad's area, so the left half shows which list ran last
    // and the right half shows that the red one ran at all.
    Ref<Buffer> green = Quad(-1, -1, 0, 1, 0.5f, {0, 1, 0, 1});
    Ref<Context> first, second;
    ASSERT_EQ(D().CreateDeferredContext(0, first.Out()), Result::kOk);
    ASSERT_EQ(D().CreateDeferredContext(0, second.Out()), Result::kOk);
    Ref<CommandList> redList, greenList;
    // Binds the whole state inside the list, so the list does not lean on what the immediate
    // context has bound. It asserts nothing on the worker thread; a recording that failed shows as
    // a null list after the joins.
    auto record = [&](Context* context, Buffer* quad, CommandList** out) {
        Bind(*context, target.view.Get(), nullptr, 16, 16, quad);
        context->Draw(6, 0);
        context->FinishCommandList(false, out);
    };
    // Each thread has its own context, quad and output slot; the shaders, layout and offset that
    // both bind are shared and stay unchanged while they record.
    std::thread a(record, first.Get(), red.Get(), redList.Out());
    std::thread b(record, second.Get(), green.Get(), greenList.Out());
    // Both threads must be done before the lists are looked at, since they write the Refs through
    // the pointers they were given.
    a.join();
    b.join();
    ASSERT_TRUE(redList && greenList);
    C().ExecuteCommandList(redList.Get(), false);
    C().ExecuteCommandList(greenList.Get(), false);
    std::vector<uint8_t> pixels = ReadBack(target.texture.Get());
    EXPECT_EQ(Pixel(pixels, 16, 3, 8), Rgba(0, 255, 0));
    EXPECT_EQ(Pixel(pixels, 16, 12, 8), Rgba(255, 0, 0));
    // The same two lists run again the other way round, which shows that a list can be executed
    // more than once. Red now comes last and covers the left half as well.
    C().ExecuteCommandList(greenList.Get(), false);
    C().ExecuteCommandList(redList.Get(), true);
    pixels = ReadBack(target.texture.Get());
    EXPECT_EQ(Pixel(pixels, 16, 3, 8), Rgba(255, 0, 0));
}

// Two workers record draws into their lists on their own threads (into command buffers of their
// own); the immediate context runs them in order. The first list clears, draws two overlapping
// quads moved by a constant buffer it writes between them, then changes targets and draws with a
// constant buffer it only reads, which the immediate context writes after the recording: the draw
// sees the bytes the buffer has when the list runs. The second list draws over the first list's
// work, and a draw after both sees the constants the first list wrote last.
TEST_F(VulkanDraw, WorkersRecordTheirDrawsAndTheFrameRunsThemInOrder) {
    Target a = MakeTarget(16, 16), b = MakeTarget(16, 16);
    Ref<Buffer> red = Quad(-1, -1, 0, 1, 0.5f, {1, 0, 0, 1});
    Ref<Buffer> green = Quad(-1, -1, 0, 1, 0.5f, {0, 1, 0, 1});
    Ref<Buffer> cyan = Quad(-1, -1, 0, 1, 0.5f, {0, 1, 1, 1});
    Ref<Buffer> topWhite = Quad(-1, 0, 1, 1, 0.5f, {1, 1, 1, 1});
    Ref<Buffer> topYellow = Quad(-1, 0, 1, 1, 0.5f, {1, 1, 0, 1});
    const BufferDesc dynamic{16, Usage::kDynamic, bind::kConstantBuffer, cpu_access::kWrite, 0, 0};
    Ref<Buffer> moved, shared;
    ASSERT_EQ(D().CreateBuffer(dynamic, nullptr, moved.Out()), Result::kOk);
    ASSERT_EQ(D().CreateBuffer(dynamic, nullptr, shared.Out()), Result::kOk);
    // Takes the context so that the same helper can write on the immediate context and inside a
    // worker's recording.
    auto write = [](Context& c, Buffer* buffer, float x, float y) {
        MappedSubresource mapped;
        ASSERT_EQ(c.Map(buffer, 0, MapKind::kWriteDiscard, 0, &mapped), Result::kOk);
        const float words[4] = {x, y, 0, 0};
        std::memcpy(mapped.data, words, sizeof words);
        c.Unmap(buffer, 0);
    };
    // The value during recording is (0, 0). If the list took the bytes then, yellow would land in
    // the top half of the second target; the later write sends it to the bottom half, so the two
    // outcomes can be told apart.
    write(C(), shared.Get(), 0, 0);
    const float black[4] = {0, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
    // The immediate context clears only the second target. The first one is cleared to blue inside
    // the first list.
    C().ClearRenderTarget(b.view.Get(), black);
    const uint64_t piecesBefore = D().GetBackendStats().workerPiecesExecuted;

    Ref<Context> first, second;
    ASSERT_EQ(D().CreateDeferredContext(0, first.Out()), Result::kOk);
    ASSERT_EQ(D().CreateDeferredContext(0, second.Out()), Result::kOk);
    Ref<CommandList> firstList, secondList;
    std::thread one([&] {
        Context& c = *first.Get();
        c.ClearRenderTarget(a.view.Get(), blue);
        Bind(c, a.view.Get(), nullptr, 16, 16, red.Get(), moved.Get());
        // Written inside the list: (0, 0) keeps the red quad in columns 0 to 7, and the later 0.5
        // shifts the green one by four pixels to columns 4 to 11. Red has to stay visible in
        // columns 0 to 3, so the first draw must not see the second write.
        write(c, moved.Get(), 0, 0);
        c.Draw(6, 0);
        write(c, moved.Get(), 0.5f, 0);
        Bind(c, a.view.Get(), nullptr, 16, 16, green.Get(), moved.Get());
        c.Draw(6, 0);
        // Changes target within the list and binds the buffer this worker never writes, so its
        // contents are settled outside the list.
        Bind(c, b.view.Get(), nullptr, 16, 16, topYellow.Get(), shared.Get());
        c.Draw(6, 0);
        c.FinishCommandList(false, firstList.Out());
    });
    std::thread two([&] {
        Bind(*second.Get(), a.view.Get(), nullptr, 16, 16, topWhite.Get());
        second->Draw(6, 0);
        second->FinishCommandList(false, secondList.Out());
    });
    one.join();
    two.join();
    ASSERT_TRUE(firstList && secondList);
    // Comes after both recordings and before the lists run. The offset of -1 in y moves the yellow
    // quad from rows 0 to 7 down to rows 8 to 15.
    write(C(), shared.Get(), 0, -1);
    C().ExecuteCommandList(firstList.Get(), false);
    C().ExecuteCommandList(secondList.Get(), false);
    // Uses the buffer last written by the first list, so the quad must appear at columns 4 to 11,
    // over the yellow. Had that write stayed inside the list, the cyan would sit at another
    // offset.
    Bind(C(), b.view.Get(), nullptr, 16, 16, cyan.Get(), moved.Get());
    C().Draw(6, 0);
    // The first list draws into two targets and the second into one, which fits the expected
    // three. The pixels would be the same if the immediate context had replayed the draws itself,
    // so the counter is what shows where they were recorded.
    EXPECT_EQ(D().GetBackendStats().workerPiecesExecuted, piecesBefore + 3)
        << "the lists' draws were not run from the workers' command buffers";

    const std::vector<uint8_t> pa = ReadBack(a.texture.Get()), pb = ReadBack(b.texture.Get());
    struct Probe {
        const std::vector<uint8_t>* pixels;
        uint32_t x, y, want;
        const char* what;
    };
    // In the first target white covers rows 0 to 7; below it, columns 0 to 3 are red, 4 to 11
    // green and the rest blue. In the second, cyan fills columns 4 to 11 over the full height;
    // beside it the upper half is black and the lower half yellow.
    const Probe probes[] = {
        {&pa, 5, 3, Rgba(255, 255, 255), "second list over the first"},
        {&pa, 1, 12, Rgba(255, 0, 0), "first draw"},
        {&pa, 6, 12, Rgba(0, 255, 0), "second draw over the first, moved by the list's write"},
        {&pa, 14, 12, Rgba(0, 0, 255), "the list's clear"},
        {&pb, 1, 3, Rgba(0, 0, 0), "other target: the quad moved down"},
        {&pb, 1, 12, Rgba(255, 255, 0), "other target: bytes written after the recording"},
        {&pb, 14, 12, Rgba(255, 255, 0), "other target: bytes written after the recording"},
        {&pb, 6, 3, Rgba(0, 255, 255), "a later draw sees the list's last write"},
        {&pb, 14, 3, Rgba(0, 0, 0), "a later draw sees the list's last write"},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(Pixel(*p.pixels, 16, p.x, p.y), p.want) << p.what << " at " << p.x << "," << p.y;
}

// The module must be what the blob's header says; a blob without SPIR-V still makes a shader,
// which draws with the plain stand-in (flat grey, position from the first input).
TEST_F(VulkanDraw, ShaderHeaderIsCheckedAgainstTheModuleAndPlainBlobsDrawGrey) {
    struct Case {
        const char* name;
        ShaderBlobWriter writer;
    };
    // Most cases take the header that SetUp uses with success and change one thing, so the refusal
    // can be put down to that change. The stage case declares no inputs and supplies the pixel
    // module. The truncated one keeps 64 bytes, 16 words, so the five header words of SPIR-V are
    // intact and the damage lies in the instructions.
    const Case cases[] = {
        {"an input too few", ShaderBlobWriter(Stage::kVertex, "bad")
                                 .Input("POSITION", 0, 3)
                                 .ConstantBuffer(0, 16)
                                 .Payload(SpirvBytes(kColorVert))},
        {"an input of other width", ShaderBlobWriter(Stage::kVertex, "bad")
                                        .Input("POSITION", 0, 4)
                                        .Input("COLOR", 0, 4)
                                        .ConstantBuffer(0, 16)
                                        .Payload(SpirvBytes(kColorVert))},
        {"a constant buffer of other size", ShaderBlobWriter(Stage::kVertex, "bad")
                                                .Input("POSITION", 0, 3)
                                                .Input("COLOR", 0, 4)
                                                .ConstantBuffer(0, 32)
                                                .Payload(SpirvBytes(kColorVert))},
        {"a constant buffer missing", ShaderBlobWriter(Stage::kVertex, "bad")
                                          .Input("POSITION", 0, 3)
                                          .Input("COLOR", 0, 4)
                                          .Payload(SpirvBytes(kColorVert))},
        {"another stage's module", ShaderBlobWriter(Stage::kVertex, "bad").Payload(SpirvBytes(kColorFrag))},
        {"a truncated module", ShaderBlobWriter(Stage::kVertex, "bad")
                                   .Input("POSITION", 0, 3)
                                   .Input("COLOR", 0, 4)
                                   .ConstantBuffer(0, 16)
                                   .Payload(SpirvBytes(kColorVert).substr(0, 64))},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> blob = c.writer.Build();
        // Starts as null, so the second check shows that a refused blob hands nothing back. EXPECT
        // lets the remaining cases run after one fails.
        Shader* shader = nullptr;
        EXPECT_EQ(D().CreateShader(Stage::kVertex, blob.data(), blob.size(), &shader), Result::kInvalidArg)
            << c.name;
        EXPECT_EQ(shader, nullptr);
    }

    Ref<Shader> plain;
    // This payload is no SPIR-V at all, which is accepted, unlike a damaged module or one that
    // does not match its header.
    const std::vector<uint8_t> blob =
        ShaderBlobWriter(Stage::kPixel, "not_yet_compiled").Payload("DXBC-like bytes").Build();
    ASSERT_EQ(D().CreateShader(Stage::kPixel, blob.data(), blob.size(), plain.Out()), Result::kOk);
    Target target = MakeTarget(4, 4);
    Ref<Buffer> quad = Quad(-1, -1, 1, 1, 0.5f, {1, 0, 0, 1});
    Bind(C(), target.view.Get(), nullptr, 4, 4, quad.Get());
    // Has to follow Bind, which sets the fixture's own pixel shader.
    C().SetShader(Stage::kPixel, plain.Get());
    const uint64_t before = D().GetBackendStats().drawsWithoutProgram;
    C().Draw(6, 0);
    const std::vector<uint8_t> pixels = ReadBack(target.texture.Get());
    EXPECT_TRUE(Near(Pixel(pixels, 4, 2, 2), Rgba(128, 128, 128), 1));
    EXPECT_EQ(D().GetBackendStats().drawsWithoutProgram, before + 1);
}

}  // namespace
}  // namespace plat::gfx::vktest

/*
 * Drives Device's creation and query calls with descriptions that must be accepted or refused,
 * then compares the Result codes, the returned objects and the device's own counts. Each test
 * builds its own Device, because settings such as the sample limit and the memory budget are fixed
 * at construction and live counts, injected failures and used bytes belong to one device. The
 * larger tests keep their cases in tables whose rows carry a label, printed on failure, and the
 * expected outcome. Refused rows sit near accepted ones, so that one changed field explains the
 * refusal. Objects are either released by hand or held in Ref, whose Out() receives the new
 * pointer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/platform/gfx/gfx_test_support.h"

namespace plat::gfx {
namespace {

using test::Texture2DDesc;

// One row of the buffer table. The values in desc run: byte size, usage, bind flags, CPU access,
// misc flags, structure stride. withData chooses between passing initial bytes and passing null,
// which matters for immutable buffers since they cannot be filled later.
struct BufferCase {
    const char* what;
    BufferDesc desc;
    bool withData;
    bool ok;
};

// Walks the buffer rules: size, usage against CPU access and bind flags, and the structured and
// raw options. A refused call must also clear the caller's pointer and leave nothing alive on the
// device.
TEST(GfxValidation, BufferDescriptions) {
    Device device;
    const uint32_t vb = bind::kVertexBuffer, cb = bind::kConstantBuffer, sr = bind::kShaderResource,
                   ua = bind::kUnorderedAccess;
    const uint32_t w = cpu_access::kWrite, r = cpu_access::kRead;
    // Sizes are picked so that one rule decides. 65552 is 65536 + 16, still a multiple of 16, so
    // the 64 KiB limit on constant buffers is what refuses it. 250 is 15 * 16 + 10, so it leaves a
    // partial structure at stride 16. When adding a refused row, keep its other fields valid, or
    // it may pass for the wrong reason.
    const BufferCase cases[] = {
        {"immutable vertex", {192, Usage::kImmutable, vb, 0, 0, 0}, true, true},
        {"immutable without data", {192, Usage::kImmutable, vb, 0, 0, 0}, false, false},
        {"zero size", {0, Usage::kDefault, vb, 0, 0, 0}, false, false},
        {"dynamic constant", {256, Usage::kDynamic, cb, w, 0, 0}, false, true},
        {"constant not a multiple of 16", {20, Usage::kDynamic, cb, w, 0, 0}, false, false},
        {"constant over 64 KiB", {65552, Usage::kDynamic, cb, w, 0, 0}, false, false},
        {"constant with another bind flag", {64, Usage::kDynamic, cb | vb, w, 0, 0}, false, false},
        {"raw vertex+constant (rejected)",
         {64, Usage::kDynamic, cb | vb, w, misc::kAllowRawViews | misc::kDrawIndirectArgs, 0},
         false,
         false},
        {"dynamic without CPU write", {64, Usage::kDynamic, vb, 0, 0, 0}, false, false},
        {"dynamic unordered access", {64, Usage::kDynamic, ua, w, 0, 0}, false, false},
        {"default with CPU access", {64, Usage::kDefault, vb, w, 0, 0}, false, false},
        {"staging with bind flags", {64, Usage::kStaging, vb, r, 0, 0}, false, false},
        {"staging read", {64, Usage::kStaging, 0, r, 0, 0}, false, true},
        {"structured", {256, Usage::kDefault, sr | ua, 0, misc::kStructured, 16}, false, true},
        {"structured stride 0", {256, Usage::kDefault, sr, 0, misc::kStructured, 0}, false, false},
        {"structured size not a multiple",
         {250, Usage::kDefault, sr, 0, misc::kStructured, 16},
         false,
         false},
        {"structured and raw",
         {256, Usage::kDefault, sr, 0, misc::kStructured | misc::kAllowRawViews, 16},
         false,
         false},
        {"raw shader resource",
         {256, Usage::kDefault, vb | sr | ua, 0, misc::kAllowRawViews | misc::kDrawIndirectArgs, 0},
         false,
         true},
        {"depth-stencil buffer", {256, Usage::kDefault, bind::kDepthStencil, 0, 0, 0}, false, false},
        {"cube buffer", {256, Usage::kDefault, vb, 0, misc::kTextureCube, 0}, false, false},
        {"unknown usage", {256, static_cast<Usage>(7), vb, 0, 0, 0}, false, false},
    };
    // Longer than the largest size in the table, 65552, so a row given data can never make the
    // device read past the end of the source.
    std::vector<uint8_t> data(70000, 0x5A);
    for (const BufferCase& c : cases) {
        SubresourceData initial{data.data(), 0, 0};
        // Starts as a non-null dummy so that the null check on refused rows proves the call wrote
        // to the pointer. Starting from null would hide a call that left it untouched. The dummy
        // must never be dereferenced.
        Buffer* buffer = reinterpret_cast<Buffer*>(uintptr_t{1});
        const Result result = device.CreateBuffer(c.desc, c.withData ? &initial : nullptr, &buffer);
        EXPECT_EQ(Succeeded(result), c.ok) << c.what;
        if (c.ok) {
            // ASSERT leaves the test here, since the Release that follows would go through a null
            // pointer.
            ASSERT_NE(buffer, nullptr) << c.what;
            buffer->Release();
        } else {
            EXPECT_EQ(buffer, nullptr) << c.what;
        }
    }
    // Every accepted buffer was released in its own pass, so a count above zero means a missed
    // release or a refused creation that left an object behind.
    EXPECT_EQ(device.GetLiveCount(), 0u);
    // The description is a valid one, so the missing out pointer alone decides the result, and it
    // has its own code, distinct from kInvalidArg.
    EXPECT_EQ(device.CreateBuffer({64, Usage::kDefault, vb, 0, 0, 0}, nullptr, nullptr), Result::kPointer);
}

// One row of the texture table. It has no data flag because the loop passes null data for every
// row, which is what makes the immutable row fail.
struct TextureCase {
    const char* what;
    TextureDesc desc;
    bool ok;
};

// Returns an edited copy: d is taken by value, so the shared base description stays unchanged from
// row to row. edit is a plain function pointer, so only lambdas without captures convert to it.
TextureDesc With(TextureDesc d, void (*edit)(TextureDesc&)) {
    edit(d);
    return d;
}

// Checks texture descriptions for size, format, binding, multisampling, usage and dimension. Most
// rows are one accepted 64x32 colour target with a few fields edited.
TEST(GfxValidation, TextureDescriptions) {
    DeviceSetting setting;
    // Puts the limit between two rows: 4 samples are accepted and 8 are refused. Raising it to 8
    // would turn the second row into a failure.
    setting.maxSampleCount = 4;
    Device device(setting);
    // The lambdas below read sr and rt without capturing them. That compiles because these are
    // const integers initialised from constants; making them non-const would break the table.
    const uint32_t sr = bind::kShaderResource, rt = bind::kRenderTarget, ds = bind::kDepthStencil;
    // A full chain for 64x32 has seven levels: 64, 32, 16, 8, 4, 2 and 1 wide. A mipLevels of 0
    // asks for that whole chain, and 8 is one more than exists.
    const TextureDesc color = Texture2DDesc(64, 32, Format::kR8G8B8A8Unorm, sr | rt);
    const TextureCase cases[] = {
        {"colour target", color, true},
        {"full mip chain", With(color, [](TextureDesc& d) { d.mipLevels = 0; }), true},
        {"too many mips", With(color, [](TextureDesc& d) { d.mipLevels = 8; }), false},
        {"width 16384",
         With(color,
              [](TextureDesc& d) {
                  // This row and the next differ by one texel of width, which pins the largest
                  // accepted width at 16384. The height of 4 keeps the textures small.
                  d.width = 16384;
                  d.height = 4;
                  d.bindFlags = sr;
              }),
         true},
        {"width 16385",
         With(color,
              [](TextureDesc& d) {
                  d.width = 16385;
                  d.height = 4;
                  d.bindFlags = sr;
              }),
         false},
        {"zero height", With(color, [](TextureDesc& d) { d.height = 0; }), false},
        {"unknown format", With(color, [](TextureDesc& d) { d.format = Format::kUnknown; }), false},
        {"video format", With(color, [](TextureDesc& d) { d.format = Format::kNv12; }), false},
        {"format beyond the table", With(color, [](TextureDesc& d) { d.format = static_cast<Format>(300); }),
         false},
        {"depth target", Texture2DDesc(64, 32, Format::kD24UnormS8Uint, ds), true},
        {"typed depth as shader resource", Texture2DDesc(64, 32, Format::kD24UnormS8Uint, ds | sr), false},
        {"typeless depth readable", Texture2DDesc(64, 32, Format::kR24G8Typeless, ds | sr), true},
        {"target and depth at once", Texture2DDesc(64, 32, Format::kR32Typeless, ds | rt), false},
        {"colour format as depth", Texture2DDesc(64, 32, Format::kR8G8B8A8Unorm, ds), false},
        {"compressed target", Texture2DDesc(64, 32, Format::kBc1Unorm, rt), false},
        {"compressed odd size", Texture2DDesc(62, 32, Format::kBc1Unorm, sr), false},
        {"4x multisample",
         With(color,
              [](TextureDesc& d) {
                  d.samples.count = 4;
                  d.bindFlags = rt;
              }),
         true},
        {"8x beyond the setting",
         With(color,
              [](TextureDesc& d) {
                  d.samples.count = 8;
                  d.bindFlags = rt;
              }),
         false},
        {"multisample with mips",
         With(color,
              [](TextureDesc& d) {
                  d.samples.count = 4;
                  d.mipLevels = 2;
              }),
         false},
        {"multisample unordered",
         With(color,
              [](TextureDesc& d) {
                  d.samples.count = 4;
                  d.bindFlags = rt | bind::kUnorderedAccess;
              }),
         false},
        {"quality beyond the levels", With(color, [](TextureDesc& d) { d.samples.quality = 1; }), false},
        {"immutable without data",
         With(color,
              [](TextureDesc& d) {
                  // The binding is reduced to shader reads, as an immutable texture cannot be
                  // rendered to. That leaves the absent initial data as the reason for refusal.
                  d.usage = Usage::kImmutable;
                  d.bindFlags = sr;
              }),
         false},
        {"dynamic with mips",
         With(color,
              [](TextureDesc& d) {
                  d.usage = Usage::kDynamic;
                  d.cpuAccess = cpu_access::kWrite;
                  d.bindFlags = sr;
                  d.mipLevels = 2;
              }),
         false},
        {"dynamic target",
         With(color,
              [](TextureDesc& d) {
                  // bindFlags keeps the render target bit from the base description, and that bit
                  // is what a dynamic texture may not have.
                  d.usage = Usage::kDynamic;
                  d.cpuAccess = cpu_access::kWrite;
              }),
         false},
        {"generate mips needs target",
         With(color,
              [](TextureDesc& d) {
                  // Generating mips renders into the lower levels, so dropping the render target
                  // bit from the base makes the flag invalid.
                  d.bindFlags = sr;
                  d.miscFlags = misc::kGenerateMips;
              }),
         false},
        {"cube of 6",
         With(color,
              [](TextureDesc& d) {
                  // The base is 64x32, but cube faces must be square, so the height is raised to
                  // match the width. Six slices make one cube.
                  d.height = 64;
                  d.arraySize = 6;
                  d.miscFlags = misc::kTextureCube;
              }),
         true},
        {"cube of 5",
         With(color,
              [](TextureDesc& d) {
                  // Square like the row before, so the slice count of 5 is the only difference and
                  // the only cause of refusal.
                  d.height = 64;
                  d.arraySize = 5;
                  d.miscFlags = misc::kTextureCube;
              }),
         false},
        {"3D",
         With(color,
              [](TextureDesc& d) {
                  d.dimension = ResourceDimension::kTexture3D;
                  d.depth = 8;
              }),
         true},
        {"3D array",
         With(color,
              [](TextureDesc& d) {
                  d.dimension = ResourceDimension::kTexture3D;
                  d.arraySize = 2;
              }),
         false},
        {"3D 2049 deep",
         With(color,
              [](TextureDesc& d) {
                  // Shows that 2049 is refused; with 8 as the only accepted depth in the table, it
                  // does not pin the exact limit.
                  d.dimension = ResourceDimension::kTexture3D;
                  d.depth = 2049;
              }),
         false},
        {"3D depth buffer",
         With(Texture2DDesc(8, 8, Format::kD32Float, ds),
              [](TextureDesc& d) { d.dimension = ResourceDimension::kTexture3D; }),
         false},
        {"1D with height", With(color, [](TextureDesc& d) { d.dimension = ResourceDimension::kTexture1D; }),
         false},
        {"1D",
         With(color,
              [](TextureDesc& d) {
                  // A 1D texture must have a height of 1. The earlier 1D row keeps the base height
                  // of 32 and is refused for it.
                  d.dimension = ResourceDimension::kTexture1D;
                  d.height = 1;
              }),
         true},
        {"buffer dimension", With(color, [](TextureDesc& d) { d.dimension = ResourceDimension::kBuffer; }),
         false},
        {"vertex bind on a texture", With(color, [](TextureDesc& d) { d.bindFlags = bind::kVertexBuffer; }),
         false},
    };
    for (const TextureCase& c : cases) {
        Texture* texture = nullptr;
        const Result result = device.CreateTexture(c.desc, nullptr, &texture);
        EXPECT_EQ(Succeeded(result), c.ok) << c.what;
        EXPECT_EQ(texture != nullptr, c.ok) << c.what;
        // Tests the pointer rather than c.ok, so a texture created by mistake is still released
        // and does not also upset the live count after the loop.
        if (texture != nullptr) texture->Release();
    }
    EXPECT_EQ(device.GetLiveCount(), 0u);
}

// Checks that initial data is copied row by row into tightly packed storage, whatever padding the
// source has, and that a pitch too small for a row is rejected.
TEST(GfxValidation, TextureKeepsInitialDataRowByRow) {
    Device device;
    // 3x2 RGBA8 with a padded source pitch of 16 bytes, and its 1x1 second mip.
    uint8_t level0[32];
    // Each byte holds its own offset, so a copy that failed to skip the padding would put 12 at
    // the start of the second row instead of 16.
    for (uint32_t i = 0; i < 32; ++i) level0[i] = static_cast<uint8_t>(i);
    const uint8_t level1[4] = {0xA0, 0xA1, 0xA2, 0xA3};
    TextureDesc desc = Texture2DDesc(3, 2, Format::kR8G8B8A8Unorm, bind::kShaderResource);
    desc.mipLevels = 2;
    desc.usage = Usage::kImmutable;
    // Each entry gives the bytes, the distance between rows and the size of the whole level: 2
    // rows * 16 = 32 for the first. There must be one entry per mip level, in order.
    const SubresourceData initial[2] = {{level0, 16, 32}, {level1, 4, 4}};
    Texture* texture = nullptr;
    ASSERT_EQ(device.CreateTexture(desc, initial, &texture), Result::kOk);
    ASSERT_EQ(texture->GetSubresourceCount(), 2u);
    const SubresourceLayout* layout = texture->GetLayout(0);
    // The stored pitch is 3 texels * 4 bytes = 12, and two rows make 24, against 32 in the padded
    // source.
    EXPECT_EQ(layout->rowPitch, 12u);
    EXPECT_EQ(layout->size, 24u);
    EXPECT_EQ(std::memcmp(texture->GetBytes(0), level0, 12), 0);
    EXPECT_EQ(std::memcmp(texture->GetBytes(0) + 12, level0 + 16, 12), 0);  // pitch dropped
    EXPECT_EQ(std::memcmp(texture->GetBytes(1), level1, 4), 0);
    // Index 2 is one past the last of the two subresources and gives null rather than a pointer
    // beyond the storage.
    EXPECT_EQ(texture->GetBytes(2), nullptr);
    // A source pitch below the row size is refused.
    const SubresourceData shortPitch[2] = {{level0, 8, 16}, {level1, 4, 4}};
    Texture* refused = nullptr;
    EXPECT_EQ(device.CreateTexture(desc, shortPitch, &refused), Result::kInvalidArg);
    texture->Release();
}

// Checks which views a texture or buffer allows, what the device fills in for open-ended ranges,
// and that a view holds a reference on its resource while a refused one does not. The device is
// declared before the Refs, so it is destroyed after them.
TEST(GfxValidation, ViewsMatchTheirResource) {
    DeviceSetting setting;
    setting.maxSampleCount = 4;
    Device device(setting);
    // A typeless depth format lets the same memory be written through a D24S8 view and read
    // through an R24X8 view. Two slices give the slice ranges below something to select and to
    // overrun.
    Ref<Texture> depth(test::MakeTexture(device, [] {
        TextureDesc d =
            Texture2DDesc(64, 64, Format::kR24G8Typeless, bind::kDepthStencil | bind::kShaderResource);
        d.arraySize = 2;
        return d;
    }()));
    Ref<Texture> color(
        test::MakeTexture(device, Texture2DDesc(64, 64, Format::kR8G8B8A8Unorm, bind::kShaderResource)));
    Ref<Texture> ms(test::MakeTexture(device, [] {
        TextureDesc d = Texture2DDesc(64, 64, Format::kR16G16B16A16Float, bind::kRenderTarget);
        d.samples.count = 4;
        return d;
    }()));

    // After format and dimension come first mip, mip count, first slice and slice count, so this
    // view covers the second slice alone.
    ViewDesc dsv{Format::kD24UnormS8Uint, ViewDimension::kTexture2DArray, 0, 1, 1, 1};
    Ref<DepthStencilView> slice1;
    EXPECT_EQ(device.CreateDepthStencilView(depth.Get(), &dsv, slice1.Out()), Result::kOk);
    EXPECT_EQ(slice1->GetDesc().firstSlice, 1u);
    // A slice count of UINT32_MAX means all slices from the first one on. The created view reports
    // the resolved number, 2 here, not the marker.
    ViewDesc srv{Format::kR24UnormX8Typeless, ViewDimension::kTexture2DArray, 0, 1, 0, UINT32_MAX};
    Ref<ShaderResourceView> readable;
    EXPECT_EQ(device.CreateShaderResourceView(depth.Get(), &srv, readable.Out()), Result::kOk);
    EXPECT_EQ(readable->GetDesc().sliceCount, 2u);
    // One reference from depth itself plus one each from slice1 and readable makes 3. The same
    // number is expected again after the refused views.
    EXPECT_EQ(depth->GetRefCount(), 3u);  // each view holds the resource

    // Pairs a label with a result already obtained. The creation calls run while the array below
    // is being initialised, in row order, and the loop after it only compares.
    struct Bad {
        const char* what;
        Result result;
    };
    // First slice 1 plus count 2 reaches 3, one past the two slices of the depth texture.
    ViewDesc beyond{Format::kD24UnormS8Uint, ViewDimension::kTexture2DArray, 0, 1, 1, 2};
    ViewDesc wrongFamily{Format::kR32Float, ViewDimension::kTexture2D};
    // The slice range 0 to 1 is valid here, so the depth format is what a shader resource view
    // cannot take.
    ViewDesc depthAsRead{Format::kD24UnormS8Uint, ViewDimension::kTexture2DArray, 0, 1, 0, 2};
    ViewDesc msAsPlain{Format::kR16G16B16A16Float, ViewDimension::kTexture2D};
    // The texture was created with a fully typed format, so even its sRGB sibling is refused; only
    // a typeless resource leaves the choice to the view.
    ViewDesc otherFormat{Format::kR8G8B8A8UnormSrgb, ViewDimension::kTexture2D};
    ViewDesc mipBeyond{Format::kR8G8B8A8Unorm, ViewDimension::kTexture2D, 1, 1};
    Ref<DepthStencilView> d1;
    Ref<ShaderResourceView> s1, s2, s3, s4;
    Ref<RenderTargetView> r1, r2;
    const Bad bad[] = {
        {"slices beyond the array", device.CreateDepthStencilView(depth.Get(), &beyond, d1.Out())},
        {"format of another family", device.CreateShaderResourceView(depth.Get(), &wrongFamily, s1.Out())},
        {"depth format read by shaders",
         device.CreateShaderResourceView(depth.Get(), &depthAsRead, s2.Out())},
        {"typeless without a format", device.CreateShaderResourceView(depth.Get(), nullptr, s3.Out())},
        {"target view without the bind flag", device.CreateRenderTargetView(color.Get(), nullptr, r1.Out())},
        {"multisampled seen as single", device.CreateRenderTargetView(ms.Get(), &msAsPlain, r2.Out())},
        {"typed resource in another format",
         device.CreateShaderResourceView(color.Get(), &otherFormat, s4.Out())},
        {"mip beyond the texture", device.CreateShaderResourceView(color.Get(), &mipBeyond, s4.Out())},
        {"null resource", device.CreateShaderResourceView(nullptr, nullptr, s4.Out())},
    };
    for (const Bad& b : bad) EXPECT_EQ(b.result, Result::kInvalidArg) << b.what;
    EXPECT_FALSE(d1 || s1 || s2 || s3 || s4 || r1 || r2);
    EXPECT_EQ(depth->GetRefCount(), 3u);  // failed views took nothing

    // Buffer views: structured needs no format, raw needs R32 typeless on a raw buffer.
    Ref<Buffer> structured(test::MakeBuffer(
        device,
        {256, Usage::kDefault, bind::kShaderResource | bind::kUnorderedAccess, 0, misc::kStructured, 16}));
    Ref<ShaderResourceView> whole;
    EXPECT_EQ(device.CreateShaderResourceView(structured.Get(), nullptr, whole.Out()), Result::kOk);
    // Without a description the view spans the buffer: 256 bytes / 16 per structure = 16 elements.
    EXPECT_EQ(whole->GetDesc().elementCount, 16u);
    ViewDesc tooMany{Format::kUnknown, ViewDimension::kBuffer};
    // Elements 10 to 16 are requested, but the last valid index is 15: 10 + 7 = 17 exceeds 16.
    // Each number alone would fit, so the sum has to be checked.
    tooMany.firstElement = 10;
    tooMany.elementCount = 7;
    Ref<UnorderedAccessView> u1;
    EXPECT_EQ(device.CreateUnorderedAccessView(structured.Get(), &tooMany, u1.Out()), Result::kInvalidArg);
    Ref<Buffer> raw(
        test::MakeBuffer(device, {64, Usage::kDefault, bind::kShaderResource, 0, misc::kAllowRawViews, 0}));
    ViewDesc rawView{Format::kR32Typeless, ViewDimension::kBuffer};
    // Counted in 4-byte units: 16 * 4 = 64 bytes, exactly the whole buffer.
    rawView.elementCount = 16;
    rawView.flags = view_flags::kRawBuffer;
    Ref<ShaderResourceView> rawSrv, typed;
    EXPECT_EQ(device.CreateShaderResourceView(raw.Get(), &rawView, rawSrv.Out()), Result::kOk);
    // Allowing raw views does not rule out typed ones; the same buffer takes an R32Uint view with
    // no flag set.
    ViewDesc typedView{Format::kR32Uint, ViewDimension::kBuffer};
    typedView.elementCount = 16;
    EXPECT_EQ(device.CreateShaderResourceView(raw.Get(), &typedView, typed.Out()), Result::kOk);
    rawView.flags = 0;  // R32 typeless without the raw flag is no typed view
    Ref<ShaderResourceView> refusedRaw;
    EXPECT_EQ(device.CreateShaderResourceView(raw.Get(), &rawView, refusedRaw.Out()), Result::kInvalidArg);
}

// Checks the fixed-function state descriptions: blend, depth-stencil, rasterizer and sampler.
// Out-of-range values are made by casting integers to the enums, which the compiler accepts, so
// the device has to catch them at run time.
TEST(GfxValidation, StateObjects) {
    Device device;
    BlendDesc blend;
    blend.targets[0].enable = true;
    blend.targets[0].src = Blend::kSrcAlpha;
    blend.targets[0].dest = Blend::kInvSrcAlpha;
    Ref<BlendState> ok;
    EXPECT_EQ(device.CreateBlendState(blend, ok.Out()), Result::kOk);
    // The stored description is filled out: target 0 is copied to the others, so later readers
    // need not ask whether blending is independent.
    EXPECT_EQ(ok->GetDesc().targets[5], blend.targets[0]);  // without independent blending
    // Each variant copies the accepted description and spoils one field, so each refusal has one
    // cause.
    BlendDesc colorAlpha = blend;
    colorAlpha.targets[0].srcAlpha = Blend::kSrcColor;  // alpha factors cannot read colour
    BlendDesc badOp = blend;
    badOp.targets[0].op = static_cast<BlendOp>(6);
    BlendDesc badMask = blend;
    // The write mask has four channel bits, 0x0F in all; 0x1F sets a fifth.
    badMask.targets[0].writeMask = 0x1F;
    BlendDesc reserved = blend;
    reserved.targets[0].dest = static_cast<Blend>(12);
    Ref<BlendState> b;
    for (const BlendDesc* d : {&colorAlpha, &badOp, &badMask, &reserved}) {
        EXPECT_EQ(device.CreateBlendState(*d, b.Out()), Result::kInvalidArg);
    }
    // Keeps the bad factor that was just refused and changes nothing but enable, which shows that
    // the factor check depends on it.
    BlendDesc disabled = reserved;
    disabled.targets[0].enable = false;  // factors of a disabled target are not read
    EXPECT_EQ(device.CreateBlendState(disabled, b.Out()), Result::kOk);

    DepthStencilDesc ds;
    ds.depthFunc = static_cast<Comparison>(0);
    Ref<DepthStencilState> d;
    EXPECT_EQ(device.CreateDepthStencilState(ds, d.Out()), Result::kInvalidArg);
    // The depth function is made valid first, so the second refusal can come only from the
    // back-face stencil operation.
    ds.depthFunc = Comparison::kLessEqual;
    ds.back.passOp = static_cast<StencilOp>(9);
    EXPECT_EQ(device.CreateDepthStencilState(ds, d.Out()), Result::kInvalidArg);

    RasterizerDesc rs;
    rs.cull = static_cast<CullMode>(0);
    Ref<RasterizerState> r;
    EXPECT_EQ(device.CreateRasterizerState(rs, r.Out()), Result::kInvalidArg);
    rs.cull = CullMode::kNone;
    // NaN compares false with every number, so a plain range test can let it through; it needs a
    // check of its own.
    rs.depthBiasClamp = NAN;
    EXPECT_EQ(device.CreateRasterizerState(rs, r.Out()), Result::kInvalidArg);
    rs.depthBiasClamp = 15.0f;
    rs.frontCounterClockwise = true;
    // A negative bias is legal, so the field must stay signed.
    rs.depthBias = -3;
    EXPECT_EQ(device.CreateRasterizerState(rs, r.Out()), Result::kOk);

    // comparison is kept as a raw integer so that a row can hold 0, which stands for no comparison
    // function.
    struct SamplerCase {
        uint32_t filter;
        uint8_t comparison;
        uint32_t anisotropy;
        bool ok;
    };
    // The anisotropy bound has two sides. Filter 0x55 passes with 4 and fails with 0, while 17 is
    // refused even for 0x15, a linear filter that passes with 16.
    const SamplerCase samplers[] = {
        {0x15, 0, 16, true},  // linear min/mag, point mip
        {0x14, 0, 16, true},  {0x55, 0, 4, true},  {0x55, 0, 0, false},  // anisotropic needs 1..16
        {0x15, 0, 17, false}, {0x95, 4, 16, true},  // comparison with a function
        {0x95, 0, 16, false},  // comparison without one
        {0x56, 0, 16, false},  // no such filter
        {0x02, 0, 16, false},
    };
    for (const SamplerCase& c : samplers) {
        SamplerDesc desc;
        desc.filter = c.filter;
        desc.comparison = c.comparison;
        desc.maxAnisotropy = c.anisotropy;
        Ref<SamplerState> s;
        // Prints the filter in hexadecimal, so a failure can be matched to its row.
        EXPECT_EQ(Succeeded(device.CreateSamplerState(desc, s.Out())), c.ok) << std::hex << c.filter;
    }
    SamplerDesc border;
    border.addressU = static_cast<AddressMode>(6);
    Ref<SamplerState> s;
    EXPECT_EQ(device.CreateSamplerState(border, s.Out()), Result::kInvalidArg);
}

// Checks that a shader blob is accepted only for its own stage, and that an input layout is
// matched against the inputs of the vertex shader it is created with.
TEST(GfxValidation, ShadersAndInputLayouts) {
    Device device;
    const std::vector<uint8_t> vs = test::VertexBlob("skin_vb");
    Ref<Shader> shader;
    ASSERT_EQ(device.CreateShader(Stage::kVertex, vs.data(), vs.size(), shader.Out()), Result::kOk);
    EXPECT_EQ(shader->GetName(), "skin_vb");
    EXPECT_EQ(shader->GetType(), ObjectType::kVertexShader);
    ASSERT_EQ(shader->GetInfo().constantBuffers.size(), 1u);
    EXPECT_EQ(shader->GetInfo().constantBuffers[0].byteSize, 64u);
    Ref<Shader> wrongStage;
    // The blob just passed as a vertex shader, so this refusal comes from the requested stage
    // differing from the one recorded in it.
    EXPECT_EQ(device.CreateShader(Stage::kPixel, vs.data(), vs.size(), wrongStage.Out()),
              Result::kInvalidArg);
    // Readable bytes of a plausible length, refused for their content. sizeof also counts the
    // terminating zero.
    const char notABlob[] = "DXBC this is somebody else's bytecode";
    EXPECT_EQ(device.CreateShader(Stage::kVertex, notABlob, sizeof(notABlob), wrongStage.Out()),
              Result::kInvalidArg);

    // Slot 0 uses appended offsets: position takes 3 * 4 = 12 bytes from 0, so the texture
    // coordinate lands at 12, as checked below. The colour element lives in slot 1 with an
    // explicit offset.
    const InputElementDesc full[] = {
        {"position", 0, Format::kR32G32B32Float, 0, kAppendAligned},  // names match without case
        {"TEXCOORD", 0, Format::kR32G32Float, 0, kAppendAligned},
        {"COLOR", 0, Format::kR8G8B8A8Unorm, 1, 0},  // not read by the shader: allowed
    };
    Ref<InputLayout> layout;
    ASSERT_EQ(device.CreateInputLayout(full, 3, vs.data(), vs.size(), layout.Out()), Result::kOk);
    EXPECT_EQ(layout->GetElements()[1].offset, 12u);
    EXPECT_EQ(layout->GetShaderName(), "skin_vb");

    // Leaves out TEXCOORD, which the shader reads. An extra element is harmless, a missing one is
    // not.
    const InputElementDesc missing[] = {{"POSITION", 0, Format::kR32G32B32Float, 0, 0}};
    // Both names the shader needs are present, so the depth format on POSITION is what fails.
    const InputElementDesc badFormat[] = {{"POSITION", 0, Format::kD32Float, 0, 0},
                                          {"TEXCOORD", 0, Format::kR32G32Float, 0, 16}};
    // The second POSITION sits in slot 1 and overlaps no bytes; repeating the same name and index
    // is enough for refusal.
    const InputElementDesc twice[] = {{"POSITION", 0, Format::kR32G32B32Float, 0, 0},
                                      {"TEXCOORD", 0, Format::kR32G32Float, 0, 12},
                                      {"POSITION", 0, Format::kR32G32B32Float, 1, 0}};
    // The trailing false and 1 give a per-vertex element an instance step rate, which has meaning
    // only for per-instance data.
    const InputElementDesc stepped[] = {{"POSITION", 0, Format::kR32G32B32Float, 0, 0, false, 1},
                                        {"TEXCOORD", 0, Format::kR32G32Float, 0, 12}};
    Ref<InputLayout> refused;
    EXPECT_EQ(device.CreateInputLayout(missing, 1, vs.data(), vs.size(), refused.Out()), Result::kInvalidArg);
    EXPECT_EQ(device.CreateInputLayout(badFormat, 2, vs.data(), vs.size(), refused.Out()),
              Result::kInvalidArg);
    EXPECT_EQ(device.CreateInputLayout(twice, 3, vs.data(), vs.size(), refused.Out()), Result::kInvalidArg);
    EXPECT_EQ(device.CreateInputLayout(stepped, 2, vs.data(), vs.size(), refused.Out()), Result::kInvalidArg);
    const std::vector<uint8_t> ps = ShaderBlobWriter(Stage::kPixel, "ps").Build();
    // These elements were accepted with the vertex blob, so the pixel blob is what makes the call
    // fail.
    EXPECT_EQ(device.CreateInputLayout(full, 3, ps.data(), ps.size(), refused.Out()), Result::kInvalidArg);
}

// Checks the answers callers use to choose formats and sample counts before creating anything.
TEST(GfxValidation, FormatSupportAndMultisampleLevels) {
    DeviceSetting setting;
    setting.maxSampleCount = 8;
    Device device(setting);
    uint32_t support = 0;
    EXPECT_EQ(device.CheckFormatSupport(Format::kR8G8B8A8Unorm, &support), Result::kOk);
    EXPECT_NE(support & format_support::kMipAutogen, 0u);
    EXPECT_NE(support & format_support::kDisplay, 0u);
    EXPECT_EQ(device.CheckFormatSupport(Format::kR32Uint, &support), Result::kOk);
    EXPECT_EQ(support & format_support::kMipAutogen, 0u);  // integer formats do not filter
    EXPECT_EQ(device.CheckFormatSupport(Format::kBc3Unorm, &support), Result::kOk);
    EXPECT_EQ(support & format_support::kRenderTarget, 0u);
    // An unsupported format is reported as kFail rather than kInvalidArg, so callers can tell it
    // from a bad argument.
    EXPECT_EQ(device.CheckFormatSupport(Format::kAi44, &support), Result::kFail);
    // The probe the device unit runs: counts 1, 2, 4, 8 have one level, 16 none.
    uint32_t levels = 0;
    for (uint32_t count : {1u, 2u, 4u, 8u}) {
        EXPECT_EQ(device.CheckMultisampleQualityLevels(Format::kR8G8B8A8Unorm, count, &levels), Result::kOk);
        // One level means quality 0 is the only valid choice, which agrees with the texture table
        // refusing quality 1.
        EXPECT_EQ(levels, 1u) << count;
    }
    // An unavailable count is still a valid question: 16 and 3 return kOk with zero levels, so
    // callers must read levels and not just the result. 33 lies outside the accepted range and is
    // an error.
    EXPECT_EQ(device.CheckMultisampleQualityLevels(Format::kR8G8B8A8Unorm, 16, &levels), Result::kOk);
    EXPECT_EQ(levels, 0u);
    EXPECT_EQ(device.CheckMultisampleQualityLevels(Format::kR8G8B8A8Unorm, 3, &levels), Result::kOk);
    EXPECT_EQ(levels, 0u);
    EXPECT_EQ(device.CheckMultisampleQualityLevels(Format::kR8G8B8A8Unorm, 33, &levels), Result::kInvalidArg);
    EXPECT_EQ(device.GetFeatureLevel(), FeatureLevel::k11_0);
}

// Checks the two ways a creation can run out of memory: a failure planted by the test, and a real
// overrun of the configured budget.
TEST(GfxValidation, InjectedFailuresAndTheMemoryBudget) {
    DeviceSetting setting;
    setting.memoryBudget = 1024;
    Device device(setting);
    // Aimed at one object type and good for one failure, so the first query fails with the given
    // code and an identical second call succeeds.
    device.InjectCreateFailure(ObjectType::kQuery, 1, Result::kOutOfMemory);
    Ref<Query> q;
    EXPECT_EQ(device.CreateQuery({QueryKind::kOcclusion, 0}, q.Out()), Result::kOutOfMemory);
    EXPECT_EQ(device.CreateQuery({QueryKind::kOcclusion, 0}, q.Out()), Result::kOk);
    // Not tied to a type: the next creation fails whatever it is, here a valid 64-byte buffer.
    device.FailNextCreates(1);
    Ref<Buffer> b;
    EXPECT_EQ(device.CreateBuffer({64, Usage::kDefault, bind::kVertexBuffer, 0, 0, 0}, nullptr, b.Out()),
              Result::kOutOfMemory);
    // Exactly fills the budget, so the limit is inclusive. It also shows that the failed 64-byte
    // buffer was not charged, as 64 + 1024 would not fit.
    EXPECT_EQ(device.CreateBuffer({1024, Usage::kDefault, bind::kVertexBuffer, 0, 0, 0}, nullptr, b.Out()),
              Result::kOk);
    Ref<Buffer> over;
    // 1024 + 16 exceeds the budget while b is alive. The same request succeeds once b is reset, so
    // the order of these steps matters.
    EXPECT_EQ(device.CreateBuffer({16, Usage::kDefault, bind::kVertexBuffer, 0, 0, 0}, nullptr, over.Out()),
              Result::kOutOfMemory);
    b.Reset();  // the bytes come back with the buffer
    EXPECT_EQ(device.CreateBuffer({16, Usage::kDefault, bind::kVertexBuffer, 0, 0, 0}, nullptr, over.Out()),
              Result::kOk);
    // Only the 16-byte buffer remains charged; neither the released 1024 bytes nor the refused
    // attempts are still counted.
    EXPECT_EQ(device.GetStats().resourceBytes, 16u);
}

}  // namespace
}  // namespace plat::gfx

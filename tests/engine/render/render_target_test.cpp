// Render targets on the recording device: set-up of the entry block, multisample fall-back,
// sharing and attaching, resize keeping shared entries on their sources, the swap chain, the
// texture views of colour and depth buffers, and the 26-slot display table sized and resized.
#include "engine/render/render_target.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/engine/render/render_test_support.h"
#include "tests/support/peek/platform/gfx/gfx_factory_peek.h"

namespace varo {
namespace {

using namespace plat::gfx;

// Takes render targets through their life: Setup sizes the entry block, the Create calls fill
// entries with textures and views, sharing points entries at another target's textures, and Resize
// makes textures again at a new size. A target that shares must be resized after its source,
// because it picks up the source's current textures. Live() counts device objects while
// LiveBlocks() counts memory blocks, so the two kinds of leak are told apart. The display table
// tests run the same steps over a whole set of dependent targets.
class RenderTargetTest : public test::RenderDeviceTest {
protected:
    // Gives a target its name, size and entries but no textures; those come from the Create calls
    // in each test.
    RenderTarget Make(const char* name, uint16_t w, uint16_t h, uint8_t colors, uint8_t depth) {
        RenderTarget rt{};
        RENDER_TARGET_DESC desc{};
        desc.name = name;
        // Must be one of the areas the fixture's allocator serves (1, 2, 3 or 9).
        desc.allocatorId = 1;
        desc.tag = 2;
        desc.width = w;
        desc.height = h;
        desc.colorCount = colors;
        desc.hasDepth = depth;
        // EXPECT rather than ASSERT, because a fatal gtest assertion can only be used in a
        // function returning void.
        EXPECT_TRUE(rt.Setup(desc));
        return rt;
    }
};

TEST_F(RenderTargetTest, SetupWithNothingAllocatesNothing) {
    const uint64_t before = m_alloc.LiveBlocks();
    // With no colours and no depth there are no entries to hold, so no block is taken. The name is
    // cut to 31 characters plus its terminator.
    RenderTarget rt = Make("A_name_longer_than_thirty_one_characters", 64, 32, 0, 0);
    EXPECT_EQ(m_alloc.LiveBlocks(), before);
    EXPECT_EQ(rt.ownsEntries, 0);
    EXPECT_EQ(std::strlen(rt.name), 31u);
    rt.Release();
    RenderTarget zero{};
    // Release returns the whole record to zero, name and size included, so it looks like one never
    // set up.
    EXPECT_EQ(std::memcmp(&rt, &zero, sizeof rt), 0);
}

TEST_F(RenderTargetTest, MultisampleRequestsHalveToASupportedCount) {
    // This device allows at most 2 samples, so the request for 8 below is halved to 4 and then to
    // 2.
    Device small(DeviceSetting{FeatureLevel::k11_0, 2});
    // Creation goes through the installed render device, so the small one has to be installed
    // before Create is called.
    SetRenderDeviceObjects({&small, small.GetImmediateContext(), m_factory});
    RenderTarget rt = Make("RT", 64, 64, 1, 1);
    ASSERT_TRUE(rt.Create(0, Format::kR8G8B8A8Unorm, 8));
    EXPECT_EQ(rt.colors[0].texture->GetDesc().samples.count, 2u);
    // The multisampled texture is not bound as a shader resource, which is why the view below
    // needs a texture of its own.
    EXPECT_EQ(rt.colors[0].texture->GetDesc().bindFlags, bind::kRenderTarget);
    EXPECT_EQ(rt.colors[0].view->GetDesc().dimension, ViewDimension::kTexture2DMs);
    ASSERT_TRUE(rt.CreateDepth(Format::kD24UnormS8Uint, 1));
    // The typeless texture lets one surface be written as depth and read by shaders. The entry's
    // format field keeps the shader side of that pair.
    EXPECT_EQ(rt.depth->texture->GetDesc().format, Format::kR24G8Typeless);
    EXPECT_EQ(Format(rt.depth->format), Format::kR24UnormX8Typeless);

    // A multisampled colour target is read through the view's own single-sample texture.
    CTextureView view;
    ASSERT_TRUE(view.SetColorTarget(&rt, 0));
    EXPECT_EQ(view.m_needsResolve, 1);
    EXPECT_NE(view.m_pTexture, rt.colors[0].texture);
    EXPECT_EQ(view.m_pTexture->GetDesc().samples.count, 1u);
    // The view owns its single-sample texture, so releasing the target alone would leave objects
    // on the device.
    view.Release();
    rt.Release();
    EXPECT_EQ(small.GetLiveCount(), 0u);
    // The fixture's device goes back in before the local one is destroyed at the end of the test.
    SetRenderDeviceObjects({&m_device, m_device.GetImmediateContext(), m_factory});
}

TEST_F(RenderTargetTest, SharedEntriesFollowTheirSourcesThroughResize) {
    RenderTarget main = Make("RT_Main", 64, 32, 2, 1);
    ASSERT_TRUE(main.Create(0, Format::kR16G16B16A16Float, 1));
    ASSERT_TRUE(main.Create(1, Format::kR8G8B8A8Unorm, 1));
    // One depth texture with two slices, so that another target can attach to a single slice.
    ASSERT_TRUE(main.CreateDepthArray(2, Format::kD32Float, 1));
    RenderTarget edge = Make("RT_Edge", 64, 32, 1, 1);
    // The first index is the target's own slot and the last is the source's: slot 0 takes main's
    // colour 1. The mask counts own slots, so bit 0 is set and the value is 1.
    ASSERT_TRUE(edge.ShareColor(0, &main, 1));
    // Takes main's depth texture but makes a separate view that starts at slice 1.
    ASSERT_TRUE(edge.Attach(&main, 1));
    EXPECT_EQ(edge.sharedColorMask, 1);
    EXPECT_EQ(edge.colors[0].texture, main.colors[1].texture);
    EXPECT_EQ(edge.depth->view->GetDesc().firstSlice, 1u);
    // Main has colours 0 and 1 only. The refusal leaves the earlier share in place, which the
    // texture comparison after the resize depends on.
    EXPECT_FALSE(edge.ShareColor(0, &main, 5));  // no such entry

    EXPECT_TRUE(main.Resize(64, 32));  // unchanged: nothing happens
    ASSERT_TRUE(main.Resize(128, 64));
    // Comes after main's resize on purpose: in the other order edge would take textures that main
    // is about to replace.
    ASSERT_TRUE(edge.Resize(128, 64));
    EXPECT_EQ(main.colors[1].texture->GetDesc().width, 128u);
    EXPECT_EQ(edge.colors[0].texture, main.colors[1].texture);
    EXPECT_EQ(edge.depth->texture, main.depth->texture);
    EXPECT_EQ(main.depth->texture->GetDesc().arraySize, 2u);
    EXPECT_EQ(edge.depth->view->GetDesc().firstSlice, 1u);  // its own slice view kept

    // Depth views of each format read through the table's formats.
    CTextureView depthView;
    ASSERT_TRUE(depthView.SetDepthTarget(&main, 1));
    EXPECT_EQ(depthView.m_pShaderView->GetDesc().format, Format::kR32Float);
    // The shader view spans both slices of the array, unlike edge's view of one.
    EXPECT_EQ(depthView.m_arraySize, 2);
    depthView.Release();

    // Lets go of the borrowed entries and zeroes the size; main still owns the textures and
    // releases them itself below.
    edge.DetachShared();
    EXPECT_EQ(edge.width, 0);
    EXPECT_EQ(edge.colors[0].texture, nullptr);
    edge.Release();
    main.Release();
    EXPECT_EQ(Live(), 0u);
}

// A sharing record allocates nothing and takes other records' entries; a record sharing it takes
// only the colours it really shares. Sharing what is not there lets the own entry go.
TEST_F(RenderTargetTest, SharingRecordsTakeOnlyTheColoursTheirSourcesShare) {
    RenderTarget main = Make("RT_Main", 64, 32, 3, 1);
    for (uint8_t i = 0; i < 3; ++i) ASSERT_TRUE(main.Create(i, Format::kR8G8B8A8Unorm, 1));
    ASSERT_TRUE(main.CreateDepth(Format::kD24UnormS8Uint, 1));

    // Counted after main has its entries, so any block taken by InitShared would show.
    const uint64_t blocks = m_alloc.LiveBlocks();
    // The caller supplies the entry storage. It is declared before the records that point into it,
    // so it outlives them.
    TARGET_ENTRY colors[2][RenderTarget::kSharedColorCapacity] = {};
    TARGET_ENTRY depths[2] = {};
    RenderTarget a{}, b{};
    EXPECT_TRUE(a.InitShared("RT_Shared_name_longer_than_thirty_one", colors[0], &depths[0]));
    EXPECT_TRUE(b.InitShared("RT_B", colors[1], &depths[1]));
    EXPECT_EQ(m_alloc.LiveBlocks(), blocks);
    EXPECT_EQ(std::strlen(a.name), 31u);
    // The count is the capacity, not the number of colours in use; sharedColorMask tells which
    // slots are real.
    EXPECT_EQ(a.colorCount, RenderTarget::kSharedColorCapacity);
    EXPECT_EQ(a.selectsShared, 1);

    // Own slot 1 takes main's colour 2, so bit 1 is set (0b10). The record had no size until now
    // and takes main's.
    ASSERT_TRUE(a.ShareColorTarget(1, &main, 2));
    EXPECT_EQ(a.width, 64);
    EXPECT_EQ(a.sharedColorMask, 0b10);
    EXPECT_EQ(a.colors[1].texture, main.colors[2].texture);
    // The source entry is remembered along with the texture, so the source target must stay where
    // it is while it is shared.
    EXPECT_EQ(a.colors[1].source, &main.colors[2]);
    ASSERT_TRUE(a.ShareDepthTarget(&main));
    EXPECT_EQ(a.depth->texture, main.depth->texture);

    // Only a's colour 1 is real: b takes it as its colour 0; a's empty colour 0 is refused.
    EXPECT_FALSE(b.ShareColorTarget(0, &a, 0));
    // Colours are packed from slot 0 and unshared slots are skipped, so slot numbers need not
    // match between the two records.
    EXPECT_TRUE(b.ShareAll(&a));
    EXPECT_EQ(b.colors[0].texture, main.colors[2].texture);
    EXPECT_EQ(b.colors[1].texture, nullptr);
    EXPECT_EQ(b.sharedColorMask, 0b1);
    EXPECT_EQ(b.depth->texture, main.depth->texture);
    EXPECT_EQ(b.height, 32);
    // Again from an ordinary record: what was shared is let go first, then all its colours.
    EXPECT_TRUE(b.ShareAll(&main));
    // Main is an ordinary target, so all three of its colours count and bits 0 to 2 are set.
    EXPECT_EQ(b.sharedColorMask, 0b111);
    EXPECT_EQ(b.colors[2].texture, main.colors[2].texture);

    // An index past the other's colours, or no other record, lets the own colour go.
    EXPECT_FALSE(a.ShareColorTarget(1, &main, 3));
    // Main's colours are 0 to 2, so index 3 fails, yet the old share in this slot is still
    // dropped. A caller cannot count on keeping it after a failure.
    EXPECT_EQ(a.colors[1].texture, nullptr);
    EXPECT_EQ(a.sharedColorMask, 0);
    ASSERT_TRUE(a.ShareColorTarget(1, &main, 0));
    // A null source is a request to clear the slot and succeeds, whereas a source lacking the
    // colour returns false.
    EXPECT_TRUE(a.ShareColorTarget(1, nullptr, 0));
    EXPECT_EQ(a.colors[1].view, nullptr);
    RenderTarget bare = Make("RT_Bare", 8, 8, 1, 0);
    EXPECT_FALSE(a.ShareDepthTarget(&bare));  // no depth there
    EXPECT_EQ(a.depth->texture, nullptr);
    // Depth follows the same rule: null clears and succeeds, a target without depth clears and
    // fails.
    EXPECT_TRUE(a.ShareDepthTarget(nullptr));

    // The borrowers go before main, whose entries they point to.
    a.Release();
    b.Release();
    bare.Release();
    main.Release();
    EXPECT_EQ(Live(), 0u);
}

TEST_F(RenderTargetTest, DepthViewsReadAsTheirShaderFormats) {
    // Pairs the depth format asked for with the one its shader view must report. For D24S8 that
    // view reads only the 24 depth bits.
    const struct {
        Format depth, shader;
    } rows[] = {{Format::kD24UnormS8Uint, Format::kR24UnormX8Typeless},
                {Format::kD32Float, Format::kR32Float},
                {Format::kD16Unorm, Format::kR16Unorm}};
    for (const auto& row : rows) {
        RenderTarget rt = Make("D", 32, 32, 0, 1);
        ASSERT_TRUE(rt.CreateDepth(row.depth, 1));
        CTextureView view;
        ASSERT_TRUE(view.SetDepthTarget(&rt, 0));
        EXPECT_EQ(view.m_pShaderView->GetDesc().format, row.shader);
        EXPECT_EQ(view.GetWidth(), 32u);
        view.Release();
        rt.Release();
    }
    // Setup accepts a zero size; it is the creation of the texture that fails.
    RenderTarget empty = Make("E", 0, 0, 0, 1);
    EXPECT_FALSE(empty.CreateDepth(Format::kD32Float, 1));  // no depth texture of size 0
    empty.Release();
    EXPECT_EQ(Live(), 0u);
}

TEST_F(RenderTargetTest, TextureFromMemoryChecksItsRows) {
    uint8_t pixels[4 * 4 * 4];
    for (size_t i = 0; i < sizeof pixels; ++i) pixels[i] = static_cast<uint8_t>(i);
    CTextureView view;
    // The row pitch of 0 means tightly packed rows: 4 pixels * 4 bytes = 16 per row, 64 for the
    // image.
    ASSERT_TRUE(view.CreateTexture(3, 4, 4, Format::kR8G8B8A8Unorm, pixels, sizeof pixels, 0, 1));
    EXPECT_EQ(view.m_pTexture->GetDesc().usage, Usage::kImmutable);
    EXPECT_EQ(std::memcmp(view.m_pTexture->GetBytes(), pixels, sizeof pixels), 0);
    EXPECT_EQ(view.m_pUnorderedView, nullptr);
    // Five rows of 16 bytes need 80, but only 64 are supplied. Accepting this would read past the
    // end of the pixels.
    EXPECT_FALSE(view.CreateTexture(3, 4, 5, Format::kR8G8B8A8Unorm, pixels, sizeof pixels, 16, 1));
    // The view is filled again without a release in between, so the zero count at the end also
    // shows that the first texture was let go. The last argument, 2 instead of 1, brings the
    // unordered view.
    ASSERT_TRUE(view.CreateTexture(4, 4, Format::kR8G8B8A8Unorm, nullptr, 0, 0, 2));
    EXPECT_NE(view.m_pUnorderedView, nullptr);
    view.Release();
    EXPECT_EQ(Live(), 0u);
}

TEST_F(RenderTargetTest, SwapChainIsMadeWithColourZeroAndResized) {
    RenderTarget rt{};
    RENDER_TARGET_DESC desc{};
    desc.name = "RT_Post";
    desc.allocatorId = 1;
    desc.width = 320;
    desc.height = 200;
    desc.colorCount = 1;
    desc.swap.window = 0x1234;
    desc.swap.format = static_cast<uint32_t>(Format::kR8G8B8A8Unorm);
    ASSERT_TRUE(rt.Setup(desc));
    // Setup already records the size for the swap chain, but the chain itself waits for colour 0.
    EXPECT_EQ(rt.swap->width, 320);
    // Colour 0 has its own float format, separate from the 8-bit back buffer described above.
    ASSERT_TRUE(rt.Create(0, Format::kR16G16B16A16Float, 1));
    ASSERT_NE(rt.swap->swapChain, nullptr);
    EXPECT_EQ(plat::gfx::FactoryPeek::GetAssociatedWindow(*m_factory), 0x1234u);
    EXPECT_EQ(rt.GetWindow(), 0x1234u);
    RenderTargetView* before = rt.swap->backBufferView;
    // The current size with kUnknown asks for no change, so the back buffer view must be the same
    // object and not a new one.
    EXPECT_TRUE(rt.ResizeSwapChain(320, 200, Format::kUnknown));
    EXPECT_EQ(rt.swap->backBufferView, before);  // nothing changed
    ASSERT_TRUE(rt.ResizeSwapChain(640, 400, Format::kR10G10B10A2Unorm));
    EXPECT_EQ(rt.swap->width, 640);
    // Both back buffer formats take 4 bytes per pixel, so this proves the new size (320 * 200
    // before, 640 * 400 now), not the new format.
    EXPECT_EQ(rt.swap->backBufferView->GetResource()->GetByteSize(), 640u * 400 * 4);
    rt.Release();
    EXPECT_EQ(Live(), 0u);
}

TEST_F(RenderTargetTest, DisplayTableIsSizedAndResized) {
    // Zeroed first because setup leaves some slots unused, and the whole table is released later.
    RenderTarget targets[kDisplayTargetCount] = {};
    DisplayTargetParams params{1280, 720, 0x99, 0, 0, 1, 0};
    ASSERT_TRUE(SetupDisplayTargets(targets, params));
    struct Row {
        uint8_t index;
        uint16_t w, h;
        uint8_t colors;
    };
    // Screen-sized entries divide 1280 x 720 and round down: a third of 1280 is 426, a sixteenth
    // gives 80 x 45, an eighth 160 x 90. The shadow and wave sizes are fixed.
    const Row rows[] = {{kRT_Post, 1280, 720, 1},
                        {kRT_Main, 1280, 720, 7},
                        {kRT_Work, 640, 360, 8},
                        {kRT_OneThird, 426, 240, 2},
                        {kRT_OneSixteenth, 80, 45, 2},
                        {kRT_Shadow, 2048, 2048, 0},
                        {kRT_OmnidirectionalShadow, 1024, 256, 0},
                        {kRT_Occlude, 160, 90, 0},
                        {kRT_Wave, 256, 256, 3},
                        {kRT_ReflectionProbe, 640, 360, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(GetDisplayTargetName(row.index));
        EXPECT_EQ(targets[row.index].width, row.w);
        EXPECT_EQ(targets[row.index].height, row.h);
        EXPECT_EQ(targets[row.index].colorCount, row.colors);
        EXPECT_EQ(targets[row.index].tag, 2);
    }
    // Slot 14 is a gap with neither name nor entries, so code that walks the table must allow for
    // null in both.
    EXPECT_EQ(GetDisplayTargetName(14), nullptr);
    EXPECT_EQ(targets[14].colors, nullptr);
    // Stays 1920 on a 1280-wide screen, so it is not taken from the current width.
    EXPECT_EQ(targets[kRT_Main].referenceWidth, 1920);
    EXPECT_EQ(targets[kRT_Main].userFlag, 1);
    EXPECT_EQ(targets[kRT_Prev].userFlag, 0);
    EXPECT_EQ(targets[kRT_OneSixteenth].userFlag, 1);
    // These comparisons pin the sharing between slots. Source and borrower indices may differ, as
    // with PreEdge's colour 5 and Main's colour 6.
    EXPECT_EQ(targets[kRT_Main].colors[0].texture, targets[kRT_Post].colors[0].texture);
    EXPECT_EQ(targets[kRT_PreEdge].colors[5].texture, targets[kRT_Main].colors[6].texture);
    EXPECT_EQ(targets[kRT_PreRender].depth->texture, targets[kRT_Main].depth->texture);
    EXPECT_EQ(targets[kRT_ShadowCs1].depth->view->GetDesc().firstSlice, 1u);
    EXPECT_EQ(Format(targets[kRT_Post].swap->format), Format::kR10G10B10A2Unorm);

    // Every borrower must be pointed at the new textures, so the sharing checks are made again
    // after the resize.
    ASSERT_TRUE(ResizeDisplayTargets(targets, 1920, 1080));
    EXPECT_EQ(targets[kRT_Main].colors[3].texture->GetDesc().width, 1920u);
    EXPECT_EQ(targets[kRT_Main].colors[0].texture, targets[kRT_Post].colors[0].texture);
    EXPECT_EQ(targets[kRT_PreEdge].colors[0].texture->GetDesc().width, 1920u);
    EXPECT_EQ(targets[kRT_PreRender].depth->texture, targets[kRT_Main].depth->texture);
    // An eighth of 1920.
    EXPECT_EQ(targets[kRT_OneEighth].depth->texture->GetDesc().width, 240u);
    EXPECT_EQ(targets[kRT_Shadow].width, 2048);  // not screen-sized
    EXPECT_EQ(targets[kRT_ProjEff].width, 512);

    // Replaces the shadow depth texture, so the targets that view its slices must follow to the
    // new one and keep their slice numbers.
    ASSERT_TRUE(ResizeShadowTargets(targets, 1024));
    EXPECT_EQ(targets[kRT_Shadow].depth->texture->GetDesc().width, 1024u);
    EXPECT_EQ(targets[kRT_ShadowCs0].depth->texture, targets[kRT_Shadow].depth->texture);
    EXPECT_EQ(targets[kRT_ShadowNoCharaCs1].depth->view->GetDesc().firstSlice, 1u);

    // One call releases owners and borrowers alike; shared textures must be given up only as often
    // as they are held.
    ReleaseDisplayTargets(targets);
    EXPECT_EQ(Live(), 0u);
    EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
}

TEST_F(RenderTargetTest, DisplayTableFailsCleanlyWhenTheDeviceRefuses) {
    RenderTarget targets[kDisplayTargetCount] = {};
    // Armed before setup, so the table stops part way through being built.
    m_device.InjectCreateFailure(ObjectType::kTexture, 1);
    DisplayTargetParams params{640, 360, 0, 0, 0, 0, 0};
    EXPECT_FALSE(SetupDisplayTargets(targets, params));
    // After a failed setup the table is still the caller's to release, and the release has to cope
    // with slots that were never filled.
    ReleaseDisplayTargets(targets);
    EXPECT_EQ(Live(), 0u);
}

}  // namespace
}  // namespace varo

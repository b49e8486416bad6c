// The texture pack resource on packs written by the test in both byte orders and both name
// layouts: lookups, sub-rectangles, declared render targets, DDS images (good, refused, outside
// the file), corrupt tables of every kind, chains, lists and release.
#include "engine/render/res_texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/bad_data.h"
#include "engine/render/render_target.h"
#include "tests/engine/render/render_test_support.h"
#include "tools/texpack/texture_pack_writer.h"

namespace varo {
namespace {

using test::TexPackKey;
using test::TexPackWriter;

constexpr uint8_t kPackArea = 1;

class ResTextureTest : public test::RenderDeviceTest {
protected:
    // The file bytes in the pack area, as the loader hands them over.
    void* Loaded(const std::vector<uint8_t>& image) {
        void* data = AllocateFromAllocator(image.size(), kPackArea, {16, 0});
        std::memcpy(data, image.data(), image.size());
        return data;
    }
    bool SetupFrom(CResTexture& texture, const std::vector<uint8_t>& image) {
        void* data = Loaded(image);
        const bool ok = texture.Setup(kPackArea, data, static_cast<uint32_t>(image.size()));
        if (!ok) FreeToAllocator(data, kPackArea);  // refused bytes stay the caller's
        return ok;
    }
    static TexPackWriter FullPack(uint16_t version, bool otherOrder) {
        TexPackWriter w;
        w.version = version;
        w.otherOrder = otherOrder;
        w.imageGpuSize = 1000;
        w.AddImage("tex_a", 8, 4).AddImage("tex_b", 4, 4, true);
        w.AddTarget("anim_rt", 16, 8);
        w.AddRect("atlas_1", 0, 2, 1, 4, 2).AddRect("atlas_2", 2, 8, 0, 8, 8);
        TexPackKey k;
        k.speedU = 0.5f;
        w.AddAnim("scroll", {k, k});
        return w;
    }
};

struct LayoutCase {
    uint16_t version;
    bool otherOrder;
};

class ResTextureLayoutTest : public ResTextureTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ResTextureLayoutTest, SetsUpEveryPartOfThePack) {
    const LayoutCase c = GetParam();
    TexPackWriter w = FullPack(c.version, c.otherOrder);
    const std::vector<uint8_t> image = w.Build();
    CResTexture tex;
    EXPECT_FALSE(tex.IsLoaded());
    ASSERT_TRUE(SetupFrom(tex, image));
    ASSERT_TRUE(tex.IsLoaded());
    EXPECT_EQ(tex.GetHeaderWord(), 0x58543751u);  // "Q7TX"
    EXPECT_EQ(tex.GetTextureCount(), 5u);
    EXPECT_EQ(tex.GetOwnTextureCount(), 3u);

    const char* names[] = {"tex_a", "tex_b", "anim_rt", "atlas_1", "atlas_2"};
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(tex.FindTextureIndex(CalcNameHash(names[i])), i) << names[i];
    EXPECT_EQ(tex.FindTextureIndex(CalcNameHash("missing")), 5u);
    EXPECT_EQ(tex.FindAnimIndex(CalcNameHash("scroll")), 0u);
    EXPECT_EQ(tex.FindAnimIndex(CalcNameHash("tex_a")), 1u);
    EXPECT_STREQ(tex.GetName(2), "anim_rt");
    if (c.version > 100) {
        EXPECT_STREQ(tex.GetName(4), "atlas_2");
    } else {
        EXPECT_EQ(tex.GetName(4), nullptr);  // the old layout names images and targets only
    }

    // Images and the declared target have device objects; sub-rectangles use their image's.
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_NE(tex.GetTexture(i), nullptr);
        EXPECT_TRUE(tex.GetTexture(i)->HasShaderView()) << i;
    }
    EXPECT_EQ(tex.GetTexture(0)->GetWidth(), 8u);
    EXPECT_EQ(tex.GetTexture(2)->GetWidth(), 16u);
    RenderTarget* rt = tex.GetRenderTarget(0);
    ASSERT_NE(rt, nullptr);
    EXPECT_STREQ(rt->name, "anim_rt");
    EXPECT_EQ(tex.GetRenderTarget(1), nullptr);
    EXPECT_EQ(tex.GetTexture(3), tex.GetTexture(0));
    EXPECT_EQ(tex.GetTexture(4), tex.GetTexture(2));
    EXPECT_EQ(tex.GetTexture(5), nullptr);

    TexUvRect uv{};
    EXPECT_EQ(tex.GetTextureAndUv(1, &uv), tex.GetTexture(1));
    EXPECT_EQ(uv.u, 0.0f);
    EXPECT_EQ(uv.width, 1.0f);
    EXPECT_FALSE(tex.GetUvRect(1, &uv));
    EXPECT_EQ(tex.GetTextureAndUv(3, &uv), tex.GetTexture(0));
    EXPECT_EQ(uv.u, 2.0f / 8.0f);
    EXPECT_EQ(uv.v, 1.0f / 4.0f);
    EXPECT_EQ(uv.width, 4.0f / 8.0f);
    EXPECT_EQ(uv.height, 2.0f / 4.0f);
    EXPECT_TRUE(tex.GetUvRect(4, &uv));
    EXPECT_EQ(uv.u, 0.5f);
    EXPECT_EQ(tex.GetWidth(0), 8u);
    EXPECT_EQ(tex.GetHeight(3), 2u);
    EXPECT_EQ(tex.GetWidth(9), 0u);

    EXPECT_EQ(tex.GetDataSize(), image.size() + 24u * 5 + 80u * 1);
    EXPECT_EQ(tex.GetGpuSize(), 1000u + 16u * 8 * 4);
    ASSERT_NE(tex.GetAnimState(), nullptr);  // a declared target makes the state block
    EXPECT_EQ(tex.GetAnimStateSize(), 8u * 1 + 8u * 2);
    const TEXTURE_ANIME_KEY* key = tex.GetAnimKey(1);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->speedU, 0.5f);

    // The file bytes went back; the copy, the target's entries and the state block remain.
    EXPECT_EQ(m_alloc.LiveBlocks(), 3u);
    tex.Release();
    EXPECT_FALSE(tex.IsLoaded());
    EXPECT_EQ(tex.GetTextureCount(), 0u);
    EXPECT_EQ(tex.GetAllocatorId(), 0u);
    EXPECT_EQ(Live(), 0u);
    EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    tex.Release();  // a second release finds nothing to do
    EXPECT_FALSE(tex.IsLoaded());
}

INSTANTIATE_TEST_SUITE_P(Layouts, ResTextureLayoutTest,
                         ::testing::Values(LayoutCase{100, false}, LayoutCase{100, true},
                                           LayoutCase{101, false}, LayoutCase{101, true}));

// An atlas entry carries its slice information (flags and the two bands, in texels, with the
// entry's own size); whole textures and absent names carry none and write nothing.
TEST_P(ResTextureLayoutTest, AtlasEntriesCarryTheirSliceInformation) {
    TexPackWriter w;
    w.version = GetParam().version;
    w.otherOrder = GetParam().otherOrder;
    w.AddImage("sheet", 64, 64);
    w.AddSlicedRect("frame", 0, 0, 0, 32, 16, 7, 8, 24, 4, 12).AddRect("plain", 0, 32, 0, 8, 8);
    CResTexture tex;
    ASSERT_TRUE(SetupFrom(tex, w.Build()));
    TEXTURE_SLICE_INFO info;
    ASSERT_TRUE(tex.GetSliceInfo(tex.FindTextureIndex(CalcNameHash("frame")), &info));
    EXPECT_EQ(info.flags, 7u);
    EXPECT_EQ(info.width, 32u);
    EXPECT_EQ(info.height, 16u);
    EXPECT_EQ(info.left, 8u);
    EXPECT_EQ(info.right, 24u);
    EXPECT_EQ(info.top, 4u);
    EXPECT_EQ(info.bottom, 12u);
    ASSERT_TRUE(tex.GetSliceInfo(tex.FindTextureIndex(CalcNameHash("plain")), &info));
    EXPECT_EQ(info.flags, 0u);  // an entry that is not sliced says so
    TEXTURE_SLICE_INFO untouched;
    untouched.width = 99;
    EXPECT_FALSE(tex.GetSliceInfo(tex.FindTextureIndex(CalcNameHash("sheet")), &untouched));
    EXPECT_FALSE(tex.GetSliceInfo(tex.GetTextureCount(), &untouched));
    EXPECT_EQ(untouched.width, 99u);
    EXPECT_FALSE(tex.GetSliceInfo(0, nullptr));
}

// Atlas sprites: each pixel field over its image's width or height; a sprite naming no image of
// the pack, or an image of size 0, gives the empty rectangle.
TEST_P(ResTextureLayoutTest, SpriteUvRectangles) {
    TexPackWriter w;
    w.version = GetParam().version;
    w.otherOrder = GetParam().otherOrder;
    w.AddImage("sheet", 64, 128).AddTarget("empty", 0, 0);
    w.AddRect("inner", 0, 16, 32, 48, 64);
    CResTexture tex;
    ASSERT_TRUE(SetupFrom(tex, w.Build()));
    struct Case {
        TEXTURE_SUB_RECT sprite;
        TexUvRect expected;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 64, 128, {}}, {0.0f, 0.0f, 1.0f, 1.0f}},
        {{0, 0, 16, 32, 48, 64, {}}, {0.25f, 0.25f, 0.75f, 0.5f}},
        {{0, 7, 64, 0, 0, 128, {}}, {1.0f, 0.0f, 0.0f, 1.0f}},  // the slice flags do not move it
        {{1, 0, 16, 32, 48, 64, {}}, {0.0f, 0.0f, 0.0f, 0.0f}},  // an image of size 0
        {{2, 0, 16, 32, 48, 64, {}}, {0.0f, 0.0f, 0.0f, 0.0f}},  // past the images and targets
        {{0xFFFF, 0, 16, 32, 48, 64, {}}, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        TexUvRect uv{9.0f, 9.0f, 9.0f, 9.0f};
        tex.CalcSpriteUvRect(&uv, &c.sprite);
        EXPECT_EQ(uv.u, c.expected.u) << c.sprite.image << " " << c.sprite.x;
        EXPECT_EQ(uv.v, c.expected.v) << c.sprite.image << " " << c.sprite.x;
        EXPECT_EQ(uv.width, c.expected.width) << c.sprite.image << " " << c.sprite.x;
        EXPECT_EQ(uv.height, c.expected.height) << c.sprite.image << " " << c.sprite.x;
    }
    TexUvRect uv{9.0f, 9.0f, 9.0f, 9.0f};
    tex.CalcSpriteUvRect(&uv, nullptr);
    EXPECT_EQ(uv.width, 0.0f);
    tex.CalcSpriteUvRect(nullptr, &cases[0].sprite);  // nowhere to write: nothing happens
    // The pack's own sprite entry answers the same rectangle with its image.
    EXPECT_EQ(tex.GetTextureAndUv(2, &uv), tex.GetTexture(0));
    EXPECT_EQ(uv.u, 0.25f);
    EXPECT_EQ(uv.height, 0.5f);
}

TEST_F(ResTextureTest, CorruptPacksAreRefusedWhole) {
    struct Case {
        const char* what;
        void (*corrupt)(std::vector<uint8_t>& image, const TexPackWriter& w);
    };
    static const Case kCases[] = {
        {"bad tag", [](auto& i, auto&) { i[3] = 'Y'; }},
        {"truncated header", [](auto& i, auto&) { i.resize(60); }},
        {"truncated tables", [](auto& i, auto& w) { i.resize(w.layout.keys + 10); }},
        {"header size too small", [](auto& i, auto& w) { test::PatchPack16(i, 4, 40, w.otherOrder); }},
        {"body past the file", [](auto& i, auto& w) { test::PatchPack32(i, 12, 0x7FFFFFF0u, w.otherOrder); }},
        {"tables past the file", [](auto& i, auto& w) { test::PatchPack16(i, 62, 0xFFF0, w.otherOrder); }},
        {"hash table past the copy",
         [](auto& i, auto& w) { test::PatchPack16(i, 56, 0xFF00, w.otherOrder); }},
        {"key table past the copy", [](auto& i, auto& w) { test::PatchPack16(i, 38, 4000, w.otherOrder); }},
        {"fewer names than images", [](auto& i, auto&) { i[34] = 2; }},
        {"sorted index past the names", [](auto& i, auto& w) { i[w.layout.sorted + 1] = 9; }},
        {"sorted animation index past the count", [](auto& i, auto& w) { i[w.layout.sorted + 5] = 1; }},
        {"sub-rectangle in no image",
         [](auto& i, auto& w) { test::PatchPack16(i, w.layout.rects, 3, w.otherOrder); }},
        {"animation keys past the table",
         [](auto& i, auto& w) { test::PatchPack16(i, w.layout.anims + 2, 1, w.otherOrder); }},
        {"name offset past the copy",
         [](auto& i, auto& w) { test::PatchPack16(i, w.layout.offsets + 2, 0x7000, w.otherOrder); }},
        {"unterminated last name",
         [](auto& i, auto& w) {
             // The last text runs to the end of the copied tables without a terminator.
             for (uint32_t at = w.layout.texts; at < w.layout.pixels; ++at)
                 if (i[at] == 0) i[at] = 'x';
         }},
    };
    for (const bool otherOrder : {false, true}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.what) + (otherOrder ? " (other order)" : ""));
            TexPackWriter w = FullPack(101, otherOrder);
            std::vector<uint8_t> image = w.Build();
            c.corrupt(image, w);
            CResTexture tex;
            const uint32_t reports = GetBadDataReportCount();
            EXPECT_FALSE(SetupFrom(tex, image));
            EXPECT_EQ(GetBadDataReportCount(), reports + 1);  // each refusal says what it refused, once
            EXPECT_FALSE(tex.IsLoaded());
            EXPECT_EQ(tex.GetTexture(0), nullptr);
            EXPECT_EQ(tex.FindTextureIndex(CalcNameHash("tex_a")), 0u);
            EXPECT_EQ(Live(), 0u);
            EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
        }
    }
    // An old-layout name word outside the copy.
    TexPackWriter w = FullPack(100, false);
    std::vector<uint8_t> image = w.Build();
    test::PatchPack32(image, w.layout.descs + 48 * 2, 0x10000, false);
    CResTexture tex;
    EXPECT_FALSE(SetupFrom(tex, image));
    EXPECT_FALSE(tex.Setup(kPackArea, nullptr, 100));
}

TEST_F(ResTextureTest, BadImagesLeaveTheirEntryEmptyAndTheRestWorks) {
    TexPackWriter w;
    w.AddImage("good", 4, 4).AddImage("short", 4, 4).AddImage("outside", 4, 4).AddImage("bad_magic", 4, 4);
    std::vector<uint8_t> image = w.Build();
    const uint32_t d = w.layout.descs;
    test::PatchPack32(image, d + 48 * 1 + 8, 127, false);  // below a DDS header
    test::PatchPack32(image, d + 48 * 2 + 4, static_cast<uint32_t>(image.size()), false);  // past the file
    image[w.layout.pixels + 1 + 3 * (128 + 64) + 3 + 3] = '!';  // "DDS " magic broken
    CResTexture tex;
    ASSERT_TRUE(SetupFrom(tex, image));
    EXPECT_TRUE(tex.GetTexture(0)->HasShaderView());
    for (uint32_t i = 1; i < 4; ++i) {
        EXPECT_FALSE(tex.GetTexture(i)->HasShaderView()) << i;
        EXPECT_EQ(tex.GetTexture(i)->m_pTexture, nullptr) << i;
    }
    EXPECT_EQ(tex.GetAnimState(), nullptr);  // no declared targets, no state block
    tex.Release();
    EXPECT_EQ(Live(), 0u);
}

TEST_F(ResTextureTest, AnimationStateBlockRules) {
    TexPackWriter w;
    w.AddTarget("rt", 4, 4).AddAnim("a", {TexPackKey{}});
    w.noAnimState = 1;
    CResTexture suppressed;
    ASSERT_TRUE(SetupFrom(suppressed, w.Build()));
    EXPECT_EQ(suppressed.GetAnimState(), nullptr);

    w.noAnimState = 0;
    CResTexture failed;
    const std::vector<uint8_t> bytes = w.Build();
    m_alloc.FailAfter(3);  // the file bytes, the copy and the target's entries, then nothing
    void* data = Loaded(bytes);
    EXPECT_TRUE(failed.Setup(kPackArea, data, static_cast<uint32_t>(bytes.size())));
    m_alloc.FailAfter(0xFFFFFFFFu);  // SetFailing(false) leaves a FailAfter count in force
    ASSERT_NE(failed.GetRenderTarget(0), nullptr);
    EXPECT_NE(failed.GetRenderTarget(0)->colors, nullptr);
    EXPECT_EQ(failed.GetAnimState(), nullptr);
    EXPECT_TRUE(failed.IsLoaded());

    CResTexture noMemory;
    const std::vector<uint8_t> image = w.Build();
    data = Loaded(image);
    m_alloc.SetFailing(true);
    EXPECT_FALSE(noMemory.Setup(kPackArea, data, static_cast<uint32_t>(image.size())));
    m_alloc.SetFailing(false);
    EXPECT_FALSE(noMemory.IsLoaded());
    FreeToAllocator(data, kPackArea);

    // State helpers: size, clear, reset of one animation.
    CResTexture tex;
    TexPackWriter two;
    two.AddTarget("rt", 4, 4).AddAnim("a", {TexPackKey{}, TexPackKey{}}).AddAnim("b", {TexPackKey{}});
    ASSERT_TRUE(SetupFrom(tex, two.Build()));
    EXPECT_EQ(tex.GetAnimStateSize(), 16u + 24u);
    std::vector<uint8_t> block(tex.GetAnimStateSize(), 0xAB);
    EXPECT_FALSE(tex.ClearAnimState(block.data(), 0));
    tex.ResetAnimation(block.data(), 1);  // state 1 and its key (pair 2 + 2)
    EXPECT_EQ(block[8], 0);
    EXPECT_EQ(block[0], 0xAB);
    EXPECT_EQ(block[16 + 16], 0);
    EXPECT_EQ(block[16], 0xAB);
    tex.ResetAnimation(block.data(), 2);  // past the count: nothing
    EXPECT_TRUE(tex.ClearAnimState(block.data(), static_cast<uint32_t>(block.size())));
    EXPECT_EQ(block, std::vector<uint8_t>(block.size(), 0));
    CResTexture empty;
    EXPECT_FALSE(empty.ClearAnimState(block.data(), 8));
}

TEST_F(ResTextureTest, SetupAgainReleasesTheOldPackFirst) {
    CResTexture tex;
    ASSERT_TRUE(SetupFrom(tex, FullPack(101, false).Build()));
    TexPackWriter small;
    small.AddImage("only", 4, 4);
    ASSERT_TRUE(SetupFrom(tex, small.Build()));
    EXPECT_EQ(tex.GetTextureCount(), 1u);
    EXPECT_EQ(tex.GetAnimState(), nullptr);
    EXPECT_EQ(m_alloc.LiveBlocks(), 1u);
    EXPECT_EQ(Live(), 2u);  // the one texture and its view
}

TEST_F(ResTextureTest, ChainsAndLists) {
    TexPackWriter wa;
    wa.AddImage("a", 4, 4);
    TexPackWriter wb;
    wb.AddImage("b", 4, 4).AddImage("a", 4, 4);
    CResTexture first, empty, second;
    ASSERT_TRUE(SetupFrom(first, wa.Build()));
    ASSERT_TRUE(SetupFrom(second, wb.Build()));

    EXPECT_EQ(first.SetNext(&empty), nullptr);
    EXPECT_EQ(empty.SetNext(&second), nullptr);
    EXPECT_EQ(empty.GetRefCount(), 1u);
    EXPECT_EQ(second.GetRefCount(), 1u);
    EXPECT_EQ(first.SetNext(&empty), &empty);  // the same texture: nothing changes
    EXPECT_EQ(empty.GetRefCount(), 1u);
    EXPECT_EQ(second.SetNext(&first), nullptr);  // would close a loop: refused
    EXPECT_EQ(second.GetNext(), nullptr);
    EXPECT_EQ(first.GetRefCount(), 0u);

    uint32_t index = 99;
    EXPECT_EQ(CResTexture::FindInChain(&first, CalcNameHash("a"), &index), &first);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(CResTexture::FindInChain(&first, CalcNameHash("b"), &index),
              &second);  // the empty pack skipped
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(CResTexture::FindInChain(&first, CalcNameHash("c"), &index), nullptr);
    EXPECT_EQ(empty.FindTextureIndex(CalcNameHash("a")), 0u);

    // Pending: a loaded first pack still pends while one behind it loads.
    EXPECT_FALSE(first.IsLoadPending());
    second.SetLoadHandle(7);
    EXPECT_TRUE(first.IsLoadPending());
    second.SetLoadHandle(0);

    // The list: the first loaded pack in list order that holds the name.
    TResList<CResTexture> list;
    ASSERT_TRUE(list.CreateResourceList(kPackArea, 4));
    CResTexture* l1 = list.AddWithKey(1);
    CResTexture* l2 = list.AddWithKey(2);
    CResTexture* l3 = list.AddWithKey(3);
    ASSERT_TRUE(l1 && l2 && l3);
    ASSERT_TRUE(SetupFrom(*l2, wb.Build()));
    ASSERT_TRUE(SetupFrom(*l3, wa.Build()));
    EXPECT_EQ(CResTexture::FindInList(&list, CalcNameHash("a"), &index), l2);
    EXPECT_EQ(index, 1u);
    l2->Release();
    EXPECT_EQ(CResTexture::FindInList(&list, CalcNameHash("a"), &index), l3);
    EXPECT_EQ(CResTexture::FindInList(&list, CalcNameHash("b"), &index), nullptr);
    list.Release();

    first.Release();  // drops its reference on the next pack
    EXPECT_EQ(empty.GetRefCount(), 0u);
    EXPECT_EQ(first.GetNext(), nullptr);
    empty.Release();
    EXPECT_EQ(second.GetRefCount(), 0u);
}

}  // namespace
}  // namespace varo

// Texture animation compositing on the recording device (quads, pages, bad indices, colour,
// blend and restored state) and the per-frame lists: which packs advance, submission to the
// render side, reset, and node allocation failures.
#include "engine/render/texture_anime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/render/res_texture.h"
#include "tests/engine/render/draw_test_support.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"
#include "tools/texpack/texture_pack_writer.h"

namespace varo {
namespace {

using plat::gfx::CommandOp;
using test::TexPackKey;

constexpr uint8_t kAnimePackArea = 1;

class TextureAnimeTest : public test::DrawContextTest {
protected:
    ~TextureAnimeTest() override {
        SetupTextureAnimation(0);
        SetTextureAnimeDrawList(nullptr);
        ClearFrameList();
        SetTexAnimeFrameListAllocator(kAreaOneFrame);
    }
    bool SetupFrom(CResTexture& texture, const std::vector<uint8_t>& image) {
        void* data = AllocateFromAllocator(image.size(), kAnimePackArea, {16, 0});
        std::memcpy(data, image.data(), image.size());
        const bool ok = texture.Setup(kAnimePackArea, data, static_cast<uint32_t>(image.size()));
        if (!ok) FreeToAllocator(data, kAnimePackArea);
        return ok;
    }
    // The vertex bytes of each draw, in order.
    std::vector<std::vector<float>> DrawnVertices() const {
        std::vector<std::vector<float>> draws;
        const plat::gfx::Buffer* bound = nullptr;
        for (const plat::gfx::Command& c : Log()) {
            if (c.op == CommandOp::kSetVertexBuffers) {
                bound = static_cast<const plat::gfx::Buffer*>(Log().Objects(c)[0].object);
            } else if (c.op == CommandOp::kDraw && bound != nullptr) {
                const uint32_t floats = c.args[0] * 8;
                const auto* bytes = reinterpret_cast<const float*>(bound->GetBytes());
                draws.emplace_back(bytes, bytes + floats);
            }
        }
        return draws;
    }
};

TEST_F(TextureAnimeTest, CompositesTheCurrentFrameOfEachAnimation) {
    using varo::operator""_h;
    test::TexPackWriter w;
    w.AddImage("src", 4, 4)
        .AddTarget("page0", 16, 16)
        .AddTarget("page1", 8, 8)
        .AddRect("cell", 0, 0, 0, 2, 2);
    TexPackKey corner;
    corner.blend = 1;
    corner.filter = 1;
    corner.color[3] = 255;
    corner.pos[0] = corner.pos[1] = 0.25f;
    corner.pos[2] = corner.pos[3] = 0.5f;
    TexPackKey centred = corner;
    centred.duration = 1;  // ends the frame
    centred.mode = 1;
    centred.page = 1;
    centred.textureIndex = 3;  // the sub-rectangle: its image's texture
    centred.blend = 4;
    TexPackKey after = corner;  // after the end marker: not drawn
    TexPackKey badPage = corner;
    badPage.page = 2;
    badPage.duration = 1;
    TexPackKey badTexture = corner;
    badTexture.textureIndex = 4;
    badTexture.duration = 1;
    w.AddAnim("a", {corner, centred, after}).AddAnim("b", {badPage}).AddAnim("c", {badTexture});
    CResTexture tex;
    ASSERT_TRUE(SetupFrom(tex, w.Build()));
    std::vector<uint8_t> states(tex.GetAnimStateSize(), 0);
    auto* offsets = reinterpret_cast<TEX_ANIME_OFFSET*>(states.data() + 8 * 3);
    offsets[1] = {0.1f, 0.2f};

    // Without an effect nothing is drawn.
    DrawTextureAnimation(*m_context, states.data(), &tex);
    EXPECT_TRUE(Log().empty());

    SetupTextureAnimation(1);
    ASSERT_EQ(GetTextureAnimationEffect(), 1u);
    ASSERT_NE(GetTextureAnimationProgram(), 0u);
    m_context->SetTechnique("main"_h, 1);
    const uint8_t samplerU = m_context->GetSamplerState(0, sampler_state::kAddressU);
    DrawTextureAnimation(*m_context, states.data(), &tex);

    const auto draws = DrawnVertices();
    ASSERT_EQ(draws.size(), 2u);
    ASSERT_EQ(draws[0].size(), 4u * 8);
    ASSERT_EQ(draws[1].size(), 16u * 8);
    // The corner quad at (0.25, 0.25) of size 0.5 covers x -0.5..0.5 and y 0.5..-0.5.
    const float expected[4][6] = {
        {-0.5f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f},
        {-0.5f, -0.5f, 0.5f, 1.0f, 0.0f, 1.0f},
        {0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 0.0f},
        {0.5f, -0.5f, 0.5f, 1.0f, 1.0f, 1.0f},
    };
    for (int v = 0; v < 4; ++v)
        for (int f = 0; f < 6; ++f) EXPECT_FLOAT_EQ(draws[0][v * 8 + f], expected[v][f]) << v << "," << f;
    // The centred strip is centred on its moved point X = 2 x 0.25 - 1 + 0.1, Y = 1 - 0.5 - 0.2.
    float minX = 10, maxX = -10;
    for (int v = 0; v < 16; ++v) {
        minX = std::min(minX, draws[1][v * 8]);
        maxX = std::max(maxX, draws[1][v * 8]);
    }
    EXPECT_FLOAT_EQ(minX, -0.4f - 0.5f);
    EXPECT_FLOAT_EQ(maxX, -0.4f + 0.5f);
    EXPECT_FLOAT_EQ(draws[1][1 * 8 + 1], 0.3f);  // the centre row's y

    // Each quad went into its own page.
    std::vector<const void*> targetsAtDraw;
    const void* current = nullptr;
    for (const plat::gfx::Command& c : Log()) {
        if (c.op == CommandOp::kSetRenderTargets && c.count != 0) current = Log().Objects(c)[0].object;
        if (c.op == CommandOp::kDraw) targetsAtDraw.push_back(current);
    }
    ASSERT_EQ(targetsAtDraw.size(), 2u);
    EXPECT_EQ(targetsAtDraw[0], tex.GetRenderTarget(0)->GetColorView(0));
    EXPECT_EQ(targetsAtDraw[1], tex.GetRenderTarget(1)->GetColorView(0));

    // Colour bytes 128, 128, 128, 255 -> (1, 1, 1, 1.9921875); the last blend kind turned it off.
    const float* colour = m_context->GetRegisters(CDrawContext::kStagePixel);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[3], 1.9921875f);
    EXPECT_EQ(m_context->GetRenderState(render_state::kBlendEnable), 0);
    EXPECT_EQ(m_context->GetRenderState(render_state::kDepthEnable), 0);
    // Targets and samplers are back where they were.
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 0u);
    EXPECT_EQ(m_context->GetSamplerState(0, sampler_state::kAddressU), samplerU);

    // No state block or no targets: nothing.
    const size_t commands = Log().size();
    DrawTextureAnimation(*m_context, nullptr, &tex);
    CResTexture empty;
    DrawTextureAnimation(*m_context, states.data(), &empty);
    EXPECT_EQ(Log().size(), commands);
}

TEST_F(TextureAnimeTest, FrameListAdvancesRequestedPacksAndHandsThemOn) {
    TResList<CResTexture> list;
    ASSERT_TRUE(list.CreateResourceList(kAnimePackArea, 4));
    TResList<CResTexture>* previous = TResListRegistry<CResTexture>::SetCurrentList(&list);
    test::TexPackWriter animated;
    TexPackKey key;
    key.speedU = 0.1f;
    key.duration = 100;
    animated.AddTarget("rt", 4, 4).AddAnim("a", {key});
    test::TexPackWriter suppressed = animated;
    suppressed.noAnimState = 1;
    CResTexture* t1 = list.AddWithKey(1);
    CResTexture* t2 = list.AddWithKey(2);
    list.AddWithKey(3);  // never loaded
    ASSERT_TRUE(SetupFrom(*t1, animated.Build()));
    ASSERT_TRUE(SetupFrom(*t2, suppressed.Build()));

    TEX_ANIME_DRAW_LIST drawList{kAreaOneFrame, nullptr, nullptr, 0};
    SetTextureAnimeDrawList(&drawList);
    StepTextureAnimations(1.0f / 30.0f);  // one frame
    EXPECT_EQ(GetTexAnimeFrameList().count, 1u);
    EXPECT_EQ(GetTexAnimeFrameList().first->texture, t1);
    EXPECT_FALSE(t1->IsAnimationRequested());
    EXPECT_TRUE(t1->IsAnimationUpdated());
    const auto* offset =
        reinterpret_cast<const TEX_ANIME_OFFSET*>(static_cast<uint8_t*>(t1->GetAnimState()) + 8);
    EXPECT_FLOAT_EQ(offset->u, 0.1f);
    ASSERT_EQ(drawList.count, 1u);
    EXPECT_EQ(drawList.first->texture, t1);
    EXPECT_EQ(drawList.first->states, t1->GetAnimState());

    // Not requested again: not advanced, not listed.
    StepTextureAnimations(1.0f / 30.0f);
    EXPECT_EQ(GetTexAnimeFrameList().count, 0u);
    EXPECT_FLOAT_EQ(offset->u, 0.1f);

    // The render side composites updated packs once (a filter may skip one).
    SetupTextureAnimation(1);
    using varo::operator""_h;
    m_context->SetTechnique("main"_h, 1);
    DrawTextureAnimeList(
        *m_context, &drawList, [](const CResTexture*, void*) { return false; }, nullptr);
    EXPECT_TRUE(t1->IsAnimationUpdated());
    DrawTextureAnimeList(*m_context, &drawList);
    EXPECT_FALSE(t1->IsAnimationUpdated());
    ClearTextureAnimeDrawList(&drawList);
    EXPECT_EQ(drawList.count, 0u);

    // Reset zeroes the listed packs' state.
    t1->RequestAnimation();
    StepTextureAnimations(1.0f / 30.0f);
    ResetTextureAnimations();
    EXPECT_EQ(offset->u, 0.0f);

    // A node that cannot be had leaves the pack unlisted, though it was advanced.
    SetTexAnimeFrameListAllocator(20);  // no allocator in this area
    t1->RequestAnimation();
    SetTextureAnimeDrawList(nullptr);
    StepTextureAnimations(1.0f / 30.0f);
    EXPECT_EQ(GetTexAnimeFrameList().count, 0u);
    EXPECT_FLOAT_EQ(offset->u, 0.1f);
    EXPECT_FALSE(AddTextureAnimeDraw(t1, nullptr));  // no render-side list

    TResListRegistry<CResTexture>::SetCurrentList(previous);
    list.Release();
}

}  // namespace
}  // namespace varo

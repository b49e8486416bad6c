// 2D sprite list: defaults filled at add time, the full list, element access up to the capacity,
// effect resolution, and the default callback's clip-space quad and render states on the
// recording device.
#include "engine/render/sprite_list.h"

#include <gtest/gtest.h>

#include "engine/render/draw/draw_context_states.h"
#include "engine/render/draw/draw_interface.h"
#include "engine/render/screen_layout.h"
#include "tests/engine/render/draw_test_support.h"

namespace varo {
namespace {

using plat::gfx::CommandOp;
using varo::operator""_h;

void OwnSpriteCallback(CDrawContext*, uint64_t, uint64_t) {}

class SpriteListTest : public test::DrawContextTest {
protected:
    SpriteListTest() {
        // Area 7 gets its own allocator on top of the fixture's areas (the fixture resets the table).
        InstallSpriteArea(&m_spriteAlloc);
        LoadEffects({"2d_nt", "2d"});
        m_drawIF.SetOwner(&m_spriteAlloc);
    }
    ~SpriteListTest() override {
        SpriteListTerm();
        m_drawIF.Reset();
        SetScreenFitSwitch(false);
        DropSpriteLibrary();
        InstallSpriteArea(nullptr);
    }
    static void InstallSpriteArea(IAllocator* allocator) {
        IAllocator* entries[kAreaCount] = {};
        for (uint8_t id = 0; id < kAreaCount; ++id) entries[id] = GetAllocator(id);
        entries[kSpriteListAreaId] = allocator;
        InstallAllocatorTable(entries);
    }
    void DropSpriteLibrary() {
        if (m_spriteLibrary == nullptr) return;
        SetShaderLibrary(&m_library);
        m_spriteLibrary->Shutdown();
        m_spriteLibrary.reset();
    }
    // Reloads the library with the named effects (all built from the draw tests' effect file).
    void LoadEffects(std::initializer_list<const char*> names) {
        DropSpriteLibrary();
        m_spriteLibrary = std::make_unique<CShaderLibrary>();
        cfgw::Writer list;
        list.Entry("SHADER_NUM").Int(2).Int(2).Int(1);
        list.Entry("LOAD_VS").Str("#/shader/basic.vso").Int(1);
        list.Entry("LOAD_PS").Str("#/shader/flat.pso");
        list.Entry("LOAD_PS").Str("#/shader/tint.pso");
        list.Entry("LOAD_GS").Str("#/shader/expand.gso");
        list.Entry("SHADERFX_NUM").Int(static_cast<int32_t>(names.size()) + 1).Int(8);
        list.Entry("SHADERFX").Str("DrawTest").Str("#/shader/DrawTest.cfxo");
        for (const char* name : names) list.Entry("SHADERFX").Str(name).Str("#/shader/DrawTest.cfxo");
        const std::vector<uint8_t> image = list.Build();
        ASSERT_TRUE(
            m_spriteLibrary->Load(9, image.data(), static_cast<uint32_t>(image.size()), "DrawTest"_h));
        SetShaderLibrary(m_spriteLibrary.get());
    }
    uint16_t EffectIndex(const char* name) {
        const uint32_t hash = CalcNameHash(name);
        return m_spriteLibrary->FindEffect(&hash);
    }
    static SPRITE Sprite(float x, float y, float w, float h) {
        SPRITE s{};
        s.x = x, s.y = y, s.width = w, s.height = h;
        s.uLeft = 0.0f, s.uRight = 1.0f, s.vTop = 0.0f, s.vBottom = 1.0f;
        s.color[0] = s.color[1] = s.color[2] = s.color[3] = 1.0f;
        return s;
    }
    // A target of `w` x `h` pixels standing for a reference screen of `rw` x `rh`.
    RenderTarget* Target(uint16_t w, uint16_t h, uint16_t rw, uint16_t rh) {
        RenderTarget* t = MakeTarget(w, h, 1, false);
        t->referenceWidth = rw;
        t->referenceHeight = rh;
        m_context->PushRenderTarget(t, 1, false);
        m_context->SetTechnique("main"_h, 1);
        return t;
    }
    // Replays the list's nodes on the fixture's context.
    void Replay() { m_drawIF.Invoke(m_context.get()); }
    // Clip-space x/y of vertex i of the last sprite drawn.
    static float VX(int i) { return GetSpriteVertexBlock()[i * 10 + 0]; }
    static float VY(int i) { return GetSpriteVertexBlock()[i * 10 + 1]; }

    std::unique_ptr<CShaderLibrary> m_spriteLibrary;
    test::TestAllocator m_spriteAlloc;
    CDrawIF m_drawIF;
};

TEST_F(SpriteListTest, AddFillsDefaultsByTextureAndKeepsOwnSettings) {
    ASSERT_TRUE(SpriteListInit(3, 0, &m_drawIF));
    const SpriteEffectSettings& fx = SpriteListGetEffectSettings();
    EXPECT_EQ(fx.plainEffect, EffectIndex("2d_nt"));
    EXPECT_EQ(fx.texturedEffect, EffectIndex("2d"));
    EXPECT_NE(fx.plainProgram, 0u);
    EXPECT_NE(fx.texturedProgram, 0u);

    CTextureView texture;
    SPRITE textured = Sprite(0, 0, 8, 8);
    textured.texture = &texture;
    SPRITE own = Sprite(0, 0, 8, 8);
    own.effectId = 1;
    own.program = 77;
    own.callback = &OwnSpriteCallback;
    SPRITE partial = own;  // a callback without its program: every default is taken
    partial.program = 0;
    ASSERT_TRUE(SpriteListAdd(textured));
    ASSERT_TRUE(SpriteListAdd(own));
    ASSERT_TRUE(SpriteListAdd(partial));

    EXPECT_EQ(SpriteListGet(0)->effectId, fx.texturedEffect);
    EXPECT_EQ(SpriteListGet(0)->program, fx.texturedProgram);
    EXPECT_EQ(SpriteListGet(0)->callback, &DrawSpriteCallback);
    EXPECT_EQ(SpriteListGet(1)->effectId, 1u);
    EXPECT_EQ(SpriteListGet(1)->program, 77u);
    EXPECT_EQ(SpriteListGet(1)->callback, &OwnSpriteCallback);
    EXPECT_EQ(SpriteListGet(2)->effectId, fx.plainEffect);
    EXPECT_EQ(SpriteListGet(2)->callback, &DrawSpriteCallback);

    // One node per sprite: {callback, element, address of the count}.
    ASSERT_EQ(m_drawIF.GetNodeCount(), 3u);
    const DRAW_NODE* node = m_drawIF.GetFirstNode()->next;
    EXPECT_EQ(node->callback, &OwnSpriteCallback);
    EXPECT_EQ(node->userData, reinterpret_cast<uint64_t>(SpriteListGet(1)));
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(node->parameter), 3u);

    // Full: no element, no node.
    EXPECT_FALSE(SpriteListAdd(textured));
    EXPECT_EQ(SpriteListGetCount(), 3u);
    EXPECT_EQ(m_drawIF.GetNodeCount(), 3u);
    SpriteListClear();
    EXPECT_EQ(SpriteListGetCount(), 0u);
    EXPECT_TRUE(SpriteListAdd(textured));
}

TEST_F(SpriteListTest, GetAnswersUpToTheCapacityAndTermReturnsTheArray) {
    EXPECT_EQ(SpriteListGet(0), nullptr);  // no array yet
    ASSERT_TRUE(SpriteListInit(4, 0, &m_drawIF));
    EXPECT_EQ(m_spriteAlloc.LiveBlocks(), 1u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(SpriteListGet(0)) % 16, 0u);
    EXPECT_NE(SpriteListGet(3), nullptr);  // never added
    EXPECT_EQ(SpriteListGet(4), nullptr);
    SpriteListTerm();
    EXPECT_EQ(m_spriteAlloc.LiveBlocks(), 0u);
    EXPECT_EQ(SpriteListGet(0), nullptr);
    EXPECT_FALSE(SpriteListAdd(Sprite(0, 0, 1, 1)));
}

TEST_F(SpriteListTest, MissingTexturedEffectTakesThePlainOne) {
    LoadEffects({"2d_nt"});
    EXPECT_TRUE(SpriteListResolveEffects());
    const SpriteEffectSettings& fx = SpriteListGetEffectSettings();
    EXPECT_EQ(fx.plainEffect, EffectIndex("2d_nt"));
    EXPECT_EQ(fx.texturedEffect, fx.plainEffect);
    EXPECT_EQ(fx.texturedProgram, fx.plainProgram);

    LoadEffects({});  // the library's default effect must not pass for "2d_nt"
    EXPECT_FALSE(SpriteListResolveEffects());
    EXPECT_EQ(SpriteListGetEffectSettings().plainEffect, 0u);
}

TEST_F(SpriteListTest, FullScreenSpriteCoversClipSpaceWithTheSwitchOn) {
    SetScreenFitSwitch(true);
    Target(64, 36, 1920, 1080);  // the reference size, not the pixel size, scales the quad
    ASSERT_TRUE(SpriteListInit(2, 0, &m_drawIF));
    SPRITE s = Sprite(0, 0, 1920, 1080);
    s.color[0] = 0.25f;
    s.uRight = 0.5f;
    ASSERT_TRUE(SpriteListAdd(s));
    m_deferred->ClearLog();
    Replay();

    const float expected[6][4] = {{-1, 1, 0, 0},    {1, 1, 0.5f, 0}, {-1, -1, 0, 1},
                                  {1, -1, 0.5f, 1}, {-1, -1, 0, 1},  {1, 1, 0.5f, 0}};
    for (int i = 0; i < 6; ++i) {
        const float* v = GetSpriteVertexBlock() + i * 10;
        EXPECT_FLOAT_EQ(v[0], expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[1], expected[i][1]) << i;
        EXPECT_EQ(v[2], 0.0f);
        EXPECT_EQ(v[3], 1.0f);
        EXPECT_EQ(v[4], 0.25f);
        EXPECT_EQ(v[8], expected[i][2]) << i;
        EXPECT_EQ(v[9], expected[i][3]) << i;
    }
    EXPECT_EQ(Log().Count(CommandOp::kDraw), 1u);
    EXPECT_EQ(m_context->GetProgram(),
              m_spriteLibrary->GetProgram(SpriteListGetEffectSettings().plainProgram));
    const struct {
        uint32_t index;
        uint8_t value;
    } states[] = {{render_state::kBlendTrigger, 0}, {render_state::kBlendEnable, 1},
                  {render_state::kSrcBlend, 5},     {render_state::kDestBlend, 6},
                  {render_state::kDepthEnable, 0},  {render_state::kDepthWrite, 0},
                  {render_state::kCullMode, 1}};
    for (const auto& st : states) EXPECT_EQ(m_context->GetRenderState(st.index), st.value) << st.index;
}

TEST_F(SpriteListTest, WideTargetCorrectionFollowsTheHorizontalAlignment) {
    // 256 x 108 standing for 1920 x 1080: aspect 4/3 against the reference, so fit mode 1
    // widens x by 4/3 and the horizontal correction b is (3/4 - 1)^2 = 1/16.
    Target(256, 108, 1920, 1080);
    ASSERT_TRUE(SpriteListInit(4, 0, &m_drawIF));
    struct Case {
        uint8_t alignment;
        float x0;  // left edge of a sprite at x = 0
    };
    const Case cases[] = {
        {1, -(1.0f - 0.0625f)},  // start: correction mirrored
        {2, 320.0f / 1280.0f - 1.0f},  // centre: correction removed, half offset
        {3, 640.0f / 1280.0f - 1.0625f},
        {0, 320.0f / 1280.0f - 1.0f},  // default alignment (centre, centre)
    };
    for (const Case& c : cases) {
        SpriteListClear();
        m_drawIF.Reset();
        SPRITE s = Sprite(0, 0, 1920, 1080);
        s.alignment = c.alignment;
        ASSERT_TRUE(SpriteListAdd(s));
        Replay();
        EXPECT_NEAR(VX(0), c.x0, 1e-6f) << int(c.alignment);
        EXPECT_NEAR(VX(1) - VX(0), 1920.0f / 1280.0f, 1e-6f) << int(c.alignment);
        EXPECT_NEAR(VY(0), 1.0f, 1e-6f);  // no vertical correction on a wide target
    }
    // The switch removes both the fit and the correction.
    SetScreenFitSwitch(true);
    Replay();
    EXPECT_FLOAT_EQ(VX(0), -1.0f);
    EXPECT_FLOAT_EQ(VX(1), 1.0f);
}

TEST_F(SpriteListTest, NoTargetDrawsNothing) {
    ASSERT_TRUE(SpriteListInit(1, 0, &m_drawIF));
    ASSERT_TRUE(SpriteListAdd(Sprite(0, 0, 10, 10)));
    m_deferred->ClearLog();
    Replay();
    EXPECT_EQ(Log().Count(CommandOp::kDraw), 0u);
}

}  // namespace
}  // namespace varo

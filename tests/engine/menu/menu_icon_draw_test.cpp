// The menu icon layer: its render-list entry, the frame copy of its icons ordered by priority with
// their textures resolved, and the draw of a copy on the recording device (icons into the icon
// target, one composite quad into the output target; nothing without its textures or targets).
#include "engine/menu/menu_icon_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_render.h"
#include "engine/render/res_texture.h"
#include "tests/engine/render/draw_test_support.h"
#include "tests/support/test_allocator.h"
#include "tools/texpack/texture_pack_writer.h"

namespace varo {
namespace {

IconDrawEntry MenuIconAt(float x, int32_t priority, float alpha) {
    IconDrawEntry icon;
    icon.x = x;
    icon.priority = priority;
    icon.alpha = alpha;
    icon.width = icon.height = 10.0f;
    return icon;
}

TEST(MenuIconDraw, JoinsTheRenderListOnceReadyAndCopiesItsIconsByPriority) {
    ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
    auto render = std::make_unique<CMenuRender>();
    ASSERT_TRUE(render->Setup(&GetMenuRenderStartupSetup()));
    CMenuIconDraw layer;
    auto record = std::make_unique<MENU_ICON_DRAW_RECORD>();

    layer.UpdatePhase08();  // not set up: no entry, no copy
    EXPECT_EQ(render->GetEntryCount(), 0u);
    EXPECT_FALSE(layer.BuildDrawRecord(record.get()));

    CMenuIconDraw::SETUP_INFO setup;
    setup.offsetZ = 3.0f;
    ASSERT_TRUE(layer.Setup(setup));
    layer.UpdatePhase08();
    ASSERT_EQ(render->GetEntryCount(), 1u);
    EXPECT_EQ(render->GetEntry(0).m_pComponent, &layer);
    EXPECT_EQ(render->GetEntry(0).m_sortValue, 30u);
    EXPECT_EQ(render->GetEntry(0).m_pass, 2u);
    EXPECT_EQ(render->GetEntry(0).m_depthEntry, 0u);

    // Lower priority first; equal priorities in reverse order of adding. A texture pack given by
    // name is found in the texture list.
    test::TestAllocator alloc{"ICONDRAW"};
    test::AllocatorTableScope areas{&alloc, {7}};
    test::TexPackWriter writer;
    writer.AddImage("pin", 8, 8).AddRect("pin_small", 0, 0, 0, 4, 8);
    const std::vector<uint8_t> bytes = writer.Build();
    void* data = AllocateFromAllocator(bytes.size(), 7, {16, 0});
    ASSERT_NE(data, nullptr);
    std::memcpy(data, bytes.data(), bytes.size());
    CResTexture pack("minimap"_h);
    ASSERT_TRUE(pack.Setup(7, data, static_cast<uint32_t>(bytes.size())));

    layer.m_alpha = 0.5f;
    IconDrawEntry a = MenuIconAt(1.0f, 5, 1.0f), b = MenuIconAt(2.0f, 1, 0.5f), c = MenuIconAt(3.0f, 5, 1.0f);
    c.texture = &pack;
    c.textureEntry = "pin_small"_h;
    c.brightness = 0.25f;
    EXPECT_EQ(layer.AddIcon(a), 0u);
    EXPECT_EQ(layer.AddIcon(b), 1u);
    EXPECT_EQ(layer.AddIcon(c), 2u);
    ASSERT_TRUE(layer.BuildDrawRecord(record.get()));
    ASSERT_EQ(record->count, 3u);
    EXPECT_EQ(record->icons[0].x, 2.0f);
    EXPECT_EQ(record->icons[1].x, 3.0f);
    EXPECT_EQ(record->icons[2].x, 1.0f);
    EXPECT_FLOAT_EQ(record->icons[0].colour[3], 0.25f);  // layer alpha x icon alpha
    EXPECT_FLOAT_EQ(record->icons[1].colour[0], 0.25f);  // the brightness
    EXPECT_NE(record->icons[1].texture, nullptr);
    EXPECT_FLOAT_EQ(record->icons[1].u1 - record->icons[1].u0, 0.5f);  // half the image wide
    EXPECT_EQ(record->icons[0].texture, nullptr);  // no pack named: drawn untextured
    EXPECT_EQ(record->position[2], 3.0f);
    EXPECT_EQ(record->ownerReady, 0) << "a layer without an owner model is copied but not drawn";
    EXPECT_EQ(layer.GetIconCount(), 0u);  // the draw consumes them

    for (uint32_t i = 0; i < CMenuIconDraw::kIconCapacity; ++i) layer.AddIcon(a);
    EXPECT_EQ(layer.AddIcon(a), CMenuIconDraw::kIconCapacity);  // full: nothing added
    EXPECT_EQ(layer.GetIconCount(), CMenuIconDraw::kIconCapacity);
    render.reset();
    EXPECT_FALSE(layer.BuildDrawRecord(record.get()));  // no current menu render
}

class MenuIconDrawTest : public test::DrawContextTest {};

TEST_F(MenuIconDrawTest, IconsGoIntoTheIconTargetAndOneQuadShowsItOnTheOutput) {
    RenderTarget* icons = MakeTarget(256, 128, 1, false);
    RenderTarget* output = MakeTarget(1920, 1080, 1, false);
    CTextureView maskA, maskB;
    ASSERT_TRUE(maskA.CreateTexture(4, 4, plat::gfx::Format::kR8G8B8A8Unorm, nullptr, 0, 0, 2));
    ASSERT_TRUE(maskB.CreateTexture(4, 4, plat::gfx::Format::kR8G8B8A8Unorm, nullptr, 0, 0, 2));
    m_context->SetTechnique("main"_h, 1);
    m_context->SetProgram(m_program);

    auto record = std::make_unique<MENU_ICON_DRAW_RECORD>();
    std::memset(static_cast<void*>(record.get()), 0, sizeof *record);
    record->view = GetIdentityMatrix44();
    record->projection = GetIdentityMatrix44();
    record->setup = CMenuIconDraw::SETUP_INFO{};
    record->setup.textureA = &maskA;
    record->setup.fallbackB = &maskB;  // a fallback stands in for a missing texture
    record->setup.iconTarget = icons;
    record->setup.outputTarget = output;
    record->ownerReady = 1;
    record->count = 2;
    for (uint32_t i = 0; i < 2; ++i) {
        record->icons[i].width = record->icons[i].height = 8.0f;
        record->icons[i].scale = 1.0f;
    }

    const auto draws = [this] {
        std::vector<uint32_t> counts;
        for (const plat::gfx::Command& c : Log())
            if (c.op == plat::gfx::CommandOp::kDraw) counts.push_back(static_cast<uint32_t>(c.args[0]));
        return counts;
    };
    const auto clears = [this] {
        uint32_t n = 0;
        for (const plat::gfx::Command& c : Log()) n += c.op == plat::gfx::CommandOp::kClearRenderTarget ? 1 : 0;
        return n;
    };
    EXPECT_EQ(DrawMenuIconRecord(m_context.get(), *record), 3u);
    EXPECT_EQ(draws(), (std::vector<uint32_t>{4, 4, 4}));
    // Between the last icon and the composite the icon target's image is bound at pixel slot 0;
    // the slot is let go after the composite.
    {
        uint32_t drawsSeen = 0;
        bool imageBound = false;
        for (const plat::gfx::Command& c : Log()) {
            if (c.op == plat::gfx::CommandOp::kDraw) ++drawsSeen;
            if (c.op == plat::gfx::CommandOp::kSetShaderResources && c.stage == plat::gfx::Stage::kPixel &&
                c.slot == 0 && c.count >= 1 && drawsSeen == 2)
                imageBound = true;
        }
        EXPECT_TRUE(imageBound);
        const CDrawContext::ResourceSlot* slot = m_context->GetResourceSlot(CDrawContext::kStagePixel, 0);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->holder, nullptr);
    }
    EXPECT_EQ(clears(), 1u);  // the icon target, before its icons
    EXPECT_EQ(m_context->GetRenderTarget(), nullptr);  // both targets popped again

    // Without icons only the composite is drawn; without texture B (and its fallback), a target
    // or a ready owner model, nothing.
    record->count = 0;
    EXPECT_EQ(DrawMenuIconRecord(m_context.get(), *record), 1u);
    EXPECT_EQ(draws().size(), 4u);
    record->ownerReady = 0;
    EXPECT_EQ(DrawMenuIconRecord(m_context.get(), *record), 0u);
    record->ownerReady = 1;
    record->setup.fallbackB = nullptr;
    EXPECT_EQ(DrawMenuIconRecord(m_context.get(), *record), 0u);
    record->setup.fallbackB = &maskB;
    record->setup.iconTarget = nullptr;
    EXPECT_EQ(DrawMenuIconRecord(m_context.get(), *record), 0u);
    EXPECT_EQ(draws().size(), 4u);
    maskA.Release();
    maskB.Release();
}

}  // namespace
}  // namespace varo

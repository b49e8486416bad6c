// The render start-up's effect hooks on a model draw list: their order, the limit of eight, no
// second copy on a repeated start-up, a failed set-up stopping the sequence, and the locus
// texture reference held until teardown.
#include "game/effect/effect_draw_setup.h"

#include <gtest/gtest.h>

#include "engine/effect/effect_draw_hook.h"
#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/pipeline/model_draw_list.h"
#include "engine/pipeline/trail_ribbon.h"
#include "engine/render/res_texture.h"
#include "game/effect/effect_controllers.h"
#include "tests/support/peek/game/effect/effect_controllers_peek.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

constexpr uint8_t kListArea = 7;

bool OtherHook(const varo::DRAW_HOOK_ARGS&) {
    return false;
}

class EffectDrawSetUp : public ::testing::Test {
protected:
    EffectDrawSetUp() : m_areas(&m_alloc, {3, kListArea}) {
        EXPECT_TRUE(m_textures.CreateResourceList(kListArea, 4));
        m_previous = varo::TResListRegistry<varo::CResTexture>::SetCurrentList(&m_textures);
    }
    ~EffectDrawSetUp() override {
        TermEffectDrawHooks();
        varo::TResListRegistry<varo::CResTexture>::SetCurrentList(m_previous);
        m_textures.Release();
    }

    varo::test::TestAllocator m_alloc;
    varo::test::AllocatorTableScope m_areas;
    varo::TResList<varo::CResTexture> m_textures;
    varo::TResList<varo::CResTexture>* m_previous = nullptr;
};

TEST_F(EffectDrawSetUp, HooksInOrderOnceEachAndTheTextureHeldUntilTeardown) {
    varo::DrawObjectList list(3);
    ASSERT_TRUE(SetUpEffectDrawHooks(list, 3));
    ASSERT_EQ(list.GetHookCount(), 3);
    EXPECT_EQ(list.GetHook(0), &CLocusEffectController::DrawHook);
    EXPECT_EQ(list.GetHook(1), &varo::EffectDrawHook);
    EXPECT_EQ(list.GetHook(2), &varo::TrailRibbonHook);
    varo::CResTexture* locus =
        vesk::LocusEffectControllerPeek::GetLocusTexture(GetGameLocusEffectController());
    ASSERT_NE(locus, nullptr);
    EXPECT_EQ(locus, m_textures.FindByHash(varo::CalcNameHash(kLocusTexturePath)));
    EXPECT_EQ(locus->GetRefCount(), 1u);
    EXPECT_TRUE(varo::IsEffectDrawSetUp());
    EXPECT_NE(varo::GetTrailRibbonList(), nullptr);

    // A second start-up adds no copies and takes no second reference.
    ASSERT_TRUE(SetUpEffectDrawHooks(list, 3));
    EXPECT_EQ(list.GetHookCount(), 3);
    EXPECT_EQ(locus->GetRefCount(), 1u);

    TermEffectDrawHooks();
    TermEffectDrawHooks();
    EXPECT_EQ(locus->GetRefCount(), 0u);
    EXPECT_EQ(vesk::LocusEffectControllerPeek::GetLocusTexture(GetGameLocusEffectController()), nullptr);
    EXPECT_FALSE(varo::IsEffectDrawSetUp());
    EXPECT_EQ(varo::GetTrailRibbonList(), nullptr);
}

TEST_F(EffectDrawSetUp, OnlyWhileFewerThanEightHooks) {
    varo::DrawObjectList list(3);
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(list.AddHook(&OtherHook));
    EXPECT_TRUE(SetUpEffectDrawHooks(list, 3));  // the set-ups still run and succeed
    ASSERT_EQ(list.GetHookCount(), 8);
    EXPECT_EQ(list.GetHook(7), &CLocusEffectController::DrawHook);
    EXPECT_TRUE(varo::IsEffectDrawSetUp());
    EXPECT_NE(varo::GetTrailRibbonList(), nullptr);
}

TEST_F(EffectDrawSetUp, AFailedSetUpStopsTheSequence) {
    {
        // No texture list: the locus texture cannot be requested; nothing is registered.
        varo::TResListRegistry<varo::CResTexture>::SetCurrentList(nullptr);
        varo::DrawObjectList list(3);
        EXPECT_FALSE(SetUpEffectDrawHooks(list, 3));
        EXPECT_EQ(list.GetHookCount(), 0);
        EXPECT_FALSE(varo::IsEffectDrawSetUp());
        varo::TResListRegistry<varo::CResTexture>::SetCurrentList(&m_textures);
    }
    {
        // The effect draws have no memory area: the locus hook stays, the trails are not set up.
        varo::DrawObjectList list(3);
        EXPECT_FALSE(SetUpEffectDrawHooks(list, 9));
        ASSERT_EQ(list.GetHookCount(), 1);
        EXPECT_EQ(list.GetHook(0), &CLocusEffectController::DrawHook);
        EXPECT_EQ(varo::GetTrailRibbonList(), nullptr);
    }
}

}  // namespace
}  // namespace vesk

// The game systems at start-up: the fade set bound to its three overlays, the controller in its
// initial state reading the time rate from the game's system parameters, and a failed area.
#include "game/save/game_systems.h"

#include <gtest/gtest.h>

#include "engine/pipeline/color_overlay.h"
#include "engine/pipeline/screen_effect.h"
#include "engine/pipeline/screen_fade.h"
#include "game/data/game_system_global_param.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

TEST(GameSystemsTest, MakesBindsAndResets) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope areas(&alloc, {7, 12});
    varo::CColorObjectManager overlays;
    ASSERT_TRUE(overlays.Init({8, 7}));
    ASSERT_TRUE(InitGameSystems(12));
    varo::FADE_SLOT_SET* set = varo::GetFadeSlotSet();
    ASSERT_NE(set, nullptr);
    for (varo::COLOR_OBJECT* o : set->overlays) EXPECT_NE(o, nullptr);
    EXPECT_EQ(set->overlays[0]->layer, 256);
    varo::CScreenEffectController* c = varo::GetScreenEffectController();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->transitionTween.GetValue(), 1.0f);
    GetGameSystemGlobalParam().overRate = 0.75f;
    varo::StartCrossFadeTransition(c, 1.0f, 0);
    EXPECT_EQ(c->timeRate, 0.75f);
    EXPECT_EQ(c->pendingMode, 2);
    ResetScreenEffectState();
    EXPECT_EQ(c->pendingMode, 0);
    GetGameSystemGlobalParam().overRate = 0.5f;
    TermGameSystems();
    EXPECT_EQ(varo::GetFadeSlotSet(), nullptr);
    overlays.Term();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

TEST(GameSystemsTest, FailedAllocationLeavesTheGlobalsNull) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope areas(&alloc, {12});
    alloc.SetFailing(true);
    EXPECT_FALSE(InitGameSystems(12));
    EXPECT_EQ(varo::GetFadeSlotSet(), nullptr);
    EXPECT_EQ(varo::GetScreenEffectController(), nullptr);
    varo::UpdateFadeSlots(varo::GetFadeSlotSet(), 0.1f);  // callers with a null set are harmless
    TermGameSystems();
}

}  // namespace
}  // namespace vesk

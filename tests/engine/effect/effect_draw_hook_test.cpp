// The effect system's draw hook: silent until the draw set-up succeeds and a stage is installed,
// then the stage's answer for the hook's pass kind and priority; a set-up without memory fails.
#include "engine/effect/effect_draw_hook.h"

#include <gtest/gtest.h>

#include "engine/render/draw/draw_context.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

struct StageCalls {
    int count = 0;
    uint8_t passKind = 0xFF;
    uint32_t priority = 0;
};

bool RecordingStage(CDrawContext&, uint8_t passKind, uint32_t priority, void* user) {
    auto* calls = static_cast<StageCalls*>(user);
    ++calls->count;
    calls->passKind = passKind;
    calls->priority = priority;
    return priority < 40;  // work queued up to priority 40
}

TEST(EffectDrawHook, ForwardsToTheStageOnlyOnceSetUp) {
    TermEffectDraws();
    CDrawContext drawContext;  // handed through, never used by the hook itself
    CDrawContext* context = &drawContext;
    StageCalls calls;
    SetEffectStage(&RecordingStage, &calls);
    EXPECT_FALSE(EffectDrawHook({context, kDrawPassColor, 30}));  // not set up
    EXPECT_EQ(calls.count, 0);

    {
        // No allocator for the area: the set-up fails and the render start-up stops there.
        test::AllocatorTableScope none(nullptr, {});
        EXPECT_FALSE(SetupEffectDraws(3));
        EXPECT_FALSE(IsEffectDrawSetUp());
    }
    test::TestAllocator alloc;
    test::AllocatorTableScope areas(&alloc, {3});
    ASSERT_TRUE(SetupEffectDraws(3));
    EXPECT_EQ(GetEffectDrawArea(), 3);
    EXPECT_TRUE(EffectDrawHook({context, kDrawPassColor, 30}));
    EXPECT_FALSE(EffectDrawHook({context, kDrawPassShadow, 40}));
    EXPECT_EQ(calls.count, 2);
    EXPECT_EQ(calls.passKind, kDrawPassShadow);
    EXPECT_EQ(calls.priority, 40u);
    EXPECT_FALSE(EffectDrawHook({nullptr, kDrawPassColor, 30}));
    EXPECT_EQ(calls.count, 2);

    SetEffectStage(nullptr, nullptr);
    EXPECT_FALSE(EffectDrawHook({context, kDrawPassColor, 30}));
    SetEffectStage(&RecordingStage, &calls);
    TermEffectDraws();  // forgets the stage as well
    ASSERT_TRUE(SetupEffectDraws(3));
    EXPECT_FALSE(EffectDrawHook({context, kDrawPassColor, 30}));
    EXPECT_EQ(calls.count, 2);
    TermEffectDraws();
}

}  // namespace
}  // namespace varo

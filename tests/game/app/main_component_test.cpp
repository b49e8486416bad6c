// The model draw list's start-up values, its hook table limit, and which priorities a stage draws.
#include "game/app/main_component_draw.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"

namespace vesk {
namespace {
using varo::operator""_h;

void HookA(varo::CDrawContext*) {}
void HookB(varo::CDrawContext*) {}

TEST(ModelDrawList, StartUpValuesAndNinthHookDropped) {
    MODEL_DRAW_LIST list;
    SetUpModelDrawList(&list);
    EXPECT_EQ(list.allocatorId, 3);
    EXPECT_EQ(list.passHashes[2], "PreDraw"_h);
    EXPECT_EQ(list.instancePassHashes[1][1], "InstanceDepthIndirect"_h);
    EXPECT_EQ(list.values[5], 16);
    EXPECT_EQ(list.passFlags[0], 1);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(AddModelDrawSetupHook(&list, i == 0 ? &HookA : &HookB));
    EXPECT_FALSE(AddModelDrawSetupHook(&list, &HookA));
    EXPECT_EQ(list.hookCount, 8);
    EXPECT_EQ(list.hooks[0], &HookA);
    EXPECT_EQ(list.hooks[7], &HookB);
}

TEST(ModelDrawList, StagePriorities) {
    const uint64_t all = ~0ull;
    const uint64_t preDrawMask = all & ~((0xFull << 16) | (1ull << 22));
    const DRAW_STAGE_REQUEST preDraw = {nullptr, 2, 0, 25, preDrawMask, 0, 1};
    EXPECT_TRUE(StageDrawsPriority(preDraw, 15));
    EXPECT_FALSE(StageDrawsPriority(preDraw, 16));
    EXPECT_FALSE(StageDrawsPriority(preDraw, 22));
    EXPECT_FALSE(StageDrawsPriority(preDraw, 25));  // the end is not drawn
    const DRAW_STAGE_REQUEST last = {nullptr, 0, 60, 64, 0, 0, 0};
    EXPECT_TRUE(StageDrawsPriority(last, 63));  // bit 63 always counts as set
    EXPECT_FALSE(StageDrawsPriority(last, 62));
}

TEST(ModelDrawList, StageWithoutRegisteredModelsIsDropped) {
    GetModelDrawList().nodeCount = 0;
    EXPECT_FALSE(QueueDrawStage({nullptr, 0, 0, 2, ~0ull, 0, 1}));
}

}  // namespace
}  // namespace vesk

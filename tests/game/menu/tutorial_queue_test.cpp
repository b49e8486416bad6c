#include "game/world/tutorial_queue.h"

#include <gtest/gtest.h>

#include "game/data/tutorial_setting_config.h"

namespace vesk {
namespace {

TEST(TutorialQueueTest, FindSlotChecksTheWholeHandle) {
    TutorialQueue queue;
    const SlotHandle h = queue.Push(0x111, kTutorialPage, 0);
    ASSERT_TRUE(h);
    ASSERT_NE(queue.FindSlot(h), nullptr);
    EXPECT_EQ(queue.FindSlot(h)->tutorialId, 0x111u);
    EXPECT_EQ(queue.FindSlot({}), nullptr);
    EXPECT_EQ(queue.FindSlot(SlotHandle::Make(16, h.Generation())), nullptr);
    EXPECT_EQ(queue.FindSlot(SlotHandle::Make(0xFFFF, h.Generation())), nullptr);
    queue.Reset();
    const SlotHandle again = queue.Push(0x111, kTutorialPage, 0);
    EXPECT_EQ(again.Slot(), h.Slot());
    EXPECT_EQ(queue.FindSlot(h), nullptr);  // the generation moved on
    EXPECT_NE(queue.FindSlot(again), nullptr);
    for (int i = 1; i < TutorialQueue::kSlotCount; ++i) EXPECT_TRUE(queue.Push(i, kTutorialRealtimeHint, 1));
    EXPECT_FALSE(queue.Push(99, kTutorialPage, 0));  // 16 requests at most
}

TEST(TutorialQueueTest, TakePendingUnlinksAnywhereInTheChain) {
    TutorialQueue queue;
    const SlotHandle a = queue.Push(1, kTutorialPage, 0);
    const SlotHandle b = queue.Push(2, kTutorialPage, 0);
    const SlotHandle c = queue.Push(3, kTutorialRealtimeHint, 5);
    TutorialQueue::PendingElement* middle = queue.TakePending(b);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->next, nullptr);
    EXPECT_FALSE(middle->handle);
    EXPECT_EQ(middle->tutorialId, 0u);
    ASSERT_NE(queue.GetPendingHead(), nullptr);
    EXPECT_EQ(queue.GetPendingHead()->handle, a);
    EXPECT_EQ(queue.GetPendingHead()->next->handle, c);  // predecessor now links to successor
    EXPECT_EQ(queue.TakePending(b), nullptr);  // already taken
    EXPECT_NE(queue.TakePending(a), nullptr);
    EXPECT_EQ(queue.GetPendingHead()->handle, c);  // the chain starts at the successor
    EXPECT_NE(queue.TakePending(c), nullptr);
    EXPECT_EQ(queue.GetPendingHead(), nullptr);
    EXPECT_EQ(queue.TakePending({}), nullptr);
}

TEST(TutorialQueueTest, SeenFlagComesFromTheRecordOfTheKind) {
    const GDSTutorialSettingConfig::TutorialRecord tutorials[] = {{nullptr, 0x10, 500, 0, 0}, {nullptr, 0x20, 501, 0, 0}};
    const GDSTutorialSettingConfig::RealtimeRecord titles[] = {{0x20, 900, 0, 0, 0, {}, 0.0f}};
    GDSTutorialSettingConfig table;
    table.SetTutorials(tutorials, 2);
    table.SetTutorialTitles(titles, 1);
    EXPECT_EQ(GetTutorialSeenFlag(0x20, kTutorialPage), 0u);  // no table loaded
    SetTutorialSettingConfig(&table);
    EXPECT_EQ(GetTutorialSeenFlag(0x20, kTutorialPage), 501u);
    EXPECT_EQ(GetTutorialSeenFlag(0x20, kTutorialRealtimeHint), 900u);
    EXPECT_EQ(GetTutorialSeenFlag(0x10, kTutorialRealtimeHint), 0u);  // missing record
    EXPECT_EQ(GetTutorialSeenFlag(0x10, 3), 0u);
    EXPECT_EQ(GetTutorialSeenFlag(0x10, 0), 0u);
    SetTutorialSettingConfig(nullptr);
}

}  // namespace
}  // namespace vesk

/*
 * Checks a tutorial request queue with a fixed pool of slots, whose waiting entries are linked
 * into one chain ordered by priority. Push fills a slot, places it in the chain and returns a
 * handle of slot number and generation; a start moves the head to the current entry, while unlink,
 * clear and a flushing reset also free slots. The later tests add a record table and global bit
 * flags, since a successful push also marks its tutorial's info id as unlocked. One further window
 * id can wait outside the pool until a slot is free.
 */
#include "game/world/tutorial_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/events/tutorial_setting_config.h"
#include "game/data/flag_config.h"
#include "game/save/flags/flag_queries.h"
#include "tests/game/field/world_fixture.h"
#include "tests/support/peek/game/world/tutorial_queue_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(TutorialQueueTest, FindSlotChecksTheWholeHandle) {
    TutorialQueue queue;
    const SlotHandle h = queue.Push(0x111, kTutorialPage, 0);
    ASSERT_TRUE(h);
    ASSERT_NE(queue.FindSlot(h), nullptr);
    EXPECT_EQ(queue.FindSlot(h)->tutorialId, 0x111u);
    EXPECT_EQ(queue.FindSlot({}), nullptr);
    // The generation is a live one here, so the lookup can fail only on the slot number: 16 is one
    // past the last slot, 0..15.
    EXPECT_EQ(queue.FindSlot(SlotHandle::Make(16, h.Generation())), nullptr);
    EXPECT_EQ(queue.FindSlot(SlotHandle::Make(0xFFFF, h.Generation())), nullptr);
    queue.Clear();
    // The same slot comes back for the same tutorial, so the old and the new handle differ in
    // generation alone.
    const SlotHandle again = queue.Push(0x111, kTutorialPage, 0);
    EXPECT_EQ(again.Slot(), h.Slot());
    EXPECT_EQ(queue.FindSlot(h), nullptr);  // the generation moved on
    EXPECT_NE(queue.FindSlot(again), nullptr);
    // Starts at 1 because the push above already holds a slot: 1 + 15 fills the pool of 16.
    for (int i = 1; i < TutorialQueue::kSlotCount; ++i) EXPECT_TRUE(queue.Push(i, kTutorialRealtimeHint, 1));
    EXPECT_FALSE(queue.Push(99, kTutorialPage, 0));  // 16 requests at most
}

// A push takes the lowest free slot, whichever way slots were freed: an unlink, a start, a
// flushing reset, a clear.
TEST(TutorialQueueTest, APushTakesTheLowestFreedSlot) {
    TutorialQueue queue;
    SlotHandle handles[TutorialQueue::kSlotCount];
    for (uint16_t i = 0; i < TutorialQueue::kSlotCount; ++i) {
        // Priorities fall from 20 to 5 while slots rise from 0 to 15, so the chain runs opposite
        // to the slot numbers and the slot choice cannot be mistaken for chain order.
        handles[i] = queue.Push(0x200 + i, kTutorialRealtimeHint, static_cast<uint16_t>(20 - i));
        ASSERT_EQ(handles[i].Slot(), i);
    }
    // Slot 9 is freed before slot 4, yet 4 must be handed out first: the number decides, not the
    // order of freeing.
    ASSERT_NE(queue.Unlink(handles[9]), nullptr);
    ASSERT_NE(queue.Unlink(handles[4]), nullptr);
    EXPECT_EQ(queue.Push(0x300, kTutorialRealtimeHint, 1).Slot(), 4);
    EXPECT_EQ(queue.Push(0x301, kTutorialRealtimeHint, 1).Slot(), 9);
    EXPECT_FALSE(queue.Push(0x302, kTutorialRealtimeHint, 1));
    // Without screens a start succeeds at once: the head (the first pushed of the lowest
    // priority, slot 4 here) becomes current and its slot is free again.
    const uint16_t headSlot = queue.GetPendingHead()->handle.Slot();
    ASSERT_TRUE(queue.StartHead());
    // Priority 30 puts this request last in the chain, but it still gets the slot the head just
    // left.
    EXPECT_EQ(queue.Push(0x303, kTutorialRealtimeHint, 30).Slot(), headSlot);
    queue.Reset(true);
    EXPECT_EQ(queue.GetPendingHead(), nullptr);
    EXPECT_EQ(queue.Push(0x304, kTutorialPage, 0).Slot(), 0);
    EXPECT_EQ(queue.Push(0x305, kTutorialPage, 0).Slot(), 1);
    queue.Clear();
    EXPECT_EQ(queue.Push(0x306, kTutorialPage, 0).Slot(), 0);
}

TEST(TutorialQueueTest, UnlinkUnlinksAnywhereInTheChain) {
    TutorialQueue queue;
    const SlotHandle a = queue.Push(1, kTutorialPage, 0);
    const SlotHandle b = queue.Push(2, kTutorialPage, 0);
    const SlotHandle c = queue.Push(3, kTutorialRealtimeHint, 5);
    // The returned element is already wiped: link, handle and tutorial id are reset. A caller that
    // needs the id has to read it before unlinking.
    TutorialQueue::PendingElement* middle = queue.Unlink(b);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->next, nullptr);
    EXPECT_FALSE(middle->handle);
    EXPECT_EQ(middle->tutorialId, 0u);
    ASSERT_NE(queue.GetPendingHead(), nullptr);
    EXPECT_EQ(queue.GetPendingHead()->handle, a);
    EXPECT_EQ(queue.GetPendingHead()->next->handle, c);  // predecessor now links to successor
    EXPECT_EQ(queue.Unlink(b), nullptr);  // already taken
    EXPECT_NE(queue.Unlink(a), nullptr);
    EXPECT_EQ(queue.GetPendingHead()->handle, c);  // the chain starts at the successor
    EXPECT_NE(queue.Unlink(c), nullptr);
    EXPECT_EQ(queue.GetPendingHead(), nullptr);
    EXPECT_EQ(queue.Unlink({}), nullptr);
}

// A lower number runs earlier and equal numbers keep push order. Ids 1 to 5 have priorities 10, 0,
// 10, 99, 0, which gives 2 and 5 (0), then 1 and 3 (10), then 4 (99).
TEST(TutorialQueueTest, TheChainRunsByPriorityThenPushOrder) {
    TutorialQueue queue;
    const uint16_t priorities[] = {10, 0, 10, 99, 0};
    for (uint32_t i = 0; i < 5; ++i) ASSERT_TRUE(queue.Push(i + 1, kTutorialRealtimeHint, priorities[i]));
    std::vector<uint32_t> order;
    for (const TutorialQueue::PendingElement* e = queue.GetPendingHead(); e != nullptr; e = e->next) order.push_back(e->tutorialId);
    EXPECT_EQ(order, (std::vector<uint32_t>{2, 5, 1, 3, 4}));
    // Only the head's kind counts, and id 2 is a hint. A page further back does not change the
    // answer, and an empty chain answers false.
    EXPECT_FALSE(queue.IsHeadWindow());
    ASSERT_TRUE(queue.Push(6, kTutorialPage, 0));  // behind the two of priority 0
    EXPECT_FALSE(queue.IsHeadWindow());
    queue.Clear();
    EXPECT_FALSE(queue.IsHeadWindow());
    ASSERT_TRUE(queue.Push(8, kTutorialPage, 1));
    EXPECT_TRUE(queue.IsHeadWindow());
}

TEST(TutorialQueueTest, TheGenerationSkipsZeroWhenItWraps) {
    TutorialQueue queue;
    // The 65535 rounds use up every nonzero 16-bit generation, so the next push comes round to 1,
    // where a plain wrap would give 0.
    for (uint32_t i = 0; i < 65535; ++i) queue.Unlink(queue.Push(1, kTutorialPage, 0)), queue.Clear();
    const SlotHandle next = queue.Push(1, kTutorialPage, 0);
    EXPECT_EQ(next.Generation(), 1u);
}

TEST(TutorialQueueTest, ActionsCountAgainstTheCheck) {
    TutorialQueue queue;
    // The result tells whether the first or second id matched, not whether the action was counted:
    // 9 returns false but still raises the count from 1 to 2.
    queue.GetActionCheck() = {7, 0, 9, 0, false};
    EXPECT_TRUE(queue.CountAction(7));
    EXPECT_FALSE(queue.CountAction(0));  // an unset second id matches nothing
    EXPECT_FALSE(queue.CountAction(9));  // the third only counts
    EXPECT_EQ(queue.GetActionCheck().doneCount, 2u);
    // Assigning a new check restarts the count. CountAction(8) makes 1 and (7, 8, 123) makes 2.
    // With arguments the ids must match by position, so (8, 8, 0) adds nothing although 8 alone
    // did.
    queue.GetActionCheck() = {7, 8, 0, 0, false};
    EXPECT_TRUE(queue.CountAction(8));
    queue.CountActionWithArgs(7, 8, 123);  // no third id: any third argument
    queue.CountActionWithArgs(7, 5, 0);    // second argument differs
    queue.CountActionWithArgs(8, 8, 0);
    EXPECT_EQ(queue.GetActionCheck().doneCount, 2u);
}

// Tutorial records and the global bit flags they name.
class TutorialUnlockTest : public test::WorldFixture {
protected:
    static constexpr uint32_t kHint = "rt_tutorial_test"_h;
    static constexpr uint32_t kWindow = "tutorial_test_window"_h;
    static constexpr uint32_t kInfo = "tutorial_info_test"_h;
    static constexpr uint32_t kWindowInfo = "tutorial_info_window"_h;
    static constexpr uint32_t kNew = "tutorial_info_test_new"_h;

    void SetUp() override {
        WorldFixture::SetUp();
        m_flags = {{kInfo, 0, 0}, {kWindowInfo, 1, 0}, {kNew, 2, 0}};
        TRecordList<FLAG_INFO_PARAM> staged;
        staged.Init(m_flags.data(), static_cast<uint32_t>(m_flags.size()));
        staged.SortOnce();
        GDSFlagConfig* flags = TableOf<GDSFlagConfig>(GameDataSlot::FlagConfig);
        flags->AdoptFlagList(kFlagListGlobalBit, staged);
        flags->MarkLoaded(nullptr, 0);
        m_table.SetTutorials(m_bases, 1);
        m_table.SetTutorialTitles(m_hints, 1);
        m_table.SetWindows(m_windows, 1);
        SetTutorialSettingConfig(&m_table);
    }
    void TearDown() override {
        // The installed table is a member of this fixture, so the global pointer is cleared before
        // the fixture is destroyed.
        SetTutorialSettingConfig(nullptr);
        WorldFixture::TearDown();
    }
    static bool Flag(uint32_t name) { return GetGlobalBitFlag(&name); }

    std::vector<FLAG_INFO_PARAM> m_flags;
    // Ties kInfo to kNew: the first unlock of kInfo also sets kNew.
    const GDSTutorialSettingConfig::TutorialRecord m_bases[1] = {{nullptr, kInfo, kWindow, kNew, 0}};
    const GDSTutorialSettingConfig::RealtimeRecord m_hints[1] = {{kHint, kInfo, 0, 0, 0, {}, 0.0f}};
    const GDSTutorialSettingConfig::WindowRecord m_windows[1] = {{{kWindow, kWindowInfo, 0, 0}, nullptr, 0, 0, nullptr, 0, 0, 0, 0, 0}};
    GDSTutorialSettingConfig m_table;
};

// The kind selects which records are searched, so a hint's id looked up as a page finds nothing
// and yields 0.
TEST_F(TutorialUnlockTest, InfoIdsComeFromTheRecordOfTheKind) {
    EXPECT_EQ(GetInfoId(kHint, kTutorialRealtimeHint), kInfo);
    EXPECT_EQ(GetInfoId(kWindow, kTutorialPage), kWindowInfo);
    EXPECT_EQ(GetInfoId(kHint, kTutorialPage), 0u);  // missing record
    EXPECT_EQ(GetInfoId(kHint, kTutorialNoticeHint), 0u);
    TutorialQueue queue;
    const SlotHandle h = queue.Push(kWindow, kTutorialPage, 0);
    // Push itself looks up the info id, stores it in the slot and sets its flag, before the
    // tutorial is ever started.
    EXPECT_EQ(queue.FindSlot(h)->infoId, kWindowInfo);
    EXPECT_TRUE(Flag(kWindowInfo));
}

TEST_F(TutorialUnlockTest, TheFirstUnlockAlsoMarksTheEntryNew) {
    TutorialQueue queue;
    // These ids have no record, so filling the queue sets none of the flags checked below.
    for (int i = 0; i < TutorialQueue::kSlotCount; ++i) ASSERT_TRUE(queue.Push(0x100 + i, kTutorialPage, 0));
    EXPECT_FALSE(queue.Push(kHint, kTutorialRealtimeHint, 0));  // a full queue records nothing
    EXPECT_FALSE(Flag(kInfo));
    EXPECT_FALSE(Flag(kNew));
    queue.Clear();
    ASSERT_TRUE(queue.Push(kHint, kTutorialRealtimeHint, 0));
    EXPECT_TRUE(Flag(kInfo));
    EXPECT_TRUE(Flag(kNew));
    SetGlobalBitFlag(&kNew, 0);  // the library entry was read
    ASSERT_TRUE(queue.Push(kHint, kTutorialRealtimeHint, 0));
    EXPECT_FALSE(Flag(kNew));  // already unlocked: not new again
}

TEST_F(TutorialUnlockTest, ResetKeepsOrFlushesTheWaitingRequests) {
    TutorialQueue queue;
    const SlotHandle h = queue.Push(kHint, kTutorialRealtimeHint, 0);
    ASSERT_TRUE(queue.Push(0x200, kTutorialPage, 3));
    // Set by hand because nothing was started; a reset without flushing clears the current entry
    // but leaves the chain and its handles valid.
    queue.GetCurrent().tutorialId = 0x300;
    queue.Reset(false);
    EXPECT_EQ(queue.GetCurrent().tutorialId, 0u);
    EXPECT_NE(queue.FindSlot(h), nullptr);
    // The push had already set this flag. Clearing it lets the flushing reset be seen setting it
    // again.
    SetGlobalBitFlag(&kInfo, 0);
    queue.Reset(true);
    EXPECT_TRUE(Flag(kInfo));  // dropped requests count as seen
    EXPECT_EQ(queue.GetPendingHead(), nullptr);
    EXPECT_EQ(queue.FindSlot(h), nullptr);
    // Sixteen successful pushes show that the flush returned both occupied slots.
    for (int i = 0; i < TutorialQueue::kSlotCount; ++i) EXPECT_TRUE(queue.Push(i + 1, kTutorialPage, 0));
}

TEST_F(TutorialUnlockTest, APendingWindowWaitsForRoomInTheQueue) {
    TutorialQueue queue;
    EXPECT_FALSE(queue.PushPending());  // nothing pending
    // The pending id is held apart from the 16 slots, and a second one is refused until the first
    // has been pushed.
    EXPECT_TRUE(queue.SetPending(kWindow));
    EXPECT_FALSE(queue.SetPending(0x999));  // one at a time
    SlotHandle first;
    for (int i = 0; i < TutorialQueue::kSlotCount; ++i) {
        const SlotHandle h = queue.Push(0x100 + i, kTutorialRealtimeHint, 5);
        if (i == 0) first = h;
    }
    EXPECT_FALSE(queue.PushPending());
    EXPECT_EQ(vesk::TutorialQueuePeek::GetPendingId(queue), kWindow);  // a full queue keeps it
    EXPECT_FALSE(Flag(kWindowInfo));
    queue.Unlink(first);  // frees its slot too
    // Success empties the pending id and sets the window's flag, which the failed try left unset.
    // The request enters as a page of priority 0, ahead of the hints of priority 5.
    EXPECT_TRUE(queue.PushPending());
    EXPECT_EQ(vesk::TutorialQueuePeek::GetPendingId(queue), 0u);
    ASSERT_NE(queue.GetPendingHead(), nullptr);
    EXPECT_EQ(queue.GetPendingHead()->tutorialId, kWindow);  // priority 0 goes first
    EXPECT_EQ(queue.GetPendingHead()->kind, kTutorialPage);
    EXPECT_TRUE(Flag(kWindowInfo));
}

}  // namespace
}  // namespace vesk

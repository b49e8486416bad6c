// The effect resource wait list: ready entries run once and leave, dead ones leave silently,
// the others wait; references are held while queued.
#include "engine/effect/res_wait_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/res_input_ctrl.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

std::vector<int> g_ran;
void Record(CResBase*, void* arguments) {
    g_ran.push_back(*static_cast<int*>(arguments));
}

TEST(ResWaitList, ReadyEntriesRunOnceDeadOnesLeaveAndTheRestWait) {
    g_ran.clear();
    test::TestAllocator allocator;
    test::AllocatorTableScope areas{&allocator, {CResInputCtrl::kDataAllocatorId}};
    INPUT_CMD_INFO command{};
    CResInputCtrl loaded, shared;
    ASSERT_TRUE(loaded.SetData({1, 0, 0, 1, &command}));
    ASSERT_TRUE(shared.SetData({2, 0, 0, 1, &command}));
    CResInputCtrl loading;
    loading.SetLoadHandle(7);
    CResInputCtrl dead;  // neither loading nor loaded
    int one = 1, two = 2, three = 3, four = 4;
    CResWaitList list;
    ASSERT_TRUE(list.Add(&loaded, &Record, &one, ResWaitMode::kLoaded));
    ASSERT_TRUE(list.Add(&loading, &Record, &two, ResWaitMode::kLoaded));
    ASSERT_TRUE(list.Add(&dead, &Record, &three, ResWaitMode::kLoaded));
    // Mode 1: ready once the stored count is not below the reference count (the list's included).
    shared.AddRef();
    shared.AddRef();
    ASSERT_TRUE(list.Add(&shared, &Record, &four, ResWaitMode::kReferences, 2));
    EXPECT_EQ(shared.GetRefCount(), 3u);
    EXPECT_FALSE(list.Add(nullptr, &Record, &one, ResWaitMode::kLoaded));

    EXPECT_EQ(list.Step(), 1u);
    EXPECT_EQ(g_ran, (std::vector<int>{1}));
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(loaded.GetRefCount(), 0u);
    EXPECT_EQ(dead.GetRefCount(), 0u);
    shared.DecRef();  // one holder let go: 2 references, not above the count
    list.Step();
    EXPECT_EQ(g_ran, (std::vector<int>{1, 4}));
    EXPECT_EQ(shared.GetRefCount(), 1u);

    loading.SetLoadHandle(0);  // the load failed: dropped without its callback
    list.Step();
    EXPECT_EQ(g_ran, (std::vector<int>{1, 4}));
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(loading.GetRefCount(), 0u);
    shared.DecRef();
}

TEST(ResWaitList, AFullListRefusesAndClearReleasesEveryReference) {
    CResInputCtrl loading;
    loading.SetLoadHandle(1);
    int value = 0;
    CResWaitList list;
    for (uint32_t i = 0; i < CResWaitList::kCapacity; ++i)
        ASSERT_TRUE(list.Add(&loading, &Record, &value, ResWaitMode::kLoaded));
    EXPECT_FALSE(list.Add(&loading, &Record, &value, ResWaitMode::kLoaded));
    EXPECT_EQ(loading.GetRefCount(), CResWaitList::kCapacity);
    list.Clear();
    EXPECT_EQ(loading.GetRefCount(), 0u);
}

}  // namespace
}  // namespace varo

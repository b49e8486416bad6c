// The keyed find of held calls, through the key index and along the used chain.
#include "game/app/hold_func.h"

#include <gtest/gtest.h>

#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

TEST(HoldFuncFind, KeyedAndChainPathsFindTheFirstOfAKey) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope(&alloc, {7});
    for (const bool keyed : {true, false}) {
        SCOPED_TRACE(keyed ? "key index" : "chain");
        HoldFuncList list;
        ASSERT_TRUE(list.Create(7, 8, keyed));
        EXPECT_EQ(list.Find(5), nullptr);  // empty
        HOLD_FUNC_INFO info;
        for (const uint32_t key : {9u, 5u, 0u, 5u}) {
            info.holdKey = key;
            info.argumentCount = static_cast<uint16_t>(list.GetCount());
            list.CopyInsert(info);
        }
        const HOLD_FUNC_INFO* five = FindHoldFunc(list, 5);
        ASSERT_NE(five, nullptr);
        EXPECT_EQ(five->argumentCount, 1);  // the first 5 inserted comes first in both orders here
        const varo::ListNode* zero = list.Find(0);
        ASSERT_NE(zero, nullptr);
        EXPECT_EQ(list.GetElement(zero)->argumentCount, 2);
        EXPECT_EQ(list.GetSlot(zero), 2);  // the link record's position is the element index
        EXPECT_EQ(list.Find(6), nullptr);
        list.Release();
    }
}

}  // namespace
}  // namespace vesk

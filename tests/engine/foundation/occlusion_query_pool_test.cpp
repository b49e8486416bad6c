/*
 * Exercises a fixed-size pool of occlusion query objects on a device that counts its live objects
 * and can be told to fail. Create returns a handle holding slot + 1, and the later calls take that
 * handle to reach the entry. An entry starts out disabled: SetEnabled makes it usable, and
 * RequestRelease withdraws that at once, while the entry and its device object stay until the
 * second Sweep. Term gives everything back together, and Init may follow it.
 */
#include "engine/foundation/occlusion_query_pool.h"

#include <gtest/gtest.h>

#include "engine/foundation/memory/allocator.h"
#include "platform/gfx/gfx.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

class OcclusionQueryPoolTest : public ::testing::Test {
protected:
    // Four slots, which the full-list test fills exactly. A failed Init is fatal here, so the test
    // body does not run on a dead pool.
    void SetUp() override { ASSERT_TRUE(pool.Init(4, device)); }

    // Declaration order matters: members are destroyed in reverse, so the pool goes first, while
    // the device and the allocator table are still there.
    test::TestAllocator allocator;
    test::AllocatorTableScope table{&allocator, {kAreaConstant}};
    plat::gfx::Device device;
    plat::gfx::Context& context = *device.GetImmediateContext();
    OcclusionQueryPool pool;
};

TEST_F(OcclusionQueryPoolTest, CreateMakesTheObjectOfItsKind) {
    const OcclusionHandle predicate = pool.Create(0x100, 7, kOcclusionPredicate);
    const OcclusionHandle query = pool.Create(0x200, 8, kOcclusionQuery);
    ASSERT_TRUE(predicate && query);
    EXPECT_EQ(predicate.value, 1u);  // slot + 1
    const OcclusionQueryEntry* p = pool.Get(predicate);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->key, 0x100u);
    EXPECT_EQ(p->userByte, 7);
    EXPECT_EQ(p->kind, kOcclusionPredicate);
    EXPECT_EQ(p->object->GetDesc().kind, plat::gfx::QueryKind::kOcclusionPredicate);
    EXPECT_EQ(p->object->GetDesc().flags, plat::gfx::query_flags::kPredicateHint);
    const plat::gfx::QueryDesc& q = pool.Get(query)->object->GetDesc();
    EXPECT_EQ(q.kind, plat::gfx::QueryKind::kOcclusion);
    EXPECT_EQ(q.flags, 0u);
    EXPECT_FALSE(pool.Create(0x300, 0, 3));  // no such kind
    // The refused kind 3 took up no slot.
    EXPECT_EQ(pool.GetCount(), 2u);
}

TEST_F(OcclusionQueryPoolTest, FullListAndFailedObjectsLeaveThePoolUnchanged) {
    for (uint32_t i = 0; i < 4; ++i) ASSERT_TRUE(pool.Create(i, 0, kOcclusionQuery));
    EXPECT_FALSE(pool.Create(9, 0, kOcclusionQuery));
    EXPECT_EQ(device.GetLiveCount(plat::gfx::ObjectType::kQuery),
              4u);  // a full list asks the device for nothing
    // Empties the pool, so that the next refusal comes from the device and not from a lack of
    // room.
    pool.Term();
    ASSERT_TRUE(pool.Init(4, device));
    ASSERT_TRUE(pool.Create(1, 0, kOcclusionQuery));
    device.FailNextCreates(1);
    EXPECT_FALSE(pool.Create(2, 0, kOcclusionPredicate));
    EXPECT_EQ(pool.GetCount(), 1u);
    EXPECT_EQ(pool.GetList().FindByKey(2), nullptr);
    EXPECT_NE(pool.GetList().FindByKey(1), nullptr);
}

TEST_F(OcclusionQueryPoolTest, BadHandlesGiveNull) {
    const OcclusionHandle h = pool.Create(1, 0, kOcclusionQuery);
    // The slot is the value minus one. With four slots, 5 means slot 4, one past the end, and 0
    // has no slot at all.
    const OcclusionHandle bad[] = {{0}, {3}, {5}, {0xFFFFFFFFu}};  // 3 names a free slot
    for (OcclusionHandle b : bad) {
        EXPECT_EQ(pool.Get(b), nullptr) << b.value;
        EXPECT_FALSE(pool.SetEnabled(b, true));
        EXPECT_FALSE(pool.RequestRelease(b));
        EXPECT_FALSE(pool.Predicate(b, context));
        EXPECT_EQ(pool.ReadResult(b, context), 0u);
    }
    EXPECT_NE(pool.Get(h), nullptr);
}

TEST_F(OcclusionQueryPoolTest, ReleaseTakesEffectOneSweepLater) {
    const OcclusionHandle h = pool.Create(0x55, 0, kOcclusionPredicate);
    const OcclusionHandle keep = pool.Create(0x66, 0, kOcclusionPredicate);
    pool.SetEnabled(h, true);
    EXPECT_TRUE(pool.RequestRelease(h));
    // The entry was enabled just before, so only the release request can have made it unusable.
    EXPECT_FALSE(OcclusionQueryPool::IsUsable(*pool.Get(h)));
    pool.Sweep();  // frame f: still there, now pending
    ASSERT_NE(pool.Get(h), nullptr);
    EXPECT_EQ(pool.Get(h)->releasePending, 1);
    EXPECT_EQ(device.GetLiveCount(plat::gfx::ObjectType::kQuery), 2u);
    pool.Sweep();  // frame f + 1: gone with its object
    EXPECT_EQ(pool.Get(h), nullptr);
    EXPECT_EQ(pool.GetList().FindByKey(0x55), nullptr);
    // Emptying the first slot must not disturb the handle of the second entry.
    EXPECT_NE(pool.Get(keep), nullptr);
    EXPECT_EQ(device.GetLiveCount(plat::gfx::ObjectType::kQuery), 1u);
}

TEST_F(OcclusionQueryPoolTest, PredicateOnlyForUsableEntries) {
    const OcclusionHandle h = pool.Create(1, 0, kOcclusionPredicate);
    EXPECT_FALSE(pool.Predicate(h, context));  // not enabled
    EXPECT_EQ(context.GetLog().Count(plat::gfx::CommandOp::kSetPredication), 0u);
    pool.SetEnabled(h, true);
    EXPECT_TRUE(pool.Predicate(h, context));
    // Starts as true, so the false expected below must have been written by GetPredication.
    bool value = true;
    EXPECT_EQ(context.GetPredication(&value), pool.Get(h)->object);
    EXPECT_FALSE(value);
    pool.RequestRelease(h);
    EXPECT_FALSE(pool.Predicate(h, context));
    // Still one command: the refused call after the release request recorded nothing.
    EXPECT_EQ(context.GetLog().Count(plat::gfx::CommandOp::kSetPredication), 1u);
    context.ClearState();  // the context holds a reference while the predicate is set
}

TEST_F(OcclusionQueryPoolTest, ReadResultAnswersTheIssuedSampleCount) {
    const OcclusionHandle h = pool.Create(1, 0, kOcclusionQuery);
    plat::gfx::Query* object = pool.Get(h)->object;
    EXPECT_EQ(pool.ReadResult(h, context), 0u);  // never issued
    object->Script({true, 1234, 1});  // one "not ready" read after the issue
    ASSERT_EQ(context.Begin(object), plat::gfx::Result::kOk);
    ASSERT_EQ(context.End(object), plat::gfx::Result::kOk);
    // Never issued, not ready and a bad handle all read as 0, so a caller cannot tell them from a
    // true count of zero.
    EXPECT_EQ(pool.ReadResult(h, context), 0u);  // not ready reads as 0
    EXPECT_EQ(pool.ReadResult(h, context), 1234u);
}

TEST_F(OcclusionQueryPoolTest, TermReleasesEveryObjectAndTheBuffer) {
    pool.Create(1, 0, kOcclusionQuery);
    pool.Create(2, 0, kOcclusionPredicate);
    EXPECT_EQ(device.GetLiveCount(), 2u);
    pool.Term();
    EXPECT_EQ(device.GetLiveCount(), 0u);
    EXPECT_TRUE(device.Shutdown().empty());
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
    // After Term the pool has no room, and handle 1, valid a moment ago, no longer resolves.
    EXPECT_FALSE(pool.Create(3, 0, kOcclusionQuery));
    EXPECT_EQ(pool.Get(OcclusionHandle{1}), nullptr);
}

}  // namespace
}  // namespace varo

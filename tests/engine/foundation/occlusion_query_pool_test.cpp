#include "engine/foundation/occlusion_query_pool.h"

#include <gtest/gtest.h>

#include "engine/foundation/allocator.h"
#include "platform/gfx/occlusion_query.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

class OcclusionQueryPoolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pool.Init(4, device)); }

    test::TestAllocator allocator;
    test::AllocatorTableScope table{&allocator, {kAreaConstant}};
    plat::gfx::Device device;
    plat::gfx::Context context{device};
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
    EXPECT_EQ(device.GetDesc(p->object)->kind, plat::gfx::QueryKind::kOcclusionPredicate);
    EXPECT_TRUE(device.GetDesc(p->object)->predicateHint);
    const plat::gfx::QueryDesc* q = device.GetDesc(pool.Get(query)->object);
    EXPECT_EQ(q->kind, plat::gfx::QueryKind::kOcclusion);
    EXPECT_FALSE(q->predicateHint);
    EXPECT_FALSE(pool.Create(0x300, 0, 3));  // no such kind
    EXPECT_EQ(pool.GetCount(), 2u);
}

TEST_F(OcclusionQueryPoolTest, FullListAndFailedObjectsLeaveThePoolUnchanged) {
    for (uint32_t i = 0; i < 4; ++i) ASSERT_TRUE(pool.Create(i, 0, kOcclusionQuery));
    EXPECT_FALSE(pool.Create(9, 0, kOcclusionQuery));
    EXPECT_EQ(device.GetCreateCount(), 4u);  // a full list asks the device for nothing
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
    const plat::gfx::QueryHandle object = pool.Get(h)->object;
    pool.SetEnabled(h, true);
    EXPECT_TRUE(pool.RequestRelease(h));
    EXPECT_FALSE(OcclusionQueryPool::IsUsable(*pool.Get(h)));
    pool.Sweep();  // frame f: still there, now pending
    ASSERT_NE(pool.Get(h), nullptr);
    EXPECT_EQ(pool.Get(h)->releasePending, 1);
    EXPECT_TRUE(device.IsAlive(object));
    pool.Sweep();  // frame f + 1: gone with its object
    EXPECT_EQ(pool.Get(h), nullptr);
    EXPECT_FALSE(device.IsAlive(object));
    EXPECT_EQ(pool.GetList().FindByKey(0x55), nullptr);
    EXPECT_NE(pool.Get(keep), nullptr);
    EXPECT_EQ(device.GetLiveCount(), 1u);
}

TEST_F(OcclusionQueryPoolTest, PredicateOnlyForUsableEntries) {
    const OcclusionHandle h = pool.Create(1, 0, kOcclusionPredicate);
    EXPECT_FALSE(pool.Predicate(h, context));  // not enabled
    EXPECT_EQ(context.GetPredicationCalls(), 0u);
    pool.SetEnabled(h, true);
    EXPECT_TRUE(pool.Predicate(h, context));
    EXPECT_EQ(context.GetPredication().query, pool.Get(h)->object);
    EXPECT_FALSE(context.GetPredication().value);
    pool.RequestRelease(h);
    EXPECT_FALSE(pool.Predicate(h, context));
    EXPECT_EQ(context.GetPredicationCalls(), 1u);
}

TEST_F(OcclusionQueryPoolTest, ReadResultAnswersTheIssuedSampleCount) {
    const OcclusionHandle h = pool.Create(1, 0, kOcclusionQuery);
    const plat::gfx::QueryHandle object = pool.Get(h)->object;
    EXPECT_EQ(pool.ReadResult(h, context), 0u);  // never issued
    device.SetResult(object, 1234);
    ASSERT_TRUE(context.Begin(object));
    ASSERT_TRUE(context.End(object));
    EXPECT_EQ(pool.ReadResult(h, context), 1234u);
}

TEST_F(OcclusionQueryPoolTest, TermReleasesEveryObjectAndTheBuffer) {
    pool.Create(1, 0, kOcclusionQuery);
    pool.Create(2, 0, kOcclusionPredicate);
    EXPECT_EQ(device.GetLiveCount(), 2u);
    pool.Term();
    EXPECT_EQ(device.GetLiveCount(), 0u);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
    EXPECT_FALSE(pool.Create(3, 0, kOcclusionQuery));
    EXPECT_EQ(pool.Get(OcclusionHandle{1}), nullptr);
}

}  // namespace
}  // namespace varo

/*
 * Drives the Device and Context query interface through handles: reference counting, forced
 * creation failures, the begin, end and read order, and predication. Each test builds its own
 * Device, and a Context on it where needed, so no state carries over. A query's result is set on
 * the device and read through the context.
 */
#include "platform/gfx/occlusion_query.h"

#include <gtest/gtest.h>

namespace plat::gfx {
namespace {

TEST(GfxQueryTest, ReferencesDecideTheQuerysLife) {
    Device device;
    const QueryHandle q = device.CreateQuery({QueryKind::kOcclusion, false});
    ASSERT_TRUE(q);
    // Creation gives one reference, so the count runs 1, 2, 1, 0 and only the second Release ends
    // the query.
    device.AddRef(q);
    device.Release(q);
    EXPECT_TRUE(device.IsAlive(q));
    device.Release(q);
    EXPECT_FALSE(device.IsAlive(q));
    device.Release(q);  // stale: ignored
    const QueryHandle next = device.CreateQuery({});
    EXPECT_NE(next, q);  // numbers are not reused
    EXPECT_FALSE(device.SetResult(q, 1));
}

TEST(GfxQueryTest, InjectedCreationFailures) {
    Device device;
    device.FailNextCreates(2);
    EXPECT_FALSE(device.CreateQuery({}));
    EXPECT_FALSE(device.CreateQuery({}));
    EXPECT_TRUE(device.CreateQuery({}));
    // The two refused creates leave nothing in the live count.
    EXPECT_EQ(device.GetLiveCount(), 1u);
}

TEST(GfxQueryTest, ResultsOnlyAfterIssue) {
    Device device;
    Context context(device);
    const QueryHandle q = device.CreateQuery({QueryKind::kOcclusionPredicate, true});
    uint64_t samples = 99;
    EXPECT_FALSE(context.GetData(q, &samples));
    EXPECT_FALSE(context.End(q));  // not begun
    EXPECT_TRUE(context.Begin(q));
    EXPECT_FALSE(context.Begin(q));  // already begun
    EXPECT_TRUE(context.End(q));
    EXPECT_TRUE(context.GetData(q, &samples));
    // The 0 replaces the preset 99, which proves that GetData wrote it.
    EXPECT_EQ(samples, 0u);
    device.SetResult(q, 640);
    EXPECT_TRUE(context.GetData(q, &samples));
    EXPECT_EQ(samples, 640u);
}

TEST(GfxQueryTest, PredicationRecordsAndRefusesDeadQueries) {
    Device device;
    Context context(device);
    const QueryHandle q = device.CreateQuery({QueryKind::kOcclusionPredicate, true});
    EXPECT_TRUE(context.SetPredication(q, false));
    EXPECT_EQ(context.GetPredication().query, q);
    device.Release(q);
    EXPECT_FALSE(context.SetPredication(q, true));
    // The refused call on the released query is not counted, so the count stays at 1.
    EXPECT_EQ(context.GetPredicationCalls(), 1u);
    EXPECT_TRUE(context.SetPredication({}, false));  // clearing is always allowed
    EXPECT_FALSE(context.GetPredication().query);
}

}  // namespace
}  // namespace plat::gfx

/*
 * Checks queries made by a Device and issued through its immediate context, with scripted results
 * standing in for real measurements. A query is issued by End, after Begin for kinds that need
 * one, and GetData then answers kNotReady as often as its script says before it gives the value.
 * The tests go on to timestamps, recording on a deferred context, and draws that depend on a
 * predicate. The fixture ends each test by shutting the device down and expecting an empty report.
 */
#include <gtest/gtest.h>

#include "tests/platform/gfx/gfx_test_support.h"

namespace plat::gfx {
namespace {

class GfxQueryTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Must come before Shutdown, because a test may leave state set on the context, as the
        // predicate test does with its predication. The test body has returned by now, so its
        // local Refs are already gone.
        immediate->ClearState();
        EXPECT_TRUE(device.Shutdown().empty());
    }
    // Returns a raw pointer, which is null if creation failed. Callers wrap it in a Ref at once so
    // that nothing is left for Shutdown to report.
    Query* Make(QueryKind kind, uint32_t flags = 0) {
        Query* query = nullptr;
        EXPECT_EQ(device.CreateQuery({kind, flags}, &query), Result::kOk);
        return query;
    }
    Device device;
    // Initialised from device, so it has to stay declared after it.
    Context* immediate = device.GetImmediateContext();
};

TEST_F(GfxQueryTest, ScriptedAnswersAfterNotReadyReads) {
    Ref<Query> q(Make(QueryKind::kOcclusion));
    uint64_t samples = 7;
    EXPECT_EQ(immediate->GetData(q.Get(), &samples, 8, 0), Result::kNotReady);  // never issued
    // The last number is the count of kNotReady reads after an issue: with 2, the third read after
    // End gives 640. The read refused while the query is still begun does not use one up.
    q->Script({true, 640, 2});
    EXPECT_EQ(immediate->End(q.Get()), Result::kInvalidCall);  // not begun
    ASSERT_EQ(immediate->Begin(q.Get()), Result::kOk);
    EXPECT_EQ(immediate->Begin(q.Get()), Result::kInvalidCall);
    EXPECT_EQ(immediate->GetData(q.Get(), &samples, 8, 0), Result::kInvalidCall);  // still begun
    ASSERT_EQ(immediate->End(q.Get()), Result::kOk);
    EXPECT_EQ(immediate->GetData(q.Get(), &samples, 8, 0), Result::kNotReady);
    EXPECT_EQ(immediate->GetData(q.Get(), &samples, 8, 0), Result::kNotReady);
    EXPECT_EQ(samples, 7u);  // untouched while not ready
    EXPECT_EQ(immediate->GetData(q.Get(), &samples, 8, 0), Result::kOk);
    EXPECT_EQ(samples, 640u);
    EXPECT_EQ(immediate->GetData(q.Get(), &samples, 4, 0), Result::kInvalidArg);  // too small for 8 bytes
    // Each issue starts the not-ready count again.
    immediate->Begin(q.Get());
    immediate->End(q.Get());
    EXPECT_EQ(immediate->GetData(q.Get(), nullptr, 0, 0), Result::kNotReady);
    // The refused End and Begin calls do not count as issues, only the two completed pairs do.
    EXPECT_EQ(q->GetIssueCount(), 2u);
}

TEST_F(GfxQueryTest, TimestampsAndDisjointFrequency) {
    // The clock starts at 1000 and moves on 250 before each stamp: the first End gives 1250, the
    // second 1500. Beginning the disjoint query takes no step, or t0 would be later.
    device.SetTimestampClock(1000, 250);
    QueryScript disjoint;
    disjoint.frequency = 1000000;
    disjoint.notReady = 1;
    device.SetQueryDefaults(QueryKind::kTimestampDisjoint, disjoint);
    Ref<Query> frame(Make(QueryKind::kTimestampDisjoint));
    Ref<Query> begin(Make(QueryKind::kTimestamp));
    Ref<Query> end(Make(QueryKind::kTimestamp));
    EXPECT_EQ(immediate->Begin(begin.Get()), Result::kInvalidCall);  // timestamps only end
    immediate->Begin(frame.Get());
    immediate->End(begin.Get());
    immediate->End(end.Get());
    immediate->End(frame.Get());
    TimestampDisjointData data;
    EXPECT_EQ(immediate->GetData(frame.Get(), &data, sizeof(data), 0), Result::kNotReady);
    ASSERT_EQ(immediate->GetData(frame.Get(), &data, sizeof(data), 0), Result::kOk);
    EXPECT_EQ(data.frequency, 1000000u);
    EXPECT_EQ(data.disjoint, 0u);
    uint64_t t0 = 0, t1 = 0;
    // Both stamps answer on the first read, since the default of one kNotReady read was set for
    // the disjoint kind alone.
    ASSERT_EQ(immediate->GetData(begin.Get(), &t0, 8, 0), Result::kOk);
    ASSERT_EQ(immediate->GetData(end.Get(), &t1, 8, 0), Result::kOk);
    EXPECT_EQ(t0, 1250u);
    EXPECT_EQ(t1 - t0, 250u);
    EXPECT_EQ(immediate->GetData(frame.Get(), &data, 8, 0), Result::kInvalidArg);  // 16 bytes needed
}

TEST_F(GfxQueryTest, DeferredEndIssuesWhenTheListRuns) {
    Context* pass = nullptr;
    ASSERT_EQ(device.CreateDeferredContext(0, &pass), Result::kOk);
    Ref<Query> stamp(Make(QueryKind::kTimestamp));
    // A result set by hand is what the read gives, instead of a clock value.
    stamp->SetResult(42);
    ASSERT_EQ(pass->End(stamp.Get()), Result::kOk);
    uint64_t value = 0;
    EXPECT_EQ(immediate->GetData(stamp.Get(), &value, 8, 0), Result::kNotReady);
    CommandList* list = nullptr;
    ASSERT_EQ(pass->FinishCommandList(false, &list), Result::kOk);
    // Neither recording the End nor finishing the list issues the query. Only ExecuteCommandList
    // does, so the answer is there from then on.
    EXPECT_EQ(immediate->GetData(stamp.Get(), &value, 8, 0), Result::kNotReady);
    immediate->ExecuteCommandList(list, false);
    ASSERT_EQ(immediate->GetData(stamp.Get(), &value, 8, 0), Result::kOk);
    EXPECT_EQ(value, 42u);
    // An unbalanced end recorded on a deferred context fails when it runs, and is marked so.
    Ref<Query> occlusion(Make(QueryKind::kOcclusion));
    // The missing Begin shows only at execution, as a flag on the immediate context's last log
    // entry and as one invalid call in its statistics.
    pass->End(occlusion.Get());
    CommandList* bad = nullptr;
    pass->FinishCommandList(false, &bad);
    immediate->ExecuteCommandList(bad, false);
    const CommandLog& log = immediate->GetLog();
    EXPECT_NE(log[log.size() - 1].flags & kCommandFailed, 0);
    EXPECT_EQ(immediate->GetStats().invalidCalls, 1u);
    // These are raw pointers with no Ref to drop them, so they are released by hand before
    // TearDown shuts the device down.
    list->Release();
    bad->Release();
    pass->Release();
}

TEST_F(GfxQueryTest, PredicatesSkipDrawsWhenNothingPassed) {
    Ref<Query> predicate;
    EXPECT_EQ(device.CreatePredicate({QueryKind::kOcclusion, 0}, predicate.Out()), Result::kInvalidArg);
    EXPECT_EQ(device.CreateQuery({QueryKind::kOcclusion, query_flags::kPredicateHint}, predicate.Out()),
              Result::kInvalidArg);  // the hint belongs to predicates
    ASSERT_EQ(device.CreatePredicate({QueryKind::kOcclusionPredicate, query_flags::kPredicateHint},
                                     predicate.Out()),
              Result::kOk);
    Ref<Query> plain(Make(QueryKind::kOcclusion));
    EXPECT_EQ(immediate->SetPredication(plain.Get(), false), Result::kInvalidArg);

    // With false given here, draws are skipped once the predicate's result is false, meaning that
    // no samples passed. A predicate not yet issued holds nothing back.
    ASSERT_EQ(immediate->SetPredication(predicate.Get(), false), Result::kOk);
    immediate->Draw(3, 0);  // not issued yet: drawn
    immediate->Begin(predicate.Get());
    immediate->End(predicate.Get());  // no samples scripted: nothing passed
    immediate->Draw(3, 0);
    uint32_t visible = 9;
    ASSERT_EQ(immediate->GetData(predicate.Get(), &visible, 4, 0), Result::kOk);
    EXPECT_EQ(visible, 0u);
    // Twelve samples read back as 1, because a predicate answers whether anything passed and not
    // how many.
    predicate->SetResult(12);
    immediate->Begin(predicate.Get());
    immediate->End(predicate.Get());
    immediate->Draw(3, 0);
    uint64_t wide = 9;  // a wider read is zero-extended
    ASSERT_EQ(immediate->GetData(predicate.Get(), &wide, 8, 0), Result::kOk);
    EXPECT_EQ(wide, 1u);

    // A skipped draw still counts as a draw: three were called, and one of those was skipped.
    EXPECT_EQ(immediate->GetStats().draws, 3u);
    EXPECT_EQ(immediate->GetStats().skippedDraws, 1u);
    const CommandLog& log = immediate->GetLog();
    std::vector<bool> skipped;
    for (const Command& c : log) {
        if (c.op == CommandOp::kDraw) skipped.push_back((c.flags & kCommandSkipped) != 0);
    }
    // The log keeps skipped draws in their place, so the flags also show which of the three was
    // held back.
    EXPECT_EQ(skipped, (std::vector<bool>{false, true, false}));
}

}  // namespace
}  // namespace plat::gfx

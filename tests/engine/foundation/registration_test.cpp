/*
 * Checks that startup records run in rank order, that a faulty set is refused before the first
 * step runs, and that exit steps run backwards. Most tests build records and a registry of their
 * own, link them through registrars, call Run and compare the numbers the steps left in a shared
 * trace. Two tests cover default instance pointers and objects that are constructed by an explicit
 * call. The death test is the exception: its records join the program's own registry at file
 * scope, and a child process runs that pass and is judged by its stderr and exit code.
 */
#include "engine/foundation/registration.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/runtime/error_code.h"
#include "tests/support/peek/engine/foundation/registration_peek.h"

namespace varo {
namespace {

// Holds N for a run step and -N for an exit step, in call order; the fixture empties it before
// each of its tests.
std::vector<int> g_trace;

// N is a template argument because a record takes a plain function pointer, which leaves no room
// for a captured number.
template <int N>
void RunStep() {
    g_trace.push_back(N);
}
template <int N>
void ExitStep() {
    g_trace.push_back(-N);
}

constexpr StartupRecord MakeRecord(uint16_t rank, void (*run)(), void (*atExit)() = nullptr,
                                   const StartupRecord* follows = nullptr) {
    return StartupRecord{"test", StartupKind::kConstantBlock, rank, run, atExit, follows};
}

class Registration : public testing::Test {
protected:
    void SetUp() override { g_trace.clear(); }
};

// Records run by rank; equal ranks keep their link order. Exit steps run latest first.
TEST_F(Registration, RankOrderAndReverseExitSteps) {
    // Ranks 200, 100, 200, 100, 300, 150 sort to r2, r4 (100), r6 (150), r1, r3 (200), r5 (300).
    const StartupRecord r1 = MakeRecord(200, &RunStep<1>, &ExitStep<1>);
    const StartupRecord r2 = MakeRecord(100, &RunStep<2>);
    const StartupRecord r3 = MakeRecord(200, &RunStep<3>, &ExitStep<3>);
    const StartupRecord r4 = MakeRecord(100, &RunStep<4>, &ExitStep<4>);
    const StartupRecord r5 = MakeRecord(300, &RunStep<5>);
    const StartupRecord r6 = MakeRecord(150, &RunStep<6>);
    StartupRegistry registry;
    StartupRegistrar a(r1, registry), b(r2, registry), c(r3, registry), d(r4, registry), e(r5, registry),
        f(r6, registry);
    EXPECT_EQ(registry.GetCount(), 6u);
    EXPECT_TRUE(g_trace.empty());  // linking runs nothing

    const StartupResult result = registry.Run();
    EXPECT_EQ(result.status, StartupStatus::kOk);
    EXPECT_EQ(result.count, 6u);
    EXPECT_EQ(g_trace, (std::vector<int>{2, 4, 6, 1, 3, 5}));
    std::vector<const StartupRecord*> order;
    registry.ForEach([&](const StartupRecord& r) { order.push_back(&r); });
    EXPECT_EQ(order, (std::vector<const StartupRecord*>{&r2, &r4, &r6, &r1, &r3, &r5}));

    g_trace.clear();
    // Backwards through the run order 2, 4, 6, 1, 3, 5, only 3, 1 and 4 have an exit step.
    registry.RunExitSteps();
    registry.RunExitSteps();  // each step runs once
    EXPECT_EQ(g_trace, (std::vector<int>{-3, -1, -4}));
}

TEST_F(Registration, NothingJoinsOrRunsAgainAfterThePass) {
    const StartupRecord r1 = MakeRecord(100, &RunStep<1>);
    const StartupRecord r2 = MakeRecord(100, &RunStep<2>);
    StartupRegistry registry;
    StartupRegistrar a(r1, registry);
    EXPECT_FALSE(registry.Link(a));  // already linked
    EXPECT_EQ(registry.GetCount(), 1u);
    ASSERT_EQ(registry.Run().status, StartupStatus::kOk);

    StartupRegistrar late(r2, registry);
    EXPECT_FALSE(late.IsLinked());
    // The two refused links in this test are the repeated Link of a and the registrar built after
    // the pass.
    EXPECT_EQ(varo::StartupRegistryPeek::GetLateCount(registry), 2u);
    // A second Run still reports the one record, but the trace shows that its step did not run
    // again.
    EXPECT_EQ(registry.Run().count, 1u);
    EXPECT_EQ(g_trace, (std::vector<int>{1}));
}

TEST_F(Registration, ChecksFailBeforeAnythingRuns) {
    const StartupRecord fill = MakeRecord(100, &RunStep<1>);
    // Naming fill here demands that sort comes directly after it in the final order, not merely
    // somewhere later.
    const StartupRecord sort = MakeRecord(100, &RunStep<2>, nullptr, &fill);
    const StartupRecord other = MakeRecord(100, &RunStep<3>);
    const StartupRecord empty = MakeRecord(100, nullptr);
    const StartupRecord lateSort = MakeRecord(200, &RunStep<2>, nullptr, &fill);
    {
        StartupRegistry registry;  // fill and sort adjacent: fine
        StartupRegistrar a(other, registry), b(fill, registry), c(sort, registry);
        EXPECT_EQ(registry.Run().status, StartupStatus::kOk);
        EXPECT_EQ(g_trace, (std::vector<int>{3, 1, 2}));
    }
    // In the first case all ranks are equal, so link order stands and other ends up between fill
    // and sort. In the last case two registrars carry the same record.
    struct Case {
        std::vector<const StartupRecord*> records;
        StartupStatus status;
        const StartupRecord* culprit;
    } const cases[] = {
        {{&fill, &other, &sort}, StartupStatus::kSortNotAfterFill, &sort},
        {{&sort, &fill}, StartupStatus::kSortNotAfterFill, &sort},
        {{&fill, &other, &lateSort}, StartupStatus::kSortNotAfterFill, &lateSort},  // rank moves it away
        {{&fill, &empty}, StartupStatus::kMissingRun, &empty},
        {{&fill, &other, &fill}, StartupStatus::kDuplicate, &fill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        g_trace.clear();
        StartupRegistry registry;
        // Link takes the registrar object itself, so each one lives on the heap and keeps its
        // address while the vector grows.
        std::vector<std::unique_ptr<StartupRegistrar>> registrars;
        for (const StartupRecord* r : c.records)
            registrars.push_back(std::make_unique<StartupRegistrar>(*r, registry));
        const StartupResult result = registry.Run();
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.record, c.culprit);
        EXPECT_EQ(result.count, 0u);
        EXPECT_TRUE(g_trace.empty());
    }
}

struct Manager {
    int value = 0;
};
Manager* g_currentManager = nullptr;

TEST(DefaultInstance, InstallsOnlyWhenNoneAndClearsOnlyItself) {
    Manager earlier, fallback;
    EXPECT_TRUE(InstallDefaultInstance(g_currentManager, &fallback));
    EXPECT_EQ(g_currentManager, &fallback);
    EXPECT_TRUE(ClearDefaultInstance(g_currentManager, &fallback));
    EXPECT_EQ(g_currentManager, nullptr);

    g_currentManager = &earlier;  // installed by an earlier initialiser
    EXPECT_FALSE(InstallDefaultInstance(g_currentManager, &fallback));
    // Clearing compares the pointer first, so a fallback that was never installed cannot remove
    // someone else's instance.
    EXPECT_FALSE(ClearDefaultInstance(g_currentManager, &fallback));
    EXPECT_EQ(g_currentManager, &earlier);
    g_currentManager = nullptr;
}

// A second construction would raise live to 2, and a second destruction would take it to -1.
struct Counted {
    static inline int live = 0;
    Counted() { ++live; }
    ~Counted() { --live; }
};

TEST(StartupObject, ConstructOnceDestroyOnce) {
    static TStartupObject<Counted> object;
    EXPECT_EQ(object.Get(), nullptr);
    Counted* first = object.Construct();
    EXPECT_EQ(object.Construct(), first);
    EXPECT_EQ(Counted::live, 1);
    object.Destroy();
    object.Destroy();
    EXPECT_EQ(Counted::live, 0);
    EXPECT_EQ(object.Get(), nullptr);
}

// Records in the program's registry: only the death test below runs the program's pass, in a
// fresh child process.
namespace program_records {
void RunFirst() {
    std::fputs("run first\n", stderr);
}
void ExitFirst() {
    std::fputs("exit first\n", stderr);
}
void RunSecond() {
    std::fputs("run second\n", stderr);
}
void ExitSecond() {
    std::fputs("exit second\n", stderr);
}
// Declared ahead of kTestFirst on purpose of the check: the expected output has the foundation
// rank first, whatever the order of declaration.
VARO_STARTUP_RECORD(kTestSecond, StartupKind::kStaticObject, kStartupRankGame, &RunSecond, &ExitSecond,
                    nullptr);
VARO_STARTUP_RECORD(kTestFirst, StartupKind::kStaticObject, kStartupRankFoundation, &RunFirst, &ExitFirst,
                    nullptr);
}  // namespace program_records

// A fatal error before any shutdown still runs the exit steps, in reverse order, and ends cleanly
// with exit code 1.
TEST(RegistrationDeathTest, FatalExitRunsExitStepsInReverse) {
    // This style starts the test binary again for the child, so the program's pass has not yet run
    // there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Codes 3 and 4 tell a failed pass and a returning error call apart from the expected 1. The
    // gaps in the pattern let other records print between these lines, but the two exit lines must
    // be adjacent.
    EXPECT_EXIT(
        {
            if (RunStartupRegistration().status != StartupStatus::kOk) std::_Exit(3);
            ShowErrorCodeMessage("ErrorCode_PreInit_Memory"_h, true);
            std::_Exit(4);  // not reached: the fatal code ends the process
        },
        testing::ExitedWithCode(1), "run first\n(.|\n)*run second\n(.|\n)*exit second\nexit first\n");
}

}  // namespace
}  // namespace varo

#include "game/timer/timer_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

// Records every callback as "F<update>r<remaining>" / "E<update>r<remaining>" and answers with
// scripted results (0 once the script is used up). A hook may act on the list from inside.
struct Recorder {
    TimerList* list = nullptr;
    int update = 0;
    std::string log;
    std::deque<int32_t> fireResults;
    std::deque<int32_t> endResults;
    void (*hook)(Recorder&, TIMER_INFO&) = nullptr;
    std::vector<TimerHandle> created;

    static TIMER_INFO& TimerOf(uint32_t* args) {
        return *reinterpret_cast<TIMER_INFO*>(reinterpret_cast<char*>(args) - offsetof(TIMER_INFO, args));
    }
    static int32_t Take(std::deque<int32_t>& script) {
        if (script.empty()) return 0;
        const int32_t r = script.front();
        script.pop_front();
        return r;
    }
    void Note(char kind, uint32_t* args) {
        if (!log.empty()) log += ' ';
        log += kind + std::to_string(update) + "r" + std::to_string(std::lround(TimerOf(args).remaining));
    }
    static int32_t Fire(uint32_t* args, uintptr_t user) {
        auto& self = *reinterpret_cast<Recorder*>(user);
        self.Note('F', args);
        if (self.hook) self.hook(self, TimerOf(args));
        return Take(self.fireResults);
    }
    static int32_t End(uint32_t* args, uintptr_t user) {
        auto& self = *reinterpret_cast<Recorder*>(user);
        self.Note('E', args);
        if (self.hook) self.hook(self, TimerOf(args));
        return Take(self.endResults);
    }
};

class TimerListTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(list.Create(varo::kAreaConstant, 8)); }

    TIMER_PARAM Param(uint32_t id, float duration, float threshold = 0, float period = 0) {
        TIMER_PARAM p;
        p.handle.id = id;
        p.duration = duration;
        p.threshold = threshold;
        p.period = period;
        p.fireCallback = &Recorder::Fire;
        p.endCallback = &Recorder::End;
        p.userData = reinterpret_cast<uintptr_t>(&rec);
        return p;
    }
    TimerHandle Started(uint32_t id, float duration, float threshold = 0, float period = 0) {
        const TimerHandle h = list.Set(Param(id, duration, threshold, period), false);
        list.Start(h);
        return h;
    }
    void Run(int updates, float dt = 1.0f) {
        for (int i = 0; i < updates; ++i) {
            ++rec.update;
            list.UpdateTimers(dt);
        }
    }

    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope table{&allocator, {varo::kAreaConstant}};
    Recorder rec;
    TimerList list;
};

struct Scenario {
    const char* name;
    float duration, threshold, period;
    std::vector<int32_t> fire, end;
    int updates;
    const char* log;
    bool alive;
};

TEST_F(TimerListTest, ScriptedCallbackScenarios) {
    const Scenario scenarios[] = {
        // Fires when remaining reaches the threshold, finishes at 0 and goes on end result 0.
        {"fire then remove", 3, 1, 0, {}, {0}, 5, "F2r1 E3r0", false},
        // Period 2 on duration 5: threshold 3; repeat re-arms at 3 but not at 1 (1 < period).
        {"periodic repeat", 5, 0, 2, {6, 6, 6}, {0}, 6, "F2r3 F4r1 E5r0", false},
        // A repeat in the update that reaches 0 postpones finishing by one update.
        {"repeat at zero", 2, 0, 0, {6}, {0}, 4, "F2r0 E3r-1", false},
        // End result 3 rewinds and runs again, firing again.
        {"restart", 2, 1, 0, {0, 0}, {3, 0}, 5, "F1r1 E2r0 F3r1 E4r0", false},
        // End result 2 leaves it finished: the end callback runs again at the next update.
        {"keep finished", 1, 0, 0, {}, {2, 0}, 3, "F1r0 E1r0 E2r-1", false},
        // Any other end result rewinds and stops.
        {"rewind and stop", 1, 0, 0, {}, {1}, 3, "F1r0 E1r0", true},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        list.RemoveAll();
        rec = Recorder{};
        rec.fireResults.assign(s.fire.begin(), s.fire.end());
        rec.endResults.assign(s.end.begin(), s.end.end());
        const TimerHandle h = Started(0x1234, s.duration, s.threshold, s.period);
        Run(s.updates);
        EXPECT_EQ(rec.log, s.log);
        EXPECT_EQ(list.Get(h) != nullptr, s.alive);
    }
    // The rewound timer of the last scenario is stopped at its full duration.
    const TIMER_INFO* t = list.FindFirst(0x1234);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->flags & kTimerRunning);
    EXPECT_EQ(t->remaining, 1.0f);
}

TEST_F(TimerListTest, EndWithoutCallbackRemovesAStoppedTimerAtTheNextUpdate) {
    const TimerHandle h = list.Set(Param(7, 10), false);
    EXPECT_FALSE(list.IsRunning(h));
    list.End(h, false);
    EXPECT_NE(list.Get(h), nullptr);  // only requested
    Run(1);
    EXPECT_EQ(list.Get(h), nullptr);
    EXPECT_EQ(rec.log, "");
    // EndById with the callback: every timer of the id finishes through its end callback.
    list.Set(Param(8, 10), false);
    list.Set(Param(8, 20), false);
    list.EndById(8, true);
    Run(1);
    EXPECT_EQ(rec.log, "E2r10 E2r20");
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST_F(TimerListTest, StaleHandlesMissEvenWhenTheSlotIsReused) {
    const TimerHandle old = list.Set(Param(5, 1), false);
    list.End(old, false);
    Run(1);
    for (int i = 0; i < 7; ++i) list.Set(Param(6, 1), false);  // freed slots are reused last
    const TimerHandle reused = list.Set(Param(5, 1), false);
    ASSERT_EQ(reused.slot, old.slot);
    EXPECT_NE(reused.serial, old.serial);
    EXPECT_EQ(list.Get(old), nullptr);
    EXPECT_NE(list.Get(reused), nullptr);
    // Every handle operation refuses a stale, invalid or forged handle and changes nothing.
    const TimerHandle bad[] = {old, kInvalidTimerHandle, {5, reused.serial, 200}, {0, 0xFFFF, 3}};
    for (const TimerHandle& h : bad) {
        EXPECT_EQ(list.Get(h), nullptr);
        EXPECT_FALSE(list.Start(h));
        EXPECT_FALSE(list.Stop(h));
        EXPECT_FALSE(list.IsRunning(h));
        EXPECT_FALSE(list.Restart(h));
        EXPECT_FALSE(list.AddTime(h, 5));
        EXPECT_FALSE(list.SetRemaining(h, 5));
        EXPECT_FALSE(list.SetFire(h, {}));
        list.End(h, true);
    }
    const TIMER_INFO* t = list.Get(reused);
    EXPECT_EQ(t->flags, kTimerCallEnd);
    EXPECT_EQ(t->remaining, 1.0f);
}

TEST_F(TimerListTest, FreeSlotsHoldTheClearedHandle) {
    const TimerHandle h = list.Set(Param(5, 1), false);
    list.RemoveAll();
    const TIMER_INFO* slot = list.GetList().GetElementAt(h.slot);
    EXPECT_EQ(slot->handle, kInvalidTimerHandle);
    EXPECT_EQ(slot->duration, 0.0f);
}

TEST_F(TimerListTest, SetWithReplace) {
    const TimerHandle a = list.Set(Param(9, 4), false);
    list.Start(a);
    Run(1);
    // A valid handle: values change, remaining time, flags and handle stay.
    TIMER_PARAM change = Param(9, 8);
    change.handle = a;
    change.args[2] = 77;
    EXPECT_EQ(list.Set(change, true), a);
    const TIMER_INFO* t = list.Get(a);
    EXPECT_EQ(t->duration, 8.0f);
    EXPECT_EQ(t->remaining, 3.0f);
    EXPECT_TRUE(t->flags & kTimerRunning);
    EXPECT_EQ(t->args[2], 77u);
    // A stale handle falls back to the first timer with the id.
    TIMER_PARAM stale = Param(9, 6);
    stale.handle.serial = 999;
    stale.handle.slot = 5;
    EXPECT_EQ(list.Set(stale, true), a);
    EXPECT_EQ(list.Get(a)->duration, 6.0f);
    EXPECT_EQ(list.GetCount(), 1u);
    // No timer with the id: a new one.
    TIMER_PARAM other = Param(10, 2);
    other.handle.serial = 999;
    const TimerHandle b = list.Set(other, true);
    EXPECT_NE(list.Get(b), nullptr);
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_FALSE(list.IsRunning(b));
}

TEST_F(TimerListTest, ApplyTimerParamKeepsAbsentValues) {
    TIMER_INFO t;
    t.duration = 4;
    t.threshold = 1;
    t.args[0] = 11;
    t.userData = 3;
    TIMER_PARAM p;
    p.handle = {1, 2, 3};
    p.period = 2;  // no duration given: the threshold is not derived
    ApplyTimerParam(t, p);
    EXPECT_EQ(t.handle, (TimerHandle{1, 2, 3}));
    EXPECT_EQ(t.duration, 4.0f);
    EXPECT_EQ(t.threshold, 1.0f);
    EXPECT_EQ(t.period, 2.0f);
    EXPECT_EQ(t.args[0], 11u);
    EXPECT_EQ(t.userData, 3u);
    p.duration = 6;
    ApplyTimerParam(t, p);
    EXPECT_EQ(t.threshold, 4.0f);
    p.threshold = 0.5f;  // a given threshold wins
    ApplyTimerParam(t, p);
    EXPECT_EQ(t.threshold, 0.5f);
}

TEST_F(TimerListTest, FullListReturnsTheInvalidHandle) {
    for (int i = 0; i < 8; ++i) EXPECT_NE(list.Set(Param(1, 1), false), kInvalidTimerHandle);
    EXPECT_EQ(list.Set(Param(1, 1), false), kInvalidTimerHandle);
    EXPECT_EQ(list.GetCount(), 8u);
    EXPECT_EQ(allocator.AllocCalls(), 1u);  // nothing allocates after Create
}

TEST_F(TimerListTest, GroupOperationsById) {
    const TimerHandle a1 = list.Set(Param(0x30, 5), false);
    list.Set(Param(0x10, 5), false);
    const TimerHandle a2 = list.Set(Param(0x30, 5, 0, 2), false);
    EXPECT_EQ(list.CountById(0x30), 2u);
    EXPECT_EQ(list.CountById(0x20), 0u);
    EXPECT_EQ(list.FindFirst(0x30), list.Get(a1));
    EXPECT_EQ(list.FindNext(list.Get(a1)), list.Get(a2));
    EXPECT_EQ(list.FindNext(list.Get(a2)), nullptr);
    EXPECT_FALSE(list.IsAnyRunning(0x30));
    EXPECT_TRUE(list.StartById(0x30));
    EXPECT_TRUE(list.IsRunning(a1) && list.IsRunning(a2));
    EXPECT_TRUE(list.IsAnyRunning(0x30));
    EXPECT_FALSE(list.IsAnyRunning(0x10));
    Run(4);  // a2 fired at remaining 3 (threshold 5 - 2)
    EXPECT_TRUE(list.Get(a2)->flags & kTimerFired);
    EXPECT_TRUE(list.RestartById(0x30, true, true));
    EXPECT_EQ(list.Get(a2)->remaining, 5.0f);
    EXPECT_FALSE(list.Get(a2)->flags & kTimerFired);
    EXPECT_EQ(list.Get(a2)->threshold, 3.0f);
    EXPECT_TRUE(list.StopById(0x30));
    EXPECT_FALSE(list.IsAnyRunning(0x30));
    TIMER_FIRE_PARAM fire{2.5f, nullptr, 1};
    EXPECT_TRUE(list.SetFireById(0x30, fire));
    EXPECT_EQ(list.Get(a1)->threshold, 2.5f);
    EXPECT_EQ(list.Get(a2)->threshold, 3.0f);  // first timer only
    EXPECT_FALSE(list.SetFireById(0x99, fire));
    // FindNext of a timer whose handle no longer validates.
    TIMER_INFO copy = *list.Get(a1);
    EXPECT_EQ(list.FindNext(&copy), nullptr);
}

TEST_F(TimerListTest, TickOneIgnoresRunningAndReportsTheFire) {
    const TimerHandle h = list.Set(Param(3, 2, 1), false);
    TimerTickContext ctx{1.0f, 0};
    list.TickOne(ctx, list.Get(h));
    EXPECT_EQ(ctx.fired, 1);
    EXPECT_EQ(rec.log, "");  // no callbacks
    ctx.fired = 0;
    list.TickOne(ctx, list.Get(h));
    EXPECT_EQ(ctx.fired, 0);  // fires once per arming
    EXPECT_TRUE(list.Get(h)->flags & kTimerFinished);
    list.TickOne(ctx, nullptr);
}

// A callback that removes every timer must not break the update that called it: the rest of the
// walk is abandoned, and a timer created after the RemoveAll in the same callback survives.
TEST_F(TimerListTest, RemoveAllFromACallbackIsSafe) {
    Started(1, 1);
    Started(2, 1);
    Started(3, 1);
    rec.hook = [](Recorder& r, TIMER_INFO& t) {
        if (t.handle.id != 1 || !r.created.empty()) return;
        r.list->RemoveAll();
        EXPECT_EQ(r.list->Get(t.handle), nullptr);
        TIMER_PARAM p;
        p.handle.id = 4;
        p.duration = 5;
        r.created.push_back(r.list->Set(p, false));
    };
    rec.list = &list;
    rec.endResults = {3};  // would restart timer 1 if it were not gone
    Run(1);
    EXPECT_EQ(rec.log, "F1r0");  // timers 2 and 3 were removed before their turn
    ASSERT_EQ(rec.created.size(), 1u);
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_NE(list.Get(rec.created[0]), nullptr);
    EXPECT_EQ(list.FindFirst(1), nullptr);
    Run(1);
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST_F(TimerListTest, ReleaseFromACallbackWaitsForTheUpdateToEnd) {
    Started(1, 1);
    Started(2, 1);
    rec.list = &list;
    rec.hook = [](Recorder& r, TIMER_INFO&) { r.list->Release(); };
    Run(1);
    EXPECT_FALSE(list.IsCreated());
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
    EXPECT_EQ(list.Set(Param(1, 1), false), kInvalidTimerHandle);
}

TEST_F(TimerListTest, CallbacksMayChangeOtherTimersDuringTheWalk) {
    const TimerHandle first = Started(1, 1);
    const TimerHandle second = Started(2, 3);
    rec.list = &list;
    rec.created = {second};
    rec.hook = [](Recorder& r, TIMER_INFO& t) {
        if (t.handle.id == 1) r.list->End(r.created[0], true);
    };
    Run(1);
    EXPECT_EQ(list.Get(first), nullptr);
    EXPECT_EQ(rec.log, "F1r0 E1r0 E1r2");  // timer 2 finished in the same walk
}

TEST(TimerListLifeTest, CreateAndReleaseManageTheBuffer) {
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope table{&allocator, {varo::kAreaConstant}};
    TimerList list;
    EXPECT_FALSE(list.IsCreated());
    EXPECT_EQ(list.Set(TIMER_PARAM{}, false), kInvalidTimerHandle);
    allocator.SetFailing(true);
    EXPECT_FALSE(list.Create(varo::kAreaConstant, 4));
    EXPECT_FALSE(list.IsCreated());
    allocator.SetFailing(false);
    EXPECT_FALSE(list.Create(varo::kAreaConstant, 0));
    ASSERT_TRUE(list.Create(varo::kAreaConstant, 4));
    EXPECT_FALSE(list.Create(varo::kAreaConstant, 4));
    EXPECT_TRUE(list.IsUpdateEnabled());
    EXPECT_EQ(list.GetAllocatorId(), varo::kAreaConstant);
    TIMER_PARAM p;
    p.handle.id = 1;
    EXPECT_EQ(list.Set(p, false).serial, 0u);
    EXPECT_EQ(list.Set(p, false).serial, 1u);
    list.Release();
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
    EXPECT_EQ(list.GetAllocatorId(), 0u);
    ASSERT_TRUE(list.Create(varo::kAreaConstant, 4));
    EXPECT_EQ(list.Set(p, false).serial, 0u);  // the serial counter restarts
}

}  // namespace
}  // namespace vesk

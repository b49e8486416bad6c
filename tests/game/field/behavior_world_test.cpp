// The behaviour world's containers: entity handles and their generations, parts, the command
// list's dispatch and compaction, the free-run message queues against a plain model, task
// groups and their cursor, one-frame events, and a task handler that gives up its own walker.
#include "game/field/behavior/behavior_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "game/field/behavior/behavior_messages.h"
#include "tests/game/field/behavior_fixture.h"
#include "tests/support/peek/game/field/behavior/behavior_messages_peek.h"

namespace vesk {
namespace {

using BehaviorWorldTest = test::BehaviorFixture;

TEST_F(BehaviorWorldTest, EntityTableFillsAndReusedSlotsGetNewHandles) {
    std::vector<uint32_t> handles;
    for (uint32_t i = 0; i < 256; ++i) handles.push_back(world.AddWorldObject(i));
    EXPECT_EQ(world.AddWorldObject(7), 0u);
    for (uint32_t i = 0; i < 256; ++i) {
        EXPECT_NE(handles[i], 0u);
        EXPECT_EQ(handles[i] & 0xFFFFu, i);
        EXPECT_EQ(world.GetOwnerType(handles[i]), i);
    }
    world.DestroyEntity(handles[3]);
    EXPECT_EQ(world.FindEntity(handles[3]), nullptr);
    const uint32_t again = world.AddWorldObject(9);
    EXPECT_EQ(again & 0xFFFFu, 3u);
    EXPECT_NE(again, handles[3]);
    EXPECT_EQ(world.FindEntity(handles[3]), nullptr);
    EXPECT_EQ(world.GetOwnerType(handles[3]), 0u);
    world.DestroyEntity(0);
    world.DestroyEntity(handles[3]);  // stale: the new one stays
    EXPECT_NE(world.FindEntity(again), nullptr);
}

TEST_F(BehaviorWorldTest, GenerationWrapsThroughZeroToOne) {
    SetBehaviorGeneration(0xFFFF);
    const uint32_t a = world.AddWorldObject(1);
    const uint32_t b = world.AddWorldObject(1);
    EXPECT_EQ(a >> 16, 0xFFFFu);
    EXPECT_EQ(b >> 16, 1u);
    EXPECT_EQ(GetBehaviorGeneration(), 2u);
}

TEST_F(BehaviorWorldTest, PartsAreAddedOnceAndFoundByType) {
    const uint32_t h = world.AddWorldObject(1);
    BEHAVIOR_ENTITY* e = world.FindEntity(h);
    auto* body = static_cast<BEHAVIOR_BODY*>(world.GetOrAddObjectPart(e, kBehaviorBody));
    ASSERT_NE(body, nullptr);
    std::memset(body, 0x5A, sizeof(*body));  // a second get-or-add keeps what the part holds
    EXPECT_EQ(world.GetOrAddObjectPart(e, kBehaviorBody), body);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(body)[0], 0x5A);
    EXPECT_EQ(world.FindBody(h), body);
    EXPECT_EQ(world.FindEntity(0), nullptr);  // handle 0 names no entity, not even a free slot
    EXPECT_EQ(world.FindPart(0, kBehaviorBody), nullptr);
    EXPECT_EQ(world.FindSteer(h), nullptr);
    EXPECT_EQ(world.GetOrAddObjectPart(e, 0x20), nullptr);  // no such part type
    EXPECT_EQ(e->parts.typeMask, kBehaviorBody);
    alloc.SetFailing(true);
    EXPECT_EQ(world.GetOrAddObjectPart(e, kBehaviorSight), nullptr);
    alloc.SetFailing(false);
    EXPECT_EQ(e->parts.typeMask, kBehaviorBody);
    e->parts.typeMask |= kBehaviorSteer;  // a type bit without its node answers null, adds nothing
    EXPECT_EQ(world.GetOrAddObjectPart(e, kBehaviorSteer), nullptr);
    EXPECT_EQ(world.FindSteer(h), nullptr);
    e->parts.typeMask &= ~kBehaviorSteer;
    world.DestroyEntity(h);
    EXPECT_EQ(world.FindBody(h), nullptr);
}

TEST_F(BehaviorWorldTest, CommandsWithoutHandlersAreDroppedAndTheListCompacts) {
    for (int32_t kind : {99, 12, 20, 5}) ASSERT_NE(world.AddCommand(kind), nullptr);
    EXPECT_EQ(world.GetCommandCount(), 4u);
    world.DispatchCommands();
    EXPECT_EQ(world.GetCommandCount(), 0u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(world.GetCommandAt(i)->kind, 0);
    for (uint32_t i = 0; i < 1024; ++i) ASSERT_NE(world.AddCommand(13), nullptr);
    EXPECT_EQ(world.AddCommand(13), nullptr);
}

// The queue against a bitmap: random posts and frees keep the same used set, and a walk visits
// exactly the used records in index order.
TEST(BehaviorMessageQueueTest, FreeRunsMatchABitmapModel) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc};
    CBehaviorMessageQueue queue;
    constexpr uint32_t kCapacity = 64;
    ASSERT_TRUE(queue.Create(36, kCapacity));
    std::vector<uint32_t> model(kCapacity, 0);  // message id per index, 0 free
    std::mt19937 rng(5);
    uint32_t nextId = 1;
    for (int step = 0; step < 4000; ++step) {
        if (rng() % 3 != 0) {
            BEHAVIOR_MESSAGE* m = queue.Post(nextId);
            uint32_t lowest = kCapacity;
            for (uint32_t i = 0; i < kCapacity; ++i) {
                if (model[i] == 0) {
                    lowest = i;
                    break;
                }
            }
            if (lowest == kCapacity) {
                ASSERT_EQ(m, nullptr);
            } else {
                ASSERT_NE(m, nullptr);
                ASSERT_EQ(m, queue.GetRecord(lowest)) << "step " << step;
                model[lowest] = nextId;
            }
            nextId = nextId % 100000 + 1;
        } else {
            const uint32_t victim = rng() % kCapacity;
            queue.Walk([&](BEHAVIOR_MESSAGE& m) { return &m == queue.GetRecord(victim); });
            model[victim] = 0;
        }
        std::vector<uint32_t> seen;
        queue.Walk([&](BEHAVIOR_MESSAGE& m) {
            seen.push_back(m.id);
            return false;
        });
        std::vector<uint32_t> expected;
        for (uint32_t id : model) {
            if (id != 0) expected.push_back(id);
        }
        ASSERT_EQ(seen, expected) << "step " << step;
    }
    queue.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(BehaviorWorldTest, RequestsAreDeliveredBySlotAndAgeOut) {
    // A conversation request to slot 3 that no handler takes stays until its time runs out.
    std::vector<uint32_t> handles;
    for (int i = 0; i < 4; ++i) handles.push_back(world.AddWorldObject(1));
    BEHAVIOR_MESSAGE* m = world.PostMessage(0, kMsgTalkRequest);
    ASSERT_NE(m, nullptr);
    m->target = (5u << 16) | 3u;  // another generation of slot 3
    m->sender = handles[0];
    m->timeToLive = 2;
    // Neither has a conversation part: the handler consumes it on delivery to slot 3 only.
    world.DeliverRequests(handles[1]);
    EXPECT_EQ(world.GetQueue(0).GetRecord(0)->id, kMsgTalkRequest);
    world.DeliverRequests(handles[3]);
    EXPECT_EQ(world.GetQueue(0).GetRecord(0)->id, 0u);

    BEHAVIOR_MESSAGE* kept = world.PostMessage(0, 0x777);  // no handler: freed when delivered
    kept->target = handles[2];
    kept->timeToLive = 1;
    world.AgeQueue(0);
    EXPECT_EQ(kept->timeToLive, 0);
    EXPECT_EQ(kept->id, 0x777u);
    world.AgeQueue(0);
    EXPECT_EQ(kept->id, 0u);
}

// ---- tasks ----

std::vector<int32_t> g_results;  // handler results by call
std::vector<char> g_stepOrder;
int32_t TaskA(const uint32_t*, void*, float) {
    g_stepOrder.push_back('A');
    return g_results[0];
}
int32_t TaskB(const uint32_t*, void*, float) {
    g_stepOrder.push_back('B');
    return g_results[1];
}
int32_t TaskC(const uint32_t*, void*, float) {
    g_stepOrder.push_back('C');
    return 2;
}

TEST_F(BehaviorWorldTest, TaskGroupRunsAndHandsTheCursorOn) {
    const uint32_t h = world.AddWorldObject(1);
    BEHAVIOR_ENTITY* e = world.FindEntity(h);
    ASSERT_TRUE(world.AddTask(e, 1, &TaskA, nullptr, 0));
    const uint32_t serial = e->tasks.lastSerial;
    ASSERT_TRUE(world.AddTask(e, 2, &TaskB, nullptr, serial));
    ASSERT_TRUE(world.AddTask(e, 3, &TaskC, nullptr, 0));  // a group of its own
    g_stepOrder.clear();
    g_results = {3, 2};
    world.RunTasks(e, 0.1f);
    EXPECT_EQ(g_stepOrder, (std::vector<char>{'A', 'B'}));
    EXPECT_EQ(world.GetCurrentTask(e)->id, 2u);
    g_stepOrder.clear();
    world.RunTasks(e, 0.1f);
    EXPECT_EQ(g_stepOrder, (std::vector<char>{'B'}));

    // B finishes: the run ends and the cursor goes back to the head (A).
    g_stepOrder.clear();
    g_results = {1, 1};
    world.RunTasks(e, 0.1f);
    EXPECT_EQ(g_stepOrder, (std::vector<char>{'B'}));
    EXPECT_EQ(e->tasks.count, 2u);
    g_stepOrder.clear();
    world.RunTasks(e, 0.1f);
    EXPECT_EQ(g_stepOrder, (std::vector<char>{'A'}));
    EXPECT_EQ(world.GetHeadTask(e)->id, 3u);
    EXPECT_TRUE(world.HasTask(h, 3));
    EXPECT_FALSE(world.HasTask(h, 1));
}

TEST_F(BehaviorWorldTest, PushTasksAnswersForEveryAdd) {
    const uint32_t h = world.AddWorldObject(1);
    BEHAVIOR_ENTITY* e = world.FindEntity(h);
    const uint32_t ids[] = {kTaskWalk, 77, kTaskWander};  // 77 has no handler
    EXPECT_FALSE(world.PushTasks(e, BehaviorTaskIdList{ids, 3, 0}, nullptr));
    EXPECT_EQ(e->tasks.count, 2u);
    EXPECT_FALSE(world.PushTasks(e, BehaviorTaskIdList{ids, 3, 1}, nullptr));  // reversed too
    EXPECT_EQ(world.GetCurrentTask(e)->id, kTaskWalk);  // the first id, added last
    const uint32_t good[] = {kTaskWalk};
    EXPECT_TRUE(world.PushTasks(e, BehaviorTaskIdList{good, 1, 1}, nullptr));
    // A full list refuses.
    while (e->tasks.count < 32) ASSERT_TRUE(world.PushTasks(e, BehaviorTaskIdList{good, 1, 0}, nullptr));
    EXPECT_FALSE(world.PushTasks(e, BehaviorTaskIdList{good, 1, 0}, nullptr));
}

uint32_t g_selfDestroyed = 0;
int32_t DestroyOwnWalker(const uint32_t* handle, void*, float) {
    g_stepOrder.push_back('D');
    GetBehaviorWorld()->DestroyEntity(*handle);
    return 3;
}

TEST_F(BehaviorWorldTest, ATaskThatGivesUpItsWalkerEndsTheWalkFirst) {
    const uint32_t h = world.AddWorldObject(1);
    BEHAVIOR_ENTITY* e = world.FindEntity(h);
    ASSERT_TRUE(world.AddTask(e, 1, &DestroyOwnWalker, nullptr, 0));
    ASSERT_TRUE(world.AddTask(e, 2, &TaskB, nullptr, e->tasks.lastSerial));
    g_stepOrder.clear();
    g_results = {3, 3};
    world.Update(0.1f);
    EXPECT_EQ(g_stepOrder, (std::vector<char>{'D'}));  // B never ran on freed tasks
    EXPECT_EQ(world.FindEntity(h), nullptr);
    EXPECT_EQ(world.AddWorldObject(1) & 0xFFFFu, 0u);  // the slot is free again
}

TEST_F(BehaviorWorldTest, ResetEmptiesEverythingAndKeepsTheContainers) {
    const uint32_t h = Walker(varo::TVector3(0, 0, 0), kBehaviorSteer);
    ASSERT_NE(world.AddCommand(11), nullptr);
    ASSERT_NE(world.PostMessage(1, kMsgTalkAccepted), nullptr);
    world.Reset();
    EXPECT_EQ(world.FindEntity(h), nullptr);
    EXPECT_EQ(world.GetCommandCount(), 0u);
    EXPECT_EQ(vesk::BehaviorMessageQueuePeek::GetFirstUsed(world.GetQueue(1)), 512u);
    EXPECT_NE(world.AddWorldObject(1), 0u);
}

}  // namespace
}  // namespace vesk

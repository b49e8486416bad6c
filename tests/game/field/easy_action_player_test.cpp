// Easy-action players over data read from an easy-action file: the phases of a set with and
// without each motion, the loop time and the owner's end request, refusals to restart a set, the
// priority list, queued and linked sets sharing a serial, the idle player's kept slot, and three
// jobs driving their own players at once while the serial counter is shared.
#include "game/chara/action/easy_action_player.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/chara/action/easy_action_manager.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

// What the owner was asked to play.
struct Owner {
    std::vector<uint32_t> motions;
    // Returned by Query as its result; at 1 a motion counts as finished. Both this and
    // endRequested matter just for players started with a query.
    int32_t ready = 1;
    uint8_t endRequested = 1;
};
// The user pointer is the Owner passed to Start. Motions are recorded in the order asked for, so a
// test can compare the whole sequence.
int32_t Play(EaActPlayDesc* desc, EaActQueryState*, void* user, void*) {
    static_cast<Owner*>(user)->motions.push_back(desc->motion);
    return 1;
}
int32_t Query(EaActPlayDesc*, EaActQueryState* state, void* user, void*) {
    state->endRequested = static_cast<Owner*>(user)->endRequested;
    return static_cast<Owner*>(user)->ready;
}

// Builds the data image in memory. The types weigh 1, 5 and 9, which orders the priority list. A
// set names its start, loop and end motions and then the loop time, with the integer 0 standing
// for no motion.
cfgw::Writer File() {
    cfgw::Writer w;
    w.Entry("ACT_TYPE_NUM").Int(3);
    w.Entry("ACT_TYPE_BEGIN").Str("idle");
    w.Entry("ACT_TYPE").Int(0).Str("idle0");
    w.Entry("ACT_TYPE").Int(1).Str("idle1");
    w.Entry("ACT_TYPE_WEIGHT").Int(1);
    w.Entry("ACT_TYPE_END");
    w.Entry("ACT_TYPE_BEGIN").Str("move");
    w.Entry("ACT_TYPE").Int(0).Str("move0");
    w.Entry("ACT_TYPE_WEIGHT").Int(5);
    w.Entry("ACT_TYPE_END");
    w.Entry("ACT_TYPE_BEGIN").Str("heavy");
    w.Entry("ACT_TYPE").Int(0).Str("heavy0");
    w.Entry("ACT_TYPE_WEIGHT").Int(9);
    w.Entry("ACT_TYPE_END");
    // The number of sets that follow, so a new set has to raise it, just as a new type has to
    // raise ACT_TYPE_NUM.
    w.Entry("ACT_SET_BEGIN").Int(6);
    w.Entry("ACT_SET").Str("full").Str("s").Str("l").Str("e").Float(3.0f);
    w.Entry("ACT_SET").Str("endonly").Int(0).Int(0).Str("e");
    w.Entry("ACT_SET").Str("needsend").Int(0).Str("l").Str("e").Float(1.0f);
    // An attribute applies to the set written just before it: 0x8 belongs to needsend, and 0x10
    // further down to again.
    w.Entry("ACT_ADD_ATTR").Int(0x8);
    w.Entry("ACT_SET").Str("again").Str("s").Int(0).Str("e");
    w.Entry("ACT_ADD_ATTR").Int(0x10);
    w.Entry("ACT_SET").Str("a").Str("a0");
    w.Entry("ACT_SET").Str("b").Str("b0");
    w.Entry("ACT_LINK_BEGIN").Int(1);
    w.Entry("ACT_LINK").Str("a").Str("b");
    return w;
}

// Reads the image once per test and registers it under key 1, the id that Start asks for. TearDown
// also serves as a leak check for every test, through the reference count and the counting
// allocator.
class EaPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        image = File().Build();
        ASSERT_TRUE(ReadEasyActionData(&data, image.data(), static_cast<uint32_t>(image.size()), 36));
        ASSERT_TRUE(manager.InitEaActDataList(36, 4, 8));
        EA_ACT_DATA* entry = manager.GetRegistry().GetElement(manager.GetRegistry().InsertKey(1u));
        entry->data = &data;
        // The registry entry holds a reference of its own, next to the fixture's. Clearing the
        // manager gives up the first and Release the second, which brings the count to 0.
        data.AddRef();
        // The serial counter is shared by the whole process, so it is reset to keep tests
        // independent of each other.
        SetEaActionSerial(0);
    }
    void TearDown() override {
        manager.ClearEaActDataList();
        data.Release();
        EXPECT_EQ(data.GetRefCount(), 0u);
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // Without a query a motion counts as finished at the next update, so tests can count updates
    // exactly.
    EA_ACT_PLAYER* Start(Owner* owner, bool withQuery = false) {
        EaActStartDesc desc;
        desc.dataId = 1;
        desc.userData = owner;
        desc.play = &Play;
        desc.query = withQuery ? &Query : nullptr;
        return manager.FindPlayer(manager.FindOrAddEaActData(desc));
    }
    // Asks with interrupt set, so a result of 0 means a refusal for another reason, such as the
    // same set already running.
    static uint32_t Set(EA_ACT_PLAYER* p, const char* name) {
        EaActRequest request;
        request.setName = varo::CalcNameHash(name);
        request.interrupt = 1;
        return GetEaActParams(p, request);
    }

    // Declared first so that the scope installs the counting allocator before the data and the
    // manager exist, and removes it after they are gone.
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc};
    std::vector<uint8_t> image;
    RES_EA_ACT_DATA data;
    EaActManager manager;
};

TEST_F(EaPlayerTest, ASetRunsItsPhasesAndLeavesTheLoopOnTime) {
    Owner owner;
    EA_ACT_PLAYER* p = Start(&owner);
    ASSERT_NE(p, nullptr);
    const uint32_t serial = Set(p, "full");
    EXPECT_NE(serial, 0u);
    // Setting a set does not begin it: the state stays at 3, the same value as after the end,
    // until the first update.
    EXPECT_EQ(GetEaRouteState(p), 3u);
    UpdateEaActPlayer(p, 0.5f);  // begins: start motion
    EXPECT_TRUE(HasEaActBegun(p));
    UpdateEaActPlayer(p, 0.5f);  // no query: the start counts as finished at once
    EXPECT_EQ(GetEaRouteState(p), 1u);
    // The loop time is 3.0, so five steps of 0.5 stay inside it and the sixth reaches it. Steps of
    // 0.5 add up without rounding.
    for (int i = 0; i < 5; ++i) UpdateEaActPlayer(p, 0.5f);  // 2.5 s of the loop
    EXPECT_EQ(GetEaRouteState(p), 1u);
    UpdateEaActPlayer(p, 0.5f);  // 3 s: the end motion
    EXPECT_EQ(GetEaRouteState(p), 2u);
    UpdateEaActPlayer(p, 0.5f);
    EXPECT_EQ(GetEaRouteState(p), 3u);
    EXPECT_FALSE(IsEaActPlaying(p, serial));
    EXPECT_EQ(owner.motions, (std::vector<uint32_t>{"s"_h, "l"_h, "e"_h}));
}

TEST_F(EaPlayerTest, AnEndOnlySetWaitsInTheLoopForTheEndRequest) {
    Owner owner;
    EA_ACT_PLAYER* p = Start(&owner);
    Set(p, "endonly");
    for (int i = 0; i < 20; ++i) UpdateEaActPlayer(p, 1.0f);
    EXPECT_EQ(GetEaRouteState(p), 1u);  // loop timer -1: never ends by itself
    EXPECT_EQ(p->loopTimer, -1.0f);
    // Merely records the request; the next update acts on it. The motion list then shows that the
    // missing start and loop were never sent to the owner.
    EndEaActLoop(p);
    UpdateEaActPlayer(p, 0.1f);
    EXPECT_EQ(GetEaRouteState(p), 2u);
    EXPECT_EQ(owner.motions, (std::vector<uint32_t>{"e"_h}));
}

TEST_F(EaPlayerTest, AttributeEightEndsTheLoopOnlyWithTheOwnersRequest) {
    Owner owner;
    owner.endRequested = 0;
    EA_ACT_PLAYER* p = Start(&owner, true);
    Set(p, "needsend");
    // Five seconds against a loop time of 1.0, so time alone cannot be what holds the loop. The
    // request comes through Query, which is why this player is started with one.
    for (int i = 0; i < 10; ++i) UpdateEaActPlayer(p, 0.5f);
    EXPECT_EQ(GetEaRouteState(p), 1u);  // time is up, no request yet
    owner.endRequested = 1;
    UpdateEaActPlayer(p, 0.5f);
    EXPECT_EQ(GetEaRouteState(p), 2u);
}

TEST_F(EaPlayerTest, RestartingARunningSetNeedsAttribute16) {
    Owner owner;
    EA_ACT_PLAYER* p = Start(&owner);
    EXPECT_NE(Set(p, "full"), 0u);
    EXPECT_EQ(Set(p, "full"), 0u);
    // Drops the running set first, so that the next call tests the attribute and not an
    // interruption of full.
    RestartEaAct(p, false);
    EXPECT_NE(Set(p, "again"), 0u);
    EXPECT_NE(Set(p, "again"), 0u);  // attribute 16
    EaActRequest polite;
    polite.setName = "full"_h;  // no interrupt byte: refused while a set runs
    EXPECT_EQ(GetEaActParams(p, polite), 0u);
}

TEST_F(EaPlayerTest, ThePriorityListKeepsTheHeaviestFirstAndRefusesRepeats) {
    Owner owner;
    EA_ACT_PLAYER* p = Start(&owner);
    EXPECT_TRUE(PushEaAction(p, "idle"_h));
    EXPECT_TRUE(PushEaAction(p, "heavy"_h));
    EXPECT_TRUE(PushEaAction(p, "move"_h));
    EXPECT_FALSE(PushEaAction(p, "move"_h));
    EXPECT_FALSE(PushEaAction(p, "nothing"_h));
    // The types were pushed as idle, heavy, move, and come out by weight as 9, 5, 1.
    EXPECT_EQ(p->priority[0].typeId, "heavy"_h);
    EXPECT_EQ(p->priority[1].typeId, "move"_h);
    EXPECT_EQ(p->priority[2].typeId, "idle"_h);
    EXPECT_EQ(p->priority[3].typeId, 0u);
    UpdateEaActPlayer(p, 0.1f);  // idle player: the head's motion
    EXPECT_EQ(owner.motions.back(), "heavy0"_h);
    // A set lighter than the head type is refused.
    EA_ACT_EX_INFO light = *FindEaActSet(&data, "a"_h);
    light.weight = 3;
    EXPECT_EQ(StartEaActMain(p, light, 1, 0), 0u);
}

TEST_F(EaPlayerTest, LinkedSetsShareTheSerialUntilTheLastEnds) {
    Owner owner;
    EA_ACT_PLAYER* p = Start(&owner);
    const uint32_t serial = Set(p, "a");
    ASSERT_NE(serial, 0u);
    // Starting a puts its linked set into the queue at once, under the serial the caller already
    // holds, so one serial is enough to wait for the whole chain.
    EXPECT_EQ(p->queue[0].info.nameHash, "b"_h);
    EXPECT_EQ(p->queue[0].serial, serial);
    UpdateEaActPlayer(p, 0.1f);  // a begins
    UpdateEaActPlayer(p, 0.1f);  // a's start ends: b starts under the same serial
    EXPECT_TRUE(IsEaActPlaying(p, serial));
    EXPECT_TRUE(IsEaActSetPlaying(p, "b"_h));
    UpdateEaActPlayer(p, 0.1f);
    EXPECT_FALSE(IsEaActPlaying(p, serial));
    EXPECT_EQ(owner.motions, (std::vector<uint32_t>{"a0"_h, "b0"_h}));
}

TEST_F(EaPlayerTest, AQueuedSetThatCannotStartStaysQueued) {
    Owner owner;
    EA_ACT_PLAYER* p = Start(&owner);
    ASSERT_TRUE(PushEaAction(p, "heavy"_h));  // weight 9
    // The set from the file carries no weight of its own, so the heavy head does not stop it; the
    // copy below is given weight 2 and is stopped.
    ASSERT_NE(Set(p, "a"), 0u);  // weight -1 passes the gate
    EA_ACT_EX_INFO light = *FindEaActSet(&data, "b"_h);
    light.weight = 2;
    const uint32_t queued = QueueEaAct(p, light, 1, 0);
    ASSERT_NE(queued, 0u);
    // In the linked-set test a and b are over after three updates, so the fourth finds the player
    // idle with the light set still waiting. A queued serial counts as playing.
    for (int i = 0; i < 4; ++i) UpdateEaActPlayer(p, 0.1f);
    EXPECT_FALSE(IsEaActSetPlaying(p, "a"_h));
    EXPECT_TRUE(IsEaActPlaying(p, queued));  // slot 0 kept; the idle player does not retry it
    EXPECT_EQ(Set(p, "a") != 0, true);  // a new set with a new serial empties the queue
    EXPECT_FALSE(IsEaActPlaying(p, queued));
}

TEST_F(EaPlayerTest, ThreeJobsDriveTheirOwnPlayersWithOneSerialCounter) {
    // Sized up front, because the players keep the addresses of these owners and a growing vector
    // would move them.
    std::vector<Owner> owners(6);
    std::vector<EA_ACT_PLAYER*> players;
    for (Owner& o : owners) players.push_back(Start(&o));
    std::vector<std::vector<uint32_t>> serials(3);
    std::vector<std::thread> jobs;
    for (uint32_t job = 0; job < 3; ++job) {
        jobs.emplace_back([&, job] {
            for (int round = 0; round < 200; ++round) {
                // Job 0 takes players 0 and 3, job 1 takes 1 and 4, job 2 takes 2 and 5. No player
                // is driven by two threads, and each job writes to its own serial list, so no lock
                // is needed here.
                for (uint32_t k = job; k < players.size(); k += 3) {
                    EA_ACT_PLAYER* p = players[k];
                    PushEaAction(p, round % 2 == 0 ? "idle"_h : "move"_h);
                    const uint32_t s = Set(p, round % 2 == 0 ? "a" : "again");
                    if (s != 0) serials[job].push_back(s);
                    // A 0 is stored as a marker when a fresh serial is not reported as playing;
                    // the check after the join turns it into a failure on the main thread.
                    if (s != 0 && !IsEaActPlaying(p, s)) serials[job].push_back(0);
                    // Clears the player, so the set of the next round is not refused because this
                    // one still runs.
                    RestartEaAct(p, false);
                }
            }
        });
    }
    for (std::thread& t : jobs) t.join();
    std::set<uint32_t> all;
    size_t total = 0;
    for (const auto& list : serials) {
        for (uint32_t s : list) {
            EXPECT_NE(s, 0u);
            all.insert(s);
        }
        total += list.size();
    }
    // A set drops repeats, so its size equals the total just when no two jobs got the same serial.
    // The check below rules out passing with nothing collected.
    EXPECT_EQ(all.size(), total);  // every serial handed out once
    EXPECT_GT(total, 0u);
}

}  // namespace
}  // namespace vesk

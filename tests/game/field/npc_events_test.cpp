// NPC events and the reactions they build: giving way to a standing NPC ahead, to the player, to
// a crossing walker (never on parallel paths), the tie between two NPCs that wait for each
// other, resuming when the way is clear, the far range switch, talk winning over give-way, and
// the event list's order and overwrites.
#include "game/field/npc/npc_events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/field/npc/npc_controller.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

class NpcEventsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(controller.InitNpcController(16)); }
    void TearDown() override {
        controller.TermNpcController();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // An NPC at (x, 0, z) moving along (dx, 0, dz), in kind 1 (base kind 2: not parked).
    CNpcData* Npc(uint32_t id, float x, float z, float dx, float dz) {
        NpcCreateInfo info;
        info.npcId = id;
        info.baseKind = 2;
        info.source.mode = kNpcSourcePlacement;
        CNpcData* record = controller.AddNpcData(info);
        if (record == nullptr) return nullptr;
        record->position = varo::TVector3(x, 0, z);
        record->moveVector = varo::TVector3(dx, 0, dz);
        record->SetCurrentKind(1);
        record->actionSlot = 1;
        record->farRange = -1.0f;
        return record;
    }
    bool React(CNpcData* npc, uint32_t target, NpcReaction* reaction, uint32_t kind = kNpcEventSight) {
        NPC_EVENT_INFO event;
        event.npcId = npc->npcId;
        event.kind = kind;
        event.targetId = target;
        reaction->kind = npc->CurrentKind();
        reaction->slot = npc->actionSlot;
        return BuildNpcReaction(reaction, controller, *npc, &event, view);
    }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc};
    CCharaNpcController controller;
    NpcWorldView view;
};

TEST_F(NpcEventsTest, AWalkerGivesWayToAStandingNpcAhead) {
    CNpcData* walker = Npc(1, 0, 0, 0, 1);
    CNpcData* stander = Npc(2, 0.3f, 0.5f, 0, 0);
    NpcReaction reaction;
    ASSERT_TRUE(React(walker, 2, &reaction));
    EXPECT_EQ(reaction.kind, 3u);
    EXPECT_EQ(reaction.targetId, 2u);
    EXPECT_FLOAT_EQ(reaction.value, 0.0f);  // facing along its own way (+z)
    stander->position = varo::TVector3(1.0f, 0, 0.5f);  // 1.0 > 0.6 off the way
    EXPECT_FALSE(React(walker, 2, &reaction));
    stander->position = varo::TVector3(0.0f, 0, -1.0f);  // behind
    EXPECT_FALSE(React(walker, 2, &reaction));
}

TEST_F(NpcEventsTest, AStandingNpcWaitsForThePlayerFacingItsFacing) {
    CNpcData* npc = Npc(1, 0, 0, 0, 0);
    npc->yaw = 0.75f;
    view.hasPlayer = true;
    view.playerCharacterId = 0x99;
    NpcReaction reaction;
    ASSERT_TRUE(React(npc, 0x99, &reaction));
    EXPECT_EQ(reaction.kind, 3u);
    EXPECT_FLOAT_EQ(reaction.value, 0.75f);
    npc->farRange = 2.0f;  // a positive far range: never gives way
    EXPECT_FALSE(React(npc, 0x99, &reaction));
}

TEST_F(NpcEventsTest, CrossingPathsGiveWayButParallelOnesDoNot) {
    CNpcData* a = Npc(1, 0, 0, 0, 1);
    CNpcData* b = Npc(2, 1, 0, 0, 1);  // parallel
    NpcReaction reaction;
    EXPECT_FALSE(React(a, 2, &reaction));
    // b crosses a's way at (0, 0, 1); b is nearer to it.
    b->position = varo::TVector3(0.5f, 0, 1);
    b->moveVector = varo::TVector3(-1, 0, 0);
    EXPECT_TRUE(React(a, 2, &reaction));
    EXPECT_FALSE(React(b, 1, &reaction));  // a is farther from it: b goes on
}

TEST_F(NpcEventsTest, WhenTheOtherWaitsForItTheStrongerKeepsGoing) {
    CNpcData* a = Npc(1, 0, 0, 0, 1);
    CNpcData* b = Npc(2, 0, 0.5f, 0, 0);
    b->stand.look = 1;
    b->stand.lookTarget = 1;
    NpcReaction reaction;
    struct Case {
        float speedA, speedB, radiusA, radiusB;
        bool aGivesWay;
    };
    for (const Case& c : {Case{1, 0, 0.2f, 0.2f, false}, Case{0, 1, 0.2f, 0.2f, true}, Case{0, 0, 0.3f, 0.2f, false},
                          Case{0, 0, 0.2f, 0.3f, true}, Case{0, 0, 0.2f, 0.2f, true}}) {
        a->currentSpeed = c.speedA;
        b->currentSpeed = c.speedB;
        a->radius = c.radiusA;
        b->radius = c.radiusB;
        EXPECT_EQ(React(a, 2, &reaction), c.aGivesWay) << c.speedA << c.speedB << c.radiusA << c.radiusB;
    }
    // With everything equal the record stored later keeps going: b lies after a.
    a->stand.look = 1;
    a->stand.lookTarget = 2;
    b->stand.look = 0;
    b->moveVector = varo::TVector3(0, 0, -1);
    b->position = varo::TVector3(0, 0, 0.5f);
    a->moveVector = varo::TVector3(0, 0, 0);
    a->SetCurrentKind(3);  // standing
    EXPECT_FALSE(React(b, 1, &reaction));
}

TEST_F(NpcEventsTest, AWaitingNpcResumesWhenItsWayIsClear) {
    CNpcData* npc = Npc(1, 0, 0, 0, 0);
    npc->SetCurrentKind(3);
    npc->SetBaseKind(1);
    npc->stand.look = 1;
    npc->stand.lookTarget = 2;
    npc->moveVector = varo::TVector3();
    npc->previousMoveVector = varo::TVector3(0, 0, 1);
    Npc(2, 5, 5, 0, 0);  // out of the way
    NpcReaction reaction;
    ASSERT_TRUE(React(npc, 2, &reaction));
    EXPECT_EQ(reaction.kind, 1u);  // its base kind
    EXPECT_EQ(npc->stand.look, 0);
    EXPECT_EQ(npc->stand.lookTarget, 0u);
    // With no previous way it keeps waiting, facing its facing.
    npc->stand.look = 1;
    npc->stand.lookTarget = 2;
    npc->previousMoveVector = varo::TVector3();
    ASSERT_TRUE(React(npc, 2, &reaction));
    EXPECT_EQ(reaction.kind, 3u);
}

TEST_F(NpcEventsTest, ATalkWinsOverGiveWayInEitherOrder) {
    CNpcData* a = Npc(1, 0, 0, 0, 1);
    Npc(2, 0, 0.5f, 0, 0);
    NpcReaction reaction;
    reaction.kind = 1;
    NPC_EVENT_INFO sight;
    sight.kind = kNpcEventSight;
    sight.targetId = 2;
    NPC_EVENT_INFO talk;
    talk.kind = kNpcEventTalk;
    talk.targetId = 7;
    EXPECT_TRUE(BuildNpcReaction(&reaction, controller, *a, &sight, view));
    EXPECT_TRUE(BuildNpcReaction(&reaction, controller, *a, &talk, view));
    EXPECT_EQ(reaction.kind, 2u);
    EXPECT_FALSE(BuildNpcReaction(&reaction, controller, *a, &sight, view));  // kind 2 now
    EXPECT_EQ(reaction.kind, 2u);
    EXPECT_EQ(reaction.targetId, 7u);
    EXPECT_EQ(sight.consumed, 1);
    a->flags |= 0x8000u;  // ignores sight
    reaction.kind = 1;
    EXPECT_FALSE(BuildNpcReaction(&reaction, controller, *a, &sight, view));
}

TEST_F(NpcEventsTest, EventsKeepTheirOrderAndOverwriteInPlace) {
    NpcEventList& events = controller.GetEvents();
    for (uint32_t source : {10u, 11u, 12u}) {
        NPC_EVENT_INFO e;
        e.npcId = 5;
        e.kind = kNpcEventSight;
        e.targetId = source;
        ASSERT_NE(AddNpcEvent(events, e), nullptr);
    }
    NPC_EVENT_INFO other;
    other.npcId = 4;
    other.kind = kNpcEventTouch;
    AddNpcEvent(events, other);
    NPC_EVENT_INFO again;
    again.npcId = 5;
    again.kind = kNpcEventSight;
    again.targetId = 11;
    again.payload[0] = 9;
    AddNpcEvent(events, again);  // the same NPC, kind and target: stored once, in its place
    std::vector<uint32_t> targets;
    std::vector<uint8_t> payloads;
    for (varo::ListNode* n = FindFirstNpcEvent(events, 5); n != nullptr; n = NextNpcEventSameNpc(events, n)) {
        targets.push_back(events.GetElement(n)->targetId);
        payloads.push_back(events.GetElement(n)->payload[0]);
    }
    EXPECT_EQ(targets, (std::vector<uint32_t>{10, 11, 12}));
    EXPECT_EQ(payloads, (std::vector<uint8_t>{0, 9, 0}));
    EXPECT_EQ(RemoveNpcEvents(events, 5), 3u);
    EXPECT_EQ(events.GetCount(), 1u);
}

TEST(NpcCandidatesTest, TheNearerComesFirst) {
    const NpcCandidate near{nullptr, 1.0f};
    const NpcCandidate far{nullptr, 4.0f};
    EXPECT_EQ(CompareNpcCandidates(far, near), 1);
    EXPECT_EQ(CompareNpcCandidates(near, far), -1);
    EXPECT_EQ(CompareNpcCandidates(near, near), 0);
}

}  // namespace
}  // namespace vesk

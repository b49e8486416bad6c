// NPC events and the reactions they build: giving way to a standing NPC ahead, to the player, to
// a crossing walker (never on parallel paths), the tie between two NPCs that wait for each
// other, resuming when the way is clear, the far range switch, talk winning over give-way, the
// event list's order and overwrites, contact reactions and the state-handler lookup.
#include "game/field/npc_events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/field/npc_controller.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

class NpcEventsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(controller.Create(16)); }
    void TearDown() override {
        controller.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // An NPC at (x, 0, z) moving along (dx, 0, dz), in state 1 (base state 2: not parked).
    CNpcData* Npc(uint32_t id, float x, float z, float dx, float dz) {
        CNpcData record;
        record.npcId = id;
        record.position = varo::TVector4(x, 0, z, 1);
        record.moveDirection = varo::TVector4(dx, 0, dz, 0);
        record.SetCurrentState(1);
        record.SetBaseState(2);
        record.subState = 1;
        record.farRange = -1.0f;
        return controller.AddNpcData(record);
    }
    bool React(CNpcData* npc, uint32_t source, NpcReaction* reaction, uint32_t kind = kNpcEventContact) {
        NPC_EVENT_INFO event;
        event.npcId = npc->npcId;
        event.kind = kind;
        event.sourceId = source;
        reaction->state = static_cast<uint8_t>(npc->CurrentState());
        reaction->subState = npc->subState;
        return BuildNpcReaction(reaction, controller, *npc, &event, view);
    }
    static float Angle(const NpcReaction& r) {
        float a;
        std::memcpy(&a, r.payload, sizeof a);
        return a;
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
    EXPECT_EQ(reaction.state, 3);
    EXPECT_EQ(reaction.targetId, 2u);
    EXPECT_FLOAT_EQ(Angle(reaction), 0.0f);  // facing along its own way (+z)
    stander->position = varo::TVector4(1.0f, 0, 0.5f, 1);  // 1.0 > 0.6 off the way
    EXPECT_FALSE(React(walker, 2, &reaction));
    stander->position = varo::TVector4(0.0f, 0, -1.0f, 1);  // behind
    EXPECT_FALSE(React(walker, 2, &reaction));
}

TEST_F(NpcEventsTest, AStandingNpcWaitsForThePlayerFacingItsFacing) {
    CNpcData* npc = Npc(1, 0, 0, 0, 0);
    npc->facing = 0.75f;
    view.hasPlayer = true;
    view.playerCharacterId = 0x99;
    NpcReaction reaction;
    ASSERT_TRUE(React(npc, 0x99, &reaction));
    EXPECT_EQ(reaction.state, 3);
    EXPECT_FLOAT_EQ(Angle(reaction), 0.75f);
    npc->farRange = 2.0f;  // a positive far range: never gives way
    EXPECT_FALSE(React(npc, 0x99, &reaction));
}

TEST_F(NpcEventsTest, CrossingPathsGiveWayButParallelOnesDoNot) {
    CNpcData* a = Npc(1, 0, 0, 0, 1);
    CNpcData* b = Npc(2, 1, 0, 0, 1);  // parallel
    NpcReaction reaction;
    EXPECT_FALSE(React(a, 2, &reaction));
    // b crosses a's way at (0, 0, 1); b is nearer to it.
    b->position = varo::TVector4(0.5f, 0, 1, 1);
    b->moveDirection = varo::TVector4(-1, 0, 0, 0);
    EXPECT_TRUE(React(a, 2, &reaction));
    EXPECT_FALSE(React(b, 1, &reaction));  // a is farther from it: b goes on
}

TEST_F(NpcEventsTest, WhenTheOtherWaitsForItTheStrongerKeepsGoing) {
    CNpcData* a = Npc(1, 0, 0, 0, 1);
    CNpcData* b = Npc(2, 0, 0.5f, 0, 0);
    b->waiting = 1;
    b->waitedOnId = 1;
    NpcReaction reaction;
    struct Case {
        float priorityA, priorityB, radiusA, radiusB;
        bool aGivesWay;
    };
    for (const Case& c : {Case{1, 0, 0.2f, 0.2f, false}, Case{0, 1, 0.2f, 0.2f, true}, Case{0, 0, 0.3f, 0.2f, false},
                          Case{0, 0, 0.2f, 0.3f, true}, Case{0, 0, 0.2f, 0.2f, true}}) {
        a->giveWayPriority = c.priorityA;
        b->giveWayPriority = c.priorityB;
        a->radius = c.radiusA;
        b->radius = c.radiusB;
        EXPECT_EQ(React(a, 2, &reaction), c.aGivesWay) << c.priorityA << c.priorityB << c.radiusA << c.radiusB;
    }
    // With everything equal the record stored later keeps going: b lies after a.
    a->waiting = 1;
    a->waitedOnId = 2;
    b->waiting = 0;
    b->moveDirection = varo::TVector4(0, 0, -1, 0);
    b->position = varo::TVector4(0, 0, 0.5f, 1);
    a->moveDirection = varo::TVector4(0, 0, 0, 0);
    a->SetCurrentState(3);  // standing
    EXPECT_FALSE(React(b, 1, &reaction));
}

TEST_F(NpcEventsTest, AWaitingNpcResumesWhenItsWayIsClear) {
    CNpcData* npc = Npc(1, 0, 0, 0, 0);
    npc->SetCurrentState(3);
    npc->SetBaseState(1);
    npc->waiting = 1;
    npc->waitedOnId = 2;
    npc->previousMoveDirection = varo::TVector4(0, 0, 1, 0);
    Npc(2, 5, 5, 0, 0);  // out of the way
    NpcReaction reaction;
    ASSERT_TRUE(React(npc, 2, &reaction));
    EXPECT_EQ(reaction.state, 1);  // its base state
    EXPECT_EQ(npc->waiting, 0);
    EXPECT_EQ(npc->waitedOnId, 0u);
    // With no previous way it keeps waiting, facing its facing.
    npc->waiting = 1;
    npc->waitedOnId = 2;
    npc->previousMoveDirection = varo::TVector4();
    ASSERT_TRUE(React(npc, 2, &reaction));
    EXPECT_EQ(reaction.state, 3);
}

TEST_F(NpcEventsTest, ATalkWinsOverGiveWayInEitherOrder) {
    CNpcData* a = Npc(1, 0, 0, 0, 1);
    Npc(2, 0, 0.5f, 0, 0);
    NpcReaction reaction;
    reaction.state = 1;
    NPC_EVENT_INFO contact;
    contact.kind = kNpcEventContact;
    contact.sourceId = 2;
    NPC_EVENT_INFO talk;
    talk.kind = kNpcEventTalk;
    talk.sourceId = 7;
    EXPECT_TRUE(BuildNpcReaction(&reaction, controller, *a, &contact, view));
    EXPECT_TRUE(BuildNpcReaction(&reaction, controller, *a, &talk, view));
    EXPECT_EQ(reaction.state, 2);
    EXPECT_FALSE(BuildNpcReaction(&reaction, controller, *a, &contact, view));  // state 2 now
    EXPECT_EQ(reaction.state, 2);
    EXPECT_EQ(reaction.targetId, 7u);
    EXPECT_EQ(contact.handled, 1);
    a->flags |= 0x8000u;  // ignores contacts
    reaction.state = 1;
    EXPECT_FALSE(BuildNpcReaction(&reaction, controller, *a, &contact, view));
}

TEST_F(NpcEventsTest, EventsKeepTheirOrderAndOverwriteInPlace) {
    NpcEventList& events = controller.GetEvents();
    for (uint32_t source : {10u, 11u, 12u}) {
        NPC_EVENT_INFO e;
        e.npcId = 5;
        e.kind = kNpcEventContact;
        e.sourceId = source;
        ASSERT_NE(PostNpcEvent(events, e), nullptr);
    }
    NPC_EVENT_INFO other;
    other.npcId = 4;
    other.kind = kNpcEventSight;
    PostNpcEvent(events, other);
    NPC_EVENT_INFO again;
    again.npcId = 5;
    again.kind = kNpcEventContact;
    again.sourceId = 11;
    again.payload[0] = 9;
    PostNpcEvent(events, again);
    std::vector<uint32_t> sources;
    for (varo::ListNode* n = FindFirstNpcEvent(events, 5); n != nullptr; n = NextNpcEventSameNpc(events, n)) {
        sources.push_back(events.GetElement(n)->sourceId);
    }
    EXPECT_EQ(sources, (std::vector<uint32_t>{10, 11, 12}));
    EXPECT_EQ(events.GetElement(FindFirstNpcEvent(events, 5))->payload[0], 0);
    EXPECT_EQ(RemoveNpcEvents(events, 5), 3u);
    EXPECT_EQ(events.GetCount(), 1u);
}

TEST_F(NpcEventsTest, ContactsOnWaterFlowFireNoTalkTrigger) {
    CNpcData* npc = Npc(1, 0, 0, 0, 0);
    npc->npcType = kNpcTypeTalkOnContact | kNpcTypeEnemyContact;
    NPC_EVENT_INFO contact;
    contact.kind = kNpcEventContact;
    NPC_EVENT_INFO* list[] = {&contact, nullptr};
    view.playerOnWaterFlow = true;
    ProcessNpcWorldEvents(controller, *npc, list, 2, view);
    EXPECT_EQ(npc->recastPending, 0);
    view.playerOnWaterFlow = false;
    ProcessNpcWorldEvents(controller, *npc, list, 2, view);
    EXPECT_EQ(npc->recastPending, 1);
    // Suspension marks the model and the appearance; keep-models holds it off.
    npc->mapObjectHandle = 0x10001;
    NPC_EVENT_INFO suspend;
    suspend.kind = kNpcEventSuspend;
    NPC_EVENT_INFO* one[] = {&suspend};
    controller.keepModels = 1;
    ProcessNpcWorldEvents(controller, *npc, one, 1, view);
    EXPECT_EQ(npc->flags & 0x1u, 0u);
    controller.keepModels = 0;
    ProcessNpcWorldEvents(controller, *npc, one, 1, view);
    EXPECT_EQ(npc->flags & 0x1u, 0x1u);
}

TEST(NpcStateHandlersTest, StatesZeroAndFourHaveNoHandler) {
    for (uint32_t state : {1u, 2u, 3u, 5u, 6u, 7u}) EXPECT_NE(FindNpcStateHandler(state), nullptr) << state;
    for (uint32_t state : {0u, 4u, 8u}) EXPECT_EQ(FindNpcStateHandler(state), nullptr) << state;
    EXPECT_EQ(CompareNpcCandidates({nullptr, 2.0f}, {nullptr, 1.0f}), 1);
    EXPECT_EQ(CompareNpcCandidates({nullptr, 1.0f}, {nullptr, 2.0f}), -1);
    EXPECT_EQ(CompareNpcCandidates({nullptr, 1.0f}, {nullptr, 1.0f}), 0);
}

}  // namespace
}  // namespace vesk

// Event and talk requests: handles, the removal of waiting talks, batches and their documented
// answer, picking and starting (events to the scene's request, talks to the event talk), the
// random talk's gate and weights, and the world timer trigger.
#include "game/event/world_events.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/data/events/event_data_config.h"
#include "game/data/events/general_talk_trigger_config.h"
#include "game/data/events/trigger_config.h"
#include "game/data/flag_config.h"
#include "game/event/event_controller.h"
#include "game/event/event_talk.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/world/scene_state_trg.h"
#include "tests/game/field/world_fixture.h"
#include "tests/support/peek/game/world/trigger_scripts_peek.h"

namespace vesk {
namespace {
using varo::operator""_h;

class WorldEventsTest : public test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        GetEventTalk() = EventTalk{};
        GetScnStateTrg().ResetSceneRequests();
        // Event environment kinds: 10 an event (1), 20 and 21 talks (5), 30 a secondary talk (6).
        std::vector<EventEnvRecord> envs;
        for (auto [id, kind] : {std::pair{10, 1}, {20, 5}, {21, 5}, {30, 6}}) {
            EventEnvRecord r{};
            r.eventId = id;
            r.value3 = static_cast<uint8_t>(kind);
            envs.push_back(r);
        }
        auto* table = TableOf<GDSEventEnvConfig>(GameDataSlot::EventEnvConfig);
        Install(table, table->m_events, envs);
    }
    void TearDown() override {
        GetEventTalk() = EventTalk{};
        GetScnStateTrg().ResetSceneRequests();
        WorldFixture::TearDown();
    }
    EventRequestQueue& Queue() { return world->GetEventRequests(); }
};

// The first handle after start-up is generation 1 over slot 0; a full queue answers 0.
TEST_F(WorldEventsTest, HandlesStartAtGenerationOneAndAFullQueueRefuses) {
    EXPECT_EQ(QueueTalkRequest(99, 0, 0), 0u);  // no environment record: no kind
    EXPECT_EQ(QueueTalkRequest(10, 0, 0), 0x10000u);
    for (uint32_t i = 1; i < 8; ++i) EXPECT_EQ(QueueTalkRequest(10, 0, 0), (i + 1) << 16 | i);
    EXPECT_EQ(QueueTalkRequest(10, 0, 0), 0u);
    Queue().generation = 0xFFFF;
    Queue().requests[3] = EVENT_REQUEST{};
    Queue().count = 7;
    EXPECT_EQ(QueueTalkRequest(10, 1, 0), 0x10003u);  // the generation wraps to 1, never 0
}

// Queuing a talk removes every waiting talk (kinds 5 and 6), those of the same frame included;
// events stay.
TEST_F(WorldEventsTest, QueuingATalkRemovesTheWaitingTalks) {
    const uint32_t event = QueueTalkRequest(10, 0, 0);
    const uint32_t talk = QueueTalkRequest(20, 0, 7);
    ASSERT_NE(Queue().Find(talk), nullptr);
    QueueTalkRequest(30, 0, 0);
    EXPECT_EQ(Queue().Find(talk), nullptr);  // the secondary talk took its place
    const uint32_t last = QueueTalkRequest(21, 0, 0);
    EXPECT_NE(Queue().Find(event), nullptr);
    EXPECT_NE(Queue().Find(last), nullptr);
    EXPECT_EQ(Queue().count, 2u);
}

// A batch: the first request waits, the later ones are queued behind it; an id without a kind
// answers 0 although the ones before it stay queued.
TEST_F(WorldEventsTest, ABatchAnswersZeroAfterPartialSuccess) {
    const uint32_t ids[] = {10, 20, 21};
    const uint32_t first = QueueTalkRequests(ids, 3);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(Queue().Find(first)->state, kEventRequestQueued);
    EXPECT_EQ(Queue().count, 3u);  // the batch's own talks stay
    uint32_t continued = 0;
    for (const EVENT_REQUEST& r : Queue().requests) continued += r.state == kEventRequestContinued ? 1 : 0;
    EXPECT_EQ(continued, 2u);
    Queue().Clear();
    const uint32_t broken[] = {10, 99, 20};
    EXPECT_EQ(QueueTalkRequests(broken, 3), 0u);
    EXPECT_EQ(Queue().count, 1u);  // the event queued before the unknown id stays
}

// The earliest request is picked and started once: an event goes to the scene's event request
// when it is free, and counts as started even when it was busy.
TEST_F(WorldEventsTest, AnEventIsFiledOnTheScenesRequestAndMarkedStartedEvenWhenBusy) {
    ASSERT_TRUE(GetScnStateTrg().RequestEvent(5));  // busy
    const uint32_t a = QueueTalkRequest(10, 0, 0);
    ApplyFieldChangeRequests(*world);
    EXPECT_EQ(Queue().current, a);
    EXPECT_EQ(Queue().Find(a)->state, kEventRequestStarted);
    EXPECT_EQ(GetScnStateTrg().m_event.eventId, 5u);
    Queue().RemoveCurrent();
    GetScnStateTrg().m_event.state = kRequestDone;
    const uint32_t b = QueueTalkRequest(10, 3, 0);
    ApplyFieldChangeRequests(*world);
    EXPECT_EQ(Queue().current, b);
    EXPECT_EQ(GetScnStateTrg().m_event.eventId, 10u);
    EXPECT_EQ(GetScnStateTrg().m_event.state, kRequestWaiting);
}

// Talks go to the event talk: a game talk becomes current and starts; a secondary talk is refused
// while a talk runs; a game talk over a game talk waits behind it without closing it.
TEST_F(WorldEventsTest, TalksGoToTheEventTalk) {
    QueueTalkRequest(20, 0, 4);
    ApplyFieldChangeRequests(*world);
    EventTalk& talk = GetEventTalk();
    EXPECT_EQ(talk.eventId, 20u);
    EXPECT_EQ(talk.argument, 4u);
    EXPECT_EQ(talk.kind, kTalkModeGame);
    EXPECT_EQ(talk.state, kEventTalkStartLoading);
    EXPECT_EQ(QueueTalkRequest(30, 0, 0), 0u);
    EXPECT_NE(QueueTalkRequest(21, 0, 0), 0u);
    EXPECT_EQ(talk.eventId, 20u);  // not closed
    Queue().RemoveCurrent();
    ApplyFieldChangeRequests(*world);
    EXPECT_EQ(talk.nextEventId, 21u);
}

// A talk's end gives the event flag word back and clears the talk mark (bit 0) of the seven
// party entries' talk flag words, their other bits kept; a queued talk becomes the current one.
TEST_F(WorldEventsTest, ATalksEndRestoresTheFlagWordAndClearsThePartyTalkMarks) {
    GameDataTableSet* data = GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    for (PartyMemberWork& member : data->partyStatus.work.members) member.talkFlags = kMemberTalkMark | 0x4;
    EventTalk& talk = GetEventTalk();
    const uint32_t flags = EventFlagWord();
    talk.savedFlags = flags;
    EventFlagWord() = flags | 0x40;
    talk.eventId = 20;
    talk.state = kEventTalkFinishing;
    talk.nextEventId = 21;
    talk.Update(1.0f / 60.0f, 60.0f);
    EXPECT_EQ(EventFlagWord(), flags);
    for (const PartyMemberWork& member : data->partyStatus.work.members) EXPECT_EQ(member.talkFlags, 0x4u);
    EXPECT_EQ(talk.eventId, 21u);
    EXPECT_EQ(talk.state, kEventTalkRequested);
    for (PartyMemberWork& member : data->partyStatus.work.members) member.talkFlags = 0;
}

// The random talk: the record's rate gates (100 always, 0 never), then the weights are
// percentages over the rows that match and hold; a drawn row is queued as a secondary talk and
// sets its flag. Rows of weights 30 and 20: about 30 %, 20 % and 50 % nothing.
TEST_F(WorldEventsTest, RandomTalkIsGatedByTheRateAndDrawnByPercentWeights) {
    std::vector<GeneralTalkTriggerData> rows(3);
    rows[0] = {30, 2, 0, 0, static_cast<int32_t>("seen_a"_h), 30, nullptr};
    rows[1] = {30, 3, 5, 0, static_cast<int32_t>("seen_b"_h), 20, nullptr};
    rows[2] = {30, 4, 6, 0, 0, 50, nullptr};  // needs first match 6
    auto* table = TableOf<GDSGeneralTalkTrigger>(GameDataSlot::GeneralTalkTrigger);
    Install(table, table->m_data, rows);
    std::vector<GeneralTalkTriggerInfo> infos = {{1, 100, 3, table->m_data.Data()}, {2, 0, 3, table->m_data.Data()}};
    Install(table, table->m_infos, infos);
    EXPECT_FALSE(PlayRandomTalk(2, 5, 0));  // rate 0
    EXPECT_FALSE(PlayRandomTalk(3, 5, 0));  // no record
    varo::SeedRandomChannels(11);
    int drawn[2] = {}, none = 0;
    for (int i = 0; i < 2000; ++i) {
        Queue().Clear();
        if (!PlayRandomTalk(1, 5, 0)) {
            ++none;
            continue;
        }
        ASSERT_EQ(Queue().count, 1u);
        const EVENT_REQUEST* r = Queue().requests[0].handle != 0 ? &Queue().requests[0] : nullptr;
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->kind, kEventRequestSecondaryTalk);
        ++drawn[r->argument == 2 ? 0 : 1];
    }
    EXPECT_NEAR(drawn[0], 600, 90);
    EXPECT_NEAR(drawn[1], 400, 80);
    EXPECT_NEAR(none, 1000, 110);
}

// An expired world timer fires trigger kind 71 with the timer's id.
TEST_F(WorldEventsTest, AnExpiredTimerFiresItsTrigger) {
    std::vector<TriggerRow> rows = {{71, 0, 2, 0, 55, 0, nullptr}};
    auto* table = TableOf<GDSTriggerConfig>(GameDataSlot::CommonTriggerConfig);
    Install(table, table->m_rows, rows);
    ASSERT_TRUE(world->GetGeneralTriggerRunner().Init(8));
    EXPECT_FALSE(OnWorldTimerExpired(54));
    EXPECT_TRUE(OnWorldTimerExpired(55));
    ASSERT_EQ(vesk::TriggerScriptRunnerPeek::GetRingCount(world->GetGeneralTriggerRunner()), 1u);
    EXPECT_EQ(world->GetGeneralTriggerRunner().GetRingEntry(0).id, 55u);
}

}  // namespace
}  // namespace vesk

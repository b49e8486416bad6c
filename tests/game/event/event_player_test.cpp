// The event player's states over small event data: loading, held for the first cut, playing the
// part's track on the clock, finished; a part without data; parts chained from the field's event
// request queue in the frame a track ends; the skip that fades to black over 0.2 s before it runs
// every remaining command in skip mode; End giving the request back to the queue.
#include "game/event/event_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/app/global_state_flags.h"
#include "engine/foundation/hash.h"
#include "engine/pipeline/screen_fade.h"
#include "game/data/events/event_data_config.h"
#include "game/data/game_data_root.h"
#include "game/world/game_world.h"
#include "tests/support/peek/game/event/event_player_peek.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

constexpr float kFrame = 1.0f / 60.0f;

// A command record as event data holds it: an int argument, its time in frames.
EventCommandRecord Record(uint32_t hash, float time, std::initializer_list<int32_t> ints = {}) {
    EventCommandRecord record{};
    record.commandId = static_cast<int32_t>(hash);
    record.time = time;
    for (const int32_t v : ints) {
        EventCommandParam& p = record.params[record.paramCount++];
        p.value = static_cast<uint32_t>(v);
        p.type = EventCommandParam::kInt;
        p.one = 1;
    }
    for (int32_t i = record.paramCount; i < static_cast<int32_t>(EventCommandRecord::kMaxParams); ++i)
        record.params[i] = EventCommandParam{0, EventCommandParam::kNone, 1};
    return record;
}

class EventPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The player's memory (area 35) from the play data's allocator, beside the data's areas.
        m_data.emplace();
        m_scope.emplace(&m_data->alloc, std::initializer_list<uint8_t>{3, 6, 7, 8, 10, 14, 15, 19, 36, kEventAreaId});
        GameDataRoot& root = m_data->Root();
        for (uint32_t i = 0; i < kEventPartCount; ++i) m_savedData[i] = root.m_eventData[i];
        m_world = std::make_unique<CScnGameWorld>();
        m_previousWorld = SetScnGameWorld(m_world.get());
        varo::InitFadeSlots(&m_fades);
        m_previousFades = varo::GetFadeSlotSet();
        varo::SetFadeSlotSet(&m_fades);
        ASSERT_TRUE(m_player.Init());
    }
    void TearDown() override {
        m_player.Term();
        varo::SetFadeSlotSet(m_previousFades);
        SetScnGameWorld(m_previousWorld);
        m_world.reset();
        GameDataRoot& root = m_data->Root();
        for (uint32_t i = 0; i < kEventPartCount; ++i) {
            m_configs[i].m_commands.Reset();
            root.m_eventData[i] = m_savedData[i];
        }
        m_data.reset();  // shut down (and checked empty) while its areas still have their allocator
        m_scope.reset();
    }
    // Part `part`'s event data: the records, kept by the test.
    void SetData(uint32_t part, std::vector<EventCommandRecord> records) {
        m_records[part] = std::move(records);
        m_configs[part].m_commands.Init(m_records[part].data(), static_cast<uint32_t>(m_records[part].size()));
        m_configs[part].MarkLoaded(nullptr, 0);
        m_data->Root().m_eventData[part] = &m_configs[part];
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) m_player.Update(kFrame, 60.0f);
    }
    // Queues the event and its continuations as the field does, the first made current.
    void Queue(std::initializer_list<uint32_t> ids) {
        EventRequestQueue& queue = m_world->GetEventRequests();
        bool first = true;
        for (const uint32_t id : ids) {
            ASSERT_NE(queue.Add(id, 1, first ? kEventRequestQueued : kEventRequestContinued, 0), 0u);
            first = false;
        }
        ASSERT_TRUE(queue.SelectCurrent());
    }

    std::optional<test::PlayDataRootFixture> m_data;
    std::optional<varo::test::AllocatorTableScope> m_scope;
    GDSEventPlayConfig m_configs[kEventPartCount];
    std::vector<EventCommandRecord> m_records[kEventPartCount];
    GDSEventPlayConfig* m_savedData[kEventPartCount] = {};
    std::unique_ptr<CScnGameWorld> m_world;
    CScnGameWorld* m_previousWorld = nullptr;
    varo::FADE_SLOT_SET m_fades{};
    varo::FADE_SLOT_SET* m_previousFades = nullptr;
    CEventPlayer m_player;
};

TEST_F(EventPlayerTest, APartWithoutDataLoadsWaitsForItsHoldAndEndsOnItsFirstPlayingFrame) {
    EXPECT_FALSE(m_player.Start(0));
    EXPECT_EQ(m_player.GetState(), kEventPlayerIdle);
    EXPECT_EQ(m_player.GetRunningEvent(), 0u);
    ASSERT_TRUE(m_player.Start(0x101));
    EXPECT_EQ(m_player.GetState(), kEventPlayerLoading);
    EXPECT_TRUE(m_player.IsRunning());
    EXPECT_TRUE(m_player.IsHeld());
    EXPECT_EQ(m_player.GetRunningEvent(), 0x101u);
    EXPECT_FALSE(m_player.Start(0x102));  // one event at a time

    Frames(1);  // loaded: no track, so no cut to wait for; held until the hold is let go
    EXPECT_EQ(m_player.GetState(), kEventPlayerHeld);
    EXPECT_EQ(m_player.GetCurrentTrack(), nullptr);
    EXPECT_FALSE(m_player.IsWaitingForCut());
    Frames(3);
    EXPECT_EQ(m_player.GetState(), kEventPlayerHeld);
    m_player.ReleaseHold();
    Frames(1);
    EXPECT_EQ(m_player.GetState(), kEventPlayerPlaying);
    Frames(1);
    EXPECT_EQ(m_player.GetState(), kEventPlayerFinished);
    EXPECT_FALSE(m_player.IsRunning());

    // A finished event may be followed by the next; End gives everything back, the world's
    // event-camera mark with its cameras.
    m_world->GetSceneState().eventCameraMark = 1;
    m_player.End();
    EXPECT_EQ(m_world->GetSceneState().eventCameraMark, 0);
    EXPECT_EQ(m_player.GetState(), kEventPlayerIdle);
    EXPECT_EQ(m_player.GetPartCount(), 0u);
    EXPECT_TRUE(m_player.Start(0x102));
    m_player.End();
}

TEST_F(EventPlayerTest, TheTrackRunsOnTheClockAndItsEndFinishesTheEvent) {
    const uint32_t before = varo::GetGlobalStateFlags();
    SetData(0, {Record("CMND_EV_SET_DISABLE_SOUND_OBJ_STEP"_h, 0.0f, {1}),
                Record("CMND_EV_SET_DISABLE_SOUND_OBJ_STEP"_h, 10.0f, {0})});
    ASSERT_TRUE(m_player.Start(0x201));
    Frames(1);
    ASSERT_NE(m_player.GetCurrentTrack(), nullptr);
    EXPECT_EQ(m_player.GetCurrentTrack()->GetCapacity(), 2u);
    m_player.ReleaseHold();
    Frames(2);  // the first playing frame runs the track from 0
    EXPECT_NE(varo::GetGlobalStateFlags() & varo::kGlobalStateNoSoundObjectStep, 0u);
    Frames(9);
    EXPECT_EQ(m_player.GetState(), kEventPlayerPlaying);
    Frames(1);  // frame 10: the last command, and the event ends in the same frame
    EXPECT_EQ(varo::GetGlobalStateFlags() & varo::kGlobalStateNoSoundObjectStep, 0u);
    EXPECT_EQ(m_player.GetState(), kEventPlayerFinished);
    m_player.End();
    varo::SetGlobalStateFlags(before);
}

TEST_F(EventPlayerTest, PartsChainFromTheRequestQueueInTheFrameATrackEnds) {
    SetData(0, {Record("CMND_EV_SET_DISABLE_SOUND_OBJ_STEP"_h, 0.0f, {0})});
    SetData(1, {Record("CMND_EV_SET_DISABLE_SOUND_OBJ_STEP"_h, 2.0f, {0})});
    Queue({0x301, 0x302});
    ASSERT_TRUE(m_player.Start(0x301));
    EXPECT_EQ(m_player.GetPartCount(), 2u);
    EXPECT_EQ(m_player.GetPart(1).eventId, 0x302u);
    Frames(1);
    m_player.ReleaseHold();
    Frames(2);  // part 0's track ends; part 1 is loaded and begins in the same frame
    EXPECT_EQ(m_player.GetPartIndex(), 1u);
    // Slot entries: -1 is the current part's, 0-3 their own, past the table none.
    const GameDataRoot& root = m_data->Root();
    EXPECT_EQ(GetEventSlotEntry(m_player, root.m_eventData, -1), &m_configs[1]);
    EXPECT_EQ(GetEventSlotEntry(m_player, root.m_eventData, 0), &m_configs[0]);
    EXPECT_EQ(GetEventSlotEntry(m_player, root.m_eventData, 4), nullptr);
    EXPECT_EQ(m_player.GetEventData(-1), &m_configs[1]);
    EXPECT_EQ(m_player.GetRunningEvent(), 0x302u);
    EXPECT_EQ(m_player.GetStartedPartCount(), 2u);
    ASSERT_NE(m_player.GetCurrentTrack(), nullptr);
    EXPECT_FALSE(m_player.GetCurrentTrack()->IsEnded());
    EXPECT_TRUE(m_player.IsRunning());
    Frames(4);
    EXPECT_EQ(m_player.GetState(), kEventPlayerFinished);  // no third part
    EXPECT_EQ(m_player.GetPartIndex(), 1u);
    // End gives the request back with its continuation.
    EXPECT_NE(m_world->GetEventRequests().GetCurrent(), nullptr);
    m_player.End();
    EXPECT_EQ(m_world->GetEventRequests().GetCurrent(), nullptr);
    EXPECT_FALSE(m_world->GetEventRequests().HasContinuation());
}

TEST_F(EventPlayerTest, ASkipFadesToBlackThenRunsEveryRemainingCommandSkipped) {
    const uint32_t before = varo::GetGlobalStateFlags();
    varo::SetGlobalStateFlags(before & ~varo::kGlobalStateNoSoundObjectStep);
    // A fade-out that is due long after: skipped, it ends at once, so the screen is black at the end.
    EventCommandRecord fade = Record("CMND_EV_SCREEN_FADE"_h, 600.0f, {1});
    fade.params[1] = EventCommandParam{0, EventCommandParam::kFloat, 1};
    fade.params[1].value = 0x42F00000u;  // 120.0f
    fade.paramCount = 2;
    SetData(0, {Record("CMND_EV_SET_DISABLE_SOUND_OBJ_STEP"_h, 500.0f, {1}), fade});
    ASSERT_TRUE(m_player.Start(0x401));
    Frames(1);
    m_player.ReleaseHold();
    Frames(3);
    ASSERT_EQ(m_player.GetState(), kEventPlayerPlaying);
    m_player.RequestSkip();
    Frames(1);  // the fade to black starts over 0.2 s
    EXPECT_TRUE(varo::IsFadeBusy(&m_fades, varo::kFadeSlotMain));
    EXPECT_FLOAT_EQ(m_fades.slots[varo::kFadeSlotMain].timer.duration, kEventSkipFadeTime);
    Frames(2);  // nothing runs while it fades
    EXPECT_EQ(varo::GetGlobalStateFlags() & varo::kGlobalStateNoSoundObjectStep, 0u);
    EXPECT_EQ(m_player.GetState(), kEventPlayerPlaying);
    varo::UpdateFadeSlots(&m_fades, kEventSkipFadeTime);
    Frames(1);  // black: every remaining command runs once, skipped, and the event ends
    EXPECT_NE(varo::GetGlobalStateFlags() & varo::kGlobalStateNoSoundObjectStep, 0u);
    EXPECT_TRUE(m_player.GetCurrentTrack()->IsEnded());
    EXPECT_EQ(m_player.GetState(), kEventPlayerFinished);
    EXPECT_FLOAT_EQ(varo::GetBlackFadeAlpha(&m_fades), 1.0f);
    m_player.End();
    EXPECT_FALSE(vesk::EventPlayerPeek::IsSkipRequested(m_player));
    varo::SetGlobalStateFlags(before);
}

// The event field tag of a part's paths (and of a field event talk's): the field table's name of
// the environment's field id; field 0, or one the table does not hold, adds no tag.
TEST_F(EventPlayerTest, TheEventFieldTagNamesTheEnvironmentsField) {
    GDSEventFldDef& fields = *m_data->Root().GetTable<GDSEventFldDef>(GameDataSlot::EventFldDef);
    EventFldDefRecord records[1] = {{3, "town"}};
    fields.m_defs.Init(records, 1);
    fields.MarkLoaded(nullptr, 0);
    struct Case {
        uint8_t field;
        const char* expanded;
    };
    for (const Case c : {Case{3, "ev/town/a.bin"}, Case{0, "ev/<EVENT_FLD>/a.bin"}, Case{9, "ev/<EVENT_FLD>/a.bin"}}) {
        varo::TextTagArgs tags;
        EXPECT_EQ(AddEventFieldTag(tags, c.field), c.field == 3);
        char path[64];
        varo::ExpandPathTemplate(path, sizeof path, "ev/<EVENT_FLD>/a.bin", &tags);
        EXPECT_STREQ(path, c.expanded) << int{c.field};
    }
    fields.ClearLists();
    fields.ClearLoaded();
}

// The environment's capture switches keep the still screen's first render override on after the
// still goes, with the value of the effects asked for (5, 0xA, both 0xF); none switches it off.
TEST_F(EventPlayerTest, TheEnvironmentsCaptureEffectsKeepTheFirstOverrideOnAfterTheStill) {
    struct Case {
        uint8_t first, second, kept;
    };
    for (const Case c : {Case{0, 0, 0}, Case{1, 0, 5}, Case{0, 1, 0xA}, Case{1, 1, 0xF}}) {
        EventEnvRecord record{};
        record.switch12to15[0] = c.first;
        record.switch12to15[1] = c.second;
        m_player.GetPart(0).env = ReadEventPlayEnv(&record);
        m_player.SetCaptureScreen(true, 0);
        EXPECT_EQ(m_player.m_captureOverride[0], 1);
        m_player.SetCaptureScreen(false, 0);
        EXPECT_EQ(m_player.m_captureOverride[0], c.kept) << int{c.first} << int{c.second};
    }
    m_player.GetPart(0).env = EVENT_PLAY_ENV{};
}

// The environment's map id is a name hash read as the file's signed value: every bit pattern is
// the map's id (the sample map's hash has its top bit set), and 0 plays on the field unchanged.
TEST(EventPlayEnv, TheMapIdKeepsEveryBitOfTheNameHash) {
    for (const uint32_t id : {0u, 0x21A5FB39u, 0xC30CFD0Au, 0xFFFFFFFFu}) {
        EventEnvRecord record{};
        record.value17 = static_cast<int32_t>(id);
        EXPECT_EQ(ReadEventPlayEnv(&record).mapId, id) << std::hex << id;
    }
}

// A part's camera flags come from its environment at the map set-up: kinds 1 and 3 that do not
// keep the camera let the event camera drive the picture; the keep-camera switch or kind 4 keep
// the field's camera; the event's end clears both.
TEST_F(EventPlayerTest, APartsEnvironmentSetsItsCameraFlagsAtTheMapSetUp) {
    struct Case {
        uint8_t kind, keep, keeps, render;
    };
    for (const Case c : {Case{1, 0, 0, 1}, Case{3, 0, 0, 1}, Case{1, 1, 1, 0}, Case{3, 1, 1, 0}, Case{4, 0, 1, 0},
                         Case{2, 0, 0, 0}, Case{2, 1, 1, 0}, Case{0, 0, 0, 0}}) {
        EVENT_PLAY_ENV& env = m_player.GetPart(0).env;
        env = EVENT_PLAY_ENV{};
        env.kind = c.kind;
        env.keepCamera = c.keep;
        ASSERT_TRUE(m_player.SetupPartMap());
        EXPECT_EQ(m_player.m_keepEventCamera, c.keeps) << int{c.kind} << int{c.keep};
        EXPECT_EQ(m_player.m_cameraRenderFlag, c.render) << int{c.kind} << int{c.keep};
        m_player.End();
        EXPECT_EQ(m_player.m_keepEventCamera, 0);
        EXPECT_EQ(m_player.m_cameraRenderFlag, 0);
    }
}

}  // namespace
}  // namespace vesk

// The event command track over small tables of test commands installed in place of the game's:
// its clock and due times, hold, waiting commands, skipping, jumps, a full track, commands that
// no table knows, and records of corrupt event data read as commands.
#include "game/event/event_track.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/script/command_table_build.h"
#include "game/data/events/event_data_config.h"
#include "game/event/event_command_protocol.h"
#include "tests/support/peek/game/event/event_track_peek.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

constexpr uint8_t kArea = 35;

std::vector<std::string> gLog;

void Log(const char* what, const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    gLog.push_back(std::string(what) + std::to_string(GetEventInt(command, 1)) + (context->skip ? "s" : ""));
}

uint8_t LogCommand(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    Log("log", record, context);
    return kEventResultDone;
}
// Waits until it has waited its first argument in frames; logs each call ("first" on the first).
uint8_t WaitCommand(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    EventTrack* track = GetContextTrack(context);
    Log(track->IsFirstCall() ? "first" : "again", record, context);
    if (context->skip) return kEventResultSkipped;
    return track->GetCommandTime() >= GetEventFloat(AsEventCommand(record), 1) ? kEventResultDone : kEventResultWait;
}
// Jumps to the tag named by its second argument.
uint8_t JumpCommand(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    Log("jump", record, context);
    EventCommand probe = EventCommand::Make("T_TAG"_h, 0.0f);
    probe.Add(varo::ParamValue::Text(GetEventString(AsEventCommand(record), 2)));
    GetContextTrack(context)->JumpToCommand(probe);
    return kEventResultDone;
}

// The tag's first argument is its name; it logs as "tag".
uint8_t TagCommand(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    gLog.push_back(std::string("tag") + GetEventString(AsEventCommand(record), 1) + (context->skip ? "s" : ""));
    return kEventResultDone;
}

varo::EventCommandEntry gFirst[] = {{"T_LOG"_h, &LogCommand}, {"T_WAIT"_h, &WaitCommand}};
varo::EventCommandEntry gSecond[] = {{"T_JUMP"_h, &JumpCommand}, {"T_TAG"_h, &TagCommand}};

class EventTrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = GetEventCommandTables();
        varo::SortEventCommandEntries(gFirst, 2);
        varo::SortEventCommandEntries(gSecond, 2);
        static const varo::EventCommandTable first{gFirst, 2, nullptr};
        static const varo::EventCommandTable second{gSecond, 2, nullptr};
        static const EVENT_COMMAND_TABLES tables{&first, &second};
        EventCommandTablesLink link(tables);
        gLog.clear();
    }
    void TearDown() override {
        m_track.Free();
        if (m_saved != nullptr) EventCommandTablesLink restore(*m_saved);
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    }
    static EventCommand Cmd(uint32_t hash, float time, int32_t n) {
        EventCommand command = EventCommand::Make(hash, time);
        command.Add(varo::ParamValue::Int(n));
        return command;
    }
    static EventCommand Tag(const char* name, float time) {
        EventCommand command = EventCommand::Make("T_TAG"_h, time);
        command.Add(varo::ParamValue::Text(name));
        return command;
    }
    void Load(std::initializer_list<EventCommand> commands) {
        ASSERT_TRUE(m_track.Init(kArea, static_cast<uint32_t>(commands.size())));
        for (const EventCommand& c : commands) ASSERT_TRUE(m_track.AddCommand(c));
        m_track.Start();
    }
    // One frame of exactly one track frame (1/64 s at 64 frames a second).
    void Frame() { m_track.Run(1.0f / 64.0f, 64.0f); }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(gLog);
        return out;
    }

    varo::test::TestAllocator m_alloc;
    varo::test::AllocatorTableScope m_scope{&m_alloc, {kArea}};
    const EVENT_COMMAND_TABLES* m_saved = nullptr;
    EventTrack m_track;
};

using Log_ = std::vector<std::string>;

TEST_F(EventTrackTest, CommandsRunWhenTheirTimeComesAndTheFirstRunLeavesTheClockAtZero) {
    // A negative time runs as soon as the track reaches the command; a command no table knows is
    // passed over.
    Load({Cmd("T_LOG"_h, 0.0f, 1), Cmd("T_LOG"_h, 2.0f, 2), Cmd("T_NOBODY"_h, 0.0f, 0), Cmd("T_LOG"_h, -1.0f, 3),
          Cmd("T_LOG"_h, 5.0f, 4)});
    Frame();
    EXPECT_FLOAT_EQ(m_track.GetTime(), 0.0f);
    EXPECT_EQ(Take(), Log_({"log1"}));
    Frame();
    EXPECT_EQ(Take(), Log_{});
    Frame();
    EXPECT_FLOAT_EQ(m_track.GetTime(), 2.0f);
    EXPECT_EQ(Take(), Log_({"log2", "log3"}));
    // Held, the clock stands still: the last command waits for its time.
    m_track.SetHold(true);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FLOAT_EQ(m_track.GetTime(), 2.0f);
    EXPECT_EQ(Take(), Log_{});
    m_track.SetHold(false);
    Frame();
    Frame();
    EXPECT_FALSE(m_track.IsEnded());
    Frame();
    EXPECT_EQ(Take(), Log_({"log4"}));
    EXPECT_TRUE(m_track.IsEnded());
    EXPECT_FLOAT_EQ(vesk::EventTrackPeek::GetRawTime(m_track), 5.0f / 64.0f);
    Frame();  // an ended track runs nothing
    EXPECT_EQ(Take(), Log_{});
}

TEST_F(EventTrackTest, AWaitingCommandHoldsTheTrackAndKnowsItsFirstCall) {
    Load({Cmd("T_WAIT"_h, 0.0f, 3), Cmd("T_LOG"_h, 0.0f, 9)});
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(Take(), Log_({"first3", "again3", "again3"}));
    EXPECT_EQ(m_track.GetIndex(), 0u);
    EXPECT_FLOAT_EQ(m_track.GetCommandTime(), 2.0f);
    Frame();  // three frames waited: done, and the next command runs in the same frame
    EXPECT_EQ(Take(), Log_({"again3", "log9"}));
    EXPECT_TRUE(m_track.IsEnded());
}

TEST_F(EventTrackTest, SkipRunsEveryRemainingCommandOnceEvenOneThatJumpsBack) {
    Load({Tag("a", 0.0f), Cmd("T_LOG"_h, 0.0f, 1), Cmd("T_WAIT"_h, 100.0f, 5), EventCommand::Make("T_JUMP"_h, 200.0f),
          Cmd("T_LOG"_h, 300.0f, 2)});
    // The jump's second argument names tag "a": once skipped it must not loop back there.
    EventCommand& jump = const_cast<EventCommand&>(*m_track.GetCommand(3));
    jump.Add(varo::ParamValue::Int(7));
    jump.Add(varo::ParamValue::Text("a"));
    Frame();
    EXPECT_EQ(Take(), Log_({"taga", "log1"}));
    m_track.Skip();
    EXPECT_EQ(Take(), Log_({"first5s", "jump7s", "log2s"}));
    EXPECT_TRUE(m_track.IsEnded());
    EXPECT_EQ(m_track.GetCurrent(), nullptr);
}

TEST_F(EventTrackTest, AJumpMovesToTheFirstEqualCommandAndWaitsForTheNextFrame) {
    EventCommand jump = Cmd("T_JUMP"_h, 0.0f, 1);
    jump.Add(varo::ParamValue::Text("b"));
    Load({jump, Cmd("T_LOG"_h, 0.0f, 2), Tag("bb", 0.0f), Tag("b", 0.0f), Cmd("T_LOG"_h, 0.0f, 3)});
    Frame();
    EXPECT_EQ(Take(), Log_({"jump1"}));  // "bb" is not "b"
    EXPECT_EQ(m_track.GetIndex(), 3u);
    Frame();
    EXPECT_EQ(Take(), Log_({"tagb", "log3"}));
    EXPECT_TRUE(m_track.IsEnded());

    // The probe decides: a different count or a missing tag finds nothing, and the track stays.
    EventCommand probe = EventCommand::Make("T_TAG"_h, 0.0f);
    EXPECT_FALSE(m_track.JumpToCommand(probe));
    probe.Add(varo::ParamValue::Text("zz"));
    EXPECT_FALSE(m_track.JumpToCommand(probe));
    EXPECT_TRUE(m_track.IsEnded());
}

TEST_F(EventTrackTest, AFullTrackRefusesMoreAndAnEmptyOneCannotBeMade) {
    EXPECT_FALSE(m_track.Init(kArea, 0));
    EXPECT_FALSE(m_track.IsActive());
    EXPECT_FALSE(m_track.AddCommand(Cmd("T_LOG"_h, 0.0f, 1)));
    ASSERT_TRUE(m_track.Init(kArea, 1));
    EXPECT_TRUE(m_track.AddCommand(Cmd("T_LOG"_h, 0.0f, 1)));
    EXPECT_FALSE(m_track.AddCommand(Cmd("T_LOG"_h, 0.0f, 2)));
    EXPECT_EQ(m_track.GetState(), kEventTrackLoaded);
    m_track.Run(1.0f, 60.0f);  // not started: nothing runs
    EXPECT_EQ(Take(), Log_{});
    m_track.Free();
    EXPECT_EQ(m_track.GetState(), kEventTrackEmpty);
    EXPECT_EQ(m_track.GetCapacity(), 0u);
}

TEST(EventCommandRecords, CorruptCountsAndTypesReadAsNone) {
    EventCommandRecord record{};
    record.commandId = static_cast<int32_t>("T_LOG"_h.value);
    record.time = 4.0f;
    record.params[0].type = EventCommandParam::kInt;
    record.params[1].type = 99;  // a type the data cannot hold
    for (const int32_t count : {-3, 2, 40}) {
        record.paramCount = count;
        const EventCommand command = ToEventCommand(record);
        const uint32_t expected = count < 0 ? 0u : count > 16 ? 16u : static_cast<uint32_t>(count);
        EXPECT_EQ(command.argumentCount, expected) << count;
        EXPECT_FLOAT_EQ(command.startTime, 4.0f);
        if (expected >= 2) { EXPECT_EQ(command.arguments[1].m_type, varo::ParamValue{}.m_type) << count; }
        // Past the count every reader answers its zero.
        EXPECT_EQ(GetEventInt(command, 17), 0);
        EXPECT_EQ(GetEventString(command, 0), nullptr);
        EXPECT_EQ(GetEventNameHash(command, 2), 0u);
    }
}

}  // namespace
}  // namespace vesk

// The phase part: phase numbers, the talk ring and its index, the time of day with its override
// and pending values, the visited maps, and its payload.
#include "game/save/phase_status.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/peek/game/save/phase_status_peek.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

// Checks the phase part through its public state: phase numbers, the ring of recent talks, the
// time of day and the current and previous map. The ring is saved, but the index that answers
// whether a talk is new is not, so RebuildNpcTalkedIndex must follow a load. The index takes its
// memory from area 14, which the fixture installs and the last test leaves out on purpose.
class PhaseStatusTest : public ::testing::Test {
protected:
    varo::test::TestAllocator m_alloc;
    varo::test::AllocatorTableScope m_areas{&m_alloc, {14}};
};

TEST_F(PhaseStatusTest, PhaseNumbersSplitIntoChapterAndSubPhase) {
    CGDDPhaseStatus part;
    // The number is chapter x 10000 + sub-phase, so 30105 gives 3 and 105, and 9999 further down
    // is chapter 0 with sub-phase 9999.
    part.SetNextPhaseNumber(30105);
    EXPECT_EQ(part.m_Parmanent.m_nextPhase.chapter_no, 3);
    EXPECT_EQ(part.m_Parmanent.m_nextPhase.sub_phase_no, 105);
    EXPECT_EQ(part.GetNextPhaseNumber(), 30105u);
    part.SetCurrentPhaseNumber(9999);
    EXPECT_EQ(part.GetCurrentPhaseNumber(), 9999u);
}

TEST_F(PhaseStatusTest, RingRemembersTheLastDistinctTalks) {
    CGDDPhaseStatus part;
    // Id 0 stands for no talk: it is never new, and adding it does not move the write position.
    EXPECT_FALSE(part.IsNpcTalkNew(0));
    part.AddNpcTalked(0);
    EXPECT_EQ(part.m_Parmanent.m_NpcTalkIdArrayIdx, 0);
    // Fills every slot once, id 1 in slot 0, so the write position wraps back to 0.
    for (uint32_t id = 1; id <= kNpcTalkRingSize; ++id) part.AddNpcTalked(id);
    EXPECT_EQ(part.m_Parmanent.m_NpcTalkIdArrayIdx, 0);
    EXPECT_FALSE(part.IsNpcTalkNew(1));
    part.AddNpcTalked(5);  // already held: nothing moves
    EXPECT_EQ(part.m_Parmanent.m_NpcTalkIdArrayIdx, 0);
    part.AddNpcTalked(5000);  // overwrites slot 0, forgetting id 1
    EXPECT_EQ(part.m_Parmanent.m_NpcTalkIdArrayP[0], 5000u);
    EXPECT_TRUE(part.IsNpcTalkNew(1));
    EXPECT_FALSE(part.IsNpcTalkNew(5000));
    // The overwritten id must leave the index when the new one enters, or the index would outgrow
    // the ring.
    EXPECT_EQ(vesk::PhaseStatusPeek::GetTalkedIndex(part).GetCount(), kNpcTalkRingSize);
}

TEST_F(PhaseStatusTest, LoadRoundTripsAndTheIndexIsRebuilt) {
    CGDDPhaseStatus source;
    source.SetCurrentPhaseNumber(20001);
    source.m_Parmanent.m_EnvInfo.m_game_time = 3600.0f;
    source.AddNpcTalked(77);
    source.AddNpcTalked(78);
    std::vector<uint8_t> block(16384);
    uint32_t written = 0;
    ASSERT_TRUE(source.Save(block.data(), 16384, written));
    // The 12 bytes around the payload are the 8-byte header and the 4-byte trailer.
    EXPECT_EQ(written, 8350u + 12u);

    CGDDPhaseStatus target;
    target.AddNpcTalked(99);
    target.ResetPhaseStatus();
    uint32_t used = 0;
    ASSERT_TRUE(target.Load(block.data(), written, used));
    EXPECT_EQ(target.GetCurrentPhaseNumber(), 20001u);
    EXPECT_EQ(target.GetGameTime(), 3600.0f);
    EXPECT_TRUE(target.IsNpcTalkNew(77));  // the index is stale until rebuilt
    target.RebuildNpcTalkedIndex();
    EXPECT_FALSE(target.IsNpcTalkNew(77));
    EXPECT_FALSE(target.IsNpcTalkNew(78));
    EXPECT_TRUE(target.IsNpcTalkNew(99));

    // A damaged write position is read within the ring.
    target.m_Parmanent.m_NpcTalkIdArrayIdx = 0xFFFF;
    // 0xFFFF is 65535 = 31 x 2048 + 2047, so the talk lands in slot 2047, the last one, and the
    // position wraps to 0.
    target.AddNpcTalked(123);
    EXPECT_EQ(target.m_Parmanent.m_NpcTalkIdArrayP[2047], 123u);
    EXPECT_EQ(target.m_Parmanent.m_NpcTalkIdArrayIdx, 0);
}

TEST_F(PhaseStatusTest, OverrideAndPendingTimesOfDay) {
    CGDDPhaseStatus part;
    part.SetGameTime(100.0f);
    EXPECT_EQ(part.GetGameTime(), 100.0f);
    part.m_timeOverride = 500.0f;
    // While an override is set, a new time replaces the override and not the stored time, so the
    // stored 100 shows again once the override is removed.
    part.SetGameTime(600.0f);
    EXPECT_EQ(part.GetGameTime(), 600.0f);
    part.m_timeOverride = kGameTimeNone;
    EXPECT_EQ(part.GetGameTime(), 100.0f);

    part.ApplyPendingGameTime();  // nothing pending: nothing changes
    EXPECT_EQ(part.GetGameTime(), 100.0f);
    part.m_pendingTime = 7200.0f;
    part.m_pendingOverride = 60.0f;
    // Each pending value goes to its own place, the stored time and the override, and is then
    // emptied so that a second call would not apply it again.
    part.ApplyPendingGameTime();
    EXPECT_EQ(part.m_Parmanent.m_EnvInfo.m_game_time, 7200.0f);
    EXPECT_EQ(part.GetGameTime(), 60.0f);
    EXPECT_EQ(part.m_pendingTime, kGameTimeNone);
    EXPECT_EQ(part.m_pendingOverride, kGameTimeNone);
}

TEST_F(PhaseStatusTest, VisitedMapsKeepThePreviousOne) {
    CGDDPhaseStatus part;
    part.SetCurrentMap(11, 1);
    // The map that was current becomes the previous one, and lookups search both.
    part.SetCurrentMap(22, 2);
    ASSERT_NE(part.FindVisitedMap(11), nullptr);
    EXPECT_EQ(part.FindVisitedMap(11)->mapKind, 1);
    EXPECT_EQ(part.FindVisitedMap(22)->mapKind, 2);
    EXPECT_EQ(part.FindVisitedMap(33), nullptr);
    part.ClearPreviousMap();
    EXPECT_EQ(part.FindVisitedMap(11), nullptr);
    part.ResetPhaseStatus();
    EXPECT_EQ(part.m_timeOverride, kGameTimeNone);
    EXPECT_EQ(part.m_currentMap.mapId, 0u);
}

TEST(PhaseStatusNoMemoryTest, WithoutAnIndexEveryTalkIsNew) {
    CGDDPhaseStatus part(14);  // no area 14 installed
    part.AddNpcTalked(5);
    // The ring is part of the object and is still written; only the index is absent, so id 5 is
    // stored and yet reported as new.
    EXPECT_EQ(part.m_Parmanent.m_NpcTalkIdArrayP[0], 5u);
    EXPECT_TRUE(part.IsNpcTalkNew(5));
    part.RebuildNpcTalkedIndex();
}

}  // namespace
}  // namespace vesk

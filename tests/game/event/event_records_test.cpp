// The event player's record lists: an object name that fills its whole array (no terminator) is
// kept, a longer one is refused; a move record's reset state counts as
// ended until a command starts it, in a free slot too; the lists refuse the record past their
// capacity and keep what they hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/foundation/hash.h"
#include "game/event/event_moves.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/event/event_records.h"
#include "game/event/event_talk_chara.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

class EventRecords : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_player.Init()); }
    void TearDown() override { m_player.Term(); }

    varo::test::TestAllocator m_alloc;
    varo::test::AllocatorTableScope m_scope{&m_alloc, {kEventAreaId, 36}};
    CEventPlayer m_player;
};

TEST_F(EventRecords, ANameOfSixtyFourCharactersIsKeptWithoutTerminatorAndALongerOneIsRefused) {
    const std::string full(kEventObjectNameSize, 'n');
    const uint32_t handle = RegisterEventObject(m_player, full.c_str(), kEventObjectChara, 0x1234, 1);
    ASSERT_NE(handle, 0u);
    const EvObjInfo* info = GetEventObject(m_player, handle);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name[kEventObjectNameSize - 1], 'n');  // the array is full: no terminator
    EXPECT_EQ(std::string(info->name, strnlen(info->name, kEventObjectNameSize)), full);
    EXPECT_EQ(info->nameHash, varo::CalcNameHash(full.c_str()));
    EXPECT_EQ(info->target, 0x1234u);
    EXPECT_EQ(info->handle >> 16, kEventObjectChara);

    const std::string longer(kEventObjectNameSize + 1, 'm');
    EXPECT_EQ(RegisterEventObject(m_player, longer.c_str(), kEventObjectChara, 1, 0), 0u);
    // A short name keeps the rest of its array zero and reads back as itself.
    const uint32_t shortHandle = RegisterEventObject(m_player, "chara_a", kEventObjectMap, 7, 0);
    ASSERT_NE(shortHandle, 0u);
    EXPECT_STREQ(GetEventObject(m_player, shortHandle)->name, "chara_a");
    EXPECT_EQ(RegisterEventObject(m_player, "chara_a", kEventObjectMap, 8, 0), 0u);  // a duplicate
}

TEST_F(EventRecords, AResetMoveCountsAsEndedUntilACommandStartsIt) {
    EV_MOVE_INFO move;
    move.kind = kEventMoveObjectPosition;
    move.interp.Init(0, 2.0f, 0.0f);
    InitEventMove(move);
    EXPECT_EQ(move.kind, 0u);
    EXPECT_EQ(move.interp.progress, 0xFFFF);
    EXPECT_FLOAT_EQ(move.interp.duration, 0.0f);
    EXPECT_FLOAT_EQ(move.interp.parameter, 2.0f);
    EXPECT_FALSE(move.interp.IsBusy());
    EXPECT_FLOAT_EQ(move.transform[1][1], 1.0f);
    EXPECT_FLOAT_EQ(move.transform[1][3], 0.0f);

    // A record freed by the list is in the same state.
    EventMoveList& moves = m_player.GetMoves();
    EV_MOVE_INFO started;
    started.kind = kEventMoveObjectPosition;
    started.target = 5;
    started.interp.Init(0, 1.0f, 0.0f);
    ASSERT_TRUE(AddEventMove(m_player, started));
    EV_MOVE_INFO* listed = moves.FindByKey(EV_MOVE_INFO::MakeKey(kEventMoveObjectPosition, 5));
    ASSERT_NE(listed, nullptr);
    EXPECT_TRUE(listed->interp.IsBusy());
    ASSERT_TRUE(RemoveEventMoves(m_player, 5, kEventMoveObjectPosition));
    EXPECT_EQ(listed->interp.progress, 0xFFFF);
    EXPECT_EQ(moves.FindByKey(EV_MOVE_INFO::MakeKey(kEventMoveObjectPosition, 5)), nullptr);
}

TEST_F(EventRecords, FullListsRefuseTheNextRecordAndKeepTheirs) {
    for (uint32_t i = 0; i < kEventMoveCapacity; ++i) {
        EV_MOVE_INFO move;
        move.kind = kEventMoveObjectRotation;
        move.target = i + 1;
        ASSERT_TRUE(AddEventMove(m_player, move)) << i;
    }
    EV_MOVE_INFO extra;
    extra.kind = kEventMoveObjectRotation;
    extra.target = 1000;
    EXPECT_FALSE(AddEventMove(m_player, extra));  // the 161st
    EXPECT_NE(m_player.GetMoves().FindByKey(EV_MOVE_INFO::MakeKey(kEventMoveObjectRotation, 1)), nullptr);

    EV_TALK_MOTION_REQUEST request;
    for (uint32_t i = 0; i < kTalkCharaCapacity; ++i) ASSERT_TRUE(TalkChara::SetLayer(m_player, i + 1, 0, request)) << i;
    EXPECT_FALSE(TalkChara::SetLayer(m_player, 99, 0, request));  // the 17th character
    EXPECT_TRUE(TalkChara::SetLayer(m_player, 3, 1, request));  // one already listed still takes layers
    EXPECT_EQ(m_player.GetTalkCharas().GetCount(), kTalkCharaCapacity);
    EXPECT_FALSE(m_player.GetTalkCharas().RemoveByKey(99));  // not listed: nothing
    EXPECT_EQ(m_player.GetTalkCharas().GetCount(), kTalkCharaCapacity);
}

}  // namespace
}  // namespace vesk

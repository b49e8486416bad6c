// A funya squad taken over by an event: "CMND_EV_ASSIGN_CHARA" with source 5 and squad number a
// takes the game character of the leading funya of the party's squad a; an empty squad, a number
// outside 0..4 and a field without funya refuse.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/data/events/event_data_config.h"
#include "game/event/event_command.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/funya/funya_chara.h"
#include "game/funya/funya_units.h"
#include "tests/game/funya/funya_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Runs each test with its own event player installed as the global one, so a dispatched command
// acts on `player` and its objects can be looked up there afterwards.
class FunyaEventAssign : public test::FunyaFixture {
protected:
    void SetUp() override {
        FunyaFixture::SetUp();
        // Kept so that TearDown can put back whatever player was installed before.
        previousPlayer = GetEventPlayer();
        SetEventPlayer(&player);
        ASSERT_TRUE(player.Init());
        player.GetCurrentPart().environment = &environment;
    }
    void TearDown() override {
        // The part only borrows the fixture's record, so the pointer is dropped before the player
        // is terminated.
        player.GetCurrentPart().environment = nullptr;
        player.Term();
        SetEventPlayer(previousPlayer);
        FunyaFixture::TearDown();
    }
    // Parameters are read by position: object name, "funya", source 5, a 0, then the squad number.
    // Returns the dispatch result.
    static uint8_t Assign(const char* name, int32_t squad) {
        EventCommand command = EventCommand::Make("CMND_EV_ASSIGN_CHARA"_h, 0.0f);
        command.Add(varo::ParamValue::Text(name));
        command.Add(varo::ParamValue::Text("funya"));
        command.Add(varo::ParamValue::Int(5));
        command.Add(varo::ParamValue::Int(0));
        command.Add(varo::ParamValue::Int(squad));
        return DispatchEventCommands(command, nullptr, 0);
    }
    // The world's areas and the event player's.
    varo::test::AllocatorTableScope eventAreas{&alloc, {3, 6, 7, 8, 14, 35, 36}};
    EventEnvRecord environment{};
    // Declared after the allocator areas and the environment record, so it is destroyed before
    // both.
    CEventPlayer player;
    CEventPlayer* previousPlayer = nullptr;
};

TEST_F(FunyaEventAssign, TheLeadingFunyaOfThePartysSquadIsTakenOver) {
    const CharaHandle squad = PlaceSquad(1, 2);
    funya->UpdatePartyFunyaSquads(false);
    int32_t index = -1;
    // The command takes an index into `work.squads`, so it is searched for by leader handle
    // instead of being derived from slot 1. Without the non-zero test, a missing leader would
    // match an empty entry.
    for (int32_t i = 0; i < 5; ++i) {
        if (Party().work.squads[i].unitHandle == LeaderOf(squad) && LeaderOf(squad) != 0) index = i;
    }
    ASSERT_GE(index, 0);
    const FUNYA_UNIT* leader = GetFunyaUnit(LeaderOf(squad));
    ASSERT_NE(leader, nullptr);
    const FUNYA_CHARA* chara = funya->GetCharaManager().GetChara(leader->charaHandle);
    ASSERT_NE(chara, nullptr);
    // A zero handle here would let the target comparison below pass without a real character.
    ASSERT_NE(chara->m_charaHandle, 0u);

    ASSERT_EQ(Assign("fny", index), kEventResultDone);
    const EvObjInfo* info = FindEventObjectByKey(player, "fny"_h);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->target, chara->m_charaHandle);
    EXPECT_EQ(info->assigned, 1);
    // -1 and 5 lie just outside the range; the third number is a valid index left empty, as only
    // one squad was placed: 1 if the squad sits at 0, otherwise 0.
    for (const int32_t bad : {-1, 5, index == 0 ? 1 : 0}) EXPECT_EQ(Assign("none", bad), kEventResultRefused) << bad;
    // A refused command must not leave an object registered under its name.
    EXPECT_EQ(FindEventObjectByKey(player, "none"_h), nullptr);
}

}  // namespace
}  // namespace vesk

// The kingdom sequence commands: recruiting (a resident of the rank given or the command's own
// default, at most once, refused for a character who cannot live in the kingdom) and the current
// talk's NPC marked on the map's temporary flags; the kingdom left by a jump to its gate map.
#include <gtest/gtest.h>

#include <utility>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/menu/game_screens.h"
#include "game/menu/kingdom/menu_kingdom.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_access.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/access/party_phase_operations.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/play_data.h"
#include "game/world/scene_state_trg.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/peek/game/menu/lua_menu_object_peek.h"
#include "tests/support/peek/game/world/game_world_peek.h"

namespace vesk {
namespace {

using test::SeqInt;
using varo::operator""_h;
namespace sc = seq_cmd;

class SeqKingdomCommandsTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        test::FieldWorldFixture::SetUp();
        for (uint32_t id = 1; id <= 3; ++id) {
            test::KingdomPerson p;
            p.paramId = id;
            p.people = id != 3;  // 3 cannot live in the kingdom
            tables.AddPerson(p);
        }
        tables.AddBoxRow(500, 0);
        tables.Install();
    }
    uint8_t RankOf(uint32_t paramId) {
        const KINGDOM_CHARA_DATA_P* resident = FindResidentByParamId(paramId);
        return resident != nullptr ? resident->rank : 0xFF;
    }
    test::KingdomTables tables{root};
    test::SeqCommandHarness seq;
};

TEST_F(SeqKingdomCommandsTest, RecruitsBecomeResidentsOfTheirRankOnce) {
    struct Case {
        const char* name;
        varo::SequenceCommandFn command;
        std::vector<varo::ExprValue> args;
        bool taken;
        uint8_t rank;
    };
    const Case cases[] = {
        {"10401 default rank", sc::RecruitCharaCmd, {SeqInt(1)}, true, 0},
        {"10401 again", sc::RecruitCharaCmd, {SeqInt(1), SeqInt(2)}, false, 0},
        {"10450 default rank", sc::RecruitCharaKingdomCmd, {SeqInt(2)}, true, 1},
        {"no kingdom entry", sc::RecruitCharaKingdomCmd, {SeqInt(3), SeqInt(2), SeqInt(4)}, false, 0xFF},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(seq.Call(c.command, c.args), sc::kSeqCommandDone) << c.name;
        EXPECT_EQ(seq.result.m_kind, varo::kExprUnsigned) << c.name;
        EXPECT_EQ(seq.result.ToUnsigned() != 0, c.taken) << c.name;
        EXPECT_EQ(RankOf(c.args[0].ToUnsigned()), c.rank) << c.name;
    }
    EXPECT_EQ(seq.Call(sc::RecruitCharaCmd, {}), sc::kSeqCommandNotHandled);
}

TEST_F(SeqKingdomCommandsTest, TheCurrentTalksNpcIsMarkedOnTheMapsTemporaryFlags) {
    root.SetFlags(GameDataSlot::MapFlagConfig, kFlagListTempMapBit, {{"npc_baker", 4}});
    const uint32_t baker = "npc_baker"_h;
    EXPECT_EQ(seq.Run(sc::MarkTalkNpcFlagCmd, {}), 1);  // no talk: nothing
    EXPECT_FALSE(GetTempMapBitFlag(&baker));
    npcs->SetTalkNpc(baker);
    EXPECT_EQ(seq.Run(sc::MarkTalkNpcFlagCmd, {}), 1);
    EXPECT_TRUE(GetTempMapBitFlag(&baker));
}

// The treasury stock a sequence adds to stays within 0 and the capacity of the box's level.
TEST_F(SeqKingdomCommandsTest, TheTreasuryStockStaysWithinZeroAndTheBoxCapacity) {
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    ASSERT_NE(kingdom, nullptr);
    kingdom->m_Parmanent.m_KGBoxLevel = 1;
    kingdom->m_Parmanent.m_kgStock = 0;
    const std::pair<int32_t, uint32_t> cases[] = {{300, 300}, {300, 500}, {-200, 300}, {-600, 0}};
    for (const auto& [amount, stock] : cases) {
        EXPECT_EQ(seq.Run(sc::AddKingdomPointStockCmd, {SeqInt(amount)}), 1) << amount;
        EXPECT_EQ(GetKgStock(), stock) << amount;
    }
    EXPECT_EQ(seq.Call(sc::AddKingdomPointStockCmd, {}), sc::kSeqCommandNotHandled);
}

// The kingdom screen and its list screen marked by the sequence, closed (1) while no camera
// flight holds them, and 0 once the kingdom screen is gone.
TEST_F(SeqKingdomCommandsTest, TheKingdomScreensAreMarkedThenClosed) {
    EXPECT_EQ(seq.Run(sc::MarkKingdomMenuCmd, {}), 1);  // not open: nothing to mark
    EXPECT_EQ(seq.Run(sc::CloseKingdomMenuCmd, {}), 0);
    EXPECT_FALSE(seq.Empty());
    ASSERT_TRUE(OpenMenuScreen(CMenuKingdom::kName, 0));
    ASSERT_TRUE(OpenMenuScreen(CMenuKingdomPeople::kName, 0));
    auto screen = [](uint32_t id) { return dynamic_cast<CLuaMenuObject*>(varo::GetMenuObject(id)); };
    ASSERT_NE(screen(CMenuKingdom::kName), nullptr);
    ASSERT_NE(screen(CMenuKingdomPeople::kName), nullptr);

    EXPECT_EQ(seq.Run(sc::MarkKingdomMenuCmd, {}), 1);
    EXPECT_TRUE(vesk::LuaMenuObjectPeek::IsRequestMarked(*screen(CMenuKingdom::kName)));
    EXPECT_FALSE(vesk::LuaMenuObjectPeek::IsRequestMarked(*screen(CMenuKingdomPeople::kName)));

    EXPECT_EQ(seq.Run(sc::CloseKingdomMenuCmd, {}), 1);
    EXPECT_FALSE(IsMenuScreenOpen(CMenuKingdom::kName));
    EXPECT_FALSE(IsMenuScreenOpen(CMenuKingdomPeople::kName));
    EXPECT_TRUE(IsMenuScreenOpen("talk_icon"_h));  // the other screens stay
    EXPECT_EQ(seq.Run(sc::CloseKingdomMenuCmd, {}), 0);
}

// 10452: the exit request with its jump byte; a jump counts a teleport and asks for the gate map
// "k03" only while the map table has it and no map change waits.
TEST_F(SeqKingdomCommandsTest, TheKingdomIsLeftByAJumpToItsGateMap) {
    CScnStateTrg& scenes = GetScnStateTrg();
    scenes.ResetSceneRequests();
    uint32_t& teleports = GetPlayData()->m_Permanent.m_teleportNum;
    teleports = 4;
    EXPECT_EQ(seq.Run(sc::RequestKingdomExitCmd, {}), 1);
    EXPECT_EQ(vesk::ScnGameWorldPeek::GetKingdomExitRequest(*world), 1);
    EXPECT_EQ(vesk::ScnGameWorldPeek::GetKingdomExitJump(*world), 0);
    EXPECT_FALSE(world->IsReturnKingdomRoomEnabled());  // staying: no return to the room
    EXPECT_EQ(teleports, 4u);
    EXPECT_EQ(scenes.m_mapJump.state, 0);

    EXPECT_EQ(seq.Run(sc::RequestKingdomExitCmd, {SeqInt(1)}), 1);  // no gate map in the table
    EXPECT_EQ(vesk::ScnGameWorldPeek::GetKingdomExitJump(*world), 1);
    // The jump is what enables the kingdom room's return, the flag its script command reports.
    EXPECT_TRUE(world->IsReturnKingdomRoomEnabled());
    EXPECT_EQ(teleports, 5u);
    EXPECT_EQ(scenes.m_mapJump.state, 0);

    SetWorldMap("k03"_h, 0);
    EXPECT_EQ(seq.Run(sc::RequestKingdomExitCmd, {SeqInt(1)}), 1);
    EXPECT_EQ(scenes.m_mapJump.state, kRequestWaiting);
    EXPECT_EQ(scenes.m_mapJump.destinationMap, "k03"_h);
    EXPECT_EQ(teleports, 6u);
    // A change already waiting is left alone.
    scenes.m_mapJump.destinationMap = "k01"_h;
    EXPECT_EQ(seq.Run(sc::RequestKingdomExitCmd, {SeqInt(1)}), 1);
    EXPECT_EQ(scenes.m_mapJump.destinationMap, "k01"_h);
    EXPECT_EQ(seq.Run(sc::RequestKingdomExitCmd, {SeqInt(0)}), 1);
    EXPECT_FALSE(world->IsReturnKingdomRoomEnabled());
    scenes.ResetSceneRequests();
    teleports = 0;
}

}  // namespace
}  // namespace vesk

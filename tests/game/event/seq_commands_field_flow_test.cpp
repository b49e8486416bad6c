// The field flow sequence commands: reservations and their handles, the external talk and
// selection values (plain numbers only, the trigger falling back to the text id), the menu type,
// menus that are not there, talker names that are not there, and the leader's handle by index.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/command/sequence/seq_command_services.h"
#include "game/event/event_player.h"
#include "game/object/property_values.h"
#include "game/save/flags/funya_ctrl_flags.h"
#include "game/world/event_request_queue.h"
#include "game/world/objects/map_object.h"
#include "game/world/scene_state_trg.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/peek/game/world/game_world_peek.h"

namespace vesk {
namespace {

using test::SeqFloat;
using test::SeqInt;
using test::SeqRef;
using test::SeqText;
using test::SeqUInt;
using varo::operator""_h;
namespace sc = seq_cmd;

class SeqFieldFlowCommandsTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        test::FieldWorldFixture::SetUp();
        ASSERT_TRUE(PropertyValues::Create(8));
    }
    void TearDown() override {
        PropertyValues::Release();
        test::FieldWorldFixture::TearDown();
    }
    test::SeqCommandHarness seq;
};

TEST_F(SeqFieldFlowCommandsTest, ExternalWindowValuesAreStoredAsPlainNumbers) {
    struct Case {
        varo::SequenceCommandFn command;
        uint32_t textKey;
        uint32_t triggerKey;
    };
    for (const Case& c : {Case{sc::SetExternalTalkCmd, "exTalkRun_textId"_h, "exTalkRun_triggerId"_h},
                          Case{sc::SetExternalSelectCmd, "exSysSel_textId"_h, "exSysSel_triggerId"_h}}) {
        EXPECT_EQ(seq.Run(c.command, {SeqInt(1200)}), 1);
        EXPECT_EQ(PropertyValues::GetInt(c.textKey, -1), 1200);
        EXPECT_EQ(PropertyValues::GetInt(c.triggerKey, -1), 1200);  // falls back to the text id
        EXPECT_EQ(PropertyValues::Get(c.textKey)->m_value.m_type, varo::kParamUInt);
        EXPECT_EQ(seq.Run(c.command, {SeqFloat(7.9f), SeqUInt(9)}), 1);
        EXPECT_EQ(PropertyValues::GetInt(c.textKey, -1), 7);
        EXPECT_EQ(PropertyValues::GetInt(c.triggerKey, -1), 9);
        // A text id given as text counts as 0 for both.
        EXPECT_EQ(seq.Run(c.command, {SeqText("talk")}), 1);
        EXPECT_EQ(PropertyValues::GetInt(c.textKey, -1), 0);
        EXPECT_EQ(PropertyValues::GetInt(c.triggerKey, -1), 0);
        EXPECT_EQ(seq.Call(c.command, {}), sc::kSeqCommandNotHandled);
    }
    EXPECT_EQ(seq.Run(sc::SetMenuTypeCmd, {SeqText("shop")}), 1);
    EXPECT_EQ(static_cast<uint32_t>(PropertyValues::GetInt("MenuType"_h)), "shop"_h);
    EXPECT_EQ(seq.Call(sc::SetMenuTypeCmd, {}), sc::kSeqCommandNotHandled);
}

TEST_F(SeqFieldFlowCommandsTest, ReservationsAnswerWithTheirHandles) {
    const int32_t l0 = test::SeqCommandHarness::kLocal0;
    // An event id without a record reserves nothing and stores 0 into the reference.
    seq.Local(0)->SetInt(5);
    seq.Call(sc::ReserveEventCmd, {SeqText("no_event"), SeqRef(l0)});
    EXPECT_EQ(seq.result.m_kind, varo::kExprUnsigned);
    EXPECT_EQ(seq.result.ToUnsigned(), 0u);
    EXPECT_EQ(seq.Local(0)->ToInt(), 0);
    seq.Call(sc::ReserveEventCmd, {SeqText("no_event"), SeqRef(l0), SeqText("b"), SeqText("c")});
    EXPECT_EQ(seq.result.ToUnsigned(), 0u);
    EXPECT_EQ(seq.Call(sc::ReserveEventCmd, {}), sc::kSeqCommandNotHandled);

    // A queued request is reserved until it leaves the queue; stale and foreign handles are not.
    const uint32_t handle = world->GetEventRequests().Add("ev"_h, kEventRequestTalk, kEventRequestQueued, 0);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(seq.Run(sc::IsEventReservedCmd, {SeqUInt(handle)}), 1);
    EXPECT_EQ(seq.Run(sc::IsEventReservedCmd, {SeqUInt(handle + 0x10000u)}), 0);
    EXPECT_EQ(seq.Run(sc::IsEventReservedCmd, {SeqUInt(9)}), 0);
    world->GetEventRequests().Clear();
    EXPECT_EQ(seq.Run(sc::IsEventReservedCmd, {SeqUInt(handle)}), 0);
    EXPECT_FALSE(seq.Empty());
}

TEST_F(SeqFieldFlowCommandsTest, LeaderMenusAndNamesAnswerWhatIsThere) {
    ASSERT_NE(player, 0u);
    seq.Call(sc::GetLeaderHandleCmd, {SeqInt(0)});
    EXPECT_EQ(seq.result.m_kind, varo::kExprUnsigned);
    EXPECT_EQ(seq.result.ToUnsigned(), player);
    EXPECT_EQ(seq.Run(sc::GetLeaderHandleCmd, {SeqInt(1)}), 0);
    EXPECT_EQ(seq.Run(sc::GetLeaderHandleCmd, {}), 0);
    EXPECT_FALSE(seq.Empty());

    // The talk icon screen is open in this world; a menu nobody opened is not.
    EXPECT_EQ(seq.Run(sc::IsMenuRegisteredCmd, {SeqText("talk_icon")}), 1);
    EXPECT_EQ(seq.Run(sc::IsMenuRegisteredCmd, {SeqText("nothing")}), 0);
    EXPECT_EQ(seq.Run(sc::SetMenuLayerOpenCmd, {SeqText("nothing"), SeqText("layer"), SeqInt(1)}), 1);
    EXPECT_EQ(seq.Call(sc::SetMenuLayerOpenCmd, {SeqText("nothing"), SeqText("layer")}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(seq.Call(sc::OpenNamedMenuCmd, {}), sc::kSeqCommandNotHandled);

    // A talker no table names: an empty text.
    EXPECT_EQ(seq.Call(sc::GetTalkerNameCmd, {SeqText("nobody")}), sc::kSeqCommandDone);
    EXPECT_STREQ(seq.result.GetString(&seq.frame), "");
    EXPECT_EQ(seq.Call(sc::GetTalkerNameCmd, {}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(seq.Run(sc::UpdateCtrlFlagsCmd, {}), 1);

    // An inventory within its capacity asks for no item selection.
    const MENU_SCENE_REQUEST before = GetScnStateTrg().m_menu;
    EXPECT_EQ(seq.Run(sc::CheckInventoryOverflowCmd, {}), 1);
    EXPECT_EQ(GetScnStateTrg().m_menu.state, before.state);
    EXPECT_EQ(GetScnStateTrg().m_menu.words[1], before.words[1]);
}

uint32_t g_flowJumpId = 0;

TEST_F(SeqFieldFlowCommandsTest, TheDestinationJumpGoesToTheScenesWithTheWorld) {
    SeqSceneServices services;
    services.requestMapJumpById = [](uint32_t id) {
        g_flowJumpId = id;
        return true;
    };
    const SeqSceneServices previous = SetSeqSceneServices(services);
    g_flowJumpId = 0;
    EXPECT_EQ(seq.Run(sc::RequestMapJumpToDestinationCmd, {SeqText("jump_a")}), 1);
    EXPECT_EQ(g_flowJumpId, "jump_a"_h);
    EXPECT_EQ(seq.Call(sc::RequestMapJumpToDestinationCmd, {}), sc::kSeqCommandNotHandled);
    SetScnGameWorld(nullptr);
    g_flowJumpId = 0;
    EXPECT_EQ(seq.Run(sc::RequestMapJumpToDestinationCmd, {SeqText("jump_a")}), 0);
    EXPECT_FALSE(seq.Empty());
    EXPECT_EQ(g_flowJumpId, 0u);
    SetScnGameWorld(world.get());
    SetSeqSceneServices(previous);
}

struct EncounterCall {
    uint32_t placement = 0, battleMap = 0;
    bool recordReturn = false, useGivenPlace = false;
    float place[4] = {};
    int calls = 0;
};
EncounterCall g_flowEncounter;

// 10001: the place counts only with the use flag and 8 arguments (the facing in radians); with
// fewer it is the origin facing 0. The scenes' answer is the result.
TEST_F(SeqFieldFlowCommandsTest, AnEncounterBattleGivesItsPlaceOnlyWithAllEightArguments) {
    SeqSceneServices services;
    services.requestEncounterBattle = [](uint32_t placement, uint32_t battleMap, bool recordReturn, bool useGivenPlace,
                                         const float (&place)[4]) {
        g_flowEncounter.placement = placement;
        g_flowEncounter.battleMap = battleMap;
        g_flowEncounter.recordReturn = recordReturn;
        g_flowEncounter.useGivenPlace = useGivenPlace;
        for (int i = 0; i < 4; ++i) g_flowEncounter.place[i] = place[i];
        return ++g_flowEncounter.calls == 1;
    };
    const SeqSceneServices previous = SetSeqSceneServices(services);
    g_flowEncounter = EncounterCall{};
    EXPECT_EQ(seq.Run(sc::RequestEncounterBattleCmd, {SeqText("placement"), SeqText("b02"), SeqInt(1), SeqInt(1),
                                                      SeqFloat(1.0f), SeqFloat(2.0f), SeqFloat(3.0f), SeqFloat(90.0f)}),
              1);
    EXPECT_EQ(g_flowEncounter.placement, "placement"_h);
    EXPECT_EQ(g_flowEncounter.battleMap, "b02"_h);
    EXPECT_TRUE(g_flowEncounter.recordReturn);
    EXPECT_TRUE(g_flowEncounter.useGivenPlace);
    EXPECT_FLOAT_EQ(g_flowEncounter.place[2], 3.0f);
    EXPECT_NEAR(g_flowEncounter.place[3], 1.5707963f, 1e-6f);
    // Seven arguments: the place is the origin; the scenes refuse this time.
    EXPECT_EQ(seq.Run(sc::RequestEncounterBattleCmd, {SeqText("placement"), SeqInt(0), SeqInt(1), SeqInt(1),
                                                      SeqFloat(1.0f), SeqFloat(2.0f), SeqFloat(3.0f)}),
              0);
    EXPECT_FALSE(seq.Empty());
    for (float v : g_flowEncounter.place) EXPECT_FLOAT_EQ(v, 0.0f);
    EXPECT_EQ(g_flowEncounter.battleMap, 0u);
    // Only the placement: no return, no place.
    seq.Run(sc::RequestEncounterBattleCmd, {SeqText("placement")});
    EXPECT_FALSE(g_flowEncounter.recordReturn);
    EXPECT_FALSE(g_flowEncounter.useGivenPlace);
    EXPECT_EQ(seq.Call(sc::RequestEncounterBattleCmd, {}), sc::kSeqCommandNotHandled);
    SetSeqSceneServices(SeqSceneServices{});
    EXPECT_EQ(seq.Run(sc::RequestEncounterBattleCmd, {SeqText("placement")}), 0);
    SetSeqSceneServices(previous);
}

// 10020: the kingdom's menu request is taken while no menu request waits; the laboratory's
// carries its flag.
TEST_F(SeqFieldFlowCommandsTest, TheKingdomMenuIsRequestedOnceWhileNoneWaits) {
    CScnStateTrg& scenes = GetScnStateTrg();
    scenes.ResetSceneRequests();
    EXPECT_EQ(seq.Run(sc::RequestKingdomMenuCmd, {SeqText("kingdom_laboratory"), SeqText("screen"), SeqInt(0),
                                                  SeqText("back"), SeqInt(3)}),
              1);
    EXPECT_EQ(scenes.m_menu.state, kRequestWaiting);
    EXPECT_EQ(scenes.m_menu.words[0], "kingdom_laboratory"_h);
    EXPECT_EQ(scenes.m_menu.words[1], "screen"_h);
    EXPECT_EQ(scenes.m_menu.words[3], "back"_h);
    EXPECT_EQ(scenes.m_menu.words[5], 3u);
    EXPECT_EQ(scenes.m_menu.words[6], 1u);
    EXPECT_EQ(seq.Run(sc::RequestKingdomMenuCmd, {SeqText("kingdom_shop")}), 0);  // one waits already
    EXPECT_FALSE(seq.Empty());
    EXPECT_EQ(scenes.m_menu.words[0], "kingdom_laboratory"_h);
    scenes.ResetSceneRequests();
    EXPECT_EQ(seq.Run(sc::RequestKingdomMenuCmd, {SeqText("kingdom_shop")}), 1);
    EXPECT_EQ(scenes.m_menu.words[6], 0u);
    EXPECT_EQ(scenes.m_menu.words[1], 0u);
    EXPECT_EQ(seq.Call(sc::RequestKingdomMenuCmd, {}), sc::kSeqCommandNotHandled);
    scenes.ResetSceneRequests();
}

// What a sequence leaves for the end of the running event is kept on the event player: the
// camera turn (A, B) in radians, the leader's place with its yaw and the party flag (true unless
// given).
TEST_F(SeqFieldFlowCommandsTest, TheEventsEndTurnAndPlaceAreKeptForIt) {
    EVENT_END_REQUESTS& end = GetEventPlayer()->GetEndRequests();
    end = EVENT_END_REQUESTS{};
    EXPECT_EQ(seq.Call(sc::SetEventEndCameraTurnCmd, {}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(end.turnSet, 0);
    EXPECT_EQ(seq.Run(sc::SetEventEndCameraTurnCmd, {SeqFloat(90.0f)}), 1);
    EXPECT_EQ(end.turnSet, 1);
    EXPECT_FLOAT_EQ(end.turn[0], 0.0f);
    EXPECT_FLOAT_EQ(end.turn[1], 1.5707963f);
    EXPECT_EQ(seq.Call(sc::SetEventEndPlayerPlaceCmd, {SeqFloat(1.0f), SeqFloat(2.0f)}), sc::kSeqCommandNotHandled);
    EXPECT_EQ(end.placeSet, 0);
    struct Case {
        std::vector<varo::ExprValue> args;
        float yaw;
        uint8_t party;
    };
    const Case cases[] = {
        {{SeqFloat(1.0f), SeqFloat(2.0f), SeqFloat(3.0f)}, 0.0f, 1},
        {{SeqFloat(1.0f), SeqFloat(2.0f), SeqFloat(3.0f), SeqFloat(180.0f), SeqInt(0)}, 3.1415927f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(seq.Run(sc::SetEventEndPlayerPlaceCmd, c.args), 1);
        EXPECT_EQ(end.placeSet, 1);
        EXPECT_FLOAT_EQ(end.place[2], 3.0f);
        EXPECT_FLOAT_EQ(end.place[3], c.yaw);
        EXPECT_EQ(end.placeParty, c.party);
    }
    end = EVENT_END_REQUESTS{};
}

TEST_F(SeqFieldFlowCommandsTest, APlacementGivesALiveCharacterAPendingWarp) {
    MapObject& leader = Object(player);
    leader.placed = 0;
    EXPECT_EQ(seq.Run(sc::PlaceWorldCharaCmd, {SeqUInt(player), SeqFloat(1.0f), SeqFloat(2.0f), SeqFloat(3.0f),
                                               SeqFloat(90.0f), SeqInt(5), SeqInt(0x107)}),
              1);
    EXPECT_EQ(leader.placed, 1);
    EXPECT_FLOAT_EQ(leader.placedPosition.y, 2.0f);
    EXPECT_FLOAT_EQ(leader.placedYaw, 1.5707963f);
    EXPECT_EQ(vesk::ScnGameWorldPeek::GetLeaderPlaceOption(*world),
              0x0705);  // the leader: option A low, option B high
    // A pending cloth check decides the character's cloth reset once.
    ASSERT_NE(PropertyValues::Put("ClothResetCheck"_h, 0, varo::ParamValue::Int(1)), false);
    leader.warpClothReset = 0;
    EXPECT_EQ(seq.Run(sc::PlaceWorldCharaCmd, {SeqUInt(player), SeqFloat(0.0f), SeqFloat(0.0f), SeqFloat(0.0f)}), 1);
    EXPECT_EQ(leader.warpClothReset, 1);
    EXPECT_EQ(PropertyValues::Get("ClothResetCheck"_h), nullptr);
    // A stale handle: 0; too few arguments: refused.
    EXPECT_EQ(seq.Run(sc::PlaceWorldCharaCmd, {SeqUInt(player + 0x10000u), SeqFloat(0.0f), SeqFloat(0.0f),
                                               SeqFloat(0.0f)}),
              0);
    EXPECT_FALSE(seq.Empty());
    EXPECT_EQ(seq.Call(sc::PlaceWorldCharaCmd, {SeqUInt(player), SeqFloat(0.0f), SeqFloat(0.0f)}),
              sc::kSeqCommandNotHandled);
    world->SetLeaderPlaceOption(0);
    // The talk face finds the character by handle or name; a model-less one changes nothing.
    EXPECT_EQ(seq.Run(sc::StartCharaTalkFaceCmd, {SeqText("player")}), 1);
    EXPECT_EQ(seq.Run(sc::StartCharaTalkFaceCmd, {SeqUInt(player)}), 1);
    EXPECT_EQ(seq.Call(sc::StartCharaTalkFaceCmd, {}), sc::kSeqCommandNotHandled);
}

TEST_F(SeqFieldFlowCommandsTest, TheArmyBattleReturnPlaceKeepsItsFacingInRadians) {
    CArmyBattleManager& army = GetArmyBattleManager();
    EXPECT_EQ(seq.Run(sc::SetArmyBattleReturnPlaceCmd, {SeqFloat(1.0f), SeqFloat(2.0f), SeqFloat(3.0f), SeqFloat(180.0f)}),
              1);
    EXPECT_EQ(army.m_hasReturnPos, 1);
    EXPECT_FLOAT_EQ(army.m_returnPos[2], 3.0f);
    EXPECT_EQ(army.m_exitYaw, 180.0f * 0.017453292f);  // the single-precision product
    EXPECT_FLOAT_EQ(army.m_exitYaw, 3.1415927f);
    EXPECT_EQ(seq.Call(sc::SetArmyBattleReturnPlaceCmd, {SeqFloat(1.0f), SeqFloat(2.0f), SeqFloat(3.0f)}),
              sc::kSeqCommandNotHandled);
    army.m_hasReturnPos = 0;
    army.m_exitYaw = 0.0f;
    for (float& v : army.m_returnPos) v = 0.0f;
}

}  // namespace
}  // namespace vesk

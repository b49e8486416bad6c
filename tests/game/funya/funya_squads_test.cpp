// The party's funya squads in the world: units made for placed squads and refilled to their
// follower count, released where the map allows no funya or the squad left its slot, a squad
// record that follows its squad to another slot, the saved squad position taken once, the
// summoned squad's disband; and the safety of full tables: a squad left without units is made at
// the next synchronisation, and no follower ever stands outside its squad.
#include <gtest/gtest.h>

#include "game/funya/funya_manager.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/save/access/chara_status_queries.h"
#include "game/system/seam.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/game/funya/funya_fixture.h"

namespace vesk {
namespace {

using FunyaSquadsTest = test::FunyaFixture;

TEST_F(FunyaSquadsTest, PlacedSquadsGetALeaderAndFollowersRefilledToTheirCount) {
    const CharaHandle first = PlaceSquad(1, 3);
    const CharaHandle third = PlaceSquad(3, 0);
    funya->UpdatePartyFunyaSquads(false);
    EXPECT_EQ(UnitsInUse(), 5u);
    const FUNYA_UNIT* leader = GetFunyaUnit(LeaderOf(first));
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->squadChara, first.value);
    EXPECT_EQ(leader->charaBaseId, kSquadBase);
    EXPECT_EQ(leader->hitPoints, 40);
    EXPECT_EQ(leader->ready, 1);
    const FUNYA_CHARA* chara = funya->GetCharaManager().GetChara(leader->charaHandle);
    ASSERT_NE(chara, nullptr);
    EXPECT_EQ(chara->m_large, 1);
    EXPECT_EQ(chara->m_unitHandle, leader->unitHandle);
    EXPECT_TRUE(HasFunyaTask(funya->GetCommandContext(), leader->unitHandle, kFunyaTaskFollow));
    EXPECT_EQ(funya->GetSquad(1)->count, 4);
    EXPECT_EQ(funya->GetSquad(3)->members[0], LeaderOf(third));
    ExpectSquadConsistent(1);
    ExpectSquadConsistent(3);
    for (uint16_t i = 1; i < 4; ++i) EXPECT_EQ(GetFunyaUnit(funya->GetSquad(1)->members[i])->squadChara, 0u);

    funya->UpdatePartyFunyaSquads(false);  // nothing new
    EXPECT_EQ(UnitsInUse(), 5u);
    SetFollowers(first, 4);
    funya->UpdatePartyFunyaSquads(false);
    EXPECT_EQ(UnitsInUse(), 6u);
    EXPECT_EQ(LeaderOf(first), leader->unitHandle);
    SetFollowers(first, 1);  // fewer wanted than present: they stay
    funya->UpdatePartyFunyaSquads(false);
    EXPECT_EQ(UnitsInUse(), 6u);
    ExpectSquadConsistent(1);
}

TEST_F(FunyaSquadsTest, UnitsLeaveWhereTheMapAllowsNoFunyaAndWithASquadTakenOutOfItsSlot) {
    const CharaHandle squad = PlaceSquad(1, 2);
    funya->UpdatePartyFunyaSquads(false);
    const uint32_t charaHandle = GetFunyaUnit(LeaderOf(squad))->charaHandle;
    EnterMap(kTownMap);
    funya->UpdatePartyFunyaSquads(false);
    EXPECT_EQ(UnitsInUse(), 0u);
    EXPECT_EQ(funya->GetCharaManager().GetChara(charaHandle), nullptr);
    ASSERT_NE(Party().FindFunyaSquadWork(squad), nullptr);  // still placed: its entry stays
    EXPECT_EQ(LeaderOf(squad), 0u);
    ExpectSquadConsistent(1);

    EnterMap(kFunyaMap);
    funya->UpdatePartyFunyaSquads(false);
    EXPECT_EQ(UnitsInUse(), 3u);

    Party().RemovePartyFunya(squad);
    funya->UpdatePartyFunyaSquads(false);
    EXPECT_EQ(UnitsInUse(), 0u);
    EXPECT_EQ(Party().FindFunyaSquadWork(squad), nullptr);
    ExpectSquadConsistent(1);
}

TEST_F(FunyaSquadsTest, ASquadMovedToAnotherSlotKeepsItsUnitsAndItsRecordFollows) {
    const CharaHandle squad = PlaceSquad(2, 2);
    funya->UpdatePartyFunyaSquads(false);
    const uint32_t leader = LeaderOf(squad);
    const uint32_t follower = funya->GetSquad(2)->members[1];
    Party().FindPartyFunyaByTeam(2)->teamId = 3;
    funya->UpdatePartyFunyaSquads(false);
    EXPECT_EQ(LeaderOf(squad), leader);
    EXPECT_EQ(funya->GetSquad(3)->members[0], leader);
    EXPECT_EQ(funya->GetSquad(3)->members[1], follower);
    EXPECT_EQ(GetFunyaUnit(follower)->memberHandle, FunyaMemberHandle::Make(1, 3).value);
    EXPECT_EQ(UnitsInUse(), 3u);
    ExpectSquadConsistent(2);
    ExpectSquadConsistent(3);
}

TEST_F(FunyaSquadsTest, ASavedSquadPositionPlacesTheLeaderOnceAndQueuesItsAppearance) {
    const CharaHandle squad = PlaceSquad(1, 0);
    PartyPlacementSlot& saved = Party().work.squadPlacement[2];
    saved.posRot[0] = 1.0f;
    saved.posRot[1] = 2.0f;
    saved.posRot[2] = 3.0f;
    saved.posRot[3] = 0.5f;
    saved.handle = squad;
    funya->UpdatePartyFunyaSquads(true);
    const FUNYA_UNIT* leader = GetFunyaUnit(LeaderOf(squad));
    ASSERT_NE(leader, nullptr);
    const FUNYA_CHARA* chara = funya->GetCharaManager().GetChara(leader->charaHandle);
    EXPECT_FLOAT_EQ(chara->m_pos[2], 3.0f);
    EXPECT_FLOAT_EQ(chara->m_yaw, 0.5f);
    EXPECT_EQ(chara->m_followRequested, 1);
    EXPECT_FALSE(saved.handle);
    ASSERT_EQ(funya->GetRequests().GetCount(), 1u);
    const FUNYA_REQUEST_ENTRY& appear = funya->GetRequests().At(0);
    EXPECT_EQ(appear.kind, kFunyaRequestAppear);
    EXPECT_EQ(appear.unitHandle, leader->unitHandle);
    EXPECT_EQ(ReadFunyaRequestPayload<FUNYA_APPEAR_REQ>(appear).noFollow, 1);
    EXPECT_FLOAT_EQ(ReadFunyaRequestPayload<FUNYA_APPEAR_REQ>(appear).position[1], 2.0f);

    EnterMap(kTownMap);
    funya->UpdatePartyFunyaSquads(false);
    EnterMap(kFunyaMap);
    funya->UpdatePartyFunyaSquads(false);  // made again without a saved place, and no appearance
    chara = funya->GetCharaManager().GetChara(GetFunyaUnit(LeaderOf(squad))->charaHandle);
    EXPECT_FLOAT_EQ(chara->m_pos[2], 0.0f);
    EXPECT_EQ(chara->m_followRequested, 0);
    EXPECT_EQ(funya->GetRequests().GetCount(), 1u);
}

TEST_F(FunyaSquadsTest, AFullUnitTableLeavesTheSquadWithoutUnitsAndTheNextSynchronisationTriesAgain) {
    uint32_t fillers[kFunyaUnitCount];
    for (uint32_t& filler : fillers) {
        filler = funya->CreateFunyaUnit(FUNYA_UNIT_CREATE_INFO{});
        ASSERT_NE(filler, 0u);
    }
    EXPECT_EQ(funya->CreateFunyaUnit(FUNYA_UNIT_CREATE_INFO{}), 0u);
    const CharaHandle squad = PlaceSquad(1, 1);
    funya->UpdatePartyFunyaSquads(false);
    EXPECT_EQ(LeaderOf(squad), 0u);
    ExpectSquadConsistent(1);

    EXPECT_EQ(funya->ReleaseFunyaUnit(fillers[10]), 0u);
    funya->UpdatePartyFunyaSquads(false);  // room for the leader only
    ASSERT_NE(LeaderOf(squad), 0u);
    EXPECT_EQ(funya->GetSquad(1)->count, 1);
    EXPECT_EQ(funya->ReleaseFunyaUnit(fillers[20]), 0u);
    funya->UpdatePartyFunyaSquads(false);  // and now its follower
    EXPECT_EQ(funya->GetSquad(1)->count, 2);
    EXPECT_EQ(UnitsInUse(), kFunyaUnitCount);
    ExpectSquadConsistent(1);
}

TEST_F(FunyaSquadsTest, AFollowerThatFindsNoPlaceInAFullSquadIsNotLeftInTheWorld) {
    PlaceSquad(1, 25);
    funya->UpdatePartyFunyaSquads(false);
    EXPECT_EQ(funya->GetSquad(1)->count, kFunyaSquadMemberCount);
    EXPECT_EQ(UnitsInUse(), kFunyaSquadMemberCount);
    funya->UpdatePartyFunyaSquads(false);
    EXPECT_EQ(UnitsInUse(), kFunyaSquadMemberCount);
    ExpectSquadConsistent(1);
}

TEST_F(FunyaSquadsTest, DisbandReleasesTheSummonedSquadAndTakesItOutOfTheParty) {
    funya->DisbandFunyaSquadMembers();  // no summoned squad: nothing
    const CharaHandle summoned = PlaceSquad(kFunyaSummonSlot, 2);
    const CharaHandle placed = PlaceSquad(1, 1);
    funya->UpdatePartyFunyaSquads(false);
    ASSERT_EQ(UnitsInUse(), 5u);
    for (uint32_t member : funya->GetSquad(kFunyaSummonSlot)->members) {
        if (member != 0) { EXPECT_EQ(GetFunyaUnit(member)->wild, 1) << std::hex << member; }
    }
    EXPECT_EQ(GetFunyaUnit(LeaderOf(placed))->wild, 0);

    funya->DisbandFunyaSquadMembers();
    EXPECT_EQ(UnitsInUse(), 2u);
    EXPECT_EQ(Party().FindPartyFunyaByTeam(kFunyaSummonSlot), nullptr);
    EXPECT_EQ(Party().FindFunyaSquadWork(summoned), nullptr);
    EXPECT_EQ(GetCharaStatus(summoned), nullptr);  // a summoned squad leaves the roster too
    ExpectSquadConsistent(kFunyaSummonSlot);
    ExpectSquadConsistent(1);
}

// A follower released on its own lowers its squad's follower count, so the next synchronisation
// does not make it again.
TEST_F(FunyaSquadsTest, AReleasedFollowerLowersItsSquadsCount) {
    const CharaHandle squad = PlaceSquad(1, 2);
    funya->UpdatePartyFunyaSquads(false);
    EXPECT_TRUE(funya->ReleaseFunyaFollower(funya->GetSquad(1)->members[2]));
    EXPECT_EQ(GetCharaStatus(squad)->status->funyaNum, 1);
    funya->UpdatePartyFunyaSquads(false);
    EXPECT_EQ(UnitsInUse(), 2u);
    ExpectSquadConsistent(1);
}

// The slot operations change the party's slots only; the units follow at the next
// synchronisation.
TEST_F(FunyaSquadsTest, SlotOperationsMoveSquadsBetweenTheSlotsOfThePlayData) {
    const CharaHandle a = PlaceSquad(1, 0);
    const CharaHandle b = PlaceSquad(2, 0);
    funya->UpdatePartyFunyaSquads(false);
    EXPECT_EQ(GetFunyaSquadSlotOf(a.value), 1u);
    EXPECT_EQ(GetFunyaSquadSlotOf(0), 0u);
    SwapFunyaSquadSlots(a.value, b.value);
    EXPECT_EQ(GetFunyaSquadSlotOf(a.value), 2u);
    EXPECT_EQ(GetFunyaSquadSlotOf(b.value), 1u);
    EXPECT_EQ(funya->GetSquad(1)->members[0], LeaderOf(a));  // until the next synchronisation
    funya->UpdatePartyFunyaSquads(false);
    EXPECT_EQ(funya->GetSquad(2)->members[0], LeaderOf(a));
    ExpectSquadConsistent(1);
    ExpectSquadConsistent(2);

    const CharaHandle c = CreateCharaStatus(1, kSquadParam, 1);
    EXPECT_TRUE(SetFunyaSquadSlot(c.value, 1));  // b leaves slot 1
    EXPECT_EQ(GetFunyaSquadSlotOf(b.value), 0u);
    EXPECT_EQ(GetFunyaSquadSlotOf(c.value), 1u);
    EXPECT_FALSE(SetFunyaSquadSlot(c.value, 3));  // already placed
    EXPECT_FALSE(SetFunyaSquadSlot(b.value, 0));
    RemoveFunyaSquadFromSlot(1);
    EXPECT_EQ(GetFunyaSquadSlotOf(c.value), 0u);
    EXPECT_NE(GetCharaStatus(c), nullptr);  // it stays in the collection
}

// Squads join the first free slot while the placed squads total at most ten (the summoned squad
// never counts); a larger one joins the party without a slot. The squads appear at once.
TEST_F(FunyaSquadsTest, AnAddedFunyaTakesAFreeSlotWhileThePlacedSquadsStayWithinTen) {
    FunyaParamRecord sizes[4] = {};
    const uint8_t size[4] = {4, 5, 3, 6};
    std::vector<CHARA_PARAM_INFO> records;
    for (uint32_t i = 0; i < 4; ++i) {
        sizes[i].value3 = size[i];
        CHARA_PARAM_INFO record{};
        record.paramId = 0x5201 + i;
        record.charaBaseId = kSquadBase;
        record.funyaParams = &sizes[i];
        records.push_back(record);
    }
    GDSCharaParam* params = TableOf<GDSCharaParam>(GameDataSlot::CharaParam);
    Install(params, params->m_records, records);

    EXPECT_TRUE(AddPartyFunyaSquad(0x5204, 1));
    const PARTY_FUNYA_INFO_P* summoned = Party().FindPartyFunyaByTeam(1);
    ASSERT_NE(summoned, nullptr);
    Party().FindPartyFunyaByTeam(1)->teamId = kFunyaSummonSlot;  // size 6 in slot 5: not counted
    EXPECT_EQ(SumPartyFunyaSquadSize(), 0u);
    EXPECT_TRUE(AddPartyFunyaSquad(0x5201, 3));
    EXPECT_TRUE(AddPartyFunyaSquad(0x5202, 1));
    EXPECT_EQ(SumPartyFunyaSquadSize(), 9u);
    EXPECT_TRUE(AddPartyFunyaSquad(0x5203, 1));  // 12 would be too many
    EXPECT_EQ(SumPartyFunyaSquadSize(), 9u);
    EXPECT_EQ(Party().FindPartyFunyaByTeam(3), nullptr);
    EXPECT_NE(Party().FindFunyaById(0x5203), CharaHandle{});
    const PARTY_FUNYA_INFO_P* first = Party().FindPartyFunyaByTeam(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetCharaStatus(first->charaHdl)->status->nowLv, 3);
    EXPECT_NE(funya->GetSquad(1)->members[0], 0u);
    EXPECT_NE(funya->GetSquad(2)->members[0], 0u);
    EXPECT_GE(funya->GetRequests().GetCount(), 2u);  // their appearances
    EXPECT_EQ(funya->GetRequests().At(0).kind, kFunyaRequestAppear);

    EXPECT_FALSE(AddPartyFunyaSquad(0, 1));
    EXPECT_FALSE(AddPartyFunyaSquad(0x5299, 1));
}

// A summon makes the squad of slot 5 and calls its units; a second summon adds one follower to
// it, and only the new one is called.
TEST_F(FunyaSquadsTest, ASummonMakesTheSummonedSquadAndASecondOneAddsAFollower) {
    const float at[4] = {1.0f, 2.0f, 3.0f, 0.5f};
    ASSERT_TRUE(funya->SummonFunyaSquad(false, kSquadParam, 1, at));
    const FUNYA_SQUAD& squad = *funya->GetSquad(kFunyaSummonSlot);
    FUNYA_UNIT* leader = GetFunyaUnit(squad.members[0]);
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->wild, 1);
    EXPECT_EQ(leader->called, 1);
    ASSERT_EQ(funya->GetRequests().GetCount(), 1u);
    const FUNYA_REQUEST_ENTRY& request = funya->GetRequests().At(0);
    EXPECT_EQ(request.kind, kFunyaRequestAppear);
    EXPECT_EQ(request.unitHandle, leader->unitHandle);
    const FUNYA_APPEAR_REQ appear = ReadFunyaRequestPayload<FUNYA_APPEAR_REQ>(request);
    EXPECT_EQ(appear.position[2], 3.0f);
    EXPECT_EQ(appear.yaw, 0.5f);
    EXPECT_EQ(appear.noFollow, 1);
    EXPECT_EQ(appear.direct, 1);

    const CharaHandle handle = Party().FindPartyFunyaByTeam(kFunyaSummonSlot)->charaHdl;
    GetCharaStatus(handle)->work->perLevelLimit = 5;
    ASSERT_TRUE(funya->SummonFunyaSquad(false, kSquadParam, 0, nullptr));
    EXPECT_EQ(squad.count, 2u);
    const FUNYA_UNIT* follower = GetFunyaUnit(squad.members[1]);
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->called, 1);
    EXPECT_EQ(follower->wild, 1);
    ASSERT_EQ(funya->GetRequests().GetCount(), 2u);  // the leader is not called twice
    EXPECT_EQ(funya->GetRequests().At(1).unitHandle, follower->unitHandle);
    EXPECT_TRUE(HasFunyaTask(funya->GetCommandContext(), follower->unitHandle, kFunyaTaskFollow));
    ExpectSquadConsistent(kFunyaSummonSlot);
}

// The sequence command: a count other than 1 only grows the summoned squad in the party (a
// negative count not at all); a count of 1 summons, its appearance flag making the appearance
// direct.
TEST_F(FunyaSquadsTest, TheCallSequenceCommandGrowsOrSummonsTheSummonedSquad) {
    test::SeqCommandHarness seq;
    EXPECT_EQ(seq.Run(seq_cmd::CallFunyaSquadCmd, {test::SeqUInt(kSquadParam), test::SeqInt(0), test::SeqInt(1)}), 1);
    const PARTY_FUNYA_INFO_P* summoned = Party().FindPartyFunyaByTeam(kFunyaSummonSlot);
    ASSERT_NE(summoned, nullptr);
    ASSERT_EQ(UnitsInUse(), 1u);
    GetCharaStatus(summoned->charaHdl)->work->perLevelLimit = 9;
    EXPECT_EQ(seq.Run(seq_cmd::CallFunyaSquadCmd, {test::SeqUInt(kSquadParam), test::SeqInt(0), test::SeqInt(2)}), 1);
    EXPECT_EQ(GetCharaStatus(summoned->charaHdl)->status->funyaNum, 2);
    EXPECT_EQ(UnitsInUse(), 1u);  // the play data only
    // A negative count grows nothing.
    EXPECT_EQ(seq.Run(seq_cmd::CallFunyaSquadCmd, {test::SeqUInt(kSquadParam), test::SeqInt(0), test::SeqInt(-3)}), 1);
    EXPECT_EQ(GetCharaStatus(summoned->charaHdl)->status->funyaNum, 2);
    funya->GetRequests().Clear();
    EXPECT_EQ(seq.Run(seq_cmd::CallFunyaSquadCmd, {test::SeqUInt(kSquadParam), test::SeqInt(1)}), 1);
    EXPECT_EQ(UnitsInUse(), 4u);
    ASSERT_EQ(funya->GetRequests().GetCount(), 3u);  // the three new followers
    EXPECT_EQ(ReadFunyaRequestPayload<FUNYA_APPEAR_REQ>(funya->GetRequests().At(0)).direct, 1);
}

TEST_F(FunyaSquadsTest, UnitHandlesNeverRepeatForAReusedRecordAndSkipGenerationZero) {
    SetFunyaUnitGeneration(0xFFFEu);
    const uint32_t a = funya->CreateFunyaUnit(FUNYA_UNIT_CREATE_INFO{});
    EXPECT_EQ(a, 0xFFFF0000u);
    EXPECT_EQ(funya->ReleaseFunyaUnit(a), 0u);
    const uint32_t b = funya->CreateFunyaUnit(FUNYA_UNIT_CREATE_INFO{});
    EXPECT_EQ(b, 0x00010000u);  // the same record, generation 1 after the wrap
    EXPECT_EQ(GetFunyaUnit(a), nullptr);
    EXPECT_NE(GetFunyaUnit(b), nullptr);
    EXPECT_EQ(GetFunyaUnit(0), nullptr);
    EXPECT_EQ(GetFunyaUnit(0x00010069u), nullptr);  // record 105
}

TEST_F(FunyaSquadsTest, SquadRecordsTakeALeaderOnceAndTwentyFollowers) {
    FUNYA_SQUAD& squad = *funya->GetSquad(2);
    EXPECT_EQ(funya->AddFunyaSquadMember(squad, 0x77), 0u);  // no leader yet
    EXPECT_EQ(funya->SetFunyaSquadLeader(squad, 2, 0x10001), FunyaMemberHandle::Make(0, 2).value);
    EXPECT_EQ(funya->SetFunyaSquadLeader(squad, 2, 0x10002), 0u);
    for (uint16_t i = 1; i <= 20; ++i) EXPECT_EQ(funya->AddFunyaSquadMember(squad, 0x100 + i), FunyaMemberHandle::Make(i, 2).value);
    EXPECT_EQ(funya->AddFunyaSquadMember(squad, 0x999), 0u);
    EXPECT_FALSE(funya->RemoveFunyaSquadMember(squad, FunyaMemberHandle::Make(0, 2).value));  // the leader
    EXPECT_FALSE(funya->RemoveFunyaSquadMember(squad, FunyaMemberHandle::Make(3, 4).value));  // another squad
    EXPECT_TRUE(funya->RemoveFunyaSquadMember(squad, FunyaMemberHandle::Make(3, 2).value));
    EXPECT_FALSE(funya->RemoveFunyaSquadMember(squad, FunyaMemberHandle::Make(3, 2).value));
    EXPECT_EQ(squad.count, 20);
    squad = FUNYA_SQUAD{};

    // A unit leading slot 2 asked to lead slot 4: the records change places.
    const uint32_t leader = funya->CreateFunyaUnit(FUNYA_UNIT_CREATE_INFO{});
    const uint32_t follower = funya->CreateFunyaUnit(FUNYA_UNIT_CREATE_INFO{});
    ASSERT_TRUE(funya->SetFunyaSquadLeaderForSlot(2, leader));
    GetFunyaUnit(follower)->memberHandle = funya->AddFunyaSquadMember(*funya->GetSquad(2), follower);
    ASSERT_TRUE(funya->SetFunyaSquadLeaderForSlot(4, leader));
    EXPECT_EQ(funya->GetSquad(4)->members[0], leader);
    EXPECT_EQ(GetFunyaUnit(follower)->memberHandle, FunyaMemberHandle::Make(1, 4).value);
    ExpectSquadConsistent(2);
    ExpectSquadConsistent(4);
    // Releasing the leader takes its whole squad, characters included.
    const uint32_t followerChara = GetFunyaUnit(follower)->charaHandle;
    EXPECT_EQ(funya->ReleaseFunyaUnit(leader), 0u);
    EXPECT_EQ(UnitsInUse(), 0u);
    EXPECT_EQ(funya->GetCharaManager().GetChara(followerChara), nullptr);
    ExpectSquadConsistent(4);
}

// The start step marks the squads in use started, and only those; a squad record emptied forgets
// it.
TEST_F(FunyaSquadsTest, TheStartStepMarksTheSquadsInUseStarted) {
    EXPECT_EQ(funya->StartFunyaSquads(), 0u);
    PlaceSquad(1, 1);
    PlaceSquad(3, 0);
    funya->UpdatePartyFunyaSquads(false);
    EXPECT_EQ(funya->StartFunyaSquads(), 2u);
    for (uint32_t slot = 1; slot <= kFunyaSquadCount; ++slot) {
        EXPECT_EQ(funya->GetSquad(slot)->started, slot == 1 || slot == 3 ? 1 : 0) << slot;
    }
    EXPECT_TRUE(funya->ClearFunyaSquad(3));
    EXPECT_EQ(funya->GetSquad(3)->started, 0);
    EXPECT_EQ(funya->GetSquad(1)->started, 1);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

class FunyaStatusSlotsTest : public test::FunyaFixture {};

// Two placed squads fill the panel's last two entries in squad order; the summoned squad is not
// shown, and a panel filled before is emptied first.
TEST_F(FunyaStatusSlotsTest, TheBattlePanelShowsThePlacedSquadsInItsLastEntries) {
    const CharaHandle first = PlaceSquad(1, 1);
    const CharaHandle third = PlaceSquad(3, 0);
    PlaceSquad(5, 0);
    funya->UpdatePartyFunyaSquads(false);
    CMenuBattle menu;
    menu.funyaSlots[0].unitHandle = 0x1234;
    ASSERT_TRUE(menu.AssignFunyaStatusSlots());
    EXPECT_EQ(menu.funyaSlots[0].unitHandle, 0u);
    EXPECT_EQ(menu.funyaSlots[1].unitHandle, 0u);
    EXPECT_EQ(menu.funyaSlots[2].unitHandle, LeaderOf(first));
    EXPECT_EQ(menu.funyaSlots[3].unitHandle, LeaderOf(third));
    DestroyFunyaManager();
    EXPECT_FALSE(menu.AssignFunyaStatusSlots());
    EXPECT_EQ(menu.funyaSlots[2].unitHandle, 0u);
    ASSERT_TRUE(CreateFunyaManager());
    funya = GetFunyaManager();
}

// What the panel and the head icons read of the squads: a placed squad's leader stands in its
// squad with its squad character's level plus one as the level byte and greys while dying; a
// squad's head icon reads its slot record's state bits and its leader's first technique.
TEST_F(FunyaStatusSlotsTest, ThePanelAndHeadIconsReadTheSquadsLevelStateAndSkill) {
    const CharaHandle first = PlaceSquad(1, 1);
    funya->UpdatePartyFunyaSquads(false);
    const IFunyaStatusUnits* source = Seam<IFunyaStatusUnits>::Get();
    ASSERT_NE(source, nullptr);
    GetCharaStatus(first)->status->nowLv = 3;
    FUNYA_UNIT* leader = GetFunyaUnit(LeaderOf(first));
    ASSERT_NE(leader, nullptr);
    FUNYA_STATUS_UNIT_INFO info;
    ASSERT_TRUE(source->DescribeStatusUnit(leader->unitHandle, info));
    EXPECT_EQ(info.inSquad, 1u);
    EXPECT_EQ(info.level, 4u);
    EXPECT_EQ(info.inactive, 0u);
    EXPECT_EQ(info.charaBaseId, leader->charaBaseId);
    leader->dying = 1;
    ASSERT_TRUE(source->DescribeStatusUnit(leader->unitHandle, info));
    EXPECT_EQ(info.inactive, 1u);
    leader->dying = 0;
    EXPECT_FALSE(source->DescribeStatusUnit(0x7FFF1234u, info));

    leader->techniques[0].id = 0xC0DEu;
    FUNYA_HEAD_SQUAD_INFO head;
    ASSERT_TRUE(source->DescribeHeadSquad(0, head));
    EXPECT_EQ(head.skillId, 0xC0DEu);
    EXPECT_EQ(head.hasModel, 0u);  // its character has no model here
    funya->GetFunyaSquadSlot(1)->stateBits = 0x19u;
    ASSERT_TRUE(source->DescribeHeadSquad(0, head));
    EXPECT_EQ(head.flags, 0x19u);
    ASSERT_TRUE(source->DescribeHeadSquad(2, head));  // an empty squad: no skill, no model
    EXPECT_EQ(head.skillId, 0u);
    EXPECT_FALSE(source->DescribeHeadSquad(5, head));
}

}  // namespace
}  // namespace vesk

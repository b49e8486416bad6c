// Party, resident and story phase operations: the roster limit, existing funya, scouting into
// the kingdom (and its release when nothing takes the character), the average level, the phase
// advance, the line-up with and without a phase record, the guide copy, and the equalizer reset.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/party_phase_operations.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/limit_config.h"
#include "game/data/events/phase_config.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object.h"
#include "tests/support/condition_text.h"
#include "tests/support/kingdom_tables.h"

namespace vesk {
namespace {

// Runs joining, scouting, line-up, guide, time and phase operations on saved play data that the
// fixture inherits, with nine people registered before a test starts. The tests bring characters
// in by parameter id, fill the tables or the game world they need, call the operation and then
// read the party, kingdom or phase status. Refused calls are checked for what they leave behind as
// well as for their result, since a new character must not stay without a place. The line-up test
// needs the most preparation, because it ties saved members to objects in a world that is
// installed for its duration.
class PartyPhaseOperationsTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        for (uint32_t id = 1; id <= 9; ++id) {
            test::KingdomPerson p;
            p.paramId = id;
            p.people = id >= 8;  // 8 and 9 can live in the kingdom
            tables.AddPerson(p);
        }
        // The people have to be added first, since this call is what puts them into the data root.
        tables.Install();
    }
    const ConditionBuffer* Holding() {
        // The strings sit behind pointers because a short string keeps its characters inside the
        // object: if m_texts grew and moved the strings themselves, conditions decoded earlier
        // would lose their text.
        m_texts.push_back(std::make_unique<std::string>(test::ConditionTextPushing(1)));
        return DecodeConditionText(m_texts.back()->data(), m_texts.back()->data());
    }
    // The play-data base is built before the members, so it is ready when the tables take a
    // reference to it.
    test::KingdomTables tables{*this};
    std::vector<std::unique_ptr<std::string>> m_texts;
};

TEST_F(PartyPhaseOperationsTest, TheRosterTakesSevenAndAnEighthChangesNothing) {
    for (uint32_t id = 1; id <= 7; ++id) {
        CharaHandle h;
        ASSERT_TRUE(JoinPartyCharacter(&h, id, nullptr)) << id;
        EXPECT_TRUE(h);
    }
    // The handle starts non-zero so that the check below proves a refused join clears it.
    CharaHandle h{0x1234};
    EXPECT_FALSE(JoinPartyCharacter(&h, 8, nullptr));
    EXPECT_FALSE(h);
    EXPECT_EQ(Data().partyStatus.m_Collection.count, 7u);
    // The refused character must not leave a status behind either, not just stay out of the
    // collection.
    EXPECT_FALSE(Data().charaStatus.HasCharaOfParam(0, 8));
    EXPECT_FALSE(JoinPartyCharacter(&h, 1, nullptr));  // already there
}

TEST_F(PartyPhaseOperationsTest, AFunyaThatExistsIsNotAddedAgain) {
    CHARA_ADD_OPTIONS options;
    options.squadId = 3;
    CharaHandle first;
    ASSERT_TRUE(AddFunyaToParty(&first, 2, &options));
    CharaHandle second{0x77};
    EXPECT_FALSE(AddFunyaToParty(&second, 2, &options));
    EXPECT_FALSE(second);
    EXPECT_EQ(Data().partyStatus.m_FunyaCollection.count, 1u);
    // With true, the character's status goes together with its place in the collection.
    RemoveFunyaFromParty(first, true);
    EXPECT_EQ(Data().partyStatus.m_FunyaCollection.count, 0u);
    EXPECT_EQ(Data().charaStatus.GetCharaStatus(first), nullptr);
}

TEST_F(PartyPhaseOperationsTest, AScoutBecomesAResidentOrIsReleased) {
    CHARA_ADD_OPTIONS options;
    options.rank = 1;
    CharaHandle h;
    // Person 1 is registered without the people mark, so the scout is turned down before anyone
    // joins the kingdom.
    EXPECT_FALSE(ScoutKingdomResident(&h, 1, &options));  // no people mark
    ASSERT_TRUE(ScoutKingdomResident(&h, 8, &options));
    const KINGDOM_CHARA_DATA_P* resident = FindResidentByParamId(8);
    ASSERT_NE(resident, nullptr);
    EXPECT_EQ(resident->rank, 1);
    EXPECT_EQ(resident->charaHdl, h);
    // The count is 1 after two tries: the refused scout is not counted.
    EXPECT_EQ(Data().playData.m_Permanent.m_GetKingdomScout, 1);

    // Every resident slot taken (by others): the scout joins nothing and is released again.
    for (uint32_t i = 1; i < kKingdomResidentCount; ++i) Data().kingdomStatus.AddResident(CharaHandle::Make(4000 + i, 2));
    // The loop above starts at 1 because person 8 already holds a slot, so none is free now.
    CharaHandle other{0x55};
    EXPECT_FALSE(ScoutKingdomResident(&other, 9, nullptr));
    EXPECT_FALSE(other);
    // A character has to exist before it can be offered a slot. When none takes it, it must be
    // removed again, or it would stay in the save without belonging anywhere.
    EXPECT_FALSE(Data().charaStatus.HasCharaOfParam(3, 9));
}

TEST_F(PartyPhaseOperationsTest, TheAverageLevelCountsTheMembersThatResolve) {
    // An empty party gives 1, which also avoids dividing by a member count of zero.
    EXPECT_EQ(GetPartyAverageLevel(), 1);
    // The levels add up to 34, and 34 / 3 = 11.33 comes back as 11.
    const uint8_t levels[] = {10, 11, 13};
    for (uint32_t i = 0; i < 3; ++i) {
        CharaHandle h;
        ASSERT_TRUE(JoinPartyCharacter(&h, i + 1, nullptr));
        Data().charaStatus.GetCharaStatus(h)->nowLv = levels[i];
    }
    EXPECT_EQ(GetPartyAverageLevel(), 11);
}

TEST_F(PartyPhaseOperationsTest, TheDefaultLineUpHasThreeMainMembersAndTheFirstLeads) {
    for (uint32_t id = 1; id <= 5; ++id) {
        CharaHandle h;
        ASSERT_TRUE(JoinPartyCharacter(&h, id, nullptr));
    }
    // No line-up table has been filled here, so the default applies.
    ApplyCtrlCharaConfig();
    uint32_t main = 0;
    uint32_t leaders = 0;
    for (const PARTY_CHARA_INFO_P& m : Data().partyStatus.m_InfoPermanent.partyList.m_buffer) {
        // The member buffer can hold empty entries, so the marks count just where there is a
        // handle.
        main += m.charaHdl && m.isMain ? 1 : 0;
        leaders += m.charaHdl && m.isLeader ? 1 : 0;
    }
    EXPECT_EQ(main, 3u);
    EXPECT_EQ(leaders, 1u);
    EXPECT_TRUE(Data().partyStatus.FindPartyMember(Data().partyStatus.m_Collection.handles[0])->isLeader);
}

TEST_F(PartyPhaseOperationsTest, ThePhaseLineUpMovesItsMembersFirstOnceAndPlacesTheLeader) {
    // The handles are indexed by parameter id, and entry 0 stays unused.
    CharaHandle h[5];
    for (uint32_t id = 1; id <= 4; ++id) ASSERT_TRUE(JoinPartyCharacter(&h[id], id, nullptr));
    CGDDPartyStatus& party = Data().partyStatus;
    // Members 1 and 3 stand in the field; member 1 is the one the player controls.
    auto world = std::make_unique<CScnGameWorld>();
    // The world is a local object installed globally, so the previous one is remembered and put
    // back at the end.
    CScnGameWorld* previous = SetScnGameWorld(world.get());
    uint32_t objects[5] = {};
    for (uint32_t id : {1u, 3u}) {
        MAP_OBJECT_DESC desc;
        desc.name = "member";
        objects[id] = world->GetMapObjects().CreateMapObject(desc);
        MapObject* object = world->GetMapObjects().FindMapObjectByHandle(objects[id]);
        // The two members stand at x = 1 and x = 3 with rotations 0.25 and 0.75, so a swap can be
        // read from the numbers.
        object->position = varo::TVector3(float(id), 0.0f, 5.0f);
        object->rotation.y = 0.25f * float(id);
        PartyMemberWork& work = party.work.members[id];
        work.handle = h[id];
        // This word links the saved member to its field object; the placement swap needs it to
        // find whom to move.
        work.words[kMemberObjectHandle] = objects[id];
    }
    // Slot 0 is the controlled one and holds member 1's object, so the new leader's place should
    // come from member 1.
    world->GetFieldPartySlot(0).objectHandle = objects[1];
    Data().playData.m_controlledCharaIndex = 0;

    // The pairs are parameter id and leader mark: 3 comes first and leads, 1 follows as a plain
    // main member.
    std::vector<CtrlCharaData> items = {{3, 1}, {1, 0}};
    std::vector<CtrlCharaRecord> records = {{50, 2, items.data(), nullptr}};
    GDSCtrlCharaConfig& table = *Root().GetTable<GDSCtrlCharaConfig>(GameDataSlot::CtrlCharaConfig);
    table.m_infos.Init(records.data(), 1);
    table.MarkLoaded(nullptr, 0);
    ApplyCtrlCharaConfig();

    EXPECT_EQ(party.m_InfoPermanent.partyId, 50u);
    EXPECT_EQ(party.m_Collection.handles[0], h[3]);
    EXPECT_EQ(party.m_Collection.handles[1], h[1]);
    const PARTY_CHARA_INFO_P& three = *party.FindPartyMember(h[3]);
    EXPECT_TRUE(three.isMain && three.isLeader && !three.isDisable);
    PARTY_CHARA_INFO_P& one = *party.FindPartyMember(h[1]);
    EXPECT_TRUE(one.isMain && !one.isLeader);
    // Members 2 and 4 are not named by the record; they move behind the others and are disabled.
    for (uint32_t i = 2; i < 4; ++i) EXPECT_TRUE(party.FindPartyMember(party.m_Collection.handles[i])->isDisable) << i;
    // The leader's placement is where the controlled member stood; the two moved members' field
    // characters trade places.
    EXPECT_EQ(party.work.memberPlacement[0].handle, h[3]);
    // Member 1 stood at x = 1 with rotation 0.25. Member 3's own values would have been 3 and
    // 0.75.
    EXPECT_FLOAT_EQ(party.work.memberPlacement[0].posRot[0], 1.0f);
    EXPECT_FLOAT_EQ(party.work.memberPlacement[0].posRot[3], 0.25f);
    const MapObject& moved = *world->GetMapObjects().FindMapObjectByHandle(objects[3]);
    EXPECT_EQ(moved.placed, 1);
    EXPECT_FLOAT_EQ(moved.placedPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(world->GetMapObjects().FindMapObjectByHandle(objects[1])->placedPosition.x, 3.0f);

    // The same record again changes nothing; without one the default line-up returns.
    one.isMain = false;
    // The mark was cleared by hand as a tracer. Record 50 is already the saved one, so the call
    // leaves the line-up alone; applying it again would set the mark back to true.
    ApplyCtrlCharaConfig();
    EXPECT_FALSE(one.isMain);
    // With no record left, the saved id returns to 0 and the default line-up makes the first three
    // of the collection main members. Member 1 is second there, so its mark comes back.
    table.m_infos.Init(nullptr, 0);
    ApplyCtrlCharaConfig();
    EXPECT_EQ(party.m_InfoPermanent.partyId, 0u);
    EXPECT_TRUE(one.isMain);
    // This must happen before the local world is destroyed at the end of the test, or the global
    // pointer would be left dangling.
    SetScnGameWorld(previous);
}

TEST_F(PartyPhaseOperationsTest, TheGuideCopyFollowsTheSavedGuideAndTheMap) {
    GUIDE_INFO& saved = Data().partyStatus.m_InfoPermanent.guideInfo;
    saved.mapId = varo::hash32(7);
    saved.layoutIdx = 2;
    // The result tells whether the placed copy changed: true on the first copy, false when the
    // same map is asked for again.
    EXPECT_TRUE(SyncPartyGuide(varo::hash32(7)));
    EXPECT_EQ(Data().partyStatus.work.placedGuide.layoutIdx, 2u);
    EXPECT_FALSE(SyncPartyGuide(varo::hash32(7)));
    EXPECT_TRUE(SyncPartyGuide(varo::hash32(8)));  // another map
    // The saved layout changes while the other map is current. Going back to map 7 must fetch the
    // 3, not reuse the earlier 2.
    SetPartyGuideLayout(3);
    EXPECT_TRUE(SyncPartyGuide(varo::hash32(7)));
    EXPECT_EQ(Data().partyStatus.work.placedGuide.layoutIdx, 3u);
}

TEST_F(PartyPhaseOperationsTest, AKingdomTechnologyGivesItsValuesOnlyOnceLearned) {
    SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"learn_tech", 1}});
    KingdomAbilityRecord& tech = tables.AddAbility("ktech_x", nullptr, "learn_tech", 12);
    tech.value10 = 13;
    tech.value5 = 40;
    // The ability was added after SetUp had installed the tables, so they are installed a second
    // time.
    tables.Install();
    // Starting at -1 shows which outputs were written; a refused call must leave them alone.
    int32_t a = -1, b = -1, c = -1;
    EXPECT_FALSE(GetKingdomModeEntry(varo::CalcNameHash("ktech_x"), &a, &b, &c));
    EXPECT_EQ(a, -1);
    const uint32_t flag = varo::CalcNameHash("learn_tech");
    SetGlobalBitFlag(&flag, 1);
    // Outputs may be null when the caller does not want them, and the others are still filled.
    ASSERT_TRUE(GetKingdomModeEntry(varo::CalcNameHash("ktech_x"), &a, nullptr, &c));
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(c, 40);
    EXPECT_FALSE(GetKingdomModeEntry(0, &a, &b, &c));
    EXPECT_FALSE(GetKingdomModeEntry(varo::CalcNameHash("ktech_none"), &a, &b, &c));
}

TEST_F(PartyPhaseOperationsTest, TheStoredTimeOfDayIgnoresTheOverride) {
    CGDDPhaseStatus& phase = Data().phaseStatus;
    SetGameTimeStored(600.0f);
    // The override wins for the usual reader, while the stored time stays 600 underneath and shows
    // again once the override is cleared.
    phase.m_timeOverride = 100.0f;
    EXPECT_FLOAT_EQ(phase.GetGameTime(), 100.0f);
    EXPECT_FLOAT_EQ(GetGameTimeStored(), 600.0f);
    ClearGameTimeOverride();
    EXPECT_FLOAT_EQ(phase.GetGameTime(), 600.0f);
    // The pending time takes effect when it is applied, not when it is set.
    SetPendingGameTime(50.0f);
    phase.ApplyPendingGameTime();
    EXPECT_FLOAT_EQ(GetGameTimeStored(), 50.0f);
    RequestPhaseEvent(9, 2);
    SetActiveEventId(4);
    // A new request replaces the earlier event and its kind, and also resets the active event from
    // 4 to 0.
    RequestPhaseEvent(10, 3);
    EXPECT_EQ(GetRequestedEventId(), 10u);
    EXPECT_EQ(GetEventRequestKind(), 3);
    EXPECT_EQ(GetActiveEventId(), 0u);
}

TEST_F(PartyPhaseOperationsTest, ThePhaseAdvancesOnlyWhenItsConditionHolds) {
    std::vector<PHASE_DATA> phases(2);
    // Chapter 3 and phase 4 make the number 30004: chapter x 10000 + phase.
    phases[0] = {3, 4, 0, 0, 0, Holding(), 0, 0, 0, 0, 0};
    phases[1] = {3, 5, 0, 0, 0, Holding(), 0, 0, 0, 0, 0};
    GDSPhaseConfig& table = *Root().GetTable<GDSPhaseConfig>(GameDataSlot::PhaseConfig);
    table.m_phases.Init(phases.data(), 2);
    table.MarkLoaded(nullptr, 0);
    CGDDPhaseStatus& phase = Data().phaseStatus;
    phase.SetCurrentPhaseNumber(30004);
    // Current and next are equal while no change is waiting, so the advance starts from a settled
    // state.
    phase.SetNextPhaseNumber(30004);
    EXPECT_TRUE(AdvancePhaseWhenReady());
    EXPECT_EQ(phase.GetNextPhaseNumber(), 30005u);
    EXPECT_TRUE(IsPhaseChangePending());
    // No record follows 30005, so the next number is the start of chapter 4: 4 x 10000 = 40000.
    phase.SetCurrentPhaseNumber(30005);  // the last record: the next chapter
    EXPECT_TRUE(AdvancePhaseWhenReady());
    EXPECT_EQ(phase.GetNextPhaseNumber(), 40000u);
    // A record without a condition does not advance by itself; a missing condition counts as not
    // met.
    phases[1].advanceCondition = nullptr;
    // The step before left 40000 here. Putting it back to the current number settles the state, so
    // the last check shows that nothing was moved.
    phase.SetNextPhaseNumber(30005);
    EXPECT_FALSE(AdvancePhaseWhenReady());
    EXPECT_EQ(phase.GetNextPhaseNumber(), 30005u);
}

}  // namespace
}  // namespace vesk

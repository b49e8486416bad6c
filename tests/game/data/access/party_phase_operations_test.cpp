// Party, resident and story phase operations: the roster limit, existing funya, scouting into
// the kingdom (and its release when nothing takes the character), the average level, the phase
// advance, the line-up without a phase record, and the equalizer reset.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/access/chara_status_queries.h"
#include "game/data/access/party_phase_operations.h"
#include "game/data/phase_config.h"
#include "tests/support/condition_text.h"
#include "tests/support/kingdom_tables.h"

namespace vesk {
namespace {

class PartyPhaseOperationsTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        for (uint32_t id = 1; id <= 9; ++id) {
            test::KingdomPerson p;
            p.paramId = id;
            p.people = id >= 8;  // 8 and 9 can live in the kingdom
            tables.AddPerson(p);
        }
        tables.Install();
    }
    const ConditionBuffer* Holding() {
        m_texts.push_back(std::make_unique<std::string>(test::ConditionTextPushing(1)));
        return DecodeConditionText(m_texts.back()->data(), m_texts.back()->data());
    }
    test::KingdomTables tables{*this};
    std::vector<std::unique_ptr<std::string>> m_texts;
};

TEST_F(PartyPhaseOperationsTest, TheRosterTakesSevenAndAnEighthChangesNothing) {
    for (uint32_t id = 1; id <= 7; ++id) {
        CharaHandle h;
        ASSERT_TRUE(JoinPartyCharacter(&h, id, nullptr)) << id;
        EXPECT_TRUE(h);
    }
    CharaHandle h{0x1234};
    EXPECT_FALSE(JoinPartyCharacter(&h, 8, nullptr));
    EXPECT_FALSE(h);
    EXPECT_EQ(Data().partyStatus.m_Collection.count, 7u);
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
    RemoveFunyaFromParty(first, true);
    EXPECT_EQ(Data().partyStatus.m_FunyaCollection.count, 0u);
    EXPECT_EQ(Data().charaStatus.GetCharaStatus(first), nullptr);
}

TEST_F(PartyPhaseOperationsTest, AScoutBecomesAResidentOrIsReleased) {
    CHARA_ADD_OPTIONS options;
    options.rank = 1;
    CharaHandle h;
    EXPECT_FALSE(ScoutKingdomResident(&h, 1, &options));  // no people mark
    ASSERT_TRUE(ScoutKingdomResident(&h, 8, &options));
    const KINGDOM_CHARA_DATA_P* resident = FindResidentByParamId(8);
    ASSERT_NE(resident, nullptr);
    EXPECT_EQ(resident->rank, 1);
    EXPECT_EQ(resident->charaHdl, h);
    EXPECT_EQ(Data().playData.m_Permanent.m_GetKingdomScout, 1);

    // Every resident slot taken (by others): the scout joins nothing and is released again.
    for (uint32_t i = 1; i < kKingdomResidentCount; ++i) Data().kingdomStatus.AddResident(CharaHandle::Make(4000 + i, 2));
    CharaHandle other{0x55};
    EXPECT_FALSE(ScoutKingdomResident(&other, 9, nullptr));
    EXPECT_FALSE(other);
    EXPECT_FALSE(Data().charaStatus.HasCharaOfParam(3, 9));
}

TEST_F(PartyPhaseOperationsTest, TheAverageLevelCountsTheMembersThatResolve) {
    EXPECT_EQ(GetPartyAverageLevel(), 1);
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
    ApplyCtrlCharaConfig();
    uint32_t main = 0;
    uint32_t leaders = 0;
    for (const PARTY_CHARA_INFO_P& m : Data().partyStatus.m_InfoPermanent.partyList.m_buffer) {
        main += m.charaHdl && m.isMain ? 1 : 0;
        leaders += m.charaHdl && m.isLeader ? 1 : 0;
    }
    EXPECT_EQ(main, 3u);
    EXPECT_EQ(leaders, 1u);
    EXPECT_TRUE(Data().partyStatus.FindPartyMember(Data().partyStatus.m_Collection.handles[0])->isLeader);
}

TEST_F(PartyPhaseOperationsTest, ThePhaseAdvancesOnlyWhenItsConditionHolds) {
    std::vector<PHASE_DATA> phases(2);
    phases[0] = {3, 4, 0, 0, 0, Holding(), 0, 0, 0, 0, 0};
    phases[1] = {3, 5, 0, 0, 0, Holding(), 0, 0, 0, 0, 0};
    GDSPhaseConfig& table = *Root().GetTable<GDSPhaseConfig>(GameDataSlot::PhaseConfig);
    table.m_phases.Init(phases.data(), 2);
    table.MarkLoaded(nullptr, 0);
    CGDDPhaseStatus& phase = Data().phaseStatus;
    phase.SetCurrentPhaseNumber(30004);
    phase.SetNextPhaseNumber(30004);
    EXPECT_TRUE(AdvancePhaseWhenReady());
    EXPECT_EQ(phase.GetNextPhaseNumber(), 30005u);
    EXPECT_TRUE(IsPhaseChangePending());
    phase.SetCurrentPhaseNumber(30005);  // the last record: the next chapter
    EXPECT_TRUE(AdvancePhaseWhenReady());
    EXPECT_EQ(phase.GetNextPhaseNumber(), 40000u);
    phases[1].advanceCondition = nullptr;
    phase.SetNextPhaseNumber(30005);
    EXPECT_FALSE(AdvancePhaseWhenReady());
    EXPECT_EQ(phase.GetNextPhaseNumber(), 30005u);
}

}  // namespace
}  // namespace vesk

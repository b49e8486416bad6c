// The party's rules on the container's party: the line-up, army slots, the guide and the
// equalizer over an installed equalizer table.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/chara/chara_face_tables.h"
#include "game/save/access/play_counters.h"
#include "game/save/party/party_status.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

// Entries 0 and 1 in group 0 (max 5; entry 0 adds 2 to stat 4 on the left, entry 1 -1 to stat
// 40 on the right, past the 32 bonuses), entry 2 in group 3 (max 3). Group 0 has levels 0-3
// (battle-point costs 1-4, reset costs 10-40, level 3 flagged); groups 1-3 have level 0 only
// (cost 1 each).
class PartyRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_picks = {{1, {40, static_cast<uint8_t>(-1)}, {5, 0, 4, 2}},
                   {2, {40, static_cast<uint8_t>(-1)}, {5, 0, 4, 2}},
                   {3, {0, 0}, {3, 3, 0, 1}}};
        m_data = {{10, 1, 0, 0, 0}, {20, 2, 1, 0, 0}, {30, 3, 2, 0, 0}, {40, 4, 3, 1, 0},
                  {0, 1, 0, 0, 0},  {0, 1, 0, 0, 0},  {0, 1, 0, 0, 0}};
        m_groups = {{nullptr, 0, 4, 0}, {nullptr, 4, 1, 1}, {nullptr, 5, 1, 2}, {nullptr, 6, 1, 3}};
        for (EqualizerGroup& g : m_groups) g.data = &m_data[g.dataIndex];
        GDSCharaEqualizer& table = *m_root.Root().GetTable<GDSCharaEqualizer>(GameDataSlot::CharaEqualizer);
        table.m_infos.Init(m_picks.data(), 3);
        table.m_infos.SortOnce();
        table.m_groups.Init(m_groups.data(), 4);
        table.m_groupData.Init(m_data.data(), static_cast<uint32_t>(m_data.size()));
        table.MarkLoaded(nullptr, 0);
    }
    void TearDown() override { m_root.Root().GetTable<GDSCharaEqualizer>(GameDataSlot::CharaEqualizer)->ClearLists(); }
    CGDDPartyStatus& Party() { return m_root.Data().partyStatus; }
    CharaHandle Join(uint32_t paramId, PARTY_CHARA_TYPE type, uint32_t level = 1) {
        CGDDCharaStatus& charas = m_root.Data().charaStatus;
        const CharaHandle h = charas.AddChara(0, paramId);
        charas.GetCharaStatus(h)->nowLv = level;
        Party().m_Collection.Add(h);
        EXPECT_TRUE(Party().AddPartyMember(h, type));
        return h;
    }

    test::PlayDataRootFixture m_root;
    std::vector<EqualizerByteRecord> m_picks;
    std::vector<EqualizerGroupData> m_data;
    std::vector<EqualizerGroup> m_groups;
};

TEST_F(PartyRulesTest, TheLineUpKeepsItsCountsAndMainLimit) {
    for (uint32_t i = 0; i < 3; ++i) Join(10 + i, kPartyCharaRegular);
    const CharaHandle fourth = Join(13, kPartyCharaGuest1);
    EXPECT_FALSE(Party().FindPartyMember(fourth)->isMain);
    Party().FindPartyMember(fourth)->isLeader = true;
    EXPECT_TRUE(Party().AddPartyMember(fourth, kPartyCharaRegular));  // already present: unchanged
    EXPECT_TRUE(Party().FindPartyMember(fourth)->isLeader);
    EXPECT_EQ(Party().FindPartyMember(fourth)->partyType, kPartyCharaGuest1);
    const CharaHandle guest = Join(14, kPartyCharaGuest3);
    EXPECT_TRUE(Party().FindPartyMember(guest)->isMain);  // type 3 does not count towards three
    EXPECT_TRUE(Party().FindPartyMember(guest)->isDisable);
    Join(15, kPartyCharaRegular);
    EXPECT_EQ(Party().CountPartyMembers(), 4u);
    CGDDCharaStatus& charas = m_root.Data().charaStatus;
    const CharaHandle extra = charas.AddChara(0, 16);
    EXPECT_FALSE(Party().AddPartyMember(extra, kPartyCharaRegular));  // six regular members
    EXPECT_TRUE(Party().AddPartyMember(extra, kPartyCharaGuest2));
    EXPECT_FALSE(Party().AddPartyMember(charas.AddChara(1, 17), kPartyCharaGuest2));  // one type 2
    EXPECT_FALSE(Party().AddPartyMember(CharaHandle{}, kPartyCharaRegular));

    EXPECT_TRUE(Party().IsInPartyMember(10, -1));
    EXPECT_TRUE(Party().IsInPartyMember(10, 0));  // main
    EXPECT_TRUE(Party().IsInPartyMember(11, 2));  // roster position 1
    EXPECT_FALSE(Party().IsInPartyMember(11, 3));
    Party().RemovePartyMember(fourth);
    EXPECT_EQ(Party().FindPartyMember(fourth), nullptr);
    EXPECT_FALSE(Party().IsInPartyMember(13, -1));  // still owned, no longer in the party
    EXPECT_EQ(Party().FindRosterCharaById(13), fourth);

    EXPECT_TRUE(Party().SetPartyGuide(4, 12, varo::hash32(99), 7));
    EXPECT_EQ(Party().m_InfoPermanent.guideInfo.type, GUIDE_INFO::kRoster);
    EXPECT_EQ(Party().m_InfoPermanent.guideInfo.guideInfoIdx, 4u);
    EXPECT_FALSE(Party().SetPartyGuide(4, 999, varo::hash32(99), 7));
}

TEST_F(PartyRulesTest, ArmyUnitsTakeFreeMainSlotsAndGiveThemUp) {
    CGDDCharaStatus& charas = m_root.Data().charaStatus;
    CharaHandle units[5];
    for (uint32_t i = 0; i < 5; ++i) {
        units[i] = charas.AddChara(3, 100 + i);
        ASSERT_TRUE(Party().AddArmyUnit(units[i]));
    }
    EXPECT_EQ(Party().FindArmyUnit(units[3])->mainNo, 3);
    EXPECT_EQ(Party().FindArmyUnit(units[4])->mainNo, 255);
    ASSERT_TRUE(Party().SetArmyMainSoldier(*Party().FindArmyUnit(units[4]), 2));
    EXPECT_EQ(Party().FindArmyUnit(units[4])->mainNo, 2);
    EXPECT_EQ(Party().FindArmyUnit(units[2])->mainNo, 255);
    EXPECT_FALSE(Party().SetArmyMainSoldier(*Party().FindArmyUnit(units[4]), 4));
    Party().FindArmyUnit(units[1])->sortieCount = 3;
    Party().FindArmyUnit(units[3])->sortieCount = 3;
    Party().FindArmyUnit(units[3])->lastBattleMark = 1;
    EXPECT_EQ(Party().SelectArmyLeaderUnit()->charaHdl, units[3]);
}

TEST_F(PartyRulesTest, EqualizerPicksNeedAFreePointToRise) {
    CGDDPartyStatus& p = Party();
    p.m_InfoPermanent.equalizer.groupLevel[0] = 2;
    ASSERT_TRUE(p.SetEqualizerPick(0, 0, 2));
    EXPECT_FALSE(p.SetEqualizerPick(1, 0, 1));  // the group's two points are used
    EXPECT_TRUE(p.SetEqualizerPick(0, 0, 1));  // lowering is always allowed
    EXPECT_TRUE(p.SetEqualizerPick(1, 0, 1));
    EXPECT_FALSE(p.SetEqualizerPick(0, 0, 6));  // above the row's max
    p.m_InfoPermanent.equalizer.groupLevel[0] = 5;
    ASSERT_TRUE(p.SetEqualizerPick(0, 0, 2));
    EXPECT_TRUE(p.SetEqualizerPick(0, 1, 2));  // the right side clears the left
    EXPECT_EQ(p.GetEqualizerPick(0, 0), 0u);
    EXPECT_EQ(p.GetEqualizerPick(0, 1), 2u);

    EXPECT_EQ(p.GetEqualizerPickLimit(2, 0), 0u);  // group 3 until enabled
    EXPECT_TRUE(p.EnableEqualizerPick(2));
    EXPECT_EQ(p.GetEqualizerPickLimit(2, 0), 3u);
    EXPECT_EQ(p.GetEqualizerPickLimit(17, 0), 0u);
    EXPECT_FALSE(p.CanSetEqualizerPick(0, 2, 0));

    p.SetEqualizerPick(0, 0, 2);
    p.RecalcEqualizerBonuses();
    EXPECT_EQ(p.work.equalizerBonus[4], 6);  // entries 0 and 1: (2 + 1) points x 2; stat 40 is ignored
    EXPECT_EQ(p.GetEqualizerPickParam(1, 1), 0);
    EXPECT_EQ(p.GetEqualizerPickParamMax(1, 1), -5);

    // One free point does not let a single set spend more than the group has.
    p.m_InfoPermanent.equalizer.groupLevel[0] = 4;  // entries 0 and 1 hold 2 and 1
    EXPECT_FALSE(p.SetEqualizerPick(1, 0, 3));
    EXPECT_TRUE(p.SetEqualizerPick(1, 1, 2));  // the pick's own point is given back first
    EXPECT_EQ(p.GetEqualizerGroupPickTotal(0), 4u);
}

TEST_F(PartyRulesTest, GroupLevelsCostBattlePointsFromRowZeroOn) {
    CGDDPartyStatus& p = Party();
    EXPECT_EQ(p.GetEqualizerUsedPoints(), 4u);  // row 0 of every group, even at level 0
    EXPECT_EQ(p.GetEqualizerResetCost(), 10u);
    EXPECT_EQ(p.GetEqualizerExtendLevel(0), 3u);
    EXPECT_EQ(p.GetEqualizerGroupNextValue(0), 0u);
    EXPECT_TRUE(p.LevelUpEqualizerGroup(0));
    EXPECT_TRUE(p.LevelUpEqualizerGroup(0));
    EXPECT_EQ(p.GetEqualizerGroupNextValue(0), 1u);
    EXPECT_TRUE(p.LevelUpEqualizerGroup(0));
    EXPECT_FALSE(p.LevelUpEqualizerGroup(0));  // no level 4
    EXPECT_FALSE(p.LevelUpEqualizerGroup(1));
    EXPECT_EQ(p.GetEqualizerUsedPoints(), 13u);
    EXPECT_EQ(p.GetEqualizerResetCost(), 100u);

    Join(1, kPartyCharaRegular, 70);  // counts 50
    Join(2, kPartyCharaGuest1, 30);  // type 1 adds nothing
    EXPECT_EQ(p.GetPartyBattlePoints(), 50u);
}

TEST_F(PartyRulesTest, APaidResetTakesExactlyItsCostInKingdomPoints) {
    CGDDPartyStatus& p = Party();
    p.m_InfoPermanent.equalizer.pick[0] = {2, 0};
    p.m_InfoPermanent.equalizer.enable[2] = true;
    int32_t& points = m_root.Data().playData.m_Permanent.m_kingdom_point;
    points = 9;  // the cost is 10
    EXPECT_FALSE(PayEqualizerReset());
    EXPECT_EQ(points, 9);
    EXPECT_EQ(p.GetEqualizerPick(0, 0), 2u);
    points = 10;
    EXPECT_TRUE(PayEqualizerReset());
    EXPECT_EQ(points, 0);
    EXPECT_EQ(p.GetEqualizerPick(0, 0), 0u);
    EXPECT_FALSE(p.m_InfoPermanent.equalizer.enable[2]);
}

TEST_F(PartyRulesTest, ALoadedEqualizerThatBreaksTheRulesIsCleared) {
    CGDDPartyStatus& p = Party();
    Join(1, kPartyCharaRegular, 50);
    p.m_InfoPermanent.equalizer.groupLevel[0] = 2;
    p.m_InfoPermanent.equalizer.pick[0] = {1, 0};
    p.m_InfoPermanent.equalizer.pick[1] = {0, 1};
    p.CheckEqualizerPick();
    EXPECT_EQ(p.m_InfoPermanent.equalizer.groupLevel[0], 2);  // within the rules: kept
    p.m_InfoPermanent.equalizer.pick[5] = {1, 1};  // both sides of one entry
    p.CheckEqualizerPick();
    EXPECT_EQ(p.m_InfoPermanent.equalizer.groupLevel[0], 0);
    EXPECT_EQ(p.m_InfoPermanent.equalizer.pick[0].left, 0);
    p.m_InfoPermanent.equalizer.pick[0] = {3, 0};  // more points than the levels give
    p.m_InfoPermanent.equalizer.groupLevel[0] = 2;
    p.CheckEqualizerPick();
    EXPECT_EQ(p.m_InfoPermanent.equalizer.pick[0].left, 0);
}

}  // namespace
}  // namespace vesk

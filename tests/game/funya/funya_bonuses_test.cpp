// The Funya buff pass: the world's buff set laid on each placed squad's leader (kind 82 raises
// the hit point base, kind 81 the attack stat, by a percentage), laid afresh each time so it
// never stacks, kept through a synchronisation of squads and given to a squad placed later,
// lifted with buff 0, and a debuff that can never wrap the hit points to full.
#include <gtest/gtest.h>

#include "game/funya/funya_manager.h"
#include "tests/game/funya/funya_fixture.h"
#include "tests/support/passive_table.h"
#include "tests/support/peek/game/funya/funya_manager_peek.h"

namespace vesk {
namespace {

class FunyaBonusesTest : public test::FunyaFixture {
protected:
    static constexpr uint32_t kBuff = 0x7001;
    static constexpr uint32_t kDebuff = 0x7002;
    static constexpr uint32_t kMissingEffects = 0x7003;
    static constexpr uint32_t kTenPercent = 0x7004;

    void SetUp() override {
        FunyaFixture::SetUp();
        passives.AddSkill({.id = kBuff, .effects = {0x71, 0x72, 0x73}});
        passives.AddSkill({.id = kDebuff, .effects = {0x74}});
        passives.AddSkill({.id = kMissingEffects, .effects = {0, 0x99}});
        passives.AddSkill({.id = kTenPercent, .effects = {0x75}});
        passives.AddEffect({.id = 0x71, .type = 82, .value = 50});  // hit points +50 %
        passives.AddEffect({.id = 0x72, .type = 81, .value = -10});  // attack -10 %
        passives.AddEffect({.id = 0x73, .type = 7, .value = 500});  // not a funya stat bonus
        passives.AddEffect({.id = 0x74, .type = 82, .value = -300});
        passives.AddEffect({.id = 0x75, .type = 82, .value = 10});
        passives.Install();
    }
    void TearDown() override {
        passives.Clear();
        FunyaFixture::TearDown();
    }
    FUNYA_UNIT& PlacedLeader() {
        squad = PlaceSquad(2, 2);
        GetCharaStatus(squad)->work->stats[0][2] = 30;  // attack
        funya->UpdatePartyFunyaSquads(false);
        FUNYA_UNIT* leader = GetFunyaUnit(LeaderOf(squad));
        EXPECT_NE(leader, nullptr);
        return *leader;
    }
    void Buff(uint32_t id) {
        world->SetFunyaBuff(id);
        ApplyFunyaBuffs();
    }

    test::PassiveTableBuilder passives;
    CharaHandle squad;
};

TEST_F(FunyaBonusesTest, TheBuffRaisesTheLeaderOnceHoweverOftenItIsLaidAndGoesWithBuffZero) {
    FUNYA_UNIT& leader = PlacedLeader();
    ASSERT_EQ(leader.hitPoints, 40);
    const FUNYA_UNIT* follower = GetFunyaUnit(funya->GetSquad(2)->members[1]);
    ASSERT_NE(follower, nullptr);
    const int16_t followerHp = follower->hitPoints;

    for (int pass = 0; pass < 2; ++pass) {
        Buff(kBuff);
        EXPECT_EQ(leader.hitPoints, 60) << pass;
        EXPECT_EQ(static_cast<int32_t>(leader.bonusStats[2]), -3) << pass;
        EXPECT_EQ(vesk::FunyaManagerPeek::GetMapPassiveEntryId(*funya), kBuff);
    }
    EXPECT_EQ(follower->hitPoints, followerHp);

    Buff(0);
    EXPECT_EQ(leader.hitPoints, 40);
    EXPECT_EQ(leader.bonusStats[2], 0u);
    EXPECT_EQ(vesk::FunyaManagerPeek::GetMapPassiveEntryId(*funya), 0u);

    leader.stats[0] = 1000;  // 10 % of 1000 is exactly 100
    Buff(kTenPercent);
    EXPECT_EQ(leader.bonusStats[0], 100u);
    EXPECT_EQ(leader.hitPoints, 1100);
}

TEST_F(FunyaBonusesTest, ASynchronisationKeepsTheBuffAndGivesItToANewSquad) {
    FUNYA_UNIT& leader = PlacedLeader();
    Buff(kBuff);
    ASSERT_EQ(leader.hitPoints, 60);
    funya->UpdatePartyFunyaSquads(false);  // nothing new: the buff stays, once
    EXPECT_EQ(leader.hitPoints, 60);
    const CharaHandle later = PlaceSquad(4, 0);
    funya->UpdatePartyFunyaSquads(false);
    const FUNYA_UNIT* newcomer = GetFunyaUnit(LeaderOf(later));
    ASSERT_NE(newcomer, nullptr);
    EXPECT_EQ(newcomer->hitPoints, 60);
    EXPECT_EQ(leader.hitPoints, 60);
}

TEST_F(FunyaBonusesTest, ADebuffBottomsOutAtZeroAndMissingRecordsAddNothing) {
    FUNYA_UNIT& leader = PlacedLeader();
    Buff(kDebuff);
    EXPECT_EQ(leader.hitPoints, 0);
    Buff(kMissingEffects);
    EXPECT_EQ(leader.hitPoints, 40);
    Buff(0x7777);  // no such set
    EXPECT_EQ(leader.hitPoints, 40);
    EXPECT_EQ(vesk::FunyaManagerPeek::GetMapPassiveEntryId(*funya), 0u);
    passives.Clear();  // the table not loaded
    Buff(kBuff);
    EXPECT_EQ(leader.hitPoints, 40);
}

}  // namespace
}  // namespace vesk

// A nice ball picked up in battle: each placed squad 1-4 counts one more funya on its party entry
// (two when its leader's double chance wins the battle's draw), up to the entry's limit, and the
// squads then take on the new funya; squad 5 is not counted. The collector regenerates by its
// passive nice-ball amounts as hits on itself.
#include <gtest/gtest.h>

#include <memory>

#include "engine/runtime/random_channels.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_events.h"
#include "game/battle/btl_services.h"
#include "game/funya/funya_units.h"
#include "tests/game/funya/funya_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class FunyaNiceBallTest : public test::FunyaFixture {
protected:
    void SetUp() override {
        FunyaFixture::SetUp();
        m_previousData = SetBtlCharaDataTable(m_data.get());
        m_previousBattle = SetBattleManager(m_battle.get());
        ASSERT_TRUE(m_battle->m_eventList.Create(7, 8, false));
        ASSERT_TRUE(m_battle->m_hitManager.Init(m_battle.get()));
    }
    void TearDown() override {
        m_battle->m_hitManager.Term();
        SetBattleManager(m_previousBattle);
        SetBtlCharaDataTable(m_previousData);
        m_battle.reset();
        FunyaFixture::TearDown();
    }
    // A squad in `slot` with `followers` of at most `limit`, its units made.
    CharaHandle Squad(uint16_t slot, uint8_t followers, uint8_t limit) {
        const CharaHandle squad = PlaceSquad(slot, followers);
        GetCharaStatus(squad)->work->perLevelLimit = limit;
        funya->UpdatePartyFunyaSquads(false);
        return squad;
    }
    FUNYA_UNIT* Leader(uint16_t slot) { return GetFunyaUnit(funya->GetSquad(slot)->members[0]); }
    static uint8_t Counter(CharaHandle squad) { return GetCharaStatus(squad)->status->funyaNum; }
    void PickUp(uint32_t chara) {
        ASSERT_TRUE(PostBtlEventNiceBall(*m_battle, chara));
        UpdateBtlEventPass(*m_battle, 0.0f);
        EXPECT_EQ(m_battle->m_eventList.GetCount(), 0u) << "always removed";
    }

    std::unique_ptr<CBattleManager> m_battle = std::make_unique<CBattleManager>();
    std::unique_ptr<CBtlCharaDataTable> m_data = std::make_unique<CBtlCharaDataTable>();
    CBattleManager* m_previousBattle = nullptr;
    CBtlCharaDataTable* m_previousData = nullptr;
};

TEST_F(FunyaNiceBallTest, EachPlacedSquadCountsOneOrTwoByItsLeadersDoubleChance) {
    // The draw a chance of 0.5 meets: the battle's channel 0 after this seed.
    varo::SeedRandomChannels(11);
    const float draw = varo::GetRandomChannel(0)->RandFloat();
    struct Case {
        float chance;
        bool validLeader;
        uint8_t followers;
        uint8_t limit;
        uint8_t expected;
    };
    const Case cases[] = {
        {0.0f, true, 1, 9, 2},  // no chance: one step
        {1.0f, true, 1, 9, 3},  // every draw wins
        {0.5f, true, 1, 9, static_cast<uint8_t>(draw <= 0.5f ? 3 : 2)},
        {1.0f, false, 1, 9, 2},  // no valid leader: its chance counts for nothing
        {1.0f, true, 1, 2, 2},  // the second step meets the limit
        {1.0f, true, 3, 3, 3},  // at the limit already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chance << " valid " << c.validLeader << " " << int(c.followers) << "/"
                                        << int(c.limit));
        const CharaHandle squad = Squad(3, c.followers, c.limit);
        FUNYA_UNIT* leader = Leader(3);
        ASSERT_NE(leader, nullptr);
        leader->doubleChance = c.chance;
        FUNYA_SQUAD& record = *funya->GetSquad(3);
        const uint32_t leaderHandle = record.members[0];
        if (!c.validLeader) record.members[0] = leaderHandle + 0x10000u;  // another generation
        varo::SeedRandomChannels(11);
        PickUp(0);  // the squads count whoever picked the ball up
        record.members[0] = leaderHandle;
        EXPECT_EQ(Counter(squad), c.expected);
        // The squad took on what was counted (a leader and its followers).
        if (c.validLeader) EXPECT_EQ(record.count, 1 + c.expected);
        Party().RemovePartyFunya(squad);
        funya->UpdatePartyFunyaSquads(false);
    }
}

TEST_F(FunyaNiceBallTest, TheSummonedSquadAndSquadsTheFunyaDoNotHoldAreNotCounted) {
    const CharaHandle summoned = Squad(5, 1, 9);
    const CharaHandle first = Squad(1, 0, 9);
    const CharaHandle unplaced = PlaceSquad(2, 0);  // in the party, not yet among the funya's squads
    GetCharaStatus(unplaced)->work->perLevelLimit = 9;
    ASSERT_NE(funya->GetSquad(5)->slot, 0);
    ASSERT_EQ(funya->GetSquad(2)->slot, 0);
    ASSERT_NE(Leader(1), nullptr);
    Leader(1)->doubleChance = 0.0f;
    PickUp(0);
    EXPECT_EQ(Counter(summoned), 1);
    EXPECT_EQ(Counter(first), 1);
    EXPECT_EQ(Counter(unplaced), 0);
    EXPECT_NE(funya->GetSquad(2)->slot, 0) << "the resync after the first squad grew placed it";
}

TEST_F(FunyaNiceBallTest, TheCollectorRegeneratesByItsPassiveAmounts) {
    const uint32_t chara = m_battle->AddEnemyChara(0, 0);
    BTL_CHARA_CREATE_INFO info;
    info.paramId = kSquadParam;
    const uint32_t dataId = m_data->AllocBtlCharaData(info);
    ASSERT_NE(dataId, 0u);
    m_battle->GetChara(chara)->dataHandle = dataId;
    BtlCharaData* data = m_data->GetBtlCharaData(dataId);
    ASSERT_NE(data, nullptr);
    BtlHitManager::ExeList& hits = m_battle->m_hitManager.m_exeList;

    PickUp(chara);  // no amounts: no hit
    EXPECT_EQ(hits.GetCount(), 0u);

    data->totals.regeneHp = 20.0f;
    PickUp(chara);
    ASSERT_EQ(hits.GetCount(), 1u);
    const BTL_HIT_INFO_EXE* hit = hits.GetElement(hits.GetHeadNode());
    EXPECT_EQ(hit->cmdId, "regene_hp"_h.value);
    EXPECT_EQ(hit->attacker, chara);
    EXPECT_EQ(hit->targetId, chara);
    EXPECT_EQ(hit->targetKind, kHitTargetChara);
    EXPECT_EQ(hit->hitParam.healRateOverride, 20.0f);
    m_battle->m_hitManager.Clear();

    data->totals.regeneHp = 0.0f;
    data->totals.regeneMp = 5.0f;
    PickUp(chara);
    ASSERT_EQ(hits.GetCount(), 1u);
    hit = hits.GetElement(hits.GetHeadNode());
    EXPECT_EQ(hit->cmdId, "regene_mp"_h.value);
    EXPECT_EQ(hit->hitParam.healRateOverride, 5.0f);
    m_battle->m_hitManager.Clear();

    PickUp(chara + 0x10000u);  // a stale handle: nothing regenerates
    EXPECT_EQ(hits.GetCount(), 0u);
}

}  // namespace
}  // namespace vesk

// The experience a defeated enemy shares out with the party: its reward, scaled in a labyrinth by
// the floor's rate when the floor's happening carries the experience bit and by the experience
// booster while it is on; nothing for an enemy that destroyed itself or while the debug switch
// forbids it.
#include "game/battle/enemies/btl_defeat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/hits/btl_damage.h"
#include "game/data/chara/chara_tables.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/party/party_status.h"
#include "tests/game/map/random_dungeon_fixture.h"

namespace vesk {
namespace {

constexpr uint32_t kDefeatExpHero = 0x5101;
constexpr uint32_t kDefeatExpHeroSlot = 6;
constexpr uint32_t kDefeatExpFoeSlot = 9;
constexpr uint32_t kDefeatExpReward = 100;  // far below the hero's first level-up (2,201)

class BtlDefeatExpTest : public test::RandomDungeonFixture {
protected:
    void SetUp() override {
        RandomDungeonFixture::SetUp();
        m_battle.level1[0] = m_battle.level99[0] = 200;
        data.SetCharaParams({{kDefeatExpHero, 0x6101, &m_battle}});
        data.SetCharaBases({0x6101});
        m_hero = CreateCharaStatus(0, kDefeatExpHero, 1);
        ASSERT_TRUE(m_hero);
        CGDDPartyStatus& party = data.Data().partyStatus;
        ASSERT_TRUE(party.m_Collection.Add(m_hero));
        ASSERT_TRUE(party.AddPartyMember(m_hero, kPartyCharaRegular));
        party.work.members[0].handle = m_hero;
        party.work.members[0].battleDataId = kDefeatExpHeroSlot;
        m_previousTable = SetBtlCharaDataTable(&m_table);
        ASSERT_TRUE(m_table.BindBtlCharaData(kDefeatExpHeroSlot, m_hero));
        m_table.m_slots[kDefeatExpFoeSlot].handle = SlotHandle{kDefeatExpFoeSlot};
        m_table.m_slots[kDefeatExpFoeSlot].expReward = kDefeatExpReward;
        ASSERT_TRUE(m_manager->m_eventList.Create(CBattleManager::kAreaId, 32, false));
        m_foe = m_manager->GetChara(m_manager->AddEnemyChara(0, 0));
        m_foe->sideFlags = kBtlSideStandard;
        m_foe->dataHandle = kDefeatExpFoeSlot;
    }
    void TearDown() override {
        BtlDebugNoDefeatExp() = false;
        m_manager.reset();
        SetBtlCharaDataTable(m_previousTable);
        RandomDungeonFixture::TearDown();
    }
    // The experience the hero gains from the foe's defeat.
    uint32_t Gained(const BTL_DAMAGE_RESULT& result = {}) {
        const uint32_t before = Status().nowExp;
        OnBtlCharaDefeated(*m_manager, *m_foe, result);
        return Status().nowExp - before;
    }
    VS_CHARA_STATUS_P& Status() { return *data.Data().charaStatus.GetCharaStatus(m_hero); }

    BattleParamRecord m_battle{};
    CharaHandle m_hero;
    CBtlCharaDataTable m_table;
    CBtlCharaDataTable* m_previousTable = nullptr;
    std::unique_ptr<CBattleManager> m_manager = std::make_unique<CBattleManager>();
    BtlCharaWork* m_foe = nullptr;
};

TEST_F(BtlDefeatExpTest, TheFloorsRateAndTheBoosterScaleTheRewardOnALabyrinthFloor) {
    EXPECT_EQ(Gained(), kDefeatExpReward);  // outside a dungeon
    float rate = 0.0f;
    EXPECT_FALSE(SetLabyrinthExpBooster(true, 2.0f));  // no floor to keep it
    EXPECT_FALSE(GetLabyrinthExpBooster(rate));

    RandomDungeonFloor& floor = Enter("r11"_h, 3);
    constexpr uint16_t kExpBit = 1u << kHappeningExpBit;
    SetHappening(7, 1u << 6, 1.5f);  // a happening of another kind (momodama)
    SetHappening(8, kExpBit, 1.5f);
    SetHappening(9, kExpBit, -1.0f);  // bad data: no rate
    struct Case {
        const char* what;
        uint8_t happening;
        bool booster;
        float boosterRate;
        uint32_t gained;
    };
    const Case cases[] = {
        {"plain floor", 0, false, 0.0f, 100},
        {"another happening", 7, false, 0.0f, 100},
        {"experience happening", 8, false, 0.0f, 150},
        {"booster alone", 0, true, 2.0f, 200},
        {"both, in turn", 8, true, 2.0f, 300},
        {"a rate that is no rate", 9, true, NAN, 100},
    };
    for (const Case& c : cases) {
        floor.happening = c.happening;
        EXPECT_TRUE(SetLabyrinthExpBooster(c.booster, c.boosterRate));
        EXPECT_EQ(GetLabyrinthExpBooster(rate), c.booster) << c.what;
        EXPECT_EQ(Gained(), c.gained) << c.what;
    }

    // The booster lasts as long as the dungeon's floor record.
    ASSERT_TRUE(SetLabyrinthExpBooster(true, 3.0f));
    ReleaseRandomDungeonFloor();
    EXPECT_FALSE(GetLabyrinthExpBooster(rate));
    EXPECT_FLOAT_EQ(rate, 1.0f);
    EXPECT_EQ(Gained(), kDefeatExpReward);
}

TEST_F(BtlDefeatExpTest, ASelfDestructOrTheDebugSwitchGivesNoExperienceButTheDefeatStillCounts) {
    BTL_DAMAGE_RESULT selfDestruct;
    selfDestruct.selfDestruct = 1;
    EXPECT_EQ(Gained(selfDestruct), 0u);
    EXPECT_EQ(m_manager->m_eventList.GetCount(), 0u);  // nor rewards

    BtlDebugNoDefeatExp() = true;
    EXPECT_EQ(Gained(), 0u);
    EXPECT_EQ(m_manager->m_eventList.GetCount(), 1u);  // the rewards event is posted all the same
    BtlDebugNoDefeatExp() = false;
    EXPECT_EQ(Gained(), kDefeatExpReward);
}

}  // namespace
}  // namespace vesk

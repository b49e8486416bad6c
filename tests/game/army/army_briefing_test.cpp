// The briefing's choice: the military force by option and difficulty within its cap, a missing
// mission leaving it alone, and the battle count of the party members in the battle slots.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_global_param.h"
#include "game/data/army_mission_info.h"
#include "game/save/access/chara_status_queries.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class ArmyBriefingTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        GetArmyBattleGlobalParam() = CArmyBattleGlobalParam{};
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        mission.v1 = "mi_brief"_h;
        mission.v9 = 1000.0f;
        mission.v10 = 100.0f;
        mission.v11 = 200.0f;
        mission.v12 = 300.0f;
        Missions().m_missions.Init(&mission, 1);
        Missions().MarkLoaded(nullptr, 0);
        GetArmyBattleManager().m_missionId = "mi_brief"_h;
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        GetArmyBattleManager().m_missionId = 0;
        Missions().ClearLists();
        Missions().ClearLoaded();
        FieldWorldFixture::TearDown();
    }
    GDSArmyBattleMissionInfo& Missions() {
        return *root.Root().GetTable<GDSArmyBattleMissionInfo>(GameDataSlot::ArmyBattleMissionConfig);
    }

    ArmyBattleMissionRecord mission{};
    CArmyBattleData* data = nullptr;
};

TEST_F(ArmyBriefingTest, TheForceTakesTheChosenOptionsBonusTimesTheDifficultyRateWithinItsCap) {
    GetArmyBattleGlobalParam().millitaryForceDiffRate[1] = 2.0f;
    struct Case {
        uint8_t option, difficulty;
        float base, force;
    };
    for (const Case& c : {Case{0, 0, 1000, 1000}, Case{1, 0, 1000, 1100}, Case{3, 0, 1000, 1300}, Case{4, 0, 1000, 1000},
                          Case{2, 1, 1000, 2400}, Case{0, 7, 1000, 1000}, Case{0, 0, 1e9f, 99999}, Case{0, 0, -5, 0}}) {
        SCOPED_TRACE(int{c.option});
        mission.v9 = c.base;
        data->m_briefingOption = c.option;
        root.Data().playData.m_Permanent.m_GameDifficulty = c.difficulty;
        ApplyArmyBriefingSetting(*data, false);
        EXPECT_EQ(data->m_militaryForce, c.force);
        EXPECT_EQ(data->m_militaryForceStart, c.force);
        EXPECT_EQ(data->m_militaryForceCap, 99999.0f);
    }
    GetArmyBattleManager().m_missionId = "mi_unknown"_h;
    data->m_militaryForce = 5.0f;
    ApplyArmyBriefingSetting(*data, false);
    EXPECT_EQ(data->m_militaryForce, 5.0f);
}

TEST_F(ArmyBriefingTest, TheMembersInTheBattleSlotsCountOneBattleMoreUpToTheCap) {
    constexpr uint32_t kBriefHero = 0x3301;
    root.SetCharaParams({{kBriefHero, 0, nullptr}});
    auto& members = root.Data().partyStatus.m_InfoPermanent.partyArmyList.m_buffer;
    members[2].charaHdl = CreateCharaStatus(3, kBriefHero, 5);
    members[2].mainNo = 0;
    members[2].sortieCount = 999999999u;
    members[4].charaHdl = CreateCharaStatus(3, kBriefHero, 5);
    members[4].mainNo = 3;
    members[6].charaHdl = CreateCharaStatus(3, kBriefHero, 5);  // not in a battle slot
    members[6].lastBattleMark = 1;
    CountPartyBattles();
    EXPECT_EQ(members[2].sortieCount, 999999999u);
    EXPECT_EQ(members[2].lastBattleMark, 1);
    EXPECT_EQ(members[4].sortieCount, 1u);
    EXPECT_EQ(members[4].lastBattleMark, 1);
    EXPECT_EQ(members[6].sortieCount, 0u);
    EXPECT_EQ(members[6].lastBattleMark, 0);
}

}  // namespace
}  // namespace vesk

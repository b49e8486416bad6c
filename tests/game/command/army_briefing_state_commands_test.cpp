// The army briefing's commands over the battle block's briefing state: the mission's conditions
// (and the named values that replace the victory condition), the recommended level in and out of
// hard mode, the option bytes, the kingdom points the choices cost and their payment, the clear
// rank kept from its first setting, and the enemy's war potential; each refused without a block.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_global_param.h"
#include "game/army/units/army_units.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/data/army/army_mission_info.h"
#include "game/object/property_values.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class ArmyBriefingStateCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_mission.v1 = "mi0012"_h;
        m_mission.number = 12;
        m_mission.v4 = 125;  // time limit (s)
        m_mission.v15 = 501;  // victory text, character
        m_mission.v16 = 502;
        m_mission.v29 = 601;  // defeat text, character
        m_mission.v30 = 602;
        m_mission.v13 = 10;  // recommended level, hard-mode step
        m_mission.v14 = 3;
        m_mission.f20 = 1;
        GDSArmyBattleMissionInfo& table =
            *root.Root().GetTable<GDSArmyBattleMissionInfo>(GameDataSlot::ArmyBattleMissionConfig);
        table.m_missions.Init(&m_mission, 1);
        table.MarkLoaded(nullptr, 0);
        root.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"clear_ab_mi0012", 2}});
        kept = GetArmyBattleManager().m_missionId;
        GetArmyBattleManager().m_missionId = "mi0012"_h;
    }
    void TearDown() override {
        CArmyBattleManager& manager = GetArmyBattleManager();
        manager.m_missionId = kept;
        manager.m_pData = nullptr;
        root.Root().GetTable<GDSArmyBattleMissionInfo>(GameDataSlot::ArmyBattleMissionConfig)->ClearLists();
    }
    void Brief() { GetArmyBattleManager().m_pData = data.get(); }
    std::string Run(const char* command, const std::string& args = "") { return lua.Run(command, args); }

    test::PlayDataRootFixture root;
    test::LuaCommandRunner lua{&funcLuaMenuCommand, "funcLuaMenuCommand"};
    ArmyBattleMissionRecord m_mission{};
    std::unique_ptr<CArmyBattleData> data = std::make_unique<CArmyBattleData>();
    uint32_t kept = 0;
};

TEST_F(ArmyBriefingStateCommandsTest, TheMissionsConditionsAndLevelAreRead) {
    const struct {
        const char* command;
        const char* args;
        const char* pushed;
    } cases[] = {
        {"CMND_ARMY_GET_MISSION_WIN_COND_TIME", "", "2 5"},
        {"CMND_ARMY_GET_MISSION_WIN_COND_TEXTID", "", "501"},
        {"CMND_ARMY_GET_MISSION_WIN_COND_CHARA_ID", "", "502"},
        {"CMND_ARMY_GET_MISSION_LOSE_COND_TEXTID", "", "601"},
        {"CMND_ARMY_GET_MISSION_LOSE_COND_CHARA_ID", "", "602"},
        {"CMND_ARMY_GET_MISSION_IS_DASABLE_HARD_MODE", "", "true"},
        {"CMND_ARMY_GET_MISSION_NAME", "", "''"},  // no text table: the empty text
        {"CMND_ARMY_GET_MISSION_NAME", ", 1", "false"},
        {"CMND_ARMY_GET_MISSION_LOSE_COND_TEXTID", ", 1", "false"},
        {"CMND_ARMY_GET_MISSION_RECMD_LV", "", "false"},  // no briefing yet
    };
    for (const auto& c : cases) EXPECT_EQ(Run(c.command, c.args), c.pushed) << c.command << c.args;

    // Named values an event left replace the victory condition, unless they hold 0.
    ASSERT_TRUE(PropertyValues::Create(8));
    ASSERT_TRUE(PropertyValues::Put("army_victory_condition_overwrite"_h, 0, varo::ParamValue::Int(777)));
    ASSERT_TRUE(PropertyValues::Put("army_victory_condition_overwrite2"_h, 0, varo::ParamValue::Int(0)));
    EXPECT_EQ(Run("CMND_ARMY_GET_MISSION_WIN_COND_TEXTID"), "777");
    EXPECT_EQ(Run("CMND_ARMY_GET_MISSION_WIN_COND_CHARA_ID"), "502");
    EXPECT_NE(PropertyValues::Get("army_victory_condition_overwrite"_h), nullptr);  // read, not taken
    PropertyValues::Release();

    Brief();
    EXPECT_EQ(Run("CMND_ARMY_GET_MISSION_RECMD_LV"), "10");
    data->m_hardMode = 1;
    data->m_partyLevel = 15;
    EXPECT_EQ(Run("CMND_ARMY_GET_MISSION_RECMD_LV"), "18");  // 10 + (15 - 10) + 3
    data->m_partyLevel = 99;
    EXPECT_EQ(Run("CMND_ARMY_GET_MISSION_RECMD_LV"), "99");

    GetArmyBattleManager().m_missionId = 0;
    EXPECT_EQ(Run("CMND_ARMY_GET_MISSION_WIN_COND_TIME"), "false");
    EXPECT_EQ(Run("CMND_ARMY_GET_MISSION_IS_DASABLE_HARD_MODE"), "false");
}

TEST_F(ArmyBriefingStateCommandsTest, OptionsForceAndStartStandInTheBriefing) {
    EXPECT_EQ(Run("CMND_ARMY_GET_ENHANCE_LV", ", 0"), "false");
    EXPECT_EQ(Run("CMND_ARMY_SET_ENHANCE_LV", ", 0, 1"), "false");
    EXPECT_EQ(Run("CMND_ARMY_IS_HARD_MODE"), "false");
    EXPECT_EQ(Run("CMND_ARMY_GET_MILLITARY_FORCE"), "false");
    EXPECT_EQ(Run("CMND_ARMY_SET_START_MISSION", ", true"), "false");
    EXPECT_EQ(Run("CMND_GET_ARMY_MENU_VALUE", ", " + std::to_string("ARMY_MENU_VAL_FLAG_PLAYER_SP"_h)), "true");  // nothing pushed
    Brief();
    // Options 0-4 are switches (a value's low byte), 5 keeps the option's number.
    EXPECT_EQ(Run("CMND_ARMY_SET_ENHANCE_LV", ", 4, 7"), "true");
    EXPECT_EQ(Run("CMND_ARMY_SET_ENHANCE_LV", ", 1, 256"), "true");  // low byte 0: off
    EXPECT_EQ(Run("CMND_ARMY_SET_ENHANCE_LV", ", 5, 259"), "true");
    EXPECT_EQ(Run("CMND_ARMY_SET_ENHANCE_LV", ", 6, 1"), "true");  // no such option
    EXPECT_EQ(Run("CMND_ARMY_SET_ENHANCE_LV", ", 4"), "false");
    EXPECT_EQ(Run("CMND_ARMY_GET_ENHANCE_LV", ", 4"), "1");
    EXPECT_EQ(Run("CMND_ARMY_GET_ENHANCE_LV", ", 1"), "0");
    EXPECT_EQ(Run("CMND_ARMY_GET_ENHANCE_LV", ", 5"), "3");
    EXPECT_EQ(Run("CMND_ARMY_GET_ENHANCE_LV", ", 6"), "0");
    EXPECT_EQ(data->m_briefingOption, 3);
    EXPECT_EQ(Run("CMND_ARMY_IS_HARD_MODE"), "true");
    EXPECT_EQ(Run("CMND_ARMY_IS_HARD_MODE", ", 1"), "false");

    data->m_militaryForce = 1234.9f;
    EXPECT_EQ(Run("CMND_ARMY_GET_MILLITARY_FORCE"), "1234");
    EXPECT_EQ(Run("CMND_ARMY_SET_START_MISSION", ", true"), "true");
    EXPECT_EQ(data->m_startChosen, 1);
    EXPECT_EQ(Run("CMND_ARMY_SET_START_MISSION"), "false");  // too few: refused
    data->m_features[2] = 1;  // the special command is open, the skills are not
    EXPECT_EQ(Run("CMND_GET_ARMY_MENU_VALUE", ", " + std::to_string("ARMY_MENU_VAL_FLAG_PLAYER_SP"_h)), "true");
    EXPECT_EQ(Run("CMND_GET_ARMY_MENU_VALUE", ", " + std::to_string("ARMY_MENU_VAL_FLAG_UNIT_SKILL"_h)), "false");
    EXPECT_EQ(Run("CMND_GET_ARMY_MENU_VALUE", ", " + std::to_string("ARMY_MENU_VAL_NONE"_h)), "true");  // nothing pushed
    EXPECT_EQ(Run("CMND_GET_ARMY_MENU_VALUE"), "true");  // nothing pushed
    // A hash given in its signed form finds the same name.
    EXPECT_EQ(Run("CMND_GET_ARMY_MENU_VALUE",
                  ", " + std::to_string(static_cast<int32_t>(static_cast<uint32_t>("ARMY_MENU_VAL_FLAG_PLAYER_SP"_h)))),
              "true");
    EXPECT_EQ(Run("CMND_GET_ARMY_MENU_VALUE",
                  ", " + std::to_string(static_cast<int32_t>(static_cast<uint32_t>("ARMY_MENU_VAL_FLAG_UNIT_SKILL"_h)))),
              "false");
    // The answer is the battle's copy, not the story flag itself.
    const uint32_t skillFlag = "ab_open_skill"_h;
    SetGlobalBitFlag(&skillFlag, true);
    EXPECT_EQ(Run("CMND_GET_ARMY_MENU_VALUE", ", " + std::to_string("ARMY_MENU_VAL_FLAG_UNIT_SKILL"_h)), "false");
    SetGlobalBitFlag(&skillFlag, false);
}

TEST_F(ArmyBriefingStateCommandsTest, UsedKingdomPointsArePaidAndTheFirstClearRankStands) {
    EXPECT_EQ(Run("CMND_ARMY_BRIEFING_ADD_USED_KG", ", 5"), "false");
    EXPECT_EQ(Run("CMND_ARMY_MISSION_CLEAR_SET"), "false");
    Brief();
    EXPECT_EQ(Run("CMND_ARMY_BRIEFING_ADD_USED_KG"), "true");  // adds 0
    EXPECT_EQ(Run("CMND_ARMY_BRIEFING_ADD_USED_KG", ", -300"), "true");
    EXPECT_EQ(Run("CMND_ARMY_BRIEFING_ADD_USED_KG", ", 100"), "true");
    EXPECT_EQ(Run("CMND_ARMY_BRIEFING_ADD_USED_KG", ", 1, 2"), "false");
    EXPECT_EQ(Run("CMND_ARMY_BRIEFING_GET_USED_KG"), "-200");
    // A huge cost is held at the signed limit instead of wrapping into a refund.
    EXPECT_EQ(Run("CMND_ARMY_BRIEFING_ADD_USED_KG", ", -2147483647"), "true");
    EXPECT_EQ(Run("CMND_ARMY_BRIEFING_GET_USED_KG"), "-2147483648");
    data->m_briefingUsedKingdomPoints = -200;
    AddKingdomPoints(1000);
    EXPECT_EQ(Run("CMND_ARMY_BRIEFING_PAYOFF_KG"), "true");
    EXPECT_EQ(GetKingdomPoints(), 800);

    EXPECT_EQ(Run("CMND_ARMY_MISSION_CLEAR_SET", ", 9"), "true");  // 5 or more reads 4
    EXPECT_EQ(Run("CMND_ARMY_MISSION_CLEAR_SET", ", 2"), "true");
    EXPECT_EQ(data->m_clearRank, 4);
    EXPECT_TRUE(IsArmyMissionCleared("mi0012"_h));

    GetArmyBattleManager().m_missionId = 0;  // no mission record: the points are not touched
    EXPECT_EQ(Run("CMND_ARMY_BRIEFING_GET_USED_KG"), "false");
    EXPECT_EQ(Run("CMND_ARMY_BRIEFING_PAYOFF_KG"), "false");
    EXPECT_EQ(GetKingdomPoints(), 800);
}

TEST_F(ArmyBriefingStateCommandsTest, TheEnemyWarPotentialCountsStandingEnemiesOnly) {
    EXPECT_EQ(Run("CMND_ARMY_GET_ENEMY_WAR_PORTENTIAL"), "0");
    Brief();
    const float factor = GetArmyBattleGlobalParam().enemyMillitaryForceFactor;
    // Two gimmicks: an active enemy one counts, an allied one does not.
    ARMY_BTL_GIMMICK& enemy = data->gimmicks.records[0];
    enemy.handle = 1;
    enemy.side = kArmyGimmickSideEnemy;
    enemy.active = 1;
    enemy.attack = 2.0f;
    enemy.defence = 3.0f;
    enemy.maxHp = 50.0f;
    ARMY_BTL_GIMMICK& ally = data->gimmicks.records[1];
    ally = enemy;
    ally.side = 0x02;
    data->gimmicks.highWater = 2;
    // A group of one enemy unit; a second group is destroyed.
    ARMY_BTL_UNIT& unit = data->unitTable.units[3];
    unit.handle = ArmySlotHandle::Make(1, 3).value;
    unit.sideFlags = 0x04;
    unit.attack = 1.0f;
    unit.maxHp = 20.0f;
    data->groups[0].handle = 1;
    data->groups[0].members[0] = unit.handle;
    data->groups[1] = data->groups[0];
    data->groups[1].destroyed = 1;
    data->groupHighWater = 2;
    const uint32_t expected = static_cast<uint32_t>(5.0f * factor + 50.0f) + static_cast<uint32_t>(factor + 20.0f);
    EXPECT_EQ(Run("CMND_ARMY_GET_ENEMY_WAR_PORTENTIAL"), std::to_string(expected));
    unit.dead = 1;
    EXPECT_EQ(Run("CMND_ARMY_GET_ENEMY_WAR_PORTENTIAL"), std::to_string(static_cast<uint32_t>(5.0f * factor + 50.0f)));
    EXPECT_EQ(Run("CMND_ARMY_GET_ENEMY_WAR_PORTENTIAL", ", 1"), "false");
}

}  // namespace
}  // namespace vesk

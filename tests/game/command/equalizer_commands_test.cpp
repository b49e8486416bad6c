// The battle equalizer's script commands over an installed equalizer table: picks and their sides,
// limits and unlocks, group levels, worths handed over unsigned, battle points and the paid reset.
#include <gtest/gtest.h>

#include <vector>

#include "game/command/menu/lua_command_menu.h"
#include "game/data/chara/chara_face_tables.h"
#include "game/save/party/party_status.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using test::LuaArgs;

// Picks 0 and 1 in group 0 (max 5; side 0 worth 2, side 1 worth -2), pick 2 in group 3 (max 3).
// Group 0 has levels 0-3 (battle points 1-4, reset costs 10-40, level 3 extends); groups 1-3 have
// level 0 only (1 battle point each).
class EqualizerCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_picks = {{1, {4, static_cast<uint8_t>(-2)}, {5, 0, 4, 2}},
                   {2, {4, static_cast<uint8_t>(-2)}, {5, 0, 4, 2}},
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
    std::string Run(const char* command, const std::string& args = "") { return lua.Run(command, args); }

    test::PlayDataRootFixture m_root;
    test::LuaCommandRunner lua{&funcLuaMenuCommand, "funcLuaMenuCommand"};
    std::vector<EqualizerByteRecord> m_picks;
    std::vector<EqualizerGroupData> m_data;
    std::vector<EqualizerGroup> m_groups;
};

TEST_F(EqualizerCommandsTest, PicksTakeOneSideWithinTheGroupsPoints) {
    EXPECT_EQ(Run("CMND_BTL_EQZ_SET_PICK", ", 0, true"), "false");  // too few arguments
    EXPECT_EQ(Run("CMND_BTL_EQZ_SET_PICK", ", 0, true, 1"), "false");  // group 0 is at level 0
    EXPECT_EQ(Run("CMND_BTL_EQZ_LEVELUP_GROUP", ", 0"), "true");
    EXPECT_EQ(Run("CMND_BTL_EQZ_LEVELUP_GROUP", ", 256"), "true");  // the low byte names group 0
    EXPECT_EQ(Run("CMND_BTL_EQZ_GET_LEVEL_GROUP", ", 0"), "2");
    EXPECT_EQ(Run("CMND_BTL_EQZ_SET_PICK", ", 0, true, 3"), "false");  // more than the group's two points
    EXPECT_EQ(Run("CMND_BTL_EQZ_SET_PICK", ", 0, true, 2"), "true");
    EXPECT_EQ(Run("CMND_BTL_EQZ_GET_PICK", ", 0"), "true 2 0");
    EXPECT_EQ(Run("CMND_BTL_EQZ_GET_REMAIN_POINT_GROUP", ", 0"), "0");
    EXPECT_EQ(Run("CMND_BTL_EQZ_SET_PICK", ", 1, true, 1"), "false");
    EXPECT_EQ(Run("CMND_BTL_EQZ_SET_PICK", ", 0, false, 2"), "true");  // the other side clears side 0
    EXPECT_EQ(Run("CMND_BTL_EQZ_GET_PICK", ", 0"), "true 0 2");
    EXPECT_EQ(Run("CMND_BTL_EQZ_SET_PICK", ", 0, false, 1"), "true");  // lowering with no point free
    EXPECT_EQ(Party().work.equalizerBonus[4], -2);  // the effect follows every change
    EXPECT_EQ(Run("CMND_BTL_EQZ_GET_PICK_PARAM", ", 0, false"), "4294967294");
    EXPECT_EQ(Run("CMND_BTL_EQZ_GET_PICK_PARAM", ", 0, true"), "0");
    EXPECT_EQ(Run("CMND_BTL_EQZ_GET_PICK_PARAM_MAX", ", 0, true"), "10");
    EXPECT_EQ(Run("CMND_BTL_EQZ_GET_PICK_PARAM", ", 0"), "false");
    EXPECT_EQ(Run("CMND_BTL_EQZ_GET_PICK", ", 17"), "true 0 0");

    // Group 3's pick opens only when unlocked.
    EXPECT_EQ(Run("CMND_BTL_EQZ_GET_PICK_LIMIT", ", 2"), "true 0 0");
    EXPECT_EQ(Run("CMND_BTL_EQZ_IS_PICK_USABLE", ", 2"), "false");
    EXPECT_EQ(Run("CMND_BTL_EQZ_SET_PICK_USABLE", ", 2"), "true");
    EXPECT_EQ(Run("CMND_BTL_EQZ_IS_PICK_USABLE", ", 2"), "true");
    EXPECT_EQ(Run("CMND_BTL_EQZ_GET_PICK_LIMIT", ", 2"), "true 3 3");
    EXPECT_EQ(Run("CMND_BTL_EQZ_GET_PICK_MAX", ", 2"), "true 3 3");
    EXPECT_EQ(Run("CMND_BTL_EQZ_GET_PICK_MAX", ", 9"), "true 0 0");
}

TEST_F(EqualizerCommandsTest, GroupLevelsCostBattlePointsAndTheResetIsPaid) {
    EXPECT_EQ(Run("CMND_BTL_EQZ_ENABLE_GROUP_LEVELUP", ", 0"), "true false");
    EXPECT_EQ(Run("CMND_BTL_EQZ_GET_LEVELUP_GROUP_PARAM", ", 0"), "2");
    EXPECT_EQ(Run("CMND_BTL_EQZ_EXTEND_GROUP_LEVEL", ", 0"), "3");
    EXPECT_EQ(Run("CMND_BTL_EQZ_ENABLE_GROUP_LEVELUP", ", 1"), "false false");
    EXPECT_EQ(Run("CMND_BTL_EQZ_GET_LEVELUP_GROUP_PARAM", ", 9"), "0");
    EXPECT_EQ(Run("CMND_BTL_EQZ_GET_LEVEL_GROUP"), "0");  // pushes 0 and fails without a group
    EXPECT_EQ(Run("CMND_BTL_EQZ_LEVELUP_GROUP", ", 1"), "false");  // no row for level 1
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Run("CMND_BTL_EQZ_LEVELUP_GROUP", ", 0"), "true");
    EXPECT_EQ(Run("CMND_BTL_EQZ_ENABLE_GROUP_LEVELUP", ", 0"), "false false");
    EXPECT_EQ(Run("CMND_BTL_EQZ_EXTEND_GROUP_LEVEL", ", 0"), "0");
    EXPECT_EQ(Run("CMND_BTL_EQZ_GET_USE_BATTLE_POINT"), "13");  // 1 + 2 + 3 + 4 and row 0 of three groups

    // A member of level 70 brings 50 battle points.
    CGDDCharaStatus& charas = m_root.Data().charaStatus;
    const CharaHandle h = charas.AddChara(0, 10);
    charas.GetCharaStatus(h)->nowLv = 70;
    Party().m_Collection.Add(h);
    ASSERT_TRUE(Party().AddPartyMember(h, kPartyCharaRegular));
    EXPECT_EQ(Run("CMND_BTL_EQZ_GET_REMAIN_BATTLE_POINT"), "37");

    EXPECT_EQ(Run("CMND_BTL_EQZ_GET_ALL_RESET_KG"), "100");
    m_root.Data().playData.m_Permanent.m_kingdom_point = 99;
    EXPECT_EQ(Run("CMND_BTL_EQZ_RESET_ALL"), "false");
    EXPECT_EQ(Run("CMND_BTL_EQZ_GET_LEVEL_GROUP", ", 0"), "3");
    m_root.Data().playData.m_Permanent.m_kingdom_point = 100;
    EXPECT_EQ(Run("CMND_BTL_EQZ_RESET_ALL"), "true");
    EXPECT_EQ(m_root.Data().playData.m_Permanent.m_kingdom_point, 0);
    EXPECT_EQ(Run("CMND_BTL_EQZ_GET_LEVEL_GROUP", ", 0"), "0");
}

}  // namespace
}  // namespace vesk

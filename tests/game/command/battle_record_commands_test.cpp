// The script commands that read the battle outcome record's two ids (the current miasma battle's
// id and its special monster id, both 0 once the record is reset or without the game data), a
// miasma record's rewards, and the reward row of the number of miasma monsters defeated.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <utility>

#include "engine/foundation/hash.h"
#include "game/command/general/lua_command_general.h"
#include "game/data/battle/special_monster_config.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

// Runs the command and gives its two results (-1 for a result that is not a number).
std::pair<double, double> ReadBattleIds() {
    lua_State* L = luaL_newstate();
    if (L == nullptr) return {-1, -1};
    funcLuaCommand(L);
    const std::string code = "local a, b = funcLuaCommand(" +
                             std::to_string(varo::CalcNameHash("CMND_GET_BTLID_MIASMA_PARAMID")) + ") return a, b";
    std::pair<double, double> ids{-1, -1};
    if (luaL_dostring(L, code.c_str()) == 0) {
        ids.first = lua_isnumber(L, -2) ? lua_tonumber(L, -2) : -1;
        ids.second = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : -1;
    }
    lua_close(L);
    return ids;
}

TEST(BattleRecordCommands, TheMiasmaBattleAndMonsterIdsComeFromTheOutcomeRecord) {
    ASSERT_EQ(GetGameDataContainer(), nullptr);
    EXPECT_EQ(ReadBattleIds(), (std::pair<double, double>{0, 0}));  // no game data: both 0
    {
        test::PlayDataRootFixture data;
        BattleOutcomeRecord& outcome = data.Data().battleOutcome;
        outcome.scriptIds[0] = 0x9000F001u;  // above 2^31: read back unsigned
        outcome.scriptIds[1] = 0x1234u;
        EXPECT_EQ(ReadBattleIds(), (std::pair<double, double>{double{0x9000F001u}, double{0x1234u}}));
        outcome.ResetBattleOutcome(data.Data().objectStatus);
        EXPECT_EQ(ReadBattleIds(), (std::pair<double, double>{0, 0}));
    }
}

// A record's two rewards pass through as the data gives them; an unknown id gives four zeros and
// false. The total reward follows the count of monsters whose flag is set.
TEST(BattleRecordCommands, MiasmaRecordsGiveTheirRewardsAndTheDefeatCountItsRow) {
    test::LuaCommandRunner lua(&funcLuaCommand, "funcLuaCommand");
    EXPECT_EQ(lua.Run("CMND_GET_MIASMA_TOTAL_REWARD"), "0");  // no game data
    EXPECT_EQ(lua.Run("CMND_GET_MIASMA_REWARDID_BY_PARAMID", ", 7"), "0 0 0 0");
    test::PlayDataRootFixture data;
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"miasma_a", 3}, {"miasma_b", 4}});
    SpecialMonsterRecord monsters[2] = {};
    monsters[0] = {7, 0, 0, 0, 200, 0, varo::HashName("miasma_a"), 0xF0000001u, -5, 0xF0000002u, {}};
    monsters[1] = {9, 0, 0, 0, 0, 0, varo::HashName("miasma_b"), 0, 0, 0, {}};
    SpecialMonsterReward rewards[2] = {{2, 22, nullptr}, {1, 11, nullptr}};
    GDSSpecialMonsterConfig& table = *data.Root().GetTable<GDSSpecialMonsterConfig>(GameDataSlot::SpecialMonsterConfig);
    table.m_monsters.Init(monsters, 2);
    table.m_rewards.Init(rewards, 2);
    table.MarkLoaded(nullptr, 0);

    EXPECT_EQ(lua.Run("CMND_GET_MIASMA_REWARDID_BY_PARAMID", ", 7"), "4026531841 -5 4026531842 200");
    for (const char* id : {", 0", ", 8", ""}) EXPECT_EQ(lua.Run("CMND_GET_MIASMA_REWARDID_BY_PARAMID", id), "0 0 0 0") << id;
    EXPECT_EQ(lua.Run("CMND_GET_MIASMA_TOTAL_REWARD"), "0");  // none defeated: no row of 0
    SetGlobalBitFlag(&monsters[1].flagNameHash, 1);
    EXPECT_EQ(lua.Run("CMND_GET_MIASMA_TOTAL_REWARD"), "11");
    SetGlobalBitFlag(&monsters[0].flagNameHash, 1);
    EXPECT_EQ(lua.Run("CMND_GET_MIASMA_TOTAL_REWARD"), "22");
    table.m_monsters.Reset();
    table.m_rewards.Reset();
    table.ClearLoaded();
}

}  // namespace
}  // namespace vesk

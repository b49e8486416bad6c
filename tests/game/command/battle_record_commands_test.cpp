// The script command that reads the battle outcome record's two ids: the current miasma battle's
// id and its special monster id, both 0 once the record is reset or without the game data.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <utility>

#include "engine/foundation/hash.h"
#include "game/command/lua_command_general.h"
#include "game/save/game_data_container.h"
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

}  // namespace
}  // namespace vesk

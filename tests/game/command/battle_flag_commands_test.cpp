// The battle category's character switches and added-status commands through the script
// dispatch: each switch on a running battle's character, too few arguments, no battle, a handle
// that names no character; a status put on, asked about by entry and by status id, and taken off;
// the queries that find a character's HP, field character, type bits and death.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <memory>
#include <string>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/command/battle/lua_command_battle.h"
#include "game/data/battle/battle_add_status.h"
#include "game/data/battle/battle_global_param.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Runs the battle category's commands in a Lua state of its own and reads their results back as
// text. The fixture owns a battle, a status table and a character data table, but installs them as
// globals only in EnterBattle and PrepareStatuses, so a test can ask first without them. One
// character ties them together: battle handle 0x20004 leads to m_charas[4], its dataHandle 6 leads
// to the data slot with the HP, and that slot names the status slot. TearDown puts back the
// globals that were there before.
constexpr uint32_t kFlagCmdData = 6;
constexpr uint32_t kFlagCmdBattle = 0x20000 | 4;
constexpr uint32_t kFlagCmdBurn = 3;  // puts status 9 on
constexpr uint32_t kFlagCmdBurnGroup = "flag_cmd_burn_group"_h;

// These sit at namespace scope because the status table reaches the records through a plain
// function, which has no fixture to look in.
AddStatusParam g_flagCmdRow;
AddStatusRecord g_flagCmdRecords[2];

const AddStatusRecord* FindFlagCmdRecord(uint32_t id) {
    for (const AddStatusRecord& record : g_flagCmdRecords) {
        if (record.id == id) return &record;
    }
    return nullptr;
}

class BattleFlagCommands : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        // Has to come before the first Run or Results, whose chunks call funcLuaBattleCommand by
        // its Lua name.
        funcLuaBattleCommand(L);
        // The index is the low 16 bits of the handle, here 4, while inUse keeps the whole handle,
        // so another handle with the same index can be told apart.
        BtlCharaWork& chara = battle->m_charas[kFlagCmdBattle & 0xFFFF];
        chara.inUse = kFlagCmdBattle;
        chara.dataHandle = kFlagCmdData;
    }
    // The two flags tell what the test installed, and just that is undone. It happens before the
    // members are destroyed, so no global is left pointing at a freed table.
    void TearDown() override {
        lua_close(L);
        if (statusesUp) {
            table->Term();
            SetBtlAddStatusTable(previousTable);
            SetBtlCharaDataTable(previousData);
        }
        if (inBattle) SetBattleManager(previousBattle);
    }
    void EnterBattle() {
        previousBattle = SetBattleManager(battle.get());
        inBattle = true;
    }
    void PrepareStatuses() {
        // The row is a global that keeps its values from one test to the next, so it is cleared in
        // full before a few fields are set. The cast to void* avoids the warning some compilers
        // give for clearing a class type this way.
        std::memset(static_cast<void*>(&g_flagCmdRow), 0, sizeof g_flagCmdRow);
        // The status id, which the tests pass as 9 when they ask with entry 0.
        g_flagCmdRow.value1 = 9;
        g_flagCmdRow.value2 = kAddStatusStackSeparate;
        g_flagCmdRow.value5 = 1.0f;
        g_flagCmdRow.value6 = 100.0f;
        g_flagCmdRecords[0] = AddStatusRecord{kFlagCmdBurn, 0, &g_flagCmdRow, 1};
        // Shares its row with the record above, so both ids lead to status 9: the status test puts
        // it on through kFlagCmdBurn and takes it off through kFlagCmdBurnGroup.
        g_flagCmdRecords[1] = AddStatusRecord{kFlagCmdBurnGroup, 0, &g_flagCmdRow, 1};
        table->SetSource({&FindFlagCmdRecord, nullptr});
        table->Init();
        previousTable = SetBtlAddStatusTable(table.get());
        previousData = SetBtlCharaDataTable(data.get());
        // Set before the ASSERT below, which on failure returns from this function; TearDown still
        // has to restore both tables then.
        statusesUp = true;
        slot = table->AllocChara(kFlagCmdData);
        ASSERT_NE(slot, 0u);
        data->m_slots[kFlagCmdData].handle = SlotHandle{kFlagCmdData};
        data->m_slots[kFlagCmdData].maxHp = data->m_slots[kFlagCmdData].curHp = 100;
        // The link runs both ways: the data slot names the status slot here, and the status slot
        // is given the battle handle on the next line.
        data->m_slots[kFlagCmdData].addStatusSlot = slot;
        table->SetBattleHandle(slot, kFlagCmdBattle);
    }
    // Every result as text, joined by spaces.
    std::string Results(const char* command, const std::string& args) {
        // The arguments are pasted straight after the command's hash, so they have to begin with a
        // comma: ", 99" makes funcLuaBattleCommand(hash, 99).
        const std::string code = "return funcLuaBattleCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        // Emptying the stack first makes lua_gettop count just this chunk's results.
        lua_settop(L, 0);
        // A script error becomes the returned text, so the comparison fails and shows the message.
        if (luaL_dostring(L, code.c_str()) != 0) return std::string("error: ") + lua_tostring(L, -1);
        std::string out;
        for (int i = 1; i <= lua_gettop(L); ++i) {
            if (!out.empty()) out += " ";
            // Booleans need their own branch because lua_tostring converts strings and numbers and
            // gives null for a boolean.
            out += lua_isboolean(L, i) ? (lua_toboolean(L, i) ? "true" : "false") : lua_tostring(L, i);
        }
        return out;
    }
    // The first result as text ("true", "false", or "?" for anything else).
    std::string Run(const char* command, const std::string& args) {
        const std::string code = "return funcLuaBattleCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        // Unlike in Results, a script error is a test failure in itself. The message is read only
        // if the check fails, when it lies on top of the stack.
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        // The "?" keeps a number or a missing result from passing as "false".
        return lua_gettop(L) >= 1 && lua_isboolean(L, 1) ? (lua_toboolean(L, 1) ? "true" : "false") : "?";
    }
    BtlCharaWork& Chara() { return battle->m_charas[kFlagCmdBattle & 0xFFFF]; }

    std::unique_ptr<CBattleManager> battle = std::make_unique<CBattleManager>();
    std::unique_ptr<BtlAddStatusTable> table = std::make_unique<BtlAddStatusTable>();
    std::unique_ptr<CBtlCharaDataTable> data = std::make_unique<CBtlCharaDataTable>();
    CBattleManager* previousBattle = nullptr;
    BtlAddStatusTable* previousTable = nullptr;
    CBtlCharaDataTable* previousData = nullptr;
    bool inBattle = false;
    bool statusesUp = false;
    uint32_t slot = 0;
    lua_State* L = nullptr;
};

TEST_F(BattleFlagCommands, EachSwitchSetsAndClearsItsByte) {
    struct Case {
        const char* command;
        // A pointer to the member that the command must write, so one loop can check a different
        // byte for each command.
        uint8_t BtlCharaWork::*flag;
    };
    const Case cases[] = {
        {"CMND_BTL_SET_NO_DEAD_NPC_ATTACK", &BtlCharaWork::noDeadNpcAttack},
        {"CMND_BTL_SET_NO_DEATH_NO_USE_GEN_ID", &BtlCharaWork::cannotDie},
        {"CMND_BTL_SET_NO_DISAPPER_DEATH_NO_USE_GEN_ID", &BtlCharaWork::noDisappear},
        {"CMND_BTL_SET_NO_TARGET_NO_USE_GEN_ID", &BtlCharaWork::untargetable},
    };
    const std::string chara = "," + std::to_string(kFlagCmdBattle);
    for (const Case& c : cases) EXPECT_EQ(Run(c.command, chara + ", true"), "false") << c.command << ": no battle";
    EnterBattle();
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.command, chara), "false") << c.command << ": one argument";
        EXPECT_EQ(Run(c.command, ", 99, true"), "false") << c.command << ": no such character";
        // Checked after both refused calls, so a command that writes before it has validated its
        // arguments would be caught.
        EXPECT_EQ(Chara().*c.flag, 0u) << c.command;
        EXPECT_EQ(Run(c.command, chara + ", true"), "true") << c.command;
        EXPECT_EQ(Chara().*c.flag, 1u) << c.command;
        EXPECT_EQ(Run(c.command, chara + ", false"), "true") << c.command;
        EXPECT_EQ(Chara().*c.flag, 0u) << c.command;
    }
}

TEST_F(BattleFlagCommands, AStatusGoesOnIsFoundAndComesOff) {
    const std::string chara = "," + std::to_string(kFlagCmdBattle);
    const std::string burn = "," + std::to_string(kFlagCmdBurn);
    EnterBattle();
    EXPECT_EQ(Run("CMND_BTL_CHARA_SET_ADD_STATUS", chara + burn), "false") << "no status table";
    PrepareStatuses();
    EXPECT_EQ(Run("CMND_BTL_CHARA_SET_ADD_STATUS", ", 99" + burn), "false") << "no such character";
    // With entry 0 the command goes by the status id in the next argument. Asking before the
    // status is put on shows that the later "true" is the set command's doing.
    EXPECT_EQ(Run("CMND_CHECK_BTL_CHARA_ADD_STATUS", chara + ", 0, 9"), "false");
    EXPECT_EQ(Run("CMND_BTL_CHARA_SET_ADD_STATUS", chara + burn), "true");
    EXPECT_EQ(Run("CMND_CHECK_BTL_CHARA_ADD_STATUS", chara + burn), "true") << "by entry";
    EXPECT_EQ(Run("CMND_CHECK_BTL_CHARA_ADD_STATUS", chara + ", 0, 9"), "true") << "by status id";
    EXPECT_EQ(Run("CMND_CHECK_BTL_CHARA_ADD_STATUS", chara + ", 0"), "false") << "no status id";
    EXPECT_EQ(Run("CMND_BTL_CHARA_DEL_ADD_STATUS", chara + "," + std::to_string(kFlagCmdBurnGroup)), "true");
    // The query comes after an update, so the check holds whether the removal acts at once or
    // during the update.
    table->Update(1.0f);
    EXPECT_EQ(Run("CMND_CHECK_BTL_CHARA_ADD_STATUS", chara + ", 0, 9"), "false");
    EXPECT_EQ(Run("CMND_BTL_CHARA_DEL_ADD_STATUS", chara + ", 12345"), "false") << "no such group";
}

TEST_F(BattleFlagCommands, OnlyTheBattleCameraSwitchIsAGlobalParameter) {
    // The fixture has installed no battle here, so these parameters answer without one. They are
    // global, so the old value is kept and put back at the end; the EXPECTs in between do not
    // leave the test early.
    CBattleGlobalParam& global = GetBattleGlobalParam();
    const bool saved = global.isBattleCameraEnable;
    EXPECT_EQ(Run("CMND_SET_BTL_GLOBAL_PARAM", ", 0, false"), "true");
    EXPECT_FALSE(global.isBattleCameraEnable);
    // This "false" is the stored value and not a refusal, as the "true" read after the next write
    // shows.
    EXPECT_EQ(Run("CMND_GET_BTL_GLOBAL_PARAM", ", 0"), "false");
    EXPECT_EQ(Run("CMND_SET_BTL_GLOBAL_PARAM", ", 0, true"), "true");
    EXPECT_EQ(Run("CMND_GET_BTL_GLOBAL_PARAM", ", 0"), "true");
    // Writes false while the camera switch is true, so a write that landed on the wrong parameter
    // would show in the last check.
    EXPECT_EQ(Run("CMND_SET_BTL_GLOBAL_PARAM", ", 1, false"), "false") << "unknown parameter";
    EXPECT_EQ(Run("CMND_GET_BTL_GLOBAL_PARAM", ", 1"), "false") << "unknown parameter";
    EXPECT_TRUE(global.isBattleCameraEnable);
    global.isBattleCameraEnable = saved;
}

TEST_F(BattleFlagCommands, QueriesFindTheCharacterItsFieldCharacterAndItsFall) {
    const std::string chara = "," + std::to_string(kFlagCmdBattle);
    EXPECT_EQ(Results("CMND_BTL_GET_HP", chara), "false") << "no battle";
    EXPECT_EQ(Results("CMND_CHECK_BTL_CHARA_DEATH", chara), "false") << "no battle: nobody to ask about";
    EnterBattle();
    PrepareStatuses();
    data->m_slots[kFlagCmdData].curHp = 40;
    Chara().objectHandle = 0x30007;
    Chara().sideFlags = kBtlSideBoss;
    EXPECT_EQ(Results("CMND_BTL_GET_HP", chara), "40 100");
    // 40 / 100 as a float is about 0.40000000596, and Lua prints numbers with 14 significant
    // digits, so the float's rounding is visible in the text.
    EXPECT_EQ(Results("CMND_BTL_GET_HP_RATE", chara), "0.40000000596046");
    EXPECT_EQ(Results("CMND_BTL_GET_HP", ", 99"), "false");
    // A rate would mean dividing by this 0, so the command has to refuse instead.
    data->m_slots[kFlagCmdData].maxHp = 0;
    EXPECT_EQ(Results("CMND_BTL_GET_HP_RATE", chara), "false") << "no maximum";
    // The first result tells whether a character was found and the second is its battle handle,
    // which is 0 when none was.
    EXPECT_EQ(Results("CMND_SEARCH_BTL_HDL_FROM_SCN_CHARA", ", " + std::to_string(0x30007)), "true " + std::to_string(kFlagCmdBattle));
    EXPECT_EQ(Results("CMND_SEARCH_BTL_HDL_FROM_SCN_CHARA", ", 5"), "false 0");
    EXPECT_EQ(Results("CMND_GET_SCN_CHARA_HDL_BY_BTL_HDL", chara), "true " + std::to_string(0x30007));
    EXPECT_EQ(Results("CMND_GET_BTL_CHARA_TYPE", chara), "true 16");
    EXPECT_EQ(Results("CMND_GET_BTL_CHARA_TYPE", ", 99"), "false");
    // 48 is 32 + 16 and the character's type is 16, so one shared bit is enough for a match; 1
    // shares none.
    EXPECT_EQ(Results("CMND_BTL_GET_BTL_HDL_BY_CHARA_TYPE", ", 48"), std::to_string(kFlagCmdBattle));
    EXPECT_EQ(Results("CMND_BTL_GET_BTL_HDL_BY_CHARA_TYPE", ", 1"), "false");
    struct DeathCase {
        std::string args;
        const char* fallen;
    };
    // A handle that names nobody counts as fallen, with 0 as the exception. Adding 0x10000 gives
    // 0x30004: the index is still 4, but the whole handle no longer equals the character's
    // 0x20004, so the answer is "true" although that character is alive.
    const DeathCase deaths[] = {{chara, "false"}, {", 0", "false"}, {", 196", "true"}, {", " + std::to_string(kFlagCmdBattle + 0x10000), "true"}};
    for (const DeathCase& c : deaths) EXPECT_EQ(Results("CMND_CHECK_BTL_CHARA_DEATH", c.args), c.fallen) << c.args;
    // The current HP is still 40, so the answer comes from this byte and not from the HP.
    Chara().dead = 1;
    EXPECT_EQ(Results("CMND_CHECK_BTL_CHARA_DEATH", chara), "true");
}

}  // namespace
}  // namespace vesk

// The added-status commands through the script dispatch: a status put on a running battle's
// character by its handle, a group taken off it, and the party's harmful statuses taken off every
// member through its battle data record; a handle that names no battle character is refused. The
// party's HP refill answers through the same dispatch.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <memory>
#include <string>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/command/general/lua_command_general.h"
#include "game/data/battle/battle_add_status.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// One value links three things: the index into m_slots, the argument to AllocChara and the party
// member's battleDataId. They must agree for a command to get from a character or member to its
// statuses.
constexpr uint32_t kStatusCmdData = 5;
// The low 16 bits, 3, index m_charas, while the whole value, 65539, is what inUse holds and what
// the scripts pass.
constexpr uint32_t kStatusCmdBattle = 0x10000 | 3;
constexpr uint32_t kStatusCmdPoison = 1;  // puts status 7 on
// The party command is run without arguments, so its record has to be registered under the hash of
// this name.
constexpr uint32_t kStatusCmdHarm = "del_status_group_player_harm"_h;

// Both records point at this one row, so a value changed for one changes it for the other as well.
AddStatusParam g_statusCmdRow;
AddStatusRecord g_statusCmdRecords[2];

// An id in neither record gives null, as 12345 does in the group test. The records are globals, so
// the returned pointer outlives the call.
const AddStatusRecord* FindStatusCmdRecord(uint32_t id) {
    for (const AddStatusRecord& record : g_statusCmdRecords) {
        if (record.id == id) return &record;
    }
    return nullptr;
}

class StatusCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The row is a global shared by every test in the fixture, so it is cleared before the
        // needed values are set.
        std::memset(static_cast<void*>(&g_statusCmdRow), 0, sizeof g_statusCmdRow);
        g_statusCmdRow.value1 = 7;
        g_statusCmdRow.value2 = kAddStatusStackSeparate;
        g_statusCmdRow.value5 = 1.0f;
        g_statusCmdRow.value6 = 100.0f;
        g_statusCmdRecords[0] = AddStatusRecord{kStatusCmdPoison, 0, &g_statusCmdRow, 1};
        g_statusCmdRecords[1] = AddStatusRecord{kStatusCmdHarm, 0, &g_statusCmdRow, 1};
        table->SetSource({&FindStatusCmdRecord, nullptr});
        table->Init();
        // Each setter hands back the table it replaces, which TearDown puts back.
        previousTable = SetBtlAddStatusTable(table.get());
        previousData = SetBtlCharaDataTable(data.get());
        owner = table->AllocChara(kStatusCmdData);
        ASSERT_NE(owner, 0u);
        BtlCharaData& slot = data->m_slots[kStatusCmdData];
        slot.handle = SlotHandle{kStatusCmdData};
        slot.maxHp = slot.curHp = 100;
        // Completes the path from a data slot to its statuses: m_slots[5] names the owner
        // allocated in the status table.
        slot.addStatusSlot = owner;
        // The party's own way to the same slot, which needs no battle character.
        PartyMemberWork& member = m_data.Data().partyStatus.work.members[0];
        member.handle = CharaHandle::Make(0, 0);
        member.battleDataId = kStatusCmdData;
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        funcLuaCommand(L);
    }
    // The globals are given back here, before the unique_ptr members are destroyed, so none is
    // left pointing at a freed table or battle.
    void TearDown() override {
        lua_close(L);
        m_data.Data().partyStatus.work.members[0] = PartyMemberWork{};
        table->Term();
        SetBtlAddStatusTable(previousTable);
        SetBtlCharaDataTable(previousData);
        SetBattleManager(previousBattle);
    }
    // Kept out of SetUp so that a test can first run commands with no battle. It needs the owner
    // that SetUp allocates.
    void EnterBattle() {
        BtlCharaWork& chara = battle->m_charas[kStatusCmdBattle & 0xFFFF];
        chara.inUse = kStatusCmdBattle;
        chara.dataHandle = kStatusCmdData;
        previousBattle = SetBattleManager(battle.get());
        table->SetBattleHandle(owner, kStatusCmdBattle);
    }
    // Gives the first result as "true" or "false", and "?" when there is none or it is not a
    // boolean. The arguments come without a leading comma: "99,1" becomes
    // funcLuaCommand(hash,99,1).
    std::string Run(const char* command, const std::string& args = "") {
        const std::string code =
            "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + (args.empty() ? "" : "," + args) + ")";
        // Drops what the last call left, so that lua_gettop counts this call's results only.
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) >= 1 && lua_isboolean(L, 1) ? (lua_toboolean(L, 1) ? "true" : "false") : "?";
    }
    bool Poisoned() { return table->HasStatus(owner, 7); }

    test::PlayDataRootFixture m_data;
    std::unique_ptr<BtlAddStatusTable> table = std::make_unique<BtlAddStatusTable>();
    std::unique_ptr<CBtlCharaDataTable> data = std::make_unique<CBtlCharaDataTable>();
    std::unique_ptr<CBattleManager> battle = std::make_unique<CBattleManager>();
    BtlAddStatusTable* previousTable = nullptr;
    CBtlCharaDataTable* previousData = nullptr;
    CBattleManager* previousBattle = nullptr;
    uint32_t owner = 0;
    lua_State* L = nullptr;
};

TEST_F(StatusCommands, AStatusGoesOnABattleCharacterAndComesOffByGroup) {
    const std::string chara = std::to_string(kStatusCmdBattle);
    EXPECT_EQ(Run("CMND_SET_ADD_STATUS", chara + "," + std::to_string(kStatusCmdPoison)), "false") << "no battle";
    EnterBattle();
    EXPECT_EQ(Run("CMND_SET_ADD_STATUS", "99," + std::to_string(kStatusCmdPoison)), "false") << "no such character";
    EXPECT_EQ(Run("CMND_SET_ADD_STATUS", chara), "false") << "two arguments";
    EXPECT_EQ(Run("CMND_SET_ADD_STATUS", chara + "," + std::to_string(kStatusCmdPoison)), "true");
    EXPECT_TRUE(Poisoned());
    EXPECT_EQ(Run("CMND_DEL_ADD_STATUS", chara + "," + std::to_string(kStatusCmdHarm)), "true");
    // The removal is checked only after the table has been stepped, not straight after the
    // command's answer.
    table->Update(1.0f);
    EXPECT_FALSE(Poisoned());
    EXPECT_EQ(Run("CMND_DEL_ADD_STATUS", chara + ",12345"), "false") << "no such group";
}

TEST_F(StatusCommands, ThePartysHarmIsTakenOffInTheFieldToo) {
    BTL_ADD_STATUS_REQ request;
    request.addStatusId = kStatusCmdPoison;
    // Put on directly through the table, since EnterBattle is not called here; the command then
    // has to find the owner through party member 0.
    ASSERT_TRUE(table->AddStatus(owner, request, false));
    ASSERT_TRUE(Poisoned());
    EXPECT_EQ(Run("CMND_RECOVERY_ALL_PARTY_STATUS"), "true");
    table->Update(1.0f);
    EXPECT_FALSE(Poisoned());
}

TEST_F(StatusCommands, TheScriptsHpRefillFillsAHurtMemberAndAnswersTrue) {
    BtlCharaData& slot = data->m_slots[kStatusCmdData];
    slot.curHp = 7;
    EXPECT_EQ(Run("CMND_RECOVERY_ALL_PARTY_HP"), "true");
    EXPECT_EQ(slot.curHp, 100u);
    EXPECT_EQ(Run("CMND_RECOVERY_ALL_PARTY_HP", "1,2"), "true") << "arguments are not read";
    EXPECT_EQ(slot.curHp, 100u);
}

}  // namespace
}  // namespace vesk

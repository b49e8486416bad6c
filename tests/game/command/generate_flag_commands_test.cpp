// The battle commands that reach a generated enemy through its slot of the enemy generate manager:
// the value lands on the slot and on its live battle character, the slot alone when its enemy is
// gone; too few arguments or no battle answer false, an unknown slot changes nothing.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/command/battle/lua_command_battle.h"

namespace vesk {
namespace {

constexpr uint32_t kGenCmdBattle = 0x30000 | 5;
constexpr uint32_t kGenCmdSlot = 0x77;

class GenerateFlagCommands : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        funcLuaBattleCommand(L);
        BtlCharaWork& chara = battle->m_charas[kGenCmdBattle & 0xFFFF];
        chara.inUse = kGenCmdBattle;
        chara.generateId = kGenCmdSlot;
        previousManager = SetEnemyGenerateManager(manager.get());
        GENERATE_GROUP_INFO* group = manager->AddGenerateGroup(9, kGenerateGroupField);
        group->extraAlive = 2;
        GENERATE_CHARA_INFO* slot = manager->AddGenerateChara(kGenCmdSlot, 9);
        slot->battleChara = kGenCmdBattle;
        slot->state = kGenerateSpawned;
        manager->AddGenerateChara(kGenCmdSlot + 1, 9);
    }
    void TearDown() override {
        lua_close(L);
        SetEnemyGenerateManager(previousManager);
        if (inBattle) SetBattleManager(previousBattle);
    }
    std::string Results(const char* command, const std::string& args) {
        const std::string code =
            "return funcLuaBattleCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        if (luaL_dostring(L, code.c_str()) != 0) return std::string("error: ") + lua_tostring(L, -1);
        std::string out;
        for (int i = 1; i <= lua_gettop(L); ++i) {
            if (!out.empty()) out += " ";
            out += lua_isboolean(L, i) ? (lua_toboolean(L, i) ? "true" : "false") : lua_tostring(L, i);
        }
        return out;
    }
    BtlCharaWork& Chara() { return battle->m_charas[kGenCmdBattle & 0xFFFF]; }
    GENERATE_CHARA_INFO& Slot() { return *manager->FindChara(kGenCmdSlot); }

    std::unique_ptr<CBattleManager> battle = std::make_unique<CBattleManager>();
    std::unique_ptr<EnemyGenerateManager> manager = std::make_unique<EnemyGenerateManager>();
    CBattleManager* previousBattle = nullptr;
    EnemyGenerateManager* previousManager = nullptr;
    bool inBattle = false;
    lua_State* L = nullptr;
};

TEST_F(GenerateFlagCommands, OptionsLandOnTheSlotAndItsLiveCharacter) {
    const std::string chara = "," + std::to_string(kGenCmdBattle);
    EXPECT_EQ(Results("CMND_BTL_SET_NO_DEATH", chara + ", true"), "false");  // no battle
    previousBattle = SetBattleManager(battle.get());
    inBattle = true;
    EXPECT_EQ(Results("CMND_BTL_SET_NO_DEATH", chara), "false");  // too few arguments
    EXPECT_EQ(Results("CMND_BTL_SET_NO_DEATH", chara + ", true"), "true");
    EXPECT_EQ(Slot().noDeath, 1);
    EXPECT_EQ(Chara().cannotDie, 1);
    EXPECT_EQ(Results("CMND_BTL_SET_NO_DISAPPER_DEATH", chara + ", true"), "true");
    EXPECT_EQ(Chara().noDisappear, 1);
    EXPECT_EQ(Results("CMND_BTL_SET_NO_TARGET", chara + ", true"), "true");
    EXPECT_EQ(Slot().noTarget, 1);
    EXPECT_EQ(manager->FindChara(kGenCmdSlot + 1)->noTarget, 0);  // only the character's own slot
    EXPECT_EQ(Chara().untargetable, 1);
    EXPECT_EQ(Results("CMND_SET_NO_HP_BAR_DISP_BY_GENERATE_ID", ", " + std::to_string(kGenCmdSlot) + ", true"), "true");
    EXPECT_EQ(Chara().generateOptions.noHpBar, 1);
    EXPECT_EQ(Results("CMND_SET_NO_TARGET_BY_GENERATE_ID", ", 12345, true"), "true");  // no slot: nothing
    EXPECT_EQ(Results("CMND_GENERATOR_SET_SUMMON_CMD_OUT", ", " + std::to_string(kGenCmdSlot)), "true");
    EXPECT_EQ(Chara().generateOptions.summonCmdOut, 1);
    EXPECT_EQ(Results("CMND_GET_POP_MONSTER_CHARA_HDL", ", " + std::to_string(kGenCmdSlot)),
              "true " + std::to_string(kGenCmdBattle));
    EXPECT_EQ(Results("CMND_GET_POP_MONSTER_CHARA_HDL", ", " + std::to_string(kGenCmdSlot + 1)), "false 0");
    EXPECT_EQ(Results("CMND_GET_NUM_SUMMON_MONSTER", chara), "2");

    // The enemy gone: the slot keeps the value for the next one, the old character is not written.
    Slot().battleChara = 0;
    Chara().cannotDie = 0;
    Slot().noDeath = 0;
    EXPECT_EQ(Results("CMND_BTL_SET_NO_DEATH", chara + ", true"), "true");
    EXPECT_EQ(Slot().noDeath, 1);
    EXPECT_EQ(Chara().cannotDie, 0);
}

}  // namespace
}  // namespace vesk

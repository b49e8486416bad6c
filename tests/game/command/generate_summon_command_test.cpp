// An enemy's script summons one more enemy of its generate group: the group cap counts only enemy
// kinds, the summon's level is a little below its summoner's, and the summon belongs to its
// summoner (or to the summoner's parent when that is passed on), linked for boss kinds or on
// request. A dead summoner or one without a slot answers with nothing.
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

constexpr uint32_t kSummonerHandle = 0x20000 | 7;
constexpr uint32_t kSummonerParent = 0x40000 | 9;
constexpr uint32_t kSummonerSlot = 0x51;
constexpr uint32_t kSummonGroup = 4;

class GenerateSummonCommand : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        funcLuaBattleCommand(L);
        previousBattle = SetBattleManager(battle.get());
        previousManager = SetEnemyGenerateManager(manager.get());
        BtlCharaWork& summoner = Summoner();
        summoner.inUse = kSummonerHandle;
        summoner.generateId = kSummonerSlot;
        summoner.sideFlags = kBtlSideStandard;
        battle->m_charas[kSummonerParent & 0xFFFF].inUse = kSummonerParent;
        group = manager->AddGenerateGroup(kSummonGroup, kGenerateGroupField);
        GENERATE_CHARA_INFO* slot = manager->AddGenerateChara(kSummonerSlot, kSummonGroup);
        slot->encountId = 0x600;
        slot->level = 3;
        slot->spawnExtra[0] = 2.5f;
    }
    void TearDown() override {
        lua_close(L);
        SetEnemyGenerateManager(previousManager);
        SetBattleManager(previousBattle);
    }
    // The command's results as text ("true" alone when it pushed nothing).
    std::string Summon(const std::string& args) {
        const std::string code = "return funcLuaBattleCommand(" +
                                 std::to_string(varo::CalcNameHash("CMND_GENERATE_SUMMON_MONSTER")) + ", " +
                                 std::to_string(kSummonerHandle) + args + ")";
        lua_settop(L, 0);
        if (luaL_dostring(L, code.c_str()) != 0) return std::string("error: ") + lua_tostring(L, -1);
        std::string out;
        for (int i = 1; i <= lua_gettop(L); ++i) {
            if (!out.empty()) out += " ";
            out += lua_isboolean(L, i) ? (lua_toboolean(L, i) ? "true" : "false") : lua_tostring(L, i);
        }
        return out;
    }
    // The slot the last successful summon made.
    const GENERATE_CHARA_INFO* LastSummon() const {
        lua_Integer id = lua_gettop(L) >= 2 ? lua_tointeger(L, 2) : 0;
        return manager->FindChara(static_cast<uint32_t>(id));
    }
    BtlCharaWork& Summoner() { return battle->m_charas[kSummonerHandle & 0xFFFF]; }

    std::unique_ptr<CBattleManager> battle = std::make_unique<CBattleManager>();
    std::unique_ptr<EnemyGenerateManager> manager = std::make_unique<EnemyGenerateManager>();
    GENERATE_GROUP_INFO* group = nullptr;
    CBattleManager* previousBattle = nullptr;
    EnemyGenerateManager* previousManager = nullptr;
    lua_State* L = nullptr;
};

TEST_F(GenerateSummonCommand, MakesAnExtraSlotFromTheSummonersSlot) {
    EXPECT_EQ(Summon(", 11, 22, 1, 2, 3"), "false");  // fewer than seven arguments
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(Summon(", 11, 22, 1.5, 2, 3, 0.5").substr(0, 5), "true ");
        const GENERATE_CHARA_INFO* made = LastSummon();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->groupId, kSummonGroup);
        EXPECT_EQ(made->state, kGenerateReady);
        EXPECT_EQ(made->extra, 1);
        EXPECT_EQ(made->encountId, 0x600u);
        EXPECT_EQ(made->charaParamId, 22u);  // setting A
        EXPECT_EQ(made->charaBaseId, 11u);  // setting B
        EXPECT_TRUE(made->level == 1 || made->level == 2) << int{made->level};  // below 3, never 0
        EXPECT_FLOAT_EQ(made->position[0], 1.5f);
        EXPECT_FLOAT_EQ(made->position[3], 0.5f);
        EXPECT_FLOAT_EQ(made->spawnExtra[0], 2.5f);
        EXPECT_EQ(made->summonValue, kSummonerHandle);  // it belongs to its summoner
        EXPECT_EQ(made->summonBytes[0], 0);
        EXPECT_EQ(made->summonBytes[1], 0);  // a standard enemy does not link by itself
        EXPECT_EQ(made->summonBytes[2], 0);
    }
}

// Members alive (own and summoned) + extra count + 1 may not pass 20 for enemy kinds.
TEST_F(GenerateSummonCommand, TheGroupCapHoldsForEnemyKindsOnly) {
    struct Case {
        uint32_t side;
        uint8_t alive, extraAlive;
        const char* extraCount;
        bool made;
    } cases[] = {
        {kBtlSideStandard, 10, 9, "0", true},   {kBtlSideStandard, 10, 9, "1", false},
        {kBtlSideStandard, 12, 8, "0", false},  {kBtlSideTemp, 12, 8, "0", true},
    };
    for (const Case& c : cases) {
        Summoner().sideFlags = c.side;
        group = manager->FindEncounter(kSummonGroup);
        group->alive = c.alive;
        group->extraAlive = c.extraAlive;
        const std::string results = Summon(", 1, 2, 0, 0, 0, 0, false, " + std::string(c.extraCount));
        EXPECT_EQ(results.substr(0, 4), c.made ? "true" : "fals") << results;
        if (!c.made) EXPECT_EQ(results, "false");  // refused: false alone
    }
    battle->m_enemyCount = kBtlCharaCount;  // the battle is full
    Summoner().sideFlags = kBtlSideTemp;
    EXPECT_EQ(Summon(", 1, 2, 0, 0, 0, 0"), "false");
}

TEST_F(GenerateSummonCommand, TheSummonBelongsToTheSummonerOrItsParent) {
    Summoner().sideFlags = kBtlSideBoss;  // a boss's summons are linked to it
    ASSERT_EQ(Summon(", 1, 2, 0, 0, 0, 0, false, 0, true").substr(0, 4), "true");
    EXPECT_EQ(LastSummon()->summonValue, kSummonerHandle);
    EXPECT_EQ(LastSummon()->summonBytes[1], 1);
    EXPECT_EQ(LastSummon()->summonBytes[2], 1);  // the option

    // A summoned summoner with its parent link passes its parent (a standard enemy) on; the link
    // then comes only from the request.
    Summoner().sideFlags = kBtlSideStandard;
    Summoner().generateOptions.summoned[0] = 1;
    Summoner().generateOptions.summonBytes[0] = 1;
    Summoner().generateOptions.summonValue = kSummonerParent;
    ASSERT_EQ(Summon(", 1, 2, 0, 0, 0, 0").substr(0, 4), "true");
    EXPECT_EQ(LastSummon()->summonValue, kSummonerParent);
    EXPECT_EQ(LastSummon()->summonBytes[1], 0);
    ASSERT_EQ(Summon(", 1, 2, 0, 0, 0, 0, true").substr(0, 4), "true");
    EXPECT_EQ(LastSummon()->summonBytes[1], 1);
    battle->m_charas[kSummonerParent & 0xFFFF].sideFlags = kBtlSideMidRank;
    ASSERT_EQ(Summon(", 1, 2, 0, 0, 0, 0").substr(0, 4), "true");
    EXPECT_EQ(LastSummon()->summonBytes[1], 1);  // the parent's kind links

    // Without its parent link the summoner keeps its summons.
    Summoner().generateOptions.summonBytes[0] = 0;
    ASSERT_EQ(Summon(", 1, 2, 0, 0, 0, 0").substr(0, 4), "true");
    EXPECT_EQ(LastSummon()->summonValue, kSummonerHandle);
}

TEST_F(GenerateSummonCommand, ADeadOrUnplacedSummonerAnswersWithNothing) {
    const uint32_t slots = manager->GetGenerateCharaCount();
    Summoner().dead = 1;
    EXPECT_EQ(Summon(", 1, 2, 0, 0, 0, 0"), "true");  // nothing pushed
    Summoner().dead = 0;
    Summoner().generateId = 0x999;
    EXPECT_EQ(Summon(", 1, 2, 0, 0, 0, 0"), "true");  // nothing pushed
    EXPECT_EQ(manager->GetGenerateCharaCount(), slots);
    SetEnemyGenerateManager(nullptr);
    EXPECT_EQ(Summon(", 1, 2, 0, 0, 0, 0"), "false");
}

}  // namespace
}  // namespace vesk

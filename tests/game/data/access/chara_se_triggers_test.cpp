// Character sound triggers: matching, chance, the leader's hurt line, priorities and weights,
// required battle characters, and what is asked of the game sound manager.
#include "game/battle/fighters/chara_se_triggers.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include <vector>

#include "engine/runtime/random_channels.h"
#include "engine/runtime/thread_utility.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/hits/btl_hit_apply.h"
#include "game/battle/hits/btl_hit_info.h"
#include "game/command/gimmick/lua_command_gimmick.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/scene/scene_triggers.h"
#include "game/sound/game_sound_manager.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/scene_state_trg.h"
#include "tests/support/peek/game/sound/game_sound_manager_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

const ConditionBuffer kNever{1, 0, 0, {0}};

class CharaSeTriggersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(varo::InitThreadSystem());  // the sound thread starts only while the application runs
        ASSERT_TRUE(GetGameSoundManagerInstance().Start(GAME_SOUND_INIT{4, 4, 1, 4, 4, 2}));
        // The leader: party slot 0's entry 77, battle record 5 with data slot 3 (100 HP).
        m_world.SetPartyHandle(0, 77);
        m_previousWorld = SetScnGameWorld(&m_world);
        m_data.Data().playData.m_controlledCharaIndex = 0;
        BtlCharaWork& leader = m_battle.m_charas[5];
        leader = BtlCharaWork{1, {}, 77, 900, 0, 0, 1, 3};
        BtlCharaData& data = m_battleData.m_slots[3];
        data.handle = SlotHandle{3};
        data.maxHp = 100;
        data.maxMp = 10;
        data.curHp = 40;
        m_previousData = SetBtlCharaDataTable(&m_battleData);
    }
    void TearDown() override {
        SetBattleManager(nullptr);
        SetBtlCharaDataTable(m_previousData);
        SetScnGameWorld(m_previousWorld);
        auto& table = Table();
        table.m_data.Clear();
        table.m_infos.Clear();
        GetGameSoundManagerInstance().Stop();
        varo::TermThreadSystem();
    }
    GDSCharaSeTrigger& Table() { return *m_data.Root().GetTable<GDSCharaSeTrigger>(GameDataSlot::CharaSeTriggerConfig); }
    void Load() {
        Table().m_data.Init(m_triggers.data(), static_cast<uint32_t>(m_triggers.size()));
        Table().m_infos.Init(m_infos.data(), static_cast<uint32_t>(m_infos.size()));
        Table().MarkLoaded(nullptr, 0);
    }
    // The sound the last call asked for, 0 when none was asked for.
    uint32_t Played(uint32_t kind, uint32_t chara, uint32_t value, bool inBattle) {
        const uint32_t before = GetGameSoundManager()->GetPlayCount();
        const bool played = PlayCharaSeTrigger(kind, chara, value, inBattle);
        const uint32_t after = GetGameSoundManager()->GetPlayCount();
        // No bank holds the cues here: a play is asked for and answers no handle.
        EXPECT_FALSE(played);
        return after != before ? vesk::GameSoundManagerPeek::GetLastPlay(*GetGameSoundManager()).soundId : 0;
    }

    test::PlayDataRootFixture m_data;
    CScnGameWorld m_world;
    CScnGameWorld* m_previousWorld = nullptr;
    CBattleManager m_battle;
    CBtlCharaDataTable m_battleData;
    CBtlCharaDataTable* m_previousData = nullptr;
    std::vector<CharaSeTriggerData> m_triggers;
    std::vector<CharaSeTriggerInfo> m_infos;
};

TEST_F(CharaSeTriggersTest, MatchChanceAndThePlayRecord) {
    // {first, count, {kind, chara, value}, chance}
    m_triggers = {{0, 1, {1, 50, 2}, 255}, {1, 1, {2, 50, 0}, 0}, {2, 0, {3, 50, 0}, 255}, {3, 1, {4, 50, 0}, 255}};
    m_infos = {{11, 0.5f, 0, 0, 0, nullptr}, {12, 0.0f, 0, 0, 0, nullptr}, {13, 0.0f, 0, 0, 0, nullptr},
               {0, 0.0f, 0, 0, 0, nullptr}};
    EXPECT_EQ(Played(1, 50, 2, false), 0u);  // not loaded
    Load();
    EXPECT_EQ(Played(1, 50, 2, false), 11u);
    const GAME_SOUND_PLAY& play = vesk::GameSoundManagerPeek::GetLastPlay(*GetGameSoundManager());
    EXPECT_EQ(play.params.volume, 1.0f);
    EXPECT_EQ(play.params.pitch, 1.0f);
    EXPECT_EQ(play.params.stopTime, 0.5f);
    EXPECT_EQ(play.params.group, 4u);
    EXPECT_EQ(Played(1, 50, 3, false), 0u);  // another value
    EXPECT_EQ(Played(1, 51, 2, false), 0u);
    EXPECT_EQ(Played(3, 50, 0, false), 13u);  // a count of 0 plays the entry at the first position
    EXPECT_EQ(Played(4, 50, 0, false), 0u);   // sound id 0

    // Chance 0 plays only on a draw of 0.
    uint32_t plays = 0;
    varo::SeedRandomChannels(3);
    for (int i = 0; i < 200; ++i) plays += Played(2, 50, 0, false) != 0 ? 1 : 0;
    EXPECT_LT(plays, 20u);

    GetGameSoundManagerInstance().Stop();
    EXPECT_FALSE(PlayCharaSeTrigger(1, 50, 2, false));
    ASSERT_TRUE(GetGameSoundManagerInstance().Start(GAME_SOUND_INIT{4, 4, 1, 4, 4, 2}));
}

TEST_F(CharaSeTriggersTest, LeaderSpeaksInBattleAndItsHurtLine) {
    m_triggers = {{0, 1, {9, 900, 123}, 255}, {1, 1, {5, 900, 1}, 255}};
    m_infos = {{21, 0.0f, 0, 0, 0, nullptr}, {22, 0.0f, 0, 0, 0, nullptr}};
    Load();
    EXPECT_EQ(Played(5, 1, 1, true), 0u);  // no battle manager
    SetBattleManager(&m_battle);
    EXPECT_EQ(Played(5, 1, 1, true), 22u);  // the leader's character id replaces the given one
    // At 40 % a hit down to 20 % crosses the 30 % line: any value matches.
    EXPECT_EQ(Played(9, 900, 20, true), 21u);
    EXPECT_EQ(Played(9, 900, 5, true), 0u);  // down to 35 %: the exact value is needed
    EXPECT_EQ(Played(9, 900, 123, true), 21u);
    m_battle.m_charas[5].hidden = 1;
    EXPECT_EQ(Played(5, 1, 1, true), 0u);
    m_battle.m_charas[5].hidden = 0;
    m_world.SetPartyHandle(0, 78);  // no record of the leader's entry
    EXPECT_EQ(Played(5, 1, 1, true), 0u);
}

TEST_F(CharaSeTriggersTest, PriorityWeightAndRequiredCharacters) {
    // Trigger 1: entries of priority 2 (weights 3 and 1) and one of priority 1.
    // Trigger 2: an entry requiring character 600, then one of priority 0.
    m_triggers = {{0, 3, {1, 50, 0}, 255}, {3, 2, {2, 50, 0}, 255}, {5, 2, {3, 50, 0}, 255},
                  {5, INT32_MAX, {4, 50, 0}, 255}, {INT32_MIN, INT32_MAX, {5, 50, 0}, 255}};
    m_infos = {{31, 0.0f, 0, 2, 3, nullptr},   {32, 0.0f, 0, 2, 1, nullptr}, {33, 0.0f, 0, 1, 100, nullptr},
               {41, 0.0f, 600, 5, 1, nullptr}, {42, 0.0f, 0, 0, 1, nullptr}, {51, 0.0f, 0, 1, 1, &kNever},
               {52, 0.0f, 0, 1, 200, nullptr}};
    Load();
    varo::SeedRandomChannels(11);
    uint32_t first = 0, second = 0;
    for (int i = 0; i < 500; ++i) {
        const uint32_t id = Played(1, 50, 0, false);
        ASSERT_TRUE(id == 31 || id == 32) << id;
        (id == 31 ? first : second) += 1;
    }
    // Draws 0..4: the first entry takes four of the five.
    EXPECT_GT(first, second * 2);
    EXPECT_GT(second, 50u);

    EXPECT_EQ(Played(2, 50, 0, false), 0u);  // a required character and no battle manager
    SetBattleManager(&m_battle);
    EXPECT_EQ(Played(2, 50, 0, false), 42u);  // 600 is not on the field
    m_battle.m_charas[9] = BtlCharaWork{1, {}, 5, 600, 0, 0, 0, 0};
    EXPECT_EQ(Played(2, 50, 0, false), 41u);
    m_battle.m_charas[9].down = 1;
    EXPECT_EQ(Played(2, 50, 0, false), 42u);
    // A weight of 200 alone: the total stays positive and the entry plays.
    EXPECT_EQ(Played(3, 50, 0, false), 52u);
    // Damaged runs reaching far past the list end where the list does.
    EXPECT_EQ(Played(4, 50, 0, false), 52u);
    EXPECT_EQ(Played(5, 50, 0, false), 0u);
}

// A blow of 30 damage that a handler computed (21 land on the leader here).
int32_t HitThirty(void* result, const void*) {
    auto* r = static_cast<BTL_DAMAGE_RESULT*>(result);
    r->hpDamage += 30;
    r->hpComputed = 1;
    return 1;
}

StatusEffectHook ThirtyLookup(uint32_t id) {
    return id == 1 ? &HitThirty : nullptr;
}

// Blows on the party leader: one across its hurt line speaks, one that does not stays quiet, and
// its fall has the leader's party-death trigger speak of it; the switch silences both.
TEST_F(CharaSeTriggersTest, ABlowOnTheLeaderAndAPartyMembersFallSpeakWhileTheSwitchIsOn) {
    m_triggers = {{0, 1, {kCharaSeLeaderHit, 900, 123}, 255}, {1, 1, {kCharaSePartyDeath, 900, 900}, 255}};
    m_infos = {{21, 0.0f, 0, 0, 0, nullptr}, {22, 0.0f, 0, 0, 0, nullptr}};
    Load();
    SetBattleManager(&m_battle);
    const BtlSteffLookupFn previousLookup = SetBtlSteffLookup(&ThirtyLookup);
    GetBattleGlobalParam().damageRandomPercent = 0;
    BtlCharaWork& leader = m_battle.m_charas[5];
    leader.inUse = 5;
    leader.sideFlags = kBtlSideParty;
    leader.mayDie = 1;
    BtlCmdSteffRecord entry{};
    entry.steffId = 1;
    entry.byteValue = 8;  // runs on any target
    BTL_HIT_INFO_EXE hit;
    hit.hitParam.steffs = &entry;
    hit.hitParam.steffCount = 1;
    hit.targetId = 5;
    hit.targetKind = kHitTargetChara;
    // {switch on, HP before, sound asked for (0 none), HP after}
    struct Case {
        bool on;
        uint32_t hp;
        uint32_t sound;
        uint32_t after;
    };
    const Case cases[] = {
        {true, 40, 21u, 19},  // 40 % down to 19 %: across the line
        {true, 100, 0u, 79},  // stays above the line, the value does not match
        {false, 40, 0u, 19},  // switched off
        {true, 20, 22u, 0},  // the blow that fells it: the party-death trigger
        {false, 20, 0u, 0},
    };
    for (const Case& c : cases) {
        BtlCharaSeTriggersOn() = c.on;
        leader.dead = 0;
        m_battleData.m_slots[3].curHp = c.hp;
        const uint32_t before = GetGameSoundManager()->GetPlayCount();
        ApplyBtlHitEvent(hit, &m_battle);
        EXPECT_EQ(m_battleData.m_slots[3].curHp, c.after) << c.hp;
        const GAME_SOUND_PLAY& last = vesk::GameSoundManagerPeek::GetLastPlay(*GetGameSoundManager());
        const uint32_t sound = GetGameSoundManager()->GetPlayCount() != before ? last.soundId : 0;
        EXPECT_EQ(sound, c.sound) << c.on << " " << c.hp;
    }
    BtlCharaSeTriggersOn() = true;
    // Another character's blow is no leader's.
    EXPECT_FALSE(PlayBtlCharaHpDamageSe(m_battle.m_charas[6], 30));
    SetBtlSteffLookup(previousLookup);
    SetBattleGlobalParamDefaults();
}

// The party's defeat that no trigger row takes files the game over and runs event 8.
TEST_F(CharaSeTriggersTest, APartyDefeatWithoutATriggerRowPlaysTheGameOverSound) {
    m_triggers = {{0, 1, {kCharaSeGameOver, 0, 0}, 255}};
    m_infos = {{21, 0.0f, 0, 0, 0, nullptr}};
    Load();
    m_world.SetPartyDefeated(true);
    const uint32_t before = GetGameSoundManager()->GetPlayCount();
    EXPECT_TRUE(CheckPartyDefeat());
    EXPECT_EQ(GetScnStateTrg().m_gameOver.state, kRequestWaiting);
    EXPECT_EQ(GetGameSoundManager()->GetPlayCount(), before + 1);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(*GetGameSoundManager()).soundId, 21u);
    GetScnStateTrg().ResetSceneRequests();
}

// A gimmick script's trigger speaks for the character it names: its character id picks the trigger.
TEST_F(CharaSeTriggersTest, AGimmickScriptsTriggerSpeaksForItsCharacter) {
    m_triggers = {{0, 1, {6, 50, 0}, 255}};
    m_infos = {{31, 0.0f, 0, 0, 0, nullptr}};
    Load();
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    funcLuaMapGimmickCommand(L);
    auto run = [L](const std::string& args) {
        const std::string code =
            "return funcLuaMapGimmickCommand(" + std::to_string(varo::CalcNameHash("GimCharaTriggerSe")) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_toboolean(L, 1) != 0;
    };
    ASSERT_TRUE(m_world.GetMapObjects().Create());
    MAP_OBJECT_DESC desc;
    desc.name = "se_speaker";
    const uint32_t handle = m_world.GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(handle, 0u);
    m_world.GetMapObjects().FindMapObjectByHandle(handle)->charaId = 50;
    const uint32_t before = GetGameSoundManager()->GetPlayCount();
    EXPECT_TRUE(run(", " + std::to_string(handle) + ", 6"));
    ASSERT_EQ(GetGameSoundManager()->GetPlayCount(), before + 1);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(*GetGameSoundManager()).soundId, 31u);
    EXPECT_TRUE(run(", " + std::to_string(handle) + ", 7"));  // no trigger of that event
    EXPECT_TRUE(run(", 12345, 6"));  // no such character
    EXPECT_EQ(GetGameSoundManager()->GetPlayCount(), before + 1);
    EXPECT_FALSE(run(", " + std::to_string(handle)));  // short
    SetScnGameWorld(nullptr);
    EXPECT_FALSE(run(", " + std::to_string(handle) + ", 6"));  // no field world
    SetScnGameWorld(&m_world);
    lua_close(L);
}

}  // namespace
}  // namespace vesk

// Defeats of generated enemies: the group and enemy triggers, at once and after their delays on
// the battle timers, an enemy made to defeat itself, and the hand-backs at a battle's end.
#include "game/battle/enemies/enemy_generate_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_defeats.h"
#include "game/data/events/trigger_config.h"
#include "game/timer/timer_list.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

class EnemyDefeatsTest : public test::FieldWorldFixture {
protected:
    static constexpr uint32_t kTimerCapacity = 4;

    void SetUp() override {
        FieldWorldFixture::SetUp();
        manager = std::make_unique<EnemyGenerateManager>();
        m_previous = SetEnemyGenerateManager(manager.get());
        manager->generationEnabled = 1;
        battle = std::make_unique<CBattleManager>();
        m_previousBattle = SetBattleManager(battle.get());
        ASSERT_TRUE(battle->GetTimers().Create(7, kTimerCapacity));
        battle->GetTimers().SetUpdateEnabled(true);
        // A battle enemy stands for a parameter record and gets its battle data slot.
        m_previousTable = SetBtlCharaDataTable(&m_dataTable);
        root.SetCharaParams({{kParam, 0, nullptr}});
    }
    void TearDown() override {
        manager->Reset();
        SetBtlCharaDataTable(m_previousTable);
        SetEnemyGenerateManager(m_previous);
        SetBattleManager(m_previousBattle);
        battle.reset();
        manager.reset();
        FieldWorldFixture::TearDown();
    }
    // Common trigger rows of (kind, id); id 0 takes any id.
    void AcceptRows(const std::vector<TriggerRow>& given) {
        rows = given;
        GDSTriggerConfig* table = root.Root().GetTable<GDSTriggerConfig>(GameDataSlot::CommonTriggerConfig);
        table->m_rows.Init(rows.data(), static_cast<uint32_t>(rows.size()));
        table->MarkLoaded(nullptr, 0);
    }
    static TriggerRow Row(uint8_t kind, uint32_t id = 0) { return TriggerRow{kind, 0, 1, 0, id, 0, nullptr}; }
    // The kinds and ids queued since the last call.
    std::vector<std::pair<uint8_t, uint32_t>> Fired() {
        std::vector<std::pair<uint8_t, uint32_t>> out;
        for (const TRIGGER_SCRIPT_ENTRY& e : TakeQueued()) out.emplace_back(e.kind, e.id);
        return out;
    }
    void Tick(float seconds) {
        const float dt = seconds;
        battle->GetTimers().UpdateTimers(dt);
    }
    GENERATE_GROUP_INFO& Group(uint32_t id, uint32_t kind) {
        GENERATE_GROUP_INFO* group = manager->AddGenerateGroup(id, kind);
        EXPECT_NE(group, nullptr);
        group->maxAlive = 4;
        return *group;
    }
    // A slot of the group whose enemy stands on the field (booked as spawned).
    GENERATE_CHARA_INFO& Spawned(uint32_t id, uint32_t groupId) {
        EXPECT_NE(manager->AddGenerateChara(id, groupId), nullptr);
        return *manager->MarkCharaSpawned(id, AddObject("enemy", varo::TVector3(0.0f, 0.0f, 0.0f)));
    }

    static constexpr uint32_t kParam = 0x7710;
    std::unique_ptr<EnemyGenerateManager> manager;
    std::unique_ptr<CBattleManager> battle;

private:
    CBtlCharaDataTable m_dataTable;
    CBtlCharaDataTable* m_previousTable = nullptr;
    EnemyGenerateManager* m_previous = nullptr;
    CBattleManager* m_previousBattle = nullptr;
};

using Fires = std::vector<std::pair<uint8_t, uint32_t>>;

// With spawn quota 3 the third defeat fires 151 (nobody is left) and 152, and 153 follows 3 s
// later; with quota 0 only 151 fires. A reinforcement books its parent's defeats as well.
TEST_F(EnemyDefeatsTest, TheLastDefeatOfAGroupFiresItsTriggers) {
    AcceptRows({Row(151), Row(152), Row(153)});
    GENERATE_GROUP_INFO& group = Group(1, kGenerateGroupField);
    group.placementId = 501;
    group.quota = 3;
    for (uint32_t id : {10u, 11u, 12u}) Spawned(id, 1);
    manager->OnCharaDefeated(10);
    manager->OnCharaDefeated(11);
    EXPECT_TRUE(Fired().empty());
    manager->OnCharaDefeated(12);
    EXPECT_EQ(Fired(), (Fires{{151, 501}, {152, 501}}));
    Tick(2.9f);
    EXPECT_TRUE(Fired().empty());
    Tick(0.2f);
    EXPECT_EQ(Fired(), (Fires{{153, 501}}));

    GENERATE_GROUP_INFO& open = Group(2, kGenerateGroupField);
    open.placementId = 502;
    GENERATE_GROUP_INFO& reinforcement = Group(3, kGenerateGroupField);
    reinforcement.placementId = 503;
    reinforcement.parentGroupId = 2;
    Spawned(20, 2);
    Spawned(30, 3);
    open.extraSpawned = open.extraAlive = 1;  // the reinforcement, as its spawn books it
    manager->OnCharaDefeated(30);
    EXPECT_EQ(open.extraDefeated, 1);
    EXPECT_EQ(open.defeated, 1);
    EXPECT_EQ(open.extraAlive, 0);
    EXPECT_EQ(Fired(), (Fires{{151, 503}}));  // the parent's own triggers wait for its own slots
    manager->OnCharaDefeated(20);
    EXPECT_EQ(Fired(), (Fires{{151, 502}}));
    Tick(5.0f);
    EXPECT_TRUE(Fired().empty());
}

// The enemy's death fires 154 at once and 155 after its death trigger delay (3 s for none),
// for the slot id or, when no row takes it, the parameter id; the delay outlives the slot.
TEST_F(EnemyDefeatsTest, AnEnemysDeathFiresAtOnceAndAfterItsDelay) {
    AcceptRows({Row(154, 40), Row(155, 40), Row(154, 900), Row(155, 900)});
    Group(1, kGenerateGroupField);
    Spawned(40, 1).deathTriggerDelay = 1.5f;
    manager->StartCharaDeathDelay(40, 900);
    EXPECT_EQ(Fired(), (Fires{{154, 40}}));
    Tick(1.4f);
    EXPECT_TRUE(Fired().empty());
    Tick(0.2f);
    EXPECT_EQ(Fired(), (Fires{{155, 40}}));

    Spawned(41, 1);
    manager->StartCharaDeathDelay(41, 900);
    manager->FreeGenerateChara(41);
    EXPECT_EQ(Fired(), (Fires{{154, 900}}));
    Tick(2.9f);
    EXPECT_TRUE(Fired().empty());
    Tick(0.2f);
    EXPECT_EQ(Fired(), (Fires{{155, 900}}));
}

// A full timer list drops the delayed trigger; the immediate one still fires.
TEST_F(EnemyDefeatsTest, AFullTimerListDropsTheDelayedTrigger) {
    AcceptRows({Row(154), Row(155)});
    for (uint32_t i = 0; i < kTimerCapacity; ++i) manager->StartCharaDeathDelay(100 + i, 0);
    EXPECT_EQ(Fired().size(), kTimerCapacity);
    manager->StartCharaDeathDelay(200, 0);
    EXPECT_EQ(Fired(), (Fires{{154, 200}}));
    Tick(3.1f);
    const Fires later = Fired();
    EXPECT_EQ(later.size(), kTimerCapacity);
    for (const auto& fire : later) EXPECT_NE(fire.second, 200u);
}

// At a battle's end the group that fought, and enemies whose NPC entry asks for it, are handed
// back: their slots go to state 4 and their battle characters forget their objects; the next
// update books the defeats.
TEST_F(EnemyDefeatsTest, TheBattlesEndHandsItsEnemiesBack) {
    GENERATE_GROUP_INFO& fought = Group(1, kGenerateGroupField);
    Group(2, kGenerateGroupSymbol);
    GENERATE_CHARA_INFO* a = manager->AddGenerateChara(10, 1);
    a->charaParamId = kParam;
    a->state = kGenerateReady;
    manager->Update(0.1f);
    ASSERT_EQ(a->state, kGenerateSpawned);
    BtlCharaWork* chara = battle->GetChara(a->battleChara);
    ASSERT_NE(chara, nullptr);
    GENERATE_CHARA_INFO& flagged = Spawned(20, 2);
    GENERATE_CHARA_INFO& other = Spawned(21, 2);
    AddNpcRecord(20, 0, 0, 0)->removeAfterBattle = 1;
    AddNpcRecord(21, 0, 0, 0);

    manager->RemoveGroupAfterBattle(1);
    EXPECT_EQ(a->state, kGenerateRemove);
    EXPECT_EQ(chara->objectHandle, 0u);
    manager->RemoveDefeatedAfterBattle();
    EXPECT_EQ(flagged.state, kGenerateRemove);
    EXPECT_EQ(other.state, kGenerateSpawned);
    const uint32_t charaHandle = a->battleChara;
    manager->Update(0.1f);
    EXPECT_EQ(fought.defeated, 1);
    EXPECT_EQ(battle->GetChara(charaHandle), nullptr);
    EXPECT_EQ(flagged.state, kGenerateIdle);
}

// "common_suicide" is registered as a hit of the enemy on itself; a symbol or a dying enemy
// registers nothing.
TEST_F(EnemyDefeatsTest, ASuicideIsAHitOfTheEnemyOnItself) {
    ASSERT_TRUE(battle->m_hitManager.Init(battle.get()));
    Group(1, kGenerateGroupField);
    Group(2, kGenerateGroupSymbol);
    GENERATE_CHARA_INFO* a = manager->AddGenerateChara(10, 1);
    a->charaParamId = kParam;
    a->state = kGenerateReady;
    manager->Update(0.1f);
    BtlCharaWork* chara = battle->GetChara(a->battleChara);
    ASSERT_NE(chara, nullptr);
    Spawned(20, 2);
    manager->Suicide(20);
    manager->SuicidePlacement(99, true);  // no placement table: nothing
    EXPECT_EQ(battle->m_hitManager.m_exeList.GetCount(), 0u);
    chara->dying = 1;
    manager->Suicide(10);
    EXPECT_EQ(battle->m_hitManager.m_exeList.GetCount(), 0u);
    chara->dying = 0;
    manager->SuicidePlacement(10, false);
    EXPECT_EQ(battle->m_hitManager.m_exeList.GetCount(), 1u);
}

}  // namespace
}  // namespace vesk

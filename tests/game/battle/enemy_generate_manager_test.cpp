// The enemy generate manager's frame and engagement: symbols shown by the leader's distance,
// spawned enemies taken away while keep spawned is clear, defeats booked and respawns waiting,
// the status display's nearest symbols, the engaged group reported, engagement by level and
// territory, and the clearing around an arrival point.
#include "game/battle/enemies/enemy_generate_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_generate.h"
#include "game/battle/enemies/enemy_groups.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/mapobject/map_object_update.h"
#include "game/data/battle/battle_global_param.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

constexpr float kStep = 0.1f;

class EnemyGenerateTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        manager = std::make_unique<EnemyGenerateManager>();
        m_previous = SetEnemyGenerateManager(manager.get());
        manager->generationEnabled = 1;
        // A battle enemy stands for a parameter record and gets its battle data slot.
        m_previousTable = SetBtlCharaDataTable(&m_dataTable);
        root.SetCharaParams({{kParam, 0, nullptr}});
    }
    void TearDown() override {
        manager->Reset();
        SetBtlCharaDataTable(m_previousTable);
        SetEnemyGenerateManager(m_previous);
        if (battle != nullptr) SetBattleManager(m_previousBattle);
        manager.reset();
        FieldWorldFixture::TearDown();
    }
    // A group whose territory (area B, an upright cylinder) stands at x on the ground.
    GENERATE_GROUP_INFO& Group(uint32_t id, uint32_t kind, float x, float radius = 0.0f) {
        GENERATE_GROUP_INFO* group = manager->AddGenerateGroup(id, kind);
        EXPECT_NE(group, nullptr);
        group->maxAlive = 4;
        group->appearByDistance = kind == kGenerateGroupSymbol ? 1 : 0;
        group->areaB.kind = AreaShape::kCylinder;
        group->areaB.x = x;
        group->areaB.a = radius;
        return *group;
    }
    GENERATE_CHARA_INFO& Slot(uint32_t id, uint32_t groupId, uint32_t state) {
        GENERATE_CHARA_INFO* slot = manager->AddGenerateChara(id, groupId);
        EXPECT_NE(slot, nullptr);
        slot->state = state;
        slot->charaParamId = kParam;
        return *slot;
    }
    void Frames(uint32_t count) {
        // The generator's step, then the character update, which plays the fades it starts.
        for (uint32_t i = 0; i < count; ++i) {
            manager->Update(kStep);
            UpdateFieldCharacters(kStep);
        }
    }
    MapObject* Find(uint32_t handle) { return world->GetMapObjects().FindMapObjectByHandle(handle); }
    CBattleManager& PublishBattle() {
        battle = std::make_unique<CBattleManager>();
        m_previousBattle = SetBattleManager(battle.get());
        return *battle;
    }

    static constexpr uint32_t kParam = 0x7710;
    CBtlCharaDataTable m_dataTable;
    CBtlCharaDataTable* m_previousTable = nullptr;
    std::unique_ptr<EnemyGenerateManager> manager;
    std::unique_ptr<CBattleManager> battle;

private:
    EnemyGenerateManager* m_previous = nullptr;
    CBattleManager* m_previousBattle = nullptr;
};

// A symbol whose group centre is 85 away is booked as spawned but not shown; at 79 its object
// is made, starts at fade value 0 and reaches 1 half a second later; at 91 it fades out and is
// taken away once its fade value reaches 0.
TEST_F(EnemyGenerateTest, ASymbolAppearsWithin80AndVanishesBeyond90) {
    GENERATE_GROUP_INFO& group = Group(7, kGenerateGroupSymbol, 85.0f);
    GENERATE_CHARA_INFO& slot = Slot(70, 7, kGenerateReady);
    Frames(3);
    EXPECT_EQ(slot.state, kGenerateSpawned);
    EXPECT_EQ(slot.fieldObject, 0u);
    EXPECT_EQ(group.spawned, 1);
    EXPECT_EQ(group.alive, 1);

    Object(player).position.x = 6.0f;  // 79 from the centre
    Frames(1);
    MapObject* symbol = Find(slot.fieldObject);
    ASSERT_NE(symbol, nullptr);
    EXPECT_LE(symbol->fade.alpha, 0.2f);  // at most one step in: the character update plays it
    Frames(4);
    EXPECT_LT(symbol->fade.alpha, 1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(symbol->fade.alpha, 1.0f);
    EXPECT_EQ(group.spawned, 1);  // showing it again books nothing

    Object(player).position.x = -6.0f;  // 91 away
    const uint32_t handle = slot.fieldObject;
    Frames(5);
    EXPECT_NE(Find(handle), nullptr);
    Frames(2);
    EXPECT_EQ(Find(handle), nullptr);
    EXPECT_EQ(slot.fieldObject, 0u);
    EXPECT_EQ(slot.state, kGenerateSpawned);
}

// With keep spawned clear every spawned enemy fades out and goes with its battle character, and
// none comes back while it stays clear.
TEST_F(EnemyGenerateTest, ClearingKeepSpawnedFadesEverySpawnedEnemyOut) {
    CBattleManager& btl = PublishBattle();
    Group(3, kGenerateGroupField, 0.0f, 14.0f);
    GENERATE_CHARA_INFO& slot = Slot(30, 3, kGenerateReady);
    slot.position[0] = 4.0f;
    Frames(1);
    ASSERT_EQ(slot.state, kGenerateSpawned);
    MapObject* enemy = Find(slot.fieldObject);
    ASSERT_NE(enemy, nullptr);
    EXPECT_FLOAT_EQ(enemy->position.x, 4.0f);
    const BtlCharaWork* chara = btl.GetChara(slot.battleChara);
    ASSERT_NE(chara, nullptr);
    EXPECT_EQ(chara->generateId, 30u);
    EXPECT_EQ(chara->objectHandle, slot.fieldObject);

    const uint32_t handle = slot.fieldObject;
    const uint32_t charaHandle = slot.battleChara;
    manager->keepSpawned = 0;
    Frames(6);
    EXPECT_EQ(Find(handle), nullptr);
    EXPECT_EQ(btl.GetChara(charaHandle), nullptr);
    EXPECT_EQ(btl.m_enemyCount, 0u);
    Frames(20);
    EXPECT_EQ(slot.fieldObject, 0u);
}

// A defeat books the group (151 when nobody is left, 152 when its quota is reached); the slot then
// waits its group's respawn time, 10 s when none is set, and stays waiting while the leader
// stands inside the placement area; a count already at 0 is not lowered past it.
TEST_F(EnemyGenerateTest, ADefeatIsBookedAndTheSlotRespawnsOnceTheLeaderIsAway) {
    AcceptTriggers({151, 152});
    GENERATE_GROUP_INFO& group = Group(5, kGenerateGroupField, 0.0f);
    group.quota = 1;
    group.areaC.kind = AreaShape::kCylinder;
    group.areaC.a = 20.0f;
    GENERATE_CHARA_INFO& slot = Slot(50, 5, kGenerateReady);
    slot.respawn = 1;
    Frames(1);
    ASSERT_EQ(slot.state, kGenerateSpawned);
    ASSERT_TRUE(manager->RequestCharaRemove(50));
    Frames(1);
    EXPECT_EQ(slot.state, kGenerateWaiting);
    EXPECT_FLOAT_EQ(slot.respawnTimer, 10.0f);
    EXPECT_EQ(slot.fieldObject, 0u);
    EXPECT_EQ(group.alive, 0);
    EXPECT_EQ(group.defeated, 1);
    const std::vector<TRIGGER_SCRIPT_ENTRY> fired = TakeQueued();
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].kind, 151);
    EXPECT_EQ(fired[1].kind, 152);
    EXPECT_EQ(fired[0].id, 5u);
    EXPECT_TRUE(manager->IsGroupDefeated(5));

    group.quota = 0;  // the quota would hold the slot back; the respawn is what is tested here
    Frames(101);
    EXPECT_EQ(slot.state, kGenerateWaiting);  // the leader stands inside area C
    Object(player).position.x = 30.0f;
    Frames(1);
    EXPECT_EQ(slot.state, kGenerateReady);

    slot.state = kGenerateRemove;
    slot.fieldObject = 0xDEADu;  // a spawn the group never counted
    group.alive = 0;
    Frames(1);
    EXPECT_EQ(group.alive, 0);
}

// The status display keeps the 32 nearest: the 33rd entry replaces the farthest, also when that
// was the first added; of equal distances the first is the one taken out next.
TEST(NearEnemyListTest, TheFarthestOfThirtyThreeIsLeftOut) {
    NearEnemyList list;
    list.Insert({nullptr, 1, 0, 500.0f});
    for (uint32_t i = 2; i <= 32; ++i) list.Insert({nullptr, i, 0, static_cast<float>(i)});
    ASSERT_EQ(list.count, 32u);
    EXPECT_EQ(list.farthest, 0);
    list.Insert({nullptr, 33, 0, 1.0f});
    EXPECT_EQ(list.count, 32u);
    EXPECT_EQ(list.entries[0].fieldObject, 33u);
    EXPECT_EQ(list.entries[list.farthest].fieldObject, 32u);
    list.Insert({nullptr, 34, 0, 40.0f});  // farther than every entry: left out
    EXPECT_EQ(list.entries[list.farthest].fieldObject, 32u);
    list.Insert({nullptr, 35, 0, 31.0f});  // replaces 32; two now stand at 31
    EXPECT_EQ(list.entries[list.farthest].fieldObject, 31u);  // the first of equals
    list.Insert({nullptr, 36, 0, 31.0f});  // not nearer than the farthest: left out
    list.Insert({nullptr, 37, 0, 5.0f});
    EXPECT_EQ(list.entries[list.farthest].fieldObject, 35u);
}

// The engaged group with the highest priority is reported, the first of equals; an engaged
// group with nobody left is disengaged.
TEST_F(EnemyGenerateTest, TheEngagedGroupWithTheHighestPriorityIsReported) {
    struct Case {
        uint8_t first, second;
        uint32_t reported;
    };
    for (const Case& c : {Case{2, 5, 2}, Case{5, 5, 1}, Case{5, 2, 1}}) {
        manager->Reset();
        for (uint32_t id : {1u, 2u}) {
            GENERATE_GROUP_INFO& group = Group(id, kGenerateGroupField, 0.0f);
            group.priority = id == 1 ? c.first : c.second;
            group.alive = 1;
            group.groupActive = 1;
        }
        EXPECT_EQ(manager->SyncActiveFlags(true), c.reported) << int(c.first) << " " << int(c.second);
    }
    manager->FindEncounter(1)->alive = 0;
    manager->FindEncounter(2)->alive = 0;
    manager->FindEncounter(2)->ignoreActive = 1;  // stays engaged with nobody alive
    EXPECT_EQ(manager->SyncActiveFlags(true), 2u);
    EXPECT_EQ(manager->FindEncounter(1)->groupActive, 0);
}

// An enemy engages a party whose leader is at most 4 levels above it, inside its territory, and
// only as a field battle enemy.
TEST_F(EnemyGenerateTest, AnEnemyEngagesByLevelAndTerritory) {
    Group(1, kGenerateGroupField, 0.0f, 14.0f);
    Group(2, kGenerateGroupSymbol, 0.0f, 14.0f);
    Slot(10, 1, kGenerateSpawned).level = 20;
    Slot(20, 2, kGenerateSpawned).level = 20;
    struct Case {
        uint32_t slot;
        float x;
        int32_t level;
        uint8_t noLevelCheck;
        bool engages;
    };
    for (const Case& c : {Case{10, 1.0f, 24, 0, false}, Case{10, 1.0f, 23, 0, true}, Case{10, 20.0f, 23, 0, false},
                          Case{10, 1.0f, -1, 0, true}, Case{10, 1.0f, 40, 1, true}, Case{20, 1.0f, 1, 0, false},
                          Case{99, 1.0f, 1, 0, false}}) {
        manager->FindEncounter(1)->noLevelCheck = c.noLevelCheck;
        const float at[3] = {c.x, 0.0f, 0.0f};
        EXPECT_EQ(manager->CanEngage(c.slot, at, c.level), c.engages) << c.slot << " " << c.x << " " << c.level;
    }
    // The margin is the tuning's; a live battle character's level counts over the slot's.
    const float at[3] = {1.0f, 0.0f, 0.0f};
    GetBattleGlobalParam().enemyStatusLvDifference_Low = -2;
    EXPECT_FALSE(manager->CanEngage(10, at, 22));
    EXPECT_TRUE(manager->CanEngage(10, at, 21));
    SetBattleGlobalParamDefaults();
    CBattleManager& fight = PublishBattle();
    auto owned = std::make_unique<CBtlCharaDataTable>();
    CBtlCharaDataTable& table = *owned;
    CBtlCharaDataTable* previousTable = GetBtlCharaDataTable();
    SetBtlCharaDataTable(&table);
    const uint32_t handle = fight.AddEnemyChara(0, 10);
    ASSERT_NE(fight.GetChara(handle), nullptr);
    fight.GetChara(handle)->dataHandle = 3;
    table.m_slots[3] = BtlCharaData{};
    table.m_slots[3].handle = SlotHandle{3};
    table.m_slots[3].level = 30;
    manager->FindChara(10)->battleChara = handle;
    EXPECT_TRUE(manager->CanEngage(10, at, 24));  // 24 - 4 is below 30
    EXPECT_FALSE(manager->CanEngage(10, at, 34));
    manager->FindChara(10)->battleChara = 0;
    SetBtlCharaDataTable(previousTable);
}

// An enemy whose character has reached its end-of-battle state engages nobody; with shared
// activation one such enemy in the list keeps every other from engaging.
TEST_F(EnemyGenerateTest, AnEnemyAtTheEndOfItsBattleDoesNotEngage) {
    Group(1, kGenerateGroupField, 0.0f, 14.0f);
    Slot(10, 1, kGenerateSpawned).level = 20;
    Slot(11, 1, kGenerateSpawned).level = 20;
    MAP_OBJECT_DESC desc;
    desc.name = "en_engage_test";
    MapObject* object = world->GetMapObjects().FindMapObjectByHandle(world->GetMapObjects().CreateMapObject(desc));
    ASSERT_NE(object, nullptr);
    CCharaAction action;
    object->components.action = &action;
    manager->FindChara(11)->fieldObject = object->handle;
    const float at[3] = {1.0f, 0.0f, 0.0f};
    EXPECT_TRUE(manager->CanEngage(10, at, 1));
    EXPECT_TRUE(manager->CanEngage(11, at, 1));
    action.CurrentPart().actionId = kActIdEndBattle;
    EXPECT_FALSE(manager->CanEngage(11, at, 1));
    EXPECT_TRUE(manager->CanEngage(10, at, 1));
    manager->FindEncounter(1)->sharedActivation = 1;
    EXPECT_FALSE(manager->CanEngage(10, at, 1));
    object->components.action = nullptr;
}

// Activating one enemy of a shared group engages all of them (only the caller is the first); a
// locked group refuses and the enemy keeps its flag.
TEST_F(EnemyGenerateTest, ActivationSpreadsOverASharedGroupAndALockRefusesIt) {
    GENERATE_GROUP_INFO& group = Group(1, kGenerateGroupField, 0.0f);
    group.sharedActivation = 1;
    GENERATE_CHARA_INFO& a = Slot(10, 1, kGenerateSpawned);
    GENERATE_CHARA_INFO& b = Slot(11, 1, kGenerateSpawned);
    EXPECT_TRUE(manager->SetCharaActive(11, true));
    EXPECT_EQ(group.groupActive, 1);
    EXPECT_EQ(a.active, 1);
    EXPECT_EQ(b.engagedFirst, 1);
    EXPECT_EQ(a.engagedFirst, 0);
    group.locked = 1;
    EXPECT_FALSE(manager->SetCharaActive(10, false));
    EXPECT_EQ(a.active, 1);
    EXPECT_FALSE(manager->SetGroupActive(1, false));
    EXPECT_FALSE(manager->SetCharaActive(99, true));
}

// The NPCs' queries answer from the published manager: a slot's group kind and id, its
// engagement and its activation; nothing without a manager.
TEST_F(EnemyGenerateTest, TheNpcQueriesReadThePublishedManager) {
    Group(1, kGenerateGroupSymbol, 0.0f);
    Group(2, kGenerateGroupField, 0.0f, 14.0f);
    Slot(10, 1, kGenerateSpawned);
    Slot(20, 2, kGenerateSpawned).level = 20;
    EXPECT_EQ(GetEnemyGroupState(10), kGenerateGroupSymbol);
    EXPECT_EQ(GetEnemyGroupId(20), 2u);
    EXPECT_EQ(GetEnemyGroupState(99), 0u);
    EXPECT_TRUE(CanEnemyGroupEngage(20, varo::TVector3(1.0f, 0.0f, 0.0f), 10));
    EXPECT_FALSE(CanEnemyGroupEngage(20, varo::TVector3(1.0f, 0.0f, 0.0f), 30));
    SetEnemyCharaActive(20, true);
    EXPECT_EQ(manager->FindEncounter(2)->groupActive, 1);
    // A quest mark finds the group at its territory, standing once an enemy has a field object.
    const ENEMY_GROUP_ENTRY* entry = FindEnemyGroup(2);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->state, 1);
    manager->FindChara(20)->fieldObject = player;
    entry = FindEnemyGroup(2);
    EXPECT_EQ(entry->state, 2);
    EXPECT_EQ(entry->leaderObject, player);
    manager->FindChara(20)->fieldObject = 0;
    EnemyGenerateManager* published = SetEnemyGenerateManager(nullptr);
    EXPECT_EQ(GetEnemyGroupId(20), 0u);
    EXPECT_FALSE(CanEnemyGroupEngage(20, varo::TVector3(1.0f, 0.0f, 0.0f), 10));
    SetEnemyGenerateManager(published);
}

// Arriving 9 from a symbol group's centre takes its symbol away and holds the respawn; an enemy
// marked as a quest target stops the clearing for every slot after it.
TEST_F(EnemyGenerateTest, AnArrivalPointClearsNearSymbolsUntilAQuestTarget) {
    GENERATE_GROUP_INFO& near = Group(1, kGenerateGroupSymbol, 9.0f);
    Group(2, kGenerateGroupSymbol, 5.0f);
    Group(3, kGenerateGroupSymbol, 3.0f);
    GENERATE_CHARA_INFO& cleared = Slot(10, 1, kGenerateReady);
    Slot(20, 2, kGenerateReady);
    GENERATE_CHARA_INFO& kept = Slot(30, 3, kGenerateReady);
    Frames(2);
    ASSERT_NE(cleared.fieldObject, 0u);
    const uint32_t handle = cleared.fieldObject;
    manager->AddMarker(0, 2);
    const float at[3] = {0.0f, 0.0f, 0.0f};
    manager->ClearNearPoint(at, false);
    EXPECT_EQ(Find(handle), nullptr);
    EXPECT_EQ(cleared.state, kGenerateWaiting);
    EXPECT_EQ(cleared.holdRespawn, 1);
    EXPECT_EQ(near.alive, 0);
    EXPECT_EQ(near.spawned, 0);
    EXPECT_EQ(kept.state, kGenerateSpawned);
}

// The groups the heads-up display's quest navigation highlights mark their battle characters as
// quest targets and their symbols in the status list; emptying the quest lists takes the marks.
TEST_F(EnemyGenerateTest, QuestMarksReachTheEnemiesAndTheStatusList) {
    CBattleManager& btl = PublishBattle();
    Group(1, kGenerateGroupField, 0.0f, 14.0f);
    Group(2, kGenerateGroupSymbol, 0.0f);
    GENERATE_CHARA_INFO& fighter = Slot(10, 1, kGenerateReady);
    Slot(20, 2, kGenerateReady);
    Frames(3);  // the symbol is booked, made, then listed
    ASSERT_NE(btl.GetChara(fighter.battleChara), nullptr);
    ASSERT_EQ(manager->nearEnemies.count, 1u);
    EXPECT_EQ(manager->nearEnemies.entries[0].questTarget, 0);
    AddEnemyQuestGroup(1);
    AddEnemyQuestGroup(2);
    AddEnemyQuestGroup(2);  // marked once
    EXPECT_EQ(manager->markerCounts[0], 2u);
    Frames(1);
    EXPECT_EQ(btl.GetChara(fighter.battleChara)->questTarget, 1);
    EXPECT_EQ(manager->nearEnemies.entries[0].questTarget, 1);
    ClearEnemyQuestLists();
    Frames(1);
    EXPECT_EQ(btl.GetChara(fighter.battleChara)->questTarget, 0);
    EXPECT_EQ(manager->nearEnemies.entries[0].questTarget, 0);
}

// The leader in a group's range area is noted each frame, but an engaged group whose territory
// the leader has left ends the pass: the groups after it keep what they had.
TEST_F(EnemyGenerateTest, LeavingAnEngagedTerritoryEndsTheRangePass) {
    GENERATE_GROUP_INFO& engaged = Group(1, kGenerateGroupField, 50.0f, 5.0f);
    engaged.groupActive = 1;
    GENERATE_GROUP_INFO& later = Group(2, kGenerateGroupField, 0.0f);
    later.areaA.kind = AreaShape::kCylinder;
    later.areaA.a = 10.0f;
    Frames(1);
    EXPECT_EQ(later.leaderInRange, 0);
    engaged.groupActive = 0;
    Frames(1);
    EXPECT_EQ(later.leaderInRange, 1);
    Object(player).position.x = 20.0f;
    Frames(1);
    EXPECT_EQ(later.leaderInRange, 0);
}

// The five nearest distinct resources of the spawned enemies stay preloaded; one no longer
// among them is let go and its place taken by the next nearest.
TEST_F(EnemyGenerateTest, TheFiveNearestSpawnedResourcesStayPreloaded) {
    Group(1, kGenerateGroupField, 0.0f);
    for (uint32_t i = 1; i <= 7; ++i) {
        Slot(10 + i, 1, kGenerateIdle);
        const uint32_t object = AddObject("enemy", varo::TVector3(static_cast<float>(i), 0.0f, 0.0f));
        Object(object).charaId = i == 7 ? 101 : 100 + i;  // the farthest shares the nearest's resource
        ASSERT_NE(manager->MarkCharaSpawned(10 + i, object), nullptr);
    }
    manager->PreloadSpawnedResources();
    const uint32_t five[] = {101, 102, 103, 104, 105};
    for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(manager->preloads[k], five[k]);
    manager->FindChara(13)->state = kGenerateWaiting;  // 103 is no longer spawned
    manager->PreloadSpawnedResources();
    const uint32_t next[] = {101, 102, 106, 104, 105};
    for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(manager->preloads[k], next[k]);
    manager->ReleasePreloads();
    for (uint32_t preload : manager->preloads) EXPECT_EQ(preload, 0u);
}

// The territory reported is area B, half a unit wider; defeats count against the quota when
// the group ignores active state, else against its spawns.
TEST_F(EnemyGenerateTest, TerritoryAndDefeatQueries) {
    AreaShape& territory = Group(1, kGenerateGroupField, 2.0f, 14.0f).areaB;
    territory.kind = AreaShape::kBox;
    territory.id = 0x51;
    territory.secondAngle = 0.25f;
    territory.y = 3.0f;
    territory.z = -4.0f;
    territory.yaw = 1.5f;
    territory.b = 6.0f;
    territory.c = 7.0f;
    Group(2, kGenerateGroupField, 0.0f, 0.0f);
    // The caller's record starts full of other values: every field is written.
    AreaShape out;
    std::memset(&out, 0x5A, sizeof out);
    EXPECT_TRUE(manager->GetGroupPos(1, out));
    EXPECT_EQ(out.id, 0x51u);
    EXPECT_FLOAT_EQ(out.secondAngle, 0.25f);
    EXPECT_EQ(out.kind, AreaShape::kBox);
    EXPECT_FLOAT_EQ(out.x, 2.0f);
    EXPECT_FLOAT_EQ(out.y, 3.0f);
    EXPECT_FLOAT_EQ(out.z, -4.0f);
    EXPECT_FLOAT_EQ(out.yaw, 1.5f);
    EXPECT_FLOAT_EQ(out.a, 14.5f);
    EXPECT_FLOAT_EQ(out.b, 6.0f);
    EXPECT_FLOAT_EQ(out.c, 7.0f);
    EXPECT_FLOAT_EQ(manager->FindEncounter(1)->areaB.a, 14.0f);  // the group's own area is unchanged
    EXPECT_TRUE(manager->GetGroupPos(2, out));
    EXPECT_FLOAT_EQ(out.a, 0.0f);
    std::memset(&out, 0x5A, sizeof out);
    EXPECT_FALSE(manager->GetGroupPos(3, out));
    for (const float value : {out.secondAngle, out.x, out.y, out.z, out.yaw, out.a, out.b, out.c}) EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(out.id, 0u);
    EXPECT_EQ(out.kind, 0);

    GENERATE_GROUP_INFO& group = *manager->FindEncounter(1);
    group.ignoreActive = 1;
    group.quota = 3;
    group.defeated = 2;
    EXPECT_FALSE(manager->IsGroupDefeated(1));
    group.defeated = 3;
    EXPECT_TRUE(manager->IsGroupDefeated(1));
    group.quota = 0;
    EXPECT_FALSE(manager->IsGroupDefeated(1));
}

}  // namespace
}  // namespace vesk

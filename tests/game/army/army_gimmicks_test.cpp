// The army battle's gimmicks: handles and slots with the high-water count, the levels and stats
// from the definition, damage and healing, the mission's placements, the presence bytes, a base's
// military-force income, the gimmick HP the condition predicates read, a script's release of a
// placement and a spawner row that follows its gimmick.
#include "game/army/commands/army_gimmicks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/physbody/bone_offset_manager.h"
#include "game/army/commands/army_cmds.h"
#include "game/collision/col_collection.h"
#include "game/map/gimmicks/gimmick_effects.h"
#include "game/world/objects/map_object.h"
#include "game/data/army/army_cmd_data.h"
#include "game/army/army_battle_manager.h"
#include "engine/foundation/seq/seq_context.h"
#include "game/army/army_condition_query.h"
#include "game/army/commands/army_player_cmd.h"
#include "game/menu/battle/battle_popups.h"
#include "game/command/event/event_command_handlers.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/event/event_command.h"
#include "game/army/army_sensors.h"
#include "game/army/units/army_unit_damage.h"
#include "game/data/army/army_common_info.h"
#include "game/army/army_generate.h"
#include "game/army/army_groups.h"
#include "game/army/army_mission_groups.h"
#include "game/data/army/army_mission_enemy.h"
#include "game/data/army/army_placement_info.h"
#include "game/chara/action/easy_action_manager.h"
#include "game/chara/action/easy_action_player.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/data/chara/easy_action.h"
#include "game/event/condition_services.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/army_ai_table.h"
#include "tests/support/object_effects.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint32_t kBaseDef = 0x601;  // a base without model
constexpr uint32_t kCannonDef = 0x603;
constexpr uint32_t kWallDef = 0x604;
constexpr uint32_t kFlatDef = 0x605;

class ArmyGimmickTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        // {id, model, motion, max hp, attack 1, defence 1, command, rebuild cost, kind, objective,
        //  attack 99, defence 99, drop, drop value}, sorted by id.
        defs[0] = ArmyCommonGimmick{kBaseDef, 0, 0, 1000.0f, 10.0f, 20.0f, 0, 0.0f, 1, 1, 108.0f, 216.0f, 0, 0};
        defs[1] = ArmyCommonGimmick{kCannonDef, 0, 0, 500.0f, 10.0f, 10.0f, 0, 0.0f, 3, 1, 0.0f, 0.0f, 0, 0};
        defs[2] = ArmyCommonGimmick{kWallDef, 0, 0, 300.0f, 0.0f, 0.0f, 0, 0.0f, 4, 0, 0.0f, 0.0f, 0, 0};
        defs[3] = ArmyCommonGimmick{kFlatDef, 0, 0, 100.0f, 40.0f, 50.0f, 0, 0.0f, 3, 1, 0.0f, 0.0f, 0, 0};
        defs[4] = ArmyCommonGimmick{"gimmic_cannon_flag"_h, 0, 0, 10.0f, 0.0f, 0.0f, 0, 0.0f, 7, 0, 0.0f, 0.0f, 0, 0};
        defs[5] = ArmyCommonGimmick{"gimmic_cannon_ally"_h, 0, 0, 400.0f, 5.0f, 5.0f, 0, 120.0f, 3, 1, 0.0f, 0.0f, 0, 0};
        std::sort(std::begin(defs), std::end(defs),
                  [](const ArmyCommonGimmick& a, const ArmyCommonGimmick& b) { return a.id < b.id; });
        Common().m_gimmicks.Init(defs, 6);
        Common().MarkLoaded(nullptr, 0);
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        data->m_militaryForceCap = 1000.0f;
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        Common().m_gimmicks.Clear();
        Common().ClearLoaded();
        Placements().m_gimmicks.Clear();
        Placements().ClearLoaded();
        FieldWorldFixture::TearDown();
    }
    GDSArmyBattleCommonInfo& Common() {
        return *root.Root().GetTable<GDSArmyBattleCommonInfo>(GameDataSlot::ArmyBattleCommonConfig);
    }
    GDSArmyBattlePlacementInfo& Placements() {
        return *root.Root().GetTable<GDSArmyBattlePlacementInfo>(GameDataSlot::ArmyBattleMissionPlacementConfig);
    }
    uint32_t Create(uint32_t id, uint32_t def, uint32_t side = kArmyGimmickSideEnemy, uint8_t level = 1) {
        ARMY_BTL_GIMMICK_SETUP setup;
        setup.id = id;
        setup.defId = def;
        setup.side = side;
        setup.active = 1;
        setup.level = level;
        return CreateArmyGimmick(*data, setup);
    }

    ArmyCommonGimmick defs[6] = {};
    CArmyBattleData* data = nullptr;
};

TEST_F(ArmyGimmickTest, HandlesTakeTheFirstFreeSlotAndTheHighWaterCountFollowsTheUsedSlots) {
    ARMY_BTL_GIMMICK_AREA& area = data->gimmicks;
    EXPECT_EQ(Create(1, 0x999), 0u);  // no definition: no slot taken
    EXPECT_EQ(area.highWater, 0u);
    uint32_t handles[4] = {};
    for (uint32_t i = 0; i < 3; ++i) handles[i] = Create(10 + i, kCannonDef);
    EXPECT_EQ(ArmyGimmickHandle::Slot(handles[0]), 0u);
    EXPECT_NE(handles[0] >> 16, 0u);
    EXPECT_EQ(area.highWater, 3u);
    handles[3] = Create(13, kCannonDef);
    EXPECT_EQ(ArmyGimmickHandle::Slot(handles[3]), 3u);
    EXPECT_EQ(area.highWater, 4u);
    ReleaseArmyGimmick(area, *GetArmyGimmick(area, handles[3]));
    EXPECT_EQ(area.highWater, 3u);
    EXPECT_EQ(GetArmyGimmick(area, handles[3]), nullptr);  // stale
    ReleaseArmyGimmick(area, *GetArmyGimmick(area, handles[1]));
    EXPECT_EQ(area.highWater, 3u);  // slot 2 still stands
    const uint32_t again = Create(20, kCannonDef);
    EXPECT_EQ(ArmyGimmickHandle::Slot(again), 1u);
    EXPECT_NE(again, handles[1]);  // a new serial
    EXPECT_EQ(FindArmyGimmick(area, 20), GetArmyGimmick(area, again));
    EXPECT_EQ(FindArmyGimmick(area, 11), nullptr);
    EXPECT_EQ(GetArmyGimmick(area, 0), nullptr);
    EXPECT_EQ(GetArmyGimmickSlot(area, kArmyGimmickSlots), nullptr);

    for (uint32_t i = 0; i < kArmyGimmickSlots; ++i) Create(100 + i, kCannonDef);
    EXPECT_EQ(area.highWater, kArmyGimmickSlots);
    EXPECT_EQ(Create(999, kCannonDef), 0u);  // full
    EXPECT_EQ(FindArmyGimmick(area, 999), nullptr);
    EXPECT_FALSE(IsArmyGimmickLoading(area));  // no model: never loading
}

// A gimmick whose model the model table does not hold is not made: creation answers 0, the slot
// is free again and nothing names it. Once the table holds the model, the same gimmick
// is made with its object and starts loading.
TEST_F(ArmyGimmickTest, AGimmickWhoseModelIsMissingIsNotCreated) {
    ARMY_BTL_GIMMICK_AREA& area = data->gimmicks;
    constexpr uint32_t kModel = 0x7711;
    ArmyCommonGimmick* cannon = std::find_if(std::begin(defs), std::end(defs),
                                             [](const ArmyCommonGimmick& d) { return d.id == kCannonDef; });
    ASSERT_NE(cannon, std::end(defs));
    cannon->v3 = kModel;
    GDSCharaModel& models = *root.Root().GetTable<GDSCharaModel>(GameDataSlot::CharaModel);
    EXPECT_EQ(Create(1, kCannonDef), 0u);  // the table is not loaded
    CharaModelRecord other{kModel + 1, {}, "other.mdl"};
    models.m_models.Init(&other, 1);
    models.MarkLoaded(nullptr, 0);
    EXPECT_EQ(Create(1, kCannonDef), 0u);  // loaded, but without the model
    EXPECT_EQ(area.highWater, 0u);
    EXPECT_EQ(area.records[0].handle, 0u);
    EXPECT_EQ(FindArmyGimmick(area, 1), nullptr);
    EXPECT_FALSE(IsArmyGimmickLoading(area));

    CharaModelRecord rows[2] = {{kModel, {}, "ob_cannon.mdl"}, {kModel + 1, {}, "other.mdl"}};
    models.m_models.Init(rows, 2);
    const uint32_t handle = Create(1, kCannonDef);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(ArmyGimmickHandle::Slot(handle), 0u);
    EXPECT_NE(GetArmyGimmick(area, handle)->mapObject, 0u);
    EXPECT_TRUE(IsArmyGimmickLoading(area));
    ReleaseArmyGimmick(area, *GetArmyGimmick(area, handle));
    models.ClearLists();
    models.ClearLoaded();
    cannon->v3 = 0;
}

TEST_F(ArmyGimmickTest, LevelsAreClampedAndStatsRunBetweenTheLevelOneAndLevelNinetyNineValues) {
    struct Case {
        uint32_t def;
        uint8_t level;
        uint8_t wantLevel;
        float attack, defence;
    };
    const Case cases[] = {
        {kBaseDef, 0, 1, 10.0f, 20.0f},     // no level, no placement record
        {kBaseDef, 120, 99, 108.0f, 216.0f},  // at most 99: the level-99 values
        {kFlatDef, 1, 1, 40.0f, 50.0f},
        {kFlatDef, 70, 70, 40.0f, 50.0f},  // level-99 values of 0: flat
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        const ARMY_BTL_GIMMICK* g = GetArmyGimmick(data->gimmicks, Create(id++, c.def, kArmyGimmickSideEnemy, c.level));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->level, c.wantLevel);
        EXPECT_EQ(g->attack, c.attack) << int(c.level);
        EXPECT_EQ(g->defence, c.defence) << int(c.level);
    }
}

TEST_F(ArmyGimmickTest, DamageStopsAtZeroAndHealingAtTheMaximum) {
    const uint32_t handle = Create(5, kBaseDef, kArmyGimmickSideAlly);
    ARMY_BTL_GIMMICK& g = *GetArmyGimmick(data->gimmicks, handle);
    EXPECT_EQ(g.maxHp, 1000.0f);
    DamageArmyGimmick(*data, handle, {690.0f, 0});
    EXPECT_EQ(g.hp, 310.0f);
    DamageArmyGimmick(*data, handle, {10.0f, 0});  // 31% -> 30%: the low-HP talk's crossing
    DamageArmyGimmick(*data, handle, {500.0f, 0});
    EXPECT_EQ(g.hp, 0.0f);
    HealArmyGimmick(*data, handle, {5000.0f, 0});
    EXPECT_EQ(g.hp, 1000.0f);
    DamageArmyGimmick(*data, handle, {1.0f, 1});  // fatal
    EXPECT_EQ(g.hp, 0.0f);
    DamageArmyGimmick(*data, handle + 0x10000u, {1.0f, 0});  // stale: nothing
}

TEST_F(ArmyGimmickTest, PlacementsMakeTheirStatesAndTheUndeferredGimmicks) {
    // {id, definition, position, rotation, drop, drop value, gold, exp, enemy, inactive, kind, level, condition}
    ArmyPlacementGimmick records[3] = {
        {kCannonDef, kCannonDef, {1.0f, 0.0f, 2.0f}, 0.5f, 0, 0, 0, 0, 1, 1, 0, 7, nullptr},
        {kWallDef, kWallDef, {}, 0.0f, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
        {kFlatDef, kFlatDef, {}, 0.0f, 0, 0, 0, 0, 1, 0, 2, 0, nullptr},  // deferred
    };
    Placements().m_gimmicks.Init(records, 3);
    Placements().MarkLoaded(nullptr, 0);
    ASSERT_TRUE(SpawnArmyMissionGimmicks(*data));
    ARMY_BTL_GIMMICK_AREA& area = data->gimmicks;
    ASSERT_EQ(area.placementCount, 3u);
    EXPECT_EQ(FindGimmickPlacementState(area, kWallDef)->objective, 0);
    EXPECT_EQ(FindGimmickPlacementState(area, kFlatDef)->deferred, 1);
    EXPECT_EQ(FindGimmickPlacementState(area, kFlatDef)->created, 0);
    EXPECT_EQ(FindGimmickPlacementState(area, kCannonDef)->created, 1);
    const ARMY_BTL_GIMMICK* cannon = FindArmyGimmick(area, kCannonDef);
    ASSERT_NE(cannon, nullptr);
    EXPECT_EQ(cannon->side, kArmyGimmickSideEnemy);
    EXPECT_EQ(cannon->active, 0);  // initially inactive
    EXPECT_EQ(cannon->level, 7);  // from its placement record
    EXPECT_EQ(cannon->position.z, 2.0f);
    EXPECT_EQ(FindArmyGimmick(area, kWallDef)->side, kArmyGimmickSideAlly);
    EXPECT_EQ(FindArmyGimmick(area, kFlatDef), nullptr);
    // The deferred one comes later, by its trigger.
    EXPECT_NE(Create(kFlatDef, kFlatDef), 0u);
    EXPECT_EQ(FindGimmickPlacementState(area, kFlatDef)->created, 1);
}

// A script's release of a deferred placement makes its gimmick, once: felled by a script, it
// still counts as present for the mission (its placement was made) and is not made again.
TEST_F(ArmyGimmickTest, AReleasedPlacementIsMadeOnceAndAScriptFellsIt) {
    ArmyPlacementGimmick records[1] = {
        {kFlatDef, kFlatDef, {3.0f, 0.0f, 1.0f}, 0.0f, 0, 0, 0, 0, 1, 0, 2, 0, nullptr},  // deferred
    };
    Placements().m_gimmicks.Init(records, 1);
    Placements().MarkLoaded(nullptr, 0);
    ASSERT_TRUE(SpawnArmyMissionGimmicks(*data));
    ARMY_BTL_GIMMICK_AREA& area = data->gimmicks;
    EXPECT_FALSE(ArmyExistGroup(*data, kFlatDef, kArmyGroupDepth));
    EXPECT_TRUE(ReleaseArmyGroup(*data, kFlatDef, 0, kArmyGroupDepth));
    ARMY_BTL_GIMMICK* flat = FindArmyGimmick(area, kFlatDef);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->side, kArmyGimmickSideEnemy);
    EXPECT_EQ(flat->position.x, 3.0f);
    EXPECT_TRUE(ArmyExistGroup(*data, kFlatDef, kArmyGroupDepth));
    const uint32_t handle = flat->handle;
    EXPECT_TRUE(ReleaseArmyGroup(*data, kFlatDef, 0, kArmyGroupDepth));  // it stands: nothing new
    EXPECT_EQ(FindArmyGimmick(area, kFlatDef)->handle, handle);
    DestroyArmyGroup(*data, kFlatDef, 1);
    EXPECT_EQ(flat->hp, 0.0f);  // the gimmicks' frame fells it
    area.running = 1;
    UpdateArmyGimmicks(*data, 0.1f);
    EXPECT_EQ(flat->destroyed, 1);
    EXPECT_TRUE(ArmyExistGroup(*data, kFlatDef, kArmyGroupDepth));
    ReleaseArmyGimmick(area, *flat);
    EXPECT_TRUE(ReleaseArmyGroup(*data, kFlatDef, 0, kArmyGroupDepth));
    EXPECT_EQ(FindArmyGimmick(area, kFlatDef), nullptr);  // made once already
}

// A spawner row belongs to its gimmick: it waits on its timer while the gimmick is inactive, sends
// its troop once the gimmick is active, and is used up when the gimmick falls with nothing of the
// row standing.
TEST_F(ArmyGimmickTest, ASpawnerRowFollowsItsGimmick) {
    const uint32_t spawner = Create(0x91, kCannonDef);
    ARMY_BTL_GIMMICK* g = GetArmyGimmick(data->gimmicks, spawner);
    ASSERT_NE(g, nullptr);
    g->active = 0;
    ArmyGroupData member{};
    member.charaParamId = 0x4444;  // no army records: the troop comes without a unit
    ArmyGroupRecord troop{5, 0, 0, 1, &member, 1};
    ArmyGenerateGroup variant{};
    variant.troopId = 5;
    variant.weight = 1;
    variant.pathName = "ai_spawned";
    const test::ArmyAiConfigScope aiConfigs(root.Root(), {"ai_spawned"_h});
    ArmyGenerateRecord row{};
    row.id = 0x92;
    row.v2 = 1;
    row.v3 = 0x91;
    row.v4 = 2.0f;
    row.v5 = 1;  // a spawner
    row.v6 = 3;
    row.groups = &variant;
    row.groupCount = 1;
    auto* enemies = root.Root().GetTable<GDSArmyBattleMissionEnemyInfo>(GameDataSlot::ArmyBattleMissionEnemyConfig);
    enemies->m_generates.Init(&row, 1);
    enemies->m_groups.Init(&troop, 1);
    enemies->MarkLoaded(nullptr, 0);
    ARMY_GENERATE_ADD add;
    add.row = &row;
    add.side = ArmyGenerateSideBit(row.v2);
    ASSERT_TRUE(AddArmyGenerate(*data, add));
    ARMY_BTL_GENERATE_INFO* entry = FindArmyGenerate(*data, 0x92);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->owner, spawner);
    EXPECT_EQ(entry->state, kArmyGenerateTimer);
    EXPECT_EQ(entry->limit, 3);
    data->run.generations = 1;
    UpdateArmyGenerateList(*data, 5.0f);
    EXPECT_EQ(entry->state, kArmyGenerateTimer);  // an inactive spawner holds its timer
    g->active = 1;
    UpdateArmyGenerateList(*data, 0.1f);
    EXPECT_EQ(entry->state, kArmyGenerateNow);
    UpdateArmyGenerateList(*data, 0.1f);
    EXPECT_EQ(entry->state, kArmyGenerateDone);
    EXPECT_EQ(entry->total, 1);
    EXPECT_NE(FindArmyTroopById(*data, 0x92), nullptr);
    // The spawner falls; its troop has no unit standing, so the row is used up and ends.
    DamageArmyGimmick(*data, spawner, ARMY_GIMMICK_HIT{0.0f, 1});
    data->gimmicks.running = 1;
    UpdateArmyGimmicks(*data, 0.1f);
    ASSERT_EQ(g->destroyed, 1);
    EXPECT_EQ(entry->owner, 0u);
    EXPECT_EQ(entry->state, kArmyGenerateUsedUp);
    UpdateArmyGenerateList(*data, 0.1f);
    EXPECT_EQ(FindArmyGenerate(*data, 0x92), nullptr);
    enemies->ClearLists();
    enemies->ClearLoaded();
}

TEST_F(ArmyGimmickTest, TheFrameKeepsThePresenceBytesAndAnAllyBaseEarnsMilitaryForce) {
    ARMY_BTL_GIMMICK_AREA& area = data->gimmicks;
    const uint32_t base = Create(1, kBaseDef, kArmyGimmickSideAlly);
    const uint32_t cannon = Create(2, kCannonDef, kArmyGimmickSideEnemy);
    Create(3, kWallDef, kArmyGimmickSideEnemy);
    area.running = 1;
    UpdateArmyGimmicks(*data, 5.0f);
    EXPECT_EQ(data->gimmickSummary[0], 1);  // the enemy cannon
    EXPECT_EQ(data->gimmickSummary[1], 1);  // the ally base
    EXPECT_EQ(data->gimmickSummary[2], 0);
    EXPECT_EQ(GetArmyGimmick(area, cannon)->appearTriggerDone, 1);
    UpdateArmyGimmicks(*data, 5.0f);
    EXPECT_EQ(data->m_militaryForce, 0.0f);
    ResetBattlePopups(GetBattlePopupTable());
    varo::test::ObjectMakingEffects effects("army_income");
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    GetArmyGimmick(area, base)->rotation = 3.1415927f;
    UpdateArmyGimmicks(*data, 5.0f);  // the timer stood at 10 seconds
    varo::SetEffectController(previous);
    EXPECT_EQ(data->m_militaryForce, 10.0f);
    // The income's effect plays at the base.
    EXPECT_EQ(effects.made, 1);
    EXPECT_EQ(effects.lastEffect, static_cast<uint32_t>("ea01500"_h));
    for (varo::CObject* effect : effects.objects) effect->RequestDelete();
    // The gain shows over the base.
    ASSERT_EQ(GetBattlePopupTable().usedCount, 1u);
    const BattlePopup& gain = *std::find_if(std::begin(GetBattlePopupTable().popups), std::end(GetBattlePopupTable().popups),
                                            [](const BattlePopup& p) { return static_cast<bool>(p.handle); });
    EXPECT_EQ(gain.kind, kPopupArmyRecovery);
    EXPECT_EQ(gain.value, 10);
    EXPECT_FLOAT_EQ(gain.basePosition.y, GetArmyGimmick(area, base)->position.y + 2.5f);
    ResetBattlePopups(GetBattlePopupTable());
    UpdateArmyGimmicks(*data, 0.0f);  // paused: nothing
    EXPECT_EQ(data->m_militaryForce, 10.0f);
    EXPECT_EQ(GetArmyGimmick(area, base)->incomeTimer, 5.0f);

    GetArmyGimmick(area, cannon)->destroyed = 1;
    GetArmyGimmick(area, cannon)->destructionDone = 1;
    UpdateArmyGimmicks(*data, 1.0f);
    EXPECT_EQ(GetArmyGimmick(area, cannon), nullptr);  // released
    EXPECT_EQ(data->gimmickSummary[0], 0);
    EXPECT_TRUE(HasAllyGimmickOfKind(area, kArmyGimmickBase) == false);  // side 0x20 has no bit 0x02
}

TEST_F(ArmyGimmickTest, TheConditionPredicatesReadAGimmicksHitPoints) {
    InstallArmyConditionQuery();
    const uint32_t handle = Create(0x77, kCannonDef);
    DamageArmyGimmick(*data, handle, {499.5f, 0});
    uint32_t current = 0;
    uint32_t maximum = 0;
    ASSERT_TRUE(GetConditionArmyQuery()->GetHp(2, 0x77, &current, &maximum));
    EXPECT_EQ(current, 1u);  // under one point still alive
    EXPECT_EQ(maximum, 500u);
    EXPECT_FALSE(GetConditionArmyQuery()->GetHp(2, 0x78, &current, &maximum));
}

// A cannon keeps the nearest candidate beyond its inside length in slot 0; an oar fills its six
// slots from the last one and never holds one target twice.
TEST_F(ArmyGimmickTest, CannonsKeepTheNearestTargetBeyondReachAndOarsFillTheirSlotsBackwards) {
    ARMY_BTL_GIMMICK_AREA& area = data->gimmicks;
    ARMY_BTL_GIMMICK& cannon = *GetArmyGimmick(area, Create(1, kCannonDef, kArmyGimmickSideAlly));
    auto at = [&](uint32_t id, float x) {
        ARMY_BTL_GIMMICK& g = *GetArmyGimmick(area, Create(id, kWallDef));
        g.position = {x, 0.0f, 0.0f};
        return ArmyContactEntry{g.handle, kArmyColOwnerGimmick, 0, 0, 0};
    };
    const ArmyContactEntry near = at(2, 7.9f), far = at(3, 9.0f), nearer = at(4, 8.1f);
    GimmickTargetCallback(*data, cannon.handle, near);
    EXPECT_EQ(cannon.targets[0].kind, 0);  // inside the cannon's reach
    EXPECT_LT(cannon.bestTargetDistance, 0.0f);
    GimmickTargetCallback(*data, cannon.handle, far);
    EXPECT_EQ(cannon.targets[0].handle, far.owner);
    GimmickTargetCallback(*data, cannon.handle, far);  // not nearer: kept as it is
    GimmickTargetCallback(*data, cannon.handle, nearer);
    EXPECT_EQ(cannon.targets[0].handle, nearer.owner);
    EXPECT_EQ(cannon.targets[0].kind, 3);
    EXPECT_FLOAT_EQ(cannon.bestTargetDistance, 8.1f * 8.1f);

    // A unit's soldier stands for its unit.
    ARMY_BTL_UNIT& unit = data->unitTable.units[3];
    unit.handle = ArmySlotHandle::Make(1, 3).value;
    unit.position = {0.0f, 0.0f, 8.05f};  // nearer still
    ARMY_BTL_SOLDIER_SETUP setup;
    setup.unit = unit.handle;
    const uint32_t soldier = CreateArmySoldier(*data, setup);
    GimmickTargetCallback(*data, cannon.handle, ArmyContactEntry{soldier, kArmyColOwnerSoldier, 0, 0, 0});
    EXPECT_EQ(cannon.targets[0].handle, unit.handle);
    EXPECT_EQ(cannon.targets[0].kind, 1);
    cannon.cmdObject = 7;  // firing: no new targets
    GimmickTargetCallback(*data, cannon.handle, nearer);
    EXPECT_EQ(cannon.targets[0].handle, unit.handle);

    ARMY_BTL_GIMMICK& oar = *GetArmyGimmick(area, Create(5, kCannonDef, kArmyGimmickSideAlly));
    oar.kind = kArmyGimmickOar;
    ArmyContactEntry candidates[7];
    for (uint32_t i = 0; i < 7; ++i) candidates[i] = at(10 + i, 6.0f + static_cast<float>(i));
    GimmickTargetCallback(*data, oar.handle, candidates[0]);
    EXPECT_EQ(oar.targets[5].handle, candidates[0].owner);  // the last slot first
    for (uint32_t round = 0; round < 40; ++round)
        for (const ArmyContactEntry& c : candidates) GimmickTargetCallback(*data, oar.handle, c);
    for (uint32_t i = 0; i < kArmyGimmickTargets; ++i) {
        EXPECT_EQ(oar.targets[i].kind, 3) << i;
        for (uint32_t j = i + 1; j < kArmyGimmickTargets; ++j) EXPECT_NE(oar.targets[i].handle, oar.targets[j].handle);
    }
    oar.destroyed = 1;  // a destroyed gimmick takes none
    oar.targets[0] = ARMY_BTL_TARGET{};
    GimmickTargetCallback(*data, oar.handle, candidates[0]);
    EXPECT_EQ(oar.targets[0].kind, 0);
}

TEST_F(ArmyGimmickTest, DeferredPlacementsCountAsPresentUntilTheirGimmickComes) {
    ArmyPlacementGimmick records[1] = {
        {kCannonDef, kCannonDef, {}, 0.0f, 0, 0, 0, 0, 0, 0, 2, 0, nullptr},  // an ally cannon, deferred
    };
    Placements().m_gimmicks.Init(records, 1);
    Placements().MarkLoaded(nullptr, 0);
    ASSERT_TRUE(SpawnArmyMissionGimmicks(*data));
    data->gimmicks.running = 1;
    UpdateGimmickPresenceFlags(*data);
    EXPECT_EQ(data->gimmickSummary[2], 1);
    const uint32_t handle = Create(kCannonDef, kCannonDef, kArmyGimmickSideAlly);
    GetArmyGimmick(data->gimmicks, handle)->destroyed = 1;
    UpdateGimmickPresenceFlags(*data);
    EXPECT_EQ(data->gimmickSummary[2], 0);
}

// An enemy cannon's fall leaves a cannon flag once it is gone; the player's troop standing at the
// flag and facing it is offered the rebuild, and the rebuild raises an ally cannon and removes the
// flag, which then goes too.
TEST_F(ArmyGimmickTest, AFallenCannonLeavesAFlagThatRebuildsAnAllyCannon) {
    ARMY_BTL_GIMMICK_AREA& area = data->gimmicks;
    area.running = 1;
    data->m_features[kArmyFeatureRebuild] = 1;
    const uint32_t cannon = Create(0x42, kCannonDef);
    DamageArmyGimmick(*data, cannon, {1.0f, 1});
    UpdateArmyGimmicks(*data, 0.1f);  // destroyed: the flag is made, the cannon's sequence starts
    ARMY_BTL_GIMMICK* flag = FindArmyGimmick(area, varo::HashName("flag_gim00000042"));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->source, cannon);
    EXPECT_EQ(flag->rebuildFlag, 1);
    EXPECT_EQ(flag->rebuildCost, 120.0f);
    EXPECT_EQ(flag->rebuildRadius, 2.0f);
    UpdateArmyGimmicks(*data, 0.1f);  // nothing plays on it: done
    UpdateArmyGimmicks(*data, 0.1f);
    EXPECT_EQ(GetArmyGimmick(area, cannon), nullptr);  // released
    EXPECT_EQ(flag->appearing, 0);  // without a model it stands at once

    // The troop 1.9 away: facing 50 degrees off gets no offer, within 45 degrees it does.
    ASSERT_NE(AddArmyGroup(*data, "player"_h, {0.0f, 0.0f, -1.9f}, 0.0f), 0u);
    data->groups[0].yaw = 50.0f * 3.14159265f / 180.0f;
    UpdateArmyGimmicks(*data, 0.1f);
    EXPECT_EQ(area.rebuildOfferId, 0u);
    data->groups[0].yaw = 40.0f * 3.14159265f / 180.0f;
    UpdateArmyGimmicks(*data, 0.1f);
    EXPECT_EQ(area.rebuildOfferId, flag->id);
    EXPECT_EQ(area.rebuildOfferCost, 120.0f);

    ASSERT_TRUE(RebuildArmyGimmick(*data, flag->id));
    char name[24];
    std::snprintf(name, sizeof name, "re_gim%08x", flag->id);
    const ARMY_BTL_GIMMICK* rebuilt = FindArmyGimmick(area, varo::HashName(name));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->side, kArmyGimmickSideAlly);
    EXPECT_EQ(rebuilt->source, flag->handle);
    EXPECT_EQ(flag->removal, 1);
    const uint32_t flagHandle = flag->handle;
    UpdateArmyGimmicks(*data, 0.1f);
    UpdateArmyGimmicks(*data, 0.1f);
    EXPECT_EQ(GetArmyGimmick(area, flagHandle), nullptr);  // the removed flag went
}

// The player's held rebuild at the offered flag pays the ally cannon's cost at the rebuild speed
// and raises it once paid in full.
TEST_F(ArmyGimmickTest, ThePlayersHeldRebuildPaysForTheFlagAndRaisesTheStructure) {
    ARMY_BTL_GIMMICK_AREA& area = data->gimmicks;
    area.running = 1;
    data->m_features[kArmyFeatureRebuild] = 1;
    const uint32_t cannon = Create(0x43, kCannonDef);
    DamageArmyGimmick(*data, cannon, {1.0f, 1});
    for (int i = 0; i < 3; ++i) UpdateArmyGimmicks(*data, 0.1f);
    const ARMY_BTL_GIMMICK* flag = FindArmyGimmick(area, varo::HashName("flag_gim00000043"));
    ASSERT_NE(flag, nullptr);
    ASSERT_NE(AddArmyGroup(*data, "player"_h, {0.0f, 0.0f, -1.9f}, 0.0f), 0u);
    data->m_militaryForceCap = data->m_militaryForce = 200.0f;
    const uint32_t flagId = flag->id;
    int frames = 0;
    for (uint64_t bits = kArmyBitSupportOn; frames < 40 && flag->removal == 0; ++frames, bits = 0) {
        UpdateArmyGimmicks(*data, 0.1f);
        StepPlayerRebuild(*data, 0.1f, bits);
        if (frames == 5) EXPECT_FLOAT_EQ(area.rebuildElapsed / area.rebuildTotal, 30.0f / 120.0f);
    }
    EXPECT_EQ(frames, 24);  // 120 at 50 a second
    EXPECT_FLOAT_EQ(data->m_militaryForce, 80.0f);
    EXPECT_EQ(area.rebuildTotal, 0.0f) << "done: the gauge closes";
    char name[24];
    std::snprintf(name, sizeof name, "re_gim%08x", flagId);
    EXPECT_NE(FindArmyGimmick(area, varo::HashName(name)), nullptr);
}

TEST_F(ArmyGimmickTest, ARebuildThatCannotBuildKeepsTheFlagAndABuiltCannonLeavesNone) {
    ARMY_BTL_GIMMICK_AREA& area = data->gimmicks;
    area.running = 1;
    const uint32_t flagHandle = Create(0x50, "gimmic_cannon_flag"_h, kArmyGimmickSideAlly);
    for (uint32_t i = 0; GetArmyGimmickSlot(area, i) != nullptr; ++i)
        if (area.records[i].handle == 0) Create(0x1000 + i, kWallDef);  // the table is full
    EXPECT_FALSE(RebuildArmyGimmick(*data, 0x50));
    ASSERT_NE(GetArmyGimmick(area, flagHandle), nullptr);
    EXPECT_EQ(GetArmyGimmick(area, flagHandle)->removal, 0);  // the flag stays
    EXPECT_FALSE(RebuildArmyGimmick(*data, 0x1001));  // not a flag

    ReleaseArmyGimmickArea(area);
    ASSERT_TRUE(InitArmyGimmickArea(area));
    area.running = 1;
    ARMY_BTL_GIMMICK_SETUP setup;
    setup.id = 0x60;
    setup.defId = kCannonDef;
    setup.side = kArmyGimmickSideEnemy;
    setup.active = 1;
    setup.builder = 0x12345;  // built by a unit's command
    setup.skillBuilt = 1;
    const uint32_t built = CreateArmyGimmick(*data, setup);
    ASSERT_NE(built, 0u);
    GetArmyGimmick(area, built)->appearing = 0;  // it stands
    GetArmyGimmick(area, built)->objective = 1;
    DamageArmyGimmick(*data, built, {1.0f, 1});
    UpdateArmyGimmicks(*data, 0.1f);
    EXPECT_EQ(GetArmyGimmick(area, built)->destroyed, 1);
    EXPECT_EQ(GetArmyGimmick(area, built)->builder, 0u);
    EXPECT_EQ(FindArmyGimmick(area, varo::HashName("flag_gim00000060")), nullptr);  // no flag
}

TEST_F(ArmyGimmickTest, GatesOpenAndCloseBasesSwitchOffAndGimmicksTurnSides) {
    ARMY_BTL_GIMMICK_AREA& area = data->gimmicks;
    ARMY_BTL_GIMMICK& gate = *GetArmyGimmick(area, Create(0x70, kCannonDef));
    gate.kind = kArmyGimmickGate;
    gate.objective = 1;
    SetArmyGimmickActive(*data, 0x70, 0, 0);  // opens
    EXPECT_EQ(gate.active, 0);
    EXPECT_TRUE(IsGateOpen(gate));
    EXPECT_EQ(gate.objective, 0);
    SetArmyGimmickActive(*data, 0x70, 1, 0);  // closes
    EXPECT_FALSE(IsGateOpen(gate));
    EXPECT_EQ(gate.wasActive, 1);

    ARMY_BTL_GIMMICK& base = *GetArmyGimmick(area, Create(0x71, kBaseDef));
    SetArmyGimmickActive(*data, 0x71, 0, 1);  // mode 1: links kept
    EXPECT_EQ(base.baseDeactivated, 0);
    SetArmyGimmickActive(*data, 0x71, 1, 0);
    SetArmyGimmickActive(*data, 0x71, 0, 0);
    EXPECT_EQ(base.baseDeactivated, 1);
    EXPECT_TRUE(IsInactiveBase(base));

    // Sequence command 10407 falls back on the gimmicks: the one in slot 50 turns.
    for (uint32_t i = area.highWater; i < 50; ++i) Create(0x1000 + i, kWallDef);
    ARMY_BTL_GIMMICK& cannon = *GetArmyGimmick(area, Create(0x72, kCannonDef));
    ASSERT_EQ(ArmyGimmickHandle::Slot(cannon.handle), 50u);
    cannon.targets[0] = ARMY_BTL_TARGET{5, 1, 8};
    cannon.bestTargetDistance = 4.0f;
    varo::ExprContext frame;
    auto run = [&](auto handler, std::initializer_list<int32_t> values) {
        varo::ExprValue args[3]{};
        uint32_t n = 0;
        for (int32_t v : values) args[n++].SetInt(v);
        varo::ExprValue result{};
        handler(&result, frame, args, n);
        return result.ToInt();
    };
    EXPECT_EQ(run(seq_cmd::SwitchArmySideCmd, {0x72}), 1);
    EXPECT_EQ(cannon.side, kArmyGimmickSideAlly);
    EXPECT_EQ(cannon.targets[0].kind, 0);
    EXPECT_EQ(cannon.bestTargetDistance, -1.0f);
    EXPECT_EQ(run(seq_cmd::SwitchArmySideCmd, {0x72}), 1);
    EXPECT_EQ(cannon.side, kArmyGimmickSideEnemy);
    EXPECT_EQ(run(seq_cmd::SwitchArmySideCmd, {0x99}), 0);
    // Sequence command 10410 switches the gate.
    EXPECT_EQ(run(seq_cmd::SetArmyGimmickOpenCmd, {0x70, 0}), 1);
    EXPECT_TRUE(IsGateOpen(gate));
    // The event command names the gimmick and closes it with a number not 0 (a float truncated).
    EventCommand command = EventCommand::Make("CMND_EV_ARMY_GIMMIC_RUN"_h, 0.0f);
    command.Add(varo::ParamValue::Text("gate_by_event"));
    command.Add(varo::ParamValue::Float(1.5f));
    gate.id = GetEventNameHash(command, 1);
    cmd_event::CMND_EV_ARMY_GIMMIC_RUN(&command.head, nullptr);
    EXPECT_FALSE(IsGateOpen(gate));
}

TEST(ArmyGimmickAim, TheBarrelPitchFollowsTheBallisticArc) {
    // 30 units away on flat ground: apex 9.5, the shot rises and falls the same height.
    const float vy = std::sqrt(2.0f * 39.2f * 9.5f);
    const float t = 2.0f * vy / 39.2f;
    EXPECT_NEAR(CalcCannonPitch({0, 0, 0}, {30, 0, 0}), std::atan2(-vy, 30.0f / t), 1e-5f);
    // Straight above the muzzle there is no arc to fly.
    EXPECT_EQ(CalcCannonPitch({1, 2, 3}, {1, 40, 3}), 0.0f);
    // A target well above raises the barrel further than a level one.
    EXPECT_LT(CalcCannonPitch({0, 0, 0}, {10, 20, 0}), CalcCannonPitch({0, 0, 0}, {10, 0, 0}));
}

class ArmyGimmickAttackTest : public ArmyGimmickTest {
protected:
    void SetUp() override {
        ArmyGimmickTest::SetUp();
        varo::CBoneOffsetManager& offsets = varo::GetBoneOffsetManager();
        if (!offsets.IsCreated()) madeOffsets = offsets.Init();
        command.cmdId = "cmd_gimmick_shot"_h;
        command.values.v21 = 3.0f;  // recast time
        command.values.v9 = 0.25f;  // the record's own execute delay
        data->run.commandPool = 1;
    }
    void TearDown() override {
        if (madeOffsets) varo::GetBoneOffsetManager().Term();
        ArmyGimmickTest::TearDown();
    }
    ARMY_BTL_GIMMICK& Armed(uint32_t id, uint8_t kind) {
        ARMY_BTL_GIMMICK& g = *GetArmyGimmick(data->gimmicks, Create(id, kCannonDef));
        g.kind = kind;
        g.cmdId = command.cmdId;
        g.cmd = &command;
        g.active = 1;
        return g;
    }
    uint32_t Target(uint32_t id, varo::TVector3 at) {
        const uint32_t handle = Create(id, kWallDef, kArmyGimmickSideAlly);
        GetArmyGimmick(data->gimmicks, handle)->position = at;
        return handle;
    }
    uint32_t RunningCommands() {
        uint32_t n = 0;
        for (const ARMY_BTL_CMD& c : data->cmdPool.cmds) n += IsArmyCmdRunning(data->cmdPool, c.handle) ? 1 : 0;
        return n;
    }
    ArmyCmdRecord command{};
    bool madeOffsets = false;
};

TEST_F(ArmyGimmickAttackTest, ACannonTurnsTwentyDegreesASecondAndFiresOnlyOnceSettled) {
    ARMY_BTL_GIMMICK& cannon = Armed(1, kArmyGimmickCannon);
    cannon.boneOffset = 0xFFFF0001u;  // a barrel offset that is no longer current still aims
    cannon.targets[0] = ARMY_BTL_TARGET{Target(2, {30.0f, 0.0f, 0.0f}), 3, 8};
    constexpr float kDt = 1.0f / 60.0f;
    UpdateGimmickAim(*data, kDt, cannon);
    EXPECT_NEAR(cannon.yawOffset, 0.34906584f * kDt, 1e-6f);
    EXPECT_EQ(cannon.aiming, 1);
    int firstShot = -1;
    for (int frame = 1; frame < 400 && firstShot < 0; ++frame) {
        UpdateGimmickAim(*data, kDt, cannon);
        UpdateGimmickAttack(*data, kDt, cannon);
        if (cannon.cmdObject != 0) firstShot = frame;
    }
    // A quarter turn takes 4.5 seconds (270 frames); nothing is fired before.
    EXPECT_GE(firstShot, 268);
    EXPECT_LE(firstShot, 272);
    EXPECT_NEAR(cannon.turnYaw, 1.5707963f, 0.011f);
    EXPECT_NEAR(cannon.pitch, CalcCannonPitch(cannon.position, {30.0f, 0.0f, 0.0f}), 0.011f);
    EXPECT_EQ(cannon.recastTimer, 3.0f);
    // Without a target the barrel goes back to rest.
    cannon.targets[0] = ARMY_BTL_TARGET{};
    cannon.cmdObject = 0;
    for (int frame = 0; frame < 400; ++frame) UpdateGimmickAim(*data, kDt, cannon);
    EXPECT_NEAR(cannon.yawOffset, 0.0f, 0.011f);
    EXPECT_NEAR(cannon.pitch, 0.0f, 0.011f);
    EXPECT_EQ(cannon.aiming, 0);
}

TEST_F(ArmyGimmickAttackTest, AnOarFiresOneVolleyAtItsTargetsAndWaitsForItToEnd) {
    ARMY_BTL_GIMMICK& oar = Armed(1, kArmyGimmickOar);
    const uint32_t targets[3] = {Target(2, {5, 0, 0}), Target(3, {6, 0, 0}), Target(4, {7, 0, 0})};
    oar.targets[0] = ARMY_BTL_TARGET{targets[0], 3, 8};
    oar.targets[2] = ARMY_BTL_TARGET{targets[1], 3, 8};
    oar.targets[5] = ARMY_BTL_TARGET{targets[2], 3, 8};
    oar.bestTargetDistance = 25.0f;
    UpdateGimmickAim(*data, 0.1f, oar);
    EXPECT_EQ(oar.aiming, 0);  // only cannons aim
    UpdateGimmickAttack(*data, 0.1f, oar);
    ASSERT_EQ(RunningCommands(), 3u);
    uint32_t seen = 0;
    for (const ARMY_BTL_CMD& c : data->cmdPool.cmds) {
        if (c.handle == 0) continue;
        EXPECT_EQ(c.source.handle, oar.handle);
        EXPECT_EQ(c.source.kind, kArmyActorGimmick);
        const uint32_t i = static_cast<uint32_t>(std::find(targets, targets + 3, c.target.handle) - targets);
        ASSERT_LT(i, 3u);
        seen |= 1u << i;
        // The first shot keeps the record's delay; later ones wait up to half a second.
        if (i == 0) EXPECT_EQ(c.execDelay, 0.25f);
        else EXPECT_LE(c.execDelay, 0.5f);
        if (c.target.handle == targets[2]) EXPECT_EQ(oar.cmdObject, c.handle);
    }
    EXPECT_EQ(seen, 7u);
    EXPECT_EQ(oar.recastTimer, 3.0f);
    // A running volley holds the next one back, and a destroyed target leaves its slot.
    GetArmyGimmick(data->gimmicks, targets[1])->destroyed = 1;
    oar.recastTimer = 0.0f;
    UpdateGimmickAttack(*data, 0.1f, oar);
    EXPECT_EQ(RunningCommands(), 3u);
    EXPECT_EQ(oar.targets[2].kind, 0);
    EXPECT_EQ(oar.targets[0].kind, 3);
    // Once the last command has finished every slot is emptied.
    for (const ARMY_BTL_CMD& c : data->cmdPool.cmds) CancelArmyCmd(data->cmdPool, c.handle);
    UpdateGimmickAttack(*data, 0.1f, oar);
    EXPECT_EQ(oar.cmdObject, 0u);
    for (const ARMY_BTL_TARGET& t : oar.targets) EXPECT_EQ(t.kind, 0);
    EXPECT_EQ(oar.bestTargetDistance, -1.0f);
    // Switched off, it forgets whatever it held.
    oar.targets[1] = ARMY_BTL_TARGET{targets[0], 3, 8};
    oar.active = 0;
    UpdateGimmickAttack(*data, 0.1f, oar);
    EXPECT_EQ(oar.targets[1].kind, 0);
}

TEST_F(ArmyGimmickTest, HitCollisionKeySetsRegisterMoveAndRemoveByTheirListsCode) {
    HIT_COL_REGIST_INFO sphere;
    InitHitColRegistInfo(&sphere);
    sphere.shapeKind = kColSphere;
    sphere.params[0] = 1.0f;
    sphere.positionSource = kColPosTransform;
    sphere.enable = 1;
    ArmyHitKeySet inA, inB;
    ASSERT_TRUE(AddArmyColShapes(*data, &inA, &sphere, 1, kArmyHitListA));
    ASSERT_TRUE(AddArmyColShapes(*data, &inB, &sphere, 1, kArmyHitListB));
    EXPECT_EQ(inA.lists, kArmyHitListA);
    EXPECT_NE(data->hitListA.FindEntry(static_cast<uint32_t>(inA.keyA)), nullptr);
    EXPECT_NE(data->hitListB.FindEntry(static_cast<uint32_t>(inB.keyA)), nullptr);
    ArmyHitKeySet bad;
    EXPECT_FALSE(AddArmyColShapes(*data, &bad, &sphere, 1, 4));  // no such list code
    EXPECT_FALSE(AddArmyColShapes(*data, &bad, &sphere, 0, kArmyHitListA));
    EXPECT_EQ(bad.lists, 0);
    EXPECT_EQ(FindArmyColShape(*data, bad), nullptr);
    EXPECT_EQ(FindArmyColShape(*data, inB), data->hitListB.FindEntry(static_cast<uint32_t>(inB.keyA)));

    // Geometry and masks reach the owner's shapes in the lists its set names.
    SetArmyColGeometry(*data, inA, COL_SHAPE_KIND{kColBox, {}, {1.0f, 2.0f, 3.0f, 0.0f}});
    const COL_INFO* boxed = FindArmyColShape(*data, inA);
    EXPECT_EQ(boxed->shapeKind, kColBox);
    EXPECT_EQ(boxed->params[1], 2.0f);
    const COL_GROUP_MASK bodies{0x10, 0x20};
    SetArmyColMask(*data, inA, &bodies, 1);
    EXPECT_EQ(boxed->group, 0x10u);
    EXPECT_EQ(boxed->mask, 0x20u);

    ARMY_HIT_SHAPE move;
    move.position = {4.0f, 5.0f, 6.0f};
    SetArmyColShape(*data, inB, &move, 1);
    const COL_INFO* moved = data->hitListB.FindEntry(static_cast<uint32_t>(inB.keyA));
    EXPECT_EQ(moved->transform.m[0][3], 4.0f);
    EXPECT_EQ(moved->transform.m[2][3], 6.0f);
    move.flags[1] = 0;  // the enable flag
    SetArmyColShape(*data, inB, &move, 1);
    EXPECT_EQ(moved->enable, 0);

    const ArmyHitKeySet both{inA.keyA, inB.keyA, kArmyHitListBoth};
    RemoveArmyColShapes(*data, ArmyHitKeySet{});  // nothing registered: nothing removed
    EXPECT_EQ(data->hitListA.GetCount() + data->hitListB.GetCount(), 2u);
    RemoveArmyColShapes(*data, both);
    EXPECT_EQ(data->hitListA.GetCount() + data->hitListB.GetCount(), 0u);

    // Into both lists at once, or into neither when one of them has no room.
    ArmyHitKeySet pair;
    ASSERT_TRUE(AddArmyColShapes(*data, &pair, &sphere, 1, kArmyHitListBoth));
    EXPECT_EQ(pair.lists, kArmyHitListBoth);
    EXPECT_NE(data->hitListA.FindEntry(static_cast<uint32_t>(pair.keyA)), nullptr);
    EXPECT_NE(data->hitListB.FindEntry(static_cast<uint32_t>(pair.keyB)), nullptr);
    RemoveArmyColShapes(*data, pair);
    std::vector<uint32_t> fillers;
    for (uint32_t i = 0; i < kArmyHitListCapacity; ++i) {
        ArmyHitKeySet filler;
        ASSERT_TRUE(AddArmyColShapes(*data, &filler, &sphere, 1, kArmyHitListB));
        fillers.push_back(static_cast<uint32_t>(filler.keyA));
    }
    EXPECT_FALSE(AddArmyColShapes(*data, &pair, &sphere, 1, kArmyHitListBoth));
    EXPECT_EQ(pair.lists, 0);
    EXPECT_EQ(data->hitListA.GetCount(), 0u);  // the first list's half went back
    for (const uint32_t key : fillers) data->hitListB.Remove(key);

    // A gimmick that changes sides or is released takes its registered shapes with it.
    ARMY_BTL_GIMMICK& cannon = *GetArmyGimmick(data->gimmicks, Create(1, kCannonDef));
    ASSERT_TRUE(AddArmyColShapes(*data, &cannon.searchKeys, &sphere, 1, kArmyHitListA));
    TurnArmyGimmickSide(*data, cannon);
    EXPECT_EQ(data->hitListA.GetCount(), 0u);
    EXPECT_EQ(cannon.searchKeys.lists, 0);
    ASSERT_TRUE(AddArmyColShapes(*data, &cannon.shapeKeys, &sphere, 1, kArmyHitListB));
    ReleaseArmyGimmick(data->gimmicks, cannon);
    EXPECT_EQ(data->hitListB.GetCount(), 0u);
}

TEST_F(ArmyGimmickTest, EachModelShapeBecomesASolidVolumeSizedByItsKind) {
    ARMY_BTL_GIMMICK& gate = *GetArmyGimmick(data->gimmicks, Create(0x1234, kWallDef));
    auto object = std::make_unique<MapObject>();
    object->rotation = {0.0f, 0.5f, 0.0f};
    struct Case {
        uint8_t kind;
        float extents[3];
    };
    // sizes (1, 2, 3): a sphere is round, a capsule as wide as deep, the rest (s0, s2, s1).
    const Case cases[] = {{kColSphere, {1, 1, 1}}, {kColCapsule, {1, 3, 1}}, {kColBox, {1, 3, 2}}, {kColCircle, {1, 3, 2}}};
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        COL_PART_INFO part;
        part.shapeType = cases[i].kind;
        part.params[0] = 1.0f;
        part.params[1] = 2.0f;
        part.params[2] = 3.0f;
        ASSERT_TRUE(RegisterGimmickCollision(data->gimmicks, *object, gate, part, i));
        const ONEPLACE_COL_INFO* entry = FindGimmickEffect(varo::CalcNameHash(
            (std::string("00001234") + "0000000" + std::to_string(i)).c_str()));
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(entry->id, GimmickCollisionName(gate, i));
        for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(entry->size[k], cases[i].extents[k]) << i << " " << k;
        // A capsule's body is an upright capsule, every other shape's a box.
        EXPECT_EQ(entry->word, cases[i].kind == kColCapsule ? 7u : 4u) << i;
        EXPECT_EQ(entry->updateRequest, 1);
        // Turned like the map object (a half radian about Y).
        EXPECT_NEAR(entry->rotation[1], std::sin(0.25f), 1e-5f);
        // Only a box moves its centre, by its second size along its third axis.
        EXPECT_EQ(entry->position[2], cases[i].kind == kColBox ? 2.0f : 0.0f) << i;
    }
    UnregisterGimmickCollision(data->gimmicks, gate, 1);
    EXPECT_EQ(FindGimmickEffect(GimmickCollisionName(gate, 1)), nullptr);
    EXPECT_NE(FindGimmickEffect(GimmickCollisionName(gate, 2)), nullptr);
    // Without a built model there is no set: the removal only synchronises.
    UnregisterGimmickCollisions(data->gimmicks, *object, gate);
    EXPECT_NE(FindGimmickEffect(GimmickCollisionName(gate, 2)), nullptr);
    EXPECT_EQ(gate.collisionsRegistered, 0);
    ClearGimmickEffects();
}

// A gate's easy actions: opening starts "開門" at once and lists "開" to rest in; closing starts
// "閉門", takes "開" off the list and lists "基本アクション".
TEST_F(ArmyGimmickTest, AGateSwingsAtOnceAndListsTheStateItRestsIn) {
    cfgw::Writer w;
    w.Entry("ACT_TYPE_NUM").Int(2);
    w.Entry("ACT_TYPE_BEGIN").Str("基本アクション");
    w.Entry("ACT_TYPE").Int(0).Str("idle");
    w.Entry("ACT_TYPE_WEIGHT").Int(1);
    w.Entry("ACT_TYPE_END");
    w.Entry("ACT_TYPE_BEGIN").Str("開");
    w.Entry("ACT_TYPE").Int(0).Str("open_idle");
    w.Entry("ACT_TYPE_WEIGHT").Int(5);
    w.Entry("ACT_TYPE_END");
    w.Entry("ACT_SET_BEGIN").Int(2);
    w.Entry("ACT_SET").Str("開門").Str("opening");
    w.Entry("ACT_SET").Str("閉門").Str("closing");
    const std::vector<uint8_t> image = w.Build();
    RES_EA_ACT_DATA actions;
    ASSERT_TRUE(ReadEasyActionData(&actions, image.data(), static_cast<uint32_t>(image.size()), 36));
    ARMY_BTL_GIMMICK_AREA& area = data->gimmicks;
    EA_ACT_DATA* entry = area.actions.GetRegistry().GetElement(area.actions.GetRegistry().InsertKey(0x7E57u));
    ASSERT_NE(entry, nullptr);
    entry->data = &actions;
    actions.AddRef();
    ARMY_BTL_GIMMICK& gate = *GetArmyGimmick(area, Create(0x70, kCannonDef));
    gate.kind = kArmyGimmickGate;
    EaActStartDesc start;
    start.dataId = 0x7E57u;
    gate.actPlayer = area.actions.FindOrAddEaActData(start);
    EA_ACT_PLAYER* player = area.actions.FindPlayer(gate.actPlayer);
    ASSERT_NE(player, nullptr);

    SetArmyGimmickActive(*data, 0x70, 0, 0);  // opens
    EXPECT_TRUE(IsEaActSetPlaying(player, "開門"_h));
    EXPECT_FALSE(PushEaAction(player, "開"_h)) << "already listed";
    SetArmyGimmickActive(*data, 0x70, 1, 0);  // closes
    EXPECT_TRUE(IsEaActSetPlaying(player, "閉門"_h));
    EXPECT_TRUE(PushEaAction(player, "開"_h)) << "taken off the list";

    area.actions.StopPlayer(gate.actPlayer);
    gate.actPlayer = 0;
    entry->data = nullptr;
    actions.Release();
}

}  // namespace
}  // namespace vesk

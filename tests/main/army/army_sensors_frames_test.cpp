// The army sensors over the program's frames: a soldier's attack sensor, registered without a
// size, takes its command's shape in the AI frame and, in the frame's collision pass, touches a
// soldier of its unit's target, which marks the soldier's contact and engages its unit; a unit's
// engagement sensor takes its type's shape in the AI frame and picks the enemy it touches; a
// troop's moving sensor, made with the troop (also with one the mission generates), reports the
// inactive gimmick ahead.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/army_generate.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_groups.h"
#include "game/army/commands/army_hit_collisions.h"
#include "game/army/units/army_troops.h"
#include "game/army/units/army_unit_damage.h"
#include "game/army/units/army_unit_services.h"
#include "game/army/units/army_units.h"
#include "game/army/army_scene_host.h"
#include "game/data/army/army_ai_data.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/army/army_mission_enemy.h"
#include "game/data/game_data_root.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scenes/scene_army_battle.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "tests/support/army_mission_frames.h"
#include "tests/support/program_fixture.h"

namespace varo::test {
namespace {

using varo::operator""_h;

class ArmySensorFrames : public ProgramFrames {
public:
    ArmySensorFrames() : ProgramFrames(ProgramRest::kField) {}
};

// Unit slot 0 as a standing unit of the player's side.
vesk::ARMY_BTL_UNIT& MakeArmySensorPlayerUnit(vesk::CArmyBattleData& data) {
    vesk::ARMY_BTL_UNIT& unit = data.unitTable.units[0];
    unit.handle = vesk::ArmySlotHandle::Make(1, 0).value;
    unit.sideFlags = 0x02;
    unit.hp = unit.maxHp = 100.0f;
    return unit;
}

// An enemy unit (unit slot 6) whose soldier (slot 60, shown by a character when `withChara`) has
// a body of radius 1 at x = `x` in list B, where the player side's sensors look; the body's keys
// (none registered: lists 0).
vesk::ArmyHitKeySet AddArmySensorFoe(vesk::CArmyBattleData& data, float x, bool withChara) {
    vesk::ARMY_BTL_UNIT& enemy = data.unitTable.units[6];
    enemy.handle = vesk::ArmySlotHandle::Make(1, 6).value;
    enemy.sideFlags = 0x04;
    enemy.hp = enemy.maxHp = 100.0f;
    vesk::ARMY_BTL_SOLDIER& foe = data.unitTable.soldiers[60];
    foe.handle = vesk::ArmySlotHandle::Make(1, 60).value;
    foe.unit = enemy.handle;
    foe.flags = 0x04;
    if (withChara) {
        foe.chara = vesk::ArmySlotHandle::Make(1, 60).value;
        data.charas[60].handle = foe.chara;
    }
    enemy.soldiers[0] = foe.handle;
    vesk::HIT_COL_REGIST_INFO body;
    body.shapeKind = vesk::kColSphere;
    vesk::InitHitColRegistInfo(&body);
    body.ownerId = foe.handle;
    body.positionSource = vesk::kColPosTransform;
    body.transform.m[0][3] = x;
    body.group = 0x04;
    body.params[0] = 1.0f;
    body.enable = 1;
    vesk::ArmyHitKeySet keys;
    vesk::AddArmyColShapes(data, &keys, &body, 1, vesk::kArmyHitListB);
    return keys;
}

void RemoveArmySensorFoe(vesk::CArmyBattleData& data, const vesk::ArmyHitKeySet& keys) {
    vesk::RemoveArmyColShapes(data, keys);
    data.unitTable.soldiers[60] = vesk::ARMY_BTL_SOLDIER{};
    data.charas[60] = vesk::ARMY_BTL_CHARA{};
    data.unitTable.units[6] = vesk::ARMY_BTL_UNIT{};
}

// An inactive gimmick (slot 5) whose model shape stands 4 ahead of the origin in list A, inside
// the reach of a moving sensor there heading along +z; `Remove` gives the slot back as it was.
struct ArmySensorGimmickAhead {
    explicit ArmySensorGimmickAhead(vesk::CArmyBattleData& battle)
        : data(battle), gimmick(battle.gimmicks.records[5]), saved(gimmick) {
        gimmick = vesk::ARMY_BTL_GIMMICK{};
        gimmick.handle = vesk::ArmyGimmickHandle::Make(3, 5);
        gimmick.mapObject = 0x5150;
        gimmick.position = {0.0f, 0.0f, 4.0f};
        vesk::HIT_COL_REGIST_INFO body;
        body.shapeKind = vesk::kColSphere;
        vesk::InitHitColRegistInfo(&body);
        body.ownerId = gimmick.mapObject;
        body.positionSource = vesk::kColPosTransform;
        body.transform.m[2][3] = 4.0f;
        body.group = 0x40;
        body.params[0] = 1.0f;
        body.enable = 1;
        vesk::AddArmyColShapes(data, &bodyKeys, &body, 1, vesk::kArmyHitListA);
    }
    void Remove() {
        vesk::RemoveArmyColShapes(data, bodyKeys);
        gimmick = saved;
    }
    vesk::CArmyBattleData& data;
    vesk::ARMY_BTL_GIMMICK& gimmick;
    const vesk::ARMY_BTL_GIMMICK saved;
    vesk::ArmyHitKeySet bodyKeys;
};

// With no player unit left the battle is lost: the frames until the field moves freely again,
// then the field settled as it was.
void EndArmySensorFight(vesk::CArmyBattleData& data, vesk::CSceneRpg& field) {
    data.m_playerUnit[0] = 0;
    ASSERT_TRUE(ProgramFrames::RunUntil([] { return vesk::FindScene("SceneArmyBattle"_h) == nullptr; },
                                        "the army scene's end"));
    ASSERT_TRUE(ProgramFrames::RunUntil(
        [&] { return field.GetMachine().GetCurrentNumber() == vesk::kFieldStateMoveMain; }, "the field's free movement"));
    vesk::GetArmyBattleMenuRecord() = vesk::ArmyBattleMenuRecord{};
    ProgramFrames::SettleField(field);
}

TEST_F(ArmySensorFrames, ASoldiersAttackSensorIsSizedAndEngagesItsUnitOnTheTarget) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CArmyBattleData* data = EnterSampleMissionScene(*field);
    ASSERT_NE(data, nullptr);
    vesk::ARMY_BTL_UNIT& playerUnit = MakeArmySensorPlayerUnit(*data);
    ASSERT_TRUE(StartMissionFight(*data, playerUnit.handle));

    // The player unit in a group that seeks its targets, with one soldier shown by a character
    // whose command is a sphere of radius 2.
    vesk::ARMY_BTL_GROUP* group = vesk::GetArmyTroop(*data, vesk::AddArmyGroup(*data, 77, {}, 0.0f));
    ASSERT_NE(group, nullptr);
    group->side = 0x02;
    group->routeMode = 1;
    group->members[0] = playerUnit.handle;
    group->memberCount = 1;
    playerUnit.group = group->handle;
    playerUnit.soldierSteps = 1;
    vesk::ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[40];
    soldier.handle = vesk::ArmySlotHandle::Make(1, 40).value;
    soldier.unit = playerUnit.handle;
    soldier.group = group->handle;
    soldier.flags = 0x02;
    soldier.chara = vesk::ArmySlotHandle::Make(1, 40).value;
    data->charas[40].handle = soldier.chara;
    playerUnit.soldiers[0] = soldier.handle;
    static vesk::ArmyCmdRecord attack{};
    attack.values.areaA.kind = vesk::kColSphere;
    attack.values.areaA.params[0] = 2.0f;
    attack.cmdId = "sensor_probe_attack"_h;
    playerUnit.cmdSlots[1] = vesk::ARMY_BTL_UNIT_CMD_SLOT{attack.cmdId, &attack};  // its normal command
    ASSERT_TRUE(vesk::RegisterArmySoldierBodyCol(*data, soldier));
    const vesk::COL_INFO* sensor = vesk::FindArmyColShape(*data, soldier.bodyKeys);
    ASSERT_NE(sensor, nullptr);
    EXPECT_NE(sensor->shapeKind, vesk::kColSphere);  // no size yet

    // An enemy unit, the player unit's target, whose soldier's body stands where the sensor is.
    const vesk::ArmyHitKeySet bodyKeys = AddArmySensorFoe(*data, 0.0f, false);
    ASSERT_NE(bodyKeys.lists, 0);
    playerUnit.target = vesk::ARMY_CMD_ACTOR_REF{data->unitTable.units[6].handle, 0, vesk::kArmyActorUnit, 8};
    playerUnit.keepReset = 1;  // no engagement sensor here keeps the target fresh

    ASSERT_TRUE(RunUntil([&] { return soldier.contact != 0 && playerUnit.engaged != 0; }, "the sensor's contact"));
    EXPECT_EQ(sensor->shapeKind, vesk::kColSphere);
    EXPECT_EQ(sensor->params[0], 2.0f);
    EXPECT_EQ(soldier.sensorDirty, 0);

    // The program as it was: the shapes, records and group gone, no player unit, the battle over.
    RemoveArmySensorFoe(*data, bodyKeys);
    vesk::RemoveArmySoldierBodyCol(*data, soldier);
    soldier = vesk::ARMY_BTL_SOLDIER{};
    data->charas[40] = vesk::ARMY_BTL_CHARA{};
    vesk::ReleaseArmyTroop(*data, *group);
    playerUnit = vesk::ARMY_BTL_UNIT{};
    EndArmySensorFight(*data, *field);
}

TEST_F(ArmySensorFrames, AUnitsEngagementSensorIsSizedByItsTypeAndPicksTheEnemyItTouches) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CArmyBattleData* data = EnterSampleMissionScene(*field);
    ASSERT_NE(data, nullptr);
    vesk::ARMY_BTL_UNIT& playerUnit = MakeArmySensorPlayerUnit(*data);
    playerUnit.type = vesk::kArmyUnitSword;
    ASSERT_TRUE(StartMissionFight(*data, playerUnit.handle));

    // The sword type's record in the program's command table: a sphere of radius 3 (the
    // table's own records come back at the end).
    auto* cmds = vesk::GetGameDataRoot()->GetTable<vesk::GDSArmyBattleCmdData>(vesk::GameDataSlot::ArmyBattleCmdConfig);
    ASSERT_NE(cmds, nullptr);
    const bool wasLoaded = cmds->IsLoaded();
    vesk::UnitTypeCmdRecord* const savedRecords = cmds->m_unitTypes.m_pRecords;
    const uint32_t savedCount = cmds->m_unitTypes.m_count;
    const uint8_t savedSorted = cmds->m_unitTypes.m_sorted;
    static vesk::UnitTypeCmdRecord swordType{};
    swordType.unitType = vesk::kArmyUnitSword;
    swordType.kind = vesk::kColSphere;
    swordType.shape[0] = 3.0f;
    for (float& scale : swordType.scales) scale = 1.0f;
    cmds->m_unitTypes.Init(&swordType, 1);
    if (!wasLoaded) cmds->MarkLoaded(nullptr, 0);

    vesk::ARMY_BTL_GROUP* group = vesk::GetArmyTroop(*data, vesk::AddArmyGroup(*data, 78, {}, 0.0f));
    ASSERT_NE(group, nullptr);
    group->side = 0x02;
    group->routeMode = 1;
    group->members[0] = playerUnit.handle;
    group->memberCount = 1;
    playerUnit.group = group->handle;
    // A unit without a standing soldier leaves its group.
    vesk::ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[40];
    soldier.handle = vesk::ArmySlotHandle::Make(1, 40).value;
    soldier.unit = playerUnit.handle;
    soldier.group = group->handle;
    soldier.flags = 0x02;
    soldier.chara = vesk::ArmySlotHandle::Make(1, 40).value;
    data->charas[40].handle = soldier.chara;
    playerUnit.soldiers[0] = soldier.handle;
    ASSERT_TRUE(vesk::RegisterArmyUnitBodyCol(*data, playerUnit));
    const vesk::COL_INFO* sensor = vesk::FindArmyColShape(*data, playerUnit.bodyKeys);
    ASSERT_NE(sensor, nullptr);
    EXPECT_NE(sensor->shapeKind, vesk::kColSphere);  // no size yet

    // An enemy soldier's body where the unit stands.
    const vesk::ArmyHitKeySet bodyKeys = AddArmySensorFoe(*data, 0.0f, false);
    ASSERT_NE(bodyKeys.lists, 0);
    const uint32_t enemy = data->unitTable.units[6].handle;

    // A soldier that acts as part of its unit is offered as the whole unit.
    ASSERT_TRUE(RunUntil([&] { return playerUnit.target.handle == enemy; }, "the unit sensor's pick"));
    EXPECT_EQ(playerUnit.target.kind, vesk::kArmyActorUnit);
    EXPECT_EQ(sensor->shapeKind, vesk::kColSphere);
    EXPECT_EQ(sensor->params[0], 3.0f);
    EXPECT_EQ(playerUnit.sensorDirty, 0);

    // The program as it was.
    RemoveArmySensorFoe(*data, bodyKeys);
    vesk::RemoveArmyUnitBodyCol(*data, playerUnit);
    cmds->m_unitTypes.Init(savedRecords, savedCount);
    cmds->m_unitTypes.m_sorted = savedSorted;
    if (!wasLoaded) cmds->ClearLoaded();
    soldier = vesk::ARMY_BTL_SOLDIER{};
    data->charas[40] = vesk::ARMY_BTL_CHARA{};
    vesk::ReleaseArmyTroop(*data, *group);
    playerUnit = vesk::ARMY_BTL_UNIT{};
    EndArmySensorFight(*data, *field);
}

TEST_F(ArmySensorFrames, ATroopsMovingSensorMadeWithItMarksTheInactiveGimmickAhead) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CArmyBattleData* data = EnterSampleMissionScene(*field);
    ASSERT_NE(data, nullptr);
    vesk::ARMY_BTL_UNIT& playerUnit = MakeArmySensorPlayerUnit(*data);
    ASSERT_TRUE(StartMissionFight(*data, playerUnit.handle));

    // An AI record the troop's set-up finds (the table's own records come back at the end).
    auto* ais = vesk::GetGameDataRoot()->GetTable<vesk::GDSArmyBattleAiData>(vesk::GameDataSlot::ArmyBattleAiConfig);
    ASSERT_NE(ais, nullptr);
    const bool wasLoaded = ais->IsLoaded();
    vesk::ArmyAiRecord* const savedRecords = ais->m_ais.m_pRecords;
    const uint32_t savedCount = ais->m_ais.m_count;
    const uint8_t savedSorted = ais->m_ais.m_sorted;
    static vesk::ArmyAiRecord plain{"ai_sensor_probe"_h, nullptr, 0};
    ais->m_ais.Init(&plain, 1);
    if (!wasLoaded) ais->MarkLoaded(nullptr, 0);

    // An enemy troop of four units at the origin, heading for its home 5 ahead.
    vesk::ARMY_BTL_TROOP_SETUP setup;
    setup.troopId = "sensor_troop"_h;
    setup.flags = 0x04;
    setup.type = 2;
    setup.aiConfigId = plain.id;
    vesk::ARMY_BTL_GROUP* troop = vesk::GetArmyTroop(*data, vesk::CreateArmyTroop(*data, setup));
    ASSERT_NE(troop, nullptr);
    ASSERT_EQ(troop->sensorShape.lists, vesk::kArmyHitListA);
    const vesk::COL_INFO* sensor = vesk::FindArmyColShape(*data, troop->sensorShape);
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->shapeKind, vesk::kColBox);
    EXPECT_EQ(sensor->params[1], 3.0f);
    troop->homePoint = {0.0f, 0.0f, 5.0f};
    troop->routeMode = 0;  // it keeps to its way home, seeking nothing

    ArmySensorGimmickAhead gimmick(*data);
    ASSERT_NE(gimmick.bodyKeys.lists, 0);

    ASSERT_TRUE(RunUntil([&] { return troop->blocked != 0; }, "the moving sensor's contact"));
    EXPECT_NE(sensor->enable, 0);

    // The program as it was.
    gimmick.Remove();
    vesk::ReleaseArmyTroop(*data, *troop);
    ais->m_ais.Init(savedRecords, savedCount);
    ais->m_ais.m_sorted = savedSorted;
    if (!wasLoaded) ais->ClearLoaded();
    playerUnit = vesk::ARMY_BTL_UNIT{};
    EndArmySensorFight(*data, *field);
}

// A force the mission generates: its entry's group, built on the frames from a troop record of
// kind 2, carries the moving sensor of a four-unit troop, which the group's pass turns toward its
// home and the collision pass reports on the gimmick ahead. The player's group is generated with
// kind 2 and no sensor.
// A generated group's leader (with its figure) and its units (with theirs) released, as the
// group's own end would leave them.
void ReleaseArmySensorGroupMembers(vesk::CArmyBattleData& data, vesk::ARMY_BTL_GROUP& group) {
    if (vesk::ARMY_BTL_SOLDIER* leader = vesk::GetArmySoldier(data, group.leaderSoldier)) {
        if (vesk::ARMY_BTL_CHARA* figure = vesk::FindArmyChara(data, leader->chara)) vesk::ReleaseArmyChara(data, *figure);
        vesk::ReleaseArmySoldier(data, *leader);
    }
    for (const uint32_t handle : group.members) {
        vesk::ARMY_BTL_UNIT* unit = vesk::GetArmyUnit(data, handle);
        if (unit == nullptr) continue;
        for (const uint32_t soldierHandle : unit->soldiers) {
            if (vesk::ARMY_BTL_SOLDIER* soldier = vesk::GetArmySoldier(data, soldierHandle)) {
                if (vesk::ARMY_BTL_CHARA* figure = vesk::FindArmyChara(data, soldier->chara))
                    vesk::ReleaseArmyChara(data, *figure);
                vesk::ReleaseArmySoldier(data, *soldier);
            }
        }
        vesk::ReleaseArmyUnit(data, *unit, false);
    }
}

TEST_F(ArmySensorFrames, AGeneratedGroupsMovingSensorComesWithItAndMarksTheInactiveGimmickAhead) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CArmyBattleData* data = EnterSampleMissionScene(*field);
    ASSERT_NE(data, nullptr);
    vesk::ARMY_BTL_UNIT& playerUnit = MakeArmySensorPlayerUnit(*data);
    ASSERT_TRUE(StartMissionFight(*data, playerUnit.handle));

    // One enemy row (kind 1, at once) whose only variant sends troop 0x5152, of kind 2, at the
    // origin, led by its one member, the sample's raider (the table's own lists come back at the
    // end).
    auto* enemies = vesk::GetGameDataRoot()->GetTable<vesk::GDSArmyBattleMissionEnemyInfo>(
        vesk::GameDataSlot::ArmyBattleMissionEnemyConfig);
    ASSERT_NE(enemies, nullptr);
    const bool wasLoaded = enemies->IsLoaded();
    vesk::ArmyGenerateRecord* const savedRows = enemies->m_generates.m_pRecords;
    const uint32_t savedRowCount = enemies->m_generates.m_count;
    const uint8_t savedRowsSorted = enemies->m_generates.m_sorted;
    vesk::ArmyGroupRecord* const savedTroops = enemies->m_groups.m_pRecords;
    const uint32_t savedTroopCount = enemies->m_groups.m_count;
    const uint8_t savedTroopsSorted = enemies->m_groups.m_sorted;
    static vesk::ArmyGenerateGroup variant{};
    variant.troopId = 0x5152;
    variant.weight = 1;
    variant.pathName = "path_a";  // the sample's AI configuration (and path) of that name
    static vesk::ArmyGenerateRecord row{};
    row.id = "sensor_generated"_h;
    row.v2 = 1;
    row.groups = &variant;
    row.groupCount = 1;
    row.weightTotal = 1;
    static vesk::ArmyGroupRecord troopRecord{};
    troopRecord.id = variant.troopId;
    troopRecord.kind = 2;
    static vesk::ArmyGroupData member{};
    member.charaParamId = "para_test_raider"_h;
    member.v3 = 1;
    troopRecord.data = &member;
    troopRecord.dataCount = 1;
    enemies->m_generates.Init(&row, 1);
    enemies->m_groups.Init(&troopRecord, 1);
    if (!wasLoaded) enemies->MarkLoaded(nullptr, 0);

    vesk::ARMY_GENERATE_ADD add;
    add.row = &row;
    add.side = vesk::ArmyGenerateSideBit(row.v2);
    ASSERT_TRUE(vesk::AddArmyGenerate(*data, add));
    vesk::ARMY_BTL_GROUP* group = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (group = vesk::FindArmyTroopById(*data, row.id)) != nullptr; },
                         "the generated group"));
    EXPECT_EQ(group->kind, 2);
    EXPECT_EQ(group->side, 0x04);
    // Led by a soldier of its own, outside its unit, played by a figure of the raider's look.
    const vesk::ARMY_BTL_SOLDIER* head = vesk::GetArmySoldier(*data, group->leaderSoldier);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->unit, 0u);
    EXPECT_NE(vesk::FindArmyChara(*data, head->chara), nullptr);
    EXPECT_EQ(group->memberCount, 1);
    ASSERT_EQ(group->sensorShape.lists, vesk::kArmyHitListA);
    const vesk::COL_INFO* sensor = vesk::FindArmyColShape(*data, group->sensorShape);
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->shapeKind, vesk::kColBox);
    EXPECT_EQ(sensor->params[1], 3.0f);
    group->homePoint = {0.0f, 0.0f, 5.0f};
    group->routeMode = 0;  // it keeps to its way home, seeking nothing
    group->mode = 0;

    ArmySensorGimmickAhead gimmick(*data);
    ASSERT_NE(gimmick.bodyKeys.lists, 0);
    ASSERT_TRUE(RunUntil([&] { return group->blocked != 0; }, "the generated group's sensor contact"));
    EXPECT_NE(sensor->enable, 0);

    // Released with its group: the sensor's entry leaves the list. Its leader and unit go too, so
    // that the fight goes on as it was.
    const vesk::ArmyHitKeySet sensorKeys = group->sensorShape;
    ReleaseArmySensorGroupMembers(*data, *group);
    vesk::ReleaseArmyTroop(*data, *group);
    EXPECT_EQ(vesk::FindArmyColShape(*data, sensorKeys), nullptr);

    // The player's own group: led by its character over four units, no moving sensor.
    vesk::ARMY_BTL_GROUP& playerGroup = data->groups[0];
    const vesk::ARMY_BTL_GROUP savedPlayerGroup = playerGroup;
    playerGroup = vesk::ARMY_BTL_GROUP{};
    vesk::ARMY_BTL_GENERATE_REQUEST request;
    request.genId = "sensor_player"_h;
    request.flags = vesk::kArmySideBitPlayerGroup;
    ASSERT_TRUE(vesk::GenerateArmyGroup(*data, request));
    EXPECT_EQ(playerGroup.groupId, request.genId);
    EXPECT_EQ(playerGroup.kind, 2);
    EXPECT_EQ(playerGroup.sensorShape.lists, 0);

    // The program as it was: the generated group's leader and its figure go with it.
    ReleaseArmySensorGroupMembers(*data, playerGroup);
    playerGroup = savedPlayerGroup;
    gimmick.Remove();
    data->generations.list.RemoveByKey(vesk::FindArmyGenerate(*data, row.id)->key);
    enemies->m_generates.Init(savedRows, savedRowCount);
    enemies->m_generates.m_sorted = savedRowsSorted;
    enemies->m_groups.Init(savedTroops, savedTroopCount);
    enemies->m_groups.m_sorted = savedTroopsSorted;
    if (!wasLoaded) enemies->ClearLoaded();
    playerUnit = vesk::ARMY_BTL_UNIT{};
    EndArmySensorFight(*data, *field);
}

TEST_F(ArmySensorFrames, APlayerUnitsCommandAreaMadeWithItMarksTheEnemyUnitInside) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CArmyBattleData* data = EnterSampleMissionScene(*field);
    ASSERT_NE(data, nullptr);

    // A command whose area is a sphere of radius 4 hitting the other side (the table's own
    // records come back at the end).
    auto* cmds = vesk::GetGameDataRoot()->GetTable<vesk::GDSArmyBattleCmdData>(vesk::GameDataSlot::ArmyBattleCmdConfig);
    ASSERT_NE(cmds, nullptr);
    const bool wasLoaded = cmds->IsLoaded();
    vesk::ArmyCmdRecord* const savedRecords = cmds->m_commands.m_pRecords;
    const uint32_t savedCount = cmds->m_commands.m_count;
    const uint8_t savedSorted = cmds->m_commands.m_sorted;
    static vesk::ArmyCmdRecord areaCmd{};
    areaCmd.cmdId = "cmd_area_probe"_h;
    areaCmd.values.v7 = 1;
    areaCmd.values.f58 = 1;
    areaCmd.values.areaA.kind = vesk::kColSphere;
    areaCmd.values.areaA.params[0] = 4.0f;
    cmds->m_commands.Init(&areaCmd, 1);
    if (!wasLoaded) cmds->MarkLoaded(nullptr, 0);

    // The player's unit in player slot 2, made with its command area.
    static vesk::ArmyUnitInfo info{};
    info.cmdId = areaCmd.cmdId;
    info.unitType = vesk::kArmyUnitSword;
    vesk::ARMY_BTL_UNIT_SETUP unitSetup;
    unitSetup.armyInfo = &info;
    unitSetup.sideFlags = 0x03;
    unitSetup.orderIndex = 2;
    vesk::ARMY_BTL_UNIT* unit = vesk::GetArmyUnit(*data, vesk::CreateArmyUnit(*data, unitSetup));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->areaConfig, &areaCmd);
    EXPECT_EQ(unit->areaIndex, 2);
    ASSERT_EQ(unit->areaShape.lists, vesk::kArmyHitListB);
    unit->hp = unit->maxHp = 100.0f;
    ASSERT_TRUE(StartMissionFight(*data, unit->handle));

    // The player's group led by a soldier shown by a character at the origin.
    vesk::ARMY_BTL_GROUP& playerGroup = data->groups[0];
    const bool madeGroup = playerGroup.handle == 0;
    if (madeGroup) ASSERT_EQ(vesk::AddArmyGroup(*data, 79, {}, 0.0f) & 0xFFFFu, 0u);
    const uint32_t savedLeader = playerGroup.leaderSoldier;
    vesk::ARMY_BTL_SOLDIER& leader = data->unitTable.soldiers[41];
    leader.handle = vesk::ArmySlotHandle::Make(1, 41).value;
    leader.unit = unit->handle;
    leader.flags = 0x03;
    leader.chara = vesk::ArmySlotHandle::Make(1, 41).value;
    data->charas[41].handle = leader.chara;
    playerGroup.leaderSoldier = leader.handle;

    // An enemy soldier, with its character, whose body stands 2 off the leader.
    const vesk::ArmyHitKeySet bodyKeys = AddArmySensorFoe(*data, 2.0f, true);
    ASSERT_NE(bodyKeys.lists, 0);
    const vesk::ARMY_BTL_UNIT& enemy = data->unitTable.units[6];

    ASSERT_TRUE(RunUntil([&] { return enemy.areaContact[2] != 0; }, "the command area's contact"));
    EXPECT_EQ(enemy.areaContact[0], 0);

    // The program as it was.
    RemoveArmySensorFoe(*data, bodyKeys);
    leader = vesk::ARMY_BTL_SOLDIER{};
    data->charas[41] = vesk::ARMY_BTL_CHARA{};
    playerGroup.leaderSoldier = savedLeader;
    if (madeGroup) vesk::ReleaseArmyTroop(*data, playerGroup);
    vesk::ReleaseArmyUnit(*data, *unit, false);
    cmds->m_commands.Init(savedRecords, savedCount);
    cmds->m_commands.m_sorted = savedSorted;
    if (!wasLoaded) cmds->ClearLoaded();
    EndArmySensorFight(*data, *field);
}

}  // namespace
}  // namespace varo::test

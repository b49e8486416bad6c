// The army AI over the program's frames: the army battle scene's loading gives every AI job its
// choice list from the army AI table, and in the fight a boss group's soldier chooses from its
// action pattern and starts the chosen command through the frame; a follow-up hit due on its shot
// is spawned by the next frames. A group that seeks its own targets takes the nearest enemy unit and
// approaches it, while an idle group's unit takes its group's way home; the troops' frame finds who
// is in battle. A group's route request is applied by the next frame.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/army/ai/army_ai_jobs.h"
#include "game/army/army_battle_manager.h"
#include "game/army/commands/army_cmd_objs.h"
#include "game/army/army_groups.h"
#include "game/army/units/army_troops.h"
#include "game/data/army/army_cmd_data.h"
#include "game/army/army_scene_host.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scenes/scene_army_battle.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/world/navi/navi_path_queue.h"
#include "tests/support/army_ai_table.h"
#include "tests/support/army_mission_frames.h"
#include "tests/support/program_fixture.h"

namespace varo::test {
namespace {

using varo::operator""_h;

class ArmyAiFrames : public ProgramFrames {
public:
    ArmyAiFrames() : ProgramFrames(ProgramRest::kField) {}
};

TEST_F(ArmyAiFrames, ABossSoldierChoosesAndStartsItsCommandInTheFight) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    {
        vesk::test::ArmyAiTableScope table(*root);
        table.AddSequence("boss_combo"_h, {"cmd_boss_swing"_h});
        table.AddGroup("boss_pattern"_h, 0, {vesk::test::ArmyAiEntrySpec{"boss_combo"_h, 0, -1, 0, 1}});
        table.Install();
        vesk::CArmyBattleManager& army = vesk::GetArmyBattleManager();
        ASSERT_NE(EnterSampleMissionScene(*field), nullptr);
        vesk::CArmyBattleData* data = army.m_pData;
        ASSERT_NE(data, nullptr);
        for (const vesk::ArmyAiJobScratch& scratch : data->ai.scratch) {
            EXPECT_NE(scratch.choiceBuffer, nullptr);
            EXPECT_EQ(scratch.choiceCapacity, 1u);
        }
        vesk::ARMY_BTL_UNIT& playerUnit = data->unitTable.units[0];
        playerUnit.handle = vesk::ArmySlotHandle::Make(1, 0).value;
        ASSERT_TRUE(StartMissionFight(*data, playerUnit.handle));
        // A boss group: one unit, one soldier shown by an army character.
        const uint32_t groupHandle = vesk::AddArmyGroup(*data, "boss_group"_h, {}, 0.0f);
        ASSERT_NE(groupHandle, 0u);
        vesk::ARMY_BTL_GROUP& group = *vesk::GetArmyTroop(*data, groupHandle);
        group.side = 0x14;
        group.kind = 1;
        group.aiPattern = "boss_pattern"_h;
        vesk::ARMY_BTL_UNIT& unit = data->unitTable.units[5];
        unit.handle = vesk::ArmySlotHandle::Make(1, 5).value;
        unit.group = groupHandle;
        unit.soldierSteps = 1;
        group.members[0] = unit.handle;
        vesk::ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[50];
        soldier.handle = vesk::ArmySlotHandle::Make(1, 50).value;
        soldier.unit = unit.handle;
        soldier.chara = vesk::ArmySlotHandle::Make(1, 50).value;
        data->charas[50].handle = soldier.chara;
        unit.soldiers[0] = soldier.handle;
        ASSERT_TRUE(RunUntil([&] { return soldier.runningCmd != 0; }, "the boss's command"));
        EXPECT_EQ(soldier.choice.cmdId, static_cast<uint32_t>("cmd_boss_swing"_h));
        EXPECT_EQ(data->cmdPool.cmds[soldier.runningCmd & 0xFFFF].cmdId, static_cast<uint32_t>("cmd_boss_swing"_h));
        // A shot of the boss whose follow-up hit is due: the next frames spawn it, once.
        vesk::ArmyCmdRecord hitRecord{};
        hitRecord.cmdId = "cmd_magic_hit"_h;
        hitRecord.values.v31 = 5.0f;
        vesk::ArmyCmdRecord shotRecord{};
        shotRecord.cmdId = "cmd_magic"_h;
        shotRecord.values.v31 = 5.0f;
        shotRecord.linkedCmd = &hitRecord;
        vesk::ARMY_CMD_OBJ_CREATE_INFO shotInfo;
        shotInfo.def = &shotRecord;
        shotInfo.source = vesk::ARMY_CMD_ACTOR_REF{soldier.handle, 0, vesk::kArmyActorSoldier, 8};
        const uint32_t shot = vesk::CreateArmyCmdObj(*data, nullptr, shotInfo);
        ASSERT_NE(shot, 0u);
        data->cmdObjs.objs[shot & 0xFFFF].hitPending = 1;
        auto ours = [&](const vesk::ArmyCmdRecord* def) {
            uint32_t n = 0;
            for (const vesk::ARMY_CMD_OBJ& obj : data->cmdObjs.objs) n += obj.handle != 0 && obj.def == def ? 1 : 0;
            return n;
        };
        ASSERT_TRUE(RunUntil([&] { return ours(&hitRecord) != 0; }, "the shot's follow-up hit"));
        Frames(3);
        EXPECT_EQ(ours(&hitRecord), 1u);
        for (vesk::ARMY_CMD_OBJ& obj : data->cmdObjs.objs) {
            if (obj.def == &hitRecord || obj.def == &shotRecord) obj = vesk::ARMY_CMD_OBJ{};
        }
        // The program as it was: the boss gone, no player unit, the battle lost and over.
        soldier = vesk::ARMY_BTL_SOLDIER{};
        data->charas[50] = vesk::ARMY_BTL_CHARA{};
        unit = vesk::ARMY_BTL_UNIT{};
        group.aiPattern = 0;
        data->m_playerUnit[0] = 0;
        playerUnit = vesk::ARMY_BTL_UNIT{};
        ASSERT_TRUE(RunUntil([] { return vesk::FindScene("SceneArmyBattle"_h) == nullptr; }, "the army scene's end"));
        ASSERT_TRUE(RunUntil([&] { return field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMoveMain; },
                             "the field's free movement"));
    }
    vesk::GetArmyBattleMenuRecord() = vesk::ArmyBattleMenuRecord{};
    SettleField(*field);
}

TEST_F(ArmyAiFrames, AGroupThatSeeksItsTargetsApproachesTheNearestEnemyUnit) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CArmyBattleManager& army = vesk::GetArmyBattleManager();
    ASSERT_NE(EnterSampleMissionScene(*field), nullptr);
    vesk::CArmyBattleData* data = army.m_pData;
    ASSERT_NE(data, nullptr);
    vesk::ARMY_BTL_UNIT& playerUnit = data->unitTable.units[0];
    playerUnit.handle = vesk::ArmySlotHandle::Make(1, 0).value;
    playerUnit.hp = playerUnit.maxHp = 100.0f;
    ASSERT_TRUE(StartMissionFight(*data, playerUnit.handle));

    // Two groups of one unit and one soldier each: an allied one, and an enemy one that seeks its
    // own targets.
    vesk::ARMY_BTL_GROUP* groups[2] = {};
    const uint8_t sides[2] = {0x02, 0x04};
    for (uint32_t i = 0; i < 2; ++i) {
        groups[i] = vesk::GetArmyTroop(*data, vesk::AddArmyGroup(*data, 90 + i, {}, 0.0f));
        ASSERT_NE(groups[i], nullptr);
        groups[i]->side = sides[i];
        groups[i]->kind = 1;
        vesk::ARMY_BTL_UNIT& unit = data->unitTable.units[20 + i];
        unit.handle = vesk::ArmySlotHandle::Make(1, 20 + i).value;
        unit.group = groups[i]->handle;
        unit.sideFlags = sides[i];
        unit.type = vesk::kArmyUnitSword;
        unit.hp = unit.maxHp = 100.0f;
        vesk::ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[200 + i];
        soldier.handle = vesk::ArmySlotHandle::Make(1, 200 + i).value;
        soldier.unit = unit.handle;
        soldier.group = groups[i]->handle;
        soldier.leader = 1;
        soldier.chara = vesk::ArmySlotHandle::Make(1, 200 + i).value;
        data->charas[200 + i].handle = soldier.chara;
        unit.soldiers[0] = soldier.handle;
        vesk::AddTroopUnit(*groups[i], unit.handle);
    }
    groups[0]->routeMode = 0;  // the allied group keeps to its home and sees nothing
    groups[0]->sightRadius = 0.0f;
    groups[0]->homePoint = {0.0f, 0.0f, 6.0f};
    groups[1]->sightRadius = 10.0f;
    const uint32_t ally = data->unitTable.units[20].handle;
    ASSERT_TRUE(RunUntil([&] { return groups[1]->target.handle == ally && groups[1]->mode == 1; },
                         "the enemy group's approach"));
    EXPECT_EQ(groups[1]->target.kind, vesk::kArmyActorUnit);
    EXPECT_EQ(groups[1]->leadUnit, data->unitTable.units[21].handle);
    EXPECT_EQ(groups[0]->mode, 0);  // the allied group keeps to its home, and its unit heads there
    EXPECT_EQ(data->unitTable.units[20].movePoint.z, 6.0f);
    // The troops' frame finds the enemy group in battle (the allied group in its sight) and the
    // allied one, which has no sight of its own, near it.
    EXPECT_EQ(groups[1]->inBattle, 1);
    EXPECT_EQ(groups[0]->inBattle, 0);
    EXPECT_EQ(groups[0]->nearEnemy, 1);
    // Each frame starts by checking every unit's soldier handles once: the units hold their
    // soldier's record for the frame's walks.
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_NE(data->unitTable.units[20 + i].resolvedEpoch, 0u);
        EXPECT_EQ(data->unitTable.units[20 + i].resolvedSoldiers[0], &data->unitTable.soldiers[200 + i]);
    }

    // The program as it was: the groups gone, no player unit, the battle lost and over.
    for (uint32_t i = 0; i < 2; ++i) {
        data->unitTable.soldiers[200 + i] = vesk::ARMY_BTL_SOLDIER{};
        data->charas[200 + i] = vesk::ARMY_BTL_CHARA{};
        data->unitTable.units[20 + i] = vesk::ARMY_BTL_UNIT{};
        vesk::ReleaseArmyTroop(*data, *groups[i]);
    }
    ASSERT_TRUE(LeaveSampleMissionFight(*field, *data, playerUnit));
}

// The army's routes over the program's frames: the scene's loading gives the AI block the
// engine's path-search queue, and a route request a group leaves is taken, planned and cleared by
// the next frame's unit table step; the group's route goes back to the queue with the group.
TEST_F(ArmyAiFrames, AGroupsRouteRequestIsAppliedByTheNextFrame) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(EnterSampleMissionScene(*field), nullptr);
    vesk::CArmyBattleData* data = vesk::GetArmyBattleManager().m_pData;
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->ai.routeQueue, &vesk::GetNaviMeshManager().GetQueue());
    vesk::ARMY_BTL_UNIT& playerUnit = data->unitTable.units[0];
    playerUnit.handle = vesk::ArmySlotHandle::Make(1, 0).value;
    playerUnit.hp = playerUnit.maxHp = 100.0f;
    ASSERT_TRUE(StartMissionFight(*data, playerUnit.handle));

    vesk::ARMY_BTL_GROUP* group = vesk::GetArmyTroop(*data, vesk::AddArmyGroup(*data, 95, {}, 0.0f));
    ASSERT_NE(group, nullptr);
    group->side = 0x04;
    group->kind = 1;
    group->routeRequest.flags = vesk::kArmyRouteEnsure | vesk::kArmyRoutePlan;
    group->routeRequest.goal[0] = 12.0f;
    Frames(1);
    ASSERT_NE(group->routeHandle, 0u);
    EXPECT_EQ(group->routeRequest.flags, 0);
    vesk::NaviPathSearchQueue& queue = vesk::GetNaviMeshManager().GetQueue();
    const uint32_t route = group->routeHandle;
    ASSERT_TRUE(queue.IsValid(route));
    EXPECT_EQ(queue.GetSlot(vesk::NaviRequestHandle::Slot(route))->targetPosition.x, 12.0f);

    // The program as it was: the group and its route gone, no player unit, the battle over.
    vesk::ReleaseArmyTroop(*data, *group);
    EXPECT_FALSE(queue.IsValid(route));
    ASSERT_TRUE(LeaveSampleMissionFight(*field, *data, playerUnit));
}

}  // namespace
}  // namespace varo::test

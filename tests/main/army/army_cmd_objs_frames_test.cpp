// The army command objects over the program's frames: in the fight a player soldier's command
// fires, its command object's hit shape meets an enemy soldier's body in the frame's collision
// pass, and the hit it reports is turned into damage by the next frame; the object, a single hit,
// ends and leaves the hit list.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_cmd_objs.h"
#include "game/army/army_cmds.h"
#include "game/army/army_groups.h"
#include "game/army/army_hit_collisions.h"
#include "game/army/army_scene_host.h"
#include "game/data/army_cmd_data.h"
#include "game/scene/field_state_machine.h"
#include "game/scene/scene_army_battle.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scene_rpg.h"
#include "tests/support/program_fixture.h"

namespace varo::test {
namespace {

using varo::operator""_h;

class ArmyCmdObjFrames : public ProgramFrames {
public:
    ArmyCmdObjFrames() : ProgramFrames(ProgramRest::kField) {}
};

uint8_t ArmyCmdObjSceneState() {
    const auto* scene = static_cast<const vesk::CSceneArmyBattle*>(vesk::FindScene("SceneArmyBattle"_h));
    return scene != nullptr ? scene->m_machine.GetCurrentNumber() : uint8_t{0};
}

TEST_F(ArmyCmdObjFrames, AFiredCommandsShapeHitsAnEnemyBodyThroughTheCollisionPass) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CArmyBattleManager& army = vesk::GetArmyBattleManager();
    army.m_missionId = "mi0100"_h;
    ChangeFieldState(*field, vesk::kFieldStateArmyBattle);
    ASSERT_TRUE(RunUntil([] { return ArmyCmdObjSceneState() == vesk::kArmySceneMain; }, "the army scene's fight"));
    vesk::CArmyBattleData* data = army.m_pData;
    ASSERT_NE(data, nullptr);
    vesk::ARMY_BTL_UNIT& playerUnit = data->unitTable.units[0];
    playerUnit.handle = vesk::ArmySlotHandle::Make(1, 0).value;
    playerUnit.sideFlags = 0x02;
    data->m_playerUnit[0] = playerUnit.handle;
    data->m_startChosen = 1;
    vesk::GetArmyBattleMenuRecord().briefingEnded = 1;
    ASSERT_TRUE(RunUntil([&] { return data->currentState == vesk::kArmyStateMain && data->m_battleRunning != 0; },
                         "the army's fight"));

    // The player unit's soldier, shown by an army character, and an enemy unit with one soldier.
    vesk::ARMY_BTL_SOLDIER& shooter = data->unitTable.soldiers[40];
    shooter.handle = vesk::ArmySlotHandle::Make(1, 40).value;
    shooter.unit = playerUnit.handle;
    shooter.flags = 0x02;
    shooter.chara = vesk::ArmySlotHandle::Make(1, 40).value;
    data->charas[40].handle = shooter.chara;
    playerUnit.soldiers[0] = shooter.handle;
    vesk::ARMY_BTL_UNIT& enemy = data->unitTable.units[6];
    enemy.handle = vesk::ArmySlotHandle::Make(1, 6).value;
    enemy.sideFlags = 0x04;
    enemy.hp = enemy.maxHp = 100.0f;
    vesk::ARMY_BTL_SOLDIER& target = data->unitTable.soldiers[60];
    target.handle = vesk::ArmySlotHandle::Make(1, 60).value;
    target.unit = enemy.handle;
    target.flags = 0x04;
    enemy.soldiers[0] = target.handle;
    // The enemy soldier's body at the place the command fires from, in the list of the player's attacks.
    vesk::HIT_COL_REGIST_INFO body;
    body.shapeKind = vesk::kColSphere;
    vesk::InitHitColRegistInfo(&body);
    body.ownerId = target.handle;
    body.positionSource = vesk::kColPosTransform;
    body.group = 0x04;
    body.params[0] = 2.0f;
    body.enable = 1;
    vesk::ArmyHitKeySet bodyKeys;
    ASSERT_TRUE(vesk::AddArmyColShapes(*data, &bodyKeys, &body, 1, vesk::kArmyHitListB));

    // A command without a target: only its object's shape can hit.
    static vesk::ArmyCmdRecord shot{};
    shot.cmdId = "frames_cmd_obj_shot"_h;
    shot.values.v7 = 1;  // the other side
    shot.values.v31 = 50.0f;  // a long life, so only the hit ends it
    shot.values.v5 = 1;  // damage
    shot.values.v6 = 2;  // of the value itself
    shot.values.v4 = 10.0f;
    shot.values.areaA.kind = vesk::kColSphere;
    shot.values.areaA.params[0] = 1.0f;
    vesk::ARMY_CMD_CREATE_INFO fire;
    fire.def = &shot;
    fire.source = vesk::ARMY_CMD_ACTOR_REF{shooter.handle, 0, vesk::kArmyActorSoldier, 8};
    ASSERT_NE(vesk::CreateArmyCmd(*data, nullptr, fire, 0), 0u);
    auto ours = [&] {
        for (const vesk::ARMY_CMD_OBJ& obj : data->cmdObjs.objs)
            if (obj.handle != 0 && obj.def == &shot) return &obj;
        return static_cast<const vesk::ARMY_CMD_OBJ*>(nullptr);
    };
    ASSERT_TRUE(RunUntil([&] { return ours() != nullptr; }, "the command's object"));
    const uint32_t entries = data->hitListB.GetCount();
    ASSERT_TRUE(RunUntil([&] { return enemy.hp < 100.0f; }, "the hit's damage"));
    EXPECT_EQ(enemy.hp, 90.0f);
    EXPECT_EQ(ours(), nullptr);
    EXPECT_EQ(data->hitListB.GetCount(), entries - 1);

    // The program as it was: the soldiers and the body gone, no player unit, the battle over.
    vesk::RemoveArmyColShapes(*data, bodyKeys);
    target = vesk::ARMY_BTL_SOLDIER{};
    enemy = vesk::ARMY_BTL_UNIT{};
    shooter = vesk::ARMY_BTL_SOLDIER{};
    data->charas[40] = vesk::ARMY_BTL_CHARA{};
    data->m_playerUnit[0] = 0;
    playerUnit = vesk::ARMY_BTL_UNIT{};
    ASSERT_TRUE(RunUntil([] { return vesk::FindScene("SceneArmyBattle"_h) == nullptr; }, "the army scene's end"));
    ASSERT_TRUE(RunUntil([&] { return field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMoveMain; },
                         "the field's free movement"));
    vesk::GetArmyBattleMenuRecord() = vesk::ArmyBattleMenuRecord{};
    SettleField(*field);
}

}  // namespace
}  // namespace varo::test

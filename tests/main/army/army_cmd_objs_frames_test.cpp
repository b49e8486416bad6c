// The army command objects over the program's frames: in the fight a player soldier's command
// fires, its command object's hit shape meets an enemy soldier's part shapes (which the frames
// make from its figure's model) in the frame's collision pass, and the hit it reports is turned
// into damage by the next frame; the object, a single hit, ends and leaves the hit list. Under
// the sample guard status the same shot lands and does no damage.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/commands/army_cmd_objs.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/army_groups.h"
#include "game/army/commands/army_hit_collisions.h"
#include "game/army/army_statuses.h"
#include "game/army/army_scene_host.h"
#include "game/army/units/army_unit_damage.h"
#include "game/collision/col_collection.h"
#include "engine/object/class_registry.h"
#include "game/data/army/army_cmd_data.h"
#include "game/model/model_controller.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scenes/scene_army_battle.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "tests/support/army_mission_frames.h"
#include "tests/support/object_effects.h"
#include "tests/support/program_fixture.h"

namespace varo::test {
namespace {

using varo::operator""_h;

class ArmyCmdObjFrames : public ProgramFrames {
public:
    ArmyCmdObjFrames() : ProgramFrames(ProgramRest::kField) {}
};

TEST_F(ArmyCmdObjFrames, AFiredCommandsShapeHitsAnEnemyBodyThroughTheCollisionPass) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CArmyBattleManager& army = vesk::GetArmyBattleManager();
    ASSERT_NE(EnterSampleMissionScene(*field), nullptr);
    vesk::CArmyBattleData* data = army.m_pData;
    ASSERT_NE(data, nullptr);
    vesk::ARMY_BTL_UNIT& playerUnit = data->unitTable.units[0];
    playerUnit.handle = vesk::ArmySlotHandle::Make(1, 0).value;
    playerUnit.sideFlags = 0x02;
    ASSERT_TRUE(StartMissionFight(*data, playerUnit.handle));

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
    // The enemy unit's troop of one, whose frame update keeps the count of its soldiers' running
    // hit effects.
    uint32_t troopSlot = vesk::kArmyFirstOtherGroupSlot;
    while (troopSlot < vesk::kArmyGroupSlots && data->groups[troopSlot].handle != 0) ++troopSlot;
    ASSERT_LT(troopSlot, vesk::kArmyGroupSlots);
    const uint32_t highWater = data->groupHighWater;
    data->groupHighWater = std::max(highWater, troopSlot + 1);
    vesk::ARMY_BTL_TROOP& enemyTroop = data->groups[troopSlot];
    enemyTroop.handle = vesk::ArmySlotHandle::Make(1, troopSlot).value;
    enemyTroop.kind = 1;
    enemyTroop.side = 0x04;
    enemyTroop.members[0] = enemy.handle;
    enemyTroop.memberCount = 1;
    enemy.group = enemyTroop.handle;
    // The enemy soldier's figure, whose model has two army hit parts: the frames give the soldier
    // their shapes, in the list of the player's attacks, where the command fires from.
    vesk::ARMY_CHARA_CREATE_INFO figureInfo;
    figureInfo.flags = 0x04;
    figureInfo.owner = target.handle;
    figureInfo.userValue = target.handle;
    vesk::ARMY_BTL_CHARA* figure = vesk::FindArmyChara(*data, vesk::CreateArmyChara(*data, nullptr, figureInfo));
    ASSERT_NE(figure, nullptr);
    figure->buildRequested = 1;
    figure->modelPending = figure->modelLoading = figure->actionLoading = 0;
    vesk::CModelController* models = vesk::GetModelController();
    ASSERT_NE(models, nullptr);
    vesk::MDL_CREATE_INFO modelInfo;
    modelInfo.name = "frames_army_target";
    modelInfo.path = "#/chr/sample/sample.q7sk";
    modelInfo.loadKind = 1;
    modelInfo.memoryArea = 16;
    const vesk::MDL_HANDLE model = *models->AddModel(modelInfo);
    ASSERT_TRUE(RunUntil([&] { return models->GetModelObject(model) != nullptr; }, "the figure's model"));
    auto* parts = dynamic_cast<vesk::CColCollection*>(
        varo::CreateRegisteredObject(models->GetModelObject(model), 0, "CColCollection"_h));
    ASSERT_NE(parts, nullptr);
    const uint32_t partNames[2] = {"hit_body01"_h, "hit_head01"_h};
    vesk::COL_GROUP_INFO& hitSet = parts->m_aColGroup[0];
    hitSet.groupNameCrc = varo::hash32("army_hit_col"_h);
    for (uint32_t i = 0; i < 2; ++i) {
        parts->m_ColPartInfo[i].partNameCrc = varo::hash32(partNames[i]);
        parts->m_ColPartInfo[i].shapeType = vesk::kColSphere;
        parts->m_ColPartInfo[i].params[0] = 2.0f;
        hitSet.partNameCrc[i].nameCrc = varo::hash32(partNames[i]);
    }
    parts->SetUp();
    vesk::MapObject* figureObject = vesk::GetMapObjectManager()->FindMapObjectByHandle(figure->objHandle);
    ASSERT_NE(figureObject, nullptr);
    figureObject->model = model;
    target.chara = figure->handle;
    ASSERT_TRUE(RunUntil([&] { return target.partKeys.lists != 0; }, "the soldier's part shapes"));
    EXPECT_EQ(target.partKeys.lists, vesk::kArmyHitListB);
    // (The mission's own soldiers carry their figures' hit part too, so the list is not counted
    // here: the soldier's own shapes are.)
    const vesk::COL_INFO* chain = vesk::FindArmyColShape(*data, target.partKeys);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->chainCount, 2u);
    EXPECT_EQ(target.hasParts, 1);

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
    // The plain default hit effect, lent for the fight: the hit shows it on the soldier it met,
    // and the soldier keeps it in its effect slot while the effect runs.
    vesk::ArmyCmdEffectDefine plainHit{};
    plainHit.phases[0].value = static_cast<int32_t>("frames_army_plain_hit"_h);
    const vesk::ArmyCmdEffectDefine* lentBack = data->m_defaultHitEffects[2];
    data->m_defaultHitEffects[2] = &plainHit;
    ObjectMakingEffects hitEffects("frames_army_hit_effect", varo::GetEffectController(), "frames_army_plain_hit"_h);
    EffectControllerScope effectScope(&hitEffects);
    const uint32_t entries = data->hitListB.GetCount();
    ASSERT_TRUE(RunUntil([&] { return enemy.hp < 100.0f; }, "the hit's damage"));
    EXPECT_EQ(enemy.hp, 90.0f);
    EXPECT_EQ(ours(), nullptr);
    EXPECT_EQ(data->hitListB.GetCount(), entries - 1);
    // The struck unit keeps the kind of unit that hit it.
    const vesk::ARMY_BTL_UNIT* shooterUnit = vesk::GetArmyUnit(*data, shooter.unit);
    ASSERT_NE(shooterUnit, nullptr);
    const bool ranged = shooterUnit->type == vesk::kArmyUnitArcher || shooterUnit->type == vesk::kArmyUnitRifle ||
                        shooterUnit->type == vesk::kArmyUnitWand;
    EXPECT_EQ(enemy.hitByRanged, ranged ? 1 : 0);
    EXPECT_EQ(enemy.hitByClose, ranged ? 0 : 1);
    ASSERT_EQ(hitEffects.made, 1);
    EXPECT_EQ(target.hitEffect, hitEffects.lastObject->GetSearchHandle());
    Frames(2);
    EXPECT_EQ(target.hitEffect, hitEffects.lastObject->GetSearchHandle());
    EXPECT_EQ(enemy.liveHitEffects, 1u);
    // Its end frees the slot and the unit's count.
    varo::CObject::Delete(hitEffects.lastObject);
    Frames(2);
    EXPECT_EQ(target.hitEffect, 0u);
    EXPECT_EQ(enemy.liveHitEffects, 0u);

    // Under the sample guard status (the invulnerable kind) the next shot lands, shows its hit
    // and does no damage.
    enemy.statusRecord = vesk::CreateUnitStatus(data->statuses, enemy.handle);
    ASSERT_NE(enemy.statusRecord, 0u);
    vesk::ARMY_UNIT_STATUS_REQUEST guard;
    guard.statusId = "army_sample_guard"_h;
    ASSERT_TRUE(vesk::AddUnitStatus(data->statuses, enemy.statusRecord, guard));
    ASSERT_NE(vesk::CreateArmyCmd(*data, nullptr, fire, 0), 0u);
    ASSERT_TRUE(RunUntil([&] { return ours() != nullptr; }, "the second command's object"));
    ASSERT_TRUE(RunUntil([&] { return hitEffects.made == 2; }, "the guarded hit"));
    Frames(2);
    EXPECT_EQ(enemy.hp, 90.0f);
    EXPECT_EQ(ours(), nullptr);
    varo::CObject::Delete(hitEffects.lastObject);
    Frames(2);
    vesk::ClearUnitStatus(data->statuses, *vesk::GetUnitStatus(data->statuses, enemy.statusRecord));
    data->m_defaultHitEffects[2] = lentBack;

    EXPECT_EQ(target.partKeys.lists, vesk::kArmyHitListB);  // the soldier is still there to be hit

    // A drop carrier in the fight: its two models are asked for through the frames; the sample
    // data has no such models, so the carrier ends instead of holding its slot for ever.
    static vesk::ArmyCmdRecord drop{};
    drop.cmdId = varo::HashName("_cmd_skill_nc00030_01");
    drop.values.v7 = 1;
    vesk::ARMY_CMD_OBJ_CREATE_INFO carrierInfo;
    carrierInfo.cmdId = drop.cmdId;
    carrierInfo.def = &drop;
    carrierInfo.source = fire.source;
    const uint32_t carrier = vesk::CreateArmyCmdObj(*data, nullptr, carrierInfo);
    ASSERT_NE(carrier, 0u);
    const vesk::ARMY_CMD_OBJ* carried = vesk::FindArmyCmdObj(data->cmdObjs, carrier);
    ASSERT_NE(carried, nullptr);
    const uint32_t carrierModels[2] = {carried->mainModel, carried->subModel};
    ASSERT_NE(carrierModels[0], 0u);
    ASSERT_TRUE(RunUntil([&] { return vesk::FindArmyCmdObj(data->cmdObjs, carrier) == nullptr; }, "the carrier's end"));
    for (uint32_t model : carrierModels)
        EXPECT_EQ(vesk::GetMapObjectManager()->FindMapObjectByHandle(model), nullptr);

    // The program as it was: the soldiers, their shapes and the figure gone, no player unit, the
    // battle over.
    enemyTroop = vesk::ARMY_BTL_TROOP{};
    data->groupHighWater = highWater;
    const uint32_t listed = data->hitListB.GetCount();
    vesk::ReleaseArmySoldier(*data, target);
    EXPECT_EQ(data->hitListB.GetCount(), listed - 2);
    vesk::ReleaseArmyChara(*data, *figure);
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

// The army's timed statuses over the program's frames: the sample status "army_sample_attack_up"
// put on a unit in the fight raises its attack, starts its kind's effect once on the unit's shown
// soldier and keeps the kind's loop effect on it while it runs (both from the sample command effect
// table); ended, the loop effect goes with it.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/army_statuses.h"
#include "game/army/units/army_unit_damage.h"
#include "game/model/model_controller.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/army_mission_frames.h"
#include "tests/support/object_effects.h"
#include "tests/support/program_fixture.h"

namespace varo::test {
namespace {

using varo::operator""_h;

class ArmyStatusFrames : public ProgramFrames {
public:
    ArmyStatusFrames() : ProgramFrames(ProgramRest::kField) {}
};

TEST_F(ArmyStatusFrames, TheSampleStatusShowsItsKindsEffectsOnTheUnitsSoldierWhileItRuns) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CArmyBattleData* data = EnterSampleMissionScene(*field);
    ASSERT_NE(data, nullptr);
    vesk::ARMY_BTL_UNIT& playerUnit = data->unitTable.units[0];
    playerUnit.handle = vesk::ArmySlotHandle::Make(1, 0).value;
    ASSERT_TRUE(StartMissionFight(*data, playerUnit.handle));

    // The player's unit with a soldier shown by a figure whose model is there.
    playerUnit.sideFlags = 0x02;
    playerUnit.attack = 30.0f;
    playerUnit.statusRecord = vesk::CreateUnitStatus(data->statuses, playerUnit.handle);
    ASSERT_NE(playerUnit.statusRecord, 0u);
    vesk::ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[40];
    soldier.handle = vesk::ArmySlotHandle::Make(1, 40).value;
    soldier.unit = playerUnit.handle;
    soldier.flags = 0x02;
    playerUnit.soldiers[0] = soldier.handle;
    vesk::ARMY_CHARA_CREATE_INFO figureInfo;
    figureInfo.flags = 0x02;
    figureInfo.owner = soldier.handle;
    figureInfo.userValue = soldier.handle;
    vesk::ARMY_BTL_CHARA* figure = vesk::FindArmyChara(*data, vesk::CreateArmyChara(*data, nullptr, figureInfo));
    ASSERT_NE(figure, nullptr);
    figure->buildRequested = 1;
    figure->modelPending = figure->modelLoading = figure->actionLoading = 0;
    vesk::CModelController* models = vesk::GetModelController();
    ASSERT_NE(models, nullptr);
    vesk::MDL_CREATE_INFO modelInfo;
    modelInfo.name = "frames_army_status_figure";
    modelInfo.path = "#/chr/sample/sample.q7sk";
    modelInfo.loadKind = 1;
    modelInfo.memoryArea = 16;
    const vesk::MDL_HANDLE model = *models->AddModel(modelInfo);
    ASSERT_TRUE(RunUntil([&] { return models->GetModelObject(model) != nullptr; }, "the figure's model"));
    vesk::MapObject* figureObject = vesk::GetMapObjectManager()->FindMapObjectByHandle(figure->objHandle);
    ASSERT_NE(figureObject, nullptr);
    figureObject->model = model;
    soldier.chara = figure->handle;
    figure->visible = figure->loaded = 1;
    figure->leaving = 0;

    // The status from the sample table; its two effects made as objects, counted apart.
    ObjectMakingEffects loops("frames_army_status_loop", varo::GetEffectController(), "ea_army_attack_up_loop"_h);
    ObjectMakingEffects starts("frames_army_status_start", &loops, "ea_army_attack_up_start"_h);
    EffectControllerScope effectScope(&starts);
    vesk::ARMY_UNIT_STATUS_REQUEST request;
    request.statusId = "army_sample_attack_up"_h;
    ASSERT_TRUE(vesk::AddUnitStatus(data->statuses, playerUnit.statusRecord, request));
    const vesk::ARMY_BTL_UNIT_STATUS* record = vesk::GetUnitStatus(data->statuses, playerUnit.statusRecord);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(RunUntil([&] { return loops.made > 0; }, "the status's loop effect"));
    EXPECT_EQ(starts.made, 1);
    EXPECT_EQ(record->effectKind, vesk::kArmyStatusAttackUp);
    EXPECT_EQ(record->effects[0], loops.lastObject->GetSearchHandle());
    EXPECT_EQ(vesk::GetStatusTotal(data->statuses, playerUnit.statusRecord, vesk::kArmyStatusAttackUp), 20.0f);
    Frames(3);
    EXPECT_EQ(starts.made, 1);  // started once
    EXPECT_EQ(loops.made, 1);  // and kept, not made again
    // Ended, the kind is gone from the unit and its loop effect with it.
    vesk::EndStatusById(data->statuses, playerUnit.statusRecord, request.statusId);
    ASSERT_TRUE(RunUntil([&] { return record->effectKind == -1; }, "the status's end"));
    Frames(1);
    EXPECT_EQ(record->effects[0], 0u);
    EXPECT_EQ(loops.made, 1);

    // The program as it was: the soldier and its figure gone, no player unit, the battle over.
    vesk::ReleaseArmySoldier(*data, soldier);
    vesk::ReleaseArmyChara(*data, *figure);
    vesk::ClearUnitStatus(data->statuses, *vesk::GetUnitStatus(data->statuses, playerUnit.statusRecord));
    ASSERT_TRUE(LeaveSampleMissionFight(*field, *data, playerUnit));
}

}  // namespace
}  // namespace varo::test

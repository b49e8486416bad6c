// The army gimmicks over the program's frames: in the fight an ally base earns the army military
// force, the presence bytes follow it, a finished gimmick's slot is released and an armed oar fires
// its command at its target; the battle's end clears the table. And the sample cannon's model
// plays its easy actions: the base action's motion once it stands, a command's action over it.
#include <gtest/gtest.h>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "game/army/army_battle_manager.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/data/army/army_cmd_data.h"
#include "game/army/army_scene_host.h"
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

class ArmyGimmickFrames : public ProgramFrames {
public:
    ArmyGimmickFrames() : ProgramFrames(ProgramRest::kField) {}
};

TEST_F(ArmyGimmickFrames, AnAllyBaseEarnsMilitaryForceAndAFinishedGimmickLeavesItsSlot) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CArmyBattleData* data = EnterSampleMissionFight(*field);
    ASSERT_NE(data, nullptr);

    // An ally base whose income timer is due, and an enemy cannon whose destruction has finished.
    vesk::ARMY_BTL_GIMMICK_AREA& area = data->gimmicks;
    vesk::ARMY_BTL_GIMMICK& base = area.records[40];
    base.handle = vesk::ArmyGimmickHandle::Make(0x7001, 40);
    base.id = "frames_base"_h;
    base.kind = vesk::kArmyGimmickBase;
    base.side = vesk::kArmyGimmickSideAlly;
    base.objective = base.active = base.wasActive = 1;
    base.appearTriggerDone = 1;
    base.incomeTimer = 100.0f;
    base.hp = base.maxHp = 100.0f;
    vesk::ARMY_BTL_GIMMICK& cannon = area.records[41];
    cannon.handle = vesk::ArmyGimmickHandle::Make(0x7002, 41);
    cannon.kind = vesk::kArmyGimmickCannon;
    cannon.side = vesk::kArmyGimmickSideEnemy;
    cannon.appearTriggerDone = 1;
    cannon.destructionDone = 1;
    area.highWater = 42;
    data->m_militaryForceCap = data->m_militaryForce + 100.0f;
    const float forceBefore = data->m_militaryForce;
    ObjectMakingEffects income("army_income", GetEffectController(), "ea01500"_h);
    IEffectController* program = SetEffectController(&income);
    Frames(2);
    SetEffectController(program);
    EXPECT_EQ(data->m_militaryForce, forceBefore + 10.0f);
    EXPECT_EQ(income.made, 1);  // the income's effect at the base
    for (CObject* effect : income.objects) effect->RequestDelete();
    EXPECT_EQ(data->gimmickSummary[1], 1);
    EXPECT_EQ(vesk::GetArmyGimmick(area, cannon.handle), nullptr);
    EXPECT_EQ(area.highWater, 41u);

    // An enemy oar holding an ally wall as its target fires its command from the frame.
    static vesk::ArmyCmdRecord shot{};
    shot.cmdId = "frames_oar_shot"_h;
    shot.values.v21 = 100.0f;  // recast time
    shot.values.v24 = 50.0f;  // a long prepare keeps the command running
    vesk::ARMY_BTL_GIMMICK& wall = area.records[43];
    wall.handle = vesk::ArmyGimmickHandle::Make(0x7004, 43);
    wall.kind = vesk::kArmyGimmickWall;
    wall.side = vesk::kArmyGimmickSideAlly;
    wall.appearTriggerDone = 1;
    wall.hp = wall.maxHp = 100.0f;
    vesk::ARMY_BTL_GIMMICK& oar = area.records[42];
    oar.handle = vesk::ArmyGimmickHandle::Make(0x7003, 42);
    oar.kind = vesk::kArmyGimmickOar;
    oar.side = vesk::kArmyGimmickSideEnemy;
    oar.active = oar.wasActive = 1;
    oar.appearTriggerDone = 1;
    oar.hp = oar.maxHp = 100.0f;
    oar.cmdId = shot.cmdId;
    oar.cmd = &shot;
    oar.targets[0] = vesk::ARMY_BTL_TARGET{wall.handle, 3, 8};
    area.highWater = 44;
    Frames(1);
    ASSERT_TRUE(vesk::IsArmyCmdRunning(data->cmdPool, oar.cmdObject));
    const vesk::ARMY_BTL_CMD* fired = vesk::ArmyCmdSlot(data->cmdPool, oar.cmdObject);
    EXPECT_EQ(fired->source.handle, oar.handle);
    EXPECT_EQ(fired->target.handle, wall.handle);
    EXPECT_GT(oar.recastTimer, 99.0f);

    // The program as it was: no player unit, the battle lost and over, the table cleared.
    EXPECT_TRUE(LeaveSampleMissionFight(*field, *data, data->unitTable.units[0]));
}

// The sample data's cannon ("sample_army_cannon", shown by the sample figure) made in the fight:
// its object is built over the frames, its action player plays the base action ("idle", looping)
// on the model through the gimmick's play callback, and the query callback reads it back; a
// command's action ("gimmick_fire": the wave, once) plays over it until its motion ends; its side
// motion loops on its own track and follows a change of side.
TEST_F(ArmyGimmickFrames, TheSampleCannonsModelPlaysItsBaseActionACommandsActionAndItsSide) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CArmyBattleData* data = EnterSampleMissionFight(*field);
    ASSERT_NE(data, nullptr);

    vesk::ARMY_BTL_GIMMICK_AREA& area = data->gimmicks;
    vesk::ARMY_BTL_GIMMICK_SETUP setup;
    setup.id = "frames_cannon"_h;
    setup.defId = "sample_army_cannon"_h;
    setup.position = TVector3(0.0f, 0.0f, 30.0f);
    setup.side = vesk::kArmyGimmickSideEnemy;
    setup.active = 1;
    const uint32_t handle = vesk::CreateArmyGimmick(*data, setup);
    ASSERT_NE(handle, 0u);
    auto cannon = [&] { return vesk::GetArmyGimmick(area, handle); };
    ASSERT_TRUE(RunUntil([&] { return cannon() != nullptr && cannon()->loading == 0; }, "the cannon's model built"));
    CObject* model = vesk::GetArmyGimmickModel(*cannon());
    ASSERT_NE(model, nullptr);
    gmdCAnimation* animation = FindAnimation(model);
    ASSERT_TRUE(animation != nullptr && animation->GetPlayer() != nullptr);
    auto playing = [&]() -> const gmdCObjPlayAnime::PLAY_MANAGE_INFO* {
        const vesk::ARMY_BTL_GIMMICK* g = cannon();
        return g != nullptr && g->motionPlay != 0 ? animation->GetPlayer()->GetEntry(g->motionPlay) : nullptr;
    };
    auto motion = [&] { return playing() != nullptr ? playing()->m_motionHash : 0u; };
    ASSERT_TRUE(RunUntil([&] { return motion() == "idle"_h; }, "the base action's motion on the cannon"));
    EXPECT_EQ(playing()->m_playFlags & 0x10u, 0u);  // the base action loops
    const float before = playing()->m_frame;
    Frames(5);
    EXPECT_NE(playing()->m_frame, before);  // and runs on the model's frames

    const uint32_t fire = vesk::PlayGimmickEaAct(area, handle, vesk::ARMY_GIMMICK_ACT{"gimmick_fire"_h, 0.0f, 0});
    ASSERT_NE(fire, 0u);
    ASSERT_TRUE(RunUntil([&] { return motion() == "wave"_h; }, "the command's action on the cannon"));
    EXPECT_NE(playing()->m_playFlags & 0x10u, 0u);  // once
    EXPECT_TRUE(vesk::IsGimmickEaActPlaying(area, handle, fire));
    ASSERT_TRUE(RunUntil([&] { return !vesk::IsGimmickEaActPlaying(area, handle, fire); }, "the command's action ended"));

    // Its side loops on a track of its own beside the actions: the enemy's from the build, the
    // ally's once it changes side, the action's entry left as it was.
    auto sideMotion = [&] {
        uint32_t entry = 0;
        gmdCObjPlayAnime* player = animation->GetPlayer();
        const gmdCObjPlayAnime::PLAY_MANAGE_INFO* side =
            FindMotionPlayEntry(player, &entry, 1, 0) != 0 ? player->GetEntry(entry) : nullptr;
        return side != nullptr ? side->m_motionHash : 0u;
    };
    EXPECT_EQ(sideMotion(), "状態敵1L"_h);
    const uint32_t actionPlay = cannon()->motionPlay;
    const uint32_t actionMotion = motion();
    vesk::TurnArmyGimmickSide(*data, *cannon());
    EXPECT_EQ(cannon()->side, vesk::kArmyGimmickSideAlly);
    EXPECT_EQ(sideMotion(), "状態味方1L"_h);
    EXPECT_EQ(cannon()->motionPlay, actionPlay);
    EXPECT_EQ(motion(), actionMotion);
    Frames(2);
    EXPECT_EQ(sideMotion(), "状態味方1L"_h);

    // The program as it was: the cannon gone, no player unit, the battle lost and over.
    vesk::ReleaseArmyGimmick(area, *cannon());
    EXPECT_TRUE(LeaveSampleMissionFight(*field, *data, data->unitTable.units[0]));
}

}  // namespace
}  // namespace varo::test

// The battle AI over the program's frames, on a field resting in free movement: enemies the
// generator brings in get their bodies and act on what their AI chooses.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_ai_records.h"
#include "game/battle/btl_cmd_list.h"
#include "game/battle/enemy_generate_manager.h"
#include "game/world/game_world.h"
#include "game/world/map_object.h"
#include "game/world/map_object_manager.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class BattleAiFrames : public test::ProgramFrames {
protected:
    BattleAiFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

// An enemy the generator's own frame spawns for a plain field slot (not an extra, not ignoring
// the group's state) gets its model without anyone asking, and a command its AI is given starts.
TEST_F(BattleAiFrames, AnEnemyThePlainSpawnBringsInGetsItsBodyAndItsCommandStarts) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(generator, nullptr);
    vesk::GENERATE_GROUP_INFO* group = generator->AddGenerateGroup("frames_plain_group"_h, vesk::kGenerateGroupField);
    ASSERT_NE(group, nullptr);
    group->quota = 1;
    group->maxAlive = 1;
    vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara("frames_plain_foe"_h, group->id);
    ASSERT_NE(slot, nullptr);
    slot->position[0] = 30.0f;
    slot->charaParamId = "para_test_hero"_h;
    slot->charaBaseId = 201;  // the sample slime's body
    slot->level = 1;
    slot->state = vesk::kGenerateReady;
    for (int i = 0; i < 10 && generator->FindChara("frames_plain_foe"_h)->state != vesk::kGenerateSpawned; ++i) Frames(1);
    slot = generator->FindChara("frames_plain_foe"_h);
    ASSERT_EQ(slot->state, vesk::kGenerateSpawned);
    ASSERT_EQ(slot->extra, 0);
    vesk::MapObject* body = world->GetMapObjects().FindMapObjectByHandle(slot->fieldObject);
    ASSERT_NE(body, nullptr);
    for (int i = 0; i < 600 && body->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(body->loadState, vesk::kMapObjectLoadReady);

    const uint32_t foe = slot->battleChara;
    vesk::BtlAiChara* ai = vesk::GetBtlAiManager().GetRecord(foe);
    ASSERT_NE(ai, nullptr);
    ASSERT_TRUE(generator->SetGroupActive(group->id, true));
    vesk::MAP_OBJECT_DESC info;
    info.name = "frames_plain_target";
    const uint32_t targetObject = world->GetMapObjects().CreateMapObject(info);
    world->GetMapObjects().FindMapObjectByHandle(targetObject)->position = TVector3(30.0f, 0.0f, 2.0f);
    const uint32_t target = battle->AddEnemyChara(targetObject, 0);
    ASSERT_NE(target, 0u);
    battle->GetChara(target)->sideFlags = vesk::kBtlSideParty;
    vesk::BtlAiActionRequest request;
    request.action.id = "slime_bump"_h;
    request.action.kind = 1;
    request.action.targetHandle = target;
    request.action.targetKind = vesk::kBtlAiTargetChara;
    request.forced = 1;
    ASSERT_TRUE(ai->ReserveAction(request));
    const vesk::BTL_CMD_INFO* started = nullptr;
    for (int i = 0; i < 30 && started == nullptr; ++i) {
        Frames(1);
        const vesk::BTL_CMD_INFO* cmd = battle->GetCmdInfo(battle->GetChara(foe)->lastCmd);
        if (cmd != nullptr && cmd->cmdId == "slime_bump"_h.value && cmd->state >= vesk::kBtlCmdRunning) started = cmd;
    }
    ASSERT_NE(started, nullptr);
    EXPECT_NE(started->state, vesk::kBtlCmdHeld);

    ASSERT_TRUE(generator->SetGroupActive(group->id, false));
    Frames(2);
    ASSERT_TRUE(generator->RemoveChara("frames_plain_foe"_h));
    battle->DeleteChara(target);
    world->GetMapObjects().DeleteMapObject(targetObject);
    generator->Reset();
    battle->ResetBattleEscape();
}

}  // namespace
}  // namespace varo

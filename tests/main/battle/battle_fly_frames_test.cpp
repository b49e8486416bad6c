// Battle characters that keep off the ground, over the program's frames on a field resting in
// free movement: a flyer takes its flying mode and a height of its air postures once its body has
// its action parameters, a floater loses its gravity once its body has its controller, and a
// walker is left as it is.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/chara_collision.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/record_lookups.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/main/battle/battle_frames.h"
#include "tests/support/peek/game/chara/chara_collision_peek.h"

namespace varo::test {
namespace {

// A temporary enemy of the parameter at (x, 0, 2) and its field object once its model is built
// (null when either fails).
vesk::MapObject* SummonBuilt(vesk::CBattleManager& battle, uint32_t paramId, float x, uint32_t* handle) {
    vesk::BTL_TEMP_CHARA_REQUEST request;
    request.paramId = paramId;
    request.position[0] = x;
    request.position[2] = 2.0f;
    *handle = battle.AddTempChara(request);
    const vesk::BtlCharaWork* chara = battle.GetChara(*handle);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::MapObject* body = chara != nullptr ? world->GetMapObjects().FindMapObjectByHandle(chara->objectHandle) : nullptr;
    if (body == nullptr) return nullptr;
    // Built: the character step done with it, its model's object made and its resources ready (a
    // model no one else shows yet is still loading when its object is made).
    auto built = [&] {
        const vesk::CModelController* models = vesk::GetModelController();
        return body->loadState == vesk::kMapObjectLoadReady && vesk::GetModelObject(body->model) != nullptr &&
               models != nullptr && models->IsModelReady(body->model);
    };
    for (int i = 0; i < 600 && !built(); ++i) ProgramFrames::Frames(1);
    return built() ? body : nullptr;
}

void Dismiss(vesk::CBattleManager& battle, uint32_t handle) {
    const vesk::BtlCharaWork* chara = battle.GetChara(handle);
    const uint32_t object = chara != nullptr ? chara->objectHandle : 0;
    battle.DeleteChara(handle);
    if (object != 0) vesk::GetScnGameWorld()->GetMapObjects().DeleteMapObject(object);
}

}  // namespace

TEST_F(BattleFrames, FlyersTakeTheirHeightAndFloatersLoseTheirGravityOnceTheirBodiesAllowIt) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    const vesk::CHARA_BASE_INFO* flyerBase = vesk::GetCharaBase(204);
    const vesk::CHARA_BASE_INFO* floaterBase = vesk::GetCharaBase(205);
    ASSERT_TRUE(flyerBase != nullptr && floaterBase != nullptr);
    EXPECT_EQ(flyerBase->flyType, vesk::kCharaFlyAtHeight);
    EXPECT_EQ(floaterBase->flyType, vesk::kCharaFlyFloat);
    EXPECT_EQ(vesk::GetCharaBase(201)->flyType, 0);

    // The flyer waits for its action parameters, then takes one of its three heights.
    uint32_t flyer = 0;
    vesk::MapObject* body = SummonBuilt(*battle, "para_sample_flyer"_h, 3.0f, &flyer);
    ASSERT_NE(body, nullptr);
    Frames(2);
    EXPECT_EQ(battle->GetChara(flyer)->flySet, 0);
    vesk::CCharaActParam act;
    body->components.actParam = &act;
    Frames(2);
    EXPECT_EQ(battle->GetChara(flyer)->flySet, 1);
    EXPECT_EQ(act.m_fpMode, static_cast<uint32_t>("FLY_MODE"_h));
    EXPECT_TRUE(act.m_flyHeight == 2.0f || act.m_flyHeight == 2.5f || act.m_flyHeight == 3.0f) << act.m_flyHeight;
    act.m_flyHeight = 9.0f;  // set up once: a later frame leaves the height alone
    Frames(1);
    EXPECT_EQ(act.m_flyHeight, 9.0f);
    body->components.actParam = nullptr;
    Dismiss(*battle, flyer);

    // A walker is done at once and keeps its mode and gravity.
    uint32_t walker = 0;
    body = SummonBuilt(*battle, "para_enemy_slime"_h, 4.0f, &walker);
    ASSERT_NE(body, nullptr);
    vesk::CCharaActParam walkerAct;
    body->components.actParam = &walkerAct;
    Frames(2);
    EXPECT_EQ(battle->GetChara(walker)->flySet, 1);
    EXPECT_EQ(walkerAct.m_fpMode, 0u);
    if (body->components.collision != nullptr) EXPECT_TRUE(body->components.collision->IsGravityOn());
    body->components.actParam = nullptr;
    Dismiss(*battle, walker);

    // The floater's controller has its gravity switched off.
    uint32_t floater = 0;
    body = SummonBuilt(*battle, "para_sample_floater"_h, 5.0f, &floater);
    ASSERT_NE(body, nullptr);
    Frames(2);
    ASSERT_NE(body->components.collision, nullptr);
    EXPECT_EQ(battle->GetChara(floater)->flySet, 1);
    EXPECT_FALSE(body->components.collision->IsGravityOn());
    EXPECT_EQ(vesk::CharaCollisionPeek::GetGravityScale(*body->components.collision), 0.0f);
    Dismiss(*battle, floater);
    Frames(1);
}

}  // namespace varo::test

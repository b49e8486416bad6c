// The bullet callback operations: installed behind their names, they answer true for a null bullet
// and false for short arguments; an effect played at the bullet or at the hit point, scaled and
// turned as the bullet; the end motion chosen by the kind of end; a command effect of an unknown
// id starts nothing; and a bullet definition's named callbacks resolve through the list.
#include "game/battle/commands/cmd_callbacks.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/param_value.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/hits/btl_hit_info.h"
#include "tests/support/object_effects.h"
#include "game/collision/col_info.h"
#include "game/battle/bullets/cmd_bullet.h"
#include "game/battle/command_hooks.h"
#include "game/data/battle/cmd_eff_config.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/object_effects.h"

namespace vesk {
namespace {

using varo::operator""_h;

class CmdCallbackTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ObjectSystemTest::SetUp();
        previous = varo::SetEffectController(&effects);
    }
    void TearDown() override {
        varo::SetEffectController(previous);
        ObjectSystemTest::TearDown();
    }
    // Calls the named callback as a bullet does: A {shooter, target}, B the given values, C the
    // wall flag, and D the hit point when given.
    bool Call(uint32_t name, varo::CObject* bullet, std::initializer_list<varo::ParamValue> own, int32_t wall,
              const float* hit = nullptr) {
        varo::ParamValue a[2] = {varo::ParamValue::UInt(0), varo::ParamValue::UInt(0)};
        varo::ParamValue b[4] = {};
        uint32_t n = 0;
        for (const varo::ParamValue& v : own) b[n++] = v;
        varo::ParamValue lists[4] = {varo::ParamValue::Values(a, 2), varo::ParamValue::Values(b, 4),
                                     varo::ParamValue::Int(wall),
                                     hit != nullptr ? varo::ParamValue::Array32(varo::kParamFloat, hit, 3)
                                                    : varo::ParamValue{}};
        varo::ParamValue* args[4] = {&lists[0], &lists[1], &lists[2], &lists[3]};
        const CommandHookFn callback = FindCmdCallback(name);
        EXPECT_NE(callback, nullptr);
        return callback != nullptr && callback(bullet, args, hit != nullptr ? 4u : 3u);
    }
    // A bullet's object with an effect component.
    varo::CObject* Bullet() {
        varo::CObject* object = Make("callback_bullet");
        object->FindProperty("CEffectObjComponent"_h, true);
        return object;
    }

    varo::test::ObjectMakingEffects effects{"callback_effect"};
    varo::IEffectController* previous = nullptr;
};

TEST_F(CmdCallbackTest, TheInstalledCallbacksAnswerTrueForNoBulletAndFalseForShortArguments) {
    const uint32_t installed[] = {"CB_EffectCreate"_h,          "CB_ChangeOutMotHit"_h,
                                  "CB_CommandCreate"_h,         "CB_CommandCreate_AddScale"_h,
                                  "CB_CommandAndEffectCreate"_h, "CB_ReflectCommand"_h,
                                  "CB_CreateFieldsFunya"_h,     "FireBallEnd"_h};
    varo::CObject* bullet = Bullet();
    for (const uint32_t name : installed) {
        const CommandHookFn callback = FindCmdCallback(name);
        ASSERT_NE(callback, nullptr);
        EXPECT_TRUE(callback(nullptr, nullptr, 0)) << name;
        if (name != "FireBallEnd"_h && name != "CB_CreateFieldsFunya"_h) EXPECT_FALSE(callback(bullet, nullptr, 1)) << name;
    }
    EXPECT_FALSE(FindCmdCallback("CB_ChangeOutMotHit"_h)(bullet, nullptr, 2));  // it needs three
    EXPECT_FALSE(FindCmdCallback("CB_CreateFieldsFunya"_h)(bullet, nullptr, 0));  // it needs one
    EXPECT_TRUE(FindCmdCallback("CB_StealEnd"_h)(nullptr, nullptr, 0));
    EXPECT_FALSE(FindCmdCallback("CB_StealEnd"_h)(bullet, nullptr, 0));  // no field world, no battle
    EXPECT_EQ(effects.made, 0);
}

// At the bullet, or at the hit point when the call gives one (a struck event's arguments are no
// point); scaled as the bullet, and turned as it only when B[1] asks.
TEST_F(CmdCallbackTest, AnEffectCallbackPlaysAtTheBulletOrItsHitPointScaledAndTurnedAsIt) {
    varo::CObject* bullet = Bullet();
    bullet->SetLocalPos(varo::TVector3(1.0f, 2.0f, 3.0f));
    bullet->SetLocalScale(varo::TVector3(2.0f, 2.0f, 2.0f));
    bullet->SetLocalRot(varo::TVector4(0.0f, 0.5f, 0.0f, 10.0f));
    const float hit[3] = {7.0f, 8.0f, 9.0f};
    struct Case {
        int32_t copyRotation;
        const float* hit;
        float x;
    };
    const Case cases[] = {{1, nullptr, 1.0f}, {0, hit, 7.0f}};
    for (const Case& c : cases) {
        EXPECT_TRUE(Call("CB_EffectCreate"_h, bullet,
                         {varo::ParamValue::UInt("spark"_h), varo::ParamValue::Int(c.copyRotation)}, 0, c.hit));
        ASSERT_NE(effects.lastObject, nullptr);
        EXPECT_EQ(effects.lastEffect, "spark"_h);
        EXPECT_FLOAT_EQ(effects.lastObject->GetLocalPos().x, c.x);
        EXPECT_FLOAT_EQ(effects.lastObject->GetLocalScale().y, 2.0f);
        EXPECT_FLOAT_EQ(effects.lastObject->GetLocalRot().y, c.copyRotation != 0 ? 0.5f : 0.0f);
    }
    EXPECT_EQ(effects.made, 2);

    // The effect-hit slot's fourth list is the struck event's arguments, not a point.
    varo::ParamValue a[2] = {varo::ParamValue::UInt(0), varo::ParamValue::UInt(0)};
    varo::ParamValue b[4] = {varo::ParamValue::UInt("spark"_h), varo::ParamValue::Int(0), varo::ParamValue{},
                             varo::ParamValue{}};
    int event = 0;
    varo::ParamValue lists[4] = {varo::ParamValue::Values(a, 2), varo::ParamValue::Values(b, 4),
                                 varo::ParamValue::Int(0), varo::ParamValue::Pointer(&event)};
    lists[3].m_count = 3;
    varo::ParamValue* args[4] = {&lists[0], &lists[1], &lists[2], &lists[3]};
    EXPECT_TRUE(FindCmdCallback("CB_EffectCreate"_h)(bullet, args, 4));
    EXPECT_FLOAT_EQ(effects.lastObject->GetLocalPos().x, 1.0f);
}

// The end motion: B[0] after a wall or floor hit when it names one, else B[1]; nothing named
// leaves it. A bullet without an effect component answers false.
TEST_F(CmdCallbackTest, TheEndMotionCallbackPicksTheMotionByTheKindOfEnd) {
    struct Case {
        int32_t wall;
        uint32_t wallMotion, otherMotion;
        uint32_t want;
    };
    const Case cases[] = {{1, "crash"_h, "fade"_h, "crash"_h},
                          {0, "crash"_h, "fade"_h, "fade"_h},
                          {1, 0, "fade"_h, "fade"_h},
                          {0, "crash"_h, 0, "keep"_h}};
    for (const Case& c : cases) {
        varo::CObject* bullet = Bullet();
        varo::CEffectObjComponent* effect = varo::FindEffectObjComponent(bullet);
        ASSERT_NE(effect, nullptr);
        effect->SetStage(2, "keep"_h, 2);
        EXPECT_TRUE(Call("CB_ChangeOutMotHit"_h, bullet,
                         {varo::ParamValue::UInt(c.wallMotion), varo::ParamValue::UInt(c.otherMotion)}, c.wall));
        EXPECT_EQ(effect->GetStage(2).motionHash, c.want);
    }
    EXPECT_FALSE(Call("CB_ChangeOutMotHit"_h, Make("no_effect"), {varo::ParamValue::UInt("crash"_h)}, 1));
}

// A command effect id no table knows starts nothing and is not a failure.
TEST_F(CmdCallbackTest, ACommandEffectOfAnUnknownIdStartsNothing) {
    varo::CObject* bullet = Bullet();
    EXPECT_TRUE(Call("CB_CommandCreate"_h, bullet, {varo::ParamValue::UInt("no_such_effect"_h)}, 0));
    CMD_CALLBACK_SPAWN spawn;
    spawn.cmdEffId = "no_such_effect"_h;
    spawn.bullet = bullet;
    EXPECT_TRUE(SpawnCmdFromCallback(spawn));
    EXPECT_EQ(effects.made, 0);
}

// A definition's callback names are looked up in the list: a known name gives its callback, an
// unknown one none (the bullet then ends without a call), and an empty one keeps the kind's own.
TEST_F(CmdCallbackTest, ABulletDefinitionsCallbackNamesResolveThroughTheList) {
    CmdEffBulletInfo def{};
    def.value3 = static_cast<int32_t>("callback_bullet_eff"_h);
    def.value8 = static_cast<int32_t>("Bomb"_h);
    def.floats9to16[0] = 1.0f;
    def.callback1.id = "CB_EffectCreate"_h;
    def.callback2.id = "CB_NobodyRegisteredThis"_h;
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    param.bulletDef = &def;
    CCmdBulletComponent* bullet = CreateCmdBullet(param);
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->m_callbacks[1].handler, FindCmdCallback("CB_EffectCreate"_h));
    EXPECT_EQ(bullet->m_callbacks[2].handler, nullptr);
    EXPECT_EQ(bullet->m_callbacks[0].handler, nullptr);
}

// The callbacks that reach into a battle (its command list, command objects and hits).
class CmdCallbackBattleTest : public varo::test::ObjectPhysicsFixture {};

// The move-point callback: the first command object made for the bullet names the command that
// moves to the bullet's place; without one nothing moves.
TEST_F(CmdCallbackBattleTest, TheMovePointCallbackMovesTheBulletsCommandToItsPlace) {
    auto manager = std::make_unique<CBattleManager>();
    ASSERT_TRUE(manager->CreateLists(7));
    CBattleManager* previous = SetBattleManager(manager.get());
    constexpr uint32_t kCmd = 0x7C000005u;
    BTL_CMD_INFO& cmd = manager->m_cmds[5];
    cmd = BTL_CMD_INFO{};
    cmd.handle = kCmd;
    cmd.state = kBtlCmdRunning;
    ASSERT_EQ(manager->GetCmdInfo(kCmd), &cmd);
    BTL_CMD_OBJ_REQ request;
    InitBtlCmdObjReq(request);
    request.key = "move_point_obj"_h;
    request.cmdHandle = kCmd;
    request.shapes[0].kind = kColSphere;
    request.shapes[0].size[0] = 1.0f;
    request.shapeCount = 1;
    BTL_CMD_OBJ* object = SpawnBtlCmdObj(*manager, request);
    ASSERT_NE(object, nullptr);

    varo::CObject* bullet = varo::CreateObjectInArea<varo::CObject>(7, "move_point_bullet", nullptr, 0);
    bullet->SetLocalPos(varo::TVector3(4.0f, 1.0f, -2.0f));
    CBattleCmdEffParam* param = FindOrAddCmdEffParam(bullet);
    ASSERT_NE(param, nullptr);
    param->m_cmdHandle = kCmd;
    varo::ParamValue a[2] = {varo::ParamValue::UInt(0), varo::ParamValue::UInt(0)};
    varo::ParamValue b[4] = {varo::ParamValue::UInt("no_such_effect"_h), varo::ParamValue::UInt(0),
                             varo::ParamValue::UInt(0), varo::ParamValue::UInt(0)};
    varo::ParamValue lists[3] = {varo::ParamValue::Values(a, 2), varo::ParamValue::Values(b, 4),
                                 varo::ParamValue::Int(0)};
    varo::ParamValue* args[3] = {&lists[0], &lists[1], &lists[2]};
    const CommandHookFn callback = FindCmdCallback("CB_CommandCreateMovePointSet"_h);
    ASSERT_NE(callback, nullptr);

    ASSERT_TRUE(callback(bullet, args, 3));  // no command object yet
    EXPECT_EQ(cmd.movePointSet, 0);
    param->m_eventObjs[1] = object->handle;  // the first that is set counts
    ASSERT_TRUE(callback(bullet, args, 3));
    EXPECT_EQ(cmd.movePointSet, 1);
    EXPECT_FLOAT_EQ(cmd.movePoint[0], 4.0f);
    EXPECT_FLOAT_EQ(cmd.movePoint[2], -2.0f);
    SetBattleManager(previous);
}

// The self-hit callback: a shooter that is a battle character takes a hit of B[0] from itself and
// the effect is B[1]; any other shooter gets no hit and the effect is B[0].
TEST_F(CmdCallbackBattleTest, TheSelfHitCallbackHitsABattleShooterAndPlaysItsEffect) {
    auto manager = std::make_unique<CBattleManager>();
    ASSERT_TRUE(manager->CreateLists(7));
    CBattleManager* previous = SetBattleManager(manager.get());
    varo::test::ObjectMakingEffects effects{"self_hit_effect"};
    varo::IEffectController* previousEffects = varo::SetEffectController(&effects);
    constexpr uint32_t kShooterObject = 0x00040009u;
    const uint32_t shooter = manager->AddEnemyChara(kShooterObject, 0);
    ASSERT_NE(shooter, 0u);
    varo::CObject* bullet = varo::CreateObjectInArea<varo::CObject>(7, "self_hit_bullet", nullptr, 0);
    bullet->SetLocalScale(varo::TVector3(3.0f, 3.0f, 3.0f));
    const CommandHookFn callback = FindCmdCallback("CB_CommandCreateTrgOwn"_h);
    ASSERT_NE(callback, nullptr);
    struct Case {
        uint32_t shooterObject;
        uint32_t hits;
        uint32_t effect;
    };
    const Case cases[] = {{kShooterObject, 1, "own_effect"_h}, {0x00050001u, 0, "self_cmd"_h}};
    for (const Case& c : cases) {
        manager->m_hitManager.m_exeList.Clear();
        varo::ParamValue a[2] = {varo::ParamValue::UInt(c.shooterObject), varo::ParamValue::UInt(0)};
        varo::ParamValue b[4] = {varo::ParamValue::UInt("self_cmd"_h), varo::ParamValue::UInt("own_effect"_h),
                                 varo::ParamValue::UInt(0), varo::ParamValue::UInt(0)};
        varo::ParamValue lists[3] = {varo::ParamValue::Values(a, 2), varo::ParamValue::Values(b, 4),
                                     varo::ParamValue::Int(0)};
        varo::ParamValue* args[3] = {&lists[0], &lists[1], &lists[2]};
        ASSERT_TRUE(callback(bullet, args, 3));
        EXPECT_EQ(manager->m_hitManager.m_exeList.GetCount(), c.hits);
        for (const BTL_HIT_INFO_EXE& hit : manager->m_hitManager.m_exeList) {
            EXPECT_EQ(hit.attacker, shooter);
            EXPECT_EQ(hit.targetId, shooter);
        }
        EXPECT_EQ(effects.lastEffect, c.effect);
        ASSERT_NE(effects.lastObject, nullptr);
        EXPECT_FLOAT_EQ(effects.lastObject->GetLocalScale().x, 3.0f);
    }
    varo::SetEffectController(previousEffects);
    SetBattleManager(previous);
}

}  // namespace
}  // namespace vesk

// Command bullets: the flight arithmetic, the end rules and their callbacks, the facing, and
// creation from a definition through the effect controller.
#include "game/battle/bullets/cmd_bullet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/physics/physx_scene_ops.h"
#include "engine/runtime/frame_clock.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/bullets/cmd_bullet_arc.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/battle/bullets/cmd_eff_instance.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/chara/chara_param.h"
#include "game/battle/commands/cmd_obj_hited_property.h"
#include "game/collision/col_collection.h"
#include "game/collision/col_info.h"
#include "game/data/battle/cmd_eff_config.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/engine/physics/object_physics_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

struct CallbackLog {
    int calls = 0;
    uint32_t count = 0;
    int32_t intArg = -1;
    float pos[3] = {};
};
CallbackLog g_hitLog;
CallbackLog g_timeLog;
CallbackLog g_effLog;

bool Note(CallbackLog& log, varo::ParamValue** args, uint32_t count) {
    ++log.calls;
    log.count = count;
    log.intArg = args[2]->GetInt();
    if (count == 4 && args[3]->m_type == varo::kParamFloat) {
        for (uint32_t i = 0; i < 3; ++i) log.pos[i] = args[3]->GetFloat(i);
    }
    return true;
}
bool OnHitCb(varo::CObject*, varo::ParamValue** args, uint32_t count) {
    return Note(g_hitLog, args, count);
}
bool OnTimeCb(varo::CObject*, varo::ParamValue** args, uint32_t count) {
    return Note(g_timeLog, args, count);
}
bool OnEffCb(varo::CObject*, varo::ParamValue** args, uint32_t count) {
    return Note(g_effLog, args, count);
}

class CmdBulletTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ObjectSystemTest::SetUp();
        g_hitLog = g_timeLog = g_effLog = CallbackLog{};
    }
    CCmdBulletShotComponent* MakeShot(const char* name) {
        varo::CObject* object = Make(name);
        CCmdBulletShotComponent* shot = AddCmdBulletShotComponent(object);
        EXPECT_NE(shot, nullptr);
        if (shot != nullptr) {
            shot->m_callbacks[0].handler = &OnHitCb;
            shot->m_callbacks[1].handler = &OnTimeCb;
            shot->m_callbacks[2].handler = &OnEffCb;
        }
        return shot;
    }
};

// Speed grows by the acceleration up to the cap; the distance is the exact integral while under
// the cap and the capped speed times dt once over it.
TEST_F(CmdBulletTest, AShotMovesByItsSpeedAccelerationAndCap) {
    struct Case {
        float speed, accel, maxSpeed, delay, dt;
        float wantSpeed, wantZ;
    };
    const Case cases[] = {
        {9.0f, 4.0f, 10.0f, 0.0f, 0.5f, 10.0f, 5.0f},  // capped
        {2.0f, 4.0f, 10.0f, 0.0f, 0.5f, 4.0f, 1.5f},  // 2*0.5 + 0.5*4*0.25
        {3.0f, 0.0f, 3.0f, 0.0f, 1.0f, 3.0f, 3.0f},  // at the cap, not over it
        {3.0f, 0.0f, 3.0f, 0.5f, 0.25f, 3.0f, 0.0f},  // still waiting out its delay
    };
    for (const Case& c : cases) {
        CCmdBulletShotComponent* shot = MakeShot("shot");
        ASSERT_NE(shot, nullptr);
        shot->m_speed = c.speed;
        shot->m_accel = c.accel;
        shot->m_maxSpeed = c.maxSpeed;
        shot->m_delay = c.delay;
        shot->m_lifeTime = 10.0f;
        shot->Step(c.dt);
        EXPECT_FLOAT_EQ(shot->m_speed, c.wantSpeed) << c.speed << " " << c.accel;
        EXPECT_FLOAT_EQ(shot->GetObject()->GetLocalPos().z, c.wantZ) << c.speed << " " << c.accel;
        EXPECT_FLOAT_EQ(shot->m_elapsed, c.dt);
    }
}

TEST_F(CmdBulletTest, ABallisticShotFliesFlatAlongItsDirectionAndFallsByGravity) {
    CCmdBulletShotComponent* shot = MakeShot("arc");
    ASSERT_NE(shot, nullptr);
    shot->SetDirection(varo::TVector4(3.0f, 4.0f, 4.0f, 0.0f));  // its rise is ignored by the arc
    shot->m_speed = shot->m_maxSpeed = 5.0f;
    shot->m_useGravity = true;
    shot->m_gravity = -10.0f;
    shot->m_vSpeed = 5.0f;
    shot->m_lifeTime = 10.0f;
    shot->GetObject()->SetLocalPos(varo::TVector3(1.0f, 0.0f, 0.0f));
    shot->Step(0.5f);
    const varo::TVector3& p = shot->GetObject()->GetLocalPos();
    EXPECT_FLOAT_EQ(p.x, 1.0f + 0.6f * 2.5f);
    EXPECT_FLOAT_EQ(p.z, 0.8f * 2.5f);
    EXPECT_FLOAT_EQ(p.y, 5.0f * 0.5f - 0.5f * 10.0f * 0.25f);
    EXPECT_FLOAT_EQ(shot->m_vSpeed, 0.0f);
}

TEST_F(CmdBulletTest, ALifetimeEndsTheFlightWithOneTimeOutCallback) {
    CCmdBulletShotComponent* none = MakeShot("none");
    ASSERT_NE(none, nullptr);
    none->m_speed = none->m_maxSpeed = 1.0f;
    none->Step(0.25f);  // lifetime 0: out at once, never moved
    EXPECT_EQ(g_timeLog.calls, 1);
    EXPECT_EQ(g_timeLog.count, 3u);
    EXPECT_FLOAT_EQ(none->GetObject()->GetLocalPos().z, 0.0f);
    EXPECT_FALSE(none->m_ended);  // timed out, not ended

    g_timeLog = CallbackLog{};
    CCmdBulletShotComponent* shot = MakeShot("shot");
    ASSERT_NE(shot, nullptr);
    shot->m_speed = shot->m_maxSpeed = 1.0f;
    shot->m_lifeTime = 1.0f;
    for (int i = 0; i < 4; ++i) shot->Step(0.25f);
    EXPECT_EQ(g_timeLog.calls, 0);
    EXPECT_FLOAT_EQ(shot->GetObject()->GetLocalPos().z, 1.0f);
    shot->Step(0.25f);
    shot->Step(0.25f);
    EXPECT_EQ(g_timeLog.calls, 1);
    EXPECT_FLOAT_EQ(shot->GetObject()->GetLocalPos().z, 1.0f);
    // A hit after the time-out still ends it once.
    EXPECT_TRUE(shot->GetObject()->SendEvent("OnHit"_h));
    EXPECT_EQ(g_hitLog.calls, 1);
    EXPECT_EQ(g_hitLog.count, 3u);
}

TEST_F(CmdBulletTest, TheBulletEventsEndItOnceEach) {
    CCmdBulletShotComponent* shot = MakeShot("shot");
    ASSERT_NE(shot, nullptr);
    shot->m_lifeTime = 5.0f;
    varo::CObject* object = shot->GetObject();
    CBattleCmdEffParam* param = FindOrAddCmdEffParam(object);
    ASSERT_NE(param, nullptr);

    // A piercing bullet flies on after a target hit; its time still reaches the hit parameters.
    shot->m_flags = 0x1;
    shot->m_elapsed = 0.75f;
    EXPECT_TRUE(object->SendEvent("OnHit"_h));
    EXPECT_EQ(g_hitLog.calls, 0);
    EXPECT_FALSE(shot->m_ended);
    EXPECT_FLOAT_EQ(param->m_elapsed, 0.75f);

    // Without the flag the hit ends it, passing the contact point.
    shot->m_flags = 0;
    varo::ParamValue point[3] = {varo::ParamValue::Float(1.0f), varo::ParamValue::Float(2.0f),
                                 varo::ParamValue::Float(3.0f)};
    EXPECT_TRUE(object->SendEvent("OnHit"_h, point, 3));
    EXPECT_EQ(g_hitLog.calls, 1);
    EXPECT_EQ(g_hitLog.count, 4u);
    EXPECT_EQ(g_hitLog.intArg, 0);
    EXPECT_FLOAT_EQ(g_hitLog.pos[2], 3.0f);
    EXPECT_TRUE(shot->m_ended);
    EXPECT_TRUE(object->SendEvent("OnHit"_h));  // the slot has fired
    EXPECT_EQ(g_hitLog.calls, 1);
    EXPECT_FALSE(object->SendEvent("OnSomethingElse"_h));

    // A forced end runs no callback; the effect-hit failure runs the time-out at once.
    CCmdBulletShotComponent* other = MakeShot("other");
    ASSERT_NE(other, nullptr);
    other->m_lifeTime = 5.0f;
    EXPECT_TRUE(other->GetObject()->SendEvent("OnEffForceEnd"_h));
    EXPECT_TRUE(other->m_ended);
    EXPECT_EQ(g_timeLog.calls + g_effLog.calls, 0);
    EXPECT_TRUE(other->GetObject()->SendEvent("OnEffHitedFailed"_h));
    EXPECT_EQ(g_timeLog.calls, 1);
    EXPECT_FLOAT_EQ(other->m_elapsed, 5.0f);

    CCmdBulletShotComponent* third = MakeShot("third");
    ASSERT_NE(third, nullptr);
    int block = 7;
    EXPECT_TRUE(third->GetObject()->SendEvent("OnEffHited"_h, &block, 1));
    EXPECT_TRUE(third->GetObject()->SendEvent("OnEffHited"_h, &block, 1));
    EXPECT_EQ(g_effLog.calls, 1);
    EXPECT_EQ(g_effLog.count, 4u);
    EXPECT_TRUE(third->m_ended);
}

TEST_F(CmdBulletTest, FacingTurnsForwardOntoTheDirectionExceptStraightBack) {
    CCmdBulletShotComponent* shot = MakeShot("shot");
    ASSERT_NE(shot, nullptr);
    varo::CObject* object = shot->GetObject();
    shot->FaceDir(varo::TVector4(1.0f, 0.0f, 0.0f, 0.0f));
    const varo::TVector4 r = object->GetLocalRot();
    EXPECT_NEAR(r.y, std::sqrt(0.5f), 1e-6f);  // 90 degrees about +Y
    EXPECT_NEAR(r.w, std::sqrt(0.5f), 1e-6f);
    // Straight back has no turning axis: the rotation stays the identity (a known quirk).
    shot->FaceDir(varo::TVector4(0.0f, 0.0f, -1.0f, 0.0f));
    const varo::TVector4 back = object->GetLocalRot();
    EXPECT_FLOAT_EQ(back.w, 1.0f);
    EXPECT_FLOAT_EQ(back.y, 0.0f);
    // A direction a little longer than unit still turns.
    shot->FaceDir(varo::TVector4(0.0f, 0.0f, 0.0f, 0.0f));
    shot->FaceDir(varo::TVector4(0.0f, 1e-4f, 1.0000001f, 0.0f));
    EXPECT_FALSE(std::isnan(object->GetLocalRot().x));
}

// A bullet steps only while its object and the chain up to a root object have the second enable
// and none is pending deletion; both bullet classes report the one bullet component type.
TEST_F(CmdBulletTest, ABulletStepsOnlyWhileItsChainUpToARootIsLive) {
    varo::CObject* parent = Make("bullet_chain_parent");
    ASSERT_NE(parent, nullptr);
    CCmdBulletShotComponent* shot = MakeShot("bullet_chain");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetComponentType(), GetCmdBulletComponentType());
    varo::CObject* object = shot->GetObject();
    object->SetParent(parent);
    ASSERT_EQ(object->GetParent(), parent);
    object->SetFlag(varo::kObjectRoot, false);  // the walk goes on to the parent
    shot->m_lifeTime = 0.0f;  // times out on the first step it takes
    struct Case {
        uint16_t set, clear;  // on the parent
        bool steps;
    };
    const Case cases[] = {
        {0, varo::kObjectRoot, false},  // no root above: never live
        {varo::kObjectRoot | varo::kObjectPendingDelete, 0, false},
        {varo::kObjectRoot, varo::kObjectEnable2, false},
        {varo::kObjectRoot, 0, true},  // last: a timed-out bullet lets its object go
    };
    for (const Case& c : cases) {
        g_timeLog = CallbackLog{};
        shot->m_callbacks[1].fired = 0;
        parent->SetFlag(static_cast<uint16_t>(varo::kObjectRoot | varo::kObjectPendingDelete | varo::kObjectEnable2),
                        false);
        parent->SetFlag(varo::kObjectEnable2, true);
        if (c.set != 0) parent->SetFlag(c.set, true);
        if (c.clear != 0) parent->SetFlag(c.clear, false);
        shot->SetTimes(0.1f, 1.0f);
        shot->UpdatePhase02();
        EXPECT_EQ(g_timeLog.calls, c.steps ? 1 : 0) << c.set << " " << c.clear;
    }
    object->SetParent(nullptr);
}

TEST(CmdBulletHelpers, EffectNameVariantsFloorNormalsAndTurns) {
    struct NameCase {
        const char* name;
        uint8_t variant;
        const char* want;
    };
    const NameCase names[] = {
        {"ew51010", 3, "ew51310"}, {"ew31010", 1, "ew31110"}, {"ew41010", 5, "ew41510"},
        {"ew31010", 0, "ew31010"}, {"ew31010", 6, "ew31010"}, {"other", 3, "other"},
    };
    for (const NameCase& c : names) {
        EXPECT_EQ(GetCmdBulletEffectName(varo::CalcNameHash(c.name), c.variant), varo::CalcNameHash(c.want))
            << c.name << " " << int(c.variant);
    }
    const float deg = 0.017453292f;
    float dot = 0.0f;
    EXPECT_TRUE(IsFloorNormal(&dot, varo::TVector3(std::sin(25.0f * deg) * 0.999f, std::cos(24.99f * deg), 0.0f)));
    EXPECT_FALSE(IsFloorNormal(&dot, varo::TVector3(std::sin(26.0f * deg), std::cos(26.0f * deg), 0.0f)));
    EXPECT_NEAR(dot, std::cos(26.0f * deg), 1e-6f);

    // Turning +Z a quarter towards +X gives +X; parallel directions do not turn.
    const varo::TVector3 turned = RotateDirTowards(varo::TVector3(0, 0, 1), varo::TVector3(1, 0, 0), 90.0f * deg);
    EXPECT_NEAR(turned.x, 1.0f, 1e-6f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-6f);
    const varo::TVector3 same = RotateDirTowards(varo::TVector3(0, 0, 1), varo::TVector3(0, 0, 2), 1.0f);
    EXPECT_FLOAT_EQ(same.z, 1.0f);
}

TEST(CmdBulletHelpers, TheTargetEndPointTakesPartThenObjectThenFixedPoint) {
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    EXPECT_EQ(param.targetPart, -1);
    EXPECT_FLOAT_EQ(param.rotation.w, 10.0f);
    EXPECT_FLOAT_EQ(param.instanceBlend, 1.0f);
    EXPECT_EQ(param.params[0].m_type, varo::kParamNone);
    param.targetChara = 9;
    CMD_BULLET_END_POINT point;
    MakeCmdBulletTargetEndPoint(point, param, nullptr, false);
    EXPECT_EQ(point.charaHandle, 9u);
    EXPECT_EQ(point.mode, kCmdBulletPointChara);
    param.targetPart = 2;
    MakeCmdBulletTargetEndPoint(point, param, nullptr, false);
    EXPECT_EQ(point.mode, kCmdBulletPointCharaPart);
    param.targetObject = 44;
    MakeCmdBulletTargetEndPoint(point, param, nullptr, false);
    EXPECT_EQ(point.mode, kCmdBulletPointObject);
    EXPECT_EQ(point.searchHandle, 44u);
    EXPECT_EQ(point.partId, 2);
    param.useFixedTarget = 1;
    param.fixedTarget = varo::TVector3(1.0f, 2.0f, 3.0f);
    MakeCmdBulletTargetEndPoint(point, param, nullptr, false);
    EXPECT_EQ(point.mode, kCmdBulletPointFixed);
    varo::TVector3 at;
    EXPECT_TRUE(GetCmdBulletEndPointPos(at, point));
    EXPECT_FLOAT_EQ(at.z, 3.0f);
}

// An effect controller that makes a plain object with an effect component for every request.
class BulletEffects final : public varo::IEffectController {
public:
    explicit BulletEffects(varo::test::ObjectSystemTest*) {}
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        ++count;
        lastId = request.effectId;
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, "bullet_eff", nullptr, 0);
        if (object == nullptr) return nullptr;
        object->SetLocalPos(request.position);
        object->SetLocalRot(request.rotation);
        object->SetLocalScale(request.scale);
        lastStartStage = request.startStage;
        auto* effect = static_cast<varo::CEffectObjComponent*>(object->FindProperty("CEffectObjComponent"_h, true));
        last = effect;
        if (failAfterPlay != nullptr) failAfterPlay->SetFailing(true);  // nothing more can be made
        return effect;
    }
    varo::CObject* GetEffectObject(uint32_t handle) override {
        return held != nullptr && handle == heldHandle ? held : nullptr;
    }
    uint32_t count = 0;
    uint32_t lastId = 0;
    uint8_t lastStartStage = 0;
    varo::CEffectObjComponent* last = nullptr;
    varo::test::TestAllocator* failAfterPlay = nullptr;
    varo::CObject* held = nullptr;  // the one effect the controller finds, under heldHandle
    uint32_t heldHandle = 0;
};

// The start comes from the definition's start placement on the shooter (an object-kind entry on
// base selector 1, raised by its offset); the effect scale and the speed scale come from the
// definition's two scale kinds.
TEST_F(CmdBulletTest, CreationPlacesTheStartOnTheShooterAndScalesByTheDefinitionsScaleKinds) {
    CompleteCharaParamClass();
    BulletEffects effects(this);
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    varo::CObject* shooter = Make("placing_shooter");
    shooter->SetLocalPos(varo::TVector3(2.0f, 0.0f, 3.0f));
    shooter->FindProperty("CCharaParam"_h, true);
    CmdEffPosKindItem item{};
    item.anchorKind = kCmdEffPosObject;
    item.offset[1] = 1.0f;
    CmdEffPosKindDef place{};
    place.id = 1;
    place.items.Init(&item, 1);
    CmdEffSclKindItem effectScale{};
    effectScale.scale = 1.5f;
    CmdEffSclKindItem speedScale{};
    speedScale.scale = 2.0f;
    CmdEffSclKindDef scales[2]{};
    scales[0].items.Init(&effectScale, 1);
    scales[1].items.Init(&speedScale, 1);
    CmdEffBulletInfo def{};
    def.value3 = static_cast<int32_t>("placed_shot_eff"_h);
    def.value8 = static_cast<int32_t>("Shot"_h);
    def.floats9to16[0] = 1.0f;
    def.floats9to16[1] = 3.0f;  // speed
    def.flagBits = 0x8;  // no start check: the fixture has no level
    def.startPosKind = &place;
    def.value31 = 1;
    def.sclKinds[0] = &scales[0];
    def.sclKinds[1] = &scales[1];
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    param.bulletDef = &def;
    param.ownObject = shooter->GetSearchHandle();
    param.offset = varo::TVector3(-9.0f, -9.0f, -9.0f);  // a given point the placement does not use
    auto* shot = dynamic_cast<CCmdBulletShotComponent*>(CreateCmdBullet(param));
    ASSERT_NE(shot, nullptr);
    const varo::TVector3 at = shot->GetObject()->GetLocalPos();
    EXPECT_FLOAT_EQ(at.x, 2.0f);
    EXPECT_FLOAT_EQ(at.y, 1.0f);
    EXPECT_FLOAT_EQ(at.z, 3.0f);
    EXPECT_FLOAT_EQ(shot->GetObject()->GetLocalScale().x, 1.5f);
    EXPECT_FLOAT_EQ(shot->m_speed, 6.0f);

    // A given scale overrides both scale kinds; placing at the offset overrides the placement.
    param.useGivenScale = 1;
    param.givenScale = 0.5f;
    param.placeAtOffset = 1;
    shot = dynamic_cast<CCmdBulletShotComponent*>(CreateCmdBullet(param));
    ASSERT_NE(shot, nullptr);
    EXPECT_FLOAT_EQ(shot->GetObject()->GetLocalPos().x, -9.0f);
    EXPECT_FLOAT_EQ(shot->GetObject()->GetLocalScale().x, 0.5f);
    EXPECT_FLOAT_EQ(shot->m_speed, 1.5f);
    varo::SetEffectController(previous);
}

// A shooter's held effect becomes its next bullet: the bullet starts between the held effect's
// place and its own start by the blend, turned and scaled as the held effect and at its second
// motion stage; the held object goes and the instance ends. A held effect that is gone makes no
// bullet.
TEST_F(CmdBulletTest, ABulletTakesOverTheShootersHeldEffect) {
    TermCmdEffectInstances();
    ASSERT_TRUE(GetCmdEffectInstanceManager().Init(7, 0, 7, 4));
    BulletEffects effects(this);
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    constexpr uint32_t kShooter = 0x00030007u;  // a map object that no world holds
    effects.held = Make("held_charge_effect");
    effects.held->SetLocalRot(varo::TVector4(0.0f, 0.5f, 0.0f, 10.0f));
    effects.held->SetLocalScale(varo::TVector3(3.0f, 3.0f, 3.0f));
    effects.heldHandle = 0x77;
    CMD_EFF_INSTANCE_START start;
    start.ownChara = kShooter;
    const uint32_t instance = StartHeldEffectInstance(start, effects.heldHandle);
    ASSERT_NE(instance, 0u);
    CMD_EFF_INSTANCE* record = FindCmdEffectInstance(instance);
    ASSERT_NE(record, nullptr);
    record->position = varo::TVector3(4.0f, 0.0f, 0.0f);
    CmdEffBulletInfo def{};
    def.value3 = static_cast<int32_t>("held_shot_eff"_h);
    def.value8 = static_cast<int32_t>("Shot"_h);
    def.floats9to16[0] = 1.0f;
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    param.bulletDef = &def;
    param.ownChara = kShooter;
    param.offset = varo::TVector3(0.0f, 2.0f, 0.0f);
    param.placeAtOffset = 1;
    param.instanceBlend = 0.25f;
    CCmdBulletComponent* bullet = CreateCmdBullet(param);
    ASSERT_NE(bullet, nullptr);
    const varo::TVector3 at = bullet->GetObject()->GetLocalPos();
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_FLOAT_EQ(at.y, 0.5f);
    EXPECT_FLOAT_EQ(bullet->GetObject()->GetLocalRot().y, 0.5f);
    EXPECT_EQ(effects.lastStartStage, 1u);
    EXPECT_EQ(record->step, kCmdEffInstanceDone);
    // A second bullet in the same frame, while the ended instance is still listed, is a plain one.
    bullet = CreateCmdBullet(param);
    ASSERT_NE(bullet, nullptr);
    EXPECT_FLOAT_EQ(bullet->GetObject()->GetLocalPos().y, 2.0f);

    // A held instance whose effect is gone makes no bullet.
    ClearCmdEffectInstances();
    ASSERT_NE(StartHeldEffectInstance(start, 0x78), 0u);
    const uint32_t played = effects.count;
    EXPECT_EQ(CreateCmdBullet(param), nullptr);
    EXPECT_EQ(effects.count, played);
    varo::SetEffectController(previous);
    TermCmdEffectInstances();
}

// A bullet whose component cannot be made after its effect has played ends that effect rather
// than leave it running with no owner.
TEST_F(CmdBulletTest, ABulletThatCannotBeMadeEndsTheEffectItPlayed) {
    BulletEffects effects(this);
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    CmdEffBulletInfo def{};
    def.value3 = static_cast<int32_t>("orphan_shot_eff"_h);
    def.value8 = static_cast<int32_t>("Shot"_h);
    def.floats9to16[0] = 1.0f;
    def.flagBits = 0x8;
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    param.bulletDef = &def;
    effects.failAfterPlay = &m_alloc;
    EXPECT_EQ(CreateCmdBullet(param), nullptr);
    m_alloc.SetFailing(false);
    ASSERT_EQ(effects.count, 1u);
    ASSERT_NE(effects.last, nullptr);
    EXPECT_TRUE(effects.last->IsStopped());
    varo::SetEffectController(previous);
}

TEST_F(CmdBulletTest, CreationPlaysTheDefinitionsEffectAndSetsTheShotUp) {
    BulletEffects effects(this);
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    CmdEffBulletInfo def{};
    def.id = "frames_bullet"_h;
    def.value3 = static_cast<int32_t>("ew51010"_h);
    def.value8 = static_cast<int32_t>("Shot"_h);
    def.floats9to16[0] = 2.0f;  // lifetime
    def.floats9to16[1] = 4.0f;  // speed
    def.floats9to16[3] = 8.0f;  // max speed
    def.flagBits = 0x1;
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    EXPECT_EQ(CreateCmdBullet(param), nullptr);  // no definition
    param.bulletDef = &def;
    param.offset = varo::TVector3(1.0f, 0.0f, 2.0f);
    param.effectVariant = 3;
    param.useGivenScale = 1;
    param.givenScale = 2.0f;
    param.params[1] = varo::ParamValue::Int(5);
    CCmdBulletComponent* bullet = CreateCmdBullet(param);
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(effects.lastId, static_cast<uint32_t>("ew51310"_h));
    auto* shot = dynamic_cast<CCmdBulletShotComponent*>(bullet);
    ASSERT_NE(shot, nullptr);
    EXPECT_FLOAT_EQ(shot->m_lifeTime, 2.0f);
    EXPECT_FLOAT_EQ(shot->m_speed, 8.0f);  // speeds scale with the given scale
    EXPECT_FLOAT_EQ(shot->m_maxSpeed, 16.0f);
    EXPECT_EQ(shot->m_flags, 0x1);
    EXPECT_EQ(shot->m_groupId, def.id);
    EXPECT_EQ(shot->m_commonArgs[1].GetInt(), 5);
    EXPECT_FLOAT_EQ(shot->GetObject()->GetLocalPos().z, 2.0f);
    EXPECT_FLOAT_EQ(shot->GetObject()->GetLocalScale().x, 2.0f);
    EXPECT_EQ(FindCmdBulletComponent(shot->GetObject()), bullet);

    // No effect name and no instance, or a kind outside the table: nothing is played at all.
    const uint32_t played = effects.count;
    def.value3 = 0;
    EXPECT_EQ(CreateCmdBullet(param), nullptr);
    def.value3 = static_cast<int32_t>("ew51010"_h);
    def.value8 = static_cast<int32_t>("NoSuchKind"_h);
    EXPECT_EQ(CreateCmdBullet(param), nullptr);
    EXPECT_EQ(effects.count, played);
    varo::SetEffectController(previous);
}

// The wall and floor test of a step against static level geometry.
class CmdBulletWallTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        g_hitLog = g_timeLog = g_effLog = CallbackLog{};
    }
    CCmdBulletShotComponent* Shot(const varo::TVector3& from, const varo::TVector4& dir, uint8_t flags) {
        CCmdBulletShotComponent* shot = AddCmdBulletShotComponent(MakeObject("shot"));
        EXPECT_NE(shot, nullptr);
        if (shot == nullptr) return nullptr;
        shot->GetObject()->SetLocalPos(from);
        shot->SetDirection(dir);
        shot->m_speed = shot->m_maxSpeed = 10.0f;
        shot->m_lifeTime = 5.0f;
        shot->m_flags = flags;
        shot->m_callbacks[0].handler = &OnHitCb;
        return shot;
    }
};

TEST_F(CmdBulletWallTest, AWallStopsTheShotAtItsFaceUnlessItPassesWalls) {
    using namespace plat::physics;
    AddStatic(Geometry::Box({0.5f, 3.0f, 3.0f}), Pose{{5.5f, 0.0f, 0.0f}}, {0x2});  // face at x = 5
    CCmdBulletShotComponent* shot = Shot(varo::TVector3(0, 0, 0), varo::TVector4(1, 0, 0, 0), 0);
    ASSERT_NE(shot, nullptr);
    shot->Step(1.0f);
    EXPECT_NEAR(shot->GetObject()->GetLocalPos().x, 5.0f, 1e-3f);
    EXPECT_TRUE(shot->m_ended);
    EXPECT_EQ(g_hitLog.calls, 1);
    EXPECT_EQ(g_hitLog.intArg, 1);  // a wall
    EXPECT_EQ(g_hitLog.count, 4u);
    EXPECT_NEAR(g_hitLog.pos[0], 5.0f, 1e-3f);

    // With a radius the contact is pulled back by it.
    CCmdBulletShotComponent* fat = Shot(varo::TVector3(0, 0, 0), varo::TVector4(1, 0, 0, 0), 0);
    ASSERT_NE(fat, nullptr);
    fat->m_hitRadius = 0.5f;
    fat->Step(1.0f);
    EXPECT_LT(fat->GetObject()->GetLocalPos().x, 5.0f);
    EXPECT_TRUE(fat->m_hitWall);

    for (const uint8_t flags : {uint8_t{0x4}, uint8_t{0x6}}) {
        CCmdBulletShotComponent* through = Shot(varo::TVector3(0, 0, 0), varo::TVector4(1, 0, 0, 0), flags);
        ASSERT_NE(through, nullptr);
        through->Step(1.0f);
        EXPECT_FLOAT_EQ(through->GetObject()->GetLocalPos().x, 10.0f) << int(flags);
        EXPECT_FALSE(through->m_ended);
    }
}

bool g_writeInHitCallback = false;
bool OnHitWritesTheScene(varo::CObject* object, varo::ParamValue** args, uint32_t count) {
    // A hit that changes the scene, as a hit effect making a body would.
    if (g_writeInHitCallback) {
        varo::LockPhysXSceneWrite();
        varo::UnlockPhysXSceneWrite();
    }
    return OnHitCb(object, args, count);
}

// The type's walk steps its shots under one shared read lock of the scene, let go before a hit's
// callback may write to the scene and after the walk; the shots fly and stop as when stepped one
// by one.
TEST_F(CmdBulletWallTest, TheTypesWalkKeepsTheSceneWritableForCallbacksAndAfterwards) {
    using namespace plat::physics;
    AddStatic(Geometry::Box({0.5f, 3.0f, 30.0f}), Pose{{1.5f, 0.0f, 0.0f}}, {0x2});  // face at x = 1
    const float frame = varo::GetFrameTime();
    varo::SetFrameTime(0.25f);
    g_writeInHitCallback = true;
    std::vector<CCmdBulletShotComponent*> shots;
    for (int i = 0; i < 6; ++i) {
        // Shots 1 and 4 fly into the wall; the others fly away from it.
        const bool intoWall = i == 1 || i == 4;
        CCmdBulletShotComponent* shot =
            Shot(varo::TVector3(0, 0, static_cast<float>(i) * 2.0f), varo::TVector4(intoWall ? 1.0f : -1.0f, 0, 0, 0), 0);
        ASSERT_NE(shot, nullptr);
        shot->GetObject()->SetFlag(varo::kObjectRoot, true);
        shot->m_callbacks[0].handler = &OnHitWritesTheScene;
        shots.push_back(shot);
    }
    const uint32_t violations = scene->GetLockViolationCount();
    for (int f = 0; f < 4; ++f) GetCmdBulletComponentType()->UpdatePhase(varo::kPhase02);
    EXPECT_EQ(g_hitLog.calls, 2);
    const float away = shots[0]->GetObject()->GetLocalPos().x;
    EXPECT_LT(away, -1.0f);
    for (int i = 0; i < 6; ++i) {
        const bool intoWall = i == 1 || i == 4;
        EXPECT_EQ(shots[i]->m_hitWall, intoWall) << i;
        EXPECT_FLOAT_EQ(shots[i]->GetObject()->GetLocalPos().x, intoWall ? 1.0f : away) << i;
    }
    // No write was taken inside a read, and the walk left no read lock behind.
    varo::LockPhysXSceneWrite();
    varo::UnlockPhysXSceneWrite();
    EXPECT_EQ(scene->GetLockViolationCount(), violations);
    g_writeInHitCallback = false;
    varo::SetFrameTime(frame);
}

// A slope within 25 degrees of level is floor, steeper is wall; a floor is passed with bit 1.
TEST_F(CmdBulletWallTest, ASlopeIsFloorUpTo25DegreesAndWallBeyond) {
    using namespace plat::physics;
    struct Case {
        float degrees;
        uint8_t flags;
        bool stops;
    };
    const Case cases[] = {{24.0f, 0x0, true}, {24.0f, 0x2, false}, {26.0f, 0x2, true}, {26.0f, 0x4, false}};
    float z = 0.0f;
    for (const Case& c : cases) {
        const float half = c.degrees * 0.017453292f * 0.5f;
        AddStatic(Geometry::Box({1.0f, 0.5f, 1.0f}), Pose{{0.0f, -0.5f, z}, Quat{0.0f, 0.0f, std::sin(half), std::cos(half)}},
                  {0x2});
        CCmdBulletShotComponent* shot = Shot(varo::TVector3(0, 2, z), varo::TVector4(0, -1, 0, 0), c.flags);
        ASSERT_NE(shot, nullptr);
        shot->m_speed = shot->m_maxSpeed = 4.0f;
        shot->Step(1.0f);
        EXPECT_EQ(shot->m_hitWall, c.stops) << c.degrees << " " << int(c.flags);
        EXPECT_EQ(shot->GetObject()->GetLocalPos().y > -1.0f, c.stops) << c.degrees;
        z += 10.0f;
    }
}

// A bomb is a plain bullet that lies still: its lifetime is P0, or P5 when the 0-100 roll falls
// within P4; with no shooter it stays at the given point.
TEST_F(CmdBulletTest, ABombTakesItsSecondLifetimeByItsChanceAndLiesAtTheGivenPoint) {
    BulletEffects effects(this);
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    CmdEffBulletInfo def{};
    def.value3 = static_cast<int32_t>("bomb_eff"_h);
    def.value8 = static_cast<int32_t>("Bomb"_h);
    def.floats9to16[0] = 2.0f;
    def.floats9to16[5] = 7.0f;
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    param.bulletDef = &def;
    param.placeAtOffset = 1;
    param.offset = varo::TVector3(4.0f, 0.0f, -1.0f);
    struct Case {
        float chance;
        float wantLife;
    };
    for (const Case c : {Case{100.0f, 7.0f}, Case{0.0f, 2.0f}}) {
        def.floats9to16[4] = c.chance;
        CCmdBulletComponent* bomb = CreateCmdBullet(param);
        ASSERT_NE(bomb, nullptr);
        EXPECT_EQ(dynamic_cast<CCmdBulletShotComponent*>(bomb), nullptr);  // the plain base kind
        EXPECT_FLOAT_EQ(bomb->m_lifeTime, c.wantLife) << c.chance;
        EXPECT_FLOAT_EQ(bomb->GetObject()->GetLocalPos().x, 4.0f);
        bomb->Step(0.5f);
        EXPECT_FLOAT_EQ(bomb->GetObject()->GetLocalPos().x, 4.0f);  // it does not move
    }
    varo::SetEffectController(previous);
}

// A shot turns from its forward (+Z here) towards its target object by at most its turn limit;
// without limits it keeps its forward direction.
TEST_F(CmdBulletTest, AShotTurnsTowardsItsTargetWithinItsLimit) {
    BulletEffects effects(this);
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    varo::CObject* target = Make("target");
    target->SetLocalPos(varo::TVector3(10.0f, 0.0f, 0.0f));
    ASSERT_NE(target->GetSearchHandle(), 0u);
    CmdEffBulletInfo def{};
    def.value3 = static_cast<int32_t>("shot_eff"_h);
    def.value8 = static_cast<int32_t>("Shot"_h);
    def.floats9to16[0] = 1.0f;
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    param.bulletDef = &def;
    param.targetObject = target->GetSearchHandle();
    const float r = std::sqrt(0.5f);
    struct Case {
        float limit;
        float wantX, wantZ;
    };
    const Case cases[] = {{200.0f, 1.0f, 0.0f}, {45.0f, r, r}, {0.0f, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        def.floats9to16[4] = c.limit;
        auto* shot = dynamic_cast<CCmdBulletShotComponent*>(CreateCmdBullet(param));
        ASSERT_NE(shot, nullptr);
        EXPECT_NEAR(shot->m_dir.x, c.wantX, 1e-5f) << c.limit;
        EXPECT_NEAR(shot->m_dir.z, c.wantZ, 1e-5f) << c.limit;
        EXPECT_NEAR(shot->m_dir.y, 0.0f, 1e-5f) << c.limit;
    }
    varo::SetEffectController(previous);
}

// A definition that names an object-hit callback gives the bullet's object the property with
// the callback and its arguments; a finishing hit on the object then ends the bullet as an effect
// hit. A definition naming none gives no property.
TEST_F(CmdBulletTest, ADefinitionsObjectHitCallbackMakesTheBulletAnswerBeingStruck) {
    BulletEffects effects(this);
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    CmdEffBulletInfo def{};
    def.value3 = static_cast<int32_t>("ew51010"_h);
    def.value8 = static_cast<int32_t>("Shot"_h);
    def.floats9to16[0] = 5.0f;
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    param.bulletDef = &def;
    CCmdBulletComponent* plain = CreateCmdBullet(param);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetObject()->FindProperty("CBattleCmdObjHitedProperty"_h), nullptr);

    def.hitCallback.id = "CB_CheckHit"_h;
    def.hitCallback.params[0] = varo::ParamValue::Int(42);
    CCmdBulletComponent* bomb = CreateCmdBullet(param);
    ASSERT_NE(bomb, nullptr);
    auto* hited = dynamic_cast<CBattleCmdObjHitedProperty*>(
        bomb->GetObject()->FindProperty("CBattleCmdObjHitedProperty"_h));
    ASSERT_NE(hited, nullptr);
    EXPECT_EQ(hited->m_callback, FindCmdObjHitCallback("CB_CheckHit"_h));
    EXPECT_EQ(hited->m_args[0].GetInt(), 42);
    // Struck: the bullet flies on; finished by a hit: it ends.
    varo::ParamValue struck[3] = {varo::ParamValue::UInt(1), varo::ParamValue::UInt(2), varo::ParamValue::Int(0)};
    EXPECT_TRUE(bomb->GetObject()->SendEvent("OnObjHited"_h, struck, 3));
    EXPECT_FALSE(bomb->m_ended);
    varo::ParamValue finished[3] = {varo::ParamValue::UInt(1), varo::ParamValue::UInt(2), varo::ParamValue::Int(1)};
    EXPECT_TRUE(bomb->GetObject()->SendEvent("OnObjHited"_h, finished, 3));
    EXPECT_TRUE(bomb->m_ended);
    EXPECT_FALSE(plain->GetObject()->SendEvent("OnObjHited"_h, finished, 3));
    EXPECT_FALSE(plain->m_ended);
    varo::SetEffectController(previous);
}

bool SetupKeptHook(varo::CObject*, varo::ParamValue**, uint32_t) {
    return true;
}

// The common set-up takes the definition's hooks; one the definition leaves empty stays as it was.
TEST_F(CmdBulletTest, TheSetUpKeepsAHookTheDefinitionLeavesEmpty) {
    BulletEffects effects(this);
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    CmdEffBulletInfo def{};
    def.value3 = static_cast<int32_t>("ew51010"_h);
    def.value8 = static_cast<int32_t>("Shot"_h);
    def.floats9to16[0] = 5.0f;
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    param.bulletDef = &def;
    CCmdBulletComponent* bullet = CreateCmdBullet(param);
    ASSERT_NE(bullet, nullptr);
    bullet->m_callbacks[1].handler = &SetupKeptHook;
    bullet->m_callbacks[1].args[0] = varo::ParamValue::Int(7);
    bullet->m_callbacks[1].fired = 1;
    int marker = 0;
    def.callback2.callback = &marker;
    def.callback2.params[0] = varo::ParamValue::Int(9);
    ASSERT_TRUE(SetupCmdBullet(param, bullet, &def, false));
    EXPECT_EQ(bullet->m_callbacks[1].handler, &SetupKeptHook);
    EXPECT_EQ(bullet->m_callbacks[1].args[0].GetInt(), 7);
    EXPECT_EQ(bullet->m_callbacks[1].fired, 0);
    EXPECT_EQ(reinterpret_cast<const void*>(bullet->m_callbacks[2].handler), &marker);
    EXPECT_EQ(bullet->m_callbacks[2].args[0].GetInt(), 9);
    varo::SetEffectController(previous);
}

// The requests a command's motion left are taken by the command's bullet when it is set up: an
// inertia gives it a velocity it carries after its delay (horizontal by the first factor, height
// by the second), a pre-shot attachment holds it beside its shooter while the delay runs. The
// requests of another command stay in the list.
TEST_F(CmdBulletTest, ACommandsBulletTakesItsInertiaAndPreShotRequestsAtItsSetUp) {
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previous = SetBattleManager(battle.get());
    constexpr uint32_t kCmd = 0x00030002u;
    CmdBulletRequest inertia;
    inertia.kind = kCmdBulletRequestInertia;
    inertia.cmdHandle = kCmd;
    inertia.factors[0] = 2.0f;
    inertia.factors[1] = 0.5f;
    inertia.vector[0] = 1.0f;
    inertia.vector[1] = 4.0f;
    inertia.vector[2] = -3.0f;
    inertia.vectorGiven = 1;
    CmdBulletRequest attach;
    attach.kind = kCmdBulletRequestPreShotAttach;
    attach.cmdHandle = kCmd;
    attach.values[0] = 7;
    attach.values[1] = 8;
    attach.valueCount = 2;
    CmdBulletRequest other = inertia;
    other.cmdHandle = kCmd + 0x10000u;
    ASSERT_NE(battle->m_bulletRequests.Post(inertia), nullptr);
    ASSERT_NE(battle->m_bulletRequests.Post(attach), nullptr);
    ASSERT_NE(battle->m_bulletRequests.Post(other), nullptr);

    varo::CObject* shooter = Make("shooter");
    shooter->SetLocalPos(varo::TVector3(10.0f, 0.0f, 0.0f));
    CCmdBulletShotComponent* shot = MakeShot("shot");
    ASSERT_NE(shot, nullptr);
    shot->GetObject()->SetLocalPos(varo::TVector3(11.0f, 1.0f, 0.0f));
    CmdEffBulletInfo def{};
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    param.bulletDef = &def;
    param.playCmd = kCmd;
    param.ownObject = shooter->GetSearchHandle();
    ASSERT_TRUE(SetupCmdBullet(param, shot, &def, false));
    EXPECT_EQ(battle->m_bulletRequests.GetCount(), 1u);
    EXPECT_EQ(battle->m_bulletRequests.FindOfCmd(kCmd), nullptr);
    EXPECT_NE(battle->m_bulletRequests.FindOfCmd(kCmd + 0x10000u), nullptr);
    EXPECT_FLOAT_EQ(shot->m_inertia.x, 2.0f);
    EXPECT_FLOAT_EQ(shot->m_inertia.y, 2.0f);
    EXPECT_FLOAT_EQ(shot->m_inertia.z, -6.0f);
    EXPECT_EQ(shot->m_preShotValueCount, 2u);
    EXPECT_EQ(shot->m_preShotValues[0], 7);
    EXPECT_EQ(shot->m_preShotValues[1], 8);
    EXPECT_EQ(shot->m_preShotValues[2], 0);
    ASSERT_EQ(shot->m_preShotAttached, 1u);

    // While its delay runs it keeps its place beside the moving shooter; then it flies by its
    // own speed along its direction (0, 0, 1) with the velocity it took.
    shot->m_delay = 0.5f;
    shot->m_speed = shot->m_maxSpeed = 1.0f;
    shot->m_lifeTime = 10.0f;
    shooter->SetLocalPos(varo::TVector3(12.0f, 0.0f, 3.0f));
    shot->Step(0.25f);
    varo::TVector3 at = shot->GetObject()->GetLocalPos();
    EXPECT_FLOAT_EQ(at.x, 13.0f);
    EXPECT_FLOAT_EQ(at.y, 1.0f);
    EXPECT_FLOAT_EQ(at.z, 3.0f);
    EXPECT_EQ(shot->m_preShotAttached, 1u);
    shot->Step(0.25f);
    EXPECT_EQ(shot->m_preShotAttached, 0u);  // the delay is over: let go
    shooter->SetLocalPos(varo::TVector3(0.0f, 0.0f, 0.0f));
    shot->Step(0.5f);
    at = shot->GetObject()->GetLocalPos();
    EXPECT_FLOAT_EQ(at.x, 14.0f);
    EXPECT_FLOAT_EQ(at.y, 2.0f);
    EXPECT_FLOAT_EQ(at.z, 3.0f + 0.5f - 3.0f);
    // Taken once: a second bullet of the command finds nothing left.
    EXPECT_EQ(TakeCmdBulletRequests(*battle, kCmd, *MakeShot("again"), shooter), 0u);
    SetBattleManager(previous);
}

// A phase bullet of a command takes the offset rotation it is fired with (the kinds that carry
// one); fired without, it carries none.
TEST_F(CmdBulletTest, APhaseBulletCarriesTheOffsetRotationItIsFiredWith) {
    BulletEffects effects(this);
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previousBattle = SetBattleManager(battle.get());
    CmdEffBulletInfo def{};
    def.value3 = static_cast<int32_t>("ew51010"_h);
    def.value8 = static_cast<int32_t>("ShotOffsetRot"_h);
    def.floats9to16[0] = 2.0f;
    CmdEffDefineInfo define{};
    define.bullet = &def;
    BTL_CMD_INFO cmd;
    cmd.effectDefine = &define;
    const varo::TVector3 rotation(0.5f, -0.25f, 1.0f);
    uint32_t made = 0;
    ASSERT_TRUE(ShootCmdPhaseBullet(*battle, cmd, 4, 0, &made, 1.0f, nullptr, &rotation));
    ASSERT_NE(effects.last, nullptr);
    auto* turned = dynamic_cast<CCmdBulletShotOffsetRotComponent*>(FindCmdBulletComponent(effects.last->GetObject()));
    ASSERT_NE(turned, nullptr);
    EXPECT_FLOAT_EQ(turned->m_offsetRot.x, 0.5f);
    EXPECT_FLOAT_EQ(turned->m_offsetRot.y, -0.25f);
    EXPECT_FLOAT_EQ(turned->m_offsetRot.z, 1.0f);
    made = 0;
    ASSERT_TRUE(ShootCmdPhaseBullet(*battle, cmd, 4, 0, &made, 1.0f, nullptr));
    auto* plain = dynamic_cast<CCmdBulletShotOffsetRotComponent*>(FindCmdBulletComponent(effects.last->GetObject()));
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->m_offsetRot.x, 0.0f);
    SetBattleManager(previousBattle);
    varo::SetEffectController(previous);
}

// A definition's start effect plays once at set-up where the bullet is, unless its off flag is
// set or it names none.
TEST_F(CmdBulletTest, TheSetUpPlaysTheStartEffectAtTheBulletUnlessSwitchedOff) {
    BulletEffects effects(this);
    varo::IEffectController* previous = varo::SetEffectController(&effects);
    CCmdBulletShotComponent* shot = MakeShot("launch_shot");
    ASSERT_NE(shot, nullptr);
    shot->GetObject()->SetLocalPos(varo::TVector3(1.0f, 2.0f, 3.0f));
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    struct Case {
        int32_t effect;
        uint8_t off;
        uint32_t plays;
    } cases[] = {{static_cast<int32_t>("ew_launch"_h), 0, 1}, {static_cast<int32_t>("ew_launch"_h), 1, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        CmdEffBulletInfo def{};
        def.ints[kCmdBulletStartEffect] = c.effect;
        def.flag54 = c.off;
        effects.count = 0;
        effects.last = nullptr;
        ASSERT_TRUE(SetupCmdBullet(param, shot, &def, false));
        ASSERT_EQ(effects.count, c.plays) << c.effect << " " << int{c.off};
        if (c.plays == 0) continue;
        EXPECT_EQ(effects.lastId, "ew_launch"_h);
        ASSERT_NE(effects.last, nullptr);
        const varo::TVector3& at = effects.last->GetObject()->GetLocalPos();
        EXPECT_EQ(at.x, 1.0f);
        EXPECT_EQ(at.z, 3.0f);
    }
    varo::SetEffectController(previous);
}

// The hit radius comes from the first shape of the named set ("cmn_hit" for a name of 0) when
// that is a sphere; another first shape, an unknown set or no collection leave it as it was. A
// bullet set up as already at its target hits during the set-up and has no life left.
TEST_F(CmdBulletTest, TheSetUpTakesItsRadiusFromASphereFirstAndHitsAtOnceWhenTold) {
    CCmdBulletShotComponent* shot = MakeShot("radius_shot");
    ASSERT_NE(shot, nullptr);
    auto* collection =
        dynamic_cast<CColCollection*>(varo::CreateRegisteredObject(shot->GetObject(), 7, "CColCollection"_h));
    ASSERT_NE(collection, nullptr);
    collection->m_ColPartInfo[0].partNameCrc = varo::hash32("ball"_h);
    collection->m_ColPartInfo[0].shapeType = kColSphere;
    collection->m_ColPartInfo[0].params[0] = 0.75f;
    collection->m_ColPartInfo[1].partNameCrc = varo::hash32("rod"_h);
    collection->m_ColPartInfo[1].shapeType = kColCapsule;
    collection->m_ColPartInfo[1].params[0] = 3.0f;
    collection->m_aColGroup[0].groupNameCrc = varo::hash32("cmn_hit"_h);
    collection->m_aColGroup[0].partNameCrc[0] = {varo::hash32("ball"_h), 0};
    collection->m_aColGroup[1].groupNameCrc = varo::hash32("rod_hit"_h);
    collection->m_aColGroup[1].partNameCrc[0] = {varo::hash32("rod"_h), 0};
    collection->SetUp();
    CmdEffBulletInfo def{};
    def.flag53 = 1;
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    struct Case {
        uint32_t set;
        float radius;
    } cases[] = {{0, 0.75f}, {"rod_hit"_h, 0.25f}, {"nothing"_h, 0.25f}};
    for (const Case& c : cases) {
        shot->m_hitRadius = 0.25f;
        def.ints[0] = static_cast<int32_t>(c.set);
        ASSERT_TRUE(SetupCmdBullet(param, shot, &def, false));
        EXPECT_EQ(shot->m_hitRadius, c.radius) << c.set;
    }
    EXPECT_EQ(g_hitLog.calls, 0);
    shot->m_lifeTime = 5.0f;
    ASSERT_TRUE(SetupCmdBullet(param, shot, &def, true));
    EXPECT_EQ(g_hitLog.calls, 1);
    EXPECT_EQ(shot->m_lifeTime, 0.0f);
}

}  // namespace
}  // namespace vesk

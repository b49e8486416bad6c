// The bullets that hold a collision area: the reflector's wait, rise and bob, the magma bomb's
// glow towards its end, and the area entry each keeps from Setup until it is detached; the smog
// ball's drift on the light.
#include "game/battle/bullets/cmd_bullet_area.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/light/point_light.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/animation.h"
#include "engine/model/model_object.h"
#include "engine/model/anime/play_anime.h"
#include "game/collision/col_collection.h"
#include "game/light/chara_light_data.h"
#include "game/world/game_world.h"
#include "tests/engine/object/object_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class CmdBulletAreaTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ObjectSystemTest::SetUp();
        world = std::make_unique<CScnGameWorld>();
        previousWorld = SetScnGameWorld(world.get());
    }
    void TearDown() override {
        SetScnGameWorld(previousWorld);
        world.reset();
        ObjectSystemTest::TearDown();
    }
    // An object with a collision collection, so that its bullet can register an area.
    varo::CObject* WithShapes(const char* name) {
        varo::CObject* object = Make(name);
        EXPECT_NE(object->FindProperty("CColCollection"_h, true), nullptr);
        return object;
    }

    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
};

// Wait P1, then rise with acceleration P2 (capped at P3) for the time that covers height P4, then
// bob by 0.1 over the bob period; the area entry lives until the bullet is detached.
TEST_F(CmdBulletAreaTest, AReflectorWaitsRisesItsHeightThenBobsAndHoldsItsAreaUntilDetached) {
    for (const bool noBounce : {false, true}) {
        CReflectBaseComponent* reflector = AddCmdReflectBaseComponent(WithShapes("reflector"));
        ASSERT_NE(reflector, nullptr);
        const float params[5] = {10.0f, 0.5f, 2.0f, 4.0f, 1.0f};
        for (uint32_t i = 0; i < 5; ++i) reflector->m_extParams[i] = params[i];
        reflector->m_noBounce = noBounce;
        reflector->m_bobPeriod = 1.0f;
        const uint32_t before = world->GetPartCollisions().Count();
        ASSERT_TRUE(reflector->PrepareColParts());
        EXPECT_EQ(world->GetPartCollisions().Count(), before + 1);
        EXPECT_FLOAT_EQ(reflector->m_riseTime, 1.0f);  // sqrt(2 x 1 / 2)
        ASSERT_NE(reflector->m_areaHandle, 0u);
        const PART_COL_ENTRY* area = world->GetPartCollisions().Find(reflector->m_areaHandle);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->kind, 2u);
        EXPECT_EQ(area->word, 1u);
        varo::CObject* object = reflector->GetObject();

        reflector->Step(0.25f);
        EXPECT_EQ(reflector->m_state, 0u);
        reflector->Step(0.25f);
        EXPECT_EQ(reflector->m_state, 1u);  // the wait ran out this frame
        EXPECT_FLOAT_EQ(object->GetLocalPos().y, 0.0f);
        for (int i = 0; i < 4; ++i) reflector->Step(0.25f);
        EXPECT_EQ(reflector->m_state, 2u);
        EXPECT_NEAR(object->GetLocalPos().y, 1.0f, 1e-5f);  // half a t squared over the rise time
        reflector->Step(0.25f);  // a quarter of the bob period
        EXPECT_NEAR(object->GetLocalPosOffset().y, noBounce ? 0.0f : 0.1f, 1e-6f);
        EXPECT_NEAR(object->GetLocalPos().y, 1.0f, 1e-5f);

        reflector->Detach();
        EXPECT_EQ(reflector->m_areaHandle, 0u);
        EXPECT_EQ(world->GetPartCollisions().Count(), before);
    }
}

// Without collision shapes (or without a field world) there is no area, and nothing to give up.
TEST_F(CmdBulletAreaTest, ABulletWithoutShapesOrWorldRegistersNoArea) {
    EXPECT_EQ(RegisterCmdBulletArea(Make("no_shapes")), 0u);
    EXPECT_EQ(RegisterCmdBulletArea(nullptr), 0u);
    SetScnGameWorld(nullptr);
    EXPECT_EQ(RegisterCmdBulletArea(WithShapes("no_world")), 0u);
    uint32_t none = 0;
    ReleaseCmdBulletArea(none);
    EXPECT_EQ(none, 0u);
    SetScnGameWorld(world.get());
    EXPECT_EQ(world->GetPartCollisions().Count(), 0u);
}

class CmdBulletMagmaTest : public CmdBulletAreaTest {
protected:
    void SetUp() override {
        CmdBulletAreaTest::SetUp();
        ASSERT_TRUE(varo::CreatePlayAnimeLists(kArea, 8, 32));
        varo::CreateAnimationContext(nullptr, &varo::GetPlayAnimeLists().players, nullptr);
    }
    void TearDown() override {
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::FlushPendingDeletes();
        varo::ReleaseAnimationContext();
        varo::ReleasePlayAnimeLists();
        CmdBulletAreaTest::TearDown();
    }
    // A magma bomb on a model playing one motion.
    CMagmaBombComponent* Bomb(float life) {
        auto* model = varo::CreateObjectInArea<varo::CModelObject>(kArea, "magma", nullptr, 0);
        varo::gmdCAnimation* animation = varo::FindAnimation(model, true);
        EXPECT_NE(animation, nullptr);
        if (animation == nullptr) return nullptr;
        uint32_t handle = 0;
        EXPECT_NE(animation->GetPlayer()->Play(&handle, "glow"_h, 0, 0, 0, 0), 0u);
        EXPECT_NE(model->FindProperty("CColCollection"_h, true), nullptr);
        CMagmaBombComponent* bomb = AddCmdMagmaBombComponent(model);
        if (bomb != nullptr) bomb->m_lifeTime = life;
        return bomb;
    }
    float Speed(CMagmaBombComponent& bomb) const {
        return varo::FindAnimation(bomb.GetObject())->GetPlayer()->FirstEntry()->m_speed;
    }
};

// The glow speeds the animation from 1 at 60 % of the time after the wait to 3 at the end; the
// speed is back to 1 once the time is out.
TEST_F(CmdBulletMagmaTest, AMagmaBombPlaysFasterTowardsItsEndAndAtTwoAtEightyPercent) {
    CMagmaBombComponent* bomb = Bomb(1.0f);
    ASSERT_NE(bomb, nullptr);
    ASSERT_TRUE(bomb->PrepareColParts());
    EXPECT_NE(bomb->m_areaHandle, 0u);
    struct Moment {
        float elapsed;
        float speed;
    };
    const Moment moments[] = {{0.3f, 1.0f}, {0.6f, 1.0f}, {0.8f, 2.0f}, {0.9f, 2.5f}};
    for (const Moment& m : moments) {
        bomb->m_elapsed = m.elapsed;
        bomb->m_progress = m.elapsed;
        bomb->Move(0.01f);
        EXPECT_NEAR(Speed(*bomb), m.speed, 1e-5f) << m.elapsed;
    }
    bomb->m_elapsed = 0.99f;
    bomb->Step(0.1f);
    EXPECT_FLOAT_EQ(bomb->m_elapsed, 1.0f);
    EXPECT_FLOAT_EQ(Speed(*bomb), 1.0f);  // time out: back to normal pace
}

// A wait as long as the whole time leaves nothing to speed up over: the pace stays, no division by
// zero. The effect-hit end gives the area up before the bullet is detached.
TEST_F(CmdBulletMagmaTest, AMagmaBombWithNoTimeAfterItsWaitKeepsItsPaceAndItsEffectHitFreesTheArea) {
    CMagmaBombComponent* bomb = Bomb(1.0f);
    ASSERT_NE(bomb, nullptr);
    ASSERT_TRUE(bomb->PrepareColParts());
    bomb->m_waitTime = 1.0f;
    bomb->m_elapsed = 0.9f;
    bomb->m_progress = 0.9f;
    bomb->Move(0.01f);
    EXPECT_FLOAT_EQ(Speed(*bomb), 1.0f);
    const uint32_t before = world->GetPartCollisions().Count();
    ASSERT_TRUE(bomb->OnMessage("OnEffHited"_h, nullptr, 0, nullptr));
    EXPECT_EQ(bomb->m_areaHandle, 0u);
    EXPECT_EQ(world->GetPartCollisions().Count(), before - 1);
}

// The smog moves by the light at it times 0.004 plus 0.2 along the light's unit direction: the
// character light alone, then with a point light behind it that reaches it at half strength. With
// no point light list, or no light data on the ball, it stays where it is.
TEST_F(CmdBulletAreaTest, ASmogBallDriftsAlongTheLightAtItsPlace) {
    varo::PointLightPool pool;
    ASSERT_TRUE(pool.Init(8));
    varo::PointLightPool* previous = varo::SetPointLightPool(&pool);
    varo::CObject* object = Make("smog");
    auto* light = dynamic_cast<CCharaLightData*>(object->FindProperty("CCharaLightData"_h, true));
    ASSERT_NE(light, nullptr);
    light->m_params.charaLightDir = varo::TVector3(1.0f, 0.0f, 0.0f);
    CSmogBallComponent* smog = AddCmdSmogBallComponent(object);
    ASSERT_NE(smog, nullptr);
    smog->m_extParams[0] = 10.0f;
    smog->m_extParams[2] = 5.0f;  // not used: the drift is always 0.2
    ASSERT_TRUE(smog->PrepareColParts());
    EXPECT_FLOAT_EQ(smog->m_drift, 0.2f);

    smog->Step(1.0f / 60.0f);
    EXPECT_NEAR(object->GetLocalPos().x, 0.204f, 1e-6f);
    EXPECT_NEAR(object->GetLocalPos().z, 0.0f, 1e-6f);

    varo::POINT_LIGHT_DESC lamp;
    lamp.position[0] = 0.204f;
    lamp.position[2] = -1.0f;
    lamp.radius = 2.0f;
    lamp.intensity = 1.0f;
    lamp.kindMask = varo::kPointLightNearSearch;
    ASSERT_FALSE(pool.Alloc(lamp).IsNone());
    pool.Snapshot();
    smog->Step(1.0f / 60.0f);
    const float unit = 1.0f / std::sqrt(1.25f);  // (1, 0, 0.5) normalised
    EXPECT_NEAR(object->GetLocalPos().x, 0.204f + 0.004f + 0.2f * unit, 1e-5f);
    EXPECT_NEAR(object->GetLocalPos().z, 0.002f + 0.2f * 0.5f * unit, 1e-5f);

    const varo::TVector3 at = object->GetLocalPos();
    varo::SetPointLightPool(nullptr);
    smog->Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(object->GetLocalPos().x, at.x);
    varo::SetPointLightPool(&pool);
    CSmogBallComponent* unlit = AddCmdSmogBallComponent(Make("unlit_smog"));
    ASSERT_NE(unlit, nullptr);
    unlit->m_lifeTime = 10.0f;
    unlit->Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(unlit->GetObject()->GetLocalPos().x, 0.0f);
    varo::SetPointLightPool(previous);
    pool.Term();
}

}  // namespace
}  // namespace vesk

// The wind drift: an object where the wind is too weak (or where there is no area) goes at once;
// otherwise it takes the wind's speed and direction and moves with it; the speed grows towards a
// stronger wind only with "wind_move_accel"; a turning wind bends its course; a weak wind ends it.
#include "game/effect/wind_move_component.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/property.h"
#include "game/effect/effect_global_param.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/one_map_actors.h"

namespace vesk {
namespace {

using varo::operator""_h;

class WindMoveTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        for (varo::LIGHT_SLOT& s : m_slots) s.Clear();
        m_lights.Reset(m_slots, varo::CLightManager::kCapacity);
        m_previousLights = varo::SetLightManager(&m_lights);
        m_previousActors = varo::SetMapActorController(&m_actors);
        m_actors.slot = m_lights.AddLight({&m_area, 0, varo::CLightData::GetLightDataTypeHash(), 3}, 1);
        SetWind(varo::TVector3(1.0f, 0.0f, 0.0f), 20.0f);
    }
    void TearDown() override {
        GetEffectGlobalParam().wind_move_accel = false;
        varo::SetMapActorController(m_previousActors);
        varo::SetLightManager(m_previousLights);
        ObjectSystemTest::TearDown();
    }
    // A steady wind blowing along `direction`: the first record (which names where the wind comes
    // from) at one speed everywhere, the second still.
    void SetWind(const varo::TVector3& direction, float speed) {
        varo::MAP_WIND_INFO& w = m_area.m_params.fog.windInfo1;
        w.baseDir = varo::TVector3(-direction.x, -direction.y, -direction.z);
        w.speedMin = speed;
        w.speedMax = speed;
        m_area.m_params.fog.windInfo2.speedMax = 0.0f;
    }
    CWindMoveComponent* Drift(varo::CObject* object) {
        return dynamic_cast<CWindMoveComponent*>(varo::CreateRegisteredObject(object, kArea, "CWindMoveComponent"_h));
    }
    static void Step(CWindMoveComponent& c, float dt) {
        c.SetTimes(dt, 1.0f);
        c.UpdatePhase02();
    }
    static bool Going(const varo::CObject* o) { return (o->GetFlags() & varo::kObjectPendingDelete) != 0; }

    varo::CLightData m_area;
    varo::LIGHT_SLOT m_slots[varo::CLightManager::kCapacity];
    varo::CLightManager m_lights;
    varo::CLightManager* m_previousLights = nullptr;
    varo::test::OneMapActors m_actors;
    varo::IMapActorController* m_previousActors = nullptr;
};

TEST_F(WindMoveTest, TooLittleWindAtTheStartEndsTheObjectAtOnce) {
    SetWind(varo::TVector3(1.0f, 0.0f, 0.0f), 9.9f);  // 9.9 x 2.1 < 10 x 2.1
    varo::CObject* weak = Make("leaf_weak");
    ASSERT_NE(Drift(weak), nullptr);
    EXPECT_TRUE(Going(weak));
    SetWind(varo::TVector3(1.0f, 0.0f, 0.0f), 20.0f);
    m_actors.slot = 0xFFFF;  // no area: no wind
    varo::CObject* still = Make("leaf_still");
    ASSERT_NE(Drift(still), nullptr);
    EXPECT_TRUE(Going(still));
}

TEST_F(WindMoveTest, TheObjectTakesTheWindAndOnlyGrowsFasterWithAcceleration) {
    varo::CObject* leaf = Make("leaf");
    CWindMoveComponent* drift = Drift(leaf);
    ASSERT_NE(drift, nullptr);
    EXPECT_FALSE(Going(leaf));
    Step(*drift, 0.5f);
    EXPECT_FLOAT_EQ(drift->m_speed, 42.0f);  // 20 x 2.1 over mass 1
    EXPECT_FLOAT_EQ(drift->m_direction.x, 1.0f);
    EXPECT_FLOAT_EQ(leaf->GetLocalPos().x, 21.0f);
    EXPECT_FALSE(Going(leaf));

    SetWind(varo::TVector3(1.0f, 0.0f, 0.0f), 30.0f);
    Step(*drift, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(drift->m_speed, 42.0f);  // no acceleration: kept
    GetEffectGlobalParam().wind_move_accel = true;
    Step(*drift, 1.0f / 60.0f);
    // J = ((1 + 1) / 2 x 0.2) ^ 1 = 0.2 of the way to 63.
    EXPECT_NEAR(drift->m_speed, 42.0f + 21.0f * 0.2f, 1e-3f);

    // A wind across the course bends it; a heavy object is carried too slowly and ends.
    SetWind(varo::TVector3(0.0f, 0.0f, 1.0f), 30.0f);
    Step(*drift, 1.0f / 60.0f);
    EXPECT_GT(drift->m_direction.z, 0.0f);
    EXPECT_LT(drift->m_direction.x, 1.0f);
    EXPECT_FALSE(Going(leaf));
    drift->m_speed = 20.0f;  // below 21
    Step(*drift, 0.0f);  // no time: nothing
    EXPECT_FALSE(Going(leaf));
    SetWind(varo::TVector3(0.0f, 0.0f, -1.0f), 30.0f);  // straight against it: J = 0
    Step(*drift, 1.0f / 60.0f);
    EXPECT_TRUE(Going(leaf));
}

TEST_F(WindMoveTest, AMassOfZeroOrLessIsTheSmallestNormalFloat) {
    varo::CObject* leaf = Make("leaf_massless");
    CWindMoveComponent* drift = Drift(leaf);
    ASSERT_NE(drift, nullptr);
    drift->Mass = 0.0f;
    const varo::TVector3 v = drift->WindVelocity(varo::TVector3());
    EXPECT_GT(drift->Mass, 0.0f);
    EXPECT_TRUE(std::isinf(v.x) || v.x > 1e30f);
}

// "Mass" hangs from the name "__numBpName", which is no property: it stays one float, set by name.
TEST_F(WindMoveTest, TheMassEntryHangsFromItsOwnNameAndStaysOneFloat) {
    varo::CObject* leaf = Make("leaf_heavy");
    CWindMoveComponent* drift = Drift(leaf);
    ASSERT_NE(drift, nullptr);
    const varo::PropertyDesc* mass = drift->GetPropertyTable()->Find("Mass"_h);
    ASSERT_NE(mass, nullptr);
    EXPECT_EQ(mass->m_countSourceHash, "__numBpName"_h);
    EXPECT_EQ(mass->m_pCountSource, nullptr);
    EXPECT_EQ(mass->GetCount(drift), 1u);
    EXPECT_TRUE(mass->SetValue(drift, varo::ParamValue::Float(2.5f), 0));
    EXPECT_FLOAT_EQ(drift->Mass, 2.5f);
}

}  // namespace
}  // namespace vesk

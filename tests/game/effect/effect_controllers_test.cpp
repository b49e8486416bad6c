// The game's controller objects: settings zero before the start-up, the start-up values after
// it, and registration as the engine's current controllers.
#include "game/effect/effect_controllers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/effect/particle_def.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "game/effect/effect_global_param.h"
#include "game/map/map_wind_manager.h"
#include "tests/support/one_map_actors.h"
#include "tests/support/peek/game/effect/effect_controllers_peek.h"

namespace vesk {
namespace {

TEST(GameEffectControllers, StartupWritesSettingsAndRegisters) {
    // Before the start-up the objects exist with their settings zero.
    EXPECT_EQ(GetGameParticleController().GetSetting().resourceArea, 0);
    EXPECT_EQ(GetGameLineEffController().GetSetting().value2, 0u);
    EXPECT_EQ(GetGameLocusEffectController().GetSetting().objectArea, 0);
    EXPECT_NE(varo::GetParticleController(), &GetGameParticleController());

    InstallEffectControllers();
    const varo::PARTICLE_CONTROLLER_SETTING& p = GetGameParticleController().GetSetting();
    EXPECT_EQ(p.resourceArea, 24);
    EXPECT_EQ(p.gpuResourceArea, 25);
    EXPECT_EQ(p.objectArea, 23);
    EXPECT_EQ(p.prebuildTag, 2u);
    EXPECT_EQ(p.value, 2);
    EXPECT_EQ(p.searchList, 1);
    const varo::LINE_EFF_CONTROLLER_SETTING& l = GetGameLineEffController().GetSetting();
    EXPECT_EQ(l.objectArea, 23);
    EXPECT_EQ(l.value1, 1u);
    EXPECT_EQ(l.value2, 2u);
    EXPECT_EQ(l.value3, 1);
    EXPECT_EQ(GetGameLocusEffectController().GetSetting().gpuResourceArea, 25);
    EXPECT_EQ(varo::GetParticleController(), &GetGameParticleController());
    EXPECT_EQ(varo::GetLineEffController(), &GetGameLineEffController());
    EXPECT_EQ(varo::GetLocusEffectController(), &GetGameLocusEffectController());
    EXPECT_EQ(varo::GetParticleController()->GetParticleSearchList(), 1);
    EXPECT_TRUE(varo::LineEffUtilityPhaseCallback(0x2, 1.0f / 30.0f));

    UninstallEffectControllers();
    EXPECT_NE(varo::GetParticleController(), &GetGameParticleController());
}

// The particles' environment vector is the area light's wind as the map wind manager answers it
// (not the light's direction), a tenth of it; zero where no area light stands, and still true.
TEST(GameEffectControllers, TheParticleEnvironmentIsATenthOfTheAreaLightWind) {
    varo::LIGHT_SLOT slots[varo::CLightManager::kCapacity];
    for (varo::LIGHT_SLOT& slot : slots) slot.Clear();
    varo::CLightManager lights;
    lights.Reset(slots, varo::CLightManager::kCapacity);
    varo::CLightManager* previousLights = varo::SetLightManager(&lights);
    varo::test::OneMapActors actors;
    varo::IMapActorController* previousActors = varo::SetMapActorController(&actors);

    CParticleController controller;
    const varo::TVector3 point(4.0f, 1.0f, -3.0f);
    varo::TVector3 out(9.0f, 9.0f, 9.0f);
    EXPECT_TRUE(controller.GetWind(point, &out));
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.z, 0.0f);

    varo::CLightData area;
    area.m_params.mapLight.lightDir = varo::TVector3(1.0f, 0.0f, 0.0f);
    area.m_params.fog.windInfo1.repeateWidth = 1000.0f;
    area.m_params.fog.windInfo1.speedMin = 2.0f;
    actors.slot = lights.AddLight({&area, 0, varo::CLightData::GetLightDataTypeHash(), 3}, 1);
    varo::TVector3 areaWind;
    ASSERT_TRUE(CMapWindManager::GetAreaLightWind(areaWind, point, 30.0f));
    ASSERT_LT(areaWind.z, -1.0f);
    EXPECT_TRUE(controller.GetWind(point, &out));
    EXPECT_FLOAT_EQ(out.x, areaWind.x * 0.1f);
    EXPECT_FLOAT_EQ(out.z, areaWind.z * 0.1f);
    EXPECT_FALSE(controller.GetWind(point, nullptr));

    varo::SetMapActorController(previousActors);
    varo::SetLightManager(previousLights);
}

TEST(GameEffectControllers, TheParticleWindIsSmoothedTowardTheEnvironmentAndDamped) {
    CParticleController controller;
    CEffectGlobalParam& p = GetEffectGlobalParam();
    const CEffectGlobalParam saved = p;
    varo::PTL_NODE_DATA node;
    uint8_t state = 0;
    varo::PTL_WIND_QUERY query;
    query.windState = &state;
    query.node = &node;
    query.context = varo::TVector3(2.0f, 0.0f, -4.0f);
    varo::TVector3 wind(7.0f, 7.0f, 7.0f);
    // A fresh state takes input x g x gain at once, then is damped: g = 0.5 with the input at 0.
    ASSERT_TRUE(controller.GetParticleWind(&wind, &query));
    EXPECT_EQ(state, 1);
    EXPECT_NEAR(wind.x, 2.0f * 0.5f * 1.5f * 0.969765f, 1e-5f);
    EXPECT_NEAR(wind.z, -4.0f * 0.5f * 1.5f * 0.969765f, 1e-5f);
    // Afterwards the state follows the input by (1 - follow factor) and is damped again.
    const float before = wind.x;
    ASSERT_TRUE(controller.GetParticleWind(&wind, &query));
    EXPECT_NEAR(wind.x, (before + 1.5f * (1.0f - 0.992354f)) * 0.969765f, 1e-5f);
    // The input side's value scales it: v = 1 gives g = 1.
    controller.SetSmoothingInput(5.0f);  // kept within [-1, 1]
    EXPECT_EQ(vesk::ParticleControllerPeek::GetSmoothingInput(controller), 1.0f);
    state = 0;
    ASSERT_TRUE(controller.GetParticleWind(&wind, &query));
    EXPECT_NEAR(wind.x, 2.0f * 1.5f * 0.969765f, 1e-5f);

    // A changed time takes effect in the step at once without being stored there; the main
    // thread's refresh stores it. A time of 0 keeps the last factor (no division by 0).
    p.wind_move_particle_reduce_revise_time = 5.0f;
    state = 0;
    ASSERT_TRUE(controller.GetParticleWind(&wind, &query));
    const float factor5 = std::pow(0.01f, 1.0f / 300.0f);
    EXPECT_NEAR(wind.x, 3.0f * factor5, 1e-5f);
    EXPECT_EQ(p.lastReduceReviseTime, 2.5f);
    controller.RefreshSmoothingFactors();
    EXPECT_EQ(p.lastReduceReviseTime, 5.0f);
    EXPECT_NEAR(p.reduceReviseFactor, factor5, 1e-7f);
    p.wind_move_particle_reduce_revise_time = 0.0f;
    controller.RefreshSmoothingFactors();
    EXPECT_NEAR(p.reduceReviseFactor, factor5, 1e-7f);
    state = 0;
    ASSERT_TRUE(controller.GetParticleWind(&wind, &query));
    EXPECT_TRUE(std::isfinite(wind.x));

    // Any missing pointer: false.
    query.windState = nullptr;
    EXPECT_FALSE(controller.GetParticleWind(&wind, &query));
    query.windState = &state;
    query.node = nullptr;
    EXPECT_FALSE(controller.GetParticleWind(&wind, &query));
    EXPECT_FALSE(controller.GetParticleWind(nullptr, &query));
    EXPECT_FALSE(controller.GetParticleWind(&wind, nullptr));
    p = saved;
}

}  // namespace
}  // namespace vesk

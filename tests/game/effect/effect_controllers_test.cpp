// The game's controller objects: settings zero before the start-up, the start-up values after
// it, and registration as the engine's current controllers.
#include "game/effect/effect_controllers.h"

#include <gtest/gtest.h>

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
    EXPECT_TRUE(varo::GetLineEffController()->GetFlag());

    UninstallEffectControllers();
    EXPECT_NE(varo::GetParticleController(), &GetGameParticleController());
}

}  // namespace
}  // namespace vesk

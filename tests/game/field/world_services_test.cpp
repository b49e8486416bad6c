// The field world's small services: the battle map preload's three-second re-check, the story
// timer, the capped counter and the hit flash entries (the voice banks are tested with the game
// sound manager, over real bank files).
#include "game/map/world_services.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/foundation/text/language_code.h"
#include "engine/runtime/random_channels.h"
#include "game/data/text_queries.h"
#include "game/sound/game_sound_manager.h"
#include "tests/game/field/world_fixture.h"
#include "tests/support/peek/game/light/sky_sphere_peek.h"

namespace vesk {
namespace {
using varo::operator""_h;

using WorldServicesTest = test::WorldFixture;

// The preload changes at most once every three seconds, never to none or to the map it holds.
TEST_F(WorldServicesTest, TheBattleMapPreloadChangesAtMostEveryThreeSeconds) {
    UpdateBattleMapPreload(*world, 0, 0.1f);
    EXPECT_EQ(world->GetPreloadedBattleMap(), 0u);
    UpdateBattleMapPreload(*world, "b01"_h, 0.1f);  // the timer starts below 0
    EXPECT_EQ(world->GetPreloadedBattleMap(), static_cast<uint32_t>("b01"_h));
    EXPECT_FLOAT_EQ(world->GetBattleMapRecheckTimer(), 3.0f);
    UpdateBattleMapPreload(*world, "b02"_h, 2.9f);
    EXPECT_EQ(world->GetPreloadedBattleMap(), static_cast<uint32_t>("b01"_h));
    UpdateBattleMapPreload(*world, "b02"_h, 0.2f);
    EXPECT_EQ(world->GetPreloadedBattleMap(), static_cast<uint32_t>("b02"_h));
    ReleaseBattleMapPreload(*world);
    EXPECT_EQ(world->GetPreloadedBattleMap(), 0u);
    // Without a live controlled member nothing is wanted.
    world->GetBattleMapRecheckTimer() = -1.0f;
    PreloadFieldBattleMap(*world, 0.1f);
    EXPECT_EQ(world->GetPreloadedBattleMap(), 0u);
}

TEST_F(WorldServicesTest, TheStoryTimeRunsOnTheOverrideWhileItRuns) {
    CGDDPhaseStatus& story = GetGameDataContainer()->phaseStatus;
    story.m_Parmanent.m_EnvInfo.m_game_time = 100.0f;
    AddStoryTime(0.5f);
    EXPECT_FLOAT_EQ(story.m_Parmanent.m_EnvInfo.m_game_time, 100.5f);
    story.m_timeOverride = 10.0f;
    AddStoryTime(0.5f);
    EXPECT_FLOAT_EQ(story.m_timeOverride, 10.5f);
    EXPECT_FLOAT_EQ(story.m_Parmanent.m_EnvInfo.m_game_time, 100.5f);
}

TEST(PlayCounters, TheCounterStaysAtItsCap) {
    uint32_t counter = kPlayCounterMax - 1;
    IncrementPlayCounter(counter);
    EXPECT_EQ(counter, kPlayCounterMax);
    IncrementPlayCounter(counter);
    EXPECT_EQ(counter, kPlayCounterMax);
}

// Event 1 on a live entry holds the flash 0.4 s plus a random part below a second; a handle of
// another generation, another event or a slot past the table is left alone.
TEST_F(WorldServicesTest, AHitFlashTakesOnlyItsOwnHandle) {
    const uint32_t handle = AddCharaHitFlash(*world, 77);
    ASSERT_NE(handle, 0u);
    CHARA_HIT_FLASH& flash = world->GetHitFlashes()[handle & 0xFFFF];
    EXPECT_EQ(flash.objectId, 77u);
    EXPECT_FALSE(MarkCharaHitFlash(*world, handle + 0x10000, 1));
    EXPECT_FALSE(MarkCharaHitFlash(*world, handle, 2));
    EXPECT_FALSE(MarkCharaHitFlash(*world, 0x10000 | 128, 1));
    EXPECT_EQ(flash.flagBit, 255);
    varo::SeedRandomChannels(3);
    ASSERT_TRUE(MarkCharaHitFlash(*world, handle, 1));
    EXPECT_EQ(flash.flagBit, 2);
    EXPECT_EQ(flash.oneShot, 1);
    EXPECT_GE(flash.holdTime, 0.4f);
    EXPECT_LT(flash.holdTime, 1.4f);
}

// A map change leaves the sky with no place and no pending snap, so the next map's first zone
// switch fades in instead of jumping.
TEST_F(WorldServicesTest, TheEnvironmentResetClearsTheSkySphere) {
    CSkySphere& sky = world->GetFieldMap().sky;
    sky.SetCentre(12.0f, -3.0f);
    sky.RequestSnap();
    ResetFieldEnvironment(*world);
    EXPECT_FALSE(vesk::SkySpherePeek::IsSnapRequested(sky));
    EXPECT_EQ(sky.GetPosition().x, 0.0f);
    EXPECT_EQ(sky.GetPosition().z, 0.0f);
}

}  // namespace
}  // namespace vesk

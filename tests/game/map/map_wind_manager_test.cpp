// The map wind list: sources as added (margin, range measure, raised centre, gust values), the
// map's winds added once per index, moves, and the answers without a list or a key.
#include "game/map/map_wind_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/light/chara_light_params.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/object/map_controller.h"
#include "tests/support/one_map_actors.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

class MapWindTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CMapWindManager::InitWindList()); }
    void TearDown() override {
        CMapWindManager::ReleaseWinds();
        EXPECT_EQ(m_alloc.GetBlockCount(), 0u);
    }
    static CMapWindManager::WIND_SETTING Setting(uint8_t kind, float strength, uint8_t noMargin = 0) {
        CMapWindManager::WIND_SETTING s;
        s.direction[0] = 1.0f;
        s.extent[0] = 3.0f;
        s.extent[1] = 2.0f;
        s.extent[2] = 4.0f;
        s.strength = strength;
        s.variation = 0.5f;
        s.kind = kind;
        s.noMargin = noMargin;
        return s;
    }
    varo::test::TestAllocator m_alloc;
    varo::test::AllocatorTableScope m_areas{&m_alloc, {7}};
};

TEST_F(MapWindTest, SourcesKeepTheirShapeMarginAndGustValues) {
    struct Case {
        uint8_t kind;
        uint8_t noMargin;
        float range;
        float centreY;
        float margin;
    };
    // strength 10: margin 100 x 0.00035 = 0.035.
    const Case cases[] = {{2, 0, 25.0f, 3.0f, 0.035f}, {1, 0, 3.0f, 1.0f, 0.035f}, {0, 1, 0.0f, 1.0f, 0.0f}};
    uint32_t key = 10;
    for (const Case& c : cases) {
        ASSERT_TRUE(CMapWindManager::AddWind(Setting(c.kind, 10.0f, c.noMargin), key, varo::TVector3(5, 1, 6), 0.25f,
                                             -1.0f));
        const CMapWindManager::SETTING_WIND_INFO* w = CMapWindManager::FindWind(key++);
        ASSERT_NE(w, nullptr);
        EXPECT_FLOAT_EQ(w->rangeMeasure, c.range);
        EXPECT_FLOAT_EQ(w->position[1], c.centreY);
        EXPECT_FLOAT_EQ(w->position[3], 0.25f);
        EXPECT_FLOAT_EQ(w->margin, c.margin);
        EXPECT_FLOAT_EQ(w->extent[0], 3.0f + c.margin);
        EXPECT_FLOAT_EQ(w->extent[1], 2.0f);
        EXPECT_FLOAT_EQ(w->extent[2], 4.0f + c.margin);
        EXPECT_FLOAT_EQ(w->gustBase, 0.75f);
        EXPECT_FLOAT_EQ(w->gustAmplitude, 0.25f);
        EXPECT_EQ(w->life, -1.0f);
    }
}

// The gust swings the strength within [(1 - v) s, s]; a source with a life fades with its age and
// leaves the list once its age passes the life; an endless one stays.
TEST_F(MapWindTest, GustsSwingTheStrengthAndSourcesWithALifeFadeOut) {
    ASSERT_TRUE(CMapWindManager::AddWind(Setting(0, 10.0f), 1, varo::TVector3(), 0.0f, -1.0f));
    ASSERT_TRUE(CMapWindManager::AddWind(Setting(0, 10.0f), 2, varo::TVector3(), 0.0f, 1.0f));
    const CMapWindManager::SETTING_WIND_INFO* endless = CMapWindManager::FindWind(1);
    CMapWindManager::UpdateGusts(0.5f);
    // phase = (2 x 0.25 + 1) x 10 x 0.1 x 0.5 = 0.75
    EXPECT_FLOAT_EQ(endless->gustPhase, 0.75f);
    EXPECT_FLOAT_EQ(endless->currentStrength, (std::sin(0.75f) * 0.25f + 0.75f) * 10.0f);
    const CMapWindManager::SETTING_WIND_INFO* fading = CMapWindManager::FindWind(2);
    ASSERT_NE(fading, nullptr);
    EXPECT_FLOAT_EQ(fading->currentStrength, endless->currentStrength);  // its age was 0
    EXPECT_FLOAT_EQ(fading->age, 0.5f);
    CMapWindManager::UpdateGusts(0.5f);
    ASSERT_NE(CMapWindManager::FindWind(2), nullptr);  // age 1.0 does not pass a life of 1.0
    EXPECT_FLOAT_EQ(fading->currentStrength, (std::sin(1.5f) * 0.25f + 0.75f) * 10.0f * 0.5f);
    for (int i = 0; i < 200; ++i) CMapWindManager::UpdateGusts(0.5f);
    EXPECT_EQ(CMapWindManager::FindWind(2), nullptr);
    ASSERT_NE(CMapWindManager::FindWind(1), nullptr);
    EXPECT_LE(endless->gustPhase, 12.5f);  // the phase restarts past 12.5
    EXPECT_GE(endless->currentStrength, 5.0f - 1e-4f);  // (1 - 0.5) x 10
    EXPECT_LE(endless->currentStrength, 10.0f + 1e-4f);
}

TEST_F(MapWindTest, MapWindsAreAddedOnceAndMovesAnswerAbsence) {
    const CMapWindManager::WIND_SETTING settings[2] = {Setting(2, 1.0f), Setting(1, 1.0f)};
    const varo::TVector3 positions[2] = {varo::TVector3(0, 0, 0), varo::TVector3(1, 1, 1)};
    EXPECT_TRUE(CMapWindManager::HasNoWind(1));
    EXPECT_EQ(CMapWindManager::AddMapWinds(settings, positions, nullptr, 2), 2u);
    EXPECT_EQ(CMapWindManager::AddMapWinds(settings, positions, nullptr, 2), 0u);  // keys 0 and 1 are there
    EXPECT_FALSE(CMapWindManager::HasNoWind(1));
    EXPECT_TRUE(CMapWindManager::HasNoWind(2));
    CMapWindManager::SETTING_WIND_INFO* w = CMapWindManager::FindWind(0);
    ASSERT_NE(w, nullptr);
    w->age = 3.0f;
    EXPECT_FALSE(CMapWindManager::UpdateWind(0, varo::TVector3(4, 5, 6), 0.5f));  // moved
    EXPECT_FLOAT_EQ(w->position[1], 5.0f + 2.0f);  // kind 2: raised by the extent y
    EXPECT_FLOAT_EQ(w->position[3], 0.5f);
    EXPECT_EQ(w->age, 0.0f);
    EXPECT_TRUE(CMapWindManager::UpdateWind(99, varo::TVector3(), 0.0f));  // absent

    // Full: the 65th source is refused; without a list nothing is added or moved.
    for (uint32_t k = 2; k < CMapWindManager::kCapacity; ++k)
        ASSERT_TRUE(CMapWindManager::AddWind(settings[0], k, varo::TVector3(), 0.0f, 1.0f));
    EXPECT_FALSE(CMapWindManager::AddWind(settings[0], 500, varo::TVector3(), 0.0f, 1.0f));
    CMapWindManager::ReleaseWinds();
    EXPECT_FALSE(CMapWindManager::AddWind(settings[0], 1, varo::TVector3(), 0.0f, 1.0f));
    EXPECT_FALSE(CMapWindManager::UpdateWind(0, varo::TVector3(), 0.0f));
    EXPECT_EQ(CMapWindManager::FindWind(0), nullptr);
    EXPECT_FALSE(CMapWindManager::HasNoWind(0));  // no list: no free key either
}

// A life of 0 ends the source in its first step, even a step of no time.
TEST_F(MapWindTest, ASourceWithNoLifeGoesAtOnce) {
    ASSERT_TRUE(CMapWindManager::AddWind(Setting(0, 10.0f), 3, varo::TVector3(), 0.0f, 0.0f));
    CMapWindManager::UpdateGusts(0.0f);
    EXPECT_EQ(CMapWindManager::FindWind(3), nullptr);
}

// Wind at a point: sources whose area holds it multiply their directions component by component
// and add their strengths (times 1.5384616 / n for several); the falloff past the range measure;
// outside every area the character light's own wind stays, unscaled.
TEST_F(MapWindTest, WindAtAPointCombinesTheSourcesThatHoldIt) {
    auto cylinder = [](float dx, float dz, uint8_t directionKind, float strength) {
        CMapWindManager::WIND_SETTING s;
        s.direction[0] = dx;
        s.direction[2] = dz;
        s.extent[0] = 10.0f;  // radius
        s.strength = strength;
        s.kind = 1;
        s.flags = directionKind;
        s.noMargin = 1;
        return s;
    };
    ASSERT_TRUE(CMapWindManager::AddWind(cylinder(1, 0, 1, 2.0f), 1, varo::TVector3(0, 0, 0), 0.0f, -1.0f));
    CMapWindManager::FindWind(1)->currentStrength = 2.0f;
    varo::TVector3 out;
    CMapWindManager::CalcWindAt(out, varo::TVector3(1, 0, 1), nullptr);
    EXPECT_FLOAT_EQ(out.x, 2.0f);  // one source: direction x strength
    EXPECT_FLOAT_EQ(out.z, 0.0f);

    ASSERT_TRUE(CMapWindManager::AddWind(cylinder(0, 1, 1, 4.0f), 2, varo::TVector3(1, 0, 0), 0.0f, -1.0f));
    CMapWindManager::FindWind(2)->currentStrength = 4.0f;
    CMapWindManager::CalcWindAt(out, varo::TVector3(1, 0, 1), nullptr);
    EXPECT_FLOAT_EQ(out.x, 0.0f);  // (1, 0, 0) x (0, 0, 1)
    EXPECT_FLOAT_EQ(out.z, 0.0f);

    // Toward and away from the centre, swirls; a falloff of width 2 past range 10 at r = 11.
    CMapWindManager::ClearWinds();
    struct Case {
        uint8_t kind;
        float x, z;
    };
    const Case cases[] = {{3, -1, 0}, {4, 1, 0}, {6, 0, 1}, {7, 0, -1}, {0, 0, 0}};
    for (const Case& c : cases) {
        CMapWindManager::ClearWinds();
        CMapWindManager::WIND_SETTING s = cylinder(0, 0, c.kind, 1.0f);
        s.extent[0] = 10.0f;
        s.noMargin = 0;
        ASSERT_TRUE(CMapWindManager::AddWind(s, 5, varo::TVector3(0, 0, 0), 0.0f, -1.0f));
        CMapWindManager::SETTING_WIND_INFO* w = CMapWindManager::FindWind(5);
        w->currentStrength = 1.0f;
        w->extent[0] = 12.0f;
        w->margin = 2.0f;
        CMapWindManager::CalcWindAt(out, varo::TVector3(11, 0, 0), nullptr);
        EXPECT_FLOAT_EQ(out.x, c.x * 0.5f) << int(c.kind);  // 1 - (11 - 10) / 2
        EXPECT_FLOAT_EQ(out.z, c.z * 0.5f) << int(c.kind);
    }

    // Two sources of the same direction: (2 + 4) x 1.5384616 / 2.
    CMapWindManager::ClearWinds();
    ASSERT_TRUE(CMapWindManager::AddWind(cylinder(1, 0, 1, 2.0f), 1, varo::TVector3(0, 0, 0), 0.0f, -1.0f));
    ASSERT_TRUE(CMapWindManager::AddWind(cylinder(1, 0, 1, 4.0f), 2, varo::TVector3(0, 0, 0), 0.0f, -1.0f));
    CMapWindManager::FindWind(1)->currentStrength = 2.0f;
    CMapWindManager::FindWind(2)->currentStrength = 4.0f;
    CMapWindManager::CalcWindAt(out, varo::TVector3(0, 0, 0), nullptr);
    EXPECT_FLOAT_EQ(out.x, 6.0f * 1.5384616f / 2.0f);

    varo::CHARA_LIGHT_PARAM light;
    light.charaWindDir = varo::TVector3(0, 0, 1);
    light.charaWindPower = 3.0f;
    CMapWindManager::CalcWindAt(out, varo::TVector3(50, 0, 50), &light);
    EXPECT_FLOAT_EQ(out.z, -3.0f);
    CMapWindManager::CalcWindAt(out, varo::TVector3(50, 0, 50), nullptr);
    EXPECT_FLOAT_EQ(out.z, 0.0f);
}

// A removed source no longer blows, even at a point queried just before; removing an absent key or
// without a list answers false.
TEST_F(MapWindTest, ARemovedSourceStopsBlowing) {
    CMapWindManager::WIND_SETTING s = Setting(1, 2.0f, 1);
    s.flags = 1;
    ASSERT_TRUE(CMapWindManager::AddWind(s, 4, varo::TVector3(), 0.0f, -1.0f));
    CMapWindManager::FindWind(4)->currentStrength = 2.0f;
    varo::TVector3 out;
    CMapWindManager::CalcWindAt(out, varo::TVector3(1, 0, 0), nullptr);
    EXPECT_FLOAT_EQ(out.x, 2.0f);
    EXPECT_FALSE(CMapWindManager::RemoveWind(5));
    EXPECT_TRUE(CMapWindManager::RemoveWind(4));
    EXPECT_TRUE(CMapWindManager::HasNoWind(4));
    CMapWindManager::CalcWindAt(out, varo::TVector3(1, 0, 0), nullptr);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_FALSE(CMapWindManager::RemoveWind(4));
    CMapWindManager::ReleaseWinds();
    EXPECT_FALSE(CMapWindManager::RemoveWind(4));
}

// The area light's wind points the way it blows (the light data's wind negated); without an area
// light, or with a slot that holds no light data, the answer is false and `out` is untouched.
TEST_F(MapWindTest, TheAreaLightWindIsTheNegatedLightDataWind) {
    varo::LIGHT_SLOT slots[varo::CLightManager::kCapacity];
    for (varo::LIGHT_SLOT& slot : slots) slot.Clear();
    varo::CLightManager lights;
    lights.Reset(slots, varo::CLightManager::kCapacity);
    varo::CLightManager* previousLights = varo::SetLightManager(&lights);
    varo::test::OneMapActors actors;
    varo::IMapActorController* previousActors = varo::SetMapActorController(&actors);

    varo::CLightData area;
    area.m_params.fog.windInfo1.repeateWidth = 1000.0f;
    area.m_params.fog.windInfo1.speedMin = 2.0f;
    const varo::TVector3 point(13.0f, 0.0f, 6.5f);
    const varo::TVector3 wind = varo::SampleWindAt(&area, point);
    ASSERT_GT(wind.z, 0.0f);
    varo::TVector3 out(9.0f, 9.0f, 9.0f);
    EXPECT_FALSE(CMapWindManager::GetAreaLightWind(out, point, 30.0f));  // no area light there
    actors.slot = lights.AddLight({&area, 0, varo::CLightData::GetLightDataTypeHash(), 3}, 1);
    ASSERT_TRUE(CMapWindManager::GetAreaLightWind(out, point, 30.0f));
    EXPECT_FLOAT_EQ(out.x, -wind.x);
    EXPECT_FLOAT_EQ(out.z, -wind.z);
    out = varo::TVector3(9.0f, 9.0f, 9.0f);
    actors.slot = lights.AddLight({&area, 0, 0, 4}, 1);  // its owner is no light data
    EXPECT_FALSE(CMapWindManager::GetAreaLightWind(out, point, 30.0f));
    EXPECT_EQ(out.x, 9.0f);

    varo::SetMapActorController(previousActors);
    varo::SetLightManager(previousLights);
}

}  // namespace
}  // namespace vesk

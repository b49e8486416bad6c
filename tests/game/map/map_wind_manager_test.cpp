// The map wind list: sources as added (margin, range measure, raised centre, gust values), the
// map's winds added once per index, moves, and the answers without a list or a key.
#include "game/map/map_wind_manager.h"

#include <gtest/gtest.h>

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

TEST_F(MapWindTest, MapWindsAreAddedOnceAndMovesAnswerAbsence) {
    const CMapWindManager::WIND_SETTING settings[2] = {Setting(2, 1.0f), Setting(1, 1.0f)};
    const varo::TVector3 positions[2] = {varo::TVector3(0, 0, 0), varo::TVector3(1, 1, 1)};
    EXPECT_EQ(CMapWindManager::AddMapWinds(settings, positions, nullptr, 2), 2u);
    EXPECT_EQ(CMapWindManager::AddMapWinds(settings, positions, nullptr, 2), 0u);  // keys 0 and 1 are there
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
}

}  // namespace
}  // namespace vesk

// The map layout set over an in-memory configuration set: environment entries in id order with
// alternatives chosen by condition, function points and the layout records they admit, and the
// set's refusal while its configuration set loads.
#include "game/world/map/map_layout_set.h"

#include <gtest/gtest.h>

#include "engine/light/light_manager.h"
#include "engine/object/object_link.h"

#include <memory>

#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

// A condition that never holds (a kind the machine does not run).
const ConditionBuffer kLayoutNever{1, 0, 0, {0}};

MapEnvEntry Env(int32_t id, const ConditionBuffer* condition = nullptr) {
    MapEnvEntry e{};
    e.orderValue = id;
    e.condition = condition;
    return e;
}

MapFuncPointAnimeRecord Point(int32_t id, int32_t model, const ConditionBuffer* condition = nullptr) {
    MapFuncPointAnimeRecord r{};
    r.id = id;
    r.value2 = model;
    r.value8 = 1;
    r.condition = condition;
    return r;
}

class MapLayoutSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Group 0: rows in file order, the index block orders them by id.
        m_entries[0] = Env(30);
        m_entries[1] = Env(10);
        m_entries[2] = Env(20, &kLayoutNever);
        m_entries[3] = Env(20);
        m_entries[4] = Env(40);
        m_entries[5] = Env(40);
        m_info.entries = m_entries;
        m_info.index = m_order;
        m_info.entryCount = 6;
        m_config->envData.m_envInfos.Init(&m_info, 1);
        m_config->envData.MarkLoaded(nullptr, 0);
        m_points[0] = Point(0x100, 7);
        m_points[1] = Point(0x200, 8, &kLayoutNever);
        m_points[2] = Point(0x300, 7);
        m_config->funcPoint.m_animes.Init(m_points, 3);
        m_config->funcPoint.MarkLoaded(nullptr, 0);
        ASSERT_TRUE(BuildMapLayoutSet(*m_set, 0x5150, *m_config));
    }
    void TearDown() override {
        ClearMapLayoutSet(*m_set);
        for (varo::CResData* r : {static_cast<varo::CResData*>(&m_config->envData),
                                  static_cast<varo::CResData*>(&m_config->funcPoint)})
            r->ClearLoaded();
        m_config->envData.m_envInfos.Reset();
        m_config->funcPoint.m_animes.Reset();
        EXPECT_EQ(m_area.LiveBlocks(), 0u);
    }

    varo::test::TestAllocator m_area;
    varo::test::AllocatorTableScope m_scope{&m_area, {19}};
    std::unique_ptr<MapConfigSet> m_config = std::make_unique<MapConfigSet>();
    std::unique_ptr<MapLayoutSet> m_set = std::make_unique<MapLayoutSet>();
    MapEnvEntry m_entries[6];
    uint16_t m_order[6] = {1, 2, 3, 0, 4, 5};
    MapEnvInfo m_info{};
    MapFuncPointAnimeRecord m_points[3];
};

TEST_F(MapLayoutSetTest, EnvironmentEntriesAreFoundByIdWithTheirEnabledAlternative) {
    ASSERT_EQ(m_set->envCount[0], 6u);
    EXPECT_EQ(m_set->env[0][0].id, 10u);
    EXPECT_EQ(m_set->env[0][3].id, 30u);
    struct Case {
        uint32_t id;
        int32_t index;
    } cases[] = {{10, 0}, {20, 2}, {30, 3}, {40, 4}, {5, -1}, {50, -1}, {0, -1}, {25, -1}};
    for (const Case& c : cases) EXPECT_EQ(FindEnvEntry(*m_set, c.id), c.index) << c.id;
    m_set->env[0][2].enabled = 0;  // both alternatives off
    EXPECT_EQ(FindEnvEntry(*m_set, 20), -1);
    // A refresh re-evaluates the first alternative and skips the ones after an enabled one.
    m_set->env[0][1].enabled = 1;
    RefreshMapLayoutConditions(*m_set);
    EXPECT_EQ(m_set->env[0][1].enabled, 0u);
    EXPECT_EQ(m_set->env[0][2].enabled, 0u);  // no condition: its state stays
}

TEST_F(MapLayoutSetTest, FunctionPointsAdmitLayoutRecordsOnce) {
    ASSERT_EQ(m_set->funcPointCount, 3u);
    EXPECT_EQ(m_set->funcPoints[1].enabled, 0u);
    EXPECT_EQ(m_set->funcPoints[0].flagA, 1u);
    EXPECT_EQ(m_set->funcPoints[0].flagB, 1u);
    EXPECT_EQ(FindFuncPoint(*m_set, 7), 0);
    EXPECT_EQ(FindNextFuncPoint(*m_set, 7, 0), 2);
    EXPECT_EQ(FindNextFuncPoint(*m_set, 7, 2), -1);
    EXPECT_EQ(FindFuncPointById(*m_set, 0x200, 1), -1);  // disabled
    EXPECT_EQ(FindFuncPointById(*m_set, 0x300, 1), 2);

    LayoutInfoBase record;
    record.funcPoint = 2;
    record.objectId = 0xAB;
    record.mapEntry = 4;
    int32_t out = 99;
    EXPECT_TRUE(AddLayoutRecord(*m_set, record, &out));
    EXPECT_EQ(out, 0);
    record.mapEntry = 6;
    record.active = 0;
    EXPECT_FALSE(AddLayoutRecord(*m_set, record, &out));  // the same placement: updated
    EXPECT_EQ(out, 0);
    EXPECT_EQ(m_set->layouts[0].mapEntry, 6);
    EXPECT_EQ(m_set->layouts[0].active, 0u);
    EXPECT_EQ(m_set->layoutCount, 1u);
    record.funcPoint = 9;  // no such function point
    out = 99;
    EXPECT_FALSE(AddLayoutRecord(*m_set, record, &out));
    EXPECT_EQ(out, 99);
    m_set->layoutCount = m_set->layoutCapacity;
    record.funcPoint = 0;
    EXPECT_FALSE(AddLayoutRecord(*m_set, record, &out));
    EXPECT_EQ(out, -1);
    m_set->layoutCount = 1;

    // A record's shape: usable sizes hold the point, 9999 means none.
    LayoutInfoBase box;
    box.shape.kind = AreaShape::kBox;
    box.shape.a = box.shape.b = box.shape.c = 1.0f;
    EXPECT_TRUE(box.IsPointInside(varo::TVector3(0.5f, 0.0f, 0.5f)));
    box.shape.b = 9999.0f;
    EXPECT_FALSE(box.IsPointInside(varo::TVector3(0.5f, 0.0f, 0.5f)));
}

// An environment row naming a light takes the light manager's lowest used slot of that id and
// holds it, so the slot stays usable for those that borrow it.
TEST_F(MapLayoutSetTest, AModelsFunctionPointsArePlacedForItsMapEntryOnce) {
    const varo::TVector3 origin(1.0f, 2.0f, 3.0f);
    // Model 7's enabled points (0 and 2); without layout groups they stand at the origin.
    EXPECT_EQ(PlaceMapFuncPoints(*m_set, 7, 4, origin), 2u);
    ASSERT_EQ(m_set->layoutCount, 2u);
    EXPECT_EQ(m_set->layouts[0].objectId, 0x100u);
    EXPECT_EQ(m_set->layouts[1].objectId, 0x300u);
    EXPECT_EQ(m_set->layouts[1].funcPoint, 2);
    EXPECT_EQ(m_set->layouts[1].mapEntry, 4);
    EXPECT_EQ(m_set->layouts[1].position.z, 3.0f);
    EXPECT_EQ(PlaceMapFuncPoints(*m_set, 8, 4, origin), 0u);  // its only point is disabled
    // Placed again (the map entry again, or as the map's own model): taken, not added.
    EXPECT_EQ(PlaceMapFuncPoints(*m_set, 7, 5, origin), 0u);
    EXPECT_EQ(m_set->layoutCount, 2u);
    EXPECT_EQ(m_set->layouts[0].mapEntry, 5);
    EXPECT_EQ(PlaceMapFuncPoints(*m_set, 0, 5, origin), 0u);
}

TEST_F(MapLayoutSetTest, AnEnvironmentRowHoldsTheLightItNames) {
    varo::LIGHT_SLOT slots[4];
    varo::CLightManager lights;
    lights.Reset(slots, 4);
    varo::CLightManager* previous = varo::SetLightManager(&lights);
    varo::CProperty owner;
    lights.AddLight({&owner, 0, 0x1234u, 0x77}, 1);
    const varo::LightIndex held = lights.AddLight({&owner, 0, 0x1234u, 0x99}, 1);
    m_entries[1].value11 = 0x99;
    m_entries[4].value11 = 0x55;  // no such light
    ASSERT_TRUE(BuildMapLayoutSet(*m_set, 0x5150, *m_config));
    EXPECT_EQ(m_set->env[0][FindEnvEntry(*m_set, 10)].light, static_cast<int16_t>(held));
    EXPECT_EQ(m_set->env[0][FindEnvEntry(*m_set, 40)].light, -1);
    EXPECT_EQ(lights.GetLightRefCount(held), 1);
    EXPECT_TRUE(lights.IsUsable(held));
    varo::SetLightManager(previous);
}

TEST_F(MapLayoutSetTest, NothingIsBuiltWhileTheConfigurationLoads) {
    m_config->requested[kMapConfigValid] = 1;  // requested, not yet loaded
    EXPECT_FALSE(BuildMapLayoutSet(*m_set, 0x6000, *m_config));
    EXPECT_EQ(m_set->mapId, 0x5150u);
    m_config->requested[kMapConfigValid] = 0;
}

}  // namespace
}  // namespace vesk

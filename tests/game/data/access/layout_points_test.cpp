// Placement requests resolved through layout points and point groups, and the guide's choice
// stored in the party status.
#include "game/save/access/layout_points.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/random_channels.h"
#include "game/data/sound/guide_guardian_sound_config.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/oneplace_config.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

LayoutPoint Point(uint32_t id, float x) {
    return LayoutPoint{0.0f, id, 0, x, 0.0f, 0.0f, 0.0f};
}

class LayoutPointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Points 11 .. 15 at x = 1 .. 5; one shape, 50 (position list only).
        for (uint32_t i = 0; i < 5; ++i) m_points.push_back(Point(11 + i, static_cast<float>(i + 1)));
        m_shapes.push_back(AreaShape{Point(50, 9.0f), 1, 1, 1});
        // Id array: [15, 0, 12, 13, 14, 99, 50]; group 100 = positions 2..4, 200 = 0..1 (15 and
        // an empty id), 300 = 5..6 (no layout-list point), 400 = 2..1 (empty), 500 = 3.. (damaged count).
        m_ids = {{15}, {0}, {12}, {13}, {14}, {99}, {50}};
        m_groups = {{100, 2, 3}, {200, 0, 2}, {300, 5, 2}, {400, 2, 0}, {500, 3, 0xFFFFFFFFu}};
        GDSLayoutConfig& layouts = *m_data.Root().GetTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
        layouts.m_points.Init(m_points.data(), static_cast<uint32_t>(m_points.size()));
        layouts.m_points.SortOnce();
        layouts.m_shapes.Init(m_shapes.data(), 1);
        layouts.MarkLoaded(nullptr, 0);
        GDSOneplaceConfig& oneplace = *m_data.Root().GetTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
        oneplace.m_groupPoints.Init(m_ids.data(), static_cast<uint32_t>(m_ids.size()));
        oneplace.m_groupInfos.Init(m_groups.data(), static_cast<uint32_t>(m_groups.size()));
        oneplace.m_groupInfos.SortOnce();
        oneplace.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        GDSLayoutConfig& layouts = *m_data.Root().GetTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
        layouts.m_points.Clear();
        layouts.m_shapes.Clear();
        GDSOneplaceConfig& oneplace = *m_data.Root().GetTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
        oneplace.m_groupPoints.Clear();
        oneplace.m_groupInfos.Clear();
        m_data.Root().GetTable<GDSGuideInfo>(GameDataSlot::GuideInfo)->m_guides.Clear();
    }
    // The id of the resolved record, 0 for null.
    uint32_t Resolve(uint32_t mode, uint32_t id, uint32_t index = 0, float x = 0.0f, uint32_t defaultId = 0) {
        const LayoutPlacementRequest request{defaultId, mode};
        const float p[3] = {x, 0.0f, 0.0f};
        const LayoutPoint* point = ResolveLayoutPoint(&request, p, id, index);
        return point != nullptr ? point->id : 0;
    }
    GUIDE_INFO& Guide() { return m_data.Data().partyStatus.m_InfoPermanent.guideInfo; }
    void SetGuides(std::vector<GuideInfoRecord> guides) {
        m_guides = std::move(guides);
        GDSGuideInfo& table = *m_data.Root().GetTable<GDSGuideInfo>(GameDataSlot::GuideInfo);
        table.m_guides.Init(m_guides.data(), static_cast<uint32_t>(m_guides.size()));
        table.MarkLoaded(nullptr, 0);
    }

    test::PlayDataRootFixture m_data;
    std::vector<LayoutPoint> m_points;
    std::vector<AreaShape> m_shapes;
    std::vector<LayoutGroupPoint> m_ids;
    std::vector<LayoutGroupInfo> m_groups;
    std::vector<GuideInfoRecord> m_guides;
};

TEST_F(LayoutPointsTest, PlacementModes) {
    struct Case {
        uint32_t mode, id, index;
        float x;
        uint32_t expected;
    };
    const Case cases[] = {
        {0, 12, 0, 0, 12},   {0, 50, 0, 0, 50},    // the position list after the layout list
        {0, 77, 0, 0, 0},    {1, 100, 2, 0, 14},   // the third point of the group
        {1, 100, 3, 0, 0},   {3, 100, 0, 3.4f, 13}, {3, 100, 0, 2.5f, 12},  // equal distances: the first
        {3, 300, 0, 9.0f, 0},  // 99 and the shape 50 are not layout-list points
        {3, 400, 0, 0, 0},   {9, 100, 0, 0, 15},   // another mode: position 0 of the whole array
        {1, 13, 5, 0, 13},   {3, 50, 0, 0, 50},    // no group of that id: a plain layout id
        {1, 200, 1, 0, 0},   // the chosen id is 0
        {3, 500, 0, 4.2f, 14},  // a damaged count: the walk ends with the id array
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Resolve(c.mode, c.id, c.index, c.x), c.expected) << c.mode << " " << c.id << " " << c.index;
    }
    EXPECT_EQ(Resolve(0, 0, 0, 0, 15), 15u);  // the request's default id
    EXPECT_EQ(Resolve(0, 0), 0u);
    const float p[3] = {};
    EXPECT_EQ(ResolveLayoutPoint(nullptr, p, 12, 0), nullptr);

    varo::SeedRandomChannels(7);
    for (int i = 0; i < 20; ++i) {
        const uint32_t id = Resolve(2, 100);
        EXPECT_TRUE(id == 12 || id == 13 || id == 14) << id;
    }
}

TEST_F(LayoutPointsTest, GuideChoosesIntoThePartyStatus) {
    // {key, id, mode, ...}
    SetGuides({{1, 100, 1, 0, {}, 0, 0, 0}, {2, 13, 0, 0, {}, 0, 0, 0}, {3, 100, 3, 0, {}, 0, 0, 0},
               {4, 14, 2, 0, {}, 0, 0, 0}});
    const float p[3] = {2.2f, 0.0f, 0.0f};
    Guide().guideInfoIdx = 0;  // mode 1: the last point of group 100
    SelectGuidePoint(p);
    EXPECT_EQ(Guide().layoutIdx, 0u);  // group 100 is the first group
    EXPECT_EQ(Guide().groupLayoutIdx, 3u);  // point 14
    EXPECT_EQ(Guide().groupIdx, 4u);

    Guide().guideInfoIdx = 2;  // mode 3: nearest to x = 2.2
    SelectGuidePoint(p);
    EXPECT_EQ(Guide().groupLayoutIdx, 1u);  // point 12
    EXPECT_EQ(Guide().groupIdx, 2u);

    Guide() = GUIDE_INFO{};
    Guide().guideInfoIdx = 1;  // mode 0: the first word only
    Guide().groupIdx = 77;
    SelectGuidePoint(p);
    EXPECT_EQ(Guide().layoutIdx, 2u);
    EXPECT_EQ(Guide().groupIdx, 77u);

    Guide() = GUIDE_INFO{};
    Guide().layoutIdx = 55;
    Guide().guideInfoIdx = 3;  // mode 2, but id 14 names no group: the plain id, position 0
    SelectGuidePoint(p);
    EXPECT_EQ(Guide().layoutIdx, 55u);
    EXPECT_EQ(Guide().groupLayoutIdx, 3u);
    EXPECT_EQ(Guide().groupIdx, 0u);

    Guide().overWrightLayoutId = 11;  // the override replaces the record's id
    SelectGuidePoint(p);
    EXPECT_EQ(Guide().groupLayoutIdx, 0u);

    const GUIDE_INFO before = Guide();
    Guide().guideInfoIdx = 4;  // no such guide record: nothing changes
    SelectGuidePoint(p);
    EXPECT_EQ(Guide().groupLayoutIdx, before.groupLayoutIdx);
    EXPECT_EQ(Guide().layoutIdx, before.layoutIdx);
}

}  // namespace
}  // namespace vesk

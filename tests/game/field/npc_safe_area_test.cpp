// The map's NPC safe areas: the layout group "npc_safe_group" the map set-up finds, and the
// leader standing in one of its areas (the NPC frame's safe-area question); no group, an unknown
// area id or no leader make the answer false.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/maps/map_config.h"
#include "game/field/npc/npc_events.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

AreaShape Cylinder(uint32_t id, float x, float radius) {
    AreaShape shape{};
    shape.id = id;
    shape.kind = AreaShape::kCylinder;
    shape.x = x;
    shape.a = radius;
    shape.b = 0.0f;  // no height limit
    return shape;
}

class NpcSafeAreaTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        // Group "npc_safe_group" lists an area at x = 10 (radius 2) and an id with no area.
        m_shapes = {Cylinder(0x51, 10.0f, 2.0f)};
        m_ids = {{0x77}, {0x51}};
        m_groups = {{"other_group"_h, 0, 1}, {"npc_safe_group"_h, 0, 2}};
        GDSLayoutConfig& layouts = Layouts();
        layouts.m_shapes.Init(m_shapes.data(), static_cast<uint32_t>(m_shapes.size()));
        layouts.m_groupPoints.Init(m_ids.data(), static_cast<uint32_t>(m_ids.size()));
        layouts.m_groupInfos.Init(m_groups.data(), static_cast<uint32_t>(m_groups.size()));
        layouts.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        GDSLayoutConfig& layouts = Layouts();
        layouts.m_shapes.Clear();
        layouts.m_groupPoints.Clear();
        layouts.m_groupInfos.Clear();
        layouts.ClearLoaded();
        FieldWorldFixture::TearDown();
    }
    GDSLayoutConfig& Layouts() { return *root.Root().GetTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig); }

    std::vector<AreaShape> m_shapes;
    std::vector<LayoutGroupPoint> m_ids;
    std::vector<LayoutGroupInfo> m_groups;
};

TEST_F(NpcSafeAreaTest, TheLeaderIsSafeOnlyInsideAnAreaOfTheSafeGroup) {
    EXPECT_FALSE(IsPlayerInNpcSafeGroup());  // the map set-up has not looked for the group yet
    npcs->FindNpcSafeAreaGroup();
    ASSERT_EQ(npcs->GetSafeAreaGroup(), 1);
    Object(player).position = varo::TVector3(10.5f, 0.0f, 0.5f);
    EXPECT_TRUE(IsPlayerInNpcSafeGroup());
    EXPECT_TRUE(IsPlayerInNpcSafeGroup(*npcs));
    Object(player).position = varo::TVector3(13.0f, 0.0f, 0.0f);
    EXPECT_FALSE(IsPlayerInNpcSafeGroup());
    world->GetFieldPartySlot(0).objectHandle = 0;  // no leader
    Object(player).position = varo::TVector3(10.0f, 0.0f, 0.0f);
    EXPECT_FALSE(IsPlayerInNpcSafeGroup());
    world->GetFieldPartySlot(0).objectHandle = player;

    m_groups[1].id = "renamed"_h;  // a map without the group
    npcs->FindNpcSafeAreaGroup();
    EXPECT_EQ(npcs->GetSafeAreaGroup(), -1);
    EXPECT_FALSE(IsPlayerInNpcSafeGroup());
}

}  // namespace
}  // namespace vesk

// The minimap step: one marker per NPC character while the info window's minimap is open, kept
// from frame to frame, new ones numbered by the minimap's serial, a full table dropping them.
#include "game/field/world_minimap.h"

#include <gtest/gtest.h>

#include "game/menu/field_hud_menus.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class WorldMinimapTest : public test::FieldWorldFixture {
protected:
    uint32_t AddNpcWithBody(uint32_t id) {
        const uint32_t body = AddObject("npc", varo::TVector3(1.0f, 0.0f, 0.0f));
        EXPECT_NE(AddNpcRecord(id, 0, 0, body), nullptr);
        return body;
    }
    const MINIMAP_MARK* MarkOf(uint32_t handle) {
        for (const MINIMAP_MARK& mark : GetFieldMinimap()->marks) {
            if (mark.used != 0 && mark.objectHandle == handle) return &mark;
        }
        return nullptr;
    }
};

TEST_F(WorldMinimapTest, EveryNpcCharacterKeepsOneMarkerWhileTheMinimapIsOpen) {
    const uint32_t first = AddNpcWithBody(1);
    const uint32_t second = AddNpcWithBody(2);
    ASSERT_NE(AddNpcRecord(3, 0, 0, 0), nullptr);  // no character yet: no marker
    EXPECT_EQ(UpdateMinimapMarkers(*world), 0u);  // the window is not open
    SetRpgInfoWindowOpen(true);
    ASSERT_NE(GetFieldMinimap(), nullptr);
    EXPECT_EQ(UpdateMinimapMarkers(*world), 2u);
    const MINIMAP_MARK* mark = MarkOf(first);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->iconHash, "mm_npc"_h);
    EXPECT_EQ(mark->second, 1u);
    ASSERT_NE(MarkOf(second), nullptr);
    EXPECT_NE(MarkOf(second)->order, mark->order);

    EXPECT_EQ(UpdateMinimapMarkers(*world), 0u);  // kept as they are
    EXPECT_EQ(GetFieldMinimap()->count, 2u);
    GetFieldMinimap()->Clear();
    UpdateWorldMinimap(0.016f);  // the field step refills them with later serials
    EXPECT_GT(MarkOf(first)->order, 2u);
    SetRpgInfoWindowOpen(false);
}

TEST_F(WorldMinimapTest, AFullMarkerTableDropsTheNewMarker) {
    SetRpgInfoWindowOpen(true);
    for (MINIMAP_MARK& mark : GetFieldMinimap()->marks) mark.used = 1;
    const uint32_t body = AddNpcWithBody(1);
    EXPECT_EQ(UpdateMinimapMarkers(*world), 0u);
    EXPECT_EQ(MarkOf(body), nullptr);
    SetRpgInfoWindowOpen(false);
}

}  // namespace
}  // namespace vesk

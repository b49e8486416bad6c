// The kingdom screen's arithmetic: pointer mapping, cursor glide, camera speed and zoom, click or
// drag, the order requests are taken in, the building menu's start group and the map markers.
#include "game/menu/kingdom/kingdom_screen_rules.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Offsets are the spare space between the rendered image and the output, and the alignment decides
// how much of it counts. Mode 2 centred leaves 1080 - 1200 = -120, so half is -60, and its y scale
// is 1 / 1.25 = 0.8. Mode 3 centred fits 1920 * 720 / 1080 = 1280 against 1000 and takes half of
// 280, so 140, while the x scale is the aspect itself.
TEST(KingdomScreenRules, MappingFollowsTheFitModeAndAlignment) {
    struct Case {
        const char* what;
        // The initialisers run render size, output size, layout, aspect, fit mode, alignment and
        // the mapping switch. In these cases alignment 0x0A halves the spare space, 0x05 leaves
        // the offset at 0 and 0x0E takes the whole spare height.
        KingdomScreenInput in;
        KingdomScreenMapping want;
    };
    // 1920 x 1080 rendered, shown at 1280 x 720 or 1920 x 1200.
    const Case cases[] = {
        {"mapping off", {1920, 1080, 1920, 1200, 0, 1.2f, 2, 0x0A, false}, {0, 0, 1, 1}},
        {"mode 2 centred: y scaled, half the spare height",
         {1920, 1080, 1920, 1200, 0, 1.25f, 2, 0x0A, true},
         {0.0f, (1080.0f * 1920.0f / 1920.0f - 1200.0f) * 0.5f, 1.0f, 0.8f}},
        {"mode 2 aligned to the end: the whole spare height",
         {1920, 1080, 1920, 1200, 0, 1.25f, 2, 0x0C | 0x02, true},
         {0.0f, 1080.0f - 1200.0f, 1.0f, 0.8f}},
        {"mode 3 centred: x scaled by the aspect",
         {1920, 1080, 1000, 720, 0, 0.5f, 3, 0x0A, true},
         {(1920.0f * 720.0f / 1080.0f - 1000.0f) * 0.5f, 0.0f, 0.5f, 1.0f}},
        {"mode 1 with a wide image becomes 3",
         {1920, 1080, 1280, 720, 0, 2.0f, 1, 0x05, true},
         {0.0f, 0.0f, 2.0f, 1.0f}},
        {"mode 4 with a wide image becomes 2", {1920, 1080, 0, 0, 0, 2.0f, 4, 0x05, true}, {0, 0, 1, 0.5f}},
        {"mode 5 centred: one scale for both",
         {1920, 1080, 1280, 720, 0, 1.0f, 5, 0x0A, true},
         {(1920.0f - 1280.0f) / (1280.0f / 1920.0f) * 0.5f, (1080.0f - 720.0f) / (1280.0f / 1920.0f) * 0.5f,
          1280.0f / 1920.0f, 1280.0f / 1920.0f}},
        {"mode 5 with layout 2 doubles both sides",
         {960, 540, 1920, 1080, 2, 1.0f, 5, 0x05, true},
         {0.0f, 0.0f, 1.0f, 1.0f}},
    };
    // Mode 5 differs in dividing the spare space by the scale: at 1280 / 1920 the spare 640
    // becomes 960 and half of it is 480 on x, and 360 becomes 540 and then 270 on y.
    for (const Case& c : cases) {
        const KingdomScreenMapping m = CalcKingdomScreenMapping(c.in);
        EXPECT_FLOAT_EQ(m.offsetX, c.want.offsetX) << c.what;
        EXPECT_FLOAT_EQ(m.offsetY, c.want.offsetY) << c.what;
        EXPECT_FLOAT_EQ(m.scaleX, c.want.scaleX) << c.what;
        EXPECT_FLOAT_EQ(m.scaleY, c.want.scaleY) << c.what;
    }
    // An output size of 0 is the render size; a screen without size maps nothing.
    EXPECT_EQ(KingdomOutputWidth({640, 480, 0, 0}), 640u);
    EXPECT_EQ(KingdomOutputHeight({640, 480, 0, 0}), 480u);
    // Mode 5 derives its scale from the sizes, so sizes of 0 have to give the identity mapping
    // instead of a division by zero.
    const KingdomScreenMapping none = CalcKingdomScreenMapping({0, 0, 0, 0, 0, 1.0f, 5, 0x0A, true});
    EXPECT_FLOAT_EQ(none.scaleX, 1.0f);
    EXPECT_FLOAT_EQ(none.offsetX, 0.0f);
}

// The argument is the time left, counting down from 0.5, and the result is the share of the way
// covered: 1 - (left / 0.5)^4. With 0.25 left that is 1 - 0.5^4 = 0.9375, so most of the distance
// is covered early. A time below 0 must give exactly 1, or a long last frame would leave the
// cursor just short of its target.
TEST(KingdomScreenRules, TheCursorGlidesWithAQuarticEaseOut) {
    EXPECT_FLOAT_EQ(KingdomCursorEase(0.5f), 0.0f);  // the glide starts
    EXPECT_FLOAT_EQ(KingdomCursorEase(0.25f), 1.0f - 0.0625f);
    EXPECT_FLOAT_EQ(KingdomCursorEase(0.0f), 1.0f);  // landed
    EXPECT_FLOAT_EQ(KingdomCursorEase(-0.1f), 1.0f);
}

// Without a camera record both given speeds are ignored, even with the last argument set; with a
// record that argument picks the second speed over the first. Zoom adds the product of its last
// two arguments to the distance: 30 - 5 * 2 = 20, while 12 - 10 = 2 is raised to 10.
TEST(KingdomScreenRules, CameraSpeedAndZoom) {
    EXPECT_FLOAT_EQ(KingdomCameraSpeed(false, 8.0f, 20.0f, true), 3.0f);  // no camera record
    EXPECT_FLOAT_EQ(KingdomCameraSpeed(true, 8.0f, 20.0f, false), 8.0f);
    EXPECT_FLOAT_EQ(KingdomCameraSpeed(true, 8.0f, 20.0f, true), 20.0f);
    EXPECT_FLOAT_EQ(KingdomZoomedDistance(30.0f, -5.0f, 2.0f), 20.0f);
    EXPECT_FLOAT_EQ(KingdomZoomedDistance(12.0f, -5.0f, 2.0f), 10.0f);  // never nearer than 10
    EXPECT_FLOAT_EQ(KingdomZoomedDistance(500.0f, 5.0f, 2.0f), 510.0f);  // the camera owns the far limit
}

// Either condition alone makes a click. The time limit is inclusive, as 0.3 against 0.3 still
// counts, and so is the distance: one pixel each way is exactly sqrt(2), while (2, 1) is about
// 2.24 and becomes a drag once the time is over.
TEST(KingdomScreenRules, AReleaseIsAClickWhenShortOrUnmoved) {
    // Short: a click even after a long way.
    EXPECT_TRUE(IsKingdomClick(0, 0, 300, 200, 0.3f, 0.3f));
    // Long and moved more than sqrt(2): a drag.
    EXPECT_FALSE(IsKingdomClick(0, 0, 2, 1, 0.31f, 0.3f));
    // Long without moving (or one pixel each way): a click.
    EXPECT_TRUE(IsKingdomClick(10, 10, 11, 11, 2.0f, 0.3f));
    // The limit works on both signs and leaves smaller values alone, so a large jump of the
    // pointer moves the view by at most 500 either way.
    EXPECT_FLOAT_EQ(ClampKingdomDragDelta(800.0f, 500.0f), 500.0f);
    EXPECT_FLOAT_EQ(ClampKingdomDragDelta(-800.0f, 500.0f), -500.0f);
    EXPECT_FLOAT_EQ(ClampKingdomDragDelta(42.0f, 500.0f), 42.0f);
}

TEST(KingdomScreenRules, RequestsAreTakenInTheirFixedOrder) {
    KingdomRequests r;
    EXPECT_EQ(NextKingdomRequest(r), KingdomRequest::kNone);
    // The fields are filled in the reverse of the expected order, so a result that followed the
    // order of setting would fail.
    r.money = 5;
    r.mainInfo = 7;
    r.charaLevelUp = 3;
    r.abilityDone = 7;
    r.castleLevelUp = 7;
    r.construct = 7;
    r.focus = 7;
    const KingdomRequest order[] = {KingdomRequest::kFocus,        KingdomRequest::kConstruct,
                                    KingdomRequest::kCastleLevelUp, KingdomRequest::kAbilityDone,
                                    KingdomRequest::kCharaLevelUp,  KingdomRequest::kMainInfo,
                                    KingdomRequest::kMoney};
    const int8_t subStates[] = {1, 2, 3, 4, 5, 6, 7};
    // These point into `r` in the same order as `order` and `subStates`; all three arrays must
    // stay in step, as one index reads them all.
    int32_t* fields[] = {&r.focus, &r.construct, &r.castleLevelUp, &r.abilityDone, &r.charaLevelUp, &r.mainInfo, &r.money};
    // Each pass checks the request now first in line and then clears its field, which lets the
    // next one through. A request left at nonzero would be returned again and hold back those
    // after it.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(NextKingdomRequest(r), order[i]) << i;
        EXPECT_EQ(KingdomRequestSubState(order[i]), subStates[i]);
        *fields[i] = 0;
    }
    EXPECT_EQ(NextKingdomRequest(r), KingdomRequest::kNone);
}

TEST(KingdomScreenRules, BuildingMenuStartGroup) {
    struct Case {
        uint8_t kind, level, function;
        uint32_t group;
    };
    // The order of the checks shows in the mixed rows. The castle is decided before level and
    // function, so {1, 3, 19} stays the castle. Level 0 comes before the kind, so an unbuilt kind
    // 4 gets the group `other`. Function 19 turns a built kind 4 from `special` into `placement`.
    const Case cases[] = {
        {1, 0, 0, "kingdom_building_castle"_h},  // the castle, whatever its level
        {1, 3, 19, "kingdom_building_castle"_h},
        {2, 0, 0, "kingdom_building_other"_h},  // not built
        {4, 0, 0, "kingdom_building_other"_h},
        {0, 1, 0, "kingdom_building_placement"_h},
        {2, 1, 0, "kingdom_building_placement"_h},
        {3, 2, 0, "kingdom_building_placement"_h},
        {4, 1, 0, "kingdom_building_special"_h},
        {4, 1, 19, "kingdom_building_placement"_h},  // training counts as kind 0
        {5, 1, 0, "kingdom_building_other"_h},
        {6, 1, 0, 0u},  // the menu's own start group
    };
    for (const Case& c : cases)
        EXPECT_EQ(KingdomBuildingMenuGroup(c.kind, c.level, c.function), c.group)
            << int(c.kind) << " " << int(c.level) << " " << int(c.function);
}

TEST(KingdomScreenRules, MarkerKindAndNumberFont) {
    struct Case {
        KingdomMarkerFacts facts;
        uint8_t kind;
        uint32_t font;
    };
    const uint32_t plain = "kdm_bln_br02_font"_h, none = "kdm_bln_r02_font"_h, full = "kdm_bln_b02_font"_h;
    // Facts are kind, level, workers, places, developing, progress and enterable. The font follows
    // workers against places: 0 of 6 is `none`, 6 of 6 `full`, 3 of 6 `plain`. Castle, unbuilt and
    // kind 5 rows stay plain even with 0 workers. Level 0 also wins over a finished development,
    // as the second row shows.
    const Case cases[] = {
        {{1, 0, 0, 2, false, 0, false}, 1, plain},  // the castle: no number, plain font
        {{2, 0, 0, 6, true, 1, true}, 2, plain},  // not built
        {{5, 2, 0, 6, false, 0, true}, 3, plain},  // kind 5
        {{2, 1, 0, 6, false, 0, true}, 4, none},  // enterable, nobody working
        {{2, 1, 6, 6, false, 0, true}, 4, full},  // every place filled
        {{2, 1, 3, 6, false, 0, true}, 4, plain},
        {{2, 1, 3, 6, true, 0.5f, true}, 5, plain},  // developing
        {{2, 1, 0, 6, true, 1.0f, false}, 6, none},  // developed, whatever the switch
        {{2, 1, 2, 2, false, 0, false}, 7, full},  // not enterable
    };
    for (const Case& c : cases) {
        const KingdomMarkerLook look = KingdomMarkerLookOf(c.facts);
        EXPECT_EQ(look.kind, c.kind) << int(c.kind);
        EXPECT_EQ(look.font, c.font) << int(c.kind);
    }
    // The first fact is enough by itself; the other two count only together.
    EXPECT_TRUE(IsKingdomBuildingEnterable(true, false, false));
    EXPECT_TRUE(IsKingdomBuildingEnterable(false, true, true));
    EXPECT_FALSE(IsKingdomBuildingEnterable(false, true, false));
    EXPECT_FALSE(IsKingdomBuildingEnterable(false, false, true));
}

// The result is the index just before the first entry above the level. For level 2, entry 3 at
// index 1 exceeds, giving 0; for level 3, entry 4 at index 2 exceeds, giving 1. This relies on
// ascending levels.
TEST(KingdomScreenRules, MarkerOffsetByLevel) {
    const uint8_t levels[] = {1, 3, 4};
    EXPECT_EQ(PickKingdomMarkerOffset(levels, 3, 1), 0);
    EXPECT_EQ(PickKingdomMarkerOffset(levels, 3, 2), 0);
    EXPECT_EQ(PickKingdomMarkerOffset(levels, 3, 3), 1);
    EXPECT_EQ(PickKingdomMarkerOffset(levels, 3, 4), 2);  // none exceeds: the last
    const uint8_t late[] = {2, 3};
    EXPECT_EQ(PickKingdomMarkerOffset(late, 2, 1), 0);  // the very first exceeds: the first
    // An empty or null list gives -1, which callers must check before using the result as an
    // index.
    EXPECT_EQ(PickKingdomMarkerOffset(levels, 0, 1), -1);
    EXPECT_EQ(PickKingdomMarkerOffset(nullptr, 3, 1), -1);
}

}  // namespace
}  // namespace vesk

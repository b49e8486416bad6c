// The choice of a battle actor's status-effect icons: which statuses count, how many, and the
// order they show in.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/menu/menu_icon_swap.h"

namespace vesk {
namespace {

// Display records of the fixture: status s has id 100 + s and icon 1000 + s; its priority is
// StatusIconFixturePriority(s). Statuses 40 and 41 have no record; 50 and 51 have no icon in
// the pack.
uint32_t StatusIconFixturePriority(uint32_t status) {
    if (status >= 1 && status <= 11) return 20 - status;  // reversed: status 10 shows first
    if (status == 63) return 5;
    if (status == 51) return 1;
    return 30;
}

bool StatusIconFixtureParam(uint32_t status, int32_t* id, uint32_t* iconHash, uint32_t* priority) {
    if (status == 40 || status == 41) return false;
    *id = static_cast<int32_t>(100 + status);
    *iconHash = 1000 + status;
    *priority = StatusIconFixturePriority(status);
    return true;
}

bool StatusIconFixtureTexture(uint32_t iconHash, uint32_t* textureIndex) {
    if (iconHash == 1050 || iconHash == 1051) return false;
    *textureIndex = iconHash - 1000;
    return true;
}

varo::Bits128 StatusIconFixtureSet(std::initializer_list<uint32_t> statuses) {
    varo::Bits128 set{};
    for (uint32_t s : statuses) set.word[s / 64] |= uint64_t{1} << (s % 64);
    return set;
}

TEST(StatusIconChoice, TakesTheLowestStatusesWithIconsAndShowsThemByPriority) {
    const StatusIconLookups lookups{&StatusIconFixtureParam, &StatusIconFixtureTexture};
    struct Case {
        const char* what;
        varo::Bits128 set;
        std::vector<int32_t> ids;  // the filled records, in shown order
    };
    const Case cases[] = {
        {"no status", StatusIconFixtureSet({}), {}},
        {"eleven statuses: the ten lowest, by priority",
         StatusIconFixtureSet({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
         {110, 109, 108, 107, 106, 105, 104, 103, 102, 101}},
        {"status 0 and the bits past 74 never show", StatusIconFixtureSet({0, 75, 90, 127}), {}},
        {"no record or no icon: skipped, not counted",
         StatusIconFixtureSet({40, 41, 50, 51, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
         {110, 109, 108, 107, 106, 105, 104, 103, 102, 101}},
        {"skipped statuses leave room for later ones",
         StatusIconFixtureSet({40, 50, 1, 2, 3, 4, 5, 6, 7, 8, 9, 52}),
         {109, 108, 107, 106, 105, 104, 103, 102, 101, 152}},
        {"equal priorities keep the status order", StatusIconFixtureSet({30, 20, 25}), {120, 125, 130}},
        {"the second word of the mask", StatusIconFixtureSet({63, 64, 74}), {163, 164, 174}},
        {"a lower priority in the second word shows first", StatusIconFixtureSet({20, 63}), {163, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        STATUS_ICON_RECORD out[kStatusIconRecordCount];
        out[9].paramId = 7;  // whatever the caller held is reset
        const uint32_t count = ChooseStatusIcons(out, c.set, lookups);
        ASSERT_EQ(count, c.ids.size());
        for (uint32_t i = 0; i < kStatusIconRecordCount; ++i) {
            if (i < count) {
                EXPECT_EQ(out[i].paramId, c.ids[i]) << i;
                EXPECT_EQ(out[i].iconHash, static_cast<uint32_t>(c.ids[i]) - 100 + 1000) << i;
                EXPECT_EQ(out[i].textureIndex, static_cast<uint32_t>(c.ids[i]) - 100) << i;
            } else {
                EXPECT_EQ(out[i].paramId, -1) << i;
                EXPECT_EQ(out[i].priority, kStatusIconEmptyPriority) << i;
            }
        }
    }
}

// A status whose icon is missing, put after a shown one with a lower priority, must not sort an
// empty record ahead of the shown icon (the row would start with a hidden sprite).
TEST(StatusIconChoice, AStatusWithoutAnIconLeavesNoGapAheadOfTheShownOnes) {
    const StatusIconLookups lookups{&StatusIconFixtureParam, &StatusIconFixtureTexture};
    STATUS_ICON_RECORD out[kStatusIconRecordCount];
    // 20 has priority 30 and an icon; 51 would come first (priority 1) but has no icon.
    ASSERT_EQ(ChooseStatusIcons(out, StatusIconFixtureSet({20, 51}), lookups), 1u);
    EXPECT_EQ(out[0].paramId, 120);
    EXPECT_EQ(out[1].paramId, -1);
    EXPECT_EQ(out[1].iconHash, 0u);
}

// A unit's row takes as many statuses as it has quads, leaves out "st_icon030" and statuses
// without a record, and needs no icon in the pack to be chosen (the quad is hidden when drawing
// finds none).
TEST(StatusIconChoice, AUnitsRowFillsItsQuadsWithoutTheSkippedIconInPriorityOrder) {
    const auto param = [](uint32_t status, int32_t* id, uint32_t* iconHash, uint32_t* priority) {
        if (status == 40) return false;
        *id = static_cast<int32_t>(status);
        *iconHash = status == 7 ? varo::ConstCrc32("st_icon030") : 1000 + status;
        *priority = status == 9 ? 1u : 30u;
        return true;
    };
    const StatusIconLookups lookups{+param, nullptr};
    struct Case {
        const char* what;
        varo::Bits128 set;
        uint32_t capacity;
        std::vector<uint32_t> icons;
    };
    const Case cases[] = {
        {"no quads", StatusIconFixtureSet({1, 2}), 0, {}},
        {"the skipped icon and a status without a record", StatusIconFixtureSet({7, 40, 2, 50}), 4, {1002, 1050}},
        {"the first statuses up to the quads, then by priority", StatusIconFixtureSet({1, 2, 3, 9}), 3, {1001, 1002, 1003}},
        {"a lower priority moves ahead", StatusIconFixtureSet({1, 2, 9}), 3, {1009, 1001, 1002}},
        {"more quads than statuses", StatusIconFixtureSet({74, 0, 75}), 64, {1074}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t icons[64] = {};
        const uint32_t count = ChooseUnitStatusIcons(icons, c.capacity, c.set, lookups);
        ASSERT_EQ(count, c.icons.size());
        for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(icons[i], c.icons[i]) << i;
    }
}

TEST(StatusIconChoice, WithoutLookupsOrABattleNothingShows) {
    STATUS_ICON_RECORD out[kStatusIconRecordCount];
    EXPECT_EQ(ChooseStatusIcons(out, StatusIconFixtureSet({1, 2}), StatusIconLookups{}), 0u);
    EXPECT_EQ(out[0].paramId, -1);
    // No battle link is installed in the unit tests: a handle gives no statuses.
    EXPECT_EQ(CollectStatusIcons(out, 0x10001u), 0u);
    EXPECT_EQ(out[0].priority, kStatusIconEmptyPriority);
}

}  // namespace
}  // namespace vesk

// Effect and sound tables: position caches across reloads and the path builders.
#include "game/data/effect_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"

namespace vesk {
namespace {

// Lists are adopted straight from local arrays, with no file involved, to test position caches,
// text offsets and path building. The table must be released before it adopts the second set, and
// the cache is carried across that change to show that it is resolved again.
TEST(EffectConfigTest, PositionCachesResolveAgainAfterAReload) {
    EffectDefineRecord first[2] = {{4, 40}, {6, 60}};
    EffectDefineRecord second[1] = {{6, 61}};
    GDSEffectConfig table;
    GDSEffectConfig::Lists lists;
    lists.defines.Init(first, 2);
    // The size 8 counts both terminators: 3 + 1 + 3 + 1. Offset 4 is therefore the start of "def",
    // and offset 8 is the first one outside.
    table.AdoptLoadedLists(lists, "eff/", "abc\0def", 8, "event/");
    table.MarkLoaded(&ReleaseListOwningTable, 0);
    EffectPositionCache cache{6, 0, 0, 0};
    EXPECT_EQ(table.FindCachedEffect(&cache), &first[1]);
    EXPECT_EQ(cache.position, 1);
    EXPECT_EQ(table.FindCachedEffect(&cache), &first[1]);
    EffectPositionCache missing{5, 0, 0, 0};
    EXPECT_EQ(table.FindCachedEffect(&missing), nullptr);
    // A failed search leaves the cache unresolved, so no position is remembered for id 5.
    EXPECT_EQ(missing.resolved, 0);

    const int32_t offsets[3] = {4, -1, 8};
    EXPECT_STREQ(table.GetTextAt(&offsets[0]), "def");
    EXPECT_EQ(table.GetTextAt(&offsets[1]), nullptr);
    EXPECT_EQ(table.GetTextAt(&offsets[2]), nullptr);
    char path[48];
    ASSERT_TRUE(table.BuildEventEffectPath(path, sizeof(path), "ev01"));
    // The name is used twice, as the folder and as the start of the file name.
    EXPECT_STREQ(path, "event/ev01/ev01_eff.mevbin");
    EXPECT_FALSE(table.BuildEffectPath(path, sizeof(path), nullptr));

    table.Release();
    lists.defines.Init(second, 1);
    table.AdoptLoadedLists(lists, nullptr, nullptr, 0, nullptr);
    table.MarkLoaded(&ReleaseListOwningTable, 0);
    EXPECT_EQ(table.FindCachedEffect(&cache), &second[0]);  // not position 1 of the old load
    EXPECT_EQ(cache.position, 0);
    table.Release();
}

}  // namespace
}  // namespace vesk

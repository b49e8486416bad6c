// The map configuration set's base path: the folder name after trailing separators, its hash over
// the whole name (also when the copy is cut), and a set that requested nothing never loads.
#include "game/world/map/map_config_set.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/hash.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(MapConfigSet, TheFolderNameIsTheLastComponentOfTheBasePath) {
    auto set = std::make_unique<MapConfigSet>();
    struct Case {
        const char* path;
        const char* folder;
        uint32_t hash;
    } cases[] = {
        {"map/field/f01/", "f01", "f01"_h},
        {"map\\field\\f01\\\\//", "f01", "f01"_h},
        {"f02", "f02", "f02"_h},
        {"map/a_very_long_folder_name/", "a_very_long_fol", "a_very_long_folder_name"_h},
    };
    for (const Case& c : cases) {
        SetMapBasePath(*set, c.path);
        EXPECT_STREQ(set->basePath, c.path);
        EXPECT_STREQ(set->folderName, c.folder) << c.path;
        EXPECT_EQ(set->nameHash, c.hash) << c.path;
    }
    SetMapBasePath(*set, nullptr);  // changes nothing
    EXPECT_STREQ(set->folderName, "a_very_long_fol");
    EXPECT_FALSE(IsMapConfigSetLoading(*set));
    char path[64];
    EXPECT_FALSE(BuildMapConfigPath(*set, kMapConfigValid, path, sizeof path));  // no templates here
    EXPECT_EQ(GetMapConfigNameHash(kMapConfigPlacement), static_cast<uint32_t>("MapPlacmentConfig"_h));
    EXPECT_EQ(GetMapConfigNameHash(kMapConfigCount), 0u);
    ReleaseMapConfigSet(*set);
    EXPECT_EQ(set->nameHash, 0u);
    EXPECT_STREQ(set->basePath, "");
}

}  // namespace
}  // namespace vesk

// Map and area name keys: the map code's prefix before its first '_', the world-map area numbers
// with their three block names and the unnamed areas, and the ride names that win over the area.
#include "game/data/maps/map_name_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

TEST(MapNameText, MapNameKeyIsThePrefixBeforeTheFirstUnderscore) {
    struct Case {
        const char* code;
        bool ok;
        const char* key;
    };
    const Case cases[] = {
        {"w05_02_a", true, "map_name_w05"},
        {"town", true, "map_name_town"},
        {"_x", true, "map_name_"},
        {nullptr, false, ""},
    };
    for (const Case& c : cases) {
        // The buffer starts as junk so that the empty string expected for the null code proves the
        // output is cleared on failure.
        char out[64] = "junk";
        EXPECT_EQ(FormatMapNameKey(c.code, out, sizeof out), c.ok) << (c.code ? c.code : "null");
        EXPECT_STREQ(out, c.key);
    }
    // With "map_name_" in front, 300 characters would still fit in the 512-byte buffer, so this
    // refusal comes from the length of the prefix itself.
    const std::string longCode(300, 'a');
    char out[512] = "junk";
    EXPECT_FALSE(FormatMapNameKey(longCode.c_str(), out, sizeof out));
    EXPECT_STREQ(out, "");
    // "map_name_w05" takes 13 bytes with its terminator, so 8 bytes must be refused.
    char small[8];
    EXPECT_FALSE(FormatMapNameKey("w05_02", small, sizeof small));
}

TEST(MapNameText, AreaNameKeysFollowTheAreaTableAndTheRide) {
    struct Case {
        uint32_t area;
        uint8_t ride;
        const char* key;  // "" = no name
    };
    // Area 13 appears twice: without a ride it gives its block name, with the ship it gives the
    // ship's name. Area 0 has no name of its own, yet the airship still supplies one.
    const Case cases[] = {
        {1, 0, "map_name_w01"},       {8, 0, "map_name_w08"},       {9, 0, "block_name_w02_02"},
        {10, 0, "map_name_w10"},      {13, 0, "block_name_w07_03"}, {14, 0, "map_name_w21"},
        {15, 0, "map_name_w01"},      {19, 0, "map_name_w10"},      {25, 0, "map_name_w08"},
        {26, 0, "block_name_w08_04"}, {28, 0, "map_name_w07"},      {30, 0, "map_name_w09"},
        {31, 0, "map_name_worldmap"}, {200, 0, "map_name_worldmap"}, {0, 0, ""},
        {12, 0, ""},                  {13, kMapRideShip, "map_name_ship"},
        {0, kMapRideAirship, "map_name_airship"},
    };
    for (const Case& c : cases) {
        char out[64] = "junk";
        // The expected result is derived from the key: a row with "" must return false.
        EXPECT_EQ(FormatMapAreaNameKey(c.area, c.ride, out, sizeof out), c.key[0] != '\0') << c.area;
        EXPECT_STREQ(out, c.key) << c.area << " ride " << int{c.ride};
    }
}

TEST(MapNameText, NoMapTableGivesNoName) {
    // Nothing here loads a map table, so each lookup must answer null.
    EXPECT_EQ(GetMapNameWord(0x1234u), nullptr);
    EXPECT_EQ(GetMapAreaNameWord(0x1234u, 3, 0), nullptr);
    EXPECT_EQ(GetMapNameText(0x1234u, 3, 0), nullptr);
}

}  // namespace
}  // namespace vesk

/*
 * Looks up menu value names by hash, expecting 0 to 3 for the known ones and the caller's fallback
 * for an unknown one.
 */
#include "game/army/army_menu_values.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(ArmyMenuValuesTest, EachNameGivesItsValue) {
    // The fallback -1 is no real value, so a missed lookup cannot pass as this name's 0.
    EXPECT_EQ(FindArmyMenuValue("ARMY_MENU_VAL_NONE"_h, -1), 0);
    EXPECT_EQ(FindArmyMenuValue("ARMY_MENU_VAL_FLAG_UNIT_SKILL"_h, -1), 1);
    EXPECT_EQ(FindArmyMenuValue("ARMY_MENU_VAL_FLAG_DUSH_TENSION_UP"_h, -1), 2);
    EXPECT_EQ(FindArmyMenuValue("ARMY_MENU_VAL_FLAG_PLAYER_SP"_h, -1), 3);
    EXPECT_EQ(FindArmyMenuValue("ARMY_MENU_VAL_FLAG_DASH_TENSION_UP"_h, -1),
              -1);  // spelled as the data spells it
    EXPECT_EQ(BuildArmyMenuValueNames()[0].nameHash, "ARMY_MENU_VAL_NONE"_h);
}

}  // namespace
}  // namespace vesk

/*
 * Checks that the facial type names and their lookup agree: a name's row number is the value
 * FindFacialType returns for its hash, and an unlisted name gives back the -1 passed in.
 */
#include "game/field/facial_types.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(FacialTypesTest, RowsInBuilderOrderWithTheirValues) {
    const uint32_t names[] = {"FACIAL_TYPE_NORMAL"_h, "FACIAL_TYPE_HAPPY"_h, "FACIAL_TYPE_ANGRY"_h,
                              "FACIAL_TYPE_SAD"_h, "FACIAL_TYPE_RANDOM"_h};
    for (int32_t i = 0; i < kFacialTypeNameCount; ++i) {
        EXPECT_EQ(GetFacialTypeNames()[i].nameHash, names[i]);
        EXPECT_EQ(FindFacialType(names[i], -1), i);
    }
    EXPECT_EQ(FindFacialType("FACIAL_TYPE_SLEEPY"_h, -1), -1);
}

}  // namespace
}  // namespace vesk

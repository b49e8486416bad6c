/*
 * Checks that BuildMapMaterialNumbers turns each material's type hash into a row number, and that
 * GetMapMaterialNumber answers null for an index at the count or a null array.
 */
#include "game/map/map_material_numbers.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(MapMaterialNumbersTest, EachMaterialGetsItsRowsNumberOr255) {
    const uint32_t types[] = {"Map_GrT2L"_h, "Map_GrT2L"_h, "Map_Unknown"_h, "Map_Sea"_h, "Map_GrNsT1L"_h, 0};
    uint8_t numbers[6] = {};
    BuildMapMaterialNumbers(types, 6, numbers);
    // Equal hashes share a number; the zero type gets 255 just like the unknown name.
    const uint8_t expected[6] = {4, 4, 255, 3, 2, 255};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(numbers[i], expected[i]) << i;
    ASSERT_NE(GetMapMaterialNumber(numbers, 6, 5), nullptr);
    EXPECT_EQ(GetMapMaterialNumber(numbers, 6, 6), nullptr);
    EXPECT_EQ(GetMapMaterialNumber(nullptr, 6, 0), nullptr);
    EXPECT_EQ(GetMapMaterialNumberRows()[28].nameHash, "Map_Sea"_h);
}

}  // namespace
}  // namespace vesk

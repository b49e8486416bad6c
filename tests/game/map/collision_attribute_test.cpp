// The collision attribute fields and their merge into a destination's empty fields.
#include "game/map/collision_attribute.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(CollisionAttribute, NineFieldsThenNullAndTheMergeFillsOnlyEmptyFields) {
    uint32_t n = 0;
    while (GetCollisionAttributeField(n) != nullptr) ++n;
    EXPECT_EQ(n, 9u);
    EXPECT_EQ(GetCollisionAttributeField(4)->Mask(), GetCollisionAttributeField(0)->Mask());
    EXPECT_EQ(GetCollisionAttributeField(1)->Mask(), 0xFF000000u);
    EXPECT_EQ(GetCollisionAttributeField(8)->Mask(), 1u << 19);

    uint32_t destination[4] = {0, 0x00000123, 0x00000005, 0};
    const uint32_t source[4] = {0xFFFF, 0xAB000456, 0x000FFFF7, 0x9};
    MergeCollisionAttributes(destination, source);
    EXPECT_EQ(destination[0], 0u);  // word 0 has no fields
    EXPECT_EQ(destination[1], 0xAB000123u);  // the low 24 bits were set: kept
    EXPECT_EQ(destination[2], 0x000FFFF5u);  // bits 0-3 kept, bits 4-19 taken
    EXPECT_EQ(destination[3], 0u);
    EXPECT_EQ(GetEmptyRef().id, 0u);
    EXPECT_EQ(GetEmptyRef().index, -1);
}

}  // namespace
}  // namespace vesk

// Named-value lists: the default element, lookups by name, in-place replacement, full lists and
// removing a group.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/object/property_value.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::ParamValue;
using varo::operator""_h;

TEST(PropertyValueList, NamedValuesByHashAndGroup) {
    varo::test::TestAllocator alloc;
    // Puts the test allocator in the table under area 7, the area passed to Create below, so it
    // has to come before the list.
    varo::test::AllocatorTableScope scope(&alloc, {7});
    PropertyValueList list;
    ASSERT_TRUE(list.Create(7, 4, true));
    EXPECT_EQ(list.CalcBufferSize(4, true), 4u * (24u + 8u));

    // A default element has type none yet a count of 1, and reading it as an integer gives 0.
    const PROPERTY_VALUE empty;
    EXPECT_EQ(empty.m_value.m_type, varo::kParamNone);
    EXPECT_EQ(empty.m_value.m_count, 1u);
    EXPECT_EQ(empty.m_value.GetInt(), 0);

    // b and c share group 5 between two other groups, so one group removal must take both and
    // leave its neighbours.
    const int32_t groups[4] = {0, 5, 5, 7};
    const uint32_t names[4] = {"a"_h, "b"_h, "c"_h, "d"_h};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(AddPropertyValue(list, {names[i], groups[i], ParamValue::Int(i)}), nullptr);
    }
    // All four places are taken, so the add answers null and evicts nothing.
    EXPECT_EQ(AddPropertyValue(list, {"e"_h, 0, ParamValue::Int(9)}), nullptr);  // full
    ASSERT_NE(FindPropertyValue(list, "c"_h), nullptr);
    EXPECT_EQ(FindPropertyValue(list, "c"_h)->m_value.GetInt(), 2);
    EXPECT_EQ(FindPropertyValue(list, "zz"_h), nullptr);
    // Replacing works on the full list and may change the type: d goes from integer 3 to float 1.5
    // and keeps group 7, as the survivors below show.
    EXPECT_TRUE(ReplacePropertyValue(list, "d"_h, ParamValue::Float(1.5f)));
    EXPECT_EQ(FindPropertyValue(list, "d"_h)->m_value.GetFloat(), 1.5f);
    EXPECT_FALSE(ReplacePropertyValue(list, "zz"_h, ParamValue::Int(1)));

    EXPECT_EQ(RemovePropertyValueGroup(list, 5), 2u);
    std::vector<int32_t> left;
    for (const PROPERTY_VALUE& v : list) left.push_back(v.m_group);
    EXPECT_EQ(left, (std::vector<int32_t>{0, 7}));
    EXPECT_TRUE(RemovePropertyValue(list, "a"_h));
    EXPECT_FALSE(RemovePropertyValue(list, "a"_h));
    list.Release();
}

}  // namespace
}  // namespace vesk

// The global property values: a stored name replaces its old value at the tail, a full list drops
// its oldest value, group removal, readers, and a failed re-creation that keeps the current list.
#include "game/object/property_values.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::ParamValue;
using varo::operator""_h;

class PropertyValuesTest : public testing::Test {
protected:
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {PropertyValues::kAreaId}};
    void TearDown() override {
        PropertyValues::Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
};

TEST_F(PropertyValuesTest, AFullTableDropsItsOldestValueOnPut) {
    ASSERT_TRUE(PropertyValues::Create(64));
    for (uint32_t i = 0; i < 64; ++i)
        ASSERT_TRUE(PropertyValues::Put(1000 + i, 0, ParamValue::Int(int32_t(i))));
    EXPECT_EQ(PropertyValues::GetInt(1000), 0);  // read often, still the oldest
    ASSERT_TRUE(PropertyValues::Put(2000, 0, ParamValue::Int(64)));
    EXPECT_EQ(PropertyValues::Get(1000), nullptr);
    EXPECT_EQ(PropertyValues::GetInt(1001), 1);
    EXPECT_EQ(PropertyValues::GetInt(2000), 64);
    EXPECT_EQ(PropertyValues::GetList()->GetCount(), 64u);
}

TEST_F(PropertyValuesTest, StoringANameAgainReplacesItsValueAtTheTail) {
    ASSERT_TRUE(PropertyValues::Create(4));
    for (uint32_t i = 0; i < 4; ++i) ASSERT_TRUE(PropertyValues::Put(10 + i, 0, ParamValue::Int(int32_t(i))));
    // The list is full: storing a name that exists replaces it and drops nothing else.
    ASSERT_TRUE(PropertyValues::Put(11, 3, ParamValue::Int(22)));
    std::vector<uint32_t> order;
    for (const PROPERTY_VALUE& v : *PropertyValues::GetList()) order.push_back(v.m_nameHash);
    EXPECT_EQ(order, (std::vector<uint32_t>{10, 12, 13, 11}));
    EXPECT_EQ(PropertyValues::GetInt(11), 22);
    EXPECT_EQ(PropertyValues::Get(11)->m_group, 3u);
    EXPECT_TRUE(PropertyValues::Remove(11));
    EXPECT_FALSE(PropertyValues::Remove(11));
    EXPECT_EQ(PropertyValues::GetInt(11, -1), -1);
}

TEST_F(PropertyValuesTest, AScriptArrayIsOwnedByTheListAndReadAsItsFirstElement) {
    ASSERT_TRUE(PropertyValues::Create(2));
    const uint64_t listBlocks = alloc.LiveBlocks();
    const ParamValue elements[3] = {ParamValue::Int(41), ParamValue::Int(42), ParamValue::Int(43)};
    PROPERTY_VALUE script;
    script.m_nameHash = "IsRequestSuccess_request_val"_h;
    script.m_value = ParamValue::Values(elements, 3);
    ASSERT_TRUE(SetGlobalPropertyValue(script));
    EXPECT_EQ(PropertyValues::GetInt("IsRequestSuccess_request_val"_h), 41);
    EXPECT_EQ(alloc.LiveBlocks(), listBlocks + 1);
    // Two newer values push it out as the oldest; its array goes with it.
    ASSERT_TRUE(PropertyValues::Put(1, 0, ParamValue::Int(1)));
    ASSERT_TRUE(PropertyValues::Put(2, 0, ParamValue::Int(2)));
    EXPECT_EQ(PropertyValues::Get("IsRequestSuccess_request_val"_h), nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), listBlocks);

    // A replacement whose array finds no memory changes nothing: the old value stays.
    alloc.SetFailing(true);
    EXPECT_FALSE(PropertyValues::Put(1, 0, ParamValue::Values(elements, 3)));
    alloc.SetFailing(false);
    EXPECT_EQ(PropertyValues::GetInt(1), 1);
    EXPECT_EQ(PropertyValues::GetList()->GetCount(), 2u);
}

TEST_F(PropertyValuesTest, GroupsAreRemovedTogetherAndAnEmptyGroupChangesNothing) {
    ASSERT_TRUE(PropertyValues::Create(8));
    const uint32_t groups[] = {3, 4, 3, 5};
    for (uint32_t i = 0; i < 4; ++i) PropertyValues::Put(10 + i, groups[i], ParamValue::Int(int32_t(i)));
    EXPECT_EQ(PropertyValues::RemoveGroup(9), 0u);
    EXPECT_EQ(PropertyValues::GetList()->GetCount(), 4u);
    EXPECT_EQ(PropertyValues::RemoveGroup(3), 2u);
    EXPECT_EQ(PropertyValues::Get(10), nullptr);
    EXPECT_EQ(PropertyValues::GetInt(11), 1);
    EXPECT_EQ(PropertyValues::GetInt(13), 3);
}

TEST_F(PropertyValuesTest, ReadersConvertByTypeAndCount) {
    ASSERT_TRUE(PropertyValues::Create(8));
    const float floats[] = {-2.75f, 9.0f};
    const ParamValue nested[] = {ParamValue::UInt(0xFFFFFFFFu)};
    PropertyValues::Put(1, 0, ParamValue::Float(3.9f));
    PropertyValues::Put(2, 0, ParamValue::Array32(varo::kParamFloat, floats, 2));
    PropertyValues::Put(3, 0, ParamValue::Values(nested, 1));
    PropertyValues::Put(4, 0, ParamValue::Int(-7));
    EXPECT_EQ(PropertyValues::GetInt(1), 3);
    EXPECT_EQ(PropertyValues::GetInt(2), -2);  // first element of the array
    EXPECT_EQ(PropertyValues::GetInt(3), -1);  // through the nested value, as its 32 bits
    EXPECT_EQ(PropertyValues::GetFloat(4), -7.0f);
}

TEST_F(PropertyValuesTest, WithoutATableOrWhenCreationFailsNothingIsLost) {
    EXPECT_FALSE(PropertyValues::Put(1, 0, ParamValue::Int(1)));
    EXPECT_EQ(PropertyValues::Get(1), nullptr);
    ASSERT_TRUE(PropertyValues::Create(4));
    ASSERT_TRUE(PropertyValues::Put(1, 0, ParamValue::Int(5)));
    alloc.SetFailing(true);
    EXPECT_FALSE(PropertyValues::Create(128));
    alloc.SetFailing(false);
    EXPECT_EQ(PropertyValues::GetInt(1), 5);
    EXPECT_FALSE(PropertyValues::Create(0));
    EXPECT_EQ(PropertyValues::GetInt(1), 5);
}

}  // namespace
}  // namespace vesk

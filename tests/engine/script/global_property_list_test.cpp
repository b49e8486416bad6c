// The global property list: keyed lookups in insertion order, owned element arrays copied in and
// given back with their element (replaced, removed, dropped or released), group removal, and a
// failed re-creation that keeps the current list.
#include "engine/script/global_property_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

class GlobalPropertyListTest : public testing::Test {
protected:
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {GlobalPropertyList::kAreaId}};
    void TearDown() override {
        ReleaseGlobalPropertyList();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
        EXPECT_EQ(alloc.BadFrees(), 0u);
    }
};

TEST_F(GlobalPropertyListTest, ElementsAreFoundByKeyAndGroupsLeaveTogether) {
    ASSERT_TRUE(CreateGlobalPropertyList(4));
    GlobalPropertyList& list = *GetGlobalPropertyList();
    const uint32_t groups[4] = {0, 5, 5, 7};
    const uint32_t names[4] = {"a"_h, "b"_h, "c"_h, "d"_h};
    for (int i = 0; i < 4; ++i) ASSERT_NE(list.Add({names[i], groups[i], ParamValue::Int(i)}), nullptr);
    EXPECT_EQ(list.Add({"e"_h, 0, ParamValue::Int(9)}), nullptr);  // full
    ASSERT_NE(list.Get("c"_h), nullptr);
    EXPECT_EQ(list.Get("c"_h)->m_value.GetInt(), 2);
    EXPECT_EQ(list.Get("zz"_h), nullptr);
    EXPECT_TRUE(ReplacePropertyValue(list, "d"_h, ParamValue::Float(1.5f)));
    EXPECT_EQ(list.Get("d"_h)->m_value.GetFloat(), 1.5f);
    EXPECT_FALSE(ReplacePropertyValue(list, "zz"_h, ParamValue::Int(1)));

    EXPECT_EQ(list.RemoveGroup(5), 2u);
    std::vector<uint32_t> left;
    for (const PROPERTY_VALUE& v : list) left.push_back(v.m_group);
    EXPECT_EQ(left, (std::vector<uint32_t>{0, 7}));
    EXPECT_TRUE(list.RemoveKey("a"_h));
    EXPECT_FALSE(list.RemoveKey("a"_h));
    EXPECT_TRUE(list.RemoveOldest());
    EXPECT_FALSE(list.RemoveOldest());
}

TEST_F(GlobalPropertyListTest, AnElementOwnsACopyOfItsArraysAndGivesThemBack) {
    ASSERT_TRUE(CreateGlobalPropertyList(4));
    GlobalPropertyList& list = *GetGlobalPropertyList();
    const uint64_t listBlocks = alloc.LiveBlocks();
    int32_t numbers[3] = {7, 8, 9};
    const ParamValue inner[2] = {ParamValue::Array32(kParamInt, numbers, 3), ParamValue::UInt(4)};
    const ParamValue outer[1] = {ParamValue::Values(inner, 2)};
    PROPERTY_VALUE* element = list.Add({"arr"_h, 0, ParamValue::Values(outer, 1)});
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), listBlocks + 3);  // three levels, each a block of its own
    numbers[0] = 70;  // the caller's array is not the element's
    const ParamValue* first = element->m_value.GetValues()[0].GetValues();
    EXPECT_NE(first[0].GetPointer(), numbers);
    EXPECT_EQ(first[0].GetInt(0), 7);
    EXPECT_EQ(first[1].GetInt(), 4);

    // Replaced, removed, dropped as the oldest: the blocks go back each time.
    ASSERT_TRUE(list.SetValue(element, ParamValue::Array32(kParamInt, numbers, 2)));
    EXPECT_EQ(alloc.LiveBlocks(), listBlocks + 1);
    EXPECT_TRUE(list.RemoveKey("arr"_h));
    EXPECT_EQ(alloc.LiveBlocks(), listBlocks);
    ASSERT_NE(list.Add({"x"_h, 0, ParamValue::Values(inner, 2)}), nullptr);
    EXPECT_TRUE(list.RemoveOldest());
    EXPECT_EQ(alloc.LiveBlocks(), listBlocks);

    // Texts and pointers stay borrowed; a copy that finds no memory stores nothing.
    ASSERT_NE(list.Add({"t"_h, 0, ParamValue::Text("talk")}), nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), listBlocks);
    alloc.FailAfter(1);
    EXPECT_EQ(list.Add({"y"_h, 0, ParamValue::Values(outer, 1)}), nullptr);
    alloc.SetFailing(false);
    EXPECT_EQ(list.Get("y"_h), nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), listBlocks);
    ASSERT_NE(list.Add({"z"_h, 0, ParamValue::Values(inner, 2)}), nullptr);  // released with the list
}

TEST_F(GlobalPropertyListTest, AFailedRecreationKeepsTheCurrentList) {
    EXPECT_EQ(GetGlobalPropertyList(), nullptr);
    ASSERT_TRUE(CreateGlobalPropertyList(4));
    ASSERT_NE(GetGlobalPropertyList()->Add({1, 0, ParamValue::Int(5)}), nullptr);
    alloc.SetFailing(true);
    EXPECT_FALSE(CreateGlobalPropertyList(128));
    alloc.SetFailing(false);
    EXPECT_FALSE(CreateGlobalPropertyList(0));
    EXPECT_EQ(GetGlobalPropertyList()->Get(1)->m_value.GetInt(), 5);
    ASSERT_TRUE(CreateGlobalPropertyList(8));
    EXPECT_EQ(GetGlobalPropertyList()->GetCount(), 0u);
    EXPECT_EQ(GetGlobalPropertyList()->GetCapacity(), 8u);
}

// A name found once is looked for first where it was found: that guess must never answer for a
// slot that left, was taken by another name, or holds a later copy of the name.
TEST_F(GlobalPropertyListTest, ANameFoundAgainIsNeverAnsweredByAStaleSlot) {
    ASSERT_TRUE(CreateGlobalPropertyList(4));
    GlobalPropertyList* list = GetGlobalPropertyList();
    ASSERT_NE(list->Add({"a"_h, 0, ParamValue::Int(1)}), nullptr);
    ASSERT_NE(list->Add({"b"_h, 0, ParamValue::Int(2)}), nullptr);
    ASSERT_NE(list->Get("a"_h), nullptr);  // noted where "a" lies

    // "a" leaves and "c" fills every free slot, "a"'s old one among them.
    ASSERT_TRUE(list->RemoveKey("a"_h));
    EXPECT_EQ(list->Get("a"_h), nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_NE(list->Add({"c"_h, 0, ParamValue::Int(10 + i)}), nullptr);
    EXPECT_EQ(list->Get("a"_h), nullptr);
    EXPECT_EQ(list->Get("c"_h)->m_value.GetInt(), 10);  // the first stored of equal names
    ASSERT_TRUE(list->RemoveKey("c"_h));                  // the found copy leaves
    EXPECT_EQ(list->Get("c"_h)->m_value.GetInt(), 11);

    // A store moves its element to the newest place; the guess follows the element, not the place.
    EXPECT_EQ(list->ReplaceKey({"b"_h, 3, ParamValue::Int(20)}), GlobalPropertyList::ReplaceResult::kReplaced);
    EXPECT_EQ(list->Get("b"_h)->m_value.GetInt(), 20);
    EXPECT_EQ(list->Get("b"_h)->m_group, 3u);

    // A list made afresh in the same storage knows none of the old names.
    ASSERT_TRUE(CreateGlobalPropertyList(4));
    ASSERT_TRUE(CreateGlobalPropertyList(4));
    list = GetGlobalPropertyList();
    EXPECT_EQ(list->Get("b"_h), nullptr);
    ASSERT_NE(list->Add({"d"_h, 0, ParamValue::Int(4)}), nullptr);
    EXPECT_EQ(list->Get("b"_h), nullptr);
    EXPECT_EQ(list->Get("c"_h), nullptr);
    EXPECT_EQ(list->Get("d"_h)->m_value.GetInt(), 4);
}

}  // namespace
}  // namespace varo

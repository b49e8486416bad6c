// Typed values: the three readers over single values, arrays and arrays of values, and the
// release of a stored-value table.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/memory/allocator.h"
#include "engine/object/object_link.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/res_property.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

TEST(ParamValue, ReadersConvertByTheElementsType) {
    static const float inner[2] = {1.5f, 2.5f};
    static const ParamValue outer[2] = {ParamValue::Int(7), ParamValue::Array32(kParamFloat, inner, 2)};
    static const int32_t ints[3] = {10, 20, 30};
    // A text or a pointer holds an address, not a number, wherever it stands.
    static const ParamValue textFirst[2] = {ParamValue::Text("12"), ParamValue::Float(0.5f)};
    struct Row {
        ParamValue value;
        uint32_t index;
        int32_t asInt;
        int64_t asInt64;
        float asFloat;
    };
    // Floats lose their fraction toward zero, so -2.75 reads as -2. A 32-bit integer is widened to
    // 64 bits without its sign: Int(-3) gives 0xFFFFFFFD, which is 4294967293, while GetFloat
    // treats the same bits as signed and gives -3.0.
    const Row rows[] = {
        {ParamValue::Float(2.75f), 0, 2, 2, 2.75f},
        {ParamValue::Float(-2.75f), 0, -2, -2, -2.75f},
        {ParamValue::Int(-3), 0, -3, 0xFFFFFFFDll, -3.0f},
        {ParamValue::UInt(0xFFFFFFFFu), 0, -1, 0xFFFFFFFFll, -1.0f},
        {ParamValue::Values(outer, 2), 1, 1, 1, 1.5f},  // element 1 is the first of the nested array
        {ParamValue::Values(outer, 2), 0, 7, 7, 7.0f},
        {ParamValue::Array32(kParamInt, ints, 3), 0, 10, 10, 10.0f},  // the array, not m_data
        {ParamValue::Array32(kParamInt, ints, 3), 2, 30, 30, 30.0f},
        {ParamValue::Array32(kParamInt, ints, 3), 3, 0, 0, 0.0f},  // past the count
        {ParamValue(), 0, 0, 0, 0.0f},  // the empty value
        {ParamValue::Float(std::nanf("")), 0, INT32_MIN, INT64_MIN, 0.0f},
        {ParamValue::Text("12"), 0, 0, 0, 0.0f},
        {ParamValue::Pointer(ints), 0, 0, 0, 0.0f},
        {ParamValue::Values(textFirst, 2), 0, 0, 0, 0.0f},
        {ParamValue::Values(textFirst, 2), 1, 0, 0, 0.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "type " << r.value.m_type << " index " << r.index);
        EXPECT_EQ(r.value.GetInt(r.index), r.asInt);
        EXPECT_EQ(r.value.GetInt64(r.index), r.asInt64);
        // NaN never compares equal, not even to itself, so the float column is compared only when
        // the reader returned a number.
        if (!std::isnan(r.value.GetFloat(r.index))) {
            EXPECT_EQ(r.value.GetFloat(r.index), r.asFloat);
        }
    }
    // 3e9 lies above INT32_MAX (2147483647) and is exact as a float, so the result is right only
    // if the conversion doesn't pass through 32 bits.
    EXPECT_EQ(ParamValue::Float(3e9f).GetInt64(), 3000000000ll);
}

TEST(ParamValueTable, ClearFreesOwnedBuffersButNotTexts) {
    test::TestAllocator alloc;
    // Sends area 7 to the counting allocator; it has to stand before the first allocation below,
    // or the block counts would miss it.
    test::AllocatorTableScope scope(&alloc, {7});
    auto* records =
        static_cast<PropertyValueRecord*>(AllocateFromAllocator(sizeof(PropertyValueRecord) * 4, 7));
    // The allocator returns raw memory, so each record is constructed before its value is
    // assigned.
    for (int i = 0; i < 4; ++i) new (&records[i]) PropertyValueRecord();
    records[0].m_value = ParamValue::Array32(kParamInt, AllocateFromAllocator(12, 7), 3);
    // Room for two values of 16 bytes. They stay unfilled, because only the array's own block
    // matters to the counts.
    records[1].m_value = ParamValue::Values(static_cast<ParamValue*>(AllocateFromAllocator(32, 7)), 2);
    // A literal in static memory; freeing it would show up in BadFrees.
    records[2].m_value = ParamValue::Text("static text");
    // Unlike a text, the target of a plain pointer value is freed with an owned table.
    records[3].m_value = ParamValue::Pointer(AllocateFromAllocator(8, 7));
    ParamValueTable table{7, records, 4, AllocateFromAllocator(16, 7)};
    // The record array, three value buffers and the string pool.
    EXPECT_EQ(alloc.LiveBlocks(), 5u);
    table.Clear();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(alloc.BadFrees(), 0u);
    EXPECT_EQ(table.m_pRecords, nullptr);
    EXPECT_EQ(table.m_count, 0u);

    // Not owned: nothing freed, but the table is emptied.
    PropertyValueRecord kept[1];
    kept[0].m_value = ParamValue::Pointer(&kept);
    // The flag is combined with the area number. The records are on the stack here, so a free
    // would be an error.
    ParamValueTable notOwned{static_cast<uint8_t>(7 | kAreaNotOwned), kept, 1, nullptr};
    notOwned.Clear();
    // Still the five frees of the first table, so this Clear added none.
    EXPECT_EQ(alloc.FreeCalls(), 5u);
    // Clear writes to borrowed records too: the caller's array survives, but its pointer values
    // are reset to 0.
    EXPECT_EQ(kept[0].m_value.m_data, 0u);
    EXPECT_EQ(notOwned.m_count, 0u);
}

class CParamTestProp : public CProperty {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    int32_t m_a = 0;
    int32_t m_b = 0;
};
// clang-format off
VARO_PROPERTY_TABLE(CParamTestProp, CProperty::PropertyTable()){
    // Stored values reach the members through these entries; the records in the test below carry
    // the hashes of the same names.
    VARO_PROP(m_a),
    VARO_PROP(m_b),
} VARO_PROPERTY_TABLE_END;
// clang-format on

TEST(CProperty, ApplyResPropertyPrefersTheMergedList) {
    // The two lists give m_a different values, 1 and 2, so the result shows which one was applied.
    PropertyValueRecord own[1], merged[2];
    own[0].m_nameHash = "m_a"_h;
    own[0].m_value = ParamValue::Int(1);
    merged[0].m_nameHash = "m_a"_h;
    merged[0].m_value = ParamValue::Int(2);
    merged[1].m_nameHash = "m_b"_h;
    merged[1].m_value = ParamValue::Int(3);
    CResProperty res;
    // With the merged list still empty, the own values are the ones applied.
    res.m_ownValues = {kAreaNotOwned, own, 1, nullptr};
    CParamTestProp prop;
    prop.ApplyResProperty(&res);
    EXPECT_EQ(prop.GetResProperty(), &res);
    EXPECT_EQ(prop.m_a, 1);
    // Once the merged list has records it takes over: m_a goes from 1 to 2, and m_b, which the own
    // list lacks, becomes 3.
    res.m_mergedValues = {kAreaNotOwned, merged, 2, nullptr};
    prop.ApplyResProperty(&res);
    EXPECT_EQ(prop.m_a, 2);
    EXPECT_EQ(prop.m_b, 3);
    // The message entry hands the hash to the query handler; the base answers false.
    EXPECT_FALSE(prop.OnMessage("anything"_h, nullptr, 0, nullptr));
    EXPECT_FALSE(prop.ReceivesMessages());
    prop.SetTypeName("");
    EXPECT_EQ(prop.GetTypeNameHash(), 0u);
}

}  // namespace
}  // namespace varo

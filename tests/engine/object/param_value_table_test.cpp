// Stored-value tables as the property and model resources use them: deep copies with their own
// buffers and string pool, finding records by name and element and by path through the parent
// links (corrupt links included), byte sizes, and plain record blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/property_class_data.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

constexpr uint8_t kValueTableArea = 7;
constexpr uint8_t kBorrowed = kValueTableArea | kAreaNotOwned;

PropertyValueRecord Record(uint32_t hash, ParamValue value, uint16_t element = 0, int16_t parentLink = 0) {
    PropertyValueRecord r;
    r.m_nameHash = hash;
    r.m_indexHint = hash & 0xFF;
    r.m_value = value;
    r.m_elementIndex = element;
    r.m_parentLink = parentLink;
    return r;
}

// A source table on the stack (not owned): every value kind a table copies.
struct SourceTable {
    int32_t ints[3] = {4, 5, 6};
    ParamValue nested[2] = {ParamValue::Text("inner"), ParamValue::Array32(kParamInt, ints, 3)};
    PropertyValueRecord records[6] = {
        Record("a"_h, ParamValue::Int(1), 0),
        Record("a"_h, ParamValue::Array32(kParamInt, ints, 3), 1),
        Record("label"_h, ParamValue::Text("hello")),
        Record("g"_h, ParamValue::Values(nested, 2)),
        Record("x"_h, ParamValue::Float(2.5f), 0, -1),
        Record("obj"_h, ParamValue::Pointer(&ints)),
    };
    ParamValueTable table{kBorrowed, records, 6, nullptr};
};

class ParamValueTableTest : public testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
        EXPECT_EQ(m_alloc.BadFrees(), 0u);
    }
    test::TestAllocator m_alloc;
    test::AllocatorTableScope m_scope{&m_alloc, {kValueTableArea}};
};

TEST_F(ParamValueTableTest, CopyIsDeepWithItsOwnStringPool) {
    SourceTable source;
    source.records[3].m_descendantCount = 1;
    source.records[3].m_childCount = 1;
    ParamValueTable copy;
    ASSERT_TRUE(source.table.Copy(kValueTableArea, &copy));
    ASSERT_EQ(copy.m_count, 6u);
    EXPECT_EQ(copy.m_allocatorId, kValueTableArea);
    EXPECT_EQ(m_alloc.LastRequestAlignment(), 16u);
    for (uint32_t i = 0; i < 6; ++i) {
        const PropertyValueRecord& from = source.records[i];
        const PropertyValueRecord& to = copy.m_pRecords[i];
        EXPECT_EQ(to.m_nameHash, from.m_nameHash);
        EXPECT_EQ(to.m_indexHint, from.m_indexHint);
        EXPECT_EQ(to.m_elementIndex, from.m_elementIndex);
        EXPECT_EQ(to.m_parentLink, from.m_parentLink);
        EXPECT_EQ(to.m_descendantCount, from.m_descendantCount);
        EXPECT_EQ(to.m_childCount, from.m_childCount);
        EXPECT_EQ(to.m_value.m_type, from.m_value.m_type);
        EXPECT_EQ(to.m_value.m_count, from.m_value.m_count);
    }
    // Texts sit in the pool in record order ("hello", then the array's "inner").
    ASSERT_EQ(copy.m_stringPoolSize, 12u);
    EXPECT_EQ(copy.m_pRecords[2].m_value.GetText(), copy.m_pStringPool);
    EXPECT_STREQ(copy.m_pRecords[2].m_value.GetText(), "hello");
    const ParamValue* nested = copy.m_pRecords[3].m_value.GetValues();
    ASSERT_NE(nested, source.nested);
    EXPECT_EQ(nested[0].GetText(), copy.m_pStringPool + 6);
    EXPECT_STREQ(nested[0].GetText(), "inner");
    EXPECT_EQ(nested[1].m_data, 0u);  // arrays below the first level are not owned
    // The array has its own buffer; the opaque pointer is not copied.
    EXPECT_NE(copy.m_pRecords[1].m_value.GetPointer(), source.ints);
    EXPECT_EQ(copy.m_pRecords[1].m_value.GetInt(2), 6);
    EXPECT_EQ(copy.m_pRecords[5].m_value.m_data, 0u);
    EXPECT_EQ(copy.m_pRecords[4].m_value.GetFloat(), 2.5f);

    // Records, element bytes of the arrays (3 x 4, 2 x 16) and the pool.
    EXPECT_EQ(copy.GetByteSize(), 6 * sizeof(PropertyValueRecord) + 12 + 32 + 12);
    EXPECT_EQ(m_alloc.LiveBlocks(), 4u);  // records, pool, two arrays
    copy.Clear();
    EXPECT_EQ(copy.m_pStringPool, nullptr);
    EXPECT_EQ(copy.m_stringPoolSize, 0u);
    EXPECT_EQ(source.table.m_count, 6u);  // the source is untouched

    // Failures leave the out table empty, with nothing left behind.
    for (uint32_t successes = 0; successes < 4; ++successes) {
        m_alloc.FailAfter(successes);
        EXPECT_FALSE(source.table.Copy(kValueTableArea, &copy)) << successes;
        EXPECT_EQ(copy.m_count, 0u);
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    }
    m_alloc.SetFailing(false);
    EXPECT_FALSE(copy.Copy(kValueTableArea, &copy));
    ParamValueTable empty;
    EXPECT_TRUE(empty.Copy(kValueTableArea, &copy));
    EXPECT_EQ(copy.GetByteSize(), 0u);
}

TEST_F(ParamValueTableTest, FindByNameElementAndEntry) {
    SourceTable source;
    const ParamValueTable& t = source.table;
    EXPECT_EQ(t.Find("a"_h), &source.records[0]);
    EXPECT_EQ(t.Find("a"_h, -1), &source.records[0]);  // whatever its element index
    EXPECT_EQ(t.Find("a"_h, 1), &source.records[1]);
    EXPECT_EQ(t.Find("a"_h, 2), nullptr);
    EXPECT_EQ(t.Find("x"_h, -1), &source.records[4]);
    EXPECT_EQ(t.Find("missing"_h), nullptr);
    EXPECT_EQ(t.GetEntry(5), &source.records[5]);
    EXPECT_EQ(t.GetEntry(6), nullptr);
    EXPECT_EQ(ParamValueTable{}.GetEntry(0), nullptr);
}

TEST_F(ParamValueTableTest, FindPathFollowsTheParentLinks) {
    // arr[0].x, arr[1].x, arr[1].sub.x, top-level x.
    PropertyValueRecord records[] = {
        Record("arr"_h, ParamValue(), 0),     Record("x"_h, ParamValue::Int(1), 0, -1),
        Record("arr"_h, ParamValue(), 1),     Record("x"_h, ParamValue::Int(2), 0, -1),
        Record("sub"_h, ParamValue(), 0, -2), Record("x"_h, ParamValue::Int(3), 0, -1),
        Record("x"_h, ParamValue::Int(4), 0),
    };
    const ParamValueTable t{kBorrowed, records, 7, nullptr};
    struct Row {
        ParamPathStep path[3];
        uint32_t length;
        int expected;  // record index, -1 for none
    };
    const Row rows[] = {
        {{{"x"_h, 0}}, 1, 6},  // length 1: top-level records only
        {{{"arr"_h, 1}}, 1, 2},
        {{{"x"_h, 0}, {"arr"_h, 0}}, 2, 1},
        {{{"x"_h, 0}, {"arr"_h, 1}}, 2, 3},
        {{{"x"_h, 0}, {"sub"_h, 0}, {"arr"_h, 1}}, 3, 5},
        {{{"sub"_h, 0}, {"arr"_h, 1}}, 2, 4},
        {{{"x"_h, 0}, {"arr"_h, 2}}, 2, -1},  // no such element
        {{{"x"_h, 0}, {"sub"_h, 0}}, 2, -1},  // the chain goes on past the path
        {{{"arr"_h, 0}, {"root"_h, 0}}, 2, -1},  // the chain ends before the path
        {{{"x"_h, 0}}, 0, -1},
    };
    for (const Row& row : rows) {
        const PropertyValueRecord* found = t.FindPath(row.path, row.length);
        EXPECT_EQ(found, row.expected < 0 ? nullptr : &records[row.expected])
            << "length " << row.length << " expected " << row.expected;
    }
    EXPECT_EQ(t.FindPath(nullptr, 1), nullptr);

    // Links that leave the table or loop end the walk without a match.
    PropertyValueRecord corrupt[] = {
        Record("x"_h, ParamValue(), 0, -5),
        Record("y"_h, ParamValue(), 0, 1),
        Record("z"_h, ParamValue(), 0, -1),
    };
    const ParamPathStep outside[] = {{"x"_h, 0}, {"x"_h, 0}};
    const ParamPathStep loop[] = {{"y"_h, 0}, {"z"_h, 0}, {"y"_h, 0}, {"z"_h, 0}};
    EXPECT_EQ(FindParamPath(corrupt, 3, outside, 2), nullptr);
    EXPECT_EQ(FindParamPath(corrupt, 3, loop, 4), nullptr);
}

TEST_F(ParamValueTableTest, BlocksCopyRecordsAndFreeOnlyTheArray) {
    SourceTable source;
    ParamValueBlock block;
    ASSERT_TRUE(block.Create(kValueTableArea, source.records, 6));
    ASSERT_EQ(block.m_count, 6u);
    EXPECT_EQ(std::memcmp(block.m_pEntries, source.records, sizeof source.records), 0);
    EXPECT_EQ(block.m_pEntries[1].m_value.GetPointer(), source.ints);  // shared, not owned
    ASSERT_TRUE(block.Create(kValueTableArea, source.records, 2));  // the old array goes first
    EXPECT_EQ(m_alloc.LiveBlocks(), 1u);
    block.Clear();
    EXPECT_EQ(block.m_pEntries, nullptr);
    EXPECT_EQ(block.m_count, 0u);

    m_alloc.SetFailing(true);
    EXPECT_FALSE(block.Create(kValueTableArea, source.records, 6));
    EXPECT_EQ(block.m_count, 0u);
    m_alloc.SetFailing(false);

    // Not owned: emptied, nothing freed.
    PropertyValueRecord kept[1];
    ParamValueBlock borrowed{kBorrowed, kept, 1};
    borrowed.Clear();
    EXPECT_EQ(borrowed.m_count, 0u);
    EXPECT_EQ(m_alloc.BadFrees(), 0u);
}

TEST_F(ParamValueTableTest, ClassDataByteSizeCountsBothTables) {
    SourceTable source;
    CResProperty resProperty;
    ASSERT_TRUE(source.table.Copy(kValueTableArea, &resProperty.m_ownValues));
    ASSERT_TRUE(source.table.Copy(kValueTableArea, &resProperty.m_mergedValues));
    CResPropertyManager::CPropertyClassData data;
    EXPECT_EQ(data.GetByteSize(), 0u);
    data.m_pResProperty = &resProperty;
    EXPECT_EQ(data.GetByteSize(), 2 * (6 * sizeof(PropertyValueRecord) + 12 + 32 + 12));
    data.Clear();
    EXPECT_EQ(data.GetByteSize(), 0u);
    EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace varo

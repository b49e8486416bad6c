// The resource-data registry (equal keys, look-up, removal), the data-resource completion, the
// kept-resource list (groups, references, a full list) and writing stored values into global
// parameter sets.
#include "engine/file/res_data_registry.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>

#include "engine/file/res_raw_data.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/object/property/global_param.h"
#include "engine/object/property/property.h"
#include "engine/object/type_desc.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

// The parses counter lets a test tell a completion that skipped Parse from one whose Parse failed.
// Null data or a zero size leaves the table unloaded and makes Parse return false.
struct TextTable : CResData {
    int parses = 0;
    bool loaded = false;
    bool Parse(const void* data, uint32_t size) override {
        ++parses;
        loaded = data != nullptr && size != 0;
        return loaded;
    }
    void Release() override { loaded = false; }
    bool IsLoaded() const override { return loaded; }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return 0; }
};

class ResDataTest : public ::testing::Test {
protected:
    // The kept list is reached through static calls, so it would outlive the fixture and carry
    // entries into the next test. Both containers are released first because the count of live
    // blocks must be 0 with their storage gone.
    void TearDown() override {
        m_registry.Release();
        CSaveRes::Release();
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    }
    test::TestAllocator m_alloc;
    // Ids 7 and 9 both lead to the counting allocator: 7 serves the registry, 9 the resource data.
    // Members are destroyed in reverse order, so the registry goes before the table and the table
    // before the allocator it points to.
    test::AllocatorTableScope m_scope{&m_alloc, {7, 9}};
    CResDataRegistry m_registry;
};

TEST_F(ResDataTest, RegistryKeepsEqualKeysAndFindsTheFirst) {
    ASSERT_TRUE(m_registry.Create(7, 2, true));
    TextTable a, b, c;
    ASSERT_NE(m_registry.AddWithKey(&a, 0x77), nullptr);
    EXPECT_EQ(a.GetNameHash(), 0x77u);  // the key is written into the resource
    ASSERT_NE(m_registry.AddWithKey(&b, 0x77), nullptr);
    EXPECT_EQ(m_registry.FindData(0x77), &a);
    // Capacity is 2 and both places hold 0x77. A refused add must return before it writes the key,
    // as the next check on c shows.
    EXPECT_EQ(m_registry.AddWithKey(&c, 0x10), nullptr);  // full
    EXPECT_EQ(c.GetNameHash(), 0u);  // untouched
    // One call removes one match, the first: a goes and b, added later under the same key, becomes
    // the one found.
    EXPECT_TRUE(m_registry.RemoveKey(0x77));
    EXPECT_EQ(m_registry.FindData(0x77), &b);
    // Insert takes no key argument and files the resource under the hash it already carries, so
    // the hash has to be set beforehand.
    c.SetNameHash(0x10);
    ASSERT_NE(m_registry.Insert(&c), nullptr);
    EXPECT_EQ(m_registry.FindData(0x10), &c);
    m_registry.Clear();
    EXPECT_EQ(m_registry.FindData(0x10), nullptr);
    EXPECT_EQ(c.GetNameHash(), 0x10u);  // the registry owns nothing
}

TEST_F(ResDataTest, CompletionParsesFreesTheFileAndClearsTheRequest) {
    TextTable table;
    ASSERT_TRUE(SetupResDataRequest(&table, 9));
    EXPECT_EQ(table.m_completion, &CompleteResDataLoad);
    MarkResDataDone(&table);
    EXPECT_EQ(table.m_requestWords[1], 0u);  // no file buffer: nothing marked
    char bytes[] = "table";
    // The buffer comes from area 9, the id passed to the completion below, which frees it. The
    // parsed bytes are a separate array on the stack, so only this block reaches the allocator.
    table.m_pFileBuffer = AllocateFromAllocator(8, 9, {16, 0});
    MarkResDataDone(&table);
    EXPECT_EQ(table.m_requestWords[1] & 0xFF, 1u);
    EXPECT_TRUE(table.m_completion(9, &table, bytes, 5));
    EXPECT_TRUE(table.IsLoaded());
    EXPECT_EQ(table.m_pFileBuffer, nullptr);
    EXPECT_EQ(table.m_completion, nullptr);
    EXPECT_EQ(table.m_requestWords[1], 0u);
    EXPECT_FALSE(CompleteResDataLoad(9, &table, nullptr, 0));  // nothing arrived: no parse
    EXPECT_EQ(table.parses, 1);
}

struct Kept : CResRawData {};

// With room for four, group 5 receives a, c and d and group 3 receives b, so e is the fifth and is
// refused. RemoveGroup(5) then returns 3 and leaves b's reference alone until Clear drops it.
TEST_F(ResDataTest, KeptResourcesHeldPerGroupAndAFullListKeepsNoReference) {
    ASSERT_TRUE(CSaveRes::Create(4));
    Kept a, b, c, d, e;
    EXPECT_TRUE(CSaveRes::Add(&a, 5));
    EXPECT_TRUE(CSaveRes::Add(&b, 3));
    EXPECT_TRUE(CSaveRes::Add(&c, 5));
    EXPECT_TRUE(CSaveRes::Add(&d, 5));
    EXPECT_FALSE(CSaveRes::Add(&e, 5));
    EXPECT_EQ(e.GetRefCount(), 0u);  // not leaked by the refused add
    EXPECT_EQ(CSaveRes::RemoveGroup(5), 3u);
    EXPECT_EQ(a.GetRefCount() + c.GetRefCount() + d.GetRefCount(), 0u);
    EXPECT_EQ(b.GetRefCount(), 1u);
    EXPECT_EQ(CSaveRes::RemoveGroup(5), 0u);
    CSaveRes::Clear();
    EXPECT_EQ(b.GetRefCount(), 0u);
}

struct TuningSet {
    int32_t speed = 1;
    float scale = 1.0f;
    static const PropertyDescTable* PropertyTable();
};
// clang-format off
VARO_PROPERTY_TABLE(TuningSet, nullptr){
    VARO_PROP(speed),
    VARO_PROP(scale),
} VARO_PROPERTY_TABLE_END;
// clang-format on

TuningSet g_tuning;
GlobalParamRegistration g_tuningRecord;


}  // namespace
}  // namespace varo

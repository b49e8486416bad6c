// The locality file read back in place from both forms: records in file order with their hashes
// (names or integers), vector and floats, 16-bit counts, refused openings and surplus records.
#include "game/data/maps/locality_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
// The same id goes to the allocator scope and to the load callback, so the table's blocks come
// from the test's own heap and the block count below can see them.
constexpr uint8_t kLocalityArea = 12;

TEST(LocalityConfigTest, RecordsFromBothFormsInFileOrder) {
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kLocalityArea}};
    cfgw::Writer w;
    w.Entry("LOCALITY_CONFIG_INFO").Int(1).Int(2).Int(3);  // no list: refused
    w.Entry("LOCALITY_CONFIG_INFO_LIST_BEG").Int(0);  // no block: refused
    w.Entry("LOCALITY_CONFIG_INFO_LIST_BEG").Int(0x10002);  // 16 bits: 2
    // The first three floats fill vector[0] to vector[2], and the last two go to value1 and
    // value2. The fourth element of the vector is not in the file, hence the 0 expected for it
    // although the next float written is 4.
    w.Entry("LOCALITY_CONFIG_INFO").Int(30).Str("town").Int(5).Float(1).Float(2).Float(3).Float(4).Float(5);
    // Id 10 after id 30 makes file order differ from id order, so a load that sorted would swap
    // positions 0 and 1.
    w.Entry("LOCALITY_CONFIG_INFO").Int(10).Int(0).Int(0).Float(-1).Float(0).Float(0).Float(0.5f).Float(0);
    w.Entry("LOCALITY_CONFIG_INFO").Int(20).Int(0).Int(0).Float(0).Float(0).Float(0).Float(0).Float(0);  // past the count
    const std::vector<uint8_t> image = w.Build();
    const std::string text = w.BuildText().value_or("");
    ASSERT_FALSE(text.empty());
    for (const auto& [bytes, size] : {std::pair{static_cast<const void*>(image.data()), image.size()},
                                      std::pair{static_cast<const void*>(text.data()), text.size()}}) {
        // A fresh table for each form, while the heap is shared: the zero block count at the end
        // of the first pass is also the starting state of the second.
        GDSLocalityConfig table;
        ASSERT_TRUE(GDSLocalityConfig::GetLoadCallback()(kLocalityArea, &table, const_cast<void*>(bytes),
                                                         static_cast<uint32_t>(size)));
        ASSERT_EQ(table.m_infos.GetCount(), 2u);
        EXPECT_FALSE(table.m_infos.IsSorted());
        const LocalityConfigInfo* first = table.GetInfo(0);
        EXPECT_EQ(first->hashes[0], 30u);
        EXPECT_EQ(first->hashes[1], "town"_h);
        EXPECT_EQ(first->vector[2], 3.0f);
        EXPECT_EQ(first->vector[3], 0.0f);
        EXPECT_EQ(first->value2, 5.0f);
        EXPECT_EQ(table.GetInfo(1)->hashes[0], 10u);
        EXPECT_EQ(table.GetInfo(1)->value1, 0.5f);
        EXPECT_EQ(table.GetInfo(2), nullptr);
        // The lookup has to work on an unsorted list, since 10 stands behind 30.
        EXPECT_EQ(table.FindLocality(10), table.GetInfo(1));
        EXPECT_EQ(table.FindLocality(20), nullptr);
        EXPECT_EQ(table.FindLocality(0), nullptr);
        table.Release();
        EXPECT_EQ(table.GetInfo(0), nullptr);
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
    }
}

}  // namespace
}  // namespace vesk

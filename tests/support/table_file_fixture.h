// A configuration table loaded from a file made with the configuration writer, through the
// table's own load callback, on a managed heap that must be empty again once the table is
// released. CutEverywhere loads the file cut at a few places and checks that nothing is left.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/memory/managed_heap.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace varo::test {

template <class Table>
class TableFile : public ::testing::Test {
protected:
    using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
    static constexpr uint8_t kArea = 12;

    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return Table::GetLoadCallback()(kArea, &table, image.data(), static_cast<uint32_t>(image.size()));
    }
    void CutEverywhere(const cfgw::Writer& w) {
        table.Release();
        const size_t full = w.Build().size();
        for (size_t cut : {full - 3, full / 2, size_t{20}}) {
            cfgw::Knobs knobs;
            knobs.truncateAt = cut;
            Load(w, knobs);
            table.Release();
            EXPECT_EQ(alloc.GetBlockCount(), 0u) << cut;
        }
    }
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
    }
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kArea}};
    std::vector<uint8_t> image;
    Table table;
};

}  // namespace varo::test

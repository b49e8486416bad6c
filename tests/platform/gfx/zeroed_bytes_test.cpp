#include "platform/gfx/zeroed_bytes.h"

#include <gtest/gtest.h>

#include <utility>

namespace plat::gfx {
namespace {

// Every kind of block (in place, heap and page mapping) starts zero, keep what is written, move whole and
// can be replaced.
TEST(ZeroedBytes, BlocksStartZeroAndMoveWhole) {
    for (uint64_t size : {uint64_t{1}, uint64_t{100}, ZeroedBytes::kInlineBytes, ZeroedBytes::kInlineBytes + 1,
                          ZeroedBytes::kMappedFrom - 1, ZeroedBytes::kMappedFrom, uint64_t{3} << 20}) {
        SCOPED_TRACE(size);
        ZeroedBytes bytes;
        ASSERT_TRUE(bytes.Allocate(size));
        ASSERT_EQ(bytes.size(), size);
        bool zero = true;
        for (uint64_t i = 0; i < size; i += 4093) zero = zero && bytes.data()[i] == 0;
        EXPECT_TRUE(zero && bytes.data()[size - 1] == 0);
        bytes.data()[size - 1] = 7;
        ZeroedBytes moved(std::move(bytes));
        EXPECT_TRUE(bytes.empty());
        EXPECT_EQ(bytes.data(), nullptr);
        EXPECT_EQ(moved.data()[size - 1], 7);
        ZeroedBytes assigned;
        ASSERT_TRUE(assigned.Allocate(size + 1));
        assigned = std::move(moved);
        ASSERT_EQ(assigned.size(), size);
        EXPECT_EQ(assigned.data()[size - 1], 7);
        EXPECT_EQ(assigned.data()[0], size == 1 ? 7 : 0);
        moved = std::move(assigned);
        ASSERT_TRUE(moved.Allocate(size));  // a new block, zero again
        EXPECT_EQ(moved.data()[size - 1], 0);
    }
    ZeroedBytes none;
    EXPECT_TRUE(none.Allocate(0));
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace plat::gfx

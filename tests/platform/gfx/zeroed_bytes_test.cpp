#include "platform/gfx/zeroed_bytes.h"

#include <gtest/gtest.h>

#include <utility>

namespace plat::gfx {
namespace {

// Both kinds of block (heap and page mapping) start zero, keep what is written, move whole and
// can be replaced.
TEST(ZeroedBytes, BlocksStartZeroAndMoveWhole) {
    for (uint64_t size : {uint64_t{1}, uint64_t{100}, ZeroedBytes::kMappedFrom - 1, ZeroedBytes::kMappedFrom,
                          uint64_t{3} << 20}) {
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
        ASSERT_TRUE(moved.Allocate(size));  // a new block, zero again
        EXPECT_EQ(moved.data()[size - 1], 0);
    }
    ZeroedBytes none;
    EXPECT_TRUE(none.Allocate(0));
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace plat::gfx

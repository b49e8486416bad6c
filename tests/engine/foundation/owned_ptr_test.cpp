// An owned pointer frees through its allocator only when bit 7 of the id is clear, and is null
// afterwards either way; the guard frees what it still holds.
#include "engine/foundation/owned_ptr.h"

#include <gtest/gtest.h>

#include "tests/support/test_allocator.h"

namespace varo {
namespace {

TEST(OwnedPtrTest, FreesOnlyOwnedBlocks) {
    test::TestAllocator memory;
    test::AllocatorTableScope scope{&memory, {5}};
    void* block = AllocateFromAllocator(32, 5);
    ASSERT_NE(block, nullptr);

    OwnedPtr notOwned{block, static_cast<int8_t>(0x85)};
    notOwned.Free();
    EXPECT_EQ(notOwned.pointer, nullptr);
    EXPECT_EQ(memory.LiveBlocks(), 1u);

    OwnedPtr owned{block, 0x05};
    owned.Free();
    EXPECT_EQ(owned.pointer, nullptr);
    EXPECT_EQ(memory.LiveBlocks(), 0u);
    owned.Free();  // null stays null, nothing freed twice
    EXPECT_EQ(memory.BadFrees(), 0u);

    OwnedPtr kept{AllocateFromAllocator(8, 5), 5};
    {
        OwnedPtrGuard guard(kept);
        guard.Release();  // handed on
    }
    EXPECT_EQ(memory.LiveBlocks(), 1u);
    {
        OwnedPtrGuard guard(kept);  // a failure path leaves the scope
    }
    EXPECT_EQ(kept.pointer, nullptr);
    EXPECT_EQ(memory.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace varo

/*
 * Checks how CResPack takes over pack images built in memory, in the host's byte order and in the
 * other one. TakeOverImage validates the image first; host order is then read in place, while the
 * other order is converted into a private copy, so the caller's bytes never change. Lookups give
 * an entry's index, which GetEntry turns into its bytes. The parameterised tests run once per byte
 * order, and the plain ones cover failed allocations and an empty pack.
 */
#include "engine/file/res_pack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/pack_writer.h"
#include "tests/support/peek/engine/file/res_pack_peek.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

constexpr uint8_t kPackArea = 14;

// The parameter is true for an image in the other byte order.
class ResPackTest : public ::testing::TestWithParam<bool> {
protected:
    test::TestAllocator m_alloc;
    test::AllocatorTableScope m_scope{&m_alloc, {kPackArea}};
};

TEST_P(ResPackTest, LookupsInEitherByteOrder) {
    const bool otherOrder = GetParam();
    // The hashes are unsorted and lie on both sides of 0x80000000: compared as signed numbers,
    // 0x90000000 would come before 5. The index found is the position in this list.
    const std::vector<test::PackWriterEntry> entries = {
        {0x90000000u, "ninety"}, {0x00000005u, "five"}, {0x7FFFFFFFu, "max"}, {0x12345678u, "mid"}};
    const auto image = test::WritePackImage(entries, otherOrder);
    CResPack pack;
    ASSERT_TRUE(pack.TakeOverImage(kPackArea, image.data(), image.size()));
    EXPECT_EQ(varo::ResPackPeek::IsPrivateCopy(pack), otherOrder);
    ASSERT_EQ(pack.GetEntryCount(), 4u);
    for (uint32_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(pack.FindEntry(entries[i].nameHash), i);
        EXPECT_EQ(pack.FindEntryLinear(entries[i].nameHash), i);
        const uint8_t* entry = pack.GetEntry(i);
        ASSERT_NE(entry, nullptr);
        // The payload starts four bytes into the entry.
        EXPECT_EQ(0, std::memcmp(entry + 4, entries[i].payload.data(), entries[i].payload.size()));
    }
    // A miss answers the entry count, here 4, and GetEntry gives null for that index.
    EXPECT_EQ(pack.FindEntry(0x6u), 4u);
    EXPECT_EQ(pack.FindEntryLinear(0x6u), 4u);
    EXPECT_EQ(pack.GetEntry(4), nullptr);
    ASSERT_NE(pack.GetEntryPointers(), nullptr);
    // The array has one slot per entry, each null after the take-over.
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(pack.GetEntryPointers()[i], nullptr);
    EXPECT_EQ(m_alloc.LastRequestAlignment(), 16u);

    pack.Release();
    EXPECT_FALSE(pack.HasImage());
    EXPECT_EQ(pack.GetEntryCount(), 0u);
    EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
}

// Two resources over one shared image (as a file cache node served in place): the shared
// bytes are never converted, so both read the same pack and the image stays as loaded.
TEST_P(ResPackTest, SharedImageIsNeverConvertedTwice) {
    const auto loaded = test::WritePackImage({{0x20, "b"}, {0x10, "a"}}, GetParam());
    // The untouched copy in loaded is what shared is compared with after both take-overs.
    const auto shared = loaded;
    CResPack first;
    CResPack second;
    ASSERT_TRUE(first.TakeOverImage(kPackArea, shared.data(), shared.size()));
    ASSERT_TRUE(second.TakeOverImage(kPackArea, shared.data(), shared.size()));
    EXPECT_EQ(shared, loaded);
    EXPECT_EQ(first.FindEntry(0x10), 1u);
    EXPECT_EQ(second.FindEntry(0x10), 1u);
    // Reads 16 in both orders only if each pack converted its header exactly once or not at all,
    // as its order needs.
    EXPECT_EQ(first.GetHeader()->headerWords, 16);
    EXPECT_EQ(second.GetHeader()->headerWords, 16);
    EXPECT_FALSE(first.TakeOverImage(kPackArea, shared.data(), shared.size()));  // holds one already
}

TEST_P(ResPackTest, BadImagesAreRefusedAndNothingIsHeld) {
    auto image = test::WritePackImage({{0x20, "b"}, {0x10, "a"}}, GetParam());
    CResPack pack;
    EXPECT_FALSE(pack.TakeOverImage(kPackArea, image.data(), image.size() - 4));  // truncated
    // Four equal bytes read as 0x7F7F7F7F in both orders, so one patch serves both parameters.
    image[64] = 0x7F;  // first entry offset far past the data, in either order
    image[65] = 0x7F;
    image[66] = 0x7F;
    image[67] = 0x7F;
    EXPECT_FALSE(pack.TakeOverImage(kPackArea, image.data(), image.size()));
    EXPECT_FALSE(pack.HasImage());
    // Without an image the header is the shared default, not null.
    EXPECT_EQ(pack.GetHeader(), &kDefaultPackHeader);
    EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
}

INSTANTIATE_TEST_SUITE_P(ByteOrder, ResPackTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OtherOrder" : "HostOrder"; });

TEST(ResPack, NoMemoryForThePrivateCopyOrTheEntryArray) {
    test::TestAllocator alloc;
    test::AllocatorTableScope scope(&alloc, {kPackArea});
    const auto other = test::WritePackImage({{0x10, "a"}}, true);
    CResPack pack;
    alloc.SetFailing(true);
    // The other order cannot be read without its private copy, so the take-over fails and the pack
    // stays free for another image.
    EXPECT_FALSE(pack.TakeOverImage(kPackArea, other.data(), other.size()));
    // In host order the image is used in place; without memory only the pointer array is missing.
    const auto host = test::WritePackImage({{0x10, "a"}}, false);
    EXPECT_TRUE(pack.TakeOverImage(kPackArea, host.data(), host.size()));
    EXPECT_EQ(pack.GetEntryPointers(), nullptr);
    // Lookups do not depend on the pointer array.
    EXPECT_EQ(pack.FindEntry(0x10), 0u);
}

TEST(ResPack, EmptyPackHasNoEntryArray) {
    test::TestAllocator alloc;
    test::AllocatorTableScope scope(&alloc, {kPackArea});
    const auto image = test::WritePackImage({}, false);
    CResPack pack;
    ASSERT_TRUE(pack.TakeOverImage(kPackArea, image.data(), image.size()));
    EXPECT_EQ(pack.GetEntryCount(), 0u);
    EXPECT_EQ(pack.GetEntryPointers(), nullptr);
    // With no entries the miss answer is 0 too, so a caller has to compare the index with the
    // count.
    EXPECT_EQ(pack.FindEntry(0), 0u);
    EXPECT_EQ(alloc.AllocCalls(), 0u);
}

}  // namespace
}  // namespace varo

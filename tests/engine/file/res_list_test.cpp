// Resource lists: adding with a key (equal keys included), the sweep of unreferenced resources,
// a list without capacity, resizing without copying, and the current-list registry.
#include "engine/file/res_list.h"

#include <gtest/gtest.h>

#include "tests/support/peek/engine/foundation/list_data_base_peek.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

// A kind that counts its releases and holds a marker while "loaded".
struct CountedKind : CResBase {
    static inline int releases = 0;
    uint32_t marker = 0;
    void Release() override {
        if (marker != 0) ++releases;
        marker = 0;
    }
    bool IsLoaded() const override { return marker != 0; }
    uint32_t GetHeaderWord() const override { return marker; }
    uint32_t GetDataSize() const override { return 4; }
};

class ResListTest : public ::testing::Test {
protected:
    void SetUp() override { CountedKind::releases = 0; }
    void TearDown() override {
        list.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {kResListAreaId}};
    TResList<CountedKind> list;
};

TEST_F(ResListTest, AddWithKeyKeepsEqualKeysInOrderAndFindsTheFirst) {
    ASSERT_TRUE(list.CreateResourceList(kResListAreaId, 4));
    CountedKind* first = list.AddWithKey(0x50);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(list.GetUsedHead(),
              varo::ListDataBasePeek::GetUsedTail(list));  // the only node is head and tail
    CountedKind* low = list.AddWithKey(0x10);
    CountedKind* second = list.AddWithKey(0x50);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(list.FindByHash(0x50), first);
    EXPECT_EQ(list.FindByHash(0x50, true), second);
    EXPECT_EQ(list.FindByHash(0x10), low);
    EXPECT_EQ(list.FindByHash(0x30), nullptr);
    EXPECT_EQ(list.FindOrAdd(0x50), first);
    EXPECT_NE(list.AddWithKey(0xFFFFFFF0u), nullptr);  // unsigned order: after 0x50
    EXPECT_EQ(list.AddWithKey(0x60), nullptr);  // full
    EXPECT_EQ(list.FindByHash(0xFFFFFFF0u)->GetNameHash(), 0xFFFFFFF0u);
}

TEST_F(ResListTest, SweepRemovesOnlyUnreferencedResourcesAndReleasesThem) {
    ASSERT_TRUE(list.CreateResourceList(kResListAreaId, 8));
    CountedKind* kept = list.AddWithKey(1);
    CountedKind* dropped = list.AddWithKey(2);
    CountedKind* revived = list.AddWithKey(3);
    kept->AddRef();
    kept->marker = dropped->marker = revived->marker = 7;
    // Dropped to 0 and taken again before the sweep: stays, contents intact.
    revived->AddRef();
    revived->DecRef();
    revived->AddRef();
    EXPECT_EQ(list.SweepUnreferenced(), 1u);
    EXPECT_EQ(CountedKind::releases, 1);
    EXPECT_EQ(list.FindByHash(2), nullptr);
    EXPECT_EQ(list.FindByHash(3), revived);
    EXPECT_EQ(revived->marker, 7u);
    EXPECT_EQ(list.GetCount(), 2u);
    // The list's release releases what is still held.
    list.Release();
    EXPECT_EQ(CountedKind::releases, 3);
}

TEST_F(ResListTest, ZeroCapacityOrNoMemoryLeavesAnUnusableList) {
    EXPECT_TRUE(list.CreateResourceList(kResListAreaId, 0));
    EXPECT_EQ(list.AddWithKey(1), nullptr);
    EXPECT_EQ(list.SweepUnreferenced(), 0u);
    alloc.SetFailing(true);
    TResList<CountedKind> other;
    EXPECT_FALSE(other.CreateResourceList(kResListAreaId, 16));
    EXPECT_EQ(other.AddWithKey(1), nullptr);
    alloc.SetFailing(false);
    // A capacity above the 16-bit node range is clamped, never wrapped.
    TResList<CountedKind> big;
    EXPECT_TRUE(big.CreateResourceList(kResListAreaId, 70000));
    EXPECT_EQ(big.GetCapacity(), 0xFFFFu);
    big.Release();
}

TEST_F(ResListTest, ResizeKeepsTheCountWithEmptyResourcesForTheSweep) {
    ASSERT_TRUE(list.CreateResourceList(kResListAreaId, 4));
    for (uint32_t h = 1; h <= 3; ++h) {
        CountedKind* r = list.AddWithKey(h);
        r->marker = h;
        r->AddRef();
    }
    uint16_t capacity = 2;
    ASSERT_TRUE(list.Resize(capacity));
    EXPECT_EQ(capacity, 3u);  // raised to the count
    EXPECT_EQ(CountedKind::releases, 3);  // the old resources were released in place
    EXPECT_EQ(list.GetCount(), 3u);
    for (const CountedKind& r : list) {
        EXPECT_EQ(r.GetNameHash(), 0u);
        EXPECT_EQ(r.GetRefCount(), 0u);
        EXPECT_FALSE(r.IsLoaded());
    }
    EXPECT_EQ(list.SweepUnreferenced(), 3u);
    EXPECT_EQ(list.GetCount(), 0u);
}

struct RegistryKind : CountedKind {};

TEST(ResListRegistry, CurrentListIsTheGlobalOneAndCanBeRedirected) {
    using Registry = TResListRegistry<RegistryKind>;
    EXPECT_EQ(Registry::GetCurrentList(), &Registry::GetGlobalList());  // current before main
    TResList<RegistryKind> other;
    TResList<RegistryKind>* previous = Registry::SetCurrentList(&other);
    EXPECT_EQ(previous, &Registry::GetGlobalList());
    Registry::RegisterGlobalList();
    EXPECT_EQ(Registry::GetCurrentList(), &other);  // another current list stays
    Registry::UnregisterGlobalList();
    EXPECT_EQ(Registry::GetCurrentList(), &other);
    EXPECT_EQ(Registry::SetCurrentList(previous), &other);
    Registry::UnregisterGlobalList();
    EXPECT_EQ(Registry::GetCurrentList(), nullptr);
    EXPECT_EQ(Registry::SweepUnreferenced(), 0u);  // no current list: nothing to sweep
    Registry::RegisterGlobalList();
    EXPECT_EQ(Registry::GetCurrentList(), &Registry::GetGlobalList());
}

}  // namespace
}  // namespace varo

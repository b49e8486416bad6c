/*
 * Drives CListData with several element, key and memory policies and checks its results, its
 * internal links and its use of memory. Most tests create a list on a counting test allocator,
 * change it, compare what it holds with a worked-out answer, and release it. ChainsAreSound reads
 * the raw links and the key index, while ChainSlots, ChainValues and KeyOrderValues read the list
 * through its own calls, in chain order or in key order. The longer tests run the same operations
 * on a std::multimap or on a second list and require both to agree.
 */
#include "engine/foundation/list_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/peek/engine/foundation/list_data_base_peek.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

// Two 32-bit fields, 8 bytes in all. The value has no part in ordering, so tests use it to tell
// elements with equal keys apart.
struct Rec {
    uint32_t key = 0;
    uint32_t value = 0;
    static constexpr auto kListKey = &Rec::key;
};

using List = CListData<Rec, uint32_t, CListDataMemory<1>, CListDataDataIF<Rec, uint32_t, 1>>;

struct SignedRec {
    int32_t key = 0;
    static constexpr auto kListKey = &SignedRec::key;
};

struct Handle {
    // Declared low word first, so on a little-endian machine {5, 1} has the same bytes as the
    // 64-bit number 0x100000005.
    uint32_t low, high;
};

struct HandleRec {
    Handle key{};
    static constexpr auto kListKey = &HandleRec::key;
};

struct Named {
    hash32 name;
    uint32_t value = 0;
    static constexpr auto kListKey = &Named::name;
};

struct Wide {
    uint64_t key = 0;
    static constexpr auto kListKey = &Wide::key;
};

struct Odd {
    uint8_t key = 0;
    // Brings the record to 3 bytes, so an odd number of elements takes an odd number of bytes.
    uint8_t rest[2] = {};
    static constexpr auto kListKey = &Odd::key;
};

// Checks every structural invariant of a list: both chains, the counts, and the key index.
::testing::AssertionResult ChainsAreSound(const CListDataBase& list) {
    const uint16_t capacity = list.GetCapacity();
    // A list without a buffer has no links to follow and passes at once. A test that needs a live
    // list has to check IsCreated or the result of Create itself.
    if (!list.IsCreated()) return ::testing::AssertionSuccess();
    const ListNode* links = list.GetLinks();
    // Holds 0 for a slot not reached yet, 1 for one on the used chain and 2 for one on the free
    // chain.
    std::vector<int> seen(capacity, 0);
    // Follows one chain and returns an empty string if it is sound, else the first fault found.
    // The loop stops at the first index that is not below the capacity, which is how kListNone
    // ends it.
    auto walk = [&](uint16_t head, uint16_t tail, uint16_t count, int mark) -> std::string {
        uint16_t prev = kListNone;
        uint16_t n = 0;
        for (uint16_t s = head; s < capacity; s = links[s].next) {
            // The marks stay from the first walk to the second, so this catches a slot that is on
            // both chains as well as one met twice on the same chain. It also keeps a looping
            // chain from running forever.
            if (seen[s] != 0) return "slot " + std::to_string(s) + " on two chains or a loop";
            seen[s] = mark;
            if (links[s].prev != prev) return "bad prev at slot " + std::to_string(s);
            prev = s;
            if (++n > capacity) return "chain longer than the capacity";
        }
        if (n != count) return "chain length " + std::to_string(n) + " != count " + std::to_string(count);
        // The tail is compared only when the chain has slots, so an empty chain passes whatever
        // its tail says.
        if (n != 0 && prev != tail) return "tail is not the last slot";
        if (n != 0 && links[prev].next != kListNone) return "tail's next is not none";
        return "";
    };
    // The used chain goes first, and the free chain is walked only if that one was sound, so the
    // message names the first problem.
    std::string e = walk(list.GetUsedHead(), varo::ListDataBasePeek::GetUsedTail(list), list.GetCount(), 1);
    if (e.empty())
        e = walk(list.GetFreeHead(), varo::ListDataBasePeek::GetFreeTail(list), list.GetFreeCount(), 2);
    if (!e.empty()) return ::testing::AssertionFailure() << e;
    // Both walks matched their counts and no slot was marked twice, so a sum equal to the capacity
    // means that every slot is on exactly one chain.
    if (list.GetCount() + list.GetFreeCount() != capacity) return ::testing::AssertionFailure() << "counts";
    for (uint16_t s = 0; s < capacity; ++s) {
        if (seen[s] == 2 && links[s].keyPos != kListNone)
            return ::testing::AssertionFailure() << "free keyPos";
    }
    if (const uint16_t* index = list.GetKeyIndex()) {
        for (uint16_t p = 0; p < capacity; ++p) {
            if (p < list.GetCount()) {
                // The order matters: the range test guards the read of seen, and only a used slot
                // is handed to GetKeyPos. The position is asked for through GetKeyPos because the
                // stored keyPos may be just a hint. Since each slot must answer with its own p, no
                // slot can stand at two positions.
                if (index[p] >= capacity || seen[index[p]] != 1 || list.GetKeyPos(links + index[p]) != p)
                    return ::testing::AssertionFailure() << "index position " << p;
            } else if (index[p] != kListNone) {
                return ::testing::AssertionFailure() << "index tail not cleared at " << p;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

template <class L>
std::vector<uint16_t> ChainSlots(const L& list) {
    std::vector<uint16_t> slots;
    for (ListNode* n = list.GetHeadNode(); n; n = list.GetNextNode(n)) slots.push_back(list.GetSlot(n));
    return slots;
}

template <class L>
std::vector<uint32_t> ChainValues(const L& list) {
    std::vector<uint32_t> values;
    for (const auto& r : list) values.push_back(r.value);
    return values;
}

template <class L>
std::vector<uint32_t> KeyOrderValues(const L& list) {
    std::vector<uint32_t> values;
    // Starts at the smallest key and goes on until there is no next node. This order comes from
    // the key index, so it can differ from the chain order that ChainValues returns.
    for (ListNode* n = list.GetNodeAtKeyPos(0); n; n = list.GetNextNodeInKeyOrder(n))
        values.push_back(list.GetElement(n)->value);
    return values;
}

class ListDataTest : public ::testing::Test {
protected:
    test::TestAllocator allocator;
    test::AllocatorTableScope table{&allocator, {kAreaConstant}};
};

TEST_F(ListDataTest, ConstructedListRefusesEverything) {
    List list;
    EXPECT_FALSE(list.IsCreated());
    EXPECT_EQ(list.GetCapacity(), 0);
    EXPECT_EQ(list.CopyInsert({1, 1}), nullptr);
    EXPECT_EQ(list.InsertKey(1), nullptr);
    EXPECT_EQ(list.FindByKey(1), nullptr);
    EXPECT_FALSE(list.RemoveByKey(1));
    EXPECT_EQ(list.PopFreeNode(), nullptr);
    EXPECT_EQ(list.begin(), list.end());
    list.Clear();
    list.Release();
    // None of the calls above, Clear and Release included, may reach the allocator on a list that
    // was never created.
    EXPECT_EQ(allocator.AllocCalls(), 0u);
}

TEST_F(ListDataTest, CreateLaysOutTheBufferAndFreeChain) {
    List list;
    ASSERT_TRUE(list.Create(kAreaConstant, 5, true));
    // Five records of 8 bytes take 40 bytes. Each slot also needs 6 bytes of links and a 2-byte
    // index entry, another 40, so the request is for 80 bytes in one block.
    EXPECT_EQ(allocator.LastRequestSize(), 5u * sizeof(Rec) + 5u * 8);
    EXPECT_EQ(allocator.LastRequestAlignment(), 16u);
    EXPECT_TRUE(list.IsKeyed());
    EXPECT_EQ(list.GetFreeHead(), 0);
    EXPECT_EQ(varo::ListDataBasePeek::GetFreeTail(list), 4);
    EXPECT_EQ(list.GetUsedHead(), kListNone);
    EXPECT_EQ(varo::ListDataBasePeek::GetUsedTail(list), kListNone);
    // The elements come first, so the links start at byte 40 and, after five nodes of 6 bytes, the
    // key index starts at byte 70.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(list.GetLinks()) - list.GetBuffer(), 5 * 8);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(list.GetKeyIndex()) - list.GetBuffer(), 5 * 8 + 5 * 6);
    EXPECT_TRUE(ChainsAreSound(list));

    // A live list is not re-created; capacity 0 releases it.
    EXPECT_FALSE(list.Create(kAreaConstant, 9, false));
    EXPECT_EQ(list.GetCapacity(), 5);
    EXPECT_TRUE(list.Create(kAreaConstant, 0, false));
    EXPECT_FALSE(list.IsCreated());
    EXPECT_EQ(allocator.LiveBlocks(), 0u);

    // An odd element area is padded so that the links stay 2-byte aligned.
    CListData<Odd, uint8_t, CListDataMemory<1>, CListDataDataIF<Odd, uint8_t>> odd;
    // Three records of 3 bytes take 9 bytes, padded to 10. Three nodes of 6 bytes add 18, and an
    // unkeyed list has no index to add.
    EXPECT_EQ(odd.CalcBufferSize(3, false), 10u + 18u);
    ASSERT_TRUE(odd.Create(kAreaConstant, 3, false));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(odd.GetLinks()) % 2, 0u);
    odd.Release();
}

// A fresh list holds constructed elements in every slot: records whose construction only writes
// zeros come from the zero fill, the others are constructed one by one.
struct Plain {
    uint32_t key;
    float weight;
    static constexpr auto kListKey = &Plain::key;
};
struct Seven {
    uint32_t key = 0;
    // The one initialiser that is not zero, which is enough to rule out the zero fill.
    uint32_t value = 7;
    static constexpr auto kListKey = &Seven::key;
};
TEST_F(ListDataTest, CreateConstructsEverySlotsElement) {
    // Checked at compile time so that the two lists below really cover both ways of construction.
    static_assert(CListDataDataIF<Plain, uint32_t>::kConstructsZeros);
    static_assert(!CListDataDataIF<Seven, uint32_t>::kConstructsZeros);
    CListData<Plain, uint32_t, CListDataMemory<1>, CListDataDataIF<Plain, uint32_t>> plain;
    CListData<Seven, uint32_t, CListDataMemory<1>, CListDataDataIF<Seven, uint32_t>> seven;
    ASSERT_TRUE(plain.Create(kAreaConstant, 6, true));
    ASSERT_TRUE(seven.Create(kAreaConstant, 6, false));
    for (uint16_t slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(plain.GetElementAt(slot)->key, 0u);
        EXPECT_EQ(plain.GetElementAt(slot)->weight, 0.0f);
        EXPECT_EQ(seven.GetElementAt(slot)->value, 7u);
    }
    plain.Release();
    seven.Release();
}

TEST_F(ListDataTest, FailedCreateLeavesTheHeaderUnchanged) {
    List list;
    allocator.SetFailing(true);
    EXPECT_FALSE(list.Create(kAreaConstant, 8, true));
    EXPECT_FALSE(list.IsCreated());
    EXPECT_EQ(list.GetCapacity(), 0);
    allocator.SetFailing(false);
    List noArea;
    // The fixture registers an allocator for kAreaConstant only, so this area has none and
    // creation fails without a failing allocator.
    EXPECT_FALSE(noArea.Create(kAreaShader, 8, true));
    // Creation with the allocator of another policy, and re-creation after a release.
    List other;
    ASSERT_TRUE(other.Create(CListDataMemory<1>(kAreaConstant), 4, false));
    EXPECT_EQ(other.GetMemoryPolicy().GetAllocator(), &allocator);
    other.Release();
    // No area is passed this time: the list gets its memory through the policy it was given before
    // the release.
    ASSERT_TRUE(other.Create(uint16_t{6}, true));
    EXPECT_EQ(other.GetCapacity(), 6);
    other.Release();
}

TEST_F(ListDataTest, SlotsComeFromTheFreeHeadAndReturnToTheFreeTail) {
    List list;
    ASSERT_TRUE(list.Create(kAreaConstant, 3, false));
    ListNode* a = list.CopyInsert({0, 'A'});
    ListNode* b = list.CopyInsert({0, 'B'});
    ListNode* c = list.CopyInsert({0, 'C'});
    EXPECT_EQ(ChainSlots(list), (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(list.CopyInsert({0, 'X'}), nullptr);
    EXPECT_TRUE(ChainsAreSound(list));
    // The list was full, so slot 1 is now the only free one and D must get it. Its place in the
    // chain is still the end: the values read A, C, D while the slots read 0, 2, 1.
    EXPECT_TRUE(list.Remove(b));
    ListNode* d = list.CopyInsert({0, 'D'});
    EXPECT_EQ(list.GetSlot(d), 1);
    EXPECT_EQ(ChainValues(list), (std::vector<uint32_t>{'A', 'C', 'D'}));
    EXPECT_TRUE(ChainsAreSound(list));
    (void)a;
    (void)c;
    list.Release();

    ASSERT_TRUE(list.Create(kAreaConstant, 4, false));
    ListNode* first = list.CopyInsert({0, 'A'});
    list.CopyInsert({0, 'B'});
    // Slots 2 and 3 are still free, and slot 0 goes in behind them. The next three inserts
    // therefore get 2, 3 and 0, so a freed slot is reused as late as possible.
    list.Remove(first);
    EXPECT_EQ(list.GetSlot(list.CopyInsert({0, 'C'})), 2);
    EXPECT_EQ(list.GetSlot(list.CopyInsert({0, 'D'})), 3);
    EXPECT_EQ(list.GetSlot(list.CopyInsert({0, 'E'})), 0);
    EXPECT_TRUE(ChainsAreSound(list));
    list.Release();
}

TEST_F(ListDataTest, RemovalKeepsHeadAndTailRight) {
    List list;
    ASSERT_TRUE(list.Create(kAreaConstant, 4, false));
    ListNode* only = list.CopyInsert({0, 1});
    // With a single element the same node is head and tail, so this removal has to reset both
    // ends.
    EXPECT_TRUE(list.Remove(only));
    EXPECT_EQ(list.GetUsedHead(), kListNone);
    EXPECT_EQ(varo::ListDataBasePeek::GetUsedTail(list), kListNone);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.Remove(only));  // empty list

    ListNode* n[4];
    // Slot 0 was just returned to the free tail, so these four elements take slots 1, 2, 3 and 0.
    // Head and tail are thus told by the links and not by the slot numbers.
    for (uint32_t i = 0; i < 4; ++i) n[i] = list.CopyInsert({0, i});
    EXPECT_TRUE(list.Remove(n[0]));
    EXPECT_EQ(list.GetHeadNode(), n[1]);
    EXPECT_EQ(n[1]->prev, kListNone);
    EXPECT_TRUE(list.Remove(n[3]));
    EXPECT_EQ(list.GetTailNode(), n[2]);
    EXPECT_EQ(n[2]->next, kListNone);
    EXPECT_TRUE(ChainsAreSound(list));
    list.Release();
}

TEST_F(ListDataTest, RemovingAFreeOrForeignNodeIsIgnored) {
    // Run with and without a key index, because a used node must be told from a free one in both
    // kinds of list.
    for (bool keyed : {false, true}) {
        SCOPED_TRACE(keyed);
        List list, other;
        ASSERT_TRUE(list.Create(kAreaConstant, 4, keyed));
        ASSERT_TRUE(other.Create(kAreaConstant, 4, keyed));
        ListNode* a = list.CopyInsert({1, 1});
        ListNode* b = list.CopyInsert({2, 2});
        // The first node of the other list, so it has slot number 0 there. Only its address shows
        // that it does not belong to this list.
        ListNode* foreign = other.CopyInsert({3, 3});
        EXPECT_TRUE(list.Remove(a));
        EXPECT_FALSE(list.Remove(a));  // second removal of the same node
        EXPECT_FALSE(list.Remove(foreign));
        EXPECT_FALSE(list.Remove(list.GetNodeAt(3)));  // never used
        // Points 2 bytes into a used node. The address is inside the link array but not on a
        // 6-byte node boundary, so a range check alone would accept it.
        EXPECT_FALSE(list.Remove(reinterpret_cast<ListNode*>(reinterpret_cast<uint8_t*>(b) + 2)));
        EXPECT_FALSE(list.RemoveElement(other.GetElement(foreign)));
        // Only the first removal of a counted. The element b is still in place after all the
        // refused calls.
        EXPECT_EQ(list.GetCount(), 1);
        EXPECT_TRUE(ChainsAreSound(list));
        EXPECT_TRUE(ChainsAreSound(other));
        // Inserting a used node again is refused too.
        EXPECT_EQ(list.InsertNode(b, nullptr), 1);
        EXPECT_TRUE(ChainsAreSound(list));
        list.Release();
        other.Release();
    }
}

TEST_F(ListDataTest, InsertNodeAtHeadAndAfterAChosenNode) {
    List list;
    ASSERT_TRUE(list.Create(kAreaConstant, 4, false));
    ListNode* b = list.CopyInsert({0, 'B'});
    // A popped node is on neither chain until InsertNode or PushFreeNode takes it, so
    // ChainsAreSound would fail in between. Its element can be filled in meanwhile.
    ListNode* a = list.PopFreeNode();
    list.GetElement(a)->value = 'A';
    // A null second argument puts the node at the head. The result is the new element count, here
    // 2.
    EXPECT_EQ(list.InsertNode(a, nullptr), 2);
    ListNode* c = list.PopFreeNode();
    list.GetElement(c)->value = 'C';
    EXPECT_EQ(list.InsertNode(c, a), 3);  // between A and B
    ListNode* d = list.PopFreeNode();
    list.GetElement(d)->value = 'D';
    // The chain was A, C, B. Putting D after B also has to move the list's tail, which the
    // GetTailNode check below confirms.
    list.InsertNode(d, b);  // after the tail: becomes the tail
    EXPECT_EQ(ChainValues(list), (std::vector<uint32_t>{'A', 'C', 'B', 'D'}));
    EXPECT_EQ(list.GetTailNode(), d);
    EXPECT_TRUE(ChainsAreSound(list));
    list.Release();
}

TEST_F(ListDataTest, EqualKeysKeepInsertionOrder) {
    List list;
    ASSERT_TRUE(list.Create(kAreaConstant, 8, true));
    ListNode* five1 = list.CopyInsert({5, 1});
    ListNode* five2 = list.CopyInsert({5, 2});
    list.CopyInsert({3, 3});
    // These are values, not keys: key 3 carries the value 3, and the two elements with key 5
    // follow as 1 and 2, the order they were inserted in.
    EXPECT_EQ(KeyOrderValues(list), (std::vector<uint32_t>{3, 1, 2}));
    EXPECT_EQ(list.FindNodeByKey(5, false), five1);
    // With true the search gives the last of several equal keys, with false the first.
    EXPECT_EQ(list.FindNodeByKey(5, true), five2);
    EXPECT_EQ(list.FindByKey(5), list.GetElement(five1));
    EXPECT_EQ(list.FindNextSameKey(five1), five2);
    EXPECT_EQ(list.FindNextSameKey(five2), nullptr);
    EXPECT_EQ(list.FindByKey(4), nullptr);

    // With equal keys first, a new key goes before the ones already there.
    list.SetEqualKeyFirst(true);
    // The setting affects new insertions only. The elements 1 and 2 keep their order, and 4 goes
    // in front of them.
    list.CopyInsert({5, 4});
    EXPECT_EQ(KeyOrderValues(list), (std::vector<uint32_t>{3, 4, 1, 2}));
    // This removes value 4, the newest element, although value 1 comes first in the chain. On a
    // keyed list the index decides which of several equal keys goes.
    EXPECT_TRUE(list.RemoveByKey(5));  // the first in index order
    EXPECT_EQ(KeyOrderValues(list), (std::vector<uint32_t>{3, 1, 2}));
    EXPECT_TRUE(ChainsAreSound(list));
    list.Release();
}

TEST_F(ListDataTest, UnkeyedFindWalksTheChainFromEitherEnd) {
    List list;
    ASSERT_TRUE(list.Create(kAreaConstant, 8, false));
    list.CopyInsert({7, 1});
    list.CopyInsert({9, 2});
    list.CopyInsert({7, 3});
    // The chain holds the keys 7, 9, 7. From the head the search meets value 1 first, from the
    // tail value 3.
    EXPECT_EQ(list.GetElement(list.FindNodeByKey(7, false))->value, 1u);
    EXPECT_EQ(list.GetElement(list.FindNodeByKey(7, true))->value, 3u);
    EXPECT_EQ(list.GetElement(list.FindNextSameKey(list.FindNodeByKey(7, false)))->value, 3u);
    EXPECT_EQ(list.FindNodeByKey(8), nullptr);
    uint16_t out = 77;
    EXPECT_EQ(list.FindKeyIndexPos(7, &out, false), kListNone);  // no key index
    list.Release();
}

TEST_F(ListDataTest, KeyIndexSearchOnEmptyAndSmallLists) {
    List list;
    ASSERT_TRUE(list.Create(kAreaConstant, 8, true));
    // An arbitrary value that shows whether the search wrote to its output.
    uint16_t out = 1234;
    EXPECT_EQ(list.FindKeyIndexPos(5, &out, false), kListNone);
    EXPECT_EQ(out, 1234);  // untouched on an empty list
    // Used only to ask for a position: KeyPosition reads the key from the node's element and
    // inserts nothing. In an empty list any key belongs at 0.
    ListNode* probe = list.PopFreeNode();
    list.GetElement(probe)->key = 5;
    EXPECT_EQ(list.KeyPosition(probe), 0);
    list.PushFreeNode(probe);

    // Keys 10, 20, 30: where each key would be inserted (equal keys after the last equal one).
    list.CopyInsert({20, 0});
    list.CopyInsert({10, 0});
    list.CopyInsert({30, 0});
    struct Case {
        uint32_t key;
        // found is the index position of a matching key, or kListNone. insertAt is where a new
        // element with that key would go. For key 10 these are 0 and 1, as an equal key goes after
        // the one present; for key 25 there is no match, and the place is 2, between 20 and 30.
        uint16_t found, insertAt;
    } const cases[] = {{5, kListNone, 0},  {10, 0, 1}, {15, kListNone, 1}, {20, 1, 2},
                       {25, kListNone, 2}, {30, 2, 3}, {35, kListNone, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(list.FindKeyIndexPos(c.key, nullptr, false), c.found);
        // No key occurs twice, so the first and the last match are the same position and both
        // searches must agree.
        EXPECT_EQ(list.FindKeyIndexPos(c.key, nullptr, true), c.found);
        ListNode* n = list.PopFreeNode();
        list.GetElement(n)->key = c.key;
        EXPECT_EQ(list.KeyPosition(n), c.insertAt);
        // Every popped node must go back, or the free chain would run short after a few cases and
        // the final soundness check would fail.
        list.PushFreeNode(n);
    }
    EXPECT_TRUE(ChainsAreSound(list));
    list.Release();
}

TEST_F(ListDataTest, RemovedAndClearedSlotsHoldTheDefaultElement) {
    List list;
    ASSERT_TRUE(list.Create(kAreaConstant, 4, true));
    ListNode* a = list.CopyInsert({1, 11});
    list.CopyInsert({2, 22});
    list.Remove(a);
    // The element {1, 11} was in slot 0. Removal resets the slot at once and does not wait for it
    // to be reused.
    EXPECT_EQ(list.GetElementAt(0)->key, 0u);
    EXPECT_EQ(list.GetElementAt(0)->value, 0u);
    // The capacity is 4, so 3 is the last valid slot and 4 gives null.
    EXPECT_EQ(list.GetElementAt(4), nullptr);
    list.Clear();
    EXPECT_EQ(list.GetElementAt(1)->value, 0u);
    list.Release();
}

// A policy built on the plain one that declares its own Destroy: a release must still visit
// every element, though the plain policy lets it skip the walk.
int g_destroyed = 0;
struct CountingIF : CListDataDataIF<Rec, uint32_t, 1> {
    // Hides the Destroy of the base policy. Nothing is virtual here, so the list must notice the
    // new function through the policy type it was given.
    static void Destroy(Rec*) { ++g_destroyed; }
};

TEST_F(ListDataTest, ReleaseDestroysElementsUnlessThePolicyDoesNothing) {
    List plain;
    ASSERT_TRUE(plain.Create(kAreaConstant, 4, false));
    EXPECT_FALSE(plain.ElementsNeedDestroy());
    CListData<Rec, uint32_t, CListDataMemory<1>, CountingIF> counted;
    ASSERT_TRUE(counted.Create(kAreaConstant, 4, false));
    EXPECT_TRUE(counted.ElementsNeedDestroy());
    counted.CopyInsert({1, 1});
    counted.CopyInsert({2, 2});
    counted.CopyInsert({3, 3});
    // Set to zero right before the release, so the count covers the release alone. It must come to
    // 3, not 4, because the unused fourth slot is skipped.
    g_destroyed = 0;
    counted.Release();
    EXPECT_EQ(g_destroyed, 3);
    plain.Release();
}

TEST_F(ListDataTest, ClearAppendsTheUsedChainAfterTheFreeChain) {
    List list;
    ASSERT_TRUE(list.Create(kAreaConstant, 5, true));
    ListNode* n[5];
    // The keys run from 10 down to 6 while the slots run from 0 to 4, so key order is the reverse
    // of chain order.
    for (uint32_t i = 0; i < 5; ++i) n[i] = list.CopyInsert({10 - i, i});
    list.Remove(n[3]);
    list.Remove(n[1]);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    // The peak is the largest count reached so far, and neither a removal nor a clear lowers it.
    EXPECT_EQ(list.GetPeakCount(), 5);
    EXPECT_TRUE(ChainsAreSound(list));
    // Slots freed before the clear come back first, then the cleared chain in its order.
    std::vector<uint16_t> order;
    for (int i = 0; i < 5; ++i) order.push_back(list.GetSlot(list.CopyInsert({1, 0})));
    // Slot 3 was freed first, then slot 1. The clear appended what was left of the used chain, 0,
    // 2, 4, behind them.
    EXPECT_EQ(order, (std::vector<uint16_t>{3, 1, 0, 2, 4}));
    EXPECT_TRUE(ChainsAreSound(list));

    // Clearing a full list: the free chain becomes the former used chain.
    list.Clear();
    // The list was filled through slots 3, 1, 0, 2, 4, and the clear keeps that chain as it is.
    // The new free chain therefore begins at 3 and ends at 4.
    EXPECT_EQ(list.GetFreeHead(), 3);
    EXPECT_EQ(varo::ListDataBasePeek::GetFreeTail(list), 4);
    EXPECT_TRUE(ChainsAreSound(list));
    list.Release();
    EXPECT_EQ(list.GetPeakCount(), 5);  // kept over release and a new create
    ASSERT_TRUE(list.Create(kAreaConstant, 2, false));
    EXPECT_EQ(list.GetPeakCount(), 5);
    list.Release();
}

TEST_F(ListDataTest, ResizeCompactsInChainOrderAndRebuildsTheIndex) {
    List list;
    ASSERT_TRUE(list.Create(kAreaConstant, 4, true));
    // Build the chain in slots 2, 0, 3 (keys 30, 10, 20).
    ListNode* s0 = list.PopFreeNode();
    ListNode* s1 = list.PopFreeNode();
    ListNode* s2 = list.PopFreeNode();
    *list.GetElement(s2) = {30, 'a'};
    // The element was filled in first because the list is keyed: insertion takes no key argument
    // and has to read it from the element.
    list.InsertNode(s2, nullptr);
    // Slot 1 goes to the end of the free chain, behind slot 3. That is why the next pop gives slot
    // 3, leaving slot 1 as a hole among the used slots.
    list.PushFreeNode(s1);
    *list.GetElement(s0) = {10, 'b'};
    list.InsertNode(s0, list.GetTailNode());
    ListNode* s3 = list.PopFreeNode();
    *list.GetElement(s3) = {20, 'c'};
    list.InsertNode(s3, list.GetTailNode());
    ASSERT_EQ(ChainSlots(list), (std::vector<uint16_t>{2, 0, 3}));
    list.SetEqualKeyFirst(true);

    const uint32_t freesBefore = allocator.FreeCalls();
    // Smaller than the three elements present. The variable is passed by reference, so the
    // capacity really used comes back in it.
    uint16_t capacity = 1;
    ASSERT_TRUE(list.Resize(capacity));
    EXPECT_EQ(capacity, 3);  // raised to the count
    EXPECT_EQ(list.GetCapacity(), 3);
    EXPECT_EQ(ChainSlots(list), (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(ChainValues(list), (std::vector<uint32_t>{'a', 'b', 'c'}));
    // Shrinking renumbered the slots 2, 0, 3 to 0, 1, 2, so the old index could not be kept. The
    // new one orders the keys 10, 20, 30, which carry b, c and a.
    EXPECT_EQ(KeyOrderValues(list), (std::vector<uint32_t>{'b', 'c', 'a'}));
    // The setting made before the resize does not survive it, so a caller who needs it has to set
    // it again.
    EXPECT_FALSE(list.GetEqualKeyFirst());
    EXPECT_TRUE(list.IsKeyed());
    // One more free and one live block: the old buffer was given back and only the new one
    // remains.
    EXPECT_EQ(allocator.FreeCalls(), freesBefore + 1);
    EXPECT_EQ(allocator.LiveBlocks(), 1u);
    EXPECT_TRUE(ChainsAreSound(list));

    capacity = 10;
    ASSERT_TRUE(list.Resize(capacity));
    EXPECT_EQ(list.GetFreeCount(), 7);
    EXPECT_NE(list.CopyInsert({15, 'd'}), nullptr);
    // Key 15 goes between 10 and 20, so d appears after b. This shows that the rebuilt index still
    // accepts insertions.
    EXPECT_EQ(KeyOrderValues(list), (std::vector<uint32_t>{'b', 'd', 'c', 'a'}));
    EXPECT_TRUE(ChainsAreSound(list));
    list.Release();
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}

TEST_F(ListDataTest, FailedResizeKeepsTheListAsItWas) {
    List list;
    ASSERT_TRUE(list.Create(kAreaConstant, 3, true));
    list.CopyInsert({2, 'x'});
    list.CopyInsert({1, 'y'});
    uint8_t* buffer = list.GetBuffer();
    allocator.SetFailing(true);
    uint16_t capacity = 50;
    EXPECT_FALSE(list.Resize(capacity));
    allocator.SetFailing(false);
    EXPECT_EQ(list.GetBuffer(), buffer);
    // The buffer seen through the memory policy must also be the old one. The later Release
    // depends on it, as the checks on live blocks and bad frees show.
    EXPECT_EQ(list.GetMemoryPolicy().GetBuffer(), buffer);
    EXPECT_EQ(list.GetCapacity(), 3);
    EXPECT_EQ(ChainValues(list), (std::vector<uint32_t>{'x', 'y'}));
    EXPECT_EQ(list.FindByKey(1)->value, uint32_t{'y'});
    EXPECT_TRUE(ChainsAreSound(list));
    list.Release();
    EXPECT_EQ(allocator.LiveBlocks(), 0u);  // the buffer was still given back to its allocator
    EXPECT_EQ(allocator.BadFrees(), 0u);
}

TEST_F(ListDataTest, HeapPolicyListsCannotBeResized) {
    CListData<Rec, uint32_t, CListDataHeapMemory, CListDataDataIF<Rec, uint32_t, 0>> list;
    ASSERT_TRUE(list.Create(CListDataHeapMemory(), 4, true));
    list.CopyInsert({3, 3});
    // Larger than the current capacity, yet refused. The list must stay usable with its 4 slots
    // and its element.
    uint16_t capacity = 8;
    EXPECT_FALSE(list.Resize(capacity));
    EXPECT_EQ(list.GetCapacity(), 4);
    EXPECT_EQ(list.FindByKey(3)->value, 3u);
    // Heap buffers have to meet the same 16-byte alignment that is asked of the area allocators.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(list.GetBuffer()) % 16, 0u);
    list.Release();
    EXPECT_EQ(allocator.AllocCalls(), 0u);  // the area allocators are never asked
}

TEST_F(ListDataTest, NoAllocationAfterCreate) {
    List list;
    ASSERT_TRUE(list.Create(kAreaConstant, 256, true));
    // Clears the count of the allocation made by Create, so anything counted later comes from the
    // loop.
    allocator.ResetCounters();
    // A fixed seed makes every run perform the same operations, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 5000; ++i) {
        if (list.IsFull() || random() % 3 == 0) {
            list.RemoveByKey(random() % 64);
            // Keys are drawn from 64 values and the one chosen may not be present. If the list is
            // still full after that, the head is removed so that later steps can insert again.
            if (list.IsFull()) list.Remove(list.GetHeadNode());
        } else {
            list.CopyInsert({static_cast<uint32_t>(random() % 64), 0});
        }
        list.FindByKey(random() % 64);
        // Happens five times, the last at step 4999, so the list is empty when the final checks
        // run.
        if (i % 1000 == 999) list.Clear();
    }
    EXPECT_EQ(allocator.AllocCalls(), 0u);
    EXPECT_EQ(allocator.FreeCalls(), 0u);
    EXPECT_TRUE(ChainsAreSound(list));
    list.Release();
}

// Keyed lists against a reference multimap under a long sequence of inserts, finds and removes,
// for key streams that stress the ends and the middle of the index.
TEST_F(ListDataTest, KeyedOperationsMatchAReferenceModel) {
    // Lists longer than a short run keep stale position hints; removal by node, the next of the
    // same key and the positions must not notice. Runs of one key (as files list the variants
    // of a record) land beside the latest insertion, which is tried before a bisection. The
    // same sequences again with exact positions: the answers are the same, and every used
    // node's stored position is its index position whatever was added or removed before it
    // (the list fills up and refuses additions on the way).
    enum class Keys { kAscending, kDescending, kRandom, kFewDistinct, kRuns };
    // Runs 0 to 6 use position hints and runs 7 to 13 repeat the same seven variants with exact
    // positions. Run 9, for example, is variant 2 with exact positions.
    for (int run = 0; run < 14; ++run) {
        const int variant = run % 7;
        const bool exact = run >= 7;
        // Variants 0 to 4 are the five patterns in order. Variants 5 and 6 repeat kFewDistinct and
        // kRuns with equal keys first, as these two produce many duplicates.
        const Keys pattern = variant < 5 ? static_cast<Keys>(variant) : variant == 5 ? Keys::kFewDistinct : Keys::kRuns;
        const bool equalFirst = variant >= 5;
        SCOPED_TRACE(run);
        List list;
        list.SetKeyPositionsExact(exact);
        ASSERT_TRUE(list.Create(kAreaConstant, 300, true));
        list.SetEqualKeyFirst(equalFirst);
        std::multimap<uint32_t, uint32_t> model;  // key -> value, equal keys in insertion order
        // Seeded by the pattern alone, so a run with hints and its exact counterpart draw the same
        // numbers.
        std::mt19937 random(static_cast<uint32_t>(pattern) + 1);
        // Serves as the value of each element, unique within a run, and as the counter that the
        // key patterns are derived from. It also advances when a full list refuses the insertion.
        uint32_t serial = 0;
        auto nextKey = [&]() -> uint32_t {
            switch (pattern) {
                case Keys::kAscending:
                    return serial * 3;
                case Keys::kDescending:
                    // At most 3000 steps lower the key by less than 9000, so the subtraction never
                    // passes below zero.
                    return 0xFFFFFFF0u - serial * 3;
                case Keys::kRandom:
                    return static_cast<uint32_t>(random());
                case Keys::kFewDistinct:
                    // About one key in seven is the largest 32-bit value and the others are 0 to
                    // 4, so long stretches of equal keys build up, one of them at the very end of
                    // the index.
                    return random() % 7 == 0 ? 0xFFFFFFFFu : random() % 5;
                case Keys::kRuns:
                    // Insertions 0 to 4 give key 0, 5 to 9 give key 17, and so on up to 204. After
                    // 65 insertions key 0 comes back.
                    return (serial / 5) % 13 * 17;  // runs of five, keys coming back
            }
            return 0;
        };
        std::vector<uint32_t> keys;
        for (int step = 0; step < 3000; ++step) {
            const uint32_t roll = random() % 10;
            if (roll < 6) {
                // The key is computed before serial is raised in the next line, so the first
                // ascending key is 0 and belongs to value 1.
                const uint32_t key = nextKey();
                ListNode* node = list.CopyInsert({key, ++serial});
                // The list has 300 slots and the model holds the same elements, so at this size
                // the insertion must be refused.
                if (model.size() == 300) {
                    EXPECT_EQ(node, nullptr);
                } else {
                    ASSERT_NE(node, nullptr);
                    if (equalFirst) {
                        // The hint puts the new entry before the entries with the same key, as the
                        // list does with equal keys first. A plain emplace puts it after them.
                        model.emplace_hint(model.lower_bound(key), key, serial);
                    } else {
                        model.emplace(key, serial);
                    }
                    // Keys stay here after their elements are removed, so later finds and removals
                    // also ask for keys that are gone.
                    keys.push_back(key);
                }
            } else if (roll < 7 && !model.empty()) {
                // Remove by node: a random element, found through its index position.
                const uint16_t position = static_cast<uint16_t>(random() % model.size());
                ListNode* node = list.GetNodeAtKeyPos(position);
                ASSERT_NE(node, nullptr);
                EXPECT_EQ(list.GetKeyPos(node), position);
                // Both sides are sorted by key with the same order among equal keys, so the entry
                // this many steps from the start of the model is the one at this index position.
                // It is looked up before the removal changes the positions.
                auto it = std::next(model.begin(), position);
                EXPECT_EQ(list.GetElement(node)->value, it->second);
                EXPECT_TRUE(list.Remove(node));
                EXPECT_FALSE(list.Remove(node));
                model.erase(it);
            } else if (roll < 9 && !keys.empty()) {
                const uint32_t key = keys[random() % keys.size()];
                auto it = model.find(key);
                const bool had = it != model.end();
                EXPECT_EQ(list.RemoveByKey(key), had);
                if (had) model.erase(it);
            } else if (!keys.empty()) {
                // Adding 0 or 1 mixes in keys next to real ones, many of them absent. For
                // 0xFFFFFFFF the sum wraps to 0.
                const uint32_t key = keys[random() % keys.size()] + (random() % 2);
                auto [lo, hi] = model.equal_range(key);
                ListNode* first = list.FindNodeByKey(key, false);
                ListNode* last = list.FindNodeByKey(key, true);
                if (lo == hi) {
                    EXPECT_EQ(first, nullptr);
                    EXPECT_EQ(last, nullptr);
                } else {
                    ASSERT_NE(first, nullptr);
                    EXPECT_EQ(list.GetElement(first)->value, lo->second);
                    EXPECT_EQ(list.GetElement(last)->value, std::prev(hi)->second);
                    uint32_t visited = 0;
                    for (ListNode* n = first; n; n = list.FindNextSameKey(n)) ++visited;
                    // Following the equal keys from the first one must reach each of them once, as
                    // many as the model has in its range.
                    EXPECT_EQ(visited, static_cast<uint32_t>(std::distance(lo, hi)));
                }
            }
            if (exact) {
                const uint16_t* index = list.GetKeyIndex();
                // Reads the stored keyPos directly and not through GetKeyPos, which could correct
                // a stale hint and so hide it. Checked after every step, since a single insertion
                // or removal can shift many positions.
                for (uint16_t p = 0; p < list.GetCount(); ++p) ASSERT_EQ(list.GetLinks()[index[p]].keyPos, p);
            }
            // The full walk is costly, so it runs on step 0 and every 97th step after it, which
            // spreads it over different states of the list.
            if (step % 97 == 0) {
                ASSERT_TRUE(ChainsAreSound(list));
                std::vector<uint32_t> expected;
                for (auto& [k, v] : model) expected.push_back(v);
                ASSERT_EQ(KeyOrderValues(list), expected);
            }
        }
        EXPECT_EQ(list.GetCount(), model.size());
        list.Release();
    }
}

// A list filled with its key index deferred: lookups walk the chain meanwhile, and the index made
// at once (radix sort with scratch, else one node at a time; 64-bit keys always the latter) is the
// one the insertions would have made, equal keys in insertion order, with exact positions; the
// radix sort may read the keys from a table by slot that the owner noted (32-bit keys).
struct WideRec {
    uint64_t key = 0;
    uint32_t value = 0;
    static constexpr auto kListKey = &WideRec::key;
};

template <class R, class K>
void CheckDeferredIndex(const std::vector<K>& keys, bool withScratch, bool keysBySlot) {
    using L = CListData<R, K, CListDataMemory<1>, CListDataDataIF<R, K>>;
    L built, deferred;
    // Leaves room for the extra elements 900 and 901. It also means that the index is built while
    // some slots are free, which it has to leave out.
    const uint16_t capacity = static_cast<uint16_t>(keys.size() + 3);
    ASSERT_TRUE(built.Create(kAreaConstant, capacity, true));
    ASSERT_TRUE(deferred.Create(kAreaConstant, capacity, true));
    ASSERT_TRUE(deferred.DeferKeyIndex());
    for (size_t i = 0; i < keys.size(); ++i) {
        built.CopyInsert({keys[i], static_cast<uint32_t>(i)});
        deferred.CopyInsert({keys[i], static_cast<uint32_t>(i)});
    }
    // A second element for the first key, so that the first and last match, and the oldest one to
    // remove, can be told apart.
    deferred.CopyInsert({keys[0], 900u});
    // While the index is deferred there is none to read, so the ChainsAreSound call below checks
    // only the two chains.
    EXPECT_EQ(deferred.GetKeyIndex(), nullptr);
    EXPECT_EQ(deferred.FindByKey(keys[0])->value, 0u);  // the first in chain order
    EXPECT_EQ(deferred.GetElement(deferred.FindNodeByKey(keys[0], true))->value, 900u);
    EXPECT_TRUE(deferred.RemoveByKey(keys[0]));  // the oldest of the key
    EXPECT_TRUE(ChainsAreSound(deferred));
    // Brings the ordinary list to the same contents. The steps come in another order, so slots may
    // differ, which is why only values are compared afterwards.
    built.RemoveByKey(keys[0]);
    built.CopyInsert({keys[0], 900u});
    // One element was added and one removed, so the list holds exactly keys.size() elements when
    // the index is built, and the scratch is sized for that number.
    std::vector<uint64_t> scratch(CListDataBase::KeyIndexScratchWords(static_cast<uint32_t>(keys.size())));
    // Indexed by slot, so it needs an entry for every slot of the capacity and not just for every
    // element. Free slots keep the filler, which should never be sorted in.
    std::vector<uint32_t> keyOf(capacity, 0xDEADu);
    for (ListNode* n = deferred.GetHeadNode(); n; n = deferred.GetNextNode(n))
        keyOf[deferred.GetSlot(n)] = static_cast<uint32_t>(deferred.GetElement(n)->key);
    deferred.BuildKeyIndex(withScratch ? scratch.data() : nullptr, static_cast<uint32_t>(scratch.size()),
                           keysBySlot && sizeof(K) <= 4 ? keyOf.data() : nullptr);
    EXPECT_FALSE(deferred.IsKeyIndexDeferred());
    ASSERT_TRUE(ChainsAreSound(deferred));
    EXPECT_EQ(KeyOrderValues(deferred), KeyOrderValues(built));
    if (withScratch && sizeof(K) <= 4) {
        // Compares the position found by a lookup with the one stored in the node. This is asked
        // of the radix sort path only.
        for (ListNode* n = deferred.GetHeadNode(); n; n = deferred.GetNextNode(n))
            EXPECT_EQ(deferred.GetKeyPos(n), n->keyPos);  // exact, not a hint
    }
    deferred.CopyInsert({keys.back(), 901u});  // and keyed insertion goes on as before
    built.CopyInsert({keys.back(), 901u});
    EXPECT_EQ(KeyOrderValues(deferred), KeyOrderValues(built));
    built.Release();
    deferred.Release();
}

TEST_F(ListDataTest, ADeferredKeyIndexIsTheOneInsertionsWouldHaveMade) {
    std::mt19937 random(7);
    std::vector<uint32_t> randomKeys, fewKeys, oneKey(500, 0x12345678u), spread;
    // The first set is random, the second has few values with many repeats, the third is a single
    // key 500 times, and the last changes all four bytes together.
    for (int i = 0; i < 700; ++i) {
        randomKeys.push_back(static_cast<uint32_t>(random()));
        // The values are 0, 0x01000000, 0x02000000 and 0xFFFFFFFF. The first three differ only in
        // the top byte, so an order taken from the lower bytes alone would be wrong.
        fewKeys.push_back(random() % 4 == 0 ? 0xFFFFFFFFu : random() % 3 << 24);
        // The product rises to 0xFFFFFFFF at 255 and then wraps: 256 gives 0x01010100. The keys
        // are therefore not in ascending order throughout.
        spread.push_back(static_cast<uint32_t>(i) * 0x01010101u);
    }
    for (int mode = 0; mode < 3; ++mode) {
        const bool withScratch = mode != 0, keysBySlot = mode == 2;
        SCOPED_TRACE(mode == 0 ? "one at a time" : (mode == 1 ? "radix" : "radix, keys by slot"));
        for (const auto* keys : {&randomKeys, &fewKeys, &oneKey, &spread})
            CheckDeferredIndex<Rec, uint32_t>(*keys, withScratch, keysBySlot);
        // The lower 32 bits of 1 << 40 are zero, so cutting the key short would mix it up with the
        // key 0. Both 5 and 1 << 40 occur twice to test the order of equal keys.
        const std::vector<uint64_t> wide = {5, 1ull << 40, 5, 0, 1ull << 40, 7};
        CheckDeferredIndex<WideRec, uint64_t>(wide, withScratch, keysBySlot);
    }
    List list;
    EXPECT_FALSE(list.DeferKeyIndex());  // not created
    ASSERT_TRUE(list.Create(kAreaConstant, 4, false));
    EXPECT_FALSE(list.DeferKeyIndex());  // not keyed
    list.Release();
}

TEST_F(ListDataTest, RelinkUsedChainTakesOnlyEveryUsedSlotOnce) {
    List list;
    ASSERT_TRUE(list.Create(kAreaConstant, 6, true));
    // The elements take slots 0 to 3 in insertion order, which leaves slots 4 and 5 free.
    for (uint32_t k : {3u, 1u, 2u, 5u}) list.CopyInsert({k, k});
    const std::vector<uint16_t> before = ChainSlots(list);
    const struct {
        const char* what;
        std::vector<uint16_t> slots;
    } refused[] = {
        {"one slot short", {3, 2, 1}},
        {"a slot twice", {3, 2, 1, 1}},
        {"a free slot", {3, 2, 1, 4}},
        {"past the capacity", {3, 2, 1, 9}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(list.RelinkUsedChain(c.slots.data(), static_cast<uint16_t>(c.slots.size())));
        // A refusal must leave the old order whole, even when the bad entry comes last, after
        // three good ones.
        EXPECT_EQ(ChainSlots(list), before);
    }
    const std::vector<uint16_t> reversed(before.rbegin(), before.rend());
    EXPECT_TRUE(list.RelinkUsedChain(reversed.data(), 4));
    EXPECT_EQ(ChainSlots(list), reversed);
    EXPECT_TRUE(ChainsAreSound(list));
    EXPECT_EQ(list.FindByKey(5u)->value, 5u);  // the index is untouched
    list.Release();
}

TEST_F(ListDataTest, KeysCompareAsUnsignedIntegersOfTheirType) {
    CListData<SignedRec, int32_t, CListDataMemory<1>, CListDataDataIF<SignedRec, int32_t>> s;
    ASSERT_TRUE(s.Create(kAreaConstant, 4, true));
    for (int32_t k : {-1, 5, 0}) s.CopyInsert({k});
    std::vector<int32_t> order;
    for (ListNode* n = s.GetNodeAtKeyPos(0); n; n = s.GetNextNodeInKeyOrder(n)) order.push_back(s.GetKey(n));
    // As an unsigned number -1 is 0xFFFFFFFF, so it sorts after 0 and 5.
    EXPECT_EQ(order, (std::vector<int32_t>{0, 5, -1}));
    s.Release();

    // A handle record of 8 bytes compares as the 64-bit value of its bytes (low word first).
    CListData<HandleRec, Handle, CListDataMemory<1>, CListDataRefIF<HandleRec, Handle>> h;
    ASSERT_TRUE(h.Create(kAreaConstant, 4, true));
    // As 64-bit numbers the three handles are 0x100000005, 9 and 0x100000001. The order is
    // therefore {9, 0}, {1, 1}, {5, 1}, with the high word deciding first.
    h.CopyInsert({{5, 1}});
    h.CopyInsert({{9, 0}});
    h.CopyInsert({{1, 1}});
    EXPECT_EQ(h.GetKey(h.GetNodeAtKeyPos(0)).low, 9u);
    EXPECT_EQ(h.GetKey(h.GetNodeAtKeyPos(1)).low, 1u);
    ASSERT_NE(h.FindByKey({5, 1}), nullptr);
    // Only the low word matches a stored key, so a comparison of the first 4 bytes alone would
    // wrongly find one.
    EXPECT_EQ(h.FindByKey({5, 0}), nullptr);
    h.Release();

    // hash32 keys, 16-bit and 64-bit keys, and keys set with InsertKey.
    CListData<Named, hash32, CListDataMemory<1>, CListDataRefIF<Named, hash32>> named;
    ASSERT_TRUE(named.Create(kAreaConstant, 4, true));
    // InsertKey sets only the key and returns the node, so the value is written through its
    // element afterwards.
    named.GetElement(named.InsertKey("Beta"_h))->value = 2;
    named.GetElement(named.InsertKey("Alpha"_h))->value = 1;
    EXPECT_EQ(named.FindByKey("Alpha"_h)->value, 1u);
    EXPECT_EQ(named.FindByKey(HashName("Beta"))->value, 2u);
    named.Release();

    CListData<Wide, uint64_t, CListDataMemory<1>, CListDataDataIF<Wide, uint64_t>> wide;
    ASSERT_TRUE(wide.Create(kAreaConstant, 4, true));
    wide.InsertKey(uint64_t{1} << 40);
    wide.InsertKey(7);
    EXPECT_EQ(wide.GetKey(wide.GetNodeAtKeyPos(1)), uint64_t{1} << 40);
    EXPECT_NE(wide.FindByKey(uint64_t{1} << 40), nullptr);
    // A key cut to 32 bits would turn 1 << 40 into 0 and make this search succeed.
    EXPECT_EQ(wide.FindByKey(0), nullptr);
    wide.Release();
}

TEST_F(ListDataTest, CapacityLimitAndClamping) {
    std::vector<std::string> warnings;
    // The hook is a plain function pointer and its lambda can capture nothing, so it reaches the
    // local vector through this static pointer.
    static std::vector<std::string>* sink;
    sink = &warnings;
    ListWarningFn previous = SetListWarningHook([](const char* m) { sink->push_back(m); });
    // The largest capacity allowed, so it passes unchanged and without a warning.
    EXPECT_EQ(ClampListCapacity(65535), 65535);
    EXPECT_TRUE(warnings.empty());

    // A setting above the slot range fills exactly 65,535 slots; the last index position is
    // 0xFFFE and the keyed list still works when full.
    for (bool keyed : {true, false}) {
        SCOPED_TRACE(keyed);
        List list;
        ASSERT_TRUE(list.Create(kAreaConstant, 100000, keyed));
        EXPECT_EQ(list.GetCapacity(), 65535);
        // Each key equals its slot number, so key 65534 is in the last slot and at the last index
        // position.
        for (uint32_t i = 0; i < 65535; ++i) ASSERT_NE(list.CopyInsert({i, i}), nullptr);
        EXPECT_EQ(list.CopyInsert({1, 1}), nullptr);
        EXPECT_EQ(list.FindByKey(65534)->value, 65534u);
        EXPECT_EQ(list.FindByKey(0)->value, 0u);
        // Takes out key 65534 and then key 0, so a completely full list is changed at both ends of
        // its chain and, if keyed, of its index.
        EXPECT_TRUE(list.Remove(list.GetTailNode()));
        EXPECT_TRUE(list.Remove(list.GetHeadNode()));
        EXPECT_EQ(list.FindByKey(65534), nullptr);
        EXPECT_TRUE(ChainsAreSound(list));
        list.Release();
    }
    // One warning for each of the two lists created with 100000.
    EXPECT_EQ(warnings.size(), 2u);

    // A negative setting read as unsigned does not become a huge list.
    List negative;
    // As an unsigned number -5 is 4294967291. The call succeeds but gives capacity 0 and a third
    // warning, unlike 100000, which is cut to 65535.
    EXPECT_TRUE(negative.Create(kAreaConstant, static_cast<uint32_t>(-5), true));
    EXPECT_EQ(negative.GetCapacity(), 0);
    EXPECT_EQ(negative.CopyInsert({1, 1}), nullptr);
    EXPECT_EQ(warnings.size(), 3u);
    // The hook outlives the test while the vector it writes to does not, so the previous one must
    // be put back.
    SetListWarningHook(previous);
}

}  // namespace
}  // namespace varo

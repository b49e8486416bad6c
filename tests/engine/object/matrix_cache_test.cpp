// Matrix cache: versions and currency, node entries that follow their owner, releases that keep
// other owners' entries, and words that name no live entry.
#include "engine/object/matrix_cache.h"

#include <gtest/gtest.h>

#include "engine/foundation/math.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/peek/engine/object/matrix_cache_peek.h"

namespace varo::test {
namespace {

// The translation sits in the fourth column, so x goes to row 0, column 3, and the tests recognise
// a stored matrix by reading that element back.
TMatrix34 Translation(float x) {
    TMatrix34 m = GetIdentityMatrix34();
    m.m[0][3] = x;
    return m;
}

// Works on an eight-slot cache of its own, apart from the one the base fixture's object system
// creates. The two owner ints serve only through their addresses, as distinct owner identities.
class MatrixCacheTest : public ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        ASSERT_TRUE(m_cache.Create(8, kArea));
    }
    void TearDown() override {
        // Has to come before the base TearDown, which expects no live blocks; the destructor of
        // m_cache would run too late for that check.
        m_cache.ReleaseAll();
        ObjectSystemTest::TearDown();
    }
    CMatrixCacheList m_cache;
    int m_ownerA = 0;
    int m_ownerB = 0;
};

TEST_F(MatrixCacheTest, StoredMatrixIsCurrentUntilTheVersionMoves) {
    uint32_t* cell = nullptr;
    ASSERT_TRUE(m_cache.Register(0x1234, &cell, &m_ownerA, nullptr, 0));
    EXPECT_TRUE(MatrixCacheWord::Flag(*cell));  // an own entry
    EXPECT_EQ(varo::MatrixCacheListPeek::GetLockDepth(m_cache), 0);
    // Preset to a value the cache should not return, so the 0 below proves that the call wrote it.
    int16_t node = 7;
    const TMatrix34* m = m_cache.GetIfCurrent(cell, &node);
    ASSERT_NE(m, nullptr);  // a new entry: identity, current
    EXPECT_EQ(node, 0);
    EXPECT_EQ(m->m[0][0], 1.0f);

    *cell = MatrixCacheWord::Bump(*cell);
    EXPECT_EQ(m_cache.GetIfCurrent(cell, nullptr), nullptr);
    m_cache.Store(cell, Translation(3.0f), 0, true);
    ASSERT_NE(m_cache.GetIfCurrent(cell, nullptr), nullptr);
    EXPECT_EQ(m_cache.GetIfCurrent(cell, nullptr)->m[0][3], 3.0f);

    // The version wraps within 15 bits and keeps slot and flag.
    uint32_t w = MatrixCacheWord::Make(4, true) | 0x7FFF0000u;
    w = MatrixCacheWord::Bump(w);
    EXPECT_EQ(MatrixCacheWord::Version(w), 0u);
    EXPECT_EQ(MatrixCacheWord::Slot(w), 4u);
    EXPECT_TRUE(MatrixCacheWord::Flag(w));
}

TEST_F(MatrixCacheTest, FullCacheRefusesAndBadWordsNameNothing) {
    uint32_t* cells[8];
    // Keys 100 to 107 take all eight slots, so the ninth registration below has to fail and leave
    // its cell pointer null.
    for (uint32_t i = 0; i < 8; ++i) ASSERT_TRUE(m_cache.Register(100 + i, &cells[i], &m_ownerA, nullptr, 0));
    uint32_t* extra = nullptr;
    EXPECT_FALSE(m_cache.Register(999, &extra, &m_ownerA, nullptr, 0));
    EXPECT_EQ(extra, nullptr);

    uint32_t word = *cells[3];
    m_cache.Release(&word);
    // Slots run from 0 to 7, so slot 8 is the first one out of range. The last two words carry an
    // out-of-range slot without and with bit 31, and the freed word once named the entry of key
    // 103.
    const uint32_t cases[] = {0u, word /* freed */, MatrixCacheWord::Make(8, false), 0xFFFFu, 0x8000FFFFu};
    for (uint32_t bad : cases) {
        uint32_t c = bad;
        EXPECT_EQ(m_cache.GetIfCurrent(&c, nullptr), nullptr) << std::hex << bad;
        // Compared by address: a bad word yields the shared identity matrix and not null, so
        // callers can use the result without a test. Store returns the same matrix and must not
        // write to it.
        EXPECT_EQ(m_cache.Get(&c, true), &GetIdentityMatrix34()) << std::hex << bad;
        EXPECT_EQ(m_cache.Store(&c, Translation(1.0f), 0, true), &GetIdentityMatrix34());
        // Starts non-null, so the null below shows that a failed lookup clears the caller's
        // pointer.
        uint32_t* change = &c;
        EXPECT_EQ(m_cache.GetChangeCell(&c, &change), kListNone);
        EXPECT_EQ(change, nullptr);
        m_cache.Release(&c);
    }
    // Eight entries less the one released on purpose; releasing the bad words took nothing else
    // away.
    EXPECT_EQ(m_cache.GetCount(), 7u);
}

TEST_F(MatrixCacheTest, NodeEntriesGoStaleWithTheirOwner) {
    uint32_t* own = nullptr;
    ASSERT_TRUE(m_cache.Register(0x50, &own, &m_ownerA, nullptr, 0));
    uint32_t* change = nullptr;
    // The change cell is a second counter beside the object's own word. Both are bumped later,
    // when the owner moves.
    m_cache.GetChangeCell(own, &change);
    ASSERT_NE(change, nullptr);

    uint32_t nodeWord = 0;
    // The last argument decides what a miss does: false only looks, true adds the node entry.
    EXPECT_FALSE(m_cache.FindOrAddNode(own, 0xB0, &nodeWord, false));
    ASSERT_TRUE(m_cache.FindOrAddNode(own, 0xB0, &nodeWord, true));
    uint32_t next = 0;
    EXPECT_EQ(m_cache.NextSameKey(&next, own), nodeWord);  // follows the object's own entry
    uint32_t ownerWord = 0;
    EXPECT_TRUE(m_cache.GetOwnerEntry(&ownerWord, &nodeWord));
    EXPECT_EQ(MatrixCacheWord::Slot(ownerWord), MatrixCacheWord::Slot(*own));
    // An object's own entry has no owner entry above it, so the step upward fails here while it
    // succeeds for the node entry.
    EXPECT_FALSE(m_cache.GetOwnerEntry(&ownerWord, own));

    int16_t number = 0;
    m_cache.GetIfCurrent(&nodeWord, &number);
    EXPECT_EQ(number, -1);  // not found yet
    // Stores the matrix together with node number 3, replacing the -1 of a node not yet looked up.
    m_cache.Store(&nodeWord, Translation(2.0f), 3, true);
    EXPECT_NE(m_cache.GetIfCurrent(&nodeWord, nullptr), nullptr);

    // The owner moves: its own entry and its node entry are both stale.
    *own = MatrixCacheWord::Bump(*own);
    *change = MatrixCacheWord::Bump(*change);
    EXPECT_EQ(m_cache.GetIfCurrent(own, nullptr), nullptr);
    EXPECT_EQ(m_cache.GetIfCurrent(&nodeWord, nullptr), nullptr);
    m_cache.Store(own, GetIdentityMatrix34(), 0, true);
    m_cache.Store(&nodeWord, Translation(2.0f), 3, true);
    EXPECT_NE(m_cache.GetIfCurrent(&nodeWord, nullptr), nullptr);

    // Drops the number 3 but keeps the entry, as the equal slot below shows.
    m_cache.ForgetNodeNumbers(own);
    m_cache.GetIfCurrent(&nodeWord, &number);
    EXPECT_EQ(number, -1);
    uint32_t again = 0;
    // Adding a key that is already there returns the existing entry and makes no duplicate.
    ASSERT_TRUE(m_cache.FindOrAddNode(own, 0xB0, &again, true));
    EXPECT_EQ(MatrixCacheWord::Slot(again), MatrixCacheWord::Slot(nodeWord));
}

TEST_F(MatrixCacheTest, FindRegistersMissingNodesAndKeepsOnlyBit31OnAMiss) {
    uint32_t* own = nullptr;
    ASSERT_TRUE(m_cache.Register(0x77, &own, &m_ownerA, nullptr, 0));
    uint32_t word = 0;
    // Node key 0 asks for the object's own entry, so the result equals the registered word.
    ASSERT_TRUE(m_cache.Find(&word, 0x77, 0));
    EXPECT_EQ(word, *own);
    // The object is known but node 0x99 is not, so Find adds it and the count rises to 2. The
    // repeated call below returns the same word and leaves the count alone.
    ASSERT_TRUE(m_cache.Find(&word, 0x77, 0x99));
    EXPECT_EQ(m_cache.GetCount(), 2u);
    uint32_t same = 0;
    ASSERT_TRUE(m_cache.Find(&same, 0x77, 0x99));
    EXPECT_EQ(same, word);
    EXPECT_EQ(m_cache.GetCount(), 2u);

    // No object has key 0x4242, so there is nothing to add a node to. The stale low bits 0x1234
    // are cleared and only 0x80000000 remains.
    uint32_t miss = 0x80001234u;
    EXPECT_FALSE(m_cache.Find(&miss, 0x4242, 0));
    EXPECT_EQ(miss, 0x80000000u);
    // Removing a key takes the object's own entry and its node entry together, and returns how
    // many went.
    EXPECT_EQ(m_cache.RemoveKey(0x77), 2u);
    EXPECT_EQ(m_cache.GetCount(), 0u);
}

TEST_F(MatrixCacheTest, ReleaseKeepsTheEntriesOfAnotherOwnerWithTheSameName) {
    uint32_t* a = nullptr;
    uint32_t* b = nullptr;
    ASSERT_TRUE(m_cache.Register(0x10, &a, &m_ownerA, nullptr, 0));
    uint32_t aNode = 0;
    ASSERT_TRUE(m_cache.FindOrAddNode(a, 0x1, &aNode, true));
    ASSERT_TRUE(m_cache.Register(0x10, &b, &m_ownerB, nullptr, 0));
    uint32_t bNode = 0;
    ASSERT_TRUE(m_cache.FindOrAddNode(b, 0x1, &bNode, true));
    uint32_t aLate = 0;
    ASSERT_TRUE(m_cache.FindOrAddNode(a, 0x2, &aLate, true));  // after B's entries in key order
    // Two entries belong to B and three to A: its own entry, aNode and aLate.
    ASSERT_EQ(m_cache.GetCount(), 5u);

    const uint32_t bWord = *b;
    uint32_t aWord = *a;
    // A's entries are not one unbroken run, because B's lie between aNode and aLate. Releasing by
    // key alone would take B's, and stopping at the first foreign entry would leave aLate behind.
    m_cache.Release(&aWord);
    EXPECT_EQ(m_cache.GetCount(), 2u);
    uint32_t check = bWord;
    EXPECT_NE(m_cache.GetIfCurrent(&check, nullptr), nullptr);
    EXPECT_NE(m_cache.GetEntry(bNode), nullptr);
    EXPECT_EQ(m_cache.GetEntry(aNode), nullptr);
    EXPECT_EQ(m_cache.GetEntry(aLate), nullptr);
}

TEST_F(MatrixCacheTest, ResolveClearsACellWhoseEntryNowCarriesAnotherKey) {
    CMatrixCacheList one;  // one slot, so the released slot is the next one handed out
    ASSERT_TRUE(one.Create(1, kArea));
    uint32_t* own = nullptr;
    ASSERT_TRUE(one.Register(0x21, &own, &m_ownerA, nullptr, 0));
    one.Store(own, Translation(5.0f), 0, true);
    // Holds bit 31 but no slot, so Resolve has to find the entry by key and write its slot into
    // the cell.
    uint32_t cell = MatrixCacheWord::kFlag;
    EXPECT_EQ(one.Resolve(&cell, 0x21, 0)->m[0][3], 5.0f);
    EXPECT_EQ(MatrixCacheWord::Slot(cell), MatrixCacheWord::Slot(*own));

    uint32_t word = *own;
    one.Release(&word);
    uint32_t* other = nullptr;
    ASSERT_TRUE(one.Register(0x22, &other, &m_ownerB, nullptr, 0));
    ASSERT_EQ(MatrixCacheWord::Slot(*other), MatrixCacheWord::Slot(cell));  // slot reused
    // The cell still names a live slot, but the entry there now has key 0x22. Resolve has to
    // compare keys, or it would hand out another object's matrix for 0x21.
    EXPECT_EQ(one.Resolve(&cell, 0x21, 0), &GetIdentityMatrix34());
    EXPECT_EQ(cell, MatrixCacheWord::kFlag);  // cleared, bit 31 kept
    one.ReleaseAll();
}

}  // namespace
}  // namespace varo::test

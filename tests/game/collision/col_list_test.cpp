// Tests of the collision list: owner handles and chains, shape updates, the per-frame hit pass
// (with pair tests of the tests' own, installed as box overrides), removal, and the owner
// positions taken from the entry, a model resolver or an engine object.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/collision/col_info.h"
#include "game/collision/col_pair_tests.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/peek/game/collision/col_info_peek.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

constexpr uint8_t kColTestArea = 20;

// What the hit pass did, in order: 'b'egin, 'h'it, 'e'nd with the testers' and others' first
// user words, plus any pair test that saw an unclean result buffer.
struct ColTestLog {
    std::vector<std::pair<char, uint32_t>> calls;
    std::vector<std::pair<uint32_t, uint32_t>> hits;
    std::vector<std::pair<uint32_t, uint32_t>> tested;
    int dirtyResults = 0;
    float frameTime = -1.0f;
    uint32_t stopAt = 0;  // tester word whose hit callback sets stop
    uint32_t hitOnly = 0;  // when set, pair tests hit only this other word
};
ColTestLog g_colLog;

bool ColTestPair(COL_INFO* tested, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT* result) {
    if (testerParams != tester->params) ++g_colLog.dirtyResults;
    for (int i = 1; i < 32; ++i) {
        if (result->f[i] != 0.0f) ++g_colLog.dirtyResults;
    }
    g_colLog.frameTime = result->f[0];
    result->f[31] = 99.0f;  // must not leak into the next test
    g_colLog.tested.emplace_back(tester->userWords[0], tested->userWords[0]);
    return g_colLog.hitOnly == 0 || tested->userWords[0] == g_colLog.hitOnly;
}
void ColTestBegin(COL_INFO* e) {
    g_colLog.calls.emplace_back('b', e->userWords[0]);
}
void ColTestEnd(COL_INFO* e) {
    g_colLog.calls.emplace_back('e', e->userWords[0]);
}
void ColTestHit(COL_INFO* e, COL_INFO* other, COL_HIT_RESULT*) {
    g_colLog.calls.emplace_back('h', e->userWords[0]);
    g_colLog.hits.emplace_back(e->userWords[0], other->userWords[0]);
    if (e->userWords[0] == g_colLog.stopAt) e->stop = 1;
}

varo::TMatrix34 ColAt(float x, float y, float z) {
    varo::TMatrix34 m = MakeColIdentity();
    m.m[0][3] = x;
    m.m[1][3] = y;
    m.m[2][3] = z;
    return m;
}

// An enabled box whose box test is the recording pair test; `word` names it in the logs.
HIT_COL_REGIST_INFO ColBox(uint32_t word, uint32_t group, uint32_t mask) {
    HIT_COL_REGIST_INFO r;
    r.shapeKind = kColBox;
    InitHitColRegistInfo(&r);
    r.enable = 1;
    r.group = group;
    r.mask = mask;
    r.userWords[0] = word;
    r.transform = ColAt(static_cast<float>(word), 0.0f, 0.0f);
    r.boxTestOverride = &ColTestPair;
    r.begin = &ColTestBegin;
    r.hit = &ColTestHit;
    r.end = &ColTestEnd;
    return r;
}

class ColListTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_colLog = ColTestLog{};
        ASSERT_TRUE(m_list.Create(kColTestArea | 0x80, 8));
    }
    void TearDown() override {
        m_list.Release();
        SetColModelPositionResolver(nullptr);
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    }
    uint32_t Add(std::vector<HIT_COL_REGIST_INFO> records) {
        return m_list.AddShapes(nullptr, records.data(), static_cast<uint32_t>(records.size()));
    }
    // First user words of the key's entries in chain order.
    std::vector<uint32_t> Chain(uint32_t key) {
        std::vector<uint32_t> words;
        for (varo::ListNode* n = m_list.Find(key); n != nullptr; n = m_list.NextSameKey(n)) {
            words.push_back(m_list.GetElement(n)->userWords[0]);
        }
        return words;
    }
    std::vector<uint32_t> ListOrder() {
        std::vector<uint32_t> words;
        for (const COL_INFO& e : m_list) words.push_back(e.userWords[0]);
        return words;
    }

    varo::test::TestAllocator m_alloc{"COLTEST"};
    varo::test::AllocatorTableScope m_scope{&m_alloc, {kColTestArea}};
    CColInfoList m_list;
};

TEST_F(ColListTest, RegistrationGivesHandleChainAndCopiedFields) {
    EXPECT_TRUE(vesk::ColInfoListPeek::IsHitTestEnabled(m_list));
    std::vector<HIT_COL_REGIST_INFO> records = {ColBox(10, 1, 2), ColBox(11, 1, 2), ColBox(12, 1, 2)};
    records[1].shapeKind = kColCapsule;
    records[1].capsuleTestOverride = &ColTestPair;
    records[1].boxTestOverride = nullptr;
    records[2].shapeKind = 9;  // no such kind: never tests, nothing to test against
    records[2].boxTestOverride = nullptr;
    records[0].mask2 = 5;
    records[0].mask3 = 6;
    records[0].userValue = 2.5f;
    records[0].secondId = 77;
    uint32_t out = 0xDEAD;
    ASSERT_EQ(m_list.AddShapes(&out, records.data(), 3), 0x00000001u);
    EXPECT_EQ(out, 0x00000001u);

    EXPECT_EQ(Chain(1), (std::vector<uint32_t>{10, 11, 12}));
    const uint32_t expectedCounts[] = {3, 2, 1};
    for (uint16_t slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(m_list.GetElementAt(slot)->key, 1u);
        EXPECT_EQ(m_list.GetElementAt(slot)->chainCount, expectedCounts[slot]);
    }
    const COL_INFO& box = *m_list.GetElementAt(0);
    EXPECT_EQ(box.mask2, 5u);
    EXPECT_EQ(box.mask3, 6u);
    EXPECT_EQ(box.userValue, 2.5f);
    EXPECT_EQ(box.secondId, 77u);
    EXPECT_EQ(box.spareWord, 0u);
    EXPECT_EQ(box.dispatch, GetColDispatcher(kColBox));
    const ColPairTestFn* boxRow = GetColPairTestRow(kColBox);
    EXPECT_EQ(box.pairTests[kColVsSphere], boxRow[kColVsSphere]);
    EXPECT_EQ(box.pairTests[kColVsBox], &ColTestPair);
    EXPECT_EQ(box.pairTests[kColVsCapsule], boxRow[kColVsCapsule]);

    const COL_INFO& capsule = *m_list.GetElementAt(1);
    EXPECT_EQ(capsule.dispatch, GetColDispatcher(kColCapsule));
    EXPECT_EQ(capsule.pairTests[kColVsBox], GetColPairTestRow(kColCapsule)[kColVsBox]);
    EXPECT_EQ(capsule.pairTests[kColVsCapsule], &ColTestPair);

    const COL_INFO& unknown = *m_list.GetElementAt(2);
    EXPECT_EQ(unknown.dispatch, nullptr);
    for (ColPairTestFn fn : unknown.pairTests) EXPECT_EQ(fn, nullptr);

    // The next owner starts at the next free index.
    EXPECT_EQ(Add({ColBox(20, 0, 0), ColBox(21, 0, 0)}), (3u << 16) | 4u);
    EXPECT_TRUE(m_list.HasKey(4));
    EXPECT_EQ(m_list.FindEntry((3u << 16) | 4u)->userWords[0], 20u);
    EXPECT_EQ(m_list.FindEntry(0x00FF0004u)->userWords[0], 20u);  // by key alone
    EXPECT_EQ(m_list.FindEntry(5), nullptr);
}

TEST_F(ColListTest, RefusedRegistrationsLeaveNothing) {
    uint32_t out = 7;
    HIT_COL_REGIST_INFO one = ColBox(1, 0, 0);
    EXPECT_EQ(m_list.AddShapes(&out, &one, 0), 0u);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(m_list.GetCount(), 0u);

    ASSERT_EQ(Add({ColBox(1, 0, 0), ColBox(2, 0, 0), ColBox(3, 0, 0), ColBox(4, 0, 0), ColBox(5, 0, 0),
                   ColBox(6, 0, 0)}),
              1u);
    // Three more do not fit in the two free slots: no partial chain stays behind.
    out = 7;
    std::vector<HIT_COL_REGIST_INFO> three = {ColBox(7, 0, 0), ColBox(8, 0, 0), ColBox(9, 0, 0)};
    EXPECT_EQ(m_list.AddShapes(&out, three.data(), 3), 0u);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(m_list.GetCount(), 6u);
    EXPECT_FALSE(m_list.HasKey(7));
    // Two still fit, at index 6.
    EXPECT_EQ(m_list.AddShapes(nullptr, three.data(), 2), (6u << 16) | 7u);
    EXPECT_TRUE(m_list.IsFull());
    EXPECT_EQ(m_list.AddShapes(nullptr, three.data(), 1), 0u);
    EXPECT_EQ(m_list.GetCount(), 8u);
}

TEST_F(ColListTest, RemovalByKeyHandleAndFirstEntry) {
    const uint32_t a = Add({ColBox(1, 0, 0), ColBox(2, 0, 0), ColBox(3, 0, 0)});
    const uint32_t b = Add({ColBox(4, 0, 0), ColBox(5, 0, 0)});
    m_list.GetElementAt(1)->previousTransform = ColAt(1, 2, 3);

    m_list.Remove(uint32_t{0});
    EXPECT_EQ(m_list.GetCount(), 5u);
    EXPECT_TRUE(m_list.RemoveFirst(ColHandleKey(b)));
    EXPECT_EQ(Chain(ColHandleKey(b)), (std::vector<uint32_t>{5}));
    EXPECT_EQ(m_list.RemoveKey(ColHandleKey(a)), 3u);
    EXPECT_EQ(m_list.RemoveKey(ColHandleKey(a)), 0u);
    m_list.Remove(b);
    EXPECT_EQ(m_list.GetCount(), 0u);

    // A removed slot holds an empty entry again.
    const COL_INFO& freed = *m_list.GetElementAt(1);
    const varo::TMatrix34 identity = MakeColIdentity();
    EXPECT_EQ(freed.key, 0u);
    EXPECT_EQ(freed.userWords[0], 0u);
    EXPECT_EQ(freed.shapeKind, 0u);
    EXPECT_EQ(freed.dispatch, nullptr);
    EXPECT_EQ(std::memcmp(&freed.transform, &identity, sizeof identity), 0);
    EXPECT_EQ(std::memcmp(&freed.previousTransform, &identity, sizeof identity), 0);
}

TEST_F(ColListTest, StaleHandlesAreRefused) {
    const uint32_t a = Add({ColBox(1, 0, 0)});  // index 0, key 1
    const uint32_t b = Add({ColBox(2, 0, 0), ColBox(3, 0, 0), ColBox(4, 0, 0)});  // index 1, key 2
    m_list.Remove(a);
    m_list.Remove(b);
    EXPECT_FALSE(m_list.IsValidHandle(b));
    // Indices 3..7 come first, then the freed 0..3 in the order they were freed.
    const uint32_t c = Add({ColBox(5, 0, 0), ColBox(6, 0, 0), ColBox(7, 0, 0), ColBox(8, 0, 0),
                            ColBox(9, 0, 0), ColBox(10, 0, 0), ColBox(11, 0, 0)});
    ASSERT_EQ(c, (4u << 16) | 5u);
    ASSERT_EQ(m_list.GetElementAt(1)->key, 5u);  // b's index now holds one of c's shapes

    EXPECT_FALSE(m_list.IsValidHandle(b));
    EXPECT_FALSE(m_list.IsValidHandle(0));
    EXPECT_FALSE(m_list.IsValidHandle(0xFFFF0001u));
    m_list.SetShape(b, nullptr, 0);
    m_list.SetMasks(b, 9, 9, 9);
    const COL_MASK_HIT pair{9, nullptr};
    m_list.SetMaskAndHit(b, &pair, 1);
    for (const COL_INFO& e : m_list) {
        EXPECT_EQ(e.enable, 1u);
        EXPECT_EQ(e.mask, 0u);
    }
}

TEST_F(ColListTest, KeyStillCarriedByAChainIsNotReused) {
    // After its first entry goes alone, an owner's other shapes still carry key 1 while index 0
    // is free again; the next owner that would start there must get another key.
    const uint32_t a = Add({ColBox(1, 0, 0), ColBox(2, 0, 0)});
    ASSERT_TRUE(m_list.RemoveFirst(ColHandleKey(a)));
    for (uint32_t word = 3; word <= 7; ++word) Add({ColBox(word, 0, 0)});  // indices 2..6
    m_list.Remove((6u << 16) | 7u);  // free chain: 7, 0, 6
    ASSERT_EQ(Add({ColBox(8, 0, 0)}), (7u << 16) | 8u);
    const uint32_t next = Add({ColBox(9, 0, 0)});
    EXPECT_EQ(next, (6u << 16) | 7u);
    EXPECT_EQ(Chain(1), (std::vector<uint32_t>{2}));
    // Only index 0 left, and its key is taken: refused.
    EXPECT_EQ(Add({ColBox(10, 0, 0)}), 0u);
    EXPECT_EQ(m_list.GetCount(), 7u);
}

TEST_F(ColListTest, SetShapeMovesEnablesAndDisables) {
    std::vector<HIT_COL_REGIST_INFO> records = {ColBox(1, 0, 0), ColBox(2, 0, 0)};
    records[1].shapeKind = kColCapsule;
    for (auto& r : records) r.positionSource = kColPosTransform;
    const uint32_t h = Add(records);
    COL_INFO& first = *m_list.GetElementAt(0);
    COL_INFO& second = *m_list.GetElementAt(1);

    COL_SHAPE_UPDATE updates[2] = {};
    for (auto& u : updates) {
        u.transform = MakeColIdentity();
        u.enable = 1;
        u.hasTransform = 1;
    }
    updates[0].transform = ColAt(4, 5, 6);
    updates[0].secondPoint = varo::TVector3(7, 7, 7);
    updates[1].transform = ColAt(10, 0, 1);
    updates[1].secondPoint = varo::TVector3(1, 2, 3);
    updates[1].enable = 0;

    // A count other than the chain length changes nothing.
    m_list.SetShape(h, updates, 1);
    m_list.SetShape(h, updates, 3);
    EXPECT_EQ(first.transform.m[0][3], 1.0f);
    EXPECT_EQ(second.enable, 1u);

    m_list.SetShape(h, updates, 2);
    EXPECT_EQ(first.enable, 1u);
    EXPECT_EQ(second.enable, 0u);
    EXPECT_EQ(first.transform.m[2][3], 6.0f);
    EXPECT_EQ(first.movement.x, 3.0f);
    EXPECT_EQ(first.movement.y, 5.0f);
    EXPECT_EQ(first.previousPosition.x, 1.0f);
    EXPECT_EQ(first.position.z, 6.0f);
    EXPECT_EQ(first.params[1], 0.0f);  // not a capsule: no end point
    EXPECT_EQ(second.params[1], 1.0f);
    EXPECT_EQ(second.params[3], 3.0f);
    EXPECT_EQ(second.movement.x, 8.0f);
    EXPECT_EQ(second.previousPosition.x, 2.0f);
    EXPECT_EQ(second.position.x, 10.0f);
    EXPECT_EQ(first.previousTransform.m[0][3], 0.0f);  // SetShape does not keep it

    // Without has-transform only the enable flag changes; KeepPrevious still records the old one.
    updates[0].hasTransform = 0;
    updates[0].transform = ColAt(50, 50, 50);
    updates[1].enable = 1;
    updates[1].transform = ColAt(20, 0, 0);
    m_list.SetShapeKeepPrevious(h, updates, 2);
    EXPECT_EQ(first.transform.m[0][3], 4.0f);
    EXPECT_EQ(first.movement.x, 3.0f);
    EXPECT_EQ(second.enable, 1u);
    EXPECT_EQ(second.previousTransform.m[0][3], 10.0f);
    EXPECT_EQ(second.transform.m[0][3], 20.0f);

    // Count 0 disables every shape and reads no update.
    m_list.SetShape(h, nullptr, 0);
    EXPECT_EQ(first.enable, 0u);
    EXPECT_EQ(second.enable, 0u);
    EXPECT_EQ(second.transform.m[0][3], 20.0f);
}

TEST_F(ColListTest, HitPassTestsMatchingOwnersOnly) {
    // Owner A: two shapes in group 1 looking for 1|2 (never each other); B: mask 0, only hit;
    // C: looks for 1|2; D: disabled; E: kind 0, has no test to run against it.
    const uint32_t a = Add({ColBox(1, 1, 3), ColBox(2, 1, 3)});
    Add({ColBox(3, 2, 0)});
    Add({ColBox(4, 1, 3)});
    HIT_COL_REGIST_INFO d = ColBox(5, 3, 3);
    d.enable = 0;
    Add({d});
    HIT_COL_REGIST_INFO e = ColBox(6, 1, 0);
    e.shapeKind = 0;
    e.boxTestOverride = nullptr;
    Add({e});

    m_list.UpdateHits(0.25f);
    using Hits = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(g_colLog.hits, (Hits{{1, 3}, {1, 4}, {2, 3}, {2, 4}, {4, 1}, {4, 2}, {4, 3}}));
    EXPECT_EQ(g_colLog.tested, g_colLog.hits);
    EXPECT_EQ(g_colLog.dirtyResults, 0);
    EXPECT_EQ(g_colLog.frameTime, 0.25f);
    // Begin and end once per tester, around its hits; B (mask 0) and D never begin.
    using Calls = std::vector<std::pair<char, uint32_t>>;
    EXPECT_EQ(g_colLog.calls, (Calls{{'b', 1},
                                     {'h', 1},
                                     {'h', 1},
                                     {'e', 1},
                                     {'b', 2},
                                     {'h', 2},
                                     {'h', 2},
                                     {'e', 2},
                                     {'b', 4},
                                     {'h', 4},
                                     {'h', 4},
                                     {'h', 4},
                                     {'e', 4}}));

    // A hit callback that sets stop ends that tester only; its end still runs.
    g_colLog = ColTestLog{};
    g_colLog.stopAt = 1;
    m_list.UpdateHits(0.5f);
    EXPECT_EQ(g_colLog.hits, (Hits{{1, 3}, {2, 3}, {2, 4}, {4, 1}, {4, 2}, {4, 3}}));
    EXPECT_EQ(g_colLog.calls[2], (std::pair<char, uint32_t>{'e', 1}));

    // Switched off, nothing is called; a disabled owner is not hit either.
    g_colLog = ColTestLog{};
    m_list.SetHitTestEnabled(false);
    m_list.UpdateHits(0.5f);
    EXPECT_TRUE(g_colLog.calls.empty());
    EXPECT_TRUE(g_colLog.tested.empty());
    m_list.SetHitTestEnabled(true);
    m_list.SetShape(a, nullptr, 0);
    m_list.UpdateHits(0.5f);
    EXPECT_EQ(g_colLog.hits, (Hits{{4, 3}}));
}

TEST_F(ColListTest, MaskHitAndKindUpdates) {
    const uint32_t a = Add({ColBox(1, 1, 1), ColBox(2, 1, 1)});
    const uint32_t b = Add({ColBox(3, 1, 0)});
    const COL_MASK_HIT pairs[2] = {{4, nullptr}, {8, &ColTestHit}};
    m_list.SetMaskAndHit(a, pairs, 1);  // not the chain length
    EXPECT_EQ(m_list.GetElementAt(0)->mask, 1u);
    m_list.SetMaskAndHit(a, pairs, 2);
    EXPECT_EQ(m_list.GetElementAt(0)->mask, 4u);
    EXPECT_EQ(m_list.GetElementAt(0)->hit, nullptr);
    EXPECT_EQ(m_list.GetElementAt(1)->mask, 8u);

    m_list.SetMasks(b, 16, 32, 64);
    EXPECT_EQ(m_list.GetElementAt(2)->mask, 16u);
    EXPECT_EQ(m_list.GetElementAt(2)->mask2, 32u);
    EXPECT_EQ(m_list.GetElementAt(2)->mask3, 64u);

    COL_SHAPE_KIND sphere{};
    sphere.kind = kColSphere;
    sphere.params[0] = 1.5f;
    m_list.SetShapeKind(a, &sphere);  // two shapes: refused
    EXPECT_EQ(m_list.GetElementAt(0)->shapeKind, kColBox);
    m_list.SetShapeKind(b, &sphere);
    const COL_INFO& changed = *m_list.GetElementAt(2);
    EXPECT_EQ(changed.shapeKind, kColSphere);
    EXPECT_EQ(changed.params[0], 1.5f);
    EXPECT_EQ(changed.dispatch, GetColDispatcher(kColSphere));
    EXPECT_EQ(changed.pairTests[kColVsBox], &ColTestPair);  // tests against it stay the box's
}

TEST_F(ColListTest, TestOwnersIgnoresBitsAndStopsAtFirstHit) {
    const uint32_t a = Add({ColBox(1, 0, 0), ColBox(2, 0, 0)});
    const uint32_t b = Add({ColBox(3, 0, 0), ColBox(4, 0, 0)});
    m_list.SetShape(a, nullptr, 0);  // disabled, mask 0, group 0: still tested
    COL_HIT_RESULT result;
    result.f[0] = 0.75f;
    result.f[9] = 5.0f;
    g_colLog.hitOnly = 4;
    EXPECT_TRUE(m_list.TestOwners(a, b, &result));
    using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(g_colLog.tested, (Pairs{{1, 3}, {1, 4}}));
    EXPECT_EQ(g_colLog.dirtyResults, 0);
    EXPECT_EQ(g_colLog.frameTime, 0.75f);

    g_colLog.tested.clear();
    g_colLog.hitOnly = 99;
    EXPECT_FALSE(m_list.TestOwners(a, b, nullptr));
    EXPECT_EQ(g_colLog.tested, (Pairs{{1, 3}, {1, 4}, {2, 3}, {2, 4}}));
    EXPECT_FALSE(m_list.TestOwners(0, b, &result));
    EXPECT_FALSE(TestColPair(m_list.GetElementAt(0), nullptr, &result));
}

TEST_F(ColListTest, RemoveMatchingTakesFirstEntryOfEachMatchingKey) {
    auto shape = [](uint32_t word, uint32_t owner, uint32_t source, uint32_t group) {
        HIT_COL_REGIST_INFO r = ColBox(word, group, 0);
        r.ownerId = owner;
        r.positionSource = source;
        return r;
    };
    Add({shape(1, 7, 4, 8), shape(2, 7, 4, 8), shape(3, 7, 4, 8)});  // all match
    const uint32_t b = Add({shape(4, 7, 4, 1), shape(5, 7, 4, 8)});  // the second matches
    Add({shape(6, 9, 4, 8), shape(7, 7, 3, 8), shape(8, 7, 4, 2)});  // owner, source, group differ
    m_list.RemoveMatching(COL_MATCH{7, 12345, 4}, 8);
    EXPECT_EQ(ListOrder(), (std::vector<uint32_t>{5, 6, 7, 8}));
    EXPECT_EQ(Chain(ColHandleKey(b)), (std::vector<uint32_t>{5}));
}

TEST_F(ColListTest, ResizeKeepsChainOrder) {
    const uint32_t a = Add({ColBox(1, 0, 0)});
    const uint32_t b = Add({ColBox(2, 0, 0), ColBox(3, 0, 0), ColBox(4, 0, 0)});
    const uint32_t c = Add({ColBox(5, 0, 0), ColBox(6, 0, 0)});
    m_list.Remove(a);
    uint16_t capacity = 16;
    ASSERT_TRUE(m_list.Resize(capacity));
    EXPECT_EQ(m_list.GetCapacity(), 16u);
    EXPECT_EQ(ListOrder(), (std::vector<uint32_t>{2, 3, 4, 5, 6}));
    EXPECT_EQ(Chain(ColHandleKey(b)), (std::vector<uint32_t>{2, 3, 4}));
    EXPECT_EQ(Chain(ColHandleKey(c)), (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(m_list.FindEntry(c)->chainCount, 2u);
    EXPECT_EQ(m_alloc.LiveBlocks(), 1u);  // the old buffer went back
}

TEST_F(ColListTest, OwnerPositionBySource) {
    // Sources without refresh take the first record's translation for the whole chain;
    // source 4 takes each record's own.
    std::vector<HIT_COL_REGIST_INFO> records = {ColBox(1, 0, 0), ColBox(2, 0, 0)};
    records[0].positionSource = 8;
    records[1].positionSource = 8;
    Add(records);
    EXPECT_EQ(m_list.GetElementAt(1)->position.x, 1.0f);
    EXPECT_EQ(m_list.GetElementAt(1)->previousPosition.x, 1.0f);
    varo::TVector3 out(9, 9, 9);
    EXPECT_FALSE(GetColOwnerPosition(*m_list.GetElementAt(1), &out));
    EXPECT_EQ(out.x, 9.0f);
    records[0].positionSource = kColPosTransform;
    records[1].positionSource = kColPosTransform;
    Add(records);
    EXPECT_EQ(m_list.GetElementAt(3)->position.x, 2.0f);

    // Source 3: nothing without a resolver (or without a user record); the resolver's answer
    // otherwise, and a failed answer keeps the position.
    static varo::TVector3 s_model(0, 0, 0);
    static bool s_live = true;
    int modelRecord = 0;
    HIT_COL_REGIST_INFO m = ColBox(3, 0, 0);
    m.positionSource = kColPosModelHandle;
    m.user = &modelRecord;
    const uint32_t first = Add({m});
    EXPECT_EQ(m_list.FindEntry(first)->position.x, 3.0f);
    SetColModelPositionResolver([](const void*, varo::TVector3* p) {
        *p = s_model;
        return s_live;
    });
    s_model = varo::TVector3(-1, -2, -3);
    const uint32_t second = Add({m});
    EXPECT_EQ(m_list.FindEntry(second)->position.y, -2.0f);
    m.user = nullptr;
    EXPECT_EQ(m_list.FindEntry(Add({m}))->position.y, 0.0f);

    COL_SHAPE_UPDATE update{};
    update.transform = ColAt(40, 0, 0);
    update.enable = 1;
    update.hasTransform = 1;
    s_model = varo::TVector3(5, 6, 7);
    m_list.SetShape(second, &update, 1);
    EXPECT_EQ(m_list.FindEntry(second)->position.z, 7.0f);
    EXPECT_EQ(m_list.FindEntry(second)->previousPosition.z, -3.0f);
    s_live = false;
    m_list.SetShape(second, &update, 1);
    EXPECT_EQ(m_list.FindEntry(second)->position.z, 7.0f);
    EXPECT_EQ(m_list.FindEntry(second)->previousPosition.z, 7.0f);
}

TEST(ColListRecords, RegistrationRecordAndSweptFlag) {
    HIT_COL_REGIST_INFO r;
    std::memset(static_cast<void*>(&r), 0xAB, sizeof r);
    r.shapeKind = kColTorus;
    InitHitColRegistInfo(&r);
    EXPECT_EQ(r.shapeKind, kColTorus);
    EXPECT_EQ(r.ownerId, 0u);
    EXPECT_EQ(r.hit, nullptr);
    EXPECT_EQ(r.capsuleTestOverride, nullptr);
    EXPECT_EQ(r.userValue, 0.0f);
    EXPECT_EQ(r.transform.m[1][1], 1.0f);
    EXPECT_EQ(r.transform.m[1][3], 0.0f);

    COL_INFO e;
    e.params[0] = 2.0f;
    EXPECT_EQ(GetColSweptFlag(e), 0u);
    SetColSweptFlag(e.params, 1);
    EXPECT_EQ(GetColSweptFlag(e), 1u);
    EXPECT_EQ(e.params[0], 2.0f);
}

// Source 6: the engine object named by the owner id, through the object search list.
class ColListObjectTest : public varo::test::ObjectSystemTest {
protected:
    void TearDown() override {
        m_list.Release();
        ObjectSystemTest::TearDown();
    }
    CColInfoList m_list;
};

TEST_F(ColListObjectTest, PositionFollowsTheEngineObject) {
    ASSERT_TRUE(m_list.Create(kArea, 4));
    Make("root");
    varo::CObject* object = Make("target");
    object->SetLocalPos(varo::TVector3(1, 2, 3));
    HIT_COL_REGIST_INFO r = ColBox(1, 0, 0);
    r.positionSource = kColPosObject;
    r.ownerId = object->GetSearchHandle();
    const uint32_t h = m_list.AddShapes(nullptr, &r, 1);
    COL_INFO& entry = *m_list.FindEntry(h);
    EXPECT_EQ(entry.position.y, 2.0f);

    COL_SHAPE_UPDATE update{};
    update.transform = ColAt(40, 0, 0);
    update.enable = 1;
    update.hasTransform = 1;
    object->SetLocalPos(varo::TVector3(4, 5, 6));
    m_list.SetShape(h, &update, 1);
    EXPECT_EQ(entry.position.z, 6.0f);
    EXPECT_EQ(entry.previousPosition.z, 3.0f);

    // Once the object is gone its handle is stale: no position, the last one stays.
    varo::CObject::Delete(object);
    varo::TVector3 out;
    EXPECT_FALSE(GetColOwnerPosition(entry, &out));
    m_list.SetShape(h, &update, 1);
    EXPECT_EQ(entry.position.z, 6.0f);
    // An unknown owner id at registration falls back to the record's translation.
    r.ownerId = 0x12345;
    EXPECT_EQ(m_list.FindEntry(m_list.AddShapes(nullptr, &r, 1))->position.x, 1.0f);
}

}  // namespace
}  // namespace vesk

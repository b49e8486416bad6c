// The point-light pool: slots allocated, named, freed and made stale; the full pool; the
// snapshot as the only thing searches see; nearest-first search with its filters and its
// replacement rule; the renderer's export; start-up failure releasing everything.
#include "engine/light/point_light.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/peek/engine/light/point_light_peek.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

class PointLightPoolTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_pool.Init(8)); }
    void TearDown() override {
        m_pool.Term();
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
        EXPECT_EQ(m_alloc.BadFrees(), 0u);
    }
    // A light of every kind, enabled, at `position` with `radius`.
    POINT_LIGHT_HDL AddAt(float x, float y, float z, float radius = 1.0f, uint8_t kind = 0xF) {
        POINT_LIGHT_DESC desc;
        desc.position[0] = x, desc.position[1] = y, desc.position[2] = z;
        desc.radius = radius;
        desc.kindMask = kind;
        return m_pool.Alloc(desc);
    }

    test::TestAllocator m_alloc;
    test::AllocatorTableScope m_scope{&m_alloc, {PointLightPool::kAreaId}};
    PointLightPool m_pool;
};

TEST_F(PointLightPoolTest, UnnamedSlotsAreNamedAfterTheirIndexAndFoundByOwner) {
    POINT_LIGHT_HDL h[8];
    for (auto& handle : h) handle = m_pool.AllocByName(0);
    EXPECT_EQ(h[7].GetIndex(), 7u);
    EXPECT_EQ(m_pool.Get(h[7])->nameHash, CalcNameHash("pl007"));
    EXPECT_EQ(m_pool.FindByOwner(CalcNameHash("pl007")), h[7]);

    // A named one keeps its name; the first in activation order wins among equal names.
    m_pool.Free(h[2]);
    m_pool.Free(h[5]);
    const POINT_LIGHT_HDL a = m_pool.AllocByName(0x1234);
    const POINT_LIGHT_HDL b = m_pool.AllocByName(0x1234);
    EXPECT_EQ(a.GetIndex(), 2u);
    EXPECT_EQ(b.GetIndex(), 5u);
    EXPECT_EQ(m_pool.FindByOwner(0x1234), a);

    // Hash 0 finds nothing, even a slot whose name was cleared to 0.
    m_pool.Get(h[0])->nameHash = 0;
    EXPECT_TRUE(m_pool.FindByOwner(0).IsNone());
}

TEST_F(PointLightPoolTest, FreedHandlesGoStaleAndTheSlotComesBackWithANewSerial) {
    POINT_LIGHT_DESC desc;
    desc.radius = 3.0f;
    desc.intensity = 2.0f;
    desc.shadowConeAngle = 1.0f;
    desc.kindMask = 5;
    desc.custom = 1;
    desc.enabled = 0;
    const POINT_LIGHT_HDL first = m_pool.Alloc(desc);
    POINT_LIGHT_DATA* live = m_pool.Get(first);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->radius, 3.0f);
    EXPECT_EQ(live->shadowConeAngle, 1.0f);
    EXPECT_EQ(live->kindMask, 5u);
    EXPECT_EQ(live->custom, 1u);
    EXPECT_EQ(live->enabled, 0u);
    EXPECT_EQ(live->nameHash, CalcNameHash("pl000"));  // the description's 0 gets the generated name

    m_pool.Free(first);
    EXPECT_EQ(m_pool.Get(first), nullptr);
    EXPECT_EQ(varo::PointLightPoolPeek::GetActiveList(m_pool).GetCount(), 0u);
    // Next free moved on: slot 0 comes back only after the others; take all eight.
    std::vector<POINT_LIGHT_HDL> all;
    for (int i = 0; i < 8; ++i) all.push_back(m_pool.AllocByName(0));
    const POINT_LIGHT_HDL again = all.back();
    EXPECT_EQ(again.GetIndex(), 0u);
    EXPECT_NE(again.GetSerial(), first.GetSerial());
    // The fresh slot has nothing of the old light, and the stale handle cannot free it.
    EXPECT_EQ(m_pool.Get(again)->radius, 0.0f);
    EXPECT_EQ(m_pool.Get(again)->enabled, 1u);
    m_pool.Free(first);
    EXPECT_NE(m_pool.Get(again), nullptr);
    m_pool.Free(POINT_LIGHT_HDL::Make(200, 0));  // out of range: ignored
    m_pool.Free(POINT_LIGHT_HDL::None());
    EXPECT_EQ(varo::PointLightPoolPeek::GetActiveList(m_pool).GetCount(), 8u);
}

TEST_F(PointLightPoolTest, AFullPoolRefusesUntilASlotIsFreedWhereverNextFreePoints) {
    std::vector<POINT_LIGHT_HDL> all;
    for (int i = 0; i < 8; ++i) all.push_back(AddAt(0, 0, 0));
    EXPECT_TRUE(AddAt(0, 0, 0).IsNone());
    EXPECT_TRUE(m_pool.AllocByName(0).IsNone());
    EXPECT_EQ(varo::PointLightPoolPeek::GetNextFree(m_pool), 0u);
    m_pool.Free(all[5]);
    const POINT_LIGHT_HDL h = AddAt(0, 0, 0);
    EXPECT_EQ(h.GetIndex(), 5u);
    EXPECT_EQ(varo::PointLightPoolPeek::GetNextFree(m_pool), 6u);
}

TEST_F(PointLightPoolTest, SearchesSeeOnlyTheLastSnapshot) {
    const TVector3 origin{0, 0, 0};
    POINT_LIGHT_HDL out[4];
    const POINT_LIGHT_HDL h = AddAt(0.5f, 0, 0);
    EXPECT_EQ(m_pool.FindNearest(out, 4, origin, 0.0f, 1), 0u);
    m_pool.Snapshot();
    ASSERT_EQ(m_pool.FindNearest(out, 4, origin, 0.0f, 1), 1u);
    EXPECT_EQ(out[0], h);

    // Moved out of reach: still found until the next snapshot.
    m_pool.Get(h)->position[0] = 50.0f;
    EXPECT_EQ(m_pool.FindNearest(out, 4, origin, 0.0f, 1), 1u);
    m_pool.Snapshot();
    EXPECT_EQ(m_pool.FindNearest(out, 4, origin, 0.0f, 1), 0u);

    // Freed: the snapshot index list ends before it.
    m_pool.Free(h);
    m_pool.Snapshot();
    EXPECT_TRUE(varo::PointLightPoolPeek::GetSnapshotIndexList(m_pool)[0].IsNone());
}

TEST_F(PointLightPoolTest, SearchSkipsDisabledZeroRadiusAndOtherKinds) {
    struct Case {
        const char* what;
        float radius;
        uint8_t kind;
        uint8_t enabled;
        bool found;
    };
    const Case cases[] = {
        {"plain", 1.0f, 0x4, 1, true},       {"disabled", 1.0f, 0x4, 0, false},
        {"radius 0", 0.0f, 0x4, 1, false},   {"negative radius", -1.0f, 0x4, 1, false},
        {"other kind", 1.0f, 0x3, 1, false}, {"kinds overlap", 1.0f, 0xC, 1, true},
    };
    for (const Case& c : cases) {
        const POINT_LIGHT_HDL h = AddAt(0.5f, 0, 0, c.radius, c.kind);
        m_pool.Get(h)->enabled = c.enabled;
        m_pool.Snapshot();
        POINT_LIGHT_HDL out[4];
        EXPECT_EQ(m_pool.FindNearest(out, 4, TVector3{0, 0, 0}, 100.0f, 0x4), c.found ? 1u : 0u) << c.what;
        m_pool.Free(h);
    }
}

TEST_F(PointLightPoolTest, SearchOrdersNearestFirstAndAReachingLightReplacesTheLastOfAFullArray) {
    const POINT_LIGHT_HDL d9 = AddAt(3, 0, 0);
    const POINT_LIGHT_HDL d1 = AddAt(0, 1, 0);
    const POINT_LIGHT_HDL d4 = AddAt(0, 0, 2);
    m_pool.Snapshot();
    POINT_LIGHT_HDL out[4];
    ASSERT_EQ(m_pool.FindNearest(out, 4, TVector3{0, 0, 0}, 10.0f, 1), 3u);
    EXPECT_EQ(out[0], d1);
    EXPECT_EQ(out[1], d4);
    EXPECT_EQ(out[2], d9);
    EXPECT_TRUE(out[3].IsNone());

    // With room for two the nearest two stay; a light farther than both kept but reaching the
    // point (radius 1 + extra 10 > 5) takes the last place; one that does not reach is skipped.
    const POINT_LIGHT_HDL reaching = AddAt(5, 0, 0);
    AddAt(100, 0, 0);
    m_pool.Snapshot();
    POINT_LIGHT_HDL two[2];
    ASSERT_EQ(m_pool.FindNearest(two, 2, TVector3{0, 0, 0}, 10.0f, 1), 2u);
    EXPECT_EQ(two[0], d1);
    EXPECT_EQ(two[1], reaching);

    // Beyond the extra distance and the radius: nothing.
    EXPECT_EQ(m_pool.FindNearest(out, 4, TVector3{0, 500, 0}, 10.0f, 1), 0u);
    // A max count of 0 writes nothing.
    out[0] = d1;
    EXPECT_EQ(m_pool.FindNearest(out, 0, TVector3{0, 0, 0}, 10.0f, 1), 0u);
    EXPECT_EQ(out[0], d1);
}

TEST_F(PointLightPoolTest, BlockAndExportCarryColourTimesIntensity) {
    const POINT_LIGHT_HDL h = AddAt(1, 2, 3, 4.0f, kPointLightModelBlock | kPointLightViewList);
    POINT_LIGHT_DATA* live = m_pool.Get(h);
    live->color[0] = 1.0f, live->color[1] = 0.5f, live->color[2] = 0.0f;
    live->intensity = 2.0f;
    const POINT_LIGHT_HDL hidden = AddAt(0, 0, 0, 1.0f, kPointLightViewList);
    m_pool.Get(hidden)->enabled = 0;
    AddAt(0, 0, 0, 1.0f, kPointLightModelBlock);  // not for the list
    m_pool.Snapshot();

    POINT_LIGHT_BLOCK block;
    m_pool.FillNearest4(&block, TVector3{1, 2, 3}, kPointLightViewList);
    EXPECT_EQ(block.x[0], 1.0f);
    EXPECT_EQ(block.y[0], 2.0f);
    EXPECT_EQ(block.z[0], 3.0f);
    EXPECT_EQ(block.color[0][0], 2.0f);
    EXPECT_EQ(block.color[0][1], 1.0f);
    EXPECT_EQ(block.color[0][2], 0.0f);
    EXPECT_EQ(block.color[0][3], 2.0f);
    EXPECT_EQ(block.radius[0], 4.0f);
    EXPECT_EQ(block.radius[1], 0.0f);  // the disabled one is not there
    EXPECT_EQ(block.color[1][3], 0.0f);

    POINT_LIGHT_LIST_ENTRY list[4] = {};
    ASSERT_EQ(m_pool.ExportListLights(list, 4), 1u);
    EXPECT_EQ(list[0].position[2], 3.0f);
    EXPECT_EQ(list[0].radius, 4.0f);
    EXPECT_EQ(list[0].color[0], 2.0f);
    EXPECT_EQ(list[0].color[1], 1.0f);
    EXPECT_EQ(list[0].color[2], 0.0f);
    EXPECT_EQ(list[0].intensity, 2.0f);
    EXPECT_EQ(m_pool.ExportListLights(list, 0), 0u);  // the buffer's size bounds the export
}

TEST(PointLightPoolLongSearch, ResultListsBeyondTheStackBufferKeepTheSameOrder) {
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {PointLightPool::kAreaId}};
    PointLightPool pool;
    ASSERT_TRUE(pool.Init(100));
    // Distances 100, 99, ..., 1 in activation order.
    for (int i = 0; i < 100; ++i) {
        POINT_LIGHT_DESC desc;
        desc.position[0] = static_cast<float>(100 - i);
        desc.radius = 1.0f;
        desc.kindMask = 1;
        pool.Alloc(desc);
    }
    pool.Snapshot();
    std::vector<POINT_LIGHT_HDL> out(100);
    ASSERT_EQ(pool.FindNearest(out.data(), 100, TVector3{0, 0, 0}, 1000.0f, 1), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(out[i].GetIndex(), 99 - i) << i;
    // Seventy places: the seventy nearest.
    ASSERT_EQ(pool.FindNearest(out.data(), 70, TVector3{0, 0, 0}, 1000.0f, 1), 70u);
    EXPECT_EQ(out[69].GetIndex(), 30u);
    pool.Term();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST(PointLightPoolInit, AFailedStartReleasesEverythingAndLeavesAnEmptyPool) {
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {PointLightPool::kAreaId}};
    for (uint32_t successes = 0; successes < 4; ++successes) {
        PointLightPool pool;
        alloc.FailAfter(successes);
        EXPECT_FALSE(pool.Init(16)) << successes;
        alloc.FailAfter(1u << 30);  // lifts the failure
        EXPECT_EQ(alloc.LiveBlocks(), 0u) << successes;
        EXPECT_EQ(pool.GetCapacity(), 0u);
        EXPECT_EQ(pool.GetAllocatorId(), 0u);
        EXPECT_TRUE(pool.AllocByName(0).IsNone());
        POINT_LIGHT_HDL out[4];
        EXPECT_EQ(pool.FindNearest(out, 4, TVector3{0, 0, 0}, 1.0f, 0xF), 0u);
        pool.Snapshot();
        EXPECT_EQ(pool.ExportListLights(nullptr, 0), 0u);
    }
    PointLightPool pool;
    EXPECT_FALSE(pool.Init(0));
    ASSERT_TRUE(pool.Init(4));
    EXPECT_FALSE(pool.Init(8));  // created once
    EXPECT_EQ(pool.GetCapacity(), 4u);
    EXPECT_EQ(pool.GetAllocatorId(), PointLightPool::kAreaId);
    pool.Term();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace varo

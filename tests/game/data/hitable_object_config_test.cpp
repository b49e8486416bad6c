// The hitable object file read back in place: hit-count entries with one or two values, objects
// with and without their second name, runs set on the object read last and walked inside the
// hit-count list, the object list sorted while the hit counts keep file order, and cut files.
#include "game/data/maps/hitable_object_config.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
constexpr uint8_t kHitableObjectArea = 12;

class HitableObjectFileTest : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return GDSHitableObject::GetLoadCallback()(kHitableObjectArea, &table, image.data(),
                                                   static_cast<uint32_t>(image.size()));
    }
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
    }
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kHitableObjectArea}};
    std::vector<uint8_t> image;
    GDSHitableObject table;
};

cfgw::Writer HitableFile() {
    cfgw::Writer w;
    w.Entry("HITABLE_OBJ_INFO_REF_HIT_NUM").Int(0).Int(1);  // before any object: refused
    w.Entry("HITABLE_OBJ_HIT_NUM_LIST_BEG").Int(3);
    w.Entry("HITABLE_OBJ_HIT_NUM").Int(3);
    w.Entry("HITABLE_OBJ_HIT_NUM").Int(3).Int(5);
    w.Entry("HITABLE_OBJ_HIT_NUM").Int(0x107).Int(1);
    w.Entry("HITABLE_OBJ_HIT_NUM").Int(9);  // past the count: refused
    w.Entry("HITABLE_OBJ_HIT_NUM_LIST_END");
    w.Entry("HITABLE_OBJ_INFO_LIST_BEG").Int(2);
    w.Entry("HITABLE_OBJ_INFO").Str("rock").Str("obj_rock").Int(0x102).Str("rock_broken");
    w.Entry("HITABLE_OBJ_INFO_REF_HIT_NUM").Int(1).Int(3);  // runs past the list
    w.Entry("HITABLE_OBJ_INFO").Str("barrel").Str("obj_barrel").Int(4);
    w.Entry("HITABLE_OBJ_INFO_REF_HIT_NUM").Int(0).Int(2);
    w.Entry("HITABLE_OBJ_INFO").Str("crate").Str("obj_crate").Int(1);  // past the count: refused
    w.Entry("HITABLE_OBJ_INFO_REF_HIT_NUM").Int(0).Int(1);  // its object was refused: refused too
    w.Entry("HITABLE_OBJ_INFO_LIST_END");
    return w;
}

TEST_F(HitableObjectFileTest, ObjectsAndHitCountsReadBack) {
    ASSERT_TRUE(Load(HitableFile()));
    ASSERT_EQ(table.m_hitNums.GetCount(), 3u);
    const HitableHitNum* hits = table.m_hitNums.Data();
    EXPECT_EQ(hits[0].second, 0);  // {0, 3}
    EXPECT_EQ(hits[0].first, 3);
    EXPECT_EQ(hits[1].second, 5);  // {5, 3}
    EXPECT_EQ(hits[1].first, 3);
    EXPECT_EQ(hits[2].first, 7);
    EXPECT_FALSE(table.m_hitNums.IsSorted());

    EXPECT_TRUE(table.m_objects.IsSorted());
    const HitableObjectRecord* rock = table.FindHitableObject("rock"_h);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(std::string_view(rock->name), "obj_rock");
    EXPECT_EQ(std::string_view(rock->name2), "rock_broken");
    EXPECT_EQ(rock->kind, 2);
    EXPECT_EQ(rock->firstHit, 1);
    EXPECT_EQ(rock->hitCount, 3);
    EXPECT_EQ(table.GetHitNum(rock, 1), &hits[2]);
    EXPECT_EQ(table.GetHitNum(rock, 2), nullptr);  // outside the list

    const HitableObjectRecord* barrel = table.FindHitableObject("barrel"_h);
    ASSERT_NE(barrel, nullptr);
    EXPECT_EQ(barrel->name2, nullptr);  // three values
    EXPECT_EQ(table.GetHitNum(barrel, 0), &hits[0]);
    EXPECT_EQ(table.GetHitNum(barrel, 2), nullptr);  // past the run
    EXPECT_EQ(table.FindHitableObject("crate"_h), nullptr);
    EXPECT_EQ(table.FindHitableObject(0), nullptr);
    table.Release();
    EXPECT_EQ(table.FindHitableObject("rock"_h), nullptr);
}

TEST_F(HitableObjectFileTest, CutFilesGiveEverythingBack) {
    const cfgw::Writer w = HitableFile();
    const size_t full = w.Build().size();
    for (size_t cut : {full - 3, full / 2, size_t{20}}) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        Load(w, knobs);
        table.FindHitableObject("rock"_h);
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u) << cut;
    }
}

}  // namespace
}  // namespace vesk

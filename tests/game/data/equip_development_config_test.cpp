// The equipment development file read back in place: per-list running indices, 16-bit counts,
// the making entry's values with its condition, material runs (a count of 0 leaves no link, a
// run outside the list a null link, a run past the list's end cut), optional grade-up values,
// and the materials query over a loaded file.
#include "game/data/kingdom/equip_development_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/memory/managed_heap.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
constexpr uint8_t kEquipDevelopmentArea = 12;

TEST(EquipDevelopmentFileTest, MakingMaterialsAndGradeUpsReadBack) {
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kEquipDevelopmentArea}};
    GDSEquipDevelopmentConfig table;
    cfgw::Writer w;
    w.Entry("MAKE_EQUIP_MAT_DATA_LIST_BEG").Int(65539);  // 16 bits: 3
    w.Entry("MAKE_EQUIP_MAT_INFO_LIST_BEG").Int(4);  // its own index: the materials go on at 0
    w.Entry("MAKE_EQUIP_MAT_DATA").Int(100).Int(1);
    w.Entry("MAKE_EQUIP_MAT_DATA").Int(200).Int(2);
    w.Entry("MAKE_EQUIP_MAT_DATA").Int(300).Int(3);
    w.Entry("MAKE_EQUIP_MAT_DATA_LIST_END");
    w.Entry("MAKE_EQUIP_MAT_INFO").Int(40);
    w.Entry("MAKE_EQUIP_MAT_INFO_REF_DATA").Int(1).Int(0x102);  // low 8 bits: 2
    w.Entry("MAKE_EQUIP_MAT_INFO").Int(10);
    w.Entry("MAKE_EQUIP_MAT_INFO_REF_DATA").Int(4).Int(0);  // count 0: no link
    w.Entry("MAKE_EQUIP_MAT_INFO").Int(30);
    w.Entry("MAKE_EQUIP_MAT_INFO_REF_DATA").Int(4).Int(3);  // outside: null link, count kept
    w.Entry("MAKE_EQUIP_MAT_INFO").Int(20);
    w.Entry("MAKE_EQUIP_MAT_INFO_REF_DATA").Int(2).Int(5);  // cut to the one inside
    w.Entry("MAKE_EQUIP_MAT_INFO_LIST_END");
    w.Entry("MAKE_EQUIP_CFG_LIST_BEG").Int(0);  // refused
    w.Entry("MAKE_EQUIP_CFG_LIST_BEG").Int(2);
    w.Entry("MAKE_EQUIP_CFG").Int(7).Str(test::ConditionTextPushing(0)).Int(3).Int(4).Int(5).Int(0x106);
    w.Entry("MAKE_EQUIP_CFG").Int(8).Str("").Int(0).Int(0).Int(0).Int(0).Int(-7);
    w.Entry("MAKE_EQUIP_CFG_LIST_END");
    w.Entry("EQUIP_GRADEUP_INFO_LIST_BEG").Int(1);
    w.Entry("EQUIP_GRADEUP_INFO").Int(50).Int(1).Int(2).Int(3).Int(4);  // 4 further hashes
    w.Entry("EQUIP_GRADEUP_INFO_LIST_END");
    w.Entry("EQUIP_GRADEUP_COST_INFO_LIST_BEG").Int(1);
    {
        auto& e = w.Entry("EQUIP_GRADEUP_COST_INFO").Int(0x203);
        for (int i = 1; i <= 12; ++i) e.Int(i * 10);  // the twelfth is past the 11 costs
    }
    std::vector<uint8_t> image = w.Build();
    ASSERT_TRUE(GDSEquipDevelopmentConfig::GetLoadCallback()(kEquipDevelopmentArea, &table, image.data(),
                                                            static_cast<uint32_t>(image.size())));
    ASSERT_EQ(table.m_materialData.GetCount(), 3u);
    EXPECT_EQ(table.m_materials.Data()[0].developId, 10u);  // sorted
    const MakeEquipMaterialsRecord* m40 = table.FindMaterials(40);
    ASSERT_NE(m40, nullptr);
    EXPECT_EQ(m40->pairs, &table.m_materialData.Data()[1]);
    EXPECT_EQ(m40->pairCount, 2);
    EXPECT_EQ(table.FindMaterials(10)->pairs, nullptr);
    EXPECT_EQ(table.FindMaterials(10)->pairCount, 0);
    EXPECT_EQ(table.FindMaterials(30)->pairs, nullptr);
    EXPECT_EQ(table.FindMaterials(30)->pairCount, 3);
    EXPECT_EQ(table.FindMaterials(20)->pairCount, 1);
    uint32_t out[10];
    ASSERT_TRUE(table.GetDevelopMaterials(40, out));
    EXPECT_EQ(out[0], 200u);
    EXPECT_EQ(out[1], 300u);
    EXPECT_EQ(out[6], 3u);
    EXPECT_EQ(out[2], 0u);
    ASSERT_TRUE(table.GetDevelopMaterials(30, out));
    EXPECT_EQ(out[0], 0u);
    EXPECT_FALSE(table.GetDevelopMaterials(60, out));

    const MakeEquipRecord* make = table.FindMakeEquip(7);
    ASSERT_NE(make, nullptr);
    EXPECT_EQ(make->value3, 3);
    EXPECT_EQ(make->value5, 5);
    EXPECT_EQ(make->value6, 6);
    EXPECT_EQ(make->value7, 0);
    EXPECT_FALSE(GDSEquipDevelopmentConfig::IsMakeEquipOpen(make));
    EXPECT_TRUE(GDSEquipDevelopmentConfig::IsMakeEquipOpen(table.FindMakeEquip(8)));
    EXPECT_EQ(table.FindMakeEquip(8)->value7, -7);
    const EquipGradeUpRecord* gradeUp = table.FindGradeUp(50);
    ASSERT_NE(gradeUp, nullptr);
    EXPECT_EQ(gradeUp->hashes[3], 4u);
    EXPECT_EQ(gradeUp->hashes[4], 0u);
    const EquipGradeUpCost* cost = table.FindGradeUpCost(3);
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->costs[10], 110);
    table.Release();
    EXPECT_EQ(table.FindMakeEquip(7), nullptr);
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

}  // namespace
}  // namespace vesk

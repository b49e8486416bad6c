// The creature development file read back in place: developments with conditions, materials,
// material data completed by their "_REF_INFO" entries (a data entry without one overwritten),
// the two experience lists with their 16-bit counts, and the materials query over the file.
#include "game/data/kingdom/funya_develop_config.h"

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
// One binary file is written in memory, loaded through the class's static callback and compared
// with the numbers that went in, partly through lookups and partly through the raw lists. The area
// number passed to the callback is also the one given to the allocator scope, which ties the load
// to the local heap. The queries need the loaded table, and the block count means something only
// after Release.
constexpr uint8_t kFunyaDevelopArea = 12;

TEST(FunyaDevelopFileTest, DevelopmentsMaterialsAndExperienceReadBack) {
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kFunyaDevelopArea}};
    GDSFunyaDevelopConfig table;
    cfgw::Writer w;
    w.Entry("FUNYA_DEVELOP_INFO_LIST_BEG").Int(1);
    w.Entry("FUNYA_DEVELOP_INFO").Int(5).Int(6).Str(test::ConditionTextPushing(0));
    w.Entry("FUNYA_DEVELOP_INFO_LIST_END");
    w.Entry("FUNYA_DEVELOP_MATERIALS_INFO_LIST_BEG").Int(2);
    w.Entry("FUNYA_DEVELOP_MATERIALS_INFO").Int(100).Int(0x10003);  // low 16 bits: 3
    w.Entry("FUNYA_DEVELOP_MATERIALS_INFO").Int(200).Int(4);
    w.Entry("FUNYA_DEVELOP_MATERIALS_DATA_LIST_BEG").Int(2);
    w.Entry("FUNYA_DEVELOP_MATERIALS_DATA").Int(9).Int(1);
    // A data entry alone does not move the write position, so both land in record 0; the
    // "_REF_INFO" entry below then completes that record.
    w.Entry("FUNYA_DEVELOP_MATERIALS_DATA").Int(8).Int(2);  // overwrites 9
    w.Entry("FUNYA_DEVELOP_MATERIALS_DATA_REF_INFO").Int(1).Int(0x103);  // low 8 bits: 3
    w.Entry("FUNYA_DEVELOP_MATERIALS_DATA_LIST_END");
    w.Entry("FUNYA_DEVELOP_EXP_INFO_LIST_BEG").Int(65536);  // 0: refused
    w.Entry("FUNYA_DEVELOP_EXP_INFO_LIST_BEG").Int(1);
    // 0x102 keeps 2 in its low 8 bits, the key the rate is asked for below.
    w.Entry("FUNYA_DEVELOP_EXP_INFO").Int(0x102).Float(1.5f);
    w.Entry("FUNYA_DEVELOP_RARITY_EXP_INFO_LIST_BEG").Int(1);
    w.Entry("FUNYA_DEVELOP_RARITY_EXP_INFO").Int(4).Int(-40);
    std::vector<uint8_t> image = w.Build();
    ASSERT_TRUE(GDSFunyaDevelopConfig::GetLoadCallback()(kFunyaDevelopArea, &table, image.data(),
                                                        static_cast<uint32_t>(image.size())));
    const FunyaDevelopRecord* develop = table.FindDevelop(5);
    ASSERT_NE(develop, nullptr);
    EXPECT_EQ(develop->hash2, 6u);
    EXPECT_FALSE(EvaluateCondition(develop->condition));
    EXPECT_EQ(table.FindMaterials(9), nullptr);
    const FunyaMaterialsRecord* run = table.FindMaterials(8);
    ASSERT_EQ(run, &table.m_materialRuns.Data()[0]);
    EXPECT_EQ(run->value2, 2);
    EXPECT_EQ(run->first, 1);
    EXPECT_EQ(run->count, 3);
    uint32_t out[10];
    // The run starts at material 1 and claims 3, but the list holds materials 0 and 1, so a single
    // one is delivered. Its id 200 goes to out[0] and its count 4 to out[5]: ids fill the first
    // five places, counts the last five.
    ASSERT_TRUE(table.GetDevelopMaterials(8, out));
    EXPECT_EQ(out[0], 200u);
    EXPECT_EQ(out[5], 4u);
    EXPECT_EQ(out[1], 0u);  // positions past the list stay 0
    EXPECT_EQ(table.m_materials.Data()[0].count, 3u);
    EXPECT_FLOAT_EQ(table.GetFunyaExpRate(2), 1.5f);
    // The key is narrowed here as well: 0x104 finds the record written as 4.
    EXPECT_EQ(table.FindRarityExp(0x104)->exp, -40);
    table.Release();
    EXPECT_EQ(table.FindDevelop(5), nullptr);
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

}  // namespace
}  // namespace vesk

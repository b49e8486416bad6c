// The minimap and validity files: one-byte ids (0 finds nothing), overwrite groups written by two
// entries, the overwrite value of the last holding condition, 16-bit counts, and validity records
// numbered by their position.
#include "game/data/maps/map_minimap_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

constexpr uint8_t kMapMinimapArea = 12;

class MapMinimapConfigTest : public ::testing::Test {
protected:
    template <class Table>
    bool Load(Table& target, const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        images.push_back(w.Build(knobs));
        std::vector<uint8_t>& image = images.back();
        return Table::GetLoadCallback()(kMapMinimapArea, &target, image.data(),
                                        static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kMapMinimapArea}};
    std::vector<std::vector<uint8_t>> images;
};

TEST_F(MapMinimapConfigTest, InfosGroupsAndOverwriteValues) {
    const std::string holds = test::ConditionTextPushing(1);
    const std::string never = test::ConditionTextPushing(0);
    cfgw::Writer w;
    w.Entry("MAP_MINIMAP_INFO_LIST_BEG").Int(65538);  // 16 bits: 2
    w.Entry("MAP_MINIMAP_INFO").Int(257).Float(1).Float(2).Float(3).Float(4);  // id 1
    w.Entry("MAP_MINIMAP_INFO").Int(0).Float(5).Float(6).Float(7).Float(8);
    w.Entry("MAP_MINIMAP_INFO").Int(3).Float(0).Float(0).Float(0).Float(0);  // past the count
    w.Entry("MAP_MINIMAP_INFO_LIST_END");
    w.Entry("MAP_MINIMAP_OVERWRITE_INFO_LIST_BEG").Int(4);
    w.Entry("MAP_MINIMAP_OVERWRITE_INFO").Int(10).Str(holds);
    w.Entry("MAP_MINIMAP_OVERWRITE_INFO").Int(20).Str(holds);
    w.Entry("MAP_MINIMAP_OVERWRITE_INFO").Int(30).Str(never);
    w.Entry("MAP_MINIMAP_OVERWRITE_INFO").Int(40).Str("");  // no condition text: not taken
    w.Entry("MAP_MINIMAP_OVERWRITE_INFO_LIST_END");
    w.Entry("MAP_MINIMAP_OVERWRITE_REF_LIST_BEG").Int(3);
    w.Entry("MAP_MINIMAP_OVERWRITE_REF").Int(9);
    w.Entry("MAP_MINIMAP_OVERWRITE_REF").Int(5);  // the same group again
    w.Entry("MAP_MINIMAP_OVERWRITE_REF_REF_INFO").Int(0).Int(4);
    w.Entry("MAP_MINIMAP_OVERWRITE_REF").Int(2);
    w.Entry("MAP_MINIMAP_OVERWRITE_REF_REF_INFO").Int(2).Int(10);  // past the list: skipped
    w.Entry("MAP_MINIMAP_OVERWRITE_REF_LIST_END");
    GDSMapMinimap table;
    ASSERT_TRUE(Load(table, w));

    EXPECT_EQ(table.m_infos.GetCount(), 2u);
    const MapMinimapInfo* one = table.FindMapMinimapInfo(0x301);  // the low byte
    ASSERT_NE(one, nullptr);
    EXPECT_FLOAT_EQ(one->values[3], 4.0f);
    EXPECT_EQ(table.FindMapMinimapInfo(0), nullptr);  // byte 0 finds nothing
    EXPECT_EQ(table.FindMapMinimapInfo(3), nullptr);
    EXPECT_EQ(table.FindMapMinimapOverwriteGroup(9), nullptr);
    ASSERT_NE(table.FindMapMinimapOverwriteGroup(5), nullptr);

    int32_t value = -1;
    EXPECT_TRUE(table.GetOverwriteValue(5, &value));
    EXPECT_EQ(value, 20);  // the last holding one; a failing and an absent condition skipped
    value = -1;
    EXPECT_FALSE(table.GetOverwriteValue(2, &value));
    EXPECT_EQ(value, -1);
    EXPECT_FALSE(table.GetOverwriteValue(0, &value));
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(table.FindMapMinimapOverwriteGroup(5), nullptr);
}

TEST_F(MapMinimapConfigTest, RefusedOpeningsKeepTheList) {
    cfgw::Writer w;
    w.Entry("MAP_MINIMAP_INFO_LIST_BEG").Int(1);
    w.Entry("MAP_MINIMAP_INFO").Int(4).Float(0).Float(0).Float(0).Float(0);
    w.Entry("MAP_MINIMAP_INFO_LIST_BEG").Int(65536);  // 16 bits: 0, refused
    w.Entry("MAP_MINIMAP_OVERWRITE_REF_REF_INFO").Int(0).Int(1);  // no list: refused
    GDSMapMinimap table;
    ASSERT_TRUE(Load(table, w));
    EXPECT_NE(table.FindMapMinimapInfo(4), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

// Floor records by floor: a full override (scale and magnification positive) or none, and
// variants that belong to the floor read last, four at most, each naming an entry.
TEST_F(MapMinimapConfigTest, FloorRecordsCarryTheirOverrideAndVariants) {
    const std::string holds = test::ConditionTextPushing(1);
    cfgw::Writer w;
    w.Entry("MINIMAP_FLOOR_VARIANT").Str(holds).Str("mmp_x");  // no list yet: refused
    w.Entry("MINIMAP_FLOOR_INFO_LIST_BEG").Int(3);
    w.Entry("MINIMAP_FLOOR_INFO").Int(2).Float(3).Float(6).Float(10).Float(-20);
    w.Entry("MINIMAP_FLOOR_INFO").Int(0);  // the map's own view
    for (const char* entry : {"mmp_a", "", "mmp_b", "mmp_c", "mmp_d", "mmp_e"})
        w.Entry("MINIMAP_FLOOR_VARIANT").Str(holds).Str(entry);  // "" and the fifth refused
    w.Entry("MINIMAP_FLOOR_INFO").Int(5).Float(0).Float(6).Float(1).Float(1);  // no scale: no override
    w.Entry("MINIMAP_FLOOR_INFO_LIST_END");
    GDSMapMinimap table;
    ASSERT_TRUE(Load(table, w));

    const MinimapFloorInfo* two = table.FindMinimapFloorInfo(2);
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->hasOverride);
    EXPECT_FLOAT_EQ(two->scale, 3.0f);
    EXPECT_FLOAT_EQ(two->pixelMag, 6.0f);
    EXPECT_FLOAT_EQ(two->originX, 10.0f);
    EXPECT_FLOAT_EQ(two->originZ, -20.0f);
    EXPECT_EQ(two->variantCount, 0u);
    const MinimapFloorInfo* ground = table.FindMinimapFloorInfo(0);
    ASSERT_NE(ground, nullptr);
    EXPECT_FALSE(ground->hasOverride);
    ASSERT_EQ(ground->variantCount, MinimapFloorInfo::kMaxVariants);
    EXPECT_EQ(ground->variants[0].entryHash, varo::CalcNameHash("mmp_a"));
    EXPECT_EQ(ground->variants[3].entryHash, varo::CalcNameHash("mmp_d"));
    EXPECT_TRUE(EvaluateCondition(ground->variants[3].condition));
    ASSERT_NE(table.FindMinimapFloorInfo(5), nullptr);
    EXPECT_FALSE(table.FindMinimapFloorInfo(5)->hasOverride);
    EXPECT_EQ(table.FindMinimapFloorInfo(1), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(table.FindMinimapFloorInfo(2), nullptr);
}

TEST_F(MapMinimapConfigTest, ValidityRecordsNumberedByPosition) {
    cfgw::Writer w;
    w.Entry("MAP_TEX_LOAD_VALID_INFO_LIST_BEG").Int(3);
    w.Entry("MAP_TEX_LOAD_VALID_INFO").Int(7).Str("tex_a").Str(test::ConditionTextPushing(1));
    w.Entry("MAP_TEX_LOAD_VALID_INFO").Int(8).Str("tex_b").Str("");
    w.Entry("MAP_TEX_LOAD_VALID_INFO").Int(9).Str("tex_c").Str("");
    w.Entry("MAP_TEX_LOAD_VALID_INFO_LIST_END");
    w.Entry("MAP_TEX_VALID_INFO_LIST_BEG").Int(2);
    w.Entry("MAP_TEX_VALID_INFO").Int(1).Int(2).Int(3).Int(4).Str(test::ConditionTextPushing(0));
    w.Entry("MAP_TEX_VALID_INFO_LIST_END");  // the second record is never given: all zero
    w.Entry("MAP_FP_VALID_INFO_LIST_BEG").Int(0);
    w.Entry("MAP_FP_VALID_INFO").Int(1).Str("");
    GDSMapValidConfig table;
    ASSERT_TRUE(Load(table, w));
    const MapTexLoadValidInfo* third = table.FindTexLoadValid(3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->value, 9);
    EXPECT_STREQ(third->name, "tex_c");
    EXPECT_TRUE(EvaluateCondition(table.FindTexLoadValid(1)->condition));
    const MapTexValidInfo* tex = table.FindTexValid(1);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->values[3], 4);
    EXPECT_FALSE(EvaluateCondition(tex->condition));
    // The record never given stays zero and sorts first.
    EXPECT_EQ(table.m_textures.Data()[0].id, 0);
    EXPECT_EQ(table.m_textures.Data()[0].condition, nullptr);
    EXPECT_EQ(table.m_funcPoints.GetCount(), 0u);
    EXPECT_EQ(table.FindFuncPointValid(1), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk

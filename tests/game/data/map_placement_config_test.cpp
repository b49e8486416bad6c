// The placement, effect object and function point animation files: blocks keyed by variant and
// id with their name and transform runs, transforms with their fixed fourth components, effect
// object entries read up to their first missing value within their array, and function point
// animations with their value order.
#include "game/data/maps/map_placement_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

constexpr uint8_t kMapPlacementArea = 12;

class MapPlacementConfigTest : public ::testing::Test {
protected:
    template <class Table>
    bool Load(Table& target, const cfgw::Writer& w) {
        // The image joins the fixture's list and so outlives this call. The reference is taken
        // only after push_back, because growing the outer vector would invalidate an earlier one.
        images.push_back(w.Build());
        std::vector<uint8_t>& image = images.back();
        return Table::GetLoadCallback()(kMapPlacementArea, &target, image.data(),
                                        static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    // Registers alloc for the same area number that Load passes, so LiveBlocks() counts what the
    // tables take. It is declared after alloc and is therefore destroyed before it.
    varo::test::AllocatorTableScope scope{&alloc, {kMapPlacementArea}};
    std::vector<std::vector<uint8_t>> images;
};

TEST_F(MapPlacementConfigTest, BlocksNamesAndTransforms) {
    cfgw::Writer w;
    w.Entry("BLOCK_LIST_BEG").Int(3);
    // After the name come the first name index, the name count, the variant and the flag. Here
    // that is names 0 and 1, variant 1, flag 1.
    w.Entry("BLOCK").Str("blk").Int(0).Int(2).Int(1).Int(1);
    w.Entry("BLOCK").Str("blk").Int(2).Int(1).Int(0).Int(0);
    w.Entry("BLOCK").Str("short").Int(0x10001).Int(5);  // no variant or flag: refused, kept
    w.Entry("BLOCK_LIST_END");
    w.Entry("NAME_LIST_BEG").Int(3);
    w.Entry("NAME").Str("tree").Int(0).Int(2);
    w.Entry("NAME").Str("rock").Int(2).Int(5);  // runs past the transforms
    w.Entry("NAME").Str("hut").Int(1).Int(1);
    w.Entry("NAME_LIST_END");
    w.Entry("SRT_LIST_BEG").Int(3);
    w.Entry("SRT").Float(1).Float(2).Float(3).Float(4).Float(5).Float(6).Float(7).Float(8).Float(9);
    w.Entry("SRT").Float(0).Float(0).Float(0).Float(1).Float(1).Float(1).Float(0).Float(0).Float(0);
    w.Entry("SRT").Float(9).Float(9).Float(9).Float(1).Float(1).Float(1).Float(0).Float(0).Float(0);
    w.Entry("SRT_LIST_END");
    GDSMapPlacementConfig table;
    ASSERT_TRUE(Load(table, w));

    // Sorted by (variant, id): the variant 0 blocks come first.
    EXPECT_TRUE(table.m_blocks.IsSorted());
    // The variant 1 block was written first in the file, so finding it in the last place shows
    // that the load reordered the list.
    EXPECT_EQ(table.m_blocks.Data()[2].variant, 1);
    // Two blocks share the id "blk", and only the variant tells them apart: variant 1 covers names
    // 0 and 1, variant 0 covers name 2.
    const MapPlacementBlock* v1 = table.FindMapPlacementBlock(1, "blk"_h);
    ASSERT_NE(v1, nullptr);
    EXPECT_EQ(v1->nameCount, 2u);
    EXPECT_EQ(v1->flag, 1u);
    const MapPlacementBlock* v0 = table.FindMapPlacementBlock(0, "blk"_h);
    EXPECT_EQ(v0->firstName, 2u);
    EXPECT_EQ(v0->flag, 0u);
    // The block without a variant is found under variant 0. Its first name index was 0x10001 and
    // keeps only the low 16 bits, which gives 1.
    const MapPlacementBlock* shortBlock = table.FindMapPlacementBlock(0, "short"_h);
    ASSERT_NE(shortBlock, nullptr);
    EXPECT_EQ(shortBlock->firstName, 1u);
    EXPECT_EQ(shortBlock->nameCount, 5u);
    EXPECT_EQ(table.FindMapPlacementBlock(2, "blk"_h), nullptr);

    const MapPlacementName* tree = table.GetBlockName(v1, 0);
    ASSERT_NE(tree, nullptr);
    EXPECT_STREQ(tree->name, "tree");
    EXPECT_STREQ(table.GetBlockName(v1, 1)->name, "rock");
    // Index 2 equals the block's name count. The name list does have a third entry, "hut", but it
    // belongs to the other block, so the block's run is the limit here.
    EXPECT_EQ(table.GetBlockName(v1, 2), nullptr);
    const MapPlacementTransform* first = table.GetNameTransform(tree, 0);
    // Each three floats from the file fill one row. The fourth components 0, 10 and 0 are not in
    // the file; the load supplies them.
    const float expected[3][4] = {{1, 2, 3, 0}, {4, 5, 6, 10}, {7, 8, 9, 0}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(first->rows[r][c], expected[r][c]) << r << c;
    }
    // "rock" starts at transform 2 of three and claims five. Index 0 is the last transform; index
    // 1 would be transform 3, so it must give null although the claimed count allows it.
    const MapPlacementName* rock = table.GetBlockName(v1, 1);
    EXPECT_NE(table.GetNameTransform(rock, 0), nullptr);
    EXPECT_EQ(table.GetNameTransform(rock, 1), nullptr);  // outside the transform list
    EXPECT_EQ(table.GetMaxPlacementValue("blk"_h), 2u);
    EXPECT_EQ(table.GetMaxPlacementValue("none"_h), 0u);
    // Release must return all the table's memory and still leave it fit for lookups, which then
    // answer as if it were empty.
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(table.GetMaxPlacementValue("blk"_h), 0u);
}

TEST_F(MapPlacementConfigTest, EffectObjectEntries) {
    cfgw::Writer w;
    w.Entry("MAP_EFF_OBJ_INFO_DATA_LIST_BEG").Int(1);  // no object yet: refused
    w.Entry("MAP_EFF_OBJ_INFO_LIST_BEG").Int(3);
    w.Entry("MAP_EFF_OBJ_INFO").Int(9);
    w.Entry("MAP_EFF_OBJ_INFO_DATA_LIST_BEG").Int(3);
    w.Entry("MAP_EFF_OBJ_INFO_DATA").Str("eff_a");  // one value: the defaults
    // All thirteen values are given here. The 3 is stored as flag 1, and 258 keeps its low 8 bits:
    // 258 - 256 = 2.
    w.Entry("MAP_EFF_OBJ_INFO_DATA").Str("eff_b").Str("n2").Str("n3").Float(2.5f).Int(3)
        .Str(test::ConditionTextPushing(0)).Int(-7).Int(258).Int(9).Float(0.5f).Float(0.25f).Float(2).Float(3);
    w.Entry("MAP_EFF_OBJ_INFO_DATA").Str("eff_a").Str("second");
    w.Entry("MAP_EFF_OBJ_INFO_DATA").Str("eff_c");  // past the array: refused
    w.Entry("MAP_EFF_OBJ_INFO_DATA_LIST_END");
    w.Entry("MAP_EFF_OBJ_INFO").Int(4);
    w.Entry("MAP_EFF_OBJ_INFO_DATA_LIST_BEG").Int(0);  // no array
    w.Entry("MAP_EFF_OBJ_INFO_DATA").Str("eff_d");
    w.Entry("MAP_EFF_OBJ_INFO").Int(6);
    w.Entry("MAP_EFF_OBJ_INFO_LIST_END");
    GDSMapEffectObjectConfig table;
    ASSERT_TRUE(Load(table, w));

    // The objects were written as 9, 4, 6 and are sorted by id after the load, while the entries
    // inside an object keep their file order.
    EXPECT_EQ(table.m_objects.Data()[0].id, 4);
    const MapEffectObjectEntry* a = table.FindEffectObject("eff_a"_h, 9);
    ASSERT_NE(a, nullptr);
    // The later "eff_a" holds the hash of "second" in this place, so a 0 shows which of the two
    // was returned.
    EXPECT_EQ(a->names[1], 0u);  // the first of the two, in file order
    EXPECT_EQ(a->condition, nullptr);
    // An entry that ends before its vector gets 1 in each component, not 0.
    for (float v : a->vector) EXPECT_FLOAT_EQ(v, 1.0f);
    const MapEffectObjectEntry* b = table.FindEffectObject("eff_b"_h, 9);
    EXPECT_EQ(b->names[2], "n3"_h);
    EXPECT_FLOAT_EQ(b->value4, 2.5f);
    EXPECT_EQ(b->flag, 1u);
    EXPECT_FALSE(EvaluateCondition(b->condition));
    EXPECT_EQ(b->value7, -7);
    EXPECT_EQ(b->value8, 2u);
    EXPECT_EQ(b->value9, 9u);
    EXPECT_FLOAT_EQ(b->vector[1], 0.25f);
    EXPECT_FLOAT_EQ(b->vector[3], 3.0f);
    EXPECT_EQ(table.FindEffectObject("eff_c"_h, 9), nullptr);
    // A count of 0 keeps the object in the list but leaves its entry array null, and the "eff_d"
    // entry that follows is dropped.
    EXPECT_EQ(table.FindEffectObjectGroup(4)->entries, nullptr);
    EXPECT_EQ(table.FindEffectObject("eff_d"_h, 4), nullptr);
    EXPECT_EQ(table.FindEffectObject("eff_a"_h, 5), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);  // the entry arrays went back too
}

// A file cut short after an object's entry array: the failed load gives back the array with
// the lists and the string copy.
TEST_F(MapPlacementConfigTest, AFailedEffectObjectLoadGivesBackTheEntryArrays) {
    cfgw::Writer w;
    w.Entry("MAP_EFF_OBJ_INFO_LIST_BEG").Int(2);
    w.Entry("MAP_EFF_OBJ_INFO").Int(9);
    w.Entry("MAP_EFF_OBJ_INFO_DATA_LIST_BEG").Int(2);
    w.Entry("MAP_EFF_OBJ_INFO_DATA").Str("eff_a");
    w.Entry("MAP_EFF_OBJ_INFO_DATA_LIST_END");
    w.Entry("MAP_EFF_OBJ_INFO").Int(4);
    std::vector<uint8_t> cut = w.Build();
    cut.resize(cut.size() - 8);  // the walk fails after the array was taken
    GDSMapEffectObjectConfig table;
    // The callback is called directly because Load builds the whole image itself and could not
    // pass the shortened bytes.
    EXPECT_FALSE(GDSMapEffectObjectConfig::GetLoadCallback()(kMapPlacementArea, &table, cut.data(), static_cast<uint32_t>(cut.size())));
    // Release has not been called, so the failed load itself must have given everything back.
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.FindEffectObjectGroup(9), nullptr);
}

TEST_F(MapPlacementConfigTest, FunctionPointAnimations) {
    cfgw::Writer w;
    // The second value, 30, is shared by two records on purpose, so that the search by that value
    // has to choose between them.
    w.Entry("MAP_FP_ANIME_INFO_LIST_BEG").Int(3);
    // The twelve values fill the record in order. 260 keeps its low 8 bits, 260 - 256 = 4, and the
    // 2 in tenth place is stored as flag 1.
    w.Entry("MAP_FP_ANIME_INFO").Int(5).Int(30).Int(3).Int(260).Int(5).Int(6).Float(7.5f).Int(8).Int(9).Int(2)
        .Int(11).Str(test::ConditionTextPushing(1));
    w.Entry("MAP_FP_ANIME_INFO").Int(2).Int(30);
    w.Entry("MAP_FP_ANIME_INFO").Int(-1);  // compared unsigned: sorts last
    w.Entry("MAP_FP_ANIME_INFO_LIST_END");
    GDSMapFuncPointConfig table;
    ASSERT_TRUE(Load(table, w));
    EXPECT_TRUE(table.m_animes.IsSorted());
    EXPECT_EQ(table.m_animes.Data()[2].id, -1);
    const MapFuncPointAnimeRecord* five = table.FindMapFpAnimeRecord(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->value2, 30);
    EXPECT_EQ(five->value3, 3);
    EXPECT_EQ(five->value4, 4u);
    EXPECT_EQ(five->value5, 5);
    EXPECT_EQ(five->value6, 6);
    EXPECT_FLOAT_EQ(five->value7, 7.5f);
    EXPECT_EQ(five->value8, 8u);
    EXPECT_EQ(five->value9, 9u);
    EXPECT_EQ(five->flag, 1u);
    EXPECT_EQ(five->value11, 11u);
    EXPECT_TRUE(EvaluateCondition(five->condition));
    // This record ended after its second value, so the values that follow read as 0.
    EXPECT_EQ(table.FindMapFpAnimeRecord(2)->value3, 0);
    // The first of the records whose second value is 30, in list order (id 2 after the sort).
    MapFuncPointAnimeRecord* two = const_cast<MapFuncPointAnimeRecord*>(table.FindMapFpAnimeRecord(2));
    EXPECT_EQ(table.FindFuncPointAnime(30), two);
    // The reset must stop this record from matching 30, so that the same search moves on to the
    // next match, id 5. Resetting writes to the record, which is why the const of the lookup
    // result was cast away.
    GDSMapFuncPointConfig::ResetFuncPointAnime(two);
    EXPECT_EQ(table.FindFuncPointAnime(30), five);
    // This search compares the second value and not the id: 5 is the id of a record but no
    // record's second value.
    EXPECT_EQ(table.FindFuncPointAnime(5), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk

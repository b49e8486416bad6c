// Kingdom and development tables: the five materials queries with their bounds, cooking levels,
// attribute bits and craft parameters.
#include "game/data/kingdom/kingdom_tables.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

// The ten places of the output are five material ids followed by their five counts, so the id at
// place i belongs to the count at place i + 5.
TEST(DevelopMaterialsTest, EachTableFillsFivePlacesWithinItsLists) {
    const DevelopMaterial materials[3] = {{100, 1}, {200, 2}, {300, 3}};
    uint32_t out[10];

    GDSCookDevConfig cook;
    // A run is an id, a first position and a count. Run 1 covers positions 1 and 2, materials 200
    // and 300; run 2 asks for positions 2 to 6, of which the list has just position 2.
    CookMaterialsRecord runs[2] = {{1, 1, 2}, {2, 2, 5}};
    CookMaterialInfo cookMaterials[3] = {{100, 1}, {200, 2}, {300, 3}};
    cook.m_materials.Init(cookMaterials, 3);
    cook.m_materialRuns.Init(runs, 2);
    cook.MarkLoaded(nullptr, 0);
    ASSERT_TRUE(cook.GetDevelopMaterials(1, out));
    EXPECT_EQ(out[0], 200u);
    EXPECT_EQ(out[1], 300u);
    EXPECT_EQ(out[5], 2u);
    EXPECT_EQ(out[6], 3u);
    // Unused places are written as 0; the array was not initialised, so leaving them alone would
    // show here.
    for (uint32_t place : {2u, 3u, 4u, 7u, 8u, 9u}) EXPECT_EQ(out[place], 0u) << place;
    ASSERT_TRUE(cook.GetDevelopMaterials(2, out));  // the run leaves the list after one
    EXPECT_EQ(out[0], 300u);
    // The previous query left 300 in this place, so each answer must clear what an earlier one
    // wrote.
    EXPECT_EQ(out[1], 0u);
    EXPECT_FALSE(cook.GetDevelopMaterials(3, out));
    // The lists were given arrays on the stack, so they are emptied by hand before the tables go
    // out of scope.
    cook.m_materials.Reset();
    cook.m_materialRuns.Reset();

    GDSEquipDevelopmentConfig equip;
    // Here the record points at its own materials, followed by id 4 and count 3, so no shared list
    // has to bound it.
    MakeEquipMaterialsRecord equipRecords[1] = {{materials, 4, 3}};
    equip.m_materials.Init(equipRecords, 1);
    equip.MarkLoaded(nullptr, 0);
    ASSERT_TRUE(equip.GetDevelopMaterials(4, out));
    EXPECT_EQ(out[2], 300u);
    EXPECT_EQ(out[3], 0u);
    EXPECT_FALSE(equip.GetDevelopMaterials(0, out));
    equip.m_materials.Reset();

    GDSFunyaDevelopConfig funya;
    FunyaMaterialsRecord funyaRuns[1] = {{8, 0, 2, 3}};  // positions 2, 3, 4: only 2 is in the list
    funya.m_materials.Init(const_cast<DevelopMaterial*>(materials), 3);
    funya.m_materialRuns.Init(funyaRuns, 1);
    funya.MarkLoaded(nullptr, 0);
    ASSERT_TRUE(funya.GetDevelopMaterials(8, out));
    EXPECT_EQ(out[0], 300u);
    EXPECT_EQ(out[1], 0u);
    // The count half is cut together with the id half: position 3 is outside the list and leaves
    // both places 1 and 6 at 0.
    EXPECT_EQ(out[6], 0u);
    funya.m_materials.Reset();
    funya.m_materialRuns.Reset();

    GDSMagicDevelopmentConfig magic;
    // The five materials lie inside the record itself, and 77 is the id that FindMagicDev searches
    // for.
    DevelopInfoRecord five[1] = {{{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}, 0, 0, 77}};
    magic.m_infos.Init(five, 1);
    magic.MarkLoaded(nullptr, 0);
    ASSERT_TRUE(magic.GetDevelopMaterials(0, out));  // a position, not an id
    EXPECT_EQ(out[4], 5u);
    EXPECT_EQ(out[9], 5u);
    EXPECT_FALSE(magic.GetDevelopMaterials(1, out));
    EXPECT_FALSE(magic.GetDevelopMaterials(0xFFFF, out));  // negative
    // A refused query clears the output too: the successful one had put 1 here.
    EXPECT_EQ(out[0], 0u);
    EXPECT_EQ(magic.FindMagicDev(77), &five[0]);
    magic.m_infos.Reset();
}

TEST(DevelopQueriesTest, CookLevelsExpRatesAndOpenEquipment) {
    CookLevelRow levels[3] = {{1, 10}, {2, 20}, {3, 20}};
    GDSCookDevConfig cook;
    EXPECT_EQ(cook.GetCookLevel(50), 0);  // empty
    // The table is not marked loaded in this part, so the level query must depend on the rows
    // alone.
    cook.m_levels.Init(levels, 3);
    EXPECT_EQ(cook.GetCookLevel(5), 0);
    // Reaching a threshold exactly is enough: 10 gives level 1, while 5 is below every row and
    // gives 0.
    EXPECT_EQ(cook.GetCookLevel(10), 1);
    EXPECT_EQ(cook.GetCookLevel(25), 3);  // equal thresholds: the later row
    cook.m_levels.Reset();

    FunyaExpRecord exps[2] = {{0, 0.5f}, {3, 1.5f}};
    GDSFunyaDevelopConfig funya;
    funya.m_exps.Init(exps, 2);
    funya.MarkLoaded(nullptr, 0);
    // The key is cut to its low byte: 0x103 becomes 3.
    EXPECT_FLOAT_EQ(funya.GetFunyaExpRate(0x103), 1.5f);
    EXPECT_FLOAT_EQ(funya.GetFunyaExpRate(0), 0.5f);  // byte 0 is a key
    // An unknown key gives a rate of 0, not a neutral 1, so a caller that multiplies by it gets 0.
    EXPECT_FLOAT_EQ(funya.GetFunyaExpRate(4), 0.0f);
    funya.m_exps.Reset();

    const uint8_t never[] = {1, 0, 0};
    MakeEquipRecord open{};
    MakeEquipRecord closed{};
    closed.condition = reinterpret_cast<const ConditionBuffer*>(never);
    // The zeroed record has a null condition, which counts as open; a condition has to be present
    // and fail to close it.
    EXPECT_TRUE(GDSEquipDevelopmentConfig::IsMakeEquipOpen(&open));
    EXPECT_FALSE(GDSEquipDevelopmentConfig::IsMakeEquipOpen(&closed));
}
TEST(CookDevFileTest, DishesMaterialsLevelsAndRecipes) {
    using varo::operator""_h;
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {12}};
    cfgw::Writer w;
    w.Entry("COOK_LIST_INFO_LIST_BEG").Int(65537);  // low 16 bits: one record
    // The number 259 is stored in 8 bits and reads back as 3.
    w.Entry("COOK_LIST_INFO").Hash("stew").Str(test::ConditionTextPushing(0)).Int(259).Hash("h4");
    w.Entry("COOK_LIST_INFO").Hash("pie").Str("").Int(1).Hash("h4");  // past the count
    w.Entry("COOK_LEVEL_CONDITIONS_INFO_LIST_BEG").Int(2);
    w.Entry("COOK_LEVEL_CONDITIONS_INFO").Int(2).Int(20);
    w.Entry("COOK_LEVEL_CONDITIONS_INFO").Int(1).Int(10);
    w.Entry("COOK_LEVEL_CONDITIONS_INFO_LIST_END");  // sorted by level
    w.Entry("COOK_MATERIALS_INFO_LIST_BEG").Int(3);
    w.Entry("COOK_MATERIALS_INFO").Hash("fish").Int(2);
    w.Entry("COOK_MATERIALS_INFO").Hash("salt").Int(257);
    w.Entry("COOK_MATERIALS_INFO").Hash("herb").Int(3);
    w.Entry("COOK_MATERIALS_DATA_LIST_BEG").Int(2);
    w.Entry("COOK_MATERIALS_DATA").Hash("stew");
    // A materials record is finished by its REF_INFO entry, not by its name. As "stew" has none,
    // "stew2" takes its place, and three names fit a list of two.
    w.Entry("COOK_MATERIALS_DATA").Hash("stew2");  // restarts the same record
    w.Entry("COOK_MATERIALS_DATA_REF_INFO").Int(1).Int(2);
    w.Entry("COOK_MATERIALS_DATA").Hash("soup");
    w.Entry("COOK_MATERIALS_DATA_REF_INFO").Int(0).Int(1);
    w.Entry("COOK_MATERIALS_DATA_LIST_END");
    w.Entry("COOK_RECIPE_INFO_LIST_BEG");
    w.Entry("COOK_RECIPE_INFO").Int(1).Int(2);
    w.Entry("COOK_RECIPE_DATA_LIST_BEG").Int(3);
    w.Entry("COOK_RECIPE_DATA").Hash("r_a").Str(test::ConditionTextPushing(1));  // advances by itself
    w.Entry("COOK_RECIPE_DATA").Hash("r_b");
    // No condition text was given for "r_b", so this entry is what moves the list on; otherwise
    // "r_c" would take the same record.
    w.Entry("COOK_RECIPE_DATA_REF_INFO");
    w.Entry("COOK_RECIPE_DATA").Hash("r_c").Str("");
    w.Entry("COOK_RECIPE_DATA_LIST_END");
    const std::vector<uint8_t> image = w.Build();
    GDSCookDevConfig cook;
    ASSERT_TRUE(GDSCookDevConfig::GetLoadCallback()(12, &cook, const_cast<uint8_t*>(image.data()),
                                                    static_cast<uint32_t>(image.size())));
    ASSERT_EQ(cook.m_list.GetCount(), 1u);
    const auto* stew = static_cast<const CookListRecord*>(cook.FindDevelopRecord("stew"_h));
    ASSERT_NE(stew, nullptr);
    EXPECT_EQ(stew->value3, 3);
    // The file gave four values for this dish, so the fifth field stays 0.
    EXPECT_EQ(stew->hash5, 0u);
    EXPECT_FALSE(EvaluateCondition(stew->condition));
    EXPECT_TRUE(cook.m_levels.IsSorted());
    EXPECT_EQ(cook.m_levels.Data()[0].level, 1);
    // 15 lies between the thresholds 10 and 20, which is level 1 once the rows are sorted.
    EXPECT_EQ(cook.GetCookLevel(15), 1);
    uint32_t out[10];
    // The run of "stew2" starts at position 1 and has two items, so it skips "fish" and gives
    // "salt" and "herb".
    ASSERT_TRUE(cook.GetDevelopMaterials("stew2"_h, out));
    EXPECT_EQ(out[0], "salt"_h);
    EXPECT_EQ(out[5], 1u);  // 257 in 8 bits
    EXPECT_EQ(out[1], "herb"_h);
    EXPECT_FALSE(cook.GetDevelopMaterials("stew"_h, out));
    ASSERT_TRUE(cook.GetDevelopMaterials("soup"_h, out));
    EXPECT_EQ(out[0], "fish"_h);
    EXPECT_TRUE(EvaluateCondition(cook.FindRecipe("r_a"_h)->condition));
    EXPECT_EQ(cook.FindRecipe("r_b"_h)->condition, nullptr);
    EXPECT_NE(cook.FindRecipe("r_c"_h), nullptr);
    EXPECT_NE(cook.m_pStringTable, nullptr);
    // The same entries in the writer's text form: the callback must refuse them, and must leave no
    // block allocated on a table that was loaded and released before.
    const std::optional<std::string> text = w.BuildText();
    ASSERT_TRUE(text.has_value());
    cook.Release();
    EXPECT_EQ(cook.FindRecipe("r_a"_h), nullptr);
    std::vector<uint8_t> textImage(text->begin(), text->end());
    EXPECT_FALSE(GDSCookDevConfig::GetLoadCallback()(12, &cook, textImage.data(), static_cast<uint32_t>(textImage.size())));
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}


TEST(KingdomCharaTest, AttributeBitsAndCraftParams) {
    // Forty ids for a 32-bit mask: the first 32 places have a bit and the last eight have none.
    uint32_t ids[40];
    for (uint32_t i = 0; i < 40; ++i) ids[i] = 1000 + i;
    EXPECT_EQ(GDSKingdomCharaParam::GetAttributeBitIn(ids, 40, 1000), 1u);
    // Id 1031 is at place 31, the top bit.
    EXPECT_EQ(GDSKingdomCharaParam::GetAttributeBitIn(ids, 40, 1031), 0x80000000u);
    // A known id at place 32 gives the same 0 as the unknown id 5, so 0 does not tell the two
    // apart.
    EXPECT_EQ(GDSKingdomCharaParam::GetAttributeBitIn(ids, 40, 1032), 0u);  // the 33rd
    EXPECT_EQ(GDSKingdomCharaParam::GetAttributeBitIn(ids, 40, 5), 0u);

    // Three rows of four values; the last argument picks the row and the middle one the value in
    // it.
    CraftParamRecord record{{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}};
    EXPECT_EQ(GDSKingdomCharaParam::GetCraftParam(&record, 0, 1), 5u);
    // The selector is not a plain column number: 2 gives the fourth value and 3 the third. A
    // selector of 4 or a row of 3 is out of range and gives 0.
    EXPECT_EQ(GDSKingdomCharaParam::GetCraftParam(&record, 2, 1), 8u);  // the fourth
    EXPECT_EQ(GDSKingdomCharaParam::GetCraftParam(&record, 3, 1), 7u);  // the third
    EXPECT_EQ(GDSKingdomCharaParam::GetCraftParam(&record, 4, 1), 0u);
    EXPECT_EQ(GDSKingdomCharaParam::GetCraftParam(&record, 0, 3), 0u);

}

}  // namespace
}  // namespace vesk

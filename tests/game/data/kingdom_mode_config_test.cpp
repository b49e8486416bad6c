// The kingdom mode file read back in place: records of every list with their optional values,
// 16-bit counts, index blocks filled by "__SORT_INDEX" (no block, no lookup), runs turned into at
// most two pointers, the box list sorted before its links, the link pass, and truncated or
// text-form files refused without harm.
#include "game/data/kingdom/kingdom_mode_config.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/memory/managed_heap.h"
#include "game/data/sort_index_stack.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
// Given both to the load callback and to the allocator scope, so the table's blocks come from the
// heap whose count the tests check.
constexpr uint8_t kKingdomModeArea = 12;

// Each test writes a file with the writer, loads it into one table and compares the records with
// the values written. The table is declared last and so is destroyed first, while the heap, the
// scope and the image still exist.
class KingdomModeFileTest : public ::testing::Test {
protected:
    // The sort index records live outside the table, so they are set up before each test and reset
    // after it; no test then starts with what another one left.
    void SetUp() override { InitSortIndexRecords(); }
    void TearDown() override { ResetSortIndexRecords(); }
    // The image is kept in the fixture, so it outlives the call and its size can be used later.
    // Each call replaces it, even when the callback then refuses the load.
    bool Load(const cfgw::Writer& w) {
        image = w.Build();
        return GDSKingdomModeConfig::GetLoadCallback()(kKingdomModeArea, &table, image.data(),
                                                       static_cast<uint32_t>(image.size()));
    }
    // Writes one entry for each place in ascending id order, naming the position of the record in
    // the file. For records 20, 10 the list is {1, 0}: the smallest id, 10, is at position 1. The
    // entries come right after the opening of the list they belong to.
    static void SortIndex(cfgw::Writer& w, std::initializer_list<int32_t> positions) {
        for (int32_t p : positions) w.Entry("__SORT_INDEX").Int(p);
    }
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kKingdomModeArea}};
    std::vector<uint8_t> image;
    GDSKingdomModeConfig table;
};

TEST_F(KingdomModeFileTest, BuildingsAbilitiesAndSkillsReadBackAndLink) {
    const std::string holds = test::ConditionTextPushing(1);
    cfgw::Writer w;
    w.Entry("KINGDOM_BUILDING_INFO_CFG_REF_RANKUP").Int(0).Int(1);  // no building yet: refused
    w.Entry("KINGDOM_BUILDING_INFO_RANKUP_LIST_BEG").Int(0);  // refused: nothing allocated
    // The refused opening above does not block this one; the list gets its three places here.
    w.Entry("KINGDOM_BUILDING_INFO_RANKUP_LIST_BEG").Int(3);
    w.Entry("KINGDOM_BUILDING_INFO_RANKUP").Int(1).Int(2).Int(3).Int(4);  // four values: no conditions
    // The second text is empty, so conditions[1] stays null while its neighbours are set.
    w.Entry("KINGDOM_BUILDING_INFO_RANKUP").Int(5).Int(6).Int(7).Int(8).Str(holds).Str("").Str(holds).Str(holds);
    w.Entry("KINGDOM_BUILDING_INFO_RANKUP").Int(9).Int(9).Int(9).Int(9);
    w.Entry("KINGDOM_BUILDING_INFO_RANKUP").Int(0).Int(0).Int(0).Int(0);  // past the count
    w.Entry("KINGDOM_BUILDING_INFO_RANKUP_LIST_END");
    // The second value, 1, asks for an index block; without it the records load but cannot be
    // found by id.
    w.Entry("KINGDOM_BUILDING_INFO_CFG_LIST_BEG").Int(2).Int(1);
    SortIndex(w, {1, 0});
    {
        // Nineteen values: five single ones, eight signed numbers, four hashes and two flags. The
        // third, 0x103, is stored in 8 bits and becomes 3.
        auto& e = w.Entry("KINGDOM_BUILDING_INFO_CFG").Int(20).Int(21).Int(0x103).Int(4).Int(5);
        for (int v = 1; v <= 8; ++v) e.Int(-v);
        e.Int(31).Int(32).Int(33).Int(34).Int(2).Int(1);
    }
    // Only two pointers fit in a building, so a run of three links rank-ups 0 and 1 and leaves the
    // third reachable through the list alone.
    w.Entry("KINGDOM_BUILDING_INFO_CFG_REF_RANKUP").Int(0).Int(3);  // three: the first two linked
    {
        // Fourteen values: the list stops after the first of the four hashes, so the other three
        // read as 0.
        auto& e = w.Entry("KINGDOM_BUILDING_INFO_CFG").Int(10).Int(11).Int(1).Int(2).Int(3);
        for (int v = 1; v <= 8; ++v) e.Int(v);
        e.Int(41);  // one further hash, no flags
    }
    // The start keeps its low 16 bits, 0x10002 becoming 2. Rank-up 2 exists, but with a count of 0
    // nothing is linked.
    w.Entry("KINGDOM_BUILDING_INFO_CFG_REF_RANKUP").Int(0x10002).Int(0);  // count 0: no pointers
    w.Entry("KINGDOM_BUILDING_INFO_CFG_LIST_END");

    w.Entry("KINGDOM_AVILITY_INFO_DESC_LIST_BEG").Int(2);
    w.Entry("KINGDOM_AVILITY_INFO_DESC").Int(70);
    w.Entry("KINGDOM_AVILITY_INFO_DESC").Int(71).Str(holds);
    w.Entry("KINGDOM_AVILITY_INFO_DESC_LIST_END");
    w.Entry("KINGDOM_AVILITY_INFO_CFG_LIST_BEG").Int(0x10002).Int(1);  // 16 bits: 2
    SortIndex(w, {0, 1});
    // Nine values, so the tenth is derived from the fourth: 40 + 1 = 41.
    w.Entry("KINGDOM_AVILITY_INFO_CFG").Int(100).Int(101).Int(102).Int(40).Int(5).Int(6).Int(7).Int(8).Int(9);
    w.Entry("KINGDOM_AVILITY_INFO_CFG_REF_DESC").Int(1).Int(2);  // the second one lies outside
    // Thirteen values: the tenth is given as 77 and is taken as it is, not replaced by the fourth
    // plus one, which would be 2.
    w.Entry("KINGDOM_AVILITY_INFO_CFG")
        .Int(200).Int(0).Int(0).Int(1).Int(0).Int(0).Int(0).Int(0).Int(0)
        .Int(77).Int(78).Str(holds).Int(79);
    w.Entry("KINGDOM_AVILITY_INFO_CFG_LIST_END");

    w.Entry("KINGDOM_BUILDING_AVILITY_HAVE_LIST_BEG").Int(2);
    w.Entry("KINGDOM_BUILDING_AVILITY_HAVE").Int(100);
    w.Entry("KINGDOM_BUILDING_AVILITY_HAVE").Int(200);
    w.Entry("KINGDOM_BUILDING_AVILITY_HAVE_LIST_END");
    w.Entry("KINGDOM_BUILDING_AVILITY_CFG_LIST_BEG").Int(1).Int(1);
    SortIndex(w, {0});
    w.Entry("KINGDOM_BUILDING_AVILITY_CFG").Int(10);
    // The run covers positions 0, 1 and 2 of a list of two. Abilities 100 and 200 are linked to
    // building 10; position 2 is passed over.
    w.Entry("KINGDOM_BUILDING_AVILITY_CFG_REF_HAVE").Int(0).Int(3);  // one past the list: skipped
    w.Entry("KINGDOM_BUILDING_AVILITY_CFG_LIST_END");
    w.Entry("KINGDOM_BUILDING_ITEM_HAVE_LIST_BEG").Int(1);
    // The level keeps its low 16 bits: 0x10003 becomes 3.
    w.Entry("KINGDOM_BUILDING_ITEM_HAVE").Int(500).Int(0x10003).Int(7).Str(holds);
    w.Entry("KINGDOM_BUILDING_ITEM_HAVE_LIST_END");
    w.Entry("KINGDOM_BUILDING_ITEM_CFG_LIST_BEG").Int(1).Int(1);
    SortIndex(w, {0});
    w.Entry("KINGDOM_BUILDING_ITEM_CFG").Int(20);
    w.Entry("KINGDOM_BUILDING_ITEM_CFG_REF_HAVE").Int(0).Int(1);
    w.Entry("KINGDOM_BUILDING_ITEM_CFG_LIST_END");

    w.Entry("KINGDOM_PEOPLE_SKILL_FUNC_LIST_BEG").Int(1);
    // Stored as one byte: 0x1FF becomes 0xFF.
    w.Entry("KINGDOM_PEOPLE_SKILL_FUNC").Int(0x1FF);
    w.Entry("KINGDOM_PEOPLE_SKILL_FUNC_LIST_END");
    w.Entry("KINGDOM_PEOPLE_SKILL_TYPE_LIST_BEG").Int(1);
    w.Entry("KINGDOM_PEOPLE_SKILL_TYPE").Int(3);
    w.Entry("KINGDOM_PEOPLE_SKILL_TYPE_LIST_END");
    w.Entry("KINGDOM_PEOPLE_SKILL_BUILDING_LIST_BEG").Int(3);
    // The three candidates are tried in this order by the link pass. The first names an unknown
    // building, the second exists but carries 1 instead of 2 as its second value, and so the
    // third, building 20, gets the skill.
    w.Entry("KINGDOM_PEOPLE_SKILL_BUILDING").Int(99).Int(2);  // no such building
    w.Entry("KINGDOM_PEOPLE_SKILL_BUILDING").Int(10).Int(1);  // not a building
    w.Entry("KINGDOM_PEOPLE_SKILL_BUILDING").Int(20).Int(2);
    w.Entry("KINGDOM_PEOPLE_SKILL_BUILDING_LIST_END");
    w.Entry("KINGDOM_PEOPLE_SKILL_CFG_LIST_BEG").Int(1).Int(1);
    SortIndex(w, {0});
    // Two values; the third hash is absent and reads as 0.
    w.Entry("KINGDOM_PEOPLE_SKILL_CFG").Int(900).Int(901);
    w.Entry("KINGDOM_PEOPLE_SKILL_CFG_REF_FUNC").Int(0).Int(1);
    w.Entry("KINGDOM_PEOPLE_SKILL_CFG_REF_TYPE").Int(0).Int(1);
    w.Entry("KINGDOM_PEOPLE_SKILL_CFG_REF_BUILDING").Int(0).Int(3);
    w.Entry("KINGDOM_PEOPLE_SKILL_CFG_LIST_END");
    ASSERT_TRUE(Load(w));
    ASSERT_TRUE(table.IsLoaded());

    const KingdomBuildingRankUp* rankUps = table.m_buildingRankUps.Data();
    ASSERT_EQ(table.m_buildingRankUps.GetCount(), 3u);
    for (const ConditionBuffer* c : rankUps[0].conditions) EXPECT_EQ(c, nullptr);
    EXPECT_EQ(rankUps[1].hashes[3], 8u);
    EXPECT_TRUE(EvaluateCondition(rankUps[1].conditions[0]));
    EXPECT_EQ(rankUps[1].conditions[1], nullptr);  // an empty text holds

    const KingdomBuildingRecord* b20 = table.FindBuilding(20);
    // The records keep their file order, so building 20 is still first although 10 sorts before
    // it; the index block alone provides the order for the search.
    ASSERT_EQ(b20, &table.m_buildings.Data()[0]);
    EXPECT_EQ(b20->secondHash, 21u);
    EXPECT_EQ(b20->value3, 3);  // low 8 bits
    EXPECT_EQ(b20->kind, 4);
    EXPECT_EQ(b20->castleLevel, 5);
    EXPECT_EQ(b20->values[0], -1);
    EXPECT_EQ(b20->values[7], -8);
    EXPECT_EQ(b20->hashes[3], 34u);
    EXPECT_EQ(b20->flag18, 0);  // 2 is not 1
    EXPECT_EQ(b20->flag19, 1);
    EXPECT_EQ(b20->rankUps[0], &rankUps[0]);
    EXPECT_EQ(b20->rankUps[1], &rankUps[1]);
    const KingdomBuildingRecord* b10 = table.FindBuildingRecord(10);
    ASSERT_NE(b10, nullptr);
    EXPECT_EQ(b10->hashes[0], 41u);
    EXPECT_EQ(b10->hashes[1], 0u);
    // The start of the run is kept even though no pointer was made from it.
    EXPECT_EQ(b10->rankUpFirst, 2);
    EXPECT_EQ(b10->rankUps[0], nullptr);
    EXPECT_EQ(table.FindBuilding(0), nullptr);
    // 15 lies between the two ids present, so the search must compare for equality and not settle
    // for a neighbour.
    EXPECT_EQ(table.FindBuilding(15), nullptr);

    const KingdomAbilityRecord* a100 = table.FindAbility(100);
    ASSERT_NE(a100, nullptr);
    EXPECT_EQ(a100->value10, 41);  // nine values: value 4 + 1
    EXPECT_EQ(a100->value11, 0u);
    EXPECT_EQ(a100->value9, 9);
    EXPECT_EQ(a100->condition, nullptr);
    // The run starts at description 1 and asks for two, but the list ends there; the second
    // pointer stays null.
    EXPECT_EQ(a100->descs[0], &table.m_abilityDescs.Data()[1]);
    EXPECT_EQ(a100->descs[1], nullptr);
    EXPECT_TRUE(EvaluateCondition(a100->descs[0]->condition));
    const KingdomAbilityRecord* a200 = table.FindAbility(200);
    ASSERT_NE(a200, nullptr);
    EXPECT_EQ(a200->value10, 77);
    EXPECT_EQ(a200->value11, 78u);
    EXPECT_NE(a200->condition, nullptr);
    EXPECT_EQ(a200->value13, 79u);

    // The link pass: building 10 offers both abilities; building 20 has the item run.
    EXPECT_EQ(a100->building, b10);
    EXPECT_EQ(a200->building, b10);
    EXPECT_EQ(b10->abilityCfg, table.FindBuildingAbilityCfg(10));
    // No ability run was written for building 20, so its pointer stays null, just as an item run
    // exists for it and not for building 10.
    EXPECT_EQ(b20->abilityCfg, nullptr);
    ASSERT_NE(b20->itemCfg, nullptr);
    // The item run holds a position, not a pointer; it is resolved through the list of items.
    const KingdomBuildingItemHave& item = table.m_buildingItemHaves.Data()[b20->itemCfg->first];
    EXPECT_EQ(item.itemId, 500u);
    EXPECT_EQ(item.minLevel, 3);
    EXPECT_EQ(item.weight, 7);
    EXPECT_NE(item.condition, nullptr);
    const KingdomPeopleSkillRecord* skill = table.FindPeopleSkill(900);
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->hash2, 901u);
    EXPECT_EQ(skill->hash3, 0u);
    // The run keeps its full count of 3, although two of its candidates were rejected by the link
    // pass.
    EXPECT_EQ(skill->buildingCount, 3);
    EXPECT_EQ(table.m_peopleSkillFuncs.Data()[0], 0xFF);
    EXPECT_EQ(table.m_peopleSkillTypes.Data()[0], 3);
    EXPECT_EQ(b20->peopleSkillId, 900u);  // the first existing building of kind 2
    EXPECT_EQ(b10->peopleSkillId, 0u);

    table.Release();
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.FindBuilding(20), nullptr);
    // This has to come after Release: the table object is still alive, and its blocks would be
    // counted otherwise.
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

TEST_F(KingdomModeFileTest, PositionsPresetsBoxesAndRewards) {
    const std::string holds = test::ConditionTextPushing(1);
    cfgw::Writer w;
    w.Entry("KINGDOM_CAMERA_INFO_CFG_LIST_BEG").Int(1).Int(1);
    SortIndex(w, {0});
    {
        auto& e = w.Entry("KINGDOM_CAMERA_INFO_CFG").Int(3);
        // Value v is half of v, so each field shows which position it was read from: 3.5 is the
        // eighth number and 4.5 the last.
        for (int v = 0; v < 10; ++v) e.Float(0.5f * static_cast<float>(v));
    }
    w.Entry("KINGDOM_CAMERA_INFO_CFG_LIST_END");
    w.Entry("KINGDOM_ICON_POS_PRESET_POS_LIST_BEG").Int(5);
    // The first value keeps its low 8 bits, so 0x103 becomes 3, equal to the position in the list;
    // the x coordinate repeats that number.
    for (int i = 0; i < 5; ++i) w.Entry("KINGDOM_ICON_POS_PRESET_POS").Int(0x100 + i).Float(1.0f * i).Float(2).Float(3);
    w.Entry("KINGDOM_ICON_POS_PRESET_POS_LIST_END");
    w.Entry("KINGDOM_ICON_POS_PRESET_CFG_LIST_BEG").Int(3).Int(1);
    SortIndex(w, {0, 1, 2});
    w.Entry("KINGDOM_ICON_POS_PRESET_CFG").Int(1);
    // Covers positions 3 and 4, the last two of five, so the run fits exactly.
    w.Entry("KINGDOM_ICON_POS_PRESET_CFG_REF_POS").Int(3).Int(2);
    w.Entry("KINGDOM_ICON_POS_PRESET_CFG").Int(2);
    w.Entry("KINGDOM_ICON_POS_PRESET_CFG_REF_POS").Int(9).Int(1);  // outside
    w.Entry("KINGDOM_ICON_POS_PRESET_CFG").Int(4);
    // As a signed 16-bit number 0x8000 is -32768, so the start of 1 is not used although it is
    // valid.
    w.Entry("KINGDOM_ICON_POS_PRESET_CFG_REF_POS").Int(1).Int(0x8000);  // negative count: none
    w.Entry("KINGDOM_ICON_POS_PRESET_CFG_LIST_END");
    w.Entry("KINGDOM_BUILDING_JUMP_POS_CFG_LIST_BEG").Int(1);  // no value 2: no index block
    w.Entry("KINGDOM_BUILDING_JUMP_POS_CFG").Int(20).Float(1).Float(2).Float(3).Float(90);
    w.Entry("KINGDOM_BUILDING_JUMP_POS_CFG_LIST_END");
    w.Entry("KINGDOM_BUILDING_SAFE_POS_CFG_LIST_BEG").Int(1).Int(1);
    SortIndex(w, {0});
    w.Entry("KINGDOM_BUILDING_SAFE_POS_CFG").Int(20).Float(4).Float(5).Float(6).Float(180);
    w.Entry("KINGDOM_BUILDING_SAFE_POS_CFG_LIST_END");
    w.Entry("KINGDOM_AVILITY_RECIPE_DATA_LIST_BEG").Int(2);
    w.Entry("KINGDOM_AVILITY_RECIPE_DATA").Int(61);
    w.Entry("KINGDOM_AVILITY_RECIPE_DATA").Int(62);
    w.Entry("KINGDOM_AVILITY_RECIPE_DATA_LIST_END");
    w.Entry("KINGDOM_AVILITY_RECIPE_CFG_LIST_BEG").Int(1).Int(1);
    SortIndex(w, {0});
    // The second value keeps its low 8 bits: 0x305 becomes 5.
    w.Entry("KINGDOM_AVILITY_RECIPE_CFG").Int(60).Int(0x305);
    w.Entry("KINGDOM_AVILITY_RECIPE_CFG_REF_DATA").Int(0).Int(2);
    w.Entry("KINGDOM_AVILITY_RECIPE_CFG_LIST_END");
    w.Entry("KINGDOM_TEXT_PRESET_CFG_LIST_BEG").Int(1).Int(1);
    SortIndex(w, {0});
    w.Entry("KINGDOM_TEXT_PRESET_CFG").Int(80).Int(81).Int(-1).Int(-2).Int(-3).Int(86).Int(87);
    w.Entry("KINGDOM_TEXT_PRESET_CFG_LIST_END");
    w.Entry("KINGDOM_SEL_EFFECT_CFG_LIST_BEG").Int(2).Int(1);
    SortIndex(w, {1, 0});
    // The angle is written in degrees and stored in radians, 180 becoming about 3.14159. A scale
    // of 0 is replaced by 1; the -0.5 of the next effect is kept.
    w.Entry("KINGDOM_SEL_EFFECT_CFG").Int(92).Int(0).Int(0).Float(180).Float(0);
    w.Entry("KINGDOM_SEL_EFFECT_CFG").Int(91).Int(0).Int(0).Float(0).Float(-0.5f);
    w.Entry("KINGDOM_SEL_EFFECT_CFG_LIST_END");
    w.Entry("KINGDOM_KG_BOX_DESC_LIST_BEG").Int(3);
    w.Entry("KINGDOM_KG_BOX_DESC").Int(1);
    w.Entry("KINGDOM_KG_BOX_DESC").Int(2).Str(holds);
    w.Entry("KINGDOM_KG_BOX_DESC").Int(3);
    w.Entry("KINGDOM_KG_BOX_DESC_LIST_END");
    // Opened without a second value: this list has no index block and is sorted itself when it
    // closes.
    w.Entry("KINGDOM_KG_BOX_CFG_LIST_BEG").Int(2);
    w.Entry("KINGDOM_KG_BOX_CFG").Int(5).Int(50).Int(500);
    // Box 5 takes description 0 and box 2 takes descriptions 1 and 2. Sorting swaps the two boxes,
    // so the links are right only if each run moves with its box.
    w.Entry("KINGDOM_KG_BOX_CFG_REF_DESC").Int(0).Int(1);
    w.Entry("KINGDOM_KG_BOX_CFG").Int(2).Int(20).Int(200);
    w.Entry("KINGDOM_KG_BOX_CFG_REF_DESC").Int(1).Int(2);
    w.Entry("KINGDOM_KG_BOX_CFG_LIST_END");
    w.Entry("KINGDOM_DIRECTION_CHARA_POS_CFG_LIST_BEG").Int(1).Int(1);
    SortIndex(w, {0});
    w.Entry("KINGDOM_DIRECTION_CHARA_POS_CFG").Int(77).Float(7).Float(8).Float(9).Float(10);
    w.Entry("KINGDOM_DIRECTION_CHARA_POS_CFG_LIST_END");
    w.Entry("KINGDOM_GET_GOLD_CFG_LIST_BEG").Int(2);
    w.Entry("KINGDOM_GET_GOLD_CFG").Int(1000).Int(11).Int(77).Int(12);  // A, F, B only
    // All eight values are given, so the last hash and the rate are filled as well; the third
    // value, 0, names no direction.
    w.Entry("KINGDOM_GET_GOLD_CFG").Int(2000).Int(21).Int(0).Int(22).Int(23).Int(24).Int(25).Float(1.5f);
    w.Entry("KINGDOM_GET_GOLD_CFG_LIST_END");
    w.Entry("KINGDOM_CHARA_RANKUP_CFG_LIST_BEG").Int(1).Int(1);
    SortIndex(w, {0});
    // After the id come the same three values as in the short gold reward, with 77 again naming
    // the direction position.
    w.Entry("KINGDOM_CHARA_RANKUP_CFG").Int(300).Int(1).Int(77).Int(2);
    w.Entry("KINGDOM_CHARA_RANKUP_CFG_LIST_END");
    w.Entry("KINGDOM_NPC_EVENT_FLAG_CFG_LIST_BEG").Int(1);
    w.Entry("KINGDOM_NPC_EVENT_FLAG_CFG").Str("kg_flag");
    w.Entry("KINGDOM_NPC_EVENT_FLAG_CFG_LIST_END");
    ASSERT_TRUE(Load(w));

    const KingdomCameraRecord* camera = table.FindCamera(3);
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->distance, 0.0f);
    EXPECT_FLOAT_EQ(camera->yawHalfRange, 3.5f);
    EXPECT_FLOAT_EQ(camera->panSpeed[1], 4.5f);
    const KingdomIconPreset* preset = table.FindIconPreset(1);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->firstPos, &table.m_iconPositions.Data()[3]);
    EXPECT_EQ(preset->firstPos->value, 3);
    EXPECT_FLOAT_EQ(preset->firstPos->position[0], 3.0f);
    // The preset itself is found; only its pointer is null, so a caller has to check both.
    EXPECT_EQ(table.FindIconPreset(2)->firstPos, nullptr);
    EXPECT_EQ(table.FindIconPreset(4)->firstPos, nullptr);
    EXPECT_EQ(table.m_jumpPositions.GetCount(), 1u);
    // The record was read, as the count above shows, but a lookup by id goes through the index
    // block and finds nothing without it.
    EXPECT_EQ(table.FindBuildingJumpPos(20), nullptr);  // no index block
    const KingdomPosRecord* safe = table.FindBuildingSafePos(20);
    ASSERT_NE(safe, nullptr);
    // This angle stays in degrees, unlike the angle of a selection effect below.
    EXPECT_FLOAT_EQ(safe->values[3], 180.0f);  // stored as read
    const KingdomRecipeRecord* recipe = table.FindRecipe(60);
    ASSERT_NE(recipe, nullptr);
    EXPECT_EQ(recipe->value, 5);
    EXPECT_EQ(recipe->count, 2);
    // The run starts at 0, so its second element is entry 1 of the data list.
    EXPECT_EQ(table.m_recipeData.Data()[recipe->first + 1], 62u);
    const KingdomTextPreset* text = table.FindTextPreset(80);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->values[2], -3);
    EXPECT_EQ(text->hash7, 87u);
    const KingdomSelEffect* effect92 = table.FindSelEffect(92);
    ASSERT_NE(effect92, nullptr);
    EXPECT_FLOAT_EQ(effect92->angle, 180.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(effect92->scale, 1.0f);
    EXPECT_FLOAT_EQ(table.FindSelEffect(91)->scale, -0.5f);

    // Boxes 5, 2: after the close box 2 comes first and keeps its own descriptions.
    ASSERT_EQ(table.m_boxes.GetCount(), 2u);
    const KingdomBoxRecord& first = table.m_boxes.Data()[0];
    // The smaller id has moved to the front, and its pointers still lead to descriptions 1 and 2,
    // not to the description of the box that stood there before.
    EXPECT_EQ(first.values[0], 2);
    EXPECT_EQ(first.descs[0], &table.m_boxDescs.Data()[1]);
    EXPECT_EQ(first.descs[1], &table.m_boxDescs.Data()[2]);
    EXPECT_EQ(table.m_boxes.Data()[1].descs[0], &table.m_boxDescs.Data()[0]);
    EXPECT_EQ(table.m_boxes.Data()[1].descs[1], nullptr);
    // The search works on the sorted list itself and finds box 5 at its new place.
    EXPECT_EQ(table.FindBox(5), &table.m_boxes.Data()[1]);

    // Rewards: four values fill A, F and B; the link pass copies the direction position of F.
    const KingdomRewardBlock& gold = table.m_goldRewards.Data()[0].reward;
    EXPECT_EQ(gold.a, 11u);
    EXPECT_EQ(gold.f, 77u);
    EXPECT_EQ(gold.b, 12u);
    EXPECT_EQ(gold.c, 0u);
    EXPECT_EQ(gold.e, 0u);
    EXPECT_EQ(gold.rate, 0.0f);
    // These four numbers were never written in the reward; they come from direction position 77,
    // which the third value names.
    EXPECT_FLOAT_EQ(gold.direction[0], 7.0f);
    EXPECT_FLOAT_EQ(gold.direction[3], 10.0f);
    const KingdomRewardBlock& gold2 = table.m_goldRewards.Data()[1].reward;
    EXPECT_EQ(gold2.e, 25u);
    EXPECT_FLOAT_EQ(gold2.rate, 1.5f);
    EXPECT_EQ(gold2.direction[0], 0.0f);  // direction id 0: nothing copied
    const KingdomCharaRankUp* rankUp = table.FindCharaRankUp(300);
    ASSERT_NE(rankUp, nullptr);
    // The link pass treats rank-up rewards like gold rewards: the same direction position is
    // copied here.
    EXPECT_FLOAT_EQ(rankUp->reward.direction[2], 9.0f);
    EXPECT_EQ(table.FindDirectionCharaPos(77)->id, 77u);
    ASSERT_EQ(table.m_npcEventFlags.GetCount(), 1u);
    EXPECT_NE(table.m_npcEventFlags.Data()[0], 0u);
}

// One file gathers the narrow cases; it is read in binary form, refused while the table is loaded,
// read in text form, and last read cut in half.
TEST_F(KingdomModeFileTest, NarrowCountsAndRefusedFiles) {
    cfgw::Writer w;
    w.Entry("KINGDOM_NPC_EVENT_FLAG_CFG_LIST_BEG").Int(65537);  // 16 bits: 1
    // The count of 65537 leaves one place, which this record takes.
    w.Entry("KINGDOM_NPC_EVENT_FLAG_CFG").Int(1);
    w.Entry("KINGDOM_NPC_EVENT_FLAG_CFG").Int(2);  // past the count
    // A refused opening must not drop the list that is already there: the count of 1 and the value
    // 1 are checked after the load.
    w.Entry("KINGDOM_NPC_EVENT_FLAG_CFG_LIST_BEG").Int(0);  // refused: the list is kept
    w.Entry("KINGDOM_KG_BOX_CFG_LIST_END");  // an empty list sorts nothing
    // An index block is asked for, but no position entries follow.
    w.Entry("KINGDOM_BUILDING_INFO_CFG_LIST_BEG").Int(1).Int(1);  // positions never given
    w.Entry("KINGDOM_BUILDING_INFO_CFG").Int(5);
    ASSERT_TRUE(Load(w));
    // Still one flag: neither the record past the count nor the second opening changed the list.
    ASSERT_EQ(table.m_npcEventFlags.GetCount(), 1u);
    EXPECT_EQ(table.m_npcEventFlags.Data()[0], 1u);
    // An unfilled index names position 0 for every place: the one record is still found.
    EXPECT_NE(table.FindBuilding(5), nullptr);
    // The callback refuses a table that still holds data; it has to be released before it can be
    // loaded again. The image has been rebuilt by then, at full length.
    EXPECT_FALSE(Load(w));  // loaded already
    table.Release();

    // The text form reads the same records; a truncated file is walked as far as it goes
    // without harm.
    const std::string text = w.BuildText().value_or("");
    // The same callback takes both forms, and the text is written from the same entries as the
    // binary image.
    EXPECT_TRUE(GDSKingdomModeConfig::GetLoadCallback()(
        kKingdomModeArea, &table, const_cast<char*>(text.data()), static_cast<uint32_t>(text.size())));
    EXPECT_NE(table.FindBuilding(5), nullptr);
    table.Release();
    cfgw::Knobs knobs;
    // The image still holds the full binary file here, so half of its size cuts the new one in the
    // middle.
    knobs.truncateAt = image.size() / 2;
    image = w.Build(knobs);
    // The result is left open, since a cut file may be read in part; what is checked is that
    // Release gives back every block taken on the way.
    GDSKingdomModeConfig::GetLoadCallback()(kKingdomModeArea, &table, image.data(),
                                            static_cast<uint32_t>(image.size()));
    table.Release();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

}  // namespace
}  // namespace vesk

// The one-place object file read back: every list's records in their fields, effects attached to
// their owners while reading, the early stops of function points, boxes and the other records,
// openings that refuse empty counts, the three closings that refuse lists without records, the
// paired group and minimap entries, lookups and the release; corrupt files leave nothing behind.
#include "game/data/maps/oneplace_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/events/event_condition.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

constexpr uint8_t kTableArea = 8;

class OneplaceConfigTest : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return GDSOneplaceConfig::GetLoadCallback()(kTableArea, &table, image.data(),
                                                    static_cast<uint32_t>(image.size()));
    }
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kTableArea}};
    GDSOneplaceConfig table;
    std::vector<uint8_t> image;
};

TEST_F(OneplaceConfigTest, EveryListReadsBackIntoItsRecords) {
    cfgw::Writer w;
    w.Entry("OP_FUNC_LIST_BEG").Int(2);
    w.Entry("OP_FUNC")
        .Str("fp_b")
        .Hash("name_b")
        .Str(test::ConditionTextPushing(0))
        .Int(1)
        .Int(0x1FF)
        .Str("fp_b")
        .Int(0)
        .Int(0x305)
        .Int(2)
        .Float(1.5f)
        .Float(-2.0f)
        .Float(3.25f)
        .Float(9.5f);
    w.Entry("OP_FUNC").Int(5).Int(6);
    w.Entry("OP_FUNC_LIST_END");
    w.Entry("OP_TBOX_LIST_BEG").Int(1);
    w.Entry("OP_TBOX").Int(40).Int(41).Str("").Int(0x107).Hash("box").Int(5).Int(3);
    w.Entry("OP_TBOX_LIST_END");
    w.Entry("OP_MONU_LIST_BEG").Int(1);
    w.Entry("OP_MONU").Int(50).Int(51).Str(test::ConditionTextPushing(1));
    w.Entry("OP_MONU_LIST_END");
    w.Entry("OP_FUNYA_JIZO_LIST_BEG").Int(1);
    w.Entry("OP_FUNYA_JIZO").Int(60).Int(61).Int(62).Int(63).Int(64).Int(0x165).Int(66).Str("");
    w.Entry("OP_FUNYA_JIZO_LIST_END");
    w.Entry("OP_POP_UP_LIST_BEG").Int(1);
    w.Entry("OP_POP_UP").Int(70).Int(71).Int(72).Str("").Int(75).Int(0x10076);
    w.Entry("OP_POP_UP_LIST_END");
    w.Entry("GROUP_POINT_LIST_BEG").Int(2);
    w.Entry("GROUP_POINT").Int(9);
    w.Entry("GROUP_POINT").Int(3);
    w.Entry("GROUP_POINT_LIST_END");
    w.Entry("FUNYA_GIMMIC_CFG_LIST_BEG").Int(1);
    w.Entry("FUNYA_GIMMIC_CFG").Int(80).Int(81).Int(0x182).Int(-1).Int(-2).Int(-3).Int(87).Int(88);
    w.Entry("FUNYA_GIMMIC_CFG_LIST_END");
    w.Entry("FUNYA_TUNNEL_CFG_LIST_BEG").Int(2);
    w.Entry("FUNYA_TUNNEL_CFG").Int(91).Int(92).Str("").Int(94).Int(0x10095).Int(0x196);
    w.Entry("FUNYA_TUNNEL_CFG").Int(90).Int(1).Str("").Int(2);
    w.Entry("FUNYA_TUNNEL_CFG_LIST_END");
    w.Entry("OP_HITABLE_LIST_BEG").Int(1);
    w.Entry("OP_HITABLE").Int(100).Int(101).Str("").Int(104).Int(105);
    w.Entry("OP_HITABLE_LIST_END");
    w.Entry("COLLISION_COL_LIST_BEG").Int(2);
    w.Entry("COLLISION_COL").Int(5).Int(111).Str("").Str("mesh_a");
    w.Entry("COLLISION_COL").Int(120).Int(121).Str("");
    w.Entry("COLLISION_COL_LIST_END");
    w.Entry("GROUP_INFO_LIST_BEG").Int(2);
    w.Entry("GROUP_INFO").Int(31);
    w.Entry("GROUP_INFO_REF_POINT").Int(1).Int(1);
    w.Entry("GROUP_INFO").Int(30);
    w.Entry("GROUP_INFO_REF_POINT").Int(0).Int(2);
    w.Entry("GROUP_INFO_LIST_END");
    w.Entry("OP_EFFECT_CFG_LIST_BEG").Int(4);
    w.Entry("OP_EFFECT_CFG").Int(5).Hash("eff_first").Str("");  // function point 5 (also a collision id)
    w.Entry("OP_EFFECT_CFG").Int(120).Hash("eff_col").Str(test::ConditionTextPushing(0));
    w.Entry("OP_EFFECT_CFG").Int(5).Hash("eff_second").Str("");  // replaces the first
    w.Entry("OP_EFFECT_CFG").Int(777).Hash("eff_lost").Str("");  // no owner
    w.Entry("OP_EFFECT_CFG_LIST_END");
    w.Entry("OP_MINIMAP_DATA_LIST_BEG").Int(2);
    w.Entry("OP_MINIMAP_DATA")
        .Int(1)
        .Int(2)
        .Int(3)
        .Int(4)
        .Int(5)
        .Int(6)
        .Str("")
        .Int(-8)
        .Int(-9)
        .Float(0.5f)
        .Float(0.25f)
        .Int(12);
    w.Entry("OP_MINIMAP_DATA").Int(11).Int(12).Int(13).Int(14).Int(15).Int(16).Str("").Int(18);
    w.Entry("OP_MINIMAP_DATA_LIST_END");
    w.Entry("OP_MINIMAP_INFO_LIST_BEG").Int(2);
    w.Entry("OP_MINIMAP_INFO").Int(0);
    w.Entry("OP_MINIMAP_INFO_REF_DATA").Int(1).Int(5);  // runs past the data list
    w.Entry("OP_MINIMAP_INFO").Int(-7);
    w.Entry("OP_MINIMAP_INFO_REF_DATA").Int(0x10000).Int(0x10002);
    w.Entry("OP_MINIMAP_INFO_LIST_END");
    EXPECT_EQ(table.FindFuncPoint(5), nullptr);  // not loaded
    ASSERT_TRUE(Load(w));
    ASSERT_TRUE(table.IsLoaded());

    // Function points: sorted by id, the full record and the two-value one.
    const uint32_t fpB = varo::CalcNameHash("fp_b");
    ASSERT_EQ(table.m_funcs.GetCount(), 2u);
    EXPECT_TRUE(table.m_funcs.IsSorted());
    const OneplaceFuncRecord* full = table.FindFuncPoint(fpB);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->nameHash, varo::CalcNameHash("name_b"));
    EXPECT_EQ(full->reserved, 0u);
    ASSERT_NE(full->condition, nullptr);
    EXPECT_FALSE(EvaluateCondition(full->condition));
    EXPECT_EQ(full->flag4, 1);
    EXPECT_EQ(full->value5, 0xFF);
    EXPECT_EQ(full->flag7, 1);
    EXPECT_EQ(full->iconKind, 5);
    EXPECT_EQ(full->flag9, 1);
    EXPECT_EQ(full->position[0], 1.5f);
    EXPECT_EQ(full->position[1], -2.0f);
    EXPECT_EQ(full->position[2], 3.25f);
    EXPECT_EQ(full->value13, 9.5f);
    EXPECT_EQ(full->effect, nullptr);
    const OneplaceFuncRecord* shortest = table.FindFuncPoint(5);
    ASSERT_NE(shortest, nullptr);
    EXPECT_EQ(shortest, table.m_funcs.Data());  // 5 sorts before the name hash
    EXPECT_EQ(shortest->nameHash, 6u);
    EXPECT_EQ(shortest->iconKind, 0);
    EXPECT_EQ(shortest->condition, nullptr);
    EXPECT_EQ(FindOneplaceRecord(table.m_funcs, 5, true), shortest);
    EXPECT_EQ(FindOneplaceRecord(table.m_funcs, 5, false), shortest);
    EXPECT_EQ(table.FindFuncPoint(0), nullptr);

    // Effects: the function point wins over the collision record of the same id, a later effect
    // replaces an earlier one, and an owner found nowhere leaves the effect in the list only.
    ASSERT_EQ(table.m_effects.GetCount(), 4u);
    const OneplaceEffectRecord* effects = table.m_effects.Data();
    EXPECT_EQ(shortest->effect, &effects[2]);
    EXPECT_EQ(effects[2].effectNameHash, varo::CalcNameHash("eff_second"));
    EXPECT_EQ(table.FindCollision(5)->effect, nullptr);
    EXPECT_EQ(table.FindCollision(120)->effect, &effects[1]);
    EXPECT_FALSE(EvaluateCondition(effects[1].condition));
    EXPECT_EQ(effects[3].effectNameHash, varo::CalcNameHash("eff_lost"));
    ASSERT_NE(table.FindCollision(5)->text, nullptr);
    EXPECT_STREQ(table.FindCollision(5)->text, "mesh_a");
    EXPECT_EQ(table.FindCollision(120)->text, nullptr);

    const OneplaceBoxRecord* box = table.FindTreasureBox(40);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->nameHash, 41u);
    EXPECT_EQ(box->condition, nullptr);
    EXPECT_EQ(box->value4, 7);
    EXPECT_EQ(box->value5, varo::CalcNameHash("box"));
    EXPECT_EQ(box->value6, 4);
    EXPECT_EQ(box->flag7, 1);
    ASSERT_NE(table.FindMonument(50), nullptr);
    EXPECT_TRUE(EvaluateCondition(table.FindMonument(50)->condition));
    const OneplaceFunyaJizoRecord* jizo = table.FindFunyaJizo(60);
    ASSERT_NE(jizo, nullptr);
    EXPECT_EQ(jizo->values[0], 62u);
    EXPECT_EQ(jizo->values[2], 64u);
    EXPECT_EQ(jizo->value6, 0x65);
    EXPECT_EQ(jizo->value7, 66u);
    const OneplacePopUpRecord* popUp = table.FindPopUp(70);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->viewGroupId, 72u);
    EXPECT_EQ(popUp->popUpId, 75u);
    EXPECT_EQ(popUp->cone, 0x76);
    const OneplaceFunyaGimmickRecord* gimmick = table.FindFunyaGimmick(80);
    ASSERT_NE(gimmick, nullptr);
    EXPECT_EQ(gimmick->value3, 0x82);
    EXPECT_EQ(gimmick->values[0], -1);
    EXPECT_EQ(gimmick->values[2], -3);
    EXPECT_EQ(gimmick->value7, 87u);
    EXPECT_EQ(gimmick->value8, 88u);
    // Tunnels are keyed by their first value, stored after the condition.
    EXPECT_EQ(table.m_funyaTunnels.Data()->id, 90u);
    const OneplaceFunyaTunnelRecord* tunnel = table.FindFunyaTunnel(91);
    ASSERT_NE(tunnel, nullptr);
    EXPECT_EQ(tunnel->unused, 0u);
    EXPECT_EQ(tunnel->value4, 94u);
    EXPECT_EQ(tunnel->value5, 0x95);
    EXPECT_EQ(tunnel->value6, 0x96);
    EXPECT_EQ(table.FindFunyaTunnel(90)->value5, 0);
    const OneplaceHitableRecord* hitable = table.FindHitable(100);
    ASSERT_NE(hitable, nullptr);
    EXPECT_EQ(hitable->value4, 104u);
    EXPECT_EQ(hitable->value5, 105u);

    // Groups: points in file order, infos sorted by id.
    ASSERT_EQ(table.m_groupPoints.GetCount(), 2u);
    EXPECT_EQ(table.m_groupPoints.Data()[0].id, 9u);
    EXPECT_EQ(table.m_groupInfos.Data()[0].id, 30u);
    const LayoutGroupInfo* group = table.FindLayoutDataRecord(31);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->first, 1u);
    EXPECT_EQ(group->count, 1u);

    // Minimap: data in file order with the optional group, infos sorted by id, runs bounded.
    ASSERT_EQ(table.m_minimapData.GetCount(), 2u);
    const OneplaceMinimapDataRecord& data0 = table.m_minimapData.Data()[0];
    EXPECT_EQ(data0.iconType, 1u);
    EXPECT_EQ(data0.layoutPoint, 2u);
    EXPECT_EQ(data0.textId, 3u);
    EXPECT_EQ(data0.kind, 4u);
    EXPECT_EQ(data0.labelMinZoom, 5u);
    EXPECT_EQ(data0.iconMinZoom, 6u);
    EXPECT_EQ(data0.labelExactZoom, -8);
    EXPECT_EQ(data0.reserved1, -9);
    EXPECT_EQ(data0.labelOffsetX, 0.5f);
    EXPECT_EQ(data0.labelOffsetY, 0.25f);
    EXPECT_EQ(data0.reserved2, 12);
    const OneplaceMinimapDataRecord& data1 = table.m_minimapData.Data()[1];
    EXPECT_EQ(data1.labelExactZoom, 18);
    EXPECT_EQ(data1.reserved1, 0);
    EXPECT_EQ(data1.reserved2, 0);
    const OneplaceMinimapInfoRecord* info = table.FindMinimapInfo(0);  // 0 is a key here
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->first, 1);
    EXPECT_EQ(info->count, 5);
    uint32_t count = 99;
    EXPECT_EQ(table.GetMinimapData(info, &count), &data1);
    EXPECT_EQ(count, 1u);
    const OneplaceMinimapInfoRecord* wrapped = table.FindMinimapInfo(static_cast<uint32_t>(-7));
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->first, 0);
    EXPECT_EQ(wrapped->count, 2);
    EXPECT_EQ(table.GetMinimapData(wrapped, &count), &data0);
    EXPECT_EQ(count, 2u);

    // Loaded once; the release frees every block and the lookups answer null.
    EXPECT_FALSE(Load(w));
    table.Release();
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.FindFuncPoint(5), nullptr);
    EXPECT_EQ(table.FindMinimapInfo(0), nullptr);
    EXPECT_EQ(table.m_effects.GetCount(), 0u);
    EXPECT_EQ(table.m_pStringTable, nullptr);
}

TEST_F(OneplaceConfigTest, RecordsStopWhereTheirEntriesEnd) {
    const std::string idText = "fp";
    const uint32_t id = varo::CalcNameHash(idText.c_str());
    cfgw::Writer w;
    w.Entry("OP_FUNC_LIST_BEG").Int(5);
    // Seven values whose sixth names the id: the default icon, nothing further.
    w.Entry("OP_FUNC").Str(idText).Int(1).Str("").Int(2).Int(3).Str(idText).Int(4);
    // The sixth value names another id: the record keeps values 1 to 5 and no default icon.
    w.Entry("OP_FUNC").Int(7).Int(1).Str("").Int(1).Int(3).Str("other").Int(0).Int(9).Int(1);
    // Five values: the name check and value 7 are skipped, the icon's turn still comes.
    w.Entry("OP_FUNC").Int(8).Int(1).Str("").Int(0).Int(3);
    // An empty name counts as 0, which names id 0 only.
    w.Entry("OP_FUNC").Int(0).Int(1).Str("").Int(0).Int(3).Str("").Int(0);
    w.Entry("OP_FUNC").Int(9).Int(1).Str("").Int(0).Int(3).Str("").Int(0);
    w.Entry("OP_FUNC_LIST_END");
    w.Entry("OP_TBOX_LIST_BEG").Int(4);
    w.Entry("OP_TBOX").Int(1).Int(0).Str("").Int(0).Int(0).Int(1);
    w.Entry("OP_TBOX").Int(2).Int(0).Str("").Int(0).Int(0).Int(0).Int(-1);
    w.Entry("OP_TBOX").Int(3).Int(0).Str("").Int(0).Int(0).Int(5);
    w.Entry("OP_TBOX").Int(4).Int(0).Str("").Int(3);  // stops after value 4
    w.Entry("OP_TBOX_LIST_END");
    w.Entry("OP_POP_UP_LIST_BEG").Int(1);
    w.Entry("OP_POP_UP").Int(1).Int(2).Int(3).Str("").Int(5);  // no value 6
    w.Entry("OP_POP_UP_LIST_END");
    w.Entry("COLLISION_COL_LIST_BEG").Int(1);
    w.Entry("COLLISION_COL").Int(1).Int(2);  // stops after the name
    w.Entry("COLLISION_COL_LIST_END");
    ASSERT_TRUE(Load(w));

    const OneplaceFuncRecord* named = table.FindFuncPoint(id);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->value5, 3);
    EXPECT_EQ(named->flag7, 0);
    EXPECT_EQ(named->iconKind, GDSOneplaceConfig::kDefaultIconKind);
    EXPECT_EQ(named->flag9, 0);
    EXPECT_EQ(named->position[0], 0.0f);
    const OneplaceFuncRecord* other = table.FindFuncPoint(7);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->flag4, 1);
    EXPECT_EQ(other->value5, 3);
    EXPECT_EQ(other->flag7, 0);
    EXPECT_EQ(other->iconKind, 0);
    EXPECT_EQ(other->flag9, 0);
    EXPECT_EQ(table.FindFuncPoint(8)->iconKind, GDSOneplaceConfig::kDefaultIconKind);
    EXPECT_EQ(FindOneplaceRecord(table.m_funcs, 0, true)->flag7, 1);
    EXPECT_EQ(table.FindFuncPoint(9)->flag7, 0);
    EXPECT_EQ(table.FindFuncPoint(9)->iconKind, 0);

    EXPECT_EQ(table.FindTreasureBox(1)->value6, 0);
    EXPECT_EQ(table.FindTreasureBox(2)->value6, 0);
    EXPECT_EQ(table.FindTreasureBox(2)->flag7, 0);
    EXPECT_EQ(table.FindTreasureBox(3)->value6, 4);
    EXPECT_EQ(table.FindTreasureBox(4)->value4, 3);
    EXPECT_EQ(table.FindTreasureBox(4)->value5, 0u);
    EXPECT_EQ(table.FindPopUp(1)->cone, 0);
    EXPECT_EQ(table.FindCollision(1)->nameHash, 2u);
}

TEST_F(OneplaceConfigTest, OpeningsAndClosingsRefuseWhatTheyMust) {
    cfgw::Writer w;
    w.Entry("OP_MONU_LIST_BEG").Int(1);
    w.Entry("OP_MONU").Int(3).Int(0);
    w.Entry("OP_MONU").Int(4).Int(0);  // past the count: refused
    w.Entry("OP_MONU_LIST_BEG").Int(0);  // refused: the list keeps its record
    w.Entry("OP_MONU").Int(5).Int(0);  // tested against the list as it was: the index reset to 0
    w.Entry("OP_MONU_LIST_END");
    // A tunnel list closed without records is refused and stays unsorted; a function-point list
    // in the same place is sorted (empty) and marked.
    w.Entry("FUNYA_TUNNEL_CFG_LIST_BEG").Int(2);
    w.Entry("FUNYA_TUNNEL_CFG_LIST_END");
    w.Entry("OP_HITABLE_LIST_BEG").Int(1);
    w.Entry("OP_HITABLE_LIST_END");
    w.Entry("OP_FUNC_LIST_BEG").Int(2);
    w.Entry("OP_FUNC_LIST_END");
    // A group info without its reference is not advanced past: the next info overwrites it; the
    // closing with no completed record is refused.
    w.Entry("GROUP_INFO_LIST_BEG").Int(1);
    w.Entry("GROUP_INFO").Int(8);
    w.Entry("GROUP_INFO_LIST_END");
    w.Entry("GROUP_INFO").Int(9);
    w.Entry("GROUP_INFO_REF_POINT").Int(0).Int(1);
    w.Entry("GROUP_INFO").Int(10);  // outside the list: refused, and so is its reference
    w.Entry("GROUP_INFO_REF_POINT").Int(0).Int(2);
    // A minimap info without its reference has no run.
    w.Entry("OP_MINIMAP_INFO_LIST_BEG").Int(1);
    w.Entry("OP_MINIMAP_INFO").Int(6);
    w.Entry("OP_MINIMAP_INFO_LIST_END");
    ASSERT_TRUE(Load(w));

    ASSERT_EQ(table.m_monuments.GetCount(), 1u);
    EXPECT_EQ(table.m_monuments.Data()->id, 5u);
    EXPECT_EQ(table.FindMonument(3), nullptr);
    EXPECT_FALSE(table.m_funyaTunnels.IsSorted());
    EXPECT_FALSE(table.m_hitables.IsSorted());
    EXPECT_TRUE(table.m_funcs.IsSorted());
    EXPECT_EQ(table.FindFunyaTunnel(0), nullptr);
    EXPECT_FALSE(table.m_groupInfos.IsSorted());
    EXPECT_EQ(table.m_groupInfos.Data()->id, 9u);
    EXPECT_EQ(table.m_groupInfos.Data()->count, 1u);
    const OneplaceMinimapInfoRecord* info = table.FindMinimapInfo(6);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->count, 0);
    uint32_t count = 7;
    EXPECT_EQ(table.GetMinimapData(info, &count), nullptr);
    EXPECT_EQ(count, 0u);
    table.Release();

    // An effect list opened again gives its block back: the attachments into it go with it.
    cfgw::Writer again;
    again.Entry("OP_FUNC_LIST_BEG").Int(2);
    again.Entry("OP_FUNC").Int(1).Int(0);
    again.Entry("OP_FUNC").Int(2).Int(0);
    again.Entry("OP_FUNC_LIST_END");
    again.Entry("OP_EFFECT_CFG_LIST_BEG").Int(2);
    again.Entry("OP_EFFECT_CFG").Int(1).Int(10).Str("");
    again.Entry("OP_EFFECT_CFG").Int(2).Int(20).Str("");
    again.Entry("OP_EFFECT_CFG_LIST_BEG").Int(0);  // refused: the list and its attachments stay
    again.Entry("OP_EFFECT_CFG_LIST_BEG").Int(1);
    again.Entry("OP_EFFECT_CFG").Int(2).Int(30).Str("");
    ASSERT_TRUE(Load(again));
    EXPECT_EQ(table.FindFuncPoint(1)->effect, nullptr);
    ASSERT_NE(table.FindFuncPoint(2)->effect, nullptr);
    EXPECT_EQ(table.FindFuncPoint(2)->effect->effectNameHash, 30u);
}

TEST_F(OneplaceConfigTest, CorruptFilesLeaveNothingBehind) {
    cfgw::Writer w;
    w.Entry("OP_FUNC_LIST_BEG").Int(1 << 30);  // more records than the file can hold
    w.Entry("OP_FUNC").Int(1).Int(2);
    w.Entry("OP_FUNC_LIST_END");
    w.Entry("OP_EFFECT_CFG_LIST_BEG").Int(-3);
    w.Entry("OP_EFFECT_CFG").Int(1).Int(2).Str("");
    w.Entry("COLLISION_COL_LIST_BEG").Int(2);
    w.Entry("COLLISION_COL").Int(1).Int(2).Str("bad condition text");
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(table.m_funcs.GetCount(), 0u);
    EXPECT_EQ(table.m_effects.GetCount(), 0u);
    const OneplaceCollisionRecord* collision = table.FindCollision(1);
    ASSERT_NE(collision, nullptr);
    ASSERT_NE(collision->condition, nullptr);  // present but undecodable: never holds
    EXPECT_FALSE(EvaluateCondition(collision->condition));
    table.Release();

    // A one-character condition text (decoded in place over its own terminator) shared with the
    // name of a later record, as the last string of the table: the name still reads inside the
    // string copy.
    cfgw::Writer shared;
    shared.Entry("OP_MONU_LIST_BEG").Int(2);
    shared.Entry("OP_MONU").Int(1).Int(2).Str("a");
    shared.Entry("OP_MONU").Int(2).Str("a").Str("");
    shared.Entry("OP_MONU_LIST_END");
    ASSERT_TRUE(Load(shared));
    ASSERT_NE(table.FindMonument(1), nullptr);
    EXPECT_FALSE(EvaluateCondition(table.FindMonument(1)->condition));
    EXPECT_NE(table.FindMonument(2), nullptr);
    table.Release();

    // The text form, a truncated image and a table-less load are refused without a block kept.
    const std::string text = w.BuildText().value_or("");
    EXPECT_FALSE(GDSOneplaceConfig::GetLoadCallback()(kTableArea, &table, const_cast<char*>(text.data()),
                                                      static_cast<uint32_t>(text.size())));
    EXPECT_FALSE(table.IsLoaded());
    for (size_t cut = 1; cut < image.size(); cut += 7) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        Load(w, knobs);
        table.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    EXPECT_FALSE(LoadOneplaceConfig(nullptr, kTableArea, image.data(), static_cast<uint32_t>(image.size())));
    alloc.SetFailing(true);
    EXPECT_FALSE(Load(w));  // the string table cannot be copied
    alloc.SetFailing(false);
    EXPECT_FALSE(table.IsLoaded());
}

}  // namespace
}  // namespace vesk

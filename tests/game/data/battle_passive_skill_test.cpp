// The passive skill file end to end: skills whose masks need all sixteen values, their data
// pairs, effect parameters whose short entries are filled again and whose picks stay inside
// the table of four, equipment frames and black lists pointing at runs of their data (a run
// outside its data points nowhere, one reaching past it is cut), the accumulated level lists,
// entries without values, and files cut short without harm.
#include "game/data/battle/battle_passive_skill.h"

#include <gtest/gtest.h>

#include "engine/foundation/bad_data.h"
#include "tests/support/table_file_fixture.h"

namespace vesk {
namespace {

using PassiveSkillFile = varo::test::TableFile<GDSBattlePassiveSkill>;

cfgw::EntryBuilder& Ints(cfgw::EntryBuilder& e, std::initializer_list<int32_t> values) {
    for (int32_t v : values) e.Int(v);
    return e;
}

cfgw::Writer BattlePassiveSkillFile() {
    cfgw::Writer w;
    w.Entry("BTL_PASSIVE_SKILL_INFO_LIST_BEG").Int(3);
    Ints(w.Entry("BTL_PASSIVE_SKILL_INFO"), {40, 2, 3, 4, 1, 0, 1, 0, 1, 10, 3, -1, 1, 0, 0, 1, 17});
    w.Entry("BTL_PASSIVE_SKILL_INFO_DATA_LIST_BEG").Int(2);
    w.Entry("BTL_PASSIVE_SKILL_INFO_DATA").Int(1).Int(2);
    w.Entry("BTL_PASSIVE_SKILL_INFO_DATA").Int(3).Int(4);
    w.Entry("BTL_PASSIVE_SKILL_INFO_DATA").Int(5).Int(6);  // past the count
    w.Entry("BTL_PASSIVE_SKILL_INFO_DATA_LIST_END");
    Ints(w.Entry("BTL_PASSIVE_SKILL_INFO"), {20, 0, 0, 0, 0, 0, 0, 0, 0, 10, 35, 3});  // twelve values
    w.Entry("BTL_PASSIVE_SKILL_INFO_DATA_LIST_BEG").Int(0);
    w.Entry("BTL_PASSIVE_SKILL_INFO_DATA").Int(7).Int(8);  // no data list
    w.Entry("BTL_PASSIVE_SKILL_INFO_DATA_LIST_END");
    w.Entry("BTL_PASSIVE_SKILL_INFO");  // no values: nothing stored
    Ints(w.Entry("BTL_PASSIVE_SKILL_INFO"), {30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 33, 0, 0, 0, 0, 0});  // no #17
    w.Entry("BTL_PASSIVE_SKILL_INFO_DATA_LIST_END");
    w.Entry("BTL_PASSIVE_SKILL_INFO_DATA_LIST_BEG").Int(1);  // no skill left under the cursor
    w.Entry("BTL_PASSIVE_SKILL_INFO_LIST_END");

    w.Entry("BTL_PASSIVE_EFFECT_PARAM_LIST_BEG").Int(2);
    // Fourteen values: filled, the cursor stays, the next entry fills the record again.
    Ints(w.Entry("BTL_PASSIVE_EFFECT_PARAM"), {1, 10, 20, 30, 40, 5, 2, 8, 9, 10, 11, -1, 13, 14});
    Ints(w.Entry("BTL_PASSIVE_EFFECT_PARAM"), {7, 10, 20, 30, 40, 6, 0, 8, 9, 10, 11, 3, 13, 14, 9});
    Ints(w.Entry("BTL_PASSIVE_EFFECT_PARAM"), {2, 1, 2, 3, 4, 0, -1, 0, 0, 0, 0, 0, 0, 0, 1});
    w.Entry("BTL_PASSIVE_EFFECT_PARAM_LIST_END");

    w.Entry("BTL_PASSIVE_EQUIP_FRAME_DATA_LIST_BEG").Int(3);
    w.Entry("BTL_PASSIVE_EQUIP_FRAME_DATA").Int(50).Int(0);
    w.Entry("BTL_PASSIVE_EQUIP_FRAME_DATA").Int(99);  // one value: the cursor stays
    w.Entry("BTL_PASSIVE_EQUIP_FRAME_DATA").Int(10).Int(100);
    w.Entry("BTL_PASSIVE_EQUIP_FRAME_DATA").Int(0).Int(0);
    w.Entry("BTL_PASSIVE_EQUIP_FRAME_DATA_LIST_END");
    w.Entry("BTL_PASSIVE_EQUIP_FRAME_INFO_LIST_BEG").Int(4);
    w.Entry("BTL_PASSIVE_EQUIP_FRAME_INFO").Int(2);
    w.Entry("BTL_PASSIVE_EQUIP_FRAME_INFO_REF_DATA").Int(2);  // index only: nothing, the cursor stays
    w.Entry("BTL_PASSIVE_EQUIP_FRAME_INFO_REF_DATA").Int(2).Int(1);
    w.Entry("BTL_PASSIVE_EQUIP_FRAME_INFO").Int(256 + 1);
    w.Entry("BTL_PASSIVE_EQUIP_FRAME_INFO_REF_DATA").Int(0).Int(2);
    w.Entry("BTL_PASSIVE_EQUIP_FRAME_INFO").Int(3);
    w.Entry("BTL_PASSIVE_EQUIP_FRAME_INFO_REF_DATA").Int(1).Int(9);  // cut to the two left
    w.Entry("BTL_PASSIVE_EQUIP_FRAME_INFO").Int(4);
    w.Entry("BTL_PASSIVE_EQUIP_FRAME_INFO_REF_DATA").Int(3).Int(1);  // index = count: nowhere
    w.Entry("BTL_PASSIVE_EQUIP_FRAME_INFO_LIST_END");

    w.Entry("BTL_PASSIVE_BLACK_LIST_DATA_LIST_BEG").Int(3);
    w.Entry("BTL_PASSIVE_BLACK_LIST_DATA");  // no values: takes no slot
    for (int32_t id : {5, 6, 7}) w.Entry("BTL_PASSIVE_BLACK_LIST_DATA").Int(id);
    w.Entry("BTL_PASSIVE_BLACK_LIST_DATA_LIST_END");
    w.Entry("BTL_PASSIVE_BLACK_LIST_INFO_LIST_BEG").Int(2);
    w.Entry("BTL_PASSIVE_BLACK_LIST_INFO").Int(100);
    w.Entry("BTL_PASSIVE_BLACK_LIST_INFO_REF_DATA").Int(1).Int(2);
    w.Entry("BTL_PASSIVE_BLACK_LIST_INFO").Int(50);
    w.Entry("BTL_PASSIVE_BLACK_LIST_INFO_REF_DATA").Int(-1).Int(1);
    w.Entry("BTL_PASSIVE_BLACK_LIST_INFO_LIST_END");

    w.Entry("BTL_PASSIVE_ACC_SKLLV_LIST_INFO_LIST_BEG").Int(2);
    Ints(w.Entry("BTL_PASSIVE_ACC_SKLLV_LIST_INFO"), {1, 2, 3, 4, 5, 6, 7, 8});
    w.Entry("BTL_PASSIVE_ACC_SKLLV_LIST_INFO").Int(9);
    w.Entry("BTL_PASSIVE_ACC_SKLLV_LIST_INFO").Int(10);  // past the count
    return w;
}

TEST_F(PassiveSkillFile, SkillsEffectsFramesAndBlackListsReadBack) {
    ASSERT_TRUE(Load(BattlePassiveSkillFile()));
    ASSERT_TRUE(table.IsLoaded());

    ASSERT_EQ(table.m_skills.GetCount(), 3u);
    EXPECT_EQ(table.m_skills.Data()[0].id, 20u);  // sorted at the list end
    const PassiveSkillRecord* full = table.FindBattlePassiveSkillRecord(40);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->value4, 4u);
    EXPECT_EQ(full->flags, 0x1u | 0x4u | 0x10u | 0x20u | 0x100u);
    EXPECT_EQ(full->value10, 10u);
    EXPECT_EQ(full->maskA, 8u);
    EXPECT_EQ(full->maskB, 0u);  // -1
    EXPECT_EQ(full->value17, 17u);
    ASSERT_EQ(full->dataCount, 2u);
    EXPECT_EQ(full->dataA[1], 3);
    EXPECT_EQ(full->dataB[1], 4);
    const PassiveSkillRecord* shortSkill = table.FindBattlePassiveSkillRecord(20);
    ASSERT_NE(shortSkill, nullptr);
    EXPECT_EQ(shortSkill->value10, 10u);
    EXPECT_EQ(shortSkill->maskA, 0u);  // masks need all sixteen values
    EXPECT_EQ(shortSkill->maskB, 0u);
    EXPECT_EQ(shortSkill->dataA, nullptr);
    const PassiveSkillRecord* noSeventeenth = table.FindBattlePassiveSkillRecord(30);
    ASSERT_NE(noSeventeenth, nullptr);
    EXPECT_EQ(noSeventeenth->maskA, 2u);  // 33 mod 32
    EXPECT_EQ(noSeventeenth->maskB, 1u);
    EXPECT_EQ(noSeventeenth->value17, 0u);

    EXPECT_EQ(table.FindPassiveEffect(1), nullptr);  // filled again by the next entry
    const PassiveEffectRecord* effect = table.FindPassiveEffect(7);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->value6, 6u);
    EXPECT_EQ(effect->picked1, 10u);  // V[0]
    EXPECT_EQ(effect->picked2, 40u);  // V[3]
    EXPECT_EQ(effect->picked3, 0u);  // index 9 lies outside the four
    EXPECT_EQ(effect->value11, 11u);
    EXPECT_EQ(effect->value14, 14u);
    const PassiveEffectRecord* second = table.FindPassiveEffect(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->picked1, 0u);  // negative index
    EXPECT_EQ(second->picked3, 2u);

    // Frame 1 (257 keeps its low 8 bits) runs over data 0 and 1: {50, 0}, {10, 100}.
    EXPECT_FALSE(table.RollEquipFrame(5, 1, 100));
    EXPECT_TRUE(table.RollEquipFrame(20, 1, 0));
    EXPECT_FALSE(table.RollEquipFrame(60, 1, 0));
    EXPECT_TRUE(table.RollEquipFrame(60, 2, 100));  // {0, 0} with the bonus
    const EquipFrameRecord* frames = table.m_frames.Data();
    ASSERT_EQ(table.m_frames.GetCount(), 4u);
    EXPECT_EQ(frames[0].frameId, 1u);
    EXPECT_EQ(frames[0].count, 2u);
    EXPECT_EQ(frames[1].entries, table.m_frameData.Data() + 2);
    EXPECT_EQ(frames[2].entries, table.m_frameData.Data() + 1);
    EXPECT_EQ(frames[2].count, 2u);  // 9 cut to what the data list holds
    EXPECT_EQ(frames[3].entries, nullptr);
    EXPECT_EQ(frames[3].count, 0u);
    EXPECT_FALSE(table.RollEquipFrame(0, 4, 100));

    const BlackListRecord* list = table.FindBlackList(100);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 2u);
    EXPECT_EQ(list->ids[0], 6u);
    EXPECT_FALSE(GDSBattlePassiveSkill::IsNotBlackListed(list, 7));
    EXPECT_TRUE(GDSBattlePassiveSkill::IsNotBlackListed(list, 5));
    const BlackListRecord* nowhere = table.FindBlackList(50);
    ASSERT_NE(nowhere, nullptr);
    EXPECT_EQ(nowhere->ids, nullptr);

    const AccSkillLevelRecord* acc = table.GetAccSkillLevels(0);
    ASSERT_NE(acc, nullptr);
    EXPECT_EQ(acc->values[6], 7u);
    ASSERT_NE(table.GetAccSkillLevels(1), nullptr);
    EXPECT_EQ(table.GetAccSkillLevels(1)->values[0], 9u);
    EXPECT_EQ(table.GetAccSkillLevels(1)->values[1], 0u);
    EXPECT_EQ(table.GetAccSkillLevels(2), nullptr);

    table.Release();
    EXPECT_EQ(table.FindBattlePassiveSkillRecord(40), nullptr);
    EXPECT_EQ(table.FindBlackList(100), nullptr);
    EXPECT_FALSE(table.RollEquipFrame(20, 1, 100));
    EXPECT_EQ(table.GetAccSkillLevels(0), nullptr);
}

TEST_F(PassiveSkillFile, CutFilesDoNoHarm) {
    CutEverywhere(BattlePassiveSkillFile());
}

}  // namespace
}  // namespace vesk

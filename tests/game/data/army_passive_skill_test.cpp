// The army passive skill file end to end: records with the optional last value, entries past
// the count refused, the list sorted by id, and files cut short without harm.
#include "game/data/army/army_passive_skill.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/bad_data.h"

#include "tests/support/table_file_fixture.h"

namespace vesk {
namespace {

using ArmyPassiveSkillFile = varo::test::TableFile<GDSArmyBattlePassiveSkillInfo>;

// Id 9 comes before id 3, so the sort has something to do, and 259 is 256 + 3, so value 3 is seen
// to keep only its low 8 bits.
cfgw::Writer ArmyPassiveSkillWriter() {
    cfgw::Writer w;
    w.Entry("ARMY_BTL_PASSIVE_SKILL_INFO_LIST_BEG").Int(2);
    w.Entry("ARMY_BTL_PASSIVE_SKILL_INFO").Int(9).Int(2).Int(259).Int(4).Float(0.5f).Float(1.5f).Float(2.5f).Int(8);
    // Stops after value 7, which leaves value 8 at 0. The reader of a record cannot tell this from
    // a written 0.
    w.Entry("ARMY_BTL_PASSIVE_SKILL_INFO").Int(3).Int(2).Int(3).Int(4).Float(5).Float(6).Float(7);
    w.Entry("ARMY_BTL_PASSIVE_SKILL_INFO").Int(1);  // past the count
    w.Entry("ARMY_BTL_PASSIVE_SKILL_INFO_LIST_END");
    return w;
}

TEST_F(ArmyPassiveSkillFile, SkillsReadBackSorted) {
    ASSERT_TRUE(Load(ArmyPassiveSkillWriter()));
    EXPECT_EQ(table.m_skills.Data()[0].id, 3u);
    const ArmyPassiveSkillRecord* a = table.FindArmyBattlePassiveSkillRecord(9);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value2, 2u);
    EXPECT_EQ(a->value3, 3);
    EXPECT_EQ(a->value4, 4);
    EXPECT_EQ(a->value5, 0.5f);
    EXPECT_EQ(a->value7, 2.5f);
    EXPECT_EQ(a->value8, 8u);
    ASSERT_NE(table.FindArmyBattlePassiveSkillRecord(3), nullptr);
    EXPECT_EQ(table.FindArmyBattlePassiveSkillRecord(3)->value8, 0u);
    EXPECT_EQ(table.FindArmyBattlePassiveSkillRecord(1), nullptr);
    EXPECT_EQ(table.FindArmyBattlePassiveSkillRecord(0), nullptr);
    table.Release();
    EXPECT_EQ(table.FindArmyBattlePassiveSkillRecord(9), nullptr);
    CutEverywhere(ArmyPassiveSkillWriter());
}

// The two skills differ only in id and value 3: 1 in skill 5, 0 in skill 6. That value alone
// therefore decides which one is reported.
TEST_F(ArmyPassiveSkillFile, ASideWideMultiplyingSkillLoadsAndIsReported) {
    cfgw::Writer w;
    w.Entry("ARMY_BTL_PASSIVE_SKILL_INFO_LIST_BEG").Int(2);
    w.Entry("ARMY_BTL_PASSIVE_SKILL_INFO").Int(5).Int(0).Int(1).Int(1).Float(2).Float(0).Float(0);
    w.Entry("ARMY_BTL_PASSIVE_SKILL_INFO").Int(6).Int(0).Int(0).Int(1).Float(2).Float(0).Float(0);
    w.Entry("ARMY_BTL_PASSIVE_SKILL_INFO_LIST_END");
    // The report is expected here, so its echo is off during the load and on again afterwards.
    varo::SetBadDataEcho(false);
    // Only the growth of the counter is compared, so reports made earlier in the run do not
    // matter.
    const uint32_t before = varo::GetBadDataReportCount();
    ASSERT_TRUE(Load(w));
    varo::SetBadDataEcho(true);
    EXPECT_EQ(varo::GetBadDataReportCount(), before + 1);  // the scope-0 one is not reported
    char text[160] = {};
    varo::CopyLastBadDataReport(text, sizeof text);
    // The report names the skill by its id in eight hex digits, so finding 5 shows that the right
    // entry was reported.
    EXPECT_NE(std::string(text).find("0x00000005"), std::string::npos) << text;
    // A report does not reject the entry: the skill stays in the table and keeps its combine mode
    // of 1.
    ASSERT_NE(table.FindArmyBattlePassiveSkillRecord(5), nullptr);
    EXPECT_EQ(table.FindArmyBattlePassiveSkillRecord(5)->CombineMode(), 1);
}

}  // namespace
}  // namespace vesk

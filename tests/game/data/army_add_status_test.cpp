// The army added status file end to end: statuses with their parameter lists (a status without
// parameter framing is overwritten by the next), parameters past their count refused, the list
// sorted by id, and files cut short without harm.
#include "game/data/army/army_add_status.h"

#include <gtest/gtest.h>

#include "tests/support/table_file_fixture.h"

namespace vesk {
namespace {

using ArmyAddStatusFile = varo::test::TableFile<GDSArmyBattleAddStatus>;

cfgw::Writer File() {
    cfgw::Writer w;
    w.Entry("ARMY_BTL_ADD_STATUS_INFO_LIST_BEG").Int(2);
    w.Entry("ARMY_BTL_ADD_STATUS_INFO").Int(20).Int(1).Int(0).Int(2).Int(5).Int(6).Int(7).Int(8).Int(9);
    w.Entry("ARMY_BTL_ADD_STATUS_INFO_PARAM_LIST_BEG").Int(2);
    w.Entry("ARMY_BTL_ADD_STATUS_INFO_PARAM").Int(1).Int(258).Int(3).Float(4.5f).Float(5.5f).Float(6.5f).Int(7);
    w.Entry("ARMY_BTL_ADD_STATUS_INFO_PARAM").Int(2).Int(0).Int(0).Float(0).Float(0).Float(0).Int(0);
    w.Entry("ARMY_BTL_ADD_STATUS_INFO_PARAM").Int(3);  // past the count
    w.Entry("ARMY_BTL_ADD_STATUS_INFO_PARAM_LIST_END");
    // No parameter framing: the cursor stays and the next entry overwrites this record.
    w.Entry("ARMY_BTL_ADD_STATUS_INFO").Int(30).Int(1).Int(1).Int(1).Int(1).Int(1).Int(1).Int(1).Int(1);
    w.Entry("ARMY_BTL_ADD_STATUS_INFO").Int(10).Int(0).Int(1).Int(0).Int(1).Int(2).Int(3).Int(4);  // no #9
    w.Entry("ARMY_BTL_ADD_STATUS_INFO_PARAM_LIST_BEG").Int(0);
    w.Entry("ARMY_BTL_ADD_STATUS_INFO_PARAM_LIST_END");
    w.Entry("ARMY_BTL_ADD_STATUS_INFO").Int(40);  // past the count
    w.Entry("ARMY_BTL_ADD_STATUS_INFO_PARAM_LIST_BEG").Int(1);  // no status under the cursor
    w.Entry("ARMY_BTL_ADD_STATUS_INFO_LIST_END");
    return w;
}

TEST_F(ArmyAddStatusFile, StatusesAndParametersReadBack) {
    ASSERT_TRUE(Load(File()));
    ASSERT_TRUE(table.IsLoaded());
    EXPECT_EQ(table.m_statuses.Data()[0].id, 10u);  // sorted
    const ArmyAddStatusRecord* a = table.FindArmyAddStatus(20);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->flag2, 1);
    EXPECT_EQ(a->flag3, 0);
    EXPECT_EQ(a->flag4, 1);
    EXPECT_EQ(a->value5, 5u);
    EXPECT_EQ(a->value8, 8u);
    EXPECT_EQ(a->value9, 9u);
    ASSERT_EQ(a->paramCount, 2);
    EXPECT_EQ(a->params[0].value2, 2);  // 258 keeps its low 8 bits
    EXPECT_EQ(a->params[0].value3, 3);
    EXPECT_EQ(a->params[0].value4, 4.5f);
    EXPECT_EQ(a->params[0].value6, 6.5f);
    EXPECT_EQ(a->params[0].value7, 7u);
    EXPECT_EQ(a->params[1].value1, 2u);
    EXPECT_EQ(table.FindArmyAddStatus(30), nullptr);
    const ArmyAddStatusRecord* b = table.FindArmyAddStatus(10);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->value9, 0u);
    EXPECT_EQ(b->params, nullptr);
    EXPECT_EQ(table.FindArmyAddStatus(40), nullptr);
    table.Release();
    EXPECT_EQ(table.FindArmyAddStatus(20), nullptr);
}

TEST_F(ArmyAddStatusFile, CutFilesDoNoHarm) {
    CutEverywhere(File());
}

}  // namespace
}  // namespace vesk

// The added status file end to end: flag words (bit 0x80 only without 0x100, cleared again by a
// parameter of kind 4), parameters with their three function blocks (typed values, an unnamed
// block skipping four values, a block cut short by the entry's end), a status without parameter
// framing overwritten by the next, the conversion and display lists, lookups, and files cut
// short without harm.
#include "game/data/battle/battle_add_status.h"

#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <string>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "tests/support/name_hash.h"
#include "tests/support/table_file_fixture.h"

namespace vesk {
namespace {

using AddStatusFile = varo::test::TableFile<GDSBattleAddStatus>;

using test::H;

cfgw::Writer BattleAddStatusFile() {
    cfgw::Writer w;
    w.Entry("BTL_ADD_STATUS_INFO_PARAM").Int(1);  // before any status list: refused
    w.Entry("BTL_ADD_STATUS_INFO_LIST_BEG").Int(3);
    // #2..#10, then #11..#13: #9 and #10 both set give 0x100 without 0x80.
    w.Entry("BTL_ADD_STATUS_INFO").Int(30).Int(1).Int(0).Int(1).Int(0).Int(0).Int(0).Int(0).Int(1).Int(1).Int(1).Int(0).Int(1);
    w.Entry("BTL_ADD_STATUS_INFO_PARAM_LIST_BEG").Int(2);
    w.Entry("BTL_ADD_STATUS_INFO_PARAM")
        .Int(5).Int(1).Int(300).Float(1.5f).Float(2.5f).Float(3.5f).Int(7).Int(8).Int(9).Int(2)
        .Str("FUNC_A").Int(10).Float(0.5f).Str("text").Int(-3)  // four typed values
        .Str("").Int(91).Int(92).Int(93).Int(94)  // unnamed: four values skipped
        .Str("FUNC_C").Int(11);  // the entry ends after one value
    w.Entry("BTL_ADD_STATUS_INFO_PARAM").Int(6).Int(2).Int(0).Float(0).Float(0).Float(0).Int(0).Int(0).Int(0).Int(-1)
        .Str("FUNC_D").Int(1).Int(2).Int(3).Int(4).Str("").Int(0).Int(0).Int(0).Int(0).Str("FUNC_F").Int(5).Int(6).Int(7)
        .Int(8).Int(260);  // the last value: its low 8 bits
    w.Entry("BTL_ADD_STATUS_INFO_PARAM").Int(7);  // past the count of 2
    w.Entry("BTL_ADD_STATUS_INFO_PARAM_LIST_END");
    // #9 clear and #10 set give 0x80; a parameter of kind 4 clears it again.
    w.Entry("BTL_ADD_STATUS_INFO").Int(10).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(1);
    w.Entry("BTL_ADD_STATUS_INFO_PARAM_LIST_BEG").Int(1);
    w.Entry("BTL_ADD_STATUS_INFO_PARAM").Int(8).Int(4).Int(0).Float(0).Float(0).Float(0).Int(0).Int(0);
    w.Entry("BTL_ADD_STATUS_INFO_PARAM_LIST_END");
    // Without parameter framing the cursor stays: the next status entry overwrites this one.
    w.Entry("BTL_ADD_STATUS_INFO").Int(20).Int(1).Int(1).Int(1).Int(1).Int(1).Int(1).Int(1).Int(0).Int(1);
    w.Entry("BTL_ADD_STATUS_INFO").Int(25).Int(0).Int(1).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0);
    w.Entry("BTL_ADD_STATUS_INFO_PARAM_LIST_BEG").Int(0);  // no parameters
    w.Entry("BTL_ADD_STATUS_INFO_PARAM").Int(9);  // refused
    w.Entry("BTL_ADD_STATUS_INFO_PARAM_LIST_END");
    w.Entry("BTL_ADD_STATUS_INFO").Int(99);  // past the count of 3
    w.Entry("BTL_ADD_STATUS_INFO_LIST_END");
    w.Entry("BTL_ADD_STATUS_TYPE_CONV_INFO_LIST_BEG").Int(2);
    w.Entry("BTL_ADD_STATUS_TYPE_CONV_INFO").Int(4).Int(258).Int(77);
    w.Entry("BTL_ADD_STATUS_TYPE_CONV_INFO").Int(3).Int(1);  // no target
    w.Entry("BTL_ADD_STATUS_TYPE_CONV_INFO").Int(2).Int(1).Int(1);  // past the count
    w.Entry("BTL_ADD_STATUS_TYPE_CONV_INFO_LIST_END");
    w.Entry("BTL_ADD_STATUS_DISPLAY_INFO_LIST_BEG").Int(1);
    w.Entry("BTL_ADD_STATUS_DISPLAY_INFO").Int(5).Int(300).Int(6).Int(7);
    w.Entry("BTL_ADD_STATUS_DISPLAY_INFO_LIST_END");
    return w;
}

TEST_F(AddStatusFile, StatusesParametersAndListsReadBack) {
    ASSERT_TRUE(Load(BattleAddStatusFile()));
    ASSERT_TRUE(table.IsLoaded());
    ASSERT_EQ(table.m_infos.GetCount(), 3u);
    EXPECT_TRUE(table.m_infos.IsSorted());

    const AddStatusRecord* a = table.FindBattleAddStatusRecord(30);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->flags, 0x1u | 0x4u | 0x100u | 0x200u | 0x800u);
    ASSERT_EQ(a->paramCount, 2);
    ASSERT_NE(a->params, nullptr);
    const AddStatusParam& p = a->params[0];
    EXPECT_EQ(p.value1, 5u);
    EXPECT_EQ(p.value2, 1);
    EXPECT_EQ(p.value3, 44);  // 300 keeps its low 8 bits
    EXPECT_EQ(p.value4, 1.5f);
    EXPECT_EQ(p.value5, 2.5f);
    EXPECT_EQ(p.value6, 3.5f);
    EXPECT_EQ(p.passiveSkillId, 7u);
    EXPECT_EQ(p.value8, 8u);
    EXPECT_EQ(p.value9, 9u);
    EXPECT_EQ(p.flag10, 1);
    EXPECT_EQ(p.last, 0);
    const BTL_ADD_STATUS_HOOK& fa = p.functions[0];
    EXPECT_EQ(fa.nameHash, H("FUNC_A"));
    ASSERT_EQ(fa.paramCount, 4);
    EXPECT_EQ(fa.params[0].m_type, varo::kParamInt);
    EXPECT_EQ(fa.params[0].m_data, 10u);
    EXPECT_EQ(fa.params[0].m_count, 1u);
    EXPECT_EQ(fa.params[1].m_type, varo::kParamFloat);
    EXPECT_EQ(fa.params[1].m_data, std::bit_cast<uint32_t>(0.5f));
    EXPECT_EQ(fa.params[2].m_type, varo::kParamInt);  // a string reads as integer 0
    EXPECT_EQ(fa.params[2].m_data, 0u);
    EXPECT_EQ(fa.params[3].m_data, static_cast<uint32_t>(-3));
    EXPECT_EQ(p.functions[1].nameHash, 0u);
    EXPECT_EQ(p.functions[1].paramCount, 0);
    EXPECT_EQ(p.functions[2].nameHash, H("FUNC_C"));  // found right after the four skipped
    EXPECT_EQ(p.functions[2].paramCount, 1);
    EXPECT_EQ(p.functions[2].params[1].m_count, 0u);  // empty slots stay zero
    const AddStatusParam& q = a->params[1];
    EXPECT_EQ(q.flag10, 0);  // -1 is not above 0
    EXPECT_EQ(q.functions[0].paramCount, 4);
    EXPECT_EQ(q.functions[1].nameHash, 0u);
    EXPECT_EQ(q.functions[2].nameHash, H("FUNC_F"));
    EXPECT_EQ(q.functions[2].params[3].m_data, 8u);
    EXPECT_EQ(q.last, 4);  // 260 & 0xFF

    const AddStatusRecord* b = table.FindBattleAddStatusRecord(10);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->flags, 0u);  // 0x80 set by the status, cleared by its kind-4 parameter
    ASSERT_EQ(b->paramCount, 1);
    EXPECT_EQ(b->params[0].value1, 8u);

    EXPECT_EQ(table.FindBattleAddStatusRecord(20), nullptr);  // overwritten
    const AddStatusRecord* c = table.FindBattleAddStatusRecord(25);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->flags, 0x2u);
    EXPECT_EQ(c->paramCount, 0);
    EXPECT_EQ(c->params, nullptr);
    EXPECT_EQ(table.FindBattleAddStatusRecord(99), nullptr);
    EXPECT_EQ(table.FindBattleAddStatusRecord(0), nullptr);

    const AddStatusTypeConvRecord* conv = table.FindTypeConv(4);
    ASSERT_NE(conv, nullptr);
    EXPECT_EQ(conv->value, 2u);
    EXPECT_EQ(conv->target, 77u);
    EXPECT_EQ(table.FindTypeConvByTarget(77), conv);
    ASSERT_NE(table.FindTypeConv(3), nullptr);
    EXPECT_EQ(table.FindTypeConv(3)->target, 0u);
    EXPECT_EQ(table.FindTypeConv(2), nullptr);
    const AddStatusDisplayRecord* display = table.FindAddStatusDisplay(5);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->value2, 44);
    EXPECT_EQ(display->value3, 6u);
    EXPECT_EQ(display->value4, 7u);

    table.Release();
    EXPECT_EQ(table.FindBattleAddStatusRecord(30), nullptr);
    EXPECT_EQ(table.FindTypeConv(4), nullptr);
    EXPECT_EQ(table.FindTypeConvByTarget(77), nullptr);
}

TEST_F(AddStatusFile, HugeParameterCountsAndCutFilesDoNoHarm) {
    cfgw::Writer w;
    w.Entry("BTL_ADD_STATUS_INFO_LIST_BEG").Int(1);
    w.Entry("BTL_ADD_STATUS_INFO").Int(1);
    w.Entry("BTL_ADD_STATUS_INFO_PARAM_LIST_BEG").Int(0x7FFFFFFF);  // more than the file can hold
    w.Entry("BTL_ADD_STATUS_INFO_PARAM").Int(3);
    w.Entry("BTL_ADD_STATUS_INFO_PARAM_LIST_END");
    w.Entry("BTL_ADD_STATUS_INFO_LIST_END");
    const uint32_t reports = varo::GetBadDataReportCount();
    ASSERT_TRUE(Load(w));
    EXPECT_GT(varo::GetBadDataReportCount(), reports);
    const AddStatusRecord* status = table.FindBattleAddStatusRecord(1);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->params, nullptr);
    EXPECT_EQ(status->paramCount, 0);
    CutEverywhere(BattleAddStatusFile());
}

TEST_F(AddStatusFile, TheTextFormReadsTheSame) {
    const std::optional<std::string> text = BattleAddStatusFile().BuildText();
    ASSERT_TRUE(text.has_value());
    image.assign(text->begin(), text->end());
    ASSERT_TRUE(GDSBattleAddStatus::GetLoadCallback()(kArea, &table, image.data(), static_cast<uint32_t>(image.size())));
    const AddStatusRecord* a = table.FindBattleAddStatusRecord(30);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->flags, 0x1u | 0x4u | 0x100u | 0x200u | 0x800u);
    ASSERT_EQ(a->paramCount, 2);
    const BTL_ADD_STATUS_HOOK& fa = a->params[0].functions[0];
    EXPECT_EQ(fa.nameHash, H("FUNC_A"));
    EXPECT_EQ(fa.params[0].m_type, varo::kParamInt);
    EXPECT_EQ(fa.params[1].m_type, varo::kParamFloat);
    EXPECT_EQ(a->params[0].functions[2].nameHash, H("FUNC_C"));
    EXPECT_EQ(table.FindBattleAddStatusRecord(20), nullptr);
    ASSERT_NE(table.FindTypeConv(4), nullptr);
}

}  // namespace
}  // namespace vesk

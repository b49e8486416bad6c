// The character resource files read back: models with creature models and attachments (read in
// place), model changes whose first holding condition applies, parts with their NG lists, action
// folders and sets, motions with the folder defaulting to the start of the strings, scales by
// size class and sound triggers with 16-bit counts; bad files leave nothing behind.
#include "game/data/chara/chara_model_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;
// Used both for the load callback and for the allocator scope below, which have to name the same
// area for leaks to be seen.
constexpr uint8_t kCharaModelTablesArea = 9;

// Load runs the same path for every table type through its static callback. TearDown runs after
// the test's local tables are gone but before alloc is destroyed, so any block still counted there
// is a leak.
class CharaModelFileTest : public ::testing::Test {
protected:
    template <class Table>
    bool Load(Table& table, const cfgw::Writer& w) {
        const std::vector<uint8_t> image = w.Build();
        return Table::GetLoadCallback()(kCharaModelTablesArea, &table, const_cast<uint8_t*>(image.data()),
                                        static_cast<uint32_t>(image.size()));
    }
    void TearDown() override { EXPECT_EQ(alloc.LiveBlocks(), 0u); }
    varo::test::TestAllocator alloc;
    // Must stay below alloc: members are destroyed in reverse order, so the scope ends while the
    // allocator still exists.
    varo::test::AllocatorTableScope scope{&alloc, {kCharaModelTablesArea}};
};

TEST_F(CharaModelFileTest, ModelsCreatureModelsAndAttachments) {
    cfgw::Writer w;
    w.Entry("CHARA_MODEL_BASE_PATH_LIST_BEG");
    w.Entry("CHARA_MODEL_BASE_PATH").Str("chara/model/");
    w.Entry("CHARA_MODEL_BASE_PATH_LIST_END");
    w.Entry("CHARA_MODEL_INFO_LIST_BEG").Int(2);
    // Written as 7 then 5, and read back with 5 at position 0, since the list is sorted on
    // loading.
    w.Entry("CHARA_MODEL_INFO").Int(7).Str("m007.mdl").Int(3).Int(4).Int(5);
    w.Entry("CHARA_MODEL_INFO").Int(5).Str("m005.mdl").Int(0).Int(0).Int(0);
    w.Entry("CHARA_MODEL_INFO_LIST_END");
    // With this opening refused there is no list to take alias 90, so it is lost. The refusal does
    // not block the list: the next opening, with a count of 2, works.
    w.Entry("FUNYA_CHARA_MODEL_INFO_LIST_BEG").Int(0);  // refused: the list stays empty
    w.Entry("FUNYA_CHARA_MODEL_INFO").Int(90).Int(7).Int(1);
    w.Entry("FUNYA_CHARA_MODEL_INFO_LIST_BEG").Int(2);
    w.Entry("FUNYA_CHARA_MODEL_INFO").Int(91).Int(7).Int(1).Int(1);
    // The alias record is kept although model 8 does not exist, so FindModelAlias(92) succeeds
    // while FindModel(92) gives null. Its missing fourth value leaves the flag false.
    w.Entry("FUNYA_CHARA_MODEL_INFO").Int(92).Int(8).Int(2);  // its model is missing
    w.Entry("FUNYA_CHARA_MODEL_INFO_LIST_END");
    w.Entry("CHARA_MODEL_ATTACH_INFO_LIST_BEG").Int(1);
    // After the key come the value returned for true, 400, and the one returned for false, 401. An
    // unknown key answers 0.
    w.Entry("CHARA_MODEL_ATTACH_INFO").Int(40).Int(400).Int(401);
    w.Entry("CHARA_MODEL_ATTACH_INFO_LIST_END");
    GDSCharaModel table;
    ASSERT_TRUE(Load(table, w));
    ASSERT_NE(table.FindModel(5), nullptr);
    EXPECT_EQ(table.m_models.At(0)->modelId, 5u);  // sorted
    EXPECT_EQ(table.FindModel(7)->values[2], 5);
    EXPECT_EQ(table.FindModel(91), table.FindModel(7));
    EXPECT_EQ(table.FindModel(92), nullptr);
    EXPECT_EQ(table.FindModel(90), nullptr);
    EXPECT_TRUE(table.FindModelAlias(91)->flag);
    EXPECT_FALSE(table.FindModelAlias(92)->flag);
    char path[32];
    ASSERT_TRUE(table.BuildModelPath(path, sizeof(path), 91));
    EXPECT_STREQ(path, "chara/model/m007.mdl");
    EXPECT_EQ(table.GetModelAttach(40, true), 400);
    EXPECT_EQ(table.GetModelAttach(40, false), 401);
    EXPECT_EQ(table.GetModelAttach(41, true), 0);
    table.Release();
    EXPECT_EQ(table.FindModel(5), nullptr);
}

// Each info names a run of change data by start and count. FindApplicableChange walks that run in
// order and returns the first record whose condition holds, or null when none does, so the order
// of the data in the file is its priority.
TEST_F(CharaModelFileTest, TheFirstChangeWhoseConditionHoldsApplies) {
    cfgw::Writer w;
    w.Entry("CHARA_MDL_CHANGE_INFO_REF_DATA").Int(0).Int(1);  // no info yet: refused
    w.Entry("CHARA_MDL_CHANGE_DATA_LIST_BEG").Int(4);
    w.Entry("CHARA_MDL_CHANGE_DATA").Int(1).Int(2).Str(test::ConditionTextPushing(0)).Str("Never").Int(5).Int(6);
    w.Entry("CHARA_MDL_CHANGE_DATA").Int(3).Int(4).Str(test::ConditionTextPushing(1)).Str("Costume");
    w.Entry("CHARA_MDL_CHANGE_DATA").Int(7).Int(8).Str("");  // three values: no name, values 5 and 6 zero
    // A condition text that cannot be decoded counts as not holding, unlike a record that has no
    // condition. Info 10 covers only this record and so finds no change.
    w.Entry("CHARA_MDL_CHANGE_DATA").Int(9).Int(9).Str("not base64 !");
    w.Entry("CHARA_MDL_CHANGE_DATA_LIST_END");
    w.Entry("CHARA_MDL_CHANGE_INFO_LIST_BEG").Int(3);
    w.Entry("CHARA_MDL_CHANGE_INFO").Int(20);
    // Covers records 0 to 2. Record 0 pushes 0 and fails, record 1 pushes 1 and is chosen; record
    // 2 would hold as well but comes later.
    w.Entry("CHARA_MDL_CHANGE_INFO_REF_DATA").Int(0).Int(3);
    w.Entry("CHARA_MDL_CHANGE_INFO").Int(10);
    w.Entry("CHARA_MDL_CHANGE_INFO_REF_DATA").Int(3).Int(1);  // nothing holds
    w.Entry("CHARA_MDL_CHANGE_INFO").Int(30);
    // Start and count are cut to 2 and 5, so the run would cover positions 2 to 6 of a list of
    // four. The search returns record 2 at once.
    w.Entry("CHARA_MDL_CHANGE_INFO_REF_DATA").Int(0x10002).Int(0x10005);  // 16 bits: from 2, past the list
    w.Entry("CHARA_MDL_CHANGE_INFO_LIST_END");
    GDSCharaModelChange table;
    ASSERT_TRUE(Load(table, w));
    // The infos are written as 20, 10, 30, so the order seen here comes from the load.
    EXPECT_TRUE(table.m_infos.IsSorted());
    const CharaModelChangeData* change = table.FindApplicableChange(20);
    ASSERT_EQ(change, table.m_data.At(1));
    EXPECT_STREQ(change->name, "Costume");
    EXPECT_EQ(table.m_data.At(0)->values5[1], 6);
    EXPECT_EQ(table.m_data.At(2)->name, nullptr);
    EXPECT_EQ(table.m_data.At(2)->values5[0], 0);
    EXPECT_EQ(table.FindApplicableChange(10), nullptr);
    EXPECT_EQ(table.FindApplicableChange(30), table.m_data.At(2));  // no condition: holds
    EXPECT_EQ(table.FindApplicableChange(40), nullptr);
    table.Release();
    EXPECT_EQ(table.FindApplicableChange(20), nullptr);
}

TEST_F(CharaModelFileTest, PartsAndTheirNgLists) {
    cfgw::Writer w;
    // A nested list belongs to the configuration read last, and none has been read at this point.
    w.Entry("CHARA_PARTS_NG_CFG_NG_LIST_LIST_BEG").Int(3);  // no configuration yet: refused
    w.Entry("CHARA_PARTS_BASE_PATH").Str("parts/");
    w.Entry("CHARA_PARTS_INFO_LIST_BEG").Int(2);
    w.Entry("CHARA_PARTS_INFO").Int(8).Str("p8.prt").Int(1).Int(2).Int(3);
    w.Entry("CHARA_PARTS_INFO").Int(4).Str("p4.prt").Int(0).Int(0).Int(0);
    w.Entry("CHARA_PARTS_INFO_LIST_END");
    w.Entry("CHARA_PARTS_NG_CFG_LIST_BEG").Int(2);
    // Kept in 8 bits, so 0x105 is read back as 5.
    w.Entry("CHARA_PARTS_NG_CFG").Int(0x105);
    w.Entry("CHARA_PARTS_NG_CFG_NG_LIST_LIST_BEG").Int(3);
    w.Entry("CHARA_PARTS_NG_CFG_NG_LIST").Int(1);
    // The nested values are bytes too: 260 is 0x104 and is stored as 4.
    w.Entry("CHARA_PARTS_NG_CFG_NG_LIST").Int(260);
    w.Entry("CHARA_PARTS_NG_CFG_NG_LIST").Int(3);
    w.Entry("CHARA_PARTS_NG_CFG_NG_LIST").Int(4);  // beyond the count: refused
    w.Entry("CHARA_PARTS_NG_CFG_NG_LIST_LIST_END");
    w.Entry("CHARA_PARTS_NG_CFG").Int(6);
    // Configuration 6 has no list of its own yet. The value must not spill into the list of
    // configuration 5, whose three slots are already full.
    w.Entry("CHARA_PARTS_NG_CFG_NG_LIST").Int(1);  // no list: refused
    w.Entry("CHARA_PARTS_NG_CFG_NG_LIST_LIST_BEG").Int(-1);  // no list
    w.Entry("CHARA_PARTS_NG_CFG_LIST_END");
    GDSCharaParts table;
    ASSERT_TRUE(Load(table, w));
    EXPECT_EQ(table.m_parts.At(0)->partsId, 4u);
    EXPECT_EQ(table.FindParts(8)->values[2], 3);
    char path[32];
    ASSERT_TRUE(table.BuildPartsPath(path, sizeof(path), 8));
    EXPECT_STREQ(path, "parts/p8.prt");
    const CharaPartsNgRecord* ng = table.m_ngConfigs.At(0);
    EXPECT_EQ(ng->value1, 5);
    // An ASSERT, because the reads below index the nested array and would run past a shorter one.
    ASSERT_EQ(ng->nestedCount, 3);
    EXPECT_EQ(ng->nested[0], 1);
    EXPECT_EQ(ng->nested[1], 4);
    EXPECT_EQ(ng->nested[2], 3);
    EXPECT_EQ(table.m_ngConfigs.At(1)->nested, nullptr);
    EXPECT_EQ(table.m_ngConfigs.At(1)->nestedCount, 0);
    // This must also give back whatever the nested lists hold, since TearDown counts every live
    // block.
    table.Release();
}

TEST_F(CharaModelFileTest, ActionsMotionsAndScales) {
    cfgw::Writer a;
    a.Entry("CHARA_ACTION_BASE_PATH_LIST_BEG");
    a.Entry("CHARA_ACTION_BASE_PATH").Str("act/");  // one value: no second folder
    a.Entry("CHARA_ACTION_INFO_LIST_BEG").Int(2);
    // The id is cut to 8 bits, so 258 becomes 2. It stays ahead of id 1 because this list is not
    // sorted, and lookups cannot rely on id order.
    a.Entry("CHARA_ACTION_INFO").Int(258).Str("a2.act").Str("a2b.act");
    a.Entry("CHARA_ACTION_INFO").Int(1).Str("a1.act");
    a.Entry("CHARA_ACTION_INFO_LIST_END");
    GDSCharaAction action;
    ASSERT_TRUE(Load(action, a));
    EXPECT_EQ(action.m_pSecondBasePath, nullptr);
    EXPECT_EQ(action.m_actions.At(0)->id, 2);
    EXPECT_FALSE(action.m_actions.IsSorted());
    char path[32];
    ASSERT_TRUE(action.BuildActionPath(path, sizeof(path), 2));
    EXPECT_STREQ(path, "act/a2.act");
    // Action 2 does have a second file name, so the missing folder alone is enough to make the
    // builder fail.
    EXPECT_FALSE(action.BuildSecondActionPath(path, sizeof(path), 2));  // no second folder
    EXPECT_EQ(action.m_actions.At(1)->secondFileName, nullptr);
    action.Release();

    cfgw::Writer m;
    m.Entry("CHARA_MOTION_INFO_LIST_BEG").Int(2);
    m.Entry("CHARA_MOTION_INFO").Int(9).Str("a.mot").Str("b.mot").Str("c.mot");
    // Only two names are written, so the third is null; that is the slot BuildMotionPath reads.
    m.Entry("CHARA_MOTION_INFO").Int(3).Str("x.mot").Str("y.mot");
    m.Entry("CHARA_MOTION_INFO_LIST_END");
    GDSCharaMotion motion;
    ASSERT_TRUE(Load(motion, m));
    // Without a folder entry the base path is not null but points at the start of the string
    // table.
    EXPECT_EQ(motion.m_pBasePath, motion.m_pStringTable);  // no folder entry
    EXPECT_EQ(motion.m_motions.At(0)->motionSetId, 3u);
    EXPECT_EQ(motion.FindMotion(3)->fileNames[2], nullptr);
    EXPECT_STREQ(motion.FindMotion(9)->fileNames[1], "b.mot");
    motion.Release();

    cfgw::Writer s;
    s.Entry("CHARA_SCALE_INFO_LIST_BEG").Int(1);
    {
        cfgw::EntryBuilder& e = s.Entry("CHARA_SCALE_INFO").Int(static_cast<int32_t>("scl_sword"_h.value));
        // Appends 0.1 to 0.9, one scale for each size class from 10 to 90, so size 50 reads the
        // fifth value, 0.5.
        for (int i = 1; i <= 9; ++i) e.Float(static_cast<float>(i) / 10.0f);
    }
    s.Entry("CHARA_SCALE_INFO_LIST_END");
    GDSCharaScale scale;
    ASSERT_TRUE(Load(scale, s));
    EXPECT_EQ(scale.GetScale("scl_sword"_h.value, 50), 0.5f);
    EXPECT_EQ(scale.GetScale("scl_sword"_h.value, 90), 0.9f);
    // Only the exact classes have a scale. Sizes between or beyond them, like 55 and 100, and
    // unknown names answer 1.0, which leaves the size unchanged.
    EXPECT_EQ(scale.GetScale("scl_sword"_h.value, 55), 1.0f);
    EXPECT_EQ(scale.GetScale("scl_sword"_h.value, 100), 1.0f);
    EXPECT_EQ(scale.GetScale("scl_gun"_h.value, 50), 1.0f);
    scale.Release();
    EXPECT_EQ(scale.GetScale("scl_sword"_h.value, 50), 1.0f);
}

TEST_F(CharaModelFileTest, SoundTriggersAndTheirRuns) {
    cfgw::Writer w;
    w.Entry("CHARA_SE_TRIGGER_DATA_REF_INFO").Int(0).Int(1);  // no data yet: refused
    // 65537 is 0x10001 and keeps only its low 16 bits, giving a count of 1. The second data entry
    // below is therefore dropped.
    w.Entry("CHARA_SE_TRIGGER_DATA_LIST_BEG").Int(65537);  // 16 bits: one record
    // The fourth value is left out, and value4 then defaults to 255, not 0.
    w.Entry("CHARA_SE_TRIGGER_DATA").Int(1).Int(2).Int(3);
    // The run starts at info 0 with length 3, although the file holds only two infos. The count is
    // stored as written, so callers looping up to infoCount must expect GetTriggerInfo to return
    // null.
    w.Entry("CHARA_SE_TRIGGER_DATA_REF_INFO").Int(0).Int(3);
    w.Entry("CHARA_SE_TRIGGER_DATA").Int(1).Int(2).Int(3).Int(4);  // beyond the count
    // No END entry follows in this file; both lists are usable without one.
    w.Entry("CHARA_SE_TRIGGER_INFO_LIST_BEG").Int(2);
    w.Entry("CHARA_SE_TRIGGER_INFO").Hash("se_hit").Int(0x101).Int(2).Float(0.5f).Int(5);  // five values
    w.Entry("CHARA_SE_TRIGGER_INFO").Hash("se_win").Int(1).Int(2).Float(1.0f).Int(6).Str(test::ConditionTextPushing(1));
    GDSCharaSeTrigger table;
    ASSERT_TRUE(Load(table, w));
    ASSERT_EQ(table.m_data.GetCount(), 1u);
    // GetTriggerData takes a position while FindTriggerData takes a key. That key is the second
    // value, so 2 finds this record and 1, its first value, does not.
    const CharaSeTriggerData* data = table.GetTriggerData(0);
    EXPECT_EQ(data->value4, 255);
    EXPECT_EQ(data->values[2], 3);
    EXPECT_EQ(data->infoCount, 3);
    EXPECT_EQ(table.FindTriggerData(2), data);  // keyed by value 2
    EXPECT_EQ(table.FindTriggerData(1), nullptr);
    const CharaSeTriggerInfo* hit = table.GetTriggerInfo(*data, 0);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->soundHash, "se_hit"_h.value);
    EXPECT_EQ(hit->value2, 1);
    EXPECT_EQ(hit->value4, 0.5f);
    // With no sixth value the condition pointer stays null, so code using it has to allow for
    // null. The second info carries a condition that evaluates to true.
    EXPECT_EQ(hit->condition, nullptr);
    EXPECT_TRUE(EvaluateCondition(table.GetTriggerInfo(*data, 1)->condition));
    EXPECT_EQ(table.GetTriggerInfo(*data, 2), nullptr);  // the run passes the list
    EXPECT_EQ(table.GetTriggerData(1), nullptr);
    table.Release();
    EXPECT_EQ(table.GetTriggerData(0), nullptr);
}

// The configuration with its nested list is there so that a failing load has several lists to
// clean up. Release is not called on parts, so a block left behind by the failed load would show
// in TearDown.
TEST_F(CharaModelFileTest, TruncatedFilesLeaveNothingBehind) {
    cfgw::Writer w;
    w.Entry("CHARA_PARTS_INFO_LIST_BEG").Int(1);
    w.Entry("CHARA_PARTS_INFO").Int(8).Str("p8.prt").Int(1).Int(2).Int(3);
    w.Entry("CHARA_PARTS_NG_CFG_LIST_BEG").Int(1);
    w.Entry("CHARA_PARTS_NG_CFG").Int(1);
    w.Entry("CHARA_PARTS_NG_CFG_NG_LIST_LIST_BEG").Int(2);
    w.Entry("CHARA_PARTS_NG_CFG_NG_LIST").Int(1);
    w.Entry("CHARA_PARTS_BASE_PATH").Str(std::string(64, 'x'));
    cfgw::Knobs cut;
    // Only the last 8 bytes are missing, and the load must still fail as a whole and not keep the
    // part that could be read.
    cut.truncateAt = w.Build().size() - 8;
    const std::vector<uint8_t> image = w.Build(cut);
    GDSCharaParts parts;
    EXPECT_FALSE(GDSCharaParts::GetLoadCallback()(kCharaModelTablesArea, &parts,
                                                  const_cast<uint8_t*>(image.data()),
                                                  static_cast<uint32_t>(image.size())));
    EXPECT_FALSE(parts.IsLoaded());
    GDSCharaModel model;
    // The same damaged image is refused by a different table type as well.
    EXPECT_FALSE(GDSCharaModel::GetLoadCallback()(kCharaModelTablesArea, &model,
                                                  const_cast<uint8_t*>(image.data()),
                                                  static_cast<uint32_t>(image.size())));
    // Release must also be harmless on a table whose load failed.
    model.Release();
}

}  // namespace
}  // namespace vesk

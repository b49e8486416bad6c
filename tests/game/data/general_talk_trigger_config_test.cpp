// The general talk trigger file read back in place: candidates with six or seven values and their
// conditions, short entries refused, triggers completed by their run entries (runs that leave the
// candidate list cut, runs outside it empty), the trigger list sorted, and cut files.
#include "game/data/events/general_talk_trigger_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/memory/managed_heap.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
// A talk file with good, short and surplus entries is loaded and read back, then loaded again in
// cut form to check that memory is returned. Candidates come first in the file because the run
// entry of a trigger is resolved against them: a loaded trigger holds a pointer into the candidate
// list and a count already limited to it. The fixture keeps the heap, the file bytes and the table
// together for each test.
constexpr uint8_t kGeneralTalkTriggerArea = 12;

// Members are destroyed in reverse order, so the table goes first and the heap last; keep the heap
// and its scope declared ahead of the table.
class GeneralTalkTriggerFileTest : public ::testing::Test {
protected:
    // The bytes stay in a member because the file is read in place. Another call replaces them, so
    // release the table before loading again.
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return GDSGeneralTalkTrigger::GetLoadCallback()(kGeneralTalkTriggerArea, &table, image.data(),
                                                        static_cast<uint32_t>(image.size()));
    }
    // This runs even when an ASSERT has ended the test body early. After a test that has already
    // released the table, it releases an empty one, which has to be harmless.
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
    }
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kGeneralTalkTriggerArea}};
    std::vector<uint8_t> image;
    GDSGeneralTalkTrigger table;
};

cfgw::Writer TalkFile() {
    cfgw::Writer w;
    w.Entry("GENERAL_TALK_TRIGGER_DATA_LIST_BEG").Int(0);  // refused
    // Seven candidate entries follow, but the short one and the empty one take no record, so
    // exactly five fill the list: 11, 31, 41, 51 and 61 at indices 0 to 4.
    w.Entry("GENERAL_TALK_TRIGGER_DATA_LIST_BEG").Int(5);
    w.Entry("GENERAL_TALK_TRIGGER_DATA").Int(11).Int(12).Int(0x10003).Int(14).Int(15).Str("");
    w.Entry("GENERAL_TALK_TRIGGER_DATA").Int(21).Int(22).Int(23).Int(24);  // short: refused, nothing moves
    w.Entry("GENERAL_TALK_TRIGGER_DATA")
        .Int(31)
        .Int(32)
        .Int(33)
        .Int(0)
        .Int(0)
        .Str(test::ConditionTextPushing(0))
        .Int(37);
    w.Entry("GENERAL_TALK_TRIGGER_DATA").Int(41).Int(42).Int(43).Int(44).Int(45).Str("not a condition!");
    w.Entry("GENERAL_TALK_TRIGGER_DATA");  // no values: nothing changes
    w.Entry("GENERAL_TALK_TRIGGER_DATA")
        .Int(51)
        .Int(52)
        .Int(53)
        .Int(54)
        .Int(55)
        .Str(test::ConditionTextPushing(1));
    w.Entry("GENERAL_TALK_TRIGGER_DATA").Int(61).Int(62).Int(63).Int(64).Int(65).Str("");
    w.Entry("GENERAL_TALK_TRIGGER_DATA_LIST_END");
    w.Entry("GENERAL_TALK_TRIGGER_INFO_LIST_BEG").Int(4);
    w.Entry("GENERAL_TALK_TRIGGER_INFO").Int(90).Int(50);
    w.Entry("GENERAL_TALK_TRIGGER_INFO_REF_DATA").Int(2).Int(3);  // candidates 2, 3 and 4
    w.Entry("GENERAL_TALK_TRIGGER_INFO").Int(70);  // no chance
    // Without a completed run the write position stays where it is, so the next trigger, 30, is
    // written over 70.
    w.Entry("GENERAL_TALK_TRIGGER_INFO_REF_DATA").Int(3);  // no count: refused, the trigger stays
    w.Entry("GENERAL_TALK_TRIGGER_INFO").Int(30).Int(0x10064);
    // Candidate 4 is the last of five, so of the 9 asked for 5 - 4 = 1 remains.
    w.Entry("GENERAL_TALK_TRIGGER_INFO_REF_DATA").Int(4).Int(9);  // cut to the one record left
    w.Entry("GENERAL_TALK_TRIGGER_INFO").Int(10).Int(1);
    w.Entry("GENERAL_TALK_TRIGGER_INFO_REF_DATA").Int(8).Int(1);  // outside: empty
    w.Entry("GENERAL_TALK_TRIGGER_INFO").Int(20).Int(1);
    w.Entry("GENERAL_TALK_TRIGGER_INFO_REF_DATA").Int(0).Int(1);
    // The completed triggers 90, 30, 10 and 20 have used up the four records; 70 does not count,
    // since its record went to 30.
    w.Entry("GENERAL_TALK_TRIGGER_INFO").Int(25).Int(1);  // past the count: refused
    w.Entry("GENERAL_TALK_TRIGGER_INFO_REF_DATA").Int(0).Int(1);
    w.Entry("GENERAL_TALK_TRIGGER_INFO_LIST_END");
    return w;
}

TEST_F(GeneralTalkTriggerFileTest, CandidatesAndTriggersReadBack) {
    ASSERT_TRUE(Load(TalkFile()));
    ASSERT_EQ(table.m_data.GetCount(), 5u);
    const GeneralTalkTriggerData* data = table.m_data.Data();
    EXPECT_EQ(data[0].value1, 11);
    EXPECT_EQ(data[0].weight, 3);  // low 16 bits
    EXPECT_EQ(data[0].match1, 14);
    EXPECT_EQ(data[0].match2, 15);
    EXPECT_EQ(data[0].value7, 0);  // six values
    EXPECT_EQ(data[0].condition, nullptr);  // empty text: holds
    EXPECT_EQ(data[1].value1, 31);  // the short entry took nothing
    EXPECT_EQ(data[1].value7, 37);
    EXPECT_FALSE(EvaluateCondition(data[1].condition));
    EXPECT_FALSE(EvaluateCondition(data[2].condition));  // undecodable: never holds
    // A null condition counts as fulfilled, as for data[0], so text that cannot be decoded has to
    // leave something other than null.
    EXPECT_NE(data[2].condition, nullptr);
    EXPECT_TRUE(EvaluateCondition(data[3].condition));
    EXPECT_EQ(data[4].value1, 61);

    // Sorting at the list end turns the file order 90, 30, 10, 20 into 10, 20, 30, 90, so triggers
    // are looked up by id here, not by position.
    EXPECT_TRUE(table.m_infos.IsSorted());
    const GeneralTalkTriggerInfo* ninety = table.FindTriggerInfo(90);
    ASSERT_NE(ninety, nullptr);
    EXPECT_EQ(ninety->chance, 50);
    EXPECT_EQ(ninety->data, &data[2]);
    EXPECT_EQ(ninety->dataCount, 3);
    EXPECT_EQ(table.GetTriggerData(ninety, 2), &data[4]);
    EXPECT_EQ(table.GetTriggerData(ninety, 3), nullptr);

    // The trigger of 70 was overwritten by 30, whose run entry completed it.
    EXPECT_EQ(table.FindTriggerInfo(70), nullptr);
    const GeneralTalkTriggerInfo* thirty = table.FindTriggerInfo(30);
    ASSERT_NE(thirty, nullptr);
    EXPECT_EQ(thirty->chance, 100);
    EXPECT_EQ(thirty->dataCount, 1);
    EXPECT_EQ(thirty->data, &data[4]);
    const GeneralTalkTriggerInfo* ten = table.FindTriggerInfo(10);
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(ten->data, nullptr);
    EXPECT_EQ(ten->dataCount, 0);
    EXPECT_EQ(table.GetTriggerData(ten, 0), nullptr);
    EXPECT_EQ(table.FindTriggerInfo(20)->data, &data[0]);
    EXPECT_EQ(table.FindTriggerInfo(25), nullptr);
    EXPECT_EQ(table.FindTriggerInfo(0), nullptr);
    table.Release();
    EXPECT_EQ(table.FindTriggerInfo(90), nullptr);
}

TEST_F(GeneralTalkTriggerFileTest, CutFilesGiveEverythingBack) {
    const cfgw::Writer w = TalkFile();
    const size_t full = w.Build().size();
    for (size_t cut : {full - 3, full / 2, size_t{20}}) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        // The result is ignored on purpose: whether a cut file loads or is refused, the lookup
        // must cope with the table and Release must leave no block behind.
        Load(w, knobs);
        table.FindTriggerInfo(90);
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u) << cut;
    }
}

}  // namespace
}  // namespace vesk

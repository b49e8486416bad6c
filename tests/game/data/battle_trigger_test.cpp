// The battle trigger file end to end: checks and calls with their arguments and kind bits, a call
// name the call table refuses, triggers kept in kind order while read, the kind table and the
// ordering by check and call counts at the close, kinds past the table, links that follow the
// trigger where it came to rest, and files cut short without harm.
#include "game/data/battle/battle_trigger.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
constexpr uint8_t kBattleTriggerArea = 12;

class BattleTriggerFile : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return GDSBattleTrigger::GetLoadCallback()(kBattleTriggerArea, &table, image.data(),
                                                   static_cast<uint32_t>(image.size()));
    }
    void TearDown() override {
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u);
    }
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kBattleTriggerArea}};
    std::vector<uint8_t> image;
    GDSBattleTrigger table;
};

int32_t Name(const char* name) {
    return static_cast<int32_t>(varo::HashName(name));
}

// Triggers {value1, kind, checks, calls} in file order.
struct T {
    int32_t value1;
    int32_t kind;
    int32_t checks;
    int32_t calls;
};

cfgw::Writer File(std::initializer_list<T> triggers, int32_t slots) {
    cfgw::Writer w;
    w.Entry("TRIGGER_CHECK_LIST_BEG").Int(4);
    w.Entry("TRIGGER_CHECK").Int(Name("CheckEventInputCmd")).Int(5).Float(1.5f);
    w.Entry("TRIGGER_CHECK").Int(Name("NoSuchCheck")).Str("s").Int(3);  // count 2, nothing set
    w.Entry("TRIGGER_CHECK").Int(Name("CheckFunyaAttack")).Int(1).Int(2).Int(3).Int(4).Int(5).Int(6);
    w.Entry("TRIGGER_CHECK");  // no value at all: no arguments
    w.Entry("TRIGGER_CHECK_LIST_END");
    w.Entry("TRIGGER_CALL_LIST_BEG").Int(2);
    w.Entry("TRIGGER_CALL").Int(Name("PlayMomoEvent")).Int(8);
    w.Entry("TRIGGER_CALL").Int(Name("NoSuchCall")).Int(9);  // refused: kind 13
    w.Entry("TRIGGER_CALL_LIST_END");
    w.Entry("TRIGGER_DATA_REF_CHECK").Int(0).Int(1);  // before any trigger: refused
    w.Entry("TRIGGER_DATA_LIST_BEG").Int(slots);
    for (const T& t : triggers) {
        w.Entry("TRIGGER_DATA").Int(t.value1).Int(t.kind);
        w.Entry("TRIGGER_DATA_REF_CHECK").Int(0).Int(t.checks);
        w.Entry("TRIGGER_DATA_REF_CALL").Int(0).Int(t.calls);
    }
    w.Entry("TRIGGER_DATA_LIST_END");
    return w;
}

TEST_F(BattleTriggerFile, ChecksCallsAndKindRangesReadBack) {
    ASSERT_TRUE(Load(File({{1, 3, 1, 0}, {2, 1, 0, 1}, {3, 3, 2, 0}, {4, 2, 1, 1}, {5, 14, 1, 0}}, 6)));
    ASSERT_TRUE(table.IsLoaded());

    const BtlTriggerCheck* checks = table.m_checks.Data();
    EXPECT_EQ(checks[0].argCount, 2);
    EXPECT_EQ(checks[0].args[0].m_type, 0u);
    EXPECT_EQ(static_cast<int32_t>(checks[0].args[0].m_data), 5);
    EXPECT_EQ(checks[0].args[1].m_type, 2u);
    EXPECT_EQ(checks[0].args[1].GetFloat(), 1.5f);
    EXPECT_EQ(checks[0].args[2].m_count, 0u);  // unset: all zero
    EXPECT_NE(checks[0].check, nullptr);
    EXPECT_EQ(checks[1].argCount, 2);
    EXPECT_EQ(checks[1].args[0].m_count, 0u);
    EXPECT_EQ(checks[1].args[1].m_count, 0u);
    EXPECT_EQ(checks[1].check, nullptr);  // a name no check has: rules naming it never hold
    EXPECT_EQ(checks[2].argCount, 4);  // six arguments, four slots
    EXPECT_EQ(static_cast<int32_t>(checks[2].args[3].m_data), 4);
    EXPECT_EQ(checks[3].argCount, 0);

    const BtlTriggerCall* calls = table.m_calls.Data();
    EXPECT_NE(calls[0].handler, nullptr);
    EXPECT_EQ(calls[0].argCount, 1);
    EXPECT_EQ(calls[1].handler, nullptr);
    EXPECT_EQ(calls[1].kindMask, 0u);
    EXPECT_EQ(calls[1].argCount, 0);

    // Kinds 3, 1, 3, 2, 14 read into six slots come to rest in kind order, the unfilled slot
    // (kind 0) last; the two kind-3 triggers are ordered by check count at the close.
    const BtlTriggerData* t = table.m_triggers.Data();
    ASSERT_EQ(table.m_triggers.GetCount(), 6u);
    const int32_t expected[] = {2, 4, 3, 1, 5, 0};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(t[i].value1, expected[i]) << i;
    for (uint32_t id : {1u, 3u, 5u}) EXPECT_EQ(table.FindTriggerData(id), nullptr) << id;  // no key
    EXPECT_EQ(t[1].checkCount, 1u);  // the links followed the trigger where it came to rest
    EXPECT_EQ(t[1].callCount, 1u);
    struct Range {
        uint32_t kind;
        int32_t first, count;
    } ranges[] = {{0, 5, 1}, {1, 0, 1}, {2, 1, 1}, {3, 2, 2}, {4, 0, 0}, {12, 0, 0}, {13, 0, 0}, {14, 0, 0}};
    for (const Range& r : ranges) {
        const BtlTriggerRange range = table.GetKindRange(r.kind);
        EXPECT_EQ(range.first, r.first) << r.kind;
        EXPECT_EQ(range.count, r.count) << r.kind;
    }
    EXPECT_EQ(table.GetCheck(t[2], 1), &checks[1]);
    EXPECT_EQ(table.GetCheck(t[2], 2), nullptr);
}

TEST_F(BattleTriggerFile, OrderingStepsKeepEqualRecordsInArrivalOrder) {
    BtlTriggerData records[4] = {{1, 2, 0, 0, 0, 0}, {2, 5, 0, 0, 0, 0}, {3, 7, 0, 0, 0, 0}, {4, 5, 0, 0, 0, 0}};
    EXPECT_EQ(GDSBattleTrigger::InsertTriggerByKind(records, 3), 2);
    EXPECT_EQ(records[2].value1, 4);  // after the existing 5, before the 7
    EXPECT_EQ(GDSBattleTrigger::InsertTriggerByKind(records, 0), 0);

    BtlTriggerData range[4] = {{1, 3, 0, 1, 0, 1}, {2, 3, 0, 2, 0, 0}, {3, 3, 0, 1, 0, 2}, {4, 3, 0, 1, 0, 1}};
    GDSBattleTrigger::SortTriggerRange(range, 0, 4);
    const int32_t order[] = {2, 3, 1, 4};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(range[i].value1, order[i]) << i;
}

TEST_F(BattleTriggerFile, EmptyTriggerListsAndCutFilesDoNoHarm) {
    cfgw::Writer w;
    w.Entry("TRIGGER_DATA_LIST_BEG").Int(0);
    w.Entry("TRIGGER_DATA").Int(1).Int(1);
    w.Entry("TRIGGER_DATA_REF_CALL").Int(0).Int(1);
    w.Entry("TRIGGER_DATA_LIST_END");  // refused; the kind table stays empty
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(table.GetKindRange(0).count, 0);
    EXPECT_EQ(table.GetTrigger(0), nullptr);
    table.Release();

    const cfgw::Writer file = File({{1, 3, 1, 0}, {2, 1, 0, 1}}, 2);
    const size_t full = file.Build().size();
    for (size_t cut : {full - 3, full / 2, size_t{20}}) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        Load(file, knobs);
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u) << cut;
    }
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.GetKindRange(1).count, 0);
}

}  // namespace
}  // namespace vesk

// Trigger rows: kind, id and argument matched with 0 as "any", conditions tested in file order.
#include "game/data/trigger_config.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// Decoded conditions that push s32 1 or s32 0.
const uint8_t kHolds[] = {0, 8, 0, 0, 6, 2, 50, 0, 0, 0, 1};
const uint8_t kFails[] = {0, 8, 0, 0, 6, 2, 50, 0, 0, 0, 0};
const ConditionBuffer* Holds() {
    return reinterpret_cast<const ConditionBuffer*>(kHolds);
}
const ConditionBuffer* Fails() {
    return reinterpret_cast<const ConditionBuffer*>(kFails);
}

TEST(GDSTriggerConfig, FirstMatchingRowWhoseConditionHolds) {
    TriggerRow rows[] = {
        {1, 5, 0, Fails()},    // 0: matches id 5, but its condition fails
        {1, 5, 7, nullptr},    // 1: id 5 and argument 7 only
        {2, 0, 0, nullptr},    // 2: another kind
        {1, 0, 0, Holds()},    // 3: any id, any argument
    };
    GDSTriggerConfig table;
    TRecordList<TriggerRow> parsed;
    parsed.Init(rows, 4);
    table.AdoptLoadedLists(parsed, nullptr);
    const uint32_t five = 5;
    const uint32_t six = 6;
    const uint32_t seven = 7;
    EXPECT_EQ(table.FindTriggerRow(1, five, seven), nullptr);  // not loaded
    table.MarkLoaded(&ReleaseListOwningTable, 0);

    EXPECT_EQ(table.FindTriggerRow(1, five, seven), &rows[1]);  // row 0's condition fails
    EXPECT_EQ(table.FindTriggerRow(1, five, six), &rows[3]);
    EXPECT_EQ(table.FindTriggerRow(1, six, seven), &rows[3]);
    EXPECT_EQ(table.FindTriggerRow(2, six, six), &rows[2]);
    EXPECT_EQ(table.FindTriggerRow(3, five, seven), nullptr);
    rows[3].condition = Fails();
    EXPECT_EQ(table.FindTriggerRow(1, six, seven), nullptr);
    table.Release();
    EXPECT_EQ(table.FindTriggerRow(2, six, six), nullptr);
}

}  // namespace
}  // namespace vesk

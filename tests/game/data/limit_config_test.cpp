// Availability limits: the three results of a condition list, CheckLimit's restrict-then-permit
// order, ranges cut at their list, controllable characters and menu appear areas.
#include "game/data/limit_config.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

const uint8_t kHoldsBytes[] = {0, 8, 0, 0, 6, 2, 50, 0, 0, 0, 1};
const uint8_t kFailsBytes[] = {0, 8, 0, 0, 6, 2, 50, 0, 0, 0, 0};
const ConditionBuffer* Holds() {
    return reinterpret_cast<const ConditionBuffer*>(kHoldsBytes);
}
const ConditionBuffer* Fails() {
    return reinterpret_cast<const ConditionBuffer*>(kFailsBytes);
}

TEST(ConditionListTest, NoneHoldsOrFails) {
    const LimitConditionEntry entries[4] = {{1, nullptr}, {1, Fails()}, {0, Fails()}, {1, Holds()}};
    EXPECT_EQ(EvaluateConditionList(entries, 4, 1), ConditionListResult::kHolds);
    EXPECT_EQ(EvaluateConditionList(entries, 3, 1), ConditionListResult::kFails);  // null never holds here
    EXPECT_EQ(EvaluateConditionList(entries, 4, 0), ConditionListResult::kFails);
    EXPECT_EQ(EvaluateConditionList(entries, 4, 2), ConditionListResult::kNone);
    EXPECT_EQ(EvaluateConditionList(nullptr, 4, 1), ConditionListResult::kNone);
}

TEST(CommonLimitTest, RestrictingConditionsWinOverPermittingOnes) {
    LimitConditionEntry data[6] = {{0, Holds()}, {1, Holds()},  // 1: restricted
                                   {1, Fails()},                // 2: a permit that fails
                                   {0, Fails()}, {1, Holds()},  // 3: allowed
                                   {1, Fails()}};
    LimitRangeRecord disclosures[6] = {{1, 0, 2}, {2, 2, 1}, {3, 3, 2}, {4, 0, 0}, {5, 40, 3}, {6, 5, 9}};
    GDSCommonLimitConfig table;
    table.m_disclosureData.Init(data, 6);
    table.m_disclosures.Init(disclosures, 6);
    table.MarkLoaded(&ReleaseMemoryTable, 0);
    struct Case {
        uint32_t id;
        bool allowed, disclosed, limited;
    } cases[] = {{0, true, true, false},  {1, false, true, true},  {2, false, false, false}, {3, true, true, false},
                 {4, true, true, false},  {5, true, true, false},  // starts outside: empty
                 {6, false, false, false},  // cut at the list's end
                 {9, true, true, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(table.CheckLimit(c.id), c.allowed) << c.id;
        EXPECT_EQ(table.IsDisclosureAllowed(c.id), c.disclosed) << c.id;
        EXPECT_EQ(table.IsDisclosureLimited(c.id), c.limited) << c.id;
    }
    LimitRangeRecord ctrls[2] = {{0, 0, 2}, {7, 2, 1}};
    table.m_charaCtrls.Init(ctrls, 2);
    table.m_charaCtrlData.Init(data, 6);
    EXPECT_TRUE(table.IsCharaCtrlAllowed(0));  // no guard against 0
    EXPECT_FALSE(table.IsCharaCtrlAllowed(7));
    EXPECT_FALSE(table.IsCharaCtrlAllowed(8));
    ActCtrlEntry actions[2] = {{5, 50}, {6, 60}};
    ActCtrlRecord actCtrls[1] = {{3, actions, 2}};
    table.m_actCtrls.Init(actCtrls, 1);
    EXPECT_EQ(table.FindActCtrlEntry(3, 6), &actions[1]);
    EXPECT_EQ(table.FindActCtrlEntry(3, 7), nullptr);
    table.Release();
    EXPECT_TRUE(table.CheckLimit(1));  // not loaded: nothing restricts
}

TEST(CtrlCharaTest, FirstHoldingRecordAndEntries) {
    PendingRecord data[2] = {{1}, {2}};
    CtrlCharaRecord infos[3] = {{1, Fails(), data, 2}, {2, nullptr, data, 2}, {3, Holds(), nullptr, 0}};
    TRecordList<CtrlCharaRecord> staged;
    staged.Init(infos, 3);
    TRecordList<PendingRecord> stagedData;
    GDSCtrlCharaConfig table;
    table.AdoptLoadedLists(staged, stagedData, nullptr);
    table.MarkLoaded(&ReleaseListOwningTable, 0);
    EXPECT_EQ(table.FindActiveCtrlChara(), &infos[1]);
    EXPECT_EQ(GDSCtrlCharaConfig::GetCtrlCharaEntry(&infos[1], 1), &data[1]);
    EXPECT_EQ(GDSCtrlCharaConfig::GetCtrlCharaEntry(&infos[1], 2), nullptr);
    EXPECT_EQ(GDSCtrlCharaConfig::GetCtrlCharaEntry(&infos[2], 0), nullptr);
    table.Release();
}

TEST(MenuAppearAreaTest, EveryConditionOfTheRangeMustHold) {
    AppearAreaCondition conditions[3] = {{Holds()}, {nullptr}, {Fails()}};
    LimitRangeRecord areas[4] = {{10, 0, 2}, {11, 1, 2}, {12, 0, 0}, {13, 2, 5}};
    GDSMenuAppearAreaConfig table;
    table.m_conditions.Init(conditions, 3);
    table.m_areas.Init(areas, 4);
    table.MarkLoaded(&ReleaseMemoryTable, 0);
    EXPECT_EQ(table.FindAppearArea(0), &areas[0]);
    EXPECT_EQ(table.FindAppearArea(1), nullptr);
    EXPECT_EQ(table.FindAppearArea(2), &areas[2]);  // empty range
    EXPECT_EQ(table.GetAppearAreaId(1, false), 0u);
    EXPECT_EQ(table.GetAppearAreaId(1, true), 11u);
    EXPECT_EQ(table.GetAppearAreaId(3, false), 0u);  // positions past the conditions fail
    EXPECT_EQ(table.GetAppearAreaId(4, true), 0u);
    table.Release();
}

}  // namespace
}  // namespace vesk

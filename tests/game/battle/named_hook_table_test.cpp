// The named hook table: rows come out in unsigned hash order whatever order they are written in
// (a hash with the top bit set sorts last, not first), every name is found by bisection, and a
// name the table lacks gives the table's default.
#include "game/battle/named_hook_table.h"

#include <gtest/gtest.h>

#include <array>

namespace vesk {
namespace {

int NamedHookTestOne() { return 1; }
int NamedHookTestTwo() { return 2; }
int NamedHookTestThree() { return 3; }
int NamedHookTestFour() { return 4; }

using NamedHookTestFn = int (*)();

constexpr NamedHookTable<NamedHookTestFn, 4> kNamedHookTestTable(std::array<NamedHookRow<NamedHookTestFn>, 4>{{
    {0x80000000u, &NamedHookTestOne},
    {0x00000010u, &NamedHookTestTwo},
    {0xFFFFFFFFu, &NamedHookTestThree},
    {0x00000002u, &NamedHookTestFour},
}});

TEST(NamedHookTable, RowsSortUnsignedAndEveryNameIsFoundAndOthersGiveTheDefault) {
    const NamedHookRow<NamedHookTestFn>* rows = kNamedHookTestTable.GetRows();
    static_assert(kNamedHookTestTable.GetCount() == 4);
    const uint32_t order[] = {0x2u, 0x10u, 0x80000000u, 0xFFFFFFFFu};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(rows[i].key, order[i]) << i;

    EXPECT_EQ(kNamedHookTestTable.Find(0x80000000u)(), 1);
    EXPECT_EQ(kNamedHookTestTable.Find(0x10u)(), 2);
    EXPECT_EQ(kNamedHookTestTable.Find(0xFFFFFFFFu)(), 3);
    EXPECT_EQ(kNamedHookTestTable.Find(0x2u)(), 4);
    for (uint32_t missing : {0u, 1u, 3u, 0x7FFFFFFFu, 0xFFFFFFFEu}) {
        EXPECT_EQ(kNamedHookTestTable.Find(missing), nullptr) << missing;
    }

    // A table of values names its own default.
    constexpr NamedHookTable<int, 2> values(std::array<NamedHookRow<int>, 2>{{{7u, 70}, {5u, 50}}}, -1);
    static_assert(values.Find(5u) == 50 && values.Find(7u) == 70 && values.Find(6u) == -1);

    // The plain lookup over a prefix of the rows: one row, and none at all.
    EXPECT_EQ(FindNamedHook<NamedHookTestFn>(0x2u, rows, 1, nullptr)(), 4);
    EXPECT_EQ(FindNamedHook<NamedHookTestFn>(0x10u, rows, 1, nullptr), nullptr);
    EXPECT_EQ(FindNamedHook<NamedHookTestFn>(0x2u, rows, 0, &NamedHookTestOne)(), 1);
}

}  // namespace
}  // namespace vesk

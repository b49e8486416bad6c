/*
 * Checks the sorted table from record id to handler against FindFieldHandler, first with a fixed
 * list of ids, then with the state each row carries in field_handlers.def.
 */
#include "game/field/field_handlers.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(FieldHandlerTableTest, IdsAscendUnsignedAndAbsentIdsGetTheDefault) {
    const varo::SortedKeyTable<FieldRecordHandler>& table = GetFieldHandlerTable();
    ASSERT_EQ(table.count, kFieldHandlerCount);
    EXPECT_TRUE(varo::SortedTableKeysAscending(table.entries, table.count));
    const uint32_t ids[] = {1, 2, 3, 5, 6, 7};
    for (int32_t i = 0; i < table.count; ++i) {
        EXPECT_EQ(table.entries[i].key, ids[i]);
        EXPECT_EQ(FindFieldHandler(ids[i]), table.entries[i].value);
        EXPECT_NE(FindFieldHandler(ids[i]), table.defaultValue);
    }
    // 4 is the gap between 3 and 5, 0 and 8 lie just outside the ends, and 0xFFFFFFFF would sort
    // before 1 if keys were compared as signed.
    for (uint32_t absent : {0u, 4u, 8u, 0xFFFFFFFFu}) EXPECT_EQ(FindFieldHandler(absent), table.defaultValue);
    EXPECT_EQ(FindFieldHandler(4)(nullptr), kFieldNotHandled);
}

// Rows whose handler is not built yet share one handler that answers "not handled".
TEST(FieldHandlerTableTest, UnbuiltRowsShareOneHandlerThatAnswersNotHandled) {
    struct Listed {
        uint32_t id;
        bool notBuilt;
    };
#define TEST_NOT_BUILT_Built false
#define TEST_NOT_BUILT_NotBuilt true
// Pastes the row's state onto the prefix, so a NotBuilt row expands to {id, true}; a state other
// than Built or NotBuilt does not compile.
#define FIELD_HANDLER(id, name, state) {id, TEST_NOT_BUILT_##state},
    const Listed listed[] = {
#include "game/field/field_handlers.def"
    };
#undef FIELD_HANDLER
    for (const Listed& row : listed) {
        const FieldRecordHandler handler = FindFieldHandler(row.id);
        EXPECT_EQ(handler == varo::kNotBuiltHandler<FieldRecordHandler>, row.notBuilt) << row.id;
        if (row.notBuilt) {
            EXPECT_EQ(handler(nullptr), kFieldNotHandled) << row.id;
        }
    }
}

}  // namespace
}  // namespace vesk

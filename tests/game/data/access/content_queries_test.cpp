// Additional content items: received flags, states and pending items.
#include "game/data/access/content_queries.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/flag_queries.h"
#include "game/data/item_config.h"
#include "game/event/event_condition.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

const ConditionBuffer kNever{1, 0, 0, {0}};

TEST(ContentQueriesTest, ReceivedFlagsStatesAndPendingItems) {
    test::PlayDataRootFixture data;
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"got_a", 0}, {"got_b", 1}, {"got_c", 2}});
    std::vector<DlcSettingRecord> records{{1, "got_a"_h, 100, nullptr},
                                          {2, "got_b"_h, 200, &kNever},
                                          {3, "got_c"_h, 0, nullptr}};
    EXPECT_FALSE(IsAnyContentItemPending());  // not loaded
    EXPECT_EQ(GetContentItemStateById(1), 0u);
    GDSDLCItemConfig& table = *data.Root().GetTable<GDSDLCItemConfig>(GameDataSlot::DLCItemConfig);
    table.m_settings.Init(records.data(), 3);
    table.m_settings.SortOnce();
    table.MarkLoaded(nullptr, 0);

    EXPECT_EQ(GetContentItemStateById(0), 0u);
    EXPECT_EQ(GetContentItemStateById(4), 0u);
    EXPECT_EQ(GetContentItemStateById(1), kContentItemAvailable);
    EXPECT_EQ(GetContentItemState(nullptr), 0u);
    EXPECT_TRUE(IsAnyContentItemPending());
    MarkContentItemReceived(0);  // names no item: record 3 stays as it is
    EXPECT_EQ(GetContentItemStateById(3), kContentItemAvailable);
    MarkContentItemReceived(100);
    EXPECT_EQ(GetContentItemStateById(1), kContentItemReceived);
    // Record 2's condition never holds and record 3 hands out nothing: nothing waits.
    EXPECT_FALSE(IsAnyContentItemPending());
    MarkContentItemReceived(200);
    EXPECT_EQ(GetContentItemStateById(2), kContentItemReceived);
    table.m_settings.Clear();
}

}  // namespace
}  // namespace vesk

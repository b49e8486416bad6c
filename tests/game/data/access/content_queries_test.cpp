// Additional content items: received flags, states and pending items.
#include "game/save/access/content_queries.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/events/event_condition.h"
#include "game/data/items/item_config.h"
#include "game/data/limit_config.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/items/inventory_status.h"
#include "tests/support/dungeon_floor.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Fills the content tables by hand and checks how content settings turn into item states, map and
// quest ids, masks and equipment stamps. A content id leads to a bit number, and that bit is what
// masks and stamped equipment carry. Received items are remembered in global bit flags, so marking
// one changes later state queries. Both tests keep their records in local vectors and clear the
// lists before those go away.
const ConditionBuffer kContentQueriesNever{1, 0, 0, {0}};

TEST(ContentQueriesTest, ReceivedFlagsStatesAndPendingItems) {
    test::PlayDataRootFixture data;
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"got_a", 0}, {"got_b", 1}, {"got_c", 2}});
    // Each record holds its id, its received flag, the item it hands out and a condition. Record 3
    // has item 0, meaning it hands out nothing.
    std::vector<DlcSettingRecord> records{{1, "got_a"_h, 100, nullptr},
                                          {2, "got_b"_h, 200, &kContentQueriesNever},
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
    // Record 1 alone makes this true: it is available, has an item, and its flag is not set yet.
    EXPECT_TRUE(IsAnyContentItemPending());
    MarkContentItemReceived(0);  // names no item: record 3 stays as it is
    EXPECT_EQ(GetContentItemStateById(3), kContentItemAvailable);
    // Goes by the item handed out, 100, and not by the record id; the state queries take the
    // record id, 1.
    MarkContentItemReceived(100);
    EXPECT_EQ(GetContentItemStateById(1), kContentItemReceived);
    // Record 2's condition never holds and record 3 hands out nothing: nothing waits.
    EXPECT_FALSE(IsAnyContentItemPending());
    // Marking does not test the condition, and a set flag outranks a failing condition in the
    // state.
    MarkContentItemReceived(200);
    EXPECT_EQ(GetContentItemStateById(2), kContentItemReceived);
    table.m_settings.Clear();
}

TEST(ContentQueriesTest, MapsQuestsAreasAndContentPieces) {
    test::PlayDataRootFixture data;
    // The middle number is the content id: map 0x10 belongs to content 7 and map 0x20 to content
    // 9.
    std::vector<DlcMapRecord> maps{{0x10, {30, 7, 5}, {1, 2, 3, 4}}, {0x20, {0, 9, 0}, {}}};
    std::vector<DlcValueRecord> quests{{0x40, 7}};
    // Pairs a content id with its bit. Content 7 gets bit 3, so its mask is 8; bit 40 does not fit
    // a 32-bit mask, and content 9 yields 0.
    std::vector<DlcValueRecord> flags{{7, 3}, {9, 40}};  // content 9's bit is out of range
    // The first four numbers are a sphere's centre and radius, the last four the area that is
    // returned.
    std::vector<DlcWorldMapArea> areas{{{0, 0, 0, 2, 11, 12, 13, 14}}, {{10, 0, 0, 1, 21, 22, 23, 24}}};
    std::vector<DlcWorldMapInfo> worlds{{7, 1, 5}};  // areas 1..5: only 1 lies in the list
    GDSCommonLimitConfig& limits = *data.Root().GetTable<GDSCommonLimitConfig>(GameDataSlot::CommonLimitConfig);
    limits.m_dlcMaps.Init(maps.data(), 2);
    limits.m_dlcMaps.SortOnce();
    limits.m_dlcQuests.Init(quests.data(), 1);
    limits.m_dlcFlags.Init(flags.data(), 2);
    limits.m_dlcWorldAreas.Init(areas.data(), 2);
    limits.m_dlcWorldInfos.Init(worlds.data(), 1);
    limits.MarkLoaded(nullptr, 0);

    EXPECT_EQ(GetMapContentId(0x10, 0), 7u);  // not a kind-8 map: the level does not matter
    EXPECT_EQ(GetMapContentMask(0x10, 0), 1u << 3);
    EXPECT_EQ(GetMapContentMask(0x20, 0), 0u);
    EXPECT_EQ(GetMapContentId(0x30, 0), 0u);
    MAP_CONTENT_INFO info;
    ASSERT_TRUE(GetMapContentInfo(0x10, info));
    EXPECT_EQ(info.words[3], 4.0f);
    // Content 9 has no usable bit, so the call fails for this map, but the output is filled all
    // the same. Callers have to go by the result and not by the fields.
    EXPECT_FALSE(GetMapContentInfo(0x20, info));
    EXPECT_EQ(info.infoValue, 0);  // written even so
    EXPECT_EQ(GetQuestContentId(0x40), 7u);

    // The tracked quest stays on content, else follows the displayed story quest.
    data.SetQuests({{0x99, 0}});
    CGDDQuestStatus& status = data.Data().questStatus;
    status.m_storyQuestId = 0x99;
    // 0x40 is listed as a content quest and survives the check. 0x41 is not, so the next check
    // replaces it with the story quest 0x99.
    status.m_Permanent.QuestNaviId = varo::hash32(0x40u);
    EXPECT_EQ(CheckContentQuests(), 0u);
    EXPECT_EQ(status.m_Permanent.QuestNaviId.value, 0x40u);
    status.m_Permanent.QuestNaviId = varo::hash32(0x41u);
    CheckContentQuests();
    EXPECT_EQ(status.m_Permanent.QuestNaviId.value, 0x99u);
    status.m_storyQuestId = 0x98;  // no record: none tracked
    CheckContentQuests();
    EXPECT_EQ(status.m_Permanent.QuestNaviId.value, 0u);

    float area[4] = {};
    // The point is exactly 1 away from the centre at x = 10, which equals the radius, so the
    // border counts as inside.
    EXPECT_TRUE(FindContentWorldMapArea(varo::TVector3(11, 0, 0), area));  // on the sphere's surface
    EXPECT_EQ(area[0], 21.0f);
    // The origin is the centre of area 0, but content 7 starts at area 1, so that sphere is not
    // tried.
    EXPECT_FALSE(FindContentWorldMapArea(varo::TVector3(0, 0, 0), area));  // area 0 is not the package's

    EXPECT_EQ(GetFullContentMask(), 1u << 3);
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListInt, {{"dlc_mask", 0}});
    // The stored mask is still 0 while the full mask is 8. Storing it makes the two equal and ends
    // the change.
    EXPECT_TRUE(HasContentMaskChanged("dlc_mask"_h));
    StoreFullContentMask("dlc_mask"_h);
    EXPECT_FALSE(HasContentMaskChanged("dlc_mask"_h));

    CGDDInventoryStatus& inv = data.Data().inventoryStatus;
    VS_INVINFO_EQUIPMENT_P& piece = inv.invEquip[0];
    piece.handle = ItemHandle::Make(0, 1);
    piece.item_id_crc = 0x99;
    piece.is_lock = true;
    // The entry was written directly into the array, so the inventory has to count its entries
    // again before the handle is used.
    inv.RecountEntries();
    EXPECT_FALSE(StampEquipmentContent(piece.handle, 0));  // no content map: nothing
    EXPECT_EQ(piece.status.getDLCFlg, 0);
    {
        // Makes map 0x10 the current one for this block only. The stamp takes the mask from there:
        // content 7, bit 3, value 8.
        test::ScopedDungeonFloor floor(0x10, 2);
        EXPECT_TRUE(StampEquipmentContent(piece.handle, 0));
        EXPECT_EQ(piece.status.getDLCFlg, 1u << 3);
    }
    // Returns 0 although the piece loses its lock, so the result is not the number of pieces
    // unlocked.
    EXPECT_EQ(UnlockContentEquipment(), 0u);
    EXPECT_FALSE(piece.is_lock);
    limits.ClearLists();
}

}  // namespace
}  // namespace vesk

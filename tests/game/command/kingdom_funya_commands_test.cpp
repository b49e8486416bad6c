// The laboratory's funya commands on the development, growth and item lists of a calling screen:
// the selected funya's values, the item under the cursor, motions, feeding and the experience
// panel with its level-10 cap.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/command/kingdom/lua_command_kingdom.h"
#include "game/data/kingdom/funya_develop_config.h"
#include "game/data/items/item_config.h"
#include "game/menu/kingdom/funya_grow_lists.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_status.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Serves the one calling screen to the commands. The three lists hang on its layers, so a command
// must find this screen before it can reach any of them.
class FunyaCmdController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

// Puts a development, a growth and an item list on three layers of one screen. The tests set the
// lists' fields directly, run a command through the runner, then read its answer or the state it
// left in the list.
class KingdomFunyaCommands : public ::testing::Test {
protected:
    void SetUp() override {
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        controller.screen.Reset("kingdom_menu"_h);
        devLayer = controller.screen.AddLayerObject("funya_dev_list"_h);
        growLayer = controller.screen.AddLayerObject("funya_grow_list"_h);
        itemLayer = controller.screen.AddLayerObject("funya_grow_mat_list"_h);
        ASSERT_TRUE(devLayer != nullptr && growLayer != nullptr && itemLayer != nullptr);
        devLayer->m_listView = &dev;
        growLayer->m_listView = &grow;
        itemLayer->m_listView = &items;
        // These commands work on the screen that calls them, so the runner has to carry its id. It
        // must match the name given to Reset above, or the controller finds nothing.
        runner.SetMenuObj("kingdom_menu"_h);
    }
    void TearDown() override {
        // The lists are destroyed before the screen that points at them, so the layers let go of
        // them first.
        devLayer->m_listView = growLayer->m_listView = itemLayer->m_listView = nullptr;
        controller.screen.Reset(0);
        varo::SetCurrentMenuController(previous);
    }
    static std::string L(uint32_t layer, const std::string& rest = "") { return ", " + std::to_string(layer) + rest; }
    // Makes a growth entry with a simple curve: reaching level l takes 100 * (l - 1), so 100 for
    // level 2, 300 for level 4 and 900 for level 10. The exp given is what has been gathered
    // within the present level, not a total.
    static FUNYA_GROW_ENTRY Entry(uint32_t level, uint32_t exp) {
        FUNYA_GROW_ENTRY entry;
        entry.level = level;
        entry.exp = exp;
        for (uint32_t l = 2; l <= kFunyaGrowMaxLevel; ++l) entry.needByLevel[l] = 100 * (l - 1);
        // At the top level there is no next requirement, and reading needByLevel[level + 1] would
        // go past the last level the loop filled.
        entry.nextLevelExp = level < kFunyaGrowMaxLevel ? entry.needByLevel[level + 1] : 0;
        return entry;
    }

    test::PlayDataRootFixture data;
    FunyaCmdController controller;
    varo::IMenuController* previous = nullptr;
    varo::CMenuLayerObject* devLayer = nullptr;
    varo::CMenuLayerObject* growLayer = nullptr;
    varo::CMenuLayerObject* itemLayer = nullptr;
    CMenuFunyaDevListView dev;
    CMenuFunyaGrowListView grow;
    CMenuFunyaGrowItemListView items;
    test::LuaCommandRunner runner{&funcLuaKingdomCommand, "funcLuaKingdomCommand"};
};

// Three refusals are kept apart: "0" for a short call or no calling screen, "true" for a layer
// that lacks the right kind of list, and "false" from the experience panel commands when no funya
// is selected.
TEST_F(KingdomFunyaCommands, ShortCallsMissingScreensAndMissingLists) {
    const struct {
        const char* command;
        std::string args;
        const char* answer;
    } cases[] = {
        {"CMND_KG_FUNYA_DEV_GET_SELECT_ITEM_PARAM_ID", "", "0"},
        {"CMND_KG_FUNYA_GROW_GET_SELECT_FUNYA_PARAM", L("funya_grow_list"_h), "0"},
        {"CMND_KG_FUNYA_GROW_SET_SELECT_FUNYA_FAVO_CATEGORY", L("funya_grow_mat_list"_h), "0"},
        {"CMND_KG_FUNYA_GROW_DECIDE_ITEM", L("funya_grow_list"_h, ", 5, 6"), "0"},
        {"CMND_KG_FUNYA_GROW_PLAY_MOTION", L("funya_grow_list"_h), "0"},
        // A layer without the list, or a list of another kind: true and nothing.
        {"CMND_KG_FUNYA_DEV_GET_SELECT_ITEM_PARAM_ID", L("nowhere"_h), "true"},
        {"CMND_KG_FUNYA_GROW_GET_SELECT_FUNYA_PARAM", L("funya_dev_list"_h, ", 0"), "true"},
        {"CMND_KG_FUNYA_GROW_RESERVE_UPDATE_LIST", L("funya_grow_list"_h), "true"},
        // An empty growth list has no selected funya.
        {"CMND_KG_FUNYA_GROW_GET_SELECT_FUNYA_PARAM", L("funya_grow_list"_h, ", 4"), "true"},
        {"CMND_KG_FUNYA_GROW_UPDATE_EXP_LAYER_NO_ITEM_SELECT", L("funya_grow_list"_h), "false"},
        {"CMND_KG_FUNYA_GROW_UPDATE_EXP_LAYER_PREDICTION_ADD_EXP", L("funya_grow_list"_h, ", 10"), "false"},
    };
    for (const auto& c : cases) EXPECT_EQ(runner.Run(c.command, c.args), c.answer) << c.command << c.args;
    // The layer asked for below does exist, so the "0" can only come from the missing screen. A
    // missing layer on a found screen answers "true", as in the table above.
    runner.SetMenuObj(-1);
    EXPECT_EQ(runner.Run("CMND_KG_FUNYA_DEV_GET_SELECT_ITEM_PARAM_ID", L("funya_dev_list"_h)), "0")
        << "no calling screen";
}

TEST_F(KingdomFunyaCommands, TheSelectedFunyasValues) {
    dev.m_currentParamId = 0xCAFE;
    EXPECT_EQ(runner.Run("CMND_KG_FUNYA_DEV_GET_SELECT_ITEM_PARAM_ID", L("funya_dev_list"_h)), std::to_string(0xCAFE));

    // A real character status is made because kinds 5, 6 and 7 are read through the entry's handle
    // and not from the entry itself.
    const CharaHandle funya = CreateCharaStatus(1, 0x7401, 3);
    ASSERT_TRUE(funya);
    const CharaListEntry* status = data.Data().charaStatus.GetCharaStatusEntryOfHandle(funya);
    ASSERT_NE(status, nullptr);
    // The first stat of the four blocks becomes 10, 20, 30 and 40. Kind 6 answers their sum, 100.
    for (int block = 0; block < 4; ++block) status->work->stats[block][0] = 10 * (block + 1);  // 100 in all
    status->work->perLevelLimit = 7;
    FUNYA_GROW_ENTRY entry = Entry(3, 40);
    entry.expTableId = 0x11;
    entry.secondId = 0x22;
    entry.favoCategory = 104;
    entry.charaHandle = funya.value;
    entry.expToMax = 4360;
    // The entry is copied into the list, so later changes have to go to m_entries[1]. Row 0
    // differs from it, which would give away a command that ignores the cursor.
    grow.m_entries = {Entry(1, 0), entry};
    grow.Scroll().cursorRow = 1;
    const std::string expected[] = {"17", "104", std::to_string(funya.value), "34", "3", "1", "100", "7", "4360", "true"};
    // Kind 0 gives expTableId (0x11 = 17), kind 3 secondId (0x22 = 34), kind 4 the level, kind 7
    // the status's perLevelLimit and kind 8 expToMax.
    for (uint32_t kind = 0; kind < 10; ++kind) {
        EXPECT_EQ(runner.Run("CMND_KG_FUNYA_GROW_GET_SELECT_FUNYA_PARAM", L("funya_grow_list"_h, ", " + std::to_string(kind))),
                  expected[kind])
            << "kind " << kind << " (5: the stat sums to 0, so 1)";
    }
    // With no status behind the handle, kind 5 drops to 0 as well. The 1 it gives for an empty sum
    // needs a status that exists.
    grow.m_entries[1].charaHandle = 0x9999;  // stale: no status
    for (uint32_t kind : {5u, 6u, 7u})
        EXPECT_EQ(runner.Run("CMND_KG_FUNYA_GROW_GET_SELECT_FUNYA_PARAM", L("funya_grow_list"_h, ", " + std::to_string(kind))), "0");
}

TEST_F(KingdomFunyaCommands, TheItemListFilterReservationAndFocusedItem) {
    const std::string list = L("funya_grow_mat_list"_h);
    EXPECT_EQ(runner.Run("CMND_KG_FUNYA_GROW_SET_SELECT_FUNYA_FAVO_CATEGORY", list + ", 103"), "true");
    EXPECT_EQ(items.m_favoCategory, 103u);

    EXPECT_EQ(runner.Run("CMND_KG_FUNYA_GROW_RESERVE_UPDATE_LIST", list + ", 1"), "true");
    EXPECT_TRUE(items.m_updateReserved) << "a number only reserves";
    EXPECT_EQ(items.m_rebuildCount, 0u);
    // The rebuild also uses up the reservation made just before, so the count ends at 1 and no
    // second rebuild is left waiting.
    EXPECT_EQ(runner.Run("CMND_KG_FUNYA_GROW_RESERVE_UPDATE_LIST", list + ", true"), "true");
    EXPECT_FALSE(items.m_updateReserved);
    EXPECT_EQ(items.m_rebuildCount, 1u) << "a boolean true rebuilds at once";

    items.m_items.resize(3);
    // Kind 4 is the number of rows in the list and does not depend on the cursor, while the other
    // kinds need a focused item.
    EXPECT_EQ(runner.Run("CMND_KG_FUNYA_GROW_GET_SELECT_ITEM_PARAM", list + ", 4"), "3") << "also without a focus";
    for (const char* kind : {", 0", ", 1", ", 2", ", 3", ", 9"})
        EXPECT_EQ(runner.Run("CMND_KG_FUNYA_GROW_GET_SELECT_ITEM_PARAM", list + kind), "true") << "no focus" << kind;
    // Only the handle is set and m_focusedItemId is still empty. Kind 1 then answers 0 and kind 0
    // a bare true.
    items.m_focused.handle = ItemHandle{0x4242};  // names no inventory record
    EXPECT_EQ(runner.Run("CMND_KG_FUNYA_GROW_GET_SELECT_ITEM_PARAM", list + ", 1"), "0");
    EXPECT_EQ(runner.Run("CMND_KG_FUNYA_GROW_GET_SELECT_ITEM_PARAM", list + ", 0"), "true");

    // A fed item of rarity 3: the funya configuration's rarity rows give its experience.
    ItemConsumeRecord berry{};
    berry.header.itemId = "berry"_h;
    berry.header.kind = kItemConsume;
    berry.header.headByte = 3;
    berry.header.stackMax = 99;
    ItemIndexRecord index{"berry"_h, 0, kItemConsume};
    GDSItemConfig& itemTable = *data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    itemTable.m_lists.consume.Init(&berry, 1);
    itemTable.m_lists.index.Init(&index, 1);
    itemTable.MarkLoaded(nullptr, 0);
    // The handle has to come from the inventory, since kind 1 goes from the handle to the item's
    // record and from there to its rarity.
    items.m_focused.handle = data.Data().inventoryStatus.AddItem("berry"_h, 4, nullptr);
    items.m_focused.count = 4;
    items.m_focusedItemId = "berry"_h;
    ASSERT_TRUE(items.m_focused.handle);
    // The item is found now, but the funya table has no row for rarity 3 yet, so its experience is
    // still 0.
    EXPECT_EQ(runner.Run("CMND_KG_FUNYA_GROW_GET_SELECT_ITEM_PARAM", list + ", 1"), "0") << "no rarity rows";
    // Rarity 3 must pick 120. The row for rarity 1 is there to catch a search that simply takes
    // the first one.
    FunyaRarityExpRecord rarity[] = {{1, 10}, {3, 120}};
    GDSFunyaDevelopConfig& funya = *data.Root().GetTable<GDSFunyaDevelopConfig>(GameDataSlot::FunyaDevelopConfig);
    funya.m_rarityExps.Init(rarity, 2);
    funya.m_rarityExps.SortOnce();
    funya.MarkLoaded(nullptr, 0);
    const struct {
        const char* kind;
        std::string result;
    } cases[] = {{", 0", std::to_string("berry"_h)}, {", 1", "120"}, {", 2", "4"}, {", 3", "3"}, {", 9", "true"}};
    for (const auto& c : cases)
        EXPECT_EQ(runner.Run("CMND_KG_FUNYA_GROW_GET_SELECT_ITEM_PARAM", list + c.kind), c.result) << c.kind;
    // The rows and the berry record are locals of this test, while the tables belong to the
    // fixture's data and outlive them, so both tables are emptied before the locals go.
    funya.m_rarityExps.Reset();
    funya.ClearLoaded();
    itemTable.ClearLists();
}

TEST_F(KingdomFunyaCommands, MotionsFeedingAndTheExperiencePanel) {
    const std::string list = L("funya_grow_list"_h);
    // With only a motion given, the rest falls back to defaults: no loop, a blend of 0.3 and a
    // speed of -1.
    EXPECT_EQ(runner.Run("CMND_KG_FUNYA_GROW_PLAY_MOTION", list + ", 77"), "true");
    EXPECT_EQ(grow.m_motion.motion, 77u);
    EXPECT_FALSE(grow.m_motion.loop);
    EXPECT_FLOAT_EQ(grow.m_motion.blendTime, 0.3f);
    EXPECT_FLOAT_EQ(grow.m_motion.speed, -1.0f);
    runner.Run("CMND_KG_FUNYA_GROW_PLAY_MOTION", list + ", 78, true");
    EXPECT_TRUE(grow.m_motion.loop);
    // The serial goes up by one with each motion asked for, so the second call brings it to 2.
    EXPECT_EQ(grow.m_motion.serial, 2u);

    // The arguments are the experience gained, the item id and the duration, in that order.
    EXPECT_EQ(runner.Run("CMND_KG_FUNYA_GROW_DECIDE_ITEM", list + ", 250, 9, 1.5"), "true");
    EXPECT_TRUE(grow.m_giveItem.pending);
    EXPECT_EQ(grow.m_giveItem.gain, 250);
    EXPECT_EQ(grow.m_giveItem.itemId, 9u);
    EXPECT_FLOAT_EQ(grow.m_giveItem.duration, 1.5f);
    // The first feed is still pending, so this one is dropped and its values do not replace the
    // 250.
    runner.Run("CMND_KG_FUNYA_GROW_DECIDE_ITEM", list + ", 1, 2, 3");
    EXPECT_EQ(grow.m_giveItem.gain, 250) << "one feed at a time";

    // Level 3 with 50 gathered out of the 300 that level 4 takes: 250 still needed and a bar at
    // one sixth.
    grow.m_entries = {Entry(3, 50)};  // level 4 needs 300, then 400, 500 ...
    EXPECT_EQ(runner.Run("CMND_KG_FUNYA_GROW_UPDATE_EXP_LAYER_NO_ITEM_SELECT", list), "true");
    EXPECT_EQ(grow.m_panel.level, 3u);
    EXPECT_EQ(grow.m_panel.stillNeeded, 250u);
    EXPECT_NEAR(grow.m_panel.bar, 50.0f / 300.0f, 1e-6);
    // Each gain is added to the 50 already gathered, and every level reached takes its requirement
    // away. For 650 that is 700 in all: 300 for level 4 and 400 for level 5 leave nothing, so
    // level 6 needs its full 500. Going from here to level 10 takes 4150, which 100000 far
    // exceeds.
    const struct {
        uint32_t gain, level, stillNeeded;
        bool leveled, max;
    } predictions[] = {
        {0, 3, 250, false, false},
        {249, 3, 1, false, false},
        {250, 4, 400, true, false},  // exactly on the requirement: raised, nothing into the next
        {650, 5, 500, true, false},
        {100000, 10, 0, true, true},  // enough for many levels stops at 10
    };
    // Each prediction starts again from the stored entry. If a call changed the entry, the gains
    // would add up and the later rows would not match.
    for (const auto& p : predictions) {
        EXPECT_EQ(runner.Run("CMND_KG_FUNYA_GROW_UPDATE_EXP_LAYER_PREDICTION_ADD_EXP", list + ", " + std::to_string(p.gain)),
                  "true");
        EXPECT_EQ(grow.m_panel.level, p.level) << p.gain;
        EXPECT_EQ(grow.m_panel.stillNeeded, p.stillNeeded) << p.gain;
        EXPECT_EQ(grow.m_panel.nextLevelFont, p.leveled) << p.gain;
        EXPECT_EQ(grow.m_panel.max, p.max) << p.gain;
    }
    // The function is called directly here. An entry at the top has a next requirement of 0, and
    // the level must not rise past 10 on it.
    EXPECT_EQ(PredictFunyaExp(Entry(10, 0), 500).level, 10u) << "already at the cap";
}

TEST_F(KingdomFunyaCommands, TheFeedCoefficientIsRowFourOfTheDevelopmentCoefficients) {
    EXPECT_EQ(runner.Run("CMND_KG_FUNYA_GROW_GET_ITEM_COEFFICIENT"), "0") << "no table";
    // Rows 3 and 5 carry other values, so a search that lands on a neighbour shows. 1.25 is exact
    // in binary and prints without rounding.
    FunyaExpRecord rows[] = {{3, 7.0f}, {4, 1.25f}, {5, 9.0f}};
    GDSFunyaDevelopConfig& table = *data.Root().GetTable<GDSFunyaDevelopConfig>(GameDataSlot::FunyaDevelopConfig);
    table.m_exps.Init(rows, 3);
    table.m_exps.SortOnce();
    table.MarkLoaded(nullptr, 0);
    EXPECT_EQ(runner.Run("CMND_KG_FUNYA_GROW_GET_ITEM_COEFFICIENT"), "1.25");
    // The keys now run 3, 6, 5, so the list is set up and sorted again before the next search.
    rows[1].key = 6;
    table.m_exps.Init(rows, 3);
    table.m_exps.SortOnce();
    EXPECT_EQ(runner.Run("CMND_KG_FUNYA_GROW_GET_ITEM_COEFFICIENT"), "0") << "no row 4";
    // The table must let go of the rows before this function returns, because they are local to
    // it.
    table.m_exps.Reset();
    table.ClearLoaded();
}

}  // namespace
}  // namespace vesk

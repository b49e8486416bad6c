// The laboratory's equipment development list commands: they find the "kingdom_laboratory" screen
// by name, read the current candidate's values, keep the item under development and make items.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/command/kingdom/lua_command_kingdom.h"
#include "game/menu/kingdom/equip_dev_list_view.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Stands in for the menu controller the commands ask for screens. It owns one screen and hands it
// out only under the id that screen currently carries.
class EquipDevCmdController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        // The id is compared with the screen's present one, so after Reset to another name a
        // search for "kingdom_laboratory" gets null, just as when the laboratory is closed.
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

// The list with rows of the test's own: enhance-mode rows are read in place, with no tables.
class EquipDevListWithRows final : public CMenuEquipDevListView {
public:
    // Fills tab 0 only and leaves m_currentIndex as it was, so a test picks its candidate
    // afterwards. An index left over from a longer list then points past the rows, which counts as
    // no candidate.
    void Fill(std::vector<EquipDevEntry> rows) {
        m_mode = kEnhance;
        m_tabEntries[0] = std::move(rows);
        // Counted from the tab, because rows has been moved from by now.
        m_tabCounts[0] = static_cast<uint32_t>(m_tabEntries[0].size());
    }
};

// The list is a member of the fixture and the screen's layer only borrows a pointer to it. Members
// are destroyed in reverse order, so the list goes before the controller that owns the screen.
class KingdomEquipDevCommands : public ::testing::Test {
protected:
    void SetUp() override {
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        controller.screen.Reset("kingdom_laboratory"_h);
        layer = controller.screen.AddLayerObject("equip_dev_list"_h);
        // A fatal failure here skips the test body but still runs TearDown, which is one reason
        // TearDown checks layer for null.
        ASSERT_NE(layer, nullptr);
        layer->m_listView = &list;
    }
    void TearDown() override {
        if (layer != nullptr) layer->m_listView = nullptr;
        controller.screen.Reset(0);
        // The current controller is global state. Without this it would keep pointing into a
        // destroyed fixture.
        varo::SetCurrentMenuController(previous);
    }
    // Builds the argument text that starts with the list's layer id. The rest must bring its own
    // leading comma: L(", 0") gives ", <id>, 0".
    static std::string L(const std::string& rest = "") { return ", " + std::to_string("equip_dev_list"_h) + rest; }

    test::PlayDataRootFixture data;
    EquipDevCmdController controller;
    varo::IMenuController* previous = nullptr;
    varo::CMenuLayerObject* layer = nullptr;
    EquipDevListWithRows list;
    test::LuaCommandRunner runner{&funcLuaKingdomCommand, "funcLuaKingdomCommand"};
};

TEST_F(KingdomEquipDevCommands, TheCurrentCandidatesValuesAndTheListSize) {
    EXPECT_EQ(runner.Run("CMND_KG_EQUIP_DEV_GET_ITEM_INFO", L(", 0")), "0") << "no candidate";
    EXPECT_EQ(runner.Run("CMND_KG_EQUIP_DEV_GET_ITEM_INFO", L()), "0") << "short";
    EXPECT_EQ(runner.Run("CMND_KG_EQUIP_DEV_GET_LIST_NUM", L()), "0");
    EXPECT_EQ(runner.Run("CMND_KG_EQUIP_DEV_GET_LIST_NUM"), "0") << "layer 0 is not there";
    // Row 0 holds different values, so an answer taken from the wrong row would show.
    list.Fill({EquipDevEntry{1, 2, 3, 4, 5, 6, 7}, EquipDevEntry{0x1001, 7, 0x3003, 1800, 9, 2, 4}});
    list.m_currentIndex = 1;
    EXPECT_EQ(runner.Run("CMND_KG_EQUIP_DEV_GET_LIST_NUM", L()), "2");
    // Kind 2 is the level of the product built afresh: 0 for an item no table knows.
    const char* expected[] = {"12291", "9", "0", "4097", "1800", "2", "7", "true"};
    // The kinds do not follow the order of the fields. Kind 0 gives the third value (0x3003 =
    // 12291), kind 1 the fifth, kind 3 the first (0x1001 = 4097), kind 4 the fourth, kind 5 the
    // sixth and kind 6 the second.
    for (uint32_t kind = 0; kind < 8; ++kind)
        EXPECT_EQ(runner.Run("CMND_KG_EQUIP_DEV_GET_ITEM_INFO", L(", " + std::to_string(kind))), expected[kind])
            << "kind " << kind;
    EXPECT_EQ(runner.Run("CMND_KG_EQUIP_DEV_GET_ITEM_INFO", ", 5, 0"), "true") << "no such layer";

    layer->m_listView = nullptr;
    // TearDown must not write through a layer pointer taken before the Reset below, so it is
    // dropped here.
    layer = nullptr;
    controller.screen.Reset("kingdom_menu"_h);  // the laboratory is closed
    for (const char* command : {"CMND_KG_EQUIP_DEV_GET_ITEM_INFO", "CMND_KG_EQUIP_DEV_UPDATE_LIST", "CMND_KG_EQUIP_DEV_GET_DEV_ITEM_HDL"})
        EXPECT_EQ(runner.Run(command, L(", 0")), "0") << command;
}

TEST_F(KingdomEquipDevCommands, TheItemUnderDevelopmentKeepsAll32Bits) {
    EXPECT_EQ(runner.Run("CMND_KG_EQUIP_DEV_SET_DEV_ITEM_HDL", L()), "0") << "short";
    // 0x10000 would come back as 0 if the handle were cut to 16 bits, and 0x8123ABCD has its top
    // bit set, so a signed 32-bit reading would come back negative.
    for (const long long handle : {0LL, 0xFFFFLL, 0x10000LL, 0x8123ABCDLL}) {
        EXPECT_EQ(runner.Run("CMND_KG_EQUIP_DEV_SET_DEV_ITEM_HDL", L(", " + std::to_string(handle))), "true");
        EXPECT_EQ(runner.Run("CMND_KG_EQUIP_DEV_GET_DEV_ITEM_HDL", L()), std::to_string(handle));
    }
    EXPECT_EQ(runner.Run("CMND_KG_EQUIP_DEV_GET_DEV_ITEM_HDL", ", 5"), "0") << "no such layer";
}

TEST_F(KingdomEquipDevCommands, ListUpdatesComparePagesAndMaking) {
    list.m_mode = CMenuEquipDevListView::kEnhance;
    EXPECT_EQ(runner.Run("CMND_KG_EQUIP_DEV_UPDATE_LIST", L()), "true");
    EXPECT_EQ(list.GetItemCount(), 0) << "nothing owned";
    EXPECT_TRUE(list.m_emptyNoticePending);
    // Three blank rows with the last one current: there is a candidate, but it names no piece.
    list.Fill(std::vector<EquipDevEntry>(3));
    list.m_currentIndex = 2;
    EXPECT_EQ(runner.Run("CMND_KG_EQUIP_DEV_UPDATE_INFO", L(", 0")), "true") << "a row without its piece shows nothing";
    runner.Run("CMND_KG_EQUIP_DEV_CHANGE_PAGE_COMPARE", L());
    EXPECT_EQ(list.m_comparePage, 0u) << "no compare view open: the page stays";
    EXPECT_EQ(runner.Run("CMND_KG_EQUIP_DEV_MAKE_ITEM", L()), "0") << "short";
    // The answer says only that the call was taken. The list is in enhance mode, so the handle
    // checked below stays 0.
    EXPECT_EQ(runner.Run("CMND_KG_EQUIP_DEV_MAKE_ITEM", L(", 1")), "true");
    EXPECT_EQ(list.m_devItemHandle, 0u) << "only the make list makes anything";

    // The number window's choice: it needs both layers named and a current candidate.
    const std::string window = L(", " + std::to_string("win_num"_h) + ", 1");
    EXPECT_EQ(runner.Run("CMND_KG_DEV_EQUIP_MATERIAL_SELECT_UPDATE", L(", 1")), "false") << "short";
    // No "win_num" layer was added to the screen, and the call still answers true.
    EXPECT_EQ(runner.Run("CMND_KG_DEV_EQUIP_MATERIAL_SELECT_UPDATE", window), "true");
    // The number window's values: the same needs, with the use count and the owned limit.
    EXPECT_EQ(runner.Run("CMND_KG_DEV_EQUIP_MATERIAL_VALUE_UPDATE", L(", 1")), "false") << "short";
    EXPECT_EQ(runner.Run("CMND_KG_DEV_EQUIP_MATERIAL_VALUE_UPDATE", window + ", 3"), "true");
    // The search from position 2 skips the leading comma and finds the one after the layer id, so
    // only that id is replaced, by 5, and the other arguments stay.
    EXPECT_EQ(runner.Run("CMND_KG_DEV_EQUIP_MATERIAL_VALUE_UPDATE", ", 5" + window.substr(window.find(',', 2)) + ", 3"),
              "0")
        << "no list on that layer";
    // The current index is still 2 but there are no rows left. The answer is then "0", where a
    // short call gets "false".
    list.Fill({});
    EXPECT_EQ(runner.Run("CMND_KG_DEV_EQUIP_MATERIAL_SELECT_UPDATE", window), "0") << "no candidate";
    EXPECT_EQ(runner.Run("CMND_KG_DEV_EQUIP_MATERIAL_VALUE_UPDATE", window + ", 3"), "0") << "no candidate";
}

}  // namespace
}  // namespace vesk

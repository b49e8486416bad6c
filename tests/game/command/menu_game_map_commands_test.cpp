// The map screen's commands on a screen with the map title and the army briefing title layers:
// the title layer is read while it is open, the briefing map otherwise; argument limits; and
// false without the layer. The list commands on a layer's list view of the same screen: reads, cursor,
// decide, slots handed from another layer's focus and forced redraws.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_list_view.h"
#include "engine/menu/menu_object.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/menu/map/menu_map.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/peek/engine/menu/menu_list_view_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Gives out its one screen only while that is in use and the id matches. An id such as the -1 used
// below therefore finds no calling screen.
class MenuGameMapController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

// A list with fixed answers: six items, and tabs from 4 upwards refused. It remembers the layer
// last handed to SetupItem, which shows whether a command filled items or only asked for a redraw.
class MenuGameCountedList final : public varo::CMenuListView {
public:
    int32_t GetItemCount() override { return 6; }
    bool SelectTab(int32_t index) override { return index < 4; }
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override {
        (void)index, (void)changed;
        filled = &item;
        return true;
    }
    const varo::CMenuLayerObject* filled = nullptr;
};

class MenuGameMapCommands : public varo::test::CustomParamTest {
protected:
    // Builds one screen with two layers, each with a model object that carries one of the two maps
    // as a property. Index 0 is the title and 1 the briefing in both arrays. The commands find the
    // screen through the id given to the runner.
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        controller.screen.Reset("map_menu"_h);
        const uint32_t names[2] = {"map_title"_h, "army_briefing_title"_h};
        for (int i = 0; i < 2; ++i) {
            layers[i] = controller.screen.AddLayerObject(names[i]);
            // A failed ASSERT leaves SetUp at once, but TearDown still runs, which is why it has
            // to cope with layers that were never filled.
            ASSERT_NE(layers[i], nullptr);
            layers[i]->m_model = MakeObject(i == 0 ? "map_title_obj" : "briefing_obj");
            ASSERT_NE(layers[i]->m_model, nullptr);
            layers[i]->m_model->PushProperty(&maps[i]);
        }
        runner.SetMenuObj("map_menu"_h);
    }
    void TearDown() override {
        for (int i = 0; i < 2; ++i) {
            if (layers[i] == nullptr || layers[i]->m_model == nullptr) continue;
            // The maps belong to the fixture and not to the models, so each is taken off its model
            // before the screen is reset. The base class is torn down last, as it was set up
            // first.
            layers[i]->m_model->RemoveProperty(&maps[i]);
            layers[i]->m_model = nullptr;
        }
        controller.screen.Reset(0);
        varo::SetCurrentMenuController(previous);
        varo::test::CustomParamTest::TearDown();
    }

    MenuGameMapController controller;
    varo::IMenuController* previous = nullptr;
    varo::CMenuLayerObject* layers[2] = {};
    CMenuMap maps[2];
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

TEST_F(MenuGameMapCommands, ReadTheTitleMapWhileOpenElseTheBriefingMap) {
    // Each map gets a different flag, so a pair of answers tells which map was read: "false" and
    // "true" for the briefing, "true" and "false" for the title.
    maps[0].m_moveSwitch = true;
    maps[1].m_zoomSwitch = true;
    layers[0]->m_open = 0;
    EXPECT_EQ(runner.Run("CMND_MAP_GET_CHANGE_MOVE"), "false") << "the closed title layer gives way";
    EXPECT_EQ(runner.Run("CMND_MAP_GET_CHANGE_SCALE"), "true");
    layers[0]->m_open = 1;
    EXPECT_EQ(runner.Run("CMND_MAP_GET_CHANGE_MOVE"), "true");
    EXPECT_EQ(runner.Run("CMND_MAP_GET_CHANGE_SCALE"), "false");

    // The title layer is still open from above, so the values set on maps[0] are the ones the next
    // commands read.
    maps[0].m_displayIndex = 4;
    maps[0].m_mapState = CMenuMap::kStateRunning;
    maps[0].m_mapJumpRunning = true;
    EXPECT_EQ(runner.Run("CMND_MAP_GET_CURRENT_DISPLAY_IDX"), "4");
    EXPECT_EQ(runner.Run("CMND_MAP_GET_CURRENT_DISPLAY_IDX", ", 1"), "false") << "takes no argument";
    EXPECT_EQ(runner.Run("CMND_MAP_IS_STATE_RUNNING"), "true");
    EXPECT_EQ(runner.Run("CMND_MAP_IS_MAPJUMP_NOW"), "true");
    EXPECT_EQ(runner.Run("CMND_MAP_GET_CURRENT_MAP_FLOOR_NUM"), "0") << "no floors without a map table";
    // The answer is "true" even though there are no floors to change to; a second argument is what
    // turns it to "false".
    EXPECT_EQ(runner.Run("CMND_MAP_CHANGE_FLOOR", ", true"), "true");
    EXPECT_EQ(runner.Run("CMND_MAP_CHANGE_FLOOR", ", true, 1"), "false");
    EXPECT_EQ(runner.Run("CMND_MAP_CALC_POS_INTERP_VALUE", ", 1, 2, 3"), "false");

    // From here the runner names no screen that the controller knows, so the commands fail before
    // reaching a map.
    runner.SetMenuObj(-1);
    for (const char* command : {"CMND_MAP_GET_CHANGE_MOVE", "CMND_MAP_GET_CURRENT_DISPLAY_IDX", "CMND_MAP_OPEN_MAP_LIST",
                                "CMND_MAP_CALC_POS_INTERP_VALUE"})
        EXPECT_EQ(runner.Run(command), "false") << command << " without the calling screen";
}

TEST_F(MenuGameMapCommands, ListReadsOfALayersListView) {
    const std::string title = ", " + std::to_string("map_title"_h);
    // The two commands treat the same gaps in opposite ways. The count gives "0" without a list
    // view and "false" without the layer, while the inventory search gives "false" without a view
    // and "true" without the layer.
    EXPECT_EQ(runner.Run("CMND_LAYER_LIST_GET_DATA_NUM", title), "0") << "no list view";
    EXPECT_EQ(runner.Run("CMND_LAYER_LIST_GET_DATA_NUM", ", 5"), "false") << "no layer";
    EXPECT_EQ(runner.Run("CMND_SEARCH_GET_TARGET_INVHDL_LIST_IDX", ", 5, 1"), "true") << "no layer";
    EXPECT_EQ(runner.Run("CMND_SEARCH_GET_TARGET_INVHDL_LIST_IDX", title + ", 1"), "false") << "no list view";
    MenuGameCountedList list;
    layers[0]->m_listView = &list;
    EXPECT_EQ(runner.Run("CMND_LAYER_LIST_GET_DATA_NUM", title), "6");
    EXPECT_EQ(runner.Run("CMND_SEARCH_GET_TARGET_INVHDL_LIST_IDX", title + ", 1"), "-1") << "not an inventory list";
    EXPECT_EQ(runner.Run("CMND_LAYER_LIST_SET_USE_INDEX", title + ", 2"), "true");
    // The list is a local, so the layer lets go of it before it is destroyed.
    layers[0]->m_listView = nullptr;
}

TEST_F(MenuGameMapCommands, ListCursorDecideSlotsAndRedraw) {
    const std::string title = ", " + std::to_string("map_title"_h), briefing = ", " + std::to_string("army_briefing_title"_h);
    MenuGameCountedList list;
    // Nothing opens or fills this list, so its scroll count is set by hand. The cursor index 3
    // used below then lies within six items.
    list.Scroll().itemCount = 6;
    EXPECT_EQ(runner.Run("CMND_LAYER_LIST_SET_INDEX", ", 5, 0, 2"), "false") << "no layer";
    EXPECT_EQ(runner.Run("CMND_LAYER_LIST_DECIDE", ", 5, 0"), "false");
    EXPECT_EQ(runner.Run("CMND_LAYER_LIST_SET_INDEX", title + ", 0, 2"), "true") << "no view: nothing";
    EXPECT_EQ(runner.Run("CMND_LAYER_LIST_UPDATE_FORCE", title), "false") << "no view";
    layers[0]->m_listView = &list;
    EXPECT_EQ(runner.Run("CMND_LAYER_LIST_SET_INDEX", title + ", 0, 3"), "true");
    EXPECT_EQ(list.GetCursorIndex(), 3);
    EXPECT_EQ(runner.Run("CMND_LAYER_LIST_DECIDE", title + ", 0"), "true");

    // The briefing layer's focus position goes to the list as its tab; a refused tab is kept out.
    uint32_t focus = 3;
    for (const char* command : {"CMND_LAYER_LIST_SEND_FOCUSIDX_TO_SLOT", "CMND_UPDATE_FOCUS_INVENTORY"}) {
        // The focus is 3 for the first command and 2 for the second, so the second cannot pass on
        // the tab left by the first. Both values are below 4, which the list accepts.
        layers[1]->m_cursor = focus;
        EXPECT_EQ(runner.Run(command, briefing), "false") << command << ": short";
        EXPECT_EQ(runner.Run(command, ", 5" + title), "false") << command << ": no source";
        EXPECT_EQ(runner.Run(command, briefing + briefing), "false") << command << ": no list view";
        EXPECT_EQ(runner.Run(command, briefing + title), "true");
        EXPECT_EQ(list.GetTabIndex(), static_cast<int32_t>(focus)) << command;
        EXPECT_TRUE(varo::MenuListViewPeek::IsRedrawForced(list));
        focus = 2;
    }
    EXPECT_EQ(runner.Run("CMND_LAYER_LIST_SEND_IDX_TO_SLOT", ", 1" + title), "true");
    EXPECT_EQ(list.GetTabIndex(), 1);
    // 9 is refused by SelectTab, so the tab stays at 1. The answer does not report the refusal.
    EXPECT_EQ(runner.Run("CMND_LAYER_LIST_SEND_IDX_TO_SLOT", ", 9" + title), "true") << "refused, still true";
    EXPECT_EQ(list.GetTabIndex(), 1);

    EXPECT_EQ(runner.Run("CMND_LAYER_LIST_UPDATE_FORCE", title), "true");
    // Nothing so far has called SetupItem, so a null here also covers the cursor and slot commands
    // above.
    EXPECT_EQ(list.filled, nullptr) << "without the flag only the redraw";
    EXPECT_EQ(runner.Run("CMND_LAYER_LIST_UPDATE_FORCE", title + ", true"), "true");
    // With the flag the list is filled at once, and the layer itself is handed over as the item.
    EXPECT_EQ(list.filled, layers[0]);
    layers[0]->m_listView = nullptr;
}

}  // namespace
}  // namespace vesk

// The options screen over the program's frames, on a field resting in free movement, opened as the
// player opens it from the main menu's options row: its list's view is made from the sample menu
// data, sets up once the option tables are in and steps its row on decide, also when the screen
// opens a second time; on the field key list's tab a decided key cell waits for the next key and
// binds it to the row's action in the system save's field key map, and a key that another
// command of the list already uses is refused with the message naming both.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_variables.h"
#include "engine/object/object.h"
#include "game/data/menus/menu_tables.h"
#include "game/menu/menu_access.h"
#include "game/menu/options/menu_option_view.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/save/game_save_control.h"
#include "game/save/system_save_data.h"
#include "tests/main/menus/main_menu_keys.h"
#include "tests/support/peek/game/menu/options/menu_option_view_peek.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class OptionKeyCaptureFrames : public test::ProgramFrames {
protected:
    OptionKeyCaptureFrames() : ProgramFrames(test::ProgramRest::kField) {}

    // The options screen opened from the main menu's options row; its list's view once it has
    // its rows, null (the test failing) when it does not come.
    static vesk::CMenuOptionView* OpenOptions() {
        if (!test::MainMenuKeys::OpenRow(kOptionsRow, "option_menu"_h)) return nullptr;
        vesk::CMenuOptionView* view = nullptr;
        const bool ready = RunUntil(
            [&view] {
                CMenuLayerObject* list = vesk::FindMenuLayerObject("option_menu"_h, "option_menu_list"_h, 0);
                view = list != nullptr ? dynamic_cast<vesk::CMenuOptionView*>(list->m_listView) : nullptr;
                return view != nullptr && view->IsSetUp() && view->GetItemCount() > 0 && list->IsFullyOpen();
            },
            "the options list set up with its rows");
        Frames(10);
        return ready ? view : nullptr;
    }
    // Cancel on the options screen (which keeps nothing when nothing changed) and on the main
    // menu: back in free movement.
    static void CloseOptions() { test::MainMenuKeys::CloseRow("option_menu"_h); }
    static constexpr uint32_t kOptionsRow = 7;
    // The keyboard binding of `action` in the field key map: its first code, -1 when it has none.
    static int32_t KeyboardCodeOf(uint32_t action) {
        const vesk::SYS_KEY_CONFIG_MAP* map = vesk::GetSystemSaveDataPart()->GetKeyConfigMap(0);
        for (const vesk::SYS_KEY_CONFIG_MAP::Entry& entry : map->entries) {
            if (entry.actionHash == action && entry.secondId == "KEYBORD"_h && entry.bindings[0][0].inUse != 0)
                return entry.bindings[0][0].code;
        }
        return -1;
    }
};

TEST_F(OptionKeyCaptureFrames, TheOptionRowsComeFromTheSampleTablesAndDecideStepsTheRow) {
    ASSERT_NE(EnterField(), nullptr);
    const test::MainMenuKeys keys;
    vesk::CSystemSaveData* save = vesk::GetSystemSaveDataPart();
    ASSERT_NE(save, nullptr);
    const bool vibration = save->m_Vibration;
    vesk::CMenuOptionView* view = OpenOptions();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetContext(), vesk::CMenuOptionView::kContextGame);
    ASSERT_EQ(view->GetItemCount(), 1);
    const vesk::OptionItem* row = view->GetItem(0);
    ASSERT_NE(row->bind, nullptr);
    EXPECT_EQ(row->bind->id, "bind_vibration"_h);
    EXPECT_EQ(row->value, vibration ? 1 : 0);
    // The row's copy on the list shows the option's name and its value; only its bar knob may
    // show, and not on a row of choices.
    const auto shown = [](const CMenuLayerObject& layer, uint32_t node) {
        const MENU_LAYER_TEXT* entry = FindMenuLayerText(layer, node);
        const CMenuTextObject* text = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        return std::string(text != nullptr && text->text != nullptr ? text->text : "");
    };
    const CMenuLayerObject* item = vesk::FindMenuLayerObject("option_menu"_h, "option_menu_list_item"_h, 0);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->m_model, nullptr) << "the layout was read";
    EXPECT_EQ(shown(*item, "_text_name"_h), "Vibration");
    EXPECT_EQ(shown(*item, "_text_setting"_h), vibration ? "On" : "Off");
    EXPECT_TRUE(item->IsNodeVisible("_240_list01_bg01"_h));
    EXPECT_FALSE(item->IsNodeVisible("_240_op_vol_barbg00"_h));
    for (uint32_t copy = 0; copy < 3; ++copy) {
        const CMenuLayerObject* knob = vesk::FindMenuLayerObject("option_menu"_h, "option_menu_bar_knob"_h, copy);
        ASSERT_NE(knob, nullptr) << copy;
        if (copy != 0) EXPECT_EQ(knob->m_visible, 0) << copy << ": no row";
        if (copy == 0 && knob->m_model != nullptr) EXPECT_FALSE(knob->IsNodeVisible("_pos_op_vol_csr00"_h));
    }

    // Under the options, the main menu's top page keeps its four funya panels in a column at the
    // right (each spans 220 either side of its place, 80 above and 40 below), none at a corner.
    for (uint32_t copy = 0; copy < 4; ++copy) {
        const CMenuLayerObject* panel = vesk::FindMenuLayerObject("main_menu"_h, "strategy_funya_info"_h, copy);
        ASSERT_NE(panel, nullptr) << copy;
        ASSERT_NE(panel->m_model, nullptr) << copy;
        EXPECT_FLOAT_EQ(panel->m_model->GetLocalPos().x, 1600.0f) << copy;
        EXPECT_FLOAT_EQ(panel->m_model->GetLocalPos().y, -480.0f - 140.0f * static_cast<float>(copy)) << copy;
    }

    test::MainMenuKeys::Tap(0x0D);  // decide: the row's next value
    EXPECT_EQ(view->GetItem(0)->value, vibration ? 0 : 1);
    EXPECT_TRUE(view->IsDataChanged());
    EXPECT_EQ(save->m_Vibration, vibration) << "nothing is written before the commit";
    test::MainMenuKeys::Tap(0x0D);  // and round to where it was
    EXPECT_EQ(view->GetItem(0)->value, vibration ? 1 : 0);
    EXPECT_FALSE(view->IsDataChanged());

    // Cancel with nothing changed writes nothing.
    CloseOptions();
    EXPECT_EQ(save->m_Vibration, vibration);

    // Opened again, the screen takes input as it did the first time (its list layer, asked for
    // before its data and ready at once now, runs before its group comes).
    view = OpenOptions();
    ASSERT_NE(view, nullptr);
    test::MainMenuKeys::Tap(0x0D);
    EXPECT_EQ(view->GetItem(0)->value, vibration ? 0 : 1);
    test::MainMenuKeys::Tap(0x0D);
    CloseOptions();
    EXPECT_EQ(save->m_Vibration, vibration);
}

TEST_F(OptionKeyCaptureFrames, ADecidedKeyCellCapturesTheNextKeyIntoTheFieldKeyMap) {
    ASSERT_NE(EnterField(), nullptr);
    const test::MainMenuKeys keys;
    constexpr uint32_t kCompass = "CMD_MENU_COMPASS_ON_OFF"_h;
    vesk::CMenuOptionView* view = OpenOptions();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->ChangeTab(1));  // as the screen's tab command does
    Frames(2);
    ASSERT_EQ(view->GetItemCount(), 1) << "the field key list's one row";
    ASSERT_NE(view->GetCurrentSlot(), nullptr);
    EXPECT_EQ(view->GetCurrentSlot()->value4, kCompass);
    EXPECT_EQ(view->GetColumn(), 0) << "a tab starts on the keyboard column";

    test::MainMenuKeys::Tap(0x0D);  // decide on the keyboard cell: it waits for a key
    EXPECT_EQ(view->GetCaptureCell().waiting, 1);
    EXPECT_EQ(view->GetColumn(), 0) << "the screen's step on decide leaves a waiting cell's column";
    Frames(2);  // the decide's key let go
    test::MainMenuKeys::Tap(0x4A);  // J
    RunUntil([view] { return view->GetCaptureCell().waiting == 0; }, "the key cell's input taken");
    EXPECT_EQ(KeyboardCodeOf(kCompass), 9) << "J bound to the compass in the field map";
    EXPECT_TRUE(view->IsDataChanged());

    // As the screen's cancel without keeping: the key maps as they were, then the screen gone.
    view->RestoreKeyMapping();
    EXPECT_FALSE(view->IsDataChanged());
    EXPECT_EQ(KeyboardCodeOf(kCompass), -1);
    Frames(2);  // the capture's input let go before the screen goes
    CloseOptions();
    EXPECT_EQ(KeyboardCodeOf(kCompass), -1);
}

TEST_F(OptionKeyCaptureFrames, AKeyAnotherCommandUsesIsRefusedWithTheMessageNamingIt) {
    ASSERT_NE(EnterField(), nullptr);
    const test::MainMenuKeys keys;
    constexpr uint32_t kCompass = "CMD_MENU_COMPASS_ON_OFF"_h;
    constexpr uint32_t kJump = "CMD_JUMP"_h;
    constexpr uint32_t kVariable = vesk::CMenuOptionView::kDuplicateTextVariable;
    // The player gave the jump the space bar earlier (the sample control set has no keyboard
    // default for it); the test takes that away again at its end.
    vesk::CSystemSaveData* save = vesk::GetSystemSaveDataPart();
    ASSERT_EQ(KeyboardCodeOf(kJump), -1);
    vesk::SYS_KEY_ASSIGNMENT jump;
    jump.mapKind = 0;
    jump.actionHash = kJump;
    jump.secondId = "KEYBORD"_h;
    jump.chain[0] = {36, 0, 1};
    ASSERT_TRUE(save->StoreKeyAssignment(jump));
    vesk::CMenuOptionView* view = OpenOptions();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->ChangeTab(1));
    Frames(2);
    ASSERT_EQ(view->GetItemCount(), 1) << "the hidden jump row is not listed";

    test::MainMenuKeys::Tap(0x0D);  // decide on the compass's keyboard cell
    ASSERT_EQ(view->GetCaptureCell().waiting, 1);
    Frames(2);
    test::MainMenuKeys::Tap(0x20);  // space: the jump's key
    RunUntil([view] { return view->GetCaptureCell().waiting == 0; }, "the key cell's input taken");
    EXPECT_EQ(KeyboardCodeOf(kCompass), -1) << "the compass is not given the jump's key";
    EXPECT_FALSE(view->IsDataChanged());
    const std::string message = vesk::MenuOptionViewPeek::GetDuplicateMessage(*view);
    EXPECT_NE(message.find("is already used for Jump."), std::string::npos) << message;
    EXPECT_EQ(message.find('<'), std::string::npos) << "both tags filled: " << message;
    // The message window is opened with the variable's name, which any screen's text lookup finds.
    const char* shown = vesk::FindMenuText("option_menu"_h, kVariable);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(message, shown);

    // The window's screen is made for the message, which opens once it is ready.
    ASSERT_TRUE(RunUntil([] { return vesk::IsGeneralWindowOpen(); }, "the message window open", 300));
    EXPECT_FALSE(vesk::MenuOptionViewPeek::IsMessageWindowPending(*view));
    vesk::CMenuGeneralWindow* window = vesk::GetGeneralWindowMenu(true);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetWindowLayer(), "general_win_single"_h);
    ASSERT_TRUE(RunUntil(
        [window] {
            const CMenuLayerObject* layer = window->FindLayerObject(window->GetWindowLayer(), 0);
            return layer != nullptr && layer->IsOpened();
        },
        "the message open", 300));
    test::MainMenuKeys::Tap(0x0D);  // the player reads it and decides
    ASSERT_TRUE(RunUntil([] { return !vesk::IsGeneralWindowOpen(); }, "the message closed", 120));
    Frames(2);
    CloseOptions();
    EXPECT_EQ(FindMenuTextVariable(kVariable), nullptr) << "gone with the options screen";
    EXPECT_EQ(KeyboardCodeOf(kCompass), -1);
    EXPECT_EQ(KeyboardCodeOf(kJump), 36);
    save->ClearKeyAssignment(0, kJump, "KEYBORD"_h);
}

}  // namespace
}  // namespace varo

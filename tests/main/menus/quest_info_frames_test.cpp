// The main menu's quest log over the program's frames: its detail panel ("quest_info", named by
// the page's script) shows the quest table's first quest through the quest detail command.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "game/menu/menu_access.h"
#include "game/scene/scene_manager.h"
#include "tests/main/menus/main_menu_keys.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class QuestInfoFrames : public test::ProgramFrames {
protected:
    QuestInfoFrames() : ProgramFrames(test::ProgramRest::kField) {}

    static std::string PanelText(const char* node) {
        const CMenuLayerObject* panel = vesk::FindMenuLayerObject("main_menu"_h, "quest_info"_h, 0);
        const MENU_LAYER_TEXT* entry = panel != nullptr ? FindMenuLayerText(*panel, CalcNameHash(node)) : nullptr;
        const CMenuTextObject* text = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        return text != nullptr && text->text != nullptr ? std::string(text->text) : std::string();
    }
};

// The sample's first quest fills the panel when the quest log opens: its number, title,
// recommended level, client, description, reward with its item, and the purpose of its taken
// step; the log and the menu close again.
TEST_F(QuestInfoFrames, TheQuestLogsDetailPanelShowsTheFirstQuest) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    {
        const test::MainMenuKeys keys;
        test::MainMenuKeys::Tap(0x49);  // I
        ASSERT_TRUE(RunUntil(
            [] {
                const CMenuLayerObject* commands = vesk::FindMenuLayerObject("main_menu"_h, "main_cmd"_h, 0);
                return commands != nullptr && commands->IsFullyOpen();
            },
            "the main menu's commands open"));
        Frames(100);
        for (int i = 0; i < 6; ++i) test::MainMenuKeys::Tap(0x28);  // down to the quest log
        test::MainMenuKeys::Tap(0x0D);
        ASSERT_TRUE(RunUntil([] { return PanelText("_text_qstno") == "007"; }, "the detail panel shows the quest"));
        EXPECT_EQ(PanelText("_text_qstname"), "Herbs for the Inn");
        EXPECT_EQ(PanelText("_text_head_lv"), "Lv");
        EXPECT_EQ(PanelText("_text_lv"), "5");
        EXPECT_EQ(PanelText("_text_head_client"), "Client");
        EXPECT_EQ(PanelText("_text_client"), "Innkeeper");
        EXPECT_EQ(PanelText("_text_descript"), "The inn has run out of healing herbs.");
        EXPECT_EQ(PanelText("_text_head_rw"), "Reward");
        EXPECT_EQ(PanelText("_text_exp"), "120");
        EXPECT_EQ(PanelText("_text_exp_font"), "EXP");
        EXPECT_EQ(PanelText("_text_money"), "500");
        EXPECT_EQ(PanelText("_text_head_money"), "Gold");
        EXPECT_EQ(PanelText("_text_item_count00"), "2");
        EXPECT_EQ(PanelText("_text_item_count01"), "") << "one reward item";
        EXPECT_EQ(PanelText("_text_head_purpose"), "Next");
        EXPECT_EQ(PanelText("_text_purpose"), "Bring herbs to the inn.");
        EXPECT_EQ(PanelText("_text_hint00"), "No hints yet.");

        Frames(30);
        test::MainMenuKeys::Tap(0x1B);  // back to the top page
        ASSERT_TRUE(RunUntil(
            [] {
                const CMenuLayerObject* list = vesk::FindMenuLayerObject("main_menu"_h, "quest_list"_h, 0);
                return list == nullptr || list->IsClosed();
            },
            "the quest log closed"));
        Frames(10);
        test::MainMenuKeys::Tap(0x1B);
        ASSERT_TRUE(RunUntil([] { return vesk::FindScene("SceneMenu"_h) == nullptr; }, "the main menu's scene ended"));
    }
    SettleField(*field);
}

}  // namespace
}  // namespace varo

// A list view's question in the program's frames when the window screen is not open (as in the
// shop, which has no window of its own): the screen opens, the window follows once the screen can
// take it, and the screen closes again once the answered window has gone, so it no longer takes
// the menus' input above the lists.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "game/menu/main/inventory_view.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/sound/game_sound_manager.h"
#include "tests/support/peek/game/sound/game_sound_manager_peek.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class ViewWindowFrames : public test::ProgramFrames {
protected:
    ViewWindowFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

void NoteViewWindowAnswer(int32_t result, void* user) {
    *static_cast<int32_t*>(user) = result;
}

TEST_F(ViewWindowFrames, AQuestionOpensTheWindowScreenAndItsAnswerClosesIt) {
    ASSERT_NE(EnterField(), nullptr);
    constexpr uint32_t kWindows = "general_window_ctrl"_h;
    ASSERT_FALSE(vesk::IsMenuScreenOpen(kWindows));
    vesk::INVENTORY_VIEW_WINDOW note;
    int32_t answer = -5;
    const uint32_t args[2] = {1002, 1};
    ASSERT_TRUE(vesk::OpenInventoryViewWindow(note, vesk::INVENTORY_VIEW_WINDOW::kYesNo, 20, "sysmes_shop_buy_check"_h,
                                              args, 2, &NoteViewWindowAnswer, &answer, "shop_menu"_h, 0, 0, 3));
    EXPECT_EQ(note.kind, vesk::INVENTORY_VIEW_WINDOW::kYesNo);
    EXPECT_TRUE(vesk::IsMenuScreenOpen(kWindows));
    ASSERT_TRUE(RunUntil(
        [] {
            vesk::StepInventoryViewWindows();
            vesk::CMenuGeneralWindow* screen = vesk::GetGeneralWindowMenu(true);
            const CMenuLayerObject* layer =
                screen != nullptr && screen->IsWindowOpen() ? screen->FindLayerObject(screen->GetWindowLayer(), 0) : nullptr;
            return layer != nullptr && layer->IsOpened();
        },
        "the question shown", 300));
    // The window's script wrote the text its caller named into the window's message.
    {
        vesk::CMenuGeneralWindow* screen = vesk::GetGeneralWindowMenu(true);
        ASSERT_NE(screen, nullptr);
        const CMenuLayerObject* layer = screen->FindLayerObject(screen->GetWindowLayer(), 0);
        ASSERT_NE(layer, nullptr);
        const MENU_LAYER_TEXT* entry = FindMenuLayerText(*layer, "_text_message"_h);
        const CMenuTextObject* message = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        ASSERT_NE(message, nullptr);
        ASSERT_NE(message->text, nullptr);
        EXPECT_STREQ(message->text, "Buy this?");
    }
    // Answered "yes": the window goes, then the screen the question opened. The answer sounds
    // once: the window's own cue, not the command's default sound as well.
    const vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    ASSERT_NE(sound, nullptr);
    const uint32_t plays = sound->GetPlayCount();
    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand(kWindows, "general_win_yesno"_h, "CMD_ENTER"_h));
    ASSERT_TRUE(RunUntil([&] { return sound->GetPlayCount() != plays; }, "the answer sounded", 30));
    EXPECT_EQ(sound->GetPlayCount(), plays + 1);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(*sound).soundId, static_cast<uint32_t>("sy0001"_h));
    // The answer plays the button's decide animation first; the window closes at its end.
    vesk::CMenuGeneralWindow* window = vesk::GetGeneralWindowMenu(true);
    ASSERT_NE(window, nullptr);
    const CMenuLayerObject* yesNo = window->FindLayerObject("general_win_yesno"_h, 0);
    ASSERT_NE(yesNo, nullptr);
    EXPECT_NE(yesNo->m_tracks[3].state, MENU_LAYER_TRACK::kIdle);
    EXPECT_TRUE(window->IsWindowOpen());
    // The screen's group made its other windows with it, closed: they keep the screen from
    // ending no more than they show.
    for (const uint32_t other : {"general_win_single"_h, "general_win_num"_h, "general_win_sort3"_h}) {
        const CMenuLayerObject* closed = window->FindLayerObject(other, 0);
        ASSERT_NE(closed, nullptr) << std::hex << other;
        EXPECT_EQ(closed->m_open, 0);
        EXPECT_EQ(closed->m_activated, 0);
    }
    ASSERT_TRUE(RunUntil(
        [&] {
            vesk::StepInventoryViewWindows();
            return answer != -5 && !vesk::IsMenuScreenOpen(kWindows);
        },
        "the answer and the screen closed", 300));
    EXPECT_EQ(answer, 0);
}

// A list choice asked for while the window screen is not open waits for it; when that screen goes
// before the choice showed, the asker hears a cancel (the entry count) and nothing stays open.
TEST_F(ViewWindowFrames, AChoiceWhoseScreenGoesBeforeItShowsAnswersCancelled) {
    ASSERT_NE(EnterField(), nullptr);
    constexpr uint32_t kWindows = "general_window_ctrl"_h;
    ASSERT_FALSE(vesk::IsMenuScreenOpen(kWindows));
    const uint32_t texts[3] = {"strategy_assist_01"_h, "strategy_assist_02"_h, "strategy_assist_03"_h};
    int32_t answer = -5;
    const vesk::GENERAL_WINDOW_SORT choice =
        vesk::MakeListChoiceWindow("strategy_order"_h, texts, 3, 0, nullptr, &NoteViewWindowAnswer, &answer);
    ASSERT_TRUE(vesk::OpenInventoryViewChoiceWindow(choice));
    EXPECT_TRUE(vesk::IsMenuScreenOpen(kWindows));
    EXPECT_EQ(answer, -5) << "the choice waits for its screen";
    vesk::CloseMenuScreen(kWindows);
    ASSERT_TRUE(RunUntil([] { return !vesk::IsMenuScreenOpen(kWindows); }, "the window screen gone", 300));
    vesk::StepInventoryViewWindows();
    EXPECT_EQ(answer, 3);
}

}  // namespace
}  // namespace varo

// The talk window's small rules (the selection tag of a text, the choice box fitting, the label
// bound) and an open that cannot show its talk: the window stays closed so a waiting script goes on.
#include "game/menu/windows/menu_talk_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/text/menu_text_component.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_events.h"
#include "game/command/menu/lua_command_menu.h"
#include "tests/game/menu/menu_controller_scope.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/peek/game/menu/windows/menu_talk_win_peek.h"

namespace vesk {
namespace {

TEST(TalkSelectionTag, FindsTheFirstWholeTagAndItsTwoIndices) {
    struct Case {
        const char* text;
        bool found;
        const char* choices;  // the four digits of the choice text
        int32_t defaultIndex;
        int32_t cancelIndex;
    };
    const Case cases[] = {
        {"Go on?SEL0012 0 1", true, "0012", 0, 1},
        {"SEL0003/2\t/ 1 trailing", true, "0003", 2, 1},
        {"SELF SEL12 SEL0450 1 2", true, "0450", 1, 2},  // the partial tags before are passed over
        {"SEL0001 3", false, nullptr, -1, -1},  // a single index is no tag
        {"<SEL0007 1>2", false, nullptr, -1, -1},  // the second value lies past the tag's end
        {"Pick<SEL0007 2 0>", true, "0007", 2, 0},
        {"SEL00x1 0 1", false, nullptr, -1, -1},
        {"no tag at all", false, nullptr, -1, -1},
        {"", false, nullptr, -1, -1},
    };
    for (const Case& c : cases) {
        TALK_SELECTION_TAG tag;
        tag.choiceTextId = 77;  // cleared whatever the answer
        EXPECT_EQ(ParseTalkSelectionTag(c.text, &tag), c.found) << c.text;
        const uint32_t expected = c.found ? varo::CalcNameHash(("sysmes_sel_" + std::string(c.choices)).c_str()) : 0u;
        EXPECT_EQ(tag.choiceTextId, expected) << c.text;
        EXPECT_EQ(tag.defaultIndex, c.defaultIndex) << c.text;
        EXPECT_EQ(tag.cancelIndex, c.cancelIndex) << c.text;
        EXPECT_EQ(tag.ready, c.found ? 1 : 0) << c.text;
    }
    TALK_SELECTION_TAG tag;
    EXPECT_FALSE(ParseTalkSelectionTag(nullptr, &tag));
    EXPECT_FALSE(ParseTalkSelectionTag("SEL0001 0 1", nullptr));
}

TEST(TalkChoiceBox, ItsRateIsCappedAndItsWidthHasAFloor) {
    struct Case {
        float full, widest, rate, width, offset;
    };
    const Case cases[] = {
        {100.0f, 10.0f, 0.8f, 20.0f, 80.0f},  // narrow texts: the cap and the floor
        {100.0f, 50.0f, 0.5f, 50.0f, 50.0f},
        {100.0f, 120.0f, -0.2f, 120.0f, -20.0f},  // wider than the box: it grows past it
        {0.0f, 10.0f, 0.0f, 10.0f, -10.0f},  // no box width: no division
    };
    for (const Case& c : cases) {
        const TALK_CHOICE_BOX box = FitTalkChoiceBox(c.full, c.widest);
        EXPECT_FLOAT_EQ(box.rate, c.rate) << c.full << " " << c.widest;
        EXPECT_FLOAT_EQ(box.width, c.width) << c.full << " " << c.widest;
        EXPECT_FLOAT_EQ(box.offset, c.offset) << c.full << " " << c.widest;
    }
}

TEST(TalkWinRequest, TheLabelIsCutTo255BytesAndCopiedWhole) {
    TALK_WIN_REQUEST request;
    const std::string longLabel(300, 'x');
    request.SetLabel(longLabel.c_str());
    EXPECT_EQ(std::string(request.label), std::string(255, 'x'));
    request.textId = 9;
    request.duration = -1.0f;
    TALK_WIN_REQUEST copy;
    copy.CopyFrom(request);
    EXPECT_EQ(std::string(copy.label), std::string(255, 'x'));
    EXPECT_EQ(copy.textId, 9u);
    EXPECT_FLOAT_EQ(copy.duration, -1.0f);
    request.SetLabel(nullptr);
    EXPECT_EQ(request.label[0], '\0');
}

TEST(TalkWindow, AnOpenThatCannotShowItsTalkLeavesTheWindowClosed) {
    CMenuTalkWin window;  // never set up: it has no main layer
    TALK_WIN_REQUEST request;
    request.textId = 42;
    ASSERT_TRUE(window.Request(request, false));
    EXPECT_TRUE(window.IsPending());
    EXPECT_FALSE(window.Request(request, false));  // one pending request at a time
    window.Open();
    EXPECT_TRUE(window.IsClosed());
    EXPECT_FALSE(window.IsRunningTalk());
    EXPECT_EQ(window.GetSelectedIndex(), -1);
    EXPECT_FLOAT_EQ(vesk::MenuTalkWinPeek::GetDurationInUse(window), 3.0f);
    // The finders answer nothing without a menu controller holding the windows.
    EXPECT_EQ(GetTalkWindow(), nullptr);
    EXPECT_EQ(FindTalkWindow(varo::CalcNameHash("not_a_talk_window")), nullptr);
}


// The choice commands answer false without the talk window; with it they read its choice state,
// keep the choice-open flag and refuse arguments they do not take. A decision notice needs the
// talk text: without it nothing is decided.
TEST(TalkWindowChoiceCommands, ReadTheWindowsChoiceStateAndRefuseWithoutIt) {
    test::LuaCommandRunner runner(&funcLuaMenuCommand, "funcLuaMenuCommand");
    const char* const kReads[] = {"CMND_TALKWIN_CHOICE_INDEX_IS_VALID", "CMND_TALKWIN_IS_HAVE_CHOICE",
                                  "CMND_TALKWIN_GET_CANCEL_CURSOR_IDX", "CMND_TALKWIN_GET_CHOICE_NUM",
                                  "CMND_TALKWIN_GET_CHOICE_OPEN", "CMND_TALKWIN_CLEAR_SELTAG",
                                  "CMND_TALKWIN_IS_HAVE_SELTAG", "CMND_TALKWIN_IS_SELTAG_SETUP_END"};
    for (const char* name : kReads) EXPECT_EQ(runner.Run(name), "false") << name;
    EXPECT_EQ(runner.Run("CMND_TALKWIN_SET_CHOICE_OPEN", ", true"), "false");

    test::MenuControllerScope scope;
    ASSERT_TRUE(GetMenuController()->OpenScreen(varo::CalcNameHash("talk_window"), 1));
    CMenuTalkWin* window = GetTalkWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(runner.Run("CMND_TALKWIN_CHOICE_INDEX_IS_VALID"), "false");  // nothing decided yet
    EXPECT_EQ(runner.Run("CMND_TALKWIN_IS_HAVE_CHOICE"), "false");
    EXPECT_EQ(runner.Run("CMND_TALKWIN_GET_CANCEL_CURSOR_IDX"), std::to_string(window->GetCancelIndex()));
    EXPECT_EQ(runner.Run("CMND_TALKWIN_GET_CHOICE_NUM"), "0");
    EXPECT_EQ(runner.Run("CMND_TALKWIN_GET_CHOICE_OPEN"), "false");
    EXPECT_EQ(runner.Run("CMND_TALKWIN_SET_CHOICE_OPEN", ", true"), "true");
    EXPECT_EQ(runner.Run("CMND_TALKWIN_GET_CHOICE_OPEN"), "true");
    EXPECT_TRUE(window->AreChoicesEnabled());
    EXPECT_EQ(runner.Run("CMND_TALKWIN_SET_CHOICE_OPEN"), "false");  // the flag is needed
    EXPECT_EQ(runner.Run("CMND_TALKWIN_GET_CHOICE_NUM", ", 1"), "false");
    // No talk layer, so no talk text: the notice is not taken, and the choice tag has no text.
    EXPECT_EQ(runner.Run("CMND_TALKWIN_CHOICE_DECIDE_NOTIFY", ", 5"), "false");
    EXPECT_EQ(runner.Run("CMND_TALKWIN_CHOICE_INDEX_IS_VALID"), "false");
    for (const char* name : {"CMND_TALKWIN_CLEAR_SELTAG", "CMND_TALKWIN_IS_HAVE_SELTAG", "CMND_TALKWIN_IS_SELTAG_SETUP_END"})
        EXPECT_EQ(runner.Run(name), "false") << name;
}

// A reset choice tag: no choice text, all-ones data, not set up, no tag; a second reset the same.
// The boss check sits with the choice commands but reads the battle: true from a boss's defeat
// until its slow motion ends.
TEST(TalkWindowChoiceCommands, TheBossCheckReadsTheBattle) {
    test::LuaCommandRunner runner(&funcLuaMenuCommand, "funcLuaMenuCommand");
    EXPECT_EQ(runner.Run("CMND_GET_BOSS_IS_DEAD"), "false") << "no battle";
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previous = SetBattleManager(battle.get());
    EXPECT_EQ(runner.Run("CMND_GET_BOSS_IS_DEAD"), "false");
    StartBtlDefeatPulse(*battle);
    EXPECT_EQ(runner.Run("CMND_GET_BOSS_IS_DEAD"), "true");
    EXPECT_EQ(runner.Run("CMND_GET_BOSS_IS_DEAD", ", 1"), "false") << "it takes no argument";
    battle->defeatPulse = CBattleManager::DEFEAT_PULSE{};  // its fourth flash has ended
    EXPECT_EQ(runner.Run("CMND_GET_BOSS_IS_DEAD"), "false");
    SetBattleManager(previous);
}

TEST(TalkWindowChoiceCommands, AChoiceTagResetsWhole) {
    varo::CMenuText text;
    text.m_choiceTextId = 7;
    text.m_choiceTagData[3] = 0;
    text.m_choiceSetupEnd = true;
    text.m_hasChoiceTag = 1;
    for (int i = 0; i < 2; ++i) {
        text.ClearChoiceTag();
        EXPECT_EQ(text.m_choiceTextId, 0u);
        for (uint8_t byte : text.m_choiceTagData) EXPECT_EQ(byte, 0xFF);
        EXPECT_FALSE(text.m_choiceSetupEnd);
        EXPECT_EQ(text.m_hasChoiceTag, 0u);
    }
}

}  // namespace
}  // namespace vesk

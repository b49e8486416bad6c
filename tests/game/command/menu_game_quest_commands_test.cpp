// The quest screens' and the reception desk's commands with screens found by name: a screen of
// another class counts as absent, the decided slot arrives sign-extended, and the desk's choice
// state follows its scripts.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/command/lua_command_menu.h"
#include "game/menu/game_screens.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class MenuGameQuestController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        if (menuId == CMenuQuest::kName) return &quest;
        if (menuId == CMenuQuestNotice::kName) return &notice;
        if (menuId == CMenuGeneralReception::kName && receptionOpen) return &reception;
        return menuId == "other_menu"_h ? &other : nullptr;
    }
    CMenuQuest quest;
    CMenuQuestNotice notice;
    CMenuGeneralReception reception;
    bool receptionOpen = false;
    varo::CMenuObject other;
};

class MenuGameQuestCommands : public ::testing::Test {
protected:
    void SetUp() override {
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
    }
    void TearDown() override { varo::SetCurrentMenuController(previous); }
    std::string Run(const char* command, std::initializer_list<long long> args = {}) {
        return runner.Run(command, test::LuaArgs(args));
    }

    test::PlayDataRootFixture data;
    MenuGameQuestController controller;
    varo::IMenuController* previous = nullptr;
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

TEST_F(MenuGameQuestCommands, ScreensAreCheckedByClass) {
    const long long quest = CMenuQuest::kName;
    for (long long wrong : {static_cast<long long>("other_menu"_h), static_cast<long long>(CMenuQuestNotice::kName), 5LL})
        EXPECT_EQ(Run("CMND_GET_CURRENT_QUEST_IDX_TYPE", {wrong}), "false") << wrong;

    EXPECT_EQ(Run("CMND_GET_CURRENT_QUEST_IDX_TYPE", {quest}), "4294967295 0");
    controller.quest.m_decidedSlot = 7;
    controller.quest.m_decidedFromAccepted = true;
    EXPECT_EQ(Run("CMND_GET_CURRENT_QUEST_IDX_TYPE", {quest}), "7 3");

    EXPECT_EQ(Run("CMND_QUEST_SCOUT_CHARA_HAVE_ARMY_UNIT", {0x7777}), "false");
    EXPECT_EQ(Run("CMND_QUEST_SCOUT_CHARA_HAVE_ARMY_UNIT", {0x7777, 1}), "false");
}

TEST_F(MenuGameQuestCommands, ReceptionChoiceStateFollowsItsScripts) {
    EXPECT_EQ(Run("CMND_RECEPTION_SET_CHOICE_OPEN", {1}), "false") << "no desk";
    EXPECT_EQ(Run("CMND_RECEPTION_GET_CHOICE_EXIST"), "false");
    controller.receptionOpen = true;
    CMenuGeneralReception& desk = controller.reception;
    EXPECT_EQ(Run("CMND_RECEPTION_SET_CHOICE_TYPE", {1, 0x99, 3}), "true");
    EXPECT_EQ(desk.m_choiceTextId, 0x99u);
    EXPECT_EQ(desk.m_choiceNum, 3);
    EXPECT_EQ(Run("CMND_RECEPTION_SET_CHOICE_TYPE", {1, 0x77}), "false") << "a text without a count";
    EXPECT_TRUE(desk.m_choiceExist);
    EXPECT_EQ(desk.m_choiceTextId, 0x99u);
    EXPECT_EQ(Run("CMND_RECEPTION_GET_CHOICE_EXIST"), "true");
    EXPECT_EQ(Run("CMND_RECEPTION_GET_CHOICE_EXIST", {1}), "false") << "takes no argument";

    EXPECT_EQ(Run("CMND_RECEPTION_GET_CHOICE_INDEX"), "false") << "nothing decided";
    desk.m_choiceDecided = true;
    desk.m_choiceIdx = 2;
    EXPECT_EQ(Run("CMND_RECEPTION_GET_CHOICE_INDEX"), "2");
    EXPECT_EQ(Run("CMND_RECEPTION_SET_CANCEL_CURSOR_IDX", {4}), "true");
    EXPECT_EQ(Run("CMND_RECEPTION_GET_CANCEL_CURSOR_IDX"), "4");
    EXPECT_EQ(Run("CMND_RECEPTION_SET_SUBMENU_TYPE", {0x105}), "true");
    EXPECT_EQ(desk.m_subMenuType, 5u);
    EXPECT_EQ(Run("CMND_RECEPTION_END_NOTIFY", {1}), "true");
    EXPECT_TRUE(desk.m_endNotified && desk.m_endArg);
    EXPECT_FALSE(desk.m_choiceExist);
    EXPECT_EQ(Run("CMND_RECEPTION_END_NOTIFY"), "false");
}

}  // namespace
}  // namespace vesk

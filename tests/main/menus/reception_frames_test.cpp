// The reception desk over the field: its choice step runs in the program's frames, from the
// talk text shown whole to a decision and the windows' close.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/object/search_list.h"
#include "game/data/data_groups.h"
#include "game/menu/game_screens.h"
#include "game/menu/kingdom/kingdom_menu_chara3d.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/object/property_values.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/world/scene_state_trg.h"
#include "tests/support/peek/game/menu/game_screens_peek.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class ReceptionFrames : public test::ProgramFrames {
protected:
    ReceptionFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

TEST_F(ReceptionFrames, TheChoicesOpenAfterTheTalkAndCloseOnADecision) {
    using vesk::CMenuGeneralReception;
    ASSERT_NE(EnterField(), nullptr);
    ASSERT_TRUE(vesk::OpenMenuScreen(CMenuGeneralReception::kName, 0));
    auto* desk = dynamic_cast<CMenuGeneralReception*>(GetMenuObject(CMenuGeneralReception::kName));
    ASSERT_NE(desk, nullptr);
    // The desk's menu data and scripts load first.
    ASSERT_TRUE(RunUntil([&] { return desk->IsRunning(); }, "the desk running", 120));

    // The talk text as the layout gives it, else one of the test's own.
    CMenuText ownText;
    CMenuLayerObject* talk = desk->FindLayerObject("general_reception_talkwin"_h, 0);
    if (talk == nullptr) talk = desk->AddLayerObject("general_reception_talkwin"_h);
    ASSERT_NE(talk, nullptr);
    CMenuText* text = FindMenuLayerTextPart(*talk, "_text_win00_talk00"_h);
    if (text == nullptr) {
        ASSERT_NE(AddMenuLayerTextPart(*talk, "_text_win00_talk00"_h, &ownText), 0u);
        text = &ownText;
    }
    text->m_numShowString = 12;
    text->m_cntShowString = 3;
    desk->m_choiceExist = true;
    Frames(2);
    EXPECT_EQ(desk->m_choiceState, CMenuGeneralReception::kChoiceWaitTalk) << "the talk is still being shown";

    text->m_cntShowString = 12;
    Frames(2);
    ASSERT_EQ(desk->m_choiceState, CMenuGeneralReception::kChoiceDecide);
    desk->m_choiceDecided = true;
    Frames(1);
    EXPECT_EQ(desk->m_choiceIdx, desk->m_cursorIdx);
    desk->m_choiceExist = false;  // the talk moves on
    for (int frame = 0; frame < 120 && desk->m_choiceState != CMenuGeneralReception::kChoiceWaitTalk; ++frame) Frames(1);
    EXPECT_EQ(desk->m_choiceState, CMenuGeneralReception::kChoiceWaitTalk);
    EXPECT_FALSE(desk->m_choiceDecided);
    // The talk waits for its end notice, then its window is told to close.
    EXPECT_EQ(vesk::MenuGeneralReceptionPeek::GetTalkState(*desk), CMenuGeneralReception::kTalkWaitEnd);
    desk->m_endNotified = true;
    Frames(2);
    EXPECT_EQ(vesk::MenuGeneralReceptionPeek::GetTalkState(*desk), CMenuGeneralReception::kTalkClosing);
    talk = desk->FindLayerObject("general_reception_talkwin"_h, 0);
    EXPECT_TRUE(talk == nullptr || talk->m_open == 0 || talk->m_closing != 0) << "the talk window leaves";

    ASSERT_TRUE(vesk::CloseMenuScreen(CMenuGeneralReception::kName));
    Frames(2);
    EXPECT_EQ(GetMenuObject(CMenuGeneralReception::kName), nullptr);
    // Closed from outside, the counter's leave never ran: the shop data its money layer asked for
    // is given back here, as the leave would, so the next counter can load its own.
    vesk::ReleaseGameDataShop();
}

// A kingdom item counter (shop type 5) at the desk: its script's shop type brings the host in its
// frames; closing the desk deletes the host.
TEST_F(ReceptionFrames, TheKingdomItemCounterBringsItsHostAndTheCloseTakesItAway) {
    using vesk::CMenuGeneralReception;
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(3);
    vesk::PropertyValues::Put("ShopType"_h, 0, varo::ParamValue::UInt(5));
    vesk::PropertyValues::Put("ShopNo"_h, 0, varo::ParamValue::UInt(1));
    vesk::MENU_SCENE_REQUEST request;
    request.words[0] = CMenuGeneralReception::kName;
    request.words[1] = "shop_top"_h;
    ASSERT_TRUE(vesk::GetScnStateTrg().RequestMenuScene(request));
    CMenuGeneralReception* desk = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            desk = dynamic_cast<CMenuGeneralReception*>(GetMenuObject(CMenuGeneralReception::kName));
            return desk != nullptr && desk->m_hostCharaId != 0;
        },
        "the desk's host", 300));
    EXPECT_EQ(desk->m_hostCharaId, static_cast<uint32_t>("nc00060"_h));
    EXPECT_NE(vesk::MenuGeneralReceptionPeek::GetHostState(*desk), CMenuGeneralReception::kHostChoosing);
    const uint32_t hostHandle = desk->m_charaHandle;
    CObject* host = FindObjectBySearchHandle(hostHandle);
    ASSERT_NE(host, nullptr);
    EXPECT_STREQ(host->GetName(), "general_reception_chara_3d");
    EXPECT_NE(desk->GetHost(), nullptr);
    ASSERT_TRUE(RunUntil(
        [&] {
            return vesk::MenuGeneralReceptionPeek::GetHostState(*desk) ==
                   CMenuGeneralReception::kHostStanding;
        },
        "the host's model loaded", 300));
    EXPECT_NE(desk->GetHost()->GetModel(), nullptr);
    EXPECT_EQ(desk->m_charaHandle, hostHandle) << "one host for the visit";

    // Left as the player leaves: back on the counter's commands.
    ASSERT_TRUE(RunUntil(
        [] {
            const CMenuObject* counter = GetMenuObject(CMenuGeneralReception::kName);
            const CMenuLayerObject* commands = counter != nullptr ? counter->FindLayerObject("shop_cmd"_h, 0) : nullptr;
            return commands != nullptr && commands->IsOpened();
        },
        "the counter's commands", 300));
    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand(CMenuGeneralReception::kName, "shop_cmd"_h, "CMD_BACK"_h));
    ASSERT_TRUE(RunUntil([] { return !vesk::IsMenuScreenOpen(CMenuGeneralReception::kName); }, "the desk closed", 300));
    Frames(2);
    EXPECT_EQ(FindObjectBySearchHandle(hostHandle), nullptr) << "the desk's host leaves with it";
    ASSERT_TRUE(RunUntil([&] { return field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMoveMain; },
                         "free movement again", 300));
    SettleField(*field);
}

// Opens the sample counter for a shop type and number and waits until its commands are open.
vesk::CMenuGeneralReception* OpenCounter(uint32_t shopType) {
    using vesk::CMenuGeneralReception;
    vesk::PropertyValues::Put("ShopType"_h, 0, varo::ParamValue::UInt(shopType));
    vesk::PropertyValues::Put("ShopNo"_h, 0, varo::ParamValue::UInt(1));
    vesk::MENU_SCENE_REQUEST request;
    request.words[0] = CMenuGeneralReception::kName;
    request.words[1] = "shop_top"_h;
    if (!vesk::GetScnStateTrg().RequestMenuScene(request)) return nullptr;
    const bool open = test::ProgramFrames::RunUntil(
        [] {
            const CMenuObject* counter = GetMenuObject(CMenuGeneralReception::kName);
            const CMenuLayerObject* commands = counter != nullptr ? counter->FindLayerObject("shop_cmd"_h, 0) : nullptr;
            return commands != nullptr && commands->IsOpened();
        },
        "the counter's commands", 300);
    return open ? dynamic_cast<CMenuGeneralReception*>(GetMenuObject(CMenuGeneralReception::kName)) : nullptr;
}

// The counter's buy command hands the desk over to the shop's buy list: the desk waits with its
// host while the list is up and, once the list is gone, sets a host whose model was dropped up
// anew, starts its talk again and calls its script's reset.
TEST_F(ReceptionFrames, TheBuyCommandHandsOverToTheListAndTheDeskTakesItsCounterUpAgain) {
    using vesk::CMenuGeneralReception;
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(3);
    CMenuGeneralReception* desk = OpenCounter(5);
    ASSERT_NE(desk, nullptr);
    ASSERT_TRUE(RunUntil(
        [&] {
            return vesk::MenuGeneralReceptionPeek::GetHostState(*desk) ==
                   CMenuGeneralReception::kHostStanding;
        },
        "the host's model loaded", 300));
    const uint32_t hostHandle = desk->m_charaHandle;

    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand(CMenuGeneralReception::kName, "shop_cmd"_h, "CMD_ENTER"_h));
    ASSERT_TRUE(RunUntil(
        [&] {
            return vesk::MenuGeneralReceptionPeek::GetHandOverState(*desk) ==
                   CMenuGeneralReception::kHandOverWaitGone;
        },
        "the buy list running over the desk", 300));
    const CMenuObject* list = GetMenuObject("shop_menu"_h);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->FindLayerObject("shop_buy_list"_h, 0), nullptr) << "opened in its buy group";
    EXPECT_NE(desk->m_keepWhenEmpty, 0) << "the desk outlives its layers while the list is up";
    // The host's model goes while the list is up; the one host object stays.
    ASSERT_NE(desk->GetHost(), nullptr);
    desk->GetHost()->ReleaseModel();
    desk->m_cancelCursorIdx = 5;

    ASSERT_TRUE(vesk::CloseMenuScreen("shop_menu"_h));
    ASSERT_TRUE(RunUntil(
        [&] {
            return vesk::MenuGeneralReceptionPeek::GetHandOverState(*desk) ==
                   CMenuGeneralReception::kHandOverIdle;
        },
        "back at the desk", 300));
    EXPECT_EQ(GetMenuObject(CMenuGeneralReception::kName), desk) << "the desk did not end with the list";
    EXPECT_EQ(desk->m_cancelCursorIdx, 0) << "the counter script's reset ran";
    EXPECT_EQ(desk->m_choiceState, CMenuGeneralReception::kChoiceWaitTalk);
    EXPECT_EQ(desk->m_choiceNum, 0);
    EXPECT_FALSE(desk->m_endNotified);
    EXPECT_EQ(desk->m_keepWhenEmpty, 0);
    EXPECT_EQ(desk->m_charaHandle, hostHandle);
    ASSERT_TRUE(RunUntil([&] { return desk->GetHost() != nullptr && desk->GetHost()->IsReady(); },
                         "the host set up anew", 300));

    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand(CMenuGeneralReception::kName, "shop_cmd"_h, "CMD_BACK"_h));
    ASSERT_TRUE(RunUntil([] { return !vesk::IsMenuScreenOpen(CMenuGeneralReception::kName); }, "the desk closed", 300));
    ASSERT_TRUE(RunUntil([&] { return field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMoveMain; },
                         "free movement again", 300));
    SettleField(*field);
}

// The cook shop's counter: in the kingdom (type 6) its host stands at the desk; at a camp (type
// 4) no host comes, however many frames pass.
TEST_F(ReceptionFrames, TheCookShopsCounterHasItsHostOnlyInTheKingdom) {
    using vesk::CMenuGeneralReception;
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(3);
    const struct {
        uint32_t shopType;
        uint32_t host;
    } cases[] = {{6, "nc00190"_h}, {4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shopType);
        CMenuGeneralReception* desk = OpenCounter(c.shopType);
        ASSERT_NE(desk, nullptr);
        Frames(5);
        EXPECT_EQ(desk->m_hostCharaId, c.host);
        if (c.host != 0) {
            EXPECT_NE(desk->GetHost(), nullptr);
        } else {
            EXPECT_EQ(vesk::MenuGeneralReceptionPeek::GetHostState(*desk),
                      CMenuGeneralReception::kHostChoosing)
                << "chosen again each frame";
            EXPECT_EQ(desk->m_charaHandle, 0u);
        }
        ASSERT_TRUE(vesk::GetMenuController()->QueueCommand(CMenuGeneralReception::kName, "shop_cmd"_h, "CMD_BACK"_h));
        ASSERT_TRUE(RunUntil([] { return !vesk::IsMenuScreenOpen(CMenuGeneralReception::kName); }, "the desk closed", 300));
        ASSERT_TRUE(RunUntil([&] { return field->GetMachine().GetCurrentNumber() == vesk::kFieldStateMoveMain; },
                             "free movement again", 300));
    }
    SettleField(*field);
}

}  // namespace
}  // namespace varo

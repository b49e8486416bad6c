// The reception desk over the field: its choice step runs in the program's frames, from the
// talk text shown whole to a decision and the windows' close.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_text_component.h"
#include "game/data/data_groups.h"
#include "game/menu/game_screens.h"
#include "engine/object/search_list.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/object/property_values.h"
#include "game/scene/scene_rpg.h"
#include "game/world/scene_state_trg.h"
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
    vesk::MenuRequest request;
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
    EXPECT_NE(desk->GetHostState(), CMenuGeneralReception::kHostChoosing);
    const uint32_t hostHandle = desk->m_charaHandle;
    CObject* host = FindObjectBySearchHandle(hostHandle);
    ASSERT_NE(host, nullptr);
    EXPECT_STREQ(host->GetName(), "general_reception_chara_3d");
    EXPECT_NE(desk->GetHost(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return desk->GetHostState() == CMenuGeneralReception::kHostStanding; },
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

}  // namespace
}  // namespace varo

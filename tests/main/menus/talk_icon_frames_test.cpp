// Talk icons over the field's frames: a balloon that the field asks for once is set up, opened
// and closed by the screen's own steps, and its layer's close frees the slot; a mark stays.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/talk_icon_menu.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class TalkIconFrames : public test::ProgramFrames {
protected:
    TalkIconFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

TEST_F(TalkIconFrames, ABalloonAskedForOnceClosesByItselfAndAMarkStays) {
    ASSERT_NE(EnterField(), nullptr);
    const bool wasOpen = vesk::IsMenuScreenOpen("talk_icon"_h);
    if (!wasOpen) ASSERT_TRUE(vesk::OpenMenuScreen("talk_icon"_h, 0));
    EXPECT_TRUE(RunUntil([] { return vesk::GetTalkIconMenu() != nullptr && vesk::GetTalkIconMenu()->IsRunning(); },
                         "the talk icon screen runs", 30));
    vesk::CTalkIconCtrl* menu = vesk::GetTalkIconMenu();
    ASSERT_NE(menu, nullptr);
    if (menu->FindLayerObject("talk_icon"_h, 0) == nullptr) ASSERT_NE(menu->AddLayerObject("talk_icon"_h), nullptr);
    if (menu->FindLayerObject("maker_icon"_h, 0) == nullptr) ASSERT_NE(menu->AddLayerObject("maker_icon"_h), nullptr);

    const TVector3 at(0.0f, 1.0f, 0.0f);
    ASSERT_TRUE(menu->RequestIcon(vesk::MakeTalkIconRequest(at, 0, 0x51, 8, 0, 1.0f)));
    ASSERT_TRUE(menu->RequestIcon(vesk::MakeTalkIconRequest(at, 0, 0x52, 16, 0, 1.0f)));
    EXPECT_TRUE(RunUntil([&] { return menu->FindIcon(0x51, 8) == nullptr; }, "the balloon's slot is free again", 30));
    EXPECT_EQ(menu->GetMarkSlot(0).step, 2);  // the mark stays shown
    ASSERT_NE(menu->FindIcon(0x52, 16), nullptr);

    menu->RemoveAllMarks();
    EXPECT_EQ(menu->CountIcons(), 0u);
    if (!wasOpen) {
        ASSERT_TRUE(vesk::CloseMenuScreen("talk_icon"_h));
        Frames(2);
    }
}

}  // namespace
}  // namespace varo

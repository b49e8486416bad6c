// The letter box made at start-up under the root object (its component found by name, published,
// following its request in phase 0x8, unpublished when the root goes), and the open-screen table
// of the menu controller behind the end window.
#include <gtest/gtest.h>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_object.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "game/menu/windows/draw_letter_box.h"
#include "game/menu/windows/caption_menu.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/menu_general_window.h"
#include "tests/engine/pipeline/screen_effect_test_support.h"
#include "tests/game/menu/menu_controller_scope.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

class LetterBox : public ::testing::Test {
protected:
    void SetUp() override {
        varo::RunStartupRegistration();
        ASSERT_TRUE(CompleteDrawLetterBoxClass());
        ASSERT_TRUE(varo::InitObjectSystem(64, 16, 16));
    }
    void TearDown() override {
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
        EXPECT_EQ(allocator.LiveBlocks(), 0u);
    }
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope scope{&allocator, {varo::kAreaConstant, varo::kAreaMenuObj}};
};

TEST_F(LetterBox, MadeUnderTheRootPublishedAndGoneWithIt) {
    EXPECT_EQ(CreateDrawLetterBox(nullptr), nullptr);
    varo::CObject* root = varo::CreateObjectInArea<varo::CObject>(7, "rootObject", nullptr, 0);
    ASSERT_NE(root, nullptr);
    CDrawLetterBox* box = CreateDrawLetterBox(root);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(GetDrawLetterBox(), box);
    varo::CObject* object = root->FindChild("CDrawLetterBox"_h);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->FindProperty("CDrawLetterBox"_h), box);
    EXPECT_EQ(box->GetComponentType()->GetPhaseMask(), 0x108);

    // The bars join the frame's draw list in phase 0x100 only while the letter box is active.
    varo::test::NodeRecordingUnit unit;
    varo::SetCurrentDeviceUnit(&unit);
    unit.BeginFrame();
    box->m_requested = true;
    EXPECT_FALSE(box->m_active);
    box->UpdatePhase100();
    EXPECT_TRUE(unit.nodes.empty());
    box->UpdatePhase08();
    EXPECT_TRUE(box->m_active);
    box->UpdatePhase100();
    ASSERT_EQ(unit.nodes.size(), 1u);
    EXPECT_EQ(unit.nodes[0].callback, varo::kDrawNode<&DrawLetterBoxBars>);
    EXPECT_EQ(unit.nodes[0].userData, reinterpret_cast<uint64_t>(box));
    box->m_requested = false;
    box->UpdatePhase08();
    EXPECT_FALSE(box->m_active);
    box->UpdatePhase100();
    EXPECT_EQ(unit.nodes.size(), 1u);
    varo::SetCurrentDeviceUnit(nullptr);

    varo::CObject::Delete(root);
    EXPECT_EQ(GetDrawLetterBox(), nullptr);
}

TEST(LetterBoxBars, EachBarCoversHalfOfWhatTheNarrowerViewLacks) {
    struct Case {
        float fit;
        float height;
        bool bars;
        float m;
    };
    const Case cases[] = {
        {0.75f, 720.0f, true, 0.125f},  // a 4:3 view for a 16:9 picture
        {0.5f, 1080.0f, true, 0.25f},
        {1.0f, 720.0f, false, 0.0f},  // as wide as wanted
        {1.33f, 720.0f, false, 0.0f},  // wider: pillars are not ours
        {0.0f, 720.0f, false, 0.0f},
        {0.75f, 0.0f, false, 0.0f},  // a view without height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fit);
        LETTER_BOX_BARS bars;
        ASSERT_EQ(CalcLetterBoxBars(c.fit, c.height, &bars), c.bars);
        if (!c.bars) continue;
        EXPECT_FLOAT_EQ(bars.height, c.m);
        EXPECT_FLOAT_EQ(bars.top.m[1][1], c.m);
        EXPECT_FLOAT_EQ(bars.top.m[1][3], 1.0f - c.m);
        EXPECT_FLOAT_EQ(bars.bottom.m[1][1], c.m);
        EXPECT_FLOAT_EQ(bars.bottom.m[1][3], -(1.0f - c.m));
        EXPECT_FLOAT_EQ(bars.top.m[0][0], 1.0f);  // full width
        // The picture between the bars keeps the fit's share of the height.
        EXPECT_FLOAT_EQ(1.0f - 2.0f * bars.height, c.fit);
    }
}

TEST(MenuAccess, EndWindowOpensOnceAndTheTableHasALimit) {
    test::MenuControllerScope menu;
    EXPECT_FALSE(IsMenuScreenOpen("end_window"_h));
    EXPECT_TRUE(OpenEndWindow(1));
    EXPECT_TRUE(OpenEndWindow(0));  // already open: its value stays
    ASSERT_EQ(GetMenuOpenRequestCount(), 1u);
    EXPECT_EQ(GetMenuOpenRequests()[0].nameHash, "end_window"_h);
    EXPECT_EQ(GetMenuOpenRequests()[0].value, 1);
    EXPECT_FALSE(OpenMenuScreen(0, 0));

    for (uint32_t i = 1; i < kMenuOpenCapacity; ++i) EXPECT_TRUE(OpenMenuScreen(1000 + i, 0));
    EXPECT_FALSE(OpenMenuScreen(0xABCD, 0));  // full
    EXPECT_TRUE(CloseMenuScreen("end_window"_h));
    EXPECT_FALSE(CloseMenuScreen("end_window"_h));
    EXPECT_EQ(GetMenuOpenRequests()[0].nameHash, 1001u);  // order kept
    EXPECT_TRUE(OpenMenuScreen(0xABCD, 0));
    ResetMenuOpenRequests();
    EXPECT_EQ(GetMenuOpenRequestCount(), 0u);
}

// Hiding every menu stops the update and drawing of each open screen but an exempt one; showing
// starts them again.
TEST(MenuAccess, HidingAllMenusLeavesExemptScreens) {
    test::MenuControllerScope menu;
    ASSERT_TRUE(OpenMenuScreen("item_menu"_h, 1));
    ASSERT_TRUE(OpenMenuScreen("loading_menu"_h, 1));
    varo::CMenuObject* item = varo::GetMenuObject("item_menu"_h);
    varo::CMenuObject* loading = varo::GetMenuObject("loading_menu"_h);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(loading, nullptr);
    loading->m_hideExempt = 1;
    HideAllMenus(true);
    EXPECT_EQ(item->m_active, 0);
    EXPECT_EQ(item->m_visible, 0);
    EXPECT_EQ(loading->m_active, 1);
    EXPECT_EQ(loading->m_visible, 1);
    HideAllMenus(false);
    EXPECT_EQ(item->m_active, 1);
    EXPECT_EQ(item->m_visible, 1);
    ResetMenuOpenRequests();
}

// The window screens come to the front of the heads-up screens and go back together; operations
// on screens that are not there do nothing and answer false.
TEST(MenuAccess, WindowScreensComeToTheFrontTogetherAndMissingScreensAnswerNothing) {
    test::MenuControllerScope menu;
    EXPECT_FALSE(IsCaptionShowing());
    SetGeneralWindowOnTop(true);  // no window screens: nothing
    ASSERT_TRUE(OpenMenuScreen("general_window"_h, 1));
    ASSERT_TRUE(OpenMenuScreen("general_window_ctrl"_h, 1));
    varo::CMenuLayerObject* timed = varo::GetMenuObject("general_window"_h)->AddLayerObject("general_win_single"_h);
    varo::CMenuLayerObject* asking = varo::GetMenuObject("general_window_ctrl"_h)->AddLayerObject("general_win_yesno"_h);
    ASSERT_NE(timed, nullptr);
    ASSERT_NE(asking, nullptr);
    EXPECT_FALSE(AlignGeneralWindowToLayer(*timed, "node"_h, "node"_h));  // no window open
    SetGeneralWindowOnTop(true);
    EXPECT_EQ(timed->m_drawPriority, 3);
    EXPECT_EQ(asking->m_drawPriority, 3);
    SetGeneralWindowOnTop(false);
    EXPECT_EQ(timed->m_drawPriority, 0);
    EXPECT_EQ(asking->m_drawPriority, 0);
    SetMenuDrawPriority("general_window"_h, true, 7);
    EXPECT_EQ(timed->m_drawPriority, 7);
    EXPECT_EQ(asking->m_drawPriority, 0);
    ResetMenuOpenRequests();
}

}  // namespace
}  // namespace vesk

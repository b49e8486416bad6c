// The agreement view: lines cut at backslash-n pairs across the 7 joined entries, the scroll
// limits (also for a text shorter than its box), the scroll bar pose, line visibility and the
// layer events.
#include "game/menu/menu_eula_view.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(MenuEulaView, LinesEndAtBackslashNAndTheRestIsNotShown) {
    varo::test::TestAllocator area;
    varo::test::AllocatorTableScope areas{&area, {13}};
    CMenuEulaView view;
    const char* const entries[7] = {"First line\\nSec", "ond line\\n", nullptr, "", "Third\\n\\n", "tail", "\\"};
    ASSERT_TRUE(view.BuildLines(entries, 10.0f, 25.0f, 0.0f));
    ASSERT_EQ(view.GetLineCount(), 4u);
    const std::string text = view.GetText();
    auto line = [&](uint32_t i) { return text.substr(view.GetLines()[i].offset, view.GetLines()[i].length); };
    EXPECT_EQ(line(0), "First line");
    EXPECT_EQ(line(1), "Second line");
    EXPECT_EQ(line(2), "Third");
    EXPECT_EQ(line(3), "");
    EXPECT_EQ(view.GetScroll().range, 15.0f);  // 4 x 10 - 25
    EXPECT_FALSE(view.BuildLines(entries, 10.0f, 25.0f, 0.0f));  // a second call releases
    EXPECT_EQ(view.GetLineCount(), 0u);

    const char* const none[7] = {"no pair here", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    ASSERT_TRUE(view.BuildLines(none, 10.0f, 25.0f, 0.0f));
    EXPECT_EQ(view.GetLineCount(), 0u);
}

TEST(MenuEulaView, ScrollingStopsAtTopAndBottomAndAShortTextCannotScroll) {
    EulaScroll scroll;
    scroll.Start(2.0f, 100.0f, 40.0f);  // range 60
    scroll.Scroll(0.5f, 10.0f);  // up: already at the top
    EXPECT_EQ(scroll.offset, 0.0f);
    scroll.Scroll(-3.0f, 10.0f);  // clamped to full deflection
    EXPECT_EQ(scroll.offset, 10.0f);
    for (int i = 0; i < 20; ++i) scroll.Scroll(-1.0f, 10.0f);
    EXPECT_EQ(scroll.offset, 60.0f);
    float knobY = 0.0f, knobScale = 0.0f;
    ASSERT_TRUE(scroll.KnobPose(5.0f, 2.0f, &knobY, &knobScale));
    EXPECT_FLOAT_EQ(knobScale, 58.0f / 118.0f);
    EXPECT_FLOAT_EQ(knobY, 5.0f - 60.0f / 118.0f * 2.0f);

    EulaScroll shortText;
    shortText.Start(0.0f, 10.0f, 40.0f);  // range -30
    shortText.Scroll(-1.0f, 10.0f);
    EXPECT_EQ(shortText.offset, 0.0f);
    EulaScroll empty;
    empty.Start(0.0f, 0.0f, 0.0f);  // range 0, share 0: no knob scale
    EXPECT_FALSE(empty.KnobPose(0.0f, 1.0f, &knobY, &knobScale));

    EXPECT_TRUE(IsEulaLineShown(0.0f, 10.0f, 0.0f, 25.0f));
    EXPECT_TRUE(IsEulaLineShown(25.0f, 10.0f, 0.0f, 25.0f));
    EXPECT_FALSE(IsEulaLineShown(30.0f, 10.0f, 0.0f, 25.0f));
    EXPECT_FALSE(IsEulaLineShown(0.0f, 10.0f, 15.0f, 25.0f));
}

TEST(MenuEulaView, LayerEventsResetANegativeSetUpAndStoreTheLayer) {
    CMenuEulaView view;
    view.m_isSetup = -1;
    const uint32_t args[3] = {"end_user_license_menu"_h, "eula_layer"_h, 2};
    EXPECT_TRUE(view.OnMessage("CMenuLayerObjectSetupDone"_h, const_cast<uint32_t*>(args), 3, nullptr));
    EXPECT_EQ(view.m_isSetup, 0);
    EXPECT_EQ(view.m_menuLayerName, "eula_layer"_h);
    EXPECT_EQ(view.m_menuLayerIdx, 2u);
    EXPECT_TRUE(view.OnMessage("CMenuLayerObjectCloseStart"_h, nullptr, 0, nullptr));
    EXPECT_FALSE(view.OnMessage("SomethingElse"_h, nullptr, 0, nullptr));
    view.m_scroll_enable = true;
    view.UpdatePhase02();
    EXPECT_FALSE(view.m_scroll_enable);  // cleared after every frame
}

// Menu data makes the view by its class name: after the start-up's registration an object gets
// one, with its component type.
TEST(MenuEulaView, MenuDataCreatesItByClassName) {
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope scope{&allocator, {varo::kAreaConstant, varo::kAreaMenuObj}};
    varo::RunStartupRegistration();
    ASSERT_TRUE(CompleteMenuEulaViewClass());
    ASSERT_TRUE(varo::InitObjectSystem(64, 16, 16));
    varo::CObject* owner = varo::CreateObjectInArea<varo::CObject>(7, "eula_layer", nullptr, 0);
    ASSERT_NE(owner, nullptr);
    varo::CProperty* view = varo::CreateRegisteredObject(owner, varo::kAreaMenuObj, "CMenuEulaView"_h);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(owner->FindProperty("CMenuEulaView"_h), view);
    EXPECT_EQ(static_cast<CMenuEulaView*>(view)->GetComponentType()->GetPhaseMask(), CMenuEulaView::kPhaseMask);
    varo::CObject::Delete(owner);
    varo::FlushPendingDeletes();
    varo::TermObjectSystem();
    varo::ResetObjectRoots();
}

}  // namespace
}  // namespace vesk

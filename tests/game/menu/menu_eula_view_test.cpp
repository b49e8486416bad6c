// The agreement view: lines cut at backslash-n pairs across the 7 joined entries, the scroll
// limits (also for a text shorter than its box), the scroll bar pose, line visibility and the
// layer events.
#include "game/menu/windows/menu_eula_view.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/model/model.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "tests/support/peek/game/menu/windows/menu_eula_view_peek.h"
#include "tests/support/test_allocator.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

// The seven entries are joined before they are cut, so a line may start in one entry and finish in
// the next. Each line is an offset and a length into the joined text, which the lambda below cuts
// out with substr.
TEST(MenuEulaView, LinesEndAtBackslashNAndTheRestIsNotShown) {
    varo::test::TestAllocator area;
    varo::test::AllocatorTableScope areas{&area, {13}};
    CMenuEulaView view;
    // In the source "\\n" is two characters, a backslash and an n, and not a newline. "Sec" and
    // "ond line" join to one line, the null and the empty entry add nothing, and the double pair
    // after "Third" gives an empty fourth line. "tail" and the lone backslash have no pair after
    // them, so they form no line.
    const char* const entries[7] = {"First line\\nSec", "ond line\\n", nullptr, "", "Third\\n\\n", "tail", "\\"};
    ASSERT_TRUE(view.BuildLines(entries, 10.0f, 25.0f, 0.0f));
    ASSERT_EQ(view.GetLineCount(), 4u);
    const std::string text = view.GetText();
    auto line = [&](uint32_t i) {
        return text.substr(vesk::MenuEulaViewPeek::GetLines(view)[i].offset,
                           vesk::MenuEulaViewPeek::GetLines(view)[i].length);
    };
    EXPECT_EQ(line(0), "First line");
    EXPECT_EQ(line(1), "Second line");
    EXPECT_EQ(line(2), "Third");
    EXPECT_EQ(line(3), "");
    EXPECT_EQ(view.GetScroll().range, 15.0f);  // 4 x 10 - 25
    EXPECT_FALSE(view.BuildLines(entries, 10.0f, 25.0f, 0.0f));  // a second call releases
    EXPECT_EQ(view.GetLineCount(), 0u);

    const char* const none[7] = {"no pair here", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    // A text without a pair still builds, with zero lines, so a true result does not promise that
    // there is something to show. The call also proves that the view can be filled again after the
    // release above.
    ASSERT_TRUE(view.BuildLines(none, 10.0f, 25.0f, 0.0f));
    EXPECT_EQ(view.GetLineCount(), 0u);
}

// A negative input moves the text down and a positive one moves it up; the second argument is the
// distance for full deflection. The offset has to stay between 0 and the range whatever the input
// is.
TEST(MenuEulaView, ScrollingStopsAtTopAndBottomAndAShortTextCannotScroll) {
    EulaScroll scroll;
    scroll.Start(2.0f, 100.0f, 40.0f);  // range 60
    scroll.Scroll(0.5f, 10.0f);  // up: already at the top
    EXPECT_EQ(scroll.offset, 0.0f);
    scroll.Scroll(-3.0f, 10.0f);  // clamped to full deflection
    EXPECT_EQ(scroll.offset, 10.0f);
    // Twenty more steps of 10 would reach 210, but the offset stops at the range, 100 - 40 = 60.
    for (int i = 0; i < 20; ++i) scroll.Scroll(-1.0f, 10.0f);
    EXPECT_EQ(scroll.offset, 60.0f);
    float knobY = 0.0f, knobScale = 0.0f;
    ASSERT_TRUE(scroll.KnobPose(5.0f, 2.0f, &knobY, &knobScale));
    // The scale is 58 / (58 + 60): 58 is the distance between the start position 2 and the range
    // 60. The knob's y starts from 5 and drops by the scrolled share, 60 / 118, times the track
    // scale 2.
    EXPECT_FLOAT_EQ(knobScale, 58.0f / 118.0f);
    EXPECT_FLOAT_EQ(knobY, 5.0f - 60.0f / 118.0f * 2.0f);

    EulaScroll shortText;
    shortText.Start(0.0f, 10.0f, 40.0f);  // range -30
    // With a negative range a plain limit to the range would pull the offset to -30, so a text
    // shorter than its box has to stay at 0.
    shortText.Scroll(-1.0f, 10.0f);
    EXPECT_EQ(shortText.offset, 0.0f);
    EulaScroll empty;
    empty.Start(0.0f, 0.0f, 0.0f);  // range 0, share 0: no knob scale
    EXPECT_FALSE(empty.KnobPose(0.0f, 1.0f, &knobY, &knobScale));

    // The arguments are the line's distance from the top, its height, the scroll offset and the
    // box height. A line starting right at the lower edge, 25, still counts as shown, while one at
    // 30 does not. At offset 15 the line from 0 to 10 has left the box at the top.
    EXPECT_TRUE(IsEulaLineShown(0.0f, 10.0f, 0.0f, 25.0f));
    EXPECT_TRUE(IsEulaLineShown(25.0f, 10.0f, 0.0f, 25.0f));
    EXPECT_FALSE(IsEulaLineShown(30.0f, 10.0f, 0.0f, 25.0f));
    EXPECT_FALSE(IsEulaLineShown(0.0f, 10.0f, 15.0f, 25.0f));
}

// In m_isSetup, -1 means not bound to a layer, 0 means waiting to be built and 1 means built. The
// set-up event carries the menu, the layer name and the layer index in that order, and an unknown
// message is answered with false.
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
    // The flag is cleared even though no lines have been built, so whoever wants scrolling has to
    // set it again for the next frame.
    view.UpdatePhase02();
    EXPECT_FALSE(view.m_scroll_enable);  // cleared after every frame
}

// Menu data makes the view by its class name: after the start-up's registration an object gets
// one, with its component type.
TEST(MenuEulaView, MenuDataCreatesItByClassName) {
    varo::test::TestAllocator allocator;
    // The areas have to be in place before the registration and the object system, since the
    // objects made below are allocated from them.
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
    EXPECT_EQ(static_cast<CMenuEulaView*>(view)->m_isSetup, -1);  // not bound to a layer yet
    varo::CObject::Delete(owner);
    // Deletes still pending are carried out here, while the object system is up; only then is it
    // shut down and the roots reset.
    varo::FlushPendingDeletes();
    varo::TermObjectSystem();
    varo::ResetObjectRoots();
}

// A menu "eula_menu" whose layer "eula_layer" has a layout model (bones for the scroll base, the
// clip area, the knob and the track) and the text parts the layout gives it.
class EulaLayerTest : public ::testing::Test, public varo::IMenuController {
protected:
    static constexpr uint8_t kModelArea = 21;
    void SetUp() override {
        // The fixture is itself the menu controller, so the view's lookups of the menu and of its
        // texts end in the overrides below.
        m_previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(this);
        m_menu.Reset("eula_menu"_h);
        m_layer = m_menu.AddLayerObject("eula_layer"_h);
        varo::assetwriter::SkeletonSpec spec;
        // The scissor bone holds the clip area: its translation gives the position and its scale
        // the size, 300 wide and 200 high. The track's y scale of 2 is the factor for the knob's
        // travel.
        spec.bones = {{.name = "scroll_base", .translation = {0, 100, 0}},
                      {.name = "scissor", .parent = 0, .scale = {300, 200, 1}, .translation = {10, 20, 0}},
                      {.name = "knob", .parent = 0, .translation = {0, 50, 0}},
                      {.name = "track", .parent = 0, .scale = {1, 2, 1}}};
        spec.withNames = true;
        // The image is kept in a member because the skeleton is set up on this memory without
        // owning it.
        m_image = varo::assetwriter::WriteSkeleton(spec).Emit(false);
        ASSERT_TRUE(m_skeleton.Setup(varo::kAreaNotOwned, m_image.data(), static_cast<uint32_t>(m_image.size())));
        ASSERT_TRUE(m_model.SetSkeleton(&m_skeleton));
        ASSERT_TRUE(m_model.ResetPose(0));
        m_template = AddText("_text_mess");
        varo::CMenuTextObject* tmpl = varo::GetMenuText(m_template);
        tmpl->style = {7, 1, 10.0f, 2.0f};  // lines 12 high
        // The first line sits at the template's 100 and each further one 12 lower, so the fifth is
        // at 52. Five lines are 60 high against a box of 30, which leaves 30 to scroll.
        tmpl->posY = 100.0f;
        tmpl->boxHeight = 30.0f;
        m_title = AddText("_text_title");
        // The layer's set-up binds the view, as the menu's layer object does.
        const uint32_t ids[3] = {"eula_menu"_h, "eula_layer"_h, 0};
        ASSERT_EQ(m_view.m_isSetup, -1);
        ASSERT_TRUE(m_view.OnMessage("CMenuLayerObjectSetupDone"_h, const_cast<uint32_t*>(ids), 3, nullptr));
        // The bone names may follow the event because they are looked up only when UpdatePhase02
        // builds the lines.
        m_view.m_scrollBasePosBone = "scroll_base"_h;
        m_view.m_scissorAreaBone = "scissor"_h;
        m_view.m_scrollBoneName = "knob"_h;
        m_view.m_scrollMeshName = "track"_h;
        m_view.m_fScrollMoveValue = 5.0f;
    }
    void TearDown() override {
        m_menu.Reset(0);
        varo::SetCurrentMenuController(m_previous);
    }
    varo::MenuTextHandle AddText(const char* name) { return varo::CreateMenuText(*m_layer, varo::CalcNameHash(name)); }
    varo::CMenuObject* GetMenuObject(uint32_t id) override { return id == m_menu.m_menuId ? &m_menu : nullptr; }
    // Only this menu's "main_text_en" has entries, and the index limit keeps the read inside the
    // array of seven.
    const char* GetMenuText(uint32_t menuId, uint32_t textId, uint32_t index) override {
        return menuId == "eula_menu"_h && textId == "main_text_en"_h && index < 7 ? m_entries[index] : nullptr;
    }
    varo::CMenuTextObject* Line(uint32_t i) {
        char name[16];
        std::snprintf(name, sizeof(name), "eulaText_%03u", i);
        return varo::GetMenuText(varo::FindMenuText(*m_layer, varo::CalcNameHash(name)));
    }

    varo::test::TestAllocator m_area;
    // Both areas use the same allocator, so its count of live blocks covers the view and the
    // model. The table is declared before the model and the view, so it outlives them when the
    // members are destroyed in reverse order.
    varo::test::AllocatorTableScope m_areas{&m_area, {13, kModelArea}};
    varo::IMenuController* m_previous = nullptr;
    varo::CMenuObject m_menu;
    varo::CMenuLayerObject* m_layer = nullptr;
    std::vector<uint8_t> m_image;
    varo::CResSkeleton m_skeleton;
    varo::gmdCObjModel m_model{kModelArea};
    varo::MenuTextHandle m_template = 0, m_title = 0;
    // The pair that ends "D" comes two entries later, after a null one.
    const char* m_entries[7] = {"A\\nB\\n", "C\\nD", nullptr, "\\nE\\n", nullptr, nullptr, "tail"};
    CMenuEulaView m_view;
};

TEST_F(EulaLayerTest, WaitsForTheModelThenBuildsClipsAndShowsTheLinesInTheBox) {
    m_view.UpdatePhase02();
    EXPECT_EQ(m_view.m_isSetup, 0);  // no model yet: tried again next frame
    m_layer->m_pModel = &m_model;
    m_view.UpdatePhase02();
    ASSERT_EQ(m_view.m_isSetup, 1);
    ASSERT_EQ(m_view.GetLineCount(), 5u);  // "tail" has no pair
    const float y[5] = {100, 88, 76, 64, 52};
    const char* text[5] = {"A", "B", "C", "D", "E"};
    // The lines start 0, 12, 24, 36 and 48 below the top. The third runs to 36, past the box's 30,
    // but it is still shown and left to the clip area to cut.
    const bool shown[5] = {true, true, true, false, false};  // box 30 at offset 0
    for (uint32_t i = 0; i < 5; ++i) {
        const varo::CMenuTextObject* line = Line(i);
        ASSERT_NE(line, nullptr) << i;
        EXPECT_EQ(std::string(line->text, line->textLength), text[i]);
        EXPECT_EQ(line->posY, y[i]);
        EXPECT_EQ(line->style.fontId, 7u);
        EXPECT_EQ(line->visible != 0, shown[i]) << i;
        EXPECT_EQ(line->clip.enabled, 1);
    }
    EXPECT_EQ(m_view.m_fScrollOffsetArea, 30.0f);  // 60 - 30
    EXPECT_EQ(m_view.m_fScrollInitPosY, 100.0f);
    EXPECT_EQ(m_view.m_fScrollBaseArea, 70.0f);
    EXPECT_EQ(m_view.m_fScissorRectX, 10.0f);
    EXPECT_EQ(m_view.m_fScissorRectH, 200.0f);
    EXPECT_EQ(m_layer->m_clip.enabled, 1);
    EXPECT_EQ(varo::GetMenuText(m_template)->clip.enabled, 1);
    EXPECT_EQ(varo::GetMenuText(m_title)->clip.enabled, 0);  // the title is never clipped

    // Scrolled to the bottom: the knob moves down the track by the scrolled share.
    m_view.GetScroll().Scroll(-10.0f, 30.0f);
    m_view.UpdatePhase02();
    m_view.UpdatePhase08();
    // At offset 30 the first line lies wholly above the box, while the fifth moves from 48 to 18
    // and so comes into it.
    EXPECT_EQ(Line(0)->visible, 0);
    EXPECT_EQ(Line(4)->visible, 1);
    const varo::BONE_POSE& knob = m_model.GetLocalPose()[m_model.FindBoneIndex("knob"_h)];
    // The range 30 and the base area 70 add up to 100, so the knob drops by 0.3 x 2 to 49.4 and is
    // scaled to 0.7.
    EXPECT_FLOAT_EQ(knob.translation.y, 50.0f - 30.0f / 100.0f * 2.0f);
    EXPECT_FLOAT_EQ(knob.scale.y, 70.0f / 100.0f);
}

TEST_F(EulaLayerTest, ANegativeSetUpRebuildsAndDetachReleasesTheLines) {
    m_layer->m_pModel = &m_model;
    const uint64_t blocks = m_area.LiveBlocks();  // the model's pose
    m_view.UpdatePhase02();
    const uint32_t texts = varo::GetMenuTextCount();
    m_view.m_isSetup = -1;
    EXPECT_TRUE(m_view.OnMessage("CMenuLayerObjectOpenStart"_h, nullptr, 0, nullptr));
    m_view.UpdatePhase02();  // the old lines go first
    // A rebuild takes two frames: this update only releases the five lines and leaves the state at
    // 0, and the next one builds them again.
    EXPECT_EQ(m_view.m_isSetup, 0);
    EXPECT_EQ(varo::GetMenuTextCount(), texts - 5);
    m_view.UpdatePhase02();
    EXPECT_EQ(m_view.m_isSetup, 1);
    EXPECT_EQ(varo::GetMenuTextCount(), texts);
    m_view.Detach();
    EXPECT_EQ(varo::GetMenuTextCount(), texts - 5);
    // The count was taken before the first build, so equality shows that Detach also gave back the
    // view's own memory. The template and the title belong to the layer and stay.
    EXPECT_EQ(m_area.LiveBlocks(), blocks);
}

// Each half lacks just one thing, first the bone and then the template. The state stays at 0, so
// the view tries again on later frames, and no lines are left behind by a failed attempt.
TEST_F(EulaLayerTest, WithoutTemplateOrScrollBoneItStaysNotSetUp) {
    m_layer->m_pModel = &m_model;
    m_view.m_scrollBasePosBone = "missing"_h;
    m_view.UpdatePhase02();
    EXPECT_EQ(m_view.m_isSetup, 0);
    m_view.m_scrollBasePosBone = "scroll_base"_h;
    varo::ReleaseMenuText(m_template);
    m_view.UpdatePhase02();
    EXPECT_EQ(m_view.m_isSetup, 0);
    EXPECT_EQ(m_view.GetLineCount(), 0u);
}

}  // namespace
}  // namespace vesk

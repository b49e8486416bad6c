// The list view on a list layer with a layout model: its shape read from the model's list view
// setting, the scissor rectangle taken from the layout's scissor node (and only then active), the
// knob measured on the track, and the scissor callback that clips one subtree of a model's draw.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/file/res_object.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_cursor.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_list_view.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/model/model.h"
#include "engine/model/render_event.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/render/draw/draw_context.h"
#include "tests/support/peek/engine/menu/menu_list_view_peek.h"
#include "tests/support/test_allocator.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace varo {
namespace {

class LayoutScreenController final : public IMenuController {
public:
    CMenuObject* GetMenuObject(uint32_t menuId) override { return menuId == screen.m_menuId ? &screen : nullptr; }
    CMenuObject screen;
};

class TenItemView final : public CMenuListView {
public:
    int32_t GetItemCount() override { return 10; }
    bool OnDecide() override {
        ++decides;
        return CMenuListView::OnDecide();
    }
    int32_t decides = 0;
};

struct ScissorNode {
    std::array<float, 3> translation;
    std::array<float, 3> scale;
};

// A "list" layer whose layout has root, four item locators, the scissor node with the knob and
// the track under it; the model's resource carries the list view setting.
class MenuListViewLayout : public ::testing::Test {
protected:
    static constexpr uint8_t kModelArea = 22;
    static ResObjectProperty Prop(const char* key, ParamValue value) { return {CalcNameHash(key), 0, value, 0}; }
    static void SetUpTestSuite() { RunStartupRegistration(); }

    void SetUp() override {
        SetCurrentMenuController(&controller);
        controller.screen.Reset("list_menu"_h);
        ASSERT_TRUE(controller.screen.SetLayerOpen("list"_h, 0, true));
        for (int i = 0; i < 3; ++i) {
            controller.screen.Update();
            controller.screen.PostStep();
        }
        ASSERT_TRUE(InitObjectSystem(64, 16, 16));
        object = CreateObjectInArea<CObject>(7, "list_layout", nullptr, 0);
        ASSERT_NE(object, nullptr);
        marks[0] = "mark_a"_h;
        marks[1] = "mark_b"_h;
        lists.push_back(Prop("mViewNum", ParamValue::Int(3)));
        lists.push_back(Prop("mLocatorNum", ParamValue::Int(4)));
        lists.push_back(Prop("mMoveTime", ParamValue::Float(0.25f)));
        lists.push_back(Prop("mListItemName", ParamValue::Text("item")));
        lists.push_back(Prop("mLocatorStartName", ParamValue::Text("_loc_00")));
        lists.push_back(Prop("mScrollLocatorPoseName", ParamValue::Text("knob")));
        lists.push_back(Prop("mScrollLocatorMeshName", ParamValue::Text("track")));
        lists.push_back(Prop("mNewIconName", ParamValue::Array32(kParamUInt, marks, 2)));
        lists.push_back(Prop("mListItemAllNumParam", ParamValue::Text("99")));
        lists.push_back(Prop("mIsMoveLoop", ParamValue::Int(0)));
        lists.push_back(Prop("mMoveVert", ParamValue::Int(1)));
        lists.push_back(Prop("notAProperty", ParamValue::Int(5)));  // left alone
        entry.nameHash = entry.classHash = CMenuListView::kSettingName;
        entry.properties = {lists.data(), static_cast<uint32_t>(lists.size()), 0};
        ResObjectContents contents;
        contents.entries = &entry;
        contents.entryCount = 1;
        ASSERT_TRUE(resource.Setup(kAreaNotOwned, contents));
        object->m_pResObject = &resource;
    }
    // The layout with the scissor node placed as given, on the list layer.
    void UseLayout(const ScissorNode& node) {
        if (model.GetLocalPose() != nullptr) {
            BONE_POSE& pose = model.GetLocalPose()[5];
            pose.translation = TVector4(node.translation[0], node.translation[1], node.translation[2], 0.0f);
            pose.scale = TVector4(node.scale[0], node.scale[1], node.scale[2], 0.0f);
            return;
        }
        assetwriter::SkeletonSpec spec;
        spec.bones = {{.name = "root"},
                      {.name = "_loc_00", .parent = 0},
                      {.name = "_loc_01", .parent = 0, .translation = {0, -40, 0}},
                      {.name = "_loc_02", .parent = 0, .translation = {0, -80, 0}},
                      {.name = "_loc_03", .parent = 0, .translation = {0, -120, 0}},
                      {.name = "_scissor_rect", .parent = 0, .scale = node.scale, .translation = node.translation},
                      {.name = "knob", .parent = 5, .translation = {0, 10, 0}},
                      {.name = "track", .parent = 5, .scale = {1, 80, 1}}};
        spec.withNames = true;
        image = assetwriter::WriteSkeleton(spec).Emit(false);
        ASSERT_TRUE(skeleton.Setup(kAreaNotOwned, image.data(), static_cast<uint32_t>(image.size())));
        ASSERT_TRUE(model.SetSkeleton(&skeleton));
        ASSERT_TRUE(model.ResetPose());
        CMenuLayerObject* list = controller.screen.FindLayerObject("list"_h, 0);
        ASSERT_NE(list, nullptr);
        list->m_model = object;
        list->m_pModel = &model;
    }
    void TearDown() override {
        if (CMenuLayerObject* list = controller.screen.FindLayerObject("list"_h, 0)) {
            list->m_model = nullptr;
            list->m_pModel = nullptr;
        }
        controller.screen.Reset(0);
        SetCurrentMenuController(nullptr);
        model.Release();
        object->m_pResObject = nullptr;
        CObject::Delete(object);
        FlushPendingDeletes();
        TermObjectSystem();
        ResetObjectRoots();
        resource.Release();
    }

    test::TestAllocator alloc{"MENULISTLAYOUT"};
    test::AllocatorTableScope areas{&alloc, {kAreaConstant, 7, kModelArea}};
    LayoutScreenController controller;
    CObject* object = nullptr;
    std::vector<uint8_t> image;
    CResSkeleton skeleton;
    gmdCObjModel model{kModelArea};
    CResObject resource;
    ResObjectEntry entry;
    std::vector<ResObjectProperty> lists;
    uint32_t marks[2] = {};
};

TEST_F(MenuListViewLayout, TheLayersSettingShapesTheViewAndTheKnobFollowsTheTrack) {
    UseLayout({{100, -50, 0}, {300, 200, 1}});
    TenItemView view;
    ASSERT_TRUE(view.OnEvent(CMenuListView::kEventSetupDone, "list_menu"_h, "list"_h, 0));
    const MENU_LIST_SCROLL& s = view.GetScroll();
    EXPECT_EQ(s.viewNum, 3);
    EXPECT_EQ(s.locatorNum, 4);
    EXPECT_FLOAT_EQ(s.moveTime, 0.25f);
    EXPECT_EQ(s.moveLoop, 0);
    EXPECT_EQ(view.m_listItemName, "item"_h);  // a name given as text is hashed
    EXPECT_EQ(view.m_locatorStartName, "_loc_00"_h);
    EXPECT_EQ(view.m_newIconName[0], "mark_a"_h);
    EXPECT_EQ(view.m_newIconName[1], "mark_b"_h);
    EXPECT_EQ(view.m_itemAllNumParam, 99u);  // a number given as text is read
    // The item copies the setting names were asked for, one per slot.
    for (uint32_t slot = 0; slot < 4; ++slot) EXPECT_NE(controller.screen.FindLayerInstance("item"_h, slot), nullptr) << slot;
    // 3 of 10 rows shown: the knob is 0.3 of the track (80), from its base y 10 down.
    EXPECT_FLOAT_EQ(varo::MenuListViewPeek::GetKnobRatio(view), 0.3f);
    EXPECT_FLOAT_EQ(varo::MenuListViewPeek::GetKnobBaseY(view), 10.0f);
    EXPECT_FLOAT_EQ(varo::MenuListViewPeek::GetKnobEndY(view), 10.0f - 0.7f * 80.0f);
    view.SetSelectIndex(9);
    view.UpdateScrollBarPos();
    EXPECT_FLOAT_EQ(varo::MenuListViewPeek::GetKnobY(view), varo::MenuListViewPeek::GetKnobEndY(view));
    view.Detach();
}

// A jump to an item: the screen's callback hears "CMD_FCS_NEXT" when the cursor (row or column)
// or the page changed, and nothing for a jump to where the cursor already is.
TEST_F(MenuListViewLayout, AJumpToAnItemReportsAnyCursorOrPageChange) {
    UseLayout({{100, -50, 0}, {300, 200, 1}});
    class ReportingView final : public CMenuListView {
    public:
        int32_t GetItemCount() override { return 10; }
        void OnListCommand(CMenuLayerObject& list, uint32_t command) override {
            (void)list;
            if (command == "CMD_FCS_NEXT"_h) ++moves;
        }
        int32_t moves = 0;
    } view;
    ASSERT_TRUE(view.OnEvent(CMenuListView::kEventSetupDone, "list_menu"_h, "list"_h, 0));
    view.Scroll().lineNum = 2;  // two columns: items 0 and 1 share row 0
    view.ResetList();
    struct Case {
        int32_t index;
        int32_t moves;  // after the jump
        int32_t cursor;
    };
    const Case cases[] = {
        {0, 0, 0},  // already there
        {1, 1, 1},  // the other column of the same row
        {1, 1, 1},
        {9, 2, 9},  // a row below the window: the page scrolls too
        {42, 2, 9},  // clamped to the last item, where the cursor is
    };
    for (const Case& c : cases) {
        view.PageMove(c.index);
        EXPECT_EQ(view.moves, c.moves) << c.index;
        EXPECT_EQ(view.GetCursorIndex(), c.cursor) << c.index;
    }
    view.Detach();
}

// Menu data names the view on the list layer's model: made there by name, it is shaped by the
// layer's setting and bound by the layer's set-up event, and the layer lets it go when the model
// drops it.
TEST_F(MenuListViewLayout, AViewMadeByNameOnTheListModelIsBoundByTheLayerEvent) {
    UseLayout({{100, -50, 0}, {300, 200, 1}});
    auto* view = dynamic_cast<CMenuListView*>(CreateRegisteredObject(object, 7, "CMenuListView"_h));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsInTypeList());
    uint32_t ids[3] = {"list_menu"_h, "list"_h, 0};
    EXPECT_FALSE(view->OnMessage(CMenuListView::kEventSetupDone, ids, 2, nullptr)) << "short ids";
    object->SendEvent(CMenuListView::kEventSetupDone, ids, 3);
    CMenuLayerObject* list = controller.screen.FindLayerObject("list"_h, 0);
    EXPECT_EQ(list->m_listView, view);
    EXPECT_EQ(view->GetScroll().viewNum, 3);
    EXPECT_EQ(view->m_listItemName, "item"_h);
    object->RemoveProperty(view);
    EXPECT_EQ(list->m_listView, nullptr);
}

// The layer's opening and closing reach the view on its model: the step that activates the layer
// brings a suspended view back, a close of the running layer suspends it.
TEST_F(MenuListViewLayout, TheLayersOpenAndCloseReachTheViewOnItsModel) {
    UseLayout({{100, -50, 0}, {300, 200, 1}});
    auto* view = dynamic_cast<CMenuListView*>(CreateRegisteredObject(object, 7, "CMenuListView"_h));
    ASSERT_NE(view, nullptr);
    uint32_t ids[3] = {"list_menu"_h, "list"_h, 0};
    object->SendEvent(CMenuListView::kEventSetupDone, ids, 3);
    ASSERT_TRUE(view->OnEvent(CMenuListView::kEventCloseStart, 0, 0, 0));
    ASSERT_TRUE(view->IsSuspended());
    CMenuLayerObject* list = controller.screen.FindLayerObject("list"_h, 0);
    list->m_open = 1;
    list->m_activated = 0;
    list->m_setupPending = 0;
    controller.screen.Update();
    EXPECT_NE(list->m_activated, 0);
    EXPECT_FALSE(view->IsSuspended()) << "the opening's start reached the view";
    ASSERT_FALSE(list->IsClosed());
    controller.screen.CloseLayerOnEvent("list"_h, 0);
    EXPECT_TRUE(view->IsSuspended()) << "the closing's start reached the view";
    object->RemoveProperty(view);
}

struct ScissorCase {
    const char* name;
    ScissorNode node;
    MENU_LAYER_VIEW layerView;
    MENU_CLIP_RECT want;
    bool active;
};

TEST_F(MenuListViewLayout, TheScissorComesFromTheLayoutNodeThroughTheLayersView) {
    const ScissorCase cases[] = {
        {"plain node below the origin", {{100, -50, 0}, {300, 200, 1}}, {}, {100, 50, 300, 200}, true},
        {"through a scaled and shifted view", {{100, -50, 0}, {300, 200, 1}}, {2, 2, 10, -20}, {210, 120, 600, 400}, true},
        {"a mirrored scale still spans", {{20, -30, 0}, {-40, -60, 1}}, {}, {20, 30, 40, 60}, true},
        {"a node above the screen leaves it off", {{100, 50, 0}, {300, 200, 1}}, {}, {100, -50, 300, 200}, false},
        {"a flat node leaves it off", {{100, -50, 0}, {300, 0, 1}}, {}, {100, 50, 300, 0}, false},
    };
    for (const ScissorCase& c : cases) {
        SCOPED_TRACE(c.name);
        UseLayout(c.node);
        controller.screen.FindLayerObject("list"_h, 0)->m_view = c.layerView;
        TenItemView view;
        ASSERT_TRUE(view.OnEvent(CMenuListView::kEventSetupDone, "list_menu"_h, "list"_h, 0));
        EXPECT_FLOAT_EQ(view.m_scissorRect.x, c.want.x);
        EXPECT_FLOAT_EQ(view.m_scissorRect.y, c.want.y);
        EXPECT_FLOAT_EQ(view.m_scissorRect.w, c.want.w);
        EXPECT_FLOAT_EQ(view.m_scissorRect.h, c.want.h);
        EXPECT_EQ(varo::MenuListViewPeek::IsScissorActive(view), c.active);
        view.Detach();
    }
}

TEST_F(MenuListViewLayout, ActiveScissorClipsTheItemsRoundedOnceTheyAreReady) {
    UseLayout({{100.4f, -50.6f, 0}, {300, 200, 1}});
    TenItemView view;
    ASSERT_TRUE(view.OnEvent(CMenuListView::kEventSetupDone, "list_menu"_h, "list"_h, 0));
    ASSERT_TRUE(varo::MenuListViewPeek::IsScissorActive(view));
    for (int i = 0; i < 4 && !view.IsSetUp(); ++i) {
        controller.screen.Update();
        controller.screen.PostStep();
        view.Update(1.0f / 30.0f);
    }
    ASSERT_TRUE(view.IsSetUp());
    const CMenuLayerObject* item = controller.screen.FindLayerInstance("item"_h, 2);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_clip.enabled, 1);
    EXPECT_FLOAT_EQ(item->m_clip.x, 100.0f);
    EXPECT_FLOAT_EQ(item->m_clip.y, 51.0f);
    EXPECT_FLOAT_EQ(item->m_clip.w, 300.0f);
    view.Detach();
}

TEST_F(MenuListViewLayout, ItemModelsSitAtTheLocatorsAndRideTheScrollAnimation) {
    UseLayout({{0, 0, 0}, {0, 0, 1}});
    TenItemView view;
    ASSERT_TRUE(view.OnEvent(CMenuListView::kEventSetupDone, "list_menu"_h, "list"_h, 0));
    const auto frame = [&] {
        controller.screen.Update();
        controller.screen.PostStep();
        view.Update(1.0f / 30.0f);
    };
    for (int i = 0; i < 4 && !view.IsSetUp(); ++i) frame();
    ASSERT_TRUE(view.IsSetUp());
    CObject* itemModels[2] = {};
    for (uint32_t slot = 0; slot < 2; ++slot) {
        itemModels[slot] = CreateObjectInArea<CObject>(7, slot == 0 ? "item0" : "item1", nullptr, 0);
        ASSERT_NE(itemModels[slot], nullptr);
        controller.screen.FindLayerInstance("item"_h, slot)->m_model = itemModels[slot];
    }
    frame();
    EXPECT_FLOAT_EQ(itemModels[0]->GetLocalPos().y, 0.0f);  // _loc_00
    EXPECT_FLOAT_EQ(itemModels[1]->GetLocalPos().y, -40.0f);  // _loc_01
    // Down to row 4 of a window of 3 rows over 4 slots: the window scrolls one row, animated.
    for (int i = 0; i < 4; ++i) {
        view.MoveCursor(true, false);
        for (int f = 0; f < 10; ++f) frame();
    }
    ASSERT_EQ(view.GetCursorIndex(), 4);
    EXPECT_EQ(view.GetFirstShownRow(), 1);
    view.MoveCursor(true, false);  // row 5: one more row up, the list starts a row pitch away
    frame();
    const float t = (1.0f / 30.0f) / 0.25f;
    EXPECT_NEAR(varo::MenuListViewPeek::GetListOffsetY(view), (1.0f - t) * (1.0f - t) * -40.0f, 1e-4f);
    // Item 4 (slot 0) is now the third row of the slots, at _loc_02 shifted by the offset.
    EXPECT_EQ(view.GetFirstShownRow(), 2);
    EXPECT_NEAR(itemModels[0]->GetLocalPos().y, -80.0f + varo::MenuListViewPeek::GetListOffsetY(view), 1e-4f);
    for (int f = 0; f < 10; ++f) frame();
    EXPECT_FLOAT_EQ(varo::MenuListViewPeek::GetListOffsetY(view), 0.0f);
    EXPECT_FLOAT_EQ(itemModels[0]->GetLocalPos().y, -80.0f);
    EXPECT_FLOAT_EQ(itemModels[1]->GetLocalPos().y, -120.0f);  // item 5 at _loc_03
    for (uint32_t slot = 0; slot < 2; ++slot) {
        controller.screen.FindLayerInstance("item"_h, slot)->m_model = nullptr;
        CObject::Delete(itemModels[slot]);
    }
    view.Detach();
}

TEST_F(MenuListViewLayout, ACursorMeshGivesTheListACursorWhoseDecideAnimationDelaysTheDecide) {
    lists.push_back(Prop("mCsrMeshName", ParamValue::Text("_cursor")));
    entry.properties = {lists.data(), static_cast<uint32_t>(lists.size()), 0};
    UseLayout({{0, 0, 0}, {0, 0, 1}});
    TenItemView view;
    ASSERT_TRUE(view.OnEvent(CMenuListView::kEventSetupDone, "list_menu"_h, "list"_h, 0));
    for (int i = 0; i < 4 && !view.IsSetUp(); ++i) {
        controller.screen.Update();
        controller.screen.PostStep();
        view.Update(1.0f / 30.0f);
    }
    ASSERT_TRUE(view.IsSetUp());
    CMenuCursorCtrl* cursor = view.GetCursorCtrl();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->m_cursorMeshName, "_cursor"_h);
    EXPECT_EQ(cursor->m_refLayerName, "item"_h);

    EXPECT_TRUE(view.Decide());
    EXPECT_TRUE(view.IsDecided());
    EXPECT_EQ(cursor->GetFlashMode(), CMenuCursorCtrl::kFlashOk);
    EXPECT_FALSE(view.CanInput());  // no moves while the decide plays
    view.Update(1.0f / 30.0f);
    EXPECT_EQ(view.decides, 0);
    cursor->PlayOkAnime(CMenuCursorCtrl::kFlashNone);  // the animation is over
    view.Update(1.0f / 30.0f);
    EXPECT_EQ(view.decides, 1);
    EXPECT_FALSE(view.IsDecided());
    EXPECT_EQ(controller.screen.m_inputHandled, 1);
    view.Detach();
}

TEST_F(MenuListViewLayout, EveryItemCopyReadsTheNamingTableOfTheFirstCopy) {
    UseLayout({{0, 0, 0}, {0, 0, 1}});
    TenItemView view;
    ASSERT_TRUE(view.OnEvent(CMenuListView::kEventSetupDone, "list_menu"_h, "list"_h, 0));
    CMenuLayerObject* first = controller.screen.FindLayerInstance("item"_h, 0);
    CMenuLayerObject* second = controller.screen.FindLayerInstance("item"_h, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(view.GetNamingSetting(*first), nullptr);  // no model
    CObject* itemModel = CreateObjectInArea<CObject>(7, "item_layout", nullptr, 0);
    ASSERT_NE(itemModel, nullptr);
    auto* naming = dynamic_cast<CMenuNamingSetting*>(CreateRegisteredObject(itemModel, 7, "CMenuNamingSetting"_h));
    ASSERT_NE(naming, nullptr);
    first->m_model = itemModel;
    EXPECT_EQ(view.GetNamingSetting(*first), naming);
    EXPECT_EQ(view.GetNamingSetting(*second), naming);  // the first copy's table
    itemModel->SetFlag(kObjectPendingDelete, true);
    EXPECT_EQ(view.GetNamingSetting(*second), nullptr);  // on its way out
    itemModel->SetFlag(kObjectPendingDelete, false);
    first->m_model = nullptr;
    CObject::Delete(itemModel);
    view.Detach();
}

TEST_F(MenuListViewLayout, TheScissorCallbackClipsOnlyItsSubtree) {
    UseLayout({{0, 0, 0}, {1, 1, 1}});
    CDrawSettingCallBackMenuScissor callback;
    callback.m_x = 5;
    callback.m_y = 6;
    callback.m_width = 70;
    callback.m_height = 80;
    CDrawContext context;
    MODEL_RENDER_EVENT event;
    event.context = &context;
    event.model = &model;
    const CDrawContext::Rect32 clipped{5, 6, 70, 80};

    event.meshIndex = 1;
    EXPECT_FALSE(callback.OnRender(event));  // not enabled
    EXPECT_NE(context.GetScissor(), clipped);
    callback.m_enabled = 1;
    EXPECT_TRUE(callback.OnRender(event));  // root -1: the whole model
    EXPECT_EQ(context.GetScissor(), clipped);

    callback.m_rootNode = 5;  // the scissor node with the knob and the track under it
    event.meshIndex = 7;
    EXPECT_TRUE(callback.OnMessage("gmdCObjectOnRender"_h, &event, 0, nullptr));
    EXPECT_EQ(context.GetScissor(), clipped);
    event.meshIndex = 2;  // a sibling of the root
    EXPECT_FALSE(callback.OnRender(event));
    EXPECT_NE(context.GetScissor(), clipped);
    event.meshIndex = 60;  // past the skeleton
    EXPECT_FALSE(callback.OnRender(event));
    EXPECT_FALSE(callback.OnMessage("somethingElse"_h, &event, 0, nullptr));
}

}  // namespace
}  // namespace varo

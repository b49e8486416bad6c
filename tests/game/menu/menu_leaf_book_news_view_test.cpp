// The leaf book's news view: binding by the layer's set-up event (never again once set up), the
// set-up waiting for the model, the clip rectangle from its bone, and creation by class name
// from menu data.
#include "game/menu/menu_leaf_book_news_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/model/model.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "tests/support/test_allocator.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

// A menu "leaf_book_menu" whose layer "news_layer" gets a layout model with a scroll base bone
// and a clip area bone.
class LeafBookNewsViewTest : public ::testing::Test, public varo::IMenuController {
protected:
    static constexpr uint8_t kNewsModelArea = 21;
    void SetUp() override {
        m_previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(this);
        m_menu.Reset("leaf_book_menu"_h);
        m_layer = m_menu.AddLayerObject("news_layer"_h);
        varo::assetwriter::SkeletonSpec spec;
        spec.bones = {{.name = "news_scroll", .translation = {0, 40, 0}},
                      {.name = "news_clip", .parent = 0, .scale = {300, 120, 1}, .translation = {10, 20, 0}}};
        spec.withNames = true;
        m_image = varo::assetwriter::WriteSkeleton(spec).Emit(false);
        ASSERT_TRUE(m_skeleton.Setup(varo::kAreaNotOwned, m_image.data(), static_cast<uint32_t>(m_image.size())));
        ASSERT_TRUE(m_model.SetSkeleton(&m_skeleton));
        ASSERT_TRUE(m_model.ResetPose(0));
        m_view.m_scrollBasePosBone = "news_scroll"_h;
        m_view.m_scissorAreaBone = "news_clip"_h;
    }
    void TearDown() override {
        m_menu.Reset(0);
        varo::SetCurrentMenuController(m_previous);
    }
    varo::CMenuObject* GetMenuObject(uint32_t id) override { return id == m_menu.m_menuId ? &m_menu : nullptr; }
    bool Bind(uint32_t layer) {
        const uint32_t args[3] = {"leaf_book_menu"_h, layer, 0};
        return m_view.OnMessage("CMenuLayerObjectSetupDone"_h, const_cast<uint32_t*>(args), 3, nullptr);
    }

    varo::test::TestAllocator m_area;
    varo::test::AllocatorTableScope m_areas{&m_area, {kNewsModelArea}};
    varo::IMenuController* m_previous = nullptr;
    varo::CMenuObject m_menu;
    varo::CMenuLayerObject* m_layer = nullptr;
    std::vector<uint8_t> m_image;
    varo::CResSkeleton m_skeleton;
    varo::gmdCObjModel m_model{kNewsModelArea};
    CMenuLeafBookNewsView m_view;
};

TEST_F(LeafBookNewsViewTest, AnUnboundViewOrOneWithoutItsModelDoesNothing) {
    m_layer->m_pModel = &m_model;
    m_view.UpdatePhase02();
    m_view.UpdatePhase08();
    EXPECT_FALSE(m_view.m_isSetup);
    EXPECT_EQ(m_layer->m_clip.enabled, 0);

    m_layer->m_pModel = nullptr;
    ASSERT_TRUE(Bind("news_layer"_h));
    m_view.UpdatePhase02();
    EXPECT_FALSE(m_view.m_isSetup);  // tried again next frame
    EXPECT_TRUE(m_view.OnMessage("CMenuLayerObjectCloseStart"_h, nullptr, 0, nullptr));
    EXPECT_FALSE(m_view.OnMessage("SomethingElse"_h, nullptr, 0, nullptr));
}

TEST_F(LeafBookNewsViewTest, SetsUpOnceAndClipsToItsBoneEveryFrame) {
    m_layer->m_pModel = &m_model;
    ASSERT_TRUE(Bind("news_layer"_h));
    m_view.UpdatePhase02();
    ASSERT_TRUE(m_view.m_isSetup);
    EXPECT_EQ(m_view.m_fScrollInitPosY, 40.0f);
    EXPECT_EQ(m_view.m_fScissorRectX, 10.0f);
    EXPECT_EQ(m_view.m_fScissorRectH, 120.0f);
    EXPECT_EQ(m_layer->m_clip.enabled, 1);

    // Bound for good: a later set-up event names another layer in vain.
    ASSERT_TRUE(Bind("other_layer"_h));
    EXPECT_EQ(m_view.m_menuLayerName, "news_layer"_h);

    // Every later frame applies the rectangle again.
    m_layer->m_clip.enabled = 0;
    m_view.UpdatePhase08();
    EXPECT_EQ(m_layer->m_clip.enabled, 1);
}

TEST(LeafBookNewsViewClass, MenuDataCreatesItByClassNameWithClearedProperties) {
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope scope{&allocator, {varo::kAreaConstant, varo::kAreaMenuObj}};
    varo::RunStartupRegistration();
    ASSERT_TRUE(varo::InitObjectSystem(64, 16, 16));
    varo::CObject* owner = varo::CreateObjectInArea<varo::CObject>(7, "news_layer", nullptr, 0);
    ASSERT_NE(owner, nullptr);
    auto* view = dynamic_cast<CMenuLeafBookNewsView*>(
        varo::CreateRegisteredObject(owner, varo::kAreaMenuObj, "CMenuLeafBookNewsView"_h));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetComponentType()->GetPhaseMask(), CMenuLeafBookNewsView::kPhaseMask);
    EXPECT_FALSE(view->m_isSetup);
    EXPECT_EQ(view->m_enableCommentNum, 0u);
    EXPECT_EQ(view->m_menuCommentLayerName, 0u);
    EXPECT_NE(view->PropertyTable()->Find("m_enableCommentNum"_h), nullptr);
    varo::CObject::Delete(owner);
    varo::FlushPendingDeletes();
    varo::TermObjectSystem();
    varo::ResetObjectRoots();
}

}  // namespace
}  // namespace vesk

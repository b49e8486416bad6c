// The leaf book's news panel: binding by the layer's set-up event (never again once set up), the
// set-up waiting for the model, the clip rectangle from its bone through its parent, the bubbles'
// sides and count, the scroll between its bounds with the end report, the scroll bar knob, and
// creation by class name from menu data.
#include "game/menu/books/menu_leaf_book_news_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/model/model.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "game/data/menus/menu_tables.h"
#include "game/save/game_data_container.h"
#include "tests/support/peek/game/menu/books/menu_leaf_book_news_view_peek.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

// A menu "leaf_book_menu" whose layer "news_layer" gets a layout model with a scroll base bone at
// y 40 carrying the two bubble bones (10 below it), a clip area bone under a root at y 5, a knob
// and a bar; four copies of the bubble layer "bubble".
class LeafBookNewsViewTest : public ::testing::Test, public varo::IMenuController {
protected:
    static constexpr uint8_t kNewsModelArea = 21;
    void SetUp() override {
        m_previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(this);
        m_menu.Reset("leaf_book_menu"_h);
        m_layer = m_menu.AddLayerObject("news_layer"_h);
        varo::assetwriter::SkeletonSpec spec;
        spec.bones = {{.name = "news_root", .translation = {0, 5, 0}},
                      {.name = "news_scroll", .parent = 0, .translation = {0, 35, 0}},
                      {.name = "news_clip", .parent = 0, .scale = {300, 120, 1}, .translation = {10, 20, 0}},
                      {.name = "bubble_l", .parent = 1, .translation = {-50, -10, 0}},
                      {.name = "bubble_r", .parent = 1, .translation = {50, -10, 0}},
                      {.name = "knob", .parent = 0, .translation = {0, 100, 0}},
                      {.name = "bar", .parent = 0, .scale = {1, 200, 1}}};
        spec.withNames = true;
        m_image = varo::assetwriter::WriteSkeleton(spec).Emit(false);
        ASSERT_TRUE(m_skeleton.Setup(varo::kAreaNotOwned, m_image.data(), static_cast<uint32_t>(m_image.size())));
        ASSERT_TRUE(m_model.SetSkeleton(&m_skeleton));
        ASSERT_TRUE(m_model.ResetPose(0));
        m_view.m_scrollBasePosBone = "news_scroll"_h;
        m_view.m_scissorAreaBone = "news_clip"_h;
        m_view.m_commentPosBoneL = "bubble_l"_h;
        m_view.m_commentPosBoneR = "bubble_r"_h;
        m_view.m_scrollBoneName = "knob"_h;
        m_view.m_scrollMeshName = "bar"_h;
        m_view.m_menuCommentLayerName = "bubble"_h;
        m_view.m_newsID = "news_a"_h;
        for (int i = 0; i < 4; ++i) m_menu.AddLayerObject("bubble"_h);
    }
    void TearDown() override {
        if (m_table != nullptr) {
            m_table->m_news.Reset();
            m_table->m_comments.Reset();
            m_data.Unload(GameDataSlot::LeafBookConfig);
        }
        m_menu.Reset(0);
        varo::SetCurrentMenuController(m_previous);
    }
    varo::CMenuObject* GetMenuObject(uint32_t id) override { return id == m_menu.m_menuId ? &m_menu : nullptr; }
    bool Bind(uint32_t layer) {
        const uint32_t args[3] = {"leaf_book_menu"_h, layer, 0};
        return m_view.OnMessage("CMenuLayerObjectSetupDone"_h, const_cast<uint32_t*>(args), 3, nullptr);
    }

    // "news_a" with comments of sides 0, 0, 1, 0, 0, all five revealed.
    void InstallNews() {
        m_table = m_data.Root().GetTable<GDSLeafBookConfig>(GameDataSlot::LeafBookConfig);
        ASSERT_NE(m_table, nullptr);
        m_news = LeafBookNewsRecord{};
        m_news.id = "news_a"_h;
        m_news.commentCount = 5;
        const uint8_t sides[5] = {0, 0, 1, 0, 0};
        for (int i = 0; i < 5; ++i) {
            m_comments[i] = LeafBookComment{};
            m_comments[i].style = sides[i];
        }
        m_table->m_news.Init(&m_news, 1);
        m_table->m_comments.Init(m_comments, 5);
        m_table->MarkLoaded(nullptr, 0);
        CGDDLeafBookFlagStatus& book = m_data.Data().leafBookFlagStatus;
        book.AddLeafBookNews(&m_news.id);
        book.SetLeafBookCommentStatus(&m_news.id, 5);
    }
    void SetUpPanel() {
        m_view.m_fCommnetOffsetValue = 20.0f;
        m_view.m_fScrollOffsetArea = 30.0f;
        m_view.m_fScrollMoveValue = 10.0f;
        m_layer->m_pModel = &m_model;
        ASSERT_TRUE(Bind("news_layer"_h));
        m_view.UpdatePhase02();
        ASSERT_TRUE(m_view.m_isSetup);
    }
    float ScrollY() { return varo::GetMenuLayerBonePose(*m_layer, 1)->translation.y; }
    float KnobY() { return varo::GetMenuLayerBonePose(*m_layer, 5)->translation.y; }
    float KnobScale() { return varo::GetMenuLayerBonePose(*m_layer, 5)->scale.y; }

    varo::test::TestAllocator m_area;
    test::PlayDataRootFixture m_data;
    test::PlayDataExtraAreas m_areas{m_data, {{kNewsModelArea, &m_area}}};
    GDSLeafBookConfig* m_table = nullptr;
    LeafBookNewsRecord m_news;
    LeafBookComment m_comments[5];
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
    EXPECT_EQ(m_view.m_fScrollInitPosY, 35.0f);  // the bone's local Y
    EXPECT_EQ(m_view.m_fScissorRectX, 10.0f);
    EXPECT_EQ(m_view.m_fScissorRectY, -25.0f);  // through its parent, negated
    EXPECT_EQ(m_view.m_fScissorRectW, 300.0f);
    EXPECT_EQ(m_view.m_fScissorRectH, 120.0f);
    EXPECT_EQ(m_view.m_fScrollBaseArea, 10.0f);  // left bubble bone to scroll base, in the world
    EXPECT_EQ(vesk::MenuLeafBookNewsViewPeek::GetKnobRestY(m_view), 100.0f);
    EXPECT_EQ(m_layer->m_clip.enabled, 1);

    // Bound for good: a later set-up event names another layer in vain.
    ASSERT_TRUE(Bind("other_layer"_h));
    EXPECT_EQ(m_view.m_menuLayerName, "news_layer"_h);

    // Every later frame applies the rectangle again.
    m_layer->m_clip.enabled = 0;
    m_view.UpdatePhase08();
    EXPECT_EQ(m_layer->m_clip.enabled, 1);
}

TEST_F(LeafBookNewsViewTest, BubblesAlternateUnlessTheyNameASideAndTheCopiesBoundThem) {
    InstallNews();
    SetUpPanel();
    // Five revealed, four copies: four bubbles.
    EXPECT_EQ(m_view.m_enableCommentNum, 4u);
    const uint8_t sides[4] = {2, 1, 1, 2};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(m_view.GetBubbleSide(i), sides[i]) << i;
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(m_menu.FindLayerObject("bubble"_h, i)->m_drawOffBits, 0u) << i;

    // Another entry without revealed comments: no bubble, and it does not scroll.
    m_view.m_newsID = "news_unknown"_h;
    m_view.SetNewsEntry();
    EXPECT_EQ(m_view.m_enableCommentNum, 0u);
    EXPECT_EQ(m_view.GetBubbleSide(0), 0);
    EXPECT_NE(m_menu.FindLayerObject("bubble"_h, 0)->m_drawOffBits, 0u);
    bool end = true;
    EXPECT_FALSE(m_view.ScrollNews(-50.0f, false, &end));
    EXPECT_FALSE(end);
}

TEST_F(LeafBookNewsViewTest, ScrollStaysBetweenTopAndEndAndReportsRequestsStoppedAtTheEnd) {
    InstallNews();
    SetUpPanel();
    // The end lies at 35 + 30 + 4 x 20 = 145; the scroll moves the column by -x.
    bool end = true;
    ASSERT_TRUE(m_view.ScrollNews(1000.0f, false, &end));
    EXPECT_EQ(ScrollY(), 35.0f);
    EXPECT_FALSE(end);
    EXPECT_EQ(KnobY(), 100.0f);
    ASSERT_TRUE(m_view.ScrollNews(-110.0f, false, &end));  // exactly onto the end
    EXPECT_EQ(ScrollY(), 145.0f);
    EXPECT_FALSE(end);
    ASSERT_TRUE(m_view.ScrollNews(-1.0f, false, &end));
    EXPECT_EQ(ScrollY(), 145.0f);
    EXPECT_TRUE(end);
    ASSERT_TRUE(m_view.ScrollNews(-1.0f, false, &end));
    EXPECT_TRUE(end);  // every request past the end says so
    // Knob: rest - offset / total x bar length, with total 30 + 10 + 80 = 120.
    EXPECT_FLOAT_EQ(KnobY(), 100.0f - 110.0f / 120.0f * 200.0f);
    EXPECT_FLOAT_EQ(KnobScale(), 10.0f / 120.0f);
    // Analog input is clamped to one unit of the move value.
    ASSERT_TRUE(m_view.ScrollNews(5.0f, true, &end));
    EXPECT_EQ(ScrollY(), 135.0f);
    EXPECT_FALSE(end);
    // A new entry starts at the top again.
    m_view.SetNewsEntry();
    EXPECT_EQ(ScrollY(), 35.0f);
}

TEST_F(LeafBookNewsViewTest, NoScrollLengthLeavesTheKnobAlone) {
    InstallNews();
    m_view.m_fCommnetOffsetValue = 0.0f;
    m_layer->m_pModel = &m_model;
    ASSERT_TRUE(Bind("news_layer"_h));
    m_view.m_commentPosBoneL = "news_scroll"_h;  // base area 0
    m_view.UpdatePhase02();
    ASSERT_TRUE(m_view.m_isSetup);
    ASSERT_EQ(m_view.m_fScrollBaseArea, 0.0f);
    m_view.UpdatePhase08();
    EXPECT_EQ(KnobY(), 100.0f);
    EXPECT_EQ(KnobScale(), 1.0f);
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

// Model-placed menu texts on a layout model whose text nodes give the text parts: the table path
// (the box kept, or scaled by the model and shifted by the font's alignment; a world-space font
// taking the model's axes), parts outside the table, the corner path without a camera record,
// the draw-area frame's four bars, corners collected from a vertex stream, and the render-list
// entry (its own sort value and pass; a world-space text in front of its view-space depth).
#include "engine/menu/menu_ref_model_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/menu_render.h"
#include "engine/menu/text/system_font.h"
#include "engine/render/rect2d_list.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "engine/camera/camera_setting.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/menu/menu_camera_data.h"
#include "tests/support/test_allocator.h"
#include "tools/assetwriter/skeleton_writer.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

class PlacementFont : public CSystemFont {
public:
    void SetAlign(uint32_t align) { m_defaultSetting.codeBits = align; }
    void SetWorld(bool on) { m_glyphInfo.worldPlacement = on ? 1 : 0; }
};

class MenuRefModelTextTest : public test::CustomParamTest {
protected:
    void SetUp() override {
        test::CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);
        // Text parts: "_text_a" (part 0) at (10, 20) with a 100 x 40 box, "_text_b" (part 1).
        assetwriter::SkeletonSpec spec;
        spec.withNames = true;
        spec.bones = {{.name = "root"},
                      {.name = "_text_a", .parent = 0, .scale = {100, 40, 1}, .translation = {10, 20, 0}},
                      {.name = "_text_b", .parent = 0, .scale = {50, 10, 1}, .translation = {0, 0, 0}}};
        m_image = assetwriter::WriteSkeleton(spec).Emit(false);
        ASSERT_TRUE(m_layout.Setup(kAreaNotOwned, m_image.data(), static_cast<uint32_t>(m_image.size())));
        model = MakeModel("layout");
        ASSERT_NE(model, nullptr);
        model->GetModel().SetSkeleton(&m_layout);
        text = static_cast<CRefModelMenuText*>(CreateRegisteredObject(model, 0, "CRefModelMenuText"_h));
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(CreateGlyphCache(8, 7));
        ASSERT_TRUE(font.Setup({}, nullptr));
        text->SetFont(&font, 0);
    }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        ReleaseRect2DList();
        ReleaseFontUtility();
        test::CustomParamTest::TearDown();
    }
    // The model's world matrix: a scale on x, a translation.
    void Place(float scaleX, float x, float y) {
        TMatrix34 m{};
        m.m[0][0] = scaleX, m.m[1][1] = 1.0f, m.m[2][2] = 1.0f;
        m.m[0][3] = x, m.m[1][3] = y;
        model->SetLocalFromMatrix(m);
    }

    std::vector<uint8_t> m_image;
    CResSkeleton m_layout;
    CModelObject* model = nullptr;
    CRefModelMenuText* text = nullptr;
    PlacementFont font;
};

TEST_F(MenuRefModelTextTest, TheTablePathKeepsOrScalesTheBoxByTheFontsAlignment) {
    struct Case {
        uint8_t keepBox;
        uint32_t align;
        float x, y, width, height;
    };
    // Model scaled by 2 in x, at (5, 0): the part's point lands at (25, -20) on the screen.
    const Case cases[] = {
        {1, 0x01, 25.0f, -20.0f, 100.0f, 40.0f},  // box kept
        {0, 0x00, 25.0f, -20.0f, 200.0f, 40.0f},  // left: only the width grows
        {0, 0x01, -25.0f, -20.0f, 200.0f, 40.0f},  // centred: moved left by half the growth
        {0, 0x02, -75.0f, -20.0f, 200.0f, 40.0f},  // right: by all of it
    };
    Place(2.0f, 5.0f, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        text->m_keepBox = c.keepBox;
        font.SetAlign(c.align);
        ASSERT_TRUE(text->UpdatePlacement());
        EXPECT_FLOAT_EQ(text->m_position[0], c.x);
        EXPECT_FLOAT_EQ(text->m_position[1], c.y);
        EXPECT_FLOAT_EQ(text->m_drawAreaWidth, c.width);
        EXPECT_FLOAT_EQ(text->m_drawAreaHeight, c.height);
        EXPECT_FLOAT_EQ(text->m_placedWidth, c.width);
    }
    // A world-space font takes the point as it is and the model's axes as its scale.
    font.SetWorld(true);
    ASSERT_TRUE(text->UpdatePlacement());
    EXPECT_FLOAT_EQ(text->m_position[1], 20.0f);
    EXPECT_FLOAT_EQ(text->m_scale[0], 2.0f);
    uint16_t w = 0, h = 0;
    text->GetModelBoxSize(&w, nullptr);
    text->GetModelBoxSize(nullptr, &h);
    EXPECT_EQ(w, 100u);
    EXPECT_EQ(h, 40u);
    // A part outside the table places nothing and keeps the last placement.
    text->m_textPartIndex = 7;
    EXPECT_FALSE(text->UpdatePlacement());
    EXPECT_FLOAT_EQ(text->m_position[1], 20.0f);
    // A model that is pending deletion or inactive is not placed.
    text->m_textPartIndex = 1;
    model->SetFlag(kObjectEnabled, false);
    EXPECT_FALSE(text->UpdatePlacement());
}

// The text follows its node's move from its layout place: the node animated to twice its width
// and 30 to the right carries the text there (centred, the box grows about the new point).
TEST_F(MenuRefModelTextTest, TheTablePathFollowsTheTextNodesAnimatedMatrix) {
    Place(1.0f, 0.0f, 0.0f);
    gmdCObjModel& pose = model->GetModel();
    ASSERT_TRUE(pose.ResetPose());
    ASSERT_NE(pose.GetBoneMatrices(), nullptr);
    text->m_keepBox = 0;
    font.SetAlign(0x01);
    ASSERT_TRUE(text->UpdatePlacement());
    EXPECT_FLOAT_EQ(text->m_position[0], 10.0f) << "at its layout place the node changes nothing";
    EXPECT_FLOAT_EQ(text->m_drawAreaWidth, 100.0f);
    TMatrix34& node = pose.GetBoneMatrices()[1];
    node.m[0][0] = 200.0f;  // the bind scale (the box) doubled on x
    node.m[0][3] = 40.0f;
    ASSERT_TRUE(text->UpdatePlacement());
    EXPECT_FLOAT_EQ(text->m_drawAreaWidth, 200.0f);
    EXPECT_FLOAT_EQ(text->m_position[0], 40.0f - 50.0f);
    EXPECT_FLOAT_EQ(text->m_position[1], -20.0f);
}

TEST_F(MenuRefModelTextTest, TheDrawAreaFrameIsFourTwoPixelBarsOnceTheListExists) {
    DrawAreaFrame(10.0f, 20.0f, 100.0f, 40.0f, 3, kScreenStretchNone);  // no list yet: nothing
    CreateRect2DList();
    CRect2DList* list = GetRect2DList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 0u);
    DrawAreaFrame(10.0f, 20.0f, 100.0f, 40.0f, 3, kScreenStretchNone);
    ASSERT_EQ(list->GetCount(), 4u);
    const float expected[4][4] = {{12, 20, 98, 2}, {10, 58, 98, 2}, {108, 22, 2, 38}, {10, 20, 2, 38}};
    for (uint32_t i = 0; i < 4; ++i) {
        const RECT2D_RECORD* r = list->Get(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(r->x, expected[i][0]);
        EXPECT_EQ(r->y, expected[i][1]);
        EXPECT_EQ(r->width, expected[i][2]);
        EXPECT_EQ(r->height, expected[i][3]);
        EXPECT_EQ(r->screenAlign, 3u);
        EXPECT_EQ(r->colour[3], 1.0f);
    }
    // The placement outlines the placed area when the text asks for it.
    list->Clear();
    Place(1.0f, 0.0f, 0.0f);
    text->m_drawAreaFlag = true;
    ASSERT_TRUE(text->UpdatePlacement());
    EXPECT_EQ(list->GetCount(), 4u);
}

TEST_F(MenuRefModelTextTest, CornersComeFromTheFirstFourDistinctPositionsOfTheStream) {
    // Stride 16: three floats and a pad. The first position repeats; a fifth corner is ignored.
    const float positions[][4] = {{0, 0, 0, 9}, {0, 0, 0, 9}, {0, 10, 0, 9}, {30, 0, 0, 9}, {30, 10, 0, 9}, {5, 5, 5, 9}};
    const auto* bytes = reinterpret_cast<const uint8_t*>(positions);
    ASSERT_TRUE(text->CollectCorners(bytes, sizeof positions, 6, 16, 1, 4));
    EXPECT_EQ(text->m_cornerCount, 4u);
    EXPECT_EQ(text->m_corners[1][1], 10.0f);
    EXPECT_EQ(text->m_corners[3][0], 30.0f);
    EXPECT_EQ(text->m_alphaNodeIndex, 4u);
    EXPECT_EQ(text->m_sortValue, 10);
    // A count beyond the stream's bytes reads no further than the stream.
    ASSERT_TRUE(text->CollectCorners(bytes, 32, 1000, 16, 1, 0));
    EXPECT_EQ(text->m_cornerCount, 1u);
    // Packed 16-bit positions (format 17) and an unknown format.
    const int16_t packed[2][3] = {{32767, 0, 0}, {0, -32767, 0}};
    ASSERT_TRUE(text->CollectCorners(reinterpret_cast<const uint8_t*>(packed), sizeof packed, 2, 6, 17, 0));
    EXPECT_FLOAT_EQ(text->m_corners[0][0], 1.0f);
    EXPECT_FLOAT_EQ(text->m_corners[1][1], -1.0f);
    EXPECT_FALSE(text->CollectCorners(bytes, sizeof positions, 6, 16, 9, 0));
}

// The corner path through a menu camera record: from (0, 0, 10) to the origin with a horizontal
// field of view of 90 degrees on a 1920 x 1080 display, the origin lands on the screen centre, a
// point 1 to the right 96 pixels (1/10 of the half width) right of it, a point 1 up 1/10 / 0.5625
// of the half height above it (y down); the depth is divided by w too.
TEST(MenuRefModelTextCamera, CornersGoThroughTheRecordOntoTheDisplay) {
    test::TestAllocator alloc{"REFCAM"};
    test::AllocatorTableScope areas{&alloc, {kAreaConstant}};
    cfgw::Writer w;
    w.Entry("MENU_CAMERA_INFO_LIST_BEG").Int(1);
    w.Entry("MENU_CAMERA_INFO").Hash("talk").Float(0).Float(0).Float(10).Float(0).Float(0).Float(0).Int(1920)
        .Int(1080).Float(90.0f).Float(0.0f).Float(1.0f).Float(100.0f).Float(0.0f).Int(1).Float(0).Float(0)
        .Float(0).Hash("3d");
    w.Entry("MENU_CAMERA_INFO_LIST_END");
    const std::vector<uint8_t> image = w.Build();
    CResMenuCameraData table;
    ASSERT_TRUE(CResMenuCameraData::Parse(&table, kAreaConstant, image.data(), static_cast<uint32_t>(image.size())));
    const CAMERA_SETTING* camera = table.FindCamera("talk"_h);
    ASSERT_NE(camera, nullptr);
    float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    ProjectMenuTextCorners(table, *camera, 1920, 1080, corners);
    EXPECT_NEAR(corners[0][0], 960.0f, 1e-3f);
    EXPECT_NEAR(corners[0][1], 540.0f, 1e-3f);
    EXPECT_NEAR(corners[1][0], 960.0f + 96.0f, 1e-2f);
    EXPECT_NEAR(corners[1][1], 540.0f, 1e-2f);
    EXPECT_NEAR(corners[2][0], 960.0f, 1e-2f);
    EXPECT_NEAR(corners[2][1], 540.0f - 54.0f / 0.5625f, 1e-2f);
    EXPECT_NEAR(corners[3][0] - corners[0][0], 96.0f, 1e-2f);
    EXPECT_GT(corners[0][2], -1.0f);  // in front of the near plane after the divide
    EXPECT_LT(corners[0][2], 1.0f);
    table.Release();
}

TEST_F(MenuRefModelTextTest, AWorldSpaceTextEntersTheRenderListInFrontOfItsDepth) {
    auto* render = new CMenuRender();
    ASSERT_TRUE(render->Setup(&GetMenuRenderStartupSetup()));
    CCamera camera;
    CCamera* previous = SetCurrentCamera(&camera);
    const TMatrix44& view = camera.GetView();  // a fresh camera looks down its own z
    ASSERT_EQ(view.m[2][2], 1.0f);
    ASSERT_EQ(view.m[2][3], 0.0f);
    text->SetString("a");
    text->m_sortValue = 11;
    text->m_renderPass = 3;
    text->UpdatePhase08();
    ASSERT_EQ(render->GetEntryCount(), 1u);
    EXPECT_EQ(render->GetEntry(0).m_sortValue, 11u);
    EXPECT_EQ(render->GetEntry(0).m_pass, 3u);
    EXPECT_EQ(render->GetEntry(0).m_depthEntry, 0u);  // a screen font has no depth
    font.SetWorld(true);
    text->m_lastTranslation[0] = 1.0f, text->m_lastTranslation[1] = 2.0f, text->m_lastTranslation[2] = -10.0f;
    text->UpdatePhase08();
    ASSERT_EQ(render->GetEntryCount(), 2u);
    EXPECT_EQ(render->GetEntry(1).m_depthEntry, 1u);
    EXPECT_FLOAT_EQ(render->GetEntry(1).m_depth, 9.7f);  // view-space z of -10
    SetCurrentCamera(previous);
    delete render;
}

}  // namespace
}  // namespace varo

// Menu model primitives and collision shapes: the 64-quad list, the packet's grouping by texture
// and its follow nodes, the packet draw on the recording device (one draw per texture run, the
// 2D mapping onto clip space), and rectangle and ellipse hits with their enter and leave reports.
#include "engine/menu/menu_ref_model_primitive.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_ref_model_text.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/menu_render.h"
#include "engine/render/res_texture.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/engine/render/draw_test_support.h"

namespace varo {
namespace {

using plat::gfx::CommandOp;
using Quad = CRefModelMenuPrimitive::QUAD;

Quad MenuPrimitiveQuad(const CTextureView* texture) {
    Quad quad;
    quad.texture = texture;
    quad.enabled = 1;
    quad.du = quad.dv = 1.0f;
    return quad;
}

class MenuRefPrimitiveTest : public test::CustomParamTest {
protected:
    void SetUp() override {
        test::CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);
        layout = MakeModel("layout");
        ASSERT_NE(layout, nullptr);
        holder = MakeObject("holder", layout);
        ASSERT_NE(holder, nullptr);
    }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        test::CustomParamTest::TearDown();
    }
    // The layout model's world matrix: a scale on x and y, a translation.
    void Place(float scaleX, float scaleY, float x, float y) {
        TMatrix34 m{};
        m.m[0][0] = scaleX, m.m[1][1] = scaleY, m.m[2][2] = 1.0f;
        m.m[0][3] = x, m.m[1][3] = y;
        layout->SetLocalFromMatrix(m);
    }

    CModelObject* layout = nullptr;
    CObject* holder = nullptr;
};

TEST_F(MenuRefPrimitiveTest, SixtyFourQuadsAreHeldAndThePacketGroupsThemByTexture) {
    auto* primitive =
        static_cast<CRefModelMenuPrimitive*>(CreateRegisteredObject(holder, 0, "CRefModelMenuPrimitive"_h));
    ASSERT_NE(primitive, nullptr);
    primitive->Init(0);
    CTextureView a, b, c;
    uint32_t id = 0;
    for (uint32_t i = 1; i <= CRefModelMenuPrimitive::kQuadCapacity; ++i) {
        ASSERT_TRUE(primitive->AddQuad(MenuPrimitiveQuad(&a), &id));
        EXPECT_EQ(id, i);
    }
    EXPECT_FALSE(primitive->AddQuad(MenuPrimitiveQuad(&a), &id));
    EXPECT_EQ(id, 0u);
    primitive->Clear();
    EXPECT_EQ(primitive->GetQuadCount(), 0u);

    struct Case {
        std::vector<const CTextureView*> added, drawn;
    };
    const Case cases[] = {
        {{&a, &b, &c, &b}, {&a, &b, &b, &c}},
        {{&a, &b, &a}, {&a, &b, &a}},  // the run of a starts the list: the second a goes last
        {{&a, &a, &b, &a}, {&a, &a, &b, &a}},
    };
    auto packet = std::make_unique<MENU_PRIMITIVE_PACKET>();
    for (const Case& test : cases) {
        primitive->Clear();
        for (const CTextureView* texture : test.added) ASSERT_TRUE(primitive->AddQuad(MenuPrimitiveQuad(texture), &id));
        ASSERT_TRUE(primitive->FillPacket(packet.get(), layout));
        ASSERT_EQ(packet->count, test.drawn.size());
        for (uint32_t i = 0; i < packet->count; ++i) EXPECT_EQ(packet->quads[i].texture, test.drawn[i]) << i;
    }

    // Disabled quads stay out; a follow node past the model's nodes is turned off for good.
    primitive->Clear();
    Quad follower = MenuPrimitiveQuad(&a);
    follower.followNode = 1;
    follower.nodeIndex = 999;
    Quad disabled = MenuPrimitiveQuad(&b);
    disabled.enabled = 0;
    ASSERT_TRUE(primitive->AddQuad(follower, &id));
    ASSERT_TRUE(primitive->AddQuad(disabled, &id));
    ASSERT_TRUE(primitive->FillPacket(packet.get(), layout));
    EXPECT_EQ(packet->count, 1u);
    EXPECT_EQ(primitive->GetQuad(0).followNode, 0);
    // 3D sizes are in hundredths, 2D sizes as given.
    EXPECT_FLOAT_EQ(packet->defaultSize[0], 0.01f);
    primitive->m_is3d = false;
    ASSERT_TRUE(primitive->FillPacket(packet.get(), layout));
    EXPECT_FLOAT_EQ(packet->defaultSize[0], 1.0f);
}

TEST_F(MenuRefPrimitiveTest, TheLayerMakesAndFindsItsPrimitivesWhichAskTheMenuRenderForADraw) {
    CMenuLayerObject layer;
    layer.Init(nullptr);
    layer.m_model = layout;
    layer.m_heapId = kArea;
    auto* placement =
        static_cast<CMenuRenderComponent*>(CreateRegisteredObject(layout, 0, "CMenuRenderComponent"_h));
    ASSERT_NE(placement, nullptr);
    placement->m_drawPriority = 30;
    placement->m_drawType = 3;

    EXPECT_EQ(layer.FindPrimitive(0), nullptr);  // the holder has none
    EXPECT_EQ(layer.CreatePrimitiveForNode(0xFFFF, "far"), nullptr);
    CRefModelMenuPrimitive* digits = layer.CreatePrimitiveForNode(0, "digits");
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->m_anchorNode, 0u);
    EXPECT_EQ(digits->m_drawPriority, 31u);
    EXPECT_EQ(digits->m_drawType, 3u);
    EXPECT_EQ(layer.FindPrimitive("digits"_h), digits);
    EXPECT_EQ(layer.FindPrimitive(0), digits);
    EXPECT_EQ(layer.FindPrimitive("holder"_h), nullptr);
    // By node hash only on a model with a menu animation; the battle text node is one such node.
    EXPECT_EQ(layer.CreatePrimitiveByNodeHash("arm"_h, 0, "by_node"), nullptr);
    ASSERT_NE(CreateRegisteredObject(layout, 0, "CMenuAnimation"_h), nullptr);
    EXPECT_EQ(layer.CreatePrimitiveByNodeHash("nothing"_h, 0, "by_node"), nullptr);
    CRefModelMenuPrimitive* byNode = layer.CreatePrimitiveByNodeHash("arm"_h, 0, "by_node");
    ASSERT_NE(byNode, nullptr);
    EXPECT_EQ(byNode->m_anchorNode, 1u);
    EXPECT_EQ(byNode->m_drawPriority, 31u);
    EXPECT_EQ(layer.FindPrimitive("by_node"_h), byNode);
    EXPECT_EQ(layer.CreateBattleTextPrimitive(0, "battle"), nullptr);  // no "_text_btl03" node

    // A new draw type of the layer reaches its primitives and its text parts; a reset gives them
    // the render setting's own again.
    layer.m_nameHash = "layer"_h;
    auto* title = static_cast<CRefModelMenuText*>(CreateRegisteredObject(holder, 0, "CRefModelMenuText"_h));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(AddMenuLayerTextPart(layer, "_text_title"_h, title), 0u);
    layer.m_defaultDrawType = 3;
    layer.m_pendingDrawType = 5;
    layer.ApplyDrawType();
    EXPECT_EQ(digits->m_drawType, 5u);
    EXPECT_EQ(title->m_renderPass, 5);
    EXPECT_EQ(placement->m_drawType, 5u);
    EXPECT_EQ(layer.m_pendingDrawType, 0);
    layer.m_resetDrawType = 1;
    layer.ApplyDrawType();
    EXPECT_EQ(title->m_renderPass, 3);
    EXPECT_EQ(placement->m_drawType, 3u);
    EXPECT_EQ(layer.m_resetDrawType, 0);
    // A screen's draw override (CMenuObject::SetDrawPriority) moves the layer at its next update
    // and stays until it is given back; 0 gives back the layer's own pass. An override that has
    // not changed leaves a later draw type alone.
    const struct {
        uint8_t override;
        int32_t pending;
        int32_t pass;
    } overrides[] = {{1, 0, 1}, {1, 4, 4}, {0, 0, 3}, {0, 0, 3}};
    for (const auto& c : overrides) {
        layer.m_drawPriority = c.override;
        layer.m_pendingDrawType = c.pending;
        layer.ApplyDrawType();
        EXPECT_EQ(title->m_renderPass, c.pass) << int{c.override} << "/" << c.pending;
        EXPECT_EQ(placement->m_drawType, static_cast<uint32_t>(c.pass));
        EXPECT_EQ(digits->m_drawType, static_cast<uint32_t>(c.pass));
    }
    layer.m_loading = 1;
    layer.m_drawPriority = 1;
    layer.ApplyDrawType();  // waits while loading
    EXPECT_EQ(title->m_renderPass, 3);
    EXPECT_EQ(placement->m_drawType, 3u);
    layer.m_drawPriority = 2;
    layer.m_loading = 0;
    layer.ApplyDrawType();
    EXPECT_EQ(placement->m_drawType, 2u);
    layer.m_drawPriority = 0;
    layer.ApplyDrawType();
    // The parts' priority: the texts draw one above the render setting, primitives keep theirs;
    // the whole priority takes the primitives along.
    layer.SetPartsDrawPriority(40);
    EXPECT_EQ(layer.GetDrawPriority(), 40u);
    EXPECT_EQ(title->m_sortValue, 41);
    EXPECT_EQ(digits->m_drawPriority, 31u);
    layer.SetDrawPriority(50, true);
    EXPECT_EQ(title->m_sortValue, 51);
    EXPECT_EQ(digits->m_drawPriority, 51u);
    layer.m_loading = 1;
    layer.SetPartsDrawPriority(7);  // not while loading
    EXPECT_EQ(layer.GetDrawPriority(), 50u);
    layer.m_loading = 0;
    // Without a menu animation the animation queries answer "nothing plays".
    EXPECT_FALSE(layer.IsAnimationPlaying());
    EXPECT_FALSE(layer.IsAnimationActive(0));
    layer.SetAnimationFrames(1.0f, 2.0f);
    layer.EvaluateAnimationNow();
    ReleaseMenuLayerTexts(layer);
    layer.m_pendingDrawType = 5;
    layer.ApplyDrawType();

    // Each frame the primitive asks the current menu render for one draw with itself as drawer.
    CObject* renderHolder = MakeObject("render");
    auto* render = static_cast<CMenuRender*>(CreateRegisteredObject(renderHolder, 0, "CMenuRender"_h));
    ASSERT_NE(render, nullptr);
    ASSERT_TRUE(render->Setup(&GetMenuRenderStartupSetup()));
    digits->UpdatePhase08();
    ASSERT_EQ(render->GetEntryCount(), 1u);
    EXPECT_EQ(render->GetEntry(0).m_pComponent, digits);
    EXPECT_EQ(render->GetEntry(0).m_sortValue, 51u);
    EXPECT_EQ(render->GetEntry(0).m_pass, 5u);
    EXPECT_EQ(render->GetEntry(0).m_depthEntry, 1u);  // 3D by default
    layer.m_model = nullptr;
}

TEST_F(MenuRefPrimitiveTest, ShapesReportInsideEnteringAndLeaving) {
    auto* shape = static_cast<CRefModelMenuCollision*>(CreateRegisteredObject(holder, 0, "CRefModelMenuCollision"_h));
    ASSERT_NE(shape, nullptr);
    shape->m_transformId = 0x80000123u;
    shape->SetShape(CRefModelMenuCollision::kRect);
    EXPECT_EQ(shape->m_transformId, 0x80000000u);
    EXPECT_EQ(shape->m_shapeWord, 10u);
    shape->m_transformId = 0;
    // The shape's node (the model itself here) at (100, -50), 40 x 20: its corner on the screen
    // is (100, 50).
    Place(40.0f, 20.0f, 100.0f, -50.0f);
    CRefModelMenuCollision::PROBE probe;
    probe.x = 120.0f, probe.y = 60.0f;
    EXPECT_TRUE(shape->HitTest(probe));
    EXPECT_TRUE(shape->m_entered);
    EXPECT_TRUE(shape->HitTest(probe));
    EXPECT_FALSE(shape->m_entered);
    probe.x = 150.0f;  // moved out: one report with left set
    EXPECT_TRUE(shape->HitTest(probe));
    EXPECT_TRUE(shape->m_left);
    EXPECT_FALSE(shape->m_inside);
    EXPECT_FALSE(shape->HitTest(probe));
    probe.scaleX = 2.0f;  // the probe's scales stretch the rectangle to 80 wide
    EXPECT_TRUE(shape->HitTest(probe));

    // Ellipse centred on (100, 50) with radii 20 and 10.
    shape->SetShape(CRefModelMenuCollision::kEllipse);
    probe = {};
    struct Case {
        float x, y;
        bool inside;
    };
    for (const Case& c : {Case{115, 50, true}, Case{100, 58, true}, Case{115, 58, false}, Case{121, 50, false}}) {
        probe.x = c.x, probe.y = c.y;
        shape->HitTest(probe);
        EXPECT_EQ(shape->m_inside, c.inside) << c.x << "," << c.y;
    }
    // A zero radius is never hit; nor is an unknown shape, a disabled one or a hidden holder.
    Place(0.0f, 20.0f, 100.0f, -50.0f);
    probe.x = 100.0f, probe.y = 50.0f;
    shape->HitTest(probe);
    EXPECT_FALSE(shape->m_inside);
    Place(40.0f, 20.0f, 100.0f, -50.0f);
    probe.x = 120.0f, probe.y = 60.0f;
    shape->SetShape(CRefModelMenuCollision::kRectToo);
    EXPECT_TRUE(shape->HitTest(probe));
    shape->SetShape(3);
    shape->HitTest(probe);
    EXPECT_FALSE(shape->m_inside);
    shape->SetShape(CRefModelMenuCollision::kRect);
    shape->m_enabled = false;
    shape->HitTest(probe);
    EXPECT_FALSE(shape->m_inside);
    shape->m_enabled = true;
    holder->SetFlag(kObjectDisplay, false);
    shape->HitTest(probe);
    EXPECT_FALSE(shape->m_inside);

    // A shape that belongs to no object any more is never hit (and reads nothing of one).
    CRefModelMenuCollision detached;
    detached.SetShape(CRefModelMenuCollision::kRect);
    EXPECT_FALSE(detached.HitTest(probe));
    EXPECT_FALSE(detached.m_inside);
}

class MenuPrimitiveDrawTest : public test::DrawContextTest {};

TEST_F(MenuPrimitiveDrawTest, APacketDrawsOncePerTextureRunIntoClipSpace) {
    RenderTarget* target = MakeTarget(1920, 1080, 1, false);
    target->referenceWidth = 1920;
    target->referenceHeight = 1080;
    m_context->PushRenderTarget(target, 1, false);
    m_context->SetTechnique("main"_h, 1);

    CTextureView a, b, c;
    auto packet = std::make_unique<MENU_PRIMITIVE_PACKET>();
    *packet = MENU_PRIMITIVE_PACKET{};
    const VERTEX_DECL_ELEMENT decl[1] = {{1, 0, 0, static_cast<uint32_t>(plat::gfx::Format::kR32G32B32Float)}};
    packet->shader = m_library.GetProgramIndex(m_library.GetEffect(1), decl, 1);
    packet->screenAlign = 0x0A;  // centre, middle: no aspect shift
    for (float& channel : packet->color) channel = 1.0f;
    packet->defaultSize[0] = packet->defaultSize[1] = 1.0f;
    const CTextureView* order[] = {&a, &b, &b, &c};
    for (const CTextureView* texture : order) packet->quads[packet->count++] = MenuPrimitiveQuad(texture);
    // The last quad: its own size, 96 x 54 from the screen centre (960, -540) down and right.
    Quad& last = packet->quads[3];
    last.ownSize = 1;
    last.x = 960.0f, last.y = -540.0f;
    last.width = 96.0f, last.height = 54.0f;

    DrawMenuPrimitivePacket(m_context.get(), packet.get(), nullptr);
    EXPECT_EQ(Log().Count(CommandOp::kDrawIndexed), 3u);
    EXPECT_EQ(packet->count, 0u);  // the list is emptied
    uint32_t count = 0;
    const float* v = GetMenuPrimitiveVertices(&count);
    ASSERT_EQ(count, 4u);
    EXPECT_NEAR(v[0], 0.0f, 1e-6f);
    EXPECT_NEAR(v[1], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(v[3], 1.0f);
    EXPECT_NEAR(v[30], 0.1f, 1e-6f);  // corner 3: (1056, -594)
    EXPECT_NEAR(v[31], -0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(v[38], 1.0f);  // u + du
    EXPECT_FLOAT_EQ(v[39], 1.0f);  // v + dv
}

}  // namespace
}  // namespace varo

// The nine-slice property: band constants per axis, the records rebuilt from the model's sliced
// nodes, the property made for every layer model by the menu controller, and a sliced node's draw.
#include "game/menu/menu_slice_property.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/foundation/memory/allocator.h"
#include "engine/model/mesh_data.h"
#include "engine/model/render_event.h"
#include "engine/render/draw/draw_context.h"

#include "game/menu/menu_controller.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"
#include "tests/support/peek/engine/render/uniform_block_peek.h"
#include "tests/support/peek/game/menu/menu_slice_property_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(MenuSliceAxisTest, BandEdgesInnerEdgesAndScale) {
    struct Case {
        uint16_t size, lo, hi;
        float node, scale;
    };
    const Case cases[] = {
        {32, 8, 24, 40.0f, 3.0f},  // stretched part 40 - 16 = 24: 1 / (0.5 / (24 / 16))
        {32, 8, 24, 32.0f, 2.0f},  // drawn at texture size
        {32, 8, 24, 10.0f, 1.0f},  // narrower than the fixed borders
        {32, 8, 8, 64.0f, 1.0f},   // an empty band does not stretch
    };
    for (const Case& c : cases) {
        const SLICE_AXIS axis = ComputeSliceAxis(c.size, c.lo, c.hi, c.node);
        EXPECT_FLOAT_EQ(axis.lo, c.lo / 32.0f);
        EXPECT_FLOAT_EQ(axis.hi, c.hi / 32.0f);
        EXPECT_FLOAT_EQ(axis.loInner, (c.lo + 0.5f) / 32.0f);
        EXPECT_FLOAT_EQ(axis.hiInner, (c.hi - 0.5f) / 32.0f);
        EXPECT_FLOAT_EQ(axis.scale, c.scale) << "node " << c.node << " band " << c.lo << ".." << c.hi;
    }
    const SLICE_AXIS empty = ComputeSliceAxis(0, 8, 24, 40.0f);
    EXPECT_EQ(empty.lo, 0.0f);
    EXPECT_EQ(empty.scale, 1.0f);

    // Only the flagged axis is sliced; the other keeps zero edges and scale 1.
    MENU_SLICE_INFO info{MENU_SLICE_INFO::kSliced | MENU_SLICE_INFO::kHorizontal, 32, 32, 8, 24, 4, 28};
    SLICE_CONSTANTS k;
    ComputeSliceConstants(info, 40.0f, 100.0f, &k);
    EXPECT_FLOAT_EQ(k.uL, 0.25f);
    EXPECT_FLOAT_EQ(k.uR, 0.75f);
    EXPECT_FLOAT_EQ(k.scaleX, 3.0f);
    EXPECT_EQ(k.vT, 0.0f);
    EXPECT_EQ(k.vBInner, 0.0f);
    EXPECT_EQ(k.scaleY, 1.0f);
}

// Bone "arm" (1) of the fixture model carries a 32x32 texture sliced on both axes.
bool g_menuSliceArmSliced = true;
bool MenuSliceTestInfo(varo::gmdCObjModel&, uint16_t node, MENU_SLICE_INFO* out) {
    if (node != 1 || !g_menuSliceArmSliced) return false;
    *out = MENU_SLICE_INFO{MENU_SLICE_INFO::kSliced | MENU_SLICE_INFO::kHorizontal | MENU_SLICE_INFO::kVertical,
                           32, 32, 8, 24, 8, 24};
    return true;
}
bool MenuSliceTestSize(varo::gmdCObjModel&, uint16_t, float* x, float* y) {
    *x = 40.0f;
    *y = 24.0f;
    return true;
}

class MenuSlicePropertyTest : public varo::test::CustomParamTest {
protected:
    void TearDown() override {
        SetMenuSliceSource(MenuSliceSource{});
        g_menuSliceArmSliced = true;
        varo::test::CustomParamTest::TearDown();
    }
    static CMenuSliceProperty* FindSlice(varo::CObject* object) {
        return dynamic_cast<CMenuSliceProperty*>(object->FindProperty("CMenuSliceProperty"_h, false));
    }
};

TEST_F(MenuSlicePropertyTest, ControllerAttachesTheDefaultBlockToEveryLayerModel) {
    varo::CModelObject* layer = MakeModel("layer_model");
    ASSERT_NE(layer, nullptr);
    CMenuController::AttachSliceProperty(layer);
    CMenuSliceProperty* slice = FindSlice(layer);
    ASSERT_NE(slice, nullptr);
    EXPECT_TRUE(slice->ReceivesMessages());
    EXPECT_TRUE(vesk::MenuSlicePropertyPeek::IsRebuildPending(*slice));
    EXPECT_EQ(vesk::MenuSlicePropertyPeek::GetDefaultBlock(*slice).last, 0.0f);

    // No texture carries slice information: the rebuild finds nothing and the default block stays.
    EXPECT_TRUE(slice->OnMessage("uniBlockPropUpdate"_h, nullptr, 0, nullptr));
    EXPECT_FALSE(vesk::MenuSlicePropertyPeek::IsRebuildPending(*slice));
    EXPECT_EQ(vesk::MenuSlicePropertyPeek::GetSliceCount(*slice), 0u);
    EXPECT_TRUE(slice->OnMessage("gmdCObjectOnRender"_h, nullptr, 0, nullptr));

    // The draw reads pixel uniform block 9: the buffer in use, or the default bytes without one.
    auto context = std::make_unique<varo::CDrawContext>();
    varo::MODEL_RENDER_EVENT draw;
    draw.context = context.get();
    EXPECT_TRUE(slice->OnMessage("gmdCObjectOnRender"_h, &draw, 1, nullptr));
    const varo::CDrawContext::UniformBlockSlot* bound =
        context->GetUniformBlockSlot(varo::CDrawContext::kStagePixel, CMenuSliceProperty::kPixelSlot);
    ASSERT_NE(bound, nullptr);
    EXPECT_NE(bound->m_pBuffer, nullptr);
    EXPECT_FALSE(slice->OnMessage("someOtherEvent"_h, nullptr, 0, nullptr));
    CMenuController::AttachSliceProperty(nullptr);  // no object: nothing made, no crash
}

TEST_F(MenuSlicePropertyTest, SlicedNodesGetRecordsUntilTheyLoseTheirInformation) {
    SetMenuSliceSource(MenuSliceSource{&MenuSliceTestInfo, &MenuSliceTestSize});
    varo::CModelObject* layer = MakeModel("layer_model");
    ASSERT_NE(layer, nullptr);
    CMenuController::AttachSliceProperty(layer);
    CMenuSliceProperty* slice = FindSlice(layer);
    ASSERT_NE(slice, nullptr);

    slice->Update();
    ASSERT_EQ(vesk::MenuSlicePropertyPeek::GetSliceCount(*slice), 1u);
    const SLICE_RECORD* record = slice->GetSlice(0);
    EXPECT_EQ(record->node, 1u);
    EXPECT_EQ(record->textureWidth, 32u);
    EXPECT_FLOAT_EQ(record->constants.scaleX, 3.0f);
    EXPECT_FLOAT_EQ(record->constants.scaleY, 1.0f);
    EXPECT_FLOAT_EQ(record->constants.vTInner, 8.5f / 32.0f);

    g_menuSliceArmSliced = false;
    slice->Update();
    EXPECT_EQ(vesk::MenuSlicePropertyPeek::GetSliceCount(*slice), 0u);
    EXPECT_EQ(slice->GetSlice(0), nullptr);

    // A new attach rebuilds once more; detach frees the records (the fixture checks the heap).
    g_menuSliceArmSliced = true;
    slice->Register();
    slice->Update();
    EXPECT_EQ(vesk::MenuSlicePropertyPeek::GetSliceCount(*slice), 1u);
    slice->Detach();
    EXPECT_EQ(vesk::MenuSlicePropertyPeek::GetSliceCount(*slice), 0u);
    EXPECT_EQ(slice->GetObject(), nullptr);
    EXPECT_EQ(slice->GetBufferInUse(), nullptr);
}

// A draw of a primitive placed by the sliced bone "arm" gets that bone's constants as block 9 and
// its vertices rebuilt in the context's frame memory, the position widened to four floats; a
// primitive of another bone keeps the mesh's own vertices.
TEST_F(MenuSlicePropertyTest, ASlicedNodesDrawUsesItsConstantsAndItsBuiltVertices) {
    SetMenuSliceSource(MenuSliceSource{&MenuSliceTestInfo, &MenuSliceTestSize});
    // One declaration (position as three floats, texture coordinates as two): 20 bytes a vertex.
    varo::MESH_VERTEX_DECL decl{};
    decl.header.elementCount = 2;
    decl.elements[0] = {varo::mesh_semantic::kPosition, 0, 0, 3};
    decl.elements[1] = {varo::mesh_semantic::kTexCoord, 12, 0, 2};
    const float source[2][5] = {{1.0f, 2.0f, 3.0f, 0.25f, 0.75f}, {4.0f, 5.0f, 6.0f, 0.5f, 1.0f}};
    varo::MESH_PRIMITIVE primitives[2] = {};
    for (uint16_t i = 0; i < 2; ++i) {
        primitives[i].vertexOffset = i * 20u;
        primitives[i].vertexCount = 1;
        primitives[i].vertexStride = 20;
        primitives[i].boneIndex = static_cast<uint16_t>(i + 1);  // "arm" is sliced, "head" is not
    }
    varo::MESH_GEOMETRY& geometry = m_meshData.geometry;
    geometry.primitiveCount = 2;
    geometry.primitives = primitives;
    geometry.declCount = 1;
    geometry.decls = &decl;
    geometry.vertexData = reinterpret_cast<const uint8_t*>(source);
    geometry.vertexDataSize = sizeof source;

    varo::CModelObject* layer = MakeModel("layer_model");
    ASSERT_NE(layer, nullptr);
    CMenuController::AttachSliceProperty(layer);
    CMenuSliceProperty* slice = FindSlice(layer);
    ASSERT_NE(slice, nullptr);
    slice->Update();
    ASSERT_EQ(vesk::MenuSlicePropertyPeek::GetSliceCount(*slice), 1u);

    auto context = std::make_unique<varo::CDrawContext>();
    context->SetFrameAreas(kArea, kArea);
    varo::MODEL_RENDER_EVENT draw;
    draw.context = context.get();
    draw.model = &layer->GetModel();
    draw.subIndex = 0;
    EXPECT_TRUE(slice->OnMessage("gmdCObjectOnRender"_h, &draw, 1, nullptr));
    ASSERT_NE(draw.vertexData, nullptr);
    EXPECT_EQ(draw.vertexStride, 24u);
    EXPECT_EQ(draw.vertexBytes, 24u);
    float built[6];
    std::memcpy(built, draw.vertexData, sizeof built);
    const float expected[6] = {1.0f, 2.0f, 3.0f, 1.0f, 0.25f, 0.75f};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(built[i], expected[i]) << i;
    const varo::CDrawContext::UniformBlockSlot* bound =
        context->GetUniformBlockSlot(varo::CDrawContext::kStagePixel, CMenuSliceProperty::kPixelSlot);
    ASSERT_NE(bound, nullptr);
    const varo::CUniformBlock* block = varo::DrawContextPeek::GetLastUniformBlock(*context);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(bound->m_pBuffer, block->GetBuffer());
    ASSERT_NE(varo::UniformBlockPeek::GetCpuData(*block), nullptr);
    EXPECT_EQ(std::memcmp(varo::UniformBlockPeek::GetCpuData(*block), &slice->GetSlice(0)->constants,
                          sizeof(SLICE_CONSTANTS)),
              0);
    varo::FreeToAllocator(const_cast<void*>(draw.vertexData), kArea);

    varo::MODEL_RENDER_EVENT other;
    other.context = context.get();
    other.model = &layer->GetModel();
    other.subIndex = 1;
    EXPECT_TRUE(slice->OnMessage("gmdCObjectOnRender"_h, &other, 1, nullptr));
    EXPECT_EQ(other.vertexData, nullptr);
    geometry = varo::MESH_GEOMETRY{};
}

}  // namespace
}  // namespace vesk

// The character material properties on a draw context (no pixels): the edit colours' main and
// part blocks at slots 11 and 12 with nothing for mesh parts 5 and up, the image-based lighting
// block at vertex slot 11 (the last one asked wins), the metal matrices chosen by the drawn
// material's index in the main pass only, their memory and its failure.
#include "game/chara/look/chara_material_params.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/light/light_data.h"
#include "engine/light/light_instances.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/render_event.h"
#include "engine/model/res_mesh.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/draw/draw_context.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tools/assetwriter/mesh_writer.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::AllocatorTableScope;
using varo::test::CustomParamTest;
using varo::test::TestAllocator;

// The fixture gives the colour blocks an allocator of their own, so a test can count or fail
// exactly those allocations. Each test makes its properties on an object, uploads them, sends a
// render event and reads the context's uniform slots back as floats.
class CharaMaterialTest : public CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);
        // Area 3 is served by m_frameArea, so memory the context takes there never shows in
        // m_blockArea's count.
        m_context.SetFrameAreas(3, 3);
        m_owner = MakeObject("chara");
        ASSERT_NE(m_owner, nullptr);
    }
    // The order matters: the slots point into blocks that the properties own, so they are emptied
    // before the objects go. Deletion is deferred until the flush, and the mesh is released only
    // after the model that was attached to it has been deleted.
    void TearDown() override {
        m_context.ReleaseBindings();
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        m_mesh.Release();
        CustomParamTest::TearDown();
        // A leak check for every test: a colour block still held once all objects are gone fails
        // here.
        EXPECT_EQ(m_blockArea.LiveBlocks(), 0u);
    }
    // Creates the registered class of that name on m_owner. The result is null when creation fails
    // or the object is not a T, so callers assert it before use.
    template <class T>
    T* Make(const char* name) {
        return dynamic_cast<T*>(CreateRegisteredObject(m_owner, kArea, CalcNameHash(name)));
    }
    // Views the bound buffer as floats, four to a vector: index 6 is the z of the second vector.
    // Null means that nothing is bound, which the tests use to prove that a draw left a slot
    // alone.
    const float* Slot(uint32_t stage, uint32_t slot) const {
        return static_cast<const float*>(m_context.GetUniformBlockSlot(stage, slot)->m_pBuffer);
    }
    // Pass 0 is the main pass. The model is not set here; a test whose property looks up the drawn
    // material must fill it in.
    MODEL_RENDER_EVENT Event(uint16_t meshIndex, uint16_t pass = 0, uint16_t primitive = 0) {
        MODEL_RENDER_EVENT event;
        event.context = &m_context;
        event.meshIndex = meshIndex;
        event.subIndex = primitive;
        event.passCode = pass;
        return event;
    }
    // Goes through the owner's dispatch, as opposed to the direct OnMessage calls below, which
    // show one property's own answer and let a test fix the binding order.
    bool Draw(CObject* owner, MODEL_RENDER_EVENT event) {
        return owner->SendEvent("gmdCObjectOnRender"_h, &event, 1);
    }

    TestAllocator m_blockArea;
    TestAllocator m_frameArea;
    // Holds the addresses of the two allocators above, so it is declared after them and destroyed
    // before them.
    AllocatorTableScope m_areas{{{kArea, &m_heap}, {3, &m_frameArea}, {CCharaEditParam::kBlockArea, &m_blockArea}}};
    CDrawContext m_context;
    CObject* m_owner = nullptr;
    // Setup receives a pointer to these bytes; being declared before m_mesh, they are destroyed
    // after it.
    std::vector<uint8_t> m_meshImage;
    CResMesh m_mesh;
};

TEST_F(CharaMaterialTest, EditColoursBindTheMainAndThePartBlocksOfTheFirstFiveMeshParts) {
    auto* edit = Make<CCharaEditParam>("CCharaEditParam");
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->GetData(), nullptr);
    // Two vectors of four floats: 2 * 16 bytes.
    EXPECT_EQ(edit->GetSize(), 32u);
    EXPECT_EQ(m_blockArea.LiveBlocks(), 6u);  // the main block and five part blocks
    EXPECT_FLOAT_EQ(edit->m_legs_color2.y, 1.0f);
    edit->m_skin_color = TVector4(0.9f, 0.8f, 0.7f, 1.0f);
    edit->m_hair_color = TVector4(0.1f, 0.2f, 0.3f, 1.0f);
    edit->m_eyes_color = TVector4(0.4f, 0.5f, 0.6f, 1.0f);
    edit->m_legs_color1 = TVector4(2.0f, 0.0f, 0.0f, 1.0f);
    edit->m_legs_color2 = TVector4(3.0f, 0.0f, 0.0f, 1.0f);
    // Assigning a colour changes only the member; this event copies the members into the blocks
    // that draws bind.
    ASSERT_TRUE(m_owner->SendEvent("uniBlockPropUpdate"_h));

    ASSERT_TRUE(Draw(m_owner, Event(0)));
    for (uint32_t stage : {CDrawContext::kStageVertex, CDrawContext::kStagePixel}) {
        ASSERT_NE(Slot(stage, 11), nullptr);
        EXPECT_FLOAT_EQ(Slot(stage, 11)[0], 0.9f);
        EXPECT_FLOAT_EQ(Slot(stage, 11)[4], 1.0f);  // the second main vector
        ASSERT_NE(Slot(stage, 12), nullptr);
        // Part 0 holds the hair colour, then the eye colour: index 2 is the hair's z and index 6
        // (4 + 2) the eyes' z.
        EXPECT_FLOAT_EQ(Slot(stage, 12)[2], 0.3f);
        EXPECT_FLOAT_EQ(Slot(stage, 12)[6], 0.6f);
    }
    // Part 3 holds the two leg colours, so slot 12 now shows another block than the draw of part 0
    // did.
    ASSERT_TRUE(Draw(m_owner, Event(3)));
    EXPECT_FLOAT_EQ(Slot(CDrawContext::kStagePixel, 12)[0], 2.0f);
    EXPECT_FLOAT_EQ(Slot(CDrawContext::kStagePixel, 12)[4], 3.0f);

    // Mesh part 5 and up: neither slot is bound.
    m_context.ReleaseBindings();
    EXPECT_FALSE(edit->OnMessage("gmdCObjectOnRender"_h, nullptr, 0, nullptr));
    // Index 5 is the first without a part block; the valid ones are 0 to 4.
    MODEL_RENDER_EVENT sixth = Event(5);
    EXPECT_FALSE(edit->OnMessage("gmdCObjectOnRender"_h, &sixth, 1, nullptr));
    EXPECT_EQ(Slot(CDrawContext::kStageVertex, 11), nullptr);
    EXPECT_EQ(Slot(CDrawContext::kStagePixel, 12), nullptr);
    EXPECT_FALSE(edit->OnMessage("someOtherEvent"_h, nullptr, 0, nullptr));

    // A colour changed after the upload reaches the blocks with the next one.
    edit->m_hair_color.x = 0.75f;
    ASSERT_TRUE(Draw(m_owner, Event(0)));
    // Still the old 0.1: drawing binds the block as last uploaded and does not refresh it.
    EXPECT_FLOAT_EQ(Slot(CDrawContext::kStagePixel, 12)[0], 0.1f);
    m_owner->SendEvent("uniBlockPropUpdate"_h);
    ASSERT_TRUE(Draw(m_owner, Event(0)));
    EXPECT_FLOAT_EQ(Slot(CDrawContext::kStagePixel, 12)[0], 0.75f);
    m_owner->RemoveProperty(edit);
    // All six blocks are returned on removal, before the owner itself is deleted.
    EXPECT_EQ(m_blockArea.LiveBlocks(), 0u);
}

TEST_F(CharaMaterialTest, APartBlockThatCannotBeMadeGivesBackAllFive) {
    // Three allocations succeed and the fourth, for the third part block, fails. The two part
    // blocks already made are given back, which leaves one live block, the main one.
    m_blockArea.FailAfter(3);  // the main block and two part blocks
    auto* edit = Make<CCharaEditParam>("CCharaEditParam");
    ASSERT_NE(edit, nullptr);
    m_blockArea.SetFailing(false);
    EXPECT_NE(edit->GetData(), nullptr);
    EXPECT_EQ(edit->GetPartData(0), nullptr);
    EXPECT_EQ(m_blockArea.LiveBlocks(), 1u);
    // The upload has to cope with absent part blocks and still fill the main one.
    m_owner->SendEvent("uniBlockPropUpdate"_h);
    // The answer is true although only the main block could be bound.
    ASSERT_TRUE(Draw(m_owner, Event(1)));
    EXPECT_NE(Slot(CDrawContext::kStageVertex, 11), nullptr);
    EXPECT_EQ(Slot(CDrawContext::kStageVertex, 12), nullptr);  // nothing to bind
}

TEST_F(CharaMaterialTest, TheLightingTermsBindAtVertexSlotElevenAndTheLastAskedWins) {
    auto* ibl = Make<CCharaIBLParam>("CCharaIBLParam");
    ASSERT_NE(ibl, nullptr);
    EXPECT_EQ(ibl->GetSize(), 48u);
    ibl->m_lightColor = TVector3(0.5f, 0.25f, 0.125f);
    ibl->Upload();
    const auto* block = static_cast<const float*>(ibl->GetData());
    // Floats 8 to 10 are the light colour set above; the others are the defaults.
    const float expected[12] = {0.0f, 5.0f, 1.2f, 0.0f, 1.2f, 1.0f, 5.0f, 0.0f, 0.5f, 0.25f, 0.125f, 0.5f};
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(block[i], expected[i]) << i;
    // Mesh part 7 would be refused by the edit colours, but the lighting block has no such limit
    // at five.
    MODEL_RENDER_EVENT event = Event(7);
    EXPECT_TRUE(ibl->OnMessage("gmdCObjectOnRender"_h, &event, 1, nullptr));
    ASSERT_NE(Slot(CDrawContext::kStageVertex, 11), nullptr);
    EXPECT_FLOAT_EQ(Slot(CDrawContext::kStageVertex, 11)[1], 5.0f);
    EXPECT_EQ(Slot(CDrawContext::kStagePixel, 11), nullptr);

    // With the edit colours on the same character, whichever binds last holds vertex slot 11.
    auto* edit = Make<CCharaEditParam>("CCharaEditParam");
    ASSERT_NE(edit, nullptr);
    edit->m_skin_color.x = 0.3f;
    edit->Upload();
    event = Event(0);
    ASSERT_TRUE(edit->OnMessage("gmdCObjectOnRender"_h, &event, 1, nullptr));
    EXPECT_FLOAT_EQ(Slot(CDrawContext::kStageVertex, 11)[0], 0.3f);
    ASSERT_TRUE(ibl->OnMessage("gmdCObjectOnRender"_h, &event, 1, nullptr));
    // 0.0 is the lighting block's first float, which has replaced the skin colour's 0.3.
    EXPECT_FLOAT_EQ(Slot(CDrawContext::kStageVertex, 11)[0], 0.0f);
    EXPECT_FALSE(ibl->OnMessage("someOtherEvent"_h, nullptr, 0, nullptr));
}

TEST_F(CharaMaterialTest, TheMetalMatrixFollowsTheMaterialsIndexInTheMainPassOnly) {
    // Four single-triangle primitives, each of its own material: metal values 2.9, 0.5 and 7 in
    // the fourth vector's w, and a material of two vectors only.
    assetwriter::MeshSpec spec;
    spec.decls = {{0, {{1, 0, 0, 3}}}};
    for (uint8_t i = 0; i < 4; ++i) {
        spec.primitives.push_back({.name = "p" + std::to_string(i), .vertexCount = 3, .indexCount = 3,
                                   .triangleCount = 1, .topology = 1, .stride = 12, .material = i});
        // Each material starts four vectors after the previous one. The last declares only two,
        // although four are written for it too: reading its fourth regardless would find 9.0 and
        // select matrix 2, so the expected matrix 0 shows that the count is respected.
        spec.materials.push_back({.name = "m" + std::to_string(i),
                                  .firstParam = static_cast<uint16_t>(4 * i),
                                  .paramCount = static_cast<uint8_t>(i == 3 ? 2 : 4)});
    }
    const float metal[4] = {2.9f, 0.5f, 7.0f, 9.0f};
    for (float m : metal) {
        for (int v = 0; v < 3; ++v) spec.params.push_back({0, 0, 0, 0});
        spec.params.push_back({0, 0, 0, m});
    }
    spec.matrices = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    spec.techniques = {"t"};
    // Three vertices of 12 bytes; the indices follow at byte 36.
    spec.vertexDataSize = 36;
    spec.indexDataSize = 8;
    spec.indexDataOffset = 36;
    spec.vertices = {{0, 0, 12, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0}}};
    spec.indices = {{0, 2, {0, 1, 2}}};
    m_meshImage = assetwriter::WriteMesh(spec).Emit(false);
    ASSERT_TRUE(m_mesh.Setup(kArea | kResNotOwnedBit, m_meshImage.data(), static_cast<uint32_t>(m_meshImage.size())));
    CModelObject* chara = CreateObjectInArea<CModelObject>(kArea, "metal", nullptr, 0);
    ASSERT_NE(chara, nullptr);
    ASSERT_TRUE(chara->GetModel().AttachMesh(0, &m_mesh));
    auto* metalParam =
        dynamic_cast<CCharaMetalAdvParam*>(CreateRegisteredObject(chara, kArea, "CCharaMetalAdvParam"_h));
    ASSERT_NE(metalParam, nullptr);

    CRenderPipeline& pipeline = GetRenderPipeline();
    // The pipeline and the light data are shared beyond this test, so the values changed here are
    // kept and put back.
    const TMatrix34 keptScreen = pipeline.m_screenTexMatrix;
    const TMatrix34 keptYaw = pipeline.m_cameraYawMatrix;
    CLightData* const keptLight = pipeline.m_lightData;
    // Each source matrix is marked by its own x translation: 10 for index 0 (screen), 20 for index
    // 1 (light basis) and 30 for index 2 (camera yaw).
    pipeline.m_screenTexMatrix.m[0][3] = 10.0f;
    pipeline.m_cameraYawMatrix.m[0][3] = 30.0f;
    CLightData* light = GetCurrentLightData();
    const TMatrix34 keptBasis = light->m_params.mapLight.lightDirBasis;
    light->m_params.mapLight.lightDirBasis.m[0][3] = 20.0f;
    pipeline.m_lightData = light;
    // The matrices are copied during this event. The sources are restored before any draw, so the
    // marks found later can come only from the property's own copies.
    EXPECT_TRUE(chara->SendEvent("uniBlockPropUpdate"_h));
    pipeline.m_screenTexMatrix = keptScreen;
    pipeline.m_cameraYawMatrix = keptYaw;
    pipeline.m_lightData = keptLight;
    light->m_params.mapLight.lightDirBasis = keptBasis;

    struct Case {
        uint16_t primitive;
        float translation;
    };
    // 2.9 truncates to 2, 0.5 to 0, 7 is above 2, two vectors only: no index.
    for (const Case& c : {Case{0, 30.0f}, Case{1, 10.0f}, Case{2, 30.0f}, Case{3, 10.0f}}) {
        MODEL_RENDER_EVENT event = Event(0, 0, c.primitive);
        // Through the model the property gets from the primitive to its material, and so to the
        // metal value.
        event.model = &chara->GetModel();
        ASSERT_TRUE(metalParam->OnMessage("gmdCObjectOnRender"_h, &event, 1, nullptr));
        ASSERT_NE(Slot(CDrawContext::kStagePixel, 13), nullptr);
        // Float 3 is row 0, column 3, the x translation that tells the matrices apart.
        EXPECT_FLOAT_EQ(Slot(CDrawContext::kStagePixel, 13)[3], c.translation) << c.primitive;
    }
    // No case above selects index 1, so its matrix is read directly.
    EXPECT_FLOAT_EQ(metalParam->GetMatrix(1).m[0][3], 20.0f);
    // Another pass binds nothing and answers false.
    m_context.ReleaseBindings();
    // The same primitive bound a matrix in pass 0, so only the pass can make the difference.
    MODEL_RENDER_EVENT depth = Event(0, 1, 0);
    depth.model = &chara->GetModel();
    EXPECT_FALSE(metalParam->OnMessage("gmdCObjectOnRender"_h, &depth, 1, nullptr));
    EXPECT_EQ(Slot(CDrawContext::kStagePixel, 13), nullptr);
    EXPECT_FALSE(metalParam->OnMessage("someOtherEvent"_h, nullptr, 0, nullptr));
}

}  // namespace
}  // namespace vesk

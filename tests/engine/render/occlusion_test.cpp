// Occlusion: clipping and the CPU depth scan, screen-size factors, queued occluder items with
// their queries, and query results deciding a model's visibility through its predicates.
#include "engine/render/occlusion.h"

#include <gtest/gtest.h>

#include "tests/support/peek/platform/gfx/gfx_objects_peek.h"
#include "tests/support/test_allocator.h"

#include <vector>

#include "engine/render/draw/draw_context.h"
#include "engine/render/occlusion_raster.h"
#include "tests/engine/model/skinning_test_support.h"

namespace varo::test {
namespace {

bool InsideVolume(const CLIP_TRIANGLE& t) {
    for (const TVector4& v : t.v) {
        const float e = 1e-4f;
        if (v.x < -v.w - e || v.x > v.w + e || v.y < -v.w - e || v.y > v.w + e || v.z < -v.w - e ||
            v.z > v.w + e)
            return false;
    }
    return true;
}

TEST(ClipTriangle, KeepsSplitsOrDrops) {
    struct Case {
        const char* name;
        CLIP_TRIANGLE triangle;
        uint32_t count;
    };
    const Case cases[] = {
        {"inside", {{{-0.5f, -0.5f, 0, 1}, {0.5f, -0.5f, 0, 1}, {0, 0.5f, 0, 1}}}, 1},
        {"one vertex past x = w", {{{-0.5f, -0.5f, 0, 1}, {3, 0, 0, 1}, {-0.5f, 0.5f, 0, 1}}}, 2},
        {"two vertices past x = w", {{{0.5f, 0, 0, 1}, {3, -0.2f, 0, 1}, {3, 0.2f, 0, 1}}}, 1},
        {"wholly outside", {{{2, 0, 0, 1}, {3, 0, 0, 1}, {2, 0.5f, 0, 1}}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLIP_TRIANGLE out[kClipTriangleCapacity];
        uint32_t count = 0;
        ClipTriangle(out, &count, kClipTriangleCapacity, c.triangle, 0);
        ASSERT_EQ(count, c.count);
        for (uint32_t i = 0; i < count; ++i) EXPECT_TRUE(InsideVolume(out[i]));
        if (c.count == 1 && c.triangle.v[1].x < 1.0f) {
            EXPECT_EQ(out[0].v[1].x, c.triangle.v[1].x);  // unchanged
        }
    }
    // The capacity bounds what is written.
    CLIP_TRIANGLE one[1];
    uint32_t count = 0;
    ClipTriangle(one, &count, 1, cases[1].triangle, 0);
    EXPECT_EQ(count, 1u);
}

TEST(RasterizeTriangle, NearestDepthAtPixelCentres) {
    std::vector<float> depth(16, 1.0f);
    const float bounds[4] = {0, 0, 4, 4};
    const float flat[3][3] = {{0, 0, 0.5f}, {4, 0, 0.5f}, {0, 4, 0.5f}};
    RasterizeTriangle(depth.data(), 4, flat, bounds);
    EXPECT_EQ(depth[0], 0.5f);  // (0.5, 0.5) is inside
    EXPECT_EQ(depth[3 * 4 + 3], 1.0f);  // (3.5, 3.5) is past the hypotenuse
    const float farther[3][3] = {{0, 0, 0.8f}, {4, 0, 0.8f}, {0, 4, 0.8f}};
    RasterizeTriangle(depth.data(), 4, farther, bounds);
    EXPECT_EQ(depth[0], 0.5f);  // the nearer value stays
    const float degenerate[3][3] = {{0, 0, 0.1f}, {2, 2, 0.1f}, {4, 4, 0.1f}};
    RasterizeTriangle(depth.data(), 4, degenerate, bounds);
    EXPECT_EQ(depth[0], 0.5f);
    EXPECT_EQ(depth[5], 0.5f);
}

TEST(IsBoxOccluded, CullsByViewAndDepthAndKeepsBoxesAcrossTheEyePlane) {
    TMatrix44 identity{};
    for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
    std::vector<float> depth(16, 0.2f);  // 4 x 4 texels, all nearer than the boxes below
    OCCLUSION_CAMERA camera;
    camera.viewProjection = identity;
    camera.depth = depth.data();
    camera.width = 4;
    camera.height = 4;
    const OCCLUSION_BOX centre{{-0.1f, -0.1f, 0.5f}, {0.1f, 0.1f, 0.6f}};

    EXPECT_TRUE(IsBoxOccluded(camera, centre, identity));  // behind every texel it covers
    depth[1 * 4 + 2] = 0.5f;  // one covered texel exactly as deep as the box's nearest corner
    EXPECT_FALSE(IsBoxOccluded(camera, centre, identity));
    depth[1 * 4 + 2] = 0.2f;
    depth[0] = 0.9f;  // a farther texel the box does not cover changes nothing
    EXPECT_TRUE(IsBoxOccluded(camera, centre, identity));

    // Outside the view on each side, or wholly past the far plane: culled whatever the depths.
    std::vector<float> open(16, 1.0f);
    camera.depth = open.data();
    for (const OCCLUSION_BOX& outside :
         {OCCLUSION_BOX{{-3, -0.1f, 0.5f}, {-1, 0.1f, 0.6f}}, OCCLUSION_BOX{{1, -0.1f, 0.5f}, {3, 0.1f, 0.6f}},
          OCCLUSION_BOX{{-0.1f, -3, 0.5f}, {0.1f, -1, 0.6f}}, OCCLUSION_BOX{{-0.1f, 1, 0.5f}, {0.1f, 3, 0.6f}},
          OCCLUSION_BOX{{-0.1f, -0.1f, 1}, {0.1f, 0.1f, 2}}})
        EXPECT_TRUE(IsBoxOccluded(camera, outside, identity));
    EXPECT_FALSE(IsBoxOccluded(camera, centre, identity));

    // w follows z: a box reaching the eye plane (z <= 0) is visible even behind near texels, and
    // the world matrix moves the box before it is projected.
    camera.depth = depth.data();
    TMatrix44 perspective = identity;
    perspective.m[2][2] = 0.5f;  // depth 0.5 wherever the box lies in front of the eye
    perspective.m[2][3] = 1.0f;
    perspective.m[3][3] = 0.0f;
    camera.viewProjection = perspective;
    const OCCLUSION_BOX crossing{{-0.1f, -0.1f, -0.5f}, {0.1f, 0.1f, 0.5f}};
    EXPECT_FALSE(IsBoxOccluded(camera, crossing, identity));
    TMatrix44 pushed = identity;
    pushed.m[3][2] = 2.0f;  // moved to z in [1.5, 2.5]
    EXPECT_TRUE(IsBoxOccluded(camera, crossing, pushed));
}

TEST(ScreenSize, MinAxisLengthAndScaleFactor) {
    EXPECT_EQ(MinAxisLength(0, 3, -2), 2.0f);
    EXPECT_EQ(MinAxisLength(0, 0, 0), 0.0f);
    TMatrix44 item{};
    item.m[3][2] = 10.0f;  // ten units down the view axis
    TMatrix44 projection{};
    projection.m[1][1] = 1.0f;
    const float viewRow[4] = {0, 0, 1, 0};
    // 10 pixels of 100 wanted; an item of size 1 at depth 10 has 0.1: big enough.
    EXPECT_EQ(GetScreenScaleFor(10, 1.0f, viewRow, item, projection, 100), 1.0f);
    EXPECT_FLOAT_EQ(GetScreenScaleFor(10, 0.5f, viewRow, item, projection, 100), 2.0f);
    EXPECT_EQ(GetScreenScaleFor(10, 0.0f, viewRow, item, projection, 100), 1.0f);
    EXPECT_EQ(GetScreenScale(nullptr, 10, 0.5f, item), 1.0f);
}

class OcclusionTest : public MeshRigTest {
protected:
    OcclusionTest() {
        EXPECT_TRUE(CreateDrawingPredicationList(8));
        EXPECT_TRUE(InitOccluderPasses(&GetOccluderPasses(), "Depth"_h));
    }
    ~OcclusionTest() override {
        m_model.reset();
        TermOccluderPasses(&GetOccluderPasses());
        ReleaseDrawingPredicationList();
    }
    OCCLUDER_PASS& Pass(uint8_t i) { return GetOccluderPasses().passes[i]; }
};

TEST_F(OcclusionTest, PassesHoldTheirNamesAndGeometry) {
    const OCCLUDER_PASSES& passes = GetOccluderPasses();
    EXPECT_EQ(passes.passes[0].nameHash, "OccludeBoards"_h);
    EXPECT_EQ(passes.passes[3].nameHash, "InstanceCulling"_h);
    EXPECT_EQ(passes.passes[0].itemKind, 0);
    EXPECT_EQ(passes.passes[2].itemKind, 1);
    EXPECT_EQ(passes.cubeIndices.GetIndexCount(), 36u);
    const auto* quad = reinterpret_cast<const float*>(Bytes(passes.quad));
    EXPECT_EQ(quad[4], -1.0f);  // second vertex (-1, 1, 0, 1)
    EXPECT_EQ(quad[5], 1.0f);
}

TEST_F(OcclusionTest, BoardsRasterizeIntoTheCpuDepthBuffer) {
    TMatrix44 near{};
    near.m[0][0] = near.m[1][1] = near.m[2][2] = near.m[3][3] = 1.0f;
    near.m[3][2] = 0.25f;
    TMatrix44 far = near;
    far.m[3][2] = 0.75f;
    OCCLUDER_DESC desc;
    desc.shape = OccluderShape::kBoard;
    desc.matrix = &near;
    ASSERT_TRUE(QueueOccluder(&GetOccluderPasses(), desc, kOccluderPassType));
    desc.matrix = &far;
    ASSERT_TRUE(QueueOccluder(&GetOccluderPasses(), desc, kOccluderPassType));
    desc.shape = OccluderShape::kCube;  // not a board: not rasterized
    ASSERT_TRUE(QueueOccluder(&GetOccluderPasses(), desc, kOccluderPassType));

    std::vector<float> depth(16, 1.0f);
    OCCLUSION_CAMERA camera;
    camera.viewProjection.m[0][0] = camera.viewProjection.m[1][1] = 1.0f;
    camera.viewProjection.m[2][2] = camera.viewProjection.m[3][3] = 1.0f;
    camera.depth = depth.data();
    camera.width = camera.height = 4;
    EXPECT_EQ(RasterizeOccluders(&GetOccluderPasses(), 0, camera), 2u);
    for (float d : depth) EXPECT_EQ(d, 0.25f);

    // Without memory for the item nothing reaches the list.
    m_alloc.SetFailing(true);
    EXPECT_FALSE(QueueOccluder(&GetOccluderPasses(), desc, kOccluderPassType));
    m_alloc.SetFailing(false);
    // An item without a shape appends nothing.
    desc.shape = OccluderShape::kNone;
    EXPECT_FALSE(QueueOccluder(&GetOccluderPasses(), desc, kOccluderPassType));
    EXPECT_EQ(Pass(0).lists[0].GetNodeCount(), 3u);
    // After a flip the new current list starts empty.
    FlipOccluderPass(&GetOccluderPasses(), 0);
    EXPECT_EQ(Pass(0).current, 1);
    EXPECT_EQ(RasterizeOccluders(&GetOccluderPasses(), 0, camera), 0u);
}

TEST_F(OcclusionTest, QueryResultsDecideVisibility) {
    AddVertices("\0\0\0\0\0\0\0\0\0\0\0\0", 12);
    m_prims.push_back(Primitive(0, 1, 12, AddDecl({{mesh_semantic::kPosition, 0, 0, 3}})));
    m_prims[0].paletteCount = 1;  // GPU skinned: a bone-matrix block
    m_palette.push_back(0);
    gmdCObjModel& model = MakeModel();
    ASSERT_TRUE(model.BindMeshPart(0, &m_mesh));
    model.UpdateModelBounds();
    model.m_worldMatrix.m[0][3] = 100.0f;
    model.ReacquireMatrixCache(0x1234);
    ASSERT_NE(model.m_predication[0], 0u);
    ASSERT_NE(model.m_predication[1], 0u);

    model.SubmitVisibilityBox(1);
    EXPECT_EQ(model.m_predicationToggle, 1);
    OcclusionQueryEntry* entry = GetPredicationList().Get(OcclusionHandle{model.m_predication[1]});
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->enabled, 1);  // the model has a mesh with a matrix block
    CDrawIF& list = Pass(1).lists[Pass(1).current];
    ASSERT_EQ(list.GetNodeCount(), 1u);
    const auto* item = reinterpret_cast<const OCCLUDER_ITEM*>(list.GetFirstNode()->parameter);
    EXPECT_EQ(item->query, entry);
    EXPECT_EQ(item->world.m[3][0], 100.0f);  // the unit box moved by the model's placement
    EXPECT_EQ(item->world.m[0][0], 1.0f);

    // Replayed on a context that records straight to the immediate context: the query brackets
    // the cube's draw and its scripted answer decides.
    CDrawContext context;
    context.SetDeferredContext(&Immediate());
    entry->object->SetResult(0);
    list.Invoke(&context);
    EXPECT_TRUE(plat::gfx::QueryPeek::IsIssued(*entry->object));
    EXPECT_FALSE(IsPredicateVisible(entry));
    entry->object->SetResult(37);  // answers take effect at the next issue
    list.Invoke(&context);
    EXPECT_TRUE(IsPredicateVisible(entry));
    EXPECT_EQ(GetOcclusionCount(entry), 1u);  // a predicate answers whether any sample passed
    // A query not ready reads as hidden.
    entry->object->Script({true, 37, 1});
    list.Invoke(&context);
    EXPECT_FALSE(IsPredicateVisible(entry));
    EXPECT_TRUE(IsPredicateVisible(entry));
}

TEST_F(OcclusionTest, ReleasedPredicatesGoOneSweepAfterTheRequestIsSeen) {
    gmdCObjModel& model = MakeModel();
    model.ReacquireMatrixCache(1);
    const uint32_t old[2] = {model.m_predication[0], model.m_predication[1]};
    model.ReacquireMatrixCache(1);
    EXPECT_NE(model.m_predication[0], old[0]);
    EXPECT_EQ(GetPredicationList().GetCount(), 4u);
    GetPredicationList().Sweep();  // the request is seen: still alive for the frame in flight
    EXPECT_NE(GetPredicationList().Get(OcclusionHandle{old[0]}), nullptr);
    GetPredicationList().Sweep();
    EXPECT_EQ(GetPredicationList().Get(OcclusionHandle{old[0]}), nullptr);
    EXPECT_EQ(GetPredicationList().GetCount(), 2u);

    // Predicate creation failing leaves handle 0 and nothing in the list.
    m_device.FailNextCreates(2);
    model.ReacquireMatrixCache(2);
    EXPECT_EQ(model.m_predication[0], 0u);
    EXPECT_EQ(model.m_predication[1], 0u);
    model.SubmitVisibilityBox(1);  // no predicate: nothing queued
    EXPECT_EQ(Pass(1).lists[Pass(1).current].GetNodeCount(), 0u);
}

// A query made by the pool answers no samples before it was issued; the pool's end releases it.
TEST(Predication, APoolQueryBeforeItWasIssued) {
    TestAllocator heap;
    AllocatorTableScope areas(&heap, {kAreaConstant});
    plat::gfx::Device device;
    OcclusionQueryPool pool;
    ASSERT_TRUE(pool.Init(4, device));
    const OcclusionHandle handle = pool.Create(0x51, 9, kOcclusionQuery);
    OcclusionQueryEntry* object = pool.Get(handle);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->userByte, 9);
    EXPECT_EQ(object->object->GetDesc().kind, plat::gfx::QueryKind::kOcclusion);
    EXPECT_EQ(GetOcclusionCount(object, device.GetImmediateContext()), 0u);  // never issued
    EXPECT_EQ(pool.Create(0x52, 0, 3).value, 0u);  // no such kind
    pool.Term();
    EXPECT_EQ(device.GetLiveCount(), 0u);
}

}  // namespace
}  // namespace varo::test

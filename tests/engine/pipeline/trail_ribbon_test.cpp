// Trail ribbons (rows, geometry, the hook), the line-effect queue and the movie layer.

#include "engine/pipeline/trail_ribbon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/foundation/math.h"
#include "engine/movie/movie_frame.h"
#include "engine/movie/video_decoder.h"
#include "engine/pipeline/line_effect_queue.h"
#include "engine/pipeline/movie_layer.h"
#include "engine/render/device/render_device.h"
#include "platform/gfx/gfx.h"
#include "tests/engine/render/draw_test_support.h"

namespace varo::test {
namespace {

// The state keeps only the pointer to the points, so the caller's array must outlive every use of
// the state. The length is set rather than measured: 4 is the distance between x = 0 and x = 4 in
// the two-point tests.
LINE_EFFECT_TRAIL_STATE TwoPointTrail(const float* points, uint16_t subdivisions) {
    LINE_EFFECT_TRAIL_STATE s;
    s.pointCount = 2;
    s.subdivisions = subdivisions;
    s.points = points;
    s.totalLength = 4.0f;
    return s;
}

TEST(TrailRibbonRows, TwoPointsStopShortOfTheSecond) {
    const float points[6] = {0, 0, 0, 4, 0, 0};
    float rows[3 * 8] = {};
    const LINE_EFFECT_TRAIL_STATE s = TwoPointTrail(points, 3);
    // Three subdivisions cut the segment from x = 0 to x = 4 into steps of 4 / (3 + 1) = 1, so the
    // four rows lie at 0, 1, 2 and 3 and none lies on the end point.
    ASSERT_EQ(TrailRowCount(2, 3), 4u);
    ASSERT_TRUE(BuildTrailRows(s, rows));
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(rows[3 * k], static_cast<float>(k)) << k;
    // Two points give two rows even without subdivisions. With more points the last one gets a row
    // of its own: 4 points and 2 subdivisions make 3 segments of 3 rows plus 1, which is 10.
    EXPECT_EQ(TrailRowCount(2, 0), 2u);
    EXPECT_EQ(TrailRowCount(4, 2), 10u);
    EXPECT_EQ(TrailRowCount(1, 2), 0u);
    // A single point has no segment to build along. The row count is 0 and the build answers
    // false, so the two functions agree on refusing it.
    LINE_EFFECT_TRAIL_STATE one = s;
    one.pointCount = 1;
    EXPECT_FALSE(BuildTrailRows(one, rows));
}

TEST(TrailRibbonRows, SplinePassesThroughThePoints) {
    const float points[9] = {0, 0, 0, 2, 1, 0, 4, 0, 0};
    LINE_EFFECT_TRAIL_STATE s = TwoPointTrail(points, 1);
    // Three points with one subdivision make 2 segments of 2 rows plus the last point, 5 rows of
    // three floats, which is the size of the array below.
    s.pointCount = 3;
    float rows[3 * 5] = {};
    ASSERT_TRUE(BuildTrailRows(s, rows));
    // Rows 0, 2 and 4 are the points; rows 1 and 3 lie between them.
    for (int c = 0; c < 3; ++c) {
        // Row r starts at float 3 * r, so offset 6 is row 2 and offset 12 is row 4.
        EXPECT_FLOAT_EQ(rows[0 + c], points[c]);
        EXPECT_FLOAT_EQ(rows[6 + c], points[3 + c]);
        EXPECT_FLOAT_EQ(rows[12 + c], points[6 + c]);
    }
    // Row 1 is only held between the x of the first two points, 0 and 2, so the test doesn't
    // depend on the exact shape of the curve.
    EXPECT_GT(rows[3], 0.0f);
    EXPECT_LT(rows[3], 2.0f);
}

TEST(TrailRibbonGeometry, SidesFaceTheCameraAndCoordinatesRunAlong) {
    const float rows[6] = {0, 0, 0, 4, 0, 0};
    LINE_EFFECT_TRAIL_STATE s;
    s.pointCount = 2;
    s.sideCount = 1;  // three vertices across
    s.widthBase = 2.0f;
    s.widthScale = 2.0f;  // width 2 at the start, 4 at the end
    s.totalLength = 4.0f;
    s.color[3] = 51;
    s.uScale = 2.0f;
    s.vOffset = 0.5f;
    // Two rows of three vertices are 6 vertices, and the two quads between the rows take 2 * 6 =
    // 12 indices. The caller provides both arrays, so they have to grow with sideCount and the row
    // count.
    TRAIL_VERTEX v[6];
    uint32_t idx[12];
    ASSERT_TRUE(BuildTrailRibbon(s, rows, 2, TVector3(0, 0, 10), v, idx));
    // The camera is along +z: the side runs along y (cross of +x and +z is -y).
    EXPECT_FLOAT_EQ(v[0].position[1], -1.0f);
    // Each row is centred on the trail and reaches half its width to either side: width 2 gives
    // -1, 0 and 1 for the first row, width 4 gives -2 to 2 for the second.
    EXPECT_FLOAT_EQ(v[1].position[1], 0.0f);
    EXPECT_FLOAT_EQ(v[2].position[1], 1.0f);
    EXPECT_FLOAT_EQ(v[3].position[1], -2.0f);
    EXPECT_FLOAT_EQ(v[5].position[1], 2.0f);
    // The middle vertex is halfway across, so its u is 0.5 * uScale = 1.
    EXPECT_FLOAT_EQ(v[1].uv[0], 1.0f);
    // v is the offset plus the share of the total length covered so far: 0.5 + 0 / 4 at the first
    // row and 0.5 + 4 / 4 = 1.5 at the second.
    EXPECT_FLOAT_EQ(v[0].uv[1], 0.5f);
    EXPECT_FLOAT_EQ(v[3].uv[1], 1.5f);
    // Colour bytes become fractions of 255: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(v[4].color[3], 0.2f);
    // Vertices 0 to 2 are the first row and 3 to 5 the second. The quad 0, 1, 3, 4 is split along
    // the edge 1-3 into the triangles 0 1 3 and 3 1 4, and the next quad repeats this one vertex
    // further.
    EXPECT_EQ(std::vector<uint32_t>(idx, idx + 12),
              (std::vector<uint32_t>{0, 1, 3, 3, 1, 4, 1, 2, 4, 4, 2, 5}));
    s.totalLength = 0.0f;
    EXPECT_FALSE(BuildTrailRibbon(s, rows, 2, TVector3(0, 0, 10), v, idx));
}

// The draw tests' program (the test effect with a position layout) as a program index.
class PipelineDrawTest : public DrawContextTest {
protected:
    uint16_t TestProgram() {
        const VERTEX_DECL_ELEMENT decl[1] = {
            {1, 0, 0, static_cast<uint32_t>(plat::gfx::Format::kR32G32B32Float)}};
        return m_library.GetProgramIndex(m_library.GetEffect(1), decl, 1);
    }
};

class TrailRibbonDrawTest : public PipelineDrawTest {
protected:
    // The ribbon list is global, so it is torn down here, where a failed assertion in a test can't
    // skip it. A derived destructor runs before those of its bases, so the draw context fixture
    // still exists at this point.
    ~TrailRibbonDrawTest() override { TermTrailRibbons(); }
};

TEST_F(TrailRibbonDrawTest, HookDrawsColourPassesAtItsPriority) {
    ASSERT_TRUE(SetupTrailRibbons(3));
    TrailRibbonList* list = GetTrailRibbonList();
    ASSERT_NE(list, nullptr);
    list->m_cameraPos = TVector3(0, 0, 10);
    list->m_program = TestProgram();
    using varo::operator""_h;
    m_context->SetTechnique("main"_h, 1);
    const float points[6] = {0, 0, 0, 4, 0, 0};
    LINE_EFFECT_TRAIL_STATE s = TwoPointTrail(points, 0);
    s.sideCount = 0;
    s.widthBase = 1.0f;
    s.priority = 30;
    // The same state is changed and added again below. The draw counts only come out right because
    // Add takes the values as they are at the call, so the first entry stays at priority 30.
    ASSERT_TRUE(list->Add(s));
    s.priority = 40;
    ASSERT_TRUE(list->Add(s));
    // This entry shares priority 30 with the first one, so the hook meets two entries there and
    // must still log a single draw.
    s.totalLength = -1.0f;  // draws nothing
    s.priority = 30;
    ASSERT_TRUE(list->Add(s));

    const uint32_t before = Log().Count(plat::gfx::CommandOp::kDrawIndexed);
    // The hook answers whether ribbons of a later priority remain in this pass. Outside the colour
    // pass the answer is false and no draw is logged, although ribbons of priority 30 are queued.
    EXPECT_FALSE(TrailRibbonHook({m_context.get(), kDrawPassShadow, 30}));
    EXPECT_FALSE(TrailRibbonHook({m_context.get(), kDrawPassDepth, 30}));
    EXPECT_EQ(Log().Count(plat::gfx::CommandOp::kDrawIndexed), before);
    EXPECT_TRUE(TrailRibbonHook({m_context.get(), kDrawPassColor, 30}));  // 40 is still to come
    EXPECT_EQ(Log().Count(plat::gfx::CommandOp::kDrawIndexed), before + 1);
    // Nothing is queued beyond 40, so the second ribbon is drawn and the answer turns false.
    EXPECT_FALSE(TrailRibbonHook({m_context.get(), kDrawPassColor, 40}));
    EXPECT_EQ(Log().Count(plat::gfx::CommandOp::kDrawIndexed), before + 2);
    // A depth of 0 shows that each render state the hook pushed was popped again.
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
    // The same call answered true above because of the ribbon at 40. A disabled list answers false
    // without looking at what is still to come.
    list->m_disabled = 1;
    EXPECT_FALSE(TrailRibbonHook({m_context.get(), kDrawPassColor, 30}));
}

TEST_F(TrailRibbonDrawTest, RibbonsKeepTheCameraAndShareOneEffectConstantBlock) {
    ASSERT_TRUE(SetupTrailRibbons(3));
    TrailRibbonList* list = GetTrailRibbonList();
    list->m_cameraPos = TVector3(0, 0, 10);
    list->m_program = TestProgram();
    using varo::operator""_h;
    m_context->SetTechnique("main"_h, 1);
    const float points[6] = {0, 0, 0, 4, 0, 0};
    LINE_EFFECT_TRAIL_STATE s = TwoPointTrail(points, 0);
    s.widthBase = 1.0f;
    s.priority = 30;
    ASSERT_TRUE(list->Add(s));
    // Both matrices differ from the identity, so a draw that resets the projection or leaves the
    // world alone shows up in the comparisons below.
    TMatrix44 projection = GetIdentityMatrix44();
    projection.m[0][0] = 3.0f;
    projection.m[2][3] = -1.0f;
    TMatrix44 world = GetIdentityMatrix44();
    world.m[0][3] = 5.0f;
    m_context->SetTransform(0, projection);
    m_context->SetTransform(2, world);

    const uint32_t before = Log().Count(plat::gfx::CommandOp::kDrawIndexed);
    DrawTrailRibbons(*m_context, *list, 30);
    ASSERT_EQ(Log().Count(plat::gfx::CommandOp::kDrawIndexed), before + 1);
    // The ribbon is in world space: the world becomes the identity, the projection stays.
    EXPECT_EQ(std::memcmp(&m_context->GetTransform(0), &projection, sizeof(projection)), 0);
    EXPECT_EQ(std::memcmp(&m_context->GetTransform(2), &GetIdentityMatrix44(), sizeof(TMatrix44)), 0);
    // One block of the effect light values, bound to the vertex, geometry and pixel stages.
    const auto* vertex = m_context->GetUniformBlockSlot(CDrawContext::kStageVertex, kEffectConstantSlot);
    // The slot is dereferenced in the next lines, so a missing one has to end the test here.
    ASSERT_NE(vertex, nullptr);
    EXPECT_NE(vertex->m_pBuffer, nullptr);
    EXPECT_EQ(vertex->m_byteSize, sizeof(EFFECT_LIGHT_CONSTANTS));
    // Comparing buffer pointers proves that the stages share one buffer; equal contents in
    // separate buffers would not pass.
    for (uint32_t stage : {CDrawContext::kStageGeometry, CDrawContext::kStagePixel})
        EXPECT_EQ(m_context->GetUniformBlockSlot(stage, kEffectConstantSlot)->m_pBuffer, vertex->m_pBuffer);
}

TEST(LineEffectQueue, RunsPendingUpdatesTheCallbackAllows) {
    // A lambda without captures is needed to convert to a plain function pointer, and it can still
    // reach a static. Statics outlive the test, so the count is set back before each run.
    static int updates = 0;
    updates = 0;
    LINE_EFFECT_DRAW_OPS ops;
    ops.updateResource = [](CDrawContext&, CResLineEff*, LINE_EFFECT_GPU_UPDATE*) { ++updates; };
    SetLineEffectDrawOps(&ops);
    TestAllocator alloc;
    AllocatorTableScope areas(&alloc, {3});
    LineEffectQueue queue(3);
    CResLineEff* resource = reinterpret_cast<CResLineEff*>(&queue);  // only tested for null
    LINE_EFFECT_GPU_UPDATE pending{1}, idle{0}, noResource{1}, refused{1};
    ASSERT_TRUE(queue.Add(&pending, resource));
    ASSERT_TRUE(queue.Add(&idle, resource));
    ASSERT_TRUE(queue.Add(&noResource, nullptr));
    // The callback is set after three entries are queued. The first still runs and only the later
    // one is refused, so an entry keeps the default that was in force when it was added.
    queue.SetDefaultCallback([](CDrawContext&, LINE_EFFECT_GPU_UPDATE*, CResLineEff*) { return false; });
    ASSERT_TRUE(queue.Add(&refused, resource));
    EXPECT_FALSE(queue.Add(nullptr, resource));
    CDrawContext context;
    uint32_t counter = 0;
    LineEffectQueueCb(&context, &queue, &counter);
    // Of the four entries one is updated: the others are idle, lack a resource or are refused by
    // their callback. The flag is cleared only for the update that ran, so the skipped ones stay
    // pending.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(counter, 1u);
    EXPECT_EQ(pending.pending, 0);
    EXPECT_EQ(noResource.pending, 1);
    EXPECT_EQ(refused.pending, 1);
    // The table is a local registered by address, so it must be unregistered before the test
    // returns.
    SetLineEffectDrawOps(nullptr);
}

TEST(MovieLayerFit, ModesScaleThePicture) {
    struct Case {
        uint32_t mode;
        float w, h, tw, th, x, y;
    };
    // x and y are the picture's size as a share of the target. For 1920 x 1080 on 1024 x 768, mode
    // 1 takes the smaller ratio, 1024 / 1920 = 0.533, so the height is 576 / 768 = 0.75. Mode 4
    // takes the larger, 768 / 1080 = 0.711, so the width is 1365.3 / 1024 = 1.333. Mode 2 fills
    // the width, mode 3 the height, mode 5 keeps the pixel size (960 / 1920 = 0.5), and an
    // unlisted mode such as 9 fills the target.
    const Case cases[] = {
        {1, 1920, 1080, 1024, 768, 1.0f, 0.75f},  // 16:9 on 4:3: letter-boxed
        {4, 1920, 1080, 1024, 768, 1.3333334f, 1.0f},  // cropped
        {1, 1024, 768, 1920, 1080, 0.75f, 1.0f},
        {4, 1024, 768, 1920, 1080, 1.0f, 1.3333334f},
        {2, 1920, 1080, 1024, 768, 1.0f, 0.75f},
        {3, 1920, 1080, 1024, 768, 1.3333334f, 1.0f},
        {5, 960, 540, 1920, 1080, 0.5f, 0.5f},
        {1, 1920, 1080, 1920, 1080, 1.0f, 1.0f},
        {9, 960, 540, 1920, 1080, 1.0f, 1.0f},
        {1, 960, 0, 1920, 1080, 1.0f, 1.0f},  // no picture size: full target
    };
    for (const Case& c : cases) {
        // No expected value is 0, so a call that leaves an output unwritten fails.
        float x = 0, y = 0;
        ComputeMovieFitScale(c.mode, c.w, c.h, c.tw, c.th, &x, &y);
        EXPECT_FLOAT_EQ(x, c.x) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(y, c.y) << "mode " << c.mode;
    }
}

class MovieLayerDrawTest : public PipelineDrawTest {};

TEST_F(MovieLayerDrawTest, TheHandedOverHoldersBecomeThePlanesAndTheCallbackDraws) {
    MovieLayer layer;
    ASSERT_TRUE(SetupMovieLayer(&layer, 1));
    EXPECT_EQ(GetMoviePassFrame(), &layer);
    layer.programFill = layer.programYcbcr = TestProgram();
    VIDEO_TEXTURE_HOLDER holders[kVideoPlaneCount];
    for (uint32_t i = 0; i < 3; ++i) {
        plat::gfx::TextureDesc desc;
        // The first plane has full size and the other two half of it in each direction, 32 x 18
        // against 16 x 9. The holders after these three stay empty.
        desc.width = i == 0 ? 32 : 16;
        desc.height = i == 0 ? 18 : 9;
        desc.format = plat::gfx::Format::kR8Unorm;
        desc.usage = plat::gfx::Usage::kDynamic;
        desc.bindFlags = plat::gfx::bind::kShaderResource;
        desc.cpuAccess = plat::gfx::cpu_access::kWrite;
        ASSERT_TRUE(plat::gfx::Succeeded(GetRenderDevice()->CreateTexture(desc, nullptr, &holders[i].texture)));
        ASSERT_TRUE(plat::gfx::Succeeded(
            GetRenderDevice()->CreateShaderResourceView(holders[i].texture, nullptr, &holders[i].view)));
    }
    BindMovieHolders(&layer);
    EXPECT_FALSE(layer.IsShowing());  // nothing handed over this frame
    // The layer is given a pointer to the test's own array. The array therefore has to stay alive
    // while the layer is bound, and the test releases the holders itself at the end.
    layer.holders = holders;
    layer.displayValue = 1;
    layer.enabled = true;
    BindMovieHolders(&layer);
    ASSERT_TRUE(layer.IsShowing());
    EXPECT_EQ(layer.planes[0]->width, 32u);
    EXPECT_EQ(layer.planes[3], nullptr);  // no alpha plane
    // Neither value was set by the test: with displayValue 1, binding the holders chose fit mode 1
    // and switched the fill on.
    EXPECT_EQ(layer.fitMode, 1u);
    EXPECT_EQ(layer.fill, 1);

    const uint32_t before = Log().Count(plat::gfx::CommandOp::kDraw);
    MovieLayerCb(m_context.get(), &layer);
    EXPECT_EQ(Log().Count(plat::gfx::CommandOp::kDraw), before + 2);  // black fill, then the picture
    // Without the fill only the picture is drawn, so the count rises by one instead of two.
    layer.fitMode = 0;
    layer.fill = 0;
    MovieLayerCb(m_context.get(), &layer);
    EXPECT_EQ(Log().Count(plat::gfx::CommandOp::kDraw), before + 3);
    ReleaseMovieLayer(&layer);
    EXPECT_EQ(GetMoviePassFrame(), nullptr);
    for (VIDEO_TEXTURE_HOLDER& holder : holders) holder.Release();
}

}  // namespace
}  // namespace varo::test

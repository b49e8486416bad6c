// Predication objects, occluder passes and their draw callbacks. The passes are written on the
// main thread; the callbacks run on the draw-context workers over lists no longer written.
#include "engine/render/occlusion.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/device/render_device.h"
#include "engine/render/shader_library.h"
#include "platform/gfx/gfx.h"

namespace varo {
namespace occlusion_detail {

// Corners in triangle-strip order: 0-1-2 and 1-2-3 share the edge 1-2, so four vertices cover the
// square without an index buffer.
constexpr float kQuadVertices[4][4] = {{-1, -1, 0, 1}, {-1, 1, 0, 1}, {1, -1, 0, 1}, {1, 1, 0, 1}};
// The bits of a vertex number pick its corner: bit 0 gives x, bit 1 y and bit 2 z, where a clear
// bit means -1. Vertex 5 (binary 101) is therefore (1, -1, 1). The index table relies on this
// order.
constexpr float kCubeVertices[8][4] = {{-1, -1, -1, 1}, {1, -1, -1, 1}, {-1, 1, -1, 1}, {1, 1, -1, 1},
                                       {-1, -1, 1, 1},  {1, -1, 1, 1},  {-1, 1, 1, 1},  {1, 1, 1, 1}};
constexpr uint16_t kCubeIndices[36] = {0, 2, 1, 1, 2, 3,  // z = -1
                                       4, 5, 6, 5, 7, 6,  // z = +1
                                       0, 1, 4, 1, 5, 4,  // y = -1
                                       2, 6, 3, 3, 6, 7,  // y = +1
                                       0, 4, 2, 2, 4, 6,  // x = -1
                                       1, 3, 5, 3, 7, 5};  // x = +1
// Indexed by pass number, so the order must match the passes array that InitOccluderPasses fills.
constexpr uint32_t kPassNames[kOccluderPassCount] = {"OccludeBoards"_h, "gmdOccludeObjects"_h,
                                                     "InstanceCullingInit"_h, "InstanceCulling"_h};

OcclusionQueryPool g_predicationList;
OCCLUDER_PASSES g_occluderPasses;

// The immediate context it falls back on can be null too, which is why GetOcclusionCount tests the
// result again.
plat::gfx::Context* ContextOr(plat::gfx::Context* context) {
    return context != nullptr ? context : GetRenderImmediateContext();
}

// Draw callback of the record built in DrawOccluderCube. It binds the index buffer and issues the
// draw, while the vertex stream and render state must already be set by BeginOccluderDraw.
void OccluderIndexedDraw(CDrawContext& context, const DRAW_RECORD& record) {
    plat::gfx::Context* device = context.GetDeferredContext();
    if (device == nullptr) return;
    device->SetIndexBuffer(record.indexBuffer, record.indexFormat, record.byteOffset);
    device->SetTopology(record.topology);
    device->DrawIndexed(record.count, 0, 0);
}

// Steps 1-3 of an item draw: render state for the item's kind, technique, geometry, set-up.
bool BeginOccluderDraw(CDrawContext* context, OCCLUDER_PASSES* passes, OCCLUDER_ITEM* item, bool cube) {
    // Leaves before any state is touched. Callers return on false without opening a query, so a
    // refused item has no effect on the context.
    if (context == nullptr || passes == nullptr || item == nullptr || passes->ready == 0) return false;
    context->SetRenderState(render_state::kDepthEnable, 1);
    // Boards lay depth down; tested boxes only count samples.
    context->SetRenderState(render_state::kDepthWrite, item->itemKind == 0 ? 1 : 0);
    // Neither kind of item writes colour: a board leaves its mark in depth alone, a cube in the
    // sample count of its query.
    context->SetRenderState(render_state::kColorWriteMask, 0);
    context->SetRenderState(render_state::kCullMode, 1);
    // Program 0 means that initialisation found no effect for the technique; the context then
    // keeps the shader it has.
    if (passes->program != 0) context->SetShader(passes->program);
    context->SetTechnique(passes->techniqueHash, 0);
    // Both shapes read positions from stream 0 alone, so buffers that earlier draws left on the
    // other streams are unbound.
    for (uint32_t stream = 1; stream < CDrawContext::kVertexStreamCount; ++stream)
        context->SetVertexBufferObject(nullptr, stream, 0);
    context->SetVertexBuffer(cube ? &passes->cube : &passes->quad, 0);
    // The item's hook runs last, so what it sets wins over the state above. The item's matrix is
    // not applied in this function; a hook such as ScaleOccluderToScreen, which has the matching
    // signature, does that.
    if (item->setup != nullptr) item->setup(context, passes, item);
    return true;
}

// Both draw callbacks take this answer once, before drawing, and use it for begin and end alike,
// so the two calls stay paired.
bool ItemQueries(const OCCLUDER_ITEM* item) {
    return item->itemKind == 1 && item->query != nullptr && item->query->object != nullptr;
}

}  // namespace occlusion_detail

// ---- predication objects ---------------------------------------------------------------------

OcclusionQueryPool& GetPredicationList() {
    return occlusion_detail::g_predicationList;
}

bool CreateDrawingPredicationList(uint32_t capacity) {
    plat::gfx::Device* device = GetRenderDevice();
    return device != nullptr && occlusion_detail::g_predicationList.Init(capacity, *device);
}

void ReleaseDrawingPredicationList() {
    occlusion_detail::g_predicationList.Term();
}

// Any result other than kOk yields 0, so a query whose result is not available reads the same as
// one that counted no samples. IsPredicateVisible then answers false for both.
uint64_t GetOcclusionCount(const OcclusionQueryEntry* object, plat::gfx::Context* context) {
    context = occlusion_detail::ContextOr(context);
    uint64_t samples = 0;
    if (object == nullptr || object->object == nullptr || context == nullptr ||
        context->GetData(object->object, &samples, sizeof(samples), 0) != plat::gfx::Result::kOk) {
        return 0;
    }
    return samples;
}

bool IsPredicateVisible(const OcclusionQueryEntry* object, plat::gfx::Context* context) {
    return GetOcclusionCount(object, context) != 0;
}

// ---- occluder passes -------------------------------------------------------------------------

OCCLUDER_PASSES& GetOccluderPasses() {
    return occlusion_detail::g_occluderPasses;
}

bool InitOccluderPasses(OCCLUDER_PASSES* passes, uint32_t techniqueHash) {
    if (passes == nullptr) return false;
    // Makes a repeated call possible and sets ready to 0. If a later step fails, ready stays 0 and
    // BeginOccluderDraw refuses every item.
    TermOccluderPasses(passes);
    IAllocator* owner = GetAllocator(kAreaOneFrame);
    bool ok = owner != nullptr;
    for (uint32_t i = 0; i < kOccluderPassCount; ++i) {
        OCCLUDER_PASS& pass = passes->passes[i];
        // Both lists of a pass draw on the one-frame area, and QueueOccluder takes its items from
        // the same owner. Nodes and items therefore share one lifetime and are not freed singly.
        for (CDrawIF& list : pass.lists) list.SetOwner(owner);
        pass.current = 0;
        pass.nameHash = occlusion_detail::kPassNames[i];
        // Pass 0 holds boards, which write depth; the other passes hold items that may run a
        // query.
        pass.itemKind = i == 0 ? 0 : 1;
        pass.passType = kOccluderPassType;
    }
    passes->techniqueHash = techniqueHash;
    passes->program = 0;
    // The technique's effect, drawn with a float4 position at offset 0.
    const uint16_t effect = FindShaderEffect(techniqueHash);
    // A missing effect is no failure: the program stays 0 and initialisation goes on.
    if (effect != 0) {
        const VERTEX_DECL_ELEMENT layout[1] = {{1, 0, 0, 2}};
        passes->program = GetShaderProgramIndex(effect, layout, 1);
    }
    // The chained ok skips the remaining buffers after the first failure, and also skips all three
    // when there was no allocator. The block below then gives back whatever was created.
    ok = ok && passes->quad.Create(kAreaDevice, occlusion_detail::kQuadVertices, 16, 4);
    ok = ok && passes->cube.Create(kAreaDevice, occlusion_detail::kCubeVertices, 16, 8);
    ok = ok && passes->cubeIndices.Create(kAreaDevice, occlusion_detail::kCubeIndices, 36,
                                          plat::gfx::Format::kR16Uint);
    if (!ok) {
        passes->quad.Release();
        passes->cube.Release();
        passes->cubeIndices.Release();
        return false;
    }
    passes->ready = 1;
    return true;
}

void TermOccluderPasses(OCCLUDER_PASSES* passes) {
    if (passes == nullptr) return;
    for (OCCLUDER_PASS& pass : passes->passes) {
        for (CDrawIF& list : pass.lists) list.Reset();
    }
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    for (OCCLUDER_PASS& pass : passes->passes) {
        for (CDrawIF& list : pass.lists) {
            // The device unit may still point at one of these lists, because FlipOccluderPass
            // installs them there. The pointer is cleared so that the unit does not go on using a
            // list of ended passes.
            if (unit != nullptr && unit->GetDrawIF() == &list) unit->SetDrawIF(nullptr);
        }
    }
    passes->quad.Release();
    passes->cube.Release();
    passes->cubeIndices.Release();
    passes->ready = 0;
}

// True means that a node reached the pass's current list. The item and its node are read later,
// when the list is replayed, so everything the item points to must live until then.
bool QueueOccluder(OCCLUDER_PASSES* passes, const OCCLUDER_DESC& desc, uint8_t passType) {
    if (passes == nullptr || desc.passIndex >= kOccluderPassCount || desc.shape == OccluderShape::kNone ||
        desc.matrix == nullptr)
        return false;
    OCCLUDER_PASS& pass = passes->passes[desc.passIndex];
    CDrawIF& list = pass.lists[pass.current & 1];
    IAllocator* owner = list.GetOwner();
    if (owner == nullptr) return false;
    ALLOC_REQUEST request{sizeof(OCCLUDER_ITEM), 16, 0};
    auto* item = static_cast<OCCLUDER_ITEM*>(owner->Allocate(request));
    if (item == nullptr) return false;  // no item: nothing may reach the list
    // The matrix is copied, so the caller may reuse its own at once; the query entry is kept by
    // pointer and must outlive the replay.
    item->world = *desc.matrix;
    item->query = desc.query;
    item->setup = desc.setup;
    const TMatrix44& m = item->world;
    const auto column = [&m](int c) {
        return std::sqrt(m.m[0][c] * m.m[0][c] + m.m[1][c] * m.m[1][c] + m.m[2][c] * m.m[2][c]);
    };
    item->minScale = MinAxisLength(column(0), column(1), column(2));
    item->itemKind = pass.itemKind;
    item->passType = passType;
    // Whether the node was added is read from the count: an unchanged count means that the append
    // failed, and the caller gets false.
    const uint32_t before = list.GetNodeCount();
    // Every shape other than a board, with kNone already refused above, is drawn as a cube.
    if (desc.shape == OccluderShape::kBoard) {
        list.AddNode<&DrawOccluderBoard>(passes, item);
    } else {
        list.AddNode<&DrawOccluderCube>(passes, item);
    }
    return list.GetNodeCount() != before;
}

// Swaps the two lists of a pass: the one filled so far becomes the one ReplayOccluderPass picks,
// and the other is emptied for new items. With current at 0, a flip makes list 1 the write list
// and leaves list 0 for replay.
void FlipOccluderPass(OCCLUDER_PASSES* passes, uint8_t passIndex) {
    if (passes == nullptr || passIndex >= kOccluderPassCount) return;
    OCCLUDER_PASS& pass = passes->passes[passIndex];
    pass.current ^= 1u;
    CDrawIF& list = pass.lists[pass.current];
    list.Reset();  // its nodes came from a frame area that has flipped since
    // Later additions through the unit's draw interface now land in the new write list.
    if (CDeviceUnit* unit = GetCurrentDeviceUnit()) unit->SetDrawIF(&list);
}

namespace occlusion_detail {
// Runs when the device unit's node is executed, and calls the callbacks of the stored nodes on
// that same context.
void ReplayOccluderList(CDrawContext* context, CDrawIF* list, uint64_t) {
    if (list != nullptr) list->Invoke(context);
}
}  // namespace occlusion_detail

void ReplayOccluderPass(OCCLUDER_PASSES* passes, uint8_t passIndex) {
    if (passes == nullptr || passIndex >= kOccluderPassCount) return;
    OCCLUDER_PASS& pass = passes->passes[passIndex];
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    if (unit == nullptr) return;
    // Picks the list not being written: with current at 1 this is list 0. Just a pointer is
    // queued, and the next flip resets this very list, so the node must have run before then.
    unit->AddNode<&occlusion_detail::ReplayOccluderList>(&pass.lists[(pass.current ^ 1u) & 1u]);
}

void DrawOccluderBoard(CDrawContext* context, OCCLUDER_PASSES* passes, OCCLUDER_ITEM* item) {
    if (!occlusion_detail::BeginOccluderDraw(context, passes, item, false)) return;
    const bool query = occlusion_detail::ItemQueries(item);
    // The query opens after state and hook are done, so it encloses nothing but the item's own
    // draw.
    if (query) context->BeginQuery(item->query->object);
    context->DrawPrimitives(plat::gfx::Topology::kTriangleStrip, 4);
    if (query) context->EndQuery(item->query->object);
}

void DrawOccluderCube(CDrawContext* context, OCCLUDER_PASSES* passes, OCCLUDER_ITEM* item) {
    if (!occlusion_detail::BeginOccluderDraw(context, passes, item, true)) return;
    const bool query = occlusion_detail::ItemQueries(item);
    if (query) context->BeginQuery(item->query->object);
    DRAW_RECORD record;
    record.callback = &occlusion_detail::OccluderIndexedDraw;
    record.indexBuffer = passes->cubeIndices.GetDeviceBuffer();
    record.indexFormat = plat::gfx::Format::kR16Uint;
    record.topology = plat::gfx::Topology::kTriangleList;
    // Six faces of two triangles with three indices each: 6 * 2 * 3 = 36, the length of the index
    // table.
    record.count = 36;
    context->DrawPasses(record);
    if (query) context->EndQuery(item->query->object);
}

// Enlarges an item that would look smaller than the passes' minimum screen size, then sets its
// world transform. Without passes the minimum is 0 and the factor stays 1.
void ScaleOccluderToScreen(CDrawContext* context, OCCLUDER_PASSES* passes, OCCLUDER_ITEM* item) {
    if (context == nullptr || item == nullptr) return;
    const float minSize = passes != nullptr ? passes->minScreenSize : 0.0f;
    const float factor = GetScreenScale(context, minSize, item->minScale, item->world);
    TMatrix44 world = item->world;
    // Scaling rows 0 to 2 and leaving row 3, the position, makes the item grow about its own
    // origin. The work is done on a copy, so running the item again does not scale it twice.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) world.m[r][c] *= factor;
    }
    context->SetTransform(0, world);
}

// ---- screen size -------------------------------------------------------------------------------

float MinAxisLength(float a, float b, float c) {
    float best = 0.0f;
    for (float v : {a, b, c}) {
        const float x = std::fabs(v);
        if (x > 0.00001f && (best == 0.0f || x < best)) best = x;
    }
    return best;
}

// Compares the wanted share of the viewport height with the share the item has at its depth. With
// minSize 20, height 1000, itemSize 1, depth 200 and a vertical projection term of 2, e is 100,
// wanted is 0.02 and has is 0.01, so the factor is 2.
float GetScreenScaleFor(float minSize, float itemSize, const float viewRow[4], const TMatrix44& matrix,
                        const TMatrix44& projection, float viewportHeight) {
    // Written as a negated comparison so that a NaN height is refused along with zero and negative
    // ones.
    if (viewRow == nullptr || itemSize <= 0.00001f || !(viewportHeight > 0.0f)) return 1.0f;
    const float* p = matrix.m[3];  // the item's position (row-vector convention)
    const float depth = std::fabs(viewRow[0] * p[0] + viewRow[1] * p[1] + viewRow[2] * p[2] + viewRow[3]);
    const float vertical = projection.m[1][1];
    if (vertical == 0.0f) return 1.0f;
    const float e = depth / vertical;
    // Catches an item at depth 0, which would divide by zero below, and a negative projection
    // term.
    if (!(e > 0.0f)) return 1.0f;
    const float wanted = minSize / viewportHeight;
    const float has = itemSize / e;
    // The factor is never below 1: items that are already large enough keep their size.
    return wanted > has ? wanted / has : 1.0f;
}

// Collects the camera data from the context, with transform 1 as view and 2 as projection, and
// leaves the arithmetic to GetScreenScaleFor. Both must be set before the item's hook runs, or the
// factor does not fit the camera.
float GetScreenScale(CDrawContext* context, float minSize, float itemSize, const TMatrix44& matrix) {
    if (context == nullptr || itemSize <= 0.00001f) return 1.0f;
    const TMatrix44& projection = context->GetTransform(2);
    if (projection.m[1][1] == 0.0f) return 1.0f;  // no camera set
    const TMatrix44& view = context->GetTransform(1);
    // View-space depth of a row vector is its product with the view's third column.
    const float row[4] = {view.m[0][2], view.m[1][2], view.m[2][2], view.m[3][2]};
    return GetScreenScaleFor(minSize, itemSize, row, matrix, projection,
                             static_cast<float>(context->GetViewport().height));
}

}  // namespace varo

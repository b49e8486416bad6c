// Trail ribbons: the record list, the ribbon geometry (rows, camera-facing sides, colours from the
// effect's curves, texture coordinates along the length) and the hook that draws them.

#include "engine/pipeline/trail_ribbon.h"

#include <cmath>
#include <cstring>

#include "engine/camera/camera.h"
#include "engine/effect/effect_draw_hook.h"
#include "engine/effect/line_eff_root.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/shader_library.h"

namespace varo {

using varo::operator""_h;

namespace trail_ribbon_detail {

// Builds camera-facing ribbon meshes from trails that line effects submit, and draws them one
// priority at a time. SetupTrailRibbons registers SubmitTrail as the trail renderer, so submitted
// trails land in this list through Add, which copies them. Each frame ResetTrailRibbons empties
// the list and stores the eye position; later TrailRibbonHook calls DrawTrailRibbons, which turns
// each matching record into rows, then into vertices and indices. The list, its camera position
// and the ready flag are shared by all these steps, so setup must come before submission and the
// reset before the frame's trails are added.
TrailRibbonList g_list;
// Gates both SubmitTrail and GetTrailRibbonList. The list object exists from program start, but it
// is not handed out until setup has filled it in.
bool g_ready = false;
// Ribbons are built in world space: the world transform (kind 2) is the identity, the camera's
// view and projection stay as the stage set them.
constexpr uint32_t kTrailWorldTransform = 2;

// Position (semantic 1) R32G32B32, colour (8) R32G32B32A32 at 12, texture coordinate (10) R32G32
// at 28.
constexpr VERTEX_DECL_ELEMENT kTrailLayout[3] = {{1, 0x00, 0, 6}, {8, 0x0C, 0, 2}, {10, 0x1C, 0, 16}};

// Rows are tightly packed, three floats each, so row 2 starts at float 6.
TVector3 RowAt(const float* rows, uint32_t j) {
    return TVector3(rows[3 * j], rows[3 * j + 1], rows[3 * j + 2]);
}

// The line effects' renderer while the list is set up.
bool SubmitTrail(const LINE_EFFECT_TRAIL_STATE& trail) {
    // The flag is tested first, so a trail submitted before setup or after termination is refused
    // without allocating.
    return g_ready && g_list.Add(trail);
}

}  // namespace trail_ribbon_detail

namespace trd = trail_ribbon_detail;

// One allocation holds the record and its points, so the two share a lifetime. Only the points are
// copied in depth: other pointers in the state, such as effectData, still refer to the effect's
// own objects, which must stay valid until the record is drawn.
bool TrailRibbonList::Add(const LINE_EFFECT_TRAIL_STATE& state) {
    if (state.points == nullptr || state.pointCount == 0) return false;
    // Widened to 64 bits before multiplying so that a large point count cannot wrap; 5 points need
    // 60 bytes.
    const uint64_t pointBytes = uint64_t{state.pointCount} * 3 * sizeof(float);
    void* memory = AllocateFromAllocator(sizeof(TRAIL_RECORD) + pointBytes, m_allocatorId, {16, 0});
    if (memory == nullptr) return false;
    TRAIL_RECORD* record = static_cast<TRAIL_RECORD*>(memory);
    record->state = state;
    float* points = reinterpret_cast<float*>(record + 1);
    std::memcpy(points, state.points, pointBytes);
    // The state assignment above copied the caller's pointer. It has to be redirected to the copy
    // placed right behind the record, or the draw would read the effect's live buffer.
    record->state.points = points;
    record->next = nullptr;
    record->previous = m_last;
    // Appending at the tail keeps submission order, which is also the draw order among records of
    // equal priority.
    if (m_last != nullptr) {
        m_last->next = record;
    } else {
        m_first = record;
    }
    m_last = record;
    ++m_count;
    return true;
}

// Only unlinks the records; their blocks are not freed one by one but belong to the memory area.
// The shader program, camera position and disabled flag are kept.
void TrailRibbonList::Clear() {
    m_first = m_last = nullptr;
    m_count = 0;
}

TrailRibbonList* GetTrailRibbonList() {
    return trd::g_ready ? &trd::g_list : nullptr;
}

bool SetupTrailRibbons(uint8_t allocatorId) {
    // Assigning a fresh list drops any records and settings left from an earlier setup and selects
    // the area that Add allocates from.
    trd::g_list = TrailRibbonList(allocatorId);
    if (CShaderLibrary* library = GetShaderLibrary(); library != nullptr) {
        const uint32_t hash = "Effect_T1"_h;
        trd::g_list.m_effectIndex = library->FindEffect(&hash);
        const SHADER_EFFECT* effect = library->GetEffect(trd::g_list.m_effectIndex);
        // When the library or the effect is not available, m_program keeps its initial 0 and setup
        // still succeeds.
        if (effect != nullptr) trd::g_list.m_program = library->GetProgramIndex(effect, trd::kTrailLayout, 3);
    }
    // Set only after the list is complete and before the renderer is registered, so the first
    // trail submitted through it is accepted.
    trd::g_ready = true;
    SetLineTrailRenderer(&trd::SubmitTrail);
    return true;
}

void TermTrailRibbons() {
    trd::g_list.Clear();
    trd::g_ready = false;
    // The renderer is unregistered only if it is still this one, so a replacement installed by
    // other code survives.
    if (GetLineTrailRenderer() == &trd::SubmitTrail) SetLineTrailRenderer(nullptr);
}

void ResetTrailRibbons() {
    if (!trd::g_ready) return;
    trd::g_list.Clear();
    // Without a current camera the previous eye position stays in use.
    if (const CCamera* camera = GetCurrentCamera(); camera != nullptr)
        trd::g_list.m_cameraPos = camera->GetEye();
}

// Counts the first point once and then s + 1 rows for each segment: 4 points with 2 subdivisions
// give 3 * 3 + 1 = 10 rows. Buffers are sized from this result, so it must agree with what
// BuildTrailRows writes.
uint32_t TrailRowCount(uint32_t pointCount, uint32_t subdivisions) {
    if (pointCount < 2) return 0;
    if (pointCount == 2 && subdivisions > 0) return subdivisions + 1;
    return (pointCount - 1) * (subdivisions + 1) + 1;
}

// The caller provides room for TrailRowCount rows of three floats. There are three cases: a plain
// copy without subdivisions, linear steps between two points, and a subdivision routine for longer
// trails.
bool BuildTrailRows(const LINE_EFFECT_TRAIL_STATE& state, float* outRows) {
    const uint32_t n = state.pointCount;
    const uint32_t s = state.subdivisions;
    if (n < 2 || state.points == nullptr || outRows == nullptr) return false;
    const uint32_t rows = TrailRowCount(n, s);
    if (s == 0) {
        std::memcpy(outRows, state.points, sizeof(float) * 3 * n);
    } else if (n == 2) {
        const float* a = state.points;
        const float* b = state.points + 3;
        for (uint32_t k = 0; k < rows; ++k) {
            // Divides by the row count rather than by rows - 1: with 3 subdivisions the 4 rows lie
            // at 0, 0.25, 0.5 and 0.75.
            const float f = static_cast<float>(k) / static_cast<float>(rows);
            for (uint32_t c = 0; c < 3; ++c) outRows[3 * k + c] = a[c] + (b[c] - a[c]) * f;
        }
    } else {
        // An installed subdivide operation takes precedence, with SubdivideLinePoints as the
        // fallback. Either one must fill exactly the row count computed above.
        const LINE_EFFECT_DRAW_OPS& ops = GetLineEffectDrawOps();
        (ops.subdivide != nullptr ? ops.subdivide : &SubdivideLinePoints)(state.points, n, s, outRows);
    }
    return true;
}

bool BuildTrailRibbon(const LINE_EFFECT_TRAIL_STATE& state, const float* rows, uint32_t rowCount,
                      const TVector3& cameraPos, TRAIL_VERTEX* outVertices, uint32_t* outIndices) {
    const float length = state.totalLength;
    // Written as a negated comparison so that a NaN length is refused too; the length divides the
    // distance below.
    if (!(length > 0.0f) || rows == nullptr || rowCount < 2) return false;
    const LINE_EFFECT_DRAW_OPS& ops = GetLineEffectDrawOps();
    // Every row has its two edges plus sideCount vertices between them: a sideCount of 1 gives 3
    // vertices and 2 steps.
    const uint32_t across = uint32_t{state.sideCount} + 2;
    const float steps = static_cast<float>(state.sideCount + 1);
    float distance = 0.0f;
    for (uint32_t j = 0; j < rowCount; ++j) {
        const TVector3 row = trd::RowAt(rows, j);
        // Distance is summed over the rows, not the original points, so t follows the ribbon's
        // actual arc length even when rows are unevenly spaced.
        if (j > 0) distance += LengthVec3(SubVec3(row, trd::RowAt(rows, j - 1)));
        const float t = distance / length;
        // Inner rows take their direction from both neighbours, which smooths bends; the first and
        // last rows substitute themselves for the missing neighbour.
        const TVector3 next = trd::RowAt(rows, j + 1 < rowCount ? j + 1 : j);
        const TVector3 previous = trd::RowAt(rows, j > 0 ? j - 1 : j);
        const TVector3 tangent = SubVec3(next, previous);
        // The cross product is perpendicular to the trail and to the line towards the eye, which
        // turns the ribbon's flat side to the camera.
        TVector3 side = CrossVec3(tangent, SubVec3(cameraPos, row));
        const float sideLength = LengthVec3(side);
        // The length is zero when the trail points straight at the eye or neighbouring rows
        // coincide. The row then collapses to its centre line instead of dividing by zero.
        side = sideLength > 0.0f ? ScaleVec3(side, 1.0f / sideLength) : TVector3(0.0f, 0.0f, 0.0f);
        // Halved because vertices extend to both sides: with widthBase 1, widthScale 2 and t = 0.5
        // the full width is 2, so each edge lies 1 from the centre.
        side = ScaleVec3(side, (t * state.widthScale + state.widthBase) * 0.5f);

        float rgb[3] = {state.baseColor[0], state.baseColor[1], state.baseColor[2]};
        if (state.hasColorCurve != 0) {
            // White is the neutral start: if the effect has a curve but no evaluator is installed,
            // the vertex colour is left unscaled.
            rgb[0] = rgb[1] = rgb[2] = 1.0f;
            // Curves are read backwards along the trail, so the first row samples position 1 and
            // the far end approaches 0.
            if (ops.colorCurve != nullptr) ops.colorCurve(state.effectData, 1.0f - t, rgb);
        }
        const float curveAlpha =
            ops.alphaCurve != nullptr ? ops.alphaCurve(state.effectData, 1.0f - t) : 1.0f;
        const float color[4] = {state.color[0] / 255.0f * rgb[0], state.color[1] / 255.0f * rgb[1],
                                state.color[2] / 255.0f * rgb[2], state.color[3] / 255.0f * curveAlpha};
        for (uint32_t k = 0; k < across; ++k) {
            const float f = static_cast<float>(k) / steps;
            TRAIL_VERTEX& v = outVertices[j * across + k];
            const float w = 1.0f - 2.0f * f;  // +side at k = 0, -side at k = c + 1
            v.position[0] = row.x + side.x * w;
            v.position[1] = row.y + side.y * w;
            v.position[2] = row.z + side.z * w;
            std::memcpy(v.color, color, sizeof(color));
            v.uv[0] = f * state.uScale + state.uOffset;
            v.uv[1] = t * state.vScale + state.vOffset;
        }
    }
    uint32_t* index = outIndices;
    for (uint32_t j = 0; j + 1 < rowCount; ++j) {
        for (uint32_t k = 0; k + 1 < across; ++k) {
            // a and b are the same column in this row and the next. With 3 vertices per row the
            // first quad has a = 0 and b = 3, giving triangles 0, 1, 3 and 3, 1, 4.
            const uint32_t a = j * across + k;
            const uint32_t b = (j + 1) * across + k;
            *index++ = a;
            *index++ = a + 1;
            *index++ = b;
            *index++ = b;
            *index++ = a + 1;
            *index++ = b + 1;
        }
    }
    return true;
}

void DrawTrailRibbons(CDrawContext& context, const TrailRibbonList& list, uint32_t priority) {
    // Both pushes are matched by pops after the loop, in reverse order. Records are skipped with
    // continue, never with a return, so the pops are always reached.
    context.PushRenderState();
    context.PushSamplerStates();
    context.SetShader(list.m_program);
    BindEffectConstantBlock(context);
    for (uint32_t slot = 0; slot < 3; ++slot) {
        context.SetSamplerState(slot, sampler_state::kAddressU, 1);  // wrap
        context.SetSamplerState(slot, sampler_state::kAddressV, 1);
    }
    const LINE_EFFECT_DRAW_OPS& ops = GetLineEffectDrawOps();
    const float zero[4] = {};
    TRAIL_VERTEX* vertices = nullptr;
    uint32_t* indices = nullptr;
    float* rows = nullptr;
    uint64_t vertexRoom = 0, indexRoom = 0, rowRoom = 0;
    const uint8_t area = context.GetFrameAreaB();
    for (const TRAIL_RECORD* record = list.GetFirst(); record != nullptr; record = record->next) {
        const LINE_EFFECT_TRAIL_STATE& state = record->state;
        if (state.pointCount < 2 || state.priority != priority) continue;
        if (ops.isVisible != nullptr && !ops.isVisible(state.effectData)) continue;
        if (ops.setupDraw != nullptr) ops.setupDraw(context, state.effectData);
        context.SetVertexUniformBlock(7, sizeof(zero), zero);
        context.SetPixelUniformBlock(7, sizeof(zero), zero);
        context.SetGeometryUniformBlock(7, sizeof(zero), zero);
        const uint8_t kind = state.effectData != nullptr ? state.effectData->ribbonKind : 0;
        if (kind != 0) continue;  // kinds above 1 are skipped; kind 1 has no ribbon geometry
        // Rejects what BuildTrailRibbon would refuse anyway, before any frame memory is spent on
        // it.
        if (!(state.totalLength > 0.0f)) continue;

        const uint32_t rowCount = TrailRowCount(state.pointCount, state.subdivisions);
        const uint64_t vertexCount = uint64_t{rowCount} * (state.sideCount + 2u);
        const uint64_t indexCount = uint64_t{rowCount - 1} * (state.sideCount + 1u) * 6u;
        // Frame memory, reused across records while large enough.
        if (rowRoom < rowCount) {
            rows = static_cast<float*>(AllocateFromAllocator(uint64_t{rowCount} * 12, area, {16, 0}));
            // A failed allocation records zero room, so this record is skipped below and the next
            // one tries again.
            rowRoom = rows != nullptr ? rowCount : 0;
        }
        if (vertexRoom < vertexCount) {
            vertices = static_cast<TRAIL_VERTEX*>(
                AllocateFromAllocator(vertexCount * sizeof(TRAIL_VERTEX), area, {16, 0}));
            vertexRoom = vertices != nullptr ? vertexCount : 0;
        }
        if (indexRoom < indexCount) {
            indices = static_cast<uint32_t*>(AllocateFromAllocator(indexCount * 4, area, {16, 0}));
            indexRoom = indices != nullptr ? indexCount : 0;
        }
        if (rows == nullptr || vertices == nullptr || indices == nullptr) continue;
        // The counts are kept in 64 bits until here because the draw calls take 32-bit values; a
        // larger mesh would be truncated by the casts.
        if (vertexCount * sizeof(TRAIL_VERTEX) > 0xFFFFFFFFu || indexCount > 0xFFFFFFFFu) continue;
        if (!BuildTrailRows(state, rows)) continue;
        if (!BuildTrailRibbon(state, rows, rowCount, list.m_cameraPos, vertices, indices)) continue;
        context.SetTransform(trd::kTrailWorldTransform, GetIdentityMatrix44());
        context.SetVertexData(vertices, static_cast<uint32_t>(vertexCount * sizeof(TRAIL_VERTEX)),
                              sizeof(TRAIL_VERTEX), 0);
        context.DrawIndexedData(indices, static_cast<uint32_t>(indexCount));
    }
    context.PopSamplerStates();
    context.PopRenderState();
}

// Draws the records of one priority, then reports whether higher ones remain. With records of
// priorities 1 and 4, a call for 1 draws the first and returns true; a call for 4 draws the second
// and returns false.
bool TrailRibbonHook(const DRAW_HOOK_ARGS& args) {
    const TrailRibbonList* list = GetTrailRibbonList();
    if (list == nullptr || list->m_disabled != 0 || args.passKind != kDrawPassColor ||
        args.context == nullptr) {
        return false;
    }
    DrawTrailRibbons(*args.context, *list, args.priority);
    // Records are in submission order, not sorted by priority, so the scan may have to walk the
    // whole list.
    for (const TRAIL_RECORD* record = list->GetFirst(); record != nullptr; record = record->next) {
        if (record->state.priority > args.priority) return true;
    }
    return false;
}

}  // namespace varo

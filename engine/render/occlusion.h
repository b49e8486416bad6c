// Occlusion support: predication objects (device predicates and counting queries in the engine's
// predication list), the four double-buffered occluder passes with the shared unit quad and cube
// and their item draw callbacks, and the screen-size helpers. Producers queue items into a pass's
// current list on the main thread; the lists filled before the last flip are replayed by the
// draw-context workers. An item is queued only when its record could be taken, so a draw callback
// always has a valid item.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/foundation/occlusion_query_pool.h"
#include "engine/render/draw/draw_interface.h"
#include "engine/render/render_buffer.h"

namespace varo {

// ---- predication objects --------------------------------------------------------------------
// The engine's predication list (made at start-up with "DRAWING_PREDICATION_NUM" entries).
OcclusionQueryPool& GetPredicationList();
// Creates the list on the render device; false when there is none or the list cannot be made.
bool CreateDrawingPredicationList(uint32_t capacity);
void ReleaseDrawingPredicationList();

// True when the object's data can be read now (8 bytes, no flags) and is not 0. Without a context
// the render device's immediate context answers.
bool IsPredicateVisible(const OcclusionQueryEntry* object, plat::gfx::Context* context = nullptr);
// The sample count, 0 when it cannot be read now.
uint64_t GetOcclusionCount(const OcclusionQueryEntry* object, plat::gfx::Context* context = nullptr);

// ---- occluder passes ------------------------------------------------------------------------
inline constexpr uint32_t kOccluderPassCount = 4;
inline constexpr uint8_t kOccluderPassType = 19;

struct OCCLUDER_PASS {
    CDrawIF lists[2];
    uint8_t current = 0;
    uint32_t nameHash = 0;
    uint8_t itemKind = 0;  // 0 boards, 1 the others
    uint8_t passType = kOccluderPassType;
};

struct OCCLUDER_PASSES;
struct OCCLUDER_ITEM;
class CDrawContext;

// Called by the item draw callbacks before drawing (may set transforms or uniforms).
using OccluderSetupFn = void (*)(CDrawContext* context, OCCLUDER_PASSES* passes, OCCLUDER_ITEM* item);

// The item draw callbacks: (context, passes, item).
void DrawOccluderBoard(CDrawContext* context, OCCLUDER_PASSES* passes, OCCLUDER_ITEM* item);
void DrawOccluderCube(CDrawContext* context, OCCLUDER_PASSES* passes, OCCLUDER_ITEM* item);
// The shape an item draws: its node runs that draw with the pass set and the item as records.
enum class OccluderShape : uint8_t { kNone, kBoard, kCube };

// What a producer hands to QueueOccluder. The matrix is four rows (row-vector convention:
// translation in row 3).
struct OCCLUDER_DESC {
    OccluderShape shape = OccluderShape::kNone;
    OccluderSetupFn setup = nullptr;
    const TMatrix44* matrix = nullptr;
    OcclusionQueryEntry* query = nullptr;
    uint8_t passIndex = 0;
};

struct alignas(16) OCCLUDER_ITEM {
    TMatrix44 world;
    OcclusionQueryEntry* query;
    OccluderSetupFn setup;
    float minScale;
    uint8_t itemKind;
    uint8_t passType;
};
static_assert(sizeof(OCCLUDER_ITEM) == 96);

struct OCCLUDER_PASSES {
    OCCLUDER_PASS passes[kOccluderPassCount];
    CVertexBuffer quad;  // 4 x float4, stride 16
    CVertexBuffer cube;  // 8 x float4
    CIndexBuffer cubeIndices;  // 36 x u16
    uint32_t techniqueHash = 0;
    uint16_t program = 0;  // program of the technique's effect for the float4 position layout
    uint8_t ready = 0;
    float minScreenSize = 8.0f;  // pixels: boards and boxes below this are enlarged to it
};

// The engine's pass set.
OCCLUDER_PASSES& GetOccluderPasses();

// Names, kinds and owners of the four passes, the technique, the three buffers; false when a list
// owner (memory area 3) or a buffer could not be had (the passes then stay without geometry).
bool InitOccluderPasses(OCCLUDER_PASSES* passes, uint32_t techniqueHash);
void TermOccluderPasses(OCCLUDER_PASSES* passes);
// Takes an item from the current list's owner, fills it and appends the typed node of its shape's
// draw with {passes, item}. False (nothing appended) for a bad pass, no shape, no matrix or no
// memory.
bool QueueOccluder(OCCLUDER_PASSES* passes, const OCCLUDER_DESC& desc, uint8_t passType);
// Switches the current list (the new one starts empty) and makes it the device unit's draw
// interface.
void FlipOccluderPass(OCCLUDER_PASSES* passes, uint8_t passIndex);
// Adds a device-unit node that replays the list filled before the last flip.
void ReplayOccluderPass(OCCLUDER_PASSES* passes, uint8_t passIndex);

// Set-up callback that scales the item's first three rows by the screen scale and sets the
// result as the world transform.
void ScaleOccluderToScreen(CDrawContext* context, OCCLUDER_PASSES* passes, OCCLUDER_ITEM* item);

// ---- screen size -----------------------------------------------------------------------------
// A factor >= 1 that enlarges an item of size `itemSize` to `minSize` pixels on screen.
float GetScreenScale(CDrawContext* context, float minSize, float itemSize, const TMatrix44& matrix);
// The same from a given view-depth row (x, y, z, w applied to the item's position), projection and
// viewport height.
float GetScreenScaleFor(float minSize, float itemSize, const float viewRow[4], const TMatrix44& matrix,
                        const TMatrix44& projection, float viewportHeight);
// The smallest absolute value above 0.00001 of the three; 0 when none is.
float MinAxisLength(float a, float b, float c);

}  // namespace varo

// The trail-ribbon list: camera-facing ribbons along the point trails of line effects, drawn
// between the models by draw priority through a model draw-list hook (colour passes only). Records
// are copied (points included) from the line effect's state on the main thread into the list's
// memory area, emptied every frame, and read by the worker that draws them.
#pragma once

#include <cstdint>

#include "engine/effect/effect_controller.h"
#include "engine/foundation/math_types.h"
#include "engine/render/model_draw_list_types.h"

namespace varo {

// One trail: the copied state; `points` points into the record's own block.
struct TRAIL_RECORD {
    LINE_EFFECT_TRAIL_STATE state;
    TRAIL_RECORD* next;
    TRAIL_RECORD* previous;
};

// The ribbon vertex: position, colour, texture coordinate (36 bytes).
struct TRAIL_VERTEX {
    float position[3];
    float color[4];
    float uv[2];
};
static_assert(sizeof(TRAIL_VERTEX) == 36);

class TrailRibbonList {
public:
    explicit TrailRibbonList(uint8_t allocatorId = 3) : m_allocatorId(allocatorId) {}

    // Copies the state (and its points) into a new record and appends it; false when the
    // allocator is exhausted or the state has no points.
    bool Add(const LINE_EFFECT_TRAIL_STATE& state);
    void Clear();

    TRAIL_RECORD* GetFirst() const { return m_first; }
    uint32_t GetCount() const { return m_count; }

    uint8_t m_allocatorId;
    uint16_t m_effectIndex = 0;
    uint16_t m_program = 0;
    TVector3 m_cameraPos{0, 0, 0};
    uint8_t m_disabled = 0;

private:
    TRAIL_RECORD* m_first = nullptr;
    TRAIL_RECORD* m_last = nullptr;
    uint32_t m_count = 0;
};

// The global list (null before SetupTrailRibbons).
TrailRibbonList* GetTrailRibbonList();
// Looks up "Effect_T1" for the 36-byte ribbon layout and makes the global list (nodes from memory
// area `allocatorId`); true.
bool SetupTrailRibbons(uint8_t allocatorId = 3);
// Forgets the global list.
void TermTrailRibbons();
// The per-frame reset: the list emptied and the camera position copied from the current camera.
void ResetTrailRibbons();

// The model draw-list hook: draws the records of the hook's priority in colour passes; true while
// some record has a higher priority.
bool TrailRibbonHook(const DRAW_HOOK_ARGS& args);
// Draws the records of priority `priority`.
void DrawTrailRibbons(CDrawContext& context, const TrailRibbonList& list, uint32_t priority);

// Ribbon geometry of one record (kind 0 ribbons): rows, then vertices and indices.
// Row count: (n - 1)(s + 1) + 1, except a two-point trail with s > 0, which has s + 1 rows at
// k / (s + 1) that stop short of the second point.
uint32_t TrailRowCount(uint32_t pointCount, uint32_t subdivisions);
// Writes the row positions (3 floats per row); false when the trail has fewer than 2 points.
bool BuildTrailRows(const LINE_EFFECT_TRAIL_STATE& state, float* outRows);
// Writes rows x (c + 2) vertices and (rows - 1)(c + 1)6 indices from the rows; false when the
// total length is 0 or less.
bool BuildTrailRibbon(const LINE_EFFECT_TRAIL_STATE& state, const float* rows, uint32_t rowCount,
                      const TVector3& cameraPos, TRAIL_VERTEX* outVertices, uint32_t* outIndices);

}  // namespace varo

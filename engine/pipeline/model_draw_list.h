// DrawObjectList: the models registered for drawing this frame, and the draw-range requests that
// draw them on a draw-context worker by priority range, pass kind and depth order, with the draw
// hooks called between priorities so effects interleave with the models. Written on the main
// thread only; a range callback reads the list and its models between its kick and the next
// frame's WaitFrame. Nodes come from the list's memory area and are reclaimed only with it.
#pragma once

#include <cstdint>

#include "engine/render/model_draw_list_types.h"

namespace varo {

class CRenderPipeline;

class DrawObjectList {
public:
    // A new list: technique hashes 0, fallback flags 0, uniform slots (3, 4), (5, 6), (7, 8),
    // both predication bytes 1, nodes from memory area `allocatorId`.
    explicit DrawObjectList(uint8_t allocatorId = 3);

    // Appends a node for `model` (owner null: the default owner) and marks the model registered;
    // false (nothing added) when no node memory is left or the model is null.
    bool Add(DRAW_MODEL* model, void* owner);
    // Copies `request` into frame memory and appends the range callback to the device unit's
    // draw list; nothing happens for a list with neither models nor hooks, or without memory.
    void DrawRange(const DRAW_RANGE_REQUEST& request);
    // Appends a draw hook; false for the ninth and later, or a null function.
    bool AddHook(DrawObjectHookFn hook);
    // Empties the node chain (the memory goes with the area).
    void Clear();

    void SetTechnique(uint8_t passKind, uint32_t techniqueHash, uint8_t fallback);
    void SetInstanceTechniques(uint8_t passKind, uint32_t direct, uint32_t indirect);
    void SetUniformSlots(uint8_t passKind, uint16_t constants, uint16_t bones);
    void SetCallback(DrawObjectListCallback callback, void* user) {
        m_callback = callback;
        m_callbackUser = user;
    }
    void SetPredication(uint8_t all, uint8_t shadow) {
        m_predication[0] = all;
        m_predication[1] = shadow;
    }
    void SetDefaultOwner(void* owner) { m_defaultOwner = owner; }
    // Whether predication may be used in pass kind `passKind` (kind 1 needs both bytes).
    bool IsPredicationAllowed(uint8_t passKind) const {
        return m_predication[0] != 0 && (passKind != kDrawPassShadow || m_predication[1] != 0);
    }

    DRAW_OBJECT_NODE* GetFirst() const { return m_first; }
    DRAW_OBJECT_NODE* GetLast() const { return m_last; }
    uint32_t GetCount() const { return m_count; }
    uint16_t GetHookCount() const { return m_hookCount; }
    DrawObjectHookFn GetHook(uint32_t index) const { return index < m_hookCount ? m_hooks[index] : nullptr; }
    uint8_t GetAllocatorId() const { return m_allocatorId; }
    void SetAllocatorId(uint8_t id) { m_allocatorId = id; }

    uint32_t m_techniques[kDrawPassKindCount] = {};
    uint8_t m_fallbacks[kDrawPassKindCount] = {};
    uint32_t m_instanceTechniques[kDrawPassKindCount][2] = {};
    uint16_t m_uniformSlots[kDrawPassKindCount][2] = {{3, 4}, {5, 6}, {7, 8}};
    uint8_t m_predication[2] = {1, 1};
    DrawObjectListCallback m_callback = nullptr;
    void* m_callbackUser = nullptr;

private:
    uint8_t m_allocatorId;
    void* m_defaultOwner = nullptr;
    DRAW_OBJECT_NODE* m_first = nullptr;
    DRAW_OBJECT_NODE* m_last = nullptr;
    uint32_t m_count = 0;
    DrawObjectHookFn m_hooks[kMaxDrawHooks] = {};
    uint16_t m_hookCount = 0;
    friend struct DrawObjectListPeek;  // read accessors only tests use
};

// The current list (null when none).
DrawObjectList* GetCurrentDrawObjectList();
// Makes `list` current when no list is.
void SetCurrentDrawObjectList(DrawObjectList* list);
// Clears the current pointer when it is `list`.
void ClearCurrentDrawObjectList(DrawObjectList* list);
// The application's main list.
DrawObjectList& GetMainDrawObjectList();
// Appends a hook to the main list (false when it has 8).
bool AddDrawObjectHook(DrawObjectHookFn hook);

// The range callback: draws one request of `list` on the context's worker (DrawRange appends it
// as the typed node kDrawNode<&DrawObjectRangeCb>, with the list and its copy of the request).
void DrawObjectRangeCb(CDrawContext* context, const DrawObjectList* list, const DRAW_RANGE_REQUEST* request);

// The start-up settings of the main list: techniques "main" (fallback 1), "Depth", "PreDraw",
// their instancing techniques and the uniform slots (3, 4), (5, 7), (11, 16).
void ApplyStartupDrawListSettings(DrawObjectList* list);

// The texture-filtering override record of an option value (0-2; above 2 the record is disabled).
SAMPLER_OVERRIDE_RECORD GetTextureFilterOverride(uint32_t optionValue);
// The list callback that copies a SAMPLER_OVERRIDE_RECORD (its user data) into the context at
// stage 0 and restores {255, 255, disabled} at stage 1.
void SamplerOverrideListCallback(CDrawContext& context, uint32_t stage, void* user);
// The per-frame reset of the main list (phase 0x8): made current, emptied, the sampler-override
// callback installed with `filterRecord`, the predication bytes taken from the pipeline block.
void ResetMainDrawObjectList(const CRenderPipeline& block, SAMPLER_OVERRIDE_RECORD* filterRecord);

// A billboard mesh's world matrix (kinds 1-3; others unchanged): the rotation replaced as the kind
// says, position and axis lengths kept. `cameraWorld` is the inverse view (row-vector: rows 0-2
// the camera's axes, row 3 its position).
TMatrix34 MakeBillboardMatrix(const TMatrix34& world, uint8_t kind, const TVector4& rotation,
                              const TMatrix44& cameraWorld);

// ---- selection (exposed for the draw callback's tests and the benchmark) ---------------------
// The mesh run a selected model draws in one group: meshes [first, last].
struct DRAW_GROUP_RUN {
    uint16_t first;
    uint16_t last;
};
// One selected model in the request's depth-sorted chain.
struct DRAW_SORT_ENTRY {
    const DRAW_OBJECT_NODE* node;
    float key;
    uint8_t nearFlag;
    uint8_t groupMask;  // bit g: group g has a run
    DRAW_GROUP_RUN runs[kMaxDrawMeshGroups];
    DRAW_SORT_ENTRY* previous;
    DRAW_SORT_ENTRY* next;
};
struct DRAW_SORT_CHAIN {
    DRAW_SORT_ENTRY* first = nullptr;
    DRAW_SORT_ENTRY* last = nullptr;
    uint32_t count = 0;
};
// The camera a selection culls and sorts with (row-vector convention, as the draw context keeps
// its transforms): view, view-projection.
struct DRAW_CULL_CAMERA {
    TMatrix44 view;
    TMatrix44 viewProjection;
};
// The effective priority mask of a request: its mask with bit 63 set, limited to [first, end).
uint64_t EffectiveDrawMask(const DRAW_RANGE_REQUEST& request);
// The priority a mesh draws at in `model`.
uint32_t MeshDrawPriority(const DRAW_MODEL& model, const DRAW_MESH& mesh);
// Whether a mesh passes the filters of a request (priority range and mask, pass exclusion,
// hidden bit, layer).
bool IsMeshDrawn(const DRAW_OBJECT_NODE& node, const DRAW_MESH& mesh, uint32_t priority,
                 const DRAW_RANGE_REQUEST& request, uint64_t effectiveMask);
// Inserts `entry` by key: after the last when not below it, at the front when not above the
// first, else before the first entry whose key is not below it.
void InsertSortEntry(DRAW_SORT_CHAIN* chain, DRAW_SORT_ENTRY* entry);
// Selects and sorts the list's nodes for a request; entries come from memory area `areaId`
// (an entry that cannot be had drops its model). Returns the chain.
DRAW_SORT_CHAIN SelectDrawObjects(const DrawObjectList& list, const DRAW_RANGE_REQUEST& request,
                                  const DRAW_CULL_CAMERA& camera, uint8_t areaId);

}  // namespace varo

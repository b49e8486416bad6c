// The model draw list's main-thread side (nodes, requests, hooks, the current list and its
// per-frame reset) and the selection and depth sort that a range callback runs first.

#include "engine/pipeline/model_draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"

namespace varo {

using varo::operator""_h;

namespace model_draw_list_detail {

// Holds the frame's chain of registered models and turns a draw-range request into a depth-sorted
// chain of those with something to draw in it. On the main thread the reset empties the main list,
// Add appends nodes, and DrawRange queues a copy of a request for DrawObjectRangeCb. On the
// worker, SelectDrawObjects narrows the nodes by pass, priority, mesh filters and frustum, then
// sorts. The reset has to precede the frame's first Add, since it drops the chain. Meshes of a
// group must stand in ascending priority, because the selection stops at the first one past the
// range.
DrawObjectList* g_currentList = nullptr;

// Priority set of a group in model terms; `reachesHigh` tells whether a mesh may sit at 64+.
uint64_t GroupPrioritySet(const DRAW_MODEL& model, const DRAW_MESH_GROUP& group, bool* reachesHigh) {
    // A fixed priority of 0 or more replaces the priorities of the meshes: 5 gives the set 0x20
    // whatever the group holds. A negative value leaves the meshes their own priority plus the
    // model's offset.
    if (model.fixedPriority >= 0) {
        *reachesHigh = model.fixedPriority >= 64;
        // A shift by 64 or more is undefined, so a priority without a bit gives an empty set and
        // is reported through reachesHigh alone.
        return model.fixedPriority < 64 ? uint64_t{1} << model.fixedPriority : 0;
    }
    *reachesHigh = group.meshCount > 0 &&
                   uint32_t{group.meshes[group.meshCount - 1].priority} + model.priorityOffset >= 64;
    // Bit 3 with an offset of 10 becomes bit 13. Bits pushed past 63 fall out here; the test on
    // the last mesh, which has the group's highest priority, catches them.
    return model.priorityOffset < 64 ? group.prioritySet << model.priorityOffset : 0;
}

// What std::sort moves in place of the larger DRAW_SORT_ENTRY records, which stay where they are
// and are linked afterwards through `index`.
struct SortKey {
    float key;
    int64_t tie;
    uint32_t index;
};

struct Plane {
    float x, y, z, w;
};

// Frustum planes of a row-vector view-projection (clip z from 0 to w), normalised.
void MakeFrustumPlanes(const TMatrix44& m, Plane out[6]) {
    // With row vectors, clip x, y, z and w are the dot products of the point with columns 0 to 3,
    // so the planes are sums and differences of columns.
    const auto column = [&m](uint32_t c) { return Plane{m.m[0][c], m.m[1][c], m.m[2][c], m.m[3][c]}; };
    const Plane c0 = column(0), c1 = column(1), c2 = column(2), c3 = column(3);
    // Inside means -w <= x <= w, that is w + x >= 0 and w - x >= 0; y gives the next pair in the
    // same way.
    out[0] = {c3.x + c0.x, c3.y + c0.y, c3.z + c0.z, c3.w + c0.w};
    out[1] = {c3.x - c0.x, c3.y - c0.y, c3.z - c0.z, c3.w - c0.w};
    out[2] = {c3.x + c1.x, c3.y + c1.y, c3.z + c1.z, c3.w + c1.w};
    out[3] = {c3.x - c1.x, c3.y - c1.y, c3.z - c1.z, c3.w - c1.w};
    // Clip z starts at 0, so column 2 alone is the plane. SelectDrawObjects refers to index 4 by
    // number, so the order of the planes must hold.
    out[4] = c2;  // near
    out[5] = {c3.x - c2.x, c3.y - c2.y, c3.z - c2.z, c3.w - c2.w};
    for (uint32_t i = 0; i < 6; ++i) {
        Plane& p = out[i];
        const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // Dividing w along with the normal makes the plane equation give a distance, which the
        // cull compares with a radius. A zero normal is left as it is, to avoid a division by
        // zero.
        if (length > 0.0f) {
            p.x /= length;
            p.y /= length;
            p.z /= length;
            p.w /= length;
        }
    }
}

}  // namespace model_draw_list_detail

namespace mdl = model_draw_list_detail;

// ---- the list --------------------------------------------------------------------------------

DrawObjectList::DrawObjectList(uint8_t allocatorId) : m_allocatorId(allocatorId) {}

// Links at the tail, so the chain keeps registration order, which settles equal depths in the
// selection. There is no duplicate test: a model added twice gets two nodes.
bool DrawObjectList::Add(DRAW_MODEL* model, void* owner) {
    if (model == nullptr) return false;
    void* memory = AllocateFromAllocator(sizeof(DRAW_OBJECT_NODE), m_allocatorId, {16, 0});
    if (memory == nullptr) return false;
    DRAW_OBJECT_NODE* node = static_cast<DRAW_OBJECT_NODE*>(memory);
    node->model = model;
    node->owner = owner != nullptr ? owner : m_defaultOwner;
    node->doneMask = 0;
    // The node keeps the pointer and no copy of the table, so the table has to stay valid until
    // the range callbacks have run.
    node->hiddenKinds = model->meshHiddenKinds;
    node->hiddenCount = model->meshHiddenKinds != nullptr ? model->meshHiddenCount : 0;
    node->previous = m_last;
    node->next = nullptr;
    if (m_last != nullptr) {
        m_last->next = node;
    } else {
        m_first = node;
    }
    m_last = node;
    ++m_count;
    model->flags |= kDrawModelRegistered;
    return true;
}

void DrawObjectList::DrawRange(const DRAW_RANGE_REQUEST& request) {
    // A list without models still draws its range when it has hooks: the effects of a range with
    // no model in it are drawn only through them.
    if (m_first == nullptr && m_hookCount == 0) return;
    CDeviceUnit* unit = GetDeviceUnitInstance();
    if (unit == nullptr) return;
    void* memory = AllocateFromAllocator(sizeof(DRAW_RANGE_REQUEST), m_allocatorId, {16, 0});
    if (memory == nullptr) return;
    // The callback runs later on a worker, when the caller's request may be gone, so it needs a
    // copy of its own.
    DRAW_RANGE_REQUEST* copy = static_cast<DRAW_RANGE_REQUEST*>(memory);
    *copy = request;
    unit->AddNode<&DrawObjectRangeCb>(this, copy);
}

bool DrawObjectList::AddHook(DrawObjectHookFn hook) {
    if (hook == nullptr || m_hookCount >= kMaxDrawHooks) return false;
    m_hooks[m_hookCount++] = hook;
    return true;
}

// Techniques, slots, hooks and the callback stay, so the start-up settings and the hooks need no
// repeating each frame.
void DrawObjectList::Clear() {
    m_first = nullptr;
    m_last = nullptr;
    m_count = 0;
}

void DrawObjectList::SetTechnique(uint8_t passKind, uint32_t techniqueHash, uint8_t fallback) {
    if (passKind >= kDrawPassKindCount) return;
    m_techniques[passKind] = techniqueHash;
    m_fallbacks[passKind] = fallback;
}

void DrawObjectList::SetInstanceTechniques(uint8_t passKind, uint32_t direct, uint32_t indirect) {
    if (passKind >= kDrawPassKindCount) return;
    m_instanceTechniques[passKind][0] = direct;
    m_instanceTechniques[passKind][1] = indirect;
}

// The instance buffer has no setting of its own: DrawMeshGeometry binds it at bones + 1, so that
// slot must be left free.
void DrawObjectList::SetUniformSlots(uint8_t passKind, uint16_t constants, uint16_t bones) {
    if (passKind >= kDrawPassKindCount) return;
    m_uniformSlots[passKind][0] = constants;
    m_uniformSlots[passKind][1] = bones;
}

DrawObjectList* GetCurrentDrawObjectList() {
    return mdl::g_currentList;
}

// The first list wins: while one is current, a call with another changes nothing until
// ClearCurrentDrawObjectList drops the first.
void SetCurrentDrawObjectList(DrawObjectList* list) {
    if (mdl::g_currentList == nullptr) mdl::g_currentList = list;
}

void ClearCurrentDrawObjectList(DrawObjectList* list) {
    if (mdl::g_currentList == list) mdl::g_currentList = nullptr;
}

DrawObjectList& GetMainDrawObjectList() {
    static DrawObjectList list(3);
    return list;
}

bool AddDrawObjectHook(DrawObjectHookFn hook) {
    return GetMainDrawObjectList().AddHook(hook);
}

void ApplyStartupDrawListSettings(DrawObjectList* list) {
    if (list == nullptr) return;
    list->SetTechnique(kDrawPassColor, "main"_h, 1);
    list->SetTechnique(kDrawPassShadow, "Depth"_h, 0);
    list->SetTechnique(kDrawPassDepth, "PreDraw"_h, 0);
    list->SetInstanceTechniques(kDrawPassColor, "InstanceDraw"_h, "InstanceDrawIndirect"_h);
    list->SetInstanceTechniques(kDrawPassShadow, "InstanceDepth"_h, "InstanceDepthIndirect"_h);
    list->SetInstanceTechniques(kDrawPassDepth, "InstancePreDraw"_h, "InstancePreDrawIndirect"_h);
    // Instance buffers follow the bone slots, so with these settings they land at 5, 8 and 17.
    list->SetUniformSlots(kDrawPassColor, 3, 4);
    list->SetUniformSlots(kDrawPassShadow, 5, 7);
    list->SetUniformSlots(kDrawPassDepth, 11, 16);
}

SAMPLER_OVERRIDE_RECORD GetTextureFilterOverride(uint32_t optionValue) {
    // The option's records: a first field of 0 stands for "no extra filter" (255).
    static constexpr uint32_t kFilterBits[3] = {255, 0, 1};
    SAMPLER_OVERRIDE_RECORD record;
    // The value indexes a table of three, so larger ones must leave before the lookup. Option 1
    // gives filter bits 0 and option 2 gives 1.
    if (optionValue > 2) {
        record.enabled = 0;
        return record;
    }
    record.filterBits = kFilterBits[optionValue];
    record.anisotropyFloor = 255;
    record.enabled = 1;
    return record;
}

// The record is read on the worker when a range is drawn, so it has to outlive the ranges queued
// with it.
void SamplerOverrideListCallback(CDrawContext& context, uint32_t stage, void* user) {
    if (stage == 0) {
        const SAMPLER_OVERRIDE_RECORD* record = static_cast<const SAMPLER_OVERRIDE_RECORD*>(user);
        if (record == nullptr) return;
        context.SetSamplerOverrides(record->enabled, record->filterBits, record->anisotropyFloor);
    } else {
        context.SetSamplerOverrides(0, 255, 255);
    }
}

void ResetMainDrawObjectList(const CRenderPipeline& block, SAMPLER_OVERRIDE_RECORD* filterRecord) {
    DrawObjectList& list = GetMainDrawObjectList();
    // A different list that is already current stays so; the lines below act on the main list
    // either way.
    SetCurrentDrawObjectList(&list);
    list.Clear();
    list.SetCallback(&SamplerOverrideListCallback, filterRecord);
    // Shadow predication needs all three settings: enable 1, supported 1 and shadow 0 give the
    // bytes (1, 0), which leaves predication to the colour and depth passes.
    const uint8_t all = block.m_predicationEnable != 0 && block.m_predicationSupported != 0;
    const uint8_t shadow = all != 0 && block.m_predicationShadow != 0;
    list.SetPredication(all, shadow);
}

// ---- selection -------------------------------------------------------------------------------

uint64_t EffectiveDrawMask(const DRAW_RANGE_REQUEST& request) {
    // With bit 63 forced on, priority 63 belongs to any range that covers it, whatever the
    // request's own mask says.
    const uint64_t mask = request.mask | (uint64_t{1} << 63);
    const uint32_t first = request.first;
    const uint32_t end = request.end < 64 ? request.end : 64;
    // Past this test `first` is below 64, which keeps the shift by it defined.
    if (first >= end) return 0;
    // End 64 has its own case because shifting a 64-bit value by 64 is undefined. Mask 0xFF with
    // range [2, 5) gives `below` 0x1F, `from` with bits 0 and 1 clear, and the result 0x1C:
    // priorities 2, 3 and 4.
    const uint64_t below = end == 64 ? ~uint64_t{0} : (uint64_t{1} << end) - 1;
    const uint64_t from = ~((uint64_t{1} << first) - 1);
    return mask & below & from;
}

// The sum may pass 63: priority 60 with offset 10 draws at 70, where no mask bit exists. A fixed
// priority ignores both parts.
uint32_t MeshDrawPriority(const DRAW_MODEL& model, const DRAW_MESH& mesh) {
    if (model.fixedPriority >= 0) return static_cast<uint32_t>(model.fixedPriority);
    return uint32_t{mesh.priority} + model.priorityOffset;
}

bool IsMeshDrawn(const DRAW_OBJECT_NODE& node, const DRAW_MESH& mesh, uint32_t priority,
                 const DRAW_RANGE_REQUEST& request, uint64_t effectiveMask) {
    if (priority < request.first || priority >= request.end) return false;
    // Priorities of 64 and up have no mask bit; the range alone decides on them.
    if (priority < 64 && (effectiveMask & (uint64_t{1} << priority)) == 0) return false;
    const uint8_t kind = request.passKind;
    if (kind == kDrawPassShadow ? (mesh.flags & kDrawMeshNotInShadow) != 0
                                : (mesh.flags & kDrawMeshNotInColorOrDepth) != 0) {
        return false;
    }
    // The table has one byte per mesh with one bit per pass kind. A mesh beyond its end counts as
    // visible.
    if (node.hiddenKinds != nullptr && mesh.index < node.hiddenCount &&
        (node.hiddenKinds[mesh.index] & (1u << kind)) != 0) {
        return false;
    }
    // Layer 2 needs 0x4 in layerBits. A layer of 32 or more matches no bit, so the mesh is not
    // drawn.
    const uint8_t layer = node.model->layer;
    return layer < 32 && (mesh.layerBits & (1u << layer)) != 0;
}

void InsertSortEntry(DRAW_SORT_CHAIN* chain, DRAW_SORT_ENTRY* entry) {
    entry->previous = nullptr;
    entry->next = nullptr;
    ++chain->count;
    if (chain->first == nullptr) {
        chain->first = chain->last = entry;
        return;
    }
    if (entry->key >= chain->last->key) {
        entry->previous = chain->last;
        chain->last->next = entry;
        chain->last = entry;
        return;
    }
    // The walk does not pass equal keys, so the new entry goes in front of them: into 1, 3, 5 a
    // second 3 lands before the first, while a second 5 was already appended above.
    DRAW_SORT_ENTRY* at = chain->first;
    if (entry->key > at->key) {
        while (at->key < entry->key) at = at->next;  // stops before the last, whose key is larger
    }
    entry->next = at;
    entry->previous = at->previous;
    if (at->previous != nullptr) {
        at->previous->next = entry;
    } else {
        chain->first = entry;
    }
    // Overwritten last, because the lines above still need the old neighbour.
    at->previous = entry;
}

DRAW_SORT_CHAIN SelectDrawObjects(const DrawObjectList& list, const DRAW_RANGE_REQUEST& request,
                                  const DRAW_CULL_CAMERA& camera, uint8_t areaId) {
    DRAW_SORT_CHAIN chain;
    const uint8_t kind = request.passKind;
    if (kind >= kDrawPassKindCount) return chain;
    const uint64_t mask = EffectiveDrawMask(request);
    mdl::Plane planes[6];
    mdl::MakeFrustumPlanes(camera.viewProjection, planes);
    const TMatrix44& view = camera.view;
    // One block of entries and sort keys when it can be had; otherwise each entry is taken and
    // inserted on its own.
    const uint32_t capacity = list.GetCount();
    // Each node yields at most one entry, so the registered count is enough room for the whole
    // selection.
    DRAW_SORT_ENTRY* block = capacity > 0
                                 ? static_cast<DRAW_SORT_ENTRY*>(AllocateFromAllocator(
                                       uint64_t{capacity} * sizeof(DRAW_SORT_ENTRY), areaId, {16, 0}))
                                 : nullptr;
    mdl::SortKey* keys = block != nullptr ? static_cast<mdl::SortKey*>(AllocateFromAllocator(
                                                uint64_t{capacity} * sizeof(mdl::SortKey), areaId, {16, 0}))
                                          : nullptr;
    if (keys == nullptr) block = nullptr;  // the entry block stays with the frame area
    uint32_t kept = 0;
    float largest = 0.0f;

    for (const DRAW_OBJECT_NODE* node = list.GetFirst(); node != nullptr; node = node->next) {
        const DRAW_MODEL* model = node->model;
        if (model == nullptr || (node->doneMask & (1u << kind)) != 0) continue;
        if (kind == kDrawPassShadow && (model->flags & kDrawModelCastShadow) == 0) continue;
        const bool background = (model->flags & (kDrawModelBackground | kDrawModelResBackground)) != 0;
        if (kind != kDrawPassColor && background) continue;

        DRAW_SORT_ENTRY found{};
        // `runs` has kMaxDrawMeshGroups places and groupMask a bit for each, so further groups are
        // not looked at.
        const uint32_t groupCount =
            model->groupCount < kMaxDrawMeshGroups ? model->groupCount : kMaxDrawMeshGroups;
        for (uint32_t g = 0; g < groupCount && model->groups != nullptr; ++g) {
            const DRAW_MESH_GROUP& group = model->groups[g];
            if (group.loaded == 0 || group.meshes == nullptr || group.meshCount == 0) continue;
            bool reachesHigh = false;
            const uint64_t set = mdl::GroupPrioritySet(*model, group, &reachesHigh);
            // Rejects a group without touching its meshes. The set cannot show priorities of 64
            // and up, so reachesHigh keeps such a group for the exact test below.
            if ((set & mask) == 0 && !reachesHigh) continue;
            uint32_t first = group.meshCount;
            for (uint32_t i = 0; i < group.meshCount; ++i) {
                const uint32_t p = MeshDrawPriority(*model, group.meshes[i]);
                if (p >= request.end) break;
                if (IsMeshDrawn(*node, group.meshes[i], p, request, mask)) {
                    first = i;
                    break;
                }
            }
            if (first == group.meshCount) continue;
            // The run grows by priority alone and may hold meshes the filters refuse, which is why
            // the range callback tests again. Priorities 0, 2, 4, 9 with range [2, 5) give the run
            // 1 to 2 if mesh 1 passes.
            uint32_t last = first;
            while (last + 1 < group.meshCount &&
                   MeshDrawPriority(*model, group.meshes[last + 1]) < request.end) {
                ++last;
            }
            found.runs[g] = {static_cast<uint16_t>(first), static_cast<uint16_t>(last)};
            found.groupMask |= static_cast<uint8_t>(1u << g);
        }
        if (found.groupMask == 0) continue;

        const TVector3 centre = TransformPointByMatrix34(model->world, model->boxCentre);
        if ((model->flags & kDrawModelAlwaysDraw) == 0 && !background) {
            // Squared radius of the sphere around the box, from half-extents scaled by the lengths
            // of the world matrix's columns: half (1, 2, 2) under unit axes gives 9, a radius of
            // 3.
            float radius2 = 0.0f;
            const float half[3] = {model->boxHalf.x, model->boxHalf.y, model->boxHalf.z};
            for (uint32_t c = 0; c < 3; ++c) {
                const float ax = model->world.m[0][c], ay = model->world.m[1][c], az = model->world.m[2][c];
                radius2 += half[c] * half[c] * (ax * ax + ay * ay + az * az);
            }
            bool outside = false;
            for (uint32_t i = 0; i < 6 && !outside; ++i) {
                const float e =
                    planes[i].x * centre.x + planes[i].y * centre.y + planes[i].z * centre.z + planes[i].w;
                // Comparing squares spares the root: with radius2 at 9, e = -4 is outside (16 >=
                // 9) while e = -2 is kept.
                outside = e < 0.0f && e * e >= radius2;
                if (i == 4 && e * e < radius2) found.nearFlag = 1;  // the box reaches the camera plane
            }
            if (outside) continue;
        }

        const TVector3 keyPoint = (model->flags & kDrawModelBoneBox) != 0 ? model->boneBoxCentre : centre;
        const float viewZ =
            keyPoint.x * view.m[0][2] + keyPoint.y * view.m[1][2] + keyPoint.z * view.m[2][2] + view.m[3][2];
        // Keys sort ascending. Order 0 ends up with view z itself, other orders with its negative:
        // for view z 5 and 20, order 0 puts 5 first and the others put 20 first.
        float key = -viewZ;
        if (request.order == 0) key = -key;

        if (block != nullptr) {
            DRAW_SORT_ENTRY* entry = &block[kept];
            *entry = found;
            entry->node = node;
            entry->key = key;
            // The chain's rule as a sort key: a key not below the largest so far is appended
            // after its equals, any other goes before them.
            const bool appended = kept == 0 || key >= largest;
            if (appended) largest = key;
            // Keys 5, 3, 5, 3 get the ties 1, -2, 3, -4 and sort to the fourth, second, first and
            // third model, just as InsertSortEntry would place them.
            const int64_t seq = static_cast<int64_t>(kept) + 1;
            keys[kept] = {key, appended ? seq : -seq, kept};
            ++kept;
            continue;
        }
        void* memory = AllocateFromAllocator(sizeof(DRAW_SORT_ENTRY), areaId, {16, 0});
        if (memory == nullptr) continue;
        DRAW_SORT_ENTRY* entry = static_cast<DRAW_SORT_ENTRY*>(memory);
        *entry = found;
        entry->node = node;
        entry->key = key;
        InsertSortEntry(&chain, entry);
    }
    if (block != nullptr && kept > 0) {
        // The ties are unique, so no two records compare equal and the unstable std::sort still
        // gives one fixed order.
        std::sort(keys, keys + kept, [](const mdl::SortKey& a, const mdl::SortKey& b) {
            return a.key < b.key || (a.key == b.key && a.tie < b.tie);
        });
        for (uint32_t i = 0; i < kept; ++i) {
            DRAW_SORT_ENTRY* entry = &block[keys[i].index];
            entry->previous = i > 0 ? &block[keys[i - 1].index] : nullptr;
            entry->next = i + 1 < kept ? &block[keys[i + 1].index] : nullptr;
        }
        chain.first = &block[keys[0].index];
        chain.last = &block[keys[kept - 1].index];
        chain.count = kept;
    }
    return chain;
}

}  // namespace varo

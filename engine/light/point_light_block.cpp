// The point-light block properties: the empty block, the per-mesh nearest-four block and the
// camera near search with its fades. Render handlers read only the pool's snapshot.
#include "engine/light/point_light_block.h"

#include <cstring>

#include "engine/camera/camera.h"
#include "engine/camera/camera.h"
#include "engine/model/render_event.h"
#include "engine/object/fixed_names.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/render_buffer.h"

namespace varo {
namespace point_light_block_detail {

// The block id of a property: its own memory handle (the block is a device object; the id only
// travels with it).
uint8_t BlockAllocatorId(const CObjectLink* link) {
    return link->GetMemHandle();
}

void ReleaseBlock(CUniformBlock* block) {
    block->Release();
    CUniformBlock fresh;
    block->MoveFrom(fresh);  // a released block is made again from a clean state
}

// Uploads the data into a block obtained from the context and binds it. When the context has none
// to give, the empty block is bound, so the draw does not keep the lights of an earlier one.
bool BindFrameBlock(CDrawContext* context, const POINT_LIGHT_BLOCK& data, const CUniformBlock& empty) {
    const CUniformBlock* block = context->AllocUniformBlock(kPointLightBlockBytes, &data, 0);
    BindPointLightBlock(context, block != nullptr ? block : &empty);
    return true;
}

}  // namespace point_light_block_detail

bool CreateEmptyPointLightBlock(CUniformBlock* block, uint8_t allocatorId) {
    if (block == nullptr) return false;
    // A block that is already valid is kept as it is, so registering a property twice does not
    // create it again.
    if (block->IsValid()) return true;
    // Brings the block to a clean state before Create; the failure path does the same, so a later
    // call can try again.
    point_light_block_detail::ReleaseBlock(block);
    if (!block->Create(allocatorId, 1, CUniformBlock::kKindConstant, nullptr, kPointLightBlockBytes)) {
        point_light_block_detail::ReleaseBlock(block);
        return false;
    }
    MapBufferScope scope(block, nullptr);
    if (MapBufferWriteDiscard(&scope)) std::memset(scope.write, 0, kPointLightBlockBytes);
    return true;
}

void BindPointLightBlock(CDrawContext* context, const CUniformBlock* block) {
    // With either one missing, the slot keeps whatever was bound before.
    if (context == nullptr || block == nullptr) return;
    context->SetUniformBlock(CDrawContext::kStageVertex, kPointLightBlockSlot, block);
    // The vertex and pixel stages are bound separately, and both must see the same lights.
    context->SetUniformBlock(CDrawContext::kStagePixel, kPointLightBlockSlot, block);
}

// ---- CPointLightSetUBProperty ----

void CPointLightSetUBProperty::Register() {
    CreateEmptyPointLightBlock(&m_emptyBlock, point_light_block_detail::BlockAllocatorId(this));
}

void CPointLightSetUBProperty::Detach() {
    // The block is released here and not left to the destructor; a later Register builds it anew.
    point_light_block_detail::ReleaseBlock(&m_emptyBlock);
    CProperty::Detach();
}

bool CPointLightSetUBProperty::OnMessage(uint32_t hash, void* argument, int32_t, const void*) {
    // The hash decides what the argument points to, so it must be checked before the cast in the
    // next line.
    if (hash != names::kGmdCObjectOnRender || argument == nullptr) return false;
    return OnRender(*static_cast<const MODEL_RENDER_EVENT*>(argument));
}

// Picks one of three outcomes by view code: 0, 2 and 20 are declined with the binding untouched,
// 10 and 16 get the four nearest lights, and other codes get the empty block.
bool CPointLightSetUBProperty::OnRender(const MODEL_RENDER_EVENT& event) {
    if (event.context == nullptr || event.view == nullptr) return false;
    const uint16_t code = event.view->viewCode;
    if (code == 0 || code == 2 || code == 20) return false;
    const PointLightPool* pool = GetPointLightPool();
    // A skipped view or a missing pool falls through to the empty block and still counts as
    // handled.
    if ((code == 10 || code == 16) && event.view->skip == 0 && pool != nullptr) {
        TVector3 position{0.0f, 0.0f, 0.0f};
        if (event.worldMatrix != nullptr) {
            const TMatrix34& m = *event.worldMatrix;
            // The translation sits in the fourth column. The search runs from the model's origin,
            // not from the centre of its box, and from the world origin when there is no matrix.
            position = TVector3{m.m[0][3], m.m[1][3], m.m[2][3]};
        }
        POINT_LIGHT_BLOCK block;
        pool->FillNearest4(&block, position, kPointLightModelBlock);
        return point_light_block_detail::BindFrameBlock(event.context, block, m_emptyBlock);
    }
    // Binding zeros on purpose keeps the lights of the mesh drawn before from showing on this one.
    BindPointLightBlock(event.context, &m_emptyBlock);
    return true;
}

// ---- CPointLightNearSearch ----

// clang-format off
VARO_PROPERTY_TABLE(CPointLightNearSearch, CProperty::PropertyTable()){
    // The time a full fade takes, in the unit of the update's dt; 0 switches lights in and out in
    // one step.
    VARO_PROP(m_fadeRate),
    VARO_PROP(m_searchDistance),
} VARO_PROPERTY_TABLE_END;
// clang-format on

void CPointLightNearSearch::Register() {
    // Clears handles and fades, so a property registered again does not carry on with lights from
    // its earlier use.
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        m_slots[i] = NEAR_LIGHT_SLOT{};
        m_found[i] = POINT_LIGHT_HDL::None();
    }
    CreateEmptyPointLightBlock(&m_emptyBlock, point_light_block_detail::BlockAllocatorId(this));
}

void CPointLightNearSearch::Detach() {
    point_light_block_detail::ReleaseBlock(&m_emptyBlock);
    CProperty::Detach();
}

bool CPointLightNearSearch::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (argument == nullptr) return false;
    if (hash == names::kUniBlockPropUpdate) {
        // The argument is read as a float time step, so an event that announces no values is
        // declined.
        if (count == 0) return false;
        return Update(*static_cast<const float*>(argument));
    }
    if (hash == names::kGmdCObjectOnRender)
        return OnRender(*static_cast<const MODEL_RENDER_EVENT*>(argument));
    return false;
}

// Keeps lights in fixed slots while they fade. Slots found again fade in, the others fade out and
// are emptied, and only then do new lights take empty slots, so a slot freed in this update can be
// reused at once.
bool CPointLightNearSearch::Update(float dt) {
    PointLightPool* pool = GetPointLightPool();
    const CCamera* camera = GetCurrentCamera();
    // The slots are left alone here, so fades stand still while there is no camera or pool.
    if (pool == nullptr || camera == nullptr) return false;
    for (POINT_LIGHT_HDL& h : m_found) h = POINT_LIGHT_HDL::None();
    // The search reads the snapshot while IsValid below asks the live array, so a light freed
    // since the last Snapshot can still be found here.
    pool->FindNearest(m_found, kSlotCount, camera->GetRef(), m_searchDistance, kPointLightNearSearch);

    float step = 1.0f;
    if (m_fadeRate != 0.0f) {
        // With m_fadeRate 0.5 and dt 0.1 the step is 0.2, so a full fade takes about five updates.
        // The cap keeps a long frame at one whole fade.
        step = dt / m_fadeRate;
        if (step > 1.0f) step = 1.0f;
    }
    bool slotMatched[kSlotCount] = {};
    bool foundMatched[kSlotCount] = {};
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        NEAR_LIGHT_SLOT& slot = m_slots[i];
        if (slot.handle.IsNone()) continue;
        for (uint32_t j = 0; j < kSlotCount; ++j) {
            // Handles are compared whole, serial included, so a new light in a reused slot index
            // is not taken for the old one.
            if (foundMatched[j] || m_found[j].IsNone() || !(m_found[j] == slot.handle)) continue;
            slot.fade = slot.fade + step < 1.0f ? slot.fade + step : 1.0f;
            slotMatched[i] = foundMatched[j] = true;
            break;
        }
        // The light was found in the snapshot but is gone from the live array. Its result stays
        // marked as matched, so the last loop does not put the dead handle back.
        if (slotMatched[i] && !pool->IsValid(slot.handle)) slot = NEAR_LIGHT_SLOT{};
    }
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        NEAR_LIGHT_SLOT& slot = m_slots[i];
        if (slot.handle.IsNone() || slotMatched[i]) continue;
        // With step 0.25, a lost light at fade 0.5 drops to 0.25 and is removed by the next
        // update; if it is found again before that, it fades up from where it stands. A freed
        // light goes at once.
        slot.fade -= step;
        if (slot.fade <= 0.0f || !pool->IsValid(slot.handle)) slot = NEAR_LIGHT_SLOT{};
    }
    // If every slot is still held, by fading lights too, a new light gets no place now and is
    // tried again in the next update, provided the search still finds it.
    for (uint32_t j = 0; j < kSlotCount; ++j) {
        if (foundMatched[j] || m_found[j].IsNone()) continue;
        for (NEAR_LIGHT_SLOT& slot : m_slots) {
            if (!slot.handle.IsNone()) continue;
            slot.handle = m_found[j];
            slot.fade = 0.0f;  // fades in from the next update on
            break;
        }
    }
    return true;
}

void CPointLightNearSearch::BuildBlock(POINT_LIGHT_BLOCK* block) const {
    std::memset(block, 0, sizeof *block);
    // Without a pool the block stays all zero, as do the places of slots that are skipped below.
    const PointLightPool* pool = GetPointLightPool();
    if (pool == nullptr) return;
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        const NEAR_LIGHT_SLOT& slot = m_slots[i];
        if (slot.handle.IsNone()) continue;
        // The snapshot is what drawing reads: a light freed since then still shows this frame,
        // one freed before it gives zeros.
        const POINT_LIGHT_DATA* light = pool->GetSnapshotRecord(slot.handle.GetIndex());
        if (light == nullptr || light->inUse == 0 || light->serial != slot.handle.GetSerial()) continue;
        const float f = slot.fade;
        const float intensity = f * light->intensity;
        block->x[i] = light->position[0];
        block->y[i] = light->position[1];
        block->z[i] = light->position[2];
        block->color[i][0] = f * light->color[0] * intensity;
        block->color[i][1] = f * light->color[1] * intensity;
        block->color[i][2] = f * light->color[2] * intensity;
        block->color[i][3] = intensity;
        // The radius is not scaled by the fade, so a fading light changes in brightness but not in
        // reach.
        block->radius[i] = light->radius;
    }
}

bool CPointLightNearSearch::OnRender(const MODEL_RENDER_EVENT& event) {
    // Other passes are declined before anything is bound, so their slot contents stay as they
    // were.
    if (event.passCode != kRenderPass || event.context == nullptr) return false;
    // An absent or skipped view, or no pool, gets the empty block, so lights bound by an earlier
    // draw do not carry over.
    if (event.view != nullptr && event.view->skip == 0 && GetPointLightPool() != nullptr) {
        POINT_LIGHT_BLOCK block;
        BuildBlock(&block);
        return point_light_block_detail::BindFrameBlock(event.context, block, m_emptyBlock);
    }
    BindPointLightBlock(event.context, &m_emptyBlock);
    return true;
}

}  // namespace varo

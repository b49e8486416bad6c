// The cloth component (see physics_cloth_component.h).
#include "engine/physbody/physics_cloth_component.h"

#include <cmath>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/render_event.h"
#include "engine/object/component_type.h"
#include "engine/object/fixed_names.h"
#include "engine/render/device/device_unit.h"
#include "engine/object/object.h"
#include "engine/physics/res_apex.h"
#include "engine/render/draw/draw_context.h"

namespace varo {

// clang-format off
VARO_PROPERTY_TABLE(CPhysicsClothComponent, CComponent::PropertyTable()){
    VARO_PROP(m_wind_velocity),
    VARO_PROP(m_frozen),
    VARO_PROP(m_max_distance_scale),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CComponentType* CPhysicsClothComponent::StaticComponentType() {
    // Built on the first call and shared by every later one, so the returned pointer stays the
    // same for the life of the program.
    static CComponentType s_type("CPhysicsClothComponent", kPhase02);
    return &s_type;
}

// After a Detach this finds m_pParts null and does nothing; otherwise it is the last point at
// which the cloths and resource references are given back.
CPhysicsClothComponent::~CPhysicsClothComponent() {
    FreeParts();
}

// The component's own area id wins, then the owner's, then 0 when there is neither. AllocParts and
// FreeParts both call this instead of storing the id, so the result must not change while the part
// array exists.
uint8_t CPhysicsClothComponent::MemoryArea() const {
    const uint8_t own = GetMemHandle() & kAreaIdMask;
    if (own != 0) return own;
    return m_pObject != nullptr ? static_cast<uint8_t>(m_pObject->GetMemHandle() & kAreaIdMask) : uint8_t{0};
}

// Differs from MemoryArea in one step: without an own area, the cloth heap assigned to the owner's
// area is preferred, and the owner's area itself is used only when that lookup gives 0.
uint8_t CPhysicsClothComponent::ClothHeap() const {
    const uint8_t own = GetMemHandle() & kAreaIdMask;
    if (own != 0) return own;
    const uint8_t ownerArea = m_pObject != nullptr ? static_cast<uint8_t>(m_pObject->GetMemHandle() & kAreaIdMask) : 0;
    const uint8_t clothHeap = GetAreaClothHeap(ownerArea);
    return clothHeap != 0 ? clothHeap : ownerArea;
}

// Makes one entry per mesh part of the model, once. False means there is no owner, model, mesh
// part or memory yet; nothing is changed then, so Update can simply try again next time. The count
// stays as it was at allocation until FreeParts.
bool CPhysicsClothComponent::AllocParts() {
    if (m_pParts != nullptr) return true;
    gmdCObjModel* model = m_pObject != nullptr ? GetObjectModel(m_pObject) : nullptr;
    const uint32_t count = model != nullptr ? model->GetMeshPartCount() : 0u;
    if (count == 0) return false;
    void* block = AllocateZeroedFromAllocator(sizeof(CLOTH_PART_INFO) * count, MemoryArea(), {16, 0});
    if (block == nullptr) return false;
    m_pParts = static_cast<CLOTH_PART_INFO*>(block);
    for (uint32_t i = 0; i < count; ++i) new (&m_pParts[i]) CLOTH_PART_INFO();
    m_partCount = count;
    m_partsAllocated = 1;
    return true;
}

// Brings a part back to CLOTH_PART_NONE from whatever state it is in, and does nothing if it is
// already there. Callers that want another state must set it after this call.
void CPhysicsClothComponent::ReleasePart(uint32_t i) {
    CLOTH_PART_INFO& part = m_pParts[i];
    if (part.state == CLOTH_PART_NONE) return;
    // The cloths go before the reference: they use the resource's assets.
    for (ClothHandle& handle : part.handles) {
        if (handle.valid != 0) ReleaseCloth(handle);
        handle = {};
    }
    if (part.resource != nullptr) part.resource->DecRef();
    part.resource = nullptr;
    part.clothCount = 0;
    part.state = CLOTH_PART_NONE;
}

void CPhysicsClothComponent::FreeParts() {
    if (m_pParts == nullptr) return;
    for (uint32_t i = 0; i < m_partCount; ++i) ReleasePart(i);
    FreeToAllocator(m_pParts, MemoryArea());
    m_pParts = nullptr;
    m_partCount = 0;
    m_partsAllocated = 0;
}

// The parts go first, while m_pObject can still supply the area id that FreeParts needs.
void CPhysicsClothComponent::Detach() {
    FreeParts();
    CComponent::Detach();
}

// Only part 0 is ever loaded through here. The call just starts the load; Update polls it and
// makes the cloths later.
void CPhysicsClothComponent::SetClothResource(const char* path) {
    // The parts are read by a kicked draw's render events (OnRender): it ends before they change.
    FinishKickedDraws();
    if (!AllocParts()) return;
    ReleasePart(0);  // drops the reference and the cloths of whatever part 0 held
    CLOTH_PART_INFO& part = m_pParts[0];
    for (ClothHandle& handle : part.handles) handle = {};
    part.state = CLOTH_PART_LOADING;
    part.clothCount = 0;
    part.resource = RequestApexResource(MemoryArea(), path);
    // Balanced by the DecRef in ReleasePart. A null resource is left in the loading state, and
    // Update then turns the part into CLOTH_PART_FAILED.
    if (part.resource != nullptr) part.resource->AddRef();
}

// Only records the request on each cloth of the active parts; the cloth acts on it in its own
// update before the physics step.
void CPhysicsClothComponent::SetActorsState(uint8_t mode) {
    for (uint32_t i = 0; i < m_partCount; ++i) {
        const CLOTH_PART_INFO& part = m_pParts[i];
        if (part.state != CLOTH_PART_ACTIVE) continue;
        for (const ClothHandle& handle : part.handles) {
            if (CPhysicsCloth* cloth = GetCloth(handle)) cloth->RequestReset(mode);
        }
    }
}

// Answers for the primitive that a cloth replaces: the first cloth that has matched its primitive,
// has its draw registered and carries the event's subIndex picks the technique variant. True tells
// the caller that such a cloth was found.
bool CPhysicsClothComponent::OnRender(void* argument) {
    const auto* event = static_cast<const MODEL_RENDER_EVENT*>(argument);
    if (event == nullptr || event->context == nullptr) return false;
    for (uint32_t i = 0; i < m_partCount; ++i) {
        for (const ClothHandle& handle : m_pParts[i].handles) {
            const CPhysicsCloth* cloth = GetCloth(handle);
            if (cloth == nullptr || cloth->m_primitiveMatched == 0 || cloth->m_drawRegistered == 0 ||
                cloth->m_primitiveIndex != event->subIndex)
                continue;
            // A missing view counts as skip 0 and so selects variant 1; a nonzero skip selects
            // variant 0.
            const uint8_t flag = event->view != nullptr ? event->view->skip : uint8_t{0};
            event->context->SetTechniqueVariant(flag != 0 ? 0u : 1u);
            return true;
        }
    }
    return false;
}

bool CPhysicsClothComponent::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    switch (hash) {
        case "ResetCloth"_h:
            // The first argument byte is the reset mode; without arguments it is 0.
            SetActorsState(count > 0 && argument != nullptr ? *static_cast<const uint8_t*>(argument) : uint8_t{0});
            return true;
        case "SetWind"_h:
            if (count > 0 && argument != nullptr) {
                const float* v = static_cast<const float*>(argument);
                m_wind_velocity.x = v[0];
                m_wind_velocity.y = v[1];
                m_wind_velocity.z = v[2];
            }
            return true;
        case "SetMaxDistanceScale"_h: {
            if (count <= 0 || argument == nullptr) return true;
            const float* v = static_cast<const float*>(argument);
            const float value = v[0];
            // A second value is a duration: the rate is the distance to go divided by it. From
            // scale 1.0, the values {0.0, 2.0} give a rate of 0.5, so an Update with dt 0.1 moves
            // the scale by 0.05. A missing, zero or negative duration sets the scale at once.
            if (count >= 2 && v[1] > 0.0f) {
                m_maxDistanceTarget = value;
                m_maxDistanceRate = std::fabs(value - m_max_distance_scale) / v[1];
            } else {
                m_maxDistanceTarget = value;
                m_max_distance_scale = value;
            }
            return true;
        }
        case names::kGmdCObjectOnRender:
            return OnRender(argument);
        default:
            return false;
    }
}

void CPhysicsClothComponent::Update(float dt) {
    CObject* owner = m_pObject;
    if (owner == nullptr) return;
    // The scale eases toward its target.
    if (m_max_distance_scale != m_maxDistanceTarget) {
        const float step = m_maxDistanceRate * dt;
        const float gap = m_maxDistanceTarget - m_max_distance_scale;
        // The last step lands exactly on the target, so the scale cannot overshoot and swing
        // around it.
        if (std::fabs(gap) > step) {
            m_max_distance_scale += gap > 0.0f ? step : -step;
        } else {
            m_max_distance_scale = m_maxDistanceTarget;
        }
    }
    gmdCObjModel* model = GetObjectModel(owner);
    if (model == nullptr || model->GetMeshPartCount() == 0) return;
    if (!AllocParts()) return;
    const uint8_t heap = ClothHeap();
    for (uint32_t i = 0; i < m_partCount; ++i) {
        CLOTH_PART_INFO& part = m_pParts[i];
        if (part.state == CLOTH_PART_LOADING) {
            // Leaving the state at loading makes the next Update check again. The same holds below
            // while the model is busy or has no bones or bone matrices, which the cloths take
            // their pose from.
            if (part.resource != nullptr && part.resource->IsLoadPending()) continue;
            if (model->IsBusy() || model->GetBoneCount() == 0 || model->GetBoneMatrices() == nullptr) continue;
            if (part.resource == nullptr || !part.resource->IsLoaded()) {
                // Must come before the state is set, since ReleasePart ends with CLOTH_PART_NONE.
                // A failed part matches neither branch of this loop, so it stays idle until
                // SetClothResource starts a new load.
                ReleasePart(i);
                part.state = CLOTH_PART_FAILED;
                continue;
            }
            part.state = CLOTH_PART_ACTIVE;
            // Eight handle places: assets past the eighth are not made into cloths.
            const uint32_t assets = part.resource->GetAssetCount();
            part.clothCount = assets < kClothPartHandles ? assets : kClothPartHandles;
            for (uint32_t j = 0; j < part.clothCount; ++j) {
                // An asset of another type gives null here, and no clothing actor is made without
                // an asset.
                auto* asset = dynamic_cast<plat::physics::ClothingAsset*>(part.resource->GetAsset(j));
                part.handles[j] = CreateCloth(heap, asset, owner, i);
            }
        } else if (part.state == CLOTH_PART_ACTIVE) {
            // Runs from the Update after the one that made the cloths. Pushing the values every
            // time is cheap, because each setter raises its change bit only when the value really
            // differs.
            for (const ClothHandle& handle : part.handles) {
                CPhysicsCloth* cloth = GetCloth(handle);
                if (cloth == nullptr) continue;
                cloth->SetWind(m_wind_velocity.x, m_wind_velocity.y, m_wind_velocity.z);
                cloth->SetFrozen(m_frozen);
                cloth->SetMaxDistanceScale(m_max_distance_scale);
            }
        }
    }
}

}  // namespace varo

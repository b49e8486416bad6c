// The dynamic animation component (see dynamic_anime_component.h).
#include "engine/model/anime/dynamic_anime_component.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/model_requests.h"
#include "engine/model/res_model_kinds.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/component_type.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/runtime/frame_clock.h"

namespace varo {

// clang-format off
VARO_PROPERTY_TABLE(CDynamicAnimeComponent, CComponent::PropertyTable()){
    // Register reads this path once; changing it later loads nothing until LoadFile is called.
    VARO_PROP(m_file_path),
    VARO_PROP(m_rate),
    VARO_PROP(m_fadeRate),
    VARO_PROP(m_enableDistance),
    VARO_PROP(m_fadeTime),
    VARO_PROP(m_wind_velocity),
} VARO_PROPERTY_TABLE_END;
// clang-format on

namespace dynamic_anime_detail {

// Longest step given to the simulation. A 0.05 second frame advances the plans by 1/60 second, so
// after a slow frame the cloth lags instead of taking one large step.
constexpr float kMaxStep = 1.0f / 60.0f;
// Sub-steps for the first step after a setup or a "ResetCloth"; later frames go back to 1.
constexpr int32_t kSettleIterations = 30;

// The plan's view of the model object: its skeleton's bones and its world matrix.
class ModelView final : public IClothPlanModel {
public:
    // Keeps plain pointers and takes no reference, so the view must not outlive the object and
    // model it was made from.
    ModelView(CObject* object, gmdCObjModel* model) : m_object(object), m_model(model) {}
    uint16_t FindBoneIndex(uint32_t hash) const override { return m_model->FindBoneIndex(hash, kClothNoBone); }
    uint32_t GetBoneCount() const override { return m_model->GetBoneCount(); }
    bool IsSkeletonLoaded() const override {
        return m_model->GetSkeleton() != nullptr && m_model->GetSkeleton()->IsLoaded();
    }
    // Does not test the skeleton; IsSkeletonLoaded must be true before this is asked.
    TMatrix34 GetBindMatrix(uint16_t bone) const override { return m_model->GetSkeleton()->GetBindMatrix(bone); }
    uint16_t GetParentBone(uint16_t bone) const override {
        const CResSkeleton* skeleton = m_model->GetSkeleton();
        return skeleton != nullptr && bone < skeleton->GetBoneCount() ? skeleton->GetParent(bone) : kClothNoBone;
    }
    TMatrix34 GetWorldMatrix() const override { return m_object->GetWorldMatrix(); }

private:
    CObject* m_object;
    gmdCObjModel* m_model;
};

// The translation column and rotation of a bone-local matrix.
void MatrixToPose(const TMatrix34& m, TVector4* rotation, TVector4* translation) {
    *rotation = MatrixToQuat(m);
    *translation = TVector4(m.m[0][3], m.m[1][3], m.m[2][3], translation->w);
}

}  // namespace dynamic_anime_detail

using namespace dynamic_anime_detail;

CComponentType* CDynamicAnimeComponent::StaticComponentType() {
    static CComponentType s_type("CDynamicAnimeComponent", kPhase04);
    return &s_type;
}

CDynamicAnimeComponent::~CDynamicAnimeComponent() {
    FreeInstances();
}

// The component's own area wins, then the owning object's; 0 means that neither has one.
uint8_t CDynamicAnimeComponent::MemoryArea() const {
    const uint8_t own = GetMemHandle() & kAreaIdMask;
    if (own != 0) return own;
    return m_pObject != nullptr ? static_cast<uint8_t>(m_pObject->GetMemHandle() & kAreaIdMask) : uint8_t{0};
}

// One instance per mesh row, made once: a second call returns true with the array already there.
// Without a model or a mesh row it fails, and LoadFile then does nothing.
bool CDynamicAnimeComponent::AllocInstances() {
    if (m_pInstances != nullptr) return true;
    gmdCObjModel* model = m_pObject != nullptr ? GetObjectModel(m_pObject) : nullptr;
    const uint32_t rows = model != nullptr ? model->GetMeshPartCount() : 0u;
    if (rows == 0) return false;
    const uint8_t area = MemoryArea();
    void* block = AllocateZeroedFromAllocator(sizeof(DYNAMIC_ANIME_INSTANCE) * rows, area, {16, 0});
    if (block == nullptr) return false;
    // Zero-filled plans are inert until set up.
    m_pInstances = static_cast<DYNAMIC_ANIME_INSTANCE*>(block);
    for (uint32_t i = 0; i < rows; ++i) new (&m_pInstances[i]) DYNAMIC_ANIME_INSTANCE{};
    m_instanceCount = rows;
    // Kept because FreeInstances must return the block to this same area, while MemoryArea would
    // be worked out anew.
    m_instanceArea = area;
    m_instancesAllocated = 1;
    return true;
}

// Idle instances hold neither a resource nor a set-up plan, so they are skipped. Ending in idle
// makes a second release harmless.
void CDynamicAnimeComponent::ReleaseInstance(uint32_t i) {
    DYNAMIC_ANIME_INSTANCE& instance = m_pInstances[i];
    if (instance.state == kDynamicAnimeIdle) return;
    if (instance.resource != nullptr) instance.resource->DecRef();
    instance.resource = nullptr;
    instance.plan.Release();
    instance.state = kDynamicAnimeIdle;
}

void CDynamicAnimeComponent::FreeInstances() {
    if (m_pInstances == nullptr) return;
    // Each instance must drop its resource reference and plan memory before the array that holds
    // them is freed.
    for (uint32_t i = 0; i < m_instanceCount; ++i) ReleaseInstance(i);
    FreeToAllocator(m_pInstances, m_instanceArea);
    m_pInstances = nullptr;
    m_instanceCount = 0;
    m_instancesAllocated = 0;
}

void CDynamicAnimeComponent::Register() {
    CComponent::Register();
    if (m_file_path != nullptr && m_file_path[0] != '\0') LoadFile(m_file_path);
}

void CDynamicAnimeComponent::Detach() {
    FreeInstances();
    CComponent::Detach();
}

// The instance goes to waiting at once, even if the request gives no resource; Update then sees
// the null and gives the file up. Calling this again replaces the running file and starts a fresh
// setup.
void CDynamicAnimeComponent::LoadFile(const char* path) {
    if (!AllocInstances()) return;
    ReleaseInstance(0);
    DYNAMIC_ANIME_INSTANCE& instance = m_pInstances[0];
    instance.state = kDynamicAnimeWaiting;
    // The resource is put in the related area when there is one, otherwise in the component's own.
    const uint8_t resourceArea = RelatedAreasOf(MemoryArea())[1];
    instance.resource = RequestDynamicAnimeLoad(resourceArea != 0 ? resourceArea : MemoryArea(), path);
    if (instance.resource != nullptr) instance.resource->AddRef();
}

// True means the message was handled. "SetWind" with a null argument is still handled but leaves
// the wind as it was.
bool CDynamicAnimeComponent::OnMessage(uint32_t hash, void* argument, int32_t, const void*) {
    switch (hash) {
        case "ResetCloth"_h:
            m_settleIterations = kSettleIterations;
            return true;
        case "SetWind"_h:
            if (argument != nullptr) {
                const float* v = static_cast<const float*>(argument);
                // Three floats are read; w keeps its old value.
                m_wind_velocity = TVector4(v[0], v[1], v[2], m_wind_velocity.w);
            }
            return true;
        case "CharaStateFreeze"_h:
            m_frozen = 1;
            return true;
        default:
            return false;
    }
}

// Sets the fade direction from the viewer distance, with a gap so the effect does not flicker at
// the border. With a limit of 10 it fades out beyond 10 and in below 9, and between them the last
// direction stands. Needs a model, which Update has checked.
void CDynamicAnimeComponent::UpdateFade(float dt) {
    const gmdCObjModel* model = GetObjectModel(m_pObject);
    const float d = model->m_lodDistance;
    float limit = m_enableDistance;
    // The model's first detail distance can extend the limit but not shorten it.
    if (model->m_lodLevelsInUse != 0 && model->m_lodDistances[0] > limit) limit = model->m_lodDistances[0];
    // A NaN fails every comparison, so it is tested by itself and counts as out of range.
    if (d > limit || d < -1.0f || std::isnan(d)) {
        m_fadeDirection = -1;
    } else if (d < 0.9f * limit && d >= -0.5f) {
        m_fadeDirection = 1;
    }
    if (m_fadeDirection == 0) return;
    // A fade time of 0 (or less) switches at once rather than dividing by it.
    m_fadeRate += m_fadeTime > 0.0f ? static_cast<float>(m_fadeDirection) * dt / m_fadeTime
                                    : static_cast<float>(m_fadeDirection);
    // Clearing the direction at zero stops the fade until a later distance test sets it again.
    if (m_fadeRate <= 0.0f) {
        m_fadeRate = 0.0f;
        m_fadeDirection = 0;
    } else if (m_fadeRate > 1.0f) {
        m_fadeRate = 1.0f;
    }
}

// Takes each instance from waiting through setup to running, then steps the running plans on the
// animated pose. Simulated bones go into the bone matrices first, then as local transforms into
// the pose, blended by weight. The one-shot requests (freeze, reset after a pause, settling) are
// cleared at the end, after at least one plan was stepped, so a frame that simulates nothing
// leaves them pending.
void CDynamicAnimeComponent::Update() {
    CObject* object = m_pObject;
    gmdCObjModel* model = object != nullptr ? GetObjectModel(object) : nullptr;
    if (m_pInstances == nullptr || model == nullptr || model->GetBoneCount() == 0) return;
    if (!model->IsPoseReady() && !model->ResetPose()) return;
    CResSkeleton* skeleton = model->GetSkeleton();
    const uint16_t boneCount = model->GetBoneCount();
    // The bone counts must agree because model arrays are indexed with bone numbers taken from the
    // skeleton.
    if (skeleton == nullptr || skeleton->GetBoneCount() != boneCount) return;
    ModelView view(object, model);

    bool simulated = false;
    bool prepared = false;
    float dt = 0.0f;
    ClothPlan::UpdateParams params{};
    TMatrix34 camera;
    const TMatrix34* cameraPointer = nullptr;
    for (uint32_t i = 0; i < m_instanceCount; ++i) {
        DYNAMIC_ANIME_INSTANCE& instance = m_pInstances[i];
        if (instance.state == kDynamicAnimeWaiting) {
            // Still loading, or the model is busy: the instance stays in waiting and is tried
            // again next frame.
            if ((instance.resource != nullptr && instance.resource->IsLoadPending()) || model->IsBusy()) continue;
            if (instance.resource != nullptr && instance.resource->IsLoaded()) {
                const uint8_t planArea = model->GetAllocatorId() != 0 ? model->GetAllocatorId() : MemoryArea();
                // A successful setup asks for a settling step, but the plan is first stepped on
                // the next update because this pass continues below.
                if (instance.plan.Setup(planArea, &view, instance.resource->GetData(), instance.resource->GetSize())) {
                    instance.state = kDynamicAnimeRunning;
                    m_settleIterations = kSettleIterations;
                }
            }
            if (instance.state != kDynamicAnimeRunning) {
                // Releasing sets the state to idle, so the given-up state has to be written after
                // it.
                ReleaseInstance(i);
                instance.state = kDynamicAnimeGivenUp;  // the file is given up for good
            }
            continue;
        }
        // Idle and given-up instances end here.
        if (instance.state != kDynamicAnimeRunning) continue;
        // a, b. The frame time and the distance fade, once per frame.
        if (!prepared) {
            // A freeze message takes the base frame time for this step; the cap then applies to
            // either source.
            dt = m_frozen != 0 ? GetFrameTime() : GetDeltaTime();
            if (dt > kMaxStep) dt = kMaxStep;
            UpdateFade(dt);
        }
        // c. A faded-out effect leaves the animated pose alone.
        const float weight = m_fadeRate * m_rate;
        // The weight is the same for all instances, so the loop can stop here. The pending mark
        // makes the next visible frame reset the plans to the pose, since the skeleton has moved
        // on without them.
        if (weight <= 0.0f) {
            m_reenablePending = 1;
            break;
        }
        // d. The pose's world matrices, the wind and the inverse world matrix, once per frame.
        if (!prepared) {
            prepared = true;
            params.world = object->GetWorldMatrix();
            params.inverseWorld = InverseMatrix34(params.world);
            // The camera matrix is built just for skeletons with this flag set whose object has a
            // camera slot in the cache. Otherwise the pointer stays null and is passed on as such.
            if ((skeleton->GetSkeletonFlags() & 2u) != 0 && MatrixCacheWord::HasSlot(object->m_cameraHandle)) {
                if (IMatrixCache* cache = GetMatrixCache()) {
                    if (const TMatrix34* viewEntry = cache->Get(&object->m_cameraHandle, true)) {
                        MulMatrix34(camera, params.inverseWorld, *viewEntry);
                        cameraPointer = &camera;
                    }
                }
            }
            skeleton->UpdateAllWorldMatrices(model->GetBoneMatrices(), model->GetLocalPose(), cameraPointer);
            params.wind = m_frozen != 0 ? TVector4() : m_wind_velocity;
            // Set after the matrices are recomputed, so the plan reads this frame's pose.
            params.boneMatrices = model->GetBoneMatrices();
            params.boneMatrixCount = boneCount;
        }
        ClothPlan& plan = instance.plan;
        // e, f. Back on the pose after a pause, then the step.
        if (m_reenablePending != 0 && plan.IsSetUp()) plan.ResetToPose(params);
        plan.Update(params, dt, static_cast<uint32_t>(m_settleIterations));
        // g. The simulated bones into the world matrices and the local pose.
        TMatrix34* world = model->GetBoneMatrices();
        BONE_POSE* local = model->GetLocalPose();
        // The plan's state is read after its step; a plan that is not live leaves the bone
        // matrices as the animation made them.
        const bool live = plan.IsSetUp() && !plan.IsSuspended();
        for (uint32_t b = 0; b < plan.m_boneCount; ++b) {
            const uint16_t bone = plan.m_pBoneIndex[b];
            if (bone >= boneCount) continue;
            // The plan's results are in world space and the bone matrices are relative to the
            // object, hence the inverse world matrix.
            if (live && plan.IsBoneSimulated(b)) MulMatrix34(world[bone], params.inverseWorld, plan.m_pResultMatrices[b]);
            const uint16_t parent = skeleton->GetParent(bone);
            // A bone without a valid parent gets no local transform, as there is nothing to
            // express it against.
            if (parent >= boneCount) continue;
            TMatrix34 localMatrix;
            MulMatrix34(localMatrix, InverseMatrix34(world[parent]), world[bone]);
            // Starts from the pose's translation because MatrixToPose carries over its w.
            TVector4 rotation, translation = local[bone].translation;
            MatrixToPose(localMatrix, &rotation, &translation);
            if (weight >= 1.0f) {
                local[bone].rotation = rotation;
                local[bone].translation = translation;
            } else {
                TVector4& t = local[bone].translation;
                // At weight 0.25 a bone animated to x = 0 and simulated to x = 4 ends at x = 1.
                t.x += (translation.x - t.x) * weight;
                t.y += (translation.y - t.y) * weight;
                t.z += (translation.z - t.z) * weight;
                local[bone].rotation = SlerpQuat(local[bone].rotation, rotation, weight);
            }
        }
        // h. The subtree below the plan's root bone from the new local pose.
        if (plan.m_baseBone < boneCount) skeleton->UpdateWorldMatrices(world, local, plan.m_baseBone, cameraPointer);
        simulated = true;
    }
    // Nothing was stepped, so pending requests are kept and no change is announced.
    if (!simulated) return;
    m_frozen = 0;
    m_reenablePending = 0;
    m_settleIterations = 1;
    // Adds 1 to the low 15 bits, wrapping from 0x7FFF to 0, and preserves the upper 17 bits.
    if (uint32_t* cell = object->GetChangeCell()) *cell = (*cell & 0xFFFF8000u) | ((*cell + 1u) & 0x7FFFu);
    object->SendEvent("ReserveInitPose"_h);
}

}  // namespace varo

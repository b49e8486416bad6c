// The model component: set-up poll, the model pass, the three phase updates, fades and the
// render-list hand-off. Work on the job queue touches only the component's own model and reads
// the shared skeleton.
#include "engine/model/model_component.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/file/res_pack.h"
#include "engine/foundation/math.h"
#include "engine/foundation/hash.h"
#include "engine/model/mesh_slot_buffers.h"
#include "engine/model/render_event.h"
#include "engine/model/skinning.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_type.h"
#include "engine/object/fixed_names.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/property/property.h"
#include "engine/object/shared_job_queues.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/res_texture.h"
#include "engine/runtime/frame_clock.h"

namespace varo {

using varo::operator""_h;

namespace model_component_detail {

constexpr uint32_t kAssetTagQ7MD = 0x444D3751u;  // "Q7MD" as the first word of a mesh image

// Bit `bit` set and 0x8 clear here and up to an object with 0x80.
bool PassesFlagTest(const CObject* object, uint16_t bit) {
    for (const CObject* o = object; o != nullptr; o = o->GetParent()) {
        if (!o->HasFlag(bit) || o->HasFlag(kObjectPendingDelete)) return false;
        if (o->HasFlag(kObjectRoot)) return true;
    }
    return true;
}

TMatrix44 ToMatrix44(const TMatrix34& m) {
    TMatrix44 out{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) out.m[r][c] = m.m[r][c];
    }
    out.m[3][3] = 1.0f;
    return out;
}

TMatrix34 ToMatrix34(const TMatrix44& m) {
    TMatrix34 out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) out.m[r][c] = m.m[r][c];
    }
    return out;
}

bool SomeSlotHasVertexBuffer(gmdCObjModel& model) {
    for (uint8_t i = 0; i < model.GetSlotCount(); ++i) {
        const MESH_PART_INFO* part = model.GetPart(i);
        if (model.IsSlotBuilt(i) && part->m_pMesh != nullptr && part->m_pMesh->GetVertexBuffer() != nullptr)
            return true;
    }
    return false;
}

// Pre- and post-phase callbacks: the queue's jobs run between them in phases 0x1 and 0x4.
bool PrePhase(CComponentType*, uint32_t phase) {
    if (phase == kPhase01 || phase == kPhase04) FlushComponentJobQueue(&GetModelComponentJobQueue());
    return true;
}
void PostPhase(CComponentType*, uint32_t phase) {
    if (phase == kPhase01 || phase == kPhase04) GetModelComponentJobQueue().Join();
}

// ---- the default model list ----
// A joined model with what the draw reads of this frame, copied when it joins: the next frame's
// model pass rewrites the model's own copies while this frame may still be drawn.
struct ModelListEntry {
    gmdCObjModelComponent* component;
    ModelRenderCallback callback;
    TMatrix34 world;
    uint32_t levelBit;
};

class CDefaultModelRenderList final : public IModelRenderList {
public:
    static constexpr uint32_t kCapacity = 4096;

    bool Add(gmdCObjModelComponent* component, ModelRenderCallback callback) override {
        if (m_open == 0) {
            // The first model of a frame: the previous frame's draw has finished (the frame
            // waited for it before its phase 0x8), so the list starts again.
            m_open = 1;
            m_count = 0;
        }
        if (m_count >= kCapacity) return false;
        gmdCObjModel* model = component->GetModel();
        if (model == nullptr) return false;
        m_entries[m_count++] = {component, callback, ToMatrix34(model->m_worldMatrix), model->m_levelBit};
        return true;
    }
    void Submit() {
        if (m_open == 0) {
            m_count = 0;  // nothing joined this frame
            m_submitted = 0;
            return;
        }
        m_open = 0;
        m_submitted = 1;
        m_stats = {};
    }
    // A list handed to the draw may be drawn on a worker while the main thread runs the next
    // frame's first phases: a component it holds may only go once that draw has finished.
    void Remove(gmdCObjModelComponent* component) override {
        bool listed = false;
        for (uint32_t i = 0; i < m_count && !listed; ++i) listed = m_entries[i].component == component;
        if (!listed) return;
        if (m_open == 0) {
            if (CDeviceUnit* unit = GetDeviceUnitInstance()) unit->WaitFrame();
        }
        for (uint32_t i = 0; i < m_count; ++i) {
            if (m_entries[i].component == component) m_entries[i].component = nullptr;
        }
    }
    // Draws the submitted models into the range's targets; the colour range counts them.
    void Draw(CDrawContext& context, bool counted) {
        if (m_submitted == 0) return;
        MODEL_VIEW_RECORD view;
        context.PushTransforms();
        for (uint32_t i = 0; i < m_count; ++i) {
            ModelListEntry& e = m_entries[i];
            if (e.component == nullptr) continue;
            DrawModelComponent(context, *e.component, e.callback, &view, e.world, e.levelBit,
                               counted ? &m_stats : nullptr);
            if (counted) ++m_stats.models;
        }
        context.PopTransforms();
    }
    MODEL_RENDER_STATS m_stats;

private:
    ModelListEntry m_entries[kCapacity] = {};
    uint32_t m_count = 0;
    uint8_t m_open = 0;  // models joined since the last submit
    uint8_t m_submitted = 0;  // the entries are this frame's, for the ranges to draw
};

CDefaultModelRenderList g_defaultList;
// The default list is drawn by whichever draw worker records a colour or a shadow range, and
// those ranges are recorded side by side; its models keep per-draw state (their uniform blocks,
// the views a movie binds) and the list its counts, so one range draws them at a time.
std::mutex g_defaultListDraw;

}  // namespace model_component_detail

using namespace model_component_detail;

// clang-format off
VARO_PROPERTY_TABLE(gmdCObjModelComponent, CComponent::PropertyTable()){
    VARO_PROP(m_bReserveInitPose),
    VARO_PROP(m_bForceInitPose),
} VARO_PROPERTY_TABLE_END;
// clang-format on

namespace model_component_detail {
CComponentType* g_modelType = nullptr;  // set once the type exists (the pass never creates it)
}  // namespace model_component_detail

CComponentType* gmdCObjModelComponent::StaticComponentType() {
    static CComponentType s_type("gmdCObjModelComponent", kPhase01 | kPhase04 | kPhase08);
    g_modelType = &s_type;
    return &s_type;
}

gmdCObjModelComponent::gmdCObjModelComponent() {
    m_receivesMessages = 1;
}

gmdCObjModelComponent::~gmdCObjModelComponent() {
    g_defaultList.Remove(this);
    if (m_pRenderList != nullptr) m_pRenderList->Remove(this);
}

void gmdCObjModelComponent::Register() {
    CComponent::Register();
    CComponentType* type = StaticComponentType();
    type->SetPreUpdate(&PrePhase);
    type->SetPostUpdate(&PostPhase);
    SetEnableBuildStep(true);
}

void gmdCObjModelComponent::Detach() {
    g_defaultList.Remove(this);
    if (m_pRenderList != nullptr) m_pRenderList->Remove(this);
    CComponent::Detach();
}

gmdCObjModel* gmdCObjModelComponent::GetModel() {
    CModelObject* object = GetOwnerObject();
    return object != nullptr ? &object->GetModel() : nullptr;
}

bool gmdCObjModelComponent::OnMessage(uint32_t hash, void*, int32_t, const void*) {
    if (hash == "ReserveInitPose"_h) {
        m_bReserveInitPose = 1;
        return true;
    }
    if (hash == "ImmediateInitPose"_h) {
        gmdCObjModel* model = GetModel();
        if (model != nullptr && model->GetBoneCount() != 0) {
            const uint8_t reserved = m_bReserveInitPose;
            InitPose();
            m_bReserveInitPose = reserved;  // the immediate form leaves the request alone
        }
        return true;
    }
    return false;
}

bool gmdCObjModelComponent::PollSetup() {
    CModelObject* object = GetOwnerObject();
    if (object == nullptr) return false;
    gmdCObjModel& model = object->GetModel();
    // A model that draws another's instance has nothing of its own to set up.
    if (const gmdCObjModel* source = model.m_pInstanceSource) {
        if (source->GetBoneCount() == 0 || source->m_missingMask != 0) return false;
        if (m_setupDone == 0) {
            m_setupDone = 1;
            object->SendEvent("OnSetup_gmdObjModelComponent"_h);
        }
        return true;
    }
    CResSkeleton* skeleton = model.GetSkeleton();
    // 1. The skeleton that finished loading is bound again.
    if (model.GetBoneCount() == 0 && skeleton != nullptr && skeleton->IsLoaded() &&
        !skeleton->IsLoadPending())
        model.SetSkeleton(skeleton);
    // 2. The object resource's meshes, in entry order, into the empty slots.
    if (model.m_setupPending != 0) {
        CResPack* pack = model.GetObjectResource();
        if (pack != nullptr && pack->IsLoaded() && !pack->IsLoadPending()) {
            uint8_t slot = 0;
            CResBase** entries = pack->GetEntryPointers();
            for (uint32_t i = 0; entries != nullptr && i < pack->GetEntryCount(); ++i) {
                CResBase* entry = entries[i];
                if (entry == nullptr || entry->GetHeaderWord() != kAssetTagQ7MD) continue;
                while (slot < model.GetSlotCount() && model.GetPart(slot)->m_pMesh != nullptr) ++slot;
                if (slot >= model.GetSlotCount()) break;
                model.SetMesh(slot, static_cast<CResMesh*>(entry));
            }
            const bool noSkeleton = skeleton == nullptr || !skeleton->IsLoaded();
            if (noSkeleton) model.ReleaseMeshes();
            model.m_setupPending = 0;
        } else if (pack == nullptr || !pack->IsLoadPending()) {
            model.m_setupPending = 0;
            model.ReleaseMeshes();
        }
    }
    // 3. Slots whose mesh has arrived since (the missing ones: assigned but not built).
    CResTexture* texture = model.GetTexture();
    if (model.GetBoneCount() != 0 && model.m_missingMask != 0 &&
        (texture == nullptr || !texture->IsLoadPending())) {
        for (uint8_t i = 0; i < model.GetSlotCount(); ++i) {
            MESH_PART_INFO* part = model.GetPart(i);
            if ((model.m_missingMask & (1u << i)) == 0 || part->m_pMesh == nullptr || model.IsSlotBuilt(i))
                continue;
            CResMesh* mesh = part->m_pMesh;
            if (!mesh->IsLoadPending() && mesh->GetMeshData() != nullptr && !mesh->HasGpuDataFailed()) {
                model.SetMesh(i, mesh);
            } else if (!mesh->IsLoadPending() && model.m_setupPending == 0) {
                model.SetMesh(i, nullptr);  // failed (its header or its vertex data): the slot empties
            }
        }
    }
    // A skeleton that will not come (its file refused or unreadable) leaves the missing slots
    // nothing to be built on: they empty as a failed mesh's slot does, or the model would stay
    // busy for good and whoever waits for it (a map's load) with it.
    const bool skeletonLost =
        model.GetBoneCount() == 0 && (skeleton == nullptr || (!skeleton->IsLoaded() && !skeleton->IsLoadPending()));
    if (skeletonLost && model.m_missingMask != 0 && model.m_setupPending == 0) {
        for (uint8_t i = 0; i < model.GetSlotCount(); ++i) {
            if ((model.m_missingMask & (1u << i)) != 0) model.SetMesh(i, nullptr);
        }
    }
    if (model.m_slotBuilt != 0) {
        model.m_slotBuilt = 0;
        m_setupDone = 0;  // announced again once ready
    }
    // 4. Slots waiting for their texture-dependent rebuild.
    if (model.m_mergePending != 0) {
        for (uint8_t i = 0; i < model.GetSlotCount(); ++i) {
            const uint8_t bit = static_cast<uint8_t>(1u << i);
            if ((model.m_mergePending & bit) == 0) continue;
            model.BindMeshPart(i, model.GetPart(i)->m_pMesh);
            // A table without any material resource has nothing left to wait for.
            const MESH_PART_INFO* part = model.GetPart(i);
            bool anyMaterial = false;
            for (uint16_t m = 0; m < part->m_materialTableCount && part->m_pMaterialTable != nullptr; ++m)
                anyMaterial = anyMaterial || part->m_pMaterialTable[m].resource != nullptr;
            if (!anyMaterial && model.IsSlotBuilt(i))
                model.m_mergePending = static_cast<uint8_t>(model.m_mergePending & ~bit);
        }
        if (model.m_mergePending != 0) return false;
    }
    // 5. Ready: bones and no slot missing; a parent model must be ready and announced too.
    if (model.GetBoneCount() == 0 || model.m_missingMask != 0) return false;
    if (gmdCObjModel* parent = model.m_pParentModel) {
        if (parent->GetBoneCount() == 0 || parent->m_missingMask != 0) return false;
        // The parent's component is found through the model object that embeds it.
        bool parentAnnounced = false;
        for (CComponent* c = StaticComponentType()->GetFirst(); c != nullptr; c = c->GetNextComponent()) {
            auto* other = static_cast<gmdCObjModelComponent*>(c);
            if (other->GetModel() == parent) parentAnnounced = other->m_setupDone != 0;
        }
        if (!parentAnnounced) return false;
    }
    // 6. The first ready poll.
    if (m_setupDone == 0) {
        const uint16_t centre = model.FindBoneIndex("c_c1"_h, model.GetBoneCount());
        for (uint8_t i = 0; i < model.GetSlotCount(); ++i) {
            MESH_PART_INFO* part = model.GetPart(i);
            if (model.IsSlotBuilt(i) && part->m_pMesh != nullptr && part->m_pMesh->IsSkinned())
                part->m_centreBone = centre;
        }
        model.UpdateBounds();
        m_setupDone = 1;
        object->SendEvent("OnSetup_gmdObjModelComponent"_h);
    }
    return true;
}

bool gmdCObjModelComponent::IsReady() {
    const bool ready = PollSetup();
    CModelObject* object = GetOwnerObject();
    if (object == nullptr) return false;
    const bool resourceDone = object->m_pResObject == nullptr || object->HasFlag(kObjectResSetUp);
    return ready && resourceDone && !object->GetModel().IsBusy();
}

void gmdCObjModelComponent::PreUpdate() {
    CModelObject* object = GetOwnerObject();
    if (object == nullptr) return;
    gmdCObjModel& model = object->GetModel();
    // A mesh given to a model that was already ready (its build step done) waits in a missing
    // slot; the set-up poll has to run again, or the slot is never built once its mesh loads.
    if (!GetEnableBuildStep() && (model.m_missingMask != 0 || model.m_setupPending != 0)) SetEnableBuildStep(true);
    model.m_drawn = 0;
    if (model.IsPoseReady()) {
        for (uint8_t i = 0; i < model.GetSlotCount(); ++i) {
            if (!model.IsSlotBuilt(i)) continue;
            MESH_PART_INFO& part = *model.GetPart(i);
            AdvancePrimitiveRings(part);
            CopyFrameBitsToPrevious(part);
            ClearFrameBits(part);
        }
        std::memcpy(static_cast<void*>(model.GetPrevBoneMatrices()), model.GetBoneMatrices(),
                    size_t{model.GetBoneCount()} * sizeof(TMatrix34));
        model.UpdateBounds();
        model.RefreshPartData();  // node poses from the pose
        model.RefreshBatchFrame();  // merged groups' palettes
    }
    if (model.HasOwnBoneFlags())
        std::memcpy(model.GetPrevBoneFlags(), model.GetBoneFlags(), model.GetBoneCount());
    const TMatrix44 world = ToMatrix44(object->GetWorldMatrix());
    if (model.m_prevValid == 0) {
        model.m_worldMatrix = model.m_prevWorldMatrix = world;
        model.m_prevValid = 1;
    } else {
        model.m_prevWorldMatrix = model.m_worldMatrix;
        model.m_worldMatrix = world;
    }
    for (uint8_t i = 0; i < model.GetSlotCount(); ++i) {
        MESH_PART_INFO* part = model.GetPart(i);
        if (!model.IsSlotMeshReady(i)) continue;
        UploadInstancedDraws(*part);
        part->m_uploadedRecordCount = part->m_pInstanceMatrices != nullptr ? part->m_instancedCount : 0;
    }
    m_drawable = 0;
    if (gmdCObjModel* source = model.m_pInstanceSource) {
        m_drawable = source->GetBoneCount() != 0 && SomeSlotHasVertexBuffer(*source) ? 1 : 0;
    } else if (gmdCObjModel* parent = model.m_pParentModel) {
        m_drawable = parent->GetBoneCount() != 0 && SomeSlotHasVertexBuffer(*parent) ? 1 : 0;
    } else if (model.GetBoneCount() != 0) {
        ChooseLod(*object, model);
        m_drawable = SomeSlotHasVertexBuffer(model) ? 1 : 0;
    }
}

void gmdCObjModelComponent::ChooseLod(CObject& object, gmdCObjModel& model) {
    if (model.m_lodLevelsInUse == 0 || model.m_lodEnabled == 0) return;
    if (!MatrixCacheWord::HasSlot(object.m_cameraHandle)) return;
    const MESH_PART_INFO* first = model.GetPart(0);
    if (first == nullptr || first->m_uploadedRecordCount != 0) return;  // instanced: not switched
    IMatrixCache* cache = GetMatrixCache();
    const TMatrix34* view = cache != nullptr ? cache->Get(&object.m_cameraHandle, true) : nullptr;
    if (view == nullptr) return;
    const TMatrix34 inverse = InverseMatrix34(*view);
    const TMatrix44& w = model.m_worldMatrix;
    const float c[3] = {(model.m_boxMin.x + model.m_boxMax.x) * 0.5f,
                        (model.m_boxMin.y + model.m_boxMax.y) * 0.5f,
                        (model.m_boxMin.z + model.m_boxMax.z) * 0.5f};
    float p[3];
    for (int r = 0; r < 3; ++r) p[r] = w.m[r][0] * c[0] + w.m[r][1] * c[1] + w.m[r][2] * c[2] + w.m[r][3];
    float depth = inverse.m[2][0] * p[0] + inverse.m[2][1] * p[1] + inverse.m[2][2] * p[2] + inverse.m[2][3];
    if (object.GetLocalScale().y > 1.0f) depth /= object.GetLocalScale().y;
    model.m_lodLevel = model.ChooseLodIndex(depth);
    model.m_levelBit = 1u << model.m_lodLevel;
    model.m_lodDistance = depth;
}

void gmdCObjModelComponent::QueueOrRun(void (gmdCObjModelComponent::*call)()) {
    SetJobCall(static_cast<ComponentPhaseCall>(call));
    if (!EnqueueComponent(&GetModelComponentJobQueue(), this)) (this->*call)();
}

void gmdCObjModelComponent::UpdatePhase01() {
    gmdCObjModel* model = GetModel();
    if (model == nullptr) return;
    if (model->GetBoneCount() == 0 || (m_bReserveInitPose == 0 && m_bForceInitPose == 0)) {
        if (float* weights = model->GetBoneWeights())
            std::memset(weights, 0, size_t{model->GetBoneCount()} * sizeof(float));
        return;
    }
    QueueOrRun(&gmdCObjModelComponent::InitPose);
}

void gmdCObjModelComponent::InitPose() {
    gmdCObjModel* model = GetModel();
    if (model == nullptr) return;
    CResSkeleton* skeleton = model->GetSkeleton();
    const uint16_t bones = model->GetBoneCount();
    if (skeleton != nullptr && skeleton->GetBoneCount() == bones) {
        if (model->IsPoseReady()) {
            skeleton->CopyBindPose(model->GetLocalPose());
            std::memset(model->GetBoneWeights(), 0, size_t{bones} * sizeof(float));
        }
        if (model->HasOwnBoneFlags()) {
            for (uint16_t i = 0; i < bones; ++i) model->GetBoneFlags()[i] = skeleton->GetBoneFlags(i) & 1u;
        }
    }
    for (uint8_t i = 0; i < model->GetSlotCount(); ++i) {
        MESH_PART_INFO* part = model->GetPart(i);
        if (part->m_pMesh == nullptr || part->m_pMesh->GetMeshData() == nullptr) continue;
        const MESH_RES_DATA* data = part->m_pMesh->GetMeshData();
        if (part->m_pMaterialParams != nullptr && part->m_pMaterialBase != nullptr)
            std::memcpy(static_cast<void*>(part->m_pMaterialParams), part->m_pMaterialBase,
                        size_t{part->m_materialCount} * kMaterialParamVectors * sizeof(TVector4));
        if (part->m_pMaterialMatrices != nullptr && part->m_pMesh->IsLoaded() &&
            part->m_pMesh->GetMaterialCount() == part->m_materialCount)
            part->m_pMesh->CopyMaterialMatrices(part->m_pMaterialMatrices, nullptr);
        if (part->m_pUvParams != nullptr && part->m_pUvTransforms != nullptr) {
            for (uint16_t k = 0; k < part->m_uvTransformCount; ++k) {
                part->m_pUvParams[k] = data->uvTransforms != nullptr && k < data->uvTransformCount
                                           ? data->uvTransforms[k]
                                           : TexTransform{};
            }
            MakeUvTransforms(*part);
        }
    }
    m_bReserveInitPose = 0;
}

void gmdCObjModelComponent::UpdatePhase04() {
    CModelObject* object = GetOwnerObject();
    if (object == nullptr || !PassesFlagTest(object, kObjectEnable2)) return;
    gmdCObjModel& model = object->GetModel();
    if (!model.IsPoseReady()) {
        UpdateFades();
        return;
    }
    m_pViewEntry = nullptr;
    if (MatrixCacheWord::HasSlot(object->m_cameraHandle)) {
        if (IMatrixCache* cache = GetMatrixCache()) m_pViewEntry = cache->Get(&object->m_cameraHandle, true);
    }
    m_pWorldMatrix = &object->GetWorldMatrix();
    QueueOrRun(&gmdCObjModelComponent::UpdateBoneMatrices);
}

void gmdCObjModelComponent::UpdateBoneMatrices() {
    CModelObject* object = GetOwnerObject();
    gmdCObjModel* model = GetModel();
    if (object != nullptr && model != nullptr && model->IsPoseReady()) {
        CResSkeleton* skeleton = model->GetSkeleton();
        if (skeleton != nullptr && skeleton->GetBoneCount() == model->GetBoneCount()) {
            if (m_pViewEntry != nullptr && m_pWorldMatrix != nullptr &&
                (skeleton->GetSkeletonFlags() & 2u) != 0) {
                // The camera in model space: each row of the inverse world matrix taken through the
                // view entry.
                TMatrix34 camera;
                MulMatrix34(camera, InverseMatrix34(*m_pWorldMatrix), *m_pViewEntry);
                skeleton->UpdateAllWorldMatrices(model->GetBoneMatrices(), model->GetLocalPose(), &camera);
            } else {
                skeleton->UpdateAllWorldMatrices(model->GetBoneMatrices(), model->GetLocalPose());
            }
            if (uint32_t* cell = object->GetChangeCell())
                *cell = (*cell & 0xFFFF8000u) | ((*cell + 1u) & 0x7FFFu);
        }
    }
    UpdateFades();
}

void gmdCObjModelComponent::UpdateFades() {
    gmdCObjModel* model = GetModel();
    if (model == nullptr) return;
    const float dt = GetDeltaTime();
    for (uint8_t i = 0; i < model->GetSlotCount(); ++i) {
        MESH_PART_INFO* part = model->GetPart(i);
        for (uint16_t k = 0; k < part->m_texAnimeStateCount && part->m_pTexAnimeStates != nullptr; ++k) {
            MESH_TEX_ANIME_STATE& s = part->m_pTexAnimeStates[k];
            if (s.texture != nullptr && s.state != nullptr) s.texture->UpdateAnimation(s.state, dt * 30.0f);
        }
    }
    if (m_fadeDuration != m_fadeElapsed) {
        m_fadeElapsed += dt;
        if (!(m_fadeElapsed < m_fadeDuration)) {
            m_fadeElapsed = m_fadeDuration;
            m_fadeProgress = 0xFFFF;
        } else {
            const float t = m_fadeDuration > 0.0f ? m_fadeElapsed / m_fadeDuration : 1.0f;
            m_fadeProgress = static_cast<uint16_t>(65535.0f * std::pow(t, m_fadeCurveParam));
        }
        model->m_alpha =
            m_fadeStart + (m_fadeTarget - m_fadeStart) * static_cast<float>(m_fadeProgress) / 65535.0f;
    }
}

void gmdCObjModelComponent::SetAlpha(float targetAlpha, float seconds) {
    gmdCObjModel* model = GetModel();
    m_fadeCurve = 1;
    m_fadeCurveParam = 2.0f;
    m_fadeTarget = targetAlpha;
    m_fadeStart = model != nullptr ? model->m_alpha : 1.0f;
    if (!(seconds > 0.0f)) {
        if (model != nullptr) model->m_alpha = targetAlpha;
        m_fadeProgress = 0xFFFF;
        m_fadeElapsed = m_fadeDuration = 0.0f;
        return;
    }
    m_fadeDuration = seconds;
    m_fadeElapsed = 0.0f;
    m_fadeProgress = 0;
}

void gmdCObjModelComponent::FinishAlphaFade() {
    if (gmdCObjModel* model = GetModel()) model->m_alpha = m_fadeTarget;
    m_fadeProgress = 0xFFFF;
    m_fadeElapsed = m_fadeDuration = 0.0f;
}

void gmdCObjModelComponent::CancelAlphaFade() {
    if (gmdCObjModel* model = GetModel()) model->m_alpha = m_fadeStart;
    m_fadeProgress = 0xFFFF;
    m_fadeElapsed = m_fadeDuration = 0.0f;
}

void gmdCObjModelComponent::ResetTextureAnimations() {
    gmdCObjModel* model = GetModel();
    if (model == nullptr) return;
    for (uint8_t i = 0; i < model->GetSlotCount(); ++i) {
        MESH_PART_INFO* part = model->GetPart(i);
        for (uint16_t k = 0; k < part->m_texAnimeStateCount && part->m_pTexAnimeStates != nullptr; ++k) {
            MESH_TEX_ANIME_STATE& s = part->m_pTexAnimeStates[k];
            if (s.state != nullptr) std::memset(s.state, 0, s.size);
        }
    }
}

void gmdCObjModelComponent::UpdatePhase08() {
    CModelObject* object = GetOwnerObject();
    if (object == nullptr) return;
    gmdCObjModel& model = object->GetModel();
    object->SendEvent(names::kUniBlockPropUpdate);
    // The per-frame flip: last frame's copies, the material constants when data changed.
    model.RefreshModelFrame(0);
    ++m_refreshCount;
    if (m_changed != 0) ++m_changedRefreshCount;
    m_changed = 0;
    model.m_prevColour = model.m_colour;
    model.m_prevAlpha = model.m_alpha;
    if (m_setupDone == 0 || m_drawable == 0 || !PassesFlagTest(object, kObjectDisplay) ||
        m_renderCallback == nullptr)
        return;
    if (m_joinRenderList != 0) {
        for (uint8_t i = 0; i < model.GetSlotCount(); ++i) {
            if (model.IsSlotBuilt(i)) CopyVisibilityToRender(*model.GetPart(i));
        }
        IModelRenderList* list = m_pRenderList != nullptr ? m_pRenderList : &g_defaultList;
        if (list->Add(this, m_renderCallback)) model.m_drawn = 1;
    }
    for (uint8_t i = 0; i < model.GetSlotCount(); ++i) {
        if ((model.m_cpuSkinned & (1u << i)) != 0) SkinMeshPart(model, i);
    }
    model.SubmitVisibilityBox(1);
}

bool gmdCObjModelComponent::RenderCallback(gmdCObjModelComponent* component, void* renderArgument) {
    if (component == nullptr) return false;
    // Every receiver of the render event in the tree takes it as a message.
    if (CObject* object = component->GetObject())
        object->SendEvent(names::kGmdCObjectOnRender, renderArgument, 1);
    if (CObject* root = GetRootObject()) root->SendEvent(names::kGmdCObjectOnRender, renderArgument, 1);
    return true;
}

bool BindMaterialTextureOverride(CDrawContext& context, const gmdCObjModel& model, uint8_t part, uint32_t primitive) {
    const CTextureView* view = model.FindMaterialTextureOverride(part, primitive);
    if (view == nullptr) return false;
    context.SetTexture(CDrawContext::kStagePixel, 0, view, nullptr);
    return true;
}

namespace model_component_detail {

// The lit model shader's material block (pixel constant slot 3): a flag word (1: a colour is
// given), three colours and the alpha reference (below 0: no alpha test).
constexpr uint32_t kModelColourSlot = 3;
struct ModelColourBlock {
    float flags[4];
    float colours[3][4];
    float alphaRef[4];
};
static_assert(sizeof(ModelColourBlock) == 80);

// The block of a model's own colour multiplier and alpha.
ModelColourBlock MakeModelColourBlock(const gmdCObjModel& model) {
    ModelColourBlock block{};
    block.flags[0] = 1.0f;
    for (float* c : {block.colours[0], block.colours[1], block.colours[2]}) {
        c[0] = model.m_colour.x;
        c[1] = model.m_colour.y;
        c[2] = model.m_colour.z;
        c[3] = model.m_colour.w * model.m_alpha;
    }
    block.alphaRef[0] = -1.0f;  // no alpha test
    return block;
}

}  // namespace model_component_detail

ModelPrimitiveDraw DrawModelPrimitive(CDrawContext& context, const gmdCObjModel& model, uint8_t slot,
                                      uint32_t primitive) {
    const MESH_PART_INFO* part = model.GetPart(slot);
    if (part == nullptr) return ModelPrimitiveDraw::kNone;
    const MESH_DRAW_CALLBACK* drawn = nullptr;
    for (uint8_t k = 0; k < part->m_drawCallbackCount && k < kMeshDrawCallbacks; ++k) {
        if ((part->m_drawCallbacks[k].key & 0xFFFFu) == primitive && part->m_drawCallbacks[k].draw != nullptr)
            drawn = &part->m_drawCallbacks[k];
    }
    if (drawn != nullptr) {
        drawn->draw(drawn->user, context);
        return ModelPrimitiveDraw::kCallback;
    }
    if (part->m_pMesh == nullptr || !part->m_pMesh->IsLoaded() || !part->m_pMesh->HasGpuData())
        return ModelPrimitiveDraw::kNone;
    // The primitive's program (its vertex declaration's); without one the draw would reach no
    // shader and draw nothing.
    if (const uint16_t program = part->m_pMesh->GetPrimitiveProgram(primitive); program != 0)
        context.SetShader(program);
    // The mesh's own textures first; a texture the model's material table swapped in wins.
    part->m_pMesh->BindPrimitiveTextures(context, primitive);
    BindMaterialTextureOverride(context, model, slot, primitive);
    part->m_pMesh->DrawPrimitive(context, primitive);
    return ModelPrimitiveDraw::kMesh;
}

uint32_t DrawModelComponent(CDrawContext& context, gmdCObjModelComponent& component, ModelRenderCallback callback,
                            const MODEL_VIEW_RECORD* view, const TMatrix34& world, uint32_t levelBit,
                            MODEL_RENDER_STATS* stats) {
    gmdCObjModel* model = component.GetModel();
    if (model == nullptr) return 0;
    uint32_t drawnPrimitives = 0;
    // The model's place: world and previous world (the copy the list took when it joined).
    const TMatrix44 world44 = ToMatrix44(world);
    context.SetTransform(2, world44);
    context.SetTransform(6, world44);
    // The model's colour as its draws' material colour: a textured model shows its texture as
    // it is (times the model's colour and alpha, which fades and tints change) instead of the
    // lit shader's plain grey albedo for draws that give no colour.
    const ModelColourBlock colour = MakeModelColourBlock(*model);
    context.SetPixelUniformBlock(kModelColourSlot, sizeof(colour), &colour);
    if (model->m_pInstanceSource != nullptr) model = model->m_pInstanceSource;
    for (uint8_t slot = 0; slot < model->GetSlotCount(); ++slot) {
        const MESH_GEOMETRY* geometry = model->GetPartGeometry(slot);
        if (!model->IsSlotBuilt(slot) || geometry == nullptr) continue;
        MESH_PART_INFO& part = *model->GetPart(slot);
        const uint32_t count = geometry->primitiveCount < part.m_primitiveCount ? geometry->primitiveCount
                                                                                : part.m_primitiveCount;
        for (uint32_t p = 0; p < count; ++p) {
            if (!IsPrimitiveRenderVisible(part, p)) continue;
            if ((geometry->primitives[p].levelMask & levelBit) == 0) continue;
            MODEL_RENDER_EVENT event;
            event.context = &context;
            event.view = view;
            event.worldMatrix = &world;
            event.meshIndex = slot;
            event.subIndex = static_cast<uint16_t>(p);
            event.model = model;
            if (callback != nullptr) callback(&component, &event);
            if (event.drawOff != 0) continue;
            // A receiver's technique holds for this draw only.
            const uint32_t savedTechnique = context.GetTechniqueHash();
            const uint8_t savedFallback = context.GetTechniqueFallback();
            if (event.technique != 0) context.SetTechnique(event.technique, 1);
            if (event.vertexData != nullptr && event.vertexStride != 0) {
                context.SetVertexData(event.vertexData, event.vertexBytes, event.vertexStride, 0);
                context.DrawPrimitives(plat::gfx::Topology::kTriangleList, event.vertexBytes / event.vertexStride);
                if (stats != nullptr) ++stats->builtVertexDraws;
                ++drawnPrimitives;
            } else {
                const ModelPrimitiveDraw how = DrawModelPrimitive(context, *model, slot, p);
                if (how == ModelPrimitiveDraw::kCallback && stats != nullptr) ++stats->callbackDraws;
                if (how != ModelPrimitiveDraw::kNone) ++drawnPrimitives;
            }
            if (stats != nullptr) ++stats->primitives;
            if (event.technique != 0) context.SetTechnique(savedTechnique, savedFallback);
        }
    }
    return drawnPrimitives;
}

gmdCObjModelComponent* AddModelComponent(CObject* object, uint8_t allocatorId) {
    using varo::operator""_h;
    if (object == nullptr) return nullptr;
    CProperty* made = CreateRegisteredObject(object, allocatorId, "gmdCObjModelComponent"_h);
    if (made != nullptr && made != GetNullLink()) return dynamic_cast<gmdCObjModelComponent*>(made);
    return AddUnlistedProperty<gmdCObjModelComponent>(object, "gmdCObjModelComponent");
}

gmdCObjModelComponent* FindModelComponent(CObject* object) {
    return object != nullptr ? FindLinkOfClass<gmdCObjModelComponent>(object->GetFirstProperty()) : nullptr;
}

void UpdateModelComponents() {
    CComponentType* type = g_modelType;
    if (type == nullptr) return;
    const float typeScale = GetGlobalTimeScale() * type->GetTimeScale();
    for (CComponent* c = type->GetFirst(); c != nullptr;) {
        CComponent* next = c->GetNextComponent();
        auto* component = static_cast<gmdCObjModelComponent*>(c);
        CObject* object = component->GetObject();
        const bool enabled =
            component->GetEnable() && object != nullptr && PassesFlagTest(object, kObjectEnabled);
        if (enabled != component->GetActiveSeen()) {
            component->SetActiveSeen(enabled);
            component->OnEnableChanged(enabled);
        }
        if (enabled) {
            const float scale =
                object->GetStepScale() * (object->HasFlag(kObjectTimeIndependent) ? 1.0f : typeScale);
            component->SetTimes(GetFrameTime() * scale, scale);
            component->PreUpdate();
        }
        c = next;
    }
}

IModelRenderList* GetDefaultModelRenderList() {
    return &g_defaultList;
}

void SubmitDefaultModelRenderList() {
    g_defaultList.Submit();
}

bool DrawDefaultModelListHook(const DRAW_HOOK_ARGS& args) {
    if (args.priority < kDefaultModelListPriority) return true;
    if (args.priority == kDefaultModelListPriority && args.context != nullptr &&
        (args.passKind == kDrawPassColor || args.passKind == kDrawPassShadow)) {
        std::lock_guard<std::mutex> lock(g_defaultListDraw);
        g_defaultList.Draw(*args.context, args.passKind == kDrawPassColor);
    }
    return false;
}

std::mutex& DefaultModelListDrawLock() {
    return g_defaultListDraw;
}

MODEL_RENDER_STATS GetModelRenderStats() {
    return g_defaultList.m_stats;
}

}  // namespace varo

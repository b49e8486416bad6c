// The particle object component: its type and queue hooks, set-up, the per-phase updates and
// the work its jobs run.
#include "engine/effect/particle_obj.h"

#include <cmath>
#include <cstring>

#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/effect/particle_def.h"
#include "engine/effect/particle_draw_obj.h"
#include "engine/effect/particle_set.h"
#include "engine/effect/res_particle_set.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/anime/animation.h"
#include "engine/model/model_object.h"
#include "engine/object/component_lookup.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/object/shared_job_queues.h"
#include "engine/render/shader_library.h"

namespace varo {
namespace particle_obj_detail {

void RunQueuedStep(void* item, uint32_t) {
    static_cast<CParticleObjComponent*>(item)->RunStep();
}
void RunQueuedDrawPreparation(void* item, uint32_t) {
    static_cast<CParticleObjComponent*>(item)->RunDrawPreparation();
}

// The queue starts its frame's work: the jobs of the previous phase have all been joined.
bool PrePhase(CComponentType*, uint32_t phase) {
    // One queue serves both jobs of the frame, so its handler is switched between them: phase 02
    // installs the step and phase 04 joins it, phase 08 installs the draw preparation and phase 10
    // joins that. The join comes before the component updates of phases 04 and 10, which therefore
    // read results no worker is still writing.
    ParallelJobQueue& queue = GetParticleObjJobQueue();
    if (phase == kPhase02 || phase == kPhase08) {
        FlushComponentJobQueue(&queue);
        queue.SetHandler(phase == kPhase02 ? &RunQueuedStep : &RunQueuedDrawPreparation);
    } else if (phase == kPhase04 || phase == kPhase10) {
        // The main thread takes what is left, then blocks until the workers' items are done.
        queue.Join();
    }
    return true;
}


bool HasInstanceDrawPass(const PTL_NODE_DATA& node) {
    CShaderLibrary* library = GetShaderLibrary();
    if (library == nullptr) return false;
    const SHADER_EFFECT* effect = library->GetEffect(node.material.shaderIndex);
    // 0xFFFF is the lookup's answer for an effect without such a technique. A missing library or
    // effect also answers false, and Setup then makes no instance buffer.
    return effect != nullptr && CShaderLibrary::FindTechnique(effect, "InstanceDraw"_h, 0) != 0xFFFF;
}

}  // namespace particle_obj_detail

using namespace particle_obj_detail;

CComponentType* CParticleObjComponent::StaticComponentType() {
    static CComponentType s_type("CParticleObjComponent", kPhase02 | kPhase04 | kPhase08 | kPhase10);
    return &s_type;
}

CParticleObjComponent::CParticleObjComponent() {
    m_receivesMessages = 1;
    m_matrix = GetIdentityMatrix34();
    m_prevMatrix = m_matrix;
    m_stepInput.emitterMatrix = m_matrix;
}

void CParticleObjComponent::Register() {
    TComponent<CParticleObjComponent>::Register();
    StaticComponentType()->SetPreUpdate(&PrePhase);
}

CParticleObjComponent::~CParticleObjComponent() {
    // A component destroyed without its detach must not leave a job behind either.
    if (m_queued.load(std::memory_order_acquire) != 0) GetParticleObjJobQueue().Join();
}

bool CParticleObjComponent::Setup(const PTL_NODE_DATA* node, CResParticleSet* resource, uint32_t nodeIndex,
                                  uint32_t sourceHandle) {
    if (node == nullptr) return false;
    PARTICLE_UPDATE_SETTINGS params;
    GetParticleController()->GetStepParams(&params);
    m_sourceHandle = sourceHandle;
    m_pNode = node;
    // The new reference is taken before the old one is dropped, so setting up again with the same
    // resource cannot take its count to zero in between.
    if (resource != nullptr) resource->AddRef();
    if (m_pResource != nullptr) m_pResource->DecRef();
    m_pResource = resource;
    m_nodeIndex = nodeIndex;
    CObject* object = GetObject();
    const uint8_t area =
        object != nullptr && object->GetMemHandle() != 0 ? object->GetMemHandle() : kAreaEffectObj;
    const bool created = m_work.Create(area, *node);
    if (created && params.flag != 0 && HasInstanceDrawPass(*node)) {
        // The node's own maximum from data, bounded as the emitter's pool is.
        const int32_t wanted = node->maxParticles;
        // A negative maximum becomes 0 before the cast; cast directly, -1 would turn into
        // 4294967295 and be capped to a full 8192-slot buffer. A node asking for 10000 gets 8192.
        const uint32_t count = wanted <= 0 ? 0u : static_cast<uint32_t>(wanted);
        m_instances.Create(area, count < kMaxEmitterParticles ? count : kMaxEmitterParticles);
    }
    // Only the emitter's own block decides the result. A node without an instance buffer still
    // counts as set up and draws through its draw records.
    return created;
}

void CParticleObjComponent::Detach() {
    // A job still holding the component ends before its state goes.
    if (m_queued.load(std::memory_order_acquire) != 0) GetParticleObjJobQueue().Join();
    // From here no job may touch the component: the blocks released below are the ones RunStep and
    // RunDrawPreparation read and write.
    TComponent<CParticleObjComponent>::Detach();
    m_work.Release();
    m_instances.Release();
    if (m_pResource != nullptr) {
        m_pResource->DecRef();
        m_pResource = nullptr;
    }
}

bool CParticleObjComponent::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash == kParticleDeleteEvent) {
        if (CObject* object = GetObject()) object->RequestDelete();
    } else if (hash == "MSG_EFFECT_WARP"_h) {
        // With a non-zero emitIntParam the particles are held in emitter space and move with the
        // emitter's matrix, so only world-space pools need the shift. The argument must hold at
        // least three floats, as 12 bytes are copied from it.
        if (count >= 3 && argument != nullptr && m_pNode != nullptr && m_pNode->emitIntParam == 0 &&
            m_work.particles != nullptr) {
            // The shift writes the positions a queued step also writes, so that job has to end
            // first.
            if (m_queued.load(std::memory_order_acquire) != 0) GetParticleObjJobQueue().Join();
            float offset[3];
            std::memcpy(offset, argument, sizeof offset);
            m_work.ShiftParticles(TVector3(offset[0], offset[1], offset[2]));
        }
    }
    return true;
}

void CParticleObjComponent::QueueOrRun(void (CParticleObjComponent::*call)()) {
    // The flag goes up before the item is queued, because a worker may run the job and clear the
    // flag before EnqueueComponent returns. Raised afterwards, it would stay at 1 with no job
    // behind it.
    m_queued.store(1, std::memory_order_release);
    if (!EnqueueComponent(&GetParticleObjJobQueue(), this)) {
        // When the queue does not take the item, the work runs at once on the calling thread, so
        // the phase's result is there either way.
        m_queued.store(0, std::memory_order_release);
        (this->*call)();
    }
}

void CParticleObjComponent::UpdatePhase02() {
    CObject* object = GetObject();
    if (object == nullptr || m_pNode == nullptr || !IsFlaggedUpChain2(object)) return;
    // The source is looked up by handle on each update and no pointer to it is kept, since it may
    // be destroyed between frames.
    CObject* source = m_sourceHandle != 0 ? FindObjectBySearchHandle(m_sourceHandle) : nullptr;
    // Everything the step reads of the source is copied here, on the main thread.
    float frameTime = GetDeltaTime();
    if (source != nullptr) {
        if (gmdCObjModel* model = GetObjectModel(source); model != nullptr && model->GetBoneCount() == 0) {
            return;  // the source's model is not loaded yet
        }
        m_following = 1;
        // The placement comes from this component's own object, while the scale below comes from
        // the source's matrix.
        m_matrix = object->GetWorldMatrix();
        if (m_firstFrame != 0) {
            m_prevMatrix = m_matrix;
            m_firstFrame = 0;
        }
        m_scale = GetMatrixScale(source->GetWorldMatrix());
        m_pSourceAnimation = FindAnimation(source);
        m_pSourceFade = FindComponent<CEffectObjFadeProperty>(source);
        // Without a fade property, or with one that opts out, m_alpha keeps its last value; it is
        // not put back to 1.
        if (m_pSourceFade != nullptr && !m_pSourceFade->m_isDisableApplyParticle) {
            m_alpha = m_pSourceFade->GetFadeAlpha();
        }
        if (m_pSourceAnimation != nullptr) {
            // A held source stops the particles' time; one ramping back up slows it alike.
            const float base = m_pSourceAnimation->GetRampBaseSpeed();
            if (m_pSourceAnimation->GetHoldTime() > 0.0f) {
                frameTime = 0.0f;
            } else if (base != 0.0f) {
                // The ratio slows the step in proportion: with a base speed of 2 and a ramp speed
                // of 0.5, a frame of 0.016 becomes 0.004. A base of zero skips the division and
                // leaves the frame time whole.
                frameTime = frameTime * m_pSourceAnimation->GetRampSpeed() / base;
            }
        }
        if (m_useSourceStepScale != 0) frameTime *= source->GetStepScale();
    } else if (m_sourceHandle != 0) {
        // The source has gone: the emitter stays where it was.
        m_matrix = m_prevMatrix;
        m_scale = m_prevScale;
        m_following = 0;
        m_pSourceAnimation = nullptr;
        m_pSourceFade = nullptr;
    }
    m_stepInput.dt = frameTime;
    m_stepInput.rateScale = m_rateScale;
    m_stepInput.emitterMatrix = m_matrix;
    m_stepInput.ownerScale = TVector4(m_scale.x, m_scale.y, m_scale.z, 1.0f);
    m_stepInput.emitting = m_following != 0;
    m_stepInput.skipToEnd = m_skipToEnd != 0;
    m_stepInput.alpha = m_alpha;
    m_stepInput.lifeScale = m_lifeScale;
    m_stepInput.growth = m_growth;
    // The wind is asked here, on the main thread: the controller reads the map's light areas,
    // which the main thread may change while the jobs run.
    m_stepInput.windContext = TVector3(0.0f, 0.0f, 0.0f);
    if (m_pNode != nullptr && m_pNode->windEnable) {
        TVector3 wind;
        // The fourth column of the 3x4 matrix is the emitter's position. If the controller reports
        // no wind, the zero set above stands.
        if (GetParticleController()->GetWind(TVector3(m_matrix.m[0][3], m_matrix.m[1][3], m_matrix.m[2][3]), &wind))
            m_stepInput.windContext = wind;
    }
    QueueOrRun(&CParticleObjComponent::RunStep);
}

void CParticleObjComponent::RunStep() {
    const PTL_NODE_DATA& node = *m_pNode;
    IParticleController* controller = GetParticleController();
    PARTICLE_UPDATE_SETTINGS params;
    controller->GetStepParams(&params);
    // Work on a copy: the loop below raises dt, and that must not reach m_stepInput, whose
    // ownerScale the draw preparation reads later in the frame.
    PTL_STEP_INPUT in = m_stepInput;
    const TMatrix34& m = in.emitterMatrix;
    in.extraVelocity = TVector3(0.0f, 0.0f, 0.0f);
    if (node.windActive) {
        const TVector3& d = node.windDirection;
        float p[3];
        for (int r = 0; r < 3; ++r)
            p[r] = (m.m[r][0] * d.x + m.m[r][1] * d.y + m.m[r][2] * d.z + m.m[r][3]) * node.windStrength;
        in.extraVelocity = TVector3(p[0], p[1], p[2]);
    }
    // A configured limit of 0 still gives one step. Outside the intro section the loop ends after
    // its first call, whatever the limit.
    const uint32_t limit = params.value != 0 ? params.value : 1u;
    uint32_t calls = 0;
    for (;;) {
        const bool intro = m_work.Update(node, in);
        ++calls;
        if (!intro || calls >= limit) break;
        // No more than one particle life of the intro is simulated.
        const float life = node.lifeRandom ? node.lifeTimeMax : node.lifeTime;
        // Jumps the clock to one particle life before the intro's end. With emitTailTime 10, a
        // life of 2 and the time at 1, 10 > 3 holds and the time becomes 8; at 8 the test 10 > 10
        // fails, so the clock is not moved again. With random lives the longest is used.
        if (node.emitTailTime > m_work.time + life) m_work.time = node.emitTailTime - life;
        // Later calls of the same frame take at least stepTime each; only the first uses the plain
        // frame time.
        if (in.dt < params.stepTime) in.dt = params.stepTime;
    }
    m_lastStepCalls = calls;
    m_prevMatrix = m_matrix;
    m_prevScale = m_scale;
    // This must stay the last access to the component. Detach and the destructor skip the join
    // once they read 0, so a write after it could land in released state. The release store pairs
    // with their acquire load.
    m_queued.store(0, std::memory_order_release);
}

void CParticleObjComponent::UpdatePhase04() {
    CObject* object = GetObject();
    if (object == nullptr) return;
    CObject* source = m_sourceHandle != 0 ? FindObjectBySearchHandle(m_sourceHandle) : nullptr;
    if (source != nullptr) {
        bool active = IsFlaggedUpChain2(source);
        bool visible = IsFlaggedUpChain4(source);
        // The override replaces both of the source's flags, but a source inactive in its hierarchy
        // still turns both off, as that test comes last.
        if (m_visibilityOverrideOn != 0) active = visible = m_visibilityOverride != 0;
        if (!source->IsActiveInHierarchy()) active = visible = false;
        object->SetFlag(kObjectEnable2, active);
        object->SetFlag(kObjectDisplay, visible);
    }
    // A zero handle means there never was a source, which is not the same as one that has gone.
    // After losing its source the emitter lives on until its work finishes, unless m_stop is set
    // or the object is no longer flagged.
    const bool sourceGone = m_sourceHandle != 0 && source == nullptr;
    if (m_work.finished || (sourceGone && (m_stop != 0 || !IsFlaggedUpChain2(object))))
        object->RequestDelete();
}

void CParticleObjComponent::UpdatePhase08() {
    CObject* object = GetObject();
    if (object == nullptr || m_pNode == nullptr || !IsFlaggedUpChain4(object)) return;
    // Until the textures are ready nothing is prepared for drawing, though the steps of phase 02
    // go on. The resolve writes into the node's material, so it is done here and not in the job.
    if (m_texturesBound == 0) {
        if (!MaterialTexturesReady(&m_pNode->material)) return;
        ResolveMaterialTextures(const_cast<EFF_MATERIAL*>(&m_pNode->material));
        m_texturesBound = 1;
    }
    // The job reads this copy and never asks the draw object itself.
    m_camera = GetParticleDrawObj().GetCameraView();
    QueueOrRun(&CParticleObjComponent::RunDrawPreparation);
}

void CParticleObjComponent::RunDrawPreparation() {
    BuildDrawRecords(m_work, *m_pNode, m_stepInput.ownerScale);
    if (m_instances.created) m_instances.Build(m_work, *m_pNode, m_camera);
    m_queued.store(0, std::memory_order_release);
}

void CParticleObjComponent::UpdatePhase10() {
    CObject* object = GetObject();
    CParticleDrawObj& draw = GetParticleDrawObj();
    if (object == nullptr || m_pNode == nullptr || !IsFlaggedUpChain4(object) || m_work.drawCount == 0 ||
        !draw.IsInitialized()) {
        return;
    }
    // The draw records are built whether or not there is an instance buffer, so AddNode can take
    // over whenever the instances are not ready.
    const bool queued = m_instances.created && m_instances.ready
                            ? draw.AddInstancedNode(m_instances, m_work, *m_pNode, object, m_pNode->tint)
                            : draw.AddNode(m_work, *m_pNode, object, m_pNode->tint);
    if (queued) object->SendEvent("particleUniBlockUpdate"_h);
}

}  // namespace varo

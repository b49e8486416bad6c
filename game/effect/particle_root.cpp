// The particle root: its type and queue hooks, build, messages, the per-phase updates, the work
// of its jobs and the draw walk; and the monitor on the target.
#include "game/effect/particle_root.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/effect/particle_def.h"
#include "engine/effect/particle_draw_obj.h"
#include "engine/effect/res_particle_set.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/model/anime/animation.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/component_lookup.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/object/shared_job_queues.h"
#include "engine/render/shader_library.h"
#include "engine/runtime/parallel_job_queue.h"
#include "game/effect/effect_controllers.h"

namespace vesk {
using varo::operator""_h;

namespace particle_root_detail {

// Runs the emitters of one particle set, which can follow a target object, with the heavy work on
// a job queue. Each frame UpdatePhase02 copies what the step needs and queues RunStep; the hook
// joins the queue in phase 0x4, where UpdatePhase04 sets visibility or ends the root.
// UpdatePhase08 queues RunDrawPreparation, and phase 0x10 joins again and submits the draws.
// m_queued tells the main thread that a job may be using the emitters, so resets, release and the
// messages that change emitters join first. The monitor passes motions, colours and scales to the
// root.
void RunQueuedRootStep(void* item, uint32_t) {
    static_cast<CParticleRootComponent*>(item)->RunStep();
}
void RunQueuedRootDrawPreparation(void* item, uint32_t) {
    static_cast<CParticleRootComponent*>(item)->RunDrawPreparation();
}

// The roots' draws, on the main thread once the phase-0x8 jobs have been joined. The next root is
// read before the current one is worked on (a draw event may remove it).
void DrawParticleRoots(varo::CComponentType* type) {
    for (varo::CComponent* c = type->GetFirst(); c != nullptr;) {
        varo::CComponent* next = c->GetNextComponent();
        if (c->IsActive()) static_cast<CParticleRootComponent*>(c)->SubmitDraws();
        c = next;
    }
}

// Phases 0x2 and 0x8 open the queue for their work; 0x4 and 0x10 join it, the main thread taking
// what is left and then blocking until the workers' items are done.
bool ParticleRootPhaseHook(varo::CComponentType* type, uint32_t phase) {
    varo::ParallelJobQueue& queue = varo::GetParticleRootJobQueue();
    if (phase == varo::kPhase02 || phase == varo::kPhase08) {
        // One queue serves both kinds of work, so the handler is switched at the start of each
        // phase. The joins in 0x4 and 0x10 make sure no item of the earlier kind is left to run
        // under the other handler.
        varo::FlushComponentJobQueue(&queue);
        queue.SetHandler(phase == varo::kPhase02 ? &RunQueuedRootStep : &RunQueuedRootDrawPreparation);
    } else if (phase == varo::kPhase04 || phase == varo::kPhase10) {
        queue.Join();
        if (phase == varo::kPhase10) {
            DrawParticleRoots(type);
            // No particle step runs now: the smoothing factors the steps read may change.
            GetGameParticleController().RefreshSmoothingFactors();
        }
    }
    return true;
}

bool HasInstanceDrawTechnique(const varo::PTL_NODE_DATA& node) {
    varo::CShaderLibrary* library = varo::GetShaderLibrary();
    if (library == nullptr) return false;
    const varo::SHADER_EFFECT* effect = library->GetEffect(node.material.shaderIndex);
    return effect != nullptr && varo::CShaderLibrary::FindTechnique(effect, "InstanceDraw"_h, 0) != 0xFFFF;
}

// The length of each of the three basis columns, used as the target's scale: a column (3, 4, 0)
// gives 5. The translation column is not read, and a mirrored axis still gives a positive length.
varo::TVector3 AxisLengths(const varo::TMatrix34& m) {
    float out[3];
    for (int c = 0; c < 3; ++c) {
        float sum = 0.0f;
        for (int r = 0; r < 3; ++r) sum += m.m[r][c] * m.m[r][c];
        out[c] = std::sqrt(sum);
    }
    return varo::TVector3(out[0], out[1], out[2]);
}

bool MotionListed(const varo::PTL_NODE_DATA& node, uint32_t motion) {
    const uint32_t n = node.motionNameCount < 8 ? node.motionNameCount : 8u;
    for (uint32_t k = 0; k < n; ++k) {
        if (node.motionNames[k] == motion) return true;
    }
    return false;
}

}  // namespace particle_root_detail

using namespace particle_root_detail;

// ---- the root ----------------------------------------------------------------------------------

varo::CComponentType* CParticleRootComponent::StaticComponentType() {
    static varo::CComponentType s_type("CParticleRootComponent",
                                       varo::kPhase02 | varo::kPhase04 | varo::kPhase08 | varo::kPhase10);
    return &s_type;
}

CParticleRootComponent::CParticleRootComponent() {
    m_receivesMessages = 1;
    m_enable = 0;  // enabled by Bind
}

CParticleRootComponent::~CParticleRootComponent() {
    // A queued job holds a bare pointer to this root, so it has to finish before the emitters are
    // freed. The acquire load pairs with the release store at the end of RunStep and
    // RunDrawPreparation, so a zero stored there and read here also means the job's writes can be
    // seen.
    if (m_queued.load(std::memory_order_acquire) != 0) varo::GetParticleRootJobQueue().Join();
    ReleaseEmitters();
}

uint8_t CParticleRootComponent::EmitterArea() const {
    const varo::CObject* object = GetObject();
    return object != nullptr && object->GetMemHandle() != 0 ? object->GetMemHandle() : varo::kAreaEffectObj;
}

const varo::PTL_NODE_DATA* CParticleRootComponent::GetNode(uint32_t index) const {
    // Before the build m_emitterCount is 0, so this returns null even when the set is loaded.
    return m_pResource != nullptr && index < m_emitterCount ? m_pResource->GetNode(index) : nullptr;
}

void CParticleRootComponent::Bind(varo::CResParticleSet* resource, uint32_t targetHandle) {
    m_targetHandle = targetHandle;
    // The new set is referenced before the old one is let go: binding the same set again could
    // otherwise drop its last reference.
    if (resource != nullptr) resource->AddRef();
    if (m_pResource != nullptr) m_pResource->DecRef();
    m_pResource = resource;
    StaticComponentType()->SetPreUpdate(&ParticleRootPhaseHook);
    m_enable = 1;
    IsReady();
}

// The hash of the first motion entry playing on the target, or 0 when the target, its animation,
// its player or an entry is missing.
uint32_t CParticleRootComponent::CurrentTargetMotion() const {
    varo::CObject* target = m_targetHandle != 0 ? varo::FindObjectBySearchHandle(m_targetHandle) : nullptr;
    varo::gmdCAnimation* animation = target != nullptr ? varo::FindAnimation(target) : nullptr;
    const varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    const auto* first = player != nullptr ? player->FirstEntry() : nullptr;
    return first != nullptr ? first->m_motionHash : 0;
}

bool CParticleRootComponent::IsReady() {
    if (m_built != 0) return true;
    if (m_pResource == nullptr || !m_pResource->IsLoaded()) return false;
    varo::CObject* object = GetObject();
    varo::CObject* target = m_targetHandle != 0 ? varo::FindObjectBySearchHandle(m_targetHandle) : nullptr;
    // A target handle whose object has gone leaves nothing to attach to, so the root asks for its
    // object's deletion. A handle of 0 is different: such a root is built and runs without a
    // target.
    if (target == nullptr && m_targetHandle != 0) {
        if (object != nullptr) object->RequestDelete();
        return false;
    }
    const uint32_t count = m_pResource->GetCompletedNodeCount();
    varo::PARTICLE_UPDATE_SETTINGS params;
    varo::GetParticleController()->GetStepParams(&params);
    const uint8_t area = EmitterArea();
    if (count != 0) {
        // Raw storage, so each emitter is constructed in place below and ReleaseEmitters calls the
        // destructors by hand.
        void* block = varo::AllocateFromAllocator(uint64_t{sizeof(PARTICLE_ROOT_EMITTER)} * count,
                                                  area & varo::kAreaIdMask, {16, 0});
        if (block == nullptr) return false;  // tried again on the next call
        m_pEmitters = static_cast<PARTICLE_ROOT_EMITTER*>(block);
        // Kept for the free: the memory has to go back to the area it came from, and EmitterArea
        // asks the object anew on each call.
        m_emitterArea = area;
        for (uint32_t i = 0; i < count; ++i) ::new (&m_pEmitters[i]) PARTICLE_ROOT_EMITTER();
    }
    m_emitterCount = count;
    for (uint32_t i = 0; i < count; ++i) {
        const varo::PTL_NODE_DATA& node = *m_pResource->GetNode(i);
        PARTICLE_ROOT_EMITTER& e = m_pEmitters[i];
        e.matrix = varo::GetIdentityMatrix34();
        e.prevMatrix = e.matrix;
        // An emitter whose pool cannot be had stays empty (its update does nothing).
        e.work.Create(area, node);
        if (params.flag != 0 && HasInstanceDrawTechnique(node)) {
            // Negative counts become 0 before the cast; -1 cast directly would be 4294967295 and
            // then be cut to the full maximum.
            const uint32_t wanted = node.maxParticles <= 0 ? 0u : static_cast<uint32_t>(node.maxParticles);
            e.instances.Create(area, wanted < varo::kMaxEmitterParticles ? wanted : varo::kMaxEmitterParticles);
        }
    }
    const uint32_t motion = CurrentTargetMotion();
    for (uint32_t i = 0; i < count; ++i) {
        const varo::PTL_NODE_DATA& node = *m_pResource->GetNode(i);
        // Emitters with no motion names run from the start; the others wait until the target plays
        // a motion they list.
        if (node.motionNameCount != 0) {
            SelectByMotion(m_pEmitters[i], node, motion);
        } else {
            m_pEmitters[i].active = true;
        }
    }
    m_built = 1;
    return true;
}

// Starts an emitter for a motion; one that is still running is left alone. A node without motion
// names starts when no motion is remembered in m_motion, or for the remembered one: with A
// remembered, a finished emitter starts again on A but not on B. The result is true only when a
// listed motion started the emitter, so starting a node without names also returns false.
bool CParticleRootComponent::SelectByMotion(PARTICLE_ROOT_EMITTER& e, const varo::PTL_NODE_DATA& node,
                                            uint32_t motion) {
    if (e.active && !e.work.finished) return false;
    if (node.motionNameCount == 0) {
        if (m_motion == 0 || m_motion == motion) {
            if (e.work.finished) e.work.Reset(node);
            e.active = true;
            m_motion = motion;
        }
        return false;
    }
    if (!MotionListed(node, motion)) return false;
    if (e.work.finished) e.work.Reset(node);
    e.active = true;
    return true;
}

// Sets the countdown after which RunStep stops emission; the first pair with this motion counts.
// Arming again replaces the time, and since RunStep works out stopEmission anew on each step, a
// new positive time lets a stopped emitter emit again.
bool CParticleRootComponent::ArmStopByMotion(PARTICLE_ROOT_EMITTER& e, const varo::PTL_NODE_DATA& node,
                                             uint32_t motion) {
    if (!e.active || e.work.finished) return false;
    const uint32_t n = node.motionPairCount < 8 ? node.motionPairCount : 8u;
    for (uint32_t k = 0; k < n; ++k) {
        if (node.motionPairs[k].nameHash != motion) continue;
        e.stopTimer = node.motionPairs[k].value;
        e.stopArmed = true;
        return true;
    }
    return false;
}

void CParticleRootComponent::ResetEmitters() {
    if (m_built == 0) return;
    if (m_queued.load(std::memory_order_acquire) != 0) varo::GetParticleRootJobQueue().Join();
    const uint32_t motion = CurrentTargetMotion();
    for (uint32_t i = 0; i < m_emitterCount; ++i) {
        const varo::PTL_NODE_DATA& node = *m_pResource->GetNode(i);
        PARTICLE_ROOT_EMITTER& e = m_pEmitters[i];
        // Must be false before SelectByMotion, which passes over an emitter that is active and
        // unfinished.
        e.active = false;
        e.stopArmed = false;
        e.stopEmission = false;
        e.work.Reset(node);
        if (node.motionNameCount != 0) {
            SelectByMotion(e, node, motion);
        } else {
            e.active = true;
        }
    }
}

uint32_t ResetParticleEmitters() {
    uint32_t count = 0;
    for (varo::CComponent* c = CParticleRootComponent::StaticComponentType()->GetFirst(); c != nullptr;
         c = c->GetNextComponent()) {
        auto* root = static_cast<CParticleRootComponent*>(c);
        if (!root->IsBuilt()) continue;
        root->ResetEmitters();
        ++count;
    }
    return count;
}

// May run twice, from Detach and again from the destructor: the cleared pointers and count leave
// the second call nothing to release.
void CParticleRootComponent::ReleaseEmitters() {
    if (m_pEmitters != nullptr) {
        const uint8_t area = m_emitterArea;
        for (uint32_t i = 0; i < m_emitterCount; ++i) m_pEmitters[i].~PARTICLE_ROOT_EMITTER();
        // With bit 0x80 set in the area, the block is not given back here; the destructors above
        // have run in either case.
        if ((area & 0x80u) == 0) varo::FreeToAllocator(m_pEmitters, area & varo::kAreaIdMask);
        m_pEmitters = nullptr;
    }
    m_emitterCount = 0;
    m_built = 0;
    if (m_pResource != nullptr) {
        m_pResource->DecRef();
        m_pResource = nullptr;
    }
}

void CParticleRootComponent::Detach() {
    if (m_queued.load(std::memory_order_acquire) != 0) varo::GetParticleRootJobQueue().Join();
    ReleaseEmitters();
    varo::TComponent<CParticleRootComponent>::Detach();
}

bool CParticleRootComponent::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash == "gmdCObjectOnMotion"_h) {
        uint32_t motion = 0;
        if (argument != nullptr && count > 0) {
            // The argument is an array of pointers whose first element points at the motion hash;
            // if it is missing, the motion stays 0.
            if (const void* first = static_cast<void**>(argument)[0]) std::memcpy(&motion, first, sizeof motion);
        }
        if (m_built != 0) {
            if (m_queued.load(std::memory_order_acquire) != 0) varo::GetParticleRootJobQueue().Join();
            for (uint32_t i = 0; i < m_emitterCount; ++i) {
                const varo::PTL_NODE_DATA& node = *m_pResource->GetNode(i);
                // Selected first, so an emitter this motion has just started can also get its stop
                // time from the same motion.
                SelectByMotion(m_pEmitters[i], node, motion);
                ArmStopByMotion(m_pEmitters[i], node, motion);
            }
        }
        if (m_motion == 0) m_motion = motion;
    } else if (hash == "setParticleColorCRC32"_h) {
        if (argument != nullptr) std::memcpy(m_colour, argument, sizeof m_colour);
    } else if (hash == "MSG_EFFECT_WARP"_h) {
        if (count >= 3 && argument != nullptr && m_built != 0) {
            if (m_queued.load(std::memory_order_acquire) != 0) varo::GetParticleRootJobQueue().Join();
            float offset[3];
            std::memcpy(offset, argument, sizeof offset);
            for (uint32_t i = 0; i < m_emitterCount; ++i) {
                // Particles of a local-space emitter move with it already.
                if (m_pResource->GetNode(i)->emitIntParam != 0 || m_pEmitters[i].work.particles == nullptr) continue;
                m_pEmitters[i].work.ShiftParticles(varo::TVector3(offset[0], offset[1], offset[2]));
            }
        }
    } else if (hash == varo::kParticleDeleteEvent) {
        if (varo::CObject* object = GetObject()) object->RequestDelete();
    } else if (hash == varo::kParticleRebuildEvent) {
        ResetEmitters();
    }
    return true;
}

void CParticleRootComponent::QueueOrRun(void (CParticleRootComponent::*call)()) {
    // Set before the item is queued: a worker may finish and write 0 before EnqueueComponent
    // returns, and a later store of 1 would then stay behind with no job to clear it.
    m_queued.store(1, std::memory_order_release);
    if (!varo::EnqueueComponent(&varo::GetParticleRootJobQueue(), this)) {
        m_queued.store(0, std::memory_order_release);
        (this->*call)();
    }
}

void CParticleRootComponent::UpdatePhase02() {
    varo::CObject* object = GetObject();
    if (object == nullptr || !varo::IsFlaggedUpChain2(object) || !IsReady()) return;
    varo::CObject* target = m_targetHandle != 0 ? varo::FindObjectBySearchHandle(m_targetHandle) : nullptr;
    // Everything the step reads of the target is copied here, on the main thread.
    float dt = GetDeltaTime();
    if (target != nullptr) {
        // Looked up once and kept while the target exists; the branch below clears this pointer
        // and the fade's when the target has gone, since they belong to it.
        if (m_pTargetAnimation == nullptr) m_pTargetAnimation = varo::FindAnimation(target);
        if (varo::gmdCObjModel* model = varo::GetObjectModel(target); model != nullptr && model->GetBoneCount() == 0)
            return;  // the target's model is not loaded yet
        if (m_pTargetFade == nullptr) m_pTargetFade = varo::FindComponent<varo::CEffectObjFadeProperty>(target);
        if (m_pTargetFade != nullptr && !m_pTargetFade->m_isDisableApplyParticle) m_alpha = m_pTargetFade->GetFadeAlpha();
        if (m_pTargetAnimation != nullptr) {
            // A target in hit stop freezes its particles; one recovering from it slows them alike.
            const float base = m_pTargetAnimation->GetRampBaseSpeed();
            if (m_pTargetAnimation->GetHoldTime() > 0.0f) {
                dt = 0.0f;
            } else if (base != 0.0f) {
                // The step is scaled by ramp speed over base speed: 0.02 with a speed of 0.25 and
                // a base of 0.5 becomes 0.01. A base of 0 leaves the step as it is and avoids a
                // division by zero.
                dt = dt * m_pTargetAnimation->GetRampSpeed() / base;
            }
        }
        const varo::TVector3 scale = AxisLengths(target->GetWorldMatrix());
        for (uint32_t i = 0; i < m_emitterCount; ++i) {
            PARTICLE_ROOT_EMITTER& e = m_pEmitters[i];
            if (!e.active) continue;
            e.attached = true;
            if (const varo::TMatrix34* m = target->GetNodeWorldMatrix(&e.matrixCell, GetNode(i)->nameHash))
                e.matrix = *m;
            // Every emitter placed in this frame starts from where it is, not from the origin.
            if (m_copyPrevious != 0) e.prevMatrix = e.matrix;
            e.scale = scale;
        }
        m_copyPrevious = 0;
    } else {
        m_pTargetAnimation = nullptr;
        m_pTargetFade = nullptr;
        if (m_targetHandle != 0) {
            // The target has gone: the emitters stay where they were.
            for (uint32_t i = 0; i < m_emitterCount; ++i) {
                PARTICLE_ROOT_EMITTER& e = m_pEmitters[i];
                if (!e.active) continue;
                e.matrix = e.prevMatrix;
                e.scale = e.prevScale;
                e.attached = false;
            }
        }
    }
    m_stepDt = dt;
    // The environment vector is taken here, on the main thread: the controller reads the map's
    // light areas, which may change while the jobs run.
    m_environment = varo::TVector3(0.0f, 0.0f, 0.0f);
    for (uint32_t i = 0; i < m_emitterCount; ++i) {
        // One query at the root's own position serves all emitters, so the loop stops at the first
        // active one that asks for wind. A failed query leaves the vector at zero.
        if (!m_pEmitters[i].active || !GetNode(i)->windEnable) continue;
        const varo::TMatrix34& w = object->GetWorldMatrix();
        varo::TVector3 environment;
        if (varo::GetParticleController()->GetWind(varo::TVector3(w.m[0][3], w.m[1][3], w.m[2][3]), &environment))
            m_environment = environment;
        break;
    }
    // Comes last: once queued, the step may already be reading the members written above.
    QueueOrRun(&CParticleRootComponent::RunStep);
}

// Reads nothing from the target itself: what it needs was copied by UpdatePhase02, as this may run
// on a worker.
void CParticleRootComponent::RunStep() {
    varo::IParticleController* controller = varo::GetParticleController();
    varo::PARTICLE_UPDATE_SETTINGS params;
    controller->GetStepParams(&params);
    const uint32_t limit = params.value != 0 ? params.value : 1u;
    for (uint32_t i = 0; i < m_emitterCount; ++i) {
        PARTICLE_ROOT_EMITTER& e = m_pEmitters[i];
        if (!e.active) continue;
        const varo::PTL_NODE_DATA& node = *GetNode(i);
        varo::PTL_STEP_INPUT in;
        in.dt = m_stepDt;
        in.rateScale = m_rate;
        in.emitterMatrix = e.matrix;
        in.ownerScale = varo::TVector4(e.scale.x, e.scale.y, e.scale.z, 1.0f);
        in.alpha = m_alpha;
        in.lifeScale = m_valueA;
        in.growth = m_valueB;
        const varo::TMatrix34& m = e.matrix;
        if (node.windEnable) in.windContext = m_environment;
        if (node.windActive) {
            const varo::TVector3& d = node.windDirection;
            float p[3];
            for (int r = 0; r < 3; ++r)
                p[r] = (m.m[r][0] * d.x + m.m[r][1] * d.y + m.m[r][2] * d.z + m.m[r][3]) * node.windStrength;
            in.extraVelocity = varo::TVector3(p[0], p[1], p[2]);
        }
        if (e.stopArmed) {
            // Counts down with the slowed step time, so a target's hit stop also holds the timer.
            e.stopTimer -= m_stepDt;
            e.stopEmission = e.stopTimer <= 0.0f;
        }
        in.emitting = !e.stopEmission;
        uint32_t calls = 0;
        // An emitter in its intro is updated several times in one frame to catch up, at most limit
        // times; outside the intro it gets one update.
        for (;;) {
            const bool intro = e.work.Update(node, in);
            ++calls;
            if (!intro || calls >= limit) break;
            // No more than one particle life of the intro is simulated.
            const float life = node.lifeRandom ? node.lifeTimeMax : node.lifeTime;
            // With emitTailTime 5 and a life of 2, a time of 0.1 jumps to 3: anything born earlier
            // would be dead by the end of the intro.
            if (node.emitTailTime > e.work.time + life) e.work.time = node.emitTailTime - life;
            // Repeated updates use at least stepTime, so a positive stepTime moves the intro on
            // even when hit stop has made the step 0. The input is built anew for each emitter, so
            // the raised value does not reach the next one.
            if (in.dt < params.stepTime) in.dt = params.stepTime;
        }
        e.prevMatrix = e.matrix;
        e.prevScale = e.scale;
    }
    // The job's last write: after it the main thread may change or free the emitters, so no access
    // to them may be added below.
    m_queued.store(0, std::memory_order_release);
}

// The queue has been joined for this phase, so the emitters' finished flags can be read here. With
// a target the root follows its flags and does not ask for deletion; without one it lives on while
// an active emitter is unfinished, unless deletion at once is set or its object is disabled.
void CParticleRootComponent::UpdatePhase04() {
    varo::CObject* object = GetObject();
    if (object == nullptr) return;
    varo::CObject* target = m_targetHandle != 0 ? varo::FindObjectBySearchHandle(m_targetHandle) : nullptr;
    if (target != nullptr) {
        bool active = varo::IsFlaggedUpChain2(target);
        bool visible = varo::IsFlaggedUpChain4(target);
        // The override replaces both flags, but an inactive target in the next line still wins
        // over it.
        if (m_visibilityOverrideOn != 0) active = visible = m_visibilityOverride != 0;
        if (!target->IsActiveInHierarchy()) active = visible = false;
        object->SetFlag(varo::kObjectEnable2, active);
        object->SetFlag(varo::kObjectDisplay, visible);
        return;
    }
    bool running = false;
    for (uint32_t i = 0; i < m_emitterCount && !running; ++i)
        running = m_pEmitters[i].active && !m_pEmitters[i].work.finished;
    if (running && m_deleteAtOnce == 0 && varo::IsFlaggedUpChain2(object)) return;
    object->RequestDelete();
}

void CParticleRootComponent::UpdatePhase08() {
    varo::CObject* object = GetObject();
    if (object == nullptr || m_built == 0 || !varo::IsFlaggedUpChain4(object)) return;
    for (uint32_t i = 0; i < m_emitterCount; ++i) {
        PARTICLE_ROOT_EMITTER& e = m_pEmitters[i];
        // Emitters made ready earlier keep that state, so later frames check only the ones still
        // waiting.
        if (!e.active || e.ready) continue;
        varo::PTL_NODE_DATA* node = m_pResource->GetNode(i);
        // One emitter still waiting for its textures holds back the whole root this frame.
        if (!varo::MaterialTexturesReady(&node->material)) return;
        varo::ResolveMaterialTextures(&node->material);
        e.ready = true;
    }
    m_camera = varo::GetParticleDrawObj().GetCameraView();
    QueueOrRun(&CParticleRootComponent::RunDrawPreparation);
}

void CParticleRootComponent::RunDrawPreparation() {
    for (uint32_t i = 0; i < m_emitterCount; ++i) {
        PARTICLE_ROOT_EMITTER& e = m_pEmitters[i];
        if (!e.active) continue;
        const varo::PTL_NODE_DATA& node = *GetNode(i);
        varo::BuildDrawRecords(e.work, node, varo::TVector4(e.scale.x, e.scale.y, e.scale.z, 1.0f));
        if (e.instances.created && e.work.liveCount != 0) e.instances.Build(e.work, node, m_camera);
    }
    m_queued.store(0, std::memory_order_release);
}

bool CParticleRootComponent::SubmitDraws() {
    varo::CObject* object = GetObject();
    varo::CParticleDrawObj& draw = varo::GetParticleDrawObj();
    if (object == nullptr || m_built == 0 || !varo::IsFlaggedUpChain4(object) || !draw.IsInitialized())
        return false;
    bool drawn = false;
    for (uint32_t i = 0; i < m_emitterCount; ++i) {
        PARTICLE_ROOT_EMITTER& e = m_pEmitters[i];
        if (!e.active || !e.ready || e.work.drawCount == 0) continue;
        const varo::PTL_NODE_DATA& node = *GetNode(i);
        float tint[4];
        for (int k = 0; k < 4; ++k) tint[k] = node.tint[k] * m_colour[k];
        // The compound operator evaluates its right side each time, so later emitters are
        // submitted even after one has drawn. The instanced path needs instances both created and
        // ready; otherwise the plain node is added.
        drawn |= e.instances.created && e.instances.ready
                     ? draw.AddInstancedNode(e.instances, e.work, node, object, tint)
                     : draw.AddNode(e.work, node, object, tint);
    }
    // Sent once and after the loop, since a handler may remove this root while the loop would
    // still need its emitters.
    if (drawn) object->SendEvent("particleUniBlockUpdate"_h);
    return drawn;
}

// ---- the monitor -------------------------------------------------------------------------------

CParticleRootMonitoringComponent::CParticleRootMonitoringComponent() {
    m_receivesMessages = 1;
}

CParticleRootComponent* CParticleRootMonitoringComponent::Root() {
    varo::CObject* object =
        m_particleSetHandle != 0 ? varo::FindObjectBySearchHandle(m_particleSetHandle) : nullptr;
    if (object == nullptr) {
        m_pRoot = nullptr;
        return nullptr;
    }
    // Looked up again on every call: a cached root of an object that still exists may have been
    // removed from it.
    m_pRoot = varo::FindComponent<CParticleRootComponent>(object);
    return m_pRoot;
}

bool CParticleRootMonitoringComponent::OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) {
    varo::CObject* object =
        m_particleSetHandle != 0 ? varo::FindObjectBySearchHandle(m_particleSetHandle) : nullptr;
    if (hash == "gmdCObjectOnMotion"_h) {
        if (object == nullptr) {
            m_pRoot = nullptr;
            return true;
        }
        return object->SendEvent(hash, argument, count);
    }
    if (hash == "SetupResObj"_h) {
        if (object == nullptr) return false;
        uint32_t handle = m_particleSetHandle;
        // The array points at a local variable, so a receiver may use it only during the SendEvent
        // call.
        void* args[1] = {&handle};
        object->SendEvent("onParticleEffect"_h, args, 1);
        return true;
    }
    (void)values;
    return false;
}

void CParticleRootMonitoringComponent::SetColour(const float* rgba) {
    varo::CObject* object =
        m_particleSetHandle != 0 ? varo::FindObjectBySearchHandle(m_particleSetHandle) : nullptr;
    // The root's handler copies the values out and does not write through the pointer, so the
    // const_cast does no harm there. rgba must hold as many values as m_colour.
    if (object != nullptr && rgba != nullptr) object->SendEvent("setParticleColorCRC32"_h, const_cast<float*>(rgba));
}
// RunStep reads the value; without a root it is dropped and not kept for later. SetLifeScale and
// SetGrowth work the same way.
void CParticleRootMonitoringComponent::SetRateScale(float value) {
    if (CParticleRootComponent* root = Root()) root->m_rate = value;
}
void CParticleRootMonitoringComponent::SetLifeScale(float value) {
    if (CParticleRootComponent* root = Root()) root->m_valueA = value;
}
void CParticleRootMonitoringComponent::SetGrowth(float value) {
    if (CParticleRootComponent* root = Root()) root->m_valueB = value;
}
// Turns the override on and leaves it on. 0 hides and disables the root's object and any other
// value shows it, unless the target is inactive in its hierarchy.
void CParticleRootMonitoringComponent::SetVisibilityOverride(uint8_t value) {
    if (CParticleRootComponent* root = Root()) {
        root->m_visibilityOverrideOn = 1;
        root->m_visibilityOverride = value;
    }
}

// Hands the model's colour to the root. Without a model the root keeps its own colour and the
// result is still true; only a missing set object gives false.
bool CParticleRootMonitoringComponent::Attach() {
    varo::CObject* object =
        m_particleSetHandle != 0 ? varo::FindObjectBySearchHandle(m_particleSetHandle) : nullptr;
    if (object == nullptr) return false;
    if (varo::gmdCObjModel* model = varo::GetObjectModel(GetObject())) {
        const float rgba[4] = {model->m_colour.x, model->m_colour.y, model->m_colour.z, model->m_colour.w};
        SetColour(rgba);
    }
    return true;
}

CParticleRootMonitoringComponent* AddParticleRootMonitor(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    if (auto* monitor = varo::FindComponent<CParticleRootMonitoringComponent>(object)) return monitor;
    return varo::AddUnlistedProperty<CParticleRootMonitoringComponent>(object,
                                                                       CParticleRootMonitoringComponent::kClassName);
}

bool UsesParticleSetComponent(const varo::CResParticleSet* resource) {
    // A set that is not loaded also gives true, so the answer is only final once it has loaded.
    if (resource == nullptr || !resource->IsLoaded()) return true;
    const uint32_t n = resource->GetCompletedNodeCount();
    for (uint32_t i = 0; i < n; ++i) {
        if (resource->GetNode(i)->customShaderParams != nullptr) return true;
    }
    return false;
}

bool CompleteParticleRootClass() {
    return varo::CompleteAndBindClass<CParticleRootComponent>("CParticleRootComponent"_h);
}

namespace particle_root_detail {
void CompleteAtStartup() {
    CompleteParticleRootClass();
}
VARO_STARTUP_RECORD(kParticleRootRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace particle_root_detail

}  // namespace vesk

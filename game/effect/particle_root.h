// CParticleRootComponent: a played particle set as one object. The root owns one emitter per node
// of the set, places each at the node of the object it follows (its target), steps them, prepares
// and queues their draws, switches emitters on and off by the target's motions, moves world-space
// particles when the target warps, and deletes its own object once the target is gone and its
// emitters have finished. CParticleRootMonitoringComponent sits on the target and passes colour,
// the step values and forced visibility to the root.
//
// Every root's simulation step (phase 0x2) and draw preparation (phase 0x8) run on the shared
// "CParticleRootComponentJob" queue's workers, or inline when the queue has no node memory. A job
// touches only its own root and emitters and the copies of the target's pause, recovery and fade
// alpha made on the main thread in the root's phase-0x2 update; the main thread joins the queue
// (blocking) before phases 0x4 and 0x10, and draws every root at the start of phase 0x10.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/effect/particle_emitter.h"
#include "engine/effect/particle_set.h"
#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CObject;
class CResParticleSet;
class CEffectObjFadeProperty;
class gmdCAnimation;
struct PTL_NODE_DATA;
}  // namespace varo

namespace vesk {

// One emitter of a root: the engine's emitter work and instance data, then the root's own.
struct PARTICLE_ROOT_EMITTER {
    varo::PTL_EMITTER_WORK work;
    varo::PTL_INSTANCE_BUFFER instances;
    varo::TMatrix34 matrix{};
    varo::TMatrix34 prevMatrix{};
    varo::TVector3 scale{1.0f, 1.0f, 1.0f};
    varo::TVector3 prevScale{1.0f, 1.0f, 1.0f};
    uint32_t matrixCell = 0;  // the target's matrix-cache word of the followed node
    float stopTimer = 0.0f;   // emission stops when it runs out (while armed)
    bool stopArmed = false;
    bool active = false;      // chosen to run (by motion or from the start)
    bool ready = false;       // the node's textures are bound
    bool attached = false;    // placed at the target this frame
    bool stopEmission = false;
};

class CParticleRootComponent final
    : public varo::TAddPropertyCreator<CParticleRootComponent, varo::TComponent<CParticleRootComponent>> {
public:
    static constexpr const char* kClassName = "CParticleRootComponent";
    static varo::CComponentType* StaticComponentType();

    CParticleRootComponent();
    ~CParticleRootComponent() override;

    // Takes one reference on the set and the target, builds at once when the set is loaded and
    // enables the root; installs the type's queue hooks.
    void Bind(varo::CResParticleSet* resource, uint32_t targetHandle);
    // Waits for a job still on it, releases every emitter and the array, drops the set.
    void Detach() override;
    // "gmdCObjectOnMotion" (motion id), "setParticleColorCRC32" (4 floats), "MSG_EFFECT_WARP"
    // (x, y, z), the delete event and the rebuild event. Every event is handled.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void UpdatePhase02() override;
    void UpdatePhase04() override;
    void UpdatePhase08() override;
    // Builds when it can; whether the emitters exist.
    bool IsReady();

    // The emitters by motion: an emitter with a motion list runs when the motion is in it, one
    // without runs with the first motion seen. True when a listed motion switched it on.
    bool SelectByMotion(PARTICLE_ROOT_EMITTER& emitter, const varo::PTL_NODE_DATA& node, uint32_t motion);
    // The first {motion, stop time} pair of the node naming the motion arms the emission stop.
    bool ArmStopByMotion(PARTICLE_ROOT_EMITTER& emitter, const varo::PTL_NODE_DATA& node, uint32_t motion);
    // Every emitter back to its start, then chosen again by the target's current motion.
    void ResetEmitters();

    // The work of the jobs (or inline).
    void RunStep();
    void RunDrawPreparation();
    // The main thread's draw of this frame's emitters; true when any was queued.
    bool SubmitDraws();

    const varo::PTL_NODE_DATA* GetNode(uint32_t index) const;
    PARTICLE_ROOT_EMITTER* GetEmitter(uint32_t index) const {
        return index < m_emitterCount && m_pEmitters != nullptr ? &m_pEmitters[index] : nullptr;
    }
    bool IsBuilt() const { return m_built != 0; }

    float m_colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_rate = 1.0f;
    float m_alpha = 1.0f;
    float m_valueB = 0.0f;  // the emitters' growth
    float m_valueA = 1.0f;  // the emitters' life scale
    varo::CResParticleSet* m_pResource = nullptr;  // one reference held
    PARTICLE_ROOT_EMITTER* m_pEmitters = nullptr;
    varo::gmdCAnimation* m_pTargetAnimation = nullptr;  // main thread only
    varo::CEffectObjFadeProperty* m_pTargetFade = nullptr;  // main thread only
    uint32_t m_emitterCount = 0;
    uint32_t m_motion = 0;  // 0: none seen yet
    uint32_t m_targetHandle = 0;
    uint8_t m_built = 0;
    uint8_t m_copyPrevious = 0;  // the next placement also sets the previous matrices
    uint8_t m_deleteAtOnce = 0;
    uint8_t m_visibilityOverrideOn = 0;
    uint8_t m_visibilityOverride = 0;

    // What this frame's jobs read, written on the main thread before they are queued.
    float m_stepDt = 0.0f;
    varo::TVector3 m_environment{0.0f, 0.0f, 0.0f};  // at the owner, for world-force emitters
    varo::PTL_CAMERA_VIEW m_camera;

private:
    uint32_t CurrentTargetMotion() const;
    void QueueOrRun(void (CParticleRootComponent::*call)());
    void ReleaseEmitters();
    uint8_t EmitterArea() const;
    std::atomic<uint8_t> m_queued{0};  // handed to the queue and not yet run
    uint8_t m_emitterArea = 0;  // where the emitter array came from
    friend struct ParticleRootComponentPeek;  // read accessors only tests use
};

class CParticleRootMonitoringComponent final
    : public varo::TAddPropertyCreator<CParticleRootMonitoringComponent, varo::IParticleMonitoringComponent> {
public:
    static constexpr const char* kClassName = "CParticleRootMonitoringComponent";
    CParticleRootMonitoringComponent();

    // "gmdCObjectOnMotion" goes on to the particle object (true when it is gone); "SetupResObj"
    // sends "onParticleEffect" with the particle object's handle to it.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void SetColour(const float* rgba) override;
    void SetRateScale(float value) override;
    void SetLifeScale(float value) override;
    void SetGrowth(float value) override;
    void SetVisibilityOverride(uint8_t value) override;
    // The owner model's colour to the particle object; whether that object exists.
    bool Attach();

    CParticleRootComponent* m_pRoot = nullptr;  // the last one found; null once the object has gone

private:
    CParticleRootComponent* Root();
};

// The target's monitor, added when it has none; null without an object or memory.
CParticleRootMonitoringComponent* AddParticleRootMonitor(varo::CObject* object);

// Whether a new particle object of this set runs on the engine's set component: the set is not
// loaded yet, or a node carries custom shader values (those need the set's private node copy).
bool UsesParticleSetComponent(const varo::CResParticleSet* resource);

// Every playing particle root's emitters back to their start (chosen again by their targets'
// motions): a cutscene's next cut starts its particles afresh. Main thread, between the frame's
// steps. The number of roots reset.
uint32_t ResetParticleEmitters();

// Start-up: binds the registry line of the root.
bool CompleteParticleRootClass();

}  // namespace vesk

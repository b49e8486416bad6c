// CParticleObjComponent: one node of a particle set played as an object of its own, a child of
// the set's object attached to a bone of the source object. It follows the bone, steps its
// emitter, copies the source's visibility, prepares its draw data and queues its draw, and deletes
// its object once the emitter has finished or the source has gone.
//
// The simulation step (phase 0x2) and the draw preparation (phase 0x8) of every particle object
// run on the "CParticleObjComponentJob" queue's workers, or inline when the queue has no workers
// or no node memory. A job touches only its own component, its node (read only) and the copies
// of the source's pause, speed, step scale and fade alpha that the component made on the main
// thread in its own phase-0x2 update: no job reads the source's live state. The main thread
// waits for the queue (blocking) before phases 0x4 and 0x10 run the component's own updates.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/effect/particle_emitter.h"
#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {

class CObject;
class CResParticleSet;
class CEffectObjFadeProperty;
class gmdCAnimation;
struct PTL_NODE_DATA;

class CParticleObjComponent final
    : public TAddPropertyCreator<CParticleObjComponent, TComponent<CParticleObjComponent>> {
public:
    static CComponentType* StaticComponentType();

    CParticleObjComponent();
    ~CParticleObjComponent() override;

    // Joins the type, whose phase hooks drive the shared queue.
    void Register() override;
    // Takes the controller's step parameters, the node, one reference on the set and the source;
    // creates the emitter (and, when the controller's step flag is set and the node's shader has
    // an "InstanceDraw" pass, the instance buffer). False when the emitter cannot be made: the
    // caller deletes the object then.
    bool Setup(const PTL_NODE_DATA* node, CResParticleSet* resource, uint32_t nodeIndex,
               uint32_t sourceHandle);
    // Waits for a job still running on it, releases the emitter and the instance buffer and drops
    // the set reference.
    void Detach() override;
    // The delete event deletes the object; "MSG_EFFECT_WARP" (x, y, z) moves the live particles
    // of a world-space emitter. Every event is handled.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // Follows the source and queues the simulation step.
    void UpdatePhase02() override;
    // Visibility from the source, and the end test.
    void UpdatePhase04() override;
    // Binds the textures once, then queues the draw preparation.
    void UpdatePhase08() override;
    // Queues the draw of this frame.
    void UpdatePhase10() override;

    // The work of the jobs (or inline).
    void RunStep();
    void RunDrawPreparation();

    PTL_EMITTER_WORK m_work;
    PTL_INSTANCE_BUFFER m_instances;
    const PTL_NODE_DATA* m_pNode = nullptr;
    CResParticleSet* m_pResource = nullptr;  // one reference held
    TMatrix34 m_matrix{};  // the emitter's world matrix of this frame
    TMatrix34 m_prevMatrix{};
    TVector3 m_scale{1.0f, 1.0f, 1.0f};
    TVector3 m_prevScale{1.0f, 1.0f, 1.0f};
    gmdCAnimation* m_pSourceAnimation = nullptr;  // main thread only
    CEffectObjFadeProperty* m_pSourceFade = nullptr;  // main thread only
    uint32_t m_nodeIndex = 0;
    uint32_t m_sourceHandle = 0;
    float m_alpha = 1.0f;
    float m_rateScale = 1.0f;
    float m_growth = 0.0f;
    float m_lifeScale = 1.0f;
    uint8_t m_skipToEnd = 0;
    uint8_t m_firstFrame = 1;
    uint8_t m_stop = 0;
    uint8_t m_visibilityOverrideOn = 0;
    uint8_t m_visibilityOverride = 0;
    uint8_t m_following = 0;
    uint8_t m_useSourceStepScale = 0;
    uint8_t m_texturesBound = 0;

    // What this frame's step reads, made on the main thread in phase 0x2 from the source's pause,
    // step scale and fade alpha and the tuning values; and the camera the draw preparation reads.
    PTL_STEP_INPUT m_stepInput;
    PTL_CAMERA_VIEW m_camera;
    // Emitter steps made by the last RunStep.
    uint32_t m_lastStepCalls = 0;

private:
    void QueueOrRun(void (CParticleObjComponent::*call)());
    std::atomic<uint8_t> m_queued{0};  // handed to the queue and not yet run
};

}  // namespace varo

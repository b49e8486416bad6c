// CEffectObjComponent: the component that makes an object an effect. The effect manager gives it
// the effect resource (one reference held while set), the three stage motions, the stage to start
// with and the play handle of the motion it started; callers keep a looping effect alive through
// its hold time and hold flag. Once a frame (phase 0x2, main thread) it waits for the resource and
// the model, counts the hold and attach times down, steps the object through its start, loop and
// end motions, fades it by its distance from the camera and deletes it after the last stage, or
// when it has not become ready within its load limit (30 s of frame time).
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {

class CResEffectBase;
class gmdCAnimation;
struct MOT_EVENT;

// One stage of an effect: the motion played and the stage kind (0 start, 1 loop, 2 end).
struct EFFECT_MOTION_STAGE {
    uint32_t motionHash = 0;
    uint8_t kind = 0;
};

class CEffectObjComponent : public TAddPropertyCreator<CEffectObjComponent, TComponent<CEffectObjComponent>> {
public:
    static CComponentType* StaticComponentType();

    // The base detach, then the resource's reference is dropped and the resource forgotten.
    void Detach() override;
    // The model-ready test stored, the animation found, and the owner hidden until it is ready.
    void Register() override;
    // "MSG_EFFECT_WARP" (x, y, z) moves an owner that follows no attach target; the warp is
    // answered handled, other events are left to the owner's other components.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // The frame's hold, readiness, attach time, stages and distance fade.
    void UpdatePhase02() override { Step(GetDeltaTime()); }
    void Step(float frameTime);

    // Stores the resource; the caller has taken the reference this component drops on detach.
    // A resource already held is let go of first.
    void SetResource(CResEffectBase* resource);
    CResEffectBase* GetResource() const { return m_pResource; }

    const EFFECT_MOTION_STAGE& GetStage(uint32_t index) const { return m_stages[index < 3 ? index : 0]; }
    void SetStage(uint32_t index, uint32_t motionHash, uint8_t kind) {
        if (index < 3) m_stages[index] = {motionHash, kind};
    }
    uint8_t GetCurrentStage() const { return m_currentStage; }
    void SetCurrentStage(uint8_t stage) { m_currentStage = stage < 3 ? stage : 0; }
    uint32_t GetPlayHandle() const { return m_playHandle; }
    void SetPlayHandle(uint32_t handle) { m_playHandle = handle; }
    void SetOutAnimMode(uint8_t mode) { m_outAnimMode = mode; }
    float GetHoldTime() const { return m_holdTime; }
    // Keeps the loop stage running for `seconds` (0: this frame only).
    void SetHold(float seconds) {
        m_holdTime = seconds;
        m_holdFlag = 1;
    }
    // The stored result of the model-ready test (model and animation loaded, so the effect shows).
    bool IsModelReady() const { return m_modelReady != 0; }
    void SetModelReady(bool ready) { m_modelReady = ready ? 1 : 0; }
    // Asks the stage walk to go on to the next stage (a fade that ends with a stage change).
    void RequestNextStage() { m_advanceRequest = 1; }
    // The motion events named `eventHash` in the three stage motions, the stages' counts added (0
    // without an animation; a stage without a motion adds none).
    uint32_t CountStageEvents(uint32_t eventHash);
    // The same events copied into `out`, stage by stage, until `capacity` are written; the number
    // written.
    uint32_t GetStageEvents(const MOT_EVENT** out, uint32_t capacity, uint32_t eventHash);
    // Plays the motion of a stage from its start (0 the start motion, 2 the end motion): the
    // stage becomes current and its motion is played on the owner now.
    void RestartAtStage(uint8_t stage);
    // Seconds the effect has left before it is stopped (negative: no limit, the default).
    void SetLife(float seconds) { m_life = seconds; }
    // Ends the effect: its life is 0 and its object goes, at once, or when the fade-out its fade
    // property runs has finished, so a cancelled effect still fades away.
    void Stop();
    bool IsStopped() const { return m_stopped != 0; }
    // The alpha its owner fades the effect to (1 opaque); the draw multiplies it in.
    float GetAlpha() const { return m_alpha; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    // The effect's fade-in: above 0, the effect starts transparent and, once ready, its model's
    // alpha rises to the effect's alpha over that many seconds of frame time (held while the fade
    // flag is clear); 0 or less ends a running fade-in, leaving the alpha where the owner set it.
    void SetFadeInTime(float seconds) {
        m_fadeInTime = seconds > 0.0f ? seconds : 0.0f;
        m_fadeInElapsed = 0.0f;
    }
    // The model alpha the fade-in gives now: 0 at its start, 1 once over (or without one).
    float GetFadeInFactor() const {
        return m_fadeInTime > 0.0f && m_fadeInElapsed < m_fadeInTime ? m_fadeInElapsed / m_fadeInTime : 1.0f;
    }
    // Whether owners that fade the effect in may move their fade on (set from creation); while
    // clear such a fade holds where it is.
    bool GetFadeFlag() const { return m_fadeFlag != 0; }
    void SetFadeFlag(bool on) { m_fadeFlag = on ? 1 : 0; }
    // The colour its owner tints the effect with (red, green, blue, alpha; white by default).
    void SetColour(const float colour[4]) {
        for (int i = 0; i < 4; ++i) m_colour[i] = colour[i];
    }
    // The speed word its owner gives the effect, with a second value (-1.0: none); the effect
    // keeps both as the last call set them.
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed, float second) {
        m_speed = speed;
        m_speedSecond = second;
    }
    // Two parameter words the effect's owner hands its particles: an integer pair and a float
    // pair (what they mean is the effect's own business; both zero until set).
    const int32_t* GetParamInts() const { return m_paramInts; }
    const float* GetParamFloats() const { return m_paramFloats; }
    void SetParamWords(const int32_t ints[2], const float floats[2]) {
        m_paramInts[0] = ints[0];
        m_paramInts[1] = ints[1];
        m_paramFloats[0] = floats[0];
        m_paramFloats[1] = floats[1];
    }

    // The alpha the particle controller gives the effect's particles (1 opaque); the particle
    // draw multiplies it in.
    void SetParticleAlpha(float alpha) { m_particleAlpha = alpha; }

    bool IsSetUp() const { return m_setUp != 0; }
    // Whether an effect object that steps (enabled, its owner flagged up the chain) is still
    // waiting for its resource or owner. Each such wait ends within the load limit, so a caller
    // holding a scene on this never waits for good, even for a resource that never loads.
    static bool IsAnyWaitingToSetUp();
    // The distance fade: full at `nearDistance`, gone at `farDistance`; the owner model's alpha
    // becomes (alpha scale - alpha offset) x that factor.
    void SetDistanceFade(bool on, float nearDistance, float farDistance) {
        m_distanceFade = on ? 1 : 0;
        m_fadeNear = nearDistance;
        m_fadeFar = farDistance;
    }
    void SetDistanceFadeAlpha(float offset, float scale) {
        m_alphaOffset = offset;
        m_alphaScale = scale;
    }
    void SetWarpDisabled(bool disabled) { m_warpDisabled = disabled ? 1 : 0; }
    // Stops following the attach target at once, keeping the world placement (attach time 0).
    void DetachInPlace();

private:
    void StepStages();
    bool OwnerReady();
    bool ModelReady();
    gmdCAnimation* Animation();

    CResEffectBase* m_pResource = nullptr;
    gmdCAnimation* m_pAnimation = nullptr;  // the owner's animation component, found on first need
    EFFECT_MOTION_STAGE m_stages[3] = {{0, 0}, {0, 0}, {0, 0}};
    float m_holdTime = 0.0f;
    float m_attachTime = 0.0f;
    float m_loadLimit = 30.0f;
    float m_lastFrameTime = 0.0f;
    float m_life = -1.0f;
    uint32_t m_playHandle = 0;
    uint8_t m_outAnimMode = 0;
    float m_fadeNear = 20.0f;
    float m_fadeFar = 100.0f;
    float m_alphaOffset = 0.0f;
    float m_alphaScale = 1.0f;
    uint8_t m_distanceFade = 0;
    uint8_t m_currentStage = 0;
    uint8_t m_holdFlag = 1;
    uint8_t m_detachAtHoldEnd = 0;
    uint8_t m_advanceRequest = 0;
    uint8_t m_modelReady = 0;
    uint8_t m_setUp = 0;
    uint8_t m_warpDisabled = 0;
    uint8_t m_stopped = 0;
    float m_alpha = 1.0f;
    float m_fadeInTime = 0.0f;
    float m_fadeInElapsed = 0.0f;
    uint8_t m_fadeFlag = 1;
    float m_colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_particleAlpha = 1.0f;
    float m_speed = 0.0f;
    float m_speedSecond = -1.0f;
    int32_t m_paramInts[2] = {0, 0};
    float m_paramFloats[2] = {0.0f, 0.0f};
    friend struct EffectObjComponentPeek;  // read accessors only tests use
};

// The object's effect component (the first in its property list), or null.
CEffectObjComponent* FindEffectObjComponent(CObject* object);

}  // namespace varo

// The per-particle step with the node's settings read once per emitter step: which curves are
// flat, which parts of the step the node uses at all, and the alpha curve's keys. The emitter's
// loop builds the plan once and steps every live particle with it inline; reading the node's
// fields per particle would reload them after every store to the particle, since the compiler
// cannot tell the two records apart. The arithmetic and its order are the single-particle step's
// (UpdateParticle runs through the same code), so the particles are the same either way.
#pragma once

#include <cstdint>

#include "engine/effect/particle_def.h"
#include "engine/effect/particle_emitter.h"
#include "engine/foundation/euler.h"
#include "engine/foundation/math.h"
#include "engine/foundation/vector_curve.h"

namespace varo {
namespace particle_step_detail {

inline TVector3 Lerp3(const TVector3& a, const TVector3& b, float t) {
    return TVector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

inline TVector3 Xyz(const TVector4& v) {
    return TVector3(v.x, v.y, v.z);
}

// position += (v x s) x k, per axis, written out: this runs for every particle of every step.
inline void MoveBy(TVector3& position, const TVector3& v, const TVector3& s, float k) {
    position.x += (v.x * s.x) * k;
    position.y += (v.y * s.y) * k;
    position.z += (v.z * s.z) * k;
}

inline void AddScaled(TVector3& position, const TVector3& v, float k) {
    position.x += v.x * k;
    position.y += v.y * k;
    position.z += v.z * k;
}

// A curve without keys is its constant: most nodes leave colour and scale flat.
inline TVector3 SampleXyz(const VectorCurve& curve, float t) {
    return Xyz(curve.count == 0 ? curve.constant : EvaluateVectorCurve(curve, t));
}

inline bool NonZero(const TVector3& v) {
    return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f;
}

}  // namespace particle_step_detail

struct PTL_STEP_PLAN {
    const PTL_NODE_DATA* node = nullptr;
    TVector3 colour{};  // the colour curve's constant when it has no keys
    TVector3 scale{};  // the scale curve's constant when it has no keys
    const float* alphaValues = nullptr;
    const float* alphaTimes = nullptr;
    uint32_t alphaCount = 0;
    float alphaConstant = 0.0f;
    float force = 0.0f;
    bool countFrames = false;
    bool colourFlat = false;
    bool colourRange = false;
    bool alphaRange = false;
    bool scaleFlat = false;
    bool scaleByCurveB = false;
    bool scaleUniform = false;
    bool uvLayers = false;
    bool speedCurve = false;
    bool wind = false;
    bool worldSpace = false;
    bool modelFacing = false;
    // The plain step: flat colour and scale, one alpha curve, no texture layers, no speed curve,
    // no wind, no frame count, world space, no model facing. Most particle nodes are plain; the
    // step's loop is then built without the branches for what they do not use.
    bool plain = false;
};

void MakeParticleStepPlan(PTL_STEP_PLAN& plan, const PTL_NODE_DATA& node);

// Texture scrolling and sprite-sheet cells, and the wind: out of line, as most nodes use neither
// and inside the step they would crowd its registers for every particle.
void StepParticleUvLayers(PTL_PARTICLE& p, const PTL_NODE_DATA& node, float t);
void ApplyParticleWind(PTL_PARTICLE& p, const PTL_NODE_DATA& node, float t, float dt, const TMatrix34& m,
                       const TVector3& windContext, const TVector3& extraVelocity, TVector3& pos);

// The step in its three stages: the time, the look (colour, alpha, scale, texture cells) and the
// movement.
struct PTL_STEP_TIME {
    float t;
    float dt;
};

template <bool kPlain = false>
[[gnu::always_inline]] inline PTL_STEP_TIME StepParticleTime(PTL_PARTICLE& p, const PTL_STEP_PLAN& plan, float dt) {
    const float life = p.life;
    float age = p.age + dt;
    float t = 1.0f;
    if (life > 0.0f && life - age >= 0.0f) {
        t = age / life;
    } else {
        dt += life - age;
        if (dt < 0.0f) dt = 0.0f;
        age = life;
    }
    p.age = age;
    if (!kPlain && plan.countFrames) ++p.frameCount;
    return {t, dt};
}

// The alpha curve at t.
[[gnu::always_inline]] inline float SampleParticleAlpha(const PTL_STEP_PLAN& plan, float t) {
    if (plan.alphaCount == 2) {
        // A fade from one key to another, the commonest curve, without the key search: the
        // same comparisons and arithmetic as EvaluateFloatKeys makes for two keys.
        const float* v = plan.alphaValues;
        const float* times = plan.alphaTimes;
        if (!(times[0] <= t)) return v[0];
        if (times[1] <= t) return v[1];
        const float span = times[1] - times[0];
        const float f = span > 0.0f ? (t - times[0]) / span : 0.0f;
        return v[0] + (v[1] - v[0]) * f;
    }
    return EvaluateFloatKeys(plan.alphaValues, plan.alphaTimes, plan.alphaCount, plan.alphaConstant, t);
}

template <bool kPlain = false>
[[gnu::always_inline]] inline void StepParticleLook(PTL_PARTICLE& p, const PTL_STEP_PLAN& plan, float t, float alpha) {
    using namespace particle_step_detail;
    const PTL_NODE_DATA& node = *plan.node;
    if (p.life != 0.0f) {
        TVector3 rgb = kPlain || plan.colourFlat ? plan.colour : Xyz(EvaluateVectorCurve(node.colorCurve, t));
        if (!kPlain && plan.colourRange) rgb = Lerp3(rgb, SampleXyz(node.colorCurveB, t), p.colourBlend);
        float a = 1.0f - SampleParticleAlpha(plan, t);
        if (!kPlain && plan.alphaRange) a = a + ((1.0f - EvaluateFloatCurve(node.alphaCurveB, t)) - a) * p.alphaBlend;
        p.colour = TVector4(rgb.x, rgb.y, rgb.z, a * alpha);

        const TVector3 v = kPlain || plan.scaleFlat ? plan.scale : Xyz(EvaluateVectorCurve(node.scaleCurve, t));
        const float g = t * p.growth;
        TVector3 scale(v.x + v.x * g, v.y + v.y * g, v.z + v.z * g);
        if (!kPlain && plan.scaleByCurveB) {
            const TVector3 b = SampleXyz(node.scaleCurveB, t);
            scale = TVector3(scale.x + (b.x - scale.x) * p.scaleBlend.x, scale.y + (b.y - scale.y) * p.scaleBlend.y,
                             scale.z + (b.z - scale.z) * p.scaleBlend.z);
        }
        if (plan.scaleUniform) scale.y = scale.z = scale.x;
        p.scale = scale;
    }
    if (!kPlain && plan.uvLayers) StepParticleUvLayers(p, node, t);
}

template <bool kPlain = false>
[[gnu::always_inline]] inline void StepParticleMotion(PTL_PARTICLE& p, const PTL_STEP_PLAN& plan, float t, float dt,
                                                      const TMatrix34& m, const TVector3& s,
                                                      const TVector3& windContext, const TVector3& extraVelocity) {
    using namespace particle_step_detail;
    const PTL_NODE_DATA& node = *plan.node;
    // The position is worked on in a local and stored once: piecewise stores followed by a
    // whole-vector read would stall every particle.
    const TVector3 old = p.position;
    TVector3 pos = old;
    if (kPlain || !plan.speedCurve) {
        // The velocity is read whole before its one store: reading it back right after a store
        // of its y would stall on every particle.
        TVector3 velocity = p.velocity;
        if (plan.force != 0.0f) {
            velocity.y -= plan.force * dt;
            p.velocity.y = velocity.y;
        }
        MoveBy(pos, velocity, s, dt);
    } else if (plan.force != 0.0f) {
        const float k = EvaluateFloatCurve(node.speedCurve, t) * p.speed;
        TVector3 v = ScaleVec3(p.velocity, k);
        p.fallSpeed -= dt * plan.force;
        MoveBy(pos, v, s, dt);
        pos.y += s.y * p.fallSpeed * dt;
        if (LengthVec3(v) > 0.0f) v = NormalizeVec3(v);
        p.velocity = v;
    } else {
        MoveBy(pos, p.velocity, s, EvaluateFloatCurve(node.speedCurve, t) * p.speed * dt);
    }

    if (!kPlain && plan.wind && p.windWeight > 0.0f)
        ApplyParticleWind(p, node, t, dt, m, windContext, extraVelocity, pos);
    // Component by component: the compiler would otherwise copy the local in halves, reading
    // back stores it has just made.
    p.position.x = pos.x;
    p.position.y = pos.y;
    p.position.z = pos.z;
    p.position.pad = 0.0f;

    TVector3 prev = old;
    if (kPlain || plan.worldSpace) {
        p.worldPosition.x = pos.x;
        p.worldPosition.y = pos.y;
        p.worldPosition.z = pos.z;
        p.worldPosition.pad = 0.0f;
    } else {
        p.worldPosition = TransformPointByMatrix34(m, pos);
        prev = TransformPointByMatrix34(m, old);
    }
    if (!kPlain && plan.modelFacing) {
        const TVector3 moved = SubVec3(p.worldPosition, prev);
        if (NonZero(moved)) p.rotation = RotationFromUpTo(NormalizeVec3(moved));
    }
    if (NonZero(p.spin)) {
        const TVector4 d = MakeQuatFromEulerXYZ(p.spin.x * dt, p.spin.y * dt, p.spin.z * dt);
        p.rotation = QuatMultiply(p.rotation, d);
    }
}


template <bool kPlain = false>
[[gnu::always_inline]] inline void StepParticleByPlan(PTL_PARTICLE& p, const PTL_STEP_PLAN& plan, float dt, float alpha,
                                                      const TMatrix34& m, const TVector3& s,
                                                      const TVector3& windContext, const TVector3& extraVelocity) {
    const PTL_STEP_TIME time = StepParticleTime<kPlain>(p, plan, dt);
    StepParticleLook<kPlain>(p, plan, time.t, alpha);
    StepParticleMotion<kPlain>(p, plan, time.t, time.dt, m, s, windContext, extraVelocity);
}

}  // namespace varo

// The cloth plan's update: the wind low-pass, sub-steps of a position-based solver with
// velocities in units per 1/60 s (gravity, gusty wind, spring passes with re-pinning, the soft
// leash, two collision passes, damping and the pull toward the bind targets), then a simulated
// world matrix for every chain bone. Computed in 32-bit float throughout.
#include <cmath>

#include "engine/foundation/math.h"
#include "engine/physics/cloth/cloth_plan.h"

namespace varo {

namespace cloth_step_detail {

// One Update filters the wind once, runs the requested number of equal Steps on the plan's shared
// position and velocity arrays, and then turns the vertex positions into one matrix per bone. A
// Step moves the vertices by their velocity, corrects the positions through springs, leash and
// collisions, and derives new velocities from the distance really travelled. Positions are
// therefore the leading state inside a Step, and anything meant to carry over as velocity has to
// be added after that derivation. A bone whose result cannot be computed shows its animated
// matrix.
constexpr float kMinStep = 0.00016666666f;  // 1/6000 s
constexpr float kMinSubStep = 0.0055555557f;  // 1/180 s
constexpr float kStepUnits = 59.999996f;  // the f32 just below 60: seconds to 1/60 s units
constexpr float kGustBase = 0.19999999f;

TVector3 V3(const TVector4& v) {
    return TVector3(v.x, v.y, v.z);
}

void AddScaled(TVector4& out, const TVector3& v, float s) {
    out.x += v.x * s;
    out.y += v.y * s;
    out.z += v.z * s;
}

}  // namespace cloth_step_detail

using namespace cloth_step_detail;

// Moves the stored wind toward the input by dt / (dt + time constant): with dt = 1/60 and a
// constant of 0.05, a quarter of the difference per call. The state stays unscaled and m_windScale
// is applied to the returned vector, so changing the scale does not disturb the filter.
TVector4 ClothPlan::FilterWind(const TVector4& input, float dt) {
    const float k = dt / (dt + m_windTimeConstant);
    const TVector3 old(m_windDirection[0] * m_windSpeed, m_windDirection[1] * m_windSpeed,
                       m_windDirection[2] * m_windSpeed);
    const TVector3 w = AddVec3(old, ScaleVec3(SubVec3(V3(input), old), k));
    const float len2 = DotVec3(w, w);
    if (len2 > 0.0f) {
        const float len = std::sqrt(len2);
        m_windDirection[0] = w.x / len;
        m_windDirection[1] = w.y / len;
        m_windDirection[2] = w.z / len;
        m_windSpeed = len;
    } else {
        m_windDirection[0] = m_windDirection[1] = m_windDirection[2] = 0.0f;
        m_windSpeed = 0.0f;
    }
    // The phase counts gust cycles and runs faster in strong wind: at speed 2 it gains 0.1 per
    // second. Dropping whole cycles keeps it small without a visible jump, because Step multiplies
    // it by a full turn.
    const float phase = m_gustPhase + dt * m_windSpeed * 0.05f;
    m_gustPhase = phase - std::trunc(phase);
    return TVector4(w.x * m_windScale, w.y * m_windScale, w.z * m_windScale, 0.0f);
}

// Brings the two ends to the scaled rest length in one go; the weight is b's share of the
// movement. With rest length 1, distance 2 and weight 0.5, c is 0.5 and both ends move 0.5; with
// weight 1 a stays put.
void ClothPlan::ApplySpring(const Spring& spring, float scale) {
    if (spring.a < 0 || spring.b < 0 || static_cast<uint32_t>(spring.a) >= m_vertexCount ||
        static_cast<uint32_t>(spring.b) >= m_vertexCount)
        return;
    TVector4& pa = m_pPositions[spring.a];
    TVector4& pb = m_pPositions[spring.b];
    const TVector3 d(pa.x - pb.x, pa.y - pb.y, pa.z - pb.z);
    float len = LengthVec3(d);
    // Keeps the division below finite when both ends coincide; d is then zero and neither end
    // moves.
    if (len < 1e-6f) len = 1e-6f;
    const float c = 1.0f - (spring.restLength * scale) / len;
    AddScaled(pa, d, -(1.0f - spring.weight) * c);
    AddScaled(pb, d, spring.weight * c);
}

// Each spring sees the positions left by the springs before it, so their order affects the result.
// Fully bound vertices (weight 1 or more) take part like the others and are put back on their
// targets afterwards, so they end the pass undisturbed.
void ClothPlan::SolveSprings() {
    for (uint32_t i = 0; i < m_springCount; ++i) ApplySpring(m_pSprings[i], m_scale[0]);
    for (uint32_t v = 0; v < m_vertexCount; ++v) {
        const VertexBind* bind = GetBind(v);
        if (bind == nullptr || bind->weight < 1.0f || bind->boneSlot < 0) continue;
        TVector4 target;
        if (GetTarget(v, &target)) m_pPositions[v] = target;
    }
}

void ClothPlan::Step(float dt, const TVector4& windIn, float phase) {
    const uint32_t n = m_vertexCount;
    // A step between 1/6000 s and 1/180 s counts as 1/180 s here, which limits the factor e to
    // about 3 when a small displacement is turned into velocity. Below 1/6000 s e is 0 and the
    // derived velocity vanishes. The movement itself uses the real dt through a.
    const float d = dt <= kMinStep ? dt : (dt > kMinSubStep ? dt : kMinSubStep);
    const float e = d >= kMinStep ? (1.0f / 60.0f) / d : 0.0f;
    const float a = dt * kStepUnits;
    // Nothing has been changed yet if this fails. Past this point the function must reach
    // FreeHitBuffer at its end.
    if (EnsureHitBuffer(n) == nullptr) return;
    for (uint32_t v = 0; v < n; ++v) {
        m_pPrevPositions[v] = m_pPositions[v];
        m_pHitBuffer[v] = 1.0f;
        m_pHitSmoothing[v] = 1.0f;
    }
    const TVector3 wind(windIn.x * d, windIn.y * d, windIn.z * d);
    const TVector3 gravity(m_gravity[0], m_gravity[1], m_gravity[2]);
    for (uint32_t v = 0; v < n; ++v) {
        const VertexBind* bind = GetBind(v);
        const float w = bind != nullptr ? bind->weight : 0.0f;
        TVector4& vel = m_pVelocities[v];
        AddScaled(vel, gravity, a);
        if (w < 1.0f) {
            // The gust factor swings between 0.2 and 1, a quarter cycle apart for consecutive
            // vertices: at phase 0, vertex 0 gets 0.6, vertex 1 gets 1 and vertex 3 gets 0.2.
            const float g =
                (std::sin(static_cast<float>(v) * kHalfPi + phase * kTwoPi) + 1.0f) * 0.5f * 0.8f + kGustBase;
            AddScaled(vel, wind, (1.0f - w) * g);
        }
        AddScaled(m_pPositions[v], V3(vel), a);
    }
    for (uint32_t i = 0; i < m_iterations; ++i) SolveSprings();
    // Soft leash: a soft vertex that strayed past its radius goes 90 % of the way back to it.
    for (uint32_t v = 0; v < n; ++v) {
        const VertexBind* bind = GetBind(v);
        TVector4 target;
        if (bind == nullptr || !(bind->weight > 0.0f && bind->weight < 1.0f) || !GetTarget(v, &target)) continue;
        const TVector3 delta(target.x - m_pPositions[v].x, target.y - m_pPositions[v].y,
                             target.z - m_pPositions[v].z);
        const float len = LengthVec3(delta);
        // With a radius of 5 and a distance of 7 the vertex moves 1.8 and ends 5.2 from its
        // target.
        if (len > bind->maxDistance) AddScaled(m_pPositions[v], delta, 0.9f / len * (len - bind->maxDistance));
    }
    Collide();
    SolveSprings();
    // Collision comes again after the springs, since they can drag a vertex back to where the
    // first pass had moved it from.
    Collide();
    for (uint32_t v = 0; v < n; ++v) {
        const VertexBind* bind = GetBind(v);
        const float s = bind != nullptr ? bind->stiffness : 0.0f;
        // The velocity integrated above is replaced by the real displacement, so the corrections
        // of springs, leash and collisions act on the next step too.
        TVector3 vel(m_pPositions[v].x - m_pPrevPositions[v].x, m_pPositions[v].y - m_pPrevPositions[v].y,
                     m_pPositions[v].z - m_pPrevPositions[v].z);
        // Keeps 80 % of the velocity at stiffness 0, 90 % at 0.5 and all of it from 0.9999 on.
        if (s < 0.9999f) vel = AddVec3(ScaleVec3(vel, 0.8f), ScaleVec3(vel, 0.2f * s));
        vel = ScaleVec3(vel, e);
        m_pVelocities[v] = TVector4(vel.x, vel.y, vel.z, 0.0f);
    }
    // Pull toward the bind target, strongest for a stiff bind.
    for (uint32_t v = 0; v < n; ++v) {
        const VertexBind* bind = GetBind(v);
        TVector4 target;
        if (bind == nullptr || !(bind->weight > 0.0f && bind->weight < 1.0f) || !GetTarget(v, &target)) continue;
        // The power makes the pull independent of the step length: with weight and stiffness 0.5,
        // one step of 1/60 s leaves 0.75, and two half steps leave about 0.866 each, again 0.75
        // together.
        const float f = std::pow(1.0f - bind->weight * bind->stiffness, a);
        const TVector3 delta(target.x - m_pPositions[v].x, target.y - m_pPositions[v].y,
                             target.z - m_pPositions[v].z);
        AddScaled(m_pVelocities[v], delta, 1.0f - f);
    }
    ApplyHitDamping(a);
    FreeHitBuffer();
}

// Rebuilds the bone's axes from the line between the midpoints of its two vertex pairs, keeping
// the animated axis lengths. On false the matrix is the identity and Update falls back to the
// animated one.
bool ClothPlan::ComputeBoneResult(uint32_t bone, TMatrix34* out) const {
    *out = GetIdentityMatrix34();
    if (bone >= m_boneCount) return false;
    const Bone& b = m_pBones[bone];
    if (b.kind == CLOTH_BONE_NONE) return false;
    for (int32_t k : b.vertices) {
        if (k < 0 || static_cast<uint32_t>(k) >= m_vertexCount) return false;
    }
    const TMatrix34& anim = b.matrix;
    const TVector3 X(anim.m[0][0], anim.m[1][0], anim.m[2][0]);
    const TVector3 Y(anim.m[0][1], anim.m[1][1], anim.m[2][1]);
    const TVector3 Z(anim.m[0][2], anim.m[1][2], anim.m[2][2]);
    const float lx = LengthVec3(X), ly = LengthVec3(Y), lz = LengthVec3(Z);
    const TVector3 P = ScaleVec3(AddVec3(V3(m_pPositions[b.vertices[0]]), V3(m_pPositions[b.vertices[1]])), 0.5f);
    const TVector3 Q = ScaleVec3(AddVec3(V3(m_pPositions[b.vertices[2]]), V3(m_pPositions[b.vertices[3]])), 0.5f);
    // Modes 3 to 5 use the same axes as 0 to 2 with the direction reversed: mode 4 points the y
    // axis from Q to P.
    const TVector3 u = b.axisMode <= 2 ? SubVec3(Q, P) : SubVec3(P, Q);
    const float u2 = DotVec3(u, u);
    TVector3 x = X, y = Y, z = Z;
    // Modes outside 0-5 name no axis: the animated axes stay. So they do when the chain runs along
    // the reference axis of the mode: the cross product that gives the second axis vanishes, and
    // rebuilding would collapse two axes to zero.
    if (lx > 0.1f && u2 > 1e-4f && b.axisMode >= 0 && b.axisMode <= 5) {
        const TVector3 nrm = ScaleVec3(u, 1.0f / std::sqrt(u2));
        const int32_t along = b.axisMode % 3;
        // The operand order of these products and those below keeps the axes right-handed;
        // swapping one mirrors the bone.
        const TVector3 side = NormalizeVec3(along == 0 ? CrossVec3(nrm, Y) : along == 1 ? CrossVec3(X, nrm)
                                                                                         : CrossVec3(nrm, X));
        if (side.x != 0.0f || side.y != 0.0f || side.z != 0.0f) {
            switch (along) {
                case 0:
                    x = ScaleVec3(nrm, lx);
                    z = ScaleVec3(side, lz);
                    y = ScaleVec3(NormalizeVec3(CrossVec3(side, nrm)), ly);
                    break;
                case 1:
                    y = ScaleVec3(nrm, ly);
                    z = ScaleVec3(side, lz);
                    x = ScaleVec3(NormalizeVec3(CrossVec3(nrm, side)), lx);
                    break;
                default:
                    z = ScaleVec3(nrm, lz);
                    y = ScaleVec3(side, ly);
                    x = ScaleVec3(NormalizeVec3(CrossVec3(side, nrm)), lx);
                    break;
            }
        }
    }
    // A pinned bone stays at its animated place and only turns; other kinds move to the first
    // midpoint, even when their axes were kept.
    const TVector3 t = b.kind == CLOTH_BONE_PINNED ? TVector3(anim.m[0][3], anim.m[1][3], anim.m[2][3]) : P;
    const TVector3 cols[4] = {x, y, z, t};
    for (int c = 0; c < 4; ++c) {
        out->m[0][c] = cols[c].x;
        out->m[1][c] = cols[c].y;
        out->m[2][c] = cols[c].z;
    }
    return true;
}

// dt is the length of one sub-step, so the simulated time is subSteps * dt. With zero sub-steps
// the wind and the matrices are still refreshed; on the early return the previous results stay.
void ClothPlan::Update(const UpdateParams& params, float dt, uint32_t subSteps) {
    if (m_suspended != 0 || m_setUp == 0 || m_vertexCount == 0) return;
    Rebase();
    UpdateBoneMatrices(params);
    const TVector4 wind = FilterWind(params.wind, dt);
    for (uint32_t i = 0; i < subSteps; ++i) Step(dt, wind, m_gustPhase);
    // Has to follow the last Step, because the results are read from the final vertex positions.
    for (uint32_t i = 0; i < m_boneCount; ++i) {
        TMatrix34 result;
        m_pResultMatrices[i] = ComputeBoneResult(i, &result) ? result : m_pAnimatedMatrices[i];
    }
}

}  // namespace varo

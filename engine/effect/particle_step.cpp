// A new particle's state from its node, and one particle's step: life, colour and alpha, scale,
// texture scrolling and sprite-sheet cells, movement with speed curve and gravity, wind, world
// position, facing the movement and spin. The order of the random draws decides which value
// drives which parameter, so it stays fixed.
#include <cmath>
#include <initializer_list>

#include "engine/effect/effect_controller.h"
#include "engine/effect/particle_def.h"
#include "engine/effect/particle_emitter.h"
#include "engine/effect/particle_step_plan.h"
#include "engine/foundation/euler.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/math.h"

namespace varo {
namespace particle_step_detail {

// Spawns particles and moves them forward in time. InitParticle takes every random value from one
// stream, starting with SpawnShapePosition, and stores the results in the particle as blends,
// offsets and weights. The stepping code here takes no stream and only replays those stored values
// against the node's curves. UpdateParticle turns the node into a plan and runs
// StepParticleByPlan, which calls back into StepParticleUvLayers and ApplyParticleWind when the
// plan asks for them.
constexpr TVector3 kUp{0.0f, 1.0f, 0.0f};

// Mirrors a downward direction instead of drawing again, so both shapes use up the same number of
// draws.
TVector3 UnitDirectionInHemisphere(IRand& stream, bool upper) {
    TVector3 d = RandomUnitDirection(stream);
    if (upper && d.y < 0.0f) d.y = -d.y;
    return d;
}

// Zero has no sign here, so a zero on either side gives false.
bool SignsOpposite(float a, float b) {
    return a != 0.0f && b != 0.0f && ((a < 0.0f) != (b < 0.0f));
}

}  // namespace particle_step_detail

using namespace particle_step_detail;

// Scales a 32-bit draw to 0..1: 0x80000000 gives 0.5. The largest draws round up to 2^32 as
// floats, so 1.0 itself can come out.
float DrawUnit(IRand& stream) {
    return static_cast<float>(stream.Rand(0)) * 2.3283064e-10f;  // 2^-32
}

// Turns up by three random angles between -pi and pi. The draws are separate statements because
// C++ does not fix the order in which arguments are evaluated.
TVector3 RandomUnitDirection(IRand& stream) {
    const float x = DrawUnit(stream) * kTwoPi - kPi;
    const float y = DrawUnit(stream) * kTwoPi - kPi;
    const float z = DrawUnit(stream) * kTwoPi - kPi;
    return RotateVectorByMatrix(EulerToMatrix34(TVector3(x, y, z)), kUp);
}

// Expects a unit d. The axis is up x d, and its length is the sine of the angle between them. For
// d = (1, 0, 0) the axis is (0, 0, -1), the angle pi/2 and the result about (0, 0, -0.707, 0.707).
TVector4 RotationFromUpTo(const TVector3& d) {
    TVector3 axis(d.z, 0.0f, -d.x);
    float len = LengthVec3(axis);
    // Straight up or down leaves no axis. The nudge supplies a horizontal one: down becomes a half
    // turn about it, while up has angle 0 and stays the identity.
    if (!(len > 0.0f)) {
        axis = TVector3(d.z + 1e-5f, 0.0f, -(d.x + 1e-5f));
        len = LengthVec3(axis);
        if (!(len > 0.0f)) return GetIdentityQuat();
    }
    float c = d.y;
    // Rounding can leave y just outside -1..1, where acos returns NaN.
    c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
    const float angle = std::acos(c);
    const float s = std::sin(angle * 0.5f) / len;
    return TVector4(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}

// Brings each angle into -pi..pi by shifting it half a turn away from zero, dropping whole turns
// and shifting back. 1.5 pi becomes 2.5 pi, then 0.5 pi, then -0.5 pi.
void WrapAngles(TVector3& angles) {
    for (float* a : {&angles.x, &angles.y, &angles.z}) {
        const float s = *a >= 0.0f ? kPi : -kPi;
        const float shifted = *a + s;
        *a = shifted - kTwoPi * std::trunc(shifted / kTwoPi) - s;
    }
}

// Returns the cell's offset in x, y and its size in z, w. Mode 3 takes v as a cell index; modes 1
// and 2 take the fraction of v * cellParam as the place in the cycle. With 8 cells in 4 columns
// and cellParam 1, v = 0.7 gives 5.6, so cell 5: column 1, row 1.
TVector4 UvCellRect(const PTL_UV_LAYER& layer, int32_t mode, float v) {
    const TVector4 full(0.0f, 0.0f, 1.0f, 1.0f);
    if ((mode != 1 && mode != 2 && mode != 3) || layer.columns <= 0 || layer.cellCount <= 0) return full;
    int32_t cell = 0;
    if (mode == 3) {
        // The unsigned remainder keeps a negative index inside the sheet too.
        cell = static_cast<int32_t>(static_cast<uint32_t>(TruncToI32(v)) % static_cast<uint32_t>(layer.cellCount));
    } else {
        v *= static_cast<float>(layer.cellParam);
        cell = TruncToI32(static_cast<float>(layer.cellCount) * (v - std::trunc(v)));
        // A negative fraction counts back from the end: -0.25 of 8 cells is -2, so cell 6.
        if (cell < 0) cell = cell + layer.cellCount < 0 ? 0 : cell + layer.cellCount;
        if (cell >= layer.cellCount) cell = layer.cellCount - 1;
    }
    return TVector4(static_cast<float>(cell % layer.columns) * layer.cellSize.x,
                    static_cast<float>(cell / layer.columns) * layer.cellSize.y, layer.cellSize.x, layer.cellSize.y);
}

// Sets position, velocity and speed. Types 0 and 1 are a sphere and its upper half, 2 is a disc,
// and others start at the emitter's origin heading up. With emitIntParam 0 the emitter matrix is
// applied here, once; otherwise the step applies it to find the world position.
void SpawnShapePosition(PTL_PARTICLE& p, const PTL_NODE_DATA& node, const TMatrix34& m, IRand& stream) {
    (void)GetParticleController()->PickRandomChannel(&node, &m, nullptr);
    const int32_t type = node.shapeType;
    const bool sphere = type == 0 || type == 1;
    const bool world = node.emitIntParam == 0;
    TVector3 d1{}, d2{};
    float cosT = 1.0f, sinT = 0.0f;
    if (sphere) {
        d1 = UnitDirectionInHemisphere(stream, type == 1);
        // A second direction places the particle, so its heading no longer depends on where it
        // starts.
        if (node.shapeFlagB) d2 = UnitDirectionInHemisphere(stream, type == 1);
    } else if (type == 2) {
        const float theta = DrawUnit(stream) * kTwoPi - kPi;
        cosT = std::cos(theta);
        sinT = std::sin(theta);
    }
    // Stays 1 when shapeFlagA puts particles on the rim or surface. The disc reuses it below to
    // set the tilt.
    float h = 1.0f;
    if (sphere) {
        if (!node.shapeFlagA) h = DrawUnit(stream);
        p.position = ScaleVec3(node.shapeFlagB ? d2 : d1, node.shapeRadius * h);
    } else if (type == 2) {
        float radius = node.shapeRadius;
        if (!node.shapeFlagA) {
            h = DrawUnit(stream);
            radius *= h;
        }
        p.position = TVector3(radius * cosT, 0.0f, radius * sinT);
    }
    if (sphere || type == 2) {
        if (world) p.position = TransformPointByMatrix34(m, p.position);
    } else {
        p.position = TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
    }

    if (sphere) {
        if (node.shapeFlagB) {
            p.velocity = d1;
        } else {
            p.velocity = world ? RotateVectorByMatrix(m, d1) : d1;
        }
    } else if (type == 2) {
        if (!node.shapeFlagB) {
            // The tilt grows with distance from the centre: with shapeAngle 0.6, h = 0.5 leans 0.3
            // and the centre goes straight up.
            const float a = node.shapeFlagA ? node.shapeAngle : node.shapeAngle * h;
            p.velocity = TVector3(std::sin(a) * cosT, std::cos(a), std::sin(a) * sinT);
        } else {
            const float r1 = DrawUnit(stream);
            const float r2 = DrawUnit(stream);
            const float A = node.shapeAngle;
            // Each tilt lies between -A and A: r1 = 0.75 with A = 0.4 gives 0.2.
            const TMatrix34 r = EulerToMatrix34(TVector3(2.0f * r1 * A - A, 0.0f, 2.0f * r2 * A - A));
            p.velocity = RotateVectorByMatrix(r, kUp);
        }
        if (world) p.velocity = RotateVectorByMatrix(m, p.velocity);
    } else {
        p.velocity = kUp;
    }
    // The matrix may carry scale, so the length is reset to 1 and speed alone sets the pace.
    if ((sphere && !node.shapeFlagB) || type == 2) {
        if (LengthVec3(p.velocity) > 0.0f) p.velocity = NormalizeVec3(p.velocity);
    }
    p.velocity.pad = 0.0f;

    float speed = node.speed;
    if (node.speedFlag) speed += (node.speedParam - node.speed) * DrawUnit(stream);
    p.speed = speed;
    // Without speed keys the velocity carries the speed. With keys it stays a direction, and the
    // step multiplies it by the curve and p.speed.
    if (node.speedKeyCount == 0) p.velocity = ScaleVec3(p.velocity, speed);
}

// Position and velocity come first because the modelFlag rotation below is built from the
// velocity. q may be null; the emitter's rotation is then taken from m.
void InitParticle(PTL_PARTICLE& p, const PTL_NODE_DATA& node, const TMatrix34& m, const TVector4* q, float lifeScale,
                  float growth, IRand& stream) {
    (void)GetParticleController()->PickRandomChannel(&node, &m, q);
    SpawnShapePosition(p, node, m, stream);

    float life = node.lifeTime;
    // With lifetimes 2 to 4, a draw of 0.25 gives 2.5, before lifeScale.
    if (node.lifeRandom) life += (node.lifeTimeMax - node.lifeTime) * DrawUnit(stream);
    p.age = 0.0f;
    p.life = life * lifeScale;

    p.colour = TVector4(1.0f, 1.0f, 1.0f, 1.0f);
    // Drawn once and kept, so a particle holds the same mix of its two curves for its whole life.
    if (node.alphaRange) p.alphaBlend = DrawUnit(stream);
    if (node.colorRange) p.colourBlend = DrawUnit(stream);

    p.baseScale = node.scaleA;
    if (node.scaleRandom) {
        const TVector3 span = SubVec3(node.scaleB, node.scaleA);
        // One shared draw moves all axes together from scaleA to scaleB; otherwise each axis gets
        // its own.
        if (node.scaleFlag) {
            const float r = DrawUnit(stream);
            p.baseScale = TVector3(node.scaleA.x + span.x * r, node.scaleA.y + span.y * r, node.scaleA.z + span.z * r);
        } else {
            const float rx = DrawUnit(stream);
            const float ry = DrawUnit(stream);
            const float rz = DrawUnit(stream);
            p.baseScale = TVector3(node.scaleA.x + span.x * rx, node.scaleA.y + span.y * ry, node.scaleA.z + span.z * rz);
        }
    }
    if (node.scaleUseCurveB) {
        if (node.scaleFlag) {
            const float r = DrawUnit(stream);
            p.scaleBlend = TVector3(r, r, r);
        } else {
            const float rx = DrawUnit(stream);
            const float ry = DrawUnit(stream);
            const float rz = DrawUnit(stream);
            p.scaleBlend = TVector3(rx, ry, rz);
        }
    }
    p.growth = growth;

    if (node.windEnable || node.windActive) {
        // The weight acts like mass: ApplyParticleWind divides by it. The response lies between
        // 0.4 and 1.
        p.windWeight = node.windRangeMin;
        if (node.windRandom) p.windWeight += DrawUnit(stream) * node.windRangeSize;
        if (node.windEnable) p.windResponse = DrawUnit(stream) * 0.6f + 0.4f;
    }

    TVector3 e{};
    if (!node.modelFlag) {
        e = node.rotationA;
        if (node.rotationFlagD) {
            TVector4 emitter;
            if (q != nullptr) {
                emitter = *q;
            } else {
                TMatrix34 axes = m;
                // Scale is taken out of the axes before they are turned into a quaternion.
                NormalizeMatrixAxes(axes, m);
                emitter = MatrixToQuat(axes);
            }
            p.rotation = QuatMultiply(emitter, QuatFromEulerYXZ(node.rotationA.x, node.rotationA.y, node.rotationA.z));
        }
    } else {
        p.rotation = LengthVec3(p.velocity) > 0.0f ? RotationFromUpTo(NormalizeVec3(p.velocity)) : GetIdentityQuat();
    }
    if (node.rotationEnable) {
        // Drawn even when modelFlag or rotationFlagD leaves e unused, so the later draws keep
        // their places.
        const float r = DrawUnit(stream);
        e = TVector3(e.x + (node.rotationB.x - node.rotationA.x) * r, e.y + (node.rotationB.y - node.rotationA.y) * r,
                     e.z + (node.rotationB.z - node.rotationA.z) * r);
    }
    // Must come before the sign test below, since wrapping can change an angle's sign.
    WrapAngles(e);
    TVector3 spin = node.rotationC;
    if (node.rotationFlagB) spin = Lerp3(node.rotationC, node.rotationD, DrawUnit(stream));
    // Makes the spin carry on in the direction of the starting angle: an angle of -0.5 turns a
    // spin of 2 into -2.
    if (node.rotationFlagC) {
        if (SignsOpposite(spin.x, e.x)) spin.x = -spin.x;
        if (SignsOpposite(spin.y, e.y)) spin.y = -spin.y;
        if (SignsOpposite(spin.z, e.z)) spin.z = -spin.z;
    }
    if (!node.modelFlag && !node.rotationFlagD) {
        p.rotation = MakeQuatFromEulerXYZ(e.x, e.y, e.z);
        p.spin = TVector3(spin.x, spin.y, spin.z);
    } else {
        // A zero spin makes the step leave the rotation set above alone, apart from model facing.
        p.spin = TVector3{};
    }

    const uint32_t layers = node.uvLayerCount < 2 ? node.uvLayerCount : 2;
    for (uint32_t u = 0; u < layers; ++u) {
        const PTL_UV_LAYER& layer = node.uvLayers[u];
        TVector4 rect(layer.uvOffset.x, layer.uvOffset.y, layer.uvScale.x != 0.0f ? 1.0f / layer.uvScale.x : 0.0f,
                      layer.uvScale.y != 0.0f ? 1.0f / layer.uvScale.y : 0.0f);
        // The step multiplies the scroll by uvParam, and the size is divided by it here: uvScale 2
        // with uvParam 4 gives 0.125.
        if (layer.uvScrollKeyCount != 0 && layer.uvParam != 0.0f) {
            rect.z /= layer.uvParam;
            rect.w /= layer.uvParam;
        }
        p.uv[u] = rect;
        if (layer.uvFlagC) {
            // The count is checked first because Rand(0) asks for the full range. The start is
            // stored in the unit its mode counts in: a fraction of the cycle, a share of life or a
            // cell index.
            const uint32_t n = layer.cellCount > 0 ? stream.Rand(static_cast<uint32_t>(layer.cellCount)) : 0u;
            const float nf = static_cast<float>(n);
            if (layer.uvMode == 1) p.uvStart[u] = layer.cellCount > 0 ? nf / static_cast<float>(layer.cellCount) : 0.0f;
            else if (layer.uvMode == 2) p.uvStart[u] = p.life != 0.0f ? nf / p.life : 0.0f;
            else if (layer.uvMode == 3) p.uvStart[u] = nf;
        }
    }
}

// Runs after the step has advanced age and frameCount, which modes 1 and 3 read. Scrolling changes
// only the offset, while a sprite-sheet mode replaces the whole rectangle and so wins when both
// are set.
[[gnu::noinline]] void StepParticleUvLayers(PTL_PARTICLE& p, const PTL_NODE_DATA& node, float t) {
    const uint32_t layers = node.uvLayerCount < 2 ? node.uvLayerCount : 2;
    for (uint32_t u = 0; u < layers; ++u) {
        const PTL_UV_LAYER& layer = node.uvLayers[u];
        if (layer.uvScrollKeyCount != 0) {
            const CVector2 w =
                layer.uvScrollCurve.count != 0 ? EvaluateVec2Curve(layer.uvScrollCurve, t) : layer.uvScrollCurve.constant;
            p.uv[u].x = w.x * layer.uvParam;
            p.uv[u].y = w.y * layer.uvParam;
        }
        if (layer.uvMode != 0) {
            float v = 0.0f;
            if (layer.uvMode == 1) v = p.age;
            else if (layer.uvMode == 2) v = t;
            else if (layer.uvMode == 3) v = static_cast<float>(p.frameCount);
            if (layer.uvFlagC) v += p.uvStart[u];
            if (layer.columns != 0 && layer.cellCount != 0)
                v += static_cast<float>(layer.columns) / static_cast<float>(layer.cellCount);
            p.uv[u] = UvCellRect(layer, layer.uvMode, v);
        }
    }
}

// Works on the caller's pos, which is not yet stored in the particle. With w = 2, response 0.5 and
// dt 0.02, the force is scaled by 0.005.
[[gnu::noinline]] void ApplyParticleWind(PTL_PARTICLE& p, const PTL_NODE_DATA& node, float t, float dt, const TMatrix34& m,
                                         const TVector3& windContext, const TVector3& extraVelocity, TVector3& pos) {
    float w = p.windWeight;
    if (node.windKeyCount != 0) w *= EvaluateFloatCurve(node.windCurve, t);
    // Also keeps the division below away from zero.
    if (!(w > 0.0f)) return;
    const float inv = 1.0f / w;
    PTL_WIND_QUERY query;
    query.windState = &p.windState;
    query.node = &node;
    query.context = windContext;
    query.position = pos;
    query.emitterPosition = TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
    if (GetParticleController()->GetParticleWind(&p.windForce, &query)) {
        AddScaled(pos, p.windForce, p.windResponse * inv * dt);
    }
    // Applied whether or not the controller reported any wind.
    AddScaled(pos, extraVelocity, inv * dt);
}

// The plan keeps pointers to the node and its alpha keys, so the node must outlive it, and a
// changed node needs a new plan.
void MakeParticleStepPlan(PTL_STEP_PLAN& plan, const PTL_NODE_DATA& node) {
    plan.node = &node;
    plan.colourFlat = node.colorCurve.count == 0;
    plan.colour = particle_step_detail::Xyz(node.colorCurve.constant);
    plan.scaleFlat = node.scaleCurve.count == 0;
    plan.scale = particle_step_detail::Xyz(node.scaleCurve.constant);
    const FloatCurve& alpha = node.alphaCurve;
    plan.alphaValues = alpha.isInline ? alpha.inlineValues : alpha.values;
    plan.alphaTimes = alpha.isInline ? alpha.inlineTimes : alpha.times;
    plan.alphaCount = alpha.count;
    plan.alphaConstant = alpha.constant;
    plan.force = node.forceValue;
    plan.countFrames = node.uvMode3Present;
    plan.colourRange = node.colorRange;
    plan.alphaRange = node.alphaRange;
    plan.scaleByCurveB = node.scaleUseCurveB;
    plan.scaleUniform = node.scaleIntParam == 0;
    plan.uvLayers = node.uvLayerCount != 0;
    plan.speedCurve = node.speedKeyCount != 0;
    plan.worldSpace = node.emitIntParam == 0;
    // Wind is sampled at the particle's position, which is a world position only in this mode.
    plan.wind = (node.windEnable || node.windActive) && plan.worldSpace;
    plan.modelFacing = node.modelFlag;
    // Comes last, as it reads the fields above. Any new optional branch that the plain step leaves
    // out needs a term here, or plain nodes would skip it. Force, uniform scale and spin are
    // absent because the plain step still handles them.
    plan.plain = plan.colourFlat && !plan.colourRange && !plan.alphaRange && plan.scaleFlat && !plan.scaleByCurveB &&
                 !plan.uvLayers && !plan.speedCurve && plan.worldSpace && !plan.wind && !plan.modelFacing &&
                 !plan.countFrames;
}

// Builds a plan for a single particle and runs the general form of the step, even for a plain
// node.
void UpdateParticle(PTL_PARTICLE& p, const PTL_NODE_DATA& node, float dt, float alpha, const TMatrix34& m,
                    const TVector3& s, const TVector3& windContext, const TVector3& extraVelocity) {
    PTL_STEP_PLAN plan;
    MakeParticleStepPlan(plan, node);
    StepParticleByPlan(p, plan, dt, alpha, m, s, windContext, extraVelocity);
}

}  // namespace varo

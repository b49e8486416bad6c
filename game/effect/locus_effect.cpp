// The locus effect's record, properties and registrations (see locus_effect.h).
#include "game/effect/locus_effect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/curve.h"
#include "engine/foundation/math.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/effect/effect_controllers.h"

namespace vesk {
using varo::operator""_h;

namespace locus_effect_detail {

// The colours move x, y and z only: the fourth float of their slot is never touched.
constexpr uint32_t kColourBytes = 12;
// Length 0 asks for the whole value: the three floats.
uint32_t Span(uint32_t length, uint32_t offset) {
    // The offset must be below 12 or the unsigned subtraction wraps, which is why both copy
    // functions refuse larger offsets first. Offset 4 with length 0 or 12 gives 8.
    const uint32_t rest = kColourBytes - offset;
    return length == 0 || length > rest ? rest : length;
}
bool CopyColourOut(const varo::PropertyDesc* desc, const void* object, void* dest, uint32_t length,
                   uint32_t offset) {
    if (offset >= kColourBytes) return false;
    return varo::CopyFieldOut(desc, object, dest, Span(length, offset), offset);
}
bool CopyColourIn(const varo::PropertyDesc* desc, void* object, const void* source, uint32_t length,
                  uint32_t offset) {
    if (offset >= kColourBytes) return false;
    return varo::CopyFieldIn(desc, object, source, Span(length, offset), offset);
}

}  // namespace locus_effect_detail

// clang-format off
VARO_PROPERTY_TABLE(LOCUS_INFO, nullptr){
    VARO_PROP(max_len),
    VARO_PROP(min_len),
    VARO_PROP(vanishTime),
    VARO_PROP(distortion),
    VARO_PROP(luminance),
    VARO_PROP_NAMED(colorBright, "Color Bright", locus_effect_detail::CopyColourOut, locus_effect_detail::CopyColourIn),
    VARO_PROP_NAMED(colorMiddle, "Color Middle", locus_effect_detail::CopyColourOut, locus_effect_detail::CopyColourIn),
    VARO_PROP_NAMED(colorDark, "Color Dark", locus_effect_detail::CopyColourOut, locus_effect_detail::CopyColourIn),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CLocusEffectComponent, varo::CComponent::PropertyTable()){
    VARO_PROP(m_locusInfo),
} VARO_PROPERTY_TABLE_END;
// clang-format on

namespace locus_effect_detail {
// The frame's records start over where the curve building begins: phase 0x8 follows the previous
// frame's present, and no draw callback runs before this frame's records are all pushed. The type
// runs with no trails too, so records of trails that have gone never outlive their frame.
bool LocusPhasePreUpdate(varo::CComponentType*, uint32_t phase) {
    if (phase == varo::kPhase08) LocusRenderer::Get().Reset();
    return true;
}
}  // namespace locus_effect_detail

varo::CComponentType* CLocusEffectComponent::StaticComponentType() {
    // The two phases match the two update methods: 0x4 samples and fades, 0x8 builds the curves
    // and pushes the draw record.
    static varo::CComponentType s_type("CLocusEffectComponent", varo::kPhase04 | varo::kPhase08, true,
                                       &locus_effect_detail::LocusPhasePreUpdate);
    return &s_type;
}

// Frees through the allocator of the area in m_area, so it has to run before m_area changes. The
// pointers are nulled afterwards, which makes a second call harmless and tells Sample and
// UpdatePhase08 that there is nothing to work on.
void CLocusEffectComponent::ReleaseBuffers() {
    varo::IAllocator* allocator = varo::GetAllocator(m_area & varo::kAreaIdMask);
    void* buffers[] = {m_ringA, m_ringB, m_scratch, m_curveA, m_curveB, m_segmentLengths, m_work};
    for (void* buffer : buffers)
        if (buffer != nullptr && allocator != nullptr) allocator->Free(buffer);
    m_ringA = m_ringB = m_scratch = m_curveA = m_curveB = nullptr;
    m_segmentLengths = nullptr;
    m_work = nullptr;
}

namespace locus_effect_detail {
// Returns raw storage aligned to 16 bytes, with no constructor run, or null when the area has no
// allocator.
template <typename T>
T* AllocLocusBuffer(varo::IAllocator* allocator, uint32_t count) {
    if (allocator == nullptr) return nullptr;
    varo::ALLOC_REQUEST request{sizeof(T) * count, 16, 0};
    return static_cast<T*>(allocator->Allocate(request));
}
varo::TVector3 LocusPoint(const varo::TVector4& v) { return {v.x, v.y, v.z}; }
varo::TVector4 LocusPoint4(const varo::TVector3& v) { return {v.x, v.y, v.z, 1.0f}; }
float LocusDistanceSq(const varo::TVector3& a, const varo::TVector3& b) {
    const varo::TVector3 d = varo::SubVec3(a, b);
    return varo::DotVec3(d, d);
}
// t is not clamped here; callers keep it in range where that matters.
varo::TVector3 LocusLerp(const varo::TVector3& a, const varo::TVector3& b, float t) {
    return varo::AddVec3(a, varo::ScaleVec3(varo::SubVec3(b, a), t));
}

// The meeting point of the lines through the two blade positions (the middle of their closest
// points); false for lines (nearly) parallel, or meeting past the tips, where no turn is seen.
bool FindLocusPivot(const varo::TVector3& oldA, const varo::TVector3& oldB, const varo::TVector3& newA,
                    const varo::TVector3& newB, varo::TVector3& out) {
    // Solves for the closest points of the two infinite lines. A blade from (1,0,0)-(2,0,0) to
    // (0,0,1)-(0,0,2) has a = c = 1, b = 0, d = 1, e = -1, so s = r = -1 and the pivot is the
    // origin.
    const varo::TVector3 u = varo::SubVec3(oldB, oldA);
    const varo::TVector3 v = varo::SubVec3(newB, newA);
    const varo::TVector3 w = varo::SubVec3(oldA, newA);
    const float a = varo::DotVec3(u, u);
    const float b = varo::DotVec3(u, v);
    const float c = varo::DotVec3(v, v);
    const float d = varo::DotVec3(u, w);
    const float e = varo::DotVec3(v, w);
    const float den = a * c - b * b;
    // den equals a * c times the squared sine of the angle between the blades, so comparing it
    // with a * c makes the parallel test independent of blade length. It also keeps the divisions
    // below away from zero.
    if (!(a > 0.0f && c > 0.0f) || !(den > 1e-6f * a * c)) return false;
    const float s = (b * e - c * d) / den;  // along the old blade, 0 at edge A, 1 at edge B
    const float r = (a * e - b * d) / den;  // along the new one
    // Negative values pass: they put the pivot behind edge A, as when a blade swings round a point
    // beyond its A end.
    if (s > 1.0f || r > 1.0f) return false;
    const varo::TVector3 p = varo::AddVec3(oldA, varo::ScaleVec3(u, s));
    const varo::TVector3 q = varo::AddVec3(newA, varo::ScaleVec3(v, r));
    out = LocusLerp(p, q, 0.5f);
    return true;
}

// `from` turned round `pivot` towards `to` by the share t of the angle between them, its distance
// from the pivot blended; the straight blend when the two directions give no plane.
varo::TVector3 TurnAboutPivot(const varo::TVector3& pivot, const varo::TVector3& from, const varo::TVector3& to,
                              float t) {
    const varo::TVector3 v0 = varo::SubVec3(from, pivot);
    const varo::TVector3 v1 = varo::SubVec3(to, pivot);
    const float r0 = varo::LengthVec3(v0);
    const float r1 = varo::LengthVec3(v1);
    const varo::TVector3 normal = varo::CrossVec3(v0, v1);
    const float sine = varo::LengthVec3(normal);
    // The cross product vanishes for equal and for opposite directions alike, and then there is no
    // axis to turn about. Scaling by r0 * r1 makes this a test on the sine alone.
    if (!(r0 > 1e-6f && r1 > 1e-6f) || !(sine > 1e-6f * r0 * r1)) return LocusLerp(from, to, t);
    // Both arguments carry the same factor r0 * r1, so it cancels and the angle comes out between
    // 0 and pi.
    const float angle = std::atan2(sine, varo::DotVec3(v0, v1));
    const varo::TVector3 u0 = varo::ScaleVec3(v0, 1.0f / r0);
    // A unit vector at right angles to u0 in the plane of the turn, on the side of `to`, so a
    // positive turn moves the right way.
    const varo::TVector3 side = varo::CrossVec3(varo::ScaleVec3(normal, 1.0f / sine), u0);
    const float turn = angle * t;
    const varo::TVector3 direction =
        varo::AddVec3(varo::ScaleVec3(u0, std::cos(turn)), varo::ScaleVec3(side, std::sin(turn)));
    // From (1,0,0) to (0,0,3) about the origin with t 0.5, the turn is 45 degrees and the radius
    // 2, giving about (1.41, 0, 1.41).
    return varo::AddVec3(pivot, varo::ScaleVec3(direction, r0 + (r1 - r0) * t));
}
}  // namespace locus_effect_detail

// Gives the blade's place at share t between two positions, 0 being the old one and 1 the new.
// `pivot` is both read and written: a pivot found here is remembered and serves later calls whose
// blade lines yield none.
void InterpolateLocusArc(const varo::TVector3& oldA, const varo::TVector3& oldB, const varo::TVector3& newA,
                         const varo::TVector3& newB, float t, LocusArcPivot& pivot, varo::TVector3& outA,
                         varo::TVector3& outB) {
    using namespace locus_effect_detail;
    varo::TVector3 found;
    if (FindLocusPivot(oldA, oldB, newA, newB, found)) {
        pivot.a = pivot.b = found;
        pivot.valid = 1;
    }
    if (pivot.valid != 0) {
        outA = TurnAboutPivot(pivot.a, oldA, newA, t);
        outB = TurnAboutPivot(pivot.b, oldB, newB, t);
        return;
    }
    // With no pivot known yet, each edge takes a point a fifth of the way back from its new
    // position: 8 for a move from 0 to 10. It lies on the line between the two positions, so
    // TurnAboutPivot sees no plane and blends straight.
    const varo::TVector3 backA = LocusLerp(newA, oldA, 0.2f);
    const varo::TVector3 backB = LocusLerp(newB, oldB, 0.2f);
    outA = TurnAboutPivot(backA, oldA, newA, t);
    outB = TurnAboutPivot(backB, oldB, newB, t);
}

bool CLocusEffectComponent::Init(uint8_t areaId, uint32_t pointCount, uint16_t subdivisions, uint32_t objectA,
                                 uint32_t boneA, uint32_t objectB, uint32_t boneB, const LOCUS_INFO& info,
                                 const LOCUS_TIMING& timing) {
    using locus_effect_detail::AllocLocusBuffer;
    // Must come before m_area is assigned: buffers of an earlier Init belong to the old area's
    // allocator.
    ReleaseBuffers();
    m_area = areaId;
    m_pointCount = pointCount;
    m_subdivisions = subdivisions;
    m_objectA = objectA;
    m_boneA = boneA;
    m_objectB = objectB;
    m_boneB = boneB;
    m_locusInfo = info;
    m_timing = timing;
    m_layer = 40;
    // The hashes are resolved to indices once here, and each frame's draw record only copies the
    // indices.
    m_textureIndex1 = GetGameLocusEffectController().FindTexture(info.textureHash1);
    m_textureIndex2 = GetGameLocusEffectController().FindTexture(info.textureHash2);
    m_alpha = 1.0f;
    // A pivot left from an earlier trail would bend the first arcs of this one round the wrong
    // place.
    m_pivot = LocusArcPivot{};
    m_sampleCount = 0;
    m_accumulatedLength = 0.0f;
    m_curveCount = 0;
    // The rings fill from the last slot downwards, so the oldest sample stays at pointCount - 1.
    m_writeIndex = pointCount > 0 ? pointCount - 1 : 0;
    // A trail of fewer than two points can never draw, and a curve without subdivisions has no
    // points: both are refused rather than sampled into buffers of the wrong size.
    if (pointCount < 2 || subdivisions == 0) {
        m_stopped = 1;
        return false;
    }
    // Each gap between two points yields `subdivisions` curve points, plus one for the end: 5
    // points and 4 subdivisions need 17. BuildEdge counts the same way, so its curves fit as long
    // as the samples do not exceed pointCount.
    m_curveCapacity = (pointCount - 1) * subdivisions + 1;
    varo::IAllocator* allocator = varo::GetAllocator(areaId & varo::kAreaIdMask);
    m_ringA = AllocLocusBuffer<varo::TVector4>(allocator, pointCount);
    m_ringB = AllocLocusBuffer<varo::TVector4>(allocator, pointCount);
    // The scratch holds one edge's points and, behind them, their tangents.
    m_scratch = AllocLocusBuffer<varo::TVector4>(allocator, pointCount * 2);
    m_work = AllocLocusBuffer<uint16_t>(allocator, pointCount);
    m_segmentLengths = AllocLocusBuffer<float>(allocator, pointCount);
    m_curveA = AllocLocusBuffer<varo::TVector4>(allocator, m_curveCapacity);
    m_curveB = AllocLocusBuffer<varo::TVector4>(allocator, m_curveCapacity);
    // All or nothing: Sample and UpdatePhase08 test only m_ringA, which stands for all seven
    // buffers because one failed allocation releases the rest.
    if (m_ringA == nullptr || m_ringB == nullptr || m_scratch == nullptr || m_work == nullptr ||
        m_segmentLengths == nullptr || m_curveA == nullptr || m_curveB == nullptr) {
        // Without all its buffers the trail neither samples nor draws.
        ReleaseBuffers();
        m_stopped = 1;
        return false;
    }
    m_stopped = 0;
    return true;
}

// Finds where the two trail edges are now from two bones, which may belong to different objects.
// False means no position this frame, when an object or a node matrix is missing or the bones
// coincide while ratios are in use; Sample then stores nothing.
bool CLocusEffectComponent::EdgePositions(varo::TVector3& a, varo::TVector3& b) const {
    varo::CObject* objectA = varo::FindObjectBySearchHandle(m_objectA);
    varo::CObject* objectB = varo::FindObjectBySearchHandle(m_objectB);
    if (objectA == nullptr || objectB == nullptr) return false;
    uint32_t cell = 0;
    const varo::TMatrix34* matrixA = objectA->GetNodeWorldMatrix(&cell, m_boneA);
    const varo::TMatrix34* matrixB = objectB->GetNodeWorldMatrix(&cell, m_boneB);
    if (matrixA == nullptr || matrixB == nullptr) return false;
    const varo::TVector3 boneA = varo::GetMatrixTranslation(*matrixA);
    const varo::TVector3 boneB = varo::GetMatrixTranslation(*matrixB);
    const float* r = m_locusInfo.edgeRatios;
    // With no positive ratio the bones themselves are the edges, and the ramp is not consulted.
    if (!(r[0] > 0.0f || r[1] > 0.0f || r[2] > 0.0f || r[3] > 0.0f)) {
        a = boneA;
        b = boneB;
        return true;
    }
    float t = 0.0f;
    // The ratios move from their first to their second value over this window. With rampStart 10,
    // rampEnd 20 and currentTime 15, t is 0.5, and ratios 0 and 0.4 blend to 0.2. A window that is
    // not positive leaves t at 0 unless m_fullRamp is set.
    const float window = m_timing.rampEnd - m_timing.rampStart;
    if (m_fullRamp != 0)
        t = 1.0f;
    else if (window > 0.0f)
        t = std::max(0.0f, (m_timing.currentTime - m_timing.rampStart) / window);
    const float ratioA = r[0] + (r[1] - r[0]) * t;
    const float ratioB = r[2] + (r[3] - r[2]) * t;
    const varo::TVector3 span = varo::SubVec3(boneB, boneA);
    const float length = varo::LengthVec3(span);
    if (!(length > 0.0f)) return false;
    // Both ratios are measured in the direction from bone A to bone B, each from its own bone.
    // With the bones at 0 and 10, ratio 0.2 puts edge A at 2 and ratio 0.5 puts edge B at 15,
    // beyond its bone.
    a = varo::AddVec3(boneA, varo::ScaleVec3(span, ratioA));  // d·L = the span itself
    b = varo::AddVec3(boneB, varo::ScaleVec3(span, ratioB));
    return true;
}

// Needs a free slot, so m_sampleCount must be below m_pointCount. Afterwards the newest sample is
// at m_pointCount - m_sampleCount: with 8 points, three samples fill slots 7, 6 and 5, and
// m_writeIndex is 4.
void CLocusEffectComponent::Store(const varo::TVector3& a, const varo::TVector3& b) {
    m_ringA[m_writeIndex] = locus_effect_detail::LocusPoint4(a);
    m_ringB[m_writeIndex] = locus_effect_detail::LocusPoint4(b);
    m_previousA = a;
    m_previousB = b;
    ++m_sampleCount;
    // The index stays at 0 once the last slot is written, so a further Store would overwrite the
    // newest sample.
    if (m_writeIndex > 0) --m_writeIndex;
}

// Pulls the middle one of the three newest samples towards the arc through its neighbours, which
// rounds corners left by sampling once a frame. The newest sample stays as it is, so m_previousA
// and m_previousB still match it.
void CLocusEffectComponent::SmoothNewestSamples(float dt) {
    using namespace locus_effect_detail;
    // The step in 60ths of a second. From two such frames on, the samples are left alone.
    const float frames = dt * 60.0f;
    if (m_sampleCount < 3 || !(frames < 2.0f)) return;
    const uint32_t newest = m_pointCount - m_sampleCount;
    varo::TVector4* ringA = m_ringA;
    varo::TVector4* ringB = m_ringB;
    const varo::TVector3 a0 = LocusPoint(ringA[newest + 2]);
    const varo::TVector3 a1 = LocusPoint(ringA[newest + 1]);
    const varo::TVector3 a2 = LocusPoint(ringA[newest]);
    const varo::TVector3 b0 = LocusPoint(ringB[newest + 2]);
    const varo::TVector3 b1 = LocusPoint(ringB[newest + 1]);
    const varo::TVector3 b2 = LocusPoint(ringB[newest]);
    // Only a bend that turns the way the blade faces is rounded.
    const varo::TVector3 first = varo::SubVec3(a1, a0);
    const varo::TVector3 second = varo::SubVec3(a2, a1);
    if (varo::DotVec3(varo::CrossVec3(first, second), varo::SubVec3(b1, a1)) < 0.0f) return;
    // The middle sample's place on the arc is its share of edge A's path: legs of 1 and 3 put it
    // at 0.25. Edge B uses the same share so that the two edges stay paired.
    const float l0 = varo::LengthVec3(first);
    const float total = l0 + varo::LengthVec3(second);
    if (!(total > 0.0f)) return;
    // The pull weakens as frames get longer: one 60th of a second gives 0.5, one and a half give
    // 0.25.
    const float k = std::clamp((2.0f - frames) / 2.0f, 0.0f, 0.5f);
    varo::TVector3 arcA;
    varo::TVector3 arcB;
    InterpolateLocusArc(a0, b0, a2, b2, l0 / total, m_pivot, arcA, arcB);
    ringA[newest + 1] = LocusPoint4(LocusLerp(a1, arcA, k));
    ringB[newest + 1] = LocusPoint4(LocusLerp(b1, arcB, k));
}

// Takes the blade's present position into the rings and answers whether anything was stored. A
// full ring takes no more; UpdatePhase08 requests the object's deletion when the count gets there.
bool CLocusEffectComponent::Sample(float dt) {
    using namespace locus_effect_detail;
    if (m_stopped != 0 || m_ringA == nullptr || m_sampleCount >= m_pointCount) return false;
    varo::TVector3 a;
    varo::TVector3 b;
    if (!EdgePositions(a, b)) return false;
    if (m_sampleCount == 0 || m_restart != 0) {
        // The first position after a start or restart is where the trail begins.
        if (m_restart != 0) {
            // A restart only notes the position and stores nothing. Later moves are then measured
            // from here, so the jump from the old place is not taken for a blade movement.
            m_restart = 0;
            m_previousA = a;
            m_previousB = b;
            return false;
        }
        Store(a, b);
        return true;
    }
    // Adds one extra sample at the moment rampStart, between the last noted position and this one.
    // With m_restartTime 10, rampStart 12 and currentTime 14, t is 0.5. The time comparison keeps
    // the divisor above zero, and m_interpolateDone stops a repeat on the next frame.
    if (m_interpolate != 0 && m_interpolateDone == 0 && m_restartTime < m_timing.currentTime) {
        m_interpolateDone = 1;
        const float t = (m_timing.rampStart - m_restartTime) / (m_timing.currentTime - m_restartTime);
        Store(LocusLerp(m_previousA, a, t), LocusLerp(m_previousB, b, t));
        // The extra sample may have taken the last slot, and a second Store would write over it.
        if (m_sampleCount >= m_pointCount) return true;
    }
    const float moveA = LocusDistanceSq(a, m_previousA);
    const float moveB = LocusDistanceSq(b, m_previousB);
    // Skipped only when both edges have hardly moved; one moving edge is enough to store. The
    // values compared are fourth powers of the distance, so a move of 0.1 counts as 0.0001 against
    // kSampleStep.
    if (moveA * moveA < kSampleStep && moveB * moveB < kSampleStep) return false;
    m_accumulatedLength += moveB;
    Store(a, b);
    SmoothNewestSamples(dt);
    return true;
}

// Decides each frame whether the trail is fed, and so goes on growing, or fades until its object
// is deleted. Without elapsed time or while inactive it returns early and leaves m_fed standing
// for the next update.
void CLocusEffectComponent::UpdatePhase04() {
    const float dt = GetDeltaTime();
    if (!(dt > 0.0f) || !IsActive()) return;
    bool fed = m_fed != 0;
    // A running feed time feeds the trail by itself. With 0.05 left and steps of 0.02 it feeds two
    // frames; the third falls below zero, and that frame counts as unfed even if m_fed was set.
    if (m_feedTime > 0.0f) {
        fed = true;
        m_feedTime -= dt;
        if (m_feedTime < 0.0f) {
            m_feedTime = 0.0f;
            fed = false;
        }
    }
    if (fed && m_stopped == 0) {
        Sample(dt);
    } else {
        bool keep = false;
        // Without a positive vanish time the trail goes on its first unfed frame.
        const float vanish = m_locusInfo.vanishTime;
        if (vanish > 0.0f) {
            // With a vanish time of 0.5 and a step of 0.1, alpha falls from 1.0 to 0.8. Feeding
            // the trail again halts the fade, but nothing here raises alpha back.
            m_alpha = std::max(0.0f, m_alpha - dt / vanish);
            // Unless the length is kept, it shrinks with alpha too, so a max_len of 0 ends the
            // trail at once.
            keep = m_alpha > 0.0f && (m_locusInfo.keepLength != 0 || m_alpha * m_locusInfo.max_len > 0.0f);
        }
        if (!keep) {
            if (varo::CObject* object = GetObject()) object->RequestDelete();
            return;
        }
        // A fading trail still follows the blade, unless it was stopped.
        if (m_stopped == 0) Sample(dt);
    }
    // A feed through m_fed lasts one update, so the feeder has to set it anew each frame.
    m_fed = 0;
}

// The newest sample sits at the lowest ring index; the curve runs from the oldest to the newest.
uint32_t CLocusEffectComponent::BuildEdge(varo::TVector4* curve, const varo::TVector4* ring) {
    // Needs at least two samples, since samples - 1 is unsigned and `steps` is a divisor below;
    // UpdatePhase08 calls it with three or more.
    const uint32_t samples = m_sampleCount;
    auto* points = reinterpret_cast<varo::TVector3*>(m_scratch);  // 16-byte slots hold a vector each
    static_assert(sizeof(varo::TVector3) == sizeof(varo::TVector4));
    // Turns the ring order round: points[0] is the oldest sample.
    for (uint32_t i = 0; i < samples; ++i) points[i] = locus_effect_detail::LocusPoint(ring[m_pointCount - 1 - i]);
    float total = 0.0f;
    for (uint32_t i = 0; i + 1 < samples; ++i) {
        m_segmentLengths[i] = varo::LengthVec3(varo::SubVec3(points[i + 1], points[i]));
        total += m_segmentLengths[i];
    }
    const uint32_t count = (samples - 1) * m_subdivisions + 1;
    // Samples all in one place have no arc to divide. The full count is still returned, because
    // both edges must give the same number of points.
    if (!(total > 0.0f)) {
        for (uint32_t j = 0; j < count; ++j) curve[j] = locus_effect_detail::LocusPoint4(points[0]);
        return count;
    }
    // The second half of the scratch, which Init sized at twice the point count for this. Edge B's
    // call overwrites edge A's points and tangents, which are no longer needed by then.
    varo::TVector3* tangents = points + m_pointCount;
    varo::CalcCurveTangents(tangents, points, static_cast<int32_t>(samples));
    // Even steps along the arc; the positions only grow, so the segment walk never restarts.
    const uint32_t steps = count - 1;
    uint32_t segment = 0;
    float begin = 0.0f;
    const float stepLength = total / static_cast<float>(steps);
    for (uint32_t j = 0; j < steps; ++j) {
        // With segments of 2 and 4 and 3 subdivisions there are 6 steps of 1. At j = 3 the
        // distance 3 passes the first segment, so `begin` is 2 and u is (3 - 2) / 4 = 0.25. The
        // walk stops at the last segment, which keeps segment + 1 a valid point.
        const float at = static_cast<float>(j) * stepLength;
        while (segment + 2 < samples && at > begin + m_segmentLengths[segment]) begin += m_segmentLengths[segment++];
        const float length = m_segmentLengths[segment];
        const float u = length > 0.0f ? (at - begin) / length : 0.0f;
        // u runs from 0 to 1 whatever the segment's length, so the tangents are scaled by that
        // length to suit.
        const varo::TVector3 point =
            varo::CalcHermite(points[segment], points[segment + 1], varo::ScaleVec3(tangents[segment], length),
                              varo::ScaleVec3(tangents[segment + 1], length), u);
        curve[j] = locus_effect_detail::LocusPoint4(point);
    }
    // The end is copied, not computed, so rounding cannot pull the curve off the newest sample.
    curve[steps] = locus_effect_detail::LocusPoint4(points[samples - 1]);
    return count;
}

// Turns the samples into two paired curves, oldest point first, cuts them to the shown length and
// pushes one draw record. It runs after the renderer's reset in the same phase and uses the alpha
// left by UpdatePhase04.
void CLocusEffectComponent::UpdatePhase08() {
    using namespace locus_effect_detail;
    m_curveCount = 0;
    if (m_ringA == nullptr || m_sampleCount < 2) return;
    // The ring cannot take another sample, so the trail ends here and draws nothing this time.
    if (m_sampleCount >= m_pointCount) {
        if (varo::CObject* object = GetObject()) object->RequestDelete();
        return;
    }
    const float maxLen = m_locusInfo.max_len;
    if (m_sampleCount == 2) {
        // Two samples shrink with the square of alpha, longer trails with alpha itself. With
        // max_len 2 and alpha 0.5, `shown` is 0.5, and an m_accumulatedLength of 2 makes the span
        // 0.25. An accumulated 0 shows the whole step.
        const float shown = maxLen * (m_locusInfo.keepLength != 0 ? 1.0f : m_alpha * m_alpha);
        const float span = m_accumulatedLength > 0.0f ? std::min(shown / m_accumulatedLength, 1.0f) : 1.0f;
        const varo::TVector3 oldA = LocusPoint(m_ringA[m_pointCount - 1]);
        const varo::TVector3 oldB = LocusPoint(m_ringB[m_pointCount - 1]);
        const varo::TVector3 newA = LocusPoint(m_ringA[m_pointCount - 2]);
        const varo::TVector3 newB = LocusPoint(m_ringB[m_pointCount - 2]);
        // Back along the arcs from the newest sample by the shown share of the step; stored oldest
        // first like the longer curves.
        for (uint32_t i = 0; i < m_subdivisions; ++i) {
            // With 4 subdivisions and span 1 the arc is read at 1, 0.75, 0.5 and 0.25 and stored
            // from the last slot down. The newest sample is included, the oldest is not reached,
            // so the count is the subdivisions without the extra one.
            const float t = static_cast<float>(i) / m_subdivisions * span;
            varo::TVector3 pointA;
            varo::TVector3 pointB;
            InterpolateLocusArc(oldA, oldB, newA, newB, 1.0f - t, m_pivot, pointA, pointB);
            m_curveA[m_subdivisions - 1 - i] = LocusPoint4(pointA);
            m_curveB[m_subdivisions - 1 - i] = LocusPoint4(pointB);
        }
        m_curveCount = m_subdivisions;
    } else {
        // The first result can be dropped: both calls use the same sample count and subdivisions,
        // so the counts agree.
        BuildEdge(m_curveA, m_ringA);
        m_curveCount = BuildEdge(m_curveB, m_ringB);
        // Fading shortens the trail, but with a positive max_len not below min_len: max_len 10,
        // alpha 0.5 and min_len 6 give a limit of 6.
        float limit = maxLen * (m_locusInfo.keepLength != 0 ? 1.0f : m_alpha);
        if (maxLen > 0.0f) limit = std::max(limit, m_locusInfo.min_len);
        if (m_accumulatedLength > limit) {
            // Cut from the newest end where edge B's running length passes the limit.
            float running = 0.0f;
            // With a limit of 5 and steps of 2, the third step passes it at t = 0.5. For 10 points
            // that is j = 7: point 6 moves half way towards point 7, and points 6 to 9, four in
            // all, are kept. If the walk finds no such step, the curve stays whole.
            for (uint32_t j = m_curveCount - 1; j > 0; --j) {
                const float step = varo::LengthVec3(varo::SubVec3(LocusPoint(m_curveB[j - 1]), LocusPoint(m_curveB[j])));
                if (running + step >= limit) {
                    const float t = step > 0.0f ? (limit - running) / step : 0.0f;
                    // Edge A is cut at the same index and share as edge B, whatever its own
                    // length, so that the points stay paired across the blade.
                    m_curveA[j - 1] = LocusPoint4(LocusLerp(LocusPoint(m_curveA[j]), LocusPoint(m_curveA[j - 1]), t));
                    m_curveB[j - 1] = LocusPoint4(LocusLerp(LocusPoint(m_curveB[j]), LocusPoint(m_curveB[j - 1]), t));
                    const uint32_t kept = m_curveCount - (j - 1);
                    // The kept part moves to the front, since the record's curves start at index
                    // 0. The ranges can overlap, hence memmove.
                    std::memmove(m_curveA, m_curveA + (j - 1), kept * sizeof(varo::TVector4));
                    std::memmove(m_curveB, m_curveB + (j - 1), kept * sizeof(varo::TVector4));
                    m_curveCount = kept;
                    break;
                }
                running += step;
            }
        }
    }
    // One point spans no strip; this also catches two samples with a single subdivision.
    if (m_curveCount < 2) return;
    LocusDrawNode node;
    node.info = m_locusInfo;
    // The record borrows the curve buffers and does not copy them, so they must outlive its
    // drawing; LOCUS_INFO is copied.
    node.curveA = m_curveA;
    node.curveB = m_curveB;
    node.pointCount = m_curveCount;
    node.alpha = m_alpha;
    node.textureIndex1 = m_textureIndex1;
    node.textureIndex2 = m_textureIndex2;
    node.layer = m_layer;
    // The answer is ignored: with the renderer full, this trail is simply not drawn this frame.
    LocusRenderer::Get().Push(node);
}

LocusRenderer& LocusRenderer::Get() {
    static LocusRenderer s_renderer;
    return s_renderer;
}

bool LocusRenderer::Push(const LocusDrawNode& node) {
    if (m_count >= kMaxRecords) return false;
    m_records[m_count] = node;
    // The caller's link is overwritten. The records are chained in push order by pointers into
    // m_records itself, so an entry must not be moved while the chain is in use.
    m_records[m_count].next = nullptr;
    if (m_count > 0) m_records[m_count - 1].next = &m_records[m_count];
    ++m_count;
    return true;
}

// Strictly above: a record on layer 40 does not count when asked about 40.
bool LocusRenderer::HasLayerFrom(uint16_t layer) const {
    for (uint32_t i = 0; i < m_count; ++i)
        if (m_records[i].layer > layer) return true;
    return false;
}

void CLocusEffectComponent::Detach() {
    ReleaseBuffers();
    TAddPropertyCreator::Detach();
}

namespace locus_effect_detail {
// Handle 0 stands for no effect and is not looked up.
bool LocusEffectAlive(uint32_t handle) {
    return handle != 0 && varo::FindObjectBySearchHandle(handle) != nullptr;
}
bool LocusEntryAlive(const REGIST_INFO& entry) {
    return LocusEffectAlive(entry.locusHandle) || LocusEffectAlive(entry.companionHandle);
}
}  // namespace locus_effect_detail

// Can be called repeatedly; Register relies on this to create the list on first use.
bool CLocusMonitorComponent::Init() {
    if (m_list.IsCreated()) return true;
    return m_list.Create(kListArea, kCapacity, true);
}

// A plain walk, because the list is keyed by `key` and not by id. The first match wins.
REGIST_INFO* CLocusMonitorComponent::FindById(int32_t id) {
    for (REGIST_INFO& entry : m_list)
        if (entry.id == id) return &entry;
    return nullptr;
}

void CLocusMonitorComponent::DropDeadEntries() {
    for (bool removed = true; removed;) {
        removed = false;
        for (REGIST_INFO& entry : m_list) {
            if (locus_effect_detail::LocusEntryAlive(entry)) continue;
            // A failed removal ends the outer loop, which would otherwise meet the same dead entry
            // again and never finish.
            removed = m_list.RemoveElement(&entry);
            break;  // the walk starts again: removal unlinks the node it stood on
        }
    }
}

// Notes a locus effect and its companion under a key and, unless id is -1, under an id as well. A
// live entry that matches is left alone and the new registration ignored; a dead one is replaced.
void CLocusMonitorComponent::Register(uint32_t locusHandle, uint32_t companionHandle, uint32_t key, int32_t id) {
    if (!Init()) return;
    // Dead entries are cleared out only when room is needed. If every entry is still alive, the
    // registration is dropped.
    if (m_list.IsFull()) {
        DropDeadEntries();
        if (m_list.IsFull()) return;
    }
    const REGIST_INFO fresh{locusHandle, companionHandle, key, id};
    REGIST_INFO* found = id == -1 ? m_list.FindByKey(key) : FindById(id);
    if (found == nullptr) {
        m_list.CopyInsert(fresh);
        return;
    }
    if (locus_effect_detail::LocusEntryAlive(*found)) return;
    // The key may differ (an entry found by its second key): a new node keeps the key order.
    m_list.RemoveElement(found);
    m_list.CopyInsert(fresh);
}

// Looks up by id when it is 0 or more, else by key. The handles are zeroed first, so a miss never
// leaves old ones in the query.
bool CLocusMonitorComponent::Find(Query& query) {
    query.locusHandle = 0;
    query.companionHandle = 0;
    if (!m_list.IsCreated()) return false;
    if (query.id >= 0) {
        const REGIST_INFO* entry = FindById(query.id);
        if (entry == nullptr) return false;
        // By id the stored handles are handed over without asking whether their objects still
        // exist, and the key is filled in.
        query.locusHandle = entry->locusHandle;
        query.companionHandle = entry->companionHandle;
        query.key = entry->key;
        return true;
    }
    REGIST_INFO* entry = m_list.FindByKey(query.key);
    if (entry == nullptr) return false;
    // By key each handle is checked on its own: one that is gone is zeroed in the entry and stays
    // 0 in the query, while the other is still answered.
    if (locus_effect_detail::LocusEffectAlive(entry->locusHandle))
        query.locusHandle = entry->locusHandle;
    else
        entry->locusHandle = 0;
    if (locus_effect_detail::LocusEffectAlive(entry->companionHandle))
        query.companionHandle = entry->companionHandle;
    else
        entry->companionHandle = 0;
    // Comes last, because the entry must not be touched once it is removed.
    if (entry->locusHandle == 0 && entry->companionHandle == 0) m_list.RemoveElement(entry);
    return false;
}

void CLocusMonitorComponent::Detach() {
    m_list.Release();
    m_sparkHandle = 0;
    TAddPropertyCreator::Detach();
}

namespace locus_effect_detail {
void CompleteAtStartup() {
    varo::CompleteAndBindClass<CLocusEffectComponent>("CLocusEffectComponent"_h);
    varo::CompleteAndBindClass<CLocusMonitorComponent>("CLocusMonitorComponent"_h);
}
// CompleteAtStartup is not called directly; the record passes its address on, so both classes are
// registered at start-up.
VARO_STARTUP_RECORD(kLocusEffectRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace locus_effect_detail

}  // namespace vesk

// The emitter work record: pool layout, timeline, emission by rate or by distance, the ordering
// list of alpha-blended particles and the per-step loop; the path routines of distance emission;
// the controller's capacity rule.
#include "engine/effect/particle_emitter.h"

#include <cmath>
#include <cstring>

#include "engine/effect/effect_controller.h"
#include "engine/effect/particle_def.h"
#include "engine/effect/particle_step_plan.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/math.h"
#include "engine/runtime/random_channels.h"

namespace varo {
namespace particle_emitter_detail {

// Rounds up to a multiple of 16: 20 becomes 32, and 32 stays 32.
constexpr size_t AlignUp(size_t n) {
    return (n + 15u) & ~size_t{15u};
}

// The position sits in the fourth column of the 3x4 matrix.
TVector3 Translation(const TMatrix34& m) {
    return TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
}

float DistanceSq(const TVector3& a, const TVector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Stores the emitter matrix when it moved since the last stored point.
void RecordPathPoint(PTL_PATH& path, const TMatrix34& m) {
    const uint32_t n = path.pointCount;
    // The negated comparison also treats a distance that is not a number as no movement, so such a
    // point is not stored after the first one.
    if (n != 0 && !(DistanceSq(Translation(m), Translation(path.points[n - 1])) > 0.0f)) return;
    if (n < kPathPoints) {
        path.points[n] = m;
        path.pointCount = static_cast<uint8_t>(n + 1);
    } else {
        // A full path drops one point to make room. The anchor must survive: if it is point 0, the
        // shift starts at 1 and drops point 1; otherwise point 0 goes and the anchor index moves
        // down with its point.
        for (uint32_t i = path.anchorIndex == 0 ? 1 : 0; i + 1 < kPathPoints; ++i) path.points[i] = path.points[i + 1];
        path.points[kPathPoints - 1] = m;
        if (path.anchorIndex != 0) --path.anchorIndex;
    }
    // The first stored point becomes the anchor from which distance emission measures.
    if (!path.anchorSet) {
        path.anchorIndex = 0;
        path.anchorSet = true;
    }
    // A new serial makes the distance cached by AnchorDistance stale.
    ++path.serial;
}

void PathTranslations(const PTL_PATH& path, TVector3* out) {
    for (uint32_t i = 0; i < path.pointCount; ++i) out[i] = Translation(path.points[i]);
}

// Recomputes lengths and tangents for all stored points. Emit calls it before it asks
// PathPositionAt for places, since that function reads these results.
void UpdateSegments(PTL_PATH& path) {
    TVector3 pts[kPathPoints];
    PathTranslations(path, pts);
    // Cleared before the early return, so a path with fewer than two points reads as having no
    // length.
    path.totalLength = 0.0f;
    if (path.pointCount < 2) return;
    for (uint32_t i = 0; i + 1 < path.pointCount; ++i) {
        path.segmentLengths[i] = std::sqrt(DistanceSq(pts[i + 1], pts[i]));
        path.totalLength += path.segmentLengths[i];
    }
    BuildPathTangents(pts, path.pointCount, path.tangents);
}

// Gives the straight distance from the anchor to the newest point, not the length along the path.
// The result is cached until the path's serial changes.
float AnchorDistance(PTL_PATH& path) {
    if (path.pointCount < 2) return 0.0f;
    if (path.anchorSerial != path.serial) {
        // An anchor index beyond the stored points falls back to the newest point, which gives
        // distance 0.
        const uint32_t anchor = path.anchorIndex < path.pointCount ? path.anchorIndex : path.pointCount - 1;
        path.anchorDistance =
            std::sqrt(DistanceSq(Translation(path.points[path.pointCount - 1]), Translation(path.points[anchor])));
        path.anchorSerial = path.serial;
    }
    return path.anchorDistance;
}

// Maps x, a fraction of the path length from the anchor to the newest point, to a position on the
// curve. It returns the zero vector when fewer than two points remain from the anchor on.
TVector3 PathPositionAt(const PTL_PATH& path, float x) {
    TVector3 out{};
    const uint32_t anchor = path.anchorIndex;
    if (!(path.totalLength > 0.0f) || anchor >= path.pointCount || path.pointCount - anchor < 2) return out;
    TVector3 pts[kPathPoints];
    PathTranslations(path, pts);
    float length = 0.0f;
    // Only the part after the anchor counts, so the arrays passed below are all offset by the
    // anchor.
    for (uint32_t i = anchor; i + 1 < path.pointCount; ++i) length += path.segmentLengths[i];
    SamplePathByDistance(pts + anchor, path.tangents + anchor, path.segmentLengths + anchor,
                         path.pointCount - anchor, length, x, &out);
    return out;
}

bool IsZero(const TVector3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

struct PlainTime {
    float t;
    float dt;
    float age;
};

// The time part of the one-particle step as selects: the fraction of the life, the time step
// (cut at the end of the life) and the new age.
// True when dividing by x gives what multiplying by 1/x gives, for every dividend: x a positive
// power of two whose inverse is a normal float.
bool ExactInverse(float x) {
    if (!(x > 0.0f) || !std::isfinite(x)) return false;
    int exponent = 0;
    // frexp returns a mantissa of exactly 0.5 for a power of two: 0.25 is 0.5 times 2 to the -1,
    // while 0.3 gives 0.6 and is refused.
    if (std::frexp(x, &exponent) != 0.5f) return false;
    return std::isnormal(1.0f / x) && std::isnormal(x);
}

// For life 1, age 0.9 and dt 0.25 the sum passes the end: the step is cut to about 0.1, the age
// becomes 1 and the fraction 1. For a free slot with life and age 0, the cut step is dt - dt,
// which is 0.
[[gnu::always_inline]] inline PlainTime PlainStepTime(float life, float age, float dt) {
    const float a0 = age + dt;
    const bool running = life > 0.0f && life - a0 >= 0.0f;
    float late = dt + (life - a0);
    late = late < 0.0f ? 0.0f : late;
    return {running ? a0 / life : 1.0f, running ? dt : late, running ? a0 : life};
}

}  // namespace particle_emitter_detail

using namespace particle_emitter_detail;

// ---- path routines ----

void BuildPathTangents(const TVector3* points, uint32_t count, TVector3* tangents) {
    if (points == nullptr || tangents == nullptr || count < 2) return;
    // The chord array holds kPathPoints entries, so a longer path is cut to that.
    if (count > kPathPoints) count = kPathPoints;
    TVector3 chord[kPathPoints];
    for (uint32_t i = 0; i + 1 < count; ++i) chord[i] = NormalizeVec3(SubVec3(points[i + 1], points[i]));
    // Two points have no inner point to take a direction from, so both ends use the straight
    // chord.
    if (count == 2) {
        tangents[0] = chord[0];
        tangents[1] = chord[0];
        return;
    }
    // An inner tangent points from the previous point to the next, which smooths the corner at the
    // point between them.
    for (uint32_t i = 1; i + 1 < count; ++i) tangents[i] = NormalizeVec3(SubVec3(points[i + 1], points[i - 1]));
    // An end tangent is (3 * chord - neighbour tangent) / 2, the value at which the curve's second
    // derivative vanishes at that end. It is not normalised.
    auto end = [](const TVector3& c, const TVector3& t) {
        return TVector3((3.0f * c.x - t.x) * 0.5f, (3.0f * c.y - t.y) * 0.5f, (3.0f * c.z - t.z) * 0.5f);
    };
    tangents[0] = end(chord[0], tangents[1]);
    tangents[count - 1] = end(chord[count - 2], tangents[count - 2]);
}

bool SamplePathByDistance(const TVector3* points, const TVector3* tangents, const float* segmentLengths,
                          uint32_t count, float length, float x, TVector3* out) {
    *out = TVector3{};
    // The negated test also refuses a length that is not a number; the output has already been set
    // to zero.
    if (!(length > 0.0f) || count < 2) return false;
    float start = 0.0f;
    for (uint32_t i = 0; i + 1 < count; ++i) {
        const float seg = segmentLengths[i];
        const float end = start + seg;
        // Stops at the first segment whose end reaches the fraction x. With two segments of length
        // 2 and x 0.75, the first ends at 0.5, so the second is used with u = (3 - 2) / 2 = 0.5.
        if (end / length >= x) {
            const float u = seg > 0.0f ? (x * length - start) / seg : 0.0f;
            const float u2 = u * u, u3 = u2 * u;
            // Cubic Hermite weights: at u 0.5 they are 0.5, 0.125, 0.5 and -0.125. The tangents
            // are per unit of length, hence the extra factor seg below.
            const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
            const float h10 = u3 - 2.0f * u2 + u;
            const float h01 = -2.0f * u3 + 3.0f * u2;
            const float h11 = u3 - u2;
            const TVector3& p0 = points[i];
            const TVector3& p1 = points[i + 1];
            const TVector3& m0 = tangents[i];
            const TVector3& m1 = tangents[i + 1];
            *out = TVector3(h00 * p0.x + h10 * seg * m0.x + h01 * p1.x + h11 * seg * m1.x,
                            h00 * p0.y + h10 * seg * m0.y + h01 * p1.y + h11 * seg * m1.y,
                            h00 * p0.z + h10 * seg * m0.z + h01 * p1.z + h11 * seg * m1.z);
            return true;
        }
        start = end;
    }
    // No segment reached x, as happens for x above 1; the output stays the zero vector.
    return false;
}

// ---- the controller's capacity rule ----

uint32_t CParticleControllerBase::GetMaxParticleCount(const PTL_NODE_DATA* node, float margin) {
    // Estimates how many particles can live at once, capped by the node's own maximum and by the
    // pool limit. The rate estimate applies to emit mode 0; other modes get the node's maximum.
    if (node == nullptr) return 0;
    const int32_t limit = node->maxParticles < 0 ? 0 : node->maxParticles;
    uint32_t count = static_cast<uint32_t>(limit);
    if (node->emitMode == 0) {
        // A looping node needs room for one longest lifetime of emission, a node that ends needs
        // room for its whole emission window.
        const float a = node->emitLoop ? std::fmax(node->lifeTimeMax, node->lifeTime)
                                       : node->emitTailTime + node->emitDuration;
        float t = a + margin;
        // A life factor below 1 does not shrink the estimate.
        if (node->lifeParam >= 1.0f) t *= node->lifeParam;
        const float produced = t * node->emitRate;
        // A rate too large for the pool (or not a number) asks for the node's maximum.
        uint32_t byRate = static_cast<uint32_t>(limit);
        if (produced < static_cast<float>(kMaxEmitterParticles)) {
            // One is added for the fraction cut off and the particle emitted at the start: 2.5
            // seconds at rate 10 gives 26. With maxParticles 20 the result is still 20.
            const int64_t n = int64_t{TruncToI32(produced)} + 1;
            byRate = n > 0 ? static_cast<uint32_t>(n) : 0u;
        }
        if (byRate < count) count = byRate;
    }
    return count < kMaxEmitterParticles ? count : kMaxEmitterParticles;
}

// ---- the emitter ----

void ResetParticle(PTL_PARTICLE& p) {
    // Zero life, zero age and a false alive flag are what mark a slot as free for the step loops.
    // The three fields set after it need a neutral value other than zero.
    std::memset(static_cast<void*>(&p), 0, sizeof(p));
    p.rotation = TVector4(0.0f, 0.0f, 0.0f, 1.0f);
    p.windResponse = 1.0f;
    p.windWeight = 1.0f;
}

// ---- the store ----

namespace particle_emitter_detail {

// Slots per array, a whole number of 16-byte lines.
uint32_t StoreStride(uint32_t slots) {
    // Rounds to a multiple of four, as four floats fill 16 bytes: 5 slots become 8.
    return (slots + 3u) & ~3u;
}

}  // namespace particle_emitter_detail

// Must describe the same layout that Bind hands out: vector arrays, then float arrays, then one
// alive byte per slot. An array added to one needs the matching count in the other, or Bind runs
// past the block.
size_t PTL_PARTICLE_STORE::Bytes(uint32_t slots) {
    const size_t stride = StoreStride(slots);
    return stride * (sizeof(TVector4) * kVectorArrays + sizeof(float) * kFloatArrays) + AlignUp(stride);
}

// Carves the arrays out of memory that the caller owns and has sized with Bytes. It writes no slot
// values, so Create resets each slot afterwards.
void PTL_PARTICLE_STORE::Bind(void* memory, uint32_t slots) {
    const uint32_t stride = StoreStride(slots);
    auto* vectors = static_cast<TVector4*>(memory);
    colour = vectors;
    rotation = vectors + stride;
    // These arrays are placed at steps of stride TVector4 sizes, like the colour and rotation
    // arrays before them.
    world = reinterpret_cast<TVector3*>(vectors + 2 * stride);
    scale = reinterpret_cast<TVector3*>(vectors + 3 * stride);
    baseScale = reinterpret_cast<TVector3*>(vectors + 4 * stride);
    this->slots = slots;
    colourIsFlat = false;
    scaleIsFlat = false;
    float* next = reinterpret_cast<float*>(vectors + kVectorArrays * stride);
    // Each call hands out the next float array, so the order of the calls below fixes the layout
    // and their number has to equal kFloatArrays.
    auto take = [&next, stride]() {
        float* at = next;
        next += stride;
        return at;
    };
    age = take();
    life = take();
    growth = take();
    for (float*& a : position) a = take();
    for (float*& a : velocity) a = take();
    for (float*& a : spin) a = take();
    alpha = take();
    stepAlpha = take();
    // The alive bytes come last, so they cannot disturb the alignment of the float arrays.
    alive = reinterpret_cast<uint8_t*>(next);
}

// Drops the pointers without freeing anything, because the memory is part of the emitter's block.
void PTL_PARTICLE_STORE::Clear() {
    *this = PTL_PARTICLE_STORE{};
}

// Overwrites only the fields the store keeps. Others, such as windResponse, keep what the caller's
// record had, so callers that need a complete particle start from the pool's record.
void PTL_PARTICLE_STORE::Load(uint32_t i, PTL_PARTICLE& p) const {
    p.alive = alive[i] != 0;
    p.age = age[i];
    p.life = life[i];
    p.growth = growth[i];
    p.colour = ColourOf(i);
    p.position = TVector3(position[0][i], position[1][i], position[2][i]);
    p.worldPosition = world[i];
    p.velocity = TVector3(velocity[0][i], velocity[1][i], velocity[2][i]);
    p.scale = ScaleOf(i);
    p.baseScale = baseScale[i];
    p.rotation = rotation[i];
    p.spin = TVector3(spin[0][i], spin[1][i], spin[2][i]);
}

void PTL_PARTICLE_STORE::Store(uint32_t i, const PTL_PARTICLE& p) {
    alive[i] = p.alive ? 1 : 0;
    age[i] = p.age;
    life[i] = p.life;
    growth[i] = p.growth;
    colour[i] = p.colour;
    // Alpha is held twice, in the colour and in its own array; the plain step writes just the
    // separate array.
    alpha[i] = p.colour.w;
    rotation[i] = p.rotation;
    world[i] = p.worldPosition;
    scale[i] = p.scale;
    baseScale[i] = p.baseScale;
    // Pairs each vector field with its three component arrays, so x, y and z end up in separate
    // float arrays for the plain loop.
    const TVector3* from[] = {&p.position, &p.velocity, &p.spin};
    float* const* to[] = {position, velocity, spin};
    for (int f = 0; f < 3; ++f) {
        to[f][0][i] = from[f]->x;
        to[f][1][i] = from[f]->y;
        to[f][2][i] = from[f]->z;
    }
}

// Writes the shared colour and scale out to each slot, for steps that change particles one by one.
// The flag drops only after its loop, when the array entries are up to date.
void PTL_PARTICLE_STORE::SeparateFlat() {
    if (colourIsFlat) {
        for (uint32_t i = 0; i < slots; ++i) colour[i] = ColourOf(i);
        colourIsFlat = false;
    }
    if (scaleIsFlat) {
        for (uint32_t i = 0; i < slots; ++i) scale[i] = ScaleOf(i);
        scaleIsFlat = false;
    }
}

void PTL_PARTICLE_STORE::ResetSlot(uint32_t i) {
    PTL_PARTICLE blank;
    ResetParticle(blank);
    Store(i, blank);
    // The particle record has no field for this array, so Store cannot clear it.
    stepAlpha[i] = 0.0f;
}

// ---- the emitter ----

PTL_EMITTER_WORK::PTL_EMITTER_WORK() = default;

// Common tail of Create and Reset. It expects emitAccumulator to be 0 already, since it writes it
// only for a positive starting rate.
void PTL_EMITTER_WORK::SetupOrderAndAccumulator(const PTL_NODE_DATA& node) {
    const float rate0 = EvaluateFloatCurve(node.emitRateCurve, 0.0f) * node.emitRate;
    // Starts with one full interval saved up, so the first emitting step need not wait for it: a
    // rate of 10 gives 0.1 seconds.
    if (rate0 > 0.0f) emitAccumulator = 1.0f / rate0;
    const uint8_t preset = node.material.blendPreset;
    // Birth order is tracked for all blend presets except 3 and 4.
    ordered = preset != 3 && preset != 4;
    orderCount = orderHoles = 0;
    anySpin = false;
    anyGrowth = false;
}

// Sizes the pool, places all arrays in one allocation and leaves the emitter ready for its first
// Update. When the allocation fails it returns false and the emitter keeps its previous block.
bool PTL_EMITTER_WORK::Create(uint8_t allocator, const PTL_NODE_DATA& node) {
    IParticleController* controller = GetParticleController();
    uint32_t count = controller->GetMaxParticleCount(&node, kParticleEstimateExtraTime);
    if (count > kMaxEmitterParticles) count = kMaxEmitterParticles;
    const bool byDistance = node.emitMode == 1;
    const size_t particleBytes = AlignUp(sizeof(PTL_PARTICLE) * count);
    const size_t recordBytes = AlignUp(sizeof(PTL_DRAW_RECORD) * count);
    const size_t storeBytes = AlignUp(PTL_PARTICLE_STORE::Bytes(count));
    // Two arrays of equal size: slots in birth order, and each slot's place in that order.
    const size_t orderBytes = AlignUp(sizeof(uint32_t) * count) * 2;
    const size_t total =
        particleBytes + recordBytes + storeBytes + orderBytes + (byDistance ? sizeof(PTL_PATH) : 0);
    // The low seven bits choose the allocator; the top bit is a flag that Release tests. A pool of
    // zero slots still asks for 16 bytes, so null can only mean failure.
    void* memory = AllocateFromAllocator(total == 0 ? 16 : total, allocator & 0x7Fu, {16, 0});
    if (memory == nullptr) return false;
    // Comes after the null test, so a failure loses nothing, and before allocatorId changes, so
    // the old block goes back to the allocator it came from.
    Release();
    allocatorId = allocator;
    time = 0.0f;
    blockNotOwned = false;
    block = memory;
    auto* bytes = static_cast<uint8_t*>(memory);
    particles = reinterpret_cast<PTL_PARTICLE*>(bytes);
    // Each offset is the sum of the padded sizes before it, in the same order as the total above.
    drawRecords = reinterpret_cast<PTL_DRAW_RECORD*>(bytes + particleBytes);
    store.Bind(bytes + particleBytes + recordBytes, count);
    order = reinterpret_cast<uint32_t*>(bytes + particleBytes + recordBytes + storeBytes);
    // Halves the padded size: for 5 slots each array takes 32 bytes, so orderIndex starts 8
    // entries after order.
    orderIndex = order + orderBytes / 2 / sizeof(uint32_t);
    path = byDistance
               ? reinterpret_cast<PTL_PATH*>(bytes + particleBytes + recordBytes + storeBytes + orderBytes)
               : nullptr;
    capacity = count;
    for (uint32_t i = 0; i < capacity; ++i) {
        ResetParticle(particles[i]);
        store.ResetSlot(i);
        orderIndex[i] = kNoSlot;
    }
    // An all-zero path has no points and no anchor, which is the state RecordPathPoint starts
    // from.
    if (path != nullptr) std::memset(static_cast<void*>(path), 0, sizeof(PTL_PATH));
    // The stream is seeded here, on the thread that sets the emitter up, and owned by it after.
    const uint16_t channel = controller->PickRandomChannel(&node, &GetIdentityMatrix34(), &GetIdentityQuat());
    random.Seed(NextInt(channel, 0));
    liveCount = nextSlot = drawCount = 0;
    finished = looped = started = false;
    emitAccumulator = 0.0f;
    SetupOrderAndAccumulator(node);
    return true;
}

// Returns the emitter to its start without a new allocation. The random stream is not seeded
// again, so it carries on from where it was.
void PTL_EMITTER_WORK::Reset(const PTL_NODE_DATA& node) {
    emitAccumulator = 0.0f;
    liveCount = nextSlot = drawCount = 0;
    time = 0.0f;
    finished = active = looped = started = false;
    // The flat flags go first, so the blank colour and scale written by ResetSlot are what the
    // store then holds.
    store.colourIsFlat = false;
    store.scaleIsFlat = false;
    for (uint32_t i = 0; i < capacity; ++i) {
        ResetParticle(particles[i]);
        store.ResetSlot(i);
        orderIndex[i] = kNoSlot;
    }
    if (path != nullptr) std::memset(static_cast<void*>(path), 0, sizeof(PTL_PATH));
    SetupOrderAndAccumulator(node);
}

// Frees the block only if it is owned and the allocator's top bit is clear. All pointers and
// counts are then cleared, so a second call does nothing.
void PTL_EMITTER_WORK::Release() {
    if (block != nullptr && !blockNotOwned && (allocatorId & 0x80u) == 0) FreeToAllocator(block, allocatorId);
    block = nullptr;
    particles = nullptr;
    drawRecords = nullptr;
    path = nullptr;
    order = orderIndex = nullptr;
    store.Clear();
    capacity = 0;
    liveCount = 0;
    drawCount = 0;
    orderCount = orderHoles = 0;
}

// Moves the positions of live particles and stops once liveCount of them have been seen. The
// separate world array is left alone.
void PTL_EMITTER_WORK::ShiftParticles(const TVector3& offset) {
    uint32_t seen = 0;
    for (uint32_t i = 0; i < capacity && seen < liveCount; ++i) {
        if (store.alive[i] == 0) continue;
        store.position[0][i] += offset.x;
        store.position[1][i] += offset.y;
        store.position[2][i] += offset.z;
        ++seen;
    }
}

// Builds a full copy from both places: the pool record first, then the store's fields over it. An
// index out of range gives a blank particle.
PTL_PARTICLE PTL_EMITTER_WORK::Particle(uint32_t i) const {
    PTL_PARTICLE p;
    if (i >= capacity || particles == nullptr) {
        ResetParticle(p);
        return p;
    }
    p = particles[i];
    store.Load(i, p);
    return p;
}

// Frees one slot and leaves a hole in the order list instead of closing the gap, which keeps
// ending a particle cheap. It does not touch liveCount; the step loops count that themselves.
void PTL_EMITTER_WORK::EndParticle(uint32_t i) {
    if (ordered && orderIndex[i] != kNoSlot) {
        order[orderIndex[i]] = kNoSlot;
        orderIndex[i] = kNoSlot;
        ++orderHoles;
    }
    ResetParticle(particles[i]);
    store.ResetSlot(i);
}

// Closes the holes while keeping birth order. The list 3, hole, 5 becomes 3, 5 and slot 5 then has
// index 1. Writing in place works because kept never runs ahead of k.
void PTL_EMITTER_WORK::CompactOrder() {
    if (orderHoles == 0) return;
    uint32_t kept = 0;
    for (uint32_t k = 0; k < orderCount; ++k) {
        const uint32_t slot = order[k];
        if (slot == kNoSlot) continue;
        order[kept] = slot;
        orderIndex[slot] = kept;
        ++kept;
    }
    orderCount = kept;
    orderHoles = 0;
}

void PTL_EMITTER_WORK::AppendToOrder(uint32_t slot) {
    if (orderIndex[slot] != kNoSlot) {  // born again without ending: it moves to the newest end
        order[orderIndex[slot]] = kNoSlot;
        ++orderHoles;
    }
    // The list has capacity entries and each slot appears at most once. As this slot is not in it
    // now, a full list must contain a hole, so compacting makes room.
    if (orderCount == capacity) CompactOrder();
    order[orderCount] = slot;
    orderIndex[slot] = orderCount;
    ++orderCount;
}

// Tells how many particles this step should emit, never more than the free slots. In emit mode 0
// it also advances the time accumulator, so it must be called once per emitting step.
uint32_t PTL_EMITTER_WORK::EmissionCount(const PTL_NODE_DATA& node, float dt, float rate) {
    const float e = node.emitRate;
    if (!(e > 0.0f) || !(rate > 0.0f)) return 0;
    // Seconds per particle in mode 0, distance per particle in mode 1.
    const float interval = 1.0f / (e * rate);
    const uint32_t free = capacity - liveCount;
    float quotient = 0.0f;
    if (node.emitMode == 0) {
        emitAccumulator += dt;
        if (!(emitAccumulator >= interval)) return 0;
        if (emitAccumulator > interval) {
            // With 0.25 seconds saved and an interval of 0.1, two particles are due and about 0.05
            // seconds stay for the next step.
            quotient = std::floor(emitAccumulator / interval);
            emitAccumulator = std::fmod(emitAccumulator, interval);
        } else {
            quotient = 1.0f;
            emitAccumulator = 0.0f;
        }
    } else if (node.emitMode == 1 && path != nullptr) {
        // Distance left over is not kept here: Update moves the anchor to the last spawn point, so
        // the rest is measured again next time.
        quotient = std::floor(AnchorDistance(*path) / interval);
    } else {
        return 0;
    }
    // Cut to the free slots before the conversion: a tiny interval gives a quotient no integer holds.
    if (!(quotient > 0.0f)) return 0;
    if (quotient >= static_cast<float>(free)) return free;
    const int32_t n = TruncToI32(quotient);
    return n > 0 ? static_cast<uint32_t>(n) : 0u;
}

// Fills free slots from startSlot on until the running total reaches target, and returns that
// total. It may stop short at the end of the pool; Update then calls it again from slot 0 with the
// total so far.
uint32_t PTL_EMITTER_WORK::Emit(const PTL_NODE_DATA& node, const PTL_STEP_INPUT& in, uint32_t startSlot,
                                uint32_t emitted, uint32_t target, const TMatrix34& spawn, float rate,
                                TMatrix34* lastSpawn) {
    const bool byDistance = node.emitMode == 1 && path != nullptr;
    float g = 0.0f;
    if (byDistance) {
        g = AnchorDistance(*path);
        // Guards the division by g below: without distance from the anchor there is nothing to
        // place.
        if (!(g > 0.0f)) return emitted;
        UpdateSegments(*path);
    }
    TVector4 q = GetIdentityQuat();
    if (node.rotationFlagD) {
        TMatrix34 axes = spawn;
        // The axes are normalised first, because a quaternion holds rotation only and scaled axes
        // would distort the conversion.
        NormalizeMatrixAxes(axes, spawn);
        q = MatrixToQuat(axes);
    }
    for (uint32_t slot = startSlot; slot < capacity; ++slot) {
        if (store.alive[slot] != 0) continue;
        PTL_PARTICLE& p = particles[slot];
        // Brings the store's values into the pool record, so InitParticle works on one complete
        // particle.
        store.Load(slot, p);
        p.alive = true;
        if (byDistance) {
            // Particle k, counted from 1, sits k intervals from the anchor as a fraction of g.
            // With interval 0.5 and g 1.2 two particles are due, at about 0.42 and 0.83.
            const float x = (1.0f / (rate * node.emitRate)) * static_cast<float>(emitted + 1) / g;
            const TMatrix34& from = path->points[path->anchorIndex < path->pointCount ? path->anchorIndex : 0];
            TMatrix34 m;
            // Blends the anchor's matrix towards the spawn matrix entry by entry; the translation
            // column is then replaced with the point on the curve.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c) m.m[r][c] = from.m[r][c] + (spawn.m[r][c] - from.m[r][c]) * x;
            const TVector3 at = PathPositionAt(*path, x);
            m.m[0][3] = at.x;
            m.m[1][3] = at.y;
            m.m[2][3] = at.z;
            InitParticle(p, node, m, &q, in.lifeScale, in.growth, random);
            *lastSpawn = m;
        } else {
            InitParticle(p, node, spawn, &q, in.lifeScale, in.growth, random);
        }
        store.Store(slot, p);
        // These flags are raised by any particle that spins or grows, and let the plain step skip
        // work while no particle does.
        anySpin = anySpin || particle_step_detail::NonZero(p.spin);
        anyGrowth = anyGrowth || p.growth != 0.0f;
        if (ordered) AppendToOrder(slot);
        ++emitted;
        if (emitted >= target) {
            // The next emission starts its search here, finds this slot taken and moves on, so
            // slots are used in turn instead of always from the front.
            nextSlot = slot;
            break;
        }
    }
    return emitted;
}

// Advances one step: timeline first, then emission, then the step of all particles, new ones
// included. It returns whether the emitter is still in the stretch between the delay and the end
// of the tail time on its first pass.
bool PTL_EMITTER_WORK::Update(const PTL_NODE_DATA& node, const PTL_STEP_INPUT& in) {
    // The negated comparison also refuses a time step that is not a number.
    if (finished || !(in.dt > 0.0f) || particles == nullptr || capacity == 0) return false;
    const float D = node.emitDelay;
    const float C = node.emitTailTime;
    const float L = node.emitDuration;
    const float T = D + C + L;

    if (in.skipToEnd && time < T) time = T;
    if (time >= T) {
        // At the end of the timeline the emitter finishes only once its last particle is gone;
        // until then the steps below go on.
        if (liveCount == 0) {
            finished = true;
            return false;
        }
    } else {
        time += in.dt;
        if (time >= T) {
            if (node.emitLoop && in.emitting) {
                looped = true;
                // A loop goes back by the duration alone, so delay and tail time are passed once.
                // With D 1, C 2 and L 3, time 6.1 becomes 3.1.
                time -= L;
            } else {
                time = T;
            }
        }
    }
    // With this flag a stop takes effect at once, without waiting for live particles to run out.
    if (!in.emitting && node.emitStopFlag) {
        finished = true;
        return false;
    }
    const bool inWindow = D <= time;
    bool emitNow = in.emitting && time < T && inWindow;
    const bool intro = time < D + C && !looped && inWindow;
    // The first step that reaches the window tries to emit even if time already stands at T, so a
    // very short timeline or a large step does not skip emission altogether.
    if (!started && in.emitting && inWindow) {
        emitNow = true;
        started = true;
    }
    TVector3 scale(in.ownerScale.x, in.ownerScale.y, in.ownerScale.z);
    if (node.ignoreOwnerScale) scale = TVector3(1.0f, 1.0f, 1.0f);
    const bool byDistance = path != nullptr && node.emitMode == 1;
    // Points are recorded on steps without emission too, so the curve follows the whole movement.
    if (byDistance) RecordPathPoint(*path, in.emitterMatrix);

    if (emitNow) {
        float rate = 1.0f;
        // The curve is read at the fraction of the whole timeline. A timeline of length 0 has no
        // such fraction and uses rate 1.
        if (T > 0.0f) rate = EvaluateFloatCurve(node.emitRateCurve, time / T) * in.rateScale;
        const uint32_t n = EmissionCount(node, in.dt, rate);
        if (n > 0) {
            TMatrix34 spawn = in.emitterMatrix;
            if (!IsZero(node.offsetPosition)) {
                // The offset is given in the emitter's own space, so it goes through the full
                // matrix; only the translation of the spawn matrix changes.
                const TVector3 at = TransformPointByMatrix34(in.emitterMatrix, node.offsetPosition);
                spawn.m[0][3] = at.x;
                spawn.m[1][3] = at.y;
                spawn.m[2][3] = at.z;
            }
            if (!IsZero(node.offsetRotation)) {
                const TMatrix34 rot = EulerToMatrix34(node.offsetRotation);
                // The product is written into spawn, so the left operand is a copy that cannot
                // change during the multiplication.
                const TMatrix34 base = spawn;
                MulMatrix33(spawn, base, rot);
            }
            TMatrix34 lastSpawn = spawn;
            uint32_t k = Emit(node, in, nextSlot, 0, n, spawn, rate, &lastSpawn);
            // The second pass wraps round to the front of the pool for what the first could not
            // place; slots filled just before are alive and get skipped.
            if (k < n) k = Emit(node, in, 0, k, n, spawn, rate, &lastSpawn);
            // The anchor becomes the newest point, overwritten with the last spawn matrix. In the
            // example with distance 1.2 and two particles at interval 0.5, the remaining 0.2 then
            // counts towards the next one. The serial changes because the cached distance no
            // longer holds.
            if (byDistance && path->pointCount > 0 && k > 0) {
                path->anchorIndex = path->pointCount - 1u;
                path->points[path->anchorIndex] = lastSpawn;
                ++path->serial;
            }
            liveCount += k;
        }
    }

    drawCount = 0;
    // The node's settings are read once for the whole pool, and the loop's bounds and inputs are
    // locals: stores to the particles would otherwise make every one of them a reload.
    PTL_STEP_PLAN plan;
    MakeParticleStepPlan(plan, node);
    const float dt = in.dt;
    const float alpha = in.alpha;
    const TMatrix34 matrix = in.emitterMatrix;
    const TVector3 windContext = in.windContext;
    const TVector3 extraVelocity = in.extraVelocity;
    // The store's loops need a finite step and scale: a free slot then stays as it is.
    const bool finite =
        std::isfinite(dt) && std::isfinite(scale.x) && std::isfinite(scale.y) && std::isfinite(scale.z);
    if (plan.plain && finite) {
        // Without growth a scale is the node's (v + v * 0 is v for a finite non-zero v).
        const TVector3& k = plan.scale;
        const bool flatScale = !anyGrowth && std::isfinite(k.x) && std::isfinite(k.y) && std::isfinite(k.z) &&
                               k.x != 0.0f && k.y != 0.0f && k.z != 0.0f;
        // Each step routine returns the number of survivors, and liveCount must take it before the
        // next emission works out the free slots.
        liveCount = flatScale ? StepPlainBy<true>(plan, dt, alpha, scale)
                              : StepPlainBy<false>(plan, dt, alpha, scale);
    } else {
        liveCount = StepLive(plan, dt, alpha, matrix, scale, windContext, extraVelocity);
    }
    return intro;
}

// Steps live particles one at a time for plans the plain loop cannot handle, moving each through
// its pool record and back to the store.
uint32_t PTL_EMITTER_WORK::StepLive(const PTL_STEP_PLAN& plan, float dt, float alpha, const TMatrix34& matrix,
                                    const TVector3& scale, const TVector3& windContext,
                                    const TVector3& extraVelocity) {
    // Must come before the first Load and Store, as the slots are about to hold colours and scales
    // of their own.
    store.SeparateFlat();
    PTL_PARTICLE* const pool = particles;
    const uint32_t slots = capacity;
    uint32_t live = liveCount;
    uint32_t seen = 0;
    // Survivors raise seen and ended particles lower live. With 3 live and one ending, the loop
    // stops after the second survivor without scanning the remaining slots.
    for (uint32_t i = 0; i < slots && seen < live; ++i) {
        if (store.alive[i] == 0) continue;
        PTL_PARTICLE& p = pool[i];
        store.Load(i, p);
        StepParticleByPlan<false>(p, plan, dt, alpha, matrix, scale, windContext, extraVelocity);
        if (p.life <= p.age) {
            EndParticle(i);
            --live;
        } else {
            store.Store(i, p);
            anySpin = anySpin || particle_step_detail::NonZero(p.spin);
            anyGrowth = anyGrowth || p.growth != 0.0f;
            ++seen;
        }
    }
    return live;
}

// Tells the compiler the arrays of a loop do not overlap, so it runs the loop over several slots
// at once.
#if defined(__clang__)
#define VARO_INDEPENDENT_SLOTS _Pragma("clang loop vectorize(assume_safety)")
#elif defined(__GNUC__)
#define VARO_INDEPENDENT_SLOTS _Pragma("GCC ivdep")
#else
#define VARO_INDEPENDENT_SLOTS
#endif

// The plain step of every slot, written as selects so the loop has no branches: the same
// comparisons and arithmetic, in the same order, as the one-particle step. A free slot (life and
// age 0) gets a time step of 0 and keeps its zeros.
template <bool kFlatScale>
uint32_t PTL_EMITTER_WORK::StepPlainBy(const PTL_STEP_PLAN& plan, float dt, float alpha,
                                       const TVector3& scale) {
    // Chooses the loop by the number of alpha keys, so the choice is made once per step and not
    // per slot.
    if (plan.alphaCount != 2) return StepPlain<kAlphaByKeys, kFlatScale>(plan, dt, alpha, scale);
    const float span = plan.alphaTimes[1] - plan.alphaTimes[0];
    // For a power-of-two span a multiplication gives exactly the quotient, so it can replace the
    // slower division.
    return ExactInverse(span) ? StepPlain<kAlphaTwoKeysExactSpan, kFlatScale>(plan, dt, alpha, scale)
                              : StepPlain<kAlphaTwoKeys, kFlatScale>(plan, dt, alpha, scale);
}

template <int kAlpha, bool kFlatScale>
uint32_t PTL_EMITTER_WORK::StepPlain(const PTL_STEP_PLAN& plan, float dt, float alpha, const TVector3& s) {
    // Runs over the whole capacity, free slots included, since skipping them would need a branch.
    const uint32_t n = capacity;
    float* const age = store.age;
    const float* const life = store.life;
    const float* const growth = store.growth;
    float* const alphas = store.alpha;
    float* const px = store.position[0];
    float* const py = store.position[1];
    float* const pz = store.position[2];
    TVector3* const world = store.world;
    const float* const vx = store.velocity[0];
    float* const vy = store.velocity[1];
    const float* const vz = store.velocity[2];
    TVector3* const scales = store.scale;
    float* const keyAlpha = store.stepAlpha;

    // Spin first: it reads only the rotation and the step's time, so its order against the rest
    // does not matter, and most nodes never spin (no particle spins: the pass is skipped).
    if (anySpin) {
        const float* const rx = store.spin[0];
        const float* const ry = store.spin[1];
        const float* const rz = store.spin[2];
        TVector4* const q = store.rotation;
        bool seen = false;
        for (uint32_t i = 0; i < n; ++i) {
            if (rx[i] == 0.0f && ry[i] == 0.0f && rz[i] == 0.0f) continue;
            seen = true;
            // The cut time step is worked out from the age before this step. The main loop below
            // overwrites age, so this pass has to stay ahead of it.
            const float d = PlainStepTime(life[i], age[i], dt).dt;
            q[i] = QuatMultiply(q[i], MakeQuatFromEulerXYZ(rx[i] * d, ry[i] * d, rz[i] * d));
        }
        // When no slot spins any more the flag drops and later steps skip this pass; Emit raises
        // it again for a spinning newcomer.
        anySpin = seen;
    }
    constexpr bool kTwoKeys = kAlpha != kAlphaByKeys;
    if constexpr (!kTwoKeys) {
        // Keys other than a pair are sampled in a pass of their own, so the main loop only reads
        // the result. It too needs the ages from before the step.
        for (uint32_t i = 0; i < n; ++i) {
            PTL_PARTICLE p;
            p.age = age[i];
            p.life = life[i];
            const PTL_STEP_TIME time = StepParticleTime<true>(p, plan, dt);
            keyAlpha[i] = SampleParticleAlpha(plan, time.t);
        }
    }
    const float t0 = kTwoKeys ? plan.alphaTimes[0] : 0.0f;
    const float t1 = kTwoKeys ? plan.alphaTimes[1] : 0.0f;
    const float v0 = kTwoKeys ? plan.alphaValues[0] : 0.0f;
    const float v1 = kTwoKeys ? plan.alphaValues[1] : 0.0f;
    const float span = t1 - t0;
    const bool spanPositive = span > 0.0f;
    // Used only by the exact-span version, where the span is known to be a positive power of two;
    // for an empty span the value is never read.
    const float inverse = 1.0f / span;
    const float r = plan.colour.x, g = plan.colour.y, b = plan.colour.z;
    const float kx = plan.scale.x, ky = plan.scale.y, kz = plan.scale.z;
    const bool uniform = plan.scaleUniform;
    const float force = plan.force;
    const bool falls = force != 0.0f;
    const float s0 = s.x, s1 = s.y, s2 = s.z;
    uint32_t ended = 0;
    VARO_INDEPENDENT_SLOTS
    for (uint32_t i = 0; i < n; ++i) {
        const float l = life[i];
        const PlainTime time = PlainStepTime(l, age[i], dt);
        const float t = time.t;
        const float d = time.dt;
        const float a = time.age;
        age[i] = a;

        float key;
        if constexpr (kTwoKeys) {
            float f = 0.0f;
            if constexpr (kAlpha == kAlphaTwoKeysExactSpan)
                f = (t - t0) * inverse;  // the quotient exactly
            else
                f = spanPositive ? (t - t0) / span : 0.0f;
            const float between = v0 + (v1 - v0) * f;
            // Holds the first value before the first key and the last value from the second key
            // on. With times 0.2 and 0.7 and values 0 and 1, t 0.45 gives 0.5.
            key = !(t0 <= t) ? v0 : (t1 <= t ? v1 : between);
        } else {
            key = keyAlpha[i];
        }
        // Alpha and scale follow a particle with a life. One without (life 0) is a free slot,
        // which holds zeros, or a particle that ends in this very step and is cleared: either
        // way zeros, so the old values need not be read.
        const bool shown = l != 0.0f;
        // The key acts as transparency: a key of 0.25 leaves three quarters of the step's alpha.
        alphas[i] = shown ? (1.0f - key) * alpha : 0.0f;
        if constexpr (!kFlatScale) {
            // Growth is relative to the node's scale and reaches its full amount at the end of
            // life: scale 2 with growth 0.5 ends at 3.
            const float grown = t * growth[i];
            const float x = kx + kx * grown;
            const float y = uniform ? x : ky + ky * grown;
            const float z = uniform ? x : kz + kz * grown;
            scales[i] = TVector3(shown ? x : 0.0f, shown ? y : 0.0f, shown ? z : 0.0f, 0.0f);
        }

        // The velocity is changed before it is used, so this step already moves with the new
        // value. The stored velocity stays free of the owner's scale, which enters only the
        // movement below.
        const float fy = falls ? vy[i] - force * d : vy[i];
        vy[i] = fy;
        const float nx = px[i] + (vx[i] * s0) * d;
        const float ny = py[i] + (fy * s1) * d;
        const float nz = pz[i] + (vz[i] * s2) * d;
        px[i] = nx;
        py[i] = ny;
        pz[i] = nz;
        world[i] = TVector3(nx, ny, nz, 0.0f);
        // Summed for all slots without a branch, so free ones are counted too; the test after the
        // loop allows for them.
        ended += l <= a ? 1u : 0u;
    }
    // Every slot's colour is now the node's flat colour with its alpha, or zero without a life.
    store.flatColour = TVector3(r, g, b);
    store.colourIsFlat = true;
    store.scaleIsFlat = kFlatScale;
    if constexpr (kFlatScale) store.flatScale = TVector3(kx, uniform ? kx : ky, uniform ? kx : kz);
    // Every free slot counts as ended (life 0, age 0): more than those means particles ended.
    uint32_t live = liveCount;
    // With 8 slots and 5 live, 3 slots count as ended when no particle did, and the second scan is
    // skipped. A count of 4 means one particle ran out. This depends on freed slots being reset to
    // life 0 and age 0.
    if (ended != n - live) {
        for (uint32_t i = 0; i < n; ++i) {
            if (store.alive[i] == 0 || !(life[i] <= age[i])) continue;
            // Done outside the main loop because it edits the order list and resets the slot,
            // which the loop over independent slots must not do.
            EndParticle(i);
            --live;
        }
    }
    return live;
}

}  // namespace varo

// The emitter work record: pool layout, timeline, emission by rate or by distance, the ordering
// list of alpha-blended particles and the per-step loop; the path routines of distance emission;
// the controller's capacity rule.
#include "engine/effect/particle_emitter.h"

#include <cmath>
#include <cstring>

#include "engine/effect/effect_controller.h"
#include "engine/effect/particle_def.h"
#include "engine/effect/particle_step_plan.h"
#include "engine/foundation/allocator.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/math.h"
#include "engine/runtime/random_channels.h"

namespace varo {
namespace particle_emitter_detail {

constexpr size_t AlignUp(size_t n) {
    return (n + 15u) & ~size_t{15u};
}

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
    if (n != 0 && !(DistanceSq(Translation(m), Translation(path.points[n - 1])) > 0.0f)) return;
    if (n < kPathPoints) {
        path.points[n] = m;
        path.pointCount = static_cast<uint8_t>(n + 1);
    } else {
        for (uint32_t i = path.anchorIndex == 0 ? 1 : 0; i + 1 < kPathPoints; ++i) path.points[i] = path.points[i + 1];
        path.points[kPathPoints - 1] = m;
        if (path.anchorIndex != 0) --path.anchorIndex;
    }
    if (!path.anchorSet) {
        path.anchorIndex = 0;
        path.anchorSet = true;
    }
    ++path.serial;
}

void PathTranslations(const PTL_PATH& path, TVector3* out) {
    for (uint32_t i = 0; i < path.pointCount; ++i) out[i] = Translation(path.points[i]);
}

void UpdateSegments(PTL_PATH& path) {
    TVector3 pts[kPathPoints];
    PathTranslations(path, pts);
    path.totalLength = 0.0f;
    if (path.pointCount < 2) return;
    for (uint32_t i = 0; i + 1 < path.pointCount; ++i) {
        path.segmentLengths[i] = std::sqrt(DistanceSq(pts[i + 1], pts[i]));
        path.totalLength += path.segmentLengths[i];
    }
    BuildPathTangents(pts, path.pointCount, path.tangents);
}

float AnchorDistance(PTL_PATH& path) {
    if (path.pointCount < 2) return 0.0f;
    if (path.anchorSerial != path.serial) {
        const uint32_t anchor = path.anchorIndex < path.pointCount ? path.anchorIndex : path.pointCount - 1;
        path.anchorDistance =
            std::sqrt(DistanceSq(Translation(path.points[path.pointCount - 1]), Translation(path.points[anchor])));
        path.anchorSerial = path.serial;
    }
    return path.anchorDistance;
}

TVector3 PathPositionAt(const PTL_PATH& path, float x) {
    TVector3 out{};
    const uint32_t anchor = path.anchorIndex;
    if (!(path.totalLength > 0.0f) || anchor >= path.pointCount || path.pointCount - anchor < 2) return out;
    TVector3 pts[kPathPoints];
    PathTranslations(path, pts);
    float length = 0.0f;
    for (uint32_t i = anchor; i + 1 < path.pointCount; ++i) length += path.segmentLengths[i];
    SamplePathByDistance(pts + anchor, path.tangents + anchor, path.segmentLengths + anchor,
                         path.pointCount - anchor, length, x, &out);
    return out;
}

bool IsZero(const TVector3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

}  // namespace particle_emitter_detail

using namespace particle_emitter_detail;

// ---- path routines ----

void BuildPathTangents(const TVector3* points, uint32_t count, TVector3* tangents) {
    if (points == nullptr || tangents == nullptr || count < 2) return;
    if (count > kPathPoints) count = kPathPoints;
    TVector3 chord[kPathPoints];
    for (uint32_t i = 0; i + 1 < count; ++i) chord[i] = NormalizeVec3(SubVec3(points[i + 1], points[i]));
    if (count == 2) {
        tangents[0] = chord[0];
        tangents[1] = chord[0];
        return;
    }
    for (uint32_t i = 1; i + 1 < count; ++i) tangents[i] = NormalizeVec3(SubVec3(points[i + 1], points[i - 1]));
    auto end = [](const TVector3& c, const TVector3& t) {
        return TVector3((3.0f * c.x - t.x) * 0.5f, (3.0f * c.y - t.y) * 0.5f, (3.0f * c.z - t.z) * 0.5f);
    };
    tangents[0] = end(chord[0], tangents[1]);
    tangents[count - 1] = end(chord[count - 2], tangents[count - 2]);
}

bool SamplePathByDistance(const TVector3* points, const TVector3* tangents, const float* segmentLengths,
                          uint32_t count, float length, float x, TVector3* out) {
    *out = TVector3{};
    if (!(length > 0.0f) || count < 2) return false;
    float start = 0.0f;
    for (uint32_t i = 0; i + 1 < count; ++i) {
        const float seg = segmentLengths[i];
        const float end = start + seg;
        if (end / length >= x) {
            const float u = seg > 0.0f ? (x * length - start) / seg : 0.0f;
            const float u2 = u * u, u3 = u2 * u;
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
    return false;
}

// ---- the controller's capacity rule ----

uint32_t CParticleControllerBase::GetMaxParticleCount(const PTL_NODE_DATA* node, float margin) {
    if (node == nullptr) return 0;
    const int32_t limit = node->maxParticles < 0 ? 0 : node->maxParticles;
    uint32_t count = static_cast<uint32_t>(limit);
    if (node->emitMode == 0) {
        const float a = node->emitLoop ? std::fmax(node->lifeTimeMax, node->lifeTime)
                                       : node->emitTailTime + node->emitDuration;
        float t = a + margin;
        if (node->lifeParam >= 1.0f) t *= node->lifeParam;
        const float produced = t * node->emitRate;
        // A rate too large for the pool (or not a number) asks for the node's maximum.
        uint32_t byRate = static_cast<uint32_t>(limit);
        if (produced < static_cast<float>(kMaxEmitterParticles)) {
            const int64_t n = int64_t{TruncToI32(produced)} + 1;
            byRate = n > 0 ? static_cast<uint32_t>(n) : 0u;
        }
        if (byRate < count) count = byRate;
    }
    return count < kMaxEmitterParticles ? count : kMaxEmitterParticles;
}

// ---- the emitter ----

void ResetParticle(PTL_PARTICLE& p) {
    std::memset(static_cast<void*>(&p), 0, sizeof(p));
    p.rotation = TVector4(0.0f, 0.0f, 0.0f, 1.0f);
    p.windResponse = 1.0f;
    p.windWeight = 1.0f;
}

PTL_EMITTER_WORK::PTL_EMITTER_WORK() {
    ResetParticle(oldEnd);
    ResetParticle(newEnd);
}

void PTL_EMITTER_WORK::SetupOrderAndAccumulator(const PTL_NODE_DATA& node) {
    const float rate0 = EvaluateFloatCurve(node.emitRateCurve, 0.0f) * node.emitRate;
    if (rate0 > 0.0f) emitAccumulator = 1.0f / rate0;
    const uint8_t preset = node.material.blendPreset;
    ordered = preset != 3 && preset != 4;
    newEnd.prev = nullptr;
    oldEnd.next = nullptr;
    newEnd.next = ordered ? &oldEnd : nullptr;
    oldEnd.prev = ordered ? &newEnd : nullptr;
}

bool PTL_EMITTER_WORK::Create(uint8_t allocator, const PTL_NODE_DATA& node) {
    IParticleController* controller = GetParticleController();
    uint32_t count = controller->GetMaxParticleCount(&node, kParticleEstimateExtraTime);
    if (count > kMaxEmitterParticles) count = kMaxEmitterParticles;
    const bool byDistance = node.emitMode == 1;
    const size_t particleBytes = AlignUp(sizeof(PTL_PARTICLE) * count);
    const size_t recordBytes = AlignUp(sizeof(PTL_DRAW_RECORD) * count);
    const size_t total = particleBytes + recordBytes + (byDistance ? sizeof(PTL_PATH) : 0);
    void* memory = AllocateFromAllocator(total == 0 ? 16 : total, allocator & 0x7Fu, {16, 0});
    if (memory == nullptr) return false;
    Release();
    allocatorId = allocator;
    time = 0.0f;
    blockNotOwned = false;
    block = memory;
    auto* bytes = static_cast<uint8_t*>(memory);
    particles = reinterpret_cast<PTL_PARTICLE*>(bytes);
    drawRecords = reinterpret_cast<PTL_DRAW_RECORD*>(bytes + particleBytes);
    path = byDistance ? reinterpret_cast<PTL_PATH*>(bytes + particleBytes + recordBytes) : nullptr;
    capacity = count;
    for (uint32_t i = 0; i < capacity; ++i) ResetParticle(particles[i]);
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

void PTL_EMITTER_WORK::Reset(const PTL_NODE_DATA& node) {
    emitAccumulator = 0.0f;
    liveCount = nextSlot = drawCount = 0;
    time = 0.0f;
    finished = active = looped = started = false;
    for (uint32_t i = 0; i < capacity; ++i) ResetParticle(particles[i]);
    if (path != nullptr) std::memset(static_cast<void*>(path), 0, sizeof(PTL_PATH));
    SetupOrderAndAccumulator(node);
}

void PTL_EMITTER_WORK::Release() {
    if (block != nullptr && !blockNotOwned && (allocatorId & 0x80u) == 0) FreeToAllocator(block, allocatorId);
    block = nullptr;
    particles = nullptr;
    drawRecords = nullptr;
    path = nullptr;
    capacity = 0;
    liveCount = 0;
    drawCount = 0;
}

void PTL_EMITTER_WORK::ShiftParticles(const TVector3& offset) {
    uint32_t seen = 0;
    for (uint32_t i = 0; i < capacity && seen < liveCount; ++i) {
        PTL_PARTICLE& p = particles[i];
        if (!p.alive) continue;
        p.position.x += offset.x;
        p.position.y += offset.y;
        p.position.z += offset.z;
        ++seen;
    }
}

void PTL_EMITTER_WORK::Unlink(PTL_PARTICLE* p) {
    if (p->prev != nullptr) p->prev->next = p->next;
    if (p->next != nullptr) p->next->prev = p->prev;
    p->next = p->prev = nullptr;
}

void PTL_EMITTER_WORK::InsertNewest(PTL_PARTICLE* p) {
    PTL_PARTICLE* newest = newEnd.next;
    p->next = newest;
    p->prev = &newEnd;
    if (newest != nullptr) newest->prev = p;
    newEnd.next = p;
}

uint32_t PTL_EMITTER_WORK::EmissionCount(const PTL_NODE_DATA& node, float dt, float rate) {
    const float e = node.emitRate;
    if (!(e > 0.0f) || !(rate > 0.0f)) return 0;
    const float interval = 1.0f / (e * rate);
    const uint32_t free = capacity - liveCount;
    float quotient = 0.0f;
    if (node.emitMode == 0) {
        emitAccumulator += dt;
        if (!(emitAccumulator >= interval)) return 0;
        if (emitAccumulator > interval) {
            quotient = std::floor(emitAccumulator / interval);
            emitAccumulator = std::fmod(emitAccumulator, interval);
        } else {
            quotient = 1.0f;
            emitAccumulator = 0.0f;
        }
    } else if (node.emitMode == 1 && path != nullptr) {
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

uint32_t PTL_EMITTER_WORK::Emit(const PTL_NODE_DATA& node, const PTL_STEP_INPUT& in, uint32_t startSlot,
                                uint32_t emitted, uint32_t target, const TMatrix34& spawn, float rate,
                                TMatrix34* lastSpawn) {
    const bool byDistance = node.emitMode == 1 && path != nullptr;
    float g = 0.0f;
    if (byDistance) {
        g = AnchorDistance(*path);
        if (!(g > 0.0f)) return emitted;
        UpdateSegments(*path);
    }
    TVector4 q = GetIdentityQuat();
    if (node.rotationFlagD) {
        TMatrix34 axes = spawn;
        NormalizeMatrixAxes(axes, spawn);
        q = MatrixToQuat(axes);
    }
    for (uint32_t slot = startSlot; slot < capacity; ++slot) {
        PTL_PARTICLE& p = particles[slot];
        if (p.alive) continue;
        p.alive = true;
        if (byDistance) {
            const float x = (1.0f / (rate * node.emitRate)) * static_cast<float>(emitted + 1) / g;
            const TMatrix34& from = path->points[path->anchorIndex < path->pointCount ? path->anchorIndex : 0];
            TMatrix34 m;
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
        if (ordered && newEnd.next != &p) {
            Unlink(&p);
            InsertNewest(&p);
        }
        ++emitted;
        if (emitted >= target) {
            nextSlot = slot;
            break;
        }
    }
    return emitted;
}

bool PTL_EMITTER_WORK::Update(const PTL_NODE_DATA& node, const PTL_STEP_INPUT& in) {
    if (finished || !(in.dt > 0.0f) || particles == nullptr || capacity == 0) return false;
    const float D = node.emitDelay;
    const float C = node.emitTailTime;
    const float L = node.emitDuration;
    const float T = D + C + L;

    if (in.skipToEnd && time < T) time = T;
    if (time >= T) {
        if (liveCount == 0) {
            finished = true;
            return false;
        }
    } else {
        time += in.dt;
        if (time >= T) {
            if (node.emitLoop && in.emitting) {
                looped = true;
                time -= L;
            } else {
                time = T;
            }
        }
    }
    if (!in.emitting && node.emitStopFlag) {
        finished = true;
        return false;
    }
    const bool inWindow = D <= time;
    bool emitNow = in.emitting && time < T && inWindow;
    const bool intro = time < D + C && !looped && inWindow;
    if (!started && in.emitting && inWindow) {
        emitNow = true;
        started = true;
    }
    TVector3 scale(in.ownerScale.x, in.ownerScale.y, in.ownerScale.z);
    if (node.ignoreOwnerScale) scale = TVector3(1.0f, 1.0f, 1.0f);
    const bool byDistance = path != nullptr && node.emitMode == 1;
    if (byDistance) RecordPathPoint(*path, in.emitterMatrix);

    if (emitNow) {
        float rate = 1.0f;
        if (T > 0.0f) rate = EvaluateFloatCurve(node.emitRateCurve, time / T) * in.rateScale;
        const uint32_t n = EmissionCount(node, in.dt, rate);
        if (n > 0) {
            TMatrix34 spawn = in.emitterMatrix;
            if (!IsZero(node.offsetPosition)) {
                const TVector3 at = TransformPointByMatrix34(in.emitterMatrix, node.offsetPosition);
                spawn.m[0][3] = at.x;
                spawn.m[1][3] = at.y;
                spawn.m[2][3] = at.z;
            }
            if (!IsZero(node.offsetRotation)) {
                const TMatrix34 rot = EulerToMatrix34(node.offsetRotation);
                const TMatrix34 base = spawn;
                MulMatrix33(spawn, base, rot);
            }
            TMatrix34 lastSpawn = spawn;
            uint32_t k = Emit(node, in, nextSlot, 0, n, spawn, rate, &lastSpawn);
            if (k < n) k = Emit(node, in, 0, k, n, spawn, rate, &lastSpawn);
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
    liveCount = plan.plain ? StepLive<true>(plan, dt, alpha, matrix, scale, windContext, extraVelocity)
                           : StepLive<false>(plan, dt, alpha, matrix, scale, windContext, extraVelocity);
    return intro;
}

template <bool kPlain>
uint32_t PTL_EMITTER_WORK::StepLive(const PTL_STEP_PLAN& plan, float dt, float alpha, const TMatrix34& matrix,
                                    const TVector3& scale, const TVector3& windContext,
                                    const TVector3& extraVelocity) {
    PTL_PARTICLE* const pool = particles;
    const uint32_t slots = capacity;
    const bool unlinkDead = ordered;
    uint32_t live = liveCount;
    uint32_t seen = 0;
    for (uint32_t i = 0; i < slots && seen < live; ++i) {
        PTL_PARTICLE& p = pool[i];
        if (!p.alive) continue;
        StepParticleByPlan<kPlain>(p, plan, dt, alpha, matrix, scale, windContext, extraVelocity);
        if (p.life <= p.age) {
            if (unlinkDead) Unlink(&p);
            ResetParticle(p);
            --live;
        } else {
            ++seen;
        }
    }
    return live;
}

}  // namespace varo

// plat::physics particles: the point-mass integrator, its collision rays and the index pool.
#include "platform/physics/particles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/physics/physics_objects.h"
#include "platform/physics/physics_query.h"
#include "platform/physics/physics_scene.h"

namespace plat::physics {
namespace particles_detail {

// A static simulation shape blocks the ray when the scene's pair filter keeps the pair of the
// particle system's words and the shape's.
class ParticleRayFilter final : public QueryFilterCallback {
public:
    // Built on the stack by each StepOnce, so the scene reference need only outlive that call,
    // while the filter words are copied.
    ParticleRayFilter(const Scene& scene, const FilterData& words) : m_scene(scene), m_words(words) {}
    QueryHitType PreFilter(const FilterData&, const Shape& shape, const RigidActor&, uint32_t*) override {
        // A shape without the simulation flag, or with the trigger flag, lets the ray through
        // before the pair filter is asked.
        if ((shape.GetFlags() & kShapeSimulation) == 0 || (shape.GetFlags() & kShapeTrigger) != 0) {
            return QueryHitType::kNone;
        }
        // The particle is presented as a dynamic body against a static one, so a scene's filter
        // rules treat it like any rigid pair.
        const uint32_t result = m_scene.FilterPair(kFilterObjectRigidDynamic, m_words, kFilterObjectRigidStatic,
                                                   shape.GetSimulationFilterData(), nullptr);
        return (result & (kFilterKill | kFilterSuppress)) != 0 ? QueryHitType::kNone : QueryHitType::kBlock;
    }
    QueryHitType PostFilter(const FilterData&, const QueryHit&) override { return QueryHitType::kBlock; }

private:
    const Scene& m_scene;
    FilterData m_words;
};

// The offset is computed in 64 bits because stride times index can pass 32 bits: stride 12 at
// element 400,000,000 is byte 4,800,000,000. The memcpy lets elements sit at any alignment.
Vec3 ReadVec3(const void* base, uint32_t stride, uint32_t i) {
    float v[3];
    std::memcpy(v, static_cast<const uint8_t*>(base) + static_cast<uint64_t>(stride) * i, sizeof v);
    return {v[0], v[1], v[2]};
}

// The stride counts bytes although the pointer is typed: with stride 16, element 3 is read at byte
// 48.
uint32_t ReadIndex(const uint32_t* base, uint32_t stride, uint32_t i) {
    uint32_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(base) + static_cast<uint64_t>(stride) * i, sizeof v);
    return v;
}

}  // namespace particles_detail

using namespace particles_detail;

ParticleSystem* ParticleSystem::Create(uint32_t maxParticles, bool perParticleRestOffset) {
    if (maxParticles == 0 || perParticleRestOffset) return nullptr;
    return new ParticleSystem(maxParticles);
}

// All per-slot arrays get their full size here and are never resized, so an index below m_max is
// valid in each of them.
ParticleSystem::ParticleSystem(uint32_t maxParticles)
    : m_max(maxParticles),
      m_positions(maxParticles),
      m_velocities(maxParticles),
      m_live(maxParticles, 0),
      m_readPositions(maxParticles),
      m_readValid(maxParticles, 0) {
    m_baseFlags = 1u << kParticleBaseFlagCollision;
}

// Ends in delete, so the pointer is dead for the caller afterwards.
void ParticleSystem::Release() {
    if (m_scene != nullptr) m_scene->RemoveParticleSystem(*this);
    delete this;
}

// The value is stored as given and limited only when StepOnce uses it, so GetParameter returns
// exactly what was set.
void ParticleSystem::SetParameter(ParticleParam param, float value) {
    const auto i = static_cast<uint32_t>(param);
    if (i >= static_cast<uint32_t>(ParticleParam::kCount)) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_params[i] = value;
}

float ParticleSystem::GetParameter(ParticleParam param) const {
    const auto i = static_cast<uint32_t>(param);
    if (i >= static_cast<uint32_t>(ParticleParam::kCount)) return 0.0f;
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_params[i];
}

void ParticleSystem::SetExternalAcceleration(const Vec3& acceleration) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_externalAcceleration = acceleration;
}

Vec3 ParticleSystem::GetExternalAcceleration() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_externalAcceleration;
}

void ParticleSystem::SetBaseFlag(uint32_t flag, bool on) {
    // Shifting a 32-bit value by 32 or more is undefined, so such numbers are dropped before the
    // shift.
    if (flag >= 32) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_baseFlags = on ? (m_baseFlags | (1u << flag)) : (m_baseFlags & ~(1u << flag));
}

bool ParticleSystem::GetBaseFlag(uint32_t flag) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return flag < 32 && (m_baseFlags & (1u << flag)) != 0;
}

void ParticleSystem::SetParticleFlag(uint32_t flag, bool on) {
    if (flag >= 32) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_particleFlags = on ? (m_particleFlags | (1u << flag)) : (m_particleFlags & ~(1u << flag));
}

bool ParticleSystem::GetParticleFlag(uint32_t flag) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return flag < 32 && (m_particleFlags & (1u << flag)) != 0;
}

void ParticleSystem::SetSimulationFilterData(const FilterData& data) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_filter = data;
}

FilterData ParticleSystem::GetSimulationFilterData() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_filter;
}

// All or nothing: the first pass checks every index and the second writes, both under one lock, so
// a refused batch leaves no slot changed. A count of 0 succeeds even with null buffers.
bool ParticleSystem::CreateParticles(const ParticleCreationData& data) {
    if (data.count == 0) return true;
    if (data.indices == nullptr || data.positions == nullptr) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (uint32_t i = 0; i < data.count; ++i) {
        const uint32_t index = ReadIndex(data.indices, data.indexStride, i);
        if (index >= m_max || m_live[index] != 0) return false;
        // The live bytes are not set until the second pass, so a repeat within the batch, such as
        // 5, 7, 5, is found only by comparing with the earlier entries. The cost grows with the
        // square of the count.
        for (uint32_t j = 0; j < i; ++j) {
            if (ReadIndex(data.indices, data.indexStride, j) == index) return false;
        }
    }
    for (uint32_t i = 0; i < data.count; ++i) {
        const uint32_t index = ReadIndex(data.indices, data.indexStride, i);
        m_positions[index] = ReadVec3(data.positions, data.positionStride, i);
        m_velocities[index] = data.velocities != nullptr ? ReadVec3(data.velocities, data.velocityStride, i) : Vec3{};
        m_live[index] = 1;
        ++m_liveCount;
    }
    return true;
}

void ParticleSystem::ReleaseParticles(uint32_t count, const uint32_t* indices, uint32_t stride) {
    if (indices == nullptr) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t index = ReadIndex(indices, stride, i);
        if (index >= m_max || m_live[index] == 0) continue;
        // Clearing the byte before the next entry is read makes a repeated index count once, which
        // keeps m_liveCount equal to the number of live slots.
        m_live[index] = 0;
        --m_liveCount;
    }
}

void ParticleSystem::ReleaseAllParticles() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::fill(m_live.begin(), m_live.end(), 0);
    m_liveCount = 0;
}

uint32_t ParticleSystem::GetLiveCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_liveCount;
}

const ParticleReadData* ParticleSystem::LockReadData() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Whole arrays are copied, dead slots included, so a position means something only where the
    // valid byte is set. A later call overwrites the same buffers.
    m_readPositions = m_positions;
    m_readValid = m_live;
    m_read.positions = m_readPositions.data();
    m_read.positionStride = sizeof(Vec3);
    m_read.valid = m_readValid.data();
    m_read.validRange = m_max;
    m_readLocked = true;
    return &m_read;
}

void ParticleSystem::UnlockReadData() {
    m_readLocked = false;
}

void ParticleSystem::Step(const Scene& scene, float elapsed, float maxStep) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // times.
    if (!(elapsed > 0.0f)) return;
    const float limit = maxStep > 0.0f ? maxStep : elapsed;
    // For 0.05 seconds and a maxStep of 0.02 the ratio 2.5 rounds up to 3 parts of about 0.0167.
    // The count stops at 64, beyond which the parts grow longer than maxStep.
    const auto parts = static_cast<uint32_t>(std::min(std::ceil(elapsed / limit), 64.0f));
    const float dt = elapsed / static_cast<float>(parts > 0 ? parts : 1);
    // Held across all parts, and std::mutex is not recursive: StepOnce reads the members directly,
    // and a pair filter reached from its rays must not call this system's locking methods.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (uint32_t i = 0; i < parts; ++i) StepOnce(scene, dt);
    // Counts calls that advanced time, not the internal parts.
    ++m_steps;
}

void ParticleSystem::StepOnce(const Scene& scene, float dt) {
    using P = ParticleParam;
    const float maxMove = m_params[static_cast<uint32_t>(P::kMaxMotionDistance)];
    const float restOffset = std::max(0.0f, m_params[static_cast<uint32_t>(P::kRestOffset)]);
    // The upper clamp keeps a large damping or a long step from reversing the velocity; at 1 the
    // particle simply stops.
    const float damping = std::clamp(m_params[static_cast<uint32_t>(P::kDamping)] * dt, 0.0f, 1.0f);
    const float restitution = std::clamp(m_params[static_cast<uint32_t>(P::kRestitution)], 0.0f, 1.0f);
    const float friction = std::clamp(m_params[static_cast<uint32_t>(P::kDynamicFriction)], 0.0f, 1.0f);
    const Vec3 acceleration = scene.GetGravity() + m_externalAcceleration;
    // One step adds at most acceleration times dt to a resting particle's speed into the ground.
    // Twice that is the threshold below which a bounce is dropped, so the particle rests instead
    // of jittering. With 10 and dt 0.02 it is 0.4.
    const float settle = 2.0f * acceleration.Length() * dt;
    const bool collide = (m_baseFlags & (1u << kParticleBaseFlagCollision)) != 0;
    ParticleRayFilter filter(scene, m_filter);
    QueryFilterData filterData;
    filterData.flags = kQueryStatic | kQueryPrefilter;
    for (uint32_t i = 0; i < m_max; ++i) {
        if (m_live[i] == 0) continue;
        Vec3& p = m_positions[i];
        Vec3& v = m_velocities[i];
        // Velocity is updated before position, so the move already contains this step's
        // acceleration.
        v += acceleration * dt;
        v = v * (1.0f - damping);
        Vec3 move = v * dt;
        const float length = move.Length();
        // Only the move is shortened; the velocity keeps its full value for later steps and for
        // the bounce.
        if (maxMove > 0.0f && length > maxMove) move = move * (maxMove / length);
        const float moveLength = move.Length();
        // Guards the division below and keeps non-finite values out of the ray. The particle stays
        // live and in place.
        if (!(moveLength > 0.0f) || !v.IsFinite() || !p.IsFinite()) continue;
        const Vec3 dir = move * (1.0f / moveLength);
        QueryBuffer hits;
        // The ray reaches restOffset past the move, so a surface is noticed before the particle
        // comes closer than that distance along its path.
        if (collide && scene.Raycast(p, dir, moveLength + restOffset, hits, kHitDefault, filterData, &filter) &&
            hits.hasBlock) {
            const Vec3 n = hits.block.normal;
            // The hit replaces the whole move, and what was left of it is not carried on along the
            // surface.
            p = hits.block.position + n * restOffset;
            const float vn = v.Dot(n);
            // Only a velocity heading into the surface is changed. With v (3, -4, 0), normal (0,
            // 1, 0), restitution 0.5 and friction 0.2, vn is -4 and the result is (2.4, 2, 0),
            // provided 2 exceeds settle.
            if (vn < 0.0f) {
                const Vec3 normal = n * vn;
                const Vec3 tangent = v - normal;
                const float bounce = -vn * restitution;
                v = tangent * (1.0f - friction) + n * (bounce > settle ? bounce : 0.0f);
            }
        } else {
            p += move;
        }
    }
}

// ---- index pool ----

ParticleIndexPool* ParticleIndexPool::Create(uint32_t maxParticles) {
    return maxParticles != 0 ? new ParticleIndexPool(maxParticles) : nullptr;
}

// Scans from slot 0 and may return fewer than asked: with slots 0 and 2 of 4 in use, a request for
// 3 writes 1 and 3 and returns 2. Entries of out past the returned number are untouched.
uint32_t ParticleIndexPool::AllocateIndices(uint32_t count, uint32_t* out) {
    if (out == nullptr) return 0;
    uint32_t got = 0;
    for (uint32_t i = 0; i < m_inUse.size() && got < count; ++i) {
        if (m_inUse[i] != 0) continue;
        m_inUse[i] = 1;
        out[got++] = i;
    }
    m_used += got;
    return got;
}

// Touches only the pool's own record. The particle in the slot must be released separately, or
// CreateParticles will refuse the index when it is handed out again.
void ParticleIndexPool::FreeIndices(uint32_t count, const uint32_t* indices, uint32_t stride) {
    if (indices == nullptr) return;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t index = ReadIndex(indices, stride, i);
        // Skipping free slots also covers repeats in the list, so m_used cannot drop below zero.
        if (index >= m_inUse.size() || m_inUse[index] == 0) continue;
        m_inUse[index] = 0;
        --m_used;
    }
}

// Every index handed out earlier becomes available again, so holders must stop using theirs.
void ParticleIndexPool::FreeAll() {
    std::fill(m_inUse.begin(), m_inUse.end(), 0);
    m_used = 0;
}

}  // namespace plat::physics

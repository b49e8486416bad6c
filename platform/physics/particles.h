// plat::physics particles: a particle system of point masses that a scene steps with its other
// work, and an index pool that hands out the system's particle slots. Particles are made and
// released by slot index; each step moves them under the scene's gravity plus the system's
// external acceleration, damps them, and stops them at the static shapes the scene's pair filter
// lets the system's filter words collide with (one ray per particle and internal step), where
// they bounce by the restitution and slide by the dynamic friction. Positions are read through a
// snapshot taken by LockReadData, so reading never races a step.
//
// What it cannot do: particles do not collide with each other or with moving actors, and their
// motion matches no other engine's solver; callers should rely on rules (they fall, they come to
// rest on the ground, slots are reused), not on exact paths.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/physics/physics_filter.h"
#include "platform/physics/physics_types.h"

namespace plat::physics {

class Scene;

// The per-system values, in the order the callers' configurations list them.
enum class ParticleParam : uint32_t {
    kGridSize = 0,
    kMaxMotionDistance,  // longest move of one step (0: no limit)
    kRestOffset,  // how far from a surface a particle stops
    kContactOffset,
    kDamping,  // velocity lost per second, as a fraction
    kRestitution,  // normal speed kept by a bounce
    kDynamicFriction,  // tangential speed lost at a contact, as a fraction
    kStaticFriction,
    kParticleMass,
    kCount,
};

// Flag numbers of SetBaseFlag and SetParticleFlag (other numbers are kept and do nothing).
inline constexpr uint32_t kParticleBaseFlagCollision = 2;  // collide with static shapes
inline constexpr uint32_t kParticleFlagFixedLife = 2;

struct ParticleCreationData {
    uint32_t count = 0;
    const uint32_t* indices = nullptr;
    uint32_t indexStride = 4;
    const void* positions = nullptr;  // three floats at the start of each element
    uint32_t positionStride = 12;
    const void* velocities = nullptr;  // may be null: at rest
    uint32_t velocityStride = 12;
};

// The snapshot of LockReadData: one position per slot (`positionStride` bytes apart) and a
// valid byte per slot; slots past `validRange` hold nothing.
struct ParticleReadData {
    const Vec3* positions = nullptr;
    uint32_t positionStride = sizeof(Vec3);
    const uint8_t* valid = nullptr;
    uint32_t validRange = 0;
};

class ParticleSystem {
public:
    // Null for a maximum of 0. Per-particle rest offsets are not kept (the argument must be false).
    static ParticleSystem* Create(uint32_t maxParticles, bool perParticleRestOffset);
    // Leaves its scene first.
    void Release();

    uint32_t GetMaxParticles() const { return m_max; }
    void SetParameter(ParticleParam param, float value);
    float GetParameter(ParticleParam param) const;
    void SetExternalAcceleration(const Vec3& acceleration);
    Vec3 GetExternalAcceleration() const;
    void SetBaseFlag(uint32_t flag, bool on);
    bool GetBaseFlag(uint32_t flag) const;
    void SetParticleFlag(uint32_t flag, bool on);
    bool GetParticleFlag(uint32_t flag) const;
    void SetSimulationFilterData(const FilterData& data);
    FilterData GetSimulationFilterData() const;

    // False (nothing made) for an index out of range or already live, or a missing buffer.
    bool CreateParticles(const ParticleCreationData& data);
    // Releases the live ones among the indices; others are ignored.
    void ReleaseParticles(uint32_t count, const uint32_t* indices, uint32_t stride = 4);
    void ReleaseAllParticles();
    uint32_t GetLiveCount() const;

    // Takes the snapshot (a held one is replaced); null when already released.
    const ParticleReadData* LockReadData();
    void UnlockReadData();
    bool IsReadLocked() const { return m_readLocked; }

    Scene* GetScene() const { return m_scene; }
    // The scene's step (its worker thread): `elapsed` seconds cut into steps of at most `maxStep`.
    void Step(const Scene& scene, float elapsed, float maxStep);
    uint32_t GetStepCount() const { return m_steps; }

private:
    explicit ParticleSystem(uint32_t maxParticles);
    ~ParticleSystem() = default;
    void StepOnce(const Scene& scene, float dt);
    friend class Scene;

    uint32_t m_max;
    mutable std::mutex m_mutex;
    float m_params[static_cast<uint32_t>(ParticleParam::kCount)] = {};
    Vec3 m_externalAcceleration;
    uint32_t m_baseFlags = 0;
    uint32_t m_particleFlags = 0;
    FilterData m_filter;
    std::vector<Vec3> m_positions;
    std::vector<Vec3> m_velocities;
    std::vector<uint8_t> m_live;
    uint32_t m_liveCount = 0;
    std::vector<Vec3> m_readPositions;
    std::vector<uint8_t> m_readValid;
    ParticleReadData m_read;
    bool m_readLocked = false;
    Scene* m_scene = nullptr;
    uint32_t m_steps = 0;
};

// Slot indices of a particle system: allocation takes the lowest free ones; freeing an index
// that is not handed out changes nothing.
class ParticleIndexPool {
public:
    static ParticleIndexPool* Create(uint32_t maxParticles);
    void Release() { delete this; }
    // Up to `count` indices into `out`; the number obtained.
    uint32_t AllocateIndices(uint32_t count, uint32_t* out);
    void FreeIndices(uint32_t count, const uint32_t* indices, uint32_t stride = 4);
    void FreeAll();
    uint32_t GetUsedCount() const { return m_used; }

private:
    explicit ParticleIndexPool(uint32_t maxParticles) : m_inUse(maxParticles, 0) {}
    std::vector<uint8_t> m_inUse;
    uint32_t m_used = 0;
};

}  // namespace plat::physics

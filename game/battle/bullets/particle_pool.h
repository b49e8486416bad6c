// ParticlePool: one particle system of the physics scene with the index pool that hands out its
// slots, so that game code can add one particle at a time, read the positions each frame and
// give indices back in one batch. The pool knows which indices it handed out: queuing one again
// before the flush, or releasing one that is not handed out (never, or already given back),
// changes nothing, so no slot is ever released twice or handed out twice.
// Every operation tolerates a missing system by doing nothing. Main thread only; the physics
// scene steps the system between frames.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace plat::physics {
class ParticleSystem;
class ParticleIndexPool;
struct ParticleReadData;
}  // namespace plat::physics

namespace vesk {

// The creation record the owner fills: the collision filter words, the nine parameter values in
// the order Create applies them, and the value of particle flag 2.
struct PARTICLE_POOL_CONFIG {
    uint32_t filterWords[4] = {};
    float values[9] = {};
    uint8_t particleFlag = 0;
};

class ParticlePool {
public:
    static constexpr uint32_t kValueCount = 9;

    ParticlePool() = default;
    ~ParticlePool() { Destroy(); }
    ParticlePool(const ParticlePool&) = delete;
    ParticlePool& operator=(const ParticlePool&) = delete;

    // The system (its values applied in order), added to the scene; the index pool; the release
    // list from the allocator. False (nothing kept) when one of them cannot be made.
    bool Create(uint8_t allocatorId, uint32_t maxParticles, const PARTICLE_POOL_CONFIG& config);
    bool IsCreated() const { return m_system != nullptr; }
    // `particle` is the position then the velocity. False without a system or place for the index,
    // or when every index is in use (the count then says 0).
    bool AddParticle(const float particle[6], uint32_t* outIndex, uint32_t* outCount);
    // Ignored without a list, for an index at or past the maximum, one already waiting, or a full
    // list.
    void QueueRelease(uint32_t index);
    // The waiting indices released in the system and given back to the index pool at once.
    void FlushReleases();
    // Releases the particles and frees their indices now (those handed out; the others and
    // repeats are skipped); false only without an index list.
    bool ReleaseParticles(const uint32_t* indices, uint32_t count);
    bool LockReadData();
    void UnlockReadData();
    bool IsReadLocked() const { return m_read != nullptr; }
    // From the locked read data; the zero vector without it or for a slot past it.
    varo::TVector3 ReadPosition(uint32_t index) const;
    uint32_t GetLiveCount() const { return m_system != nullptr ? m_liveCount : 0; }
    uint32_t GetMaxParticles() const { return m_maxParticles; }
    void AddToScene();
    // Removes the system when it still belongs to a scene; the flag is cleared either way.
    void RemoveFromScene();
    // Out of the scene, every particle and both pools released, the list freed.
    void Destroy();

    // Thin setters (nothing without a system). `valueNumber` is 1 to 9, as in the configuration.
    void SetFilterWords(const uint32_t words[4]);
    void SetExternalAcceleration(const varo::TVector3& acceleration);
    void SetValue(uint32_t valueNumber, float value);
    void SetParticleFlag(bool on);

private:
    plat::physics::ParticleSystem* m_system = nullptr;
    plat::physics::ParticleIndexPool* m_indexPool = nullptr;
    const plat::physics::ParticleReadData* m_read = nullptr;
    uint32_t m_liveCount = 0;
    uint8_t m_allocatorId = 0;
    // Clears the slot's handed-out bit; false when it was not set (or the index is out of range).
    bool TakeLive(uint32_t index);
    uint32_t* LiveBits() { return m_releaseList + m_maxParticles + (m_maxParticles + 31) / 32; }

    // The waiting indices, then a bit per slot: waiting, then a bit per slot: handed out.
    uint32_t* m_releaseList = nullptr;
    uint32_t m_pendingCount = 0;
    uint32_t m_maxParticles = 0;
    uint8_t m_inScene = 0;
    friend struct ParticlePoolPeek;  // read accessors only tests use
};

}  // namespace vesk

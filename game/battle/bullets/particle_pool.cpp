// The particle pool over the physics layer's particle system and index pool.
#include "game/battle/bullets/particle_pool.h"

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "platform/physics/particles.h"
#include "platform/physics/physics_scene.h"

namespace vesk {
namespace particle_pool_detail {

using plat::physics::ParticleParam;

// The configuration's value n (1 to 9) feeds the system's parameter n - 1.
ParticleParam ParamOfValue(uint32_t valueNumber) {
    // The caller must keep the number within 1 to 9; 0 would wrap around to a huge parameter
    // index.
    return static_cast<ParticleParam>(valueNumber - 1);
}

uint32_t BitWords(uint32_t maxParticles) {
    // Rounds up to whole 32-bit words: 32 particles need 1 word, 33 need 2.
    return (maxParticles + 31) / 32;
}

}  // namespace particle_pool_detail

using particle_pool_detail::ParamOfValue;
using particle_pool_detail::BitWords;

bool ParticlePool::Create(uint8_t allocatorId, uint32_t maxParticles, const PARTICLE_POOL_CONFIG& config) {
    // Lets a pool be created again without leaking the old one. A Create that fails therefore
    // leaves the pool empty, not in its former state.
    Destroy();
    plat::physics::ParticleSystem* system = plat::physics::ParticleSystem::Create(maxParticles, false);
    if (system == nullptr) return false;
    const float* v = config.values;
    for (uint32_t n = 1; n <= 5; ++n) system->SetParameter(ParamOfValue(n), v[n - 1]);
    system->SetExternalAcceleration({0.0f, 0.0f, 0.0f});
    system->SetParameter(ParamOfValue(6), v[5]);
    system->SetParameter(ParamOfValue(7), v[6]);
    system->SetBaseFlag(plat::physics::kParticleBaseFlagCollision, true);
    system->SetParameter(ParamOfValue(8), v[7]);
    system->SetParameter(ParamOfValue(9), v[8]);
    system->SetParameter(ParamOfValue(8), v[7]);
    system->SetParticleFlag(plat::physics::kParticleFlagFixedLife, config.particleFlag != 0);
    system->SetSimulationFilterData(
        {config.filterWords[0], config.filterWords[1], config.filterWords[2], config.filterWords[3]});
    plat::physics::ParticleIndexPool* indexPool = plat::physics::ParticleIndexPool::Create(maxParticles);
    // One block holds the release list, with one entry per particle, followed by two bit sets:
    // indices waiting for release and indices handed out. For 100 particles that is 100 + 2 x 4 =
    // 108 words. The sum is 64-bit so that a large count cannot wrap, and the zeroed memory means
    // that no index starts as live or waiting.
    const uint64_t words = uint64_t{maxParticles} + 2 * uint64_t{BitWords(maxParticles)};
    auto* list = static_cast<uint32_t*>(varo::AllocateZeroedFromAllocator(words * sizeof(uint32_t), allocatorId));
    // The members are not set yet, so Destroy could not clean up; whatever was made is released
    // here.
    if (indexPool == nullptr || list == nullptr) {
        if (indexPool != nullptr) indexPool->Release();
        if (list != nullptr) varo::FreeToAllocator(list, allocatorId);
        system->Release();
        return false;
    }
    m_system = system;
    m_indexPool = indexPool;
    m_releaseList = list;
    m_allocatorId = allocatorId;
    m_maxParticles = maxParticles;
    m_liveCount = 0;
    m_pendingCount = 0;
    // Needs m_system to be set. Its outcome does not affect the result: without a scene, Create
    // still succeeds and the system stays outside until AddToScene is called again.
    AddToScene();
    return true;
}

bool ParticlePool::AddParticle(const float particle[6], uint32_t* outIndex, uint32_t* outCount) {
    if (m_system == nullptr || m_indexPool == nullptr || outIndex == nullptr || particle == nullptr) return false;
    const uint32_t got = m_indexPool->AllocateIndices(1, outIndex);
    if (outCount != nullptr) *outCount = got;
    if (got == 0) return false;
    ++m_liveCount;
    // This bit is what later permits the release; TakeLive refuses an index without it.
    if (*outIndex < m_maxParticles) LiveBits()[*outIndex >> 5] |= 1u << (*outIndex & 31u);
    plat::physics::ParticleCreationData data;
    data.count = 1;
    data.indices = outIndex;
    data.positions = particle;
    // A particle is six floats, position then velocity, hence 24 bytes from one to the next and a
    // velocity pointer three floats in.
    data.positionStride = 24;
    data.velocities = particle + 3;
    data.velocityStride = 24;
    return m_system->CreateParticles(data);
}

bool ParticlePool::TakeLive(uint32_t index) {
    if (m_releaseList == nullptr || index >= m_maxParticles) return false;
    // Tests and clears the bit in one go, so that an index is given back only once per hand-out,
    // whether directly or through the queue. Index 37 is bit 5 of word 1.
    uint32_t& word = LiveBits()[index >> 5];
    const uint32_t bit = 1u << (index & 31u);
    if ((word & bit) == 0) return false;
    word &= ~bit;
    return true;
}

void ParticlePool::QueueRelease(uint32_t index) {
    if (m_releaseList == nullptr || m_system == nullptr || index >= m_maxParticles) return;
    // The waiting bits start right behind the list's m_maxParticles entries.
    uint32_t* waiting = m_releaseList + m_maxParticles;
    const uint32_t bit = 1u << (index & 31u);
    // An index already queued is ignored, so the list cannot outgrow its space. Whether the index
    // is live is not checked until FlushReleases, and the particle stays in the system until then.
    if ((waiting[index >> 5] & bit) != 0 || m_pendingCount >= m_maxParticles) return;
    waiting[index >> 5] |= bit;
    m_releaseList[m_pendingCount++] = index;
}

void ParticlePool::FlushReleases() {
    if (m_pendingCount == 0 || m_system == nullptr) return;
    // Only indices still handed out are given back: one released directly since it was queued,
    // or never handed out, would otherwise be freed a second time.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_pendingCount; ++i) {
        // Compacts the list in place; `kept` never passes `i`, so no unread entry is overwritten.
        // With 4, 7, 9 queued and 7 already released directly, the list becomes 4, 9.
        if (TakeLive(m_releaseList[i])) m_releaseList[kept++] = m_releaseList[i];
    }
    if (kept != 0) {
        // The particles leave the system before their indices go back to the index pool, so an
        // index cannot be handed out again while its old particle exists.
        m_system->ReleaseParticles(kept, m_releaseList);
        if (m_indexPool != nullptr) m_indexPool->FreeIndices(kept, m_releaseList);
    }
    m_liveCount = m_liveCount > kept ? m_liveCount - kept : 0;
    // Clears only the waiting bits, including those of dropped entries; a bit left set would make
    // QueueRelease refuse that index from then on.
    std::memset(m_releaseList + m_maxParticles, 0, BitWords(m_maxParticles) * sizeof(uint32_t));
    m_pendingCount = 0;
}

bool ParticlePool::ReleaseParticles(const uint32_t* indices, uint32_t count) {
    // Only a null list gives false. Skipped indices do not change the result, so true does not
    // mean that every index was released.
    if (indices == nullptr) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t index = indices[i];
        if (!TakeLive(index)) continue;  // not handed out, or already given back
        if (m_system != nullptr) m_system->ReleaseParticles(1, &index);
        if (m_indexPool != nullptr) m_indexPool->FreeIndices(1, &index);
        if (m_liveCount != 0) --m_liveCount;
    }
    return true;
}

bool ParticlePool::LockReadData() {
    if (m_system == nullptr) return false;
    // Ends an earlier lock first, so the pool holds one at a time; pointers taken from the
    // previous read data must not be used after this.
    UnlockReadData();
    m_read = m_system->LockReadData();
    return m_read != nullptr;
}

void ParticlePool::UnlockReadData() {
    if (m_read == nullptr) return;
    if (m_system != nullptr) m_system->UnlockReadData();
    m_read = nullptr;
}

varo::TVector3 ParticlePool::ReadPosition(uint32_t index) const {
    // Without a lock or outside the valid range the result is a default vector, which a caller
    // cannot tell from a real position. Whether the index is live is not checked.
    if (m_read == nullptr || m_read->positions == nullptr || index >= m_read->validRange) return varo::TVector3();
    const auto* base = reinterpret_cast<const uint8_t*>(m_read->positions);
    float p[3];
    // The stride is in bytes and comes from the read data, so positions need not be tightly
    // packed.
    std::memcpy(p, base + static_cast<uint64_t>(m_read->positionStride) * index, sizeof p);
    return varo::TVector3(p[0], p[1], p[2]);
}

void ParticlePool::AddToScene() {
    // Repeated calls do nothing once the system is in the scene. A failed try leaves m_inScene at
    // 0, so a later call can try again.
    if (m_system == nullptr || m_inScene != 0) return;
    plat::physics::Scene* scene = varo::GetPhysXScene();
    if (scene == nullptr) return;
    varo::LockPhysXSceneWrite();
    const bool added = scene->AddParticleSystem(*m_system);
    varo::UnlockPhysXSceneWrite();
    if (added) m_inScene = 1;
}

void ParticlePool::RemoveFromScene() {
    if (m_inScene == 0) return;
    if (m_system != nullptr && m_system->GetScene() != nullptr) {
        // Takes the scene from the system itself, so it leaves the one it is actually in.
        plat::physics::Scene* scene = m_system->GetScene();
        varo::LockPhysXSceneWrite();
        scene->RemoveParticleSystem(*m_system);
        varo::UnlockPhysXSceneWrite();
    }
    m_inScene = 0;
}

void ParticlePool::Destroy() {
    // The order matters: the system leaves the scene and its read lock ends while m_system is
    // still valid, and only then is it released. Every step tolerates missing parts, so calling
    // this twice or on an empty pool does nothing more.
    RemoveFromScene();
    UnlockReadData();
    if (m_system != nullptr) {
        m_system->ReleaseAllParticles();
        m_system->Release();
        m_system = nullptr;
    }
    if (m_indexPool != nullptr) {
        m_indexPool->Release();
        m_indexPool = nullptr;
    }
    // A list whose allocator id has bit 0x80 set is not freed here; only the pointer is dropped.
    if (m_releaseList != nullptr && (m_allocatorId & 0x80u) == 0) varo::FreeToAllocator(m_releaseList, m_allocatorId);
    m_releaseList = nullptr;
    m_liveCount = 0;
    m_pendingCount = 0;
    // With a maximum of 0, the index checks in TakeLive and QueueRelease reject everything.
    m_maxParticles = 0;
}

void ParticlePool::SetFilterWords(const uint32_t words[4]) {
    // Without a system the words are dropped, not remembered, and the next Create applies its own
    // configuration. The same holds for the setters below, so they belong after Create.
    if (m_system != nullptr && words != nullptr) m_system->SetSimulationFilterData({words[0], words[1], words[2], words[3]});
}

void ParticlePool::SetExternalAcceleration(const varo::TVector3& acceleration) {
    if (m_system != nullptr) m_system->SetExternalAcceleration({acceleration.x, acceleration.y, acceleration.z});
}

void ParticlePool::SetValue(uint32_t valueNumber, float value) {
    // The range is checked before ParamOfValue subtracts 1, which keeps 0 from wrapping.
    if (m_system != nullptr && valueNumber >= 1 && valueNumber <= kValueCount) {
        m_system->SetParameter(ParamOfValue(valueNumber), value);
    }
}

void ParticlePool::SetParticleFlag(bool on) {
    // Changes the same flag that Create sets from the configuration's particleFlag.
    if (m_system != nullptr) m_system->SetParticleFlag(plat::physics::kParticleFlagFixedLife, on);
}

}  // namespace vesk

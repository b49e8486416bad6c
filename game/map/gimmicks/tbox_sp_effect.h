// The labyrinth's special treasure box: when an event opens it, the floor's whole momodama count
// flows into the box as a swarm of particles that forms behind the party leader, hovers, then
// flies one by one along Hermite curves into the box while an aura grows around it in up to three
// stages and the count on the heads-up display runs down to 0. CRandomDungeonTBoxSPEffect (held
// in the floor record) owns that sequence: at most one effect at a time (a keyed list of 1 from
// memory area 15), 60 particle records of which the starting command uses at most 40. An effect
// that has absorbed every particle always ends, with or without its aura. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/memory/list_memory.h"
#include "engine/foundation/math_types.h"

namespace varo {
class IRand;
}

namespace vesk {

struct CmdEffBulletInfo;

struct TBoxEffectParticle {
    enum State : int32_t { kFree = 0, kWaiting = 1, kHovering = 2, kFlying = 3, kAbsorbed = 4 };

    uint32_t effectHandle = 0;  // the "ee03080" instance; 0 while not spawned
    int32_t state = kFree;
    varo::TVector3 hoverCentre;
    varo::TVector3 position;
    varo::TVector3 swayDirection;  // unit length
    float timer = 0.0f;  // the spawn delay, then the hover time
    float hoverTime = 0.0f;
    float travelled = 0.0f;
    float distance = 0.0f;  // of the flight
    float progress = 0.0f;  // 0-1 along the flight
    float speed = 0.0f;
    float maxSpeed = 0.0f;
    float acceleration = 0.0f;
    varo::TVector3 startTangent;
    varo::TVector3 endTangent;  // unit length
    varo::TVector3 flightStart;
    float sway1Amplitude = 0.0f;
    float sway1Period = 0.0f;
    float sway1Phase = 0.0f;
    float sway2Amplitude = 0.0f;
    float sway2Period = 0.0f;
    float sway2Phase = 0.0f;
};

// The flight values of the command-effect bullet "funya_absorb" (or their defaults).
struct TBoxFlightValues {
    float unused = 0.1f;
    float referenceDistance = 5.0f;
    float minLaunchSpeed = 6.0f;
    float maxLaunchSpeed = 30.0f;
    float minAcceleration = 10.0f;
    float maxAcceleration = 35.0f;
    float maxSpeed = 50.0f;
};

class CRandomDungeonTBoxSPEffect {
public:
    static constexpr uint8_t kAllocatorId = 15;
    static constexpr uint32_t kCapacity = 1;
    static constexpr uint32_t kParticleCapacity = 60;

    enum EffectState : uint8_t { kCreated = 0, kRunning = 2, kEnded = 3 };

    // One running effect; a created element is zero-filled but for these defaults.
    struct RD_TBOX_EFF_INFO {
        uint32_t id = 0;  // the list key; never set
        varo::TVector3 destination;  // the box model's node "c_atc10"
        varo::TVector3 startCentre;  // where the swarm forms
        float minRadius = 0.0f;
        float maxRadius = 0.0f;
        float heightSpread = 0.0f;
        uint32_t boxHandle = 0;  // the box's field object handle
        float elapsed = 0.0f;
        float duration = 0.0f;
        int32_t startCount = 0;  // the momodama count at the start
        uint32_t auraHandle = 0;  // the "ee03071" instance, 0 = none
        uint16_t stage = 0;  // 0-4
        uint16_t previousStage = 0;
        varo::TVector3 boxPosition;
        float endTimer = 0.0f;
        TBoxEffectParticle particles[kParticleCapacity];
        uint16_t particleCount = 0;
        uint8_t stageKind = 0;  // 1-3
        uint8_t allAbsorbed = 0;
        uint8_t state = kCreated;
        static constexpr auto kListKey = &RD_TBOX_EFF_INFO::id;
    };
    using EffectList = varo::CListData<RD_TBOX_EFF_INFO, unsigned int, varo::CListDataMemory<1>,
                                       varo::CListDataRefIF<RD_TBOX_EFF_INFO, unsigned int, 1>>;

    CRandomDungeonTBoxSPEffect() = default;
    ~CRandomDungeonTBoxSPEffect() { Term(); }
    CRandomDungeonTBoxSPEffect(const CRandomDungeonTBoxSPEffect&) = delete;
    CRandomDungeonTBoxSPEffect& operator=(const CRandomDungeonTBoxSPEffect&) = delete;

    // Allocator 15, the list (capacity 1, keyed) on its area, the flight record looked up once.
    // A second Init keeps the list it has.
    void Init();
    // The list cleared and released, the record forgotten; inactive. Safe twice.
    void Term();
    // Every effect removed (the list stays made).
    void Clear();
    bool IsActive() const { return m_active != 0; }
    uint8_t GetAllocatorId() const { return m_allocatorId; }

    // A new effect from the request's box handle, particle count (at most 60) and stage kind;
    // its id (element index + 1), or 0 when the list is full or not made.
    uint32_t Start(const RD_TBOX_EFF_INFO& request);
    // Ids 0 and above the capacity are ignored.
    void Activate(uint32_t id);
    bool IsRunning(uint32_t id) const;
    // Removes the effect and gives back the effect resources.
    void End(uint32_t id);
    // The frame step of every effect (see the file comment).
    void Update(float dt);

    // The effect of an id, or null.
    RD_TBOX_EFF_INFO* GetEffect(uint32_t id) const;
    const TBoxFlightValues& GetFlightValues() const { return m_flight; }
    bool HasFlightRecord() const { return m_pFlightRecord != nullptr; }

    // The particle schedule of Start (steps 5 to 8), on `random` (uniform draws of generator 2).
    static void ScheduleParticles(RD_TBOX_EFF_INFO& effect, varo::IRand& random);
    // Aims a hovering particle at the destination (its flight values from `flight`).
    static void AimParticle(const varo::TVector3& destination, TBoxEffectParticle& particle, uint32_t index,
                            const TBoxFlightValues& flight, varo::IRand& random);
    // One flight step; true once the particle has arrived.
    static bool FlyTBoxParticle(const varo::TVector3& destination, TBoxEffectParticle& particle, float dt);
    static void SwayTBoxParticle(TBoxEffectParticle& particle, float dt);

private:
    void UpdateEffect(RD_TBOX_EFF_INFO& effect, float dt);
    void StepAura(RD_TBOX_EFF_INFO& effect, float dt);

    uint8_t m_allocatorId = 0;
    EffectList m_list;
    const CmdEffBulletInfo* m_pFlightRecord = nullptr;
    TBoxFlightValues m_flight;
    uint8_t m_active = 0;
};

// What a script's opening of the box asks: the stage kind and particle count for a momodama
// count (kind 1 up to 200, 2 up to 400, 3 above; count m below 10, else 10 for kind 1, m / 15
// within 20-40 for kind 2 and within 33-40 for kind 3).
void ChooseTBoxEffectShape(int32_t momodama, uint8_t& stageKind, uint16_t& particleCount);
// The starting command: the effect for the treasure box whose record id is `boxId`, started and
// activated; its id, or 0 (no such box, no floor record, no momodama, or no free effect).
uint32_t RunAllOrbTBoxEvent(uint32_t boxId);
// False without a floor record or for id 0.
bool IsAllOrbTBoxEventPlaying(uint32_t id);
void StopAllOrbTBoxEvent(uint32_t id);

}  // namespace vesk

// CDynamicAnimeComponent: secondary motion of a skinned model (hair, tails, cloth strips). It
// loads a cloth setting file, owns one cloth plan per mesh row (only the first ever gets a file),
// and every frame in phase 0x4, after the animation has posed the skeleton, steps the plans with
// the object's world matrix, its wind and the frame time, fades the effect with the distance to
// the viewer and writes the simulated bones back into the local pose with a blend weight.
// Events (argument conventions):
//   "ResetCloth"        no argument: the next step settles with 30 sub-steps
//   "SetWind"           argument -> float[3]
//   "CharaStateFreeze"  no argument: the next simulated frame takes the base frame time, no wind
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/physics/cloth/cloth_plan.h"

namespace varo {

class CResDynamicAnime;

inline constexpr int32_t kDynamicAnimeIdle = 0;
inline constexpr int32_t kDynamicAnimeWaiting = 1;
inline constexpr int32_t kDynamicAnimeGivenUp = 2;
inline constexpr int32_t kDynamicAnimeRunning = 3;

// One plan with what its owner keeps beside it.
struct DYNAMIC_ANIME_INSTANCE {
    ClothPlan plan;
    CResDynamicAnime* resource;  // one reference held
    int32_t state;  // kDynamicAnime*
};

class CDynamicAnimeComponent
    : public TAddPropertyCreator<CDynamicAnimeComponent, TComponent<CDynamicAnimeComponent>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static CComponentType* StaticComponentType();

    CDynamicAnimeComponent() { m_receivesMessages = 1; }
    ~CDynamicAnimeComponent() override;
    // Joins the type, then loads m_file_path when it is set.
    void Register() override;
    // Releases every instance and frees the array, then leaves the type and the owner.
    void Detach() override;
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void UpdatePhase04() override { Update(); }
    void Update();

    // Instance 0 loads `path` (whatever it held is released first). Needs a model with a mesh row.
    void LoadFile(const char* path);

    const DYNAMIC_ANIME_INSTANCE* GetInstance(uint32_t i) const {
        return i < m_instanceCount ? &m_pInstances[i] : nullptr;
    }
    uint32_t GetInstanceCount() const { return m_instanceCount; }
    int8_t GetFadeDirection() const { return m_fadeDirection; }
    bool IsFrozen() const { return m_frozen != 0; }

    // Properties.
    const char* m_file_path = nullptr;  // not owned
    float m_rate = 1.0f;
    float m_fadeRate = 1.0f;
    float m_enableDistance = 10.0f;
    float m_fadeTime = 1.0f;
    TVector4 m_wind_velocity;

private:
    uint8_t MemoryArea() const;
    bool AllocInstances();
    void ReleaseInstance(uint32_t i);
    void FreeInstances();
    void UpdateFade(float dt);

    DYNAMIC_ANIME_INSTANCE* m_pInstances = nullptr;
    uint32_t m_instanceCount = 0;
    uint8_t m_instancesAllocated = 0;
    uint8_t m_instanceArea = 0;  // the area the array came from
    int8_t m_fadeDirection = 0;
    uint8_t m_reenablePending = 0;
    int32_t m_settleIterations = 1;
    uint8_t m_frozen = 0;
    friend struct DynamicAnimeComponentPeek;  // read accessors only tests use
};

}  // namespace varo

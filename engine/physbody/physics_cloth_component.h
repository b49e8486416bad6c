// CPhysicsClothComponent: simulated cloth on a model object. It holds one cloth resource (a file
// of clothing assets) for mesh slot 0, makes one cloth per clothing asset once the resource and
// the model are ready (at most eight per slot: a part has eight handle places), and every frame
// hands its wind, frozen flag and max-distance scale to those cloths; the scale eases toward a
// target at a rate. Events (argument conventions):
//   "ResetCloth"           argument -> uint8_t mode (none: 0, a full reset)
//   "SetWind"              argument -> float[3]
//   "SetMaxDistanceScale"  argument -> float[count]: the value, then the time to reach it
//   "gmdCObjectOnRender"   argument -> MODEL_RENDER_EVENT: picks the shader variant of a drawn
//                          primitive a cloth replaces
// The render event comes on a draw worker and reads the parts and their cloths; the main thread
// changes them only while no draw is in flight (the frame's updates, or after FinishKickedDraws).
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/physbody/physics_cloth.h"

namespace varo {

class CResApex;

inline constexpr uint32_t CLOTH_PART_NONE = 0;
inline constexpr uint32_t CLOTH_PART_LOADING = 1;
inline constexpr uint32_t CLOTH_PART_FAILED = 2;
inline constexpr uint32_t CLOTH_PART_ACTIVE = 3;
inline constexpr uint32_t kClothPartHandles = 8;

struct CLOTH_PART_INFO {
    CResApex* resource = nullptr;  // one reference held
    uint32_t state = CLOTH_PART_NONE;
    uint32_t clothCount = 0;
    ClothHandle handles[kClothPartHandles];
};

class CPhysicsClothComponent
    : public TAddPropertyCreator<CPhysicsClothComponent, TComponent<CPhysicsClothComponent>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static CComponentType* StaticComponentType();

    CPhysicsClothComponent() { m_receivesMessages = 1; }
    ~CPhysicsClothComponent() override;
    // Releases every part and frees the part array, then leaves the type and the owner.
    void Detach() override;
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void UpdatePhase02() override { Update(GetDeltaTime()); }
    void Update(float dt);

    // Part 0 loads `path` (whatever it held is released first).
    void SetClothResource(const char* path);
    // Every active cloth gets a reset request with `mode` (0: full reset; else a teleport when
    // the cloth is close to where it was).
    void SetActorsState(uint8_t mode);

    const CLOTH_PART_INFO* GetPart(uint32_t i) const { return i < m_partCount ? &m_pParts[i] : nullptr; }
    uint32_t GetPartCount() const { return m_partCount; }

    // Properties.
    TVector4 m_wind_velocity;
    uint8_t m_frozen = 0;
    float m_max_distance_scale = 1.0f;
    float m_maxDistanceTarget = 1.0f;
    float m_maxDistanceRate = 0.5f;

private:
    uint8_t MemoryArea() const;
    // Where new cloths are made: the own area, else the owner area's cloth heap (or that area).
    uint8_t ClothHeap() const;
    bool AllocParts();
    void ReleasePart(uint32_t i);
    void FreeParts();
    bool OnRender(void* argument);

    CLOTH_PART_INFO* m_pParts = nullptr;
    uint32_t m_partCount = 0;
    uint8_t m_partsAllocated = 0;
};

}  // namespace varo

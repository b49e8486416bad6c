// CCharaWaterEffectComponent: splashes and ripples around a character in water. Data gives it a
// list of probes, each a segment between two nodes of the model (a ray, or a sphere sweep of its
// radius) with four effects: one played on entering water, one on leaving it, one kept running
// while the probe moves through water and one while it stands in water. Each frame (phase 0x2,
// main thread) every probe's segment is cast against the water collision (group 0x40) and the
// effect of its change of state plays. Two further effects mark a jump into water and out of it.
// Probes run only while the character stands on water ground (material 0x400 exactly) or the
// forced-update flag is set, and only while the character is shown with a model alpha of at least
// 0.8; enter and leave splashes need the previous update to have run its probes too.
//
// The probe array exists only once "ParamsNum" has been written (the records come from the
// owner's memory area, once); a count written by data later never exceeds the records taken.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/object_interface.h"
#include "engine/object/property/property.h"

namespace vesk {

class CCharaWaterEffectComponent
    : public varo::TAddPropertyCreator<
          CCharaWaterEffectComponent,
          varo::TObjectInterface<varo::CModelObject, varo::TComponent<CCharaWaterEffectComponent>>> {
public:
    // A probe state of the last update.
    enum ProbeState : uint32_t { kEnter = 0, kLeave = 1, kMoving = 2, kStanding = 3, kNothing = 4 };

    struct WATER_EFF_INFO {
        // Data.
        uint32_t startNull = 0;  // node at the start of the segment
        uint32_t endNull = 0;  // node at its end
        float radius = 0.0f;  // > 0: swept as a sphere of this radius, else a ray
        float moveSpeed = 0.0f;  // speed above which a probe in water counts as moving
        uint32_t downEffId = 0;  // played once on entering water
        uint32_t upEffId = 0;  // played once on leaving it
        uint32_t dynamicEffId = 0;  // kept running while moving in water
        uint32_t staticEffId = 0;  // kept running while standing in water
        // Run-time state.
        varo::TVector3 hitPoint{0.0f, 0.0f, 0.0f};
        varo::TVector3 hitNormal{0.0f, 1.0f, 0.0f};
        uint8_t inWater = 0;
        uint32_t state = kNothing;
        uint32_t dynamicHandle = 0;
        uint32_t staticHandle = 0;
        uint8_t loaded[4] = {};  // down, up, dynamic, static: their resource was requested

        static constexpr bool kPropertyRecord = true;
        static const varo::PropertyDescTable* PropertyTable();
    };

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();
    static const char* TypeName() { return "CCharaWaterEffectComponent"; }

    CCharaWaterEffectComponent() = default;
    ~CCharaWaterEffectComponent() override;
    CCharaWaterEffectComponent(const CCharaWaterEffectComponent&) = delete;
    CCharaWaterEffectComponent& operator=(const CCharaWaterEffectComponent&) = delete;

    // Takes `count` zeroed records from the owner's memory area and sets the count (16-byte
    // aligned). False when the array exists, the count is 0 or no memory could be had.
    bool SetupParams(uint32_t count);
    // A count written from data, clamped to the records the array holds.
    void SetParamsInfoNum(uint32_t count) { m_paramsInfoNum = count < m_paramsCapacity ? count : m_paramsCapacity; }

    // Releases the effect resources this component requested, then leaves its type.
    void Detach() override;
    void Register() override;
    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return false; }
    void UpdatePhase02() override;

    // Probes that hit water in the last update; 0 when that update did not run its probes.
    uint32_t GetWaterHitCount() const { return m_active ? m_waterHitCount : 0; }
    WATER_EFF_INFO* GetParams() const { return m_param; }

    // Fields in their stored order (property names are the table's).
    varo::TVector3 m_effectScale{1.0f, 1.0f, 1.0f};
    bool m_scaleInitialised = false;
    WATER_EFF_INFO* m_param = nullptr;  // "Param"
    uint32_t m_paramsInfoNum = 0;
    uint32_t m_jumpDownEffId = 0;
    uint32_t m_jumpUpEffId = 0;
    float m_jumpMoveSpeed = 8.0f;
    bool m_isForcedUpdate = false;
    uint32_t m_waterHitCount = 0;
    varo::TVector3 m_jumpPoint{0.0f, 0.0f, 0.0f};
    bool m_active = false;
    bool m_jumpDownLoaded = false;
    bool m_jumpUpLoaded = false;

private:
    friend struct CharaWaterEffectComponentPeek;  // read accessors only tests use

    void InitEffectScale();
    void FreeParams();
    // One effect played once at the position, turned from up onto the normal and by a random turn
    // about up; a failed play requests the resource once and plays again.
    void PlayOneShot(uint32_t effectId, uint8_t& loaded, const varo::TVector3& position, const varo::TVector3& normal);
    // The running effect of the handle refreshed at the position, or a new one whose handle is kept.
    void KeepRunning(uint32_t effectId, uint32_t& handle, uint8_t& loaded, const varo::TVector3& position,
                     const varo::TVector3& normal);

    uint32_t m_paramsCapacity = 0;
    uint8_t m_paramsArea = 0;
    varo::TVector3 m_prevPosition{0.0f, 0.0f, 0.0f};
    bool m_hasPrevPosition = false;
};

// The object's water effect component, or null.
CCharaWaterEffectComponent* FindCharaWaterEffectComponent(varo::CObject* object);

// The character's effect scale from the command-effect data: the scale its foot-smoke rule gives
// a character of its size. The battle's effect data is above the characters and answers through
// this seam; false when the data holds no such rule (the water effects then keep scale 1).
class ICharaEffectScale {
public:
    virtual bool GetCharaEffectScale(varo::CObject* chara, float* scale) const = 0;

protected:
    ~ICharaEffectScale() = default;
};

// Gives the class registry's line its creator (the start-up pass does this; tests may call it).
bool CompleteCharaWaterEffectClass();

}  // namespace vesk

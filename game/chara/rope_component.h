// CRopeComponent: the settings of a model's trailing bone chains (ropes, tails, straps) as data
// gives them: global weight, gravity and ground limits, and two arrays of per-bone records, key
// bones (KEY_INFO) and bones that may rest on the ground (GROUND_INFO). Each array exists only
// once its set-up entry ("SetupInfoNum", "SetupGroundInfoNum") has been written, which takes the
// records from the owner's memory area once; the counts data may write later never exceed what
// was taken, so no reader of the arrays runs past them. The simulation runs in phase 0x4 over
// these settings. Main thread only.
#pragma once

#include <cstdint>

#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/object_interface.h"
#include "engine/object/property.h"

namespace vesk {

class CRopeComponent
    : public varo::TAddPropertyCreator<
          CRopeComponent, varo::TObjectInterface<varo::CModelObject, varo::TComponent<CRopeComponent>>> {
public:
    // One weighted key bone: the chain below it trails with these weights and limits.
    struct KEY_INFO {
        uint32_t boneNameCrc = 0;
        float weight = 0.0f;
        float weightRotZ = 0.0f;
        float weightFade = 0.0f;
        float limitRot = -1.0f;  // rotation limit; negative: none
        float limitRotZ = -1.0f;
        uint16_t boneIndex = 0xFFFF;  // resolved by the simulation; 0xFFFF: not yet

        static constexpr bool kPropertyRecord = true;
        static const varo::PropertyDescTable* PropertyTable();
    };
    // One bone kept above the ground.
    struct GROUND_INFO {
        uint32_t boneNameCrc = 0;
        float height = 0.0f;
        float gravity = 0.0f;
        float verticalSpeed = 0.0f;  // the simulation's
        uint32_t runValue = 0;  // the simulation's
        int32_t boneIndex = -1;  // resolved by the simulation; -1: not yet
        uint8_t runFlag = 0;

        static constexpr bool kPropertyRecord = true;
        static const varo::PropertyDescTable* PropertyTable();
    };

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();
    static const char* TypeName() { return "CRopeComponent"; }

    CRopeComponent() = default;
    ~CRopeComponent() override;
    CRopeComponent(const CRopeComponent&) = delete;
    CRopeComponent& operator=(const CRopeComponent&) = delete;

    // Takes `count` records of each array (once: an array already set up stays as it is) from
    // the owner's memory area, every record at its set-up values, and sets the count. False when
    // the array exists, the count is 0 or above 0xFFFF, or no memory could be had.
    bool SetupKeyInfo(uint32_t count);
    bool SetupGroundInfo(uint32_t count);

    // A weight that is not >= 0 (negative or NaN) stores 0; there is no upper limit.
    void SetGlobalWeight(float weight) { m_globalWeight = weight >= 0.0f ? weight : 0.0f; }
    float GetGlobalWeight() const { return m_globalWeight; }
    void SetEnableGravity(bool on) { m_isEnableGravity = on; }

    KEY_INFO* GetKeyInfo() const { return m_keyInfo; }
    GROUND_INFO* GetGroundInfo() const { return m_groundInfo; }
    uint16_t GetKeyInfoNum() const { return m_keyInfoNum; }
    uint16_t GetGroundInfoNum() const { return m_groundInfoNum; }
    // How many records each array holds (0 before its set-up).
    uint16_t GetKeyInfoCapacity() const { return m_keyInfoCapacity; }
    uint16_t GetGroundInfoCapacity() const { return m_groundInfoCapacity; }
    // A count written from data, clamped to the array's records.
    void SetKeyInfoNum(uint32_t count) { m_keyInfoNum = ClampCount(count, m_keyInfoCapacity); }
    void SetGroundInfoNum(uint32_t count) { m_groundInfoNum = ClampCount(count, m_groundInfoCapacity); }

    // The stored settings (their names are those of the table).
    KEY_INFO* m_keyInfo = nullptr;
    GROUND_INFO* m_groundInfo = nullptr;
    // The simulation's per-joint working data.
    void* m_jointData[5] = {};
    float m_globalWeight = 0.0f;
    float m_limitGravityVeloY = 0.0f;  // the lowest vertical speed gravity may reach
    float m_veloYRate = 0.5f;
    float m_groundIntpRate = 0.5f;
    float m_groundRotLimit = 0.1f;
    uint16_t m_keyInfoNum = 0;
    uint16_t m_groundInfoNum = 0;
    uint8_t m_jointCount = 0;
    uint8_t m_runFlags[2] = {};
    bool m_isEnableGravity = false;
    bool m_isSetGround = false;

private:
    static uint16_t ClampCount(uint32_t count, uint16_t capacity) {
        return static_cast<uint16_t>(count < capacity ? count : capacity);
    }
    // The area the arrays come from: the owner's, else the component's own.
    uint8_t ArrayArea() const;
    void FreeArrays();

    uint16_t m_keyInfoCapacity = 0;
    uint16_t m_groundInfoCapacity = 0;
    uint8_t m_keyInfoArea = 0;
    uint8_t m_groundInfoArea = 0;
};
static_assert(sizeof(CRopeComponent::KEY_INFO) == 28);
static_assert(sizeof(CRopeComponent::GROUND_INFO) == 28);

// The object's rope component, or null.
CRopeComponent* FindRopeComponent(varo::CObject* object);
// Creates a rope component on `owner` by class name (the registry's creator, else its pool).
CRopeComponent* CreateRopeComponent(varo::CObject* owner, uint8_t flag);
// Gives the class its creator (start-up; tests may call it).
bool CompleteRopeComponentClass();

}  // namespace vesk

// The named property sets of six map object classes: doors, fading point lights, gimmicks,
// gimmick references, characters' acceleration vectors and floating gimmick objects. Map data
// and tools set them by name; the map objects' controllers read them. Fading lights and gimmick
// references keep a class-wide list of their live instances (linked when registered, unlinked
// when detached). Every descriptor of the door, gimmick, reference and the two components links
// to the property "0", which none has, so the link resolves to none.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/property/link_property_node.h"
#include "engine/object/object.h"

namespace varo {
class PointLightPool;
}

namespace vesk {

struct GimmickScriptPool;

class CMapDoor : public varo::TAddPropertyCreator<CMapDoor, varo::CProperty> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    CMapDoor();
    // Takes the values of its door type, else of the type "default" (nothing when neither exists).
    void Register() override;

    uint32_t m_doorTypeName = 0;
    bool m_isHavePull = false;
    float m_distanceOpen = 0.0f;
    float m_distanceClose = 0.0f;
    float m_closeTime = 0.0f;
    uint32_t m_colOpenMeshName;
    uint32_t m_colRevOpenMeshName;
    uint32_t m_colCloseMeshName;
    float m_colChangeTiming = 0.0f;
    uint32_t m_animeOpenNameCrc;
    uint32_t m_animeOpenLoopNameCrc;
    uint32_t m_animeCloseNameCrc;
    uint32_t m_animeCloseLoopNameCrc;
    uint32_t m_animeRevOpenNameCrc;
    uint32_t m_animeRevOpenLoopNameCrc;
    uint32_t m_animeRevCloseNameCrc;
    uint32_t m_charAnimeOpenNameCrc;
    uint32_t m_charAnimeRevOpenNameCrc = 0;
    uint32_t m_charAnimeCheckNameCrc = 0;
    uint32_t m_charAnimeRevCheckNameCrc = 0;
    uint32_t m_openSoundNameCrc = 0;
    uint32_t m_closeSoundNameCrc = 0;
    uint32_t m_lockSoundNameCrc = 0;
    uint32_t m_unlockSoundNameCrc = 0;
    uint32_t m_lockMessageId = 0;
    float m_distanceOpenMotion = 0.0f;
    float m_lookAtHeight = 0.0f;
    uint32_t m_exColName[3] = {0, 0, 0};
    bool m_isAuto = false;
    bool m_initOpened = false;
};

class CFadeMapPointLight
    : public varo::TLinkCPropertyNode<CFadeMapPointLight, varo::TAddPropertyCreator<CFadeMapPointLight, varo::CProperty>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    void Register() override { LinkNodeAtTail(); }
    void Detach() override {
        UnlinkNode();
        CProperty::Detach();
    }

    // The lights the block root hands over: the two values each light is scaled from (its
    // radius and intensity) and its pool handle, with the fade value they are scaled by now.
    struct FadeLight {
        float radius = 0.0f;
        float intensity = 0.0f;
        uint32_t handle = 0xFFFFFFFFu;
    };
    static constexpr uint32_t kLightCapacity = 32;
    // At most 32 lights are kept; the rest are not faded.
    void SetLights(const FadeLight* lights, uint32_t count, float currentValue);
    uint32_t GetLightCount() const { return m_lightCount; }
    const FadeLight* GetLights() const { return m_lights; }
    float GetCurrentValue() const { return m_currentValue; }
    void SetCurrentValue(float value) { m_currentValue = value; }
    // Keeps the rate and gives every light whose pool slot still holds it (slot and serial) its
    // two values times the rate.
    void ApplyFadeRate(float rate, varo::PointLightPool& pool);

    float m_InitAlphaRateOff = 0.0f;
    float m_InitAlphaRateOn = 1.0f;

private:
    FadeLight m_lights[kLightCapacity];
    uint32_t m_lightCount = 0;
    float m_currentValue = 1.0f;
};

class CMapGimmick : public varo::TAddPropertyCreator<CMapGimmick, varo::CProperty> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    // Gives the object's custom parameter set back (when it made one), then leaves the object.
    void Detach() override;

    char m_gimmickType[8] = {};
    varo::TVector3 m_targetOffsetPos;
    float m_targetRot = -2.0f;  // least cosine toward the player; -1 or less: any side
    float m_targetRange = 2.0f;

    // The custom parameters found last, by name hash (hash 0: a free entry).
    struct ParamCacheEntry {
        uint32_t nameHash = 0;
        uint32_t param = 0;
    };
    static constexpr uint32_t kParamCacheSize = 8;
    ParamCacheEntry m_paramCache[kParamCacheSize];
    uint32_t m_paramSet = 0;  // the object's custom parameter set (0: none)
};

// A character's part in a gimmick's action: the reference runs the gimmick type's "InitRef",
// "ActionRef" and "EndRef" for the character in a slot of the gimmick script pool and probes the
// ground under its object every frame (see map_gimmick_ref.h for its operations).
class CMapGimmickRef
    : public varo::TLinkCPropertyNode<CMapGimmickRef, varo::TAddPropertyCreator<CMapGimmickRef, varo::CProperty>> {
public:
    // 0 start, 1 "InitRef" run, 2 "ActionRef" run, 3 "EndRef" or "FinalizeRef" run.
    enum STATE : uint32_t { kStateNone = 0, kStateInit = 1, kStateAction = 2, kStateEnd = 3 };
    // A value a script hands to the reference functions: type 1 an integer, 6 none.
    struct ARG_VALUE {
        uint64_t value = 0;
        uint32_t type = kArgNone;
        uint32_t count = 1;
    };
    static constexpr uint32_t kArgInteger = 1;
    static constexpr uint32_t kArgNone = 6;
    static constexpr uint32_t kArgCount = 10;

    VARO_PROPERTY_TABLE_DECLARE();
    void Register() override { LinkNodeAtTail(); }
    // Gives its script slot back (when it holds one of the pool), leaves the instance list and
    // forgets the type name.
    void Detach() override;

    uint32_t m_charaHdl = 0;
    uint32_t m_gimmickObjHdl = 0;  // 0 when attached by gimmick id
    char m_typeName[8] = {};
    STATE m_state = kStateNone;
    uint32_t m_luaInstHdl = 0;  // the script slot number (0 none)

    uint32_t m_boneOffsetHandle = 0;  // the last bone offset a gimmick command registered (0 none)
    uint8_t m_executing = 0;  // the reference runs its functions
    uint8_t m_onFloor = 0;  // the last probe hit something
    uint8_t m_probing = 1;  // the probe runs even while not executing
    uint8_t m_touch = 0;  // a floor hit may start the floor gimmick's action
    uint32_t m_floorObject = 0;  // name hash of the collision under the character
    float m_floorDistance = 0.0f;
    uint32_t m_floorValue = 0;
    uint32_t m_floorColId = 0;
    varo::TVector3 m_floorPoint;
    varo::TVector3 m_floorNormal;
    varo::TVector3 m_sliderAxis;  // a slider gimmick's unit axis, read by the slider balance
    // The two follow flags the party sets on a follower that walks after its leader (every
    // member but one that never wanders): the reference carries the character along as one of
    // the party.
    uint8_t m_follow[2] = {};
    GimmickScriptPool* m_pScriptPool = nullptr;
    ARG_VALUE m_args[kArgCount];
};

// Slides its object (a character on ice, on a conveyor, caught by wind): while it runs, the
// acceleration pushes the object as long as it is pushing (from the slide's start until it is
// braked), the horizontal speed stays within the limit, the ground below is probed every update
// (the object is kept on it with the ground snap) and braking slows the object to a stop, which
// switches the component off.
class CCharaAccelVec : public varo::TAddPropertyCreator<CCharaAccelVec, varo::TComponent<CCharaAccelVec>> {
public:
    static varo::CComponentType* StaticComponentType();
    VARO_PROPERTY_TABLE_DECLARE();
    void UpdatePhase02() override;

    bool m_isUpdate = false;  // the component runs
    varo::TVector3 m_accelVec;
    varo::TVector3 m_velocity;
    uint8_t m_accelerating = 0;  // the acceleration pushes
    float m_maxSpeed = 1.0f;
    uint8_t m_groundSnap = 0;
    uint8_t m_braking = 0;
    float m_brakeFactor = 1.0f;
};
// A non-zero acceleration starts pushing and switches the component on.
void SetCharaAccel(CCharaAccelVec& accel, const varo::TVector3& acceleration);
// The slide stops: no acceleration or velocity, not pushing or braking (factor 1.0), the speed
// limit back to 1.0, the component off.
void ResetCharaAccel(CCharaAccelVec& accel);

// Floats its object: once active it drops the object half a unit below its rest position, eases
// it back up, then bobs it on a sine of the amplitude.
class CMapGimmickFloatObj
    : public varo::TAddPropertyCreator<CMapGimmickFloatObj, varo::TComponent<CMapGimmickFloatObj>> {
public:
    static varo::CComponentType* StaticComponentType();
    VARO_PROPERTY_TABLE_DECLARE();
    void UpdatePhase02() override;

    uint8_t m_active = 0;
    varo::TVector3 m_initPos;
    float m_maxDelta = 0.0f;
    float m_nowDeltaSin = 0.0f;
    uint8_t m_stage = 0;  // 0 start, 1 rising, 2 bobbing
};

// Keeps one effect object of the object it sits on: while it holds, the gimmick manager renews the
// effect's fade-out every frame (so it never fades), and the held effects are deleted when the
// map's gimmicks are cleared. Instances are listed class-wide, oldest first.
class CMapGimmickEffectProperty
    : public varo::TLinkCPropertyNode<CMapGimmickEffectProperty,
                                      varo::TAddPropertyCreator<CMapGimmickEffectProperty, varo::CProperty>> {
public:
    void Register() override { LinkNodeAtTail(); }
    void Detach() override {
        UnlinkNode();
        CProperty::Detach();
    }
    // Forgets the held effect (handle 0, the hold left as it is). With `deleteEffect` its object
    // is asked to delete itself and the answer is null; otherwise the object found (null for none
    // or a stale handle).
    varo::CObject* ReleaseHeldEffect(bool deleteEffect);

    uint32_t m_effectHandle = 0;  // the held effect's search handle (0: none)
    bool m_hold = false;
};
// The object's effect property (made when it has none) holds `effectHandle`; null when none can be
// made. A handle held before is overwritten, not released.
CMapGimmickEffectProperty* HoldGimmickEffect(varo::CObject& object, uint32_t effectHandle);

// 32 numbered slots in which a gimmick's script keeps object handles, each with a value of its own.
// Indexes of 32 or more read (0, 0) and change nothing.
class CMapGimmickObjHolder : public varo::TAddPropertyCreator<CMapGimmickObjHolder, varo::CProperty> {
public:
    static constexpr uint32_t kSlotCount = 32;
    struct Slot {
        uint32_t handle = 0;  // 0: empty
        uint32_t value = 0;
    };
    void Clear();
    // Only into an empty slot.
    void Add(uint32_t index, uint32_t handle, uint32_t value);
    // Empties the slot; its value stays.
    void Remove(uint32_t index);
    Slot Get(uint32_t index) const;

private:
    Slot m_slots[kSlotCount];
};

// Gives the class registry's lines of the eight classes their creators (the start-up pass does
// this; tests may call it). The number of classes completed now.
uint32_t CompleteMapObjectPropertyClasses();

}  // namespace vesk

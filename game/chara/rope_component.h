// CRopeComponent: the settings of a model's trailing bone chains (ropes, tails, straps) as data
// gives them: global weight, gravity and ground limits, and two arrays of per-bone records, key
// bones (KEY_INFO) and bones that may rest on the ground (GROUND_INFO). Each array exists only
// once its set-up entry ("SetupInfoNum", "SetupGroundInfoNum") has been written, which takes the
// records from the owner's memory area once; the counts data may write later never exceed what
// was taken, so no reader of the arrays runs past them.
//
// The chains: every bone below a key bone belongs to that key's chain, with its depth below it.
// Each frame (phase 0x4), after the animation made the local pose, each chain bone's direction
// from its parent is blended between where the animation puts it and where the bone was last
// frame, limited in angle, pulled down by gravity and kept above the ground by a ray, and the
// result is blended into the pose by the global weight. The working arrays come from the owner's
// memory area on the first update with a posed skeleton. Main thread only.
#pragma once

#include <cstdint>

#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/object_interface.h"
#include "engine/object/property/property.h"

namespace vesk {

class CRopeComponent
    : public varo::TAddPropertyCreator<
          CRopeComponent, varo::TObjectInterface<varo::CModelObject, varo::TComponent<CRopeComponent>>> {
public:
    // One weighted key bone: the chain below it trails with these weights and limits. A bone at
    // depth n of the chain follows its animation by min(weight + n * weightFade, 1) a frame.
    struct KEY_INFO {
        uint32_t boneNameCrc = 0;
        float weight = 0.0f;
        float weightRotZ = 0.0f;  // not read by the simulation
        float weightFade = 0.0f;
        float limitRot = -1.0f;  // the chain bones' angle limit (radians); negative: none
        float limitRotZ = -1.0f;  // not read by the simulation
        uint16_t boneIndex = 0xFFFF;  // resolved by the simulation; 0xFFFF: not yet or missing

        static constexpr bool kPropertyRecord = true;
        static const varo::PropertyDescTable* PropertyTable();
    };
    // One bone kept above the ground by `height` (its radius, in the owner's scale) and pulled
    // down by `gravity` (per frame of 1/60 s).
    struct GROUND_INFO {
        uint32_t boneNameCrc = 0;
        float height = 0.0f;
        float gravity = 0.0f;
        float verticalSpeed = 0.0f;  // the simulation's: the bone's smoothed vertical move
        float groundHeight = 0.0f;  // the simulation's: the ground found under the bone
        uint16_t boneIndex = 0xFFFF;  // resolved by the simulation; 0xFFFF: not yet or missing
        uint16_t parentEntry = 0xFFFF;  // the entry of the bone's parent; 0xFFFF: none
        uint8_t grounded = 0;  // the simulation's: the last ray found ground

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

    // Adds the component to its type; the chains are built by the first update that finds the
    // model posed.
    void Register() override;
    void UpdatePhase04() override;
    // The entry of a bone (its index in the skeleton), null when none names it.
    KEY_INFO* FindKeyInfo(uint16_t bone) const;
    GROUND_INFO* FindGroundInfo(uint16_t bone) const;
    bool IsReady() const { return m_ready != 0; }
    // Chain entry i: its bone, its key bone and its depth below the key (entries lie in bone
    // order, so a parent's entry comes before its children's).
    uint16_t GetChainBone(uint16_t i) const { return i < m_chainCount ? m_chainBone[i] : 0xFFFF; }
    uint16_t GetChainKey(uint16_t i) const { return i < m_chainCount ? m_chainKey[i] : 0xFFFF; }
    uint16_t GetChainDepth(uint16_t i) const { return i < m_chainCount ? m_chainDepth[i] : 0xFFFF; }

    KEY_INFO* GetKeyInfo() const { return m_keyInfo; }
    // How many records each array holds (0 before its set-up).
    uint16_t GetGroundInfoCapacity() const { return m_groundInfoCapacity; }
    // A count written from data, clamped to the array's records.
    void SetKeyInfoNum(uint32_t count) { m_keyInfoNum = ClampCount(count, m_keyInfoCapacity); }
    void SetGroundInfoNum(uint32_t count) { m_groundInfoNum = ClampCount(count, m_groundInfoCapacity); }

    // The stored settings (their names are those of the table).
    KEY_INFO* m_keyInfo = nullptr;
    GROUND_INFO* m_groundInfo = nullptr;
    // The simulation's working arrays (one entry per bone of the skeleton): the bones' world
    // positions at the end of the last update, each bone's chain entry + 1 (0: none), and the
    // chain entries' key bones, bones and depths.
    varo::TVector4* m_bonePositions = nullptr;
    uint16_t* m_boneChainEntry = nullptr;
    uint16_t* m_chainKey = nullptr;
    uint16_t* m_chainBone = nullptr;
    uint16_t* m_chainDepth = nullptr;
    float m_globalWeight = 0.0f;
    float m_limitGravityVeloY = 0.0f;  // the lowest vertical speed gravity may reach
    float m_veloYRate = 0.5f;
    float m_groundIntpRate = 0.5f;
    float m_groundRotLimit = 0.1f;
    uint16_t m_keyInfoNum = 0;
    uint16_t m_groundInfoNum = 0;
    uint16_t m_chainCount = 0;
    uint8_t m_ready = 0;  // the working arrays are made and the chains built
    bool m_isEnableGravity = false;
    bool m_isSetGround = false;

private:
    static uint16_t ClampCount(uint32_t count, uint16_t capacity) {
        return static_cast<uint16_t>(count < capacity ? count : capacity);
    }
    // The area the arrays come from: the owner's, else the component's own.
    uint8_t ArrayArea() const;
    void FreeArrays();
    // The simulation's first run: the working arrays, the bones' positions, the entries' bones
    // and the chains. False (nothing kept) when memory is short.
    bool InitChains(varo::gmdCObjModel& model, const varo::TMatrix34& world);
    void StoreWorldPositions(varo::gmdCObjModel& model, const varo::TMatrix34& world);
    void BindInfos(const varo::CResSkeleton& skeleton);
    void BuildChains(const varo::CResSkeleton& skeleton);
    void FreeChains();

    uint16_t m_keyInfoCapacity = 0;
    uint16_t m_groundInfoCapacity = 0;
    uint8_t m_keyInfoArea = 0;
    uint8_t m_groundInfoArea = 0;
    uint8_t m_chainArea = 0;
    uint16_t m_chainBones = 0;  // the bone count the working arrays were made for
    friend struct RopeComponentPeek;  // read accessors only tests use
};
static_assert(sizeof(CRopeComponent::KEY_INFO) == 28);
static_assert(sizeof(CRopeComponent::GROUND_INFO) == 28);

// The angle between two vectors: acos of their normalised dot product; 0 when either is too
// short (a product of lengths below 1e-7) or the cosine reaches -1 or 1 (no axis to turn about).
float AngleBetween(const varo::TVector3& a, const varo::TVector3& b);
// a moved by t of the way to b along the shorter arc: a + wrap(b - a) * t.
float LerpAngleWrapped(float a, float b, float t);

// The object's rope component, or null.
CRopeComponent* FindRopeComponent(varo::CObject* object);
// Creates a rope component on `owner` by class name (the registry's creator, else its pool).
CRopeComponent* CreateRopeComponent(varo::CObject* owner, uint8_t flag);
// Gives the class its creator (start-up; tests may call it).
bool CompleteRopeComponentClass();

}  // namespace vesk

// Custom parameters and the skeleton. CCustomAddPose (a phase-0x4 component) adds parameter
// values to the local pose of named bones; CCustomParamRefBone (a property) writes a bone's
// translation, scale or axis into parameters when asked ("customParamUpdate", or the model
// component's "uniBlockPropUpdate" unless already evaluated this frame); CCustomAnimeRandom (a
// property) gives parameters a random stepped value whenever a motion starts on its object
// ("gmdCObjectOnMotion"). Missing sets, parameters, bones and objects skip the record silently.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/property/custom_param_records.h"

namespace varo {

class CCustomAddPose : public TAddPropertyCreator<CCustomAddPose, TComponent<CCustomAddPose>> {
public:
    struct CUSTOM_PARAM {
        static constexpr bool kPropertyRecord = true;
        static const PropertyDescTable* PropertyTable();

        uint32_t paramHandle = 0;
        uint32_t nameCrc = 0;  // bone name hash
        uint32_t refParamNameCrc = 0;
        uint8_t setType = 0;  // 1 translation, 2 scale, 3 rotation (degrees, Z·Y·X)
        uint8_t refParamType = 0;  // bits 0-2: x, y, z
    };
    static_assert(sizeof(CUSTOM_PARAM) == 16);

    VARO_PROPERTY_TABLE_DECLARE();
    static CComponentType* StaticComponentType();

    // Joins the type, then sorts the records by bone and binds them.
    void Register() override;
    void UpdatePhase04() override;

    bool ReserveRecords(uint32_t n) { return varo::ReserveRecords(this, &m_pParams, &m_paramsNum, n); }
    CUSTOM_PARAM* GetRecords() const { return m_pParams; }
    uint32_t GetRecordCount() const { return m_paramsNum; }

private:
    CUSTOM_PARAM* m_pParams = nullptr;
    uint32_t m_paramsNum = 0;
    uint32_t m_boneLookups = 0;
    friend struct CustomAddPosePeek;  // read accessors only tests use
};

class CCustomParamRefBone : public TAddPropertyCreator<CCustomParamRefBone, CProperty> {
public:
    struct REF_BONE_INFO {
        static constexpr bool kPropertyRecord = true;
        static const PropertyDescTable* PropertyTable();

        uint32_t objectHandle = 0;  // search handle of the object objNameCrc names
        uint32_t paramHandle = 0;
        hash32 nameCrc;  // parameter name hash; 0: no parameter
        hash32 objNameCrc;  // 0: the owner
        hash32 boneNameCrc;  // 0 disables the record
        uint32_t boneRefType = 0;  // bits 4+: 1 translation, 2 scale, 4 z axis, 5 y axis; bits 0-3 mask
        uint8_t setType = 0;  // first value component written (0..3)
        uint8_t boneSpace = 0;  // 0 local pose; else model placement; 2 also the owner's world
    };
    static_assert(sizeof(REF_BONE_INFO) == 28);

    VARO_PROPERTY_TABLE_DECLARE();

    CCustomParamRefBone() { m_receivesMessages = 1; }

    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // The set-up hook: sorts the records, binds parameters and looks up the named objects.
    void Register() override;
    // Writes the bones' values into the parameters; false without records.
    bool Evaluate();

    bool ReserveRecords(uint32_t n) { return varo::ReserveRecords(this, &m_pParams, &m_paramsInfoNum, n); }
    REF_BONE_INFO* GetRecords() const { return m_pParams; }
    uint32_t GetRecordCount() const { return m_paramsInfoNum; }

private:
    REF_BONE_INFO* m_pParams = nullptr;
    uint32_t m_paramsInfoNum = 0;
    uint8_t m_evaluated = 0;
    uint32_t m_evaluations = 0;
    friend struct CustomParamRefBonePeek;  // read accessors only tests use
};

class CCustomAnimeRandom : public TAddPropertyCreator<CCustomAnimeRandom, CProperty> {
public:
    struct CUSTOM_PARAM_RAND {
        static constexpr bool kPropertyRecord = true;
        static const PropertyDescTable* PropertyTable();

        TVector3 random;  // minimum, maximum, step
        uint32_t paramHandle = 0;
        hash32 animeNameCrc;  // 0: any motion
        hash32 nameCrc;
        uint8_t setType = 0;  // component mask
    };
    static_assert(sizeof(CUSTOM_PARAM_RAND) == 32);

    VARO_PROPERTY_TABLE_DECLARE();

    CCustomAnimeRandom() { m_receivesMessages = 1; }

    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void Register() override;

    bool ReserveRecords(uint32_t n) { return varo::ReserveRecords(this, &m_pParams, &m_paramsNum, n); }
    CUSTOM_PARAM_RAND* GetRecords() const { return m_pParams; }
    uint32_t GetRecordCount() const { return m_paramsNum; }

private:
    CUSTOM_PARAM_RAND* m_pParams = nullptr;
    uint32_t m_paramsNum = 0;
};

// The random step of a stepped range: the number of whole steps from minimum to maximum (0 for a
// step of 0 or below, NaN or a range that is empty or too large).
uint32_t CountRandomSteps(float minimum, float maximum, float step);

}  // namespace varo
